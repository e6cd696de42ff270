// What the game assembly's tests share: a suite that starts the scripting
// runtime with the engine's assemblies and the game assembly
// ("Assembly-CSharp.dll"), makes game objects in memory, and steps frames on
// a clock that moves only when a test says so.
//
//     class PoolTest : public gametest::GameTest {};
//     TEST_F(PoolTest, Spawns)
//     {
//         DorodEngine::GameObject_o* go = MakeObject("Pool");
//         auto* pool = Add<SpaceShooter::ObjectPool_o>(go);
//         Frame(0.05f);                          // time +0.05 s, one whole frame
//     }
//
// The tests' own managed classes name kGameAssembly as their assembly and put
// their VO_DEFINE_TYPE line right after their definition, so that the game
// assembly's registration registers them too.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"

#include <cstdint>
#include <vector>

class TimeManager;
class DelayedCallManager;
class GameManager;

namespace gametest
{

class GameTest : public EngineScriptingTest
{
protected:
    // Once per suite: the runtime, every internal call, the script
    // component hooks, the game assembly's registration; script exceptions
    // are logged, not fatal.
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // Each test: a time manager and a delayed-call manager of its own on the
    // stepped clock, warmed up so that the next Frame(dt) advances time and
    // deltaTime by exactly dt (time then starts at 0.02 s, frame count 2).
    void SetUp() override;
    // Destroys every object the test made, collects the managed garbage
    // (running its finalisers), and gives the managers and the clock back.
    void TearDown() override;

    // A new active (or inactive) game object with a transform, under parent
    // when given (local placement kept). Destroyed after the test.
    DorodEngine::GameObject_o* MakeObject(const char* name, DorodEngine::GameObject_o* parent = nullptr,
                                          bool active = true);
    // A component of T (an engine component or a script class) added to go
    // through AddComponent, so that Awake and OnEnable run as the engine
    // sends them; null when the engine refused it.
    template <class T> T* Add(DorodEngine::GameObject_o* go)
    {
        return DorodEngine::GameObject_AddComponentOf<T>(go);
    }

    // Keeps a managed object alive until the test ends, for objects that only
    // a fixture member refers to (the collector does not scan the C++ heap;
    // engine objects' wrappers are held by the engine already).
    template <class T> T* Keep(T* object)
    {
        m_Kept.push_back(vo::GCHandleNew(object, vo::kGCHandleKindStrong));
        return object;
    }

    // One frame in the player loop's order: the clock moves on by
    // deltaTime seconds and the time manager updates (Time.time, deltaTime,
    // unscaledDeltaTime), then the early delayed calls, Update, the
    // coroutines' frame pass, LateUpdate, the second frame pass and the
    // end-of-frame pass.
    // deltaTime above the time manager's maximum step (1/3 s) is clamped by
    // it, as in the player.
    void Frame(float deltaTime = 0.02f);
    // Frame(deltaTime) count times.
    void Frames(int count, float deltaTime = 0.02f);
    // Time.timeScale.
    void SetTimeScale(float scale);
    TimeManager& Time() { return *m_Time; }

private:
    static double ReadClock(void* clock);

    GameManager* m_OldTime = nullptr;
    GameManager* m_OldCalls = nullptr;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    double m_Clock = 0.0;
    std::vector<int32_t> m_Made;
    std::vector<uint32_t> m_Kept;
};

} // namespace gametest
