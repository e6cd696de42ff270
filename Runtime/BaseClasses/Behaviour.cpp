#include "Runtime/BaseClasses/Behaviour.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(Behaviour)

Behaviour::Behaviour(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Enabled(1)
    , m_IsRegistered(0)
{
}

void Behaviour::InitializeClass()
{
}

void Behaviour::CleanupClass()
{
}

void RegisterClass_Behaviour()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Behaviour>(8, "Behaviour", "", true);
    desc.initializeClass = &Behaviour::InitializeClass;
    desc.cleanupClass = &Behaviour::CleanupClass;
    RegisterEngineClass(desc);
}
