// The objects that become live together (a loaded scene, objects the
// persistent manager integrates, an activated or cloned hierarchy): collected
// into 18 queues by class, then awoken queue after queue, so that managers
// come before game objects, game objects before transforms, assets before
// the components that use them and scripts last, in script execution order.
//
// Queue of a class (the first rule that matches): the per-type table
// (SetAwakeQueueForType); derived from Transform 2; exactly MonoBehaviour 17;
// exactly GameObject 1; exactly Animator 15; exactly Rigidbody or
// Rigidbody2D 11; derived from Collider2D 13; exactly Canvas 8; derived from
// Component 14; derived from GameManager 0; exactly Material 5; exactly
// Shader 4; derived from Texture 3; anything else 7. Classes that this player
// does not register simply never match their rule.
//
// Each object is looked up again by its instance ID when its turn comes, so
// that an object destroyed by an earlier awake of the same batch is skipped;
// an object without an ID yet is awoken through the stored pointer.
//
// A queue set lives for one batch on the stack of its caller. Main thread
// (awakening runs component and script code).
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstddef>
#include <cstdint>

class Object;
struct TypeRecord;

class AwakeFromLoadQueue
{
public:
    enum
    {
        kManagersQueue = 0,
        kGameObjectQueue = 1,
        kTransformQueue = 2,
        kCanvasQueue = 8,
        kComponentQueue = 14,
        kScriptQueue = 17,
        kQueueCount = 18,
    };

    // Every queue's storage lives under label (the activation and clone
    // passes use TempAlloc); room for expectedCount objects is reserved.
    explicit AwakeFromLoadQueue(MemLabel label, size_t expectedCount = 0);
    AwakeFromLoadQueue(const AwakeFromLoadQueue&) = delete;
    AwakeFromLoadQueue& operator=(const AwakeFromLoadQueue&) = delete;

    // Room for count items in queues 1 to 17.
    void Reserve(size_t count);
    // Appends object to the queue of its class; null is ignored.
    void Add(Object* object);

    // Registers every queued object under its ID with the object registry
    // locked for the whole batch (which also caches each object's type
    // index), so that the batch becomes findable at once.
    void RegisterObjectsForLookup();

    // The loading pass: queue 0 to 17, each sorted by instance ID
    // (ascending) and awoken in that order; while queue 1 (game objects)
    // awakes, no messages may be sent (the execution restrictions are
    // exactly that bit, then restored).
    void PersistentManagerAwakeFromLoad(int awakeMode);
    // The activation and clone pass: with checkConsistency, first
    // CheckConsistency on queue 1 and then queue 2, and on every other queue
    // just before it awakes; queue 17 alone is sorted, by execution order
    // (ascending), ties by instance ID (descending); the others awake in the
    // order they were added. Objects added while this runs are awoken in the
    // same call, after the earlier members of their queue.
    void AwakeFromLoad(int awakeMode, bool checkConsistency);

    // Frees all 18 queues' storage.
    void Clear();

    size_t Size() const;
    size_t QueueSize(int queue) const { return m_Queues[queue].size(); }
    static int QueueOf(const Object& object);

private:
    struct Item
    {
        Object* object;
        InstanceID id;
        const TypeRecord* type;
    };
    static Object* Find(const Item& item);
    static void AwakeItem(const Item& item, int awakeMode);

    dynamic_array<Item> m_Queues[kQueueCount];
};

// The per-type table: objects of exactly type go to queue (0 to 17; 18
// removes the entry). Main thread, at start-up.
void SetAwakeQueueForType(const TypeRecord* type, int queue);

// The execution order of a script object for the sort of queue 17 (the
// scripting bridge installs it; without one every order is 0).
typedef int (*AwakeQueueExecutionOrderFunction)(const Object& object);
void SetAwakeQueueExecutionOrderFunction(AwakeQueueExecutionOrderFunction function);
