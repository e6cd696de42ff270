// DorodEngine.JointAngleLimits2D: a hinge's angle range in degrees, lower
// then upper. The setters store as given; the joint orders them.
#pragma once

#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
VO_MANAGED_STRUCT(JointAngleLimits2D, kPhysics2DModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, float, m_LowerAngle),
    FIELD(Private, float, m_UpperAngle),
    METHOD(Public | SpecialName, void, set_min, (float value)),
    METHOD(Public | SpecialName, void, set_max, (float value)));
static_assert(sizeof(JointAngleLimits2D_v) == 8, "two angles");
} // namespace DorodEngine
