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

#include "Runtime/Mono/Testing/ManagedFrameTest.h"

#include <set>

class InputManager;

namespace servicestest
{
// Frame() also updates the input after the time manager and ends the input's
// frame after the end-of-frame delayed calls (where Destroy happens).
class ServicesTest : public ManagedFrameTest
{
protected:
    static void SetUpTestSuite();
    // The game's singletons forget their handles before the runtime stops.
    static void TearDownTestSuite();
    // Each test also gets an input manager of its own.
    void SetUp() override;
    // Also destroys what the code under test made for the test (singleton
    // objects, pool roots, clones) and gives the input manager back.
    void TearDown() override;

    InputManager& Input() { return *m_Input; }

    void OnFrameStart(float deltaTime) override;
    void OnFrameEnd() override;
    void DestroyLeftovers() override;

private:
    GameManager* m_OldInput = nullptr;
    InputManager* m_Input = nullptr;
    std::set<int32_t> m_Before;
};
} // namespace servicestest
