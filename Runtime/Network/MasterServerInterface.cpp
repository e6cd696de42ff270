#include "Runtime/Network/MasterServerInterface.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(MasterServerInterface)

MasterServerInterface::MasterServerInterface(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Registered(false)
{
}

void MasterServerInterface::OnQuit()
{
    m_Registered = false;
}

void MasterServerInterface::FrameUpdate()
{
    // Without a registration there is nothing to poll.
}

void RegisterClass_MasterServerInterface()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<MasterServerInterface>(155, "MasterServerInterface", "");
    RegisterEngineClass(desc);
}
