// The child curve path: its handle rules over small layouts of children,
// the located segments, exact curve points, the held last segment for every
// segment count, and the follower's wrap.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/Gameplay/ChildCurvePath.h"
#include "Managed/DorodEngine/Keyframe.h"
#include "Managed/Game/Gameplay/PathFollower.h"
#include "Managed/Game/Gameplay/PathPose.h"
#include "Managed/Game/Gameplay/PathSample.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Transform_o;
using DorodEngine::Vector3_v;

struct PointLayout
{
    Vector3_v position;
    std::vector<Vector3_v> handles; // the point's children, in order
};

class ChildCurvePathTest : public gametest::GameTest
{
protected:
    ChildCurvePath_o* MakePath(const std::vector<PointLayout>& points, bool closed)
    {
        DorodEngine::GameObject_o* root = MakeObject("Path");
        for (const PointLayout& layout : points)
        {
            Transform_o* point = MakeObject("Point")->get_transform();
            point->SetParent(root->get_transform());
            point->set_position(layout.position);
            for (const Vector3_v& h : layout.handles)
            {
                Transform_o* handle = MakeObject("Handle")->get_transform();
                handle->SetParent(point);
                handle->set_position(h);
            }
        }
        auto* path = Add<ChildCurvePath_o>(root);
        path->closed = closed;
        path->Build();
        return path;
    }
    static void ExpectPoints(CurvePointList* actual, const std::vector<Vector3_v>& expected)
    {
        ASSERT_EQ(actual->Count(), static_cast<int32_t>(expected.size()));
        for (int32_t i = 0; i < actual->Count(); ++i)
        {
            EXPECT_NEAR(actual->At(i).x, expected[i].x, 1e-5f) << i;
            EXPECT_NEAR(actual->At(i).y, expected[i].y, 1e-5f) << i;
            EXPECT_NEAR(actual->At(i).z, expected[i].z, 1e-5f) << i;
        }
    }
};

TEST_F(ChildCurvePathTest, HandlesComeFromTheChildrenOrTheirMirrors)
{
    const Vector3_v p0{0, 0, 0}, p1{10, 0, 0}, p2{20, 0, 0};
    struct Case
    {
        const char* name;
        std::vector<PointLayout> layout;
        bool closed;
        std::vector<Vector3_v> expected;
    };
    const std::vector<Case> cases = {
        {"first child out, two children in and out, one child in",
         {{p0, {{1, 1, 0}}}, {p1, {{9, 1, 0}, {11, -1, 0}}}, {p2, {{19, 2, 0}}}},
         false,
         {p0, {1, 1, 0}, {9, 1, 0}, p1, {11, -1, 0}, {19, 2, 0}, p2}},
        {"no handles: the points themselves; one child mirrored for the out-handle",
         {{p0, {}}, {p1, {{9, 1, 0}}}, {p2, {}}},
         false,
         {p0, p0, {9, 1, 0}, p1, {11, -1, 0}, p2, p2}},
        {"closed: the first point's second child is the closing in-handle",
         {{p0, {{1, 1, 0}, {-1, 1, 0}}}, {p1, {}}, {p2, {{19, 2, 0}}}},
         true,
         {p0, {1, 1, 0}, p1, p1, p1, {19, 2, 0}, p2, {21, -2, 0}, {-1, 1, 0}, p0}},
        {"closed: one child of the first point mirrored for the closing in-handle",
         {{p0, {{1, 1, 0}}}, {p1, {}}},
         true,
         {p0, {1, 1, 0}, p1, p1, p1, {-1, -1, 0}, p0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ChildCurvePath_o* path = MakePath(c.layout, c.closed);
        ExpectPoints(path->get_ControlPoints(), c.expected);
        EXPECT_EQ(path->get_SegmentCount(), static_cast<int32_t>(c.expected.size() - 1) / 3);
        EXPECT_EQ(path->get_Rotations()->Count(), path->get_SegmentCount() + 1);
    }
    // Fewer than two points: no segments and the zero vector everywhere.
    ChildCurvePath_o* lone = MakePath({{p1, {}}}, true);
    EXPECT_EQ(lone->get_SegmentCount(), 0);
    EXPECT_EQ(lone->PositionAt(0.5f).x, 0.0f);
    EXPECT_EQ(lone->RotationAt(0.5f).z, 0.0f);
}

TEST_F(ChildCurvePathTest, ParametersLocateOnSegmentsAndCurvePointsAreTheBezierValues)
{
    ChildCurvePath_o* path = MakePath({{{0, 0, 0}, {{1, 2, 0}}}, {{4, 0, 0}, {{3, 2, 0}}}, {{8, 0, 0}, {}}}, false);
    struct Case
    {
        float t;
        int32_t segment;
        float local;
    };
    for (const Case& c : {Case{0.75f, 1, 0.5f}, Case{1.0f, 1, 1.0f}, Case{0.5f, 1, 0.0f}, Case{0.0f, 0, 0.0f},
                          Case{0.25f, 0, 0.5f}})
    {
        int32_t segment = -1;
        float local = -1.0f;
        EXPECT_TRUE(path->Locate(c.t, segment, local));
        EXPECT_EQ(segment, c.segment) << c.t;
        EXPECT_EQ(local, c.local) << c.t;
    }
    // Segment 0 at u = 1/2: (P0 + 3 H + 3 G + P3) / 8 = ((0 + 3 + 9 + 4) / 8, (0 + 6 + 6 + 0) / 8).
    const Vector3_v mid = path->PositionAt(0.25f);
    EXPECT_EQ(mid.x, 2.0f);
    EXPECT_EQ(mid.y, 1.5f);
    // Segment 1 (P1, its mirrored out-handle (5, -2), Q's in-handle Q itself, Q) at u = 1/4:
    // (27 P1 + 27 H + 9 G + Q) / 64 with weights 27, 27, 9, 1.
    const Vector3_v quarter = path->PositionAt(0.625f);
    EXPECT_NEAR(quarter.x, (27.0f * 4 + 27.0f * 5 + 9.0f * 8 + 8) / 64.0f, 1e-5f);
    EXPECT_NEAR(quarter.y, (27.0f * -2) / 64.0f, 1e-5f);
    // Outside [0, 1]: held at the ends.
    EXPECT_EQ(path->PositionAt(-3.0f).x, 0.0f);
    EXPECT_EQ(path->PositionAt(7.0f).x, 8.0f);
}

// A closed path of four points with the handle layouts mixed, against the
// exact points Tools/curve_path_points.py works out with fractions.
TEST_F(ChildCurvePathTest, AClosedPathMatchesTheExactBezierPoints)
{
    ChildCurvePath_o* path = MakePath({{{0, 3, 0}, {{2, 3, 0}, {-2, 3, 0}}},
                                       {{3, 0, 0}, {{3, 2, 0}, {3, -2, 0}}},
                                       {{0, -3, 0}, {{2, -3, 0}}},
                                       {{-3, 0, 0}, {}}},
                                      true);
    struct Case
    {
        float t;
        Vector3_v expected;
    };
    const Case cases[] = {
        // Printed by Tools/curve_path_points.py.
        {0.0f, {0.0f, 3.0f, 0.0f}},
        {0.125f, {2.25f, 2.25f, 0.0f}},
        {0.3f, {2.87999994f, -1.08000023f, 0.0f}},
        {0.55f, {-1.08000023f, -2.68799986f, 0.0f}},
        {0.8f, {-2.87999994f, 0.312000137f, 0.0f}},
        {0.99f, {-0.23519978f, 2.98598403f, 0.0f}},
        {1.0f, {0.0f, 3.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        const Vector3_v p = path->PositionAt(c.t);
        EXPECT_NEAR(p.x, c.expected.x, 2e-6f) << c.t;
        EXPECT_NEAR(p.y, c.expected.y, 2e-6f) << c.t;
        EXPECT_NEAR(p.z, c.expected.z, 2e-6f) << c.t;
    }
}

TEST_F(ChildCurvePathTest, JustBelowOneStaysOnTheLastSegmentForEverySegmentCount)
{
    ChildCurvePath_o* path = MakePath({{{0, 0, 0}, {}}, {{1, 0, 0}, {}}}, false);
    const float below = std::nextafter(1.0f, 0.0f);
    int32_t wrong = 0;
    for (int32_t n = 1; n <= 10000; ++n)
    {
        path->segmentCount = n;
        int32_t segment = -1;
        float local = -1.0f;
        path->Locate(below, segment, local);
        if (segment < 0 || segment >= n || !(local >= 0.0f && local <= 1.0f) || (segment < n - 1))
            ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    // With the real path: the end point, not a read past the control points.
    path->Build();
    EXPECT_NEAR(path->PositionAt(below).x, 1.0f, 1e-5f);
}

TEST_F(ChildCurvePathTest, AFollowerWrapsWithLoopAndStaysPutAtSpeedZero)
{
    ChildCurvePath_o* path = MakePath({{{0, 0, 0}, {}}, {{10, 0, 0}, {}}}, false);
    DorodEngine::GameObject_o* go = MakeObject("Comet");
    go->get_transform()->set_position(Vector3_v{0, 5, 0});
    go->SetActive(false);
    auto* follower = Add<PathFollower_o>(go);
    follower->path = path;
    follower->progress = 0.95f;
    follower->speed = 0.1f;
    follower->loop = true;
    go->SetActive(true);
    Frame(0.25f); // Start places it, then the first tick moves it on by 0.025
    EXPECT_NEAR(follower->progress, 0.975f, 1e-5f);
    Frames(3, 0.25f);
    EXPECT_NEAR(follower->progress, 0.05f, 1e-5f);
    // Handles on the points themselves: x = 10 (3 (1 - u) u² + u³) at u = 0.05.
    EXPECT_NEAR(go->get_transform()->position().x, 10.0f * (3 * 0.95f * 0.0025f + 0.000125f), 1e-5f);
    EXPECT_NEAR(go->get_transform()->position().y, 5.0f, 1e-5f);

    follower->speed = 0.0f;
    go->get_transform()->set_position(Vector3_v{3, 3, 3});
    Frames(2);
    EXPECT_EQ(go->get_transform()->position().x, 3.0f);
}

TEST_F(ChildCurvePathTest, APathSampleTakesItsParameterThroughItsEase)
{
    // Handles on the points: x = 10 (3 (1 - u) u² + u³), 5 at u = 1/2.
    ChildCurvePath_o* path = MakePath({{{0, 0, 0}, {}}, {{10, 0, 0}, {}}}, false);
    PathSample_o* sample = Keep(vo::New<PathSample_o>());
    sample->SetProgress(0.5f); // no path yet: nothing placed
    EXPECT_EQ(sample->get_Position().x, 0.0f);
    sample->path = path;
    sample->SetProgress(0.5f);
    EXPECT_EQ(sample->get_PathParameter(), 0.5f);
    EXPECT_EQ(sample->get_Progress(), 0.0f); // kept only with an ease
    EXPECT_NEAR(sample->get_Position().x, 5.0f, 1e-5f);

    // The ease halves the parameter: progress 1 is the path's middle.
    auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
    keys->At(0) = DorodEngine::Keyframe_v{0.0f, 0.0f, 0.5f, 0.5f};
    keys->At(1) = DorodEngine::Keyframe_v{1.0f, 0.5f, 0.5f, 0.5f};
    sample->ease = vo::New<DorodEngine::AnimationCurve_o>(keys);
    sample->SetProgress(1.0f);
    EXPECT_EQ(sample->get_Progress(), 1.0f);
    EXPECT_NEAR(sample->get_PathParameter(), 0.5f, 1e-6f);
    EXPECT_NEAR(sample->get_Position().x, 5.0f, 1e-4f);
    sample->set_Weight(0.25f);
    Vector3_v position{}, rotation{};
    EXPECT_EQ(sample->Read(position, rotation), 0.25f);
    EXPECT_EQ(position.x, sample->get_Position().x);
}

// A pose on a path named by its object (as a scene names it: the object's
// first component, its transform): the path's point at the curve's
// parameter, and its angles less the path object's own. Without a path the
// stored pose stays.
TEST_F(ChildCurvePathTest, APathPoseTakesThePointAndTheAnglesLessThePathsOwn)
{
    // Handles a third of the way: y = 3 u along x = 0.
    ChildCurvePath_o* path = MakePath({{{0, 0, 0}, {{0, 1, 0}}}, {{0, 3, 0}, {{0, 2, 0}}}}, false);
    Transform_o* root = path->get_transform();
    root->set_localEulerAngles(Vector3_v{0, 0, 30});
    root->GetChild(1)->set_localEulerAngles(Vector3_v{0, 0, 20});
    for (int32_t i = 0; i < 2; ++i) // the points back where they were, turned with the root
        root->GetChild(i)->set_position(Vector3_v{0, 3.0f * static_cast<float>(i), 0});
    root->GetChild(0)->GetChild(0)->set_position(Vector3_v{0, 1, 0});
    root->GetChild(1)->GetChild(0)->set_position(Vector3_v{0, 2, 0});
    path->Build();

    PathPose_o* pose = Add<PathPose_o>(MakeObject("Pose"));
    pose->position = Vector3_v{5, 5, 5};
    pose->Evaluate(0.5f);
    EXPECT_EQ(pose->position.x, 5.0f) << "no path: the stored pose";

    auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
    keys->At(0) = DorodEngine::Keyframe_v{0.0f, 0.0f, 0.5f, 0.5f};
    keys->At(1) = DorodEngine::Keyframe_v{2.0f, 1.0f, 0.5f, 0.5f};
    pose->curve = vo::New<DorodEngine::AnimationCurve_o>(keys);
    pose->path = root;
    pose->set_Weight(0.75f);
    pose->Evaluate(1.0f); // the curve halves: the path's middle
    Vector3_v position{}, angles{};
    EXPECT_EQ(pose->GetPose(&position, &angles), 0.75f);
    EXPECT_NEAR(position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(position.y, 1.5f, 1e-5f);
    // The points' world angles 30 and 50, halfway 40, less the root's 30.
    EXPECT_NEAR(angles.z, 10.0f, 1e-3f);
    pose->Evaluate(2.0f);
    EXPECT_NEAR(pose->position.y, 3.0f, 1e-5f);
}
} // namespace
