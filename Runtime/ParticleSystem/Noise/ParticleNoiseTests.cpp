// The noise field against a double-precision reference of the noise value
// written here from the lattice, fade and blend formulas: its central
// differences give the derivatives, and the curl field is divergence-free.
#include "Runtime/ParticleSystem/Curves/ModuleCurvePaths.h"
#include "Runtime/ParticleSystem/Modules/NoiseModule.h"
#include "Runtime/ParticleSystem/Noise/ParticleNoise.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/JobSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace
{
// The reference works in double because a difference over a step of 1e-4 magnifies rounding: float
// errors near 1e-7 would grow to about 1e-3, the size of the tolerance itself.
double NoiseFade(double u) { return u * u * u * (u * (u * 6 - 15) + 10); }
double NoiseMix(double s, double a, double b) { return a + s * (b - a); }

// Wraps with a mask where the field reduces by subtraction, so the two reach the cell in different
// ways. For p = -3.75 the floor is -4, u is 0.25 and -4 & 255 gives 252. p must be finite and fit
// an int64_t.
void NoiseCell(double p, int& i, double& u)
{
    const double cell = std::floor(p);
    u = p - cell;
    i = static_cast<int>(static_cast<int64_t>(cell) & 255);
}

// The noise values whose derivatives the field returns: 2·n, 1.4142135·n
// and n of the 1D, 2D and 3D lattice noise at c·f.
double ReferenceNoise1D(double c, double f)
{
    int i;
    double u;
    NoiseCell(c * f, i, u);
    // i + 1 can be 256, which reads the start of the table's second copy and so wraps to cell 0.
    const double g0 = NoiseGradients1D[NoisePermutation[i] & 1], g1 = NoiseGradients1D[NoisePermutation[i + 1] & 1];
    return 2.0 * NoiseMix(NoiseFade(u), g0 * u, g1 * (u - 1));
}

double ReferenceNoise2D(double c1, double c2, double f)
{
    int i, j;
    double u, v;
    NoiseCell(c1 * f, i, u);
    NoiseCell(c2 * f, j, v);
    double q[2][2];
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
        {
            // The hash chain is written out in full for each corner, without the shared partial
            // hashes of the field's own loops, so a slip in that sharing would show up as a
            // mismatch.
            const float* g = NoiseGradients2D[NoisePermutation[NoisePermutation[i + a] + j + b] & 7];
            q[a][b] = g[0] * (u - a) + g[1] * (v - b);
        }
    const double su = NoiseFade(u), sv = NoiseFade(v);
    return 1.4142135 * NoiseMix(sv, NoiseMix(su, q[0][0], q[1][0]), NoiseMix(su, q[0][1], q[1][1]));
}

double ReferenceNoise3D(double c1, double c2, double c3, double f)
{
    int i, j, k;
    double u, v, w;
    NoiseCell(c1 * f, i, u);
    NoiseCell(c2 * f, j, v);
    NoiseCell(c3 * f, k, w);
    double q[2][2][2];
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            for (int c = 0; c < 2; ++c)
            {
                const int h = NoisePermutation[NoisePermutation[NoisePermutation[i + a] + j + b] + k + c];
                const float* g = NoiseGradients3D[h & 15];
                q[a][b][c] = g[0] * (u - a) + g[1] * (v - b) + g[2] * (w - c);
            }
    const double su = NoiseFade(u), sv = NoiseFade(v), sw = NoiseFade(w);
    // Blends the four corners of one w face; the last mix then joins the faces at w = 0 and w = 1.
    auto plane = [&](int c) {
        return NoiseMix(sv, NoiseMix(su, q[0][0][c], q[1][0][c]), NoiseMix(su, q[0][1][c], q[1][1][c]));
    };
    return NoiseMix(sw, plane(0), plane(1));
}

// Copies the whole vector to memory and picks one element, so l must be 0 to 3.
float FieldLane(float4 v, int l)
{
    float x[4];
    v.StoreUnaligned(x);
    return x[l];
}
} // namespace

TEST(ParticleNoiseTests, TablesHoldThePermutationTwiceAndTheGradients)
{
    bool seen[256] = {};
    for (int i = 0; i < 256; ++i)
    {
        // These two must be fatal assertions, since the value indexes seen just below and one
        // outside 0 to 255 would go past the array.
        ASSERT_GE(NoisePermutation[i], 0);
        ASSERT_LT(NoisePermutation[i], 256);
        // 256 values in range without a duplicate must be each of 0 to 255 exactly once.
        EXPECT_FALSE(seen[NoisePermutation[i]]) << i;
        seen[NoisePermutation[i]] = true;
        EXPECT_EQ(NoisePermutation[i + 256], NoisePermutation[i]);
    }
    // Any permutation would pass the loop above, so a few entries at both ends pin down this
    // particular one.
    const int first[6] = {151, 160, 137, 91, 90, 15};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(NoisePermutation[i], first[i]);
    EXPECT_EQ(NoisePermutation[253], 61);
    EXPECT_EQ(NoisePermutation[254], 156);
    EXPECT_EQ(NoisePermutation[255], 180);
    // The last 2D row is a diagonal, and row 14 lies among the four 3D rows that repeat earlier
    // ones, so a table cut to twelve rows or filled in another order would fail here.
    EXPECT_EQ(NoiseGradients2D[7][0], -0.70710677f);
    EXPECT_EQ(NoiseGradients3D[14][1], -1.0f);
    EXPECT_EQ(NoiseGradients3D[14][2], 1.0f);
}

TEST(ParticleNoiseTests, DerivativesMatchCentralDifferencesOfTheReference)
{
    // A fixed seed repeats the same points on each run. Coordinates up to 300 times frequencies up
    // to 3 reach lattice positions near ±900, so negative cells and several repeats of 256 are
    // covered.
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> coordinate(-300.0f, 300.0f), frequency(0.3f, 3.0f);
    constexpr double h = 1e-4;
    double worst[3] = {0, 0, 0};
    for (int n = 0; n < 10000; n += 4)
    {
        float c[3][4], fs[4];
        for (int l = 0; l < 4; ++l)
        {
            // Each lane gets its own frequency as well as its own coordinates, so results that
            // ended up in the wrong lane would not match.
            fs[l] = frequency(rng);
            for (auto& axis : c)
                axis[l] = coordinate(rng);
        }
        const float4 f = float4::LoadUnaligned(fs);
        const float4 c1 = float4::LoadUnaligned(c[0]), c2 = float4::LoadUnaligned(c[1]), c3 = float4::LoadUnaligned(c[2]);
        const NoiseDerivatives d1 = NoiseDerivatives1D(c1, f), d2 = NoiseDerivatives2D(c1, c2, f),
                               d3 = NoiseDerivatives3D(c1, c2, c3, f);
        for (int l = 0; l < 4; ++l)
        {
            // The reference starts from the lattice coordinate the field forms
            // in float (c·f rounded), so that only the arithmetic differs.
            const double F = fs[l];
            // Dividing the rounded float product by F in double gives a start whose product with F
            // is that same float again. Between 512 and 1024 floats lie about 6e-5 apart, close to
            // the step h, so unrounded products would compare different points.
            auto start = [&](int axis) { return static_cast<double>(c[axis][l] * fs[l]) / F; };
            const double x = start(0), y = start(1), z = start(2);
            auto check = [&](int dim, double numeric, float analytic) {
                // The error is absolute for slopes up to 1 and relative above, so a slope near 0
                // does not inflate it. A numeric 5 against 5.004 gives 0.0008 and passes.
                const double error = std::abs(numeric - analytic) / std::max(1.0, std::abs(numeric));
                worst[dim] = std::max(worst[dim], error);
                // A fatal assertion inside a lambda returns from the lambda only, so the remaining
                // checks of the point still run.
                ASSERT_LT(error, 1e-3) << "dimension " << dim + 1 << " at " << x << ", " << y << ", " << z << " f " << F;
            };
            // The steps may cross a cell border without harm, because the fade makes the noise
            // value smooth there up to its second derivative.
            check(0, (ReferenceNoise1D(x + h, F) - ReferenceNoise1D(x - h, F)) / (2 * h), FieldLane(d1.a, l));
            EXPECT_EQ(FieldLane(d1.b, l), 0.0f);
            check(1, (ReferenceNoise2D(x + h, y, F) - ReferenceNoise2D(x - h, y, F)) / (2 * h), FieldLane(d2.a, l));
            check(1, (ReferenceNoise2D(x, y + h, F) - ReferenceNoise2D(x, y - h, F)) / (2 * h), FieldLane(d2.b, l));
            check(2, (ReferenceNoise3D(x + h, y, z, F) - ReferenceNoise3D(x - h, y, z, F)) / (2 * h), FieldLane(d3.a, l));
            // Only the first two coordinates are stepped in three dimensions, since the field
            // returns no derivative by the third.
            check(2, (ReferenceNoise3D(x, y + h, z, F) - ReferenceNoise3D(x, y - h, z, F)) / (2 * h), FieldLane(d3.b, l));
        }
    }
    RecordProperty("worst1D", std::to_string(worst[0]));
}

// Sums the change of each velocity component along its own axis. For a curl these mixed second
// derivatives cancel in pairs, so only the error of the differences is left. Offsets, scroll and
// octaves must not disturb that.
TEST(ParticleNoiseTests, TheCurlFieldIsDivergenceFree)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
    constexpr float h = 1.0f / 1024.0f; // exact steps in float
    for (int dimensions = 1; dimensions <= 3; ++dimensions)
        for (int octaves : {1, 3})
        {
            SCOPED_TRACE(testing::Message() << dimensions << "D, " << octaves << " octaves");
            NoiseFieldSettings s;
            s.dimensions = dimensions;
            s.octaves = octaves;
            // Offsets, scroll and frequency are short binary fractions, so with positions on a
            // grid of 1/1024 the lattice coordinates are formed without rounding.
            s.offsets[0] = 3.5f;
            s.offsets[1] = -7.25f;
            s.offsets[2] = 11.0f;
            s.scroll = 0.75f;
            const float4 f(0.5f);
            for (int n = 0; n < 200; ++n)
            {
                float4 p[3];
                for (auto& axis : p)
                    axis = float4(std::round(coordinate(rng) * 1024.0f) / 1024.0f);
                double divergence = 0, magnitude = 0;
                for (int axis = 0; axis < 3; ++axis)
                {
                    float4 hi[3] = {p[0], p[1], p[2]}, lo[3] = {p[0], p[1], p[2]};
                    hi[axis] = hi[axis] + float4(h);
                    lo[axis] = lo[axis] - float4(h);
                    float4 vh[3], vl[3];
                    NoiseVector4(s, f, hi, vh);
                    NoiseVector4(s, f, lo, vl);
                    divergence += (double(FieldLane(vh[axis], 0)) - FieldLane(vl[axis], 0)) / (2 * h);
                    // The terms' sizes are summed apart from their signs. Terms of 3, -2 and -1
                    // give divergence 0 and magnitude 6, which allows an error of 0.006.
                    magnitude += std::abs(double(FieldLane(vh[axis], 0)) - FieldLane(vl[axis], 0)) / (2 * h);
                }
                // Relative to the size of the terms the differences sum.
                ASSERT_LT(std::abs(divergence), 1e-3 * std::max(1.0, magnitude));
            }
        }
}

TEST(ParticleNoiseTests, LatticeEdgesOctavesAndHostileCoordinates)
{
    // −0.25 lies in cell −1 (index 255) with fraction 0.75.
    int32_t index[4];
    float4 u;
    NoiseLattice(float4(-0.25f), float4(1.0f), index, u);
    EXPECT_EQ(index[0], 255);
    EXPECT_EQ(FieldLane(u, 0), 0.75f);

    // At a lattice point the 1D derivative is the corner's gradient × 2f.
    for (int cell = -3; cell < 300; ++cell)
    {
        const float f = 1.5f;
        // Keeps only cells for which dividing by f and multiplying back is exact; the others fall
        // back to lattice point 0. The fraction is then exactly 0 and the test can compare for
        // equality.
        const float c = static_cast<float>(cell) / f * f == static_cast<float>(cell) ? static_cast<float>(cell) : 0.0f;
        // With fraction 0 both the fade and its slope are 0, which leaves the left corner's
        // gradient alone. That is 1 or -1 by the cell's hash, hence the absolute value below.
        const float a = FieldLane(NoiseDerivatives1D(float4(c / f), float4(f)).a, 0);
        EXPECT_EQ(std::abs(a), 2.0f * f) << cell;
    }

    // A shift by 256 cells changes nothing.
    const float4 f(1.0f), c1(3.375f), c2(-17.625f), c3(40.125f), shift(256.0f);
    struct Sample
    {
        NoiseDerivatives plain, shifted;
    } samples[] = {{NoiseDerivatives1D(c1, f), NoiseDerivatives1D(c1 + shift, f)},
                   {NoiseDerivatives2D(c1, c2, f), NoiseDerivatives2D(c1 + shift, c2 - shift, f)},
                   {NoiseDerivatives3D(c1, c2, c3, f), NoiseDerivatives3D(c1, c2 + shift, c3 + shift, f)}};
    for (const Sample& s : samples)
    {
        EXPECT_EQ(FieldLane(s.plain.a, 0), FieldLane(s.shifted.a, 0));
        EXPECT_EQ(FieldLane(s.plain.b, 0), FieldLane(s.shifted.b, 0));
    }

    // One octave, and four with a multiplier of 0, are the single sample;
    // two octaves weigh the second by the multiplier.
    const float4 f2(0.7f);
    const NoiseDerivatives single = NoiseDerivatives3D(c1, c2, c3, f2);
    for (const NoiseDerivatives& o :
         {OctaveNoiseDerivatives3D(c1, c2, c3, f2, 1, 2.0f, 0.5f), OctaveNoiseDerivatives3D(c1, c2, c3, f2, 4, 2.0f, 0.0f)})
    {
        // With a multiplier of 0 the later octaves add 0 and the weights still sum to 1, so even
        // the four-octave result is equal and not merely near.
        EXPECT_EQ(FieldLane(o.a, 0), FieldLane(single.a, 0));
        EXPECT_EQ(FieldLane(o.b, 0), FieldLane(single.b, 0));
    }
    const NoiseDerivatives second = NoiseDerivatives2D(c1, c2, f2 * float4(3.0f));
    const NoiseDerivatives first = NoiseDerivatives2D(c1, c2, f2);
    const NoiseDerivatives two = OctaveNoiseDerivatives2D(c1, c2, f2, 2, 3.0f, 0.25f);
    // The weights are 1 and 0.25, hence the division by 1.25.
    EXPECT_NEAR(FieldLane(two.a, 0), (FieldLane(first.a, 0) + 0.25f * FieldLane(second.a, 0)) / 1.25f, 1e-5f);

    // Huge, infinite and NaN positions give finite vectors.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Together with the 2.5e12 below these cover both ways through the reduction: -3e9 / 256 still
    // fits the integer conversion and is reduced normally, while 2.5e12 / 256 is about 9.8e9, does
    // not fit, and is replaced by 0.
    const float hostile[4] = {1e30f, -3e9f, nan, inf};
    for (int dimensions = 1; dimensions <= 3; ++dimensions)
    {
        NoiseFieldSettings s;
        s.dimensions = dimensions;
        s.octaves = 2;
        const float4 p[3] = {float4::LoadUnaligned(hostile), float4(-inf), float4(2.5e12f)};
        float4 v[3];
        NoiseVector4(s, float4(1.0f), p, v);
        for (int axis = 0; axis < 3; ++axis)
            for (int l = 0; l < 4; ++l)
                EXPECT_TRUE(std::isfinite(FieldLane(v[axis], l))) << dimensions << " " << axis << " " << l;
    }
}

// ---- The module update -----------------------------------------------------------------

TEST(NoiseModuleTests, JobsHoldAtMost500ParticlesInChunksOfFour)
{
    // 501 particles split into 252 and 249, and 1001 into 336, 336 and 329: every job but the last
    // is a multiple of four, so no group of four lanes is cut between jobs. An empty range and one
    // whose end precedes its start give no job.
    struct Case
    {
        size_t first, end;
        std::vector<size_t> sizes;
    } cases[] = {{0, 500, {500}}, {0, 501, {252, 249}}, {8, 1009, {336, 336, 329}}, {40, 40, {}}, {9, 3, {}}};
    for (const Case& c : cases)
    {
        size_t starts[8], ends[8];
        const size_t jobs = NoiseModule::NoiseJobRanges(c.first, c.end, starts, ends, 8);
        ASSERT_EQ(jobs, c.sizes.size()) << c.end - c.first;
        size_t at = c.first;
        for (size_t j = 0; j < jobs; ++j)
        {
            // Each job must start where the one before ended, so the jobs neither overlap nor
            // leave a gap.
            EXPECT_EQ(starts[j], at);
            EXPECT_EQ(ends[j] - starts[j], c.sizes[j]);
            at = ends[j];
        }
    }
}

namespace
{
// Two groups of four lanes, so that a second pass through the update is covered as well.
constexpr size_t kNoiseParticles = 8;

// The later expectations rest on these values: velocities and rotation start at 0, the start size
// is 2, and an age of 50 percent evaluates curves at 0.5.
void FieldNoiseParticles(ParticleSystemParticles& ps, size_t n = kNoiseParticles)
{
    ps.SetUsesNoiseImpulse();
    ps.SetUsesCurrentSize();
    ps.SetSize(n);
    for (size_t i = 0; i < n; ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            // Gives every particle and axis its own coordinate; particle 1 lies at about (0.37,
            // 1.67, 2.97).
            ps.position[a][i] = 0.37f * static_cast<float>(i) + 1.3f * static_cast<float>(a);
            ps.animatedVelocity[a][i] = 0.0f;
        }
        ps.rotation[2][i] = 0.0f;
        ps.startSize[0][i] = 2.0f;
        ps.agePercent[i] = 50.0f;
        ps.randomSeed[i] = 1000U + static_cast<uint32_t>(i % 4); // lanes 4..7 repeat 0..3
    }
}

// The field at particle i with the module's settings and offsets.
Vector3f FieldFieldAt(const NoiseModule& m, const ParticleSystemParticles& ps, size_t i, uint32_t seed, float frequency)
{
    NoiseFieldSettings s;
    s.dimensions = m.quality + 1;
    s.octaves = m.octaves;
    s.octaveScale = m.octaveScale;
    s.octaveMultiplier = m.octaveMultiplier;
    s.scroll = m.scrollOffset;
    float uvw[3];
    ParticleRandomValues(seed, 0, 3, uvw);
    // The offsets come from the system's seed and not the particle's, so all particles sample one
    // common field.
    for (int a = 0; a < 3; ++a)
        s.offsets[a] = 100.0f * uvw[a];
    const float4 p[3] = {float4(ps.position[0][i]), float4(ps.position[1][i]), float4(ps.position[2][i])};
    float4 v[3];
    NoiseVector4(s, float4(frequency), p, v);
    return Vector3f(FieldLane(v[0], 0), FieldLane(v[1], 0), FieldLane(v[2], 0));
}
} // namespace

TEST(NoiseModuleTests, TheUpdatePushesTurnsAndRecordsTheScaledField)
{
    // Expected velocity = scale × field (at the frequency sampled), per case.
    struct Case
    {
        const char* name;
        float frequency;
        bool damping;
        bool remap;
        float sampled, scale;
    } cases[] = {
        {"damped at 0.5 doubles", 0.5f, true, false, 0.5f, 2.0f},
        {"undamped", 0.5f, false, false, 0.5f, 1.0f},
        {"frequency 0 samples at 1e-6", 0.0f, true, false, 0.000001f, 1000000.0f},
        {"frequency NaN samples at 1e-6", std::numeric_limits<float>::quiet_NaN(), true, false, 0.000001f, 1000000.0f},
        {"default remap within range", 0.5f, true, true, 0.5f, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystemParticles ps;
        FieldNoiseParticles(ps);
        // Particle 5 already has particle 1's seed; with its position too, the two differ only in
        // their group of four, and their results must be equal.
        for (int a = 0; a < 3; ++a)
            ps.position[a][5] = ps.position[a][1];
        NoiseModule m;
        // The strength lies between 0.5 and 1.5 by the particle's draw: a draw of 0.25 gives 0.5 +
        // 0.25 * 1 = 0.75.
        m.strength.Reset(kMMCTwoConstants, 1.5f);
        m.strength.minScalar = 0.5f;
        m.frequency = c.frequency;
        m.damping = c.damping;
        m.remapEnabled = c.remap;
        NoiseUpdateInput in;
        in.dt = 0.1f;
        in.randomSeed = 77;
        m.Update(ps, 0, kNoiseParticles, in);
        for (size_t i = 0; i < kNoiseParticles; ++i)
        {
            // The field is taken at the frequency expected to be sampled, which differs from the
            // one set when that is 0 or NaN.
            Vector3f n = FieldFieldAt(m, ps, i, 77, c.sampled);
            if (c.remap) // the default remap is the identity within ±2f′, clamped beyond
                for (int a = 0; a < 3; ++a)
                    n[a] = std::clamp(n[a], -2.0f * c.sampled, 2.0f * c.sampled);
            for (int a = 0; a < 3; ++a)
            {
                // Without separate axes one strength draw serves all three.
                float draws[3];
                ParticleRandomValues(ps.randomSeed[i], 1054653076U, 3, draws);
                const float want = c.scale * (0.5f + draws[0] * 1.0f) * n[a];
                // The tolerance grows with the expected value, because the scale of 1000000 makes
                // some of the velocities very large.
                EXPECT_NEAR(ps.animatedVelocity[a][i], want, 1e-4f * std::max(1.0f, std::abs(want))) << i << " " << a;
                // The velocities began at 0, so after one update the velocity equals the impulse
                // recorded for it.
                EXPECT_FLOAT_EQ(ps.noiseImpulse[a][i], ps.animatedVelocity[a][i]);
            }
            // Rotation is off by default (scalar 0).
            EXPECT_EQ(ps.rotation[2][i], 0.0f);
        }
        // Particle 5 shares particle 1's seed, age and position: the same
        // strength, amount and noise.
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(ps.animatedVelocity[a][5], ps.animatedVelocity[a][1]);
    }
}

TEST(NoiseModuleTests, RotationScrollQualityAndSize)
{
    // Rotation: a zero scalar turns nothing even with a minScalar; a
    // constant turns z alone without 3D rotation.
    {
        ParticleSystemParticles ps;
        FieldNoiseParticles(ps);
        NoiseModule m;
        // The random range would run from 90 to 0, yet the scalar of 0 alone decides that rotation
        // is off.
        m.rotationAmount.Reset(kMMCTwoConstants, 0.0f);
        m.rotationAmount.minScalar = 90.0f;
        NoiseUpdateInput in;
        in.dt = 0.5f;
        m.Update(ps, 0, kNoiseParticles, in);
        EXPECT_EQ(ps.rotation[2][3], 0.0f);
        m.rotationAmount.Reset(kMMCScalar, 90.0f);
        // Clears what the first update wrote to the z velocity before the second one runs.
        for (size_t i = 0; i < kNoiseParticles; ++i)
            ps.animatedVelocity[2][i] = 0.0f;
        m.Update(ps, 0, kNoiseParticles, in);
        // Only the z impulse turns the particle: 90 * 0.5 * 0.008726646 is about 0.3927 times that
        // impulse.
        EXPECT_NEAR(ps.rotation[2][3], 90.0f * 0.5f * 0.008726646f * ps.noiseImpulse[2][3], 1e-5f);
        EXPECT_FALSE(ps.has3DRotation);
        // Per-particle steps (a catch-up for newborns) turn each by its own.
        const float steps[kNoiseParticles] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
        // Rotation accumulates, so it must return to 0 for the expected values to be those of one
        // update.
        for (size_t i = 0; i < kNoiseParticles; ++i)
            ps.rotation[2][i] = 0.0f;
        in.steps = steps + 0;
        in.fullUpdate = false;
        // steps[0] belongs to the first particle of the range, not to particle 0. Particle 3
        // therefore uses steps[1] = 0.2 and particle 7 uses steps[5] = 0.6, while particle 1 lies
        // outside the range and keeps 0.
        m.Update(ps, 2, kNoiseParticles, in); // steps indexed from the first, 2
        EXPECT_EQ(ps.rotation[2][1], 0.0f);
        EXPECT_NEAR(ps.rotation[2][3], 90.0f * 0.2f * 0.008726646f * ps.noiseImpulse[2][3], 1e-5f);
        EXPECT_NEAR(ps.rotation[2][7], 90.0f * 0.6f * 0.008726646f * ps.noiseImpulse[2][7], 1e-5f);
    }
    // The scroll grows by dt × speed in full updates only.
    {
        ParticleSystemParticles ps;
        FieldNoiseParticles(ps);
        NoiseModule m;
        m.scrollSpeed.Reset(kMMCScalar, 3.0f);
        NoiseUpdateInput in;
        in.dt = 0.25f;
        m.Update(ps, 0, kNoiseParticles, in);
        // 0.25 * 3 = 0.75; the second update is not a full one and must leave this value alone.
        EXPECT_FLOAT_EQ(m.scrollOffset, 0.75f);
        in.fullUpdate = false;
        m.Update(ps, 0, kNoiseParticles, in);
        EXPECT_FLOAT_EQ(m.scrollOffset, 0.75f);
    }
    // An invalid quality is logged once per update and moves nothing.
    {
        ParticleSystemParticles ps;
        FieldNoiseParticles(ps);
        NoiseModule m;
        // Quality 3 would mean four dimensions, one more than the field offers.
        m.quality = 3;
        LogCapture log;
        m.Update(ps, 0, kNoiseParticles, NoiseUpdateInput());
        EXPECT_EQ(log.Count(LogType_Error, "Unexpected number of dimensions passed to particle noise"), 1u);
        for (size_t i = 0; i < kNoiseParticles; ++i)
            EXPECT_EQ(ps.animatedVelocity[0][i], 0.0f);
    }
    // Size: base × max(0, 1 + 0.5 × amount × noise).
    struct SizeCase
    {
        // Base 2 with amount 2 and noise 1 gives 2 * (1 + 1) = 4. Noise -2 would make the factor
        // -1, which is clamped to 0. Amount 0 skips the particle, so the 7 stays. The last case
        // starts from a written size of 3 and gives 6.
        float amount, noise, written, want;
    } sizes[] = {{2, -1, 0, 0}, {2, 1, 0, 4}, {2, -2, 0, 0}, {0, 1, 0, 7}, {-1, 1, 0, 1}, {2, 1, 3, 6}};
    for (const SizeCase& c : sizes)
    {
        SCOPED_TRACE(testing::Message() << c.amount << " " << c.noise << " " << c.written);
        ParticleSystemParticles ps;
        FieldNoiseParticles(ps);
        for (size_t i = 0; i < kNoiseParticles; ++i)
        {
            ps.noiseImpulse[0][i] = c.noise;
            ps.currentSize[0][i] = c.written != 0 ? c.written : 7.0f; // 7: left as it was
        }
        NoiseModule m;
        m.sizeAmount.Reset(kMMCScalar, c.amount);
        // The second argument tells whether currentSize already holds a size. If so that size is
        // the base, otherwise the start size of 2 is.
        m.UpdateSize(ps, c.written != 0, 0, kNoiseParticles);
        EXPECT_FLOAT_EQ(ps.currentSize[0][5], c.want);
    }
}

TEST(NoiseModuleTests, EachDimensionOctaveAndAxisVariantAppliesItsOwnField)
{
    // Each of the twelve variants against the field of its settings: the
    // strengths per axis with separate axes, the first one for all without.
    for (int quality = 0; quality < 3; ++quality)
        for (const int octaves : {1, 3})
            for (const bool separate : {false, true})
            {
                SCOPED_TRACE(testing::Message() << "quality " << quality << " octaves " << octaves << " separate "
                                                << separate);
                ParticleSystemParticles ps;
                FieldNoiseParticles(ps);
                NoiseModule m;
                m.quality = quality;
                m.octaves = octaves;
                // Neither value is the field settings' default, so a variant that failed to pass
                // them on would not match with three octaves.
                m.octaveScale = 1.7f;
                m.octaveMultiplier = 0.6f;
                m.separateAxes = separate;
                m.strength.Reset(kMMCTwoConstants, 1.5f);
                m.strength.minScalar = 0.5f;
                // Set in every case, even without separate axes, to show that the first strength
                // then serves y and z and these two are ignored.
                m.strengthY.Reset(kMMCScalar, 2.0f);
                m.strengthZ.Reset(kMMCScalar, -1.0f);
                m.scrollOffset = 0.3f;
                NoiseUpdateInput in;
                in.dt = 0.1f;
                // Keeps the scroll at 0.3 through the update, so that FieldFieldAt, called
                // afterwards, samples with the same value the update used.
                in.fullUpdate = false;
                in.randomSeed = 9;
                m.Update(ps, 0, kNoiseParticles, in);
                for (size_t i = 0; i < kNoiseParticles; ++i)
                {
                    const Vector3f n = FieldFieldAt(m, ps, i, 9, m.frequency);
                    float draws[3];
                    ParticleRandomValues(ps.randomSeed[i], 1054653076U, 3, draws);
                    const float first = 0.5f + draws[0];
                    const float strengths[3] = {first, separate ? 2.0f : first, separate ? -1.0f : first};
                    for (int a = 0; a < 3; ++a)
                    {
                        const float want = 2.0f * strengths[a] * n[a]; // damped at 0.5
                        EXPECT_NEAR(ps.animatedVelocity[a][i], want, 1e-5f * std::max(1.0f, std::abs(want)))
                            << i << " " << a;
                    }
                }
            }
}

TEST(NoiseModuleTests, TheSizeFactorFollowsEachFormOfItsAmount)
{
    // Noise 1 on a start size of 2: 2 × max(0, 1 + 0.5 × A) with A at age
    // 0.5 by the amount's form; r is the particle's first size draw.
    auto line = [](MinMaxCurve& c, MinMaxCurveState state, float scalar, float from, float to) {
        c.Reset(state, scalar);
        Keyframe keys[2] = {Keyframe(0.0f, from), Keyframe(1.0f, to)};
        // Slopes equal to the rise make the curve between the keys a straight line, so its value
        // at age 0.5 is the mean of from and to.
        keys[0].outSlope = keys[1].inSlope = to - from;
        c.GetMaxCurve().editorCurve.Assign(keys, keys + 2);
        // The lower curve is flat at 0, so the amount becomes the upper curve's value times the
        // particle's draw.
        if (state == kMMCTwoCurves)
        {
            Keyframe flat[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 0.0f)};
            c.GetMinCurve().editorCurve.Assign(flat, flat + 2);
        }
        c.SetScalar(scalar);
    };
    // The order matters: the form is also the index into the expected amounts at the end of the
    // test.
    enum Form
    {
        kConstant,
        kTwoConstants,
        kBuiltCurve,
        kKeyedCurve,
        kTwoCurves
    };
    for (const Form form : {kConstant, kTwoConstants, kBuiltCurve, kKeyedCurve, kTwoCurves})
    {
        SCOPED_TRACE(int(form));
        ParticleSystemParticles ps;
        FieldNoiseParticles(ps);
        for (size_t i = 0; i < kNoiseParticles; ++i)
            ps.noiseImpulse[0][i] = 1.0f;
        NoiseModule m;
        switch (form)
        {
        case kConstant:
            m.sizeAmount.Reset(kMMCScalar, 2.0f);
            break;
        case kTwoConstants:
            m.sizeAmount.Reset(kMMCTwoConstants, 3.0f);
            m.sizeAmount.minScalar = 1.0f;
            break;
        case kBuiltCurve:
        case kKeyedCurve:
            line(m.sizeAmount, kMMCCurve, 2.0f, 0.0f, 1.0f);
            ASSERT_TRUE(m.sizeAmount.GetCurvesBuilt());
            // Clearing the flag leaves the keys in place, and the amount must come out the same as
            // with the built curve.
            if (form == kKeyedCurve)
                m.sizeAmount.SetCurvesBuilt(false);
            break;
        case kTwoCurves:
            line(m.sizeAmount, kMMCTwoCurves, 2.0f, 0.0f, 1.0f);
            ASSERT_TRUE(m.sizeAmount.GetCurvesBuilt());
            break;
        }
        m.UpdateSize(ps, false, 0, kNoiseParticles);
        for (size_t i = 0; i < kNoiseParticles; ++i)
        {
            float r;
            ParticleRandomValues(ps.randomSeed[i], 946354863U, 1, &r);
            // The two constants give 1 + r * (3 - 1). The line is 0.5 at half age, times the
            // scalar 2 gives 1; between that and the flat curve at 0 the draw gives r. An amount
            // of 1 makes a size of 2 * 1.5 = 3.
            const float amounts[] = {2.0f, 1.0f + 2.0f * r, 1.0f, 1.0f, r};
            EXPECT_NEAR(ps.currentSize[0][i], 2.0f * (1.0f + 0.5f * amounts[form]), 1e-5f) << i;
        }
    }
}

TEST(NoiseModuleTests, AnUpdateJobOnAWorkerRunsTheNoiseJobsOnOthersAndWaits)
{
    // Starts workers only if none are running and stops only those it started, so a job system set
    // up elsewhere keeps running.
    const bool started = GetJobWorkerThreadCount() == 0;
    if (started)
        InitializeJobSystem(3);
    // Three jobs; 33, past the records kept on the stack; 126, past the
    // descriptors kept there too.
    for (const size_t n : {size_t(1001), size_t(16001), size_t(62501)})
    {
        SCOPED_TRACE(n);
        ParticleSystemParticles threaded, inline_;
        FieldNoiseParticles(threaded, n);
        FieldNoiseParticles(inline_, n);
        // The job receives a bare pointer to this local, so it must stay alive until the group has
        // been waited for.
        struct Work
        {
            NoiseModule module;
            ParticleSystemParticles* ps;
            size_t n;
        } work{NoiseModule(), &threaded, n};
        work.module.octaves = 2;
        JobGroupHandle handle;
        ScheduleJob(
            handle,
            [](void* data) {
                Work& w = *static_cast<Work*>(data);
                NoiseUpdateInput in;
                in.dt = 0.1f;
                w.module.Update(*w.ps, 0, w.n, in);
            },
            &work);
        // Both the end of work's scope and the reads of threaded below depend on this wait.
        WaitForJobGroup(handle);
        // The same update in chunks of at most 500 on this thread.
        NoiseModule plain;
        plain.octaves = 2;
        NoiseUpdateInput in;
        in.dt = 0.1f;
        // A range of 500 fits one job, so nothing is split here. Each of these calls counts as a
        // full update, so the comparison relies on the default scroll speed adding nothing between
        // chunks.
        for (size_t first = 0; first < n; first += 500)
            plain.Update(inline_, first, std::min(n, first + 500), in);
        for (size_t i = 0; i < n; ++i)
            for (int a = 0; a < 3; ++a)
                ASSERT_EQ(threaded.animatedVelocity[a][i], inline_.animatedVelocity[a][i]) << i;
    }
    if (started)
        DestroyJobSystem();
}
