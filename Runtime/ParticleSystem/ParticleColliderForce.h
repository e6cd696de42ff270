// A force that a particle's collision puts on the rigid body of the collider
// it hit: written by a system's collision module during its update job, handed
// by the main thread to the physics module of the system's collision mode
// (IPhysics2D or IRaycast::ApplyParticleColliderForces) once the job is done.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/Math/Vector3f.h"

// One plane of the collision module's plane mode, resolved for one update:
// a point p lies on it when Dot(normal, p) + distance = 0; normal has unit
// length.
struct ParticleCollisionPlane
{
    Vector3f normal;
    float distance;
    InstanceID transformID;
};

struct ParticleColliderForce
{
    // In world space; 2D physics reads x and y.
    Vector3f force;
    // Where the force acts (the contact point), in world space.
    Vector3f point;
    // The hit collider's attached rigid body; the physics module skips a
    // record whose body is gone or is not one of its own.
    InstanceID rigidbody;
};
