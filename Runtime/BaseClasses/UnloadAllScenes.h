// The unloading of every loaded scene when the application quits. The
// runtime scene manager installs the operation that walks its list (making
// another scene active, destroying each scene's roots and per-scene managers,
// announcing the unload, releasing the scene, and emptying the list) when it
// is created; until then there is nothing to unload.
#pragma once

typedef void (*UnloadAllScenesFunction)();

// Installs (or, with null, removes) the operation. Main thread, at start-up
// and shutdown.
void SetUnloadAllScenesFunction(UnloadAllScenesFunction function);

// Runs the installed operation; nothing without one. Main thread.
void UnloadAllScenes();
