#include "Runtime/ParticleSystem/Modules/CollisionModule.h"

CollisionModule::CollisionModule()
    : random(MakeUniformZeroSeededRand4())
{
    for (InstanceID& plane : planes)
        plane = kInstanceIDNone;
    Reset();
}

void CollisionModule::Reset()
{
    enabled = false;
    type = 0;
    collisionMode = 0;
    colliderForce = 0.0f;
    multiplyColliderForceByParticleSize = false;
    multiplyColliderForceByParticleSpeed = false;
    multiplyColliderForceByCollisionAngle = true;
    m_Dampen.Reset(kMMCScalar, 0.0f);
    m_Bounce.Reset(kMMCScalar, 1.0f);
    m_EnergyLossOnCollision.Reset(kMMCScalar, 0.0f);
    minKillSpeed = 0.0f;
    maxKillSpeed = 10000.0f;
    radiusScale = 1.0f;
    collidesWith = 0xFFFFFFFFu;
    maxCollisionShapes = 256;
    quality = 0;
    voxelSize = 0.5f;
    collisionMessages = false;
    collidesWithDynamic = true;
    interiorCollisions = false;
}

void CollisionModule::CheckConsistency()
{
    ClampCurveScalar(m_Dampen, 0.0f, 1.0f, 0.0f);
    ClampCurveScalar(m_Bounce, 0.0f, 2.0f, 1.0f);
    ClampCurveScalar(m_EnergyLossOnCollision, 0.0f, 1.0f, 0.0f);
    maxKillSpeed = AtLeastOrDefault(maxKillSpeed, 0.0f, 10000.0f);
    minKillSpeed = AtMostOrDefault(minKillSpeed, maxKillSpeed, 0.0f);
    radiusScale = AtLeastOrDefault(radiusScale, 0.01f, 1.0f);
    maxCollisionShapes = std::max(maxCollisionShapes, 0);
    colliderForce = AtLeastOrDefault(colliderForce, 0.0f, 0.0f);
}
