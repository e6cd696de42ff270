// Four-lane trigonometry of the particle geometry routines.
#pragma once

#include <xmmintrin.h>

#include <cmath>

namespace particle_geometry
{
// Cosines and sines of four angles (radians) without the library: the angle
// in turns, reduced to a quarter turn t, through an odd polynomial of
// sin(2πt). Angles of 2^22 turns and more (and NaN) count as whole turns.
inline void SinCos4(const float* angle, float* cosines, float* sines)
{
    for (int k = 0; k < 4; ++k)
    {
        const float g = angle[k] * 0.15915494f;
        const float gs = g - 0.25f;
        // g + 1.5 × 2^23 − 1.5 × 2^23 rounds to the nearest integer.
        float dc = g - ((g + 12582912.0f) - 12582912.0f);
        float ds = gs - ((gs + 12582912.0f) - 12582912.0f);
        dc = std::fabs(g) < 4194304.0f ? dc : 0.0f;
        ds = std::fabs(gs) < 4194304.0f ? ds : 0.0f;
        const float tc = 0.25f - std::fabs(dc), ts = 0.25f - std::fabs(ds);
        const float tc2 = tc * tc, ts2 = ts * ts;
        cosines[k] = tc * (6.283185f + tc2 * (-41.34166f + tc2 * (81.60182f + tc2 * (-76.56862f + tc2 * 39.657032f))));
        sines[k] = ts * (6.283185f + ts2 * (-41.34166f + ts2 * (81.60182f + ts2 * (-76.56862f + ts2 * 39.657032f))));
    }
}


// The same in four SSE lanes.
inline void SinCos4(__m128 angle, __m128& cosines, __m128& sines)
{
    const __m128 signBits = _mm_set1_ps(-0.0f), round = _mm_set1_ps(12582912.0f), limit = _mm_set1_ps(4194304.0f);
    const __m128 quarter = _mm_set1_ps(0.25f);
    auto lane = [&](__m128 g) {
        __m128 d = _mm_sub_ps(g, _mm_sub_ps(_mm_add_ps(g, round), round));
        d = _mm_and_ps(d, _mm_cmplt_ps(_mm_andnot_ps(signBits, g), limit));
        const __m128 t = _mm_sub_ps(quarter, _mm_andnot_ps(signBits, d));
        const __m128 t2 = _mm_mul_ps(t, t);
        __m128 p = _mm_add_ps(_mm_set1_ps(-76.56862f), _mm_mul_ps(t2, _mm_set1_ps(39.657032f)));
        p = _mm_add_ps(_mm_set1_ps(81.60182f), _mm_mul_ps(t2, p));
        p = _mm_add_ps(_mm_set1_ps(-41.34166f), _mm_mul_ps(t2, p));
        p = _mm_add_ps(_mm_set1_ps(6.283185f), _mm_mul_ps(t2, p));
        return _mm_mul_ps(t, p);
    };
    const __m128 g = _mm_mul_ps(angle, _mm_set1_ps(0.15915494f));
    cosines = lane(g);
    sines = lane(_mm_sub_ps(g, quarter));
}
} // namespace particle_geometry
