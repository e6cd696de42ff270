// The player's share of a scene's integration: what the scene loading of the
// serialization library asks of the player layer once a scene has been
// integrated (the time manager hears that a scene finished loading; after
// the first scene, the start-up methods of the after-scene-load kind run).
// The player's start-up installs them; the shell, graphics and audio fill
// their own entries of SceneLoadingPlayerHooks when they exist.
#pragma once

// Fills the player's entries of the scene-loading hooks, keeping whatever
// else is installed. Main thread, at start-up, while nothing loads.
void InstallSceneLoadingPlayerHooks();
// Clears the player's entries again. Main thread, at shutdown.
void RemoveSceneLoadingPlayerHooks();
