// The update managers: every frame the player loop asks each of them to call
// one virtual (Update, FixedUpdate or LateUpdate) on every behaviour that is
// registered with it.
//
// Behaviours are kept in buckets ordered by a signed queue index (a script's
// execution order; -1 runs before 0) and, within a bucket, in the order they
// were registered. The list nodes live inside the behaviours, so registering,
// unregistering and a frame's pass allocate nothing; only the first use of a
// queue index allocates its bucket, which lives as long as the manager.
//
// A pass may be changed from inside the calls it makes: a behaviour removed
// before its turn is not called, a behaviour added (or removed and added
// again) during the pass waits in its bucket's pending list and is first
// called by the next pass.
//
// Main thread only; nothing is locked.
#pragma once

#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class Behaviour;

// An intrusive doubly linked list node. A behaviour embeds one for each
// manager its class can join; data is the behaviour that owns the node. A
// node that is in no list has prev and next null. The list heads of the
// managers are nodes of the same kind (data null), circular: an empty head
// points to itself.
struct BehaviourNode
{
    BehaviourNode* prev = nullptr;
    BehaviourNode* next = nullptr;
    Behaviour* data = nullptr;

    BehaviourNode() = default;
    explicit BehaviourNode(Behaviour* owner) : data(owner) {}
    BehaviourNode(const BehaviourNode&) = delete;
    BehaviourNode& operator=(const BehaviourNode&) = delete;

    bool IsInList() const { return next != nullptr; }
    // Takes the node out of whatever list holds it (the neighbours are
    // joined) and clears its links; an unlinked node is left alone.
    void RemoveFromList();
    // Links the node, which must be in no list, last in the list of head.
    void InsertAtEndOf(BehaviourNode& head);
};

class BaseBehaviourManager
{
public:
    BaseBehaviourManager();
    // Frees every bucket's two list heads. Nodes still linked (a behaviour
    // that outlived the manager) are unlinked first, so that they never point
    // into freed heads.
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    // One pass over every registered behaviour, calling the manager's
    // virtual. Main thread.
    virtual void Update() = 0;

    // Appends node at the end of the pending list of queue queueIndex (the
    // bucket is created, under kMemBaseObject, on the first use of the
    // index). A node that is already linked anywhere is moved. Main thread.
    void AddBehaviour(BehaviourNode& node, int32_t queueIndex);
    // Unlinks node from whichever list holds it (active, pending or the walk
    // list of a running pass); an unlinked node does nothing. Main thread.
    void RemoveBehaviour(BehaviourNode& node);

    // Splices each bucket's pending list onto the end of its active list, by
    // ascending queue index.
    void MergePendingLists();

    // The pass itself: merges the pending lists, then walks the buckets in
    // ascending queue index and calls Method on each behaviour of the active
    // lists in order. A bucket created during the pass is visited when its
    // index is above the one being walked.
    template<void (Behaviour::*Method)()>
    void RunQueues();

    // The number of buckets (queue indices used so far).
    size_t GetQueueCount() const { return m_Queues.size(); }

private:
    struct QueueEntry
    {
        int32_t index;
        // Heads of the active and pending lists, each allocated on its own.
        BehaviourNode* active;
        BehaviourNode* pending;
    };

    // The position of the first bucket whose index is not below queueIndex.
    size_t LowerBound(int32_t queueIndex) const;
    // The position of the first bucket whose index is above queueIndex.
    size_t UpperBound(int32_t queueIndex) const;

    // Sorted by ascending index; entries are never removed before the
    // manager is destroyed.
    dynamic_array<QueueEntry> m_Queues;
};

// Calls Behaviour::Update.
class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Calls Behaviour::FixedUpdate.
class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Calls Behaviour::LateUpdate.
class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// The process-wide instances, created by Behaviour's class initialisation and
// deleted by its class clean-up (null before and after). Main thread.
BehaviourManager* GetBehaviourManagerPtr();
FixedBehaviourManager* GetFixedBehaviourManagerPtr();
LateBehaviourManager* GetLateBehaviourManagerPtr();
// The instances by reference, for every behaviour's AddToManager. They exist
// once the engine's classes are initialised; a caller that comes earlier (a
// test or tool that never ran the class callbacks) gets them created on
// demand, as CreateBehaviourManagers does, rather than a null reference.
// Main thread.
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();

// Creates the three managers under kMemBaseObject (a second call keeps the
// existing ones) and deletes them again. Main thread; called by Behaviour's
// class callbacks.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
