// The reference walker of the unused-asset collection (UnloadUnusedAssets):
// it visits the references of one marked object and marks what they reach.
// A few common classes are walked directly; every other class runs its
// reference transfer with the collector as the functor that is shown each
// stored instance ID.
//
// Also the state one collection shares between the driver, the collector and
// the root callbacks: the object table, the instance-ID map and the pending
// roots. Everything here lives for one collection, on the main thread.
#pragma once

#include "Runtime/Allocator/LabelAllocator.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/HashFunctions.h"

#include <sparsehash/dense_hash_map>

#include <cstdint>
#include <functional>

class Object;
class ScriptingWrapperLiveness;

// One candidate of a collection: 16 bytes, the object and a word of class
// index and state bits.
struct GarbageCollectorEntry
{
    enum : uint32_t
    {
        kTypeIndexMask = (1u << 29) - 1u,
        kMarkedBit = 1u << 29,
        // The object belongs to a serialized file.
        kPersistentBit = 1u << 30,
        // The object carries the hide flag that forbids unloading it.
        kNeverUnloadBit = 1u << 31,
    };

    Object* object;
    uint32_t bits;

    uint32_t GetTypeIndex() const { return bits & kTypeIndexMask; }
    bool IsMarked() const { return (bits & kMarkedBit) != 0; }
    bool IsPersistent() const { return (bits & kPersistentBit) != 0; }
    bool IsNeverUnload() const { return (bits & kNeverUnloadBit) != 0; }
};
static_assert(sizeof(GarbageCollectorEntry) == 16, "the object table holds 16-byte entries");

// Instance ID to table index; -1 marks an empty bucket and -2 a deleted one,
// as in the object registry. Only unmarked candidates are in it.
typedef google::dense_hash_map<InstanceID, uint32_t, InstanceIDHashFunctor, std::equal_to<InstanceID>,
                               LabelAllocator<std::pair<const InstanceID, uint32_t>, kMemGarbageCollector>>
    GarbageCollectorIndexMap;

struct GarbageCollectorSharedState
{
    GarbageCollectorSharedState();

    // The candidates; an entry's position is its index everywhere else.
    dynamic_array<GarbageCollectorEntry> m_Objects;
    GarbageCollectorIndexMap m_IndexByInstanceID;
    // Marked traversable objects found before the drain (roots).
    dynamic_array<uint32_t> m_PendingRoots;
    // Whether managed references take part (script components are then
    // walked by the scripting runtime instead of their serialized fields).
    bool m_IncludeManagedReferences;
    // With managed references: the strong handles the registered objects
    // hold on their own wrappers (ascending), which are no roots, and the
    // walk over the managed heap while marking runs (null outside it).
    dynamic_array<uint32_t> m_EngineHandles;
    ScriptingWrapperLiveness* m_ManagedLiveness;
};

class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    // Over state (the caller's, which must outlive the collector); an empty
    // pending stack with room for every table entry, and a reference transfer
    // that only shows IDs (no write back). Main thread.
    explicit GenericSlowGarbageCollector(GarbageCollectorSharedState& state);
    ~GenericSlowGarbageCollector() override {}

    GenericSlowGarbageCollector(const GenericSlowGarbageCollector&) = delete;
    GenericSlowGarbageCollector& operator=(const GenericSlowGarbageCollector&) = delete;

    // Marks id (MarkReferencedInstanceID) and answers it unchanged.
    InstanceID GenerateInstanceID(InstanceID id, uint32_t metaFlags) override;

    // Visits the references of the object at table index and marks what
    // they reach; marked traversable objects go on the pending stack. An
    // index outside the table is ignored. Main thread.
    void MarkReferencesOf(uint32_t index);

    GarbageCollectorSharedState& GetState() { return m_State; }
    // Marked objects still to be visited; the driver empties it last in,
    // first out.
    dynamic_array<uint32_t>& GetPendingStack() { return m_PendingStack; }

private:
    GarbageCollectorSharedState& m_State;
    dynamic_array<uint32_t> m_PendingStack;
    PPtrRemapper m_RemapTransfer;
};
