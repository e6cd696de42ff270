// The easing curves against the values worked out by hand from their
// formulas, and their constants by their bits.
#include "Managed/Game/Core/Easing.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace
{
using namespace SpaceShooter;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class EasingTest : public gametest::GameTest
{
};

TEST_F(EasingTest, ConstantsAreOneUnitBelowTheNearestFloatsOfPi)
{
    const Easing_o::vo_Statics* s = Easing_o::vo_GetStatics();
    // Compared as bits, so that a mismatch shows the unit in the last place: the nearest float of
    // pi/2 is 0x3FC90FDB, and a printed decimal could hide the difference.
    EXPECT_EQ(std::bit_cast<uint32_t>(s->HalfPi), 0x3FC90FDAu);
    EXPECT_EQ(std::bit_cast<uint32_t>(s->Pi), 0x40490FDAu);
    EXPECT_EQ(std::bit_cast<uint32_t>(s->TwoPi), 0x40C90FDAu);
}

TEST_F(EasingTest, CurvesAtTheirEndsMiddlesAndOutside)
{
    using Curve = float (*)(float);
    // The rows at t = -1 and t = 2 pin down that nothing is clamped: a clamped t would give 0 for
    // InQuad and 1 for OutQuad, where the table expects 1 and 0. The elastic rows likewise record
    // that those curves do not land exactly on their ends: InElastic at 0 is 1 - 1.00048828, and
    // InOutElastic at 1 is half of 1.00048828 plus 0.5.
    const struct
    {
        const char* name;
        Curve curve;
        // A tolerance of 0 demands the exact float. It is used where the arithmetic is exact, as
        // in the quadratic and cubic rows, or where the sine's argument is exactly 0; the other
        // rows leave room for the rounding of sin, exp2 and the constants.
        float t, expected, tolerance;
    } cases[] = {
        {"InSine 0", Easing_o::EaseInSine, 0.0f, 0.0f, 1e-7f},
        {"InSine 1", Easing_o::EaseInSine, 1.0f, 1.0f, 0.0f},
        {"InSine .5", Easing_o::EaseInSine, 0.5f, 0.29289323f, 1e-6f},
        {"OutSine 1", Easing_o::EaseOutSine, 1.0f, 1.0f, 1e-7f},
        {"OutSine .5", Easing_o::EaseOutSine, 0.5f, 0.70710677f, 1e-6f},
        {"InOutSine 0", Easing_o::EaseInOutSine, 0.0f, 0.0f, 1e-7f},
        {"InOutSine 1", Easing_o::EaseInOutSine, 1.0f, 1.0f, 1e-7f},
        {"InOutSine .5", Easing_o::EaseInOutSine, 0.5f, 0.5f, 0.0f},
        {"InQuad -1", Easing_o::EaseInQuad, -1.0f, 1.0f, 0.0f},
        {"OutQuad 2", Easing_o::EaseOutQuad, 2.0f, 0.0f, 0.0f},
        {"OutQuad .5", Easing_o::EaseOutQuad, 0.5f, 0.75f, 0.0f},
        {"InOutQuad .5", Easing_o::EaseInOutQuad, 0.5f, 0.5f, 0.0f},
        {"InOutQuad .25", Easing_o::EaseInOutQuad, 0.25f, 0.125f, 0.0f},
        {"InOutQuad .75", Easing_o::EaseInOutQuad, 0.75f, 0.875f, 0.0f},
        {"InCubic .5", Easing_o::EaseInCubic, 0.5f, 0.125f, 0.0f},
        {"OutCubic .5", Easing_o::EaseOutCubic, 0.5f, 0.875f, 0.0f},
        {"InOutCubic .5", Easing_o::EaseInOutCubic, 0.5f, 0.5f, 0.0f},
        {"InOutCubic 1", Easing_o::EaseInOutCubic, 1.0f, 1.0f, 0.0f},
        {"InOutCubic .25", Easing_o::EaseInOutCubic, 0.25f, 0.0625f, 0.0f},
        // 2^-10 sin(0.925 x 2 pi / 0.3) + 1 = 1 + 0.5 / 1024.
        {"OutElastic 1", Easing_o::EaseOutElastic, 1.0f, 1.00048828f, 1e-6f},
        // 2^-5 sin(0.425 x 2 pi / 0.3) + 1 = 1 + 0.5 / 32.
        {"OutElastic .5", Easing_o::EaseOutElastic, 0.5f, 1.015625f, 1e-6f},
        {"OutElastic 0", Easing_o::EaseOutElastic, 0.0f, 0.0f, 1e-6f},
        {"InElastic 0", Easing_o::EaseInElastic, 0.0f, -0.00048828f, 1e-6f},
        // 1 - EaseOutElastic(0), 1 to within rounding.
        {"InElastic 1", Easing_o::EaseInElastic, 1.0f, 1.0f, 1e-6f},
        {"InOutElastic .5", Easing_o::EaseInOutElastic, 0.5f, 0.5f, 1e-6f},
        {"InOutElastic 1", Easing_o::EaseInOutElastic, 1.0f, 1.00024414f, 1e-6f},
    };
    // The curves are called through a pointer, so the name is printed to tell which row failed.
    for (const auto& c : cases)
        EXPECT_NEAR(c.curve(c.t), c.expected, c.tolerance) << c.name;
}
} // namespace
