// DorodEngine.Gizmos: debug drawing in the scene view. The player draws no
// gizmos; each call still reaches its native and returns.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Matrix4x4.h"
#include "Managed/DorodEngine/Vector3.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(Gizmos, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    STATIC_METHOD(Public, void, DrawLine, (Vector3_v from, Vector3_v to)),
    STATIC_METHOD(Public, void, DrawWireSphere, (Vector3_v center, float radius)),
    STATIC_METHOD(Public, void, DrawWireCube, (Vector3_v center, Vector3_v size)),
    // Icon scaling allowed.
    STATIC_METHOD(Public, void, DrawIcon, (Vector3_v center, vo::Vo2ZozString* name)),
    STATIC_METHOD(Public | SpecialName, void, set_color, (Color_v value)),
    STATIC_METHOD(Public | SpecialName, void, set_matrix, (Matrix4x4_v value)));
} // namespace DorodEngine
