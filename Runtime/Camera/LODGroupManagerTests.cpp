/*
 * Checks level selection, fades, camera states, slot moves and transform tracking of
 * LODGroupManager against hand-worked numbers. The fixture replaces the time source with a clock
 * the tests step, because a camera recomputes only after more than 0.001 s and otherwise returns
 * its stored masks. Most tests add a group, which fixes its distances from its levels, then place
 * a camera and compare mask and fade; animated fades also depend on the masks of the camera's
 * previous computation, so the order of those calls matters. The tests with renderers carry the
 * result on into scene nodes and render nodes.
 */
#include "Runtime/Camera/LODGroupManager.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RendererTestFixture.h"
#include "Runtime/Camera/SceneCullingFilters.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <cmath>
#include <cstring>

namespace
{
// Shared by the whole test program, so SetUp resets it to keep one test's steps out of the next.
double s_LODTestClock = 0.0;

double LODTestClockSource(void*)
{
    return s_LODTestClock;
}

// A manager of the test's own on a clock the test steps.
class LODGroupManagerTest : public RendererTestBase
{
protected:
    // The fixture's m_Manager is a member, so it is built before this runs and destroyed after
    // TearDown. The clock is replaced only for the time in between.
    void SetUp() override
    {
        RendererTestBase::SetUp();
        s_LODTestClock = 10.0;
        SetTimeSinceStartupSource(&LODTestClockSource, nullptr);
    }
    // Undoes SetUp in reverse order, so the test clock is detached before the base fixture cleans
    // up.
    void TearDown() override
    {
        SetTimeSinceStartupSource(nullptr, nullptr);
        RendererTestBase::TearDown();
    }

    // Levels of the given heights, size 1 at the origin, no transform:
    // distances are 1 / height.
    static void SetLevels(LODGroup& group, std::initializer_list<float> heights)
    {
        group.levels.clear();
        for (float h : heights)
        {
            LODGroupLevel level;
            level.screenRelativeHeight = h;
            group.levels.push_back(level);
        }
    }

    // A perspective camera of 90 degrees (scale 2 at bias 1) at distance from
    // the origin along x.
    static LODParameters CameraAt(float distance)
    {
        // The relative distance is distance x 2 x tan(fov / 2) / bias. At 90 degrees the tangent
        // is 1, so a camera at 1.5 sees a relative distance of 3.
        LODParameters p;
        p.fieldOfView = 90.0f;
        p.cameraPosition = Vector3f(distance, 0, 0);
        return p;
    }

    // The camera's mask and fade of slot after one computation, the clock
    // moved on first so that it computes.
    std::pair<int, float> Compute(LODGroupManager& manager, int32_t slot, const LODParameters& p, float deltaTime = 0.0f,
                                  InstanceID camera = 7)
    {
        // The step of 0.01 s is ten times the 0.001 s limit; without it a second call for the same
        // camera would return the stored result. The default camera 7 keeps its state between
        // calls, which lets a sequence of calls play an animated fade.
        s_LODTestClock += 0.01;
        const LODDataArray data = manager.CalculateCameraLODData(camera, p, deltaTime);
        return {data.masks[slot], data.fades[slot]};
    }

    LODGroupManager m_Manager;
};
} // namespace

// A new manager already has slot 0, so a camera can compute before there are groups, and asking
// for its data is what creates its state.
TEST_F(LODGroupManagerTest, OnlyTheZeroedSlot)
{
    const LODDataArray data = m_Manager.CalculateCameraLODData(1, CameraAt(1.0f), 0.1f);
    ASSERT_EQ(data.count, 1u);
    EXPECT_EQ(data.masks[0], 0);
    EXPECT_EQ(data.fades[0], 0.0f);
    EXPECT_EQ(m_Manager.GetCameraStateCount(), 1u);
}

TEST_F(LODGroupManagerTest, LevelSelectionByDistanceBiasMaximumLevelAndProjection)
{
    // Distances 2, 4 and 10; the camera's relative distance is 2 x its
    // distance at bias 1.
    LODGroup group;
    SetLevels(group, {0.5f, 0.25f, 0.1f});
    const int32_t slot = m_Manager.AddLODGroup(group);
    ASSERT_EQ(slot, 1);
    EXPECT_EQ(m_Manager.GetLODGroupData(slot).maxDistance, 10.0f);

    // A level ends just before its distance: 0.99 gives 1.98, under 2, so level 0 (mask 1), while
    // 1.0 gives exactly 2 and already level 1 (mask 2). In the same way 5.0 reaches 10 and is
    // culled. Without a fade, culled is mask 0 and not the bit above the last level.
    struct Case
    {
        float distance, bias;
        int32_t maximumLevel;
        int mask;
    } cases[] = {
        {0.5f, 1, 0, 1}, {0.99f, 1, 0, 1}, {1.0f, 1, 0, 2}, {1.5f, 1, 0, 2}, {3.0f, 1, 0, 4}, {4.99f, 1, 0, 4},
        {5.0f, 1, 0, 0}, {6.0f, 1, 0, 0},
        // Bias 2 halves the relative distance.
        {3.0f, 2, 0, 2}, {9.0f, 2, 0, 4},
        // Maximum level 2: level 2 below its threshold, never 0 or 1.
        {0.1f, 1, 2, 4}, {1.5f, 1, 2, 4}, {4.9f, 1, 2, 4}, {5.1f, 1, 2, 0},
        // A maximum level at or past the level count culls.
        {0.1f, 1, 3, 0},
    };
    for (const Case& c : cases)
    {
        // Bias and maximum level enter at the camera's computation and not in the stored
        // distances, so the group need not be added again for each case.
        m_Manager.SetLODBias(c.bias);
        m_Manager.SetMaximumLODLevel(c.maximumLevel);
        const auto [mask, fade] = Compute(m_Manager, slot, CameraAt(c.distance));
        EXPECT_EQ(mask, c.mask) << c.distance << " bias " << c.bias << " max " << c.maximumLevel;
        EXPECT_EQ(fade, 0.0f);
    }

    // Orthographic: the relative distance is 2 x the size, wherever it is.
    m_Manager.SetLODBias(1.0f);
    // The last case left the maximum level at 3, which would cull this three-level group at any
    // distance.
    m_Manager.SetMaximumLODLevel(0);
    LODParameters ortho = CameraAt(100.0f);
    ortho.isOrthographic = 1;
    // 2 x 1.5 = 3 lies between 2 and 4, so level 1 is drawn. Were the position used, 100 would
    // give 200 and cull the group.
    ortho.orthoSize = 1.5f;
    EXPECT_EQ(Compute(m_Manager, slot, ortho).first, 2);

    // No levels: mask 0. A forced mask wins over the distance.
    LODGroup empty;
    const int32_t emptySlot = m_Manager.AddLODGroup(empty);
    EXPECT_EQ(Compute(m_Manager, emptySlot, CameraAt(0.1f)).first, 0);
    // Mask 4 is level 2, although the relative distance of 0.2 would choose level 0.
    m_Manager.SetForceLODMask(slot, 4);
    EXPECT_EQ(Compute(m_Manager, slot, CameraAt(0.1f)), std::make_pair(4, 0.0f));
}

// Both fades here follow from distance alone, so they need no delta time. A percentage fade keeps
// one level in the mask, whereas a distance band puts both neighbouring levels into it.
TEST_F(LODGroupManagerTest, PercentageAndDistanceFades)
{
    LODGroup percentage;
    percentage.fadeMode = kLODFadeModePercentage;
    SetLevels(percentage, {0.5f, 0.25f, 0.1f});
    const int32_t slot = m_Manager.AddLODGroup(percentage);
    // Refers into the manager's slot array, which adding another group may move. It is therefore
    // read only before the second group is added.
    const LODGroupData& data = m_Manager.GetLODGroupData(slot);
    EXPECT_EQ(data.fadeFlags[0], uint32_t(kLODFadeFlagPercentage));
    EXPECT_EQ(data.fadeFlags[1], uint32_t(kLODFadeFlagPercentage));
    // The last level has no next level to fade toward, so it carries no flag.
    EXPECT_EQ(data.fadeFlags[2], 0u);
    // Halfway between distances 2 and 4 (relative distance 3).
    const auto [mask, fade] = Compute(m_Manager, slot, CameraAt(1.5f));
    EXPECT_EQ(mask, 2);
    EXPECT_FLOAT_EQ(fade, 0.5f);
    // Level 0 fades from the world size (1) to its distance (2).
    EXPECT_FLOAT_EQ(Compute(m_Manager, slot, CameraAt(0.75f)).second, 0.5f);

    // A cross-fade band of width 0.5 on level 0: 2 - 1 / (0.5 + 0.5 x 0.5).
    LODGroup band;
    band.fadeMode = kLODFadeModeCrossFade;
    SetLevels(band, {0.5f, 0.25f});
    // Set before AddLODGroup, because the flags are computed from the levels when the group is
    // added.
    band.levels[0].fadeTransitionWidth = 0.5f;
    const int32_t bandSlot = m_Manager.AddLODGroup(band);
    const float width = 2.0f - 1.0f / 0.75f;
    uint32_t expectedBits;
    // The flag holds the width as raw float bits, so the expected value is made by copying the
    // bits; a numeric conversion would turn 0.667 into 0.
    std::memcpy(&expectedBits, &width, 4);
    EXPECT_EQ(m_Manager.GetLODGroupData(bandSlot).fadeFlags[0], expectedBits);
    // The band runs from 2 - 0.667 = 1.333 up to 2. At 1.8 both levels are drawn (mask 3) with
    // fade 0.2 / 0.667 = 0.3, the part of the band still ahead. The camera at 0.5 has d = 1, short
    // of the band, so level 0 stands alone with fade 0.
    const auto [inBand, bandFade] = Compute(m_Manager, bandSlot, CameraAt(0.9f)); // d = 1.8
    EXPECT_EQ(inBand, 3);
    EXPECT_NEAR(bandFade, 0.2f / width, 1e-5f);
    EXPECT_EQ(Compute(m_Manager, bandSlot, CameraAt(0.5f)), std::make_pair(1, 0.0f));
}

TEST_F(LODGroupManagerTest, AnimatedCrossFadesBetweenLevelsAndIntoCulled)
{
    LODGroup group;
    group.fadeMode = kLODFadeModeCrossFade;
    group.animateCrossFading = 1;
    SetLevels(group, {0.5f, 0.25f}); // distances 2 and 4
    const int32_t slot = m_Manager.AddLODGroup(group);
    EXPECT_EQ(m_Manager.GetLODGroupData(slot).fadeFlags[0], uint32_t(kLODFadeFlagAnimated));
    EXPECT_EQ(m_Manager.GetLODGroupData(slot).fadeFlags[1], uint32_t(kLODFadeFlagAnimatedNext));

    // Fade step 0.25: delta time 0.125 over the 0.5 s fade.
    const float dt = 0.125f;
    // The camera has no earlier mask to fade from, so the first computation goes straight to level
    // 1.
    EXPECT_EQ(Compute(m_Manager, slot, CameraAt(1.5f), dt), std::make_pair(2, 0.0f));
    // The fade is the finer level's share. The first computation after the move only adds the
    // finer bit, at fade 0, and each later one adds 0.25. The step that would reach 1 drops the
    // coarser bit and resets the fade to 0, because a lone level with a fade left would count as
    // still fading.
    const std::pair<int, float> towardsFiner[] = {{3, 0.0f}, {3, 0.25f}, {3, 0.5f}, {3, 0.75f}, {1, 0.0f}, {1, 0.0f}};
    for (const auto& expected : towardsFiner)
        EXPECT_EQ(Compute(m_Manager, slot, CameraAt(0.5f), dt), expected);
    // Back to level 1: the fade runs down from 1.
    const std::pair<int, float> towardsCoarser[] = {{3, 1.0f}, {3, 0.75f}, {3, 0.5f}, {3, 0.25f}, {2, 0.0f}};
    for (const auto& expected : towardsCoarser)
        EXPECT_EQ(Compute(m_Manager, slot, CameraAt(1.5f), dt), expected);
    // Beyond the last level it fades out into the culled bit.
    const std::pair<int, float> out[] = {{6, 1.0f}, {6, 0.75f}, {6, 0.5f}, {6, 0.25f}, {4, 0.0f}, {4, 0.0f}};
    for (const auto& expected : out)
        EXPECT_EQ(Compute(m_Manager, slot, CameraAt(10.0f), dt), expected);
    // Without time passing there is no animation: the plain level.
    EXPECT_EQ(Compute(m_Manager, slot, CameraAt(0.5f), 0.0f), std::make_pair(1, 0.0f));
}

// Covers the reuse of a camera's masks, the separate states of two cameras and both ways a state
// is dropped.
TEST_F(LODGroupManagerTest, CamerasComputeAtMostEveryMillisecondAndIdleStatesGo)
{
    LODGroup group;
    SetLevels(group, {0.5f});
    const int32_t slot = m_Manager.AddLODGroup(group);
    s_LODTestClock = 20.0;
    EXPECT_EQ(m_Manager.CalculateCameraLODData(7, CameraAt(0.5f), 0.0f).masks[slot], 1);
    s_LODTestClock = 20.0009;
    // Only 0.0009 s have passed, so the mask from distance 0.5 is returned although the camera now
    // stands far beyond the only level.
    EXPECT_EQ(m_Manager.CalculateCameraLODData(7, CameraAt(10.0f), 0.0f).masks[slot], 1);
    s_LODTestClock = 20.0021;
    EXPECT_EQ(m_Manager.CalculateCameraLODData(7, CameraAt(10.0f), 0.0f).masks[slot], 0);
    // Another camera has its own state.
    EXPECT_EQ(m_Manager.CalculateCameraLODData(8, CameraAt(0.5f), 0.0f).masks[slot], 1);
    EXPECT_EQ(m_Manager.GetCameraStateCount(), 2u);

    // Both cameras last computed at 20.0021. At 20.4 they have been idle for 0.398 s, within the
    // 0.5 s fade duration; at 20.51 it is 0.508 s and both states go.
    s_LODTestClock = 20.4;
    m_Manager.GarbageCollectCameraLODData();
    EXPECT_EQ(m_Manager.GetCameraStateCount(), 2u);
    s_LODTestClock = 20.51;
    m_Manager.GarbageCollectCameraLODData();
    EXPECT_EQ(m_Manager.GetCameraStateCount(), 0u);

    m_Manager.CalculateCameraLODData(9, CameraAt(0.5f), 0.0f);
    // Camera 8 lost its state in the collection above, so this removal finds nothing and must
    // leave camera 9 alone.
    m_Manager.RemoveCameraLODData(8);
    EXPECT_EQ(m_Manager.GetCameraStateCount(), 1u);
    m_Manager.RemoveCameraLODData(9);
    EXPECT_EQ(m_Manager.GetCameraStateCount(), 0u);
}

// The camera state is created while there are two slots and then has to follow two additions and
// one removal, staying aligned with the group records by index.
TEST_F(LODGroupManagerTest, SlotsGrowTheCameraStatesAndMoveOnRemoval)
{
    LODGroup a, b, c;
    SetLevels(a, {0.5f});
    SetLevels(b, {0.25f});
    SetLevels(c, {0.1f});
    m_Manager.AddLODGroup(a);
    EXPECT_EQ(m_Manager.CalculateCameraLODData(7, CameraAt(0.5f), 0.0f).count, 2u);
    m_Manager.AddLODGroup(b);
    m_Manager.AddLODGroup(c);
    // Relative distance 6 is inside c's 10 but past the 2 of a and the 4 of b, so only c's mask is
    // set. That makes its entry recognisable after the move.
    EXPECT_EQ(Compute(m_Manager, 3, CameraAt(3.0f)).first, 1); // c: distance 10
    m_Manager.RemoveLODGroup(a);
    EXPECT_EQ(c.lodGroupIndex, 1);
    EXPECT_EQ(a.lodGroupIndex, 0);
    EXPECT_EQ(m_Manager.GetLODGroupSlotCount(), 3u);
    // The clock has not moved since the last computation, so these are stored masks. The 1 at
    // index 1 shows that c's mask moved from slot 3 together with its record.
    const LODDataArray data = m_Manager.CalculateCameraLODData(7, CameraAt(3.0f), 0.0f);
    EXPECT_EQ(data.count, 3u);
    EXPECT_EQ(data.masks[1], 1);
    m_Manager.RemoveLODGroup(a); // no longer in: nothing happens
    EXPECT_EQ(m_Manager.GetLODGroupSlotCount(), 3u);
}

TEST_F(LODGroupManagerTest, TheLastOfEightLevelsDoesNotFadeToCulled)
{
    LODGroup group;
    group.instanceID = 4242;
    group.fadeMode = kLODFadeModeCrossFade;
    // Nine heights are given on purpose: the ninth exceeds kMaximumLODLevels and is ignored.
    SetLevels(group, {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f});
    for (LODGroupLevel& level : group.levels)
        level.fadeTransitionWidth = 0.5f;
    group.levels[7].renderers.push_back(5);
    LogCapture log;
    const int32_t slot = m_Manager.AddLODGroup(group);
    const LODGroupData& data = m_Manager.GetLODGroupData(slot);
    EXPECT_EQ(data.lodCount, 8);
    EXPECT_NE(data.fadeFlags[6], 0u);
    // With eight levels the mask byte has no bit left for culled, so level 7 cannot cross-fade
    // into it. The manager clears the flag and warns, naming the group by its instance ID.
    EXPECT_EQ(data.fadeFlags[7], 0u);
    ASSERT_EQ(log.Count(LogType_Warning, "Cross-fading from LOD7 to Culled is disabled."), 1u);
    EXPECT_EQ(log.Entries()[0].instanceID, 4242);
}

TEST_F(LODGroupManagerTest, GroupsFollowTheirTransforms)
{
    GameObject& gameObject = CreateGameObject("lod", "Transform", nullptr);
    m_GameObjects.push_back(gameObject.GetInstanceID());
    Transform* transform = gameObject.QueryTransform();
    // Done before the group is added, so no notification is needed: adding computes the world
    // point (5 + 1, 0, 0) directly.
    transform->SetLocalPosition(Vector3f(5, 0, 0));
    LODGroup group;
    group.transform = transform;
    group.localReferencePoint = Vector3f(1, 0, 0);
    SetLevels(group, {0.5f});
    const int32_t slot = m_Manager.AddLODGroup(group);
    EXPECT_EQ(m_Manager.GetLODGroupData(slot).worldReferencePoint, Vector3f(6, 0, 0));
    EXPECT_EQ(m_Manager.GetLODGroupData(slot).distances[0], 2.0f);

    transform->SetLocalPositionNotify(Vector3f(0, 3, 0));
    // The setter only reports the change. The slot is recomputed here, as it would be at the start
    // of a camera cull.
    m_Manager.UpdateDirtyGroups();
    EXPECT_EQ(m_Manager.GetLODGroupData(slot).worldReferencePoint, Vector3f(1, 3, 0));
    EXPECT_EQ(m_Manager.GetLODGroupData(slot).distances[0], 2.0f);

    // A scale of -3 on one axis: the size grows by 3, the point moves.
    transform->SetLocalScaleNotify(Vector3f(1, -3, 1));
    m_Manager.UpdateDirtyGroups();
    EXPECT_EQ(m_Manager.GetLODGroupData(slot).worldSize, 3.0f);
    // The world size takes the scale without its sign, giving 3, and 3 / 0.5 = 6.
    EXPECT_EQ(m_Manager.GetLODGroupData(slot).distances[0], 6.0f);
    // The group is a local and its transform is still watched, so it leaves the manager before it
    // goes out of scope.
    m_Manager.RemoveLODGroup(group);
}

TEST_F(LODGroupManagerTest, RenderersOutsideTheCurrentLevelAreCulled)
{
    LODGroup group;
    SetLevels(group, {0.5f, 0.25f});
    RecordingTestRenderer* fine = MakeRendererInScene("fine");
    RecordingTestRenderer* coarse = MakeRendererInScene("coarse");
    group.levels[0].renderers.push_back(fine->GetInstanceID());
    group.levels[1].renderers.push_back(coarse->GetInstanceID());
    const int32_t slot = m_Manager.AddLODGroup(group);
    // Follows AddLODGroup, because the scene node takes over the slot index, which is 0 until the
    // group has been added. The level mask comes from the levels that list the renderer's ID, so
    // those lists are filled earlier too.
    fine->SetLODGroup(&group);
    coarse->SetLODGroup(&group);
    EXPECT_EQ(group.cachedRenderers.size(), 2u);
    const SceneNode& fineNode = GetRendererScene().GetNode(fine->GetSceneHandle());
    const SceneNode& coarseNode = GetRendererScene().GetNode(coarse->GetSceneHandle());
    EXPECT_EQ(fineNode.flags & kSceneNodeLODIndexMask, uint32_t(slot));
    EXPECT_EQ(fineNode.lodMask, 1);
    EXPECT_EQ(coarseNode.lodMask, 2);

    SceneCullingParameters p;
    // Both masks admit everything, so only the level test can tell the two nodes apart. Relative
    // distance 3 gives group mask 2, which shares no bit with the fine node's 1.
    p.cullingMask = 0xFFFFFFFFu;
    p.sceneMask = ~uint64_t(0);
    LODDataArray data = m_Manager.CalculateCameraLODData(7, CameraAt(1.5f), 0.0f);
    p.lodDataArrays = &data;
    p.lodDataArrayCount = 1;
    EXPECT_FALSE(IsNodeVisibleToCamera(fineNode, p));
    EXPECT_TRUE(IsNodeVisibleToCamera(coarseNode, p));

    // Leaving the group puts the node back on slot 0, the slot of no group, and takes the renderer
    // out of the group's list.
    coarse->SetLODGroup(nullptr);
    EXPECT_EQ(group.cachedRenderers.size(), 1u);
    EXPECT_EQ(coarseNode.flags & kSceneNodeLODIndexMask, 0u);
    fine->SetLODGroup(nullptr);
}

TEST(LODFadeValueTests, Table)
{
    // Group mask 3 or 6 is a cross-fade of two neighbours, where the lower bit gets the fade and
    // the other one minus it. A renderer in both levels (3, 3) does not fade, nor does one in a
    // group mask of three bits. The clamps show as 0 to 0.001, 0.5 to 0.499 and 1 to 0.999.
    struct Case
    {
        uint32_t rendererMask, groupMask;
        float fade, expected;
    } cases[] = {
        {1, 3, 0.2f, 0.2f}, {2, 3, 0.2f, 0.8f}, {1, 1, 0.3f, -0.3f}, {1, 1, 0.0f, 0.0f}, {4, 4, -1.0f, 0.0f},
        {3, 3, 0.4f, 0.0f}, {1, 7, 0.2f, 0.0f}, {1, 3, 0.0f, 0.001f}, {1, 3, 0.5f, 0.499f}, {1, 3, 0.6f, 0.6f},
        {1, 3, 1.0f, 0.999f}, {2, 3, 0.6f, 0.4f}, {2, 6, 0.3f, 0.3f}, {4, 6, 0.3f, 0.7f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(LODFadeValue(c.rendererMask, c.groupMask, c.fade), c.expected)
            << c.rendererMask << " " << c.groupMask << " " << c.fade;
}

TEST_F(LODGroupManagerTest, QualityLevelsSetTheBiasAndMaximumLevel)
{
    // The hooks act on the runtime's own manager and not on the fixture's m_Manager.
    LODGroupManager* manager = GetLODGroupManager();
    ASSERT_NE(manager, nullptr);
    const QualitySettingsApplyHooks& hooks = GetQualitySettingsApplyHooks();
    ASSERT_NE(hooks.setLODBias, nullptr);
    ASSERT_NE(hooks.setMaximumLODLevel, nullptr);
    hooks.setLODBias(2.5f);
    hooks.setMaximumLODLevel(1);
    EXPECT_EQ(manager->GetLODBias(), 2.5f);
    EXPECT_EQ(manager->GetMaximumLODLevel(), 1);
    // Puts back bias 1 and maximum level 0, since this manager outlives the test.
    hooks.setLODBias(1.0f);
    hooks.setMaximumLODLevel(0);
    EXPECT_EQ(GetLODGroupManagers()[0], manager);
}

// A group crossing from level 1 to level 0 as a camera's culling result sees
// it, in the render nodes: while both levels are drawn (mask 3) the finer
// renderer's node carries the fade f and the coarser one's 1 - f (fade step
// 0.25, so f = 0, 0.25, 0.5, 0.75 clamped into 0.001..0.999); once the
// crossing is over neither node fades.
TEST_F(LODGroupManagerTest, RenderNodesOfAGroupCrossingATransitionCarryItsFade)
{
    LODGroup group;
    group.fadeMode = kLODFadeModeCrossFade;
    group.animateCrossFading = 1;
    SetLevels(group, {0.5f, 0.25f}); // distances 2 and 4
    RecordingTestRenderer* fine = MakeRendererInScene("fine");
    RecordingTestRenderer* coarse = MakeRendererInScene("coarse");
    group.levels[0].renderers.push_back(fine->GetInstanceID());
    group.levels[1].renderers.push_back(coarse->GetInstanceID());
    m_Manager.AddLODGroup(group);
    fine->SetLODGroup(&group);
    coarse->SetLODGroup(&group);

    const RendererScene& scene = GetRendererScene();
    auto nodeFades = [&](const LODDataArray& data) {
        CullResults results;
        results.lodData = data;
        CullingIndexBuffer& dynamic = results.sceneBuffers[1];
        EXPECT_TRUE(AllocateCullingIndexBuffer(dynamic, 2));
        // The dynamic buffer counts from the end of the static objects, so their number is
        // subtracted from the scene handle.
        dynamic.data[0] = int32_t(fine->GetSceneHandle() - int32_t(scene.GetStaticObjectCount()));
        dynamic.data[1] = int32_t(coarse->GetSceneHandle() - int32_t(scene.GetStaticObjectCount()));
        dynamic.size = 2;
        RenderNodeQueue queue(kMemRenderer);
        PrepareRenderNodeQueue(results, 0, queue);
        // -9 is no possible fade, so a renderer missing from the queue shows up as a mismatch.
        std::pair<float, float> fades(-9.0f, -9.0f);
        for (size_t i = 0; i < queue.size(); ++i)
            (queue[i].renderer == fine ? fades.first : fades.second) = queue[i].lodFade;
        return fades;
    };

    const float dt = 0.125f;
    s_LODTestClock += 0.01;
    // Settles the camera on level 1 first; without this earlier mask the next computation would
    // jump to level 0 with no crossing.
    m_Manager.CalculateCameraLODData(7, CameraAt(1.5f), dt);
    // The last entry is the finished crossing, with group mask 1 and fade 0. The coarse renderer
    // still has a node there only because the index buffer is filled by hand, without culling.
    const std::pair<float, float> crossing[] = {
        {0.001f, 0.999f}, {0.25f, 0.75f}, {0.499f, 0.501f}, {0.75f, 0.25f}, {0.0f, 0.0f}};
    for (const auto& expected : crossing)
    {
        s_LODTestClock += 0.01;
        const std::pair<float, float> fades = nodeFades(m_Manager.CalculateCameraLODData(7, CameraAt(0.5f), dt));
        EXPECT_FLOAT_EQ(fades.first, expected.first);
        EXPECT_FLOAT_EQ(fades.second, expected.second);
    }
    // Without LOD data (no manager) every node is unfaded.
    EXPECT_EQ(nodeFades(LODDataArray()), std::make_pair(0.0f, 0.0f));
    // The renderers outlive the local group, so both let go of it before it is destroyed.
    fine->SetLODGroup(nullptr);
    coarse->SetLODGroup(nullptr);
}
