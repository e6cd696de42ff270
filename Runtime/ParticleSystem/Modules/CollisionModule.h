// Collisions with up to six planes or with the physics world's colliders.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Utilities/BitField.h"

class CollisionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxNumPlanes = 6;

    // The plane references start empty; Reset leaves them.
    CollisionModule();
    void Reset();
    void CheckConsistency();

    static const char* GetTypeString() { return "CollisionModule"; }
    // Version 3; older data keeps the three factors as floats (version 1 or
    // less) or a world radius scale of its own (version 2 or less).
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t type;
    int32_t collisionMode;
    float colliderForce;
    bool multiplyColliderForceByParticleSize;
    bool multiplyColliderForceByParticleSpeed;
    bool multiplyColliderForceByCollisionAngle;
    InstanceID planes[kMaxNumPlanes];
    MinMaxCurve m_Dampen;
    MinMaxCurve m_Bounce;
    MinMaxCurve m_EnergyLossOnCollision;
    float minKillSpeed;
    float maxKillSpeed;
    float radiusScale;
    uint32_t collidesWith;
    int32_t maxCollisionShapes;
    int32_t quality;
    float voxelSize;
    bool collisionMessages;
    bool collidesWithDynamic;
    bool interiorCollisions;
    Rand4 random;
};

template <class TransferFunction>
void CollisionModule::Transfer(TransferFunction& transfer)
{
    static const char* const kPlaneNames[kMaxNumPlanes] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
    transfer.SetVersion(3);
    TransferEnabled(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        for (int i = 0; i < kMaxNumPlanes; ++i)
            TransferParticleReference<TransformReferenceTag>(planes[i], kPlaneNames[i], transfer);
        transfer.Transfer(m_Dampen, "m_Dampen");
        transfer.Transfer(m_Bounce, "m_Bounce");
        transfer.Transfer(m_EnergyLossOnCollision, "m_EnergyLossOnCollision");
        return;
    }
    else
    {
        transfer.Transfer(type, "type");
        transfer.Transfer(collisionMode, "collisionMode");
        transfer.Transfer(colliderForce, "colliderForce");
        transfer.Transfer(multiplyColliderForceByParticleSize, "multiplyColliderForceByParticleSize");
        transfer.Transfer(multiplyColliderForceByParticleSpeed, "multiplyColliderForceByParticleSpeed");
        transfer.Transfer(multiplyColliderForceByCollisionAngle, "multiplyColliderForceByCollisionAngle");
        transfer.Align();
        for (int i = 0; i < kMaxNumPlanes; ++i)
            TransferParticleReference<TransformReferenceTag>(planes[i], kPlaneNames[i], transfer);
        transfer.Transfer(m_Dampen, "m_Dampen");
        transfer.Transfer(m_Bounce, "m_Bounce");
        transfer.Transfer(m_EnergyLossOnCollision, "m_EnergyLossOnCollision");
        transfer.Transfer(minKillSpeed, "minKillSpeed");
        transfer.Transfer(maxKillSpeed, "maxKillSpeed");
        transfer.Transfer(radiusScale, "radiusScale");
        BitField mask{collidesWith};
        transfer.Transfer(mask, "collidesWith");
        if constexpr (TransferFunction::IsReading())
            collidesWith = mask.m_Bits;
        transfer.Transfer(maxCollisionShapes, "maxCollisionShapes");
        transfer.Transfer(quality, "quality");
        transfer.Transfer(voxelSize, "voxelSize");
        transfer.Transfer(collisionMessages, "collisionMessages");
        transfer.Transfer(collidesWithDynamic, "collidesWithDynamic");
        transfer.Transfer(interiorCollisions, "interiorCollisions");
        transfer.Align();
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            if (transfer.IsVersionAtMost(1))
            {
                float dampen = m_Dampen.scalar, bounce = m_Bounce.scalar, loss = m_EnergyLossOnCollision.scalar;
                transfer.Transfer(dampen, "dampen");
                transfer.Transfer(bounce, "bounce");
                transfer.Transfer(loss, "energyLossOnCollision");
                m_Dampen.SetScalar(dampen);
                m_Bounce.SetScalar(bounce);
                m_EnergyLossOnCollision.SetScalar(loss);
            }
            if (transfer.IsVersionAtMost(2) && type == 1 && collisionMode == 0)
                radiusScale = 0.01f;
        }
    }
}

// Trigger volumes: what happens to particles inside, outside, entering and
// leaving up to six colliders.
class TriggerModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxNumShapes = 6;

    TriggerModule()
    {
        for (InstanceID& shape : collisionShapes)
            shape = kInstanceIDNone;
        Reset();
    }
    // Leaves the shape references as they are.
    void Reset()
    {
        enabled = false;
        inside = 1;
        outside = 0;
        enter = 0;
        exit = 0;
        radiusScale = 1.0f;
    }
    void CheckConsistency() { radiusScale = AtLeastOrDefault(radiusScale, 0.01f, 1.0f); }

    static const char* GetTypeString() { return "TriggerModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kShapeNames[kMaxNumShapes] = {"collisionShape0", "collisionShape1", "collisionShape2",
                                                               "collisionShape3", "collisionShape4", "collisionShape5"};
        TransferEnabled(transfer);
        for (int i = 0; i < kMaxNumShapes; ++i)
            TransferParticleReference<ComponentReferenceTag>(collisionShapes[i], kShapeNames[i], transfer);
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        {
            transfer.Transfer(inside, "inside");
            transfer.Transfer(outside, "outside");
            transfer.Transfer(enter, "enter");
            transfer.Transfer(exit, "exit");
            transfer.Transfer(radiusScale, "radiusScale");
        }
    }

    int32_t inside;
    int32_t outside;
    int32_t enter;
    int32_t exit;
    float radiusScale;
    InstanceID collisionShapes[kMaxNumShapes];
};
