// The snap scroller on a stepped clock: the overshoot damping and the hard
// clamp, the slow glide caught at half speed and the far one left until it
// stops, targets (an index outside the points ignored), the first frame's
// index, and the nearest point against a brute-force search; the drag
// relay feeding it one report a frame.
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/Game/Menus/PointerDragRelay.h"
#include "Managed/Game/Menus/SnapScroller.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector2_v;

class SnapScrollerTest : public gametest::GameTest
{
protected:
    // A started scroller over the given snap points (a frame has run).
    SnapScroller_o* MakeScroller(std::initializer_list<Vector2_v> points)
    {
        go = MakeObject("Scroller");
        auto* scroller = Add<SnapScroller_o>(go);
        for (const Vector2_v& p : points)
            scroller->AddSnapPoint(p.x, p.y);
        Frame(0.02f);
        return scroller;
    }
    DorodEngine::GameObject_o* go = nullptr;
};

TEST_F(SnapScrollerTest, AnOvershootDampsTheVelocityByItsShareOfTheElasticity)
{
    const struct
    {
        float elasticity, push, expectedX;
    } rows[] = {
        {400.0f, 200.0f, 100.0f}, // 200 out of 400: half the velocity kept
        {400.0f, 400.0f, 0.0f},   // at the elasticity the motion stops
        {400.0f, 900.0f, 0.0f},
        {0.0f, 200.0f, 0.0f},     // hard: clamped onto the bound
        {400.0f, -300.0f, -300.0f}, // inside: untouched
    };
    for (const auto& row : rows)
    {
        SnapScroller_o* scroller = MakeScroller({{0.0f, 0.0f}, {-1000.0f, 0.0f}});
        scroller->elasticity = row.elasticity;
        scroller->set_Velocity(Vector2_v{row.push, 0.0f});
        Frame(0.02f);
        EXPECT_FLOAT_EQ(scroller->get_Position().x, row.expectedX) << row.elasticity << " " << row.push;
    }
}

TEST_F(SnapScrollerTest, HardBoundsHoldUnderRandomDrags)
{
    SnapScroller_o* scroller = MakeScroller({{0.0f, 0.0f}, {-500.0f, -100.0f}, {-250.0f, 40.0f}});
    scroller->elasticity = 0.0f;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> delta(-300.0f, 300.0f);
    for (int frame = 0; frame < 400; ++frame)
    {
        if (frame % 50 < 40)
            scroller->OnDragDelta(Vector2_v{delta(random), delta(random)});
        else if (frame % 50 == 40)
            scroller->OnRelease();
        Frame(0.02f);
        const Vector2_v p = scroller->get_Position();
        ASSERT_GE(p.x, -500.0f) << frame;
        ASSERT_LE(p.x, 0.0f) << frame;
        ASSERT_GE(p.y, -100.0f) << frame;
        ASSERT_LE(p.y, 40.0f) << frame;
    }
}

TEST_F(SnapScrollerTest, ASlowGlideIsCaughtWithinTheCaptureDistanceAndAFarOneOnlyOnceStopped)
{
    // No deceleration, so that the glide stays slow but not stopped; dt 0.01
    // and snap speed 10: a pull at half speed lerps by 0.05, at full by 0.1.
    SnapScroller_o* near = MakeScroller({{0.0f, 0.0f}, {-200.0f, 0.0f}});
    near->deceleration = 0.0f;
    near->position = Vector2_v{-30.0f, 0.0f};
    near->set_Velocity(Vector2_v{0.3f, 0.0f});
    Frame(0.01f);
    EXPECT_FLOAT_EQ(near->get_Position().x, -29.7f * 0.95f);

    SnapScroller_o* far = MakeScroller({{0.0f, 0.0f}, {-200.0f, 0.0f}});
    far->deceleration = 0.0f;
    far->position = Vector2_v{-80.0f, 0.0f};
    far->set_Velocity(Vector2_v{0.3f, 0.0f});
    Frame(0.01f);
    EXPECT_FLOAT_EQ(far->get_Position().x, -79.7f);
    far->set_Velocity(Vector2_v{0.0f, 0.0f});
    Frame(0.01f);
    EXPECT_FLOAT_EQ(far->get_Position().x, -79.7f * 0.9f);

    // Within 2 units it jumps onto the point.
    far->position = Vector2_v{-1.5f, 0.0f};
    Frame(0.01f);
    EXPECT_EQ(far->get_Position().x, 0.0f);
}

TEST_F(SnapScrollerTest, TargetsAreReachedOrCancelledAndOnlyRealOnesTaken)
{
    SnapScroller_o* scroller = MakeScroller({{0.0f, 0.0f}, {-100.0f, 0.0f}});
    scroller->set_TargetIndex(5);
    scroller->set_TargetIndex(-2);
    EXPECT_FALSE(scroller->get_HasTarget());
    Frame(0.02f);
    EXPECT_EQ(scroller->get_Position().x, 0.0f);

    scroller->set_TargetIndex(1);
    EXPECT_EQ(scroller->get_CurrentIndex(), 0);
    Frame(0.02f);
    EXPECT_EQ(scroller->get_CurrentIndex(), 1) << "the target's index is reported at once";
    for (int i = 0; i < 200 && scroller->get_HasTarget(); ++i)
        Frame(0.02f);
    EXPECT_FALSE(scroller->get_HasTarget());
    EXPECT_EQ(scroller->get_Position().x, -100.0f);

    scroller->set_TargetIndex(0);
    scroller->OnDragDelta(Vector2_v{1.0f, 0.0f});
    EXPECT_FALSE(scroller->get_HasTarget()) << "a drag cancels the target";
}

TEST_F(SnapScrollerTest, TheFirstFrameReportsMinusOneWithoutPoints)
{
    DorodEngine::GameObject_o* bare = MakeObject("Bare");
    auto* scroller = Add<SnapScroller_o>(bare);
    EXPECT_EQ(scroller->get_CurrentIndex(), 0);
    Frame(0.02f);
    EXPECT_EQ(scroller->get_CurrentIndex(), -1);
    EXPECT_EQ(scroller->get_Position().x, 0.0f);
}

TEST_F(SnapScrollerTest, NearestPointMatchesABruteForceSearch)
{
    SnapPointSet_o* set = Keep(vo::New<SnapPointSet_o>());
    EXPECT_EQ(set->NearestIndex(Vector2_v{3.0f, 4.0f}), -1);
    EXPECT_EQ(set->Nearest(Vector2_v{3.0f, 4.0f}).x, 3.0f);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> grid(-5, 5); // a coarse grid: many ties
    std::vector<Vector2_v> points;
    for (int i = 0; i < 40; ++i)
    {
        const Vector2_v p{float(grid(random)) * 10.0f, float(grid(random)) * 10.0f};
        points.push_back(p);
        set->AddPoint(p.x, p.y);
    }
    for (int q = 0; q < 500; ++q)
    {
        const Vector2_v p{float(grid(random)) * 5.0f, float(grid(random)) * 5.0f};
        int best = 0;
        for (int i = 1; i < int(points.size()); ++i)
        {
            const double di = double(points[i].x - p.x) * (points[i].x - p.x) + double(points[i].y - p.y) * (points[i].y - p.y);
            const double db = double(points[best].x - p.x) * (points[best].x - p.x) +
                              double(points[best].y - p.y) * (points[best].y - p.y);
            if (di < db)
                best = i;
        }
        ASSERT_EQ(set->NearestIndex(p), best) << p.x << "," << p.y;
    }
    const Vector2_v out = set->OutsideDistance(Vector2_v{set->bounds.m_XMin - 3.0f, set->bounds.m_YMin + 1.0f});
    EXPECT_EQ(out.x, 3.0f);
    EXPECT_EQ(out.y, 0.0f);
}

TEST_F(SnapScrollerTest, TheRelayHandsTheScrollerOneSummedReportAFrame)
{
    go = MakeObject("Pager");
    auto* relay = Add<PointerDragRelay_o>(go);
    auto* scroller = Add<SnapScroller_o>(go);
    scroller->AddSnapPoint(0.0f, 0.0f);
    scroller->AddSnapPoint(-500.0f, 0.0f);
    Frame(0.02f); // start: the scroller listens to the relay

    auto* event = Keep(vo::New<DorodEngine::UI::PointerEventData_o>(static_cast<DorodEngine::UI::EventSystem_o*>(nullptr)));
    relay->OnPointerDown(event);
    event->set_delta(Vector2_v{-5.0f, 0.0f});
    relay->OnDrag(event);
    relay->OnDrag(event);
    Frame(0.02f); // the relay's late update reports (-10, 0)
    EXPECT_TRUE(scroller->get_Dragging());
    EXPECT_EQ(scroller->get_Velocity().x, -10.0f);
    Frame(0.02f);
    EXPECT_FLOAT_EQ(scroller->get_Position().x, -10.0f);

    // A press and a release within one frame report the release only.
    relay->OnPointerUp(event);
    relay->OnPointerDown(event);
    relay->OnPointerUp(event);
    scroller->set_Dragging(true);
    Frame(0.02f);
    EXPECT_FALSE(scroller->get_Dragging());
}
} // namespace
