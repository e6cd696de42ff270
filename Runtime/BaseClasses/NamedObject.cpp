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

// The stored name (count, bytes, padding to 4) by the streamed reader: a
// short name that lies inside the object is read into room on the stack and
// interned from there, without a temporary string; any other (empty, long,
// or a count the data does not hold) goes back to the count and through the
// reader's own string read, which reports a bad count.
void ReadStreamedName(StreamedBinaryReader& transfer, InternedString& name)
{
    CachedReader& cache = transfer.GetCachedReader();
    if (cache.GetRemainingBytes() >= sizeof(int32_t))
    {
        int32_t count = 0;
        cache.Read(count);
        if (count > 0 && count < kStackNameCapacity && static_cast<uint64_t>(count) <= cache.GetRemainingBytes())
        {
            char text[kStackNameCapacity];
            cache.Read(text, static_cast<size_t>(count));
            text[count] = '\0';
            transfer.Align();
            name.Assign(text, kMemString);
            return;
        }
        cache.SetAbsolutePosition(cache.GetAbsolutePosition() - sizeof(int32_t));
    }
    core::string text(kMemString);
    transfer.Transfer(text, "m_Name");
    name.Assign(text.c_str(), kMemString);
}
} // namespace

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
            ReadStreamedName(transfer, m_Name);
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
