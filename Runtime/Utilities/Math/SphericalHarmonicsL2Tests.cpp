#include "Runtime/Utilities/Math/SphericalHarmonicsL2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
SphericalHarmonicsL2 Zero()
{
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    return sh;
}

// What a shader computes from the seven constants at normal n.
float EvaluateShader(const Vector4f c[7], int channel, const Vector3f& n)
{
    const Vector4f& a = c[channel];
    const Vector4f& b = c[3 + channel];
    float linear = a.x * n.x + a.y * n.y + a.z * n.z + a.w;
    float quadratic = b.x * n.x * n.y + b.y * n.y * n.z + b.z * n.z * n.z + b.w * n.x * n.z;
    return linear + quadratic + c[6][channel] * (n.x * n.x - n.y * n.y);
}

Vector3f RandomUnitVector(std::mt19937& random)
{
    std::normal_distribution<float> normal;
    Vector3f v(normal(random), normal(random), normal(random));
    return v / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
}

// Worked out by hand from the real L2 basis (Y00 = 1/(2√π), Y1m = √3/(2√π)·...,
// the band-2 terms with √15/(2√π), √5/(4√π)·(3z² - 1), √15/(4√π)), the
// windowed-cosine factors and the addition theorem: a unit light from d seen
// at normal n gives (16/17)·(1/4 + c/2 + (5/32)·(3c² - 1)) with c = d·n, which
// is 1 facing the light and 1/17 facing away. Any wrong constant, sign or
// shader-constant slot breaks the dependence on c alone.
TEST(SphericalHarmonicsL2, DirectionalLightSeenThroughTheShaderConstantsDependsOnlyOnTheAngle)
{
    std::mt19937 random(17);
    for (int trial = 0; trial < 200; ++trial)
    {
        Vector3f d = RandomUnitVector(random);
        Vector3f n = RandomUnitVector(random);
        SphericalHarmonicsL2 sh = Zero();
        sh.AddDirectionalLight(d, ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
        Vector4f constants[7];
        sh.GetShaderConstants(constants);

        double c = static_cast<double>(d.x) * n.x + static_cast<double>(d.y) * n.y + static_cast<double>(d.z) * n.z;
        double expected = (16.0 / 17.0) * (0.25 + c / 2.0 + (5.0 / 32.0) * (3.0 * c * c - 1.0));
        EXPECT_NEAR(EvaluateShader(constants, 0, n), expected, 2e-6);
        EXPECT_NEAR(EvaluateShader(constants, 1, n), 0.5 * expected, 2e-6);
        EXPECT_NEAR(EvaluateShader(constants, 2, n), 0.25 * expected, 2e-6);
    }

    SphericalHarmonicsL2 sh = Zero();
    sh.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    Vector4f constants[7];
    sh.GetShaderConstants(constants);
    EXPECT_NEAR(EvaluateShader(constants, 0, Vector3f(0.0f, 1.0f, 0.0f)), 1.0, 1e-6);
    EXPECT_NEAR(EvaluateShader(constants, 0, Vector3f(0.0f, -1.0f, 0.0f)), 1.0 / 17.0, 1e-6);
}

TEST(SphericalHarmonicsL2, LightAlongZAddsOnlyTheZonalCoefficients)
{
    SphericalHarmonicsL2 sh = Zero();
    sh.AddDirectionalLight(Vector3f(0.0f, 0.0f, 1.0f), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    const float expected0 = 2.956793f * 0.2820948f * 0.28209478f;
    const float expected2 = 2.956793f * 0.48860252f * 0.32573497f;
    const float expected6 = 2.956793f * 0.9461747f * 0.6666666f * 0.07884789f;
    for (int channel = 0; channel < 3; ++channel)
    {
        for (int i = 0; i < 9; ++i)
        {
            float expected = i == 0 ? expected0 : i == 2 ? expected2 : i == 6 ? expected6 : 0.0f;
            EXPECT_NEAR(sh.GetCoefficient(channel, i), expected, 1e-6f) << "channel " << channel << " coeff " << i;
        }
    }
}

TEST(SphericalHarmonicsL2, AmbientReachesTheShaderUnscaledAndSumsAddUp)
{
    SphericalHarmonicsL2 sh = Zero();
    sh.AddAmbient(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.9f));
    Vector4f constants[7];
    sh.GetShaderConstants(constants);
    EXPECT_FLOAT_EQ(constants[0].w, 0.1f);
    EXPECT_FLOAT_EQ(constants[1].w, 0.2f);
    EXPECT_FLOAT_EQ(constants[2].w, 0.3f);
    EXPECT_EQ(constants[6].w, 1.0f);
    EXPECT_EQ(constants[3], Vector4f(0.0f, 0.0f, 0.0f, 0.0f));

    // Coefficient 6 is taken off the constant term and tripled in SHB.
    SphericalHarmonicsL2 six = Zero();
    six.GetCoefficient(1, 6) = 2.0f;
    six.GetShaderConstants(constants);
    EXPECT_EQ(constants[1].w, -2.0f);
    EXPECT_EQ(constants[4].z, 6.0f);

    SphericalHarmonicsL2 total = Zero();
    total += sh;
    total.AddWeighted(sh, 2.0f);
    EXPECT_FLOAT_EQ(total.GetCoefficient(2, 0), 0.9f);
    EXPECT_EQ(total.GetCoefficient(2, 1), 0.0f);
}
