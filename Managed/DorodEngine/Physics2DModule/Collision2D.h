// DorodEngine.Collision2D: the collision seen from the receiving collider,
// which the engine builds and fills before it sends a collision message.
// m_Collider is the other side's collider, m_OtherCollider the receiver's;
// likewise the bodies (0 for none). m_Contacts stays null;
// m_RelativeVelocity is the other side's velocity relative to the receiver
// at the first contact point. No managed behaviour.
#pragma once

#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Managed/DorodEngine/Vector2.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_CLASS(Collision2D, vo::Object_o, kPhysics2DModuleAssembly, "DorodEngine", vo::kClassPublic,
    FIELD(Private, int32_t, m_Collider),
    FIELD(Private, int32_t, m_OtherCollider),
    FIELD(Private, int32_t, m_Rigidbody),
    FIELD(Private, int32_t, m_OtherRigidbody),
    FIELD(Private, vo::Vo2ZozObject*, m_Contacts),
    FIELD(Private, Vector2_v, m_RelativeVelocity),
    FIELD(Private, int32_t, m_Enabled));
} // namespace DorodEngine
