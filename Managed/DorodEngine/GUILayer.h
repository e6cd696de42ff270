// DorodEngine.GUILayer: the camera behaviour that finds the GUI element under
// a screen position.
#pragma once

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Vector3.h"

namespace DorodEngine
{
struct GUILayer_o : Behaviour_o
{
    VO_CLASS();
};

void GUILayer__ctor(GUILayer_o* self);
// The hit GUI element, or null.
Object_o* GUILayer_HitTest(GUILayer_o* self, Vector3_v screenPosition);
} // namespace DorodEngine
