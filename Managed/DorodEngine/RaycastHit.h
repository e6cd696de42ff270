// DorodEngine.RaycastHit: one hit of a 3D ray, as the 3D physics queries
// write it (48 bytes): point, normal, the native side's face index,
// distance, the native side's barycentric coordinates, and the hit
// collider (null when nothing was hit); its body and transform are found
// from the collider. The collider is typed as the
// component it is until the 3D physics module brings its Collider class.
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"

#include <cstddef>
#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(RaycastHit, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, Vector3_v, m_Point),
    FIELD(Private, Vector3_v, m_Normal),
    FIELD(Private, uint32_t, m_FaceID),
    FIELD(Private, float, m_Distance),
    FIELD(Private, Vector2_v, m_UV),
    FIELD(Private, Component_o*, m_Collider),
    METHOD(Public | SpecialName, Vector3_v, get_point, ()),
    METHOD(Public | SpecialName, Vector3_v, get_normal, ()),
    METHOD(Public | SpecialName, float, get_distance, ()),
    METHOD(Public | SpecialName, Component_o*, get_collider, ()),
    // The collider's attached body while the collider is live, else null
    // (typed as the component it is, as the collider is).
    METHOD(Public | SpecialName, Component_o*, get_rigidbody, ()),
    // The live body's transform, else the live collider's, else null.
    METHOD(Public | SpecialName, Transform_o*, get_transform, ()));
static_assert(sizeof(RaycastHit_v) == 48 && offsetof(RaycastHit_v, m_Distance) == 28 &&
                  offsetof(RaycastHit_v, m_Collider) == 40,
              "the 3D queries' hit record");
} // namespace DorodEngine
