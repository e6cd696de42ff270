// The realtime-GI scene mapping: merging two additively loaded scenes and
// removing them again, with the index shifts worked out by hand, and the
// lookups after each step.
#include "Runtime/GI/EnlightenSceneMapping.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// The constant third word keeps the hash non-zero even for scene 0 and system 0, so a made-up hash
// cannot pass for the zero hash that lookups answer for an absent renderer.
Hash128 SceneMapHash(uint32_t scene, uint32_t system)
{
    return Hash128(scene, system, 0xA5u, 0);
}

// systemId is the index inside the scene under construction; AppendScene is what turns it into an
// index of the merged mapping. Scale-offset and instance hash keep their defaults.
EnlightenRendererInformation SceneMapRenderer(int32_t id, int32_t system)
{
    EnlightenRendererInformation info;
    info.renderer = PPtr<Object>(InstanceID(id));
    info.systemId = system;
    return info;
}

// firstRenderer and atlas are indices local to the scene, and the renderer span must agree with
// the systemId of the records it covers.
EnlightenSystemInformation SceneMapSystem(uint32_t scene, uint32_t index, int32_t firstRenderer, int32_t count,
                                          int32_t atlas)
{
    EnlightenSystemInformation system;
    system.rendererIndex = firstRenderer;
    system.rendererSize = count;
    system.atlasIndex = atlas;
    system.inputSystemHash = SceneMapHash(scene, index);
    // Adding 100 to the scene number keeps this hash apart from the input hash of the same system,
    // so a query that returned the wrong one would show. Scene 2, system 1 gives (102, 1) here and
    // (2, 1) above.
    system.radiositySystemHash = SceneMapHash(scene + 100, index);
    return system;
}

EnlightenSystemAtlasInformation SceneMapAtlas(int32_t firstSystem)
{
    EnlightenSystemAtlasInformation atlas;
    atlas.atlasSize = 256;
    atlas.firstSystemId = firstSystem;
    return atlas;
}

// Scene A: two systems (renderers 11, 12 | 13) in one atlas, one probe set.
EnlightenSceneMapping MakeSceneA()
{
    EnlightenSceneMapping a;
    a.m_Renderers.push_back(SceneMapRenderer(11, 0));
    a.m_Renderers.push_back(SceneMapRenderer(12, 0));
    a.m_Renderers.push_back(SceneMapRenderer(13, 1));
    // System 0 spans renderer records 0 and 1, system 1 spans record 2, matching the system ids
    // given above.
    a.m_Systems.push_back(SceneMapSystem(1, 0, 0, 2, 0));
    a.m_Systems.push_back(SceneMapSystem(1, 1, 2, 1, 0));
    a.m_SystemAtlases.push_back(SceneMapAtlas(0));
    // 50 lies outside the system numbers used here, so a probe set hash never equals a system's
    // input hash.
    a.m_Probesets.push_back(SceneMapHash(1, 50));
    return a;
}

// Scene B: a terrain (renderer 50) of 2 × 2 chunks, one system each, in two
// atlases, and two probe sets.
EnlightenSceneMapping MakeSceneB()
{
    EnlightenSceneMapping b;
    // Each chunk has its own renderer record, all four with the terrain's id 50. i / 2 puts
    // systems 0 and 1 in atlas 0 and systems 2 and 3 in atlas 1, which is why the atlases below
    // start at systems 0 and 2.
    for (int32_t i = 0; i < 4; ++i)
    {
        b.m_Renderers.push_back(SceneMapRenderer(50, i));
        b.m_Systems.push_back(SceneMapSystem(2, uint32_t(i), i, 1, i / 2));
    }
    b.m_SystemAtlases.push_back(SceneMapAtlas(0));
    b.m_SystemAtlases.push_back(SceneMapAtlas(2));
    b.m_TerrainChunks.push_back(EnlightenTerrainChunksInformation{0, 2, 2});
    b.m_Probesets.push_back(SceneMapHash(2, 50));
    b.m_Probesets.push_back(SceneMapHash(2, 51));
    return b;
}

// A failure is reported at a line in here, not at the caller's, so the test name and the values
// have to tell which range was wrong.
void ExpectSceneRange(const SceneRange& range, int32_t handle, int32_t firstSystem, int32_t systems,
                      int32_t firstProbeset, int32_t probesets)
{
    EXPECT_EQ(range.sceneHandle, handle);
    EXPECT_EQ(range.firstIndex, firstSystem);
    EXPECT_EQ(range.count, systems);
    EXPECT_EQ(range.secondFirstIndex, firstProbeset);
    EXPECT_EQ(range.secondCount, probesets);
}

// The order of the two calls fixes every number the tests expect: A takes renderers 0 to 2,
// systems 0 and 1, atlas 0 and probe set 0; B follows with renderers 3 to 6, systems 2 to 5,
// atlases 1 and 2 and probe sets 1 and 2.
EnlightenSceneMapping MergedScenes()
{
    EnlightenSceneMapping mapping;
    mapping.AppendScene(10, MakeSceneA());
    mapping.AppendScene(20, MakeSceneB());
    return mapping;
}
} // namespace

TEST(EnlightenSceneMappingTest, EmptyMappingAnswersEmpty)
{
    EnlightenSceneMapping mapping;
    mapping.RebuildRendererLookup();
    // 0 is also the default handle of a SceneRange, yet it must not be found when there are no
    // ranges.
    EXPECT_EQ(mapping.FindSceneRange(0), -1);
    EXPECT_EQ(mapping.GetSystemRendererCount(-1), 0);
    EXPECT_EQ(mapping.GetSystemRenderers(0), nullptr);
    EXPECT_EQ(mapping.GetRendererInformation(11), nullptr);
    EXPECT_FALSE(mapping.GetInputSystemHash(11).IsValid());
    EXPECT_EQ(mapping.FindSystemIndex(SceneMapHash(1, 0)), -1);
    EXPECT_EQ(mapping.GetAtlasInformation(nullptr), nullptr);
    EXPECT_EQ(mapping.GetAtlasInformation(SceneMapHash(1, 0)), nullptr);
    // With neither systems nor probe sets no range is made, so the removal below asks for a range
    // index that does not exist and gets the neutral answer.
    mapping.SetSingleSceneRange(3);
    EXPECT_TRUE(mapping.m_SceneRanges.empty());
    EXPECT_EQ(mapping.RemoveScene(0), std::make_pair(-1, 0));
}

// Every base is 0 when the target is empty, so A's indices must come through unchanged.
TEST(EnlightenSceneMappingTest, AppendToEmptyKeepsIndicesAndAddsRangeAtZero)
{
    EnlightenSceneMapping mapping;
    mapping.AppendScene(10, MakeSceneA());
    ASSERT_EQ(mapping.m_SceneRanges.size(), 1u);
    ExpectSceneRange(mapping.m_SceneRanges[0], 10, 0, 2, 0, 1);
    EXPECT_EQ(mapping.m_Renderers[2].systemId, 1);
    EXPECT_EQ(mapping.m_Systems[1].rendererIndex, 2);
    EXPECT_EQ(mapping.m_Systems[1].atlasIndex, 0);
    // RebuildRendererLookup is not called here, so this holds only if AppendScene itself leaves
    // the lookup ready.
    EXPECT_EQ(mapping.GetRendererInformation(13), &mapping.m_Renderers[2]);
    EXPECT_EQ(mapping.GetInputSystemHash(13), SceneMapHash(1, 1));

    // The range of scene 10 is replaced, not joined, by one over the same two systems and one
    // probe set.
    mapping.SetSingleSceneRange(7);
    ASSERT_EQ(mapping.m_SceneRanges.size(), 1u);
    ExpectSceneRange(mapping.m_SceneRanges[0], 7, 0, 2, 0, 1);
}

// The form over any range array: one range replaces them all, unless both
// counts are 0, which leaves the array as it was.
TEST(EnlightenSceneMappingTest, SingleSceneRangeOverAnArray)
{
    dynamic_array<SceneRange> ranges(kMemDefault);
    ranges.push_back(SceneRange{1, 0, 3, 0, 0});
    ranges.push_back(SceneRange{2, 3, 2, 0, 0});
    // Both counts are 0, so the two existing ranges have to survive.
    SetSingleSceneRange(ranges, 5, 0, 0);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[1].sceneHandle, 2);
    // One non-zero count is enough to replace them, even though the first count is 0.
    SetSingleSceneRange(ranges, 5, 0, 4);
    ASSERT_EQ(ranges.size(), 1u);
    ExpectSceneRange(ranges[0], 5, 0, 0, 0, 4);
}

// B's indices are rebased by what A already holds: 3 renderers, 2 systems, 1 atlas and 1 probe
// set.
TEST(EnlightenSceneMappingTest, MergeRebasesTheSecondScene)
{
    EnlightenSceneMapping mapping = MergedScenes();
    ASSERT_EQ(mapping.m_Renderers.size(), 7u);
    ASSERT_EQ(mapping.m_Systems.size(), 6u);
    ASSERT_EQ(mapping.m_SystemAtlases.size(), 3u);
    ASSERT_EQ(mapping.m_Probesets.size(), 3u);
    ASSERT_EQ(mapping.m_SceneRanges.size(), 2u);
    ExpectSceneRange(mapping.m_SceneRanges[0], 10, 0, 2, 0, 1);
    ExpectSceneRange(mapping.m_SceneRanges[1], 20, 2, 4, 1, 2);
    EXPECT_EQ(mapping.FindSceneRange(20), 1);

    // A's ids 0, 0, 1 stay; B's 0 to 3 become 2 to 5 because two systems precede them.
    const int32_t systemIds[] = {0, 0, 1, 2, 3, 4, 5};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(mapping.m_Renderers[i].systemId, systemIds[i]) << i;
    // B's first renderers 0 to 3 move up by A's three records, and its atlas indices 0, 0, 1, 1
    // move up by A's one atlas.
    const int32_t rendererIndices[] = {0, 2, 3, 4, 5, 6};
    const int32_t atlasIndices[] = {0, 0, 1, 1, 2, 2};
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(mapping.m_Systems[i].rendererIndex, rendererIndices[i]) << i;
        EXPECT_EQ(mapping.m_Systems[i].atlasIndex, atlasIndices[i]) << i;
    }
    // Atlases hold system indices too: B's first systems 0 and 2 become 2 and 4.
    EXPECT_EQ(mapping.m_SystemAtlases[1].firstSystemId, 2);
    EXPECT_EQ(mapping.m_SystemAtlases[2].firstSystemId, 4);
    EXPECT_EQ(mapping.m_TerrainChunks[0].firstSystemId, 2);

    // The terrain's four records share one renderer: the lowest index wins.
    EXPECT_EQ(mapping.GetRendererInformation(50), &mapping.m_Renderers[3]);
    // Record 3 belongs to merged system 2, which is B's system 0.
    EXPECT_EQ(mapping.GetInputSystemHash(50), SceneMapHash(2, 0));
    // B's system 3 sits at 2 + 3 = 5, and its atlas index 1 has become 2.
    EXPECT_EQ(mapping.FindSystemIndex(SceneMapHash(2, 3)), 5);
    EXPECT_EQ(mapping.GetAtlasInformation(SceneMapHash(2, 3)), &mapping.m_SystemAtlases[2]);
    EXPECT_EQ(mapping.GetSystemRendererCount(0), 2);
    EXPECT_EQ(mapping.GetSystemRenderers(1), &mapping.m_Renderers[2]);

    int first = -1, x = 0, y = 0;
    // The terrain is recognised through its first system: system 2 starts at renderer record 3,
    // whose id is 50. Renderer 11 starts a system as well, but no terrain entry points to it.
    EXPECT_TRUE(mapping.GetTerrainChunks(50, first, x, y));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 2);
    EXPECT_FALSE(mapping.GetTerrainChunks(11, first, x, y));
    // Cleared so that the product of 4 below cannot be left over from the earlier call.
    x = y = 0;
    EXPECT_TRUE(mapping.GetTerrainChunkCounts(SceneMapHash(2, 0), x, y));
    EXPECT_EQ(x * y, 4);
    // System 1 of scene B is a chunk of the terrain, but only the first chunk's hash identifies
    // the entry.
    EXPECT_FALSE(mapping.GetTerrainChunkCounts(SceneMapHash(2, 1), x, y));

    // The third chunk (j = 2): second row, first column.
    Vector4f st{};
    EXPECT_TRUE(mapping.GetTerrainChunkUVScaleOffset(50, SceneMapHash(2, 2), st));
    EXPECT_FLOAT_EQ(st.x, 0.5f);
    EXPECT_FLOAT_EQ(st.y, 0.5f);
    EXPECT_FLOAT_EQ(st.z, 0.0f);
    EXPECT_FLOAT_EQ(st.w, 0.5f);
    EXPECT_FALSE(mapping.GetTerrainChunkUVScaleOffset(50, SceneMapHash(1, 0), st));

    dynamic_array<Hash128> hashes;
    mapping.GetRadiositySystemHashes(hashes);
    ASSERT_EQ(hashes.size(), 6u);
    EXPECT_EQ(hashes[3], SceneMapHash(102, 1));
    // The same array is passed again; a size of 3 shows that the six earlier hashes are replaced
    // rather than added to.
    mapping.GetProbesetHashes(hashes);
    ASSERT_EQ(hashes.size(), 3u);
    EXPECT_EQ(hashes[2], SceneMapHash(2, 51));
}

TEST(EnlightenSceneMappingTest, RemovingTheFirstSceneShiftsTheSecondDown)
{
    EnlightenSceneMapping mapping = MergedScenes();
    // Scene A held atlas 0 only: later realtime indices from 1 move by -1.
    EXPECT_EQ(mapping.RemoveScene(0), std::make_pair(1, -1));
    ASSERT_EQ(mapping.m_Renderers.size(), 4u);
    ASSERT_EQ(mapping.m_Systems.size(), 4u);
    ASSERT_EQ(mapping.m_SystemAtlases.size(), 2u);
    ASSERT_EQ(mapping.m_Probesets.size(), 2u);
    ASSERT_EQ(mapping.m_SceneRanges.size(), 1u);
    // B's range slides down with its data: first system 2 to 0, first probe set 1 to 0.
    ExpectSceneRange(mapping.m_SceneRanges[0], 20, 0, 4, 0, 2);
    // The merge is undone: system ids drop by 2, renderer indices by 3 and atlas indices by 1.
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(mapping.m_Renderers[i].systemId, i);
        EXPECT_EQ(mapping.m_Systems[i].rendererIndex, i);
        EXPECT_EQ(mapping.m_Systems[i].atlasIndex, i / 2);
    }
    EXPECT_EQ(mapping.m_SystemAtlases[0].firstSystemId, 0);
    EXPECT_EQ(mapping.m_SystemAtlases[1].firstSystemId, 2);
    EXPECT_EQ(mapping.m_TerrainChunks[0].firstSystemId, 0);
    EXPECT_EQ(mapping.m_Probesets[0], SceneMapHash(2, 50));

    // RemoveScene must also refresh the renderer lookup; a stale one would still find 11 or point
    // 50 at record 3.
    EXPECT_EQ(mapping.GetRendererInformation(11), nullptr);
    EXPECT_EQ(mapping.GetRendererInformation(50), &mapping.m_Renderers[0]);
    EXPECT_EQ(mapping.FindSystemIndex(SceneMapHash(2, 3)), 3);
    int first = -1, x = 0, y = 0;
    EXPECT_TRUE(mapping.GetTerrainChunks(50, first, x, y));
    EXPECT_EQ(first, 0);

    // Scene B's renderers sat in atlases 1 and 2; the special values stay.
    EXPECT_EQ(ShiftRealtimeLightmapIndex(1, 1, -1), 0);
    EXPECT_EQ(ShiftRealtimeLightmapIndex(2, 1, -1), 1);
    EXPECT_EQ(ShiftRealtimeLightmapIndex(0, 1, -1), 0);
    EXPECT_EQ(ShiftRealtimeLightmapIndex(0xFFFE, 1, -1), 0xFFFE);
    EXPECT_EQ(ShiftRealtimeLightmapIndex(0xFFFF, 1, -1), 0xFFFF);
    // The neutral answer (-1, 0) can be applied like any other: every index is at or above -1, and
    // a shift of 0 leaves it alone.
    EXPECT_EQ(ShiftRealtimeLightmapIndex(5, -1, 0), 5);

    // The only range left: nothing later moves, and everything is gone.
    EXPECT_EQ(mapping.RemoveScene(0), std::make_pair(-1, 0));
    EXPECT_TRUE(mapping.m_Renderers.empty());
    EXPECT_TRUE(mapping.m_Systems.empty());
    EXPECT_TRUE(mapping.m_SystemAtlases.empty());
    EXPECT_TRUE(mapping.m_Probesets.empty());
    EXPECT_TRUE(mapping.m_TerrainChunks.empty());
    EXPECT_TRUE(mapping.m_SceneRanges.empty());
    EXPECT_EQ(mapping.GetRendererInformation(50), nullptr);
}

// No scene follows B, so no realtime index has to move, although B did hold two atlases.
TEST(EnlightenSceneMappingTest, RemovingTheLastSceneKeepsTheFirstWhole)
{
    EnlightenSceneMapping mapping = MergedScenes();
    EXPECT_EQ(mapping.RemoveScene(1), std::make_pair(-1, 0));
    ASSERT_EQ(mapping.m_Renderers.size(), 3u);
    ASSERT_EQ(mapping.m_Systems.size(), 2u);
    ASSERT_EQ(mapping.m_SystemAtlases.size(), 1u);
    ASSERT_EQ(mapping.m_Probesets.size(), 1u);
    EXPECT_TRUE(mapping.m_TerrainChunks.empty());
    ExpectSceneRange(mapping.m_SceneRanges[0], 10, 0, 2, 0, 1);
    EXPECT_EQ(mapping.GetRendererInformation(12), &mapping.m_Renderers[1]);
    EXPECT_EQ(mapping.GetRendererInformation(50), nullptr);
}

TEST(EnlightenSceneMappingTest, RangeOutsideTheArraysIsRefusedWhole)
{
    EnlightenSceneMapping mapping = MergedScenes();
    // The range now claims nine systems where the mapping has six.
    mapping.m_SceneRanges[0].count = 9;
    // Created before the call so that it can count the error the refusal logs.
    LogCapture log;
    EXPECT_EQ(mapping.RemoveScene(0), std::make_pair(-1, 0));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(mapping.m_SceneRanges.size(), 2u);
    EXPECT_EQ(mapping.m_Renderers.size(), 7u);
    // A range index past the two ranges gets the same neutral answer.
    EXPECT_EQ(mapping.RemoveScene(5), std::make_pair(-1, 0));
}

TEST(EnlightenSceneMappingTest, RelativeScaleOffsetUndoesTheObjectsOwn)
{
    EnlightenRendererInformation info;
    info.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.25f, 0.1f, 0.2f);
    Vector4f st = GetRelativeLightmapScaleOffset(nullptr, info);
    EXPECT_FLOAT_EQ(st.z, 0.1f);
    const Vector4f own(2.0f, 4.0f, 0.5f, 0.25f);
    // The offsets are undone with the new scale, not the stored one. Applying the object's own
    // value first and then this result gives the record back: 0.25 · (2u + 0.5) - 0.025 = 0.5u +
    // 0.1.
    st = GetRelativeLightmapScaleOffset(&own, info);
    // x = 0.5 / 2, y = 0.25 / 4, z = 0.1 - 0.5 · 0.25, w = 0.2 - 0.25 · 0.0625.
    EXPECT_FLOAT_EQ(st.x, 0.25f);
    EXPECT_FLOAT_EQ(st.y, 0.0625f);
    EXPECT_FLOAT_EQ(st.z, -0.025f);
    EXPECT_FLOAT_EQ(st.w, 0.184375f);
}
