/*
 * Turns a design size and the screen's pixel size into a camera size or a fitted rectangle,
 * reading the screen anew on each call, so a resized window needs a new call.
 */
#include "Managed/Game/Hud/ScreenMetrics.h"

#include "Managed/DorodEngine/Screen.h"

namespace SpaceShooter
{
float ScreenMetrics_o::get_UnitsPerPixel() { return 0.01f; }
float ScreenMetrics_o::get_PixelsPerUnit() { return 100.0f; }

float ScreenMetrics_o::GetCameraSize()
{
    return CameraSizeFor(vo_GetStatics()->designSize.x, vo_GetStatics()->designSize.y);
}

float ScreenMetrics_o::CameraSizeFor(float w, float h)
{
    return CameraSizeOn(w, h, static_cast<float>(DorodEngine::Screen_o::get_width()),
                        static_cast<float>(DorodEngine::Screen_o::get_height()));
}

float ScreenMetrics_o::CameraSizeOn(float w, float h, float screenWidth, float screenHeight)
{
    const float a = w / h;
    const float s = screenWidth / screenHeight;
    // Half the height at 100 pixels a unit: 960 gives 4.8.
    float size = h / 200.0f;
    if (a >= s)
        size = size * a / s;
    return size;
}

DorodEngine::Vector2_v ScreenMetrics_o::GetFittedSize()
{
    const float a = vo_GetStatics()->designSize.x / vo_GetStatics()->designSize.y;
    const float width = static_cast<float>(DorodEngine::Screen_o::get_width());
    const float height = static_cast<float>(DorodEngine::Screen_o::get_height());
    const float s = width / height;
    // With a 640 x 960 design, a 480 x 960 screen is bound by its width and gives 480 x 720.
    if (a < s)
        return DorodEngine::Vector2_v{height * a, height};
    return DorodEngine::Vector2_v{width, width / a};
}
} // namespace SpaceShooter
