// DorodEngine.Camera: the managed wrapper class of the engine's cameras. It
// carries the camera's native object (the Object's cached pointer); its
// properties are the "DorodEngine.Camera::..." natives.
#pragma once

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Ray.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/Vector3.h"

#include <cstdint>

namespace DorodEngine
{
struct Camera_o : Behaviour_o
{
    VO_CLASS();
};

// new Camera(): the Behaviour constructor.
void Camera__ctor(Camera_o* self);

// The engine's camera list: its length, and filling an array of at least
// that length from entry 0 (the number written is returned).
int32_t Camera_get_allCamerasCount();
int32_t Camera_GetAllCameras(vo::Array<Camera_o*>* cameras);

Object_o* Camera_get_targetTexture(Camera_o* self);
int32_t Camera_get_targetDisplay(Camera_o* self);
Rect_v Camera_get_pixelRect(Camera_o* self);
int32_t Camera_get_eventMask(Camera_o* self);
int32_t Camera_get_cullingMask(Camera_o* self);
int32_t Camera_get_clearFlags(Camera_o* self);
float Camera_get_nearClipPlane(Camera_o* self);
float Camera_get_farClipPlane(Camera_o* self);
Ray_v Camera_ScreenPointToRay(Camera_o* self, Vector3_v position);
// The game object the 3D or 2D physics sees first along the ray within
// distance on the layers of layerMask, or null.
GameObject_o* Camera_RaycastTry(Camera_o* self, Ray_v ray, float distance, int32_t layerMask);
GameObject_o* Camera_RaycastTry2D(Camera_o* self, Ray_v ray, float distance, int32_t layerMask);
} // namespace DorodEngine
