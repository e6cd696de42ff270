// The natives of scenes and text assets as scripts see them:
// DorodEngine.SceneManagement.Scene (a scene's name by handle),
// DorodEngine.SceneManagement.SceneManager (the active scene, starting a
// scene load) and DorodEngine.TextAsset (its text and bytes).
#pragma once

// Registers each of them once under its internal-call name. Main thread,
// while the scripting runtime starts (RegisterAllInternalCalls).
void RegisterInternalCalls_Scenes();
