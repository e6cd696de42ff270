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

#include <set>

namespace gametest
{
class GameTest : public ManagedFrameTest
{
protected:
    // Once per suite: the runtime, every internal call, the script
    // component hooks, the game assembly's registration, the shell's game
    // centre; script exceptions are logged, not fatal.
    static void SetUpTestSuite();
    // The game's singletons forget their handles before the runtime stops.
    static void TearDownTestSuite();
    void SetUp() override;
    // Each test ends with the game's process-wide state as it found it: the
    // game log's console emptied (its lines outlive the objects that wrote
    // them), the tube projection as before its set-up, the objects
    // destroyed as every suite does, then every singleton forgotten.
    void TearDown() override;
    // What the code under test made at the top of the scene (singletons'
    // persistent objects, the pool's clones and roots) goes with the test,
    // and so does whatever their destruction made in turn.
    void DestroyLeftovers() override;

    // The studio's bank of the game's tests ("GameTestSounds"), loaded for
    // every test and gone at its end with the rest of the studio: the buses
    // "bus:/Music" and "bus:/Sounds" and one silent, sustained event on the
    // sounds bus for each path in TestSoundPaths, each with the parameters
    // in TestSoundParameters (range -100 to 100, default 0, no effect on
    // the sound). A test adds a path here when the code it tests plays one
    // of its own.
    static void LoadTestSounds();
    static const char* const* TestSoundPaths();
    static const char* const* TestSoundParameters();

    // The instance IDs of every live game object.
    static std::set<InstanceID> LiveGameObjects();

    // For the suites whose scripts download (WWW, DorodWebRequest): the file
    // system, a background worker without threads (its jobs run when its
    // main-thread queue does, so downloads finish in a known frame) and the
    // web request module, started in a suite's SetUpTestSuite after
    // GameTest's and stopped before its TearDownTestSuite.
    static void StartWebRequests();
    static void StopWebRequests();
    // The worker's main-thread queue, as the player loop runs it each frame
    // (nothing without the worker), then a pass of the main queue: the game
    // centre's answers (the shell's natives, started for the suite over a
    // folder of their own, Classes/Dorod/Testing/GameCenterShellTesting.h).
    void OnFrameStart(float deltaTime) override;
    // Player-loop slots 90 and 111: the native messages, then the oldest
    // game-centre result.
    void OnFrameEnd() override;

private:
    std::set<InstanceID> m_Before;
};
} // namespace gametest
