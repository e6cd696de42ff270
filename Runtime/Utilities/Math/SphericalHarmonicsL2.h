// Second-order spherical harmonics per colour channel: ambient light, light
// probes and lights folded into an object's ambient term.
#pragma once

#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Vector3f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

// 27 floats, channel-major: coefficients 0..8 of red, then green, then blue.
// Within a channel: 0 constant; 1, 2, 3 linear in y, z, x; 4..8 quadratic in
// xy, yz, 3z² - 1, xz, x² - y². A plain value; pure functions, any thread.
class SphericalHarmonicsL2
{
public:
    enum
    {
        kCoeffCount = 9,
        kColorCount = 3,
        kFloatCount = kCoeffCount * kColorCount
    };

    void SetZero();

    SphericalHarmonicsL2& operator+=(const SphericalHarmonicsL2& other);

    // Adds other × weight to all 27 floats.
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);

    // Adds the colour's r, g, b to coefficient 0 of red, green and blue.
    void AddAmbient(const ColorRGBAf& color);

    // Adds a directional light from direction (not normalised here: callers
    // pass a unit vector) with colour (scaled by 16π/17, the normalisation of
    // the windowed cosine lobe).
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color);

    // The seven shader constants dorod_SHAr, SHAg, SHAb, SHBr, SHBg, SHBb and
    // SHC, in that order, into out[0..6].
    void GetShaderConstants(Vector4f out[7]) const;

    // Coefficient coeff (0..8) of channel color (0 red, 1 green, 2 blue).
    float& GetCoefficient(int color, int coeff) { return sh[color * kCoeffCount + coeff]; }
    float GetCoefficient(int color, int coeff) const { return sh[color * kCoeffCount + coeff]; }

    bool operator==(const SphericalHarmonicsL2& other) const;
    bool operator!=(const SphericalHarmonicsL2& other) const { return !(*this == other); }

    float sh[kFloatCount];
};
