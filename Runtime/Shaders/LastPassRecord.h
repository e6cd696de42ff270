// What the last Material.SetPass left for the immediate draws of scripts
// (GL.Begin, Graphics.DrawMeshNow): the material whose pass it applied, that
// material's shader, and the vertex channel mask that the pass application
// returned. The mask is 0 before any SetPass and -1 after a failed one, or
// once the recorded shader is destroyed or its data replaced (the material
// stays recorded). Main thread.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"

#include <cstdint>

struct LastPassRecord
{
    InstanceID material = kInstanceIDNone;
    InstanceID shader = kInstanceIDNone;
    int32_t channelMask = 0;
};

inline LastPassRecord& GetLastPassRecord()
{
    static LastPassRecord record;
    return record;
}

inline void SetLastPassRecord(InstanceID material, int32_t channelMask, InstanceID shader = kInstanceIDNone)
{
    GetLastPassRecord() = LastPassRecord{material, shader, channelMask};
}

// The shader's destruction or the replacement of its runtime form: a pass of
// it can no longer be drawn with.
inline void InvalidateLastPassOfShader(InstanceID shader)
{
    LastPassRecord& record = GetLastPassRecord();
    if (shader != kInstanceIDNone && record.shader == shader)
        record.channelMask = -1;
}
