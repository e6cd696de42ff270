// The natives of DorodEngine.AssetBundle: loading a bundle from bytes and
// its main asset.
#pragma once

// Registers each of them once under its internal-call name. Main thread,
// while the scripting runtime starts (RegisterAllInternalCalls).
void RegisterInternalCalls_AssetBundles();
