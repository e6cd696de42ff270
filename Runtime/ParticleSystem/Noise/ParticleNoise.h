// The noise module's field: lattice gradient noise in one, two or three
// dimensions that yields its exact partial derivatives, octave sums of it,
// and the curl vector built from three samples at a particle's position.
// Four lanes (four particles) per call; the tables are filled once during
// static initialisation and only read afterwards, so any number of jobs may
// sample at once.
#pragma once

#include "Runtime/Utilities/Math/Float4.h"

#include <cstdint>

// Ken Perlin's improved-noise permutation of 0..255, stored twice.
extern const int32_t NoisePermutation[512];
extern const float NoiseGradients1D[2];
extern const float (&NoiseGradients2D)[8][2];
extern const float (&NoiseGradients3D)[16][3];

// The two partial derivatives of one sample: by its first and its second
// coordinate.
struct NoiseDerivatives
{
    float4 a, b;
};

// Lattice cell and fraction of p = c·f per lane. The lattice repeats every
// 256 cells, so p is first reduced to [0, 256) (a huge value cannot overflow
// the integer conversion), NaN taken as 0.
void NoiseLattice(float4 c, float4 f, int32_t index[4], float4& fraction);

NoiseDerivatives NoiseDerivatives1D(float4 c, float4 f);
NoiseDerivatives NoiseDerivatives2D(float4 c1, float4 c2, float4 f);
// The third coordinate is not differentiated.
NoiseDerivatives NoiseDerivatives3D(float4 c1, float4 c2, float4 c3, float4 f);

// Octave sums: octave k at f·scale^k weighed by multiplier^k, the sum divided
// by the sum of the weights.
NoiseDerivatives OctaveNoiseDerivatives1D(float4 c, float4 f, int octaves, float octaveScale, float octaveMultiplier);
NoiseDerivatives OctaveNoiseDerivatives2D(float4 c1, float4 c2, float4 f, int octaves, float octaveScale,
                                          float octaveMultiplier);
NoiseDerivatives OctaveNoiseDerivatives3D(float4 c1, float4 c2, float4 c3, float4 f, int octaves, float octaveScale,
                                          float octaveMultiplier);

struct NoiseFieldSettings
{
    int dimensions = 1; // quality + 1
    int octaves = 1;
    float octaveScale = 2.0f;
    float octaveMultiplier = 0.5f;
    float offsets[3] = {0.0f, 0.0f, 0.0f};
    float scroll = 0.0f;
};

// The curl of the three-sample potential at four positions:
// (a3 − b2, a1 − b3, a2 − b1).
void NoiseVector4(const NoiseFieldSettings& settings, float4 f, const float4 position[3], float4 out[3]);
// The same with the dimension (1 to 3) and the choice of the octave sum
// (settings.octaves above 1) fixed at compile time; NoiseVector4 picks one.
template <int D, bool kOctaves>
void NoiseVector4Of(const NoiseFieldSettings& settings, float4 f, const float4 position[3], float4 out[3]);
