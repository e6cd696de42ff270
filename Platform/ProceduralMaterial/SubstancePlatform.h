// The procedural-material engine and linker as the procedural-material glue
// reaches them: two interfaces whose every call answers 0 or an error code.
// The player has no such engine; the null implementation (GetNullSubstance*)
// answers an error for everything. FakeSubstancePlatform.h holds a
// deterministic stand-in for tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace SubstancePlatform
{
typedef uintptr_t LinkerContext;
typedef uintptr_t LinkerHandle;
typedef uintptr_t EngineContext;
typedef uintptr_t EngineHandle;

// The code of a call the platform does not offer.
const uint32_t kErrorUnsupported = 0xFFFFu;

// Engine input value types (the same numbers the materials store).
enum InputType : int32_t
{
    kInputFloat1 = 0,
    kInputFloat2 = 1,
    kInputFloat3 = 2,
    kInputFloat4 = 3,
    kInputInteger1 = 4,
    kInputImage = 5,
    kInputString = 6,
    kInputInteger2 = 8,
    kInputInteger3 = 9,
    kInputInteger4 = 10,
};

struct InputDescription
{
    uint32_t uid = 0;
    uint32_t index = 0;
    int32_t type = kInputFloat1;
    float defaultValue[4] = {0, 0, 0, 0};
};

// One computed output, as the engine hands it to the output-done callback.
// The pixels were allocated through the context's allocation callback and
// belong to the receiver.
struct OutputResult
{
    void* pixels = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelFormat = 0;
    uint8_t channelOrder = 0;
    uint8_t mipCount = 0;
};

// The hardware-resources record of the engine: one byte per processor core
// (bytes 4 to 35: 1 not to be used, 9 may be used) and the 64-bit memory
// budget in bytes 72 to 79.
struct HardwareResources
{
    uint8_t bytes[112] = {};
};

typedef void* (*AllocateCallback)(size_t size, size_t alignment);
typedef void (*OutputDoneCallback)(EngineHandle handle, uint32_t outputUID, const OutputResult& result, void* user);
// The linker changed an identifier: kind 0 an output UID, 1 an input's.
// Answers the user data.
typedef void* (*LinkerUIDCallback)(void* user, uint32_t kind, uint32_t previousUID, uint32_t newUID);

// The linker's callback slot for identifier changes.
const uint32_t kLinkerCallbackUIDCollision = 4;
// RequestOutputs flags.
const uint32_t kRequestByUID = 2;
const uint32_t kRequestHint = 0x800;

// SelectOutputs modes.
const uint32_t kLinkerSelectOne = 1;
const uint32_t kLinkerSelectClear = 2;

// Where one channel of a derived output comes from; with useFloats the pair
// maps source values 0 and 1.
struct ChannelSource
{
    uint32_t sourceUID = 0;
    uint32_t channel = 0; // 0 R, 1 G, 2 B, 3 A
    float valueAt0 = 0.0f;
    float valueAt1 = 1.0f;
};

struct ChannelMapping
{
    ChannelSource channels[4];
    uint32_t useFloats = 0;
};

class ISubstanceLinker
{
public:
    virtual ~ISubstanceLinker() {}
    virtual uint32_t CreateContext(uint32_t apiVersion, uint32_t target, LinkerContext* out) = 0;
    virtual uint32_t SetCallback(LinkerContext context, uint32_t index, LinkerUIDCallback callback, void* user) = 0;
    virtual uint32_t CreateHandle(LinkerContext context, LinkerHandle* out) = 0;
    virtual uint32_t PushAssemblyFromMemory(LinkerHandle handle, const void* data, size_t size) = 0;
    // Declares a derived output and answers its UID.
    virtual uint32_t DeclareOutput(LinkerHandle handle, int32_t engineFormat, int32_t mipmaps, int32_t mode,
                                   const ChannelMapping& mapping, uint32_t* outUID) = 0;
    virtual uint32_t SetConstantInput(LinkerHandle handle, uint32_t inputUID, const int32_t value[4]) = 0;
    // Mode kLinkerSelectClear clears the selection, kLinkerSelectOne adds uid.
    virtual uint32_t SelectOutputs(LinkerHandle handle, uint32_t mode, uint32_t uid) = 0;
    // Links what was pushed; the data stays the linker's until the handle goes.
    virtual uint32_t Link(LinkerHandle handle, const void** outData, size_t* outSize) = 0;
    virtual uint32_t ReleaseHandle(LinkerHandle handle) = 0;
    virtual uint32_t ReleaseContext(LinkerContext context) = 0;
};

class ISubstanceEngine
{
public:
    virtual ~ISubstanceEngine() {}
    virtual uint32_t CreateContext(AllocateCallback allocate, OutputDoneCallback outputDone, void* user,
                                   EngineContext* out) = 0;
    virtual uint32_t CreateHandle(EngineContext context, const void* linkedData, size_t size, EngineHandle* out) = 0;
    // Input i's description; an error past the last input.
    virtual uint32_t GetInputDescription(EngineHandle handle, uint32_t i, InputDescription* out) = 0;
    virtual uint32_t SetInput(EngineHandle handle, uint32_t index, int32_t type, const void* value) = 0;
    virtual uint32_t SetInputHint(EngineHandle handle, uint32_t index) = 0;
    // flags: kRequestByUID, with kRequestHint for a hint.
    virtual uint32_t RequestOutputs(EngineHandle handle, uint32_t flags, const uint32_t* outputUIDs, size_t count) = 0;
    // Computes what was requested, calling the output-done callback once per
    // requested output before it returns.
    virtual uint32_t ComputeSynchronously(EngineHandle handle) = 0;
    virtual uint32_t EndBatch(EngineHandle handle) = 0;
    // Applies the memory budget and the processor cores, waiting until done.
    virtual uint32_t SwitchHardwareResources(EngineHandle handle, const HardwareResources& resources) = 0;
    virtual uint32_t ReleaseHandle(EngineHandle handle) = 0;
    virtual uint32_t ReleaseContext(EngineContext context) = 0;
};

// The production implementations: every call answers kErrorUnsupported.
ISubstanceLinker& GetNullSubstanceLinker();
ISubstanceEngine& GetNullSubstanceEngine();
} // namespace SubstancePlatform
