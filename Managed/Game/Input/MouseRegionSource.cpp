/*
 * Update is a small state machine on isDown: while up it waits for a button press inside the
 * region, while down it drags or releases. Press, Drag and Release hold the actual changes, and
 * Press and Drag both leave the value to Track.
 */
#include "Managed/Game/Input/MouseRegionSource.h"

#include "Managed/DorodEngine/Input.h"

namespace SpaceShooter
{
namespace
{
// The left mouse button's key code.
constexpr int32_t kMouseRegionButton = 323;

DorodEngine::Vector2_v MouseRegionPoint()
{
    const DorodEngine::Vector3_v p = DorodEngine::Input_o::get_mousePosition();
    return DorodEngine::Vector2_v{p.x, p.y};
}
} // namespace

void MouseRegionSource_o::Constructor(DorodEngine::Rect_v area, DorodEngine::Vector2_v max,
                                      DorodEngine::Vector2_v dead)
{
    region = area;
    maxTravel = max;
    deadZone = dead;
}

// The unnamed first argument is not used in the body; the constructor's declaration passes it on
// to the base class.
void MouseRegionSource_o::Constructor(InputControl_o*, DorodEngine::Rect_v area, DorodEngine::Vector2_v max,
                                      DorodEngine::Vector2_v dead)
{
    region = area;
    maxTravel = max;
    deadZone = dead;
}

void MouseRegionSource_o::Update()
{
    if (isDown)
    {
        const DorodEngine::Vector2_v point = MouseRegionPoint();
        // The release frame does not drag, so the mouse position of that frame never enters the
        // value.
        if (DorodEngine::Input_o::GetKeyUp(kMouseRegionButton))
            Release();
        else
            Drag(point);
    }
    else if (DorodEngine::Input_o::GetKeyDown(kMouseRegionButton))
    {
        const DorodEngine::Vector2_v point = MouseRegionPoint();
        const float x = region.get_x();
        const float y = region.get_y();
        // A region at x 0 with width 100 takes a point at 99 but not one at 100, so two regions
        // sharing an edge never both claim a press.
        if (point.x >= x && point.x < x + region.get_width() && point.y >= y && point.y < y + region.get_height())
            Press(point);
    }
    InputControl_o::Update();
}

void MouseRegionSource_o::Press(DorodEngine::Vector2_v point)
{
    isDown = true;
    pressedNow = true;
    // The origin has to be set before Track, which gets it as the start of the travel.
    origin = point;
    Track(origin, value, point, maxTravel, deadZone);
}

void MouseRegionSource_o::Drag(DorodEngine::Vector2_v point)
{
    Track(origin, value, point, maxTravel, deadZone);
}

void MouseRegionSource_o::Release()
{
    InputControl_o::Release();
}
} // namespace SpaceShooter
