// A deterministic procedural-material engine and linker for tests.
//
// A package blob ("FSBP", then little-endian u32 fields) lists its inputs
// {uid, type, constant, default[4] as floats} and its outputs {uid, width,
// height, input uid}; an output's pixels are RGBA8 with every byte the first
// component of its input (clamped to 0..255) plus the pixel's index, so
// that a change of that input changes exactly that output. The linker
// joins pushed packages into the linked data, gives every declared output a
// new UID (from 1000 up, its source the UID most of its channels name; a
// selected source brings its declared outputs into the link),
// turns inputs set as constants into constants the engine does not offer,
// and can be told to renumber a UID at the next push, which fires the
// identifier callback. Every call is logged by name, and any call can be
// made to fail with a given code.
#pragma once

#include "Platform/ProceduralMaterial/SubstancePlatform.h"

#include <map>
#include <utility>
#include <mutex>
#include <string>
#include <vector>

namespace SubstancePlatform
{
struct FakePackageInput
{
    uint32_t uid = 0;
    int32_t type = kInputFloat1;
    float defaultValue[4] = {0, 0, 0, 0};
    uint32_t constant = 0;
};

struct FakePackageOutput
{
    uint32_t uid = 0;
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t inputUID = 0;
};

struct FakeDeclaration
{
    int32_t engineFormat = 0;
    int32_t mipmaps = 0;
    int32_t mode = 0;
    ChannelMapping mapping;
    uint32_t answeredUID = 0;
};

// The blob of a package with these inputs and outputs; false from
// ParseFakePackage for a blob that does not hold one whole package.
std::vector<uint8_t> MakeFakePackage(const std::vector<FakePackageInput>& inputs,
                                     const std::vector<FakePackageOutput>& outputs);
bool ParseFakePackage(const void* data, size_t size, std::vector<FakePackageInput>& inputs,
                      std::vector<FakePackageOutput>& outputs);

// The call log and failure switches the fake engine and linker share.
class FakeSubstanceCalls
{
public:
    // The call named name answers code from now on (0 lets it succeed again).
    void FailCall(const std::string& name, uint32_t code);
    std::vector<std::string> Log() const;
    size_t Count(const std::string& name) const;
    void ClearLog();

protected:
    // Logs name; answers its injected code (0 when none).
    uint32_t Enter(const std::string& name);

private:
    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Log;
    std::map<std::string, uint32_t> m_Failures;
};

class FakeSubstanceLinker : public ISubstanceLinker, public FakeSubstanceCalls
{
public:
    // At the next push holding it, UID previous of the given kind (0 an
    // output, 1 an input) becomes newUID and the callback tells of it.
    void RenumberOnPush(uint32_t kind, uint32_t previousUID, uint32_t newUID);
    std::vector<FakeDeclaration> Declarations() const;
    // The constants set, as (input uid, first component).
    std::vector<std::pair<uint32_t, int32_t>> Constants() const;

    uint32_t CreateContext(uint32_t apiVersion, uint32_t target, LinkerContext* out) override;
    uint32_t SetCallback(LinkerContext context, uint32_t index, LinkerUIDCallback callback, void* user) override;
    uint32_t CreateHandle(LinkerContext context, LinkerHandle* out) override;
    uint32_t PushAssemblyFromMemory(LinkerHandle handle, const void* data, size_t size) override;
    uint32_t DeclareOutput(LinkerHandle handle, int32_t engineFormat, int32_t mipmaps, int32_t mode,
                           const ChannelMapping& mapping, uint32_t* outUID) override;
    uint32_t SetConstantInput(LinkerHandle handle, uint32_t inputUID, const int32_t value[4]) override;
    uint32_t SelectOutputs(LinkerHandle handle, uint32_t mode, uint32_t uid) override;
    uint32_t Link(LinkerHandle handle, const void** outData, size_t* outSize) override;
    uint32_t ReleaseHandle(LinkerHandle handle) override;
    uint32_t ReleaseContext(LinkerContext context) override;

    size_t LiveObjects() const;

private:
    struct Context
    {
        LinkerUIDCallback callback = nullptr;
        void* user = nullptr;
    };
    struct Handle
    {
        LinkerContext context = 0;
        std::vector<FakePackageInput> inputs;
        std::vector<FakePackageOutput> outputs;
        std::vector<uint32_t> selected;
        std::map<uint32_t, uint32_t> derivedFrom;
        std::vector<uint8_t> linked;
    };
    struct Renumbering
    {
        uint32_t kind, previous, next;
    };
    Handle* FindHandle(LinkerHandle handle);

    mutable std::mutex m_StateMutex;
    uintptr_t m_NextObject = 1;
    uint32_t m_NextUID = 1000;
    std::map<LinkerContext, Context> m_Contexts;
    std::map<LinkerHandle, Handle> m_Handles;
    std::vector<Renumbering> m_Renumberings;
    std::vector<FakeDeclaration> m_Declarations;
    std::vector<std::pair<uint32_t, int32_t>> m_Constants;
};

class FakeSubstanceEngine : public ISubstanceEngine, public FakeSubstanceCalls
{
public:
    uint32_t CreateContext(AllocateCallback allocate, OutputDoneCallback outputDone, void* user,
                           EngineContext* out) override;
    uint32_t CreateHandle(EngineContext context, const void* linkedData, size_t size, EngineHandle* out) override;
    uint32_t GetInputDescription(EngineHandle handle, uint32_t i, InputDescription* out) override;
    uint32_t SetInput(EngineHandle handle, uint32_t index, int32_t type, const void* value) override;
    uint32_t SetInputHint(EngineHandle handle, uint32_t index) override;
    uint32_t RequestOutputs(EngineHandle handle, uint32_t flags, const uint32_t* outputUIDs, size_t count) override;
    // The UIDs of the last output request that was no hint.
    std::vector<uint32_t> LastRequest() const;
    // The values handed to SetInput, as (index, first component).
    std::vector<std::pair<uint32_t, float>> InputsSet() const;
    uint32_t ComputeSynchronously(EngineHandle handle) override;
    uint32_t EndBatch(EngineHandle handle) override;
    uint32_t SwitchHardwareResources(EngineHandle handle, const HardwareResources& resources) override;
    uint32_t ReleaseHandle(EngineHandle handle) override;
    uint32_t ReleaseContext(EngineContext context) override;

    // The last hardware-resources record applied, and how many handles live.
    HardwareResources LastResources() const;
    size_t LiveHandles() const;

private:
    struct Instance
    {
        std::vector<FakePackageInput> inputs;
        std::vector<FakePackageOutput> outputs;
        std::vector<float> values; // four per input
        std::vector<size_t> offered; // the inputs that are not constants
        std::vector<uint32_t> requested;
    };
    Instance* Find(EngineHandle handle);

    mutable std::mutex m_StateMutex;
    AllocateCallback m_Allocate = nullptr;
    OutputDoneCallback m_OutputDone = nullptr;
    void* m_User = nullptr;
    uintptr_t m_NextHandle = 1;
    std::map<EngineHandle, Instance> m_Instances;
    HardwareResources m_LastResources;
    std::vector<std::pair<uint32_t, float>> m_InputsSet;
    std::vector<uint32_t> m_LastRequest;
};
} // namespace SubstancePlatform
