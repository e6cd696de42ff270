#include "Runtime/BaseClasses/NamedObject.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstring>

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
        // Stored as a plain string (count, bytes, padding to 4).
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
