// Reference remapping of the lightmap settings: the order the references are
// shown in, write-back against showing only, copy-on-write of the shared
// lightmap data and the closing lightmaps-mode fix-up; merged scenes'
// lightmaps (the limit, ranges, index shifts, the loader's hook, the
// hand-over) and the decode vectors.
#include "Runtime/GI/LightmapSettings.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/IEnlighten.h"
#include "Runtime/GfxDevice/TextureDecodeValues.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records every ID shown and answers ID + 100.
class LightmapTestRemap : public GenerateIDFunctor
{
public:
    // The offset of 100 keeps written-back IDs (101 to 109) apart from the fixture's own 1 to 9,
    // so a reference that was written cannot be mistaken for one that was only shown.
    InstanceID GenerateInstanceID(InstanceID id, uint32_t metaFlags) override
    {
        shown.push_back(int32_t(id));
        flags.push_back(metaFlags);
        return InstanceID(int32_t(id) + 100);
    }
    std::vector<int32_t> shown;
    std::vector<uint32_t> flags;
};

// Settings whose nine references carry the IDs 1 to 9 in the order a remapper is expected to visit
// them: renderers 1 and 2, probes 3, then 4 to 6 and 7 to 9 for the two lightmaps. An out-of-order
// visit therefore shows up as an unsorted list.
class LightmapSettingsTest : public testing::Test
{
protected:
    LightmapSettingsTest()
    {
        StartEngineClassesForTests();
        settings = static_cast<LightmapSettings*>(Object::Produce(TypeOf<LightmapSettings>(), TypeOf<LightmapSettings>(),
                                                                  kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        EnlightenRendererInformation a, b;
        a.renderer = PPtr<Object>(InstanceID(1));
        b.renderer = PPtr<Object>(InstanceID(2));
        settings->m_EnlightenSceneMapping.m_Renderers.push_back(a);
        settings->m_EnlightenSceneMapping.m_Renderers.push_back(b);
        settings->m_LightProbes = PPtr<LightProbes>(InstanceID(3));
        // Each start value gives three consecutive IDs: 4 becomes colour 4, directional 5 and
        // shadow mask 6, and 7 becomes 7, 8 and 9.
        for (int first : {4, 7})
        {
            LightmapData data;
            data.m_Lightmap = PPtr<Texture2D>(InstanceID(first));
            data.m_DirLightmap = PPtr<Texture2D>(InstanceID(first + 1));
            data.m_ShadowMask = PPtr<Texture2D>(InstanceID(first + 2));
            settings->m_Lightmaps.push_back(data);
        }
    }
    ~LightmapSettingsTest() override { DestroySingleObject(settings); }

    // Reads the IDs straight from the members, without a transfer, so that the tests have an
    // independent account of both the order and the stored values. A new reference in the settings
    // has to be added here at the place where the transfer visits it.
    std::vector<int32_t> References() const
    {
        std::vector<int32_t> ids;
        for (const EnlightenRendererInformation& info : settings->m_EnlightenSceneMapping.m_Renderers)
            ids.push_back(int32_t(info.renderer.GetInstanceID()));
        ids.push_back(int32_t(settings->m_LightProbes.GetInstanceID()));
        for (const LightmapData& data : settings->m_Lightmaps)
            for (const PPtr<Texture2D>* p : {&data.m_Lightmap, &data.m_DirLightmap, &data.m_ShadowMask})
                ids.push_back(int32_t(p->GetInstanceID()));
        return ids;
    }

    LightmapSettings* settings = nullptr;
};

TEST_F(LightmapSettingsTest, RemapShowsRenderersProbesThenLightmapsInOrder)
{
    for (bool writeBack : {false, true})
    {
        SCOPED_TRACE(writeBack);
        // Taken anew in each round and before the transfer, because the write-back round changes
        // the very members that References() reads.
        const std::vector<int32_t> before = References();
        LightmapTestRemap functor;
        PPtrRemapper remapper(functor, 0, writeBack);
        // The pushed flag is an arbitrary marker: it has to arrive at the functor with each
        // reference, which shows that the transfer passes the remapper's current flags along.
        remapper.PushMetaFlag(0x40);
        settings->VirtualRedirectTransfer(remapper);
        // Even when writing back, the functor is shown the old IDs; its answers appear only in the
        // members, which the last check reads.
        EXPECT_EQ(functor.shown, before);
        for (uint32_t f : functor.flags)
            EXPECT_EQ(f, 0x40u); // the remapper's current flags, none of the settings' own
        std::vector<int32_t> expected = before;
        // With write-back 1, 2, 3 become 101, 102, 103 and so on up to 109; without it the
        // functor's answers are dropped and the IDs stay.
        if (writeBack)
            for (int32_t& id : expected)
                id += 100;
        EXPECT_EQ(References(), expected);
    }
}

TEST_F(LightmapSettingsTest, WritingBackTakesTheSharedDataAloneShowingOnlyLeavesItShared)
{
    // This second holder raises the count to 2, the state in which a writer has to take its own
    // copy. The test owns this reference and has to release it.
    SharedLightmapSettingsData* shared = settings->AcquireSharedData();
    // Written through the shared pointer, so the settings see it too; it is the content by which
    // the later copy is recognised.
    shared->lightmapDecodeValues.push_back(Vector4f(1, 2, 3, 4));
    LightmapTestRemap functor;
    PPtrRemapper showOnly(functor, 0, false);
    settings->VirtualRedirectTransfer(showOnly);
    // The same pointer and a count still at 2 mean that a remapper which only shows references
    // neither copied the record nor dropped a reference.
    EXPECT_EQ(settings->GetSharedData(), shared);
    EXPECT_EQ(shared->GetRefCount(), 2);

    PPtrRemapper writing(functor, 0, true);
    settings->VirtualRedirectTransfer(writing);
    // The settings have moved to a record of their own, leaving each record with one holder. The
    // checks below compare the two records, so they make sense only once the pointers differ.
    ASSERT_NE(settings->GetSharedData(), shared);
    EXPECT_EQ(settings->GetSharedData()->GetRefCount(), 1);
    EXPECT_EQ(shared->GetRefCount(), 1);
    ASSERT_EQ(settings->GetSharedData()->lightmapDecodeValues.size(), 1u);
    EXPECT_EQ(settings->GetSharedData()->lightmapDecodeValues[0], Vector4f(1, 2, 3, 4));
    // Gives back the reference acquired at the start, by now the only one to the old record; the
    // settings hold the copy.
    shared->Release();
}

TEST_F(LightmapSettingsTest, ClosingFixUpTurnsModeTwoIntoBakedOnly)
{
    struct Case
    {
        // The value of secondLightmapsMode before the transfer; modeAfter is the one expected in
        // the settings' record afterwards.
        int32_t mode;
        bool writeBack;
        int32_t modeAfter;
        bool baked, realtime;
    };
    // Mode 2 is converted whether or not the remapper writes back, so the closing step does not
    // depend on write-back. Modes 1 and 3 are left as they are, an out-of-range 3 included, and so
    // are the two switches.
    for (const Case& c : {Case{2, false, 1, true, false}, Case{2, true, 1, true, false}, Case{1, false, 1, false, true},
                          Case{3, true, 3, false, true}})
    {
        SCOPED_TRACE(c.mode);
        // The switches start as the opposite of what mode 2 produces (baked on, realtime off). If
        // they started at the result, a closing step that did nothing would still pass.
        settings->m_GISettings.m_EnableBakedLightmaps = false;
        settings->m_GISettings.m_EnableRealtimeLightmaps = true;
        // Set before the second holder is acquired, so that both holders start from the same
        // record and the same mode.
        settings->GetSharedDataForChange()->secondLightmapsMode = c.mode;
        // Another holder of the record keeps its mode: the fix-up changes
        // only the settings' own.
        SharedLightmapSettingsData* other = settings->AcquireSharedData();
        LightmapTestRemap functor;
        PPtrRemapper remapper(functor, 0, c.writeBack);
        settings->VirtualRedirectTransfer(remapper);
        EXPECT_EQ(settings->GetSharedData()->secondLightmapsMode, c.modeAfter);
        // With mode 2 the settings read 1 while this holder still reads 2, which is possible only
        // if the change was made on a copy.
        EXPECT_EQ(other->secondLightmapsMode, c.mode);
        EXPECT_EQ(settings->m_GISettings.m_EnableBakedLightmaps, c.baked);
        EXPECT_EQ(settings->m_GISettings.m_EnableRealtimeLightmaps, c.realtime);
        // Released in each round, so that the next round again starts with the settings as the
        // only holder of their record.
        other->Release();
    }
}
} // namespace

TEST(LightmapSettingsDefaultsTest, NewSettingsHoldTheDefaults)
{
    StartEngineClassesForTests();
    // The test calls neither Reset() nor a load afterwards, so the values below are the ones that
    // producing the object leaves behind.
    LightmapSettings* fresh = static_cast<LightmapSettings*>(Object::Produce(
        TypeOf<LightmapSettings>(), TypeOf<LightmapSettings>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->m_LightProbes.GetInstanceID(), kInstanceIDNone);
    EXPECT_TRUE(fresh->GetLightmaps().empty());
    EXPECT_TRUE(fresh->GetUseShadowmask());
    const EnlightenSceneMapping& mapping = fresh->m_EnlightenSceneMapping;
    EXPECT_TRUE(mapping.m_Renderers.empty() && mapping.m_Systems.empty() && mapping.m_Probesets.empty() &&
                mapping.m_SystemAtlases.empty() && mapping.m_TerrainChunks.empty() && mapping.m_SceneRanges.empty());
    const SharedLightmapSettingsData* state = fresh->GetSharedData();
    // The record exists from construction on, even without lightmaps, so readers of a new object
    // find its modes there.
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->m_StateVersion, 6);
    EXPECT_EQ(state->m_StateFlags, 1);
    EXPECT_EQ(state->secondLightmapsMode, 1);
    EXPECT_EQ(state->m_LightmapsMode, 1);
    EXPECT_TRUE(state->lightmapTextures.empty());

    const GISettings& gi = fresh->GetGISettings();
    EXPECT_EQ(gi.m_BounceScale, 1.0f);
    EXPECT_EQ(gi.m_IndirectOutputScale, 1.0f);
    EXPECT_EQ(gi.m_AlbedoBoost, 1.0f);
    EXPECT_EQ(gi.m_TemporalCoherenceThreshold, 1.0f);
    EXPECT_EQ(gi.m_EnvironmentLightingMode, 0u);
    EXPECT_TRUE(gi.m_EnableBakedLightmaps);
    EXPECT_TRUE(gi.m_EnableRealtimeLightmaps);
    EXPECT_TRUE(gi.UsesRealtimeEnvironmentLighting());
    DestroySingleObject(fresh);

    // Without a scene's settings the accessor answers the defaults.
    EXPECT_TRUE(GetGISettings().UsesRealtimeEnvironmentLighting());
}

TEST(LightmapSettingsDefaultsTest, RealtimeEnvironmentLightingPredicate)
{
    struct Case
    {
        uint32_t mode;
        bool baked, realtime, expected;
    };
    // Realtime off gives false whatever the rest. With realtime on, mode 0 is enough, while mode 1
    // counts only without baked lightmaps: {1, true, true} is false and {1, false, true} is true.
    const Case cases[] = {
        {0, true, true, true},   {1, true, true, false},  {1, false, true, true},
        {0, true, false, false}, {1, false, false, false}, {0, false, false, false},
    };
    for (const Case& c : cases)
    {
        GISettings gi;
        gi.m_EnvironmentLightingMode = c.mode;
        gi.m_EnableBakedLightmaps = c.baked;
        gi.m_EnableRealtimeLightmaps = c.realtime;
        // The message prints the row's inputs as digits: a failure of mode 1 with baked off and
        // realtime on reads "101".
        EXPECT_EQ(gi.UsesRealtimeEnvironmentLighting(), c.expected) << c.mode << c.baked << c.realtime;
    }
}

namespace
{
// A log listener that ignores the message type, so warnings and errors count alike in the tests
// that expect exactly one message. userData has to be the vector given at registration, and the
// text is copied into it.
void CollectLogText(LogType, const char* text, void* userData)
{
    static_cast<std::vector<std::string>*>(userData)->push_back(text);
}

// Makes a list of count lightmaps. With a firstID the colour textures get consecutive IDs, so
// Lightmaps(2, 200) holds 200 and 201, and an entry can be recognised after it moves. With 0 the
// references stay at their default. The directional and shadow-mask references are not set in
// either case.
dynamic_array<LightmapData> Lightmaps(size_t count, int firstID = 0)
{
    dynamic_array<LightmapData> lightmaps(kMemDefault);
    lightmaps.resize_initialized(count);
    for (size_t i = 0; i < count && firstID != 0; ++i)
        lightmaps[i].m_Lightmap = PPtr<Texture2D>(InstanceID(firstID + int(i)));
    return lightmaps;
}

// Empty settings plus a record of the messages logged while a test runs. The settings are not
// registered as the current scene's; a test that goes through the static hooks has to do that
// itself.
class LightmapMergeTest : public testing::Test
{
protected:
    LightmapMergeTest()
    {
        StartEngineClassesForTests();
        settings = static_cast<LightmapSettings*>(Object::Produce(TypeOf<LightmapSettings>(), TypeOf<LightmapSettings>(),
                                                                  kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // Added after the class start-up and the creation of the settings, so that messages from
        // those steps do not disturb the counts.
        AddLogListener(&CollectLogText, &logged);
    }
    ~LightmapMergeTest() override
    {
        // The listener holds the address of a member, so it has to go before that member is
        // destroyed. The removal names the same function and pointer as the registration.
        RemoveLogListener(&CollectLogText, &logged);
        DestroySingleObject(settings);
    }
    LightmapSettings* settings = nullptr;
    std::vector<std::string> logged;
};

// 65533 lightmaps at most: 10 on 65523 fit, 10 on 65524 are refused with
// the limit error and leave the list and its ranges as they were.
TEST_F(LightmapMergeTest, AppendStopsAtTheLightmapLimit)
{
    // SetLightmaps replaces the list alone and records no range, which is why the range list is
    // still empty after the refusal. 65524 + 10 is 65534, the value of the reserved index 0xFFFE.
    settings->SetLightmaps(Lightmaps(65524));
    EXPECT_FALSE(settings->AppendLightmaps(7, Lightmaps(10)));
    EXPECT_EQ(settings->GetLightmaps().size(), 65524u);
    EXPECT_TRUE(settings->GetLightmapRanges().empty());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Can't append 10 lightmaps, since that would exceed the 65533 lightmaps limit. "),
              std::string::npos);

    settings->SetLightmaps(Lightmaps(65523));
    EXPECT_TRUE(settings->AppendLightmaps(7, Lightmaps(10)));
    EXPECT_EQ(settings->GetLightmaps().size(), 65533u);
    ASSERT_EQ(settings->GetLightmapRanges().size(), 1u);
    // The appended range starts at the old list size. It is the only range, since the first 65523
    // lightmaps were set without one.
    EXPECT_EQ(settings->GetLightmapRanges()[0].firstIndex, 65523);
    // The append rebuilds the table from the whole list, so the rows for lightmaps that came in
    // through SetLightmaps are there as well.
    EXPECT_EQ(settings->GetSharedData()->lightmapTextureIDs.size(), 65533u);
    // None to append: no range.
    EXPECT_TRUE(settings->AppendLightmaps(8, Lightmaps(0)));
    EXPECT_EQ(settings->GetLightmapRanges().size(), 1u);
}

// Scenes A (3 lightmaps) alone, then B (2) and C (4) added: the ranges
// follow one another; removing B moves C down and shifts indices 5..8 to
// 3..6; removing C, the last, shifts nothing; a scene without lightmaps has
// no range to remove.
TEST_F(LightmapMergeTest, RangesOfMergedScenesAndTheShiftsOfTheirRemoval)
{
    const int32_t a = 1, b = 2, c = 3, empty = 4;
    settings->SetLightmaps(Lightmaps(3, 100));
    // Gives A its range of 0 to 2. Without this call A's lightmaps would belong to no scene and
    // B's range would be the first in the list.
    settings->ResetSceneRanges(a);
    EXPECT_TRUE(settings->AppendLightmaps(b, Lightmaps(2, 200)));
    EXPECT_TRUE(settings->AppendLightmaps(c, Lightmaps(4, 300)));
    EXPECT_TRUE(settings->AppendLightmaps(empty, Lightmaps(0)));
    // Reads the ranges afresh at each call, as plain {scene, first index, count} triples that
    // compare and print easily.
    const auto ranges = [this] {
        std::vector<std::vector<int32_t>> out;
        for (const SceneRange& r : settings->GetLightmapRanges())
            out.push_back({r.sceneHandle, r.firstIndex, r.count});
        return out;
    };
    EXPECT_EQ(ranges(), (std::vector<std::vector<int32_t>>{{a, 0, 3}, {b, 3, 2}, {c, 5, 4}}));

    const LightmapIndexShift removedB = settings->RemoveSceneLightmaps(b);
    // B held indices 3 and 4, so the first index that moves is 5, B's old end, and the distance is
    // B's count: C's 5 becomes 3. Indices below 5 are A's and stay.
    EXPECT_EQ(removedB.firstIndex, 5);
    EXPECT_EQ(removedB.delta, -2);
    EXPECT_EQ(ranges(), (std::vector<std::vector<int32_t>>{{a, 0, 3}, {c, 3, 4}}));
    ASSERT_EQ(settings->GetLightmaps().size(), 7u);
    // ID 300 is C's first lightmap; it stood at index 5 and now follows A's three, so the list
    // moved together with its range.
    EXPECT_EQ(settings->GetLightmaps()[3].m_Lightmap.GetInstanceID(), InstanceID(300));
    EXPECT_EQ(settings->GetSharedData()->lightmapTextureIDs.size(), 7u);

    const LightmapIndexShift removedC = settings->RemoveSceneLightmaps(c);
    // C now fills 3 to 6 at the end of the list. Nothing follows it, so no index has to move even
    // though four lightmaps go.
    EXPECT_EQ(removedC.delta, 0);
    EXPECT_EQ(settings->GetLightmaps().size(), 3u);
    EXPECT_EQ(settings->RemoveSceneLightmaps(empty).delta, 0);
    EXPECT_EQ(settings->GetLightmaps().size(), 3u);
}

// A render job's acquired snapshot keeps its table through a later append;
// textures that do not resolve read as the black built-in (id 0 without the
// built-in textures).
TEST_F(LightmapMergeTest, AcquiredSnapshotIsUnchangedByALaterAppend)
{
    settings->SetLightmaps(Lightmaps(2, 100));
    // Needed because SetLightmaps leaves the texture table alone; without it the snapshot would
    // have no rows to compare.
    settings->RebuildLightmapTextureIDs();
    // Plays the part of a render job: from here on the record has two holders, so the next change
    // has to go to a copy.
    SharedLightmapSettingsData* held = settings->AcquireSharedData();
    ASSERT_EQ(held->lightmapTextureIDs.size(), 2u);
    EXPECT_FALSE(held->hasShadowMask);
    // No texture exists under the IDs 100 and 101, so the row takes the fallback instead of being
    // left out, and row numbers keep matching lightmap indices.
    EXPECT_EQ(held->lightmapTextureIDs[1].color, GetBuiltinBlackTextureID());
    const LightmapTextureIDs row = {TextureID(9), TextureID(10), TextureID(11)};
    settings->SetDynamicLightmapTextureIDs(&row, 1);
    // The first change after the acquire; the row went into the settings' new record, and the held
    // one still has none.
    EXPECT_TRUE(held->dynamicLightmapTextureIDs.empty());
    EXPECT_TRUE(settings->AppendLightmaps(5, Lightmaps(3)));
    EXPECT_EQ(held->lightmapTextureIDs.size(), 2u);
    EXPECT_NE(settings->GetSharedData(), held);
    // The two old lightmaps plus the three appended ones. The rebuild concerns the baked table
    // only: the realtime row set earlier survives it, as the next checks show.
    EXPECT_EQ(settings->GetSharedData()->lightmapTextureIDs.size(), 5u);
    ASSERT_EQ(settings->GetSharedData()->dynamicLightmapTextureIDs.size(), 1u);
    EXPECT_EQ(settings->GetSharedData()->dynamicLightmapTextureIDs[0].shadowMask, TextureID(11));
    held->Release();
}

// What drawing reads: the baked entries, and after them the realtime
// atlases the GI runtime published, each at its own index.
TEST_F(LightmapMergeTest, RenderDataCarriesTheRealtimeAtlases)
{
    settings->SetLightmaps(Lightmaps(2, 100));
    const LightmapTextureIDs rows[2] = {{TextureID(9), TextureID(10), TextureID(11)},
                                        {TextureID(12), TextureID(13), TextureID(14)}};
    settings->SetDynamicLightmapTextureIDs(rows, 2);
    // The result refers to storage inside the settings that the next BuildRenderData() call
    // reuses, so it must not be read after the second call at the end of this test.
    const LightmapRenderData data = settings->BuildRenderData();
    EXPECT_EQ(data.bakedCount, 2u);
    ASSERT_EQ(data.realtimeCount, 2u);
    EXPECT_EQ(data.GetRealtime(0).color, 9u);
    EXPECT_EQ(data.GetRealtime(1).color, 12u);
    EXPECT_EQ(data.GetRealtime(1).directional, 13u);
    EXPECT_EQ(data.GetRealtime(1).shadowMask, 14u);
    // An index past the published rows answers zero IDs and does not read beyond the table.
    EXPECT_EQ(data.GetRealtime(2).color, 0u) << "past the atlases";
    // A null pointer is accepted together with a count of 0 and empties the table.
    settings->SetDynamicLightmapTextureIDs(nullptr, 0);
    EXPECT_EQ(settings->BuildRenderData().realtimeCount, 0u);
}

// A renderer that exists only to carry the two indices. It reports no materials, and its overrides
// are just enough to make the base class usable here.
class LightmapTestRenderer : public BaseRenderer
{
public:
    LightmapTestRenderer(uint16_t baked, uint16_t realtime) : BaseRenderer(kRendererIntermediate)
    {
        SetLightmapIndex(baked);
        SetDynamicLightmapIndex(realtime);
    }
    uint32_t GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialID(int) const override { return 0; }
};

// Scene B (2 lightmaps, one atlas) merged into A (3 lightmaps, two atlases):
// B's renderers move past A's lightmaps and atlases, the reserved indices
// stay. Unloading B moves C's renderers back. Past the limit a scene's baked
// indices become 0xFFFF.
TEST_F(LightmapMergeTest, MergedSceneRenderersMoveAndComeBack)
{
    const int32_t a = 1, b = 2, c = 3;
    settings->SetLightmaps(Lightmaps(3, 100));
    // The number of system atlases is what a merged scene's realtime indices move by, so B's
    // realtime index 0 becomes 2.
    settings->m_EnlightenSceneMapping.m_SystemAtlases.resize_initialized(2);
    settings->ResetSceneRanges(a);

    LightmapSettings loadedB(kMemDefault, kCreateObjectDefault), loadedC(kMemDefault, kCreateObjectDefault);
    loadedB.SetLightmaps(Lightmaps(2, 200));
    loadedC.SetLightmaps(Lightmaps(4, 300));
    // The arguments are the baked and then the realtime index. b1 and bNone mix ordinary and
    // reserved values, which shows that the two indices are judged separately.
    LightmapTestRenderer b0(0, 0), b1(1, 0xFFFE), bNone(0xFFFF, 0xFFFF), c0(0, 0), c3(3, 0);
    dynamic_array<BaseRenderer*> rendersB(kMemDefault), rendersC(kMemDefault);
    rendersB.push_back(&b0);
    rendersB.push_back(&b1);
    rendersB.push_back(&bNone);
    rendersC.push_back(&c0);
    rendersC.push_back(&c3);
    // The order of the merges decides the offsets: B moves by A's 3 lightmaps, and C by the 5
    // there are after B. So b1 goes from 1 to 4 and c3 from 3 to 8.
    settings->MergeLoadedScene(b, loadedB, rendersB);
    settings->MergeLoadedScene(c, loadedC, rendersC);
    EXPECT_EQ(b0.GetLightmapIndex(), 3);
    EXPECT_EQ(b0.GetDynamicLightmapIndex(), 2);
    EXPECT_EQ(b1.GetLightmapIndex(), 4);
    EXPECT_EQ(b1.GetDynamicLightmapIndex(), 0xFFFE);
    EXPECT_EQ(bNone.GetLightmapIndex(), 0xFFFF);
    EXPECT_EQ(c0.GetLightmapIndex(), 5);
    EXPECT_EQ(c3.GetLightmapIndex(), 8);
    EXPECT_EQ(settings->GetLightmaps().size(), 9u);

    // Unloading B: the remaining renderers (A's and C's) move back.
    LightmapTestRenderer a2(2, 0);
    dynamic_array<BaseRenderer*> remaining(kMemDefault);
    // A renderer of A with an index below the removed range, to show that it stays at 2. B's own
    // renderers are left out because their scene is going.
    remaining.push_back(&a2);
    remaining.push_back(&c0);
    remaining.push_back(&c3);
    settings->OnSceneUnloaded(b, remaining);
    EXPECT_EQ(a2.GetLightmapIndex(), 2);
    // B's range was 3 to 4, so indices from 5 on move by -2: c0 goes from 5 to 3 and c3 from 8 to
    // 6.
    EXPECT_EQ(c0.GetLightmapIndex(), 3);
    EXPECT_EQ(c3.GetLightmapIndex(), 6);

    // A scene whose lightmaps the limit refuses: its baked indices go, its
    // reserved ones stay, the error is logged.
    settings->SetLightmaps(Lightmaps(65530));
    // 65530 + 4 reaches 65534, so C's lightmaps are refused. Shifted all the same, index 1 would
    // become 65531, past the end of a list of 65530.
    LightmapTestRenderer refused(1, 0), reserved(0xFFFE, 0);
    dynamic_array<BaseRenderer*> rendersD(kMemDefault);
    rendersD.push_back(&refused);
    rendersD.push_back(&reserved);
    // The count below covers this merge alone. A warning about differing lightmaps modes would be
    // counted too, but both settings have the default mode.
    logged.clear();
    settings->MergeLoadedScene(9, loadedC, rendersD);
    EXPECT_EQ(refused.GetLightmapIndex(), 0xFFFF);
    EXPECT_EQ(reserved.GetLightmapIndex(), 0xFFFE);
    EXPECT_EQ(settings->GetLightmaps().size(), 65530u);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Can't append 4 lightmaps"), std::string::npos);
}

// The scene loader's hook: a replacing scene makes the active settings'
// ranges its own; an added one merges its settings object from the queue.
TEST_F(LightmapMergeTest, SceneLoadedHookResetsOrMerges)
{
    // The static hooks look up the current settings through this entry, so the fixture's object
    // has to be registered before they are called.
    ASSERT_TRUE(SetGameManager(kLightmapSettings, settings));
    settings->SetLightmaps(Lightmaps(3, 100));
    IntegrationQueue none;
    // Mode 0 replaces the other scenes and needs nothing from the queue: the scene gets one range
    // over the three lightmaps already in the active settings.
    LightmapSettings::OnSceneLoaded(1, none, 0);
    ASSERT_EQ(settings->GetLightmapRanges().size(), 1u);
    EXPECT_EQ(settings->GetLightmapRanges()[0].count, 3);

    auto* added = static_cast<LightmapSettings*>(Object::Produce(TypeOf<LightmapSettings>(), TypeOf<LightmapSettings>(),
                                                                 kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    added->SetLightmaps(Lightmaps(2, 200));
    IntegrationQueue queue;
    queue.Add(added);
    // Modes 3 and 4 merge nothing.
    LightmapSettings::OnSceneLoaded(2, queue, 3);
    EXPECT_EQ(settings->GetLightmaps().size(), 3u);
    LightmapSettings::OnSceneLoaded(2, queue, 1);
    ASSERT_EQ(settings->GetLightmapRanges().size(), 2u);
    EXPECT_EQ(settings->GetLightmapRanges()[1].sceneHandle, 2);
    EXPECT_EQ(settings->GetLightmapRanges()[1].firstIndex, 3);
    // Index 4 is the second lightmap of the added scene, 3 + 1, and so carries ID 201.
    EXPECT_EQ(settings->GetLightmaps()[4].m_Lightmap.GetInstanceID(), InstanceID(201));
    // The entry is emptied before the fixture destroys the settings, so that it does not keep
    // pointing at a destroyed object.
    ASSERT_TRUE(SetGameManager(kLightmapSettings, nullptr));
    DestroySingleObject(added);
}

class RecordingGIRuntime final : public IEnlighten
{
public:
    void LoadSceneGI(int32_t sceneHandle, int32_t loadMode) override
    {
        calls.push_back("scene " + std::to_string(sceneHandle) + " mode " + std::to_string(loadMode));
    }
    void LoadGIData(int32_t sceneHandle, bool additive, const core::string& folder) override
    {
        calls.push_back("data " + std::to_string(sceneHandle) + (additive ? " additive" : " alone") +
                        (folder.empty() ? "" : " folder"));
    }
    std::vector<std::string> calls;
};

// The GI runtime hears of every load, whatever its mode, and reloads its data
// when an unloaded scene had a part of the mapping; a scene without one
// leaves it alone.
TEST_F(LightmapMergeTest, GIRuntimeHearsOfLoadsAndOfUnloadedMappingParts)
{
    ASSERT_TRUE(SetGameManager(kLightmapSettings, settings));
    RecordingGIRuntime gi;
    SetEnlightenRuntimeManager(&gi);
    // Gives scene 1 something in the mapping. The replacing load that follows puts both probe sets
    // into that scene's range.
    settings->m_EnlightenSceneMapping.m_Probesets.resize_initialized(2);
    IntegrationQueue none;
    LightmapSettings::OnSceneLoaded(1, none, 0);
    LightmapSettings::OnSceneLoaded(2, none, 3);
    LightmapSettings::OnSceneUnloaded(7);
    LightmapSettings::OnSceneUnloaded(1);
    // Mode 3 merges nothing, yet its load is passed on. Unloading scene 7 adds no entry because it
    // has no mapping range; unloading scene 1 asks for a reload that is not additive and has an
    // empty folder.
    EXPECT_EQ(gi.calls, (std::vector<std::string>{"scene 1 mode 0", "scene 2 mode 3", "data 1 alone"}));
    EXPECT_TRUE(settings->m_EnlightenSceneMapping.m_Probesets.empty());
    // The runtime is a local object, so the global pointer to it has to be cleared before the test
    // returns.
    SetEnlightenRuntimeManager(nullptr);
    ASSERT_TRUE(SetGameManager(kLightmapSettings, nullptr));
}

// The hand-over to the next active scene: the merged lightmaps, ranges,
// mapping and realtime rows move; the GI settings and the shadowmask flag
// stay the next scene's own.
TEST_F(LightmapMergeTest, NextActiveSceneTakesTheMergedStore)
{
    settings->SetLightmaps(Lightmaps(3, 100));
    settings->ResetSceneRanges(1);
    EXPECT_TRUE(settings->AppendLightmaps(2, Lightmaps(2, 200)));
    settings->m_EnlightenSceneMapping.m_SystemAtlases.resize_initialized(2);
    settings->m_LightProbes = PPtr<LightProbes>(InstanceID(55));
    const LightmapTextureIDs row = {TextureID(9), TextureID(10), TextureID(11)};
    settings->SetDynamicLightmapTextureIDs(&row, 1);

    LightmapSettings next(kMemDefault, kCreateObjectDefault);
    // Differs from the default of 1, so the last check can tell a kept value from one copied from
    // the previous settings.
    next.m_GISettings.m_IndirectOutputScale = 3.0f;
    next.OnActiveSceneChanged(*settings);
    EXPECT_EQ(next.GetLightmaps().size(), 5u);
    ASSERT_EQ(next.GetLightmapRanges().size(), 2u);
    // The ranges come over with their positions: scene 2 still starts at 3, behind the three
    // lightmaps of scene 1.
    EXPECT_EQ(next.GetLightmapRanges()[1].firstIndex, 3);
    EXPECT_EQ(next.m_EnlightenSceneMapping.m_SystemAtlases.size(), 2u);
    EXPECT_EQ(next.m_LightProbes.GetInstanceID(), InstanceID(55));
    EXPECT_EQ(next.GetSharedData()->lightmapTextureIDs.size(), 5u);
    ASSERT_EQ(next.GetSharedData()->dynamicLightmapTextureIDs.size(), 1u);
    EXPECT_EQ(next.GetSharedData()->dynamicLightmapTextureIDs[0].directional, TextureID(10));
    // The tables are filled in next's own record; the two settings do not end up sharing one.
    EXPECT_NE(next.GetSharedData(), settings->GetSharedData());
    EXPECT_EQ(next.GetGISettings().m_IndirectOutputScale, 3.0f);
}

int LinearColorSpaceForLightmapTests()
{
    return kLinearColorSpace;
}

int GammaColorSpaceForLightmapTests()
{
    return kGammaColorSpace;
}

// The decode vectors: without lightmaps the plain one; the realtime one 5
// (RGBM: no GI runtime, or one without RGB9e5 output) or 1 (the runtime's
// RGB9e5), with 1/2.2 in gamma space, 1 in linear space.
TEST_F(LightmapMergeTest, DecodeValuesOfBakedAndRealtimeLightmaps)
{
    EXPECT_EQ(settings->GetLightmapDecodeValues(), GetTextureDecodeValues(0, false));
    // The GI runtime is global to the process; this remembers whether there was one, so that the
    // end of the test can put one back.
    const bool hadRuntime = GetEnlightenRuntime() != nullptr;
    struct Case
    {
        bool runtime;
        TextureFormat output;
        float scale;
    };
    // The first row pairs the RGB9e5 format with no runtime and still expects 5: the output format
    // counts only when a runtime exists.
    for (const Case& c : {Case{false, kTexFormatRGB9e5Float, 5.0f}, Case{true, kTexFormatRGB9e5Float, 1.0f},
                          Case{true, kTexFormatRGBA32, 5.0f}})
    {
        // Each row starts without a runtime, whatever the row before it left behind.
        DestroyEnlightenRuntime();
        if (c.runtime)
            CreateEnlightenRuntime();
        SetGIIrradianceOutputFormat(c.output);
        SetActiveColorSpaceQuery(&GammaColorSpaceForLightmapTests);
        // 0.45454547 is 1/2.2 as a float. Only this second component follows the colour space; the
        // first keeps the row's scale in both checks.
        EXPECT_EQ(settings->GetDynamicLightmapDecodeValues(), Vector4f(c.scale, 0.45454547f, 0.0f, 0.0f));
        SetActiveColorSpaceQuery(&LinearColorSpaceForLightmapTests);
        EXPECT_EQ(settings->GetDynamicLightmapDecodeValues(), Vector4f(c.scale, 1.0f, 0.0f, 0.0f));
    }
    SetGIIrradianceOutputFormat(kTexFormatRGB9e5Float);
    DestroyEnlightenRuntime();
    if (hadRuntime)
        CreateEnlightenRuntime();
    // Takes the test's colour-space function out again, as the query is global and would otherwise
    // answer for later tests too.
    SetActiveColorSpaceQuery(nullptr);
    // The settings refer to no probes, so both questions are answered with false without an asset
    // to ask.
    EXPECT_FALSE(settings->HasLightProbePositions());
    EXPECT_FALSE(settings->HasLightProbeTetrahedra());
}
} // namespace
