/*
 * Reads and writes an ordered list of object references and a list of bundle names after the base
 * class data, and registers the class under ID 150.
 */
#include "Runtime/Serialize/PreloadData.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/TransferFunctions.h"

DOROD_IMPLEMENT_OBJECT(PreloadData)

PreloadData::PreloadData(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Assets(label)
    , m_Dependencies(label)
{
}

template<class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The references take part in every transfer, the remapping walk included, because that walk
    // has to reach each PPtr to rewrite it.
    transfer.Transfer(m_Assets, "m_Assets", kAlignBytesFlag);
    // Bundle names hold no references: the remapping walk leaves them.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        transfer.Transfer(m_Dependencies, "m_Dependencies", kAlignBytesFlag);
}

DOROD_IMPLEMENT_SERIALIZE(PreloadData)

void RegisterClass_PreloadData()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<PreloadData>(150, "PreloadData", "");
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
