#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT_FACTORY(MonoBehaviour)

MonoBehaviour::MonoBehaviour(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void MonoBehaviour::InitializeClass()
{
}

void MonoBehaviour::CleanupClass()
{
}

namespace
{
TypeRecord s_MonoBehaviourClassAttributeType;
const TypeAttribute s_MonoBehaviourAttributes[] = {{&s_MonoBehaviourClassAttributeType, nullptr}};
}

const TypeRecord* MonoBehaviour::GetClassAttributeType()
{
    return &s_MonoBehaviourClassAttributeType;
}

void RegisterClass_MonoBehaviour()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<MonoBehaviour>(114, "MonoBehaviour", "", false, true);
    desc.initializeClass = &MonoBehaviour::InitializeClass;
    desc.cleanupClass = &MonoBehaviour::CleanupClass;
    desc.init.attributes = s_MonoBehaviourAttributes;
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
