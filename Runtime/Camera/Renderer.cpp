#include "Runtime/Camera/Renderer.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(Renderer)

Renderer::Renderer(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void Renderer::InitializeClass()
{
}

void Renderer::PostInitializeClass()
{
}

void Renderer::CleanupClass()
{
}

void RegisterClass_Renderer()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Renderer>(25, "Renderer", "", true);
    desc.initializeClass = &Renderer::InitializeClass;
    desc.postInitializeClass = &Renderer::PostInitializeClass;
    desc.cleanupClass = &Renderer::CleanupClass;
    RegisterEngineClass(desc);
}
