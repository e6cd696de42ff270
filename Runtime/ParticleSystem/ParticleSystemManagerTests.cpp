/*
 * Checks the particle system manager in two settings: its bookkeeping on a private manager whose
 * systems are never played, and whole frames on the process-wide manager with real worker threads.
 * The first fixture lists systems by hand and reads back raycast budgets, update orders and
 * sub-emitter marks. The second plays systems, which lists them, and then steps BeginFrame and
 * EndFrame under a time manager of its own, looking at the state between the two steps. Global
 * slots such as the time manager, the graphics device, the physics modules and the seed clock are
 * swapped for a test and put back afterwards, so the order of saving, syncing and restoring
 * matters throughout.
 */
#include "Runtime/ParticleSystem/ParticleSystemManager.h"

#include "Modules/Physics/IPhysics.h"
#include "Modules/Physics/IRaycast.h"
#include "Modules/Physics2D/IPhysics2D.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/GenericPropertyBinding.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemPropertyBinding.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Takes four values and so moves the generator on: two calls in a row on one manager continue the
// sequence, and a comparison needs a reseed in between.
std::vector<uint32_t> Draw(ParticleSystemManager& manager)
{
    std::vector<uint32_t> seeds;
    for (int i = 0; i < 4; ++i)
        seeds.push_back(manager.NextRandom());
    return seeds;
}
} // namespace

TEST(ParticleSystemManager, ASteppedSeedClockRepeatsTheSeeds)
{
    ParticleSystemManager& manager = GetParticleSystemManager();
    // Setting the clock reseeds at once. A reading of 0 still gives a usable state, since the
    // words become 0, then 0 × 1812433253 + 1 = 1, then 1812433254 and so on.
    SetParticleSeedClock([]() -> uint32_t { return 0; });
    const std::vector<uint32_t> first = Draw(manager);
    // The same clock is set again for its reseeding: without this call the second draw would carry
    // on with the fifth value.
    SetParticleSeedClock([]() -> uint32_t { return 0; });
    EXPECT_EQ(Draw(manager), first);
    // A fresh manager reads the same clock.
    ParticleSystemManager fresh;
    EXPECT_EQ(Draw(fresh), first);
    // A reading of 1 makes the first words 1 and 1812433254 instead of 0 and 1, so the sequence
    // has to differ.
    SetParticleSeedClock([]() -> uint32_t { return 1; });
    EXPECT_NE(Draw(manager), first);
    // Null brings the wall clock back, which also reseeds; the manager is shared by the whole
    // process and would otherwise stay on the fixed clock in later tests.
    SetParticleSeedClock(nullptr);
}

namespace
{
// Works on a manager of its own, so the systems listed by MakeSystem are the whole list that
// budgets and marks are computed from. Nothing is played here and no job runs; the tests call the
// manager's single steps directly.
class ParticleSystemManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    // The manager holds plain pointers, so the systems leave its list before their GameObjects are
    // destroyed.
    void TearDown() override
    {
        for (ParticleSystem* system : m_Systems)
            m_Manager.RemoveSystem(*system);
        for (GameObject* go : m_Objects)
            DestroyObjectHighLevel(go);
    }
    // A listed system with world collisions of the given quality and count
    // particles.
    ParticleSystem& MakeSystem(int32_t quality, size_t count)
    {
        GameObject& go = CreateGameObject("budget", "Transform", "ParticleSystem", nullptr);
        m_Objects.push_back(&go);
        ParticleSystem& system = *go.QueryComponent<ParticleSystem>();
        CollisionModule& collision = system.GetModules().collision;
        collision.enabled = true;
        // Type 1 selects world collisions, the kind that takes part in the raycast budget; type 0
        // is planes.
        collision.type = 1;
        collision.quality = quality;
        // The particles go straight into the storage without a playback, so count alone decides
        // how many queries the system can ask for. A count of 0 gives a listed system without
        // particles, which is enough for the order and marking tests.
        size_t requested = count, first = 0;
        const size_t at = AddParticles(system.GetParticles(), count, requested, first);
        CompactAfterAdd(system.GetParticles(), at, first, requested);
        m_Manager.AddSystem(system);
        m_Systems.push_back(&system);
        return system;
    }
    // An unlisted system without collisions.
    ParticleSystem& MakeUnlisted()
    {
        GameObject& go = CreateGameObject("sub", "Transform", "ParticleSystem", nullptr);
        m_Objects.push_back(&go);
        return *go.QueryComponent<ParticleSystem>();
    }
    static void AddSub(ParticleSystem& parent, ParticleSystem& sub)
    {
        SubModule& module = parent.GetModules().sub;
        // The first sub-emitter added drops whatever entries the disabled module held, so that the
        // list consists of just the ones a test adds. Once the module is enabled, further calls
        // append and keep the order of the calls, which the update order depends on.
        if (!module.enabled)
            module.subEmitters.clear();
        module.enabled = true;
        // The link is an instance ID, not a pointer, so a sub-emitter need not be listed in the
        // manager to be found.
        module.subEmitters.push_back(SubEmitterData{sub.GetInstanceID(), 0, 0});
    }
    // Each pair is a system and its parent, in update order; a plain vector lets a test compare
    // the whole order with one written-out list.
    typedef std::vector<std::pair<ParticleSystem*, ParticleSystem*>> Order;
    // Depths are appended to the caller's vector without clearing it, so a test passes an empty
    // one. They are kept apart from the pairs because just one check looks at them.
    static Order OrderOf(ParticleSystem& root, std::vector<int32_t>* depths = nullptr)
    {
        dynamic_array<ParticleSystemUpdateOrderEntry> order(kMemTempAlloc);
        ParticleSystemManager::CollectUpdateOrder(root, order);
        Order result;
        for (const ParticleSystemUpdateOrderEntry& e : order)
        {
            result.emplace_back(e.system, e.parent);
            if (depths != nullptr)
                depths->push_back(e.depth);
        }
        return result;
    }
    ParticleSystemManager m_Manager;
    std::vector<GameObject*> m_Objects;
    std::vector<ParticleSystem*> m_Systems;
};
} // namespace

TEST_F(ParticleSystemManagerTest, SharesTheBudgetThenGivesTheRestInListOrder)
{
    ParticleSystem& high = MakeSystem(0, 30);
    ParticleSystem& small = MakeSystem(1, 40);
    ParticleSystem& large = MakeSystem(1, 100);
    ParticleSystem& local = MakeSystem(1, 10);
    local.GetModules().collision.type = 0; // planes: no world queries
    // The two medium systems ask for 140 of 100. With an even share of 50 each, small needs just
    // 40 and large takes its 50 plus the 10 left over, which makes 60. The 30 of the high quality
    // system are not charged to the budget, as 40 + 60 already use it up.
    m_Manager.AssignRaycastBudgets(100);
    EXPECT_EQ(high.GetRaycastBudget(), 30u);
    EXPECT_EQ(small.GetRaycastBudget(), 40u);
    EXPECT_EQ(large.GetRaycastBudget(), 60u);
    EXPECT_EQ(local.GetRaycastBudget(), 0u);

    // An inactive GameObject and a negative budget query nothing.
    large.GetGameObjectPtr()->SetActive(false);
    // A negative budget has to act like 0 and must not wrap to a huge unsigned number. The high
    // quality system still gets its 30, because it does not draw on the budget.
    m_Manager.AssignRaycastBudgets(-5);
    EXPECT_EQ(small.GetRaycastBudget(), 0u);
    EXPECT_EQ(large.GetRaycastBudget(), 0u);
    EXPECT_EQ(high.GetRaycastBudget(), 30u);
}

TEST_F(ParticleSystemManagerTest, LowQualityQueriesEveryFifthFrame)
{
    ParticleSystem& low = MakeSystem(2, 8);
    std::vector<uint64_t> budgets;
    // Each call of AssignRaycastBudgets counts as one frame for a low quality system. Eleven calls
    // cover two full rounds and one call more, which shows that the count starts over after a
    // query.
    for (int frame = 0; frame < 11; ++frame)
    {
        m_Manager.AssignRaycastBudgets(100);
        budgets.push_back(low.GetRaycastBudget());
    }
    // The queries fall on the fifth and tenth calls, indices 4 and 9. The system gets 8 there, its
    // particle count, since the budget of 100 is larger.
    EXPECT_EQ(budgets, (std::vector<uint64_t>{0, 0, 0, 0, 8, 0, 0, 0, 0, 8, 0}));
    // Back at high quality the system queries every frame.
    low.GetModules().collision.quality = 0;
    // This is the twelfth call, not a fifth one, so a result of 8 can come only from the changed
    // quality.
    m_Manager.AssignRaycastBudgets(100);
    EXPECT_EQ(low.GetRaycastBudget(), 8u);
    m_Manager.AssignRaycastBudgets(100);
    EXPECT_EQ(low.GetRaycastBudget(), 8u);
}

TEST_F(ParticleSystemManagerTest, UpdateOrdersPutEverySubEmitterAfterItsParent)
{
    ParticleSystem& a = MakeSystem(0, 0);
    ParticleSystem& b = MakeUnlisted();
    ParticleSystem& c = MakeUnlisted();
    AddSub(a, b);
    AddSub(b, c);
    std::vector<int32_t> depths;
    EXPECT_EQ(OrderOf(a, &depths), (Order{{&a, nullptr}, {&b, &a}, {&c, &b}}));
    // The root and its direct sub-emitter both carry depth 0; c, one level further down, carries
    // 1.
    EXPECT_EQ(depths, (std::vector<int32_t>{0, 0, 1}));

    // Met again deeper down, a sub-emitter moves after its deeper parent.
    ParticleSystem& r = MakeSystem(0, 0);
    ParticleSystem& x = MakeUnlisted();
    ParticleSystem& y = MakeUnlisted();
    // y is added before x on purpose: the walk then meets y directly under r first and again later
    // under x, which is the case where an entry has to move.
    AddSub(r, y);
    AddSub(r, x);
    AddSub(x, y);
    // The earlier entry of y is not erased but gets a null system and keeps its parent r, so the
    // places of the other entries do not shift. Code that walks an order therefore has to skip
    // null systems.
    EXPECT_EQ(OrderOf(r), (Order{{&r, nullptr}, {nullptr, &r}, {&x, &r}, {&y, &x}}));

    // Cycles and a system listing itself end.
    AddSub(c, a);
    AddSub(b, b);
    // The links now run a to b to c and back to a, and b also lists itself. Both repeats lie on
    // the current path, so they are not followed and leave no null entry behind: the order equals
    // the one before the cycle was closed.
    EXPECT_EQ(OrderOf(a), (Order{{&a, nullptr}, {&b, &a}, {&c, &b}}));
}

TEST_F(ParticleSystemManagerTest, SubEmittersAreMarkedThroughUnlistedOnesAndAreNoRoots)
{
    ParticleSystem& a = MakeSystem(0, 0);
    ParticleSystem& other = MakeSystem(0, 0);
    ParticleSystem& b = MakeUnlisted();
    ParticleSystem& c = MakeUnlisted();
    AddSub(a, b);
    AddSub(b, c);
    AddSub(c, b); // a cycle among unlisted systems
    // Makes the listed system a a sub-emitter too, so being listed is not enough to be a root.
    AddSub(other, a);
    a.GetState().isSubEmitter = true;
    // If this stale mark survived, other would be missing from the roots, and with it the start of
    // the whole chain.
    other.GetState().isSubEmitter = true; // cleared first
    dynamic_array<ParticleSystem*> roots(kMemTempAlloc);
    m_Manager.MarkSubEmitters(roots);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0], &other);
    // a is reached directly from other, b through a, and c only through the unlisted b. The two
    // flags beside the mark are what keeps a sub-emitter from emitting by itself.
    for (ParticleSystem* sub : {&a, &b, &c})
    {
        EXPECT_TRUE(sub->GetState().isSubEmitter);
        EXPECT_TRUE(sub->GetState().stopEmitting);
        EXPECT_TRUE(sub->GetState().proceduralBlocked);
    }
    EXPECT_FALSE(other.GetState().isSubEmitter);
}

// ---- The frame ------------------------------------------------------------------------

namespace
{
// Systems updated by the manager's two frame steps, on the job system's
// workers.
class ParticleSystemFrameTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        // Workers may already run, started by other tests in the process. The flag records whether
        // this suite started them, so that its tear-down stops no job system it does not own.
        if (GetJobWorkerThreadCount() == 0)
        {
            InitializeJobSystem(3);
            s_StartedJobSystem = true;
        }
    }
    static void TearDownTestSuite()
    {
        if (s_StartedJobSystem)
            DestroyJobSystem();
        s_StartedJobSystem = false;
    }
    void SetUp() override
    {
        // The frame steps read their delta time from the global time manager, so a private one
        // takes its place and lets a test pause or advance time without touching the shared
        // object.
        m_SavedTime = GetGameManager(kTimeManager);
        m_Time = static_cast<TimeManager*>(Object::Produce(TypeOf<TimeManager>(), TypeOf<TimeManager>(),
                                                           kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        SetGameManager(kTimeManager, m_Time);
        m_Time->SetMaximumParticleTimestep(0.03f);
        // The first frame's step: a delta time above 0.
        m_Time->Update();
    }
    void TearDown() override
    {
        ParticleSystemManager& manager = GetParticleSystemManager();
        // Jobs are completed first, since they may still work on the systems that are about to be
        // removed and destroyed.
        manager.SyncAll();
        // Removing index 0 until the list is empty is sound because the last system moves into the
        // freed slot: index 0 stays valid while the count falls by one each time.
        while (manager.GetSystemCount() > 0)
            manager.RemoveSystem(*manager.GetSystem(0));
        SetIsWorldPlaying(false);
        for (auto go = m_Objects.rbegin(); go != m_Objects.rend(); ++go)
            DestroyObjectHighLevel(*go);
        // The old manager returns to the slot before the private one is destroyed, so the slot
        // never points to a dead object.
        SetGameManager(kTimeManager, m_SavedTime);
        DestroySingleObject(m_Time);
    }

    // Returns a system that Play has put on the process-wide manager's list. The seed is not drawn
    // automatically, and the lifetime of 5 seconds is far longer than the few steps a test takes,
    // so particle counts depend on the rate and the steps.
    ParticleSystem& MakePlaying(float rate)
    {
        GameObject& go = CreateGameObject("frame", "Transform", "ParticleSystem", nullptr);
        m_Objects.push_back(&go);
        ParticleSystem& system = *go.QueryComponent<ParticleSystem>();
        system.GetMainSettings().autoRandomSeed = false;
        system.GetModules().emission.rateOverTime.SetScalar(rate);
        system.GetModules().initial.startLifetime.SetScalar(5.0f);
        system.Play(false);
        return system;
    }
    // Appends to the module's list and, unlike the helper of the other fixture, leaves entries
    // that are already there.
    static void AddSub(ParticleSystem& parent, ParticleSystem& sub)
    {
        SubModule& module = parent.GetModules().sub;
        module.enabled = true;
        SubEmitterData entry;
        entry.emitter = sub.GetInstanceID();
        module.subEmitters.push_back(entry);
    }

    static bool s_StartedJobSystem;
    GameManager* m_SavedTime = nullptr;
    TimeManager* m_Time = nullptr;
    std::vector<GameObject*> m_Objects;
};
bool ParticleSystemFrameTest::s_StartedJobSystem = false;
} // namespace

TEST_F(ParticleSystemFrameTest, BeginFrameSchedulesEveryListedSystemAndEndFrameCompletesThem)
{
    ParticleSystem& a = MakePlaying(100.0f);
    ParticleSystem& b = MakePlaying(100.0f);
    // World collisions make a system finish within the first step.
    ParticleSystem& colliding = MakePlaying(100.0f);
    colliding.GetModules().collision.enabled = true;
    colliding.GetModules().collision.type = 1;
    ParticleSystemManager& manager = GetParticleSystemManager();
    manager.BeginFrame();
    // A job counts as pending until the main thread completes it, however early a worker is done,
    // so this check does not depend on timing.
    EXPECT_TRUE(a.IsJobPending());
    EXPECT_TRUE(b.IsJobPending());
    EXPECT_FALSE(colliding.IsJobPending());
    // The count can be read before EndFrame because BeginFrame has already waited for this system.
    EXPECT_GT(colliding.GetParticleCount(), 0u);
    manager.EndFrame();
    EXPECT_FALSE(a.IsJobPending());
    EXPECT_FALSE(b.IsJobPending());
    EXPECT_GT(a.GetParticleCount(), 0u);
    // Equal rates, lifetimes and time steps have to give equal counts, whichever worker ran which
    // job.
    EXPECT_EQ(a.GetParticleCount(), b.GetParticleCount());
}

TEST_F(ParticleSystemFrameTest, ASubEmitterOfTwoParentsIsReportedWhenTheSecondParentIsScheduled)
{
    ParticleSystem& first = MakePlaying(10.0f);
    ParticleSystem& second = MakePlaying(10.0f);
    GameObject& go = CreateGameObject("shared", "Transform", "ParticleSystem", nullptr);
    m_Objects.push_back(&go);
    ParticleSystem& shared = *go.QueryComponent<ParticleSystem>();
    AddSub(first, shared);
    AddSub(second, shared);
    // The capture has to exist before BeginFrame, where the scheduling reports the error.
    LogCapture log;
    GetParticleSystemManager().BeginFrame();
    GetParticleSystemManager().EndFrame();
    // Each parent is a root with its own order, and shared appears in both. The first order
    // schedules it; the second finds it already scheduled and reports it, hence exactly one
    // message for two parents.
    EXPECT_EQ(log.Count(LogType_Error, "Sub-emitters must be children of the system that spawns them"), 1u);
    EXPECT_TRUE(shared.GetState().isSubEmitter);
    EXPECT_FALSE(shared.IsJobPending());
}

TEST_F(ParticleSystemFrameTest, APausedFrameRunsNoPostUpdateButSyncsTheJob)
{
    ParticleSystem& system = MakePlaying(50.0f);
    // With triggers enabled BeginFrame waits for the system's job.
    system.GetModules().trigger.enabled = true;
    GetParticleSystemManager().BeginFrame();
    GetParticleSystemManager().EndFrame();
    ASSERT_GT(system.GetParticleCount(), 0u);
    // A script's age past the end is clamped by the post-update only.
    system.GetParticles().agePercent[0] = 150.0f;
    // The new scale shows in the delta time only after the next Update, so the two calls belong
    // together; the assertion after them makes sure that the frame really counts as paused.
    m_Time->SetTimeScale(0.0f);
    m_Time->Update();
    ASSERT_EQ(m_Time->GetDeltaTime(), 0.0f);
    system.SyncJobs(true);
    EXPECT_EQ(system.GetParticles().agePercent[0], 150.0f);
    m_Time->SetTimeScale(1.0f);
    m_Time->Update();
    ASSERT_GT(m_Time->GetDeltaTime(), 0.0f);
    system.SyncJobs(true);
    // No update was scheduled since EndFrame, so the same call as in the paused frame differs only
    // by a delta time above 0, and that alone lets the post-update run and clamp the age.
    EXPECT_EQ(system.GetParticles().agePercent[0], kParticleMaxAgePercent);
}

TEST_F(ParticleSystemFrameTest, EndFrameEndsFinishedPlaybacksAndKeepsItsPlaceWhenOneLeaves)
{
    ParticleSystem& done1 = MakePlaying(0.0f);
    ParticleSystem& done2 = MakePlaying(0.0f);
    ParticleSystem& live = MakePlaying(100.0f);
    for (ParticleSystem* s : {&done1, &done2})
    {
        // With a rate of 0 there are no particles, and with emission stopped none can come, so the
        // playback counts as finished at the next EndFrame.
        s->GetState().stopEmitting = true;
        s->GetMainSettings().stopAction = kStopActionDisable;
    }
    done2.GetState().isSubEmitter = true;
    // Seen by a camera: no system is culled.
    for (ParticleSystem* s : {&done1, &done2, &live})
        s->GetGameObject().QueryComponent<ParticleSystemRenderer>()->RendererBecameVisible();
    SetIsWorldPlaying(true);
    ParticleSystemManager& manager = GetParticleSystemManager();
    ASSERT_EQ(manager.GetSystemCount(), 3u);
    // No frame step: the sub-emitter mark set above stays.
    manager.EndFrame();
    // The list starts as done1, done2, live. When done1 leaves slot 0, the last system, live,
    // moves into it; a forward walk that stepped on after a removal would pass over live. Both
    // finished systems have to go in this single EndFrame.
    EXPECT_EQ(manager.GetSystemCount(), 1u);
    EXPECT_EQ(manager.GetSystem(0), &live);
    EXPECT_EQ(done1.GetState().playState, kPlayStateStopped);
    EXPECT_EQ(done2.GetState().playState, kPlayStateStopped);
    EXPECT_FALSE(done1.GetGameObject().IsActive());
    // A sub-emitter's stop action never runs.
    EXPECT_TRUE(done2.GetGameObject().IsActive());
}

// Fifty systems, every fifth a root with four sub-emitters, updated on the
// workers and drawn each frame; the main thread writes particles, a start
// speed and an animated property while the update jobs run, and again while
// the frame's geometry jobs still read the storage (as the next frame's
// scripts would). Run under ThreadSanitizer, a write that did not wait
// reports a race.
TEST_F(ParticleSystemFrameTest, ManySystemsWithSubEmittersUpdateWhileTheMainThreadWritesThem)
{
    GfxDeviceNull inner;
    GfxDeviceRecording device(inner);
    GfxDevice* previous = GetGfxDevicePtr();
    SetGfxDevice(&device);
    device.GetDynamicVBO();
    std::vector<ParticleSystem*> systems;
    std::vector<BaseRenderer*> renderers;
    for (int i = 0; i < 50; ++i)
    {
        ParticleSystem& system = MakePlaying(200.0f);
        systems.push_back(&system);
        ParticleSystemRenderer* renderer = system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
        ASSERT_NE(renderer, nullptr);
        renderer->RendererBecameVisible();
        renderers.push_back(renderer);
        // Links each system to the root of its group of five: for i = 7 the remainder is 2, so the
        // root is system 5. Systems 0, 5, 10 and so on stay roots. The sub-emitters were played as
        // well and are therefore listed, but BeginFrame marks them.
        if (i % 5 != 0)
            AddSub(*systems[size_t(i - i % 5)], system);
    }
    ParticleSystemPropertyBinding binding;
    GenericBinding rate;
    // The property name is resolved once; the resulting binding is then bound to each system in
    // turn.
    ASSERT_TRUE(binding.GenerateBinding(core::string("EmissionModule.rateOverTime.scalar"), false, rate));
    auto write = [&](int frame) {
        // Steps of 7 against groups of 5 mix the kinds: indices 0 and 35 are roots, while 7, 14,
        // 21, 28, 42 and 49 are sub-emitters.
        for (size_t i = 0; i < systems.size(); i += 7)
        {
            ParticleSystem& system = *systems[i];
            system.SetStartSpeedForScripts(float(frame));
            ParticleSystemParticleRecord records[3] = {};
            // Fewer than three particles may be alive, so the number read goes back along with the
            // records.
            const int32_t n = system.GetParticlesForScripts(records, 3);
            system.SetParticlesForScripts(records, 3, n);
            BoundCurve bound;
            bound.targetObject = &system;
            if (binding.BindValue(system, rate, bound) != nullptr)
                binding.SetFloatValue(bound, 200.0f + float(frame % 3));
        }
    };
    ParticleSystemManager& manager = GetParticleSystemManager();
    CameraCullingParameters culling;
    for (int frame = 0; frame < 30; ++frame)
    {
        m_Time->Update();
        manager.BeginFrame();
        write(frame);
        manager.EndFrame();
        ParticleSystemManager::PrepareRendererBatches(renderers.data(), int(renderers.size()), culling,
                                                      Matrix4x4f::identity);
        write(frame);
        device.FinishPendingDynamicChunk();
    }
    // Has to come before the checks and before the device is put back: geometry jobs hold
    // references to the particle storage, and the recording device is a local of this test.
    manager.WaitForGeometry();
    for (size_t i = 0; i < systems.size(); ++i)
    {
        ParticleSystem& system = *systems[i];
        EXPECT_FALSE(system.IsJobPending());
        // The one reference left is the system's own; a higher count would mean that a geometry
        // job still holds the storage.
        EXPECT_EQ(system.GetParticles().referenceCount.load(), 1) << "every geometry job let its storage go";
        // The roots emit (their sub-emitters only on request) and were drawn.
        if (i % 5 == 0)
        {
            EXPECT_GT(system.GetParticleCount(), 0u) << i;
            EXPECT_TRUE(static_cast<ParticleSystemRenderer*>(renderers[i])->GetDrawData().chunk.IsValid()) << i;
        }
    }
    SetGfxDevice(previous);
}

// The motion modules' settings written through the bindings while their
// systems' updates run on the workers: each write waits for its system's job.
TEST_F(ParticleSystemFrameTest, MotionModuleBindingsWrittenMidFrameWaitForTheUpdate)
{
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 12; ++i)
    {
        ParticleSystem& system = MakePlaying(300.0f);
        ParticleSystemModules& m = system.GetModules();
        // The enabled modules are the ones the bindings below write to, so the update jobs really
        // read the settings that the main thread changes.
        m.velocity.enabled = m.force.enabled = m.clampVelocity.enabled = true;
        m.rotation.enabled = m.rotationBySpeed.enabled = true;
        m.clampVelocity.dampen = 0.5f;
        m.clampVelocity.drag.SetScalar(0.1f);
        systems.push_back(&system);
    }
    ParticleSystemPropertyBinding binding;
    const char* names[] = {"VelocityModule.x.scalar", "ForceModule.y.scalar", "ClampVelocityModule.dampen",
                           "ClampVelocityModule.magnitude.scalar", "RotationModule.curve.scalar",
                           "RotationBySpeedModule.range.y"};
    std::vector<GenericBinding> bindings(std::size(names));
    for (size_t k = 0; k < bindings.size(); ++k)
        ASSERT_TRUE(binding.GenerateBinding(core::string(names[k]), false, bindings[k])) << names[k];
    ParticleSystemManager& manager = GetParticleSystemManager();
    for (int frame = 0; frame < 20; ++frame)
    {
        m_Time->Update();
        manager.BeginFrame();
        for (ParticleSystem* system : systems)
            for (size_t k = 0; k < bindings.size(); ++k)
            {
                BoundCurve bound;
                bound.targetObject = system;
                ASSERT_NE(binding.BindValue(*system, bindings[k], bound), nullptr);
                // The value moves between 1.0 and 1.4 and differs from frame to frame: frame 3 and
                // binding 4 give 7 % 5 = 2, so 1.2. Each write therefore changes a setting that
                // the running update uses.
                binding.SetFloatValue(bound, 1.0f + 0.1f * float((frame + int(k)) % 5));
            }
        manager.EndFrame();
    }
    for (ParticleSystem* system : systems)
    {
        EXPECT_FALSE(system->IsJobPending());
        const ParticleSystemParticles& ps = system->GetParticles();
        EXPECT_GT(ps.count(), 0u);
        // The settings written are small and finite, so an infinite or undefined velocity or
        // rotation would point to an update that went wrong.
        for (size_t i = 0; i < ps.count(); ++i)
            ASSERT_TRUE(std::isfinite(ps.velocity[0][i]) && std::isfinite(ps.rotation[2][i]));
    }
}

namespace
{
// Physics modules that keep the collider forces handed to them.
struct ForceRecorder2D : IPhysics2D
{
    void SyncTransformsIfAuto() override { ++syncs; }
    int syncs = 0;
    void ApplyColliderForces(const ParticleColliderForce* records, size_t count) override
    {
        // Keeps just the body IDs, in the order of the records, which lets a test check both the
        // receiver and the order.
        for (size_t i = 0; i < count; ++i)
            bodies.push_back(records[i].rigidbody);
    }
    std::vector<InstanceID> bodies;
};
struct ForceRecorder3D : IRaycast
{
    void ApplyParticleColliderForces(const ParticleColliderForce* records, size_t count) override
    {
        for (size_t i = 0; i < count; ++i)
            bodies.push_back(records[i].rigidbody);
    }
    std::vector<InstanceID> bodies;
};

struct SyncCounter3D : IPhysics
{
    void SyncTransformsIfAuto() override { ++syncs; }
    int syncs = 0;
};

// Puts the records where an update job would leave them, so a test needs no real contact between a
// particle and a collider.
void AddForces(ParticleSystem& system, std::initializer_list<InstanceID> bodies)
{
    for (const InstanceID body : bodies)
        system.GetState().physicsQueries.push_back(
            ParticleColliderForce{Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), body});
}
} // namespace

// The first step has both physics worlds take the moved transforms in before
// it schedules the updates, and not when there is nothing to update.
TEST_F(ParticleSystemFrameTest, BeginFrameSyncsBothPhysicsWorldsWhenSystemsUpdate)
{
    ForceRecorder2D physics2D;
    SyncCounter3D physics3D;
    IPhysics2D* saved2D = GetPhysicsManager2D();
    IPhysics* saved3D = GetPhysicsModule();
    SetPhysicsManager2D(&physics2D);
    SetPhysicsModule(&physics3D);
    ParticleSystemManager& manager = GetParticleSystemManager();
    // The list is empty at this point because the fixture's tear-down removes the systems of each
    // test, so neither world may be synced.
    manager.BeginFrame();
    manager.EndFrame();
    EXPECT_EQ(physics2D.syncs, 0);
    EXPECT_EQ(physics3D.syncs, 0);
    MakePlaying(10.0f);
    manager.BeginFrame();
    manager.EndFrame();
    // One whole frame gives one sync per world; EndFrame adds none.
    EXPECT_EQ(physics2D.syncs, 1);
    EXPECT_EQ(physics3D.syncs, 1);
    SetPhysicsManager2D(saved2D);
    SetPhysicsModule(saved3D);
}

// The first step hands the forces of the systems whose jobs it waited for to
// the physics of their collision mode (1: 2D, else 3D) and empties their
// lists; a system whose job still runs keeps its forces for a later step.
TEST_F(ParticleSystemFrameTest, BeginFrameHandsTheCollidersForcesToThePhysicsOfTheCollisionMode)
{
    ForceRecorder2D physics2D;
    ForceRecorder3D physics3D;
    IPhysics2D* saved2D = GetPhysicsManager2D();
    IRaycast* saved3D = GetRaycastInterface();
    SetPhysicsManager2D(&physics2D);
    SetRaycastInterface(&physics3D);

    ParticleSystem& flat = MakePlaying(20.0f);
    ParticleSystem& deep = MakePlaying(20.0f);
    ParticleSystem& running = MakePlaying(20.0f); // no world collisions: not waited for
    for (ParticleSystem* s : {&flat, &deep})
    {
        s->GetModules().collision.enabled = true;
        s->GetModules().collision.type = 1;
    }
    flat.GetModules().collision.collisionMode = 1;
    running.GetModules().collision.collisionMode = 1;
    // The IDs need not belong to existing bodies, since the recorders only store them. Two records
    // in one list also show that their order is kept.
    AddForces(flat, {-20, -22});
    AddForces(deep, {-30});
    AddForces(running, {-40});

    ParticleSystemManager& manager = GetParticleSystemManager();
    manager.BeginFrame();
    EXPECT_EQ(physics2D.bodies, (std::vector<InstanceID>{-20, -22}));
    EXPECT_EQ(physics3D.bodies, (std::vector<InstanceID>{-30}));
    EXPECT_TRUE(flat.GetState().physicsQueries.empty());
    EXPECT_TRUE(deep.GetState().physicsQueries.empty());
    manager.EndFrame();
    // EndFrame completes the job but does not hand the forces on, so the record is still there.
    EXPECT_EQ(running.GetState().physicsQueries.size(), 1u);
    // Its job done, the next step returns its forces once.
    manager.ReturnPhysicsQueries();
    // The first call emptied the list, so this one has nothing to pass on and -40 appears once
    // below.
    manager.ReturnPhysicsQueries();
    EXPECT_EQ(physics2D.bodies, (std::vector<InstanceID>{-20, -22, -40}));
    EXPECT_TRUE(running.GetState().physicsQueries.empty());

    // Without a module of the mode the forces are dropped.
    SetPhysicsManager2D(nullptr);
    AddForces(flat, {-50});
    manager.ReturnPhysicsQueries();
    EXPECT_TRUE(flat.GetState().physicsQueries.empty());
    // The count stays at the three IDs received earlier, so -50 reached nobody.
    EXPECT_EQ(physics2D.bodies.size(), 3u);

    SetPhysicsManager2D(saved2D);
    SetRaycastInterface(saved3D);
}

// The particle lights join light culling once a system with the lights
// module has been post-updated; a system without it registers nothing.
TEST_F(ParticleSystemFrameTest, ThePostUpdateOfASystemWithLightsRegistersTheLightCallbackOnce)
{
    LightCullingCallbackArray& lights = GlobalCallbacks::Get().lightCulling;
    // An earlier test may have registered the callback, so it is taken out first; the count read
    // next is then free of it.
    lights.Unregister(&ParticleSystemManager::AddParticleLights);
    const uint32_t before = lights.GetNumRegistered();
    ParticleSystem& plain = MakePlaying(10.0f);
    plain.PostUpdate();
    EXPECT_FALSE(lights.IsRegistered(&ParticleSystemManager::AddParticleLights));
    ParticleSystem& lit = MakePlaying(10.0f);
    lit.GetModules().lights.enabled = true;
    lit.PostUpdate();
    // A second post-update must find the callback registered and leave the array alone, or the
    // lights would be added twice per camera.
    lit.PostUpdate();
    EXPECT_TRUE(lights.IsRegistered(&ParticleSystemManager::AddParticleLights));
    EXPECT_EQ(lights.GetNumRegistered(), before + 1);
    lights.Unregister(&ParticleSystemManager::AddParticleLights);
}

// Emitters are refreshed from the transform change channels: a playing
// system that moved, at the frame start and again (keeping the simulation's
// matrix) after the late scripts; a listed system that does not play has no
// interest and keeps its state.
TEST_F(ParticleSystemFrameTest, MovedEmittersAreRefreshedFromTheirChangeChannels)
{
    const ParticleTransformHandles& handles = GetParticleTransformHandles();
    EXPECT_GE(handles.frameStart, 0);
    EXPECT_GE(handles.late, 0);
    EXPECT_NE(handles.frameStart, handles.late);
    EXPECT_GE(handles.hierarchy, 0);

    ParticleSystem& playing = MakePlaying(10.0f);
    GameObject& go = CreateGameObject("idle", "Transform", "ParticleSystem", nullptr);
    m_Objects.push_back(&go);
    ParticleSystem& idle = *go.QueryComponent<ParticleSystem>();
    ParticleSystemManager& manager = GetParticleSystemManager();
    // The system was never played, so it is listed by hand; what is tested is that being listed
    // alone does not refresh it.
    manager.AddSystem(idle);
    SetIsWorldPlaying(true);
    // A first full frame takes in the transforms as they were created, so that the moves below are
    // the only changes the next step sees.
    manager.BeginFrame();
    manager.EndFrame();

    playing.GetGameObject().QueryTransform()->SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    idle.GetGameObject().QueryTransform()->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    manager.BeginFrame();
    EXPECT_EQ(playing.GetState().simulationLocalToWorld.GetPosition(), Vector3f(3.0f, 0.0f, 0.0f));
    // The position of the frame before is kept beside the new matrix: the emitter went from 0 to 3
    // within this step.
    EXPECT_EQ(playing.GetState().previousEmitterPosition, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(idle.GetState().currentLocalToWorld.GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    // Moved between the steps: the render sees it, the simulation not yet.
    playing.GetGameObject().QueryTransform()->SetPosition(Vector3f(4.0f, 0.0f, 0.0f));
    manager.EndFrame();
    EXPECT_EQ(playing.GetState().currentLocalToWorld.GetPosition(), Vector3f(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(playing.GetState().simulationLocalToWorld.GetPosition(), Vector3f(3.0f, 0.0f, 0.0f));
    // Nothing has moved since the late refresh, yet the simulation must go from 3 to 4 here. The
    // late refresh may therefore not use up the change for the frame start, which is why the two
    // have separate channels.
    manager.BeginFrame();
    manager.EndFrame();
    EXPECT_EQ(playing.GetState().simulationLocalToWorld.GetPosition(), Vector3f(4.0f, 0.0f, 0.0f));
    manager.RemoveSystem(idle);
}
