#include "Runtime/Shaders/Shader.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(Shader)

Shader::Shader(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void Shader::FrameMaintenance()
{
}

void RegisterClass_Shader()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Shader>(48, "Shader", "");
    RegisterEngineClass(desc);
}
