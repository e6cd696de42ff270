// The game's helpers: angles, directions, colours and the saturating
// product, against values worked out by hand; the animator's finished test;
// the vector spring against a float reference (worked out in single
// precision, one rounding per operation).
#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/SpringVector3.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace SpaceShooter;

// Checks GameUtil's angle, colour, time span and scene helpers, the animator state's name test and
// SpringVector3 against constants written into the tests. Pure functions mostly run through tables
// of input and expected value, with the input streamed into the failure text. Results are compared
// exactly where each bit is fixed and with a tolerance where rounding is let in. Scene tests build
// their own small object trees. The spring test depends on order, as each step starts from the
// position and velocities the last one left.
class GameUtilMathTest : public gametest::GameTest
{
};

TEST_F(GameUtilMathTest, AnglesNormaliseAndComeBackFromDirections)
{
    // Results lie in the half-open range from 0 to below 360: whole turns come back as 0, and -30
    // gains one turn to become 330.
    const struct
    {
        float in, out;
    } normalised[] = {{-30.0f, 330.0f}, {720.0f, 0.0f}, {360.0f, 0.0f}, {-360.0f, 0.0f}, {359.5f, 359.5f}, {-0.5f, 359.5f}};
    for (const auto& row : normalised)
        EXPECT_EQ(GameUtil_o::NormalizeAngle(row.in), row.out) << row.in;
    EXPECT_EQ(GameUtil_o::Angle360(0.0f, -1.0f), 270.0f);
    EXPECT_EQ(GameUtil_o::Angle360(-1.0f, 0.0f), 180.0f);
    EXPECT_EQ(GameUtil_o::Angle360(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(GameUtil_o::AngleOfVector2(GameUtil_o::Vector2Of(1.0f, 1.0f)), 45.0f);
    EXPECT_EQ(GameUtil_o::AngleBetween(GameUtil_o::Vector3Of(0.0f, 2.0f, 9.0f)), 90.0f);

    // cos of 90 degrees in single precision: 90 x 0.017453292 rounds to
    // 1.57079637, whose cosine is -4.371139e-8.
    const DorodEngine::Vector3_v up = GameUtil_o::AngleToVector(90.0f);
    EXPECT_FLOAT_EQ(up.x, -4.371139e-8f);
    EXPECT_NE(up.x, 0.0f);
    EXPECT_EQ(up.y, 1.0f);
    EXPECT_EQ(up.z, 0.0f);
    const DorodEngine::Vector3_v polar = GameUtil_o::PolarToVector3(180.0f, 2.0f, 5.0f);
    EXPECT_FLOAT_EQ(polar.x, -2.0f);
    // The sine of 180 degrees in single precision is a tiny non-zero number, so y is held to an
    // absolute tolerance; a relative one would fail against 0.
    EXPECT_NEAR(polar.y, 0.0f, 1e-6f);
    EXPECT_EQ(polar.z, 5.0f);
    EXPECT_FLOAT_EQ(GameUtil_o::ArcLength(2.7f, 90.0f), 2.7f * 3.1415927f / 2.0f);

    EXPECT_TRUE(GameUtil_o::AnglesEqual(0.0f, 360.0f));
    EXPECT_FALSE(GameUtil_o::AnglesEqual(0.0f, 0.001f));
    // 20 degrees the short way: the target; 110: a 30-degree step from 350
    // that is not wrapped.
    EXPECT_EQ(GameUtil_o::StepAngle(350.0f, 10.0f, 30.0f), 10.0f);
    EXPECT_EQ(GameUtil_o::StepAngle(350.0f, 100.0f, 30.0f), 380.0f);
}

TEST_F(GameUtilMathTest, ColoursAndTheSaturatingProduct)
{
    // Each byte is divided by 255 without clamping: 128 gives 0.5019608, and 300 gives 1.1764706,
    // above full alpha.
    const DorodEngine::Color_v c = GameUtil_o::ColorFromBytes(255, 128, 0, 300);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.5019608f);
    EXPECT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 1.1764706f);
    const DorodEngine::Color_v faded = GameUtil_o::WithAlphaByte(GameUtil_o::WithRed(c, 0.25f), 51);
    EXPECT_EQ(faded.r, 0.25f);
    EXPECT_FLOAT_EQ(faded.a, 0.2f);
    EXPECT_EQ(GameUtil_o::ColorWithAlpha(c, 0.5f).g, c.g);

    // 3e38 x 1.7 is 5.1e38, beyond the largest float, so the result stops at 3.4028235e38 with the
    // sign of the true product.
    const struct
    {
        float a, b, product;
    } products[] = {{2000.0f, 1.7f, 3400.0f},
                    {3e38f, 1.7f, 3.4028235e38f},
                    {-3e38f, 1.7f, -3.4028235e38f},
                    {3e38f, -1.7f, -3.4028235e38f},
                    {5.0f, 0.0f, 0.0f}};
    for (const auto& row : products)
        EXPECT_EQ(GameUtil_o::MultiplyClamped(row.a, row.b), row.product) << row.a << " x " << row.b;
}
TEST_F(GameUtilMathTest, TimeSpansParseOrFallBackAndTheComparisonsKeepTheFirstOnATie)
{
    // Spans count in ticks of 100 ns, ten million to the second. The fallback equals none of the
    // parsed spans, so a row cannot pass by falling back unnoticed.
    const int64_t second = 10000000;
    const int64_t fallback = -42;
    // The second row is 93784.5 seconds: one day, 2 h, 3 min and 4.5 s, with outer spaces allowed.
    // A bare 3 means days. Hours of 24 and minutes of 60 are refused, not carried over.
    const struct
    {
        const char* text;
        int64_t ticks;
    } spans[] = {
        {"00:01:30", 90 * second},
        {" 1.02:03:04.5 ", (86400 + 2 * 3600 + 3 * 60 + 4) * second + second / 2},
        {"-00:00:01", -second},
        {"3", 3 * 86400 * second},
        {"24:00:00", fallback},
        {"00:60:00", fallback},
        {"1:2:3x", fallback},
        {"", fallback},
    };
    for (const auto& row : spans)
        EXPECT_EQ(GameUtil_o::ParseTimeSpanOrDefault(vo::StringNew(row.text), fallback), row.ticks) << row.text;
    EXPECT_EQ(GameUtil_o::ParseTimeSpanOrDefault(nullptr, fallback), fallback);

    EXPECT_EQ(GameUtil_o::EarlierOf(5, 9), 5);
    EXPECT_EQ(GameUtil_o::EarlierOf(9, 5), 5);
    EXPECT_EQ(GameUtil_o::LaterOf(5, 9), 9);
    EXPECT_EQ(GameUtil_o::LaterOf(9, 5), 9);
    EXPECT_EQ(GameUtil_o::LongerOf(-3, 2), 2);
    EXPECT_EQ(GameUtil_o::LongerOf(7, 7), 7);
}
// The scene helpers: direct children only, the interactable walk below the
// root, the last camera drawing a layer, the world turn on a live transform.
TEST_F(GameUtilMathTest, SceneHelpersWalkWhatTheyShould)
{
    DorodEngine::GameObject_o* root = MakeObject("Root");
    DorodEngine::GameObject_o* child = MakeObject("Child", root);
    DorodEngine::GameObject_o* grandchild = MakeObject("Grandchild", child);
    // Switched off by itself beforehand, so a call that went on to grandchildren would turn it
    // back on and fail the check below.
    grandchild->SetActive(false);
    GameUtil_o::SetChildrenActive(root->get_transform(), false);
    EXPECT_FALSE(child->get_activeSelf());
    GameUtil_o::SetChildrenActive(root->get_transform(), true);
    EXPECT_TRUE(child->get_activeSelf());
    EXPECT_FALSE(grandchild->get_activeSelf()) << "grandchildren are not visited";

    auto* own = Add<DorodEngine::UI::Selectable_o>(root);
    // The child in between has no control, so reaching this one shows that the walk passes through
    // plain objects.
    auto* below = Add<DorodEngine::UI::Selectable_o>(grandchild);
    if (own != nullptr && below != nullptr)
    {
        GameUtil_o::SetInteractableRecursive(root->get_transform(), false);
        EXPECT_TRUE(own->get_interactable()) << "the root is untouched";
        EXPECT_FALSE(below->get_interactable());
    }

    auto* first = Add<DorodEngine::Camera_o>(MakeObject("First"));
    auto* second = Add<DorodEngine::Camera_o>(MakeObject("Second"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both cameras draw layer 5, so the last one listed wins; only the second draws layer 8, and
    // 40 & 31 is 8. Layer 3 is in neither mask, which leaves the main camera.
    first->set_cullingMask(1 << 5);
    second->set_cullingMask(1 << 5 | 1 << 8);
    EXPECT_EQ(GameUtil_o::CameraForLayer(5), second);
    EXPECT_EQ(GameUtil_o::CameraForLayer(8 + 32), second) << "the layer's low five bits";
    EXPECT_EQ(GameUtil_o::CameraForLayer(3), DorodEngine::Camera_o::main());

    DorodEngine::Transform_o* turned = MakeObject("Turned")->get_transform();
    turned->set_eulerAngles(GameUtil_o::Vector3Of(10.0f, 20.0f, 0.0f));
    // The tilt of 10 and 20 must be cleared. At speed 1000 the fraction covers the whole angle
    // from a frame time of 1 ms up.
    GameUtil_o::RotateTowardsTargetWorld(turned, 1000.0f, GameUtil_o::Vector3Of(0.0f, 5.0f, 0.0f));
    const DorodEngine::Vector3_v e = turned->get_eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-4f);
    EXPECT_NEAR(e.y, 0.0f, 1e-4f);
    EXPECT_NEAR(e.z, 180.0f, 1e-3f) << "up (90) + 90, snapped by a large speed";
    GameUtil_o::RotateTowardsTargetWorld(nullptr, 1.0f, e);
}

TEST_F(GameUtilMathTest, AnimatorStatesByNameAndTime)
{
    // Names hash to their CRC-32: "Base Layer.Idle" 1432961145, "Idle"
    // 2081823275, "Base Layer" 756556552 (zlib's crc32).
    EXPECT_EQ(DorodEngine::Animator_o::StringToHash(vo::StringNew("Base Layer.Idle")), 1432961145);
    DorodEngine::AnimatorStateInfo_v state{};
    // One match among the three hashes is enough. The 7 is a filler that equals no asked name, and
    // in the last row the layer's name alone does not match although the full path begins with it.
    const struct
    {
        int32_t name, path, fullPath;
        const char* asked;
        bool is;
    } names[] = {
        {0, 0, 1432961145, "Base Layer.Idle", true},
        {2081823275, 0, 7, "Idle", true},
        {0, 2081823275, 7, "Idle", true},
        {2081823275, 0, 1432961145, "Base Layer", false},
    };
    for (const auto& row : names)
    {
        state.m_Name = row.name;
        state.m_Path = row.path;
        state.m_FullPath = row.fullPath;
        EXPECT_EQ(state.IsName(vo::StringNew(row.asked)), row.is) << row.asked;
    }

    // Without a playing controller the state is empty: never finished.
    DorodEngine::GameObject_o* go = MakeObject("Panel");
    auto* animator = DorodEngine::GameObject_AddComponentOf<DorodEngine::Animator_o>(go);
    ASSERT_NE(animator, nullptr);
    EXPECT_FALSE(GameUtil_o::IsAnimationFinished(animator, 0, vo::StringNew("Idle")));
    EXPECT_FALSE(GameUtil_o::IsAnimationFinished(animator, 0, vo::StringNew("")));
}

TEST_F(GameUtilMathTest, SpringVector3StepsEachAxisWithItsOwnVelocity)
{
    SpringVector3_v spring{};
    // One oscillation per second is an angular frequency of 2 pi = 6.2831855; a damping ratio of
    // ln 2 / (2 pi) = 0.1103178 leaves half the amplitude after one second.
    spring.Configure(0.5f, 1.0f, 1.0f);
    EXPECT_EQ(spring.y.dampingRatio, 0.110317796f);
    EXPECT_EQ(spring.z.angularFrequency, 6.28318548f);
    const DorodEngine::Vector3_v target = GameUtil_o::Vector3Of(1.0f, -2.0f, 3.0f);
    // The target's axes stand as 1 : -2 : 3, and so do the columns, apart from rounding. The exact
    // comparison pins the order of operations: a rearranged formula can differ in the last digit.
    const float expected[3][3] = {{0.0106049087f, -0.0212098174f, 0.0318147242f},
                                  {0.0313528441f, -0.0627056882f, 0.094058536f},
                                  {0.061689578f, -0.123379156f, 0.185068741f}};
    DorodEngine::Vector3_v at = GameUtil_o::Vector3Of(0.0f, 0.0f, 0.0f);
    for (int step = 0; step < 3; ++step)
    {
        at = spring.Step(at, target, 1.0f / 60.0f);
        EXPECT_EQ(at.x, expected[step][0]) << step;
        EXPECT_EQ(at.y, expected[step][1]) << step;
        EXPECT_EQ(at.z, expected[step][2]) << step;
    }
    EXPECT_EQ(spring.x.velocity, 1.8202039f);
    EXPECT_EQ(spring.z.velocity, 5.46061277f);
}
} // namespace
