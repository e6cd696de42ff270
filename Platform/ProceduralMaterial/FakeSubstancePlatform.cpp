/*
 * Imitates a linker and an engine for procedural textures in memory, with a small byte format in
 * place of real packages. MakeFakePackage writes the format and ParseFakePackage reads it; linked
 * bytes in this form are what passes from linker to engine. Data goes from pushed packages through
 * declared, selected and constant settings to Link, then into an engine handle whose inputs are
 * set and whose requested outputs are computed. Calls that return a code first go through Enter,
 * which logs them and may return a planned failure before they do anything. Shared state is
 * guarded by mutexes, and the collision and output-done callbacks run after the state lock is
 * dropped.
 */
#include "Platform/ProceduralMaterial/FakeSubstancePlatform.h"

#include <algorithm>
#include <cstring>

namespace SubstancePlatform
{
namespace
{
const uint8_t kFakePackageMagic[4] = {'F', 'S', 'B', 'P'};
// Zero means success in the calls below, which is why they can return any nonzero code from Enter
// as it stands.
const uint32_t kFakeErrorBadHandle = 2;
const uint32_t kFakeErrorBadData = 3;
const uint32_t kFakeErrorBadArgument = 4;

// Writes the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void PutFakeU32(std::vector<uint8_t>& to, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        to.push_back(uint8_t(v >> (8 * i)));
}

// A cursor over borrowed bytes. at and left move together, and a read that fails moves neither.
struct FakeBlobReader
{
    const uint8_t* at;
    size_t left;
    bool U32(uint32_t& v)
    {
        if (left < 4)
            return false;
        // Bytes are widened to uint32_t before shifting, since a plain uint8_t would become a
        // signed int and a shift by 24 could reach its sign bit.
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
        // Copies the bits instead of casting the pointer, which the aliasing rules forbid. v stays
        // untouched when the read fails.
        std::memcpy(&v, &bits, 4);
        return true;
    }
};
} // namespace

// The layout is the magic, an input count, 28 bytes for each input (uid, type, constant flag, four
// floats), an output count and 16 bytes for each output. ParseFakePackage must change along with
// it.
std::vector<uint8_t> MakeFakePackage(const std::vector<FakePackageInput>& inputs,
                                     const std::vector<FakePackageOutput>& outputs)
{
    std::vector<uint8_t> blob(kFakePackageMagic, kFakePackageMagic + 4);
    PutFakeU32(blob, uint32_t(inputs.size()));
    for (const FakePackageInput& input : inputs)
    {
        PutFakeU32(blob, input.uid);
        PutFakeU32(blob, uint32_t(input.type));
        PutFakeU32(blob, input.constant);
        // Floats travel as their bit patterns, so a value read back is exactly the one written.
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
        PutFakeU32(blob, output.inputUID);
    }
    return blob;
}

// Both lists are emptied first and may be partly filled when this returns false, so callers should
// use them only after true.
bool ParseFakePackage(const void* data, size_t size, std::vector<FakePackageInput>& inputs,
                      std::vector<FakePackageOutput>& outputs)
{
    inputs.clear();
    outputs.clear();
    if (data == nullptr || size < 4 || std::memcmp(data, kFakePackageMagic, 4) != 0)
        return false;
    FakeBlobReader reader{static_cast<const uint8_t*>(data) + 4, size - 4};
    uint32_t count = 0;
    // The count is checked against the bytes left before resizing, so a broken count cannot ask
    // for a huge allocation. With 56 bytes left, at most 2 inputs pass. Dividing also avoids an
    // overflow that count * 28 could have.
    if (!reader.U32(count) || count > reader.left / 28)
        return false;
    inputs.resize(count);
    for (FakePackageInput& input : inputs)
    {
        uint32_t type = 0;
        if (!reader.U32(input.uid) || !reader.U32(type) || !reader.U32(input.constant))
            return false;
        input.type = int32_t(type);
        for (float& v : input.defaultValue)
            if (!reader.F32(v))
                return false;
    }
    // An output takes four 32-bit words, hence 16 bytes.
    if (!reader.U32(count) || count > reader.left / 16)
        return false;
    outputs.resize(count);
    for (FakePackageOutput& output : outputs)
    {
        if (!reader.U32(output.uid) || !reader.U32(output.width) || !reader.U32(output.height) ||
            !reader.U32(output.inputUID))
            return false;
        // Sizes from 1 to 4096 keep the later narrowing to uint16_t exact and the pixel buffer at
        // no more than 64 MiB.
        if (output.width == 0 || output.height == 0 || output.width > 4096 || output.height > 4096)
            return false;
    }
    // Bytes left over after the last output also make the package invalid.
    return reader.left == 0;
}

// ---- Log and failures -------------------------------------------------------

void FakeSubstanceCalls::FailCall(const std::string& name, uint32_t code)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Code 0 lifts a planned failure. Any other code stays in force for all later calls of that
    // name until it is lifted or replaced.
    if (code == 0)
        m_Failures.erase(name);
    else
        m_Failures[name] = code;
}

// Returns a copy taken under the lock, so the caller can walk it while other threads go on
// logging.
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

// The name is logged before the failure is looked up, so Count includes calls that were made to
// fail. The lock is released on return, before the caller takes m_StateMutex, so the two are not
// held together.
uint32_t FakeSubstanceCalls::Enter(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Log.push_back(name);
    auto found = m_Failures.find(name);
    return found != m_Failures.end() ? found->second : 0;
}

// ---- Linker -----------------------------------------------------------------

void FakeSubstanceLinker::RenumberOnPush(uint32_t kind, uint32_t previousUID, uint32_t newUID)
{
    std::lock_guard<std::mutex> lock(m_StateMutex);
    // Only queued here. The first push whose package holds the previous UID applies it.
    m_Renumberings.push_back(Renumbering{kind, previousUID, newUID});
}

std::vector<FakeDeclaration> FakeSubstanceLinker::Declarations() const
{
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_Declarations;
}

std::vector<std::pair<uint32_t, int32_t>> FakeSubstanceLinker::Constants() const
{
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_Constants;
}

// Contexts and handles still to be released; zero after a complete teardown, which makes it a leak
// check.
size_t FakeSubstanceLinker::LiveObjects() const
{
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_Contexts.size() + m_Handles.size();
}

// Takes no lock. Callers hold m_StateMutex and must not use the pointer after letting go of it or
// erasing the handle.
FakeSubstanceLinker::Handle* FakeSubstanceLinker::FindHandle(LinkerHandle handle)
{
    auto found = m_Handles.find(handle);
    return found != m_Handles.end() ? &found->second : nullptr;
}

uint32_t FakeSubstanceLinker::CreateContext(uint32_t apiVersion, uint32_t target, LinkerContext* out)
{
    if (uint32_t code = Enter("LinkerCreateContext"))
        return code;
    if (apiVersion == 0)
        return kFakeErrorBadArgument;
    (void)target;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    *out = m_NextObject++;
    // Contexts and handles draw from one counter, so a context's number is not found among the
    // handles, nor the other way round.
    m_Contexts[*out] = Context();
    return 0;
}

uint32_t FakeSubstanceLinker::SetCallback(LinkerContext context, uint32_t index, LinkerUIDCallback callback, void* user)
{
    if (uint32_t code = Enter("LinkerSetCallback"))
        return code;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    auto found = m_Contexts.find(context);
    if (found == m_Contexts.end())
        return kFakeErrorBadHandle;
    if (index != kLinkerCallbackUIDCollision)
        return kFakeErrorBadArgument;
    // A second call replaces the earlier callback, as one is kept for each context.
    found->second.callback = callback;
    found->second.user = user;
    return 0;
}

uint32_t FakeSubstanceLinker::CreateHandle(LinkerContext context, LinkerHandle* out)
{
    if (uint32_t code = Enter("LinkerCreateHandle"))
        return code;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    if (m_Contexts.count(context) == 0)
        return kFakeErrorBadHandle;
    *out = m_NextObject++;
    m_Handles[*out].context = context;
    return 0;
}

// Parses before looking up the handle, so bad data is reported even when the handle is bad as
// well. Nothing is added to the handle in either case.
uint32_t FakeSubstanceLinker::PushAssemblyFromMemory(LinkerHandle handle, const void* data, size_t size)
{
    if (uint32_t code = Enter("LinkerPushAssembly"))
        return code;
    std::vector<FakePackageInput> inputs;
    std::vector<FakePackageOutput> outputs;
    if (!ParseFakePackage(data, size, inputs, outputs))
        return kFakeErrorBadData;
    // Remembers what was renumbered so that it can be reported once the lock is gone.
    struct Change
    {
        uint32_t kind, previous, next;
    };
    std::vector<Change> changes;
    LinkerUIDCallback callback = nullptr;
    void* user = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_StateMutex);
        Handle* linker = FindHandle(handle);
        if (linker == nullptr)
            return kFakeErrorBadHandle;
        // Renumberings apply in the order they were queued, to UIDs already changed by earlier
        // ones. With 5 to 6 and then 6 to 7 queued for outputs, an output 5 ends as 7 and both
        // changes are reported.
        for (auto it = m_Renumberings.begin(); it != m_Renumberings.end();)
        {
            bool applied = false;
            // Kind 0 renumbers outputs and kind 1 inputs. Entries of another kind match nothing
            // and stay queued.
            if (it->kind == 0)
                for (FakePackageOutput& output : outputs)
                    if (output.uid == it->previous)
                    {
                        output.uid = it->next;
                        applied = true;
                    }
            if (it->kind == 1)
                for (FakePackageInput& input : inputs)
                    if (input.uid == it->previous)
                    {
                        // Outputs that refer to this input must follow first, because the
                        // comparison needs the old UID that is overwritten just after.
                        for (FakePackageOutput& output : outputs)
                            if (output.inputUID == input.uid)
                                output.inputUID = it->next;
                        input.uid = it->next;
                        applied = true;
                    }
            // An applied entry is used up and erase gives the next position. One that matched
            // nothing waits for a later push.
            if (applied)
            {
                changes.push_back(Change{it->kind, it->previous, it->next});
                it = m_Renumberings.erase(it);
            }
            else
                ++it;
        }
        // Appends, so several packages pushed to one handle are linked together.
        linker->inputs.insert(linker->inputs.end(), inputs.begin(), inputs.end());
        linker->outputs.insert(linker->outputs.end(), outputs.begin(), outputs.end());
        const Context& context = m_Contexts[linker->context];
        callback = context.callback;
        user = context.user;
    }
    // Called without the lock, so the callback may call the linker again. std::mutex cannot be
    // locked twice by one thread.
    for (const Change& change : changes)
        if (callback != nullptr)
            callback(user, change.kind, change.previous, change.next);
    return 0;
}

// Adds a new output that copies the source's size and input under a fresh UID, and records the
// arguments for Declarations. Failed calls are not recorded.
uint32_t FakeSubstanceLinker::DeclareOutput(LinkerHandle handle, int32_t engineFormat, int32_t mipmaps, int32_t mode,
                                            const ChannelMapping& mapping, uint32_t* outUID)
{
    if (uint32_t code = Enter("LinkerDeclareOutput"))
        return code;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    Handle* linker = FindHandle(handle);
    if (linker == nullptr)
        return kFakeErrorBadHandle;
    // The source is the UID most channels name (the colour channels).
    uint32_t source = mapping.channels[0].sourceUID;
    // A UID named by at least two channels wins: {7, 7, 7, 9} gives 7. If all four differ, channel
    // 0 stays the source, and with two pairs the later pair wins.
    for (int i = 0; i < 4; ++i)
    {
        int same = 0;
        for (int j = 0; j < 4; ++j)
            same += mapping.channels[j].sourceUID == mapping.channels[i].sourceUID ? 1 : 0;
        if (same >= 2)
            source = mapping.channels[i].sourceUID;
    }
    auto found = std::find_if(linker->outputs.begin(), linker->outputs.end(),
                              [&](const FakePackageOutput& o) { return o.uid == source; });
    if (found == linker->outputs.end())
        return kFakeErrorBadArgument;
    // A copy is needed because push_back below may move the vector's storage and leave found
    // dangling.
    FakePackageOutput derived = *found;
    derived.uid = m_NextUID++;
    // Lets Link keep the derived output when only its source was selected.
    linker->derivedFrom[derived.uid] = source;
    linker->outputs.push_back(derived);
    *outUID = derived.uid;
    FakeDeclaration declaration;
    declaration.engineFormat = engineFormat;
    declaration.mipmaps = mipmaps;
    declaration.mode = mode;
    declaration.mapping = mapping;
    declaration.answeredUID = derived.uid;
    m_Declarations.push_back(declaration);
    return 0;
}

// Overwrites the input's default and marks it constant. The mark travels in the linked package and
// makes the engine leave the input out of those it offers.
uint32_t FakeSubstanceLinker::SetConstantInput(LinkerHandle handle, uint32_t inputUID, const int32_t value[4])
{
    if (uint32_t code = Enter("LinkerSetConstant"))
        return code;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    Handle* linker = FindHandle(handle);
    if (linker == nullptr)
        return kFakeErrorBadHandle;
    bool found = false;
    // Does not stop at the first match, since packages pushed together may contain the same UID.
    for (FakePackageInput& input : linker->inputs)
        if (input.uid == inputUID)
        {
            for (int i = 0; i < 4; ++i)
                input.defaultValue[i] = float(value[i]);
            input.constant = 1;
            found = true;
        }
    if (!found)
        return kFakeErrorBadArgument;
    // The record for Constants keeps just the first of the four components.
    m_Constants.emplace_back(inputUID, value[0]);
    return 0;
}

uint32_t FakeSubstanceLinker::SelectOutputs(LinkerHandle handle, uint32_t mode, uint32_t uid)
{
    // The log name depends on the mode, so clearing and selecting can be counted and made to fail
    // separately. Modes other than clear are logged as a selection, even one refused below.
    if (uint32_t code = Enter(mode == kLinkerSelectClear ? "LinkerSelectClear" : "LinkerSelectOne"))
        return code;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    Handle* linker = FindHandle(handle);
    if (linker == nullptr)
        return kFakeErrorBadHandle;
    if (mode == kLinkerSelectClear)
    {
        linker->selected.clear();
        return 0;
    }
    if (mode != kLinkerSelectOne)
        return kFakeErrorBadArgument;
    linker->selected.push_back(uid);
    return 0;
}

// Hands out a pointer into the handle's own buffer. It holds until the next Link on this handle or
// its release, and the caller does not free it.
uint32_t FakeSubstanceLinker::Link(LinkerHandle handle, const void** outData, size_t* outSize)
{
    if (uint32_t code = Enter("LinkerLink"))
        return code;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    Handle* linker = FindHandle(handle);
    if (linker == nullptr)
        return kFakeErrorBadHandle;
    auto selected = [&](uint32_t uid) {
        return std::find(linker->selected.begin(), linker->selected.end(), uid) != linker->selected.end();
    };
    std::vector<FakePackageOutput> linked;
    // With nothing selected all outputs are linked. Say output 500 was derived from 10: selecting
    // 10 keeps both, selecting 500 keeps 500 alone. Inputs are all kept, whatever is selected.
    for (const FakePackageOutput& output : linker->outputs)
    {
        auto source = linker->derivedFrom.find(output.uid);
        if (linker->selected.empty() || selected(output.uid) ||
            (source != linker->derivedFrom.end() && selected(source->second)))
            linked.push_back(output);
    }
    linker->linked = MakeFakePackage(linker->inputs, linked);
    *outData = linker->linked.data();
    *outSize = linker->linked.size();
    return 0;
}

// Also frees the bytes that Link returned for this handle. A second release finds nothing and
// reports a bad handle.
uint32_t FakeSubstanceLinker::ReleaseHandle(LinkerHandle handle)
{
    if (uint32_t code = Enter("LinkerReleaseHandle"))
        return code;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_Handles.erase(handle) != 0 ? 0 : kFakeErrorBadHandle;
}

// Handles made from the context are not released with it; they still count in LiveObjects.
uint32_t FakeSubstanceLinker::ReleaseContext(LinkerContext context)
{
    if (uint32_t code = Enter("LinkerReleaseContext"))
        return code;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_Contexts.erase(context) != 0 ? 0 : kFakeErrorBadHandle;
}

// ---- Engine -----------------------------------------------------------------

FakeSubstanceEngine::Instance* FakeSubstanceEngine::Find(EngineHandle handle)
{
    // Needs m_StateMutex held by the caller, as it takes no lock itself.
    auto found = m_Instances.find(handle);
    return found != m_Instances.end() ? &found->second : nullptr;
}

// There is a single context, whose number is 1. Calling again replaces the callbacks for all
// handles.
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
    // Built completely before the lock is taken, so a package that does not parse leaves no trace
    // in m_Instances.
    Instance instance;
    if (!ParseFakePackage(linkedData, size, instance.inputs, instance.outputs))
        return kFakeErrorBadData;
    // values holds four floats for each input, constants included, while offered lists the
    // positions of the others. With a constant second input of three, offered is {0, 2}: public
    // index 1 is the third input, whose values start at 8.
    for (size_t i = 0; i < instance.inputs.size(); ++i)
    {
        instance.values.insert(instance.values.end(), instance.inputs[i].defaultValue, instance.inputs[i].defaultValue + 4);
        if (instance.inputs[i].constant == 0)
            instance.offered.push_back(i);
    }
    std::lock_guard<std::mutex> lock(m_StateMutex);
    *out = m_NextHandle++;
    m_Instances[*out] = std::move(instance);
    return 0;
}

// i counts the offered inputs, not all of them, and is the same index that SetInput takes. The
// default comes from the package, not from values set since.
uint32_t FakeSubstanceEngine::GetInputDescription(EngineHandle handle, uint32_t i, InputDescription* out)
{
    if (uint32_t code = Enter("EngineGetInput"))
        return code;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    Instance* instance = Find(handle);
    if (instance == nullptr)
        return kFakeErrorBadHandle;
    if (i >= instance->offered.size() || out == nullptr)
        return kFakeErrorBadArgument;
    const FakePackageInput& input = instance->inputs[instance->offered[i]];
    out->uid = input.uid;
    out->index = i;
    out->type = input.type;
    std::memcpy(out->defaultValue, input.defaultValue, sizeof(out->defaultValue));
    return 0;
}

// Stores a value as floats, four slots to an input. Components beyond those the type has keep
// their earlier value, and value must point to at least as many elements as the type calls for.
uint32_t FakeSubstanceEngine::SetInput(EngineHandle handle, uint32_t index, int32_t type, const void* value)
{
    if (uint32_t code = Enter("EngineSetInput"))
        return code;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    Instance* instance = Find(handle);
    if (instance == nullptr)
        return kFakeErrorBadHandle;
    if (index >= instance->offered.size() || value == nullptr)
        return kFakeErrorBadArgument;
    // offered turns the public index into a position among all inputs, and four floats belong to
    // each.
    float* slot = &instance->values[instance->offered[index] * 4];
    const size_t before = m_InputsSet.size();
    // Images and strings are reduced to their first byte, which is enough for a changed input to
    // show in the computed pixels.
    if (type == kInputImage || type == kInputString)
        slot[0] = float(*static_cast<const uint8_t*>(value));
    else if (type == kInputInteger1 || (type >= kInputInteger2 && type <= kInputInteger4))
    {
        const int32_t* ints = static_cast<const int32_t*>(value);
        // The types for 2 to 4 integers are taken to be consecutive, so kInputInteger3 gives n =
        // 3. The single integer lies apart from them and is handled on its own.
        const int n = type == kInputInteger1 ? 1 : type - kInputInteger2 + 2;
        for (int i = 0; i < n; ++i)
            slot[i] = float(ints[i]);
    }
    else if (type >= kInputFloat1 && type <= kInputFloat4)
        std::memcpy(slot, value, sizeof(float) * size_t(type + 1));
    else
        return kFakeErrorBadArgument;
    if (m_InputsSet.size() == before)
        m_InputsSet.emplace_back(index, slot[0]);
    return 0;
}

std::vector<uint32_t> FakeSubstanceEngine::LastRequest() const
{
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_LastRequest;
}

// Pairs the offered index with the first component stored, in the order of the SetInput calls.
std::vector<std::pair<uint32_t, float>> FakeSubstanceEngine::InputsSet() const
{
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_InputsSet;
}

// Checks handle and index but stores nothing, so a hint leaves the computed pixels unchanged.
uint32_t FakeSubstanceEngine::SetInputHint(EngineHandle handle, uint32_t index)
{
    if (uint32_t code = Enter("EngineSetInputHint"))
        return code;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    Instance* instance = Find(handle);
    return instance == nullptr ? kFakeErrorBadHandle : index < instance->offered.size() ? 0 : kFakeErrorBadArgument;
}

uint32_t FakeSubstanceEngine::RequestOutputs(EngineHandle handle, uint32_t flags, const uint32_t* outputUIDs,
                                             size_t count)
{
    // Hints have their own log name and are checked like requests, but they neither queue outputs
    // nor change LastRequest.
    const bool hint = (flags & kRequestHint) != 0;
    if (uint32_t code = Enter(hint ? "EngineRequestOutputsHint" : "EngineRequestOutputs"))
        return code;
    if ((flags & kRequestByUID) == 0)
        return kFakeErrorBadArgument;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    Instance* instance = Find(handle);
    if (instance == nullptr)
        return kFakeErrorBadHandle;
    // Stored before the UIDs are checked, so LastRequest also shows a request that is then
    // refused.
    if (!hint)
        m_LastRequest.assign(outputUIDs, outputUIDs + count);
    // Stops at the first unknown UID, and those before it stay queued. With {1, 99, 2} and 99
    // unknown, 1 is still computed later.
    for (size_t i = 0; i < count; ++i)
    {
        bool known = std::any_of(instance->outputs.begin(), instance->outputs.end(),
                                 [&](const FakePackageOutput& o) { return o.uid == outputUIDs[i]; });
        if (!known)
            return kFakeErrorBadArgument;
        // An output requested twice before a compute is queued once, so it is delivered once.
        if (!hint && std::find(instance->requested.begin(), instance->requested.end(), outputUIDs[i]) ==
                         instance->requested.end())
            instance->requested.push_back(outputUIDs[i]);
    }
    return 0;
}

// Fills the queued outputs under the lock, then reports them on the calling thread before it
// returns.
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
            // The search cannot come up empty: RequestOutputs queues only known UIDs, and an
            // instance's outputs do not change after CreateHandle.
            const FakePackageOutput& output = *std::find_if(instance->outputs.begin(), instance->outputs.end(),
                                                            [&](const FakePackageOutput& o) { return o.uid == uid; });
            OutputResult result;
            result.width = uint16_t(output.width);
            result.height = uint16_t(output.height);
            result.mipCount = 1;
            const size_t pixels = size_t(output.width) * output.height;
            // Four bytes a pixel, aligned to 16. The allocator runs with m_StateMutex held, so it
            // must not call the engine. Without memory, pixels stays null and the output is still
            // reported.
            result.pixels = m_Allocate != nullptr ? m_Allocate(pixels * 4, 16) : nullptr;
            if (result.pixels != nullptr)
            {
                float base = 0.0f;
                // The base is the first component of the input that the output refers to, constant
                // or not. It stays 0 when no input has that UID.
                for (size_t i = 0; i < instance->inputs.size(); ++i)
                    if (instance->inputs[i].uid == output.inputUID)
                        base = instance->values[i * 4];
                int value = int(std::min(std::max(base, 0.0f), 255.0f));
                uint8_t* bytes = static_cast<uint8_t*>(result.pixels);
                // Pixel p gets value + p in all four bytes, wrapping at 256: with value 250, pixel
                // 10 holds 4. A test can thus tell both the input and the position from the bytes.
                for (size_t p = 0; p < pixels; ++p)
                    std::memset(bytes + p * 4, uint8_t(value + int(p)), 4);
            }
            done.push_back(Done{uid, result});
        }
        // Empties the queue, so the next compute delivers just what is requested from now on.
        instance->requested.clear();
    }
    // Works from local copies with the lock released, so the callback may call the engine, even to
    // release this handle. The engine keeps no pointer to the pixels.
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
    // One record serves the whole engine, so a switch on any handle replaces it.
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

// Checks the number alone. Instances and callbacks stay as they are, so handles left open still
// count in LiveHandles.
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
