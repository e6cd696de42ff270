// Collection of every object reachable from a start object through owning
// references (fields with kStrongPPtrMask), for unloading and dependency
// walks.
//
// The walk keeps its own stack of objects still to visit instead of
// recursing per reference, so a long chain of owning references cannot
// exhaust the thread's stack; the set doubles as the visited mark, so cycles
// end and each object is visited once. Main thread (resolving may load
// objects through the persistent manager).
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <set>

class Object;

class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<InstanceID>& ids) : m_IDs(ids), m_Pending(kMemTempAlloc), m_Walking(false) {}

    // Returns id unchanged. With kStrongPPtrMask in metaFlags, resolves id
    // (loading it when needed); a new object is added to the set and its
    // references are walked (after the current object's, from the stack).
    InstanceID GenerateInstanceID(InstanceID id, uint32_t metaFlags) override;

private:
    std::set<InstanceID>& m_IDs;
    dynamic_array<Object*> m_Pending;
    bool m_Walking;
};

// Adds to ids the start object's ID and those of every object reachable from
// it through owning references; IDs that resolve to no object are left out.
void CollectReferencedIDs(InstanceID start, std::set<InstanceID>& ids);
