// The wind zones' push on particles: the zones are copied on the main thread
// before an update, then applied to the particles inside it.
#include "Modules/Wind/SpeedTreeWind.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

// The context owns its wind records, so an array left over from the last update is freed with it.
ParticleSystemUpdateContext::~ParticleSystemUpdateContext()
{
    ExternalForcesModule::ReleaseWindZones(*this);
}

// Makes room for the records and fixes the time of the pulse, but writes no record.
// GatherWindZones has to run after it and before Update, which reads the records.
void ExternalForcesModule::PrepareUpdate(ParticleSystemUpdateContext& context)
{
    // Frees the array of the previous update and sets the count to 0, so an empty zone list or a
    // failed allocation leaves a null array that Update returns on.
    ReleaseWindZones(context);
    const size_t count = GetWindZoneList().size();
    if (count > 0)
    {
        context.windZones = static_cast<ParticleWindRecord*>(MemoryAllocate(
            count * sizeof(ParticleWindRecord), 16, kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__));
        if (context.windZones != nullptr)
            context.windZoneCount = int32_t(count);
    }
    const TimeManager* time = GetTimeManager();
    context.windTime = time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0f;
}

void ExternalForcesModule::GatherWindZones(ParticleSystemUpdateContext& context)
{
    int32_t i = 0;
    const float t = context.windTime;
    for (const WindZoneRecord* zone : GetWindZoneList())
    {
        // The list may have grown since the array was sized; zones past its end are left out
        // instead of written beyond it.
        if (i >= context.windZoneCount)
            break;
        Vector3f position = zone->position;
        Vector3f direction = zone->forward;
        // The position and forward axis stored in the zone are the fallback; they hold unless the
        // id leads to an object with a transform.
        if (zone->gameObject != 0)
            if (GameObject* go = ObjectCast<GameObject>(FindObjectInRegistry(zone->gameObject)))
                if (Transform* transform = go->QueryComponent<Transform>())
                {
                    const Matrix4x4f m = transform->GetLocalToWorldMatrix();
                    position = m.GetPosition();
                    direction = m.GetAxisZ();
                }
        // The three cosines sum to at most 3, and 0.333 brings that to about 1. With mainStrength
        // 2 and pulseMagnitude 0.5, time 0 gives 2 * (1 + 0.5 * 0.999), about 3.
        const float a = t * 3.1415927f * zone->pulseFrequency;
        const float strength =
            zone->mainStrength *
            (1.0f + zone->pulseMagnitude * (std::cos(a) + std::cos(0.375f * a) + std::cos(0.05f * a)) * 0.333f);
        ParticleWindRecord& r = context.windZones[i++];
        r = ParticleWindRecord{{position.x, position.y, position.z}, {direction.x, direction.y, direction.z},
                               zone->mode, zone->radius, strength};
    }
    // Lowers the count to the records really written, in case the list has shrunk since
    // PrepareUpdate.
    context.windZoneCount = i;
}

void ExternalForcesModule::Update(const ParticleSystemUpdateContext& context, ParticleSystemParticles& ps,
                                  size_t from, size_t to, const float* steps, float dt, bool worldSpace, const Matrix4x4f& worldToLocal,
                                  const Vector3f& boundsMin, const Vector3f& boundsMax) const
{
    to = std::min(to, ps.count());
    if (from >= to || context.windZones == nullptr)
        return;
    const AABB box((boundsMin + boundsMax) * 0.5f, (boundsMax - boundsMin) * 0.5f);
    // The records are in world space, so a local system brings each zone to its particles once
    // instead of bringing each particle to the zones.
    const Matrix4x4f& R = worldSpace ? Matrix4x4f::identity : worldToLocal;
    float* vx = ps.velocity[0].data();
    float* vy = ps.velocity[1].data();
    float* vz = ps.velocity[2].data();
    const float* px = ps.position[0].data();
    const float* py = ps.position[1].data();
    const float* pz = ps.position[2].data();
    for (int32_t z = 0; z < context.windZoneCount; ++z)
    {
        const ParticleWindRecord& r = context.windZones[z];
        const Vector3f P = R.MultiplyPoint3(Vector3f(r.position[0], r.position[1], r.position[2]));
        const Vector3f D = R.MultiplyVector3(Vector3f(r.direction[0], r.direction[1], r.direction[2]));
        // Newborn particles may bring a time step each (from the first on).
        const float scale = r.strength * multiplier;
        if (r.mode == kWindZoneDirectional)
        {
            for (size_t i = from; i < to; ++i)
            {
                // Steps are counted from the first particle of the range: with from = 8, particle
                // 10 reads steps[2].
                const float k = (steps != nullptr ? steps[i - from] : dt) * scale;
                vx[i] += D.x * k;
                vy[i] += D.y * k;
                vz[i] += D.z * k;
            }
        }
        else if (r.mode == kWindZoneSpherical)
        {
            if (!IntersectAABBSphere(box, Sphere(P, r.radius)))
                continue;
            const float inverseRadius = 1.0f / r.radius;
            for (size_t i = from; i < to; ++i)
            {
                const float dx = P.x - px[i], dy = P.y - py[i], dz = P.z - pz[i];
                const float lengthSq = dx * dx + dy * dy + dz * dz;
                // A particle at the centre has no direction to be pushed in, and the division by
                // dist below would fail. The negated test also skips NaN.
                if (!(lengthSq > 1e-30f))
                    continue;
                const float dist = std::sqrt(lengthSq);
                const float f = std::clamp(dist * inverseRadius, 0.0f, 1.0f);
                const float k = (steps != nullptr ? steps[i - from] : dt) * scale;
                // Dividing by dist makes the offset a unit direction. With radius 10, an offset of
                // (5, 0, 0) and k = 0.2, f is 0.5 and kf is 0.2 * 0.75 / 5 = 0.03, so vx gains
                // 0.15. Positive strength pulls towards the centre, and the push fades to 0 at the
                // radius.
                const float kf = k * (1.0f - f * f) / dist;
                vx[i] += dx * kf;
                vy[i] += dy * kf;
                vz[i] += dz * kf;
            }
        }
    }
}

// Can be called repeatedly, since the pointer is cleared after the free. The label has to match
// the one PrepareUpdate allocates with.
void ExternalForcesModule::ReleaseWindZones(ParticleSystemUpdateContext& context)
{
    if (context.windZones != nullptr)
        MemoryFree(context.windZones, kMemTempJobAlloc);
    context.windZones = nullptr;
    context.windZoneCount = 0;
}
