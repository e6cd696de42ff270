// The 2D physics assembly of the managed engine API,
// "DorodEngine.Physics2DModule.dll": Collision2D, the record a collision
// message hands its script, and the class tree of the 2D colliders and
// bodies (their members come with their internal calls).
#pragma once

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
constexpr const char* kPhysics2DModuleAssembly = "DorodEngine.Physics2DModule.dll";

// The collision seen from the receiving collider: m_Collider is the other
// side's collider, m_OtherCollider the receiver's; likewise the bodies (0
// for none). m_Contacts stays null; m_RelativeVelocity is the other side's
// velocity relative to the receiver at the first contact point.
#define DORODENGINE_COLLISION2D_FIELDS(FIELD, STATIC)            \
    FIELD(int32_t, m_Collider, vo::kFieldPrivate)                \
    FIELD(int32_t, m_OtherCollider, vo::kFieldPrivate)           \
    FIELD(int32_t, m_Rigidbody, vo::kFieldPrivate)               \
    FIELD(int32_t, m_OtherRigidbody, vo::kFieldPrivate)          \
    FIELD(vo::Vo2ZozObject*, m_Contacts, vo::kFieldPrivate)      \
    FIELD(Vector2_v, m_RelativeVelocity, vo::kFieldPrivate)      \
    FIELD(int32_t, m_Enabled, vo::kFieldPrivate)
struct Collision2D_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_COLLISION2D_FIELDS)
    VO_CLASS();
};

struct Rigidbody2D_o : Component_o
{
    VO_CLASS();
};
struct Collider2D_o : Behaviour_o
{
    VO_CLASS();
};
struct BoxCollider2D_o : Collider2D_o
{
    VO_CLASS();
};
struct CircleCollider2D_o : Collider2D_o
{
    VO_CLASS();
};
struct EdgeCollider2D_o : Collider2D_o
{
    VO_CLASS();
};
struct PolygonCollider2D_o : Collider2D_o
{
    VO_CLASS();
};

// Builds the assembly's classes, makes them findable by name and answers
// the image: the registration the player enters for kPhysics2DModuleAssembly.
// Needs the runtime started. A second call changes nothing. Main thread.
vo::ImageInfo* RegisterPhysics2DModuleClasses();
} // namespace DorodEngine
