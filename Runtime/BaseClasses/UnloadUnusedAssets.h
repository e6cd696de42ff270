// Unloading unused assets: a mark-and-sweep collection over every live
// engine object. Candidates come from the object registry; scene components,
// objects that must never unload, the global game managers, what loaded asset
// bundles keep and what the root callbacks of GlobalCallbacks mark are the
// roots; GenericSlowGarbageCollector follows references from them; every
// candidate left unmarked is destroyed.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class GenericSlowGarbageCollector;
struct GarbageCollectorSharedState;

// The hide flag that keeps an object loaded although nothing refers to it.
const int kHideFlagDontUnloadUnusedAsset = 32;

// Runs one whole collection and prints its summary to the console. With
// includeManagedReferences, script components are walked by the scripting
// runtime instead of their serialized fields (until that runtime is there,
// only their owner links are followed). Objects created while marking runs
// are neither followed nor freed and are reported as an error. Main thread;
// not reentrant (a nested call is logged and does nothing).
void UnloadUnusedAssets(bool includeManagedReferences);

// The asset bundles' share of the roots: appends to output (which keeps its
// own label) the instance IDs that the loaded bundles keep alive. The
// asset-bundle subsystem installs it when it registers its classes; while it
// is null no bundle keeps anything. Main thread.
typedef void (*KeptByAssetBundlesCallback)(dynamic_array<InstanceID>& output);
void SetKeptByAssetBundlesCallback(KeptByAssetBundlesCallback callback);

// Fills the set of classes whose objects are marked but never walked: every
// numbered class registered with the untraversed-class attribute
// (ClassAttributes.h). Called once at engine start, after the classes have
// their indices; calling it again rebuilds the set. Main thread.
void BuildUntraversedClassSet();
// Whether the class of that index is in the set (false outside the set's
// 1024 classes).
bool IsClassUntraversed(RuntimeTypeIndex index);

// Sets the mark of the table entry at index and, unless its class is
// untraversed, pushes index on pending (the pending roots or the collector's
// stack) so that its references get visited. An index outside the table is
// ignored. Main thread.
void MarkObjectIndex(uint32_t index, GarbageCollectorSharedState& state, dynamic_array<uint32_t>& pending);
// Marks the unmarked candidate of id as a root; 0, IDs that are no
// candidate and entries already marked are left alone. Main thread.
void MarkInstanceIDAsRoot(InstanceID id, GarbageCollectorSharedState& state);
// The same for an ID found while visiting references: it goes on the
// collector's pending stack. Root callbacks use it to mark what their
// subsystem keeps. Main thread.
void MarkReferencedInstanceID(InstanceID id, GenericSlowGarbageCollector& collector);

// Calls the root callbacks of GlobalCallbacks with collector, in
// registration order. Main thread.
void InvokeCollectorRootCallbacks(GenericSlowGarbageCollector& collector);
