// The billboard routine, written once and instantiated per render mode,
// alignment class, rotation kind and pivot build (ParticleSystemGeometry.cpp
// holds the table). Only ParticleSystemGeometry.cpp includes it.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/Internal/ParticleTrigonometry.h"
#include "Runtime/ParticleSystem/PolynomialCurve.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace particle_geometry
{
// Chooses the corner construction at compile time through the kKind template argument, so the
// particle loop carries only the branch it needs.
enum BillboardKind
{
    kKindBillboard = 0,
    kKindStretched = 1,
    // Horizontal and vertical: they differ only in the record's axes.
    kKindFlat = 2,
};

// The matrix class shares one set of axes among all particles of a build; the other two derive
// axes for each particle, from its place relative to the camera or from its velocity.
enum AlignClass
{
    kAlignMatrix = 0, // view, world, local: the columns of R
    kAlignFacing = 1,
    kAlignVelocity = 2,
};

// Compared with squared lengths, so it stands for a length of 1e-15. Below it a direction is
// treated as undefined and is not divided by.
constexpr float kDegenerate = 1e-30f;

// The comparison is also false for a NaN length, so such a vector yields the fallback too.
inline Vector3f NormalizeOr(const Vector3f& v, const Vector3f& fallback)
{
    const float sq = Dot(v, v);
    return sq > kDegenerate ? v / std::sqrt(sq) : fallback;
}

// The 3×3 part of m applied to v.
inline Vector3f Rotate(const Matrix4x4f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

// Where the streams of the custom layout go in a vertex.
struct CustomLayoutPlaces
{
    // A recordSize of 0 means that vertices carry no custom record, and then neither records nor
    // locations is read. Otherwise records holds one block of recordSize bytes per particle,
    // indexed by the particle's storage index and not by its place in the drawing order.
    ParticleVertexLayout layout;
    ParticleStreamLocation locations[kMaxParticleVertexStreams];
    const uint8_t* records = nullptr;
    size_t recordSize = 0;
};

// A quad's four corners, component by component, so that the corner loops
// run four lanes at once.
struct CornerSet
{
    // Corners run top left, top right, bottom right, bottom left before rotation. The UV tables,
    // the flip map and the tangent rely on this order.
    float px[4], py[4], pz[4];
    float nx[4], ny[4], nz[4];
    float uv[4][2];
    float uv2[4][2];
};

// Copying bytes lets the target have any alignment, which a custom record's offsets or the 36-byte
// stride may require.
inline void WriteFloats(uint8_t* at, const float* values, size_t count)
{
    std::memcpy(at, values, count * sizeof(float));
}

// A vertex is 36 bytes: position at 0, normal at 12, colour at 24 and UV at 28. The UVs are a
// separate argument so that a caller with unchanged coordinates can pass a constant table and
// leave the corner set's own UVs unfilled.
inline void WriteDefaultVertices(uint8_t* out, const CornerSet& corners, ColorRGBA32 color, const float (*uv)[2])
{
    for (int k = 0; k < 4; ++k)
    {
        uint8_t* v = out + size_t(k) * 36;
        const float values[6] = {corners.px[k], corners.py[k], corners.pz[k],
                                 corners.nx[k], corners.ny[k], corners.nz[k]};
        WriteFloats(v, values, 6);
        std::memcpy(v + 24, &color, 4);
        WriteFloats(v + 28, uv[k], 2);
    }
}

// Writes four vertices of layout.stride bytes, with each optional part at the offset the layout
// gives. center, velocity and speed belong to the particle and repeat on all four vertices, while
// UVs and corner index differ by corner.
inline void WriteCustomVertices(uint8_t* out, const CornerSet& corners, ColorRGBA32 color, const CustomLayoutPlaces& places,
                                size_t particle, const Vector3f& center, const Vector3f& velocity, float speed)
{
    const ParticleVertexLayout& layout = places.layout;
    for (int k = 0; k < 4; ++k)
    {
        uint8_t* v = out + size_t(k) * layout.stride;
        const float position[3] = {corners.px[k], corners.py[k], corners.pz[k]};
        WriteFloats(v, position, 3);
        if (layout.hasNormal)
        {
            const float normal[3] = {corners.nx[k], corners.ny[k], corners.nz[k]};
            WriteFloats(v + layout.normalOffset, normal, 3);
        }
        if (layout.hasColor)
            std::memcpy(v + layout.colorOffset, &color, 4);
        if (places.recordSize != 0)
        {
            uint8_t* record = v + layout.customOffset;
            // The particle's whole record goes in first and the per-build streams are then written
            // over their places in it. In the opposite order the copy would wipe them out.
            std::memcpy(record, places.records + particle * places.recordSize, places.recordSize);
            const ParticleStreamLocation* at = places.locations;
            if (at[kParticleStreamUV0].present)
                WriteFloats(record + at[kParticleStreamUV0].offset, corners.uv[k], 2);
            if (at[kParticleStreamUV1].present)
                WriteFloats(record + at[kParticleStreamUV1].offset, corners.uv2[k], 2);
            if (at[kParticleStreamCornerIndex].present)
            {
                // The index is stored as a float, 0 to 3, like the other values of the record.
                const float corner = float(k);
                WriteFloats(record + at[kParticleStreamCornerIndex].offset, &corner, 1);
            }
            if (at[kParticleStreamCenter].present)
                WriteFloats(record + at[kParticleStreamCenter].offset, &center.x, 3);
            if (at[kParticleStreamVelocity].present)
                WriteFloats(record + at[kParticleStreamVelocity].offset, &velocity.x, 3);
            if (at[kParticleStreamSpeed].present)
                WriteFloats(record + at[kParticleStreamSpeed].offset, &speed, 1);
        }
        if (layout.hasTangent)
        {
            // The tangent follows the top edge, from corner 0 to corner 1, and is the same on all
            // four vertices. A quad collapsed to a point has no such edge and gets a zero
            // direction.
            const Vector3f t = NormalizeOr(Vector3f(corners.px[1] - corners.px[0], corners.py[1] - corners.py[0],
                                                    corners.pz[1] - corners.pz[0]),
                                           Vector3f(0.0f, 0.0f, 0.0f));
            const float tangent[4] = {t.x, t.y, t.z, -1.0f};
            WriteFloats(v + layout.tangentOffset, tangent, 4);
        }
    }
}

// Which corner takes the first UV set's coordinates of corner k, by flips.
inline constexpr int kFlipCornerMap[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};

// The plain view-, world- or local-aligned billboards with 2D rotation in
// the default layout, without sheet or flips: four particles a step, one
// particle a lane. Corners (−h, h), (h, h), (h, −h), (−h, −h) rotated by θ
// are (−b, a), (a, b), (b, −a), (−a, −b) with a = h (cos θ + sin θ) and
// b = h (cos θ − sin θ).
inline void BuildPlainBillboards4(uint8_t* out, const ParticleGeometryJobData& r, const ParticleGeometryScratch& scratch,
                                  const Vector3f (&axis)[3])
{
    // Writes whole groups, so out needs room for the count rounded up to a multiple of four: 5
    // particles give 8 quads of 144 bytes, 1152 in all. With no particles the loop does not run,
    // and the count - 1 below is never reached.
    const ParticleSystemParticles& ps = *r.particles;
    const size_t count = ps.count();
    const size_t padded = (count + 3) & ~size_t(3);
    const float* size = ps.hasCurrentSize ? ps.currentSize[0].data() : ps.startSize[0].data();
    const Matrix4x4f& w = r.simulationToWorld;
    auto splat = [](float v) { return _mm_set1_ps(v); };
    const __m128 m00 = splat(w.Get(0, 0)), m01 = splat(w.Get(0, 1)), m02 = splat(w.Get(0, 2)), m03 = splat(w.Get(0, 3));
    const __m128 m10 = splat(w.Get(1, 0)), m11 = splat(w.Get(1, 1)), m12 = splat(w.Get(1, 2)), m13 = splat(w.Get(1, 3));
    const __m128 m20 = splat(w.Get(2, 0)), m21 = splat(w.Get(2, 1)), m22 = splat(w.Get(2, 2)), m23 = splat(w.Get(2, 3));
    const __m128 d0 = splat(r.viewDepthRow[0]), d1 = splat(r.viewDepthRow[1]), d2 = splat(r.viewDepthRow[2]),
                 d3 = splat(r.viewDepthRow[3]);
    // The limits are linear in view depth d: the lower one is sizeLimits[2] + sizeLimits[0] · d,
    // the upper one sizeLimits[3] + sizeLimits[1] · d.
    const __m128 byDepthMin = splat(r.sizeLimits[0]), byDepthMax = splat(r.sizeLimits[1]),
                 orthographicMin = splat(r.sizeLimits[2]), orthographicMax = splat(r.sizeLimits[3]);
    const __m128 Xx = splat(axis[0].x), Xy = splat(axis[0].y), Xz = splat(axis[0].z);
    const __m128 Yx = splat(axis[1].x), Yy = splat(axis[1].y), Yz = splat(axis[1].z);
    const __m128 bend = splat(r.bendCosine), fx = splat(r.bendForward.x), fy = splat(r.bendForward.y),
                 fz = splat(r.bendForward.z);
    const __m128 zero = _mm_setzero_ps(), halves = splat(0.5f), threes = splat(3.0f), tiny = splat(1e-6f),
                 degenerate = splat(kDegenerate), hundred = splat(100.0f);
    static constexpr float kUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    static const ColorRGBA32 kWhite = {255, 255, 255, 255};
    for (size_t slot = 0; slot < padded; slot += 4)
    {
        size_t index[4];
        alignas(16) float x[4], y[4], z[4], s[4], theta[4], age[4];
        __m128 px, py, pz, sx, rotation, ages;
        // A whole group in storage order loads its lanes straight; otherwise
        // they are gathered (the last group repeats the last particle).
        const bool straight = scratch.sortPairs == nullptr && slot + 4 <= count;
        // The second condition keeps the four-wide loads within the particle count; a partial last
        // group has to be gathered.
        if (straight)
        {
            for (size_t k = 0; k < 4; ++k)
                index[k] = slot + k;
            px = _mm_loadu_ps(&ps.position[0][slot]);
            py = _mm_loadu_ps(&ps.position[1][slot]);
            pz = _mm_loadu_ps(&ps.position[2][slot]);
            sx = _mm_loadu_ps(&size[slot]);
            rotation = _mm_loadu_ps(&ps.rotation[2][slot]);
            ages = _mm_loadu_ps(&ps.agePercent[slot]);
        }
        else
        {
            for (size_t k = 0; k < 4; ++k)
            {
                // With sorting, the slot is clamped before the pair is read, so the pair array is
                // not overrun; without it, the clamp on the next line does the work. For 5
                // unsorted particles, slots 4 to 7 all give index 4.
                size_t i = scratch.sortPairs != nullptr ? scratch.sortPairs[std::min(slot + k, count - 1)].index
                                                        : slot + k;
                i = std::min(i, count - 1);
                index[k] = i;
                x[k] = ps.position[0][i];
                y[k] = ps.position[1][i];
                z[k] = ps.position[2][i];
                s[k] = size[i];
                theta[k] = ps.rotation[2][i];
                age[k] = ps.agePercent[i];
            }
            px = _mm_load_ps(x);
            py = _mm_load_ps(y);
            pz = _mm_load_ps(z);
            sx = _mm_load_ps(s);
            rotation = _mm_load_ps(theta);
            ages = _mm_load_ps(age);
        }
        const __m128 cx = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m00, px), _mm_mul_ps(m01, py)), _mm_mul_ps(m02, pz)), m03);
        const __m128 cy = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m10, px), _mm_mul_ps(m11, py)), _mm_mul_ps(m12, pz)), m13);
        const __m128 cz = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m20, px), _mm_mul_ps(m21, py)), _mm_mul_ps(m22, pz)), m23);
        // View depth is computed straight from the simulation-space position, because viewDepthRow
        // already takes that space as input.
        const __m128 d = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(d0, px), _mm_mul_ps(d1, py)), _mm_mul_ps(d2, pz)), d3);
        // Size limits on screen.
        const __m128 mm = _mm_max_ps(sx, tiny);
        const __m128 lo = _mm_add_ps(orthographicMin, _mm_mul_ps(byDepthMin, d));
        const __m128 hi = _mm_add_ps(orthographicMax, _mm_mul_ps(byDepthMax, d));
        // The comparison yields an all-ones or all-zero mask, so a negative lower limit turns the
        // half size into 0 and the quad collapses. Otherwise the size is raised to at least lo
        // before halving.
        const __m128 half = _mm_and_ps(_mm_cmpge_ps(lo, zero), _mm_mul_ps(_mm_max_ps(mm, lo), halves));
        // A negative upper limit means no cap: the mask then selects the uncapped half.
        const __m128 useHi = _mm_cmpge_ps(hi, zero);
        const __m128 capped = _mm_or_ps(_mm_and_ps(useHi, _mm_min_ps(half, _mm_mul_ps(hi, halves))),
                                        _mm_andnot_ps(useHi, half));
        const __m128 alive = _mm_cmplt_ps(ages, hundred);
        // The size is scaled by capped / mm. For size 2 with lo 0.1 and hi 1, half is 1, capped is
        // 0.5 and h is 0.5, so the quad is 1 wide. A size of 0 stays 0 despite the lower limit,
        // and a particle at 100 percent of its age collapses, which keeps one quad per slot.
        const __m128 h = _mm_and_ps(alive, _mm_mul_ps(sx, _mm_div_ps(capped, mm)));
        __m128 ct, st;
        SinCos4(rotation, ct, st);
        const __m128 a = _mm_mul_ps(h, _mm_add_ps(ct, st)), b = _mm_mul_ps(h, _mm_sub_ps(ct, st));
        const __m128 nb = _mm_sub_ps(zero, b);
        // Only corners 0 and 1 are listed, (−b, a) and (a, b). With θ = 0 both a and b equal h,
        // which gives (−h, h) and (h, h).
        const __m128 qx[2] = {nb, a}, qy[2] = {a, b};
        // The four particles' colours as lanes of raw bits.
        alignas(16) ColorRGBA32 colors[4];
        if (straight && scratch.colors != nullptr)
            std::memcpy(colors, scratch.colors + slot, sizeof(colors));
        else
            for (size_t k = 0; k < 4; ++k)
                colors[k] = scratch.colors != nullptr ? scratch.colors[index[k]] : kWhite;
        // The colours travel through float registers as bits only. They are loaded, shuffled and
        // stored but never take part in arithmetic, which could alter patterns that happen to be
        // NaNs.
        const __m128 colorBits = _mm_load_ps(reinterpret_cast<const float*>(colors));
        // Corners 2 and 3 lie opposite 0 and 1: two lengths serve all four.
        __m128 offsets[4][3], factors[4];
        for (int q = 0; q < 2; ++q)
        {
            const __m128 ox = _mm_add_ps(_mm_mul_ps(Xx, qx[q]), _mm_mul_ps(Yx, qy[q]));
            const __m128 oy = _mm_add_ps(_mm_mul_ps(Xy, qx[q]), _mm_mul_ps(Yy, qy[q]));
            const __m128 oz = _mm_add_ps(_mm_mul_ps(Xz, qx[q]), _mm_mul_ps(Yz, qy[q]));
            const __m128 sq = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ox, ox), _mm_mul_ps(oy, oy)), _mm_mul_ps(oz, oz));
            // The hardware estimate is coarse, so two Newton steps of inv · (3 − sq · inv²) / 2
            // sharpen it.
            __m128 inv = _mm_rsqrt_ps(sq);
            inv = _mm_mul_ps(_mm_mul_ps(halves, inv), _mm_sub_ps(threes, _mm_mul_ps(_mm_mul_ps(sq, inv), inv)));
            inv = _mm_mul_ps(_mm_mul_ps(halves, inv), _mm_sub_ps(threes, _mm_mul_ps(_mm_mul_ps(sq, inv), inv)));
            // For sq = 0 the estimate is infinite and the Newton steps give NaN; the mask replaces
            // that with 0, so the normal is just the bend's forward vector. The factor is bend /
            // length, and multiplying the raw offset by it gives the unit offset times the bend.
            factors[q] = factors[q + 2] = _mm_and_ps(_mm_cmpgt_ps(sq, degenerate), _mm_mul_ps(bend, inv));
            offsets[q][0] = ox;
            offsets[q][1] = oy;
            offsets[q][2] = oz;
            offsets[q + 2][0] = _mm_sub_ps(zero, ox);
            offsets[q + 2][1] = _mm_sub_ps(zero, oy);
            offsets[q + 2][2] = _mm_sub_ps(zero, oz);
        }
        for (int q = 0; q < 4; ++q)
        {
            // An opposite corner shares the factor but has a negated offset, so its normal leans
            // the other way.
            const __m128 ox = offsets[q][0], oy = offsets[q][1], oz = offsets[q][2], f = factors[q];
            // Lanes to vertices: (x, y, z, nx) and (ny, nz, colour, u) of
            // each particle, then v.
            __m128 first0 = _mm_add_ps(cx, ox), first1 = _mm_add_ps(cy, oy), first2 = _mm_add_ps(cz, oz),
                   first3 = _mm_add_ps(_mm_mul_ps(ox, f), fx);
            __m128 second0 = _mm_add_ps(_mm_mul_ps(oy, f), fy), second1 = _mm_add_ps(_mm_mul_ps(oz, f), fz),
                   second2 = colorBits, second3 = splat(kUV[q][0]);
            // Before the transpose each register holds one component of four particles; afterwards
            // each holds four components of one particle, ready to be stored as a run of 16 bytes.
            _MM_TRANSPOSE4_PS(first0, first1, first2, first3);
            _MM_TRANSPOSE4_PS(second0, second1, second2, second3);
            const __m128 firsts[4] = {first0, first1, first2, first3};
            const __m128 seconds[4] = {second0, second1, second2, second3};
            for (int k = 0; k < 4; ++k)
            {
                // Vertices are grouped by particle and then by corner: lane 1, corner 2 is vertex
                // 6, at byte 216. The stores are unaligned because 36 is not a multiple of 16.
                uint8_t* vertex = out + (size_t(k) * 4 + size_t(q)) * 36;
                _mm_storeu_ps(reinterpret_cast<float*>(vertex), firsts[k]);
                _mm_storeu_ps(reinterpret_cast<float*>(vertex + 16), seconds[k]);
                std::memcpy(vertex + 32, &kUV[q][1], 4);
            }
        }
        out += 4 * 4 * 36;
    }
}

// Goes through the particles slot by slot, in sorted order if there is one. For each it finds the
// world center, the size after sheet and screen limits, the four corners and normals for its kind,
// then the UVs, and writes one quad. Like the plain routine it fills the count rounded up to a
// multiple of four, so out must hold that many quads in the layout in use. custom is null for the
// default 36-byte layout.
template <int kKind, int kAlign, bool kRotation3D, bool kPivot>
void BuildBillboards(uint8_t* out, const ParticleGeometryJobData& r, const ParticleGeometryScratch& scratch,
                     const CustomLayoutPlaces* custom)
{
    const ParticleSystemParticles& ps = *r.particles;
    const ParticleSystemModules& modules = *r.modules;
    const size_t count = ps.count();
    // An empty system has to leave here: count - 1, used below to clamp indices, would wrap around
    // to a huge value.
    if (count == 0)
        return;
    const size_t padded = (count + 3) & ~size_t(3);
    const ParticleRendererSettings& s = r.settings;
    const Vector3f scale = r.emitterScale;

    // R: the alignment's rotation with its rows scaled by x, z and y.
    Matrix4x4f m = Matrix4x4f::identity;
    // Stretched and flat quads take the camera's axes whatever the alignment setting says. World
    // alignment matches neither branch and keeps the identity.
    if (kKind != kKindBillboard || s.renderAlignment == kParticleAlignView)
        m = r.cameraToWorld;
    else if (s.renderAlignment == kParticleAlignLocal)
        m = r.systemRotation;
    Vector3f axis[3];
    for (int c = 0; c < 3; ++c)
    {
        const Vector3f col(m.Get(0, c), m.Get(1, c), m.Get(2, c));
        axis[c] = Vector3f(col.x * scale.x, col.y * scale.z, col.z * scale.y);
    }
    const Vector3f cameraPosition = r.cameraToWorld.GetPosition();
    const Vector3f cameraUp = r.cameraToWorld.GetAxisY();

    const bool flips = (r.sheetFlags & kParticleSheetRandomFlip) != 0;
    // Without computed frames the sheet counts as off, so scratch.frames can be read below without
    // another null check.
    const bool sheet = (r.sheetFlags & kParticleSheetAnimated) != 0 && scratch.frames != nullptr;
    const float tilesX = float(r.sheetFlags & kParticleSheetTilesXMask);
    const float flipU = modules.uv.flipU, flipV = modules.uv.flipV;
    const float* size[3] = {ps.hasCurrentSize ? ps.currentSize[0].data() : ps.startSize[0].data(),
                            ps.hasCurrentSize ? ps.currentSize[1].data() : ps.startSize[1].data(),
                            ps.hasCurrentSize ? ps.currentSize[2].data() : ps.startSize[2].data()};
    // With a uniform size only the first array is read, and its value serves for both width and
    // height.
    const bool size3D = ps.has3DSize;
    // Sprite sheets: each particle shows its frame's sprite, at the sprite's
    // size ratios and with the sprite's pivot on the particle.
    const bool spriteSheet = sheet && modules.uv.mode == 1 && r.sheetSprites != nullptr && r.sheetSpriteCount > 0;
    if constexpr (kKind == kKindBillboard && kAlign == kAlignMatrix && !kRotation3D && !kPivot)
        if (custom == nullptr && !flips && !sheet)
        {
            BuildPlainBillboards4(out, r, scratch, axis);
            return;
        }

    // Columns of the simulation-to-world matrix, and the normal bend in
    // four lanes.
    float sw[16];
    for (int e = 0; e < 16; ++e)
        sw[e] = r.simulationToWorld.Get(e & 3, e >> 2);
    [[maybe_unused]] const __m128 bend = _mm_set1_ps(r.bendCosine), degenerate = _mm_set1_ps(kDegenerate),
                                  forwardX = _mm_set1_ps(r.bendForward.x), forwardY = _mm_set1_ps(r.bendForward.y),
                                  forwardZ = _mm_set1_ps(r.bendForward.z), halves = _mm_set1_ps(0.5f),
                                  threes = _mm_set1_ps(3.0f);
    // The group's angles and their cosines and sines: z (or the flat
    // billboards' φ = z + 45°), then x and y for 3D rotation.
    float groupAngles[3][4], groupCos[3][4], groupSin[3][4];
    // Maps a slot to a storage index. Slots past the end repeat the last one, and the slot is
    // clamped before the sort pairs are read as well as after.
    auto particleAt = [&](size_t slot) {
        const size_t i = scratch.sortPairs != nullptr ? scratch.sortPairs[std::min(slot, count - 1)].index : slot;
        return std::min(i, count - 1);
    };
    for (size_t slot = 0; slot < padded; ++slot)
    {
        const size_t lane = slot & 3;
        // Sines and cosines are computed for four slots when the first of them comes up, and the
        // next three read their own lane. Slots must therefore be visited in order, without
        // skipping a group's first one. Stretched quads take their direction from velocity and
        // need no angles.
        if (lane == 0 && kKind != kKindStretched)
        {
            for (size_t k = 0; k < 4; ++k)
            {
                const size_t j = particleAt(slot + k);
                // The extra 45° suits a construction that starts from the half-diagonals instead
                // of the edges.
                groupAngles[0][k] = kKind == kKindFlat ? ps.rotation[2][j] + 0.7853982f : ps.rotation[2][j];
                if constexpr (kRotation3D)
                {
                    groupAngles[1][k] = -ps.rotation[0][j];
                    groupAngles[2][k] = -ps.rotation[1][j];
                }
            }
            SinCos4(groupAngles[0], groupCos[0], groupSin[0]);
            if constexpr (kRotation3D)
            {
                SinCos4(groupAngles[1], groupCos[1], groupSin[1]);
                SinCos4(groupAngles[2], groupCos[2], groupSin[2]);
            }
        }
        const size_t i = particleAt(slot);
        const Vector3f p(ps.position[0][i], ps.position[1][i], ps.position[2][i]);
        // The world center of the particle, before any pivot; the custom center stream also
        // receives this value.
        const Vector3f c(sw[0] * p.x + sw[4] * p.y + sw[8] * p.z + sw[12],
                         sw[1] * p.x + sw[5] * p.y + sw[9] * p.z + sw[13],
                         sw[2] * p.x + sw[6] * p.y + sw[10] * p.z + sw[14]);
        [[maybe_unused]] const __m128 centerX = _mm_set1_ps(c.x), centerY = _mm_set1_ps(c.y),
                                      centerZ = _mm_set1_ps(c.z);
        // Distance along the view, found directly from the simulation-space position; the screen
        // size limits are linear in it.
        const float d = r.viewDepthRow[0] * p.x + r.viewDepthRow[1] * p.y + r.viewDepthRow[2] * p.z + r.viewDepthRow[3];
        const float sx0 = size[0][i];
        const float sy0 = size3D ? size[1][i] : sx0;
        // The frame's sprite; the frame value may reach 1 through its random
        // part, so the index is held at the last sprite.
        const ParticleSheetSprite* sprite = nullptr;
        uint32_t spriteIndex = 0;
        if (spriteSheet)
        {
            // With 8 sprites a frame value of 1 gives x = 8, which is held at index 7. The inner
            // minimum is the largest float below 2^32, since converting a larger value to uint32_t
            // is undefined, and the test for x > 0 sends negative values and NaN to sprite 0.
            const float x = std::floor(scratch.frames[i] * r.sheetFrameCount);
            spriteIndex = x > 0.0f ? std::min(uint32_t(std::min(x, 4294967040.0f)), r.sheetSpriteCount - 1) : 0u;
            sprite = &r.sheetSprites[spriteIndex];
        }
        const float sx = sprite != nullptr ? sx0 * sprite->widthRatio : sx0;
        const float sy = sprite != nullptr ? sy0 * sprite->heightRatio : sy0;

        // Size limits on screen.
        const float mm = std::max(std::max(sx, sy), 1e-6f);
        const float lo = r.sizeLimits[2] + r.sizeLimits[0] * d;
        const float hi = r.sizeLimits[3] + r.sizeLimits[1] * d;
        const float half = lo >= 0.0f ? std::max(mm, lo) * 0.5f : 0.0f;
        // One factor, taken from the larger side, scales both sides and so preserves the aspect
        // ratio. For sizes 2 and 1 with an upper limit of 1, mm is 2, half is 1 and k is 0.25, so
        // hx is 0.5 and hy 0.25. A negative hi means no cap, and a negative lo gives 0.
        const float k = (hi >= 0.0f ? std::min(half, hi * 0.5f) : half) / mm;
        const bool alive = ps.agePercent[i] < 100.0f;
        // An expired particle still writes its quad, but with no area, so the number of vertices
        // does not depend on how many are alive.
        const float hx = alive ? sx * k : 0.0f;
        const float hy = alive ? sy * k : 0.0f;

        float px = 0.0f, py = 0.0f, pz = 0.0f;
        if constexpr (kPivot)
        {
            // The renderer's pivot in the particle's own size, the sprite's
            // in the sprite's.
            px = s.pivot.x * sx0;
            py = s.pivot.y * sy0;
            pz = s.pivot.z * sx0;
            if (sprite != nullptr)
            {
                px += sprite->pivotX * sx;
                py += sprite->pivotY * sy;
            }
        }

        CornerSet corners;
        Vector3f velocityWorld(0.0f, 0.0f, 0.0f);
        // The drawn velocity is the sum of the simulated one and the part the animated modules
        // add.
        const Vector3f v(ps.velocity[0][i] + ps.animatedVelocity[0][i], ps.velocity[1][i] + ps.animatedVelocity[1][i],
                         ps.velocity[2][i] + ps.animatedVelocity[2][i]);
        // Only velocity alignment and the custom streams read it.
        if (kAlign == kAlignVelocity || custom != nullptr)
            velocityWorld = Rotate(r.simulationToWorld, v);
        const float theta = ps.rotation[2][i];

        // The corners' offsets from the center; the normals follow them.
        [[maybe_unused]] float ox[4], oy[4], oz[4];
        if constexpr (kKind == kKindBillboard)
        {
            // The pivot is added before the rotation, so the quad turns about the particle's
            // position and not about its own middle.
            float lx[4] = {px - hx, px + hx, px + hx, px - hx};
            float ly[4] = {py + hy, py + hy, py - hy, py - hy};
            float lz[4] = {pz, pz, pz, pz};
            if constexpr (kRotation3D)
            {
                // Angles negated: cos(−z) = cos z, sin(−z) = −sin z. About
                // z first, then x, then y.
                const float cx = groupCos[1][lane], snx = groupSin[1][lane], cy = groupCos[2][lane],
                            sny = groupSin[2][lane], cz = groupCos[0][lane], snz = -groupSin[0][lane];
                // With the x and y angles at 0 this reduces to the 2D formula of the other branch,
                // because snz already carries the opposite sign of the stored sine.
                for (int q = 0; q < 4; ++q)
                {
                    const float ax = lx[q] * cz - ly[q] * snz, ay = lx[q] * snz + ly[q] * cz, az = lz[q];
                    const float by = ay * cx - az * snx, bz = ay * snx + az * cx;
                    lx[q] = ax * cy + bz * sny;
                    ly[q] = by;
                    lz[q] = -ax * sny + bz * cy;
                }
            }
            else
            {
                const float ct = groupCos[0][lane], st = groupSin[0][lane];
                for (int q = 0; q < 4; ++q)
                {
                    // A positive angle turns the quad clockwise in its own plane: at 90° corner 0,
                    // (−h, h), moves to (h, h).
                    const float x = lx[q] * ct + ly[q] * st, y = -lx[q] * st + ly[q] * ct;
                    lx[q] = x;
                    ly[q] = y;
                }
            }
            Vector3f X = axis[0], Y = axis[1], Z = axis[2];
            if constexpr (kAlign == kAlignFacing)
            {
                // The quad's normal axis runs from the camera to this particle, so quads away from
                // the screen center are tilted towards the eye. The fallbacks cover a particle at
                // the camera's position and one straight above or below it, where the cross
                // product vanishes.
                const Vector3f f = NormalizeOr(c - cameraPosition, Vector3f(0.0f, 0.0f, 1.0f));
                const Vector3f x = NormalizeOr(Cross(cameraUp, f), Vector3f(1.0f, 0.0f, 0.0f));
                const Vector3f y = Cross(f, x);
                X = x * scale.x;
                Y = y * scale.y;
                Z = f * scale.z;
            }
            else if constexpr (kAlign == kAlignVelocity)
            {
                // The third axis follows the motion. (−f.y, f.x, 0) is perpendicular to f by
                // construction and vanishes only when f lies along z, where the fallback takes
                // over. A particle at rest gets f = (0, 0, 1), and with it the plain x and y axes.
                const Vector3f f = NormalizeOr(velocityWorld, Vector3f(0.0f, 0.0f, 1.0f));
                const Vector3f x = NormalizeOr(Vector3f(-f.y, f.x, 0.0f), Vector3f(1.0f, 0.0f, 0.0f));
                const Vector3f y = Cross(f, x);
                X = x * scale.x;
                Y = y * scale.y;
                Z = f * scale.z;
            }
            for (int q = 0; q < 4; ++q)
            {
                // Combines the corner's local coordinates with the scaled axes; the result is
                // relative to the center, which is added later for all four corners together.
                ox[q] = X.x * lx[q] + Y.x * ly[q];
                oy[q] = X.y * lx[q] + Y.y * ly[q];
                oz[q] = X.z * lx[q] + Y.z * ly[q];
                // Flat quads of the plain 2D build have no depth.
                if constexpr (kPivot || kRotation3D)
                {
                    ox[q] += Z.x * lz[q];
                    oy[q] += Z.y * lz[q];
                    oz[q] += Z.z * lz[q];
                }
            }
        }
        else if constexpr (kKind == kKindFlat)
        {
            const float cp = groupCos[0][lane], sp = groupSin[0][lane];
            // o1 and o2 are neighbouring half-diagonals, a quarter turn apart in φ; the other two
            // corners are their negatives. At z = 0, φ is 45° and the two mix axisA and axisB with
            // equal weights of about 0.707.
            const Vector3f o1 = r.axisA * (hx * cp) + r.axisB * (hy * sp);
            const Vector3f o2 = r.axisB * (hy * cp) - r.axisA * (hx * sp);
            auto apply = [&](const Vector3f& o) { return axis[0] * o.x + axis[1] * o.y + axis[2] * o.z; };
            const Vector3f w1 = apply(o1), w2 = apply(o2);
            Vector3f offset(0.0f, 0.0f, 0.0f);
            if constexpr (kPivot)
            {
                // The group's values include the 45° shift, so the pivot needs the cosine and sine
                // of the bare angle.
                const float ct = std::cos(theta), st = std::sin(theta);
                offset = apply(Vector3f(px, pz * ct - py * st, py * ct + pz * st));
            }
            const Vector3f o[4] = {w1 + offset, w2 + offset, offset - w1, offset - w2};
            for (int q = 0; q < 4; ++q)
            {
                ox[q] = o[q].x;
                oy[q] = o[q].y;
                oz[q] = o[q].z;
            }
        }
        else
        {
            // Stretched: head and tail in camera space.
            Vector3f h = r.simulationToCamera.MultiplyPoint3(p);
            // The streak shows motion relative to the camera, with the camera's own share weighted
            // by cameraVelocityScale.
            Vector3f vc = Rotate(r.simulationToCamera, v) - r.cameraVelocity * (s.cameraVelocityScale * scale.x);
            const float sq = Dot(vc, vc);
            // Dividing by the speed makes this part of the streak independent of it, while
            // velocityScale adds length in proportion. With lengthScale 2, scale 1, sy 0.5,
            // velocityScale 0.1 and speed 4, length is 0.25 and stretch 0.35, so the streak is 1.4
            // long: 1 fixed plus 0.4 from speed. A particle at rest has no streak.
            const float length = sq > kDegenerate ? s.lengthScale * scale.x * sy / std::sqrt(sq) : 0.0f;
            const float stretch = s.velocityScale + length;
            Vector3f t = h - vc * stretch;
            // In camera space the eye is the origin, so the cross product is normal to the plane
            // through eye, head and tail. Its xy part is perpendicular to the streak as seen on
            // screen, and w spreads the width that way. A streak pointing straight at the eye has
            // no such direction and gets zero width.
            Vector3f cross = Cross(t, h);
            Vector3f w(cross.x, cross.y, 0.0f);
            const float wsq = w.x * w.x + w.y * w.y;
            w = wsq > kDegenerate ? w / std::sqrt(wsq) * hx : Vector3f(0.0f, 0.0f, 0.0f);
            Vector3f center = c;
            if constexpr (kPivot)
            {
                const Vector3f along = NormalizeOr(vc, Vector3f(0.0f, 0.0f, 0.0f));
                // The pivot moves head and tail together, along the motion and across the width,
                // so length and direction are kept.
                const Vector3f move = along * (2.0f * s.pivot.y * sy) + NormalizeOr(w, Vector3f(0.0f, 0.0f, 0.0f)) *
                                                                             (s.pivot.x * hx);
                h = h + move;
                t = t + move;
                // The head has moved, so its world position is computed again; without a pivot the
                // center found earlier is already the head.
                center = r.cameraToWorld.MultiplyPoint3(h);
            }
            const Vector3f T = r.cameraToWorld.MultiplyPoint3(t);
            const Vector3f ww = axis[0] * w.x + axis[1] * w.y + axis[2] * w.z;
            // The first and last corners sit at the head and the middle two at the tail, so with
            // the default UVs u runs from 0 at the head to 1 at the tail.
            const Vector3f at[4] = {center + ww, T + ww, T - ww, center - ww};
            const Vector3f side = NormalizeOr(ww, Vector3f(0.0f, 0.0f, 0.0f));
            for (int q = 0; q < 4; ++q)
            {
                corners.px[q] = at[q].x;
                corners.py[q] = at[q].y;
                corners.pz[q] = at[q].z;
                // The normals bend only across the width: corners 0 and 1 lean to one side, 2 and
                // 3 to the other.
                const Vector3f n = (q < 2 ? side : -side) * r.bendCosine + r.bendForward;
                corners.nx[q] = n.x;
                corners.ny[q] = n.y;
                corners.nz[q] = n.z;
            }
        }

        if constexpr (kKind != kKindStretched)
        {
            // The four corners at once; a degenerate offset leaves the bend's
            // forward vector alone.
            const __m128 x = _mm_loadu_ps(ox), y = _mm_loadu_ps(oy), z = _mm_loadu_ps(oz);
            const __m128 sq = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z));
            // 1 / |offset|: the estimate and two Newton steps.
            __m128 inv = _mm_rsqrt_ps(sq);
            inv = _mm_mul_ps(_mm_mul_ps(halves, inv), _mm_sub_ps(threes, _mm_mul_ps(_mm_mul_ps(sq, inv), inv)));
            inv = _mm_mul_ps(_mm_mul_ps(halves, inv), _mm_sub_ps(threes, _mm_mul_ps(_mm_mul_ps(sq, inv), inv)));
            // An offset of zero makes inv NaN; the mask turns the factor into 0 before it can
            // reach the normals.
            const __m128 f = _mm_and_ps(_mm_cmpgt_ps(sq, degenerate), _mm_mul_ps(bend, inv));
            _mm_storeu_ps(corners.px, _mm_add_ps(centerX, x));
            _mm_storeu_ps(corners.py, _mm_add_ps(centerY, y));
            _mm_storeu_ps(corners.pz, _mm_add_ps(centerZ, z));
            _mm_storeu_ps(corners.nx, _mm_add_ps(_mm_mul_ps(x, f), forwardX));
            _mm_storeu_ps(corners.ny, _mm_add_ps(_mm_mul_ps(y, f), forwardY));
            _mm_storeu_ps(corners.nz, _mm_add_ps(_mm_mul_ps(z, f), forwardZ));
        }

        const ColorRGBA32 color = scratch.colors != nullptr ? scratch.colors[i] : ColorRGBA32{255, 255, 255, 255};
        // Texture coordinates: the default corners, flipped per particle.
        static constexpr float kDefaultUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        // With untouched coordinates the quad is written at once from the constant table, skipping
        // the UV work below. The stretched kind and pivoted or 3D-rotated quads in the default
        // layout usually end here.
        if (custom == nullptr && !flips && sprite == nullptr && !(sheet && modules.uv.mode == 0))
        {
            WriteDefaultVertices(out, corners, color, kDefaultUV);
            out += 4 * 36;
            continue;
        }
        int flip = 0;
        if (flips)
        {
            // Bit 1 mirrors u and bit 2 mirrors v. The choice comes from the particle's own seed,
            // with a different constant for each axis, and a larger flipU or flipV makes a flip
            // more likely.
            const uint32_t seed = ps.randomSeed[i];
            if (flipU > ParticleRandomFactor(seed, 693089735u))
                flip |= 1;
            if (flipV > ParticleRandomFactor(seed, 13945730u))
                flip |= 2;
        }
        float first[4][2], second[4][2];
        // Both sets start as the full texture, so a channel that the sheet flags do not select
        // keeps the default corners.
        std::memcpy(first, kDefaultUV, sizeof(first));
        std::memcpy(second, kDefaultUV, sizeof(second));
        if (sprite != nullptr)
        {
            auto rect = [](const ParticleSheetSprite& e, float (*uv)[2]) {
                // Corner order again: the top edge takes vMax and the bottom edge vMin.
                const float quad[4][2] = {{e.uMin, e.vMax}, {e.uMax, e.vMax}, {e.uMax, e.vMin}, {e.uMin, e.vMin}};
                std::memcpy(uv, quad, sizeof(quad));
            };
            if ((r.sheetFlags & (1u << kParticleSheetUVChannelShift)) != 0)
                rect(*sprite, first);
            // The next sprite, the first again after the last.
            if ((r.sheetFlags & (2u << kParticleSheetUVChannelShift)) != 0)
                rect(r.sheetSprites[spriteIndex + 1 < r.sheetSpriteCount ? spriteIndex + 1 : 0], second);
        }
        else if (sheet && modules.uv.mode == 0)
        {
            // Grid sheets; frame values stay below 1, the random factor can
            // reach 1 exactly, so F is held below the frame count.
            const float x = scratch.frames[i] * r.sheetFrameCount;
            // With 8 frames, a value of exactly 1 gives x = 8 and f = 7, the last tile.
            const float f = std::min(std::floor(x), r.sheetFrameCount - 1.0f);
            auto tile = [&](float row, float frame, float (*uv)[2]) {
                const float column = frame - tilesX * row;
                // Rows count down from the top of the texture while v grows upwards. For 4 by 2
                // tiles and frame 5, the row is 1 and the column 1, so u spans 0.25 to 0.5 and v
                // spans 0 to 0.5.
                const float u = column * r.invTilesX, vv = 1.0f - r.invTilesY - row * r.invTilesY;
                const float quad[4][2] = {{u, vv + r.invTilesY}, {u + r.invTilesX, vv + r.invTilesY},
                                          {u + r.invTilesX, vv}, {u, vv}};
                std::memcpy(uv, quad, sizeof(quad));
            };
            if ((r.sheetFlags & (1u << kParticleSheetUVChannelShift)) != 0)
                tile(std::floor(f / tilesX), f, first);
            if ((r.sheetFlags & (2u << kParticleSheetUVChannelShift)) != 0)
                tile(std::floor((f + 1.0f) / tilesX), f + 1.0f, second);
        }
        for (int q = 0; q < 4; ++q)
        {
            // Only the first UV set is moved by a flip. With flip 1 the coordinates of corner 0 go
            // to corner 1 and the reverse, which mirrors u; with flip 3 they go to the diagonally
            // opposite corner.
            const int to = kFlipCornerMap[flip][q];
            corners.uv[to][0] = first[q][0];
            corners.uv[to][1] = first[q][1];
            corners.uv2[q][0] = second[q][0];
            corners.uv2[q][1] = second[q][1];
        }

        if (custom == nullptr)
        {
            WriteDefaultVertices(out, corners, color, corners.uv);
            out += 4 * 36;
        }
        else
        {
            // The storage index i, not the slot, selects the custom record, so sorting does not
            // mix up the particles' data.
            WriteCustomVertices(out, corners, color, *custom, i, c, velocityWorld, Magnitude(velocityWorld));
            // The step follows the custom stride, which need not be 36 bytes.
            out += 4 * size_t(custom->layout.stride);
        }
    }
}
} // namespace particle_geometry
