// Versioned handles of the playable system. Everything is referenced through
// a pooled node {version, target} and a handle {node, version}: a handle is
// valid exactly while its node is set and the node's version equals the
// handle's. Destroying a target clears the node's target, increments its
// version and returns the node to its free stack, so every earlier handle
// goes invalid even when the node is reused.
//
// The free stacks are lock-free (worker threads may take nodes); they are
// created with the director scheduler (DirectorScheduler.h).
#pragma once

#include "Runtime/Threads/AtomicNode.h"

#include <cstdint>

class Playable;
class PlayableGraph;
class PlayableOutput;

struct VersionedHandleNode
{
    // The free stack's link; data[0] points back at this node.
    AtomicNode link;
    uint32_t version;
    // Which free stack the node belongs to (HandleNodeKind).
    uint32_t kind;
    void* target;
};

enum HandleNodeKind
{
    kPlayableHandleNodes = 0,
    kGraphHandleNodes = 1,
    kOutputHandleNodes = 2,
    kHandleNodeKindCount = 3
};

// A node of the kind's stack, or a new one with version 10, storing target.
VersionedHandleNode* AcquireHandleNode(HandleNodeKind kind, void* target);
// Clears the node's target, increments its version and pushes it back.
void ReleaseHandleNode(HandleNodeKind kind, VersionedHandleNode* node);

template <class T>
struct VersionedHandle
{
    VersionedHandleNode* node = nullptr;
    uint32_t version = 0;

    bool IsValid() const { return node != nullptr && node->version == version; }
    // The target of a valid handle, else null.
    T* Get() const { return IsValid() ? static_cast<T*>(node->target) : nullptr; }
    bool operator==(const VersionedHandle& o) const { return node == o.node && version == o.version; }
};

typedef VersionedHandle<Playable> PlayableHandle;
typedef VersionedHandle<PlayableGraph> PlayableGraphHandle;
typedef VersionedHandle<PlayableOutput> PlayableOutputHandle;

// The null playable handle {none, 10} that an output without a source holds.
inline PlayableHandle NullPlayableHandle()
{
    PlayableHandle h;
    h.version = 10;
    return h;
}
