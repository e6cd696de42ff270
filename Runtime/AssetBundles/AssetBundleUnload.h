// Unloading a loaded asset bundle: the reverse of its integration.
#pragma once

class AssetBundle;

// Unregisters bundle; with unloadAllObjects destroys every loaded object of
// its files (run-time components of its game objects first), else only
// unties them from their files; then destroys the bundle object, closes the
// files, unmounts and releases the archive and gives its folder back. A
// bundle without an archive is only unregistered, with an error logged.
// Main thread.
void UnloadAssetBundle(AssetBundle* bundle, bool unloadAllObjects);
