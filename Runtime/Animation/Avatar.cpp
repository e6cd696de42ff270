#include "Runtime/Animation/Avatar.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(Avatar)

Avatar::Avatar(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void Avatar::InitializeClass()
{
}

void Avatar::CleanupClass()
{
}

void RegisterClass_Avatar()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Avatar>(90, "Avatar", "");
    desc.initializeClass = &Avatar::InitializeClass;
    desc.cleanupClass = &Avatar::CleanupClass;
    RegisterEngineClass(desc);
}
