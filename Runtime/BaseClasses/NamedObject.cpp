#include "Runtime/BaseClasses/NamedObject.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstring>
#include <type_traits>

namespace
{
// Names up to this length are read into room on the stack.
constexpr int32_t kStackNameCapacity = 256;

// The stored name (count, bytes, padding to 4) taken into name by the
// streamed reader's own steps for a string (the same reads, the same
// reports for a negative count or one past the data, which leave the name
// empty), without a temporary string for the usual short name.
void ReadStreamedName(CachedReader& cache, InternedString& name)
{
    int32_t count = 0;
    cache.Read(count);
    if (count <= 0 || static_cast<uint64_t>(count) > cache.GetRemainingBytes())
    {
        if (count > 0)
            cache.CheckBounds(cache.GetAbsolutePosition(), static_cast<uint64_t>(count));
        else if (count < 0)
            cache.CheckBounds(cache.GetRangeEnd(), 1);
        cache.Align();
        name.Assign("", kMemString);
        return;
    }
    if (count < kStackNameCapacity)
    {
        char text[kStackNameCapacity];
        cache.Read(text, static_cast<size_t>(count));
        text[count] = '\0';
        cache.Align();
        name.Assign(text, kMemString);
        return;
    }
    core::string text(kMemString);
    text.resize(static_cast<size_t>(count));
    if (text.size() == static_cast<size_t>(count))
        cache.Read(text.begin(), static_cast<size_t>(count));
    else
        text.clear();
    cache.Align();
    name.Assign(text.c_str(), kMemString);
}
}

DOROD_IMPLEMENT_ABSTRACT_OBJECT(NamedObject)

NamedObject::NamedObject(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void NamedObject::SetName(const char* name)
{
    const char* text = name != nullptr ? name : "";
    if (std::strcmp(m_Name.c_str(), text) != 0)
        m_Name.Assign(text, GetMemoryLabel());
}

template<class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A name holds no references.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        // Stored as a plain string (count, bytes, padding to 4). The
        // streamed reader always reads one: no copy of the current name.
        if constexpr (std::is_same_v<TransferFunction, StreamedBinaryReader>)
        {
            ReadStreamedName(transfer.GetCachedReader(), m_Name);
            return;
        }
        core::string name(m_Name.c_str(), kMemString);
        transfer.Transfer(name, "m_Name");
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            // Data without the field keeps the current name.
            if (transfer.DidReadLastProperty())
                m_Name.Assign(name.c_str(), kMemString);
        }
        else if constexpr (TransferFunction::IsReading())
            m_Name.Assign(name.c_str(), kMemString);
    }
}
DOROD_IMPLEMENT_SERIALIZE(NamedObject)

void RegisterClass_NamedObject()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<NamedObject>(130, "NamedObject", "", true);
    RegisterEngineClass(desc);
}
