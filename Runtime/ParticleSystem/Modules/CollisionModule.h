// Collisions with up to six planes or with the physics world's colliders.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleColliderForce.h"
#include "Runtime/Utilities/BitField.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

class ParticleCollisionCache;
class ParticleSystemParticles;
struct ParticleSystemUpdateContext;
struct ParticleSystemMainSettings;
struct ParticleSystemRuntimeState;
class IRaycast;
class IPhysics2D;

enum CollisionType : int32_t
{
    kCollisionPlanes = 0,
    kCollisionWorld = 1,
};

enum CollisionQuality : int32_t
{
    kCollisionQualityHigh = 0,
    kCollisionQualityMedium = 1,
    kCollisionQualityLow = 2,
};

// One colliding particle: the plane search gives its position and total
// velocity, the world search its segment's start and direction (world
// space); normal and intersection are in the simulation space.
struct ParticleCollisionHit
{
    uint32_t index;
    Vector3f position;
    Vector3f velocity;
    Vector3f normal;
    Vector3f intersection;
    int32_t colliderID;
    int32_t messageTargetID;
};

// What one update's collision pass reads of the settings and the world.
struct ParticleCollisionParameters
{
    const MinMaxCurve* bounce = nullptr;
    const MinMaxCurve* lifetimeLoss = nullptr;
    const MinMaxCurve* dampen = nullptr;
    float minKillSpeedSquared = 0.0f;
    float maxKillSpeedSquared = 0.0f;
    float radiusFactor = 0.5f;
    ParticleCollisionCache* cache = nullptr;
    IRaycast* raycast = nullptr;
    IPhysics2D* physics2D = nullptr;
    uint64_t budget = 0;
    size_t windowStart = 0;
    float voxelSize = 0.5f;
    bool world = false;
    uint32_t layerMask = 0xFFFFFFFFu;
    int32_t maxCollisionShapes = 0;
    float colliderForce = 0.0f;
    bool collidesWithDynamic = false;
    bool multiplyBySize = false;
    bool multiplyBySpeed = false;
    bool multiplyByAngle = false;
};

class CollisionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxNumPlanes = 6;

    // The plane references start empty; Reset leaves them.
    CollisionModule();
    CollisionModule(const CollisionModule& other);
    CollisionModule& operator=(const CollisionModule& other);
    ~CollisionModule() override;
    void Reset();
    void CheckConsistency();
    void ResetSeed(uint32_t seed) { random.SetSeed(seed); }

    // Main thread, before an update: the cache for World above quality
    // High (created once, kept until the module goes), then the planes of
    // Planes from the transforms' up axes, carried into the simulation
    // space unless that is World.
    void PrepareUpdate(ParticleSystemUpdateContext& context, bool worldSpace, const Matrix4x4f& worldToLocal);
    static void TransformPlanes(ParticleSystemUpdateContext& context, const Matrix4x4f& worldToLocal);
    static void ReleasePlanes(ParticleSystemUpdateContext& context);

    // After a simulation step, in the update job: finds and answers the
    // collisions of particles [first, count).
    void Update(ParticleSystemUpdateContext& context, ParticleSystemParticles& particles, size_t first, float dt);

    ParticleCollisionParameters MakeParameters(const ParticleSystemRuntimeState& state) const;
    void FindCollisions(dynamic_array<ParticleCollisionHit>& hits, ParticleSystemUpdateContext& context,
                        ParticleSystemParticles& particles, ParticleCollisionParameters& parameters, size_t first,
                        float dt) const;
    static void FindPlaneCollisions(dynamic_array<ParticleCollisionHit>& hits, const ParticleCollisionPlane* planes,
                                    int32_t planeCount, const ParticleSystemParticles& particles, float radiusFactor,
                                    size_t first);
    void FindWorldCollisions(dynamic_array<ParticleCollisionHit>& hits, ParticleSystemUpdateContext& context,
                             ParticleSystemParticles& particles, ParticleCollisionParameters& parameters, size_t first,
                             float dt) const;
    static void FindCachedCollisions(dynamic_array<ParticleCollisionHit>& hits, bool worldSpace,
                                     const ParticleSystemRuntimeState& state, const ParticleSystemParticles& particles,
                                     const ParticleCollisionParameters& parameters, size_t from, size_t to, float dt);
    // The three factors of each hit (1 − bounce, the lifetime loss, 1 −
    // dampen): per group of four hits three draws of every lane, in that
    // order.
    static void DrawFactors(Rand4& random, const ParticleCollisionParameters& parameters, size_t count,
                            float* bounceFactor, float* loss, float* dampFactor);
    static void ApplyCollisions(const dynamic_array<ParticleCollisionHit>& hits, ParticleSystemUpdateContext& context,
                                ParticleSystemParticles& particles, const ParticleCollisionParameters& parameters,
                                Rand4& random, float dt);

    ParticleCollisionCache* GetCache() const { return m_Cache; }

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

private:
    ParticleCollisionCache* m_Cache = nullptr;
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
            TransferNamedParticleReference<TransformReferenceTag>(planes[i], kPlaneNames[i], transfer);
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

    // The lists of the particle buffer this module writes.
    enum TriggerList
    {
        kTriggerInside = 0,
        kTriggerOutside = 1,
        kTriggerEnter = 2,
        kTriggerExit = 3,
    };
    // Main thread, before an update: the first 3D or 2D collider of each
    // referenced object's game object, into the context.
    void PrepareUpdate(ParticleSystemUpdateContext& context) const;
    // After a simulation step, in the update job: tests particles [first,
    // count) against the shapes and runs the actions.
    void Update(ParticleSystemUpdateContext& context, ParticleSystemParticles& particles, size_t first, float dt) const;

    static const char* GetTypeString() { return "TriggerModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kShapeNames[kMaxNumShapes] = {"collisionShape0", "collisionShape1", "collisionShape2",
                                                               "collisionShape3", "collisionShape4", "collisionShape5"};
        TransferEnabled(transfer);
        for (int i = 0; i < kMaxNumShapes; ++i)
            TransferNamedParticleReference<ComponentReferenceTag>(collisionShapes[i], kShapeNames[i], transfer);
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
