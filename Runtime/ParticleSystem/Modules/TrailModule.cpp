// The trail module's update: per particle, points older than the trail's
// lifetime leave the ring and the particle's position joins it when it has
// moved far enough.
#include "Runtime/ParticleSystem/Modules/TrailModule.h"

#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/PolynomialCurve.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
// Each salt gives its own draw from the same particle seed, so how long a trail lasts and whether
// the particle has one do not follow from each other.
constexpr uint32_t kTrailLifetimeSalt = 884714267U;
constexpr uint32_t kTrailRatioSalt = 2327835488U;
} // namespace

// The rings of all particles lie in one array with a common ringSize, so particle i owns the
// entries from i * ringSize on. Particles before from are left as they are.
void TrailModule::Update(ParticleSystemParticles& ps, size_t from, float dt, bool toWorld,
                         const Matrix4x4f& localToWorld, int32_t instanceID)
{
    if (!ps.hasTrailHistory)
        return;
    if (worldSpaceChanged)
    {
        // Stored points are in the space that held when they were added; kept across a switch,
        // they would be joined to points of the other space.
        ps.ClearTrailHistory();
        worldSpaceChanged = false;
    }
    // The clock advances before the range test, so it runs on even when no particle is left to
    // visit.
    trailClock += dt;
    const size_t n = std::min(ps.count(), ps.trailHistory.count.size());
    if (from >= n)
        return;
    ParticleTrailHistory& t = ps.trailHistory;
    const float clock = trailClock;
    const float minDistanceSq = minVertexDistance * minVertexDistance;
    const auto& size = ps.hasCurrentSize ? ps.currentSize : ps.startSize;
    const bool constantLifetime = lifetime.minMaxState == kMMCScalar;
    for (size_t i = from; i < n; ++i)
    {
        const uint32_t seed = ps.randomSeed[i];
        float v = constantLifetime ? lifetime.scalar
                                   : lifetime.Evaluate(ps.agePercent[i] * 0.01f,
                                                       ParticleRandomFactor(seed, kTrailLifetimeSalt));
        if (sizeAffectsLifetime)
        {
            float s = size[0][i];
            // With a size per axis the largest one scales the lifetime.
            if (ps.has3DSize)
                s = std::max({s, size[1][i], size[2][i]});
            v *= s;
        }
        // The ring of particle i: start is its oldest point, head its newest.
        size_t ring = t.ringSize;
        ParticleTrailHistoryEntry* entries = t.entries.data() + i * ring;
        // Dividing by the inverse lifetime turns the share v into seconds: v = 0.5 and a life of 4
        // s (inverse 0.25) keep a point for 2 s.
        const float keep = v / ps.invStartLifetime[i];
        // Points are stamped in the order they join, so the search ends at the first one young
        // enough. This comes before the tests that skip a particle, so a trail still shrinks when
        // its particle adds nothing.
        while (t.count[i] > 0 && clock > keep + entries[t.start[i]].w)
        {
            t.start[i] = (t.start[i] + 1) % ring;
            --t.count[i];
        }

        // The random factor is at most 1: a ratio of 1 takes every particle.
        if (ratio == 0.0f || (ratio < 1.0f && !(ratio >= ParticleRandomFactor(seed, kTrailRatioSalt))) ||
            ps.agePercent[i] >= 100.0f)
            continue;
        Vector3f p(ps.position[0][i], ps.position[1][i], ps.position[2][i]);
        if (toWorld)
            p = localToWorld.MultiplyPoint3(p);
        if (t.count[i] > 0)
        {
            const ParticleTrailHistoryEntry& newest = entries[t.head[i]];
            const float dx = p.x - newest.x, dy = p.y - newest.y, dz = p.z - newest.z;
            // An exact tie is skipped too: with a minimum distance of 0 a resting particle adds no
            // point.
            if (dx * dx + dy * dy + dz * dz <= minDistanceSq)
                continue;
        }
        if (t.count[i] >= ring)
        {
            if (ring < kMaxTrailPointsPerParticle)
            {
                // ringSize is common to all particles, so this grows every ring, not just this
                // one. The ring size and the entries pointer must be read again before the write
                // below.
                ps.ResizeTrailRings(std::min(ring * 2, kMaxTrailPointsPerParticle));
                ring = t.ringSize;
                entries = t.entries.data() + i * ring;
            }
            else
            {
                // At the cap the oldest point makes room.
                t.start[i] = (t.start[i] + 1) % ring;
                --t.count[i];
                if (!capLogged)
                {
                    capLogged = true;
                    LogString(Format("Particle trails hold at most %zu points per particle; the oldest points are "
                                     "dropped",
                                     kMaxTrailPointsPerParticle)
                                  .c_str(),
                              __FILE__, __LINE__, kLogModeWarning, instanceID);
                }
            }
        }
        // When expiry has emptied a ring, start stands one past head, so this step lands on start:
        // a last point at slot 2 leaves start at 3, and head moves to 3.
        t.head[i] = (t.head[i] + 1) % ring;
        entries[t.head[i]] = ParticleTrailHistoryEntry{p.x, p.y, p.z, clock};
        ++t.count[i];
    }
}
