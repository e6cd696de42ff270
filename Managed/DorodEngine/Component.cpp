/*
 * Forwards lookups, tag checks and broadcasts to the component's game object. The lookups and the
 * tag check fetch gameObject anew on each call and pass it through NullCheck before using it.
 */
#include "Managed/DorodEngine/Component.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Transform.h"

namespace DorodEngine
{
void Component_o::Constructor()
{
    vo::RunClassConstructor(Object_o::vo_Class());
}

Component_o* Component_o::GetComponent(vo::Vo2ZozReflectionType* type)
{
    return vo::NullCheck(gameObject())->GetComponent(type);
}

Component_o* Component_o::GetComponentInChildren(vo::Vo2ZozReflectionType* type, bool includeInactive)
{
    return vo::NullCheck(gameObject())->GetComponentInChildren(type, includeInactive);
}

Component_o* Component_o::GetComponentInParent(vo::Vo2ZozReflectionType* type)
{
    return vo::NullCheck(gameObject())->GetComponentInParent(type);
}

bool Component_o::CompareTag(vo::Vo2ZozString* tag)
{
    return vo::NullCheck(gameObject())->CompareTag(tag);
}

void Component_o::BroadcastMessage(vo::Vo2ZozString* methodName, int32_t options)
{
    // Three arguments select the overload bound to the engine, so this does not call itself.
    BroadcastMessage(methodName, nullptr, options);
}
} // namespace DorodEngine
