#include "Runtime/Camera/GUIElement.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(GUIElement)

GUIElement::GUIElement(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_GUIElement()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<GUIElement>(133, "GUIElement", "", true);
    RegisterEngineClass(desc);
}
