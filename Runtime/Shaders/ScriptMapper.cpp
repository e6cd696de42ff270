#include "Runtime/Shaders/ScriptMapper.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(ScriptMapper)

ScriptMapper::ScriptMapper(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_ScriptMapper()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<ScriptMapper>(94, "ScriptMapper", "");
    RegisterEngineClass(desc);
}
