// The scene's colliders in the 3D collision world (Platform/Physics3D): box
// and sphere colliders register when they wake and leave when destroyed;
// before every query each registered collider's shape is brought in line
// with it: in the world while its game object is active in the hierarchy
// (at its transform, its size scaled by the lossy scale, on its game
// object's layer), out of it otherwise. The physics manager answers the
// engine's IRaycast through it. Main thread.
#pragma once

#include "Platform/Physics3D/CollisionWorld3D.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

class Collider;

namespace PhysicsScene3D
{
void Register(Collider* collider);
void Unregister(Collider* collider);
// The closest collider on the ray within maxDistance on the layers of
// layerMask; false for none. hit's owner is the Collider.
bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask,
             Physics3D::RayHit* hit);
int32_t GetShapeCount();
} // namespace PhysicsScene3D
