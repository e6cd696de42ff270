#include "Runtime/Mono/MonoScript.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(MonoScript)

MonoScript::MonoScript(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_MonoScript()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<MonoScript>(115, "MonoScript", "");
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
