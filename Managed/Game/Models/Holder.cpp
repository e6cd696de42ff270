/*
 * Stores a model's owner, calls the overridable operations through the runtime's method table, and
 * finds the transform behind an owner.
 */
#include "Managed/Game/Models/Holder.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/GameObject.h"

namespace SpaceShooter
{
void Holder_o::set_Target(vo::Vo2ZozObject* owner)
{
    target = owner;
}

void Holder_o::Tick()
{
}

void Holder_o::SetTargetVirtual(vo::Vo2ZozObject* owner)
{
    // Looked up once and kept; the virtual call then reaches the override of this object's class,
    // while a qualified Holder_o::set_Target runs just the base's store.
    static const vo::MethodInfo* const s_SetTarget = vo::FindMethod<void(vo::Vo2ZozObject*)>(Holder_o::vo_Class(), "set_Target");
    vo::CallVirtual<void(vo::Vo2ZozObject*)>(this, s_SetTarget, owner);
}

void Holder_o::TickVirtual()
{
    static const vo::MethodInfo* const s_Tick = vo::FindMethod<void()>(Holder_o::vo_Class(), "Tick");
    vo::CallVirtual<void()>(this, s_Tick);
}

DorodEngine::Transform_o* Holder_o::TransformOf(vo::Vo2ZozObject* owner)
{
    auto* object = vo::As<DorodEngine::Object_o>(owner);
    // Covers null, an owner that is no engine object, and a destroyed one, before any transform is
    // asked for.
    if (!DorodEngine::Object_o::op_Implicit(object))
        return nullptr;
    // Tested before the component case, as a transform is itself a component and can be returned
    // directly.
    if (auto* transform = vo::As<DorodEngine::Transform_o>(owner))
        return transform;
    if (auto* component = vo::As<DorodEngine::Component_o>(owner))
        return component->get_transform();
    if (auto* go = vo::As<DorodEngine::GameObject_o>(owner))
        return go->get_transform();
    return nullptr;
}
} // namespace SpaceShooter
