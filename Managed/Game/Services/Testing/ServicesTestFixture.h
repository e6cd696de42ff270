// What the game services' tests share: a suite that starts the scripting
// runtime with the engine's assemblies and the game assembly (the tests' own
// classes name kGameAssembly and define their types in their sources), an
// input manager of its own, and frames stepped on a clock that moves only
// when a test says so.
//
//     class TimerTest : public servicestest::ServicesTest {};
//     TEST_F(TimerTest, Ticks)
//     {
//         Frame(0.1f);                   // time +0.1 s, one whole frame
//     }
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"

#include <cstdint>
#include <set>
#include <vector>

class TimeManager;
class DelayedCallManager;
class GameManager;
class InputManager;

namespace servicestest
{
class ServicesTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // Each test: a time manager, a delayed-call manager and an input manager
    // of its own; the next Frame(dt) advances time and deltaTime by exactly
    // dt (time starts at 0.02 s).
    void SetUp() override;
    // Destroys every object the test made or left (pools' clones and roots
    // among them), collects the managed garbage (running its finalisers) and
    // gives the managers and the clock back.
    void TearDown() override;

    // A new active (or inactive) game object, destroyed after the test.
    DorodEngine::GameObject_o* MakeObject(const char* name, DorodEngine::GameObject_o* parent = nullptr,
                                          bool active = true);
    template <class T> T* Add(DorodEngine::GameObject_o* go)
    {
        return DorodEngine::GameObject_AddComponentOf<T>(go);
    }
    // Keeps a managed object alive until the test ends.
    template <class T> T* Keep(T* object)
    {
        m_Kept.push_back(vo::GCHandleNew(object, vo::kGCHandleKindStrong));
        return object;
    }

    // One frame: the clock moves on by deltaTime, the time manager and the
    // input update, then the early delayed calls, Update, LateUpdate, the
    // frame and end-of-frame delayed calls (where Destroy happens), and the
    // input's end of frame.
    void Frame(float deltaTime = 0.02f);
    void Frames(int count, float deltaTime = 0.02f);
    InputManager& Input() { return *m_Input; }
    TimeManager& Time() { return *m_Time; }

private:
    static double ReadClock(void* clock);

    GameManager* m_OldTime = nullptr;
    GameManager* m_OldCalls = nullptr;
    GameManager* m_OldInput = nullptr;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    InputManager* m_Input = nullptr;
    double m_Clock = 0.0;
    std::vector<int32_t> m_Made;
    std::set<int32_t> m_Before;
    std::vector<uint32_t> m_Kept;
};
} // namespace servicestest
