// DorodEngine.Camera: the managed wrapper class of the engine's cameras. It
// carries the camera's native object (the Object's cached pointer); its
// properties are the "DorodEngine.Camera::..." natives.
#pragma once

#include "Managed/DorodEngine/Behaviour.h"

namespace DorodEngine
{
struct Camera_o : Behaviour_o
{
    VO_CLASS();
};

// new Camera(): the Behaviour constructor.
void Camera__ctor(Camera_o* self);
} // namespace DorodEngine
