#include "Runtime/Network/MasterServerInterface.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(MasterServerInterface)

MasterServerInterface::MasterServerInterface(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_MasterServerInterface()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<MasterServerInterface>(155, "MasterServerInterface", "");
    RegisterEngineClass(desc);
}
