// Four-lane trigonometry of the particle geometry routines.
#pragma once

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

} // namespace particle_geometry
