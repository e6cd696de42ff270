#include "Runtime/Camera/GUILayer.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(GUILayer)

GUILayer::GUILayer(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void GUILayer::InitializeClass()
{
}

void GUILayer::CleanupClass()
{
}

void GUILayer::AddToManager()
{
}

void GUILayer::RemoveFromManager()
{
}

void RegisterClass_GUILayer()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<GUILayer>(92, "GUILayer", "");
    desc.initializeClass = &GUILayer::InitializeClass;
    desc.cleanupClass = &GUILayer::CleanupClass;
    RegisterEngineClass(desc);
}
