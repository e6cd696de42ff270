// The curve line through its object and children: the sample count, the
// handles on the end nodes and at 0.3 of the neighbouring spans, depth 0.5.
#include "Managed/Game/Levels/CurveLine.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Runtime/Camera/LineRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector3_v;

class CurveLineTest : public gametest::GameTest
{
protected:
    static ::LineRenderer* Native(DorodEngine::LineRenderer_o* line)
    {
        return static_cast<::LineRenderer*>(line->m_CachedPtr);
    }
    DorodEngine::GameObject_o* Node(const char* name, DorodEngine::GameObject_o* parent, Vector3_v at)
    {
        DorodEngine::GameObject_o* go = MakeObject(name, parent);
        go->get_transform()->set_position(at);
        return go;
    }
};

TEST_F(CurveLineTest, TwoNodesGiveOneStraightSpanWithoutItsEndNode)
{
    DorodEngine::GameObject_o* root = Node("Line", nullptr, {0.0f, 0.0f, 3.0f});
    Node("End", root, {2.0f, 0.0f, -1.0f});
    auto* line = Add<DorodEngine::LineRenderer_o>(root);
    Add<CurveLine_o>(root);
    Frame();
    ::LineRenderer* native = Native(line);
    ASSERT_EQ(native->GetPositionCount(), 20u);
    // Both handles on their nodes: x(t) = 2 (3t^2 - 2t^3).
    for (uint32_t k = 0; k < 20; ++k)
    {
        const float t = static_cast<float>(k) / 20.0f;
        EXPECT_NEAR(native->GetPositions()[k].x, 2.0f * (3.0f * t * t - 2.0f * t * t * t), 1e-5f) << k;
        EXPECT_EQ(native->GetPositions()[k].y, 0.0f) << k;
        EXPECT_EQ(native->GetPositions()[k].z, 0.5f) << k;
    }
    EXPECT_NEAR(native->GetPositions()[19].x, 1.9855f, 1e-5f);
}

TEST_F(CurveLineTest, InnerHandlesFollowTheNeighbouringSpansAndTheLineFollowsTheNodes)
{
    DorodEngine::GameObject_o* root = Node("Line", nullptr, {0.0f, 0.0f, 0.0f});
    Node("Middle", root, {1.0f, 0.0f, 0.0f});
    DorodEngine::GameObject_o* last = Node("Last", root, {1.0f, 1.0f, 7.0f});
    auto* line = Add<DorodEngine::LineRenderer_o>(root);
    Add<CurveLine_o>(root);
    Frame();
    ::LineRenderer* native = Native(line);
    ASSERT_EQ(native->GetPositionCount(), 40u);
    // The middle node's direction is (1, 1, 7) / sqrt 51 and its incoming
    // handle 0.3 x sqrt 50 (the next span) back along it; span 0 at t = 0.5
    // is 0.375 of that handle plus 0.125 of the middle node.
    const float back = 0.3f * std::sqrt(50.0f / 51.0f);
    EXPECT_NEAR(native->GetPositions()[10].x, 0.375f * (1.0f - back) + 0.125f, 1e-5f);
    EXPECT_NEAR(native->GetPositions()[10].y, 0.375f * -back, 1e-5f);
    EXPECT_EQ(native->GetPositions()[10].z, 0.5f);
    EXPECT_NEAR(native->GetPositions()[20].x, 1.0f, 1e-6f);
    EXPECT_NEAR(native->GetPositions()[20].y, 0.0f, 1e-6f);

    // The last node on the middle one: the middle's outgoing handle is 0.3 of
    // the previous span (1) along x, so span 1 at t = 0.5 is
    // 0.125 + 0.375 x 1.3 + 0.375 + 0.125.
    last->get_transform()->set_position(Vector3_v{1.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_NEAR(native->GetPositions()[30].x, 1.1125f, 1e-5f);
    EXPECT_NEAR(native->GetPositions()[39].y, 0.0f, 1e-6f);
}

TEST_F(CurveLineTest, OneNodeLeavesTheLineAsItIs)
{
    DorodEngine::GameObject_o* root = Node("Line", nullptr, {4.0f, 4.0f, 4.0f});
    auto* line = Add<DorodEngine::LineRenderer_o>(root);
    Add<CurveLine_o>(root);
    Frames(2);
    EXPECT_EQ(Native(line)->GetPositionCount(), 0u);
}
} // namespace
