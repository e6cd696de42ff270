// The realtime-GI runtime as an engine module: made and unmade with its slot,
// player-loop step and callbacks; the update manager it creates with the
// kit's properties and the solver settings it sends; what a frame sends and
// when it sends nothing; the recreation when the output format flips; the
// texture sets it frees; the shared falloff table.
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Platform/RealtimeGI/GeoUpdateManager.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GI/Light.h"
#include "Runtime/GI/ReflectionProbes.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/GI/Enlighten/GIInputs.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A fresh runtime for the test (whatever the start-up made is put back
// afterwards), its kit worker without a thread so that passes complete in
// Update.
struct FreshRuntime
{
    // The first line must read the slot before DestroyEnlightenRuntime empties it, or the
    // destructor could not tell whether to make a runtime again. The worker's thread is turned off
    // here, ahead of each test's CreateUpdateManager, so that the pass counts read after Update
    // are exact.
    FreshRuntime()
    {
        hadRuntime = GetEnlightenRuntime() != nullptr;
        DestroyEnlightenRuntime();
        CreateEnlightenRuntime();
        runtime = GetEnlightenRuntime();
        runtime->SetWorkerThreadEnabled(false);
    }
    // The output format is process-wide and outlives the runtime, so a test that chose RGBA32
    // would pass it on to the next one; it goes back to RGB9e5 before a runtime is made again.
    // That runtime is a new object: a pointer kept from before the fixture is no longer valid.
    ~FreshRuntime()
    {
        DestroyEnlightenRuntime();
        SetGIIrradianceOutputFormat(kTexFormatRGB9e5Float);
        if (hadRuntime)
            CreateEnlightenRuntime();
    }
    EnlightenRuntimeManager* runtime = nullptr;
    bool hadRuntime = false;
};

TEST(EnlightenRuntimeManager, TheModuleMakesAndUnmakesItsRuntime)
{
    const bool hadRuntime = GetEnlightenRuntime() != nullptr;
    DestroyEnlightenRuntime();
    EXPECT_EQ(GetEnlightenRuntimeManager(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().globalIlluminationUpdate, nullptr);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // Counted once the start-up's runtime is gone, so the baseline holds only the other
    // registrations: creation must add exactly one to it and destruction must bring it back.
    const uint32_t cleanups = callbacks.beforeObjectCleanup.GetNumRegistered();
    EXPECT_FALSE(callbacks.didChangeGraphicsCaps.IsRegistered(&UpdateGIOutputFormatFromGraphicsCaps));

    CreateEnlightenRuntime();
    EnlightenRuntimeManager* runtime = GetEnlightenRuntime();
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(GetEnlightenRuntimeManager(), runtime) << "published through the module slot";
    ASSERT_NE(GetPlayerLoopCallbacks().globalIlluminationUpdate, nullptr);
    EXPECT_EQ(callbacks.beforeObjectCleanup.GetNumRegistered(), cleanups + 1);
    EXPECT_TRUE(callbacks.didChangeGraphicsCaps.IsRegistered(&UpdateGIOutputFormatFromGraphicsCaps));
    EXPECT_EQ(runtime->GetUpdateManager(), nullptr);
    EXPECT_EQ(runtime->GetWorkerThreadCount(), 1);
    GetPlayerLoopCallbacks().globalIlluminationUpdate(); // no update manager: nothing
    EXPECT_EQ(runtime->GetUpdateManager(), nullptr);
    // With no systems there is nothing to wait for, so an empty runtime counts as ready. The
    // reflection probes' test below gives the same answer through its own callback.
    EXPECT_TRUE(runtime->AreOutputTexturesReady());
    EXPECT_FALSE(runtime->FindKitSystem(Hash128(1, 2, 3, 4)));
    // Reflection probes wait for its output.
    ReflectionProbes::RealtimeGIConvergedTest* converged = ReflectionProbes::SetRealtimeGIConvergedTest(nullptr);
    // The setter returns the test it replaces, so installing null is how the current one is read.
    // Until it is put back below, the probes have no test installed.
    ASSERT_NE(converged, nullptr);
    EXPECT_TRUE(converged());
    ReflectionProbes::SetRealtimeGIConvergedTest(converged);

    DestroyEnlightenRuntime();
    EXPECT_EQ(GetEnlightenRuntimeManager(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().globalIlluminationUpdate, nullptr);
    EXPECT_EQ(callbacks.beforeObjectCleanup.GetNumRegistered(), cleanups);
    EXPECT_FALSE(callbacks.didChangeGraphicsCaps.IsRegistered(&UpdateGIOutputFormatFromGraphicsCaps));
    if (hadRuntime)
        CreateEnlightenRuntime();
}

TEST(EnlightenRuntimeManager, TheUpdateManagerIsCreatedWithTheKitsProperties)
{
    struct Case
    {
        TextureFormat outputFormat;
        int32_t kitFormat;
    };
    // Each case gets its own runtime, destroyed at the end of the loop body, so the second starts
    // without an update manager and with the format back at RGB9e5.
    for (const Case& c : {Case{kTexFormatRGB9e5Float, 5}, Case{kTexFormatRGBA32, 6}})
    {
        FreshRuntime fresh;
        // Must come before CreateUpdateManager, which records the format it was created with; set
        // afterwards, the manager would keep the old code and NeedsUpdateManagerRecreation would
        // be true at the end.
        SetGIIrradianceOutputFormat(c.outputFormat);
        fresh.runtime->SetProcessorCount(8);
        fresh.runtime->CreateUpdateManager();
        HLRTManager* manager = fresh.runtime->GetUpdateManager();
        ASSERT_NE(manager, nullptr);
        const Enlighten::UpdateManagerProperties& p = manager->GetProperties();
        EXPECT_EQ(p.m_Reserved0, 0u);
        EXPECT_EQ(p.m_IrradianceOutputFormat, c.kitFormat);
        EXPECT_EQ(p.m_CubemapOutputFormat, 0);
        EXPECT_EQ(p.m_OutputFormatByteOrder, 1);
        EXPECT_EQ(p.m_SolveType, 0) << "no lightmap settings: non-directional";
        EXPECT_EQ(p.m_Reserved1, 4);
        EXPECT_EQ(p.m_StatsProfile, nullptr);
        ASSERT_NE(p.m_ThreadGroup, nullptr);
        // Compared with the runtime's own count, not with a number, so this holds the two together
        // without fixing how 8 processors become a thread count.
        EXPECT_EQ(p.m_ThreadGroup->GetNumThreads(), fresh.runtime->GetWorkerThreadCount());
        EXPECT_EQ(p.m_Limiter, nullptr);
        EXPECT_EQ(p.m_WorkerThreadAffinity, ~uint64_t(0));
        EXPECT_FALSE(p.m_UseEntireProbeSetSolver);
        EXPECT_FALSE(p.m_UseProbeSetLod);
        // Sent at creation with force: every scale 1 without lightmap settings.
        const Enlighten::UpdateManagerWorkerProperties& w = fresh.runtime->GetWorkerProperties();
        // 2 marks a record that has been filled in: while this setting holds another value,
        // UpdateWorkerPropertiesRecord asks for a send even when no scale changed.
        EXPECT_EQ(w.m_Setting1, 2);
        EXPECT_EQ(w.m_IndirectOutputScale, 1.0f);
        EXPECT_EQ(w.m_BounceScale, 1.0f);
        EXPECT_EQ(w.m_TemporalCoherenceThreshold, 1.0f);
        EXPECT_EQ(w.m_Setting5, 0.2f);
        // 0x3C has bits 2 to 5 set. Bit 6 (0x40), which would ask for another send, is clear, so
        // later frames with the same scales send nothing.
        EXPECT_EQ(w.m_Flags, 0x3C);
        EXPECT_EQ(manager->GetSentCounts().workerProperties, 1);
        EXPECT_EQ(manager->GetSentCounts().updateCounters, 1);
        EXPECT_FALSE(fresh.runtime->NeedsUpdateManagerRecreation());
    }
}

TEST(EnlightenRuntimeManager, FramesSendOnlyWhatChanged)
{
    FreshRuntime fresh;
    fresh.runtime->CreateUpdateManager();
    HLRTManager* manager = fresh.runtime->GetUpdateManager();
    ASSERT_NE(manager, nullptr);
    // Updates and removals are added up because the test is about how often the environment is
    // sent, not about which of the two messages a frame chooses.
    auto environmentSends = [&] {
        return manager->GetSentCounts().environmentUpdates + manager->GetSentCounts().environmentRemovals;
    };
    struct Frame
    {
        const char* what;
        bool invalidate, loadPending;
        int passes, environmentSends;
    };
    // The counts are running totals on one manager, so the rows depend on their order. The third
    // frame, for example, brings the passes from 2 to 3 and the environment sends from 1 to 2. The
    // pending load comes last because its flag stays set and would stop any frame after it.
    const Frame frames[] = {
        {"the first frame sends the environment", false, false, 1, 1},
        {"an unchanged frame sends nothing", false, false, 2, 1},
        {"an invalidated environment is sent once", true, false, 3, 2},
        {"and not again", false, false, 4, 2},
        {"a pending scene load: nothing at all", true, true, 4, 2},
    };
    for (const Frame& f : frames)
    {
        if (f.invalidate)
            fresh.runtime->InvalidateEnvironment();
        if (f.loadPending)
            fresh.runtime->SetSceneLoadPending();
        fresh.runtime->Update();
        // Asserted before the counters are read: had Update recreated the manager, this pointer
        // would refer to a destroyed object and the totals would have started again.
        ASSERT_EQ(fresh.runtime->GetUpdateManager(), manager) << f.what;
        EXPECT_EQ(manager->GetWorker().passesRun.load(), f.passes) << f.what;
        EXPECT_EQ(environmentSends(), f.environmentSends) << f.what;
        // The one send is the forced one made by CreateUpdateManager, before the first frame.
        EXPECT_EQ(manager->GetSentCounts().workerProperties, 1) << f.what << ": the settings did not change";
    }
    EXPECT_TRUE(fresh.runtime->IsSceneLoadPending());
}

TEST(EnlightenRuntimeManager, FlippingTheOutputFormatRecreatesTheUpdateManagerNextFrame)
{
    FreshRuntime fresh;
    fresh.runtime->CreateUpdateManager();
    ASSERT_NE(fresh.runtime->GetUpdateManager(), nullptr);
    EXPECT_EQ(fresh.runtime->GetUpdateManager()->GetProperties().m_IrradianceOutputFormat, 5);
    // This changes only the process-wide choice. The existing manager keeps code 5 until the next
    // Update compares the format with the one it was created with.
    SetGIIrradianceOutputFormat(kTexFormatRGBA32);
    EXPECT_TRUE(fresh.runtime->NeedsUpdateManagerRecreation());
    fresh.runtime->Update();
    // Fetched again because Update replaced the manager; the counts of 1 below therefore belong to
    // the new one alone.
    HLRTManager* manager = fresh.runtime->GetUpdateManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetProperties().m_IrradianceOutputFormat, 6);
    EXPECT_EQ(manager->GetSentCounts().workerProperties, 1) << "sent again to the new manager";
    EXPECT_EQ(manager->GetWorker().passesRun.load(), 1) << "and its first pass run in the same frame";
    EXPECT_FALSE(fresh.runtime->NeedsUpdateManagerRecreation());
}

TEST(EnlightenRuntimeManager, ATextureSetGoesTheFrameAfterItsLastReference)
{
    FreshRuntime fresh;
    fresh.runtime->CreateUpdateManager();
    auto& sets = fresh.runtime->GetAtlasTextures();
    // The map's sets belong to the runtime once inserted. Update deletes this one, so its pointer
    // must not be used after that call, whereas the held set can still be used below.
    AtlasTextureSet* released = new AtlasTextureSet();
    released->refCount = 0;
    AtlasTextureSet* held = new AtlasTextureSet();
    AtlasTextureSet* pending = new AtlasTextureSet();
    pending->refCount = 0;
    // No references but one pending use: a set is freed only when both counts are 0, so this one
    // has to survive the frame.
    pending->pendingCount = 1;
    sets[Hash128(1, 0, 0, 0)] = released;
    sets[Hash128(2, 0, 0, 0)] = held;
    sets[Hash128(3, 0, 0, 0)] = pending;
    fresh.runtime->Update();
    EXPECT_EQ(sets.count(Hash128(1, 0, 0, 0)), 0u) << "both counts 0: freed";
    EXPECT_EQ(sets.count(Hash128(2, 0, 0, 0)), 1u) << "still referenced";
    EXPECT_EQ(sets.count(Hash128(3, 0, 0, 0)), 1u) << "still pending";

    LogCapture log;
    // The slots hold instance IDs, not pointers. An ID without an object is enough to show whether
    // a release was refused (the ID stays) or carried out (the slot becomes 0).
    held->textures[0] = 12345; // no such object
    ReleaseAtlasTextureSetTextures(*held);
    EXPECT_TRUE(log.Contains(LogType_Error, "Attempting to release atlas texture that is in use. Cannot release texture."));
    EXPECT_EQ(held->textures[0], 12345) << "kept while in use";
    held->refCount = 0;
    ReleaseAtlasTextureSetTextures(*held);
    EXPECT_EQ(held->textures[0], 0);
    // The one message is the refusal. The second release logs nothing, although no object has the
    // ID 12345.
    EXPECT_EQ(log.Count(), 1u);
}

TEST(EnlightenRuntimeManager, TheFalloffTableIsMadeOnceWithTheLightsFalloff)
{
    FreshRuntime fresh;
    SharedLightData::DorodInputLightFalloffTable* table = fresh.runtime->GetInputLightFalloffTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(fresh.runtime->GetInputLightFalloffTable(), table);
    // Two calls to the getter leave the count at 1: it adds no reference for its caller, who must
    // not release the table.
    EXPECT_EQ(table->GetRefCount(), 1);
    const float* data = table->GetData();
    ASSERT_NE(data, nullptr);
    // The checked entries rise with the index: 0 at entry 1, about 0.079 at 2, about 0.39 at 8 and
    // 1 at 15. The table thus runs from the far end of the range towards the light, and 1 is what
    // 1 / (1 + 25 x) gives at x = 0.
    EXPECT_EQ(data[0], 0.0f);
    EXPECT_EQ(data[1], 0.0f);
    EXPECT_EQ(data[15], 1.0f);
    // Entry 8 at d = 0.25: x = 0.0625, 1 / (1 + 25 x) = 0.390243...
    EXPECT_NEAR(data[8], 1.0f / 2.5625f, 1e-6f);
    // Entry 2 at d = 0.68138516: x = 0.4642857, below the fade at 0.64.
    EXPECT_NEAR(data[2], 1.0f / (1.0f + 25.0f * 0.68138516f * 0.68138516f), 1e-6f);
}

// Lights of a scene against the kit: listed by their GI hash, sent unless
// their bounce intensity is 0, sent again under a new hash when they move.
class GILightInputTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        // The test's own settings object is installed as the manager before the update manager is
        // made. The runtime already exists by then, since m_Fresh is constructed with the fixture.
        m_Settings = static_cast<RenderSettings*>(Object::Produce(TypeOf<RenderSettings>(), TypeOf<RenderSettings>(),
                                                                  0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(SetGameManager(kRenderSettings, m_Settings));
        m_Fresh.runtime->CreateUpdateManager();
    }
    void TearDown() override
    {
        // The lights go first, while the settings and the runtime still exist; m_Fresh is
        // destroyed only after TearDown. The manager slot is cleared before its object is
        // destroyed, so that it never points to a dead one.
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(gameObject);
        SetGameManager(kRenderSettings, nullptr);
        DestroySingleObject(m_Settings);
    }
    Light* MakeLight(LightType type)
    {
        GameObject& gameObject = CreateGameObject("light", "Transform", "Light", nullptr);
        // Recorded in creation order for TearDown. A test that destroys a light itself must also
        // take its object out of this list.
        m_GameObjects.push_back(&gameObject);
        Light* light = gameObject.QueryComponent<Light>();
        light->SetType(type);
        light->SetIntensity(1.0f);
        return light;
    }
    // The lights the kit's worker holds.
    const std::vector<Enlighten::StoredLight>& KitLights()
    {
        // Light changes are queued for the worker, so without the flush the list could lack what
        // UpdateLights has just sent. The reference returned is to the worker's own list, so its
        // contents change with later updates.
        m_Fresh.runtime->GetUpdateManager()->Flush();
        return m_Fresh.runtime->GetUpdateManager()->GetWorker().GetLights();
    }

    FreshRuntime m_Fresh;
    RenderSettings* m_Settings = nullptr;
    std::vector<GameObject*> m_GameObjects;
};

TEST_F(GILightInputTest, ChangedLightsAreRemovedAndSentAgain)
{
    Light* spot = MakeLight(kLightSpot);
    Light* point = MakeLight(kLightPoint);
    point->GetGameObject().QueryTransform()->SetPosition(Vector3f(0, 2, 0));
    EnlightenRuntimeManager& runtime = *m_Fresh.runtime;
    runtime.UpdateLights();
    EXPECT_EQ(runtime.GetLights().size(), 2u);
    ASSERT_EQ(KitLights().size(), 2u);
    // The kit's order is not relied on, so the spot is found by its kind. Its ID is copied because
    // the entry goes away when the light moves.
    const Geo::GeoGuid spotId = KitLights()[0].kind == Enlighten::kLightKindSpot ? KitLights()[0].id : KitLights()[1].id;

    runtime.UpdateLights(); // nothing changed
    EXPECT_EQ(KitLights().size(), 2u);

    // The new position changes the light's GI hash, so the light is listed as one gone and one
    // added, and its kit record comes back under another ID.
    spot->GetGameObject().QueryTransform()->SetPosition(Vector3f(1, 0, 0));
    runtime.UpdateLights();
    ASSERT_EQ(KitLights().size(), 2u) << "one removal and one addition";
    bool oldIdLeft = false, movedSpot = false;
    // The count alone would also be 2 if the move had been ignored, so the loop checks that the
    // old ID is gone and that a spot stands at x = 1.
    for (const Enlighten::StoredLight& light : KitLights())
    {
        oldIdLeft = oldIdLeft || light.id == spotId;
        movedSpot = movedSpot || (light.kind == Enlighten::kLightKindSpot && light.spot.position[0] == 1.0f);
    }
    EXPECT_FALSE(oldIdLeft);
    EXPECT_TRUE(movedSpot);
    EXPECT_EQ(runtime.GetLights().size(), 2u);

    // The frame step feeds them too; a light gone is removed.
    DestroyGameObjectHierarchy(&point->GetGameObject());
    // The point light was made second, hence index 1. Left in the list, it would be destroyed a
    // second time by TearDown.
    m_GameObjects.erase(m_GameObjects.begin() + 1);
    runtime.Update();
    EXPECT_EQ(KitLights().size(), 1u);
    EXPECT_EQ(runtime.GetLights().size(), 1u);
}

TEST_F(GILightInputTest, KitRecordsAndWhatIsNeverSent)
{
    Light* spot = MakeLight(kLightSpot);
    spot->SetSpotAngle(90.0f);
    spot->SetRange(7.0f);
    // The record is built straight from the light's shared data, without UpdateLights, so the
    // transform has to be brought into that data first for the direction checked below.
    spot->SyncTransform();
    const float* falloff = m_Fresh.runtime->GetInputLightFalloffTable()->GetData();
    const Enlighten::Spotlight record = MakeKitSpotlight(spot->GetData(), falloff);
    // 90 degrees in radians. The tangent of half that angle is 1, so the inner angle expected next
    // is plainly 2 x atan(0.71875), about 2 x 0.6232.
    EXPECT_FLOAT_EQ(record.angle, 1.5707964f);
    EXPECT_EQ(record.innerAngle, float(2.0 * std::atan(0.71875))); // 1.2464...
    EXPECT_NEAR(record.innerAngle, 1.2464f, 1e-4f);
    EXPECT_EQ(record.range, 7.0f);
    // The record points to the runtime's table and does not copy it, so the table has to outlive
    // the record.
    EXPECT_EQ(record.falloffTable, falloff);
    EXPECT_EQ(record.direction[2], 1.0f) << "the forward axis, not negated";

    // Colours without linear intensity: gamma-to-linear of intensity x colour
    // x bounce, alpha unconverted.
    GraphicsSettings* graphics = GetGraphicsSettings();
    const bool linear = graphics != nullptr && graphics->GetLightsUseLinearIntensity();
    // Missing graphics settings count as not linear. With linear intensity on, the numbers below
    // do not apply and the block is skipped.
    if (!linear)
    {
        SharedLightData white(kMemTempAlloc, spot->GetData());
        white.m_Color = ColorRGBAf(1, 1, 1, 1);
        white.m_Intensity = 2.0f;
        white.m_BounceIntensity = 0.5f;
        // 2 x 1 x 0.5 = 1, which the conversion leaves at 1: the product is formed first and
        // converted once.
        const ColorRGBAf one = GetLightEnlightenColor(white);
        EXPECT_EQ(one.r, 1.0f);
        EXPECT_EQ(one.a, 1.0f);
        white.m_Intensity = 1.0f;
        white.m_BounceIntensity = 1.0f;
        white.m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
        // The sRGB curve takes 0.5 to ((0.5 + 0.055) / 1.055)^2.4 = 0.2140, while the alpha of 0.5
        // stays as it is.
        EXPECT_NEAR(GetLightEnlightenColor(white).g, 0.2140411f, 1e-6f);
        EXPECT_EQ(GetLightEnlightenColor(white).a, 0.5f);
    }

    // A bounce intensity of 0 and an area light are never sent.
    SortedHashWordEntry element;
    // A key made up for the test: EnqueueLightUpdate is called directly, so no listed light stands
    // behind it.
    element.key = Hash128(1, 2, 3, 4);
    SharedLightData record2(kMemTempAlloc, spot->GetData());
    EXPECT_TRUE(m_Fresh.runtime->EnqueueLightUpdate(element, record2));
    record2.m_BounceIntensity = 0.0f;
    EXPECT_FALSE(m_Fresh.runtime->EnqueueLightUpdate(element, record2));
    // Back to 1, so that the area type alone is the reason for the next refusal.
    record2.m_BounceIntensity = 1.0f;
    record2.m_Type = kLightArea;
    EXPECT_FALSE(m_Fresh.runtime->EnqueueLightUpdate(element, record2));
    // Only the first call's light arrived. The spot itself was never sent, because this test does
    // not run UpdateLights.
    EXPECT_EQ(KitLights().size(), 1u);
}
} // namespace
