// DorodEngine.GUILayer: the camera behaviour that finds the GUI element under
// a screen position.
#pragma once

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Vector3.h"

namespace DorodEngine
{
// HitTest: the hit GUI element, or null.
VO_MANAGED_CLASS(GUILayer, Behaviour_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    METHOD(Public, Object_o*, HitTest, (Vector3_v screenPosition)));
} // namespace DorodEngine
