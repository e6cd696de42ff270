// What the particle system's 2D collision and trigger modules hand to the 2D
// physics and get back: particles in blocks of four lanes, the collision
// module's parameters, one collision record per colliding particle and the
// force records the module applies to dynamic bodies.
#pragma once

#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>
#include <vector>

class Rigidbody2D;

// Four particles: each lane's index, its position at the start and at the
// end of the step's move, and its radius.
struct ParticleCollisionBlock2D
{
    int32_t index[4];
    float x0[4], y0[4], z0[4];
    float x1[4], y1[4], z1[4];
    float radius[4];
};

struct ParticleCollisionParameters2D
{
    uint32_t collidesWith = 0xFFFFFFFFu;
    int32_t maxCollisionShapes = 16;
    float colliderForce = 0.0f;
    bool collidesWithDynamic = true;
    bool multiplyColliderForceByParticleSize = false;
    bool multiplyColliderForceByParticleSpeed = false;
    bool multiplyColliderForceByCollisionAngle = false;
};

// One particle's nearest collision in the step.
struct ParticleCollision2D
{
    int32_t particleIndex;
    Vector3f position;
    Vector3f direction;
    Vector3f normal;
    Vector3f impactCentre;
    int32_t colliderID;
    int32_t rigidbodyID;
};

// A force (x, y) at a point on a dynamic body.
struct ParticleForce2D
{
    Vector2f force;
    Vector2f point;
    Rigidbody2D* body;
};

struct ParticleCollisionResults2D
{
    std::vector<ParticleCollision2D> collisions;
    std::vector<ParticleForce2D> forces;
};

// Four particles for the trigger test: start and end positions, radius and
// the inside mark the test sets (never clears). A radius of 0.0001 or less
// tests the centre's path alone.
struct ParticleTriggerBlock2D
{
    float x0[4], y0[4];
    float x1[4], y1[4];
    float radius[4];
    bool inside[4];
};
