#include "Runtime/BaseClasses/Component.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace Dorod
{

DOROD_IMPLEMENT_OBJECT(Component)

Component::Component(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void Component::SetEnabled(bool enabled)
{
    (void)enabled;
    core::string message = Format(
        "Component of class '%s' does not support SetEnabled calls. Do not call SetEnabled on this class.",
        GetType()->className);
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
}

} // namespace Dorod

void RegisterClass_Component()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Dorod::Component>(2, "Component", "Dorod");
    RegisterEngineClass(desc);
}
