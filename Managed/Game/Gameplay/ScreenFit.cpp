/*
 * Computes how much world height the view must show for the design area to fit the screen.
 */
#include "Managed/Game/Gameplay/ScreenFit.h"

namespace SpaceShooter
{
void ScreenFit_o::SetDesignSize(float width, float height)
{
    vo_GetStatics()->designWidth = width;
    vo_GetStatics()->designHeight = height;
}

float ScreenFit_o::GetViewHalfHeight(float screenWidth, float screenHeight)
{
    const vo_Statics* s = vo_GetStatics();
    // Written as negated comparisons so that NaN is refused too.
    if (!(screenWidth > 0.0f) || !(screenHeight > 0.0f) || !(s->designHeight > 0.0f))
        return 0.0f;
    const float halfHeight = s->designHeight / 200.0f;
    const float designAspect = s->designWidth / s->designHeight;
    const float screenAspect = screenWidth / screenHeight;
    // With 640 x 960, a 500 x 1000 screen gives 4.8 * (0.667 / 0.5) = 6.4.
    return designAspect >= screenAspect ? halfHeight * (designAspect / screenAspect) : halfHeight;
}
} // namespace SpaceShooter
