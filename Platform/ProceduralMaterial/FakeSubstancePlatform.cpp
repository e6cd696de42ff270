#include "Platform/ProceduralMaterial/FakeSubstancePlatform.h"

#include <algorithm>
#include <cstring>

namespace SubstancePlatform
{
namespace
{
const uint8_t kFakePackageMagic[4] = {'F', 'S', 'B', 'P'};
const uint32_t kFakeErrorBadHandle = 2;
const uint32_t kFakeErrorBadData = 3;
const uint32_t kFakeErrorBadArgument = 4;

void PutFakeU32(std::vector<uint8_t>& to, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        to.push_back(uint8_t(v >> (8 * i)));
}

struct FakeBlobReader
{
    const uint8_t* at;
    size_t left;
    bool U32(uint32_t& v)
    {
        if (left < 4)
            return false;
        v = uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
        at += 4;
        left -= 4;
        return true;
    }
    bool F32(float& v)
    {
        uint32_t bits;
        if (!U32(bits))
            return false;
        std::memcpy(&v, &bits, 4);
        return true;
    }
};
} // namespace

std::vector<uint8_t> MakeFakePackage(const std::vector<FakePackageInput>& inputs,
                                     const std::vector<FakePackageOutput>& outputs)
{
    std::vector<uint8_t> blob(kFakePackageMagic, kFakePackageMagic + 4);
    PutFakeU32(blob, uint32_t(inputs.size()));
    for (const FakePackageInput& input : inputs)
    {
        PutFakeU32(blob, input.uid);
        PutFakeU32(blob, uint32_t(input.type));
        for (float v : input.defaultValue)
        {
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            PutFakeU32(blob, bits);
        }
    }
    PutFakeU32(blob, uint32_t(outputs.size()));
    for (const FakePackageOutput& output : outputs)
    {
        PutFakeU32(blob, output.uid);
        PutFakeU32(blob, output.width);
        PutFakeU32(blob, output.height);
        PutFakeU32(blob, output.inputIndex);
    }
    return blob;
}

bool ParseFakePackage(const void* data, size_t size, std::vector<FakePackageInput>& inputs,
                      std::vector<FakePackageOutput>& outputs)
{
    inputs.clear();
    outputs.clear();
    if (data == nullptr || size < 4 || std::memcmp(data, kFakePackageMagic, 4) != 0)
        return false;
    FakeBlobReader reader{static_cast<const uint8_t*>(data) + 4, size - 4};
    uint32_t count = 0;
    if (!reader.U32(count) || count > reader.left / 24)
        return false;
    inputs.resize(count);
    for (FakePackageInput& input : inputs)
    {
        uint32_t type = 0;
        if (!reader.U32(input.uid) || !reader.U32(type))
            return false;
        input.type = int32_t(type);
        for (float& v : input.defaultValue)
            if (!reader.F32(v))
                return false;
    }
    if (!reader.U32(count) || count > reader.left / 16)
        return false;
    outputs.resize(count);
    for (FakePackageOutput& output : outputs)
    {
        if (!reader.U32(output.uid) || !reader.U32(output.width) || !reader.U32(output.height) ||
            !reader.U32(output.inputIndex))
            return false;
        if (output.width == 0 || output.height == 0 || output.width > 4096 || output.height > 4096)
            return false;
    }
    return reader.left == 0;
}

// ---- Log and failures -------------------------------------------------------

void FakeSubstanceCalls::FailCall(const std::string& name, uint32_t code)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (code == 0)
        m_Failures.erase(name);
    else
        m_Failures[name] = code;
}

std::vector<std::string> FakeSubstanceCalls::Log() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Log;
}

size_t FakeSubstanceCalls::Count(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return size_t(std::count(m_Log.begin(), m_Log.end(), name));
}

void FakeSubstanceCalls::ClearLog()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Log.clear();
}

uint32_t FakeSubstanceCalls::Enter(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Log.push_back(name);
    auto found = m_Failures.find(name);
    return found != m_Failures.end() ? found->second : 0;
}

// ---- Linker -----------------------------------------------------------------

void FakeSubstanceLinker::RenumberOnDeclare(uint32_t sourceUID, uint32_t newUID)
{
    m_Renumber[sourceUID] = newUID;
}

uint32_t FakeSubstanceLinker::CreateContext(UIDCollisionCallback collision, void* user, LinkerContext* out)
{
    if (uint32_t code = Enter("LinkerCreateContext"))
        return code;
    m_Collision = collision;
    m_CollisionUser = user;
    *out = 1;
    return 0;
}

uint32_t FakeSubstanceLinker::CreateHandle(LinkerContext context, LinkerHandle* out)
{
    if (uint32_t code = Enter("LinkerCreateHandle"))
        return code;
    if (context != 1)
        return kFakeErrorBadHandle;
    m_Inputs.clear();
    m_Outputs.clear();
    m_Selected.clear();
    m_Linked.clear();
    *out = 1;
    return 0;
}

uint32_t FakeSubstanceLinker::PushAssemblyFromMemory(LinkerHandle handle, const void* data, size_t size)
{
    if (uint32_t code = Enter("LinkerPushAssembly"))
        return code;
    if (handle != 1)
        return kFakeErrorBadHandle;
    std::vector<FakePackageInput> inputs;
    std::vector<FakePackageOutput> outputs;
    if (!ParseFakePackage(data, size, inputs, outputs))
        return kFakeErrorBadData;
    m_Inputs.insert(m_Inputs.end(), inputs.begin(), inputs.end());
    m_Outputs.insert(m_Outputs.end(), outputs.begin(), outputs.end());
    return 0;
}

uint32_t FakeSubstanceLinker::DeclareOutput(LinkerHandle handle, const OutputDeclaration& declaration,
                                            uint32_t* outUID)
{
    if (uint32_t code = Enter("LinkerDeclareOutput"))
        return code;
    if (handle != 1)
        return kFakeErrorBadHandle;
    auto source = std::find_if(m_Outputs.begin(), m_Outputs.end(),
                               [&](const FakePackageOutput& o) { return o.uid == declaration.sourceUID; });
    if (source == m_Outputs.end())
        return kFakeErrorBadArgument;
    FakePackageOutput derived = *source;
    derived.uid = m_NextUID++;
    auto renumber = m_Renumber.find(declaration.sourceUID);
    if (renumber != m_Renumber.end())
    {
        const uint32_t first = derived.uid;
        derived.uid = renumber->second;
        m_Renumber.erase(renumber);
        if (m_Collision != nullptr)
            m_Collision(first, derived.uid, m_CollisionUser);
    }
    m_Outputs.push_back(derived);
    *outUID = derived.uid;
    return 0;
}

uint32_t FakeSubstanceLinker::SetConstantInput(LinkerHandle handle, uint32_t inputUID, const float value[4])
{
    if (uint32_t code = Enter("LinkerSetConstant"))
        return code;
    for (FakePackageInput& input : m_Inputs)
        if (input.uid == inputUID)
        {
            std::memcpy(input.defaultValue, value, sizeof(input.defaultValue));
            return 0;
        }
    return handle != 1 ? kFakeErrorBadHandle : kFakeErrorBadArgument;
}

uint32_t FakeSubstanceLinker::SelectOutput(LinkerHandle handle, uint32_t outputUID)
{
    if (uint32_t code = Enter("LinkerSelectOutput"))
        return code;
    if (handle != 1)
        return kFakeErrorBadHandle;
    m_Selected.push_back(outputUID);
    return 0;
}

uint32_t FakeSubstanceLinker::Link(LinkerHandle handle, const void** outData, size_t* outSize)
{
    if (uint32_t code = Enter("LinkerLink"))
        return code;
    if (handle != 1)
        return kFakeErrorBadHandle;
    std::vector<FakePackageOutput> linked;
    for (const FakePackageOutput& output : m_Outputs)
        if (m_Selected.empty() || std::find(m_Selected.begin(), m_Selected.end(), output.uid) != m_Selected.end())
            linked.push_back(output);
    m_Linked = MakeFakePackage(m_Inputs, linked);
    *outData = m_Linked.data();
    *outSize = m_Linked.size();
    return 0;
}

uint32_t FakeSubstanceLinker::ReleaseHandle(LinkerHandle handle)
{
    if (uint32_t code = Enter("LinkerReleaseHandle"))
        return code;
    return handle != 1 ? kFakeErrorBadHandle : 0;
}

uint32_t FakeSubstanceLinker::ReleaseContext(LinkerContext context)
{
    if (uint32_t code = Enter("LinkerReleaseContext"))
        return code;
    return context != 1 ? kFakeErrorBadHandle : 0;
}

// ---- Engine -----------------------------------------------------------------

FakeSubstanceEngine::Instance* FakeSubstanceEngine::Find(EngineHandle handle)
{
    auto found = m_Instances.find(handle);
    return found != m_Instances.end() ? &found->second : nullptr;
}

uint32_t FakeSubstanceEngine::CreateContext(AllocateCallback allocate, OutputDoneCallback outputDone, void* user,
                                            EngineContext* out)
{
    if (uint32_t code = Enter("EngineCreateContext"))
        return code;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    m_Allocate = allocate;
    m_OutputDone = outputDone;
    m_User = user;
    *out = 1;
    return 0;
}

uint32_t FakeSubstanceEngine::CreateHandle(EngineContext context, const void* linkedData, size_t size,
                                           EngineHandle* out)
{
    if (uint32_t code = Enter("EngineCreateHandle"))
        return code;
    if (context != 1)
        return kFakeErrorBadHandle;
    Instance instance;
    if (!ParseFakePackage(linkedData, size, instance.inputs, instance.outputs))
        return kFakeErrorBadData;
    for (const FakePackageInput& input : instance.inputs)
        instance.values.insert(instance.values.end(), input.defaultValue, input.defaultValue + 4);
    std::lock_guard<std::mutex> lock(m_StateMutex);
    *out = m_NextHandle++;
    m_Instances[*out] = std::move(instance);
    return 0;
}

uint32_t FakeSubstanceEngine::GetInputDescriptions(EngineHandle handle, InputDescription* out, size_t capacity,
                                                   size_t* count)
{
    if (uint32_t code = Enter("EngineGetInputs"))
        return code;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    Instance* instance = Find(handle);
    if (instance == nullptr)
        return kFakeErrorBadHandle;
    *count = instance->inputs.size();
    for (size_t i = 0; i < instance->inputs.size() && i < capacity; ++i)
    {
        out[i].uid = instance->inputs[i].uid;
        out[i].index = uint32_t(i);
        out[i].type = instance->inputs[i].type;
        std::memcpy(out[i].defaultValue, instance->inputs[i].defaultValue, sizeof(out[i].defaultValue));
    }
    return 0;
}

uint32_t FakeSubstanceEngine::SetInput(EngineHandle handle, uint32_t index, int32_t type, const void* value)
{
    if (uint32_t code = Enter("EngineSetInput"))
        return code;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    Instance* instance = Find(handle);
    if (instance == nullptr)
        return kFakeErrorBadHandle;
    if (index >= instance->inputs.size() || value == nullptr)
        return kFakeErrorBadArgument;
    float* slot = &instance->values[size_t(index) * 4];
    if (type == kInputImage || type == kInputString)
        slot[0] = float(*static_cast<const uint8_t*>(value));
    else if (type == kInputInteger1 || type >= kInputInteger2)
    {
        const int32_t* ints = static_cast<const int32_t*>(value);
        const int n = type == kInputInteger1 ? 1 : type - kInputInteger2 + 2;
        for (int i = 0; i < n; ++i)
            slot[i] = float(ints[i]);
    }
    else
        std::memcpy(slot, value, sizeof(float) * size_t(type + 1));
    return 0;
}

uint32_t FakeSubstanceEngine::SetInputHint(EngineHandle handle, uint32_t index)
{
    if (uint32_t code = Enter("EngineSetInputHint"))
        return code;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    Instance* instance = Find(handle);
    return instance == nullptr ? kFakeErrorBadHandle : index < instance->inputs.size() ? 0 : kFakeErrorBadArgument;
}

uint32_t FakeSubstanceEngine::RequestOutputs(EngineHandle handle, const uint32_t* outputUIDs, size_t count)
{
    if (uint32_t code = Enter("EngineRequestOutputs"))
        return code;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    Instance* instance = Find(handle);
    if (instance == nullptr)
        return kFakeErrorBadHandle;
    for (size_t i = 0; i < count; ++i)
    {
        bool known = std::any_of(instance->outputs.begin(), instance->outputs.end(),
                                 [&](const FakePackageOutput& o) { return o.uid == outputUIDs[i]; });
        if (!known)
            return kFakeErrorBadArgument;
        instance->requested.push_back(outputUIDs[i]);
    }
    return 0;
}

uint32_t FakeSubstanceEngine::ComputeSynchronously(EngineHandle handle)
{
    if (uint32_t code = Enter("EngineCompute"))
        return code;
    struct Done
    {
        uint32_t uid;
        OutputResult result;
    };
    std::vector<Done> done;
    OutputDoneCallback notify = nullptr;
    void* user = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_StateMutex);
        Instance* instance = Find(handle);
        if (instance == nullptr)
            return kFakeErrorBadHandle;
        notify = m_OutputDone;
        user = m_User;
        for (uint32_t uid : instance->requested)
        {
            const FakePackageOutput& output = *std::find_if(instance->outputs.begin(), instance->outputs.end(),
                                                            [&](const FakePackageOutput& o) { return o.uid == uid; });
            OutputResult result;
            result.width = uint16_t(output.width);
            result.height = uint16_t(output.height);
            result.mipCount = 1;
            const size_t pixels = size_t(output.width) * output.height;
            result.pixels = m_Allocate != nullptr ? m_Allocate(pixels * 4, 16) : nullptr;
            if (result.pixels != nullptr)
            {
                float base = output.inputIndex < instance->inputs.size() ? instance->values[output.inputIndex * 4] : 0;
                int value = int(std::min(std::max(base, 0.0f), 255.0f));
                uint8_t* bytes = static_cast<uint8_t*>(result.pixels);
                for (size_t p = 0; p < pixels; ++p)
                    std::memset(bytes + p * 4, uint8_t(value + int(p)), 4);
            }
            done.push_back(Done{uid, result});
        }
        instance->requested.clear();
    }
    for (const Done& d : done)
        if (notify != nullptr)
            notify(handle, d.uid, d.result, user);
    return 0;
}

uint32_t FakeSubstanceEngine::EndBatch(EngineHandle handle)
{
    if (uint32_t code = Enter("EngineEndBatch"))
        return code;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return Find(handle) != nullptr ? 0 : kFakeErrorBadHandle;
}

uint32_t FakeSubstanceEngine::SwitchHardwareResources(EngineHandle handle, const HardwareResources& resources)
{
    if (uint32_t code = Enter("EngineSwitchResources"))
        return code;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    if (Find(handle) == nullptr)
        return kFakeErrorBadHandle;
    m_LastResources = resources;
    return 0;
}

uint32_t FakeSubstanceEngine::ReleaseHandle(EngineHandle handle)
{
    if (uint32_t code = Enter("EngineReleaseHandle"))
        return code;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_Instances.erase(handle) != 0 ? 0 : kFakeErrorBadHandle;
}

uint32_t FakeSubstanceEngine::ReleaseContext(EngineContext context)
{
    if (uint32_t code = Enter("EngineReleaseContext"))
        return code;
    return context != 1 ? kFakeErrorBadHandle : 0;
}

HardwareResources FakeSubstanceEngine::LastResources() const
{
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_LastResources;
}

size_t FakeSubstanceEngine::LiveHandles() const
{
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_Instances.size();
}
} // namespace SubstancePlatform
