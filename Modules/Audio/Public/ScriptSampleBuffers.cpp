/*
 * Keeps one managed float array alive through a strong handle so that script filters need not
 * allocate for each block. Reset replaces the array, and GetArray lends it out or makes a one-off
 * copy when the length differs.
 */
#include "Modules/Audio/Public/ScriptSampleBuffers.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"

#include <algorithm>
#include <cstring>

namespace
{
ScriptingArrayPtr ScriptSampleNewArray(size_t length)
{
    ScriptingClassPtr single = GetCorlibScriptingClasses().single;
    return single != nullptr ? ScriptingArrayNew(single, sizeof(float), length) : nullptr;
}
} // namespace

ScriptSampleBuffers::~ScriptSampleBuffers()
{
    m_Array.ReleaseAndClear();
}

void ScriptSampleBuffers::Reset(size_t length)
{
    ScriptingArrayPtr array = ScriptSampleNewArray(length);
    m_Array.ReleaseAndClear();
    m_Length = 0;
    // With no array the cache stays empty at length 0, so the length never describes an array that
    // is gone.
    if (array == nullptr)
        return;
    m_Array.AcquireStrong(reinterpret_cast<ScriptingObjectPtr>(array));
    m_Length = length;
}

ScriptingArrayPtr ScriptSampleBuffers::GetArray(size_t length)
{
    ScriptingArrayPtr cached = reinterpret_cast<ScriptingArrayPtr>(m_Array.Resolve());
    if (cached != nullptr && m_Length == length)
        return cached;
    ScriptingArrayPtr array = ScriptSampleNewArray(length);
    // The cached contents, as much as the new length holds.
    const size_t copied = std::min(m_Length, length);
    // With 2048 floats cached, a request for 512 copies 512 and one for 4096 copies 2048.
    if (array != nullptr && cached != nullptr && copied > 0)
        std::memcpy(ScriptingArrayElementAddress(array, 0, sizeof(float)), ScriptingArrayElementAddress(cached, 0, sizeof(float)),
                    copied * sizeof(float));
    return array;
}
