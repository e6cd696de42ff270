// The suite the managed assemblies' tests build on: the scripting runtime
// with the engine's assemblies and one assembly of the tests' own classes,
// game objects made in memory, and frames stepped on a clock that moves only
// when a test says so. The UI's, the game's and the game services' fixtures
// are thin classes over it (their own assemblies, and what a frame adds).
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class TimeManager;
class DelayedCallManager;
class GameManager;

class ManagedFrameTest : public EngineScriptingTest
{
protected:
    // The suite's start-up: the runtime with testAssembly registered by
    // registerClasses, every internal call and the script component hooks.
    // moreAssemblies are opened right after the engine's own two, as the
    // player does, and the manager awakes again over them; afterStart then
    // runs (when the runtime started). Script exceptions are logged, not
    // fatal.
    static void StartManagedFrameSuite(const char* testAssembly, ScriptingAssemblyClassRegistration registerClasses,
                                       std::initializer_list<const char*> moreAssemblies = {},
                                       void (*afterStart)() = nullptr);
    // Each test: a time manager and a delayed-call manager of its own on the
    // stepped clock, warmed up so that the next Frame(dt) advances time and
    // deltaTime by exactly dt (time then starts at 0.02 s, frame count 2).
    void SetUp() override;
    // Destroys every object the test made (then DestroyLeftovers), collects
    // the managed garbage (running its finalisers), and gives the managers
    // and the clock back.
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
    // unscaledDeltaTime), OnFrameStart, the early delayed calls, Update, the
    // coroutines' frame pass, LateUpdate, the second frame pass,
    // OnFrameRender, the end-of-frame pass and OnFrameEnd.
    // deltaTime above the time manager's maximum step (1/3 s) is clamped by
    // it, as in the player.
    void Frame(float deltaTime = 0.02f);
    // Frame(deltaTime) count times.
    void Frames(int count, float deltaTime = 0.02f);
    // Time.timeScale.
    void SetTimeScale(float scale);
    TimeManager& Time() { return *m_Time; }

    // What a fixture adds to a frame, and to the end of a test (after the
    // test's own objects are destroyed, before the handles are freed).
    virtual void OnFrameStart(float /*deltaTime*/) {}
    virtual void OnFrameRender() {}
    virtual void OnFrameEnd() {}
    virtual void DestroyLeftovers() {}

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
