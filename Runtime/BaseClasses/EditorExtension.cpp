/*
 * Defines the abstract EditorExtension class, whose constructor only forwards to Object, and the
 * function that registers it under ClassID 18.
 */
#include "Runtime/BaseClasses/EditorExtension.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(EditorExtension)

EditorExtension::EditorExtension(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_EditorExtension()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<EditorExtension>(18, "EditorExtension", "", true);
    RegisterEngineClass(desc);
}
