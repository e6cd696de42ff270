// DorodEngine.Collision and DorodEngine.ContactPoint: a collision seen from
// the receiving side, which the engine builds and fills before it calls a
// script's OnCollisionEnter, Stay or Exit. m_Rigidbody and m_Collider are the
// other side's; m_RelativeVelocity is the other side's velocity relative to
// the receiver's; each contact point (36 bytes) carries its position, its
// normal towards the receiver, the receiving and the other collider's
// instance IDs and the separation.
#pragma once

#include "Managed/DorodEngine/PhysicsModule/Collider.h"
#include "Managed/DorodEngine/PhysicsModule/PhysicsModule.h"
#include "Managed/DorodEngine/PhysicsModule/Rigidbody.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstddef>
#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(ContactPoint, kPhysicsModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, Vector3_v, m_Point),
    FIELD(Private, Vector3_v, m_Normal),
    FIELD(Private, int32_t, m_ThisColliderInstanceID),
    FIELD(Private, int32_t, m_OtherColliderInstanceID),
    FIELD(Private, float, m_Separation),
    METHOD(Public | SpecialName, Vector3_v, get_point, ()),
    METHOD(Public | SpecialName, Vector3_v, get_normal, ()),
    METHOD(Public | SpecialName, float, get_separation, ()));
static_assert(sizeof(ContactPoint_v) == 36 && offsetof(ContactPoint_v, m_Separation) == 32, "the contact record");

VO_MANAGED_CLASS(Collision, vo::Object_o, kPhysicsModuleAssembly, "DorodEngine", vo::kClassPublic,
    FIELD(Private, Vector3_v, m_Impulse),
    FIELD(Private, Vector3_v, m_RelativeVelocity),
    FIELD(Private, Rigidbody_o*, m_Rigidbody),
    FIELD(Private, Collider_o*, m_Collider),
    FIELD(Private, vo::Array<ContactPoint_v>*, m_Contacts),
    METHOD(Public | SpecialName, Vector3_v, get_impulse, ()),
    METHOD(Public | SpecialName, Vector3_v, get_relativeVelocity, ()),
    METHOD(Public | SpecialName, Rigidbody_o*, get_rigidbody, ()),
    METHOD(Public | SpecialName, Collider_o*, get_collider, ()),
    METHOD(Public | SpecialName, vo::Array<ContactPoint_v>*, get_contacts, ()));
} // namespace DorodEngine
