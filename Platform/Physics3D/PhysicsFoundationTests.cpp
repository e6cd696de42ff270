// The layer's foundation, SDK and task objects, and capsule shapes resting
// where their radius and half height put them.
#include "Platform/Physics3D/DynamicsWorld3D.h"
#include "Platform/Physics3D/PhysicsFoundation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Physics3D;

// Counts the blocks still out and the blocks ever handed out, so a test can tell a leak from a
// block that never came through this allocator.
struct CountingAllocator final : AllocatorCallback
{
    int live = 0, total = 0;
    void* allocate(size_t size, const char*, const char*, int) override
    {
        ++live;
        ++total;
        // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded
        // up: 20 becomes 32 and 32 stays 32.
        return std::aligned_alloc(16, (size + 15) / 16 * 16);
    }
    void deallocate(void* ptr) override
    {
        --live;
        std::free(ptr);
    }
};

struct RecordingErrors final : ErrorCallback
{
    std::vector<std::pair<int32_t, std::string>> reports;
    void reportError(int32_t code, const char* message, const char*, int) override
    {
        // Stores the message as a string, since the text passed in sits in a local buffer of the
        // reporting function.
        reports.emplace_back(code, message);
    }
};

TEST(PhysicsFoundation, VersionWordAndOneFoundationAtATime)
{
    CountingAllocator allocator;
    RecordingErrors errors;
    // No foundation exists yet, but the refusal is still reported, as creation uses the callback
    // it was given.
    EXPECT_EQ(nullptr, CreateFoundation(0x03030200u, allocator, errors));
    ASSERT_EQ(1u, errors.reports.size());
    EXPECT_EQ(kErrorInvalidParameter, errors.reports[0].first);

    Foundation* foundation = CreateFoundation(kSdkVersion, allocator, errors);
    ASSERT_NE(nullptr, foundation);
    EXPECT_EQ(foundation, GetFoundation());
    EXPECT_EQ(nullptr, CreateFoundation(kSdkVersion, allocator, errors));

    EXPECT_EQ(nullptr, CreateBasePhysics(0x03040000u, *foundation, ToleranceScale(), false));
    ToleranceScale bad;
    bad.mass = 0.0f;
    EXPECT_EQ(nullptr, CreateBasePhysics(kSdkVersion, *foundation, bad, false));
    PhysicsSdk* sdk = CreateBasePhysics(kSdkVersion, *foundation, ToleranceScale(), false);
    ASSERT_NE(nullptr, sdk);
    EXPECT_EQ(1000.0f, sdk->getTolerancesScale().mass);
    EXPECT_TRUE(InitExtensions(*sdk));
    EXPECT_FALSE(InitExtensions(*sdk));
    Cooking* cooking = CreateCooking(kSdkVersion, *foundation, CookingParams());
    ASSERT_NE(nullptr, cooking);

    // Objects over the foundation keep it alive.
    errors.reports.clear();
    // The SDK and the cooking object are both counted as users, so this release is refused and the
    // pointer stays good.
    foundation->release();
    EXPECT_EQ(foundation, GetFoundation());
    ASSERT_EQ(1u, errors.reports.size());
    EXPECT_EQ(kErrorInvalidOperation, errors.reports[0].first);

    cooking->release();
    // Has to come before the SDK's release: it works on the live SDK and does nothing once there
    // is none.
    CloseExtensions();
    EXPECT_FALSE(sdk->extensionsInitialised());
    sdk->release();
    EXPECT_EQ(nullptr, GetPhysicsSdk());
    // The foundation is global to the process, so leaving it alive would make the next test's
    // CreateFoundation fail.
    foundation->release();
    EXPECT_EQ(nullptr, GetFoundation());
}

TEST(PhysicsFoundation, ErrorLevelFiltersReportsAndActorsUseTheAllocator)
{
    CountingAllocator allocator;
    RecordingErrors errors;
    Foundation* foundation = CreateFoundation(kSdkVersion, allocator, errors);
    ASSERT_NE(nullptr, foundation);
    // Clears bits 2 and 128 and leaves all others set, so the two warnings below are dropped and
    // the invalid parameter, 4, gets through.
    foundation->setErrorLevel(kErrorMaskAll & ~(kErrorDebugWarning | kErrorPerformanceWarning));
    DOROD_PHYSICS3D_REPORT(kErrorDebugWarning, "dropped %d", 1);
    DOROD_PHYSICS3D_REPORT(kErrorPerformanceWarning, "dropped %d", 2);
    DOROD_PHYSICS3D_REPORT(kErrorInvalidParameter, "kept %d", 3);
    ASSERT_EQ(1u, errors.reports.size());
    EXPECT_EQ("kept 3", errors.reports[0].second);

    {
        DynamicsWorld3D world;
        Actor* body = world.CreateDynamic(Pose{});
        world.CreateShape(body, Geometry{GeometryKind::kBox, Vec3{1, 1, 1}}, kShapeSimulation);
        // One block for the actor and one for its shape; the world object is not counted.
        EXPECT_EQ(2, allocator.live);
        // Releasing the actor frees its shape with it, hence 0 and not 1.
        world.ReleaseActor(body);
        EXPECT_EQ(0, allocator.live);
        // A block made under the foundation is freed through its allocator
        // even after the foundation is gone.
        world.CreateDynamic(Pose{});
        // Succeeds although the world still holds an actor, because only SDK and cooking objects
        // count as users. The actor's block is freed when the world goes out of scope, by way of
        // the allocator in its header.
        foundation->release();
    }
    EXPECT_EQ(0, allocator.live);
    // The actor and shape above plus the second actor.
    EXPECT_EQ(3, allocator.total);
}

// Runs each task on a thread of its own, then releases it. A task's release
// can submit its continuation from that thread while the test submits too.
struct ThreadDispatcher final : CpuDispatcher
{
    std::mutex mutex;
    std::vector<std::thread> threads;
    std::atomic<int> submitted{0};
    void submitTask(BaseTask& task) override
    {
        ++submitted;
        // A running task may submit another from its own thread, so the vector can grow from
        // several threads at once.
        std::lock_guard<std::mutex> lock(mutex);
        threads.emplace_back([&task] {
            task.run();
            task.release();
        });
    }
    uint32_t getWorkerCount() const override { return 1; }
    ~ThreadDispatcher() override
    {
        // Threads may still be added by the ones joined first.
        for (size_t i = 0;; ++i)
        {
            std::thread thread;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Reaching the end means that all earlier threads are joined, so none is left that
                // could add another.
                if (i == threads.size())
                    break;
                thread = std::move(threads[i]);
            }
            // Joined with the lock released: the thread may still be waiting for that lock to
            // submit a continuation, and holding it here would block both for good.
            thread.join();
        }
    }
};

struct FlagTask final : LightCpuTask
{
    std::atomic<int> runs{0};
    void run() override { runs.fetch_add(1); }
    const char* getName() const override { return "Flag"; }
    // Replaces the base release, which would pass on to a continuation. These tasks are given
    // none, so there is nothing to do.
    void release() override {}
};

TEST(PhysicsFoundation, StepRunsAsOneTaskBeforeItsCompletion)
{
    ThreadDispatcher dispatcher;
    DynamicsWorld3D world;
    world.SetCpuDispatcher(&dispatcher);
    Actor* body = world.CreateDynamic(Pose{Vec3{0, 10, 0}, Quat{}});
    world.CreateShape(body, Geometry{GeometryKind::kSphere, Vec3{0.5f, 0, 0}}, kShapeSimulation);
    world.AddActor(body);

    FlagTask completion;
    // Starts the count at 1, a reference that belongs to the test. It keeps the completion from
    // running until the test gives it up, even if the step finishes first.
    completion.setContinuation(world.GetTaskManager(), nullptr);
    world.Simulate(0.02f, &completion);
    // The caller's own reference holds the completion back.
    EXPECT_EQ(0, completion.runs.load());
    // Either this call or the end of the step drops the last reference, and whichever comes second
    // submits the completion.
    completion.removeReference();
    while (completion.runs.load() == 0)
        std::this_thread::yield();
    // Needs no waiting: the completion has run, and it could do so only after the step had let go
    // of it.
    EXPECT_TRUE(world.CheckResults());
    world.FetchResults();
    // One submission for the step and one for the completion.
    EXPECT_EQ(2, dispatcher.submitted.load());
    // A single semi-implicit step under the world's default gravity: 10 - 0.003924 = 9.996076.
    EXPECT_NEAR(10.0f - 9.81f * 0.02f * 0.02f, body->GetGlobalPose().position.y, 1e-5f);

    // A step of no length still lets the completion run.
    FlagTask idle;
    idle.setContinuation(world.GetTaskManager(), nullptr);
    world.Simulate(0.0f, &idle);
    idle.removeReference();
    while (idle.runs.load() == 0)
        std::this_thread::yield();
    world.FetchResults();
}

uint32_t CapsuleSolveShader(uint32_t, const FilterData&, uint32_t, const FilterData&, uint32_t* flags)
{
    *flags = kPairSolveContact | kPairDetectDiscrete;
    return kFilterDefault;
}

// Where a capsule dropped onto a floor at y = 0 comes to rest.
float RestingHeight(DynamicsWorld3D& world, Actor* body)
{
    // 150 steps are three seconds, ample for the short drops here. The whole world is stepped, so
    // other bodies in it move on as well. Nothing checks that the body has stopped; the caller's
    // margin does that.
    for (int i = 0; i < 150; ++i)
    {
        world.Step(0.02f);
        world.FetchResults();
    }
    return body->GetGlobalPose().position.y;
}

TEST(PhysicsFoundation, CapsulesRestOnTheirRadiusAndHalfHeight)
{
    DynamicsWorld3D world;
    world.SetFilterShader(&CapsuleSolveShader);
    // Centre at -0.5 with half extent 0.5 puts the top of the floor at y = 0, so a resting height
    // is simply the distance from the body's centre to its lowest point.
    Actor* ground = world.CreateStatic(Pose{Vec3{0, -0.5f, 0}, Quat{}});
    world.CreateShape(ground, Geometry{GeometryKind::kBox, Vec3{10, 0.5f, 10}}, kShapeSimulation);
    world.AddActor(ground);

    // Lying along x: the radius holds it up.
    Actor* lying = world.CreateDynamic(Pose{Vec3{0, 1, 0}, Quat{}});
    Shape* shape = world.CreateShape(lying, Geometry{GeometryKind::kCapsule, Vec3{0.25f, 1.0f, 0}}, kShapeSimulation);
    lying->UpdateMassAndInertia(1.0f, nullptr);
    world.AddActor(lying);
    EXPECT_NEAR(0.25f, RestingHeight(world, lying), 0.03f);
    const Bounds bounds = shape->GetWorldBounds();
    // Half height 1 plus radius 0.25 on either side of x = 0, which also shows that the half
    // height leaves out the round caps.
    EXPECT_NEAR(-1.25f, bounds.min.x, 0.03f);
    EXPECT_NEAR(1.25f, bounds.max.x, 0.03f);

    // Replaced in place: a larger radius lifts it.
    shape->SetGeometry(Geometry{GeometryKind::kCapsule, Vec3{0.5f, 1.0f, 0}});
    // A body that has come to rest may be asleep and would then not react to its new size.
    lying->WakeUp();
    EXPECT_NEAR(0.5f, RestingHeight(world, lying), 0.03f);

    // Standing on end (its axis turned onto y): half height plus radius.
    Actor* standing = world.CreateDynamic(Pose{Vec3{5, 3, 0}, Quat{}});
    // The sine and cosine of 45 degrees, half of the 90 degree turn about z that takes the x axis
    // onto y.
    const float s = std::sqrt(0.5f);
    world.CreateShape(standing, Geometry{GeometryKind::kCapsule, Vec3{0.5f, 1.0f, 0}}, kShapeSimulation);
    standing->GetShapes()[0]->SetLocalPose(Pose{Vec3{}, Quat{0, 0, s, s}});
    standing->UpdateMassAndInertia(1.0f, nullptr);
    world.AddActor(standing);
    // Lets it fall for 0.4 seconds. From a centre height of 3 it drops about 0.82, so its lower
    // end is still some 0.68 above the floor.
    for (int i = 0; i < 20; ++i)
    {
        world.Step(0.02f);
        world.FetchResults();
    }
    // A capsule on its end balances on a single point, so any spin picked up so far is removed
    // before it lands.
    standing->SetAngularVelocity(Vec3{}, true);
    // Half height 1 plus radius 0.5. Had it tipped over, it would lie at 0.5.
    EXPECT_NEAR(1.5f, RestingHeight(world, standing), 0.05f);
}
} // namespace
