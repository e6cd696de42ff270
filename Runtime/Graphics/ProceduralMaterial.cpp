/*
 * Handles ownership and storage for procedural materials: copying and releasing the
 * reference-counted blocks in their data records, sharing a package's bytes, and transferring
 * inputs, packages and materials. The records keep raw pointers, so a copy adds its own references
 * and the destructors give them back. Setters take over a reference the caller already owns, while
 * getters lend a pointer without adding one. A package builds one shared block on first request,
 * and materials hold that block instead of the package. Engine instance, outputs and image inputs
 * are not transferred and have to be filled in after loading.
 */
#include "Runtime/Graphics/ProceduralMaterial.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Graphics/SubstanceLinking.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferPPtr.h"

#include <cstring>

DOROD_IMPLEMENT_OBJECT(SubstanceArchive)
DOROD_IMPLEMENT_OBJECT(ProceduralMaterial)

namespace
{
// Adds no reference: the slot takes over the one the caller holds on the replacement and gives up
// its own on the old object. A null replacement just empties the slot.
template<class T>
void ReplaceReference(T*& slot, T* replacement)
{
    if (slot == replacement)
        return;
    if (slot != nullptr)
        slot->ReleaseThreadSafe();
    slot = replacement;
}

template<class T>
void ShareReference(T*& slot, T* shared)
{
    if (shared != nullptr)
        shared->AddRefThreadSafe();
    ReplaceReference(slot, shared);
}
} // namespace

// Image, string and unsupported types give -1, so a caller that loops over components has to raise
// the result to 0 first, as the clamping code does.
int SubstanceValueComponentCount(int internalType)
{
    switch (internalType)
    {
    case kSubstanceFloat1:
    case kSubstanceInteger1: return 1;
    case kSubstanceFloat2:
    case kSubstanceInteger2: return 2;
    case kSubstanceFloat3:
    case kSubstanceInteger3: return 3;
    case kSubstanceFloat4:
    case kSubstanceInteger4: return 4;
    default: return -1;
    }
}

bool IsSubstanceIntegerType(int internalType)
{
    // The integer types are not contiguous: one component is 4, two to four components are 8 to
    // 10, and 5 to 7 are image, string and unsupported. A single range from 4 to 10 would take
    // those three for integers.
    return internalType == kSubstanceInteger1 || (internalType >= kSubstanceInteger2 && internalType <= kSubstanceInteger4);
}

// ---- Input records ----------------------------------------------------------

template<class TransferFunction>
void SubstanceValue::Transfer(TransferFunction& transfer)
{
    // The scalars are transferred as four separately named properties, not as an array, so these
    // names are part of the stored layout.
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    TRANSFER(texture);
    TRANSFER(stringvalue);
}

template<class TransferFunction>
void SubstanceEnumItem::Transfer(TransferFunction& transfer)
{
    TRANSFER(value);
    TRANSFER(text);
}

SubstanceInput::SubstanceInput(const SubstanceInput& other)
{
    *this = other;
}

// Fields are copied by hand, so a new field has to be added here or copies silently lose it. The
// copy constructor runs through here too and relies on m_StringBuffer starting out null, because
// sharing looks at the old pointer first.
SubstanceInput& SubstanceInput::operator=(const SubstanceInput& other)
{
    if (this == &other)
        return *this;
    name = other.name;
    label = other.label;
    group = other.group;
    visibleIf = other.visibleIf;
    type = other.type;
    value = other.value;
    internalType = other.internalType;
    internalIndex = other.internalIndex;
    internalIdentifier = other.internalIdentifier;
    linkedIdentifier = other.linkedIdentifier;
    componentLabels = other.componentLabels;
    minimum = other.minimum;
    maximum = other.maximum;
    step = other.step;
    enumValues = other.enumValues;
    flags = other.flags;
    alteredTexturesUID = other.alteredTexturesUID;
    ShareReference(m_StringBuffer, other.m_StringBuffer);
    return *this;
}

SubstanceInput::~SubstanceInput()
{
    ReplaceReference(m_StringBuffer, static_cast<SubstanceBuffer*>(nullptr));
}

void SubstanceInput::SetStringBuffer(SubstanceBuffer* buffer)
{
    ReplaceReference(m_StringBuffer, buffer);
}

// The order of these calls is the stored order. The string buffer and linkedIdentifier are left
// out. After reading, stored flags of 0x16 become 0x1A: bit 2 is cleared, bit 3 is set, and the
// changed and clamp bits stay as stored.
template<class TransferFunction>
void SubstanceInput::Transfer(TransferFunction& transfer)
{
    TRANSFER(name);
    TRANSFER(label);
    TRANSFER(group);
    TRANSFER(visibleIf);
    TRANSFER(type);
    TRANSFER(value);
    TRANSFER(internalType);
    TRANSFER(internalIndex);
    TRANSFER(internalIdentifier);
    transfer.Transfer(componentLabels, "componentLabels", kAlignBytesFlag);
    TRANSFER(minimum);
    TRANSFER(maximum);
    TRANSFER(step);
    TRANSFER(flags);
    TRANSFER(alteredTexturesUID);
    transfer.Transfer(enumValues, "enumValues", kAlignBytesFlag);
    // Every loaded input is applied to the engine again.
    if constexpr (TransferFunction::IsReading())
        flags = (flags & ~uint32_t(kSubstanceInputRuntimeBit2 | kSubstanceInputApply)) | kSubstanceInputApply;
}

// ---- The material's data record ---------------------------------------------

ProceduralMaterialData::ProceduralMaterialData()
    : m_PrototypeName(kMemSubstance), imageInputs(kMemSubstance), outputs(kMemSubstance)
{
}

ProceduralMaterialData::ProceduralMaterialData(const ProceduralMaterialData& other)
    : m_PrototypeName(kMemSubstance), imageInputs(kMemSubstance), outputs(kMemSubstance)
{
    CopyFrom(other);
}

ProceduralMaterialData& ProceduralMaterialData::operator=(const ProceduralMaterialData& other)
{
    if (this != &other)
    {
        // CopyFrom overwrites the image pointers and adds to the buffer map without releasing what
        // was there, so the old references must go first.
        ReleaseReferences();
        CopyFrom(other);
    }
    return *this;
}

ProceduralMaterialData::~ProceduralMaterialData()
{
    ReleaseReferences();
}

// Expects a record that holds no references, either newly constructed or just released.
void ProceduralMaterialData::CopyFrom(const ProceduralMaterialData& other)
{
    owner = other.owner;
    m_PrototypeName = other.m_PrototypeName;
    m_Flags = other.m_Flags;
    m_Inputs = other.m_Inputs;
    imageInputs = other.imageInputs;
    // The array assignment copied bare pointers. Without an added reference for each image, both
    // records would later release the same one.
    for (SubstanceImageInput& input : imageInputs)
        if (input.image != nullptr)
            input.image->AddRefThreadSafe();
    outputs = other.outputs;
    m_Hash = other.m_Hash;
    m_LoadingBehavior = other.m_LoadingBehavior;
    m_AnimationUpdateRate = other.m_AnimationUpdateRate;
    ShareReference(m_EngineInstance, other.m_EngineInstance);
    ShareReference(m_PackageData, other.m_PackageData);
    for (const auto& [key, buffer] : other.m_SharedBuffers)
    {
        buffer->AddRefThreadSafe();
        m_SharedBuffers[key] = buffer;
    }
}

// String buffers are not released here, since each input drops its own when it is destroyed or
// assigned. Image inputs stay in the array with their texture IDs and lose only the buffer. A
// second call finds null pointers and an empty map and does nothing.
void ProceduralMaterialData::ReleaseReferences()
{
    ReplaceReference(m_EngineInstance, static_cast<SharedObjectBase*>(nullptr));
    ReplaceReference(m_PackageData, static_cast<SharedObjectBase*>(nullptr));
    for (auto& entry : m_SharedBuffers)
        entry.second->ReleaseThreadSafe();
    m_SharedBuffers.clear();
    for (SubstanceImageInput& input : imageInputs)
        ReplaceReference(input.image, static_cast<SubstanceBuffer*>(nullptr));
}

void ProceduralMaterialData::SetEngineInstance(SharedObjectBase* instance)
{
    ReplaceReference(m_EngineInstance, instance);
}

void ProceduralMaterialData::SetPackageData(SharedObjectBase* data)
{
    ReplaceReference(m_PackageData, data);
}

// A null buffer removes the key instead of being stored, so the map never holds null and the copy
// and release loops can use its entries unchecked.
void ProceduralMaterialData::SetSharedBuffer(int key, SubstanceBuffer* buffer)
{
    auto found = m_SharedBuffers.find(key);
    if (found != m_SharedBuffers.end())
    {
        if (found->second == buffer)
            return;
        found->second->ReleaseThreadSafe();
        if (buffer == nullptr)
        {
            m_SharedBuffers.erase(found);
            return;
        }
        found->second = buffer;
        return;
    }
    if (buffer != nullptr)
        m_SharedBuffers[key] = buffer;
}

SubstanceBuffer* ProceduralMaterialData::GetSharedBuffer(int key) const
{
    auto found = m_SharedBuffers.find(key);
    return found != m_SharedBuffers.end() ? found->second : nullptr;
}

// Matches the exact name only, without falling back to labels. The result points into m_Inputs and
// may dangle once that vector is resized or the record is assigned.
SubstanceInput* ProceduralMaterialData::FindInput(const char* inputName)
{
    for (SubstanceInput& input : m_Inputs)
        if (std::strcmp(input.name.c_str(), inputName) == 0)
            return &input;
    return nullptr;
}

const SubstanceInput* ProceduralMaterialData::FindInput(const char* inputName) const
{
    return const_cast<ProceduralMaterialData*>(this)->FindInput(inputName);
}

// ---- The package ------------------------------------------------------------

SubstanceArchive::SubstanceArchive(MemLabel label, ObjectCreationMode mode) : Super(label, mode), m_PackageData(kMemSubstance)
{
}

SubstanceArchive::~SubstanceArchive()
{
    // This gives up only the package's own reference; materials that hold the block keep it alive
    // after the package is gone.
    if (m_Shared != nullptr)
        m_Shared->ReleaseThreadSafe();
}

void SubstanceArchive::SetPackageData(const uint8_t* bytes, size_t size)
{
    m_PackageData.assign(bytes, bytes + size);
    // The block is refilled in place, so materials already holding it see the new bytes through
    // the same pointer.
    if (m_Shared != nullptr)
        m_Shared->assembly.assign(bytes, bytes + size);
}

// The caller gets a borrowed pointer and must add a reference before storing it. The result is
// null if the block could not be created.
SubstancePackageData* SubstanceArchive::GetSharedPackageData()
{
    if (m_Shared == nullptr)
    {
        m_Shared = NewSharedObject<SubstancePackageData>(kMemSubstance);
        if (m_Shared != nullptr)
            m_Shared->assembly.assign(m_PackageData.begin(), m_PackageData.end());
    }
    return m_Shared;
}

template<class TransferFunction>
void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_PackageData, "m_PackageData", kAlignBytesFlag);
}
DOROD_IMPLEMENT_SERIALIZE(SubstanceArchive)

// ---- The material -----------------------------------------------------------

ProceduralMaterial::ProceduralMaterial(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Textures(kMemSubstance)
{
}

ProceduralMaterial::~ProceduralMaterial() = default;

template<class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    bool sizeFromMaximum = false;
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // Older data kept one size for both sides.
        if (transfer.IsVersionAtMost(2))
        {
            int32_t maximumSize = m_Width;
            transfer.Transfer(maximumSize, "m_MaximumSize");
            // One old size serves both sides: a stored 10 gives width 10 and height 10. If the
            // property is absent, both keep their present values, and the newer properties are not
            // looked for either way.
            if (transfer.DidReadLastProperty())
                m_Width = m_Height = maximumSize;
            sizeFromMaximum = true;
        }
    }
    if (!sizeFromMaximum)
    {
        TRANSFER(m_Width);
        TRANSFER(m_Height);
    }
    transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps", kAlignBytesFlag);
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // Data without this property gets mipmaps, whatever the object held before.
        if (!transfer.DidReadLastProperty())
            m_GenerateMipmaps = true;
    }
    transfer.Transfer(m_Textures, "m_Textures", kAlignBytesFlag);

    transfer.Transfer(m_Data.m_Flags, "m_Flags");
    // Bit 0 of older data is the loading behaviour; bit 17 lives in memory only.
    if constexpr (TransferFunction::IsReading())
    {
        // Bit 0 has to be read before the next line clears it. Flags of 0x5 give behaviour 1
        // (generate) and leave 0x4; flags of 0x4 give behaviour 0 (do nothing).
        m_Data.m_LoadingBehavior = int32_t(m_Data.m_Flags & kSubstanceLegacyLoadingFlag);
        m_Data.m_Flags &= ~uint32_t(kSubstanceLegacyLoadingFlag | kSubstanceInputChangedUnderLoading);
    }
    else if constexpr (TransferFunction::IsWriting() || TransferFunction::IsTypeTreeGenerator())
        m_Data.m_Flags &= ~uint32_t(kSubstanceInputChangedUnderLoading);
    // Going through a local keeps the behaviour taken from bit 0 when the safe read finds no such
    // property; a property that is present overrides it.
    int32_t loadingBehavior = m_Data.m_LoadingBehavior;
    transfer.Transfer(loadingBehavior, "m_LoadingBehavior");
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        if (transfer.DidReadLastProperty())
            m_Data.m_LoadingBehavior = loadingBehavior;
    }
    else if constexpr (TransferFunction::IsReading())
        m_Data.m_LoadingBehavior = loadingBehavior;

    TRANSFER(m_SubstancePackage);
    transfer.Transfer(m_Data.m_Inputs, "m_Inputs", kAlignBytesFlag);
    transfer.Transfer(m_Data.m_PrototypeName, "m_PrototypeName");
    // An empty prototype name falls back to the object's own name. The check comes after the
    // transfer, so it also changes the record when an empty name has just been written.
    if (m_Data.m_PrototypeName.empty())
        m_Data.m_PrototypeName = GetName();
    transfer.Transfer(m_Data.m_AnimationUpdateRate, "m_AnimationUpdateRate");
    transfer.Transfer(m_Data.m_Hash, "m_Hash");
}
DOROD_IMPLEMENT_SERIALIZE(ProceduralMaterial)

void RegisterProceduralMaterialClasses()
{
    RegisterEngineClass(MakeTypeRegistration<SubstanceArchive>(184, "SubstanceArchive", ""));
    RegisterEngineClass(MakeTypeRegistration<ProceduralMaterial>(185, "ProceduralMaterial", ""));
    RegisterEngineClass(MakeTypeRegistration<ProceduralTexture>(186, "ProceduralTexture", ""));
}
