// The visitor of object references: PPtrRemapper shows it every instance ID
// an object stores, with the meta flags of the field, and may store back what
// it answers (cloning remaps references to the copies; reference collection
// only looks).
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"

#include <cstdint>

class GenerateIDFunctor
{
public:
    // The ID to store in place of id (id itself to keep it). metaFlags are
    // the field's and its enclosing fields' TransferMetaFlags.
    virtual InstanceID GenerateInstanceID(InstanceID id, uint32_t metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};
