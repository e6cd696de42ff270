// Colour over lifetime and colour by speed: the draw path's kernels over key
// tables built per pass, four packed colours at a time in 16-bit integer
// arithmetic, and the single-particle path through the full gradient.
#include "Runtime/ParticleSystem/Curves/ModuleCurvePaths.h"
#include "Runtime/ParticleSystem/Curves/ModuleToSimulationMatrix.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/PolynomialCurve.h"
#include "Runtime/Utilities/Math/OptimizedGradient.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Update and UpdateSingle of a module must pass the same salt, or a particle's random factor would
// differ between the two paths. The two modules' salts differ, so one seed need not give both
// modules the same factor.
constexpr uint32_t kTintColorSalt = 1494990940U;
constexpr uint32_t kTintColorBySpeedSalt = 1089181156U;

inline __m128i TintBroadcast(ColorRGBA32 c) { return _mm_set1_epi32(std::bit_cast<int32_t>(c)); }

inline __m128i TintSelectLanes(__m128i mask, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// True only when the four lanes all exceed bound. A NaN lane compares false, so it can never let a
// key be skipped.
inline bool AllGreater(__m128 t, float bound) { return _mm_movemask_ps(_mm_cmpgt_ps(t, _mm_set1_ps(bound))) == 15; }

// Reads just the sign bit of each lane, which is enough because the masks passed in are all ones
// or all zeros per lane.
inline bool TintAnyLane(__m128i mask) { return _mm_movemask_ps(_mm_castsi128_ps(mask)) != 0; }

// t held to [0, 1], NaN to 0.
inline __m128 TintClampUnit(__m128 t) { return _mm_min_ps(_mm_max_ps(t, _mm_setzero_ps()), _mm_set1_ps(1.0f)); }

// c0 + (((c1 − c0) × w + 128) >> 8) per channel of four packed colours with
// one weight (0..255) per lane. The 16-bit products wrap, but the low byte of
// the sum is exact and the result always lies between c0 and c1.
DOROD_PARTICLE_INLINE __m128i TintMixPacked(__m128i c0, __m128i c1, __m128i weights)
{
    const __m128i zero = _mm_setzero_si128();
    // Spreads each lane's weight over its four channels: w0 w1 w2 w3 becomes w0 w0 w1 w1 w2 w2 w3
    // w3, then wLo holds four of w0 and four of w1, and wHi the same for w2 and w3.
    const __m128i w16 = _mm_packs_epi32(weights, weights);
    const __m128i pairs = _mm_unpacklo_epi16(w16, w16);
    const __m128i wLo = _mm_unpacklo_epi32(pairs, pairs);
    const __m128i wHi = _mm_unpackhi_epi32(pairs, pairs);
    const __m128i round = _mm_set1_epi16(128);
    auto half = [&](__m128i a, __m128i b, __m128i w) {
        // With a = 200, b = 0 and w = 255 the product -51000 wraps to 14536; adding 128 and
        // shifting gives 57, and 200 + 57 = 257 has the low byte 1, just as the exact step of -199
        // would give.
        const __m128i step = _mm_srai_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(b, a), w), round), 8);
        // The mask has to come before the pack: _mm_packus_epi16 saturates, so an unmasked 257
        // would turn into 255 instead of 1.
        return _mm_and_si128(_mm_add_epi16(a, step), _mm_set1_epi16(0xFF));
    };
    const __m128i lo = half(_mm_unpacklo_epi8(c0, zero), _mm_unpacklo_epi8(c1, zero), wLo);
    const __m128i hi = half(_mm_unpackhi_epi8(c0, zero), _mm_unpackhi_epi8(c1, zero), wHi);
    return _mm_packus_epi16(lo, hi);
}

// a × b / 255 to the nearest integer per channel: u = a·b + 128,
// (u + (u >> 8)) >> 8.
DOROD_PARTICLE_INLINE __m128i TintMultiplyPacked(__m128i a, __m128i b)
{
    const __m128i zero = _mm_setzero_si128();
    auto half = [](__m128i x, __m128i y) {
        // The largest sum is 255 × 255 + 128 = 65153, and adding its own high byte gives 65407, so
        // unsigned 16 bits suffice. The shifts must be logical, since values from 32768 up would
        // count as negative in an arithmetic one.
        const __m128i u = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
        return _mm_srli_epi16(_mm_add_epi16(u, _mm_srli_epi16(u, 8)), 8);
    };
    return _mm_packus_epi16(half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                            half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)));
}

// Finds the key interval of each lane by walking the keys once for the whole group. Times before
// the first key take its colour through the clamp of d, and a table with fewer than two keys
// leaves the result at opaque white.
DOROD_PARTICLE_INLINE __m128i TintBlend(const OptimizedGradient& g, __m128 time)
{
    const __m128 t = TintClampUnit(time);
    const int count = g.keyCount;
    __m128i result = _mm_set1_epi32(-1);
    __m128i unresolved = _mm_set1_epi32(-1);
    int k = 1;
    // Skips intervals that the whole group has passed. The test is strict, so with a last key at 1
    // the clamped times can never skip beyond it.
    while (k < count && AllGreater(t, g.times[k]))
        ++k;
    for (int j = k; j < count && TintAnyLane(unresolved); ++j)
    {
        const __m128 d = TintClampUnit(_mm_sub_ps(t, _mm_set1_ps(g.times[j - 1])));
        // A zero-length interval's infinite reciprocal times 0 is NaN: the
        // clamp takes it to 0.
        const __m128 f = _mm_mul_ps(_mm_mul_ps(d, _mm_set1_ps(g.rcpDeltas[j])), _mm_set1_ps(255.0f));
        // The operand order matters: _mm_max_ps returns its second operand for NaN, here 0. The
        // later conversion truncates, so halfway through an interval 127.5 becomes the weight 127.
        const __m128 held = _mm_min_ps(_mm_max_ps(f, _mm_setzero_ps()), _mm_set1_ps(255.0f));
        const __m128i mixed = TintMixPacked(TintBroadcast(g.colors[j - 1]), TintBroadcast(g.colors[j]), _mm_cvttps_epi32(held));
        result = TintSelectLanes(unresolved, mixed, result);
        // A lane is settled once key j lies beyond its time. A time exactly on key j stays open
        // and takes the next interval at weight 0, which is that key's exact colour; after the
        // last key it keeps the last mix.
        unresolved = _mm_andnot_si128(_mm_castps_si128(_mm_cmpgt_ps(_mm_set1_ps(g.times[j]), t)), unresolved);
    }
    return result;
}

// Gives each lane the colour of the first key later than its time, so a key's colour covers the
// span before it. With keys at 0.25 and 1, a time of 0.2 takes the first colour and 0.25 already
// the second. An empty table gives opaque white.
DOROD_PARTICLE_INLINE __m128i TintFixed(const OptimizedGradient& g, __m128 time)
{
    const __m128 t = TintClampUnit(time);
    const int count = g.keyCount;
    __m128i result = _mm_set1_epi32(-1);
    __m128i unresolved = _mm_set1_epi32(-1);
    int k = 0;
    while (k < count && AllGreater(t, g.times[k]))
        ++k;
    for (int j = k; j < count && TintAnyLane(unresolved); ++j)
    {
        result = TintSelectLanes(unresolved, TintBroadcast(g.colors[j]), result);
        unresolved = _mm_andnot_si128(_mm_castps_si128(_mm_cmpgt_ps(_mm_set1_ps(g.times[j]), t)), unresolved);
    }
    return result;
}

template <bool kFixed>
inline __m128i TintTable(const OptimizedGradient& g, __m128 t)
{
    if constexpr (kFixed)
        return TintFixed(g, t);
    else
        return TintBlend(g, t);
}

// Truncates to the whole weights TintMixPacked expects: a factor of 0.5 gives 127, and 1 gives
// 255.
inline __m128i TintRandomWeights(__m128 r) { return _mm_cvttps_epi32(_mm_mul_ps(r, _mm_set1_ps(255.0f))); }

// The draw pass of one module: params(q) gives the four times of the group
// at q; the kernel is chosen once by the state and the gradient modes.
template <class Params>
void TintMultiplyDrawColors(const MinMaxGradient& gradient, const ParticleSystemParticles& ps, ColorRGBA32* colors,
                        uint32_t salt, Params&& params)
{
    const size_t n = ps.count();
    if (n == 0)
        return;
    OptimizedGradient tables[2];
    const uint16_t state = gradient.minMaxState;
    // Tables are built only for gradient states whose gradients exist; other states, and a missing
    // gradient, go through Evaluate4 below.
    const bool tabled = (state == kMMGGradient && gradient.maxGradientPtr() != nullptr) ||
                        (state == kMMGTwoGradients && gradient.maxGradientPtr() != nullptr &&
                         gradient.minGradientPtr() != nullptr);
    if (tabled)
        gradient.BuildOptimized(tables[0], tables[1]);
    // Whole groups are read and written even at the tail: five particles touch eight colours. The
    // particle arrays read through params and randoms need the same padding as the colour buffer.
    auto run = [&](auto kernel) {
        for (size_t q = 0; q < n; q += 4)
        {
            const __m128 t = params(q);
            __m128i* out = reinterpret_cast<__m128i*>(colors + q);
            _mm_storeu_si128(out, TintMultiplyPacked(_mm_loadu_si128(out), kernel(q, t)));
        }
    };
    // Evaluated inside the kernels that need it, so a pass over a single gradient computes no
    // random factors.
    auto randoms = [&](size_t q) { return ParticleRandomFactor4(ps.randomSeed.data() + q, salt).v; };
    // The arguments are tags whose types carry the modes, so each combination compiles to its own
    // loop with no mode test per group. A factor of 0 gives the minimum gradient, from tables[1].
    auto two = [&](auto minFixed, auto maxFixed) {
        run([&](size_t q, __m128 t) {
            const __m128i hi = TintTable<decltype(maxFixed)::value>(tables[0], t);
            const __m128i lo = TintTable<decltype(minFixed)::value>(tables[1], t);
            return TintMixPacked(lo, hi, TintRandomWeights(randoms(q)));
        });
    };
    using Blended = std::false_type;
    using Held = std::true_type;
    if (tabled && state == kMMGGradient)
    {
        if (gradient.MaxIsFixed())
            run([&](size_t, __m128 t) { return TintFixed(tables[0], t); });
        else
            run([&](size_t, __m128 t) { return TintBlend(tables[0], t); });
    }
    else if (tabled)
    {
        const bool minFixed = gradient.MinIsFixed(), maxFixed = gradient.MaxIsFixed();
        if (minFixed && maxFixed)
            two(Held(), Held());
        else if (minFixed)
            two(Held(), Blended());
        else if (maxFixed)
            two(Blended(), Held());
        else
            two(Blended(), Blended());
    }
    else
        run([&](size_t q, __m128 t) {
            float times[4], rs[4];
            _mm_storeu_ps(times, t);
            _mm_storeu_ps(rs, randoms(q));
            ColorRGBA32 factors[4];
            gradient.Evaluate4(times, rs, factors);
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(factors));
        });
}

// Fills the four lanes with the one particle and keeps the first, so the single path uses the same
// Evaluate4 as the draw pass without tables.
ColorRGBA32 TintSingleFactor(const MinMaxGradient& gradient, float t, float r)
{
    const float times[4] = {t, t, t, t}, rs[4] = {r, r, r, r};
    ColorRGBA32 out[4];
    gradient.Evaluate4(times, rs, out);
    return out[0];
}

float TintSingleSpeedTime(const ParticleSystemParticleRecord& p, const Vector2f& range)
{
    float sq = 0.0f;
    for (int c = 0; c < 3; ++c)
    {
        const float v = p.velocity[c] + p.animatedVelocity[c];
        sq += v * v;
    }
    const std::pair<float, float> so = SpeedRangeToScaleOffset(range);
    const float t = std::sqrt(sq) * so.first + so.second;
    // std::clamp would pass NaN through, so a non-finite time is caught first and read as the
    // start of the gradient.
    return std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
}
} // namespace

namespace ParticleColorKernels
{
void EvaluateBlend4(const OptimizedGradient& g, const float t[4], ColorRGBA32 out[4])
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), TintBlend(g, _mm_loadu_ps(t)));
}

void EvaluateFixed4(const OptimizedGradient& g, const float t[4], ColorRGBA32 out[4])
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), TintFixed(g, _mm_loadu_ps(t)));
}

// The weights must lie in 0..255, the range for which the wrapped arithmetic still recovers the
// right byte.
void Mix4(const ColorRGBA32 lo[4], const ColorRGBA32 hi[4], const int32_t weights[4], ColorRGBA32 out[4])
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     TintMixPacked(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lo)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights))));
}

void Multiply4(ColorRGBA32 colors[4], const ColorRGBA32 factors[4])
{
    __m128i* c = reinterpret_cast<__m128i*>(colors);
    _mm_storeu_si128(c, TintMultiplyPacked(_mm_loadu_si128(c), _mm_loadu_si128(reinterpret_cast<const __m128i*>(factors))));
}

ColorRGBA32 MultiplySingle(ColorRGBA32 a, ColorRGBA32 b)
{
    // Adding 1 makes 255 neutral, as x × 256 >> 8 is x. The result can be one below Multiply4's:
    // 10 by 100 gives 1010 >> 8 = 3 here, but 4 there.
    auto mul = [](uint8_t x, uint8_t y) { return uint8_t((uint32_t(x) * (uint32_t(y) + 1U)) >> 8); };
    return ColorRGBA32{mul(a.r, b.r), mul(a.g, b.g), mul(a.b, b.b), mul(a.a, b.a)};
}
} // namespace ParticleColorKernels

void ColorModule::Update(const ParticleSystemParticles& ps, ColorRGBA32* colors) const
{
    TintMultiplyDrawColors(gradient, ps, colors, kTintColorSalt, [&](size_t q) {
        return _mm_mul_ps(_mm_loadu_ps(ps.agePercent.data() + q), _mm_set1_ps(0.01f));
    });
}

void ColorModule::UpdateSingle(const ParticleSystemParticleRecord& p, ColorRGBA32& color) const
{
    // The elapsed share of the lifetime: 5 with 2 remaining gives 0.6. A zero lifetime counts as
    // age 0 and avoids the division.
    const float t = p.startLifetime != 0.0f ? (p.startLifetime - p.remainingLifetime) / p.startLifetime : 0.0f;
    color = ParticleColorKernels::MultiplySingle(
        color, TintSingleFactor(gradient, t, ParticleRandomFactor(p.randomSeed, kTintColorSalt)));
}

void ColorBySpeedModule::Update(const ParticleSystemParticles& ps, ColorRGBA32* colors) const
{
    const std::pair<float, float> so = SpeedRangeToScaleOffset(range);
    const float4 scale(so.first), offset(so.second);
    TintMultiplyDrawColors(gradient, ps, colors, kTintColorBySpeedSalt, [&](size_t q) {
        float4 sq(0.0f);
        for (int c = 0; c < 3; ++c)
        {
            const float4 v = float4::LoadUnaligned(ps.velocity[c].data() + q) +
                             float4::LoadUnaligned(ps.animatedVelocity[c].data() + q);
            sq = sq + v * v;
        }
        // The speed is computed as sq × 1/sqrt(sq). The floor applies only inside the reciprocal
        // root, so a particle at rest has a finite root and still gets speed 0.
        const float4 speed = sq * RsqrtNewton2(Max(sq, float4(std::numeric_limits<float>::min())));
        return Min(Max(speed * scale + offset, float4(0.0f)), float4(1.0f)).v;
    });
}

void ColorBySpeedModule::UpdateSingle(const ParticleSystemParticleRecord& p, ColorRGBA32& color) const
{
    color = ParticleColorKernels::MultiplySingle(
        color, TintSingleFactor(gradient, TintSingleSpeedTime(p, range), ParticleRandomFactor(p.randomSeed, kTintColorBySpeedSalt)));
}
