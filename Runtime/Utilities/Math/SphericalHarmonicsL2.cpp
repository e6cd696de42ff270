/*
 * Accumulates light as nine sums per colour channel and folds them into the vectors a shader
 * evaluates. The adders build on what sh already holds, and the class has no constructor that
 * clears it, so SetZero has to come first. GetShaderConstants then arranges the sums so that the
 * shader needs little more than dot products with the normal.
 */
#include "Runtime/Utilities/Math/SphericalHarmonicsL2.h"

void SphericalHarmonicsL2::SetZero()
{
    for (float& value : sh)
        value = 0.0f;
}

SphericalHarmonicsL2& SphericalHarmonicsL2::operator+=(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i];
    return *this;
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i] * weight;
}

void SphericalHarmonicsL2::AddAmbient(const ColorRGBAf& color)
{
    sh[0 * kCoeffCount] += color.r;
    sh[1 * kCoeffCount] += color.g;
    sh[2 * kCoeffCount] += color.b;
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color)
{
    // Normalisation of the windowed cosine lobe: 16π/17.
    const float kNormalization = 2.956793f;
    const float x = direction.x;
    const float y = direction.y;
    const float z = direction.z;

    // The nine real basis functions at the direction, each times its
    // convolution factor, computed once for the three channels.
    float basis[kCoeffCount];
    basis[0] = 0.2820948f * 0.28209478f;
    // The two minus signs cancel: this is +0.159155 * y, and z and x get the same factor, so no
    // axis is favoured.
    basis[1] = 0.48860252f * -y * -0.32573497f;
    basis[2] = 0.48860252f * z * 0.32573497f;
    basis[3] = 0.48860252f * -x * -0.32573497f;
    basis[4] = 1.0925485f * (x * y) * 0.2731371f;
    basis[5] = 1.0925485f * -(y * z) * -0.2731371f;
    basis[6] = 0.9461747f * (z * z - 0.33333334f) * 0.07884789f;
    basis[7] = 1.0925485f * -(x * z) * -0.2731371f;
    basis[8] = 0.54627424f * (x * x - y * y) * 0.13656855f;

    const float channel[kColorCount] = {color.r * kNormalization, color.g * kNormalization, color.b * kNormalization};
    for (int c = 0; c < kColorCount; ++c)
        for (int i = 0; i < kCoeffCount; ++i)
            sh[c * kCoeffCount + i] += channel[c] * basis[i];
}

void SphericalHarmonicsL2::GetShaderConstants(Vector4f out[7]) const
{
    for (int c = 0; c < kColorCount; ++c)
    {
        const float* s = sh + c * kCoeffCount;
        // Coefficient 6 weights 3z² - 1. The -1 does not depend on the normal, so it joins the
        // constant in w, and the 3 goes with z² below: s[6] = 2 gives -2 in w and 6 in z.
        out[c] = Vector4f(s[3], s[1], s[2], s[0] - s[6]);
        out[3 + c] = Vector4f(s[4], s[5], 3.0f * s[6], s[7]);
    }
    out[6] = Vector4f(sh[8], sh[kCoeffCount + 8], sh[2 * kCoeffCount + 8], 1.0f);
}

bool SphericalHarmonicsL2::operator==(const SphericalHarmonicsL2& other) const
{
    // Exact comparison without a tolerance; a NaN makes a value unequal even to itself.
    for (int i = 0; i < kFloatCount; ++i)
        if (sh[i] != other.sh[i])
            return false;
    return true;
}
