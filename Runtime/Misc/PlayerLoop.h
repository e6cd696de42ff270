// The player loop's script steps and the world-is-playing flag they read.
// The player runs these steps at fixed points of every frame; the rest of the
// loop lives with the player.
#pragma once

// The world-is-playing flag: the player captures it at the start of each
// frame with SetIsWorldPlaying; false until it does. Main thread.
bool IsWorldPlaying();
void SetIsWorldPlaying(bool playing);

// Calls BehaviourManager's Update once per frame. Main thread.
void PlayerLoopUpdateScripts();
// Run once for each due fixed time step: calls FixedBehaviourManager's
// Update, only while IsWorldPlaying is true. Main thread.
void PlayerLoopFixedUpdateScripts();
// Calls LateBehaviourManager's Update once per frame, after the Update step.
// Main thread.
void PlayerLoopLateUpdateScripts();

// The delayed-call passes (DelayedCallManager::Update with a mode mask):
// A early in the frame after input (mask 4); Fixed after the fixed-update
// scripts of each fixed step, only while IsWorldPlaying is true (mask 1); B
// after the Update scripts and C later in the frame (mask 2 both). Main
// thread.
void PlayerLoopDelayedCallsA();
void PlayerLoopDelayedCallsFixed();
void PlayerLoopDelayedCallsB();
void PlayerLoopDelayedCallsC();
// Each step does nothing while its manager does not exist (before the
// engine's classes are initialised or after their clean-up).
