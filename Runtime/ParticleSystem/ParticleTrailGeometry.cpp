// The trail geometry: every particle's trail history as a camera-facing
// strip of its own, the strips of one system joined by doubled end vertices.
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/LineGeometry.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/PolynomialCurve.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Scales c by g read as a fraction, without a division: g + 1 makes 255 count as exactly one, so
// 255 * 256 >> 8 stays 255, and a g of 0 gives 0. Other results round down, as in 128 * 129 >> 8 =
// 64.
inline uint8_t TrailChannelProduct(uint8_t c, uint8_t g)
{
    return uint8_t((uint32_t(c) * (uint32_t(g) + 1u)) >> 8);
}

ColorRGBA32 TrailColorProduct(ColorRGBA32 a, ColorRGBA32 b)
{
    return ColorRGBA32{TrailChannelProduct(a.r, b.r), TrailChannelProduct(a.g, b.g), TrailChannelProduct(a.b, b.b),
                       TrailChannelProduct(a.a, b.a)};
}

// The gradient is evaluated four lanes at a time, so the same time and random fill all four and
// the first result is taken.
ColorRGBA32 TrailGradientAt(const MinMaxGradient& gradient, float time, float random)
{
    const float times[4] = {time, time, time, time};
    const float randoms[4] = {random, random, random, random};
    ColorRGBA32 out[4];
    gradient.Evaluate4(times, randoms, out);
    return out[0];
}

// Appends vertices at out and moves out past each one, so the order of the Write calls is the
// order of the strip. The matrix is held by reference and has to outlive the writer.
struct TrailVertexWriter
{
    uint8_t* out;
    const Matrix4x4f& fromCamera;
    bool lit;
    // The offsets ox and oy shift p in the camera's plane and leave its depth alone, which is what
    // makes the strip face the camera.
    void Write(const float* p, float ox, float oy, ColorRGBA32 color, float u, float v, const float* side)
    {
        if (lit)
            out = WriteLitLineVertex(out, fromCamera, p[0] + ox, p[1] + oy, p[2], color, u, side[1], side[0], v);
        else
            out = WriteLineVertex(out, fromCamera, p[0] + ox, p[1] + oy, p[2], color, u, v);
    }
};
} // namespace

// Has to agree with what BuildParticleTrails writes, because ParticleTrailGeometryJob compares
// this sum with the size of the buffer before it builds.
uint64_t CountParticleTrailVertices(const ParticleSystemParticles& ps)
{
    if (!ps.hasTrailHistory)
        return 0;
    uint64_t vertices = 0;
    const size_t n = std::min(ps.count(), ps.trailHistory.count.size());
    for (size_t i = 0; i < n; ++i)
    {
        // A ring cannot hold more than ringSize points, whatever the count says. The h points and
        // the current position take two vertices each and the doubled ends two more: h = 3 gives 2
        // * 4 + 2 = 10.
        const uint64_t h = std::min<uint64_t>(ps.trailHistory.count[i], ps.trailHistory.ringSize);
        if (h > 0)
            vertices += 2 * (h + 1) + 2;
    }
    return vertices;
}

// Returns the position after the last vertex written, also when it stops early. particleColors may
// be null; the particles then count as white.
uint8_t* BuildParticleTrails(uint8_t* vertices, const ParticleTrailJobData& job, const ColorRGBA32* particleColors)
{
    if (vertices == nullptr || job.particles == nullptr || job.modules == nullptr)
        return vertices;
    const ParticleSystemParticles& ps = *job.particles;
    const TrailModule& trail = job.modules->trail;
    if (!ps.hasTrailHistory || ps.trailHistory.ringSize == 0)
        return vertices;
    const ParticleTrailHistory& history = ps.trailHistory;
    const size_t ring = history.ringSize;
    const Vector3f& e = job.emitterScale;
    // The cube root of the scale's volume turns three axes into one width factor: (1, 1, 8) gives
    // 2. The absolute value keeps a mirrored emitter from making the width negative.
    const float s = std::cbrt(std::fabs(e.x * e.y * e.z));
    TrailVertexWriter writer{vertices, job.cameraToWorld, trail.generateLightingData};

    std::vector<Vector3f> points;
    points.reserve(ring + 1);
    std::vector<float> parameters;
    parameters.reserve(ring + 1);
    LineStripJob scratch;
    const size_t n = std::min(ps.count(), history.count.size());
    for (size_t i = 0; i < n; ++i)
    {
        const uint64_t h = std::min<uint64_t>(history.count[i], ring);
        if (h == 0)
            continue;
        // Each particle owns a block of ring entries, so particle i starts at i * ring.
        const ParticleTrailHistoryEntry* entries = history.entries.data() + i * ring;
        points.clear();
        Vector3f current(ps.position[0][i], ps.position[1][i], ps.position[2][i]);
        // The position is in simulation space, while trailToCamera expects world space when
        // worldSpaceTrails is set.
        if (job.worldSpaceTrails)
            current = job.currentLocalToWorld.MultiplyPoint3(current);
        points.push_back(current);
        // From the newest entry backwards.
        for (uint64_t k = 0; k < h; ++k)
        {
            // Adding ring before subtracting keeps the unsigned index from wrapping below zero.
            // With ring = 4 and head = 1 the walk reads entries 1, 0, 3, 2.
            const ParticleTrailHistoryEntry& entry = entries[size_t((history.head[i] + ring - (k % ring)) % ring)];
            points.push_back(Vector3f(entry.x, entry.y, entry.z));
        }
        // A dead particle's trail starts at its newest point.
        if (ps.agePercent[i] > 100.0f)
            points[0] = points[1];

        // Width and colour of the particle.
        float widthFactor = 1.0f;
        if (trail.sizeAffectsWidth)
        {
            const auto& size = ps.hasCurrentSize ? ps.currentSize : ps.startSize;
            if (ps.has3DSize)
            {
                // One width from several sizes: the square root of the area for 2 by 8 is 4, and
                // in mesh mode the cube root of the volume for 2 by 4 by 8 is also 4. A negative
                // area is raised to 0 because sqrt would give NaN; cbrt accepts negative input.
                const float v = size[0][i] * size[1][i] * (job.meshMode ? size[2][i] : 1.0f);
                widthFactor = job.meshMode ? std::cbrt(v) : std::sqrt(std::max(v, 0.0f));
            }
            else
                widthFactor = size[0][i];
        }
        const float w = s * widthFactor;
        ColorRGBA32 color = trail.inheritParticleColor && particleColors != nullptr ? particleColors[i]
                                                                                    : ColorRGBA32{255, 255, 255, 255};
        const float inverseStart = ps.invStartLifetime[i];
        // A zero, negative, NaN or infinite inverse lifetime gives age 0. The clamp holds
        // particles past 100 percent at the gradient's end.
        const float age = inverseStart > 0.0f && std::isfinite(inverseStart) ? std::clamp(ps.agePercent[i] * 0.01f, 0.0f, 1.0f) : 0.0f;
        const uint32_t seed = ps.randomSeed[i];
        // The three random factors use the particle's seed with different constants, so the two
        // colours and the width vary independently of one another.
        color = TrailColorProduct(color, TrailGradientAt(trail.colorOverLifetime, age, ParticleRandomFactor(seed, 1494990940U)));
        const float trailColorRandom = ParticleRandomFactor(seed, 1827843104U);
        const float widthRandom = ParticleRandomFactor(seed, uint32_t(0) - 19123109U);

        // The extra slot is the current position. As h is at least 1 here, there are at least two
        // slots and the first is never also the last.
        const uint64_t slots = h + 1;
        scratch.alignment = 0;
        scratch.loop = 0;
        scratch.cornerVertices = 0;
        scratch.capVertices = 0;
        scratch.slotCount = slots;
        // Without scratch memory the build ends between two strips, so those already written are
        // complete.
        if (!scratch.Allocate(slots))
            return writer.out;
        float total = 0.0f;
        // The strip is prepared with a width of at least 1e-6, while the offsets below use the
        // unraised w, so a zero-width trail still collapses to a line.
        PrepareLineStrip(scratch, total, job.trailToCamera, points.data(), std::max(w, 1e-6f));
        float travelled = 0.0f;
        float stepSum = 0.0f;
        for (uint64_t j = 0; j < slots; ++j)
            stepSum += scratch.dist[j];
        // Coinciding points have no length to share out: f goes by point.
        const bool byPoint = trail.textureMode == 3 || !(stepSum > 0.0f);
        for (uint64_t j = 0; j < slots; ++j)
        {
            travelled += scratch.dist[j];
            // By point, h = 4 gives f = 0, 0.25, 0.5, 0.75, 1. Otherwise f is the share of the
            // length covered so far.
            const float f = byPoint ? float(j) / float(h) : travelled / total;
            float u = f;
            // Mode 1 makes u grow with length, so the texture repeats along the trail. Mode 3
            // makes u the point's index, one repeat per segment; other modes spread one texture
            // over the trail.
            if (trail.textureMode == 1)
                u = f * total;
            else if (trail.textureMode == 3)
                u = f * float(h);
            // Rounding in the running sum can carry f slightly past 1, which the gradient and the
            // width curve should not see.
            const float t = std::clamp(f, 0.0f, 1.0f);
            const ColorRGBA32 c = TrailColorProduct(color, TrailGradientAt(trail.colorOverTrail, t, trailColorRandom));
            float a = 0.5f * w * trail.widthOverTrail.Evaluate(t, widthRandom);
            const float* p = scratch.points[j];
            const float* side = scratch.normal[std::min<uint64_t>(j + 1, slots - 1)];
            // Inner points are offset along the miter of the two segments meeting there; miters
            // are stored from the second point on, hence j - 1.
            if (j > 0 && j + 1 < slots)
            {
                const float* miter = scratch.miter[j - 1];
                writer.Write(p, -a * miter[0], -a * miter[1], c, u, 1.0f, side);
                writer.Write(p, a * miter[0], a * miter[1], c, u, 0.0f, side);
            }
            else if (j == 0)
            {
                // The first vertex is doubled here and the last one below, so the triangles
                // between two strips have no area. Three vertices at each end also keep the count
                // even, so the next strip keeps its winding.
                writer.Write(p, a * side[0], a * side[1], c, u, 1.0f, side);
                writer.Write(p, a * side[0], a * side[1], c, u, 1.0f, side);
                writer.Write(p, -a * side[0], -a * side[1], c, u, 0.0f, side);
            }
            else
            {
                writer.Write(p, a * side[0], a * side[1], c, u, 1.0f, side);
                writer.Write(p, -a * side[0], -a * side[1], c, u, 0.0f, side);
                writer.Write(p, -a * side[0], -a * side[1], c, u, 0.0f, side);
            }
        }
        scratch.Free();
    }
    return writer.out;
}

// Fills the record on behalf of the job. Particles and modules are stored by pointer, not copied,
// so they must stay alive until the job has run.
void PrepareParticleTrailJobData(const ParticleSystemRenderer& renderer, ParticleSystem& system,
                                 const Matrix4x4f& worldToCamera, ParticleTrailJobData& record)
{
    const ParticleSystemRuntimeState& st = system.GetState();
    const bool world = system.GetMainSettings().moveWithTransform == kSimulationSpaceWorld;
    const bool worldSpaceTrails = system.GetModules().trail.worldSpace && !world;
    const Matrix4x4f simulationToWorld = world ? Matrix4x4f::identity : st.currentLocalToWorld;
    // World-space trails hold world points already; the others still need the simulation's own
    // transform, which is identity for world simulation.
    record.trailToCamera = worldSpaceTrails ? worldToCamera : worldToCamera * simulationToWorld;
    if (!InvertMatrix4x4_General3D(worldToCamera, record.cameraToWorld))
        record.cameraToWorld = Matrix4x4f::identity;
    record.currentLocalToWorld = st.currentLocalToWorld;
    record.emitterScale = st.emitterScale;
    record.worldSpaceTrails = worldSpaceTrails;
    record.meshMode = renderer.GetRenderMode() == kParticleRenderMesh;
    record.particles = &system.GetParticles();
    record.modules = &system.GetModules();
}

// Builds the trails of one instruction, then releases the particle data. A buffer that is missing
// or too small skips the drawing but not the release.
void ParticleTrailGeometryJob(void* instructions, uint32_t index)
{
    DynamicVBOGeometryJobInstruction& in = static_cast<DynamicVBOGeometryJobInstruction*>(instructions)[index];
    auto* record = static_cast<ParticleTrailJobData*>(in.userData);
    if (record == nullptr || record->particles == nullptr)
        return;
    const ParticleSystemParticles& ps = *record->particles;
    if (in.vertices != nullptr && CountParticleTrailVertices(ps) <= in.vertexCount)
    {
        ColorRGBA32* colors = nullptr;
        if (record->modules->trail.inheritParticleColor)
        {
            ParticleGeometryScratch scratch;
            scratch.count = ps.count();
            // Rounded up to a multiple of four, so 5 particles get room for 8 colours; the
            // allocation below has room for at least 4.
            scratch.padded = (scratch.count + 3) & ~size_t(3);
            colors = static_cast<ColorRGBA32*>(MemoryAllocate(std::max<size_t>(scratch.padded, 4) * sizeof(ColorRGBA32),
                                                              16, kMemTempJobAlloc,
                                                              kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                                              __LINE__));
            scratch.colors = colors;
            if (colors != nullptr)
                FillParticleColorsAndFrames(*record->modules, ps, scratch);
        }
        // If colours are wanted but could not be allocated, the trails are left out rather than
        // drawn white.
        if (!record->modules->trail.inheritParticleColor || colors != nullptr)
            BuildParticleTrails(static_cast<uint8_t*>(in.vertices), *record, colors);
        if (colors != nullptr)
            MemoryFree(colors, kMemTempJobAlloc);
    }
    ParticleSystemModules* modules = const_cast<ParticleSystemModules*>(record->modules);
    ParticleSystemParticles* particles = const_cast<ParticleSystemParticles*>(record->particles);
    // Cleared before the release, so a second run on this record returns at the null test instead
    // of releasing twice.
    record->particles = nullptr;
    record->modules = nullptr;
    ReleaseParticleSystemData(modules, particles);
}
