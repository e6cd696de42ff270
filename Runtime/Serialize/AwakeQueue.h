// The objects of one awake: collected, sorted into class groups, then awoken
// group by group in a fixed order (game managers, game objects, transforms,
// other components, scripts last, everything else after them), within a
// group in the order they were added; scripts are ordered by instance ID,
// highest first, until script execution orders exist.
//
// Each object is looked up again by its instance ID when its turn comes, so
// that an object destroyed by an earlier awake of the same queue is skipped.
// An object that has no ID yet is awoken through the stored pointer.
//
// One thread for its whole life (the main thread: awakening runs component
// code).
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstddef>
#include <cstdint>

class Object;

class AwakeQueue
{
public:
    enum Group
    {
        kGameManagerGroup,
        kGameObjectGroup,
        kTransformGroup,
        kComponentGroup,
        kScriptGroup,
        kOtherGroup,
        kGroupCount
    };

    // The queue's storage lives under label (the activation passes use
    // TempAlloc); room for expectedCount objects is reserved up front.
    explicit AwakeQueue(MemLabel label, size_t expectedCount = 0);
    AwakeQueue(const AwakeQueue&) = delete;
    AwakeQueue& operator=(const AwakeQueue&) = delete;

    // Queues object in the group of its class; null is ignored.
    void Add(Object* object);
    // Calls AwakeAfterLoad(awakeMode) on every queued object that still
    // exists, group by group, preceded by CheckConsistency when
    // checkConsistency is set, and empties the queue. Objects added while
    // this runs are awoken in the same call, after their group's earlier
    // members.
    void AwakeAll(int awakeMode, bool checkConsistency);

    size_t Size() const;
    static Group GroupOf(const Object& object);

private:
    struct Item
    {
        InstanceID id;
        Object* object;
    };
    dynamic_array<Item> m_Groups[kGroupCount];
};
