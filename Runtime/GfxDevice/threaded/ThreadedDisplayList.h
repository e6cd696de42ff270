// A recorded run of device commands that the client replays as one call
// (GfxDeviceClient::BeginRecording / EndRecording).
//
// The list owns a copy of the recorded bytes (the command format of the
// device client, ending with 10125) and the places in them that hold shader
// values taken from the global sheet or the device's built-in values: each
// call writes those places afresh, from the sheet it is given and the
// device's built-in values of the moment. Serializing, the values travel in
// the call's command (10124) and the render thread writes them into its
// copy before the replay; otherwise the caller's thread writes them and
// replays at once. A call in flight holds a reference of its own.
#pragma once

#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <cstdint>

class ShaderPropertySheet;
struct BuiltinShaderValues;

class ThreadedDisplayList : public ThreadSharedObject<ThreadedDisplayList>
{
public:
    // Patch kinds in the order of their blocks in command 10124, and the
    // bytes of one value of each.
    enum { kFloats, kVectors, kMatrices, kTextures, kBuffers, kKindCount };
    static const uint32_t kValueSizes[kKindCount];

    // Copies size bytes of recorded commands and the recording's patches.
    ThreadedDisplayList(MemLabel label, const void* data, size_t size, const GpuProgramPatchLists& patches);

    // Replays the list through the current device (a device client; any
    // other device has no lists and the call is logged and dropped).
    virtual void Call(const ShaderPropertySheet* sheet);

    const uint8_t* GetData() const { return m_Data.data(); }
    size_t GetSize() const { return m_Data.size(); }
    // Values per kind that a call carries (element totals for floats,
    // vectors and matrices; patch counts for textures and buffers).
    void GetValueCounts(uint32_t counts[kKindCount]) const;
    bool HasPatches() const;
    // Appends the current values of every patch, block by block, from sheet
    // (may be null) and the built-in values.
    void ComputeValues(const ShaderPropertySheet* sheet, const BuiltinShaderValues& builtins,
                       dynamic_array<uint8_t>& out) const;
    // Writes values laid out as ComputeValues makes them into the data.
    // blocks[k] is null for a kind without patches.
    void ApplyValues(const uint8_t* const blocks[kKindCount]);

    // What the recording context held when the recording ended.
    bool setsShaders = false;
    bool activeStages[6] = {};
    int stencilRef = 0;

private:
    const dynamic_array<DisplayListPatch>& Patches(int kind) const;

    dynamic_array<uint8_t> m_Data;
    GpuProgramPatchLists m_Patches;
};
