/*
 * Turns each particle renderer's state into vertices on a device job. The main thread snapshots
 * camera, settings, sheet data and borrowed storage pointers into a ParticleGeometryJobData
 * record; the job entry later carves one scratch block, runs the set-up (sort order, colours,
 * frames, axes, normal bend), and passes record and scratch to the billboard or mesh builder.
 * Set-up has to precede building, because the builders take their colours and axes from what it
 * writes. An index-only entry gets the shared quad index list instead. Whatever path the job
 * takes, it ends by releasing what the record holds.
 */
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ParticleSystem/Internal/BillboardGeometry.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/PolynomialCurve.h"

#include <algorithm>
#include <bit>
#include <cmath>

using namespace particle_geometry;

namespace
{
// The 3×3 rotation of m with unit axes, no translation.
Matrix4x4f RotationOnly(const Matrix4x4f& m)
{
    Matrix4x4f r = Matrix4x4f::identity;
    // Each axis has its own fallback, so a matrix with an axis scaled to nothing still has a unit
    // vector to offer in that column.
    const Vector3f axes[3] = {NormalizeOr(m.GetAxisX(), Vector3f(1, 0, 0)), NormalizeOr(m.GetAxisY(), Vector3f(0, 1, 0)),
                              NormalizeOr(m.GetAxisZ(), Vector3f(0, 0, 1))};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            r.Get(row, c) = (&axes[c].x)[row];
    return r;
}

typedef void BillboardRoutine(uint8_t*, const ParticleGeometryJobData&, const ParticleGeometryScratch&,
                              const CustomLayoutPlaces*);

// The eighteen members: [plain, pivot] of each row.
template <int kKind, int kAlign, bool kRotation3D>
constexpr BillboardRoutine* kBillboardPair[2] = {&BuildBillboards<kKind, kAlign, kRotation3D, false>,
                                                &BuildBillboards<kKind, kAlign, kRotation3D, true>};

// Returns a two-entry row that the caller indexes with 0 for the plain build or 1 for the pivot
// build. Null means the render mode has no billboard form, and the caller must check for it before
// indexing.
BillboardRoutine* const* ChooseBillboardRow(const ParticleGeometryJobData& r)
{
    const bool rotation3D = r.particles->has3DRotation;
    switch (r.settings.renderMode)
    {
    case kParticleRenderBillboard:
        if (r.settings.renderAlignment == kParticleAlignFacing)
            return rotation3D ? kBillboardPair<kKindBillboard, kAlignFacing, true>
                              : kBillboardPair<kKindBillboard, kAlignFacing, false>;
        if (r.settings.renderAlignment == kParticleAlignVelocity)
            return rotation3D ? kBillboardPair<kKindBillboard, kAlignVelocity, true>
                              : kBillboardPair<kKindBillboard, kAlignVelocity, false>;
        // Alignments other than facing and velocity share the matrix variant.
        return rotation3D ? kBillboardPair<kKindBillboard, kAlignMatrix, true>
                          : kBillboardPair<kKindBillboard, kAlignMatrix, false>;
    case kParticleRenderStretched:
        // Stretched and flat modes ignore rotation3D: their rows are always the variant without 3D
        // rotation.
        return kBillboardPair<kKindStretched, kAlignMatrix, false>;
    case kParticleRenderHorizontal:
    case kParticleRenderVertical:
        return kBillboardPair<kKindFlat, kAlignMatrix, false>;
    default:
        return nullptr;
    }
}

// Temporary blocks of a job: small ones on the caller's stack.
constexpr size_t kStackRecordBytes = 1984;
} // namespace

// ---- Records ----------------------------------------------------------------------------

void PrepareParticleGeometryJobData(ParticleSystemRenderer& renderer, ParticleSystem& system,
                                    const CameraCullingParameters& culling, const Matrix4x4f& worldToCamera,
                                    ParticleGeometryJobData& r)
{
    const ParticleSystemRuntimeState& st = system.GetState();
    const ParticleSystemModules& modules = system.GetModules();
    r.worldToCamera = worldToCamera;
    // A view matrix that cannot be inverted falls back to identity, so the products below still
    // work from a defined matrix.
    if (!InvertMatrix4x4_General3D(worldToCamera, r.cameraToWorld))
        r.cameraToWorld = Matrix4x4f::identity;
    const bool world = system.GetMainSettings().moveWithTransform == kSimulationSpaceWorld;
    // World-space particles already store world positions, so they need no transform; local ones
    // go through the system's current matrix.
    r.simulationToWorld = world ? Matrix4x4f::identity : st.currentLocalToWorld;
    r.simulationToCamera = worldToCamera * r.simulationToWorld;
    // Taken from the system's own transform in both simulation spaces, so world-space systems keep
    // their rotation here although simulationToWorld is identity.
    r.systemRotation = RotationOnly(st.currentLocalToWorld);
    r.cameraVelocity = culling.velocity;
    int tilesX = 1, tilesY = 1;
    if (modules.uv.enabled)
    {
        // Both counts share a 32-bit word, 12 bits each, so they are held to 1..4095; a larger
        // value would spill into the neighbouring field. A 4 × 2 sheet packs as 4 | (2 << 12) =
        // 0x2004. With the module off the sheet counts as a single tile.
        tilesX = std::clamp(modules.uv.tilesX, 1, int(kParticleSheetTilesXMask));
        tilesY = std::clamp(modules.uv.tilesY, 1, int(kParticleSheetTilesXMask));
    }
    // The record is new every pass: the flags in the top eight bits start at
    // 0 and are the job's to set.
    r.sheetFlags = uint32_t(tilesX) | (uint32_t(tilesY) << kParticleSheetTilesYShift);
    // Reads simulationToCamera, so it must come after that matrix is set.
    SetParticleViewDepthAxis(r);

    // The size limits, in fractions of the viewport width.
    const Matrix4x4f projection = culling.worldToClip * r.cameraToWorld;
    // Multiplying by cameraToWorld cancels the view part of worldToClip and leaves the projection.
    // 2 / p00 is then the viewport width: constant when orthographic, per unit of depth in
    // perspective.
    const float p00 = projection.Get(0, 0);
    const bool orthographic = projection.Get(3, 3) == 1.0f && projection.Get(3, 2) == 0.0f;
    const float width = 2.0f / p00;
    const ParticleRendererSettings& s = renderer.GetSettings();
    float minimum = s.minParticleSize * width, maximum = s.maxParticleSize * width;
    // View depths in front of the camera are negative, so the perspective factors are negated to
    // make factor × depth positive. With p00 = 2 the width is 1, a maximum size of 0.5 becomes
    // -0.5, and at depth -10 the limit is 5, half of the 10 units visible there.
    if (!orthographic)
    {
        minimum = -minimum;
        maximum = -maximum;
    }
    if (!std::isfinite(minimum))
        minimum = 0.0f;
    if (!std::isfinite(maximum))
        maximum = -1.0f;
    // Depth-scaled limits go in the first pair and constant ones in the second. The minimum that
    // does not apply is zero, so depth × [0] + [2] gives the lower limit under both projections.
    r.sizeLimits[0] = orthographic ? 0.0f : minimum;
    r.sizeLimits[1] = orthographic ? 0.0f : maximum;
    r.sizeLimits[2] = orthographic ? minimum : 0.0f;
    r.sizeLimits[3] = orthographic ? maximum : 0.0f;
    if (!orthographic && maximum == -1.0f)
    {
        // A maximum that is not finite leaves the size unlimited.
        r.sizeLimits[1] = 0.0f;
        r.sizeLimits[3] = -1.0f;
    }
    // The grid's frame count; sprite mode replaces it below with the number of sprites.
    r.sheetFrameCount = float(tilesX * tilesY);
    r.invTilesX = 1.0f / float(tilesX);
    r.invTilesY = 1.0f / float(tilesY);
    r.sheetSprites = nullptr;
    r.sheetSpriteCount = 0;
    // The job reads the sprites through its own copy: the objects may
    // change on the main thread while it runs.
    dynamic_array<ParticleSheetSprite> sprites(kMemTempAlloc);
    // The temporary array dies with this function, so only the job-memory copy below can be handed
    // to the job.
    system.GetModules().uv.UpdateSpriteData(renderer, sprites);
    if (modules.uv.enabled && modules.uv.mode == 1)
    {
        r.sheetSprites = static_cast<ParticleSheetSprite*>(
            MemoryAllocate(sprites.size() * sizeof(ParticleSheetSprite), alignof(ParticleSheetSprite), kMemTempJobAlloc,
                           kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        // If the allocation fails, the pointer stays null and the count 0, so the two always
        // agree.
        if (r.sheetSprites != nullptr)
        {
            std::copy(sprites.begin(), sprites.end(), r.sheetSprites);
            r.sheetSpriteCount = uint32_t(sprites.size());
        }
        r.sheetFrameCount = float(std::max<size_t>(sprites.size(), 1));
    }
    r.emitterScale = st.emitterScale;
    // A mesh count of 0 is what sends the job to the billboard path, and null data pointers make
    // the release skip unused mesh slots.
    r.meshCount = 0;
    for (ParticleMeshSource& mesh : r.meshes)
        mesh = ParticleMeshSource();
    r.meshBatchCount = 0;
    r.meshVertexCount = 0;
    r.meshIndexCount = 0;
    // The settings are copied by value, so the alignment override below affects this record only
    // and not the renderer.
    r.settings = s;
    if (modules.shape.enabled && modules.shape.alignToDirection)
        r.settings.renderAlignment = kParticleAlignLocal;
    // These are plain pointers and no reference is taken on this line.
    // ReleaseParticleGeometryJobData drops one, so the record must own a reference by the time the
    // job runs.
    r.particles = &system.GetParticles();
    r.modules = &system.GetModules();
}

void FillParticleColorsAndFrames(const ParticleSystemModules& modules, const ParticleSystemParticles& ps,
                                 ParticleGeometryScratch& scratch)
{
    const size_t count = ps.count();
    for (size_t i = 0; i < count; ++i)
        scratch.colors[i] = ps.color[i];
    // Entries up to the padded count repeat the last colour, so the colour modules and builders
    // never meet uninitialised lanes. With 5 particles and 8 entries, entries 5 to 7 copy entry 4.
    for (size_t i = count; i < scratch.padded; ++i)
        scratch.colors[i] = count > 0 ? ps.color[count - 1] : ColorRGBA32{255, 255, 255, 255};
    // Lifetime first, then speed; the lanes past the count land in the
    // buffer's spare room.
    if (modules.color.enabled)
        modules.color.Update(ps, scratch.colors);
    if (modules.colorBySpeed.enabled)
        modules.colorBySpeed.Update(ps, scratch.colors);
    if (modules.uv.enabled && scratch.frames != nullptr)
        modules.uv.Update(ps, scratch.frames, scratch.padded);
}

namespace
{
// v normalised, or zero when it is 1e-5 long or shorter.
Vector3f NormalizeAboveOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}
} // namespace

void SetParticleViewDepthAxis(ParticleGeometryJobData& r)
{
    // The third row gives the camera's axis in simulation space, and the inverse's translation
    // gives the camera's position there. For an unrotated camera at z = 10, n is (0, 0, 1) and [3]
    // is 10, so a particle at z = 4 has depth 4 - 10 = -6. Normalising n means depths are measured
    // in simulation units even if the system is scaled.
    const Matrix4x4f& m = r.simulationToCamera;
    Vector3f n(m.Get(2, 0), m.Get(2, 1), m.Get(2, 2));
    const float length = Magnitude(n);
    n = length > 0.0f ? n / length : Vector3f(0.0f, 0.0f, 0.0f);
    Matrix4x4f inverse;
    // A matrix without an inverse puts the camera at the origin, which makes the camera term 0.
    if (!InvertMatrix4x4_Full(m, inverse))
        inverse = Matrix4x4f::identity;
    r.viewDepthRow[0] = n.x;
    r.viewDepthRow[1] = n.y;
    r.viewDepthRow[2] = n.z;
    r.viewDepthRow[3] = Dot(n, inverse.GetPosition());
}

void SortParticles(const ParticleGeometryJobData& r, const ParticleSystemParticles& ps, ParticleSortPair* pairs,
                   size_t count)
{
    // Keys are floats compared through their bit patterns, which keeps the sort on integers. Bits
    // of positive floats rise with the value, while bits of negative floats rise with the
    // magnitude. In mode 1 the clamp to -1e-6 keeps every key negative, so descending order means
    // farthest first: depth -6 (0xC0C00000) precedes depth -2 (0xC0000000). In the lifetime modes,
    // a particle 25% through a 4 second life gets (100 - 25) / 0.25 = 300.
    const uint16_t mode = r.settings.sortMode;
    if (mode >= 1 && mode <= 3)
    {
        const Vector3f n(r.viewDepthRow[0], r.viewDepthRow[1], r.viewDepthRow[2]);
        const float nc = r.viewDepthRow[3];
        for (size_t i = 0; i < count; ++i)
        {
            float key;
            if (mode == 1)
                key = std::min(Dot(n, Vector3f(ps.position[0][i], ps.position[1][i], ps.position[2][i])) - nc, -1e-6f);
            else
                // 100 x the remaining lifetime; dead particles (still drawn
                // for their trails) come out negative.
                key = (100.0f - ps.agePercent[i]) / ps.invStartLifetime[i];
            pairs[i] = ParticleSortPair{uint32_t(i), std::bit_cast<uint32_t>(key)};
        }
        if (mode == 3)
            SortParticlePairsAscending(pairs, pairs + count, ptrdiff_t(count));
        else
            SortParticlePairsDescending(pairs, pairs + count, ptrdiff_t(count));
    }
    else
        for (size_t i = 0; i < count; ++i)
            pairs[i] = ParticleSortPair{uint32_t(i), 0u};
    // The pair buffer needs room up to the next multiple of 4: for 5 particles, slots 5 to 7
    // repeat pair 4. An empty system writes nothing.
    for (size_t i = count; count > 0 && (i & 3) != 0; ++i)
        pairs[i] = pairs[count - 1];
}

void SetupParticleGeometryJob(ParticleGeometryJobData& r, ParticleGeometryScratch& scratch)
{
    const ParticleSystemParticles& ps = *r.particles;
    const ParticleSystemModules& modules = *r.modules;
    // The velocity is converted in place, so set-up may run only once per record; a second run
    // would transform it again.
    r.cameraVelocity = r.worldToCamera.MultiplyVector3(r.cameraVelocity);
    const size_t count = scratch.count;
    // Sorting relies on the view depth axis that was stored when the record was prepared.
    if (scratch.sortPairs != nullptr && count > 0)
        SortParticles(r, ps, scratch.sortPairs, count);
    FillParticleColorsAndFrames(modules, ps, scratch);

    const Matrix4x4f& view = r.worldToCamera;
    if (r.settings.renderMode == kParticleRenderVertical)
    {
        // A camera looking straight down leaves no horizontal right axis.
        r.axisA = view.MultiplyVector3(NormalizeAboveOrZero(Vector3f(view.Get(2, 2), 0.0f, -view.Get(0, 2))));
        r.axisB = view.MultiplyVector3(Vector3f(0.0f, 1.0f, 0.0f));
    }
    else
    {
        // The world's -X and +Z directions expressed in camera space, which span the ground plane
        // for horizontal billboards. Other modes except vertical get the same values.
        r.axisA = view.MultiplyVector3(Vector3f(-1.0f, 0.0f, 0.0f));
        r.axisB = view.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    }
    // The channel mask takes bits 24 to 29. Clearing all eight top bits first also resets the
    // animated and random-flip bits, which are then set only if their conditions hold. A mask of 0
    // leaves both off, even with the module enabled.
    const uint32_t mask = uint32_t(modules.uv.uvChannelMask) & 0x3Fu;
    r.sheetFlags &= ~(0xFFu << kParticleSheetUVChannelShift);
    r.sheetFlags |= mask << kParticleSheetUVChannelShift;
    if (mask != 0 && scratch.frames != nullptr)
        r.sheetFlags |= kParticleSheetAnimated;
    if (mask != 0 && modules.uv.enabled && (modules.uv.flipU > 0.0f || modules.uv.flipV > 0.0f))
        r.sheetFlags |= kParticleSheetRandomFlip;

    // The normal bend.
    const float angle = r.settings.normalDirection * 1.5707964f;
    r.bendCosine = std::cos(angle) * (r.settings.renderMode == kParticleRenderBillboard ? 0.70710677f : 1.0f);
    Vector3f n(0.0f, 0.0f, 1.0f);
    // Horizontal and vertical quads bend around their own plane's normal instead of the camera
    // axis, so axisA and axisB must be set before this point. A zero axis gives a zero normal and
    // therefore no forward part.
    if (r.settings.renderMode == kParticleRenderHorizontal)
        n = NormalizeAboveOrZero(Cross(r.axisB, r.axisA));
    else if (r.settings.renderMode == kParticleRenderVertical)
        n = NormalizeAboveOrZero(Cross(r.axisA, r.axisB));
    r.bendForward = r.cameraToWorld.MultiplyVector3(n) * std::sin(angle);
}

// ---- The job ----------------------------------------------------------------------------

void FillParticleQuadIndices(uint16_t* indices, uint32_t indexCount)
{
    // A remainder short of six indices is left unwritten. Quad 1 becomes 4, 5, 6, 4, 6, 7. Indices
    // are 16-bit, so one list can address at most 16384 quads, whose last vertex is 65535.
    const uint32_t quads = indexCount / 6;
    for (uint32_t q = 0; q < quads; ++q)
    {
        const uint16_t b = uint16_t(q * 4);
        uint16_t* out = indices + size_t(q) * 6;
        out[0] = b;
        out[1] = uint16_t(b + 1);
        out[2] = uint16_t(b + 2);
        out[3] = b;
        out[4] = uint16_t(b + 2);
        out[5] = uint16_t(b + 3);
    }
}

bool UsesParticlePivotBuild(const ParticleGeometryJobData& r)
{
    // The comparison is on the squared length, so a pivot counts only when it is longer than about
    // 0.003. Per-axis sizes and sprite sheets need this build even with a zero pivot.
    return SqrMagnitude(r.settings.pivot) > 1e-5f || r.particles->has3DSize ||
           (r.modules->uv.enabled && r.modules->uv.mode == 1);
}

void BuildBillboardQuads(uint8_t* vertices, const ParticleGeometryJobData& r, const ParticleGeometryScratch& scratch)
{
    BillboardRoutine* const* row = ChooseBillboardRow(r);
    // Modes without a billboard row and empty systems leave the vertex range untouched.
    if (row == nullptr || r.particles->count() == 0)
        return;
    BillboardRoutine* routine = row[UsesParticlePivotBuild(r) ? 1 : 0];
    // A null places argument tells the routine that there is no custom layout.
    if (!r.settings.useCustomVertexStreams)
    {
        routine(vertices, r, scratch, nullptr);
        return;
    }
    CustomLayoutPlaces places;
    // Custom streams take two passes: the extra attributes are first written to one record per
    // padded particle, then the billboard routine gets those records and their layout through
    // places.
    places.layout = CalculateParticleVertexLayout(r.settings.activeStreams);
    places.recordSize = places.layout.customRecordSize;
    const size_t bytes = places.recordSize * scratch.padded;
    alignas(16) uint8_t stack[kStackRecordBytes];
    uint8_t* records = nullptr;
    // Up to 1984 bytes stay on the stack, so 16-byte records fit for 124 particles while 128 need
    // the allocator. Zero bytes is valid: the selected streams need no records and the routine
    // still runs. Only a failed allocation abandons the build.
    if (bytes != 0)
        records = bytes <= sizeof(stack) ? stack
                                         : static_cast<uint8_t*>(MemoryAllocate(bytes, 16, kMemTempJobAlloc,
                                                                                kAllocateOptionReturnNullIfOutOfMemory,
                                                                                __FILE__, __LINE__));
    if (bytes != 0 && records == nullptr)
        return;
    WriteCustomVertexStreams(r.settings.activeStreams, records, places.recordSize, r.particles->has3DRotation,
                             r.sheetFrameCount, *r.particles, scratch.frames, places.locations);
    places.records = records;
    routine(vertices, r, scratch, &places);
    // Only a block that came from the allocator may be freed; the stack buffer goes away by
    // itself.
    if (records != nullptr && records != stack)
        MemoryFree(records, kMemTempJobAlloc);
}

void ReleaseParticleGeometryJobData(ParticleGeometryJobData& r)
{
    // Pointers and counts are cleared as they are released, so calling this twice on a record
    // frees nothing twice. The record's own memory is left to its owner.
    if (r.sheetSprites != nullptr)
        MemoryFree(r.sheetSprites, kMemTempJobAlloc);
    r.sheetSprites = nullptr;
    r.sheetSpriteCount = 0;
    // The meshes first, then the storage.
    for (uint32_t m = 0; m < kMaxParticleMeshes; ++m)
        if (r.meshes[m].data != nullptr)
        {
            r.meshes[m].data->ReleaseThreadSafe();
            r.meshes[m] = ParticleMeshSource();
        }
    r.meshCount = 0;
    // The record for the shared quad index list has no storage, so there is nothing further to
    // drop.
    if (r.particles == nullptr)
        return;
    ReleaseParticleSystemData(r.modules, r.particles);
    r.particles = nullptr;
    r.modules = nullptr;
}

void ParticleGeometryJob(void* instructions, uint32_t index)
{
    DynamicVBOGeometryJobInstruction& in = static_cast<DynamicVBOGeometryJobInstruction*>(instructions)[index];
    auto* record = static_cast<ParticleGeometryJobData*>(in.userData);
    // Vertices are built only when a range was mapped and the record still has storage. An entry
    // with indices but no vertices is treated as the shared quad list.
    if (in.vertices != nullptr && record != nullptr && record->particles != nullptr)
    {
        ParticleGeometryScratch scratch;
        scratch.count = record->particles->count();
        // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
        scratch.padded = (scratch.count + 3) & ~size_t(3);
        const ParticleSystemModules& modules = *record->modules;
        // A single-tile grid has just one frame, so the frames array is skipped and its null
        // pointer tells set-up not to compute any.
        const bool frames = modules.uv.enabled && (modules.uv.tilesX > 1 || modules.uv.tilesY > 1 || modules.uv.mode == 1);
        const bool sort = record->settings.sortMode != 0;
        // At least four entries are reserved, so even an empty system asks for a block of nonzero
        // size.
        const size_t n = std::max<size_t>(scratch.padded, 4);
        const size_t bytes = n * sizeof(ColorRGBA32) + (frames ? n * sizeof(float) : 0) +
                             (sort ? n * sizeof(ParticleSortPair) : 0);
        auto* block = static_cast<uint8_t*>(MemoryAllocate(bytes, 16, kMemTempJobAlloc,
                                                           kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        // One block holds colours, then frames, then sort pairs, and the offsets below must follow
        // the same order and conditions as the size sum above. If the allocation fails nothing is
        // drawn, but the release at the end still happens.
        if (block != nullptr)
        {
            uint8_t* at = block;
            scratch.colors = reinterpret_cast<ColorRGBA32*>(at);
            at += n * sizeof(ColorRGBA32);
            if (frames)
            {
                scratch.frames = reinterpret_cast<float*>(at);
                // Frames start at 0 so that an entry the sheet module does not write has a defined
                // value.
                std::fill(scratch.frames, scratch.frames + n, 0.0f);
                at += n * sizeof(float);
            }
            if (sort)
                scratch.sortPairs = reinterpret_cast<ParticleSortPair*>(at);
            // Must finish before either builder runs, since it fills the scratch arrays and the
            // record's axes, flags and bend.
            SetupParticleGeometryJob(*record, scratch);
            if (record->meshCount == 0)
                BuildBillboardQuads(static_cast<uint8_t*>(in.vertices), *record, scratch);
            else
                BuildMeshParticles(static_cast<uint8_t*>(in.vertices), in.indices, *record, scratch);
            MemoryFree(block, kMemTempJobAlloc);
        }
    }
    else if (in.vertices == nullptr && in.indices != nullptr)
        FillParticleQuadIndices(in.indices, in.indexCount);
    // Outside every branch on purpose: skipped or failed builds must also give back the sprites,
    // meshes and storage reference, or they would leak.
    if (record != nullptr)
        ReleaseParticleGeometryJobData(*record);
}
