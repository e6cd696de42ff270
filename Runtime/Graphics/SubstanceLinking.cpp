/*
 * Links the packages of several procedural materials into one block of engine data and opens a
 * single engine handle on it, which the materials then share. PackSubstances pushes each
 * material's assembly, declares its outputs in the wanted format and channel order, links the
 * batch and finally looks up each input's engine index. Identifiers can collide when packages are
 * combined, so the linker's callback rewrites the linked identifiers of whichever material
 * g_LinkingMaterial points at, and that pointer must be set before anything is pushed. A failure
 * marks the affected materials broken, and a failure of the shared steps marks the whole batch.
 */
#include "Runtime/Graphics/SubstanceLinking.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>
#include <string>

using namespace SubstancePlatform;

namespace
{
const uint32_t kSubstanceLinkerVersion = 0x10001;
const uint32_t kSubstanceLinkerTarget = 27;
const int32_t kSubstanceDeclareMode = 2;

// The material whose identifiers the linker's callback rewrites; valid only
// while the worker links it.
ProceduralMaterialData* g_LinkingMaterial = nullptr;

void LinkError(const std::string& message, InstanceID id = kInstanceIDNone)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, id);
}

void LinkWarning(const std::string& message)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning);
}

// A 64-bit output identifier holds the package's own identifier in the high half and the linked
// one in the low half. The high half stays fixed, so a material can be linked again from it.
uint32_t HighHalf(uint64_t uid)
{
    return uint32_t(uid >> 32);
}

void SetLowHalf(uint64_t& uid, uint32_t low)
{
    // Replaces only the linked half: 0x0000000700000007 with a low half of 0x20 becomes
    // 0x0000000700000020.
    uid = (uid & ~0xFFFFFFFFull) | low;
}

void MarkFailed(ProceduralMaterialData& data)
{
    data.m_Flags |= kSubstanceBroken;
}

template<class List>
void MarkAllFailed(List& list)
{
    for (ProceduralMaterialData* data : list)
        MarkFailed(*data);
}

SubstancePackageData* PackageOf(const ProceduralMaterialData& data)
{
    return static_cast<SubstancePackageData*>(data.GetPackageData());
}

// A linker context with the identifier callback and a handle on it.
struct SubstanceLinkerSession
{
    ISubstanceLinker& linker;
    LinkerContext context = 0;
    LinkerHandle handle = 0;
    // Success is kept in flags of its own instead of being read from the values, so zero is not
    // taken to mean that nothing was made.
    bool hasContext = false;
    bool hasHandle = false;

    explicit SubstanceLinkerSession(ISubstanceLinker& l) : linker(l) {}
    // The handle was made from the context and so is released first. After an Open that failed
    // halfway only the part that exists is released.
    ~SubstanceLinkerSession()
    {
        if (hasHandle)
            linker.ReleaseHandle(handle);
        if (hasContext)
            linker.ReleaseContext(context);
    }
    bool Open()
    {
        hasContext = linker.CreateContext(kSubstanceLinkerVersion, kSubstanceLinkerTarget, &context) == 0;
        // The callback is installed before the handle exists, so no assembly can be pushed without
        // it.
        if (!hasContext ||
            linker.SetCallback(context, kLinkerCallbackUIDCollision, &OnLinkerUIDCollision, nullptr) != 0)
            return false;
        hasHandle = linker.CreateHandle(context, &handle) == 0;
        return hasHandle;
    }
};

// Reads the engine's identifiers of the package's inputs from a trial link
// of the package alone; false when the trial linker cannot be made.
bool ResolveInputIdentifiers(ISubstanceLinker& linker, ISubstanceEngine* engine, EngineContext engineContext,
                             ProceduralMaterialData& copy, const SubstancePackageData& package)
{
    // A session of its own keeps this package out of the one that links the batch. It is closed on
    // every return.
    SubstanceLinkerSession trial(linker);
    const void* linked = nullptr;
    size_t size = 0;
    if (!trial.Open() || linker.PushAssemblyFromMemory(trial.handle, package.assembly.data(), package.assembly.size()) != 0 ||
        linker.Link(trial.handle, &linked, &size) != 0)
        return false;
    EngineHandle handle = 0;
    // Still true without an engine or an engine handle: the identifiers simply keep their values,
    // and the caller goes on.
    if (engine == nullptr || engine->CreateHandle(engineContext, linked, size, &handle) != 0)
        return true;
    for (SubstanceInput& input : copy.m_Inputs)
    {
        InputDescription description;
        // Relies on internalIndex already being the input's position in the package linked alone.
        // An input the engine cannot describe keeps its identifier.
        if (engine->GetInputDescription(handle, input.internalIndex, &description) == 0)
            input.internalIdentifier = description.uid;
    }
    engine->ReleaseHandle(handle);
    return true;
}

bool IsLinkerConstantInput(const ProceduralMaterialData& data, const SubstanceInput& input)
{
    // These two inputs become constants of the linked data when the flag is set, so PackSubstances
    // both writes their values into the linker and accepts that the engine no longer lists them.
    return (data.m_Flags & kSubstanceApplyEngineInputsOnly) != 0 &&
           (input.name == "$outputsize" || input.name == "$randomseed");
}

bool CopyLinkedData(SubstanceEngineInstance* instance, const void* data, size_t size,
                    dynamic_array<ProceduralMaterialData*>& batch)
{
    // On failure this marks the batch and releases the instance as well, so a caller that gets
    // false must return without touching either.
    SubstanceLinkedData* block = NewSharedObject<SubstanceLinkedData>(kMemSubstance);
    if (block == nullptr || !block->Assign(data, size))
    {
        if (block != nullptr)
            block->ReleaseThreadSafe();
        LinkError("Could not allocate memory for Substance linked data");
        MarkAllFailed(batch);
        instance->ReleaseThreadSafe();
        return false;
    }
    instance->SetLinkedData(block);
    // Drops the reference from creation; the block lives on through the instance.
    block->ReleaseThreadSafe();
    return true;
}
} // namespace

// ---- Linked data and package data --------------------------------------------

SubstanceLinkedData::~SubstanceLinkedData()
{
    if (m_Data != nullptr)
        MemoryFree(m_Data, kMemSubstance);
}

bool SubstanceLinkedData::Assign(const void* bytes, size_t size)
{
    // At least one byte is requested, so empty data still gives a valid pointer and null means
    // only that memory ran out.
    void* memory = MemoryAllocate(size > 0 ? size : 1, 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory,
                                  __FILE__, __LINE__);
    if (memory == nullptr)
        return false;
    if (size > 0)
        std::memcpy(memory, bytes, size);
    // The old memory is freed only after the new is filled, so a failed call leaves the previous
    // data in place, and bytes may even point into it.
    if (m_Data != nullptr)
        MemoryFree(m_Data, kMemSubstance);
    m_Data = memory;
    m_Size = size;
    return true;
}

SubstancePackageData::SubstancePackageData(MemLabel label) : SharedObject(label), assembly(label)
{
}

SubstancePackageData::~SubstancePackageData()
{
    // The map owns one reference to each block. An instance that still uses a block holds its own.
    for (auto& entry : m_LinkedData)
        entry.second->ReleaseThreadSafe();
}

bool SubstancePackageData::StoreLinkedData(const char* prototypeName, const void* data, size_t size)
{
    // A stored block is not replaced, since instances may have been given it already. The caller
    // gets false and keeps its own data.
    if (m_LinkedData.count(prototypeName) != 0)
    {
        LinkWarning("Trying to save linked substance data to a package that already has it");
        return false;
    }
    SubstanceLinkedData* block = NewSharedObject<SubstanceLinkedData>(kMemSubstance);
    if (block == nullptr || !block->Assign(data, size))
    {
        if (block != nullptr)
            block->ReleaseThreadSafe();
        LinkWarning("Could not allocate memory for a Substance package linked data");
        return false;
    }
    // The reference from creation passes to the map here, so it is not released on this path.
    m_LinkedData[prototypeName] = block;
    return true;
}

SubstanceLinkedData* SubstancePackageData::FindLinkedData(const char* prototypeName) const
{
    // The pointer is borrowed from the package; nothing is added to its count.
    auto found = m_LinkedData.find(prototypeName);
    return found != m_LinkedData.end() ? found->second : nullptr;
}

// ---- Output declaration ------------------------------------------------------------

int SubstanceEngineFormatFor(int deviceFormat)
{
    // Formats 32 and 33 share one engine format. Any format not listed gives 0, and that includes
    // 5, whose channel order MakeSubstanceChannelMapping arranges.
    switch (deviceFormat)
    {
    case 10: return 1;
    case 12: return 17;
    case 19: return 80;
    case 20: return 64;
    case 32:
    case 33: return 7;
    case 34: return 11;
    default: return 0;
    }
}

ChannelMapping MakeSubstanceChannelMapping(const SubstanceOutput& output)
{
    // Each channel names a source output, a channel of it, and the values that 0 and 1 map to: 0
    // and 1 copy, 1 and 0 invert, 1 and 1 give a constant one. useFloats is set whenever a mapping
    // other than the plain copy is used. Modes 3 and 4 take all channels from the output itself
    // and ignore its alpha source.
    const uint32_t self = output.LinkedUID();
    ChannelSource r{self, 0, 0.0f, 1.0f}, g{self, 1, 0.0f, 1.0f}, b{self, 2, 0.0f, 1.0f}, a{self, 3, 0.0f, 1.0f};
    uint32_t useFloats = 0;
    if (output.usageMode == 4)
    {
        g = ChannelSource{self, 1, 1.0f, 0.0f};
        useFloats = 1;
    }
    else if (output.usageMode == 3)
    {
        // Red and blue become one, green is inverted and alpha takes red. A pixel with red 0.2 and
        // green 0.3 comes out as 1, 0.7, 1, 0.2.
        r = ChannelSource{self, 1, 1.0f, 1.0f};
        g = ChannelSource{self, 1, 1.0f, 0.0f};
        b = ChannelSource{self, 1, 1.0f, 1.0f};
        a = ChannelSource{self, 0, 0.0f, 1.0f};
        useFloats = 1;
    }
    else
    {
        // The cast takes the low half, the alpha source's linked identifier. Without a source, or
        // with a zero identifier, the output supplies its own alpha.
        const uint32_t alphaUID = uint32_t(output.m_AlphaSourceUID);
        a.sourceUID = output.AlphaSource != 0 && alphaUID != 0 ? alphaUID : self;
        a.channel = output.AlphaSourceIsGrayscale ? 0 : 3;
        if (output.m_AlphaSourceIsInverted)
        {
            a.valueAt0 = 1.0f;
            a.valueAt1 = 0.0f;
            useFloats = 1;
        }
    }
    ChannelMapping mapping;
    // Format 5 stores alpha first, so all four channels move along by one place.
    const bool argb = output.deviceFormat == 5;
    mapping.channels[0] = argb ? a : r;
    mapping.channels[1] = argb ? r : g;
    mapping.channels[2] = argb ? g : b;
    mapping.channels[3] = argb ? b : a;
    mapping.useFloats = useFloats;
    return mapping;
}

uint32_t ShuffleOutputs(ISubstanceLinker& linker, LinkerHandle handle, dynamic_array<SubstanceOutput>& outputs,
                        std::vector<SubstanceInput>& inputs)
{
    for (SubstanceOutput& output : outputs)
    {
        // The identifier from before the declaration is kept because SetLinkedUID below overwrites
        // it, and PackSubstances later passes it to SelectOutputs. The mapping must also be built
        // before that, as it reads from the original output.
        output.shuffleSource = output.LinkedUID();
        const ChannelMapping mapping = MakeSubstanceChannelMapping(output);
        uint32_t uid = 0;
        const uint32_t result = linker.DeclareOutput(handle, SubstanceEngineFormatFor(output.deviceFormat),
                                                     output.m_Mipmaps, kSubstanceDeclareMode, mapping, &uid);
        // Outputs before the failing one already carry their new identifiers, so the material
        // cannot be used; the caller marks it broken.
        if (result != 0)
            return result;
        output.SetLinkedUID(uid);
        if (output.AlphaSource != 0)
        {
            // An input that alters the alpha source alters this output too. If output 9 takes its
            // alpha from output 7, every input listing 7 also gets 9, and a change to it then
            // recomputes both.
            const uint32_t alphaSource = HighHalf(output.m_AlphaSourceUID);
            for (SubstanceInput& input : inputs)
                if (input.alteredTexturesUID.count(alphaSource) != 0)
                    input.alteredTexturesUID.insert(output.PackageUID());
        }
    }
    return 0;
}

void* OnLinkerUIDCollision(void* user, uint32_t kind, uint32_t previousUID, uint32_t newUID)
{
    // The linker calls this while an assembly is pushed. Kind 0 is an output and kind 1 an input.
    // With no material being linked there is nothing to rewrite.
    ProceduralMaterialData* data = g_LinkingMaterial;
    if (data == nullptr)
        return user;
    if (kind == 0)
    {
        // Matches on the package half, which does not change, and writes the linked half. All
        // outputs are visited because several may take their alpha from the renamed one.
        for (SubstanceOutput& output : data->outputs)
        {
            if (output.PackageUID() == previousUID)
                output.SetLinkedUID(newUID);
            if (HighHalf(output.m_AlphaSourceUID) == previousUID)
                SetLowHalf(output.m_AlphaSourceUID, newUID);
        }
    }
    else if (kind == 1)
    {
        // Only linkedIdentifier changes; internalIdentifier stays as the key for later links.
        for (SubstanceInput& input : data->m_Inputs)
            if (input.internalIdentifier == previousUID)
            {
                input.linkedIdentifier = newUID;
                break;
            }
    }
    return user;
}

// ---- The linking pass ----------------------------------------------------------------

void SubstanceSystem::PackSubstances(dynamic_array<ProceduralMaterialData*>& list)
{
    if (list.empty())
        return;
    ISubstanceLinker& linker = *m_Linker;
    // Clears the marks on every way out, since packages outlive the pass and a leftover mark would
    // make the next pass skip a push into its new linker handle. It is declared before the session
    // and so runs after the session has closed.
    struct PassEnd
    {
        dynamic_array<ProceduralMaterialData*>& list;
        ~PassEnd()
        {
            g_LinkingMaterial = nullptr;
            for (ProceduralMaterialData* data : list)
                if (SubstancePackageData* package = PackageOf(*data))
                {
                    package->pushed = false;
                    package->pushedPrototypes.clear();
                }
        }
    } passEnd{list};
    SubstanceLinkerSession session(linker);
    if (!session.Open())
    {
        LinkError("Failed to initialize substance linker");
        MarkAllFailed(list);
        return;
    }

    dynamic_array<ProceduralMaterialData*> batch(kMemTempAlloc);
    batch.reserve(list.size());
    for (ProceduralMaterialData* copy : list)
    {
        // Materials skipped here are not in the batch, so later failures of the shared steps do
        // not mark them.
        if ((copy->m_Flags & kSubstanceBroken) != 0 || copy->m_LoadingBehavior == kProceduralLoadingBakeAndDiscard)
            continue;
        g_LinkingMaterial = copy;
        // Returns to the package's identifiers, dropping those of an earlier link. This and the
        // two resets below come before the push, whose callback would otherwise have its new
        // values overwritten.
        for (SubstanceOutput& output : copy->outputs)
            output.SetLinkedUID(output.PackageUID());
        SubstancePackageData* package = PackageOf(*copy);
        // A zero in the first input stands for all of them: the identifiers are resolved together,
        // once, by a trial link.
        if (package != nullptr && !copy->m_Inputs.empty() && copy->m_Inputs[0].internalIdentifier == 0 &&
            !ResolveInputIdentifiers(linker, m_Engine, m_EngineContext, *copy, *package))
        {
            LinkError("Failed to initialize substance linker", copy->owner);
            MarkFailed(*copy);
            continue;
        }
        for (SubstanceInput& input : copy->m_Inputs)
            input.linkedIdentifier = input.internalIdentifier;
        for (SubstanceOutput& output : copy->outputs)
            SetLowHalf(output.m_AlphaSourceUID, HighHalf(output.m_AlphaSourceUID));
        const std::string prototype = copy->m_PrototypeName.c_str();
        // Different prototypes of one package share a single push, but a prototype seen before
        // needs another. For materials A, B and A of one package, the first A pushes, B reuses
        // that push, and the second A pushes again and has its clashing identifiers renamed by the
        // callback.
        if (package == nullptr || !package->pushed || package->pushedPrototypes.count(prototype) != 0)
        {
            if (package == nullptr ||
                linker.PushAssemblyFromMemory(session.handle, package->assembly.data(), package->assembly.size()) != 0)
            {
                LinkError("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", copy->owner);
                MarkFailed(*copy);
                continue;
            }
        }
        package->pushed = true;
        package->pushedPrototypes.insert(prototype);
        const uint32_t shuffled = ShuffleOutputs(linker, session.handle, copy->outputs, copy->m_Inputs);
        if (shuffled != 0)
        {
            LinkError("Failed to pack substance (ShuffleOutputs, " + std::to_string(int32_t(shuffled)) + ")",
                      copy->owner);
            MarkFailed(*copy);
            continue;
        }
        if ((copy->m_Flags & kSubstanceApplyEngineInputsOnly) != 0)
        {
            for (const SubstanceInput& input : copy->m_Inputs)
            {
                if (!IsLinkerConstantInput(*copy, input))
                    continue;
                int32_t value[4];
                // The linker takes four integers whatever the input's type, so fractions are cut
                // off.
                for (int i = 0; i < 4; ++i)
                    value[i] = int32_t(input.value.scalar[i]);
                if (linker.SetConstantInput(session.handle, input.linkedIdentifier, value) != 0)
                    break;
            }
        }
        batch.push_back(copy);
    }
    g_LinkingMaterial = nullptr;

    if (!batch.empty() && linker.SelectOutputs(session.handle, kLinkerSelectClear, 0) != 0)
    {
        LinkError("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
        MarkAllFailed(batch);
        return;
    }
    // Runs backwards so that erasing entry k moves only entries already visited. One refused
    // output removes its whole material, while the others stay in the batch.
    for (size_t k = batch.size(); k-- > 0;)
    {
        ProceduralMaterialData* copy = batch[k];
        for (const SubstanceOutput& output : copy->outputs)
        {
            const uint32_t result = linker.SelectOutputs(session.handle, kLinkerSelectOne, output.shuffleSource);
            if (result != 0)
            {
                LinkError("Failed to pack substance (Substance_Linker_Select_Select, " +
                              std::to_string(int32_t(result)) + ")",
                          copy->owner);
                MarkFailed(*copy);
                batch.erase(batch.begin() + k);
                break;
            }
        }
    }
    if (batch.empty())
        return;

    SubstanceEngineInstance* instance = NewSharedObject<SubstanceEngineInstance>(kMemSubstance, EngineHandle(0));
    if (instance == nullptr)
    {
        LinkError("Could not allocate memory for Substance data (PackSubstances)");
        MarkAllFailed(batch);
        return;
    }
    ProceduralMaterialData& first = *batch[0];
    SubstancePackageData* firstPackage = PackageOf(first);
    // A clone linked alone gives data that depends only on its prototype, so the package keeps it
    // and later clones skip the link. The package cannot be null here, because a material without
    // one was dropped before it reached the batch.
    const bool singleClone = batch.size() == 1 && (first.m_Flags & kSubstanceCloned) != 0;
    SubstanceLinkedData* stored = singleClone ? firstPackage->FindLinkedData(first.m_PrototypeName.c_str()) : nullptr;
    const void* linked = nullptr;
    size_t linkedSize = 0;
    if (stored == nullptr && linker.Link(session.handle, &linked, &linkedSize) != 0)
    {
        LinkError("Failed to pack substances (substanceLinkerHandleLink)", first.owner);
        MarkAllFailed(batch);
        instance->ReleaseThreadSafe();
        return;
    }
    if (singleClone)
    {
        // The block is looked up again after storing, so the instance shares the package's block
        // instead of holding a second copy.
        if (stored == nullptr && firstPackage->StoreLinkedData(first.m_PrototypeName.c_str(), linked, linkedSize))
            stored = firstPackage->FindLinkedData(first.m_PrototypeName.c_str());
        if (stored != nullptr)
            instance->SetLinkedData(stored);
        else
        {
            LinkWarning(std::string("Failed to save SBSBIN data for material ") + first.m_PrototypeName.c_str());
            if (!CopyLinkedData(instance, linked, linkedSize, batch))
                return;
        }
    }
    else if (!CopyLinkedData(instance, linked, linkedSize, batch))
        return;

    EngineHandle handle = 0;
    if (m_Engine == nullptr ||
        m_Engine->CreateHandle(m_EngineContext, instance->GetLinkedData()->GetData(), instance->GetLinkedData()->GetSize(),
                               &handle) != 0)
    {
        LinkError("Failed to pack substances (substanceHandleInit)", first.owner);
        MarkAllFailed(batch);
        instance->ReleaseThreadSafe();
        return;
    }
    // From here on the instance carries the engine handle, and the error paths above had none to
    // hand over.
    instance->handle = handle;
    for (ProceduralMaterialData* copy : batch)
    {
        bool complete = true;
        for (SubstanceInput& input : copy->m_Inputs)
        {
            // Linking may reorder inputs, so each index is found anew by linked identifier. The
            // scan ends when the engine refuses an index, and the value -1 left behind means the
            // input was not found.
            input.internalIndex = uint32_t(-1);
            InputDescription description;
            for (uint32_t i = 0; m_Engine->GetInputDescription(handle, i, &description) == 0; ++i)
                if (description.uid == input.linkedIdentifier)
                {
                    input.internalIndex = i;
                    break;
                }
            // An input made constant may be absent and keeps the index -1; any other absent input
            // fails this material alone.
            if (input.internalIndex == uint32_t(-1) && !IsLinkerConstantInput(*copy, input))
                complete = false;
        }
        if (!complete)
        {
            LinkError("Failed to pack substances (SubstanceInputDesc)", copy->owner);
            MarkFailed(*copy);
            continue;
        }
        // Each material that succeeds takes a reference and is counted as a user.
        instance->AddRefThreadSafe();
        instance->users.fetch_add(1);
        copy->m_Flags |= kSubstanceInstanceUser;
        copy->SetEngineInstance(instance);
    }
    // Gives up the reference from creation. With two successful materials the count goes from 1 to
    // 3 and ends at 2; with none it reaches zero and the instance goes away.
    instance->ReleaseThreadSafe();
}
