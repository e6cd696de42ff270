// The managed float array the script filters hand their blocks in, kept
// between calls, with the lock the filters hold while they use it. Reset
// makes it one DSP block of the widest channel count long; asked for another
// length, it answers a new array holding a copy of the cached contents (as
// much of them as fits) and keeps its own.
#pragma once

#include "Runtime/Mono/ScriptingGCHandle.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstddef>
#include <mutex>

class ScriptSampleBuffers
{
public:
    ScriptSampleBuffers() = default;
    ~ScriptSampleBuffers();
    ScriptSampleBuffers(const ScriptSampleBuffers&) = delete;
    ScriptSampleBuffers& operator=(const ScriptSampleBuffers&) = delete;

    std::mutex& GetLock() { return m_Lock; }
    // Both under the lock. Null without a scripting runtime.
    void Reset(size_t length);
    ScriptingArrayPtr GetArray(size_t length);
    size_t GetCachedLength() const { return m_Length; }

private:
    std::mutex m_Lock;
    ScriptingGCHandle m_Array;
    size_t m_Length = 0;
};
