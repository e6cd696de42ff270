/*
 * Works out how far an orthographic camera must zoom out, and how large a rectangle fits, to show
 * a fixed design size on the current screen; the camera size calls all end in CameraSizeOn.
 */
#include "Managed/Game/Hud/ScreenDesign.h"

#include "Managed/DorodEngine/Screen.h"

namespace SpaceShooter
{
float ScreenDesign_o::get_UnitsPerPixel() { return 0.01f; }
float ScreenDesign_o::get_PixelsPerUnit() { return 100.0f; }

float ScreenDesign_o::GetOrthographicSize()
{
    return CameraSizeFor(vo_GetStatics()->designSize.x, vo_GetStatics()->designSize.y);
}

float ScreenDesign_o::CameraSizeFor(float w, float h)
{
    return CameraSizeOn(w, h, static_cast<float>(DorodEngine::Screen_o::get_width()),
                        static_cast<float>(DorodEngine::Screen_o::get_height()));
}

float ScreenDesign_o::CameraSizeOn(float w, float h, float screenWidth, float screenHeight)
{
    const float a = w / h;
    const float s = screenWidth / screenHeight;
    float size = h / 200.0f;
    // A 640 x 960 design on a 480 x 960 screen has a = 0.667 and s = 0.5, so 4.8 grows to 6.4.
    if (a >= s)
        size = size * a / s;
    return size;
}

DorodEngine::Vector2_v ScreenDesign_o::GetFittedSize()
{
    const float a = vo_GetStatics()->designSize.x / vo_GetStatics()->designSize.y;
    const float width = static_cast<float>(DorodEngine::Screen_o::get_width());
    const float height = static_cast<float>(DorodEngine::Screen_o::get_height());
    const float s = width / height;
    // A 1200 x 960 screen gives 640 x 960.
    if (a < s)
        return DorodEngine::Vector2_v{height * a, height};
    return DorodEngine::Vector2_v{width, width / a};
}
} // namespace SpaceShooter
