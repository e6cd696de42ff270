// What the last Material.SetPass left for the immediate draws of scripts
// (Graphics.DrawMeshNow): the material whose pass it applied and the vertex
// channel mask that the pass application returned, -1 when it failed. Main
// thread.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"

#include <cstdint>

struct LastPassRecord
{
    InstanceID material = kInstanceIDNone;
    int32_t channelMask = -1;
};

inline LastPassRecord& GetLastPassRecord()
{
    static LastPassRecord record;
    return record;
}

inline void SetLastPassRecord(InstanceID material, int32_t channelMask)
{
    GetLastPassRecord() = LastPassRecord{material, channelMask};
}
