/*
 * Evaluates a curl noise field for four particles at once with SSE. Each coordinate times
 * frequency is reduced to a lattice cell and a fraction, the cells are hashed through the
 * permutation table into corner gradients, and a quintic fade blends these into analytic
 * derivatives. The octave sum wraps the one-, two- and three-dimensional kernels and varies
 * nothing but the frequency. The vector function takes three samples at reordered coordinates and
 * subtracts their derivatives crosswise. Sampling writes no shared state, but the gradient tables
 * must have been constructed first.
 */
#include "Runtime/ParticleSystem/Noise/ParticleNoise.h"

#include <cmath>

#define DOROD_NOISE_INLINE inline __attribute__((always_inline))

// The second copy lets chained lookups run without wrapping: a cell is at most 255, a table value
// plus a cell at most 510, and stepping to the next corner reaches 511, the last element. A table
// of one copy would be read past its end.
const int32_t NoisePermutation[512] = {
#define DOROD_NOISE_PERMUTATION                                                                                       \
    151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69, 142, 8, 99, 37, 240,  \
        21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219, 203, 117, 35, 11, 32, 57, 177, 33,   \
        88, 237, 149, 56, 87, 174, 20, 125, 136, 171, 168, 68, 175, 74, 165, 71, 134, 139, 48, 27, 166, 77, 146, 158,  \
        231, 83, 111, 229, 122, 60, 211, 133, 230, 220, 105, 92, 41, 55, 46, 245, 40, 244, 102, 143, 54, 65, 25, 63,   \
        161, 1, 216, 80, 73, 209, 76, 132, 187, 208, 89, 18, 169, 200, 196, 135, 130, 116, 188, 159, 86, 164, 100,     \
        109, 198, 173, 186, 3, 64, 52, 217, 226, 250, 124, 123, 5, 202, 38, 147, 118, 126, 255, 82, 85, 212, 207, 206, \
        59, 227, 47, 16, 58, 17, 182, 189, 28, 42, 223, 183, 170, 213, 119, 248, 152, 2, 44, 154, 163, 70, 221, 153,   \
        101, 155, 167, 43, 172, 9, 129, 22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218,     \
        246, 97, 228, 251, 34, 242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81, 51, 145, 235, 249, 14, 239, 107,   \
        49, 192, 214, 31, 181, 199, 106, 157, 184, 84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205,    \
        93, 222, 114, 67, 29, 24, 72, 243, 141, 128, 195, 78, 66, 215, 61, 156, 180
    DOROD_NOISE_PERMUTATION, DOROD_NOISE_PERMUTATION
#undef DOROD_NOISE_PERMUTATION
};

// Indexed by the low bit of a hash, so an even hash gives 1 and an odd one -1.
const float NoiseGradients1D[2] = {1.0f, -1.0f};

namespace
{
struct LatticeNoiseTables
{
    float gradients2D[8][2];
    float gradients3D[16][3];
    int32_t mask[4];
    LatticeNoiseTables()
    {
        // With this component the diagonals have length 1 like the axis directions: 0.70710677
        // squared, taken twice, is about 1.
        const float h = 0.70710677f;
        const float g2[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {h, h}, {-h, h}, {h, -h}, {-h, -h}};
        // Twelve distinct directions fill sixteen rows so that a hash can be cut down with & 15
        // instead of a remainder. Rows 12 to 15 repeat rows 0, 1, 9 and 11.
        const float g3[16][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                 {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1},
                                 {1, 1, 0},  {-1, 1, 0},  {0, -1, 1}, {0, -1, -1}};
        for (int i = 0; i < 8; ++i)
            for (int k = 0; k < 2; ++k)
                gradients2D[i][k] = g2[i][k];
        for (int i = 0; i < 16; ++i)
            for (int k = 0; k < 3; ++k)
                gradients3D[i][k] = g3[i][k];
        for (int& m : mask)
            m = 255;
    }
};

// Filled during static initialisation, before any system updates.
const LatticeNoiseTables g_NoiseTables;

inline float4 LatticeFloor4(float4 p)
{
    // The conversion truncates toward zero, so a negative non-integer comes out one too high:
    // -3.75 gives -3, which is greater than p and is lowered to -4. Input beyond the int32 range,
    // or NaN, converts to -2147483648, so callers must bring p into range or discard the result.
    const float4 truncated(_mm_cvtepi32_ps(_mm_cvttps_epi32(p.v)));
    return Select(truncated, truncated - float4(1.0f), truncated > p);
}

// 6u^5 - 15u^4 + 10u^3 runs from 0 to 1 and has zero first and second derivatives at both ends, so
// neighbouring cells join smoothly. At u = 0.5 it is 0.125 * 4 = 0.5.
inline float4 LatticeFade(float4 u) { return u * u * u * (u * (u * float4(6.0f) - float4(15.0f)) + float4(10.0f)); }
// Equals 30u²(1 - u)² and must stay the exact derivative of LatticeFade, or the results stop being
// partial derivatives of one noise value. At u = 0.5 it is 1.875.
inline float4 LatticeFadeDerivative(float4 u) { return float4(30.0f) * u * u * (u * (u - float4(2.0f)) + float4(1.0f)); }
inline float4 LatticeLerp(float4 s, float4 a, float4 b) { return a + s * (b - a); }

// One axis for four lanes: the cells as plain integers for the scalar table lookups, the fractions
// as a vector for the arithmetic.
struct LatticeCoordinate
{
    int32_t i[4];
    float4 u;
};

DOROD_NOISE_INLINE void LatticeCellOf(float4 c, float4 f, int32_t index[4], float4& fraction)
{
    float4 p = c * f;
    // Subtracts whole repeats. 300.5 becomes 44.5, which is cell 44 with fraction 0.5; -3.75
    // becomes 252.25, cell 252 with fraction 0.25. Scaling by 1/256 only changes the exponent, so
    // it adds no rounding for ordinary values.
    p = p - float4(256.0f) * LatticeFloor4(p * float4(1.0f / 256.0f));
    // NaN (also from an infinite p) and anything the reduction left outside
    // the repeat become 0.
    const float4 inside(_mm_and_ps((p >= float4(0.0f)).v, (p < float4(256.0f)).v));
    // A tiny negative p such as -1e-9 also lands here: adding 256 rounds to exactly 256, which
    // fails the upper test and becomes 0, the same lattice point one repeat on.
    p = Select(float4(0.0f), p, inside);
    const float4 cell = LatticeFloor4(p);
    fraction = p - cell;
    // _mm_store_si128 needs a 16-byte aligned target. The caller's index array carries no such
    // promise, hence the copy below.
    alignas(16) int32_t cells[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(cells),
                    _mm_and_si128(_mm_cvttps_epi32(cell.v), _mm_loadu_si128(reinterpret_cast<const __m128i*>(g_NoiseTables.mask))));
    for (int l = 0; l < 4; ++l)
        index[l] = cells[l];
}

DOROD_NOISE_INLINE LatticeCoordinate LatticeAlong(float4 c, float4 f)
{
    LatticeCoordinate a;
    LatticeCellOf(c, f, a.i, a.u);
    return a;
}
} // namespace

// Both names refer to storage inside g_NoiseTables, so the rows hold gradients only after its
// constructor has run. Static initialisers in other source files cannot count on that.
const float (&NoiseGradients2D)[8][2] = g_NoiseTables.gradients2D;
const float (&NoiseGradients3D)[16][3] = g_NoiseTables.gradients3D;

void NoiseLattice(float4 c, float4 f, int32_t index[4], float4& fraction) { LatticeCellOf(c, f, index, fraction); }

namespace
{
// Differentiates q0 + s * (q1 - q0) by the product rule, where q0 and q1 are the corner gradients
// times the distance from their corner. With both gradients 1 and u = 0.5, q0 is 0.5 and q1 is
// -0.5, so d = 1 + 0 + 1.875 * -1 = -0.875.
DOROD_NOISE_INLINE NoiseDerivatives LatticeDerivatives1D(float4 c, float4 f)
{
    const LatticeCoordinate x = LatticeAlong(c, f);
    const int32_t* p = NoisePermutation;
    const float* g = NoiseGradients1D;
    const float4 a0(_mm_setr_ps(g[p[x.i[0]] & 1], g[p[x.i[1]] & 1], g[p[x.i[2]] & 1], g[p[x.i[3]] & 1]));
    const float4 a1(_mm_setr_ps(g[p[x.i[0] + 1] & 1], g[p[x.i[1] + 1] & 1], g[p[x.i[2] + 1] & 1], g[p[x.i[3] + 1] & 1]));
    const float4 u = x.u, s = LatticeFade(u), ds = LatticeFadeDerivative(u);
    const float4 q0 = a0 * u, q1 = a1 * (u - float4(1.0f));
    const float4 d = a0 + s * (a1 - a0) + ds * (q1 - q0);
    // The factor f is the chain rule for u = c * f, and 2 is the scale of the 1D noise value.
    // There is no second coordinate, so b is 0.
    return {float4(2.0f) * f * d, float4(0.0f)};
}

DOROD_NOISE_INLINE NoiseDerivatives LatticeDerivatives2D(float4 c1, float4 c2, float4 f)
{
    const LatticeCoordinate x = LatticeAlong(c1, f), y = LatticeAlong(c2, f);
    // Corner (ka, kb): the gradient rows per lane, then their components in
    // lanes.
    const float* rows[2][2][4];
    // hx is computed once per x corner and shared by both y corners. For x cell 5 and y cell 0 the
    // table gives 15; entry 15 is 225, and 225 & 7 = 1 picks (-1, 0), while the next corner reads
    // 140, row 4.
    for (int l = 0; l < 4; ++l)
        for (int ka = 0; ka < 2; ++ka)
            for (int kb = 0, hx = NoisePermutation[x.i[l] + ka] + y.i[l]; kb < 2; ++kb)
                rows[ka][kb][l] = NoiseGradients2D[NoisePermutation[hx + kb] & 7];
    float4 q[2][2], Gx[2][2], Gy[2][2];
    for (int ka = 0; ka < 2; ++ka)
        for (int kb = 0; kb < 2; ++kb)
        {
            const float* const* r = rows[ka][kb];
            Gx[ka][kb] = float4(_mm_setr_ps(r[0][0], r[1][0], r[2][0], r[3][0]));
            Gy[ka][kb] = float4(_mm_setr_ps(r[0][1], r[1][1], r[2][1], r[3][1]));
            // The dot product of the corner's gradient with the offset from that corner, which is
            // why 1 is subtracted on the far side of an axis.
            q[ka][kb] = Gx[ka][kb] * (x.u - float4(float(ka))) + Gy[ka][kb] * (y.u - float4(float(kb)));
        }
    const float4 su = LatticeFade(x.u), sv = LatticeFade(y.u), dsu = LatticeFadeDerivative(x.u), dsv = LatticeFadeDerivative(y.u);
    // Product rule by the first coordinate: the blended x components, plus the fade's slope times
    // the change across u. sv does not depend on u and acts as a plain weight.
    const float4 a = LatticeLerp(sv, LatticeLerp(su, Gx[0][0], Gx[1][0]), LatticeLerp(su, Gx[0][1], Gx[1][1])) +
                     dsu * LatticeLerp(sv, q[1][0] - q[0][0], q[1][1] - q[0][1]);
    // The same by the second coordinate, so the difference is taken between the blended rows at v
    // = 1 and v = 0.
    const float4 b = LatticeLerp(sv, LatticeLerp(su, Gy[0][0], Gy[1][0]), LatticeLerp(su, Gy[0][1], Gy[1][1])) +
                     dsv * (LatticeLerp(su, q[0][1], q[1][1]) - LatticeLerp(su, q[0][0], q[1][0]));
    const float4 scale = f * float4(1.4142135f);
    return {a * scale, b * scale};
}

DOROD_NOISE_INLINE NoiseDerivatives LatticeDerivatives3D(float4 c1, float4 c2, float4 c3, float4 f)
{
    const LatticeCoordinate x = LatticeAlong(c1, f), y = LatticeAlong(c2, f), z = LatticeAlong(c3, f);
    // The corners' gradient rows, per lane, then their components in lanes.
    const float* rows[2][2][2][4];
    for (int l = 0; l < 4; ++l)
        for (int ka = 0; ka < 2; ++ka)
        {
            // Sharing the partial hashes takes 2 + 4 + 8 = 14 lookups per lane instead of 24 for
            // eight separate chains.
            const int32_t hx = NoisePermutation[x.i[l] + ka] + y.i[l];
            for (int kb = 0; kb < 2; ++kb)
            {
                const int32_t hxy = NoisePermutation[hx + kb] + z.i[l];
                for (int kc = 0; kc < 2; ++kc)
                    rows[ka][kb][kc][l] = NoiseGradients3D[NoisePermutation[hxy + kc] & 15];
            }
        }
    float4 q[2][2][2], Gx[2][2][2], Gy[2][2][2];
    for (int ka = 0; ka < 2; ++ka)
        for (int kb = 0; kb < 2; ++kb)
            for (int kc = 0; kc < 2; ++kc)
            {
                const float* const* r = rows[ka][kb][kc];
                Gx[ka][kb][kc] = float4(_mm_setr_ps(r[0][0], r[1][0], r[2][0], r[3][0]));
                Gy[ka][kb][kc] = float4(_mm_setr_ps(r[0][1], r[1][1], r[2][1], r[3][1]));
                // Needed for the corner value only. No derivative by z is returned, so it is not
                // kept, and no fade slope for w is computed.
                const float4 Gz(_mm_setr_ps(r[0][2], r[1][2], r[2][2], r[3][2]));
                q[ka][kb][kc] = Gx[ka][kb][kc] * (x.u - float4(float(ka))) + Gy[ka][kb][kc] * (y.u - float4(float(kb))) +
                                Gz * (z.u - float4(float(kc)));
            }
    const float4 su = LatticeFade(x.u), sv = LatticeFade(y.u), sw = LatticeFade(z.u), dsu = LatticeFadeDerivative(x.u), dsv = LatticeFadeDerivative(y.u);
    // The blend over u, v and w of eight corner values.
    auto blend = [&](const float4 (&v)[2][2][2]) {
        return LatticeLerp(sw, LatticeLerp(sv, LatticeLerp(su, v[0][0][0], v[1][0][0]), LatticeLerp(su, v[0][1][0], v[1][1][0])),
                    LatticeLerp(sv, LatticeLerp(su, v[0][0][1], v[1][0][1]), LatticeLerp(su, v[0][1][1], v[1][1][1])));
    };
    // Differences across u, then blended over v and w. dv below takes its differences across v
    // instead, and each is later multiplied by the fade slope of its own axis.
    const float4 du = LatticeLerp(sw, LatticeLerp(sv, q[1][0][0] - q[0][0][0], q[1][1][0] - q[0][1][0]),
                           LatticeLerp(sv, q[1][0][1] - q[0][0][1], q[1][1][1] - q[0][1][1]));
    const float4 dv = LatticeLerp(sw, LatticeLerp(su, q[0][1][0], q[1][1][0]) - LatticeLerp(su, q[0][0][0], q[1][0][0]),
                           LatticeLerp(su, q[0][1][1], q[1][1][1]) - LatticeLerp(su, q[0][0][1], q[1][0][1]));
    const float4 a = blend(Gx) + dsu * du;
    const float4 b = blend(Gy) + dsv * dv;
    return {a * f, b * f};
}

template <class Sample>
DOROD_NOISE_INLINE NoiseDerivatives LatticeOctaveSum(float4 f, int octaves, float octaveScale, float octaveMultiplier, Sample&& sample)
{
    // The first octave is taken before the loop, so a count of 0 or less still gives one sample
    // with weight 1.
    NoiseDerivatives sum = sample(f);
    float weights = 1.0f, m = 1.0f;
    for (int k = 1; k < octaves; ++k)
    {
        f = f * float4(octaveScale);
        m *= octaveMultiplier;
        weights += m;
        const NoiseDerivatives d = sample(f);
        // d already contains its octave's higher frequency. With a scale of 2 and a multiplier of
        // 0.5 the two factors cancel, so every octave's derivatives weigh about the same before
        // the division; three octaves then divide by 1.75.
        sum.a = sum.a + float4(m) * d.a;
        sum.b = sum.b + float4(m) * d.b;
    }
    return {sum.a / float4(weights), sum.b / float4(weights)};
}
} // namespace

NoiseDerivatives NoiseDerivatives1D(float4 c, float4 f) { return LatticeDerivatives1D(c, f); }
NoiseDerivatives NoiseDerivatives2D(float4 c1, float4 c2, float4 f) { return LatticeDerivatives2D(c1, c2, f); }
NoiseDerivatives NoiseDerivatives3D(float4 c1, float4 c2, float4 c3, float4 f)
{
    return LatticeDerivatives3D(c1, c2, c3, f);
}

NoiseDerivatives OctaveNoiseDerivatives1D(float4 c, float4 f, int octaves, float octaveScale, float octaveMultiplier)
{
    return LatticeOctaveSum(f, octaves, octaveScale, octaveMultiplier, [&](float4 fk) { return LatticeDerivatives1D(c, fk); });
}

NoiseDerivatives OctaveNoiseDerivatives2D(float4 c1, float4 c2, float4 f, int octaves, float octaveScale,
                                          float octaveMultiplier)
{
    return LatticeOctaveSum(f, octaves, octaveScale, octaveMultiplier,
                     [&](float4 fk) { return LatticeDerivatives2D(c1, c2, fk); });
}

NoiseDerivatives OctaveNoiseDerivatives3D(float4 c1, float4 c2, float4 c3, float4 f, int octaves, float octaveScale,
                                          float octaveMultiplier)
{
    return LatticeOctaveSum(f, octaves, octaveScale, octaveMultiplier,
                     [&](float4 fk) { return LatticeDerivatives3D(c1, c2, c3, fk); });
}

namespace
{
// One sample's derivatives in D dimensions, the octave sum only when asked
// (a single octave's sum divides by 1, so both give the same values).
template <int D, bool kOctaves>
DOROD_NOISE_INLINE NoiseDerivatives LatticeSample(const float4* c, float4 f, const NoiseFieldSettings& s)
{
    // Only the first D coordinates are read, so in one dimension c[1] and c[2] have no effect.
    auto sample = [&](float4 fk) {
        if constexpr (D == 1)
            return LatticeDerivatives1D(c[0], fk);
        else if constexpr (D == 2)
            return LatticeDerivatives2D(c[0], c[1], fk);
        else
            return LatticeDerivatives3D(c[0], c[1], c[2], fk);
    };
    if constexpr (kOctaves)
        return LatticeOctaveSum(f, s.octaves, s.octaveScale, s.octaveMultiplier, sample);
    else
        return sample(f);
}
} // namespace

template <int D, bool kOctaves>
void NoiseVector4Of(const NoiseFieldSettings& s, float4 f, const float4 position[3], float4 out[3])
{
    // All positions are read into locals before out is written, so out may be the same array as
    // position.
    const float4 X = position[0] + float4(s.offsets[0]), Y = position[1] + float4(s.offsets[1]),
                 Z = position[2] + float4(s.offsets[2]);
    // Samples 1 and 2 use the shifted x. A constant shift leaves the derivative by x untouched, so
    // the curl still holds.
    const float4 Xs = X + float4(100.0f);
    // The order of coordinates makes the curl work: a and b of the three samples are the
    // derivatives by (z, y), (x, z) and (y, x). Swapping entries would break the cancellation that
    // keeps the field divergence-free.
    float4 samples[3][3] = {{Z, Y, X}, {Xs, Z, Y}, {Y, Xs, Z}};
    for (float4(&sample)[3] : samples)
        sample[D - 1] = sample[D - 1] + float4(s.scroll);
    const NoiseDerivatives r0 = LatticeSample<D, kOctaves>(samples[0], f, s);
    const NoiseDerivatives r1 = LatticeSample<D, kOctaves>(samples[1], f, s);
    const NoiseDerivatives r2 = LatticeSample<D, kOctaves>(samples[2], f, s);
    // In one dimension the b terms are 0, so x depends on y alone, y on z and z on x.
    out[0] = r2.a - r1.b;
    out[1] = r0.a - r2.b;
    out[2] = r1.a - r0.b;
}

// The template's body is visible only here, so other source files link against these six
// instantiations. A new combination needs its own line.
template void NoiseVector4Of<1, false>(const NoiseFieldSettings&, float4, const float4*, float4*);
template void NoiseVector4Of<1, true>(const NoiseFieldSettings&, float4, const float4*, float4*);
template void NoiseVector4Of<2, false>(const NoiseFieldSettings&, float4, const float4*, float4*);
template void NoiseVector4Of<2, true>(const NoiseFieldSettings&, float4, const float4*, float4*);
template void NoiseVector4Of<3, false>(const NoiseFieldSettings&, float4, const float4*, float4*);
template void NoiseVector4Of<3, true>(const NoiseFieldSettings&, float4, const float4*, float4*);

void NoiseVector4(const NoiseFieldSettings& s, float4 f, const float4 position[3], float4 out[3])
{
    // Out-of-range dimensions are clamped, so 0 samples in one dimension and 7 in three.
    const int d = s.dimensions < 1 ? 1 : s.dimensions > 3 ? 3 : s.dimensions;
    const bool octaves = s.octaves > 1;
    if (d == 1)
        (octaves ? NoiseVector4Of<1, true> : NoiseVector4Of<1, false>)(s, f, position, out);
    else if (d == 2)
        (octaves ? NoiseVector4Of<2, true> : NoiseVector4Of<2, false>)(s, f, position, out);
    else
        (octaves ? NoiseVector4Of<3, true> : NoiseVector4Of<3, false>)(s, f, position, out);
}

#undef DOROD_NOISE_INLINE
