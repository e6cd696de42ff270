// DorodEngine.UI.RaycastResult: one hit of a raycaster, a value type (the
// default is every field zero or null). Clear differs from the default in
// its normal, (0, 1, 0). isValid: module and game object both present
// (engine-object inequality, the module tested first); a result that is not
// valid prints as the empty string.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/UI/EventSystem/BaseRaycaster.h"

namespace DorodEngine::UI
{
VO_MANAGED_STRUCT(RaycastResult, kUIAssembly, "DorodEngine.UI", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, GameObject_o*, m_GameObject),
    // The raycaster that made the hit.
    FIELD(Public, BaseRaycaster_o*, module),
    // From the ray's origin (the camera).
    FIELD(Public, float, distance),
    // How many results the list held when this one was appended.
    FIELD(Public, float, index),
    // The draw depth of a hit graphic (0 for physics hits).
    FIELD(Public, int32_t, depth),
    // The sorting layer's id (not its order).
    FIELD(Public, int32_t, sortingLayer),
    FIELD(Public, int32_t, sortingOrder),
    FIELD(Public, Vector3_v, worldPosition),
    FIELD(Public, Vector3_v, worldNormal),
    // The screen point the ray was cast from.
    FIELD(Public, Vector2_v, screenPosition),
    PROPERTY(Public, GameObject_o*, gameObject, get, set),
    PROPERTY(Public, bool, isValid, get),
    METHOD(Public, void, Clear, ()),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
} // namespace DorodEngine::UI
