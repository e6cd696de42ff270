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

#include "Runtime/Mono/Testing/ManagedFrameTest.h"

namespace gametest
{
class GameTest : public ManagedFrameTest
{
protected:
    // Once per suite: the runtime, every internal call, the script
    // component hooks, the game assembly's registration; script exceptions
    // are logged, not fatal.
    static void SetUpTestSuite();
    static void TearDownTestSuite() { StopEngineScripting(); }
    // Each test ends with the game's process-wide state as it found it: the
    // game log's console emptied (its lines outlive the objects that wrote
    // them), the tube projection as before its set-up, then the objects
    // destroyed as every suite does.
    void TearDown() override;
};
} // namespace gametest
