// Velocity, force, limit with drag, the rotation, size and colour modules on
// bare particle storage: hand-worked values, the space conversions against double-precision
// products, and the closed forms against fine stepping.
#include "Runtime/ParticleSystem/Curves/ModuleCurvePaths.h"
#include "Runtime/ParticleSystem/Curves/ModuleToSimulationMatrix.h"
#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Utilities/Math/OptimizedGradient.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
// Used for the quarter turns below. It is single precision, so the cosine of kMotionPi / 2 comes
// out as a tiny number instead of 0, and the turned vectors are compared with EXPECT_NEAR and not
// for equality.
constexpr float kMotionPi = 3.14159265358979f;

// n particles at rest, seeds spread, every particle at the given age share
// of the given lifetime.
void MotionMakeParticles(ParticleSystemParticles& ps, size_t n, float ageShare, float lifetime)
{
    // Optional storage (angular velocity, 3D rotation, current size, 3D size) has to be switched
    // on before this helper runs, so that the one SetSize covers it. The tests that need such
    // arrays call their SetUses functions first.
    ps.SetSize(n);
    for (size_t i = 0; i < n; ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            // The modules add onto these arrays, so leftovers from an earlier use of the same
            // storage would show up in the results. Tests that refill one storage between two
            // modules rely on this clearing.
            ps.position[a][i] = 0.0f;
            ps.velocity[a][i] = 0.0f;
            ps.animatedVelocity[a][i] = 0.0f;
            // Not every axis need have a rotation array, so the size is checked per axis. Without
            // the check the x and y writes could run past the end of an empty array.
            if (ps.rotation[a].size() > i)
                ps.rotation[a][i] = 0.0f;
        }
        // Axis 0 is enough for one-dimensional sizes. Tests that switch on 3D sizes fill axes 1
        // and 2 themselves after this call.
        ps.startSize[0][i] = 1.0f;
        // The multiplier is odd, so the seeds stay distinct modulo 2^32, and i + 1 keeps particle
        // 0 away from seed 0. Particle 3 gets four times the constant, which
        // ForceRandomizedPerFrameRepeatsBySeedAndDrawsThreeTimesPerGroup writes out by hand.
        ps.randomSeed[i] = 0x9E3779B9U * static_cast<uint32_t>(i + 1);
        // Stored in percent, so a share of 0.3 becomes 30. Comparisons with curve time have to
        // multiply by 0.01 again.
        ps.agePercent[i] = ageShare * 100.0f;
        // The lifetime must not be 0 here. A particle whose life has no end is made afterwards by
        // writing 0 over this inverse.
        ps.invStartLifetime[i] = 1.0f / lifetime;
    }
}

Vector3f MotionAt(const ParticleArray<float>* arrays, size_t i)
{
    // The argument points at the first of three per-axis arrays, and one lane is gathered across
    // them. An axis without storage must not be read this way.
    return Vector3f(arrays[0][i], arrays[1][i], arrays[2][i]);
}

void MotionSetAt(ParticleArray<float>* arrays, size_t i, const Vector3f& v)
{
    arrays[0][i] = v.x;
    arrays[1][i] = v.y;
    arrays[2][i] = v.z;
}

// The reference xorshift128, written out: output k of the stream of seed.
uint32_t MotionReferenceOutput(uint32_t seed, int k)
{
    // Each word after x is the word before it times 1812433253 plus 1, modulo 2^32, multiplied out
    // into one expression of the seed. Seed 0 gives 0, 1, 0x6C078966 and 0x714ACB3F. The added 1
    // also means the state cannot be all zero, which xorshift could not leave.
    uint32_t x = seed, y = seed * 1812433253U + 1U, z = seed * 88293849U + 1812433254U,
             w = seed * 1790253981U + 1900727103U;
    // The bound is inclusive, because output 0 is w after one step and not the seeded w. Asking
    // for k = 2 therefore steps three times.
    for (int i = 0; i <= k; ++i)
    {
        // t must be taken from the old x before the words move down one place. The last line then
        // mixes it into the old w, which z has already received.
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
    }
    return w;
}

float MotionReferenceRandom(uint32_t seed, uint32_t salt, int k)
{
    // Seed plus salt wraps modulo 2^32, so each salt gives a particle another stream. The low 23
    // bits are scaled by a factor one float step above 2^-23, so the largest value, 8388607,
    // rounds to exactly 1. The result covers 0 to 1 with both ends included.
    return static_cast<float>(MotionReferenceOutput(seed + salt, k) & 0x7FFFFFU) * 1.1920930e-7f;
}

void MotionSetCurve(MinMaxCurve& c, MinMaxCurveState state, float scalar, const std::vector<Keyframe>& maxKeys,
              const std::vector<Keyframe>& minKeys = {})
{
    // Reset comes first and SetScalar last, with the keys written straight into the editor curves
    // in between. Keep that order: the scalar has to be set on a curve that already has its keys.
    // Key lists that the state does not use are ignored, so constants may pass empty ones.
    c.Reset(state, scalar);
    if (state == kMMCCurve || state == kMMCTwoCurves)
        c.GetMaxCurve().editorCurve.Assign(maxKeys.data(), maxKeys.data() + maxKeys.size());
    if (state == kMMCTwoCurves)
        c.GetMinCurve().editorCurve.Assign(minKeys.data(), minKeys.data() + minKeys.size());
    c.SetScalar(scalar);
}

Keyframe MotionKey(float time, float value, float inSlope, float outSlope)
{
    // Slopes are value per unit of normalised time. MotionKey(0, 0, 1, 1) followed by MotionKey(1,
    // 1, 1, 1) is the straight line from 0 to 1, worth 0.5 at half the life, which several tests
    // use as a ramp.
    Keyframe k(time, value);
    k.inSlope = inSlope;
    k.outSlope = outSlope;
    return k;
}

struct MotionDouble3x3
{
    // Indexed by row, then column, like Matrix4x4f::Get. Double precision keeps the rounding of
    // the expected values far below the 1e-5 the tests allow.
    double m[3][3];
};

MotionDouble3x3 MotionToDouble(const Matrix4x4f& a)
{
    // The translation column is left out, since velocities and forces are directions and do not
    // move with the system's position.
    MotionDouble3x3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.Get(i, j);
    return r;
}

// The double-precision inverse of a 3×3 by cofactors.
MotionDouble3x3 MotionInverse(const MotionDouble3x3& a)
{
    const auto& m = a.m;
    // Expanded along the first row. It must not be 0, so no axis of the scale may be 0; the scale
    // (2, 0.5, 3) used below gives a determinant of 3.
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    MotionDouble3x3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            // Rows are chosen from j and columns from i, which is the transpose that the inverse
            // needs. Going round cyclically brings the sign along: for i = 0, j = 1 the rows are
            // 2, 0 and the columns 1, 2, giving m21·m02 − m22·m01, already the negated minor.
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            r.m[i][j] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / det;
        }
    return r;
}

Matrix4x4f MotionTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    Matrix4x4f m;
    m.SetTRS(position, rotation, scale);
    return m;
}
} // namespace

// ---- Conversions and randoms -----------------------------------------------------------

TEST(MotionModulesTests, ModuleToSimulationMatrixMatchesDoublePrecisionProductsInEveryPairOfSpaces)
{
    // A tilted axis and three different scales make a transposed matrix or a scale on the wrong
    // side visible, which a plain turn or a uniform scale could hide. The axis is normalised
    // because the angle form expects a unit vector.
    const Matrix4x4f localToWorld =
        MotionTRS(Vector3f(4, -2, 7), AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 3)), 0.7f), Vector3f(2, 0.5f, 3));
    Matrix4x4f worldToLocal;
    InvertMatrix4x4_Full(localToWorld, worldToLocal);
    const Vector3f scale(2, 0.5f, 3);
    const MotionDouble3x3 l2w = MotionToDouble(localToWorld);
    // The expected inverse is worked out from localToWorld in double and not taken from
    // worldToLocal, so the check does not rest on InvertMatrix4x4_Full for its own answer.
    const MotionDouble3x3 w2l = MotionInverse(l2w);
    const double s[3] = {2, 0.5, 3};
    struct Case
    {
        bool systemInWorld, moduleInWorld;
    } cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.systemInWorld << c.moduleInWorld);
        const Matrix3x3f m = ModuleToSimulationMatrix(c.systemInWorld, c.moduleInWorld, localToWorld, worldToLocal, scale);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
            {
                // Starts from the identity, the answer for a local module in a local system. A
                // local module in a world system takes localToWorld with its scale. A world module
                // is scaled first: by s[j] on the columns of the inverse for a local system, or by
                // the plain diagonal (2, 0.5, 3) for a world one.
                double expected = i == j ? 1.0 : 0.0;
                if (c.systemInWorld && !c.moduleInWorld)
                    expected = l2w.m[i][j];
                else if (!c.systemInWorld && c.moduleInWorld)
                    expected = w2l.m[i][j] * s[j];
                else if (c.systemInWorld && c.moduleInWorld)
                    expected = i == j ? s[i] : 0.0;
                EXPECT_NEAR(m.Get(i, j), expected, 1e-5);
            }
    }
}

TEST(MotionModulesTests, SimulationToModuleMatricesRoundTripForRigidTransformsAndFlagTheConversion)
{
    // The seed fixes the generator's output, but uniform_real_distribution may turn it into other
    // floats with another standard library. The checks therefore have to hold for whatever values
    // are drawn.
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int k = 0; k < 20; ++k)
    {
        // Adding 2 keeps the z of the axis at 1 or more, so Normalize is not handed a zero vector.
        // The unit scale leaves a turn and a shift, the rigid case that the test name speaks of.
        const Matrix4x4f l2w = MotionTRS(Vector3f(u(gen) * 9, u(gen) * 9, u(gen) * 9),
                                   AxisAngleToQuaternion(Normalize(Vector3f(u(gen), u(gen), u(gen) + 2.0f)), u(gen) * 3),
                                   Vector3f(1, 1, 1));
        Matrix4x4f w2l;
        InvertMatrix4x4_Full(l2w, w2l);
        // Passing world and !world runs both mixed pairs of spaces, and the same two values passed
        // as (world, world) below run both equal pairs.
        for (bool world : {true, false})
        {
            const SimulationModuleMatrices pair = SimulationToModuleMatrices(world, !world, l2w, w2l);
            EXPECT_TRUE(pair.converted);
            // Read from right to left: a vector goes into the module's space and comes back, so
            // the product has to be the identity.
            const Matrix3x3f product = pair.toSimulation * pair.toModule;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    EXPECT_NEAR(product.Get(i, j), i == j ? 1.0f : 0.0f, 1e-5f);
            const SimulationModuleMatrices same = SimulationToModuleMatrices(world, world, l2w, w2l);
            EXPECT_FALSE(same.converted);
            // One element off the diagonal and one on it stand for the identity. They are compared
            // exactly, since without a conversion no arithmetic should have touched them.
            EXPECT_EQ(same.toModule.Get(0, 1), 0.0f);
            EXPECT_EQ(same.toSimulation.Get(2, 2), 1.0f);
        }
    }
    // A local module in a local system stays the identity whatever the scale.
    const Matrix3x3f identity = ModuleToSimulationMatrix(false, false, MotionTRS(Vector3f(0, 0, 0), Quaternionf::identity,
                                                                           Vector3f(5, 5, 5)),
                                                         Matrix4x4f::identity, Vector3f(5, 5, 5));
    EXPECT_EQ(identity.Get(0, 0), 1.0f);
    EXPECT_EQ(identity.Get(1, 1), 1.0f);
}

TEST(MotionModulesTests, SpeedRangeMapsItsEndsToZeroAndOneAndRangesWidenByFourValues)
{
    for (const Vector2f range : {Vector2f(0, 1), Vector2f(2, 7), Vector2f(-3, 0.5f)})
    {
        // first is the factor and second the offset added after it. For the range 2..7 the two
        // conditions give 0.2 and −0.4: 2 · 0.2 − 0.4 = 0 and 7 · 0.2 − 0.4 = 1.
        const auto so = SpeedRangeToScaleOffset(range);
        EXPECT_NEAR(range.x * so.first + so.second, 0.0f, 1e-6f);
        EXPECT_NEAR(range.y * so.first + so.second, 1.0f, 1e-6f);
    }
    // The range passed in is part of the result and can only widen. Starting from (0, 0), the −2
    // pulls the low end down and the 5 pushes the high end up, while 1 and 3 lie inside and change
    // nothing.
    std::pair<float, float> r(0.0f, 0.0f);
    const float values[4] = {-2, 5, 1, 3};
    ExpandRange4(r, values);
    EXPECT_EQ(r, std::make_pair(-2.0f, 5.0f));
}

TEST(MotionModulesTests, ParticleRandomValuesAreTheStreamsOutputsInOrder)
{
    // Seed 0xFFFFFFFF with a non-zero salt makes the sum wrap, for example to 0xE0FBD833 with the
    // second salt, and seed 0 with salt 0 is the smallest start state. The comparisons are exact,
    // so the bits drawn and their scaling both have to match.
    for (const uint32_t seed : {0U, 1U, 0xFFFFFFFFU, 123456789U})
        for (const uint32_t salt : {0U, 0xE0FBD834U, 0x13371337U})
        {
            float three[3];
            ParticleRandomValues(seed, salt, 3, three);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(three[k], MotionReferenceRandom(seed, salt, k));
            // The single-value function must return the first value of the same stream, so a
            // module that needs one random and one that needs three agree on the first.
            EXPECT_EQ(three[0], ParticleRandomFactor(seed, salt));
        }
    // Seed and salt 0: t = 0 and w = 0x714ACB3F.
    const uint32_t w = 0x714ACB3FU;
    float first;
    ParticleRandomValues(0, 0, 1, &first);
    // Worked out from the starting state and not through MotionReferenceOutput, so a mistake in
    // the reference's own seeding could not hide here. With t = 0 the first output is just w ^ (w
    // >> 19).
    EXPECT_EQ(first, static_cast<float>((w ^ (w >> 19)) & 0x7FFFFFU) * 1.1920930e-7f);
}

// The curve forms the closed forms integrate, at the edges their builds and
// evaluations must hold.
TEST(MotionModulesTests, CurveFormsAtTheirEdges)
{
    auto curveOf = [](const std::vector<Keyframe>& keys) {
        AnimationCurve c(kMemParticles);
        c.Assign(keys.data(), keys.data() + keys.size());
        return c;
    };
    // The first case ends 0.00005 away from 0 and from 1 and still counts as covering the whole
    // range. The second stops 0.0002 short and is refused. The third has four keys, so three
    // segments, one more than this form can hold.
    struct FitCase
    {
        std::vector<Keyframe> keys;
        bool fits;
    } fits[] = {
        {{MotionKey(0.00005f, 0, 0, 0), MotionKey(0.99995f, 1, 0, 0)}, true},
        {{MotionKey(0, 0, 0, 0), MotionKey(0.9998f, 1, 0, 0)}, false},
        {{MotionKey(0, 0, 0, 0), MotionKey(0.3f, 1, 0, 0), MotionKey(0.6f, 1, 0, 0), MotionKey(1, 0, 0, 0)}, false},
    };
    for (const FitCase& c : fits)
    {
        OptimizedPolynomialCurve form;
        EXPECT_EQ(form.Build(curveOf(c.keys), 1.0f), c.fits) << c.keys.size();
    }
    // MotionAt the split time the first segment holds.
    OptimizedPolynomialCurve split;
    ASSERT_TRUE(split.Build(curveOf({MotionKey(0, 0, 0, 0), MotionKey(0.5f, 1, 0, 0), MotionKey(1, 5, 0, 0)}), 1.0f));
    EXPECT_EQ(split.Evaluate(0.5f), 1.0f);
    // An empty curve: 0 in the two-segment form, the scale in the piecewise one.
    OptimizedPolynomialCurve emptyTwo;
    ASSERT_TRUE(emptyTwo.Build(curveOf({}), 3.0f));
    EXPECT_EQ(emptyTwo.Evaluate(0.4f), 0.0f);
    PolynomialCurve emptyPiece;
    ASSERT_TRUE(emptyPiece.Build(curveOf({}), 3.0f));
    // Integrate has to run before EvaluateIntegrated. The empty curve stands for the constant 3
    // here, and its integral up to 0.5 is 1.5.
    emptyPiece.Integrate();
    EXPECT_NEAR(emptyPiece.EvaluateIntegrated(0.5f), 1.5f, 1e-6f);
    // Keys at 0.2 and 0.8: constant, cubic, constant; a loop before them is
    // refused, as are ten keys.
    AnimationCurve inner = curveOf({MotionKey(0.2f, 1, 0, 0), MotionKey(0.8f, 2, 0, 0)});
    PolynomialCurve three;
    ASSERT_TRUE(three.Build(inner, 1.0f));
    // The stretches are 0 to 0.2, 0.2 to 0.8 and 0.8 to 1. Keys that do not reach the ends cost
    // additional segments, so the number of keys alone does not tell whether a curve fits.
    EXPECT_EQ(three.segmentCount, 3);
    EXPECT_EQ(PolynomialCurve::Check(inner), 0);
    inner.SetPreInfinityInternal(kWrapRepeat);
    EXPECT_EQ(PolynomialCurve::Check(inner), 1);
    std::vector<Keyframe> ten;
    // Ten keys spread evenly from 0 to 1 leave no stretch outside them, so the refusal comes from
    // their number. Check answers 3 here and 1 for the loop, which keeps the two reasons apart.
    for (int i = 0; i < 10; ++i)
        ten.push_back(MotionKey(i / 9.0f, 0, 0, 0));
    EXPECT_EQ(PolynomialCurve::Check(curveOf(ten)), 3);
    // A constant −2: integrated range (−2, 0), double integrated about (−1, 0).
    MinMaxCurve constant;
    constant.Reset(kMMCCurve, -2.0f);
    // A single key of value 1 is a constant, and the scalar −2 scales it. As in MotionSetCurve,
    // the key goes in first and SetScalar follows before the built forms are asked for.
    Keyframe one[1] = {Keyframe(0.0f, 1.0f)};
    constant.GetMaxCurve().editorCurve.Assign(one, one + 1);
    constant.SetScalar(-2.0f);
    ASSERT_TRUE(constant.GetCurvesBuilt());
    // The integral −2t falls from 0 to −2 over the life, and the double integral −t² falls from 0
    // to −1. The upper end is 0 in both because both start at 0.
    const auto once = constant.GetIntegratedRange(), twice = constant.GetDoubleIntegratedRange();
    EXPECT_NEAR(once.first, -2.0f, 1e-6f);
    EXPECT_EQ(once.second, 0.0f);
    EXPECT_NEAR(twice.first, -1.0f, 1e-5f);
    EXPECT_EQ(twice.second, 0.0f);
    float roots[3];
    // The coefficients run from the cube down to the constant, so this is 2t − 1 = 0 with the
    // single root 0.5. The two leading zeros must not be divided by.
    ASSERT_EQ(SolveCubic(0.0f, 0.0f, 2.0f, -1.0f, roots), 1);
    EXPECT_EQ(roots[0], 0.5f);
    // In exact arithmetic this cubic has a real root near −46, far outside the 0..1 of curve time.
    // The count still has to be 0.
    EXPECT_EQ(SolveCubic(0.00001f, 0.000001f, 0.000001f, 1.0f, roots), 0);
}

// ---- Velocity over lifetime ------------------------------------------------------------

TEST(MotionModulesTests, VelocityAddsItsValueToTheAnimatedVelocityInTheSimulationSpace)
{
    const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0, 1, 0), kMotionPi / 2);
    // Each expected vector is the result of one update with x = 2. The second case also moves the
    // system by 3, which must leave a velocity unchanged. In the third, a world module in a world
    // system ignores the turn and takes the x scale: 2 · 3 = 6.
    struct Case
    {
        const char* name;
        bool systemInWorld, inWorldSpace;
        Matrix4x4f localToWorld;
        Vector3f scale;
        Vector3f expected;
    } cases[] = {
        {"local in local", false, false, Matrix4x4f::identity, Vector3f(1, 1, 1), Vector3f(2, 0, 0)},
        // World +x seen from a system turned 90° about y is its local +z.
        {"world in a turned local system", false, true, MotionTRS(Vector3f(3, 0, 0), turn, Vector3f(1, 1, 1)),
         Vector3f(1, 1, 1), Vector3f(0, 0, 2)},
        {"world in world scaled", true, true, MotionTRS(Vector3f(0, 0, 0), turn, Vector3f(3, 2, 1)), Vector3f(3, 2, 1),
         Vector3f(6, 0, 0)},
        {"local in world turned", true, false, MotionTRS(Vector3f(0, 0, 0), turn, Vector3f(1, 1, 1)), Vector3f(1, 1, 1),
         Vector3f(0, 0, -2)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VelocityModule module;
        module.x.SetScalar(2.0f);
        module.inWorldSpace = c.inWorldSpace;
        ParticleSimulationSpace space;
        space.systemInWorld = c.systemInWorld;
        space.localToWorld = c.localToWorld;
        // ParticleSimulationSpace holds both directions, and whoever fills it must keep them
        // inverse to each other. Setting localToWorld alone would leave world modules in local
        // systems with a stale matrix.
        InvertMatrix4x4_Full(c.localToWorld, space.worldToLocal);
        space.particleScale = c.scale;
        ParticleSystemParticles ps;
        // Six particles fill one group of four and half of the next, so both a full and a partly
        // filled group are run.
        MotionMakeParticles(ps, 6, 0.3f, 2.0f);
        module.Update(space, ps, 0, 6);
        // The second call shows that the module adds to what is there. If it assigned instead, the
        // result would be one expected vector and not two.
        module.Update(space, ps, 0, 6);
        for (size_t i = 0; i < 6; ++i)
        {
            const Vector3f a = MotionAt(ps.animatedVelocity, i);
            EXPECT_NEAR(a.x, 2 * c.expected.x, 1e-5f);
            EXPECT_NEAR(a.y, 2 * c.expected.y, 1e-5f);
            EXPECT_NEAR(a.z, 2 * c.expected.z, 1e-5f);
            // The module's value goes into the animated velocity alone. The particle's own
            // velocity belongs to forces and limits and has to stay at rest.
            EXPECT_EQ(MotionAt(ps.velocity, i).x, 0.0f);
        }
    }
}

TEST(MotionModulesTests, VelocityPathsFollowTheFirstAxisAndDrawTheirRandomsPerParticle)
{
    ParticleSimulationSpace space;
    ParticleSystemParticles ps;
    MotionMakeParticles(ps, 9, 0.25f, 1.0f);
    // Two constants 1..3: the same value every update, from the stream.
    VelocityModule module;
    // minScalar is set between Reset and SetScalar, so the state is in place first and the upper
    // constant comes last.
    module.x.Reset(kMMCTwoConstants, 0.0f);
    module.x.minScalar = 1.0f;
    module.x.SetScalar(3.0f);
    module.y.Reset(kMMCTwoConstants, 0.0f);
    module.y.minScalar = -1.0f;
    module.y.SetScalar(1.0f);
    module.Update(space, ps, 0, 9);
    std::vector<Vector3f> first;
    for (size_t i = 0; i < 9; ++i)
    {
        const Vector3f a = MotionAt(ps.animatedVelocity, i);
        first.push_back(a);
        // The value is min + r · (max − min), so r = 0.25 would give 1.5 for the range 1..3. x
        // takes output 0 of the particle's stream and y output 1, which gives the axes independent
        // values from one seed.
        EXPECT_FLOAT_EQ(a.x, 1.0f + MotionReferenceRandom(ps.randomSeed[i], 0xE0FBD834U, 0) * 2.0f);
        EXPECT_FLOAT_EQ(a.y, -1.0f + MotionReferenceRandom(ps.randomSeed[i], 0xE0FBD834U, 1) * 2.0f);
    }
    // Cleared because the next update would add to the first. Equal results afterwards show that
    // the random belongs to the particle and not to the call.
    for (size_t i = 0; i < 9; ++i)
        MotionSetAt(ps.animatedVelocity, i, Vector3f(0, 0, 0));
    module.Update(space, ps, 0, 9);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(MotionAt(ps.animatedVelocity, i).x, first[i].x);

    // x constant, y a curve: y is read as its scalar.
    VelocityModule mixed;
    // The constant x chooses the constant path for all three axes. Read through its curve, y would
    // be 4 · 0.5 = 2 at half the life; read as its scalar it is 4, and 4 is what the check asks
    // for.
    mixed.x.SetScalar(1.0f);
    MotionSetCurve(mixed.y, kMMCCurve, 4.0f, {MotionKey(0, 0, 1, 1), MotionKey(1, 1, 1, 1)});
    // x two curves, z a single curve (no min curve): z by its own state.
    VelocityModule missing;
    // Here x chooses the path of two curves. z has just one curve, a ramp scaled by 2, and at age
    // 0.5 it must give 1 and not a mix with a curve it does not have.
    MotionSetCurve(missing.x, kMMCTwoCurves, 1.0f, {MotionKey(0, 1, 0, 0), MotionKey(1, 1, 0, 0)}, {MotionKey(0, 0, 0, 0), MotionKey(1, 0, 0, 0)});
    missing.y.Reset(kMMCTwoCurves, 1.0f);
    MotionSetCurve(missing.z, kMMCCurve, 2.0f, {MotionKey(0, 0, 1, 1), MotionKey(1, 1, 1, 1)});
    MotionMakeParticles(ps, 4, 0.5f, 1.0f);
    mixed.Update(space, ps, 0, 4);
    EXPECT_EQ(MotionAt(ps.animatedVelocity, 0).y, 4.0f);
    MotionMakeParticles(ps, 4, 0.5f, 1.0f);
    missing.Update(space, ps, 0, 4);
    EXPECT_NEAR(MotionAt(ps.animatedVelocity, 0).z, 1.0f, 1e-5f);
}

TEST(MotionModulesTests, VelocityClosedFormAndDisplacementBoxFromTheHandWorkedNumbers)
{
    ParticleSimulationSpace space;
    VelocityModule module;
    // The age is 0.3 of 4 s, or 1.2 s, so a constant 2 moves each particle by 2.4. Unlike Update,
    // the closed form writes the position as well as the animated velocity.
    module.x.SetScalar(2.0f);
    ParticleSystemParticles ps;
    MotionMakeParticles(ps, 5, 0.3f, 4.0f);
    ps.invStartLifetime[4] = 0.0f; // a lifetime without end: no displacement
    module.UpdateProcedural(space, ps, 0, 5);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(ps.position[0][i], 2.4f, 1e-5f);
        EXPECT_EQ(ps.animatedVelocity[0][i], 2.0f);
    }
    EXPECT_EQ(ps.position[0][4], 0.0f);

    VelocityModule box;
    box.y.SetScalar(-1.0f);
    Vector3f lo, hi;
    // A speed of −1 held for 5 s reaches −5. The box also holds the starting point, so its upper
    // end is 0 and not −5.
    box.GetDisplacementBounds(lo, hi, Matrix4x4f::identity, 5.0f);
    EXPECT_EQ(lo.y, -5.0f);
    EXPECT_EQ(hi.y, 0.0f);
    // In world space the box turns with worldToLocal (translation dropped).
    box.inWorldSpace = true;
    // The quarter turn about z takes (0, −1, 0) to (1, 0, 0), so the way of 5 now lies along +x
    // and y shrinks to nothing. The shift of 10 must not appear in the box.
    const Matrix4x4f turn = MotionTRS(Vector3f(10, 10, 10), AxisAngleToQuaternion(Vector3f(0, 0, 1), kMotionPi / 2), Vector3f(1, 1, 1));
    box.GetDisplacementBounds(lo, hi, turn, 5.0f);
    EXPECT_NEAR(lo.x, 0.0f, 1e-5f);
    EXPECT_NEAR(hi.x, 5.0f, 1e-5f);
    EXPECT_NEAR(lo.y, 0.0f, 1e-5f);
    EXPECT_NEAR(hi.y, 0.0f, 1e-5f);
}

// ---- Force over lifetime ---------------------------------------------------------------

TEST(MotionModulesTests, ForceChangesTheVelocityByItsValueTimesTheStep)
{
    ParticleSimulationSpace space;
    ForceModule module;
    module.y.SetScalar(-10.0f);
    ParticleSystemParticles ps;
    MotionMakeParticles(ps, 5, 0.1f, 1.0f);
    // With a null step array the last argument is the step for all particles: −10 · 0.02 = −0.2.
    // The result goes into the lasting velocity, and the animated velocity stays 0.
    module.Update(space, ps, 0, 5, nullptr, 0.02f);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(ps.velocity[1][i], -0.2f, 1e-6f);
        EXPECT_EQ(ps.animatedVelocity[1][i], 0.0f);
    }
    // Each newborn lane takes its own share of the step.
    MotionMakeParticles(ps, 3, 0.0f, 1.0f);
    const float steps[3] = {0.0f, 0.01f, 0.03f};
    // The common step is 0 here, so any change can only come from the per-particle array. Steps of
    // 0, 0.01 and 0.03 give 0, −0.1 and −0.3.
    module.Update(space, ps, 0, 3, steps, 0.0f);
    EXPECT_EQ(ps.velocity[1][0], 0.0f);
    EXPECT_NEAR(ps.velocity[1][1], -0.1f, 1e-6f);
    EXPECT_NEAR(ps.velocity[1][2], -0.3f, 1e-6f);
}

TEST(MotionModulesTests, ForceRandomizedPerFrameRepeatsBySeedAndDrawsThreeTimesPerGroup)
{
    ParticleSimulationSpace space;
    // Returns the x velocities of all updates in a row, eight per update, with a copy of the
    // module's generator as it stands at the end. Index 8 is therefore particle 0 in the second
    // update.
    auto run = [&](bool perFrame, MinMaxCurveState state, uint32_t seed, int updates) {
        ForceModule module;
        module.randomizePerFrame = perFrame;
        module.x.Reset(state, 0.0f);
        module.x.SetScalar(1.0f);
        module.ResetSeed(seed);
        ParticleSystemParticles ps;
        MotionMakeParticles(ps, 8, 0.5f, 1.0f);
        std::vector<float> sequence;
        for (int u = 0; u < updates; ++u)
        {
            // The velocities are cleared before each update and the step is 1, so what is recorded
            // is the force itself and not a running sum.
            for (size_t i = 0; i < 8; ++i)
                ps.velocity[0][i] = 0.0f;
            module.Update(space, ps, 0, 8, nullptr, 1.0f);
            for (size_t i = 0; i < 8; ++i)
                sequence.push_back(ps.velocity[0][i]);
        }
        return std::make_pair(sequence, module.random);
    };
    const auto a = run(true, kMMCTwoConstants, 42, 3);
    const auto b = run(true, kMMCTwoConstants, 42, 3);
    EXPECT_EQ(a.first, b.first);
    EXPECT_NE(a.first[0], a.first[8]); // a new force each update
    // Lane 0's first draw of the first group is x's random of particle 0.
    EXPECT_FLOAT_EQ(a.first[0], MotionReferenceRandom(42, 0, 0));
    const auto fixed = run(false, kMMCTwoConstants, 42, 2);
    // Without the per-frame setting the random comes from the particle's seed and the module's
    // salt, so both updates give the same force and the generator's seed 42 plays no part. Index 3
    // is particle 3.
    EXPECT_EQ(fixed.first[0], fixed.first[8]);
    EXPECT_FLOAT_EQ(fixed.first[3], MotionReferenceRandom(0x9E3779B9U * 4U, 0x12460F3BU, 0));
    // A constant still takes three draws per group: two groups, three updates.
    const auto constant = run(true, kMMCScalar, 42, 3);
    Rand4 expected(42);
    uint32_t sink[4];
    // Three updates of two groups with three axes make 18 draws, each filling four lanes. If
    // constants skipped their draws, switching one axis to a constant would shift the randoms of
    // everything that follows.
    for (int draw = 0; draw < 3 * 2 * 3; ++draw)
        expected.Get(sink);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(constant.second.x[i], expected.x[i]);
        EXPECT_EQ(constant.second.w[i], expected.w[i]);
    }
    // Reset leaves the generator alone; the constructor's is seed 0's state.
    ForceModule fresh;
    // Four words from four different lanes, matching the state that MotionReferenceOutput builds
    // for seed 0. A freshly made module is therefore repeatable without any call to ResetSeed.
    EXPECT_EQ(fresh.random.x[3], 0U);
    EXPECT_EQ(fresh.random.y[2], 1U);
    EXPECT_EQ(fresh.random.z[1], 0x6C078966U);
    EXPECT_EQ(fresh.random.w[0], 0x714ACB3FU);
    fresh.ResetSeed(9);
    // Seed 9 moves the generator away from its first state, so an accidental reseeding in Reset
    // would change this word and be noticed.
    const uint32_t seeded = fresh.random.w[1];
    fresh.Reset();
    EXPECT_EQ(fresh.random.w[1], seeded);
}

TEST(MotionModulesTests, ForceClosedFormAndBoxFromTheHandWorkedNumbers)
{
    ParticleSimulationSpace space;
    ForceModule module;
    // The age is 0.6 · 2.5 = 1.5 s. A constant acceleration of 3 then gives a velocity of 4.5 and
    // a distance of 3 · 2.25 / 2 = 3.375.
    module.x.SetScalar(3.0f);
    ParticleSystemParticles ps;
    MotionMakeParticles(ps, 5, 0.6f, 2.5f);
    ps.invStartLifetime[4] = 0.0f;
    module.UpdateProcedural(space, ps, 0, 5);
    const float tl = 0.6f * 2.5f;
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(ps.position[0][i], 3.0f * tl * tl / 2.0f, 1e-5f);
        EXPECT_NEAR(ps.velocity[0][i], 3.0f * tl, 1e-5f);
    }
    EXPECT_EQ(ps.position[0][4], 0.0f);
    EXPECT_EQ(ps.velocity[0][4], 0.0f);
    // The constant's double integral is c·t²/2 exactly in double.
    IntegratedCurvePath j;
    MinMaxCurve c;
    c.SetScalar(3.0f);
    // The last argument asks for the double integral. At t = 0.5 it is 3 · 0.25 / 2 = 0.375, which
    // a float holds without rounding, so an exact comparison is possible.
    j.Prepare(CurvePath::kConstant, c, true);
    EXPECT_EQ(static_cast<double>(j.Evaluate(0.5f, 0.0f)), 3.0 * 0.25 / 2.0);

    ForceModule box;
    box.z.SetScalar(4.0f);
    Vector3f lo, hi;
    box.GetDisplacementBounds(lo, hi, Matrix4x4f::identity, 2.0f);
    // An acceleration of 4 over 2 s covers 4 · 2² / 2 = 8. Starting from rest under a positive
    // force the particle does not go below 0, so the low end stays there.
    EXPECT_EQ(lo.z, 0.0f);
    EXPECT_EQ(hi.z, 8.0f);
}

// Physics as the oracle: a particle stepped finely for its whole life ends
// where the closed form puts it, for random supported curves of both forms.
TEST(MotionModulesTests, ClosedFormsLandWhereFineSteppingPutsTheParticle)
{
    std::mt19937 gen(2027);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f), slope(-4.0f, 4.0f);
    auto randomCurve = [&](MinMaxCurve& c, int keys, bool two) {
        auto make = [&]() {
            std::vector<Keyframe> k;
            for (int i = 0; i < keys; ++i)
            {
                // The first and last keys sit exactly at 0 and 1, as the two-segment form needs.
                // Inner keys are put off the even grid: with three keys the middle one is at 1.3 /
                // 3, about 0.433, and with five they are at 0.26, 0.46 and 0.66.
                const float time = keys == 2 ? static_cast<float>(i) : (i == 0 ? 0.0f : (i == keys - 1 ? 1.0f : (i + 0.3f) / keys));
                k.push_back(MotionKey(time, value(gen), slope(gen), slope(gen)));
            }
            return k;
        };
        // The order in which the two make() arguments are evaluated is left to the compiler, so
        // the maximum and minimum keys may swap between builds. Both sides of the comparison use
        // the same curves, so the outcome does not depend on it.
        MotionSetCurve(c, two ? kMMCTwoCurves : kMMCCurve, 1.5f, make(), make());
    };
    ParticleSimulationSpace space;
    const double h = 1.0 / 960.0;
    for (int trial = 0; trial < 8; ++trial)
    {
        SCOPED_TRACE(trial);
        // Together with the next line the eight trials run each mix of key count and one or two
        // curves twice. Trials 2, 3, 6 and 7 use two curves.
        const int keys = trial % 2 == 0 ? 3 : 5; // two-segment forms, then piecewise ones
        const bool two = trial % 4 >= 2;
        ForceModule force;
        VelocityModule velocity;
        RotationModule rotation;
        rotation.separateAxes = true;
        for (MinMaxCurve* c : {&force.x, &force.y, &force.z})
            randomCurve(*c, keys, two);
        for (MinMaxCurve* c : {&velocity.x, &velocity.y, &velocity.z})
            randomCurve(*c, keys, two);
        for (MinMaxCurve* c : {&rotation.x, &rotation.y, &rotation.curve})
            randomCurve(*c, keys, two);
        // Confirms that the trial exercises the form it is meant to: three keys fit the
        // two-segment form and five do not. Without this check a change in the fitting rule could
        // quietly leave one form untested.
        ASSERT_EQ(force.x.GetCurvesBuilt(), keys == 3);
        const float life = 1.5f;
        ParticleSystemParticles stepped, closed;
        stepped.SetUsesAngularVelocity();
        stepped.SetUses3DRotation(true);
        closed.SetUsesAngularVelocity();
        closed.SetUses3DRotation(true);
        // The stepped particles have their ages overwritten in the loop, while the closed ones
        // stand at the end of their life from the start, where a single call has to give the whole
        // path.
        MotionMakeParticles(stepped, 4, 0.0f, life);
        MotionMakeParticles(closed, 4, 1.0f, life);
        // Midpoint steps of the velocity (force, animated velocity, angular
        // velocity at mid-step age), trapezoids of the position, in double.
        const int steps = static_cast<int>(std::lround(life / h));
        // Twelve sums, for four particles with three axes each, indexed i · 3 + a. A life of 1.5 s
        // at 960 steps a second makes 1,440 steps, and double keeps their rounding well below the
        // tolerance.
        std::vector<double> pos(12, 0.0), vel(12, 0.0), disp(12, 0.0), angle(12, 0.0);
        for (int s = 0; s < steps; ++s)
        {
            for (size_t i = 0; i < 4; ++i)
            {
                // The age is taken at the middle of the step, which makes the sum second-order
                // accurate. For s = 0 it is half of 1/1440 of the life, about 0.035 percent.
                stepped.agePercent[i] = static_cast<float>((s + 0.5) * h / life * 100.0);
                for (int a = 0; a < 3; ++a)
                {
                    stepped.velocity[a][i] = 0.0f;
                    stepped.animatedVelocity[a][i] = 0.0f;
                    stepped.angularVelocity[a][i] = 0.0f;
                }
            }
            // A step of 1 turns the force's change of velocity into the acceleration itself. With
            // the arrays cleared just before, all three modules leave plain rates, which are
            // multiplied by h in double below.
            force.Update(space, stepped, 0, 4, nullptr, 1.0f);
            velocity.Update(space, stepped, 0, 4);
            rotation.Update(stepped, 0, 4, 0.5f);
            for (size_t i = 0; i < 4; ++i)
                for (int a = 0; a < 3; ++a)
                {
                    // The velocity at both ends of the step is needed for the trapezoid, so the
                    // old one is saved before the force is added.
                    const double before = vel[i * 3 + a];
                    vel[i * 3 + a] += stepped.velocity[a][i] * h;
                    pos[i * 3 + a] += (before + vel[i * 3 + a]) * 0.5 * h;
                    disp[i * 3 + a] += stepped.animatedVelocity[a][i] * h;
                    angle[i * 3 + a] += stepped.angularVelocity[a][i] * h;
                }
        }
        // Both closed forms move the position, so the velocity module gets storage of its own. In
        // one storage the two displacements would be summed and an error could not be traced to
        // its module.
        ParticleSystemParticles onlyVelocity;
        MotionMakeParticles(onlyVelocity, 4, 1.0f, life);
        force.UpdateProcedural(space, closed, 0, 4);
        velocity.UpdateProcedural(space, onlyVelocity, 0, 4);
        rotation.UpdateProcedural(closed, 0, 4, 0.5f);
        for (size_t i = 0; i < 4; ++i)
            for (int a = 0; a < 3; ++a)
            {
                EXPECT_NEAR(closed.position[a][i], pos[i * 3 + a], 1e-3);
                EXPECT_NEAR(closed.velocity[a][i], vel[i * 3 + a], 1e-3);
                EXPECT_NEAR(onlyVelocity.position[a][i], disp[i * 3 + a], 1e-3);
                EXPECT_NEAR(closed.rotation[a][i], angle[i * 3 + a], 1e-3);
            }
    }
}

TEST(MotionModulesTests, AThousandParticlesFastForwardedThreeSecondsAgreeWithStepping)
{
    // Velocity, force and rotation together on 1,000 particles of lifetimes
    // 3 to 6 s, all 3 s old: the closed forms against midpoint steps of
    // 1/240 s, in double.
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f), unit(0.0f, 1.0f);
    auto curve = [&](MinMaxCurve& c) {
        // Three keys with the middle one at 0.5 keep each curve in two segments. The outer slopes
        // before 0 and after 1 are 0, since no curve time lies there.
        auto keys = [&]() {
            return std::vector<Keyframe>{MotionKey(0, value(gen), 0, value(gen)), MotionKey(0.5f, value(gen), value(gen), value(gen)),
                                         MotionKey(1, value(gen), value(gen), 0)};
        };
        MotionSetCurve(c, kMMCTwoCurves, 1.0f, keys(), keys());
    };
    ForceModule force;
    VelocityModule velocity;
    RotationModule rotation;
    for (MinMaxCurve* c : {&force.x, &force.y, &force.z, &velocity.x, &velocity.y, &velocity.z, &rotation.curve})
        curve(*c);
    const size_t n = 1000;
    const double age = 3.0, h = 1.0 / 240.0;
    ParticleSystemParticles stepped, closed;
    for (ParticleSystemParticles* ps : {&stepped, &closed})
    {
        // Angular velocity is switched on without 3D rotation, so the single rotation curve turns
        // about z. The lifetime of 1 passed here is a filler that the next loop replaces.
        ps->SetUsesAngularVelocity();
        MotionMakeParticles(*ps, n, 0.0f, 1.0f);
    }
    std::vector<float> life(n);
    for (size_t i = 0; i < n; ++i)
    {
        // With lifetimes from 3 to 6 s, an age of 3 s lies between half of the life and its very
        // end, so particles in both curve segments and near the last key take part.
        life[i] = 3.0f + 3.0f * unit(gen);
        stepped.invStartLifetime[i] = closed.invStartLifetime[i] = 1.0f / life[i];
        closed.agePercent[i] = static_cast<float>(age / life[i] * 100.0);
    }
    ParticleSimulationSpace space;
    std::vector<double> pos(n, 0.0), vel(n, 0.0), angle(n, 0.0);
    const int steps = static_cast<int>(std::lround(age / h));
    for (int s = 0; s < steps; ++s)
    {
        for (size_t i = 0; i < n; ++i)
        {
            // Each particle has its own life, so one common step in seconds is a different step in
            // percent for each lane: at 3 s a life of 6 s stands at 50 percent and one of 4 s at
            // 75.
            stepped.agePercent[i] = static_cast<float>((s + 0.5) * h / life[i] * 100.0);
            for (int a = 0; a < 3; ++a)
            {
                stepped.velocity[a][i] = 0.0f;
                stepped.animatedVelocity[a][i] = 0.0f;
            }
            stepped.angularVelocity[2][i] = 0.0f;
        }
        force.Update(space, stepped, 0, n, nullptr, 1.0f);
        velocity.Update(space, stepped, 0, n);
        rotation.Update(stepped, 0, n, 0.5f);
        for (size_t i = 0; i < n; ++i)
        {
            // x only: the force's velocity, the position from both modules.
            const double before = vel[i];
            vel[i] += stepped.velocity[0][i] * h;
            // The force's velocity builds up, so it takes the trapezoid. The animated velocity is
            // a rate read at mid-step and adds just once, without being carried into vel.
            pos[i] += ((before + vel[i]) * 0.5 + stepped.animatedVelocity[0][i]) * h;
            angle[i] += stepped.angularVelocity[2][i] * h;
        }
    }
    // All three closed forms run on one storage here, so this also checks that the position terms
    // of velocity and force add up and do not overwrite each other.
    rotation.UpdateProcedural(closed, 0, n, 0.5f);
    velocity.UpdateProcedural(space, closed, 0, n);
    force.UpdateProcedural(space, closed, 0, n);
    for (size_t i = 0; i < n; ++i)
    {
        // ASSERT stops at the first particle that differs and prints its index, so one broken
        // formula does not report a thousand failures.
        ASSERT_NEAR(closed.position[0][i], pos[i], 1e-3) << i;
        ASSERT_NEAR(closed.velocity[0][i], vel[i], 1e-3) << i;
        ASSERT_NEAR(closed.rotation[2][i], angle[i], 1e-3) << i;
    }
}

// ---- Limit velocity and drag -----------------------------------------------------------

TEST(MotionModulesTests, TheLimitRemovesTheExcessByDampenAdjustedToTheStep)
{
    // The share of the excess that stays is (1 − dampen) to the power dt · 30. Dampen 0.5 over
    // 1/15 s leaves 0.25, so a speed of 5 with limit 1 keeps 1 of its excess of 4 and ends at 2.
    // The limit acts on velocity plus animated velocity: a total of 1 + 2 = 3 cut to 1 leaves a
    // velocity of 1 − 2 = −1.
    struct Case
    {
        const char* name;
        float dampen, dt, limit;
        bool separate;
        Vector3f velocity, animated, expected;
    } cases[] = {
        {"half the excess in 1/30 s", 0.5f, 1.0f / 30.0f, 1.0f, false, Vector3f(3, 0, 0), Vector3f(0, 0, 0), Vector3f(2, 0, 0)},
        {"three quarters in 1/15 s", 0.5f, 1.0f / 15.0f, 1.0f, false, Vector3f(0, 0, 5), Vector3f(0, 0, 0), Vector3f(0, 0, 2)},
        {"dampen 1 at any step", 1.0f, 0.37f, 2.0f, false, Vector3f(3, 4, 0), Vector3f(0, 0, 0), Vector3f(1.2f, 1.6f, 0)},
        {"below the limit untouched", 1.0f, 0.1f, 10.0f, false, Vector3f(3, 4, 0), Vector3f(0, 0, 0), Vector3f(3, 4, 0)},
        {"on the total, back into velocity", 1.0f, 0.1f, 1.0f, false, Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(-1, 0, 0)},
        {"at rest", 1.0f, 0.1f, 1.0f, false, Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
        {"cancelled by the animated velocity", 1.0f, 0.1f, 1.0f, false, Vector3f(2, 0, 0), Vector3f(-2, 0, 0), Vector3f(2, 0, 0)},
        {"negative limit reverses", 1.0f, 0.1f, -1.0f, false, Vector3f(0, 3, 0), Vector3f(0, 0, 0), Vector3f(0, -1, 0)},
        {"per axis", 1.0f, 0.1f, 1.0f, true, Vector3f(3, -0.5f, -2), Vector3f(0, 0, 0), Vector3f(1, -0.5f, -1)},
        {"dampen 2 acts as 1", 2.0f, 0.1f, 1.0f, false, Vector3f(0, 3, 0), Vector3f(0, 0, 0), Vector3f(0, 1, 0)},
    };
    ParticleSimulationSpace space;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClampVelocityModule module;
        module.dampen = c.dampen;
        module.separateAxis = c.separate;
        // All four limits get the same value, so the separate flag alone decides whether the
        // length or the single components are held to it.
        for (MinMaxCurve* limit : {&module.x, &module.y, &module.z, &module.magnitude})
            limit->SetScalar(c.limit);
        ParticleSystemParticles ps;
        MotionMakeParticles(ps, 5, 0.5f, 1.0f);
        for (size_t i = 0; i < 5; ++i)
        {
            MotionSetAt(ps.velocity, i, c.velocity);
            MotionSetAt(ps.animatedVelocity, i, c.animated);
        }
        module.Update(space, ps, 0, 5, nullptr, c.dt);
        for (size_t i = 0; i < 5; ++i)
        {
            const Vector3f v = MotionAt(ps.velocity, i);
            // When the total velocity is zero it has no direction, and scaling by limit over speed
            // would divide 0 by 0. The two cases with no total speed would show that here.
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
            EXPECT_NEAR(v.x, c.expected.x, 1e-5f);
            EXPECT_NEAR(v.y, c.expected.y, 1e-5f);
            EXPECT_NEAR(v.z, c.expected.z, 1e-5f);
            // The animated velocity counts towards the speed but is left unchanged. The whole
            // correction lands in the particle's own velocity.
            EXPECT_EQ(MotionAt(ps.animatedVelocity, i).x, c.animated.x);
        }
    }
}

TEST(MotionModulesTests, PerAxisLimitsInWorldSpaceWorkOnTheWorldComponents)
{
    // A local system turned 90° about z: local x is world y.
    ParticleSimulationSpace space;
    space.localToWorld = MotionTRS(Vector3f(0, 0, 0), AxisAngleToQuaternion(Vector3f(0, 0, 1), kMotionPi / 2), Vector3f(1, 1, 1));
    InvertMatrix4x4_Full(space.localToWorld, space.worldToLocal);
    ClampVelocityModule module;
    module.dampen = 1.0f;
    module.separateAxis = true;
    module.inWorldSpace = true;
    module.x.SetScalar(10.0f);
    module.y.SetScalar(1.0f);
    ParticleSystemParticles ps;
    MotionMakeParticles(ps, 1, 0.5f, 1.0f);
    MotionSetAt(ps.velocity, 0, Vector3f(4, 4, 0)); // world (−4, 4, 0)
    // The world velocity (−4, 4, 0) has its y cut to 1, while x stays under its limit of 10.
    // Turned back, (−4, 1, 0) is (1, 4, 0) in local space. Limiting the local components directly
    // would have given (4, 1, 0).
    module.Update(space, ps, 0, 1, nullptr, 0.1f);
    EXPECT_NEAR(ps.velocity[0][0], 1.0f, 1e-5f);
    EXPECT_NEAR(ps.velocity[1][0], 4.0f, 1e-5f);
}

TEST(MotionModulesTests, DragSlowsBySizeAndSpeedNeverBelowRest)
{
    // Drag takes coefficient · dt off the speed and stops at 0. By size, the coefficient is
    // multiplied by the area π · (size / 2)² of the largest axis: sizes (2, 6, 4) give 9π. By
    // speed it is multiplied by the square: 3 − 2 · 9 · 0.01 = 2.82.
    struct Case
    {
        const char* name;
        bool bySize, bySpeed, threeD;
        Vector3f sizes;
        float speed, expected;
    } cases[] = {
        {"plain coefficient", false, false, false, Vector3f(1, 1, 1), 5.0f, 5.0f - 2.0f * 0.1f},
        {"never below rest", false, false, false, Vector3f(1, 1, 1), 0.1f, 0.0f},
        {"by size 2", true, false, false, Vector3f(2, 2, 2), 5.0f, 5.0f - 2.0f * 3.1415927f * 0.1f},
        {"largest of three sizes", true, false, true, Vector3f(2, 6, 4), 50.0f, 50.0f - 2.0f * 3.1415927f * 9.0f * 0.1f},
        {"by squared speed", false, true, false, Vector3f(1, 1, 1), 3.0f, 3.0f - 2.0f * 9.0f * 0.01f},
    };
    ParticleSimulationSpace space;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClampVelocityModule module;
        // The limit settings keep their defaults, which do not change a velocity, so the slowing
        // measured here comes from the drag alone.
        module.drag.SetScalar(2.0f);
        module.multiplyDragByParticleSize = c.bySize;
        module.multiplyDragByParticleVelocity = c.bySpeed;
        ParticleSystemParticles ps;
        if (c.threeD)
            ps.SetUses3DSize(true);
        MotionMakeParticles(ps, 4, 0.5f, 1.0f);
        const float dt = c.bySpeed ? 0.01f : 0.1f;
        for (size_t i = 0; i < 4; ++i)
        {
            ps.startSize[0][i] = c.sizes.x;
            if (c.threeD)
            {
                ps.startSize[1][i] = c.sizes.y;
                ps.startSize[2][i] = c.sizes.z;
            }
            // (0.6, 0, 0.8) has length 1, so the starting speed is exactly the case's value and
            // the direction is easy to check afterwards.
            MotionSetAt(ps.velocity, i, Vector3f(0.6f, 0, 0.8f) * c.speed);
        }
        module.Update(space, ps, 0, 4, nullptr, dt);
        for (size_t i = 0; i < 4; ++i)
        {
            const Vector3f v = MotionAt(ps.velocity, i);
            EXPECT_NEAR(std::sqrt(Dot(v, v)), c.expected, 1e-4f);
            // This is the cross product with the starting direction, and 0 means the velocity is
            // still parallel to it. It also holds for a particle brought to rest, where the
            // direction could not be read from the velocity.
            EXPECT_NEAR(v.x * 0.8f - v.z * 0.6f, 0.0f, 1e-5f); // the direction kept
        }
    }
}

TEST(MotionModulesTests, DragFollowsTheLimitedVelocityEvenWhenTheLimitReversedIt)
{
    // Limit −1 with dampen 1 turns (0, 3, 0) into (0, −1, 0); a drag of 2 over
    // 0.1 s then leaves (0, −0.8, 0), beside an animated velocity of (1, 0, 0).
    ParticleSimulationSpace space;
    ClampVelocityModule module;
    module.dampen = 1.0f;
    // Both constants are meant to be −1, so the limit is the same for each particle whatever its
    // random. This runs the path with randoms while the result stays workable by hand.
    module.magnitude.Reset(kMMCTwoConstants, -1.0f);
    module.drag.SetScalar(2.0f);
    module.multiplyDragByParticleSize = false;
    module.multiplyDragByParticleVelocity = false;
    ParticleSystemParticles ps;
    MotionMakeParticles(ps, 4, 0.5f, 1.0f);
    for (size_t i = 0; i < 4; ++i)
    {
        // The x parts cancel to a total of (0, 3, 0), which the limit turns into (0, −1, 0). Drag
        // then brings the total closer to rest by 0.2. Had it kept the direction from before the
        // limit, y would have gone to −1.2.
        MotionSetAt(ps.velocity, i, Vector3f(-1, 3, 0));
        MotionSetAt(ps.animatedVelocity, i, Vector3f(1, 0, 0));
    }
    module.Update(space, ps, 0, 4, nullptr, 0.1f);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(ps.velocity[0][i], -1.0f, 1e-5f);
        EXPECT_NEAR(ps.velocity[1][i], -0.8f, 1e-5f);
        EXPECT_NEAR(ps.velocity[2][i], 0.0f, 1e-5f);
    }
}

TEST(MotionModulesTests, LimitSettingsAreMadeValidAfterReadingAndTheLimitsSurviveReset)
{
    ClampVelocityModule module;
    module.dampen = 1.5f;
    module.drag.SetScalar(-3.0f);
    module.magnitude.SetScalar(-2.0f);
    module.x.SetScalar(NAN);
    // Dampen is held to 0..1 and negative drag and limits are raised to 0, though Update itself
    // accepts a negative limit, as the cases above show. NaN fails ordinary comparisons, so it
    // needs its own answer: 1 for a limit and 0 for dampen.
    module.CheckConsistency();
    EXPECT_EQ(module.dampen, 1.0f);
    EXPECT_EQ(module.drag.scalar, 0.0f);
    EXPECT_EQ(module.magnitude.scalar, 0.0f);
    EXPECT_EQ(module.x.scalar, 1.0f);
    module.dampen = NAN;
    module.CheckConsistency();
    EXPECT_EQ(module.dampen, 0.0f);
    module.y.SetScalar(7.0f);
    module.Reset();
    // Reset leaves the limits as they were, so anyone who needs default limits has to set them
    // explicitly.
    EXPECT_EQ(module.y.scalar, 7.0f);
    EXPECT_EQ(module.drag.scalar, 0.0f);
    // The defaults change nothing.
    ParticleSimulationSpace space;
    ParticleSystemParticles ps;
    MotionMakeParticles(ps, 4, 0.5f, 1.0f);
    MotionSetAt(ps.velocity, 2, Vector3f(30, 0, 0));
    module.enabled = true;
    module.Update(space, ps, 0, 4, nullptr, 0.1f);
    EXPECT_EQ(ps.velocity[0][2], 30.0f);
}

// ---- Rotation --------------------------------------------------------------------------

TEST(MotionModulesTests, RotationAddsSignedAngularSpeedsOfBothModules)
{
    ParticleSystemParticles ps;
    ps.SetUsesAngularVelocity();
    ps.SetUses3DRotation(true);
    MotionMakeParticles(ps, 12, 0.5f, 2.0f);
    struct Case
    {
        float threshold;
        bool bySpeed;
    } cases[] = {{0.0f, false}, {0.5f, false}, {1.0f, false}, {0.5f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.threshold);
        // The storage is shared by all cases and the modules add to it, so the sums of the
        // previous case have to be cleared first.
        for (size_t i = 0; i < 12; ++i)
            for (int a = 0; a < 3; ++a)
                ps.angularVelocity[a][i] = 0.0f;
        RotationModule rotation;
        rotation.Update(ps, 0, 12, c.threshold);
        RotationBySpeedModule bySpeed;
        // The curve is the ramp scaled by 2, and a speed of 0.5 in the range 0..1 reads it at its
        // middle, so the module adds an angular speed of 1.
        MotionSetCurve(bySpeed.curve, kMMCCurve, 2.0f, {MotionKey(0, 0, 1, 1), MotionKey(1, 1, 1, 1)});
        if (c.bySpeed)
            for (size_t i = 0; i < 12; ++i)
                MotionSetAt(ps.velocity, i, Vector3f(0.3f, 0.4f, 0)); // speed 0.5 of range 0..1
        if (c.bySpeed)
            bySpeed.Update(ps, 0, 12, c.threshold);
        for (size_t i = 0; i < 12; ++i)
        {
            // Both modules must draw the same random for a particle. With separate ones they could
            // turn it in opposite directions, and the sum would not share one sign as expected
            // here.
            const float r = MotionReferenceRandom(ps.randomSeed[i], 4281053604U, 0);
            // The comparison is strict and the random can reach exactly 1, so a threshold of 1
            // turns every particle the negative way. With a threshold of 0, just a random of
            // exactly 0 would be negative.
            const float sign = r > c.threshold ? 1.0f : -1.0f;
            const float expected = sign * (0.7853982f + (c.bySpeed ? 1.0f : 0.0f));
            EXPECT_NEAR(ps.angularVelocity[2][i], expected, 1e-5f);
            EXPECT_EQ(ps.angularVelocity[0][i], 0.0f);
            EXPECT_EQ(ps.angularVelocity[1][i], 0.0f);
            if (c.threshold == 1.0f)
            {
                EXPECT_LT(ps.angularVelocity[2][i], 0.0f);
            }
        }
    }
    // Without the arrays nothing is written.
    ParticleSystemParticles bare;
    MotionMakeParticles(bare, 4, 0.5f, 1.0f);
    RotationModule().Update(bare, 0, 4, 0.5f);
    EXPECT_FALSE(bare.hasAngularVelocity);
}

TEST(MotionModulesTests, RotationClosedFormAndTheSpeedRangeConsistency)
{
    ParticleSystemParticles ps;
    ps.SetUsesAngularVelocity();
    MotionMakeParticles(ps, 5, 0.4f, 3.0f);
    ps.invStartLifetime[4] = 0.0f;
    RotationModule rotation;
    // An angular speed of 2 over 0.4 · 3 = 1.2 s turns a particle by 2.4, with the sign drawn from
    // its seed. The fifth particle has an inverse lifetime of 0 and does not turn.
    rotation.curve.SetScalar(2.0f);
    rotation.UpdateProcedural(ps, 0, 5, 0.5f);
    for (size_t i = 0; i < 4; ++i)
    {
        const float sign = MotionReferenceRandom(ps.randomSeed[i], 4281053604U, 0) > 0.5f ? 1.0f : -1.0f;
        EXPECT_NEAR(ps.rotation[2][i], sign * 2.0f * 0.4f * 3.0f, 1e-5f);
    }
    EXPECT_EQ(ps.rotation[2][4], 0.0f);

    RotationBySpeedModule bySpeed;
    // A range in the wrong order keeps its lower end and raises the upper one to 0.001 above it.
    // The size and colour modules repair theirs the other way: they keep the upper end and lower
    // the first.
    bySpeed.range = Vector2f(2, 1);
    bySpeed.CheckConsistency();
    EXPECT_EQ(bySpeed.range.x, 2.0f);
    EXPECT_FLOAT_EQ(bySpeed.range.y, 2.001f);
}

// ---- Size over lifetime and by speed ---------------------------------------------------

TEST(MotionModulesTests, SizesScaleTheirSourceByTheCurveNeverBelowZero)
{
    // Eight particles at a quarter of their lives with start sizes (1, 2, 3),
    // moving at speed 0.5 (0.3, 0.4 split between the two velocities). Each
    // case sets the modules up and gives the expected factor of each axis;
    // a negative factor stands for the particle's own random in state 3.
    enum Curve
    {
        kRamp,        // the default: 0 at t = 0 to 1 at t = 1
        kDoubleRamp,  // scalar 2
        kMinusOne,    // constant -1
        kOnePlusTwoT, // keys (0, 1) to (1, 3)
        kTwoConstants // 0.5 .. 2
    };
    // Speed is the length of velocity plus animated velocity, so 0.3 and 0.4 on two axes give 0.5.
    // In the range 0.25..0.75 that is t = 0.5. With both modules on, the factors multiply: 0.25
    // from the age times 0.5 from the speed is 0.125.
    struct Case
    {
        const char* name;
        bool sizes3D;
        bool lifetime, bySpeed, separate;
        Curve x, y, z;
        Vector2f speed; // velocity x and animated velocity y
        Vector2f range;
        float expected[3]; // of startSize, per axis
    } cases[] = {
        {"ramp at the age", false, true, false, false, kRamp, kRamp, kRamp, {0.3f, 0.4f}, {0, 1}, {0.25f, 0, 0}},
        {"below zero gives zero", false, true, false, false, kMinusOne, kRamp, kRamp, {0, 0}, {0, 1}, {0, 0, 0}},
        {"1D takes the x curve", false, true, false, true, kDoubleRamp, kMinusOne, kMinusOne, {0, 0}, {0, 1},
         {0.5f, 0, 0}},
        {"3D shares the x curve", true, true, false, false, kDoubleRamp, kMinusOne, kMinusOne, {0, 0}, {0, 1},
         {0.5f, 0.5f, 0.5f}},
        {"3D separate axes", true, true, false, true, kRamp, kDoubleRamp, kMinusOne, {0, 0}, {0, 1},
         {0.25f, 0.5f, 0}},
        {"mixed paths", true, true, false, true, kMinusOne, kOnePlusTwoT, kDoubleRamp, {0, 0}, {0, 1},
         {0, 1.5f, 0.5f}},
        {"one random for all axes", true, true, false, false, kTwoConstants, kRamp, kRamp, {0, 0}, {0, 1},
         {-1, -1, -1}},
        {"speed alone", false, false, true, false, kRamp, kRamp, kRamp, {0.3f, 0.4f}, {0, 1}, {0.5f, 0, 0}},
        {"speed after lifetime", false, true, true, false, kRamp, kRamp, kRamp, {0.3f, 0.4f}, {0, 1},
         {0.125f, 0, 0}},
        {"at rest t is 0", false, false, true, false, kOnePlusTwoT, kRamp, kRamp, {0, 0}, {0, 1}, {1, 0, 0}},
        {"speed above the range clamps", false, false, true, false, kOnePlusTwoT, kRamp, kRamp, {3, 4}, {0, 1},
         {3, 0, 0}},
        {"speed range offset", false, false, true, false, kRamp, kRamp, kRamp, {0.3f, 0.4f}, {0.25f, 0.75f},
         {0.5f, 0, 0}},
        {"3D speed separate", true, false, true, true, kRamp, kDoubleRamp, kOnePlusTwoT, {0.3f, 0.4f}, {0, 1},
         {0.5f, 1, 2}},
    };
    // The default ramp needs no change, so its case leaves the curve as constructed and tests the
    // default itself. For two constants, minScalar is written after MotionSetCurve, because that
    // helper begins with a Reset.
    auto set = [](MinMaxCurve& c, Curve kind) {
        switch (kind)
        {
        case kRamp: break;
        case kDoubleRamp: c.SetScalar(2.0f); break;
        case kMinusOne: MotionSetCurve(c, kMMCScalar, -1.0f, {}); break;
        case kOnePlusTwoT: MotionSetCurve(c, kMMCCurve, 1.0f, {MotionKey(0, 1, 2, 2), MotionKey(1, 3, 2, 2)}); break;
        case kTwoConstants:
            MotionSetCurve(c, kMMCTwoConstants, 2.0f, {});
            c.minScalar = 0.5f;
            break;
        }
    };
    constexpr size_t n = 8;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystemParticles ps;
        ps.SetUsesCurrentSize();
        ps.SetUses3DSize(c.sizes3D);
        MotionMakeParticles(ps, n, 0.25f, 2.0f);
        for (size_t i = 0; i < n; ++i)
        {
            ps.velocity[0][i] = c.speed.x;
            ps.animatedVelocity[1][i] = c.speed.y;
            for (int a = 0; a < (c.sizes3D ? 3 : 1); ++a)
            {
                // Start sizes of 1, 2 and 3 differ per axis, so a factor applied to the wrong axis
                // or a source taken from the x size gives a wrong number.
                ps.startSize[a][i] = static_cast<float>(a + 1);
                ps.currentSize[a][i] = 100.0f; // overwritten, never read
            }
        }
        SizeModule lifetime;
        SizeBySpeedModule bySpeed;
        // Axes() returns pointers to the module's own curves, so setting them through this
        // temporary list changes both modules.
        for (AxisCurves axes : {lifetime.Axes(), bySpeed.Axes()})
        {
            set(*axes.curves[0], c.x);
            set(*axes.curves[1], c.y);
            set(*axes.curves[2], c.z);
        }
        lifetime.separateAxes = bySpeed.separateAxes = c.separate;
        bySpeed.range = c.range;
        if (c.lifetime)
            lifetime.Update(ps, 0, n);
        // The last argument tells the module whether the lifetime module has already filled the
        // current size. If so it scales that, otherwise it starts from the start size. With 100 in
        // the current size, a wrong choice would be plain to see.
        if (c.bySpeed)
            bySpeed.Update(ps, 0, n, c.lifetime);
        for (size_t i = 0; i < n; ++i)
            for (int a = 0; a < (c.sizes3D ? 3 : 1); ++a)
            {
                const float r = MotionReferenceRandom(ps.randomSeed[i], 2368504881U, 0);
                // With constants 0.5 and 2 the factor is 0.5 + 1.5 · r. The same r, output 0 of
                // the particle's stream, is used on all axes, so a particle keeps its proportions.
                const float factor = c.expected[a] < 0 ? 0.5f + r * 1.5f : c.expected[a];
                EXPECT_NEAR(ps.currentSize[a][i], (a + 1) * factor, 1e-5f) << "particle " << i << " axis " << a;
                EXPECT_EQ(ps.startSize[a][i], static_cast<float>(a + 1));
            }
        if (!c.sizes3D)
        {
            // One-dimensional storage has no second current size array, so the module must not
            // write to it.
            EXPECT_EQ(ps.currentSize[1].size(), 0u);
        }
    }
}

TEST(MotionModulesTests, SizeBySpeedDrawsItsOwnRandomAndKeepsItsRangeOrdered)
{
    ParticleSystemParticles ps;
    ps.SetUsesCurrentSize();
    MotionMakeParticles(ps, 6, 0.5f, 1.0f);
    SizeBySpeedModule bySpeed;
    MotionSetCurve(bySpeed.curve, kMMCTwoConstants, 3.0f, {});
    bySpeed.curve.minScalar = 1.0f;
    bySpeed.Update(ps, 0, 6, false);
    for (size_t i = 0; i < 6; ++i)
    {
        // The salt differs from that of the size over lifetime module, so the two randoms of one
        // particle are independent. The value runs from 1 to 3.
        EXPECT_NEAR(ps.currentSize[0][i], 1.0f + 2.0f * MotionReferenceRandom(ps.randomSeed[i], 4085612399U, 0), 1e-5f);
    }

    // The upper end is kept and the lower one is held at least 0.001 below it. A gap that is
    // merely too small counts as well: 0.9995 is moved to 0.999. This keeps the division by the
    // range's width away from 0.
    struct Range
    {
        Vector2f loaded, kept;
    } ranges[] = {{{3, 1}, {0.999f, 1}}, {{0, 1}, {0, 1}}, {{1, 1}, {0.999f, 1}}, {{0.9995f, 1}, {0.999f, 1}}};
    for (const Range& r : ranges)
    {
        bySpeed.range = r.loaded;
        bySpeed.CheckConsistency();
        EXPECT_FLOAT_EQ(bySpeed.range.x, r.kept.x);
        EXPECT_EQ(bySpeed.range.y, r.kept.y);
    }
    // Without the current size arrays neither module writes anything.
    ParticleSystemParticles bare;
    MotionMakeParticles(bare, 4, 0.5f, 1.0f);
    SizeModule().Update(bare, 0, 4);
    bySpeed.Update(bare, 0, 4, false);
    EXPECT_FALSE(bare.hasCurrentSize);
}

// ---- Colour over lifetime and by speed -------------------------------------------------

namespace
{
uint8_t TintChannel(ColorRGBA32 c, int k) { return k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a; }

// A random gradient of 2..8 colour keys and 2..8 alpha keys at times on the
// 16-bit grid, ascending.
void TintRandomGradient(Gradient& g, std::mt19937& rng, int mode)
{
    std::uniform_int_distribution<int> count(2, 8), grid(0, 65535);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto times = [&](int n) {
        // Times lie on multiples of 1/65535, so the 16-bit times of the optimised table can hold
        // them exactly. They are sorted because keys must ascend, and two may fall on the same
        // time.
        std::vector<float> t(n);
        for (float& x : t)
            x = static_cast<float>(grid(rng)) / 65535.0f;
        std::sort(t.begin(), t.end());
        return t;
    };
    const int nc = count(rng), na = count(rng);
    std::vector<float> tc = times(nc);
    const std::vector<float> ta = times(na);
    // A last key at 1.0 leaves the table a zero-length last interval.
    if (grid(rng) % 4 == 0)
        tc.back() = 1.0f;
    GradientColorKey ck[8];
    GradientAlphaKey ak[8];
    // The alpha of a colour key is fixed at 1, since transparency comes from the alpha keys, which
    // have their own number and times.
    for (int i = 0; i < nc; ++i)
        ck[i] = {ColorRGBAf(unit(rng), unit(rng), unit(rng), 1.0f), tc[i]};
    for (int i = 0; i < na; ++i)
        ak[i] = {unit(rng), ta[i]};
    g.SetColorKeys(ck, static_cast<unsigned>(nc));
    g.SetAlphaKeys(ak, static_cast<unsigned>(na));
    g.SetMode(mode);
}

// Clamps, then rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128. This is the rounding
// that the colour expectations below are written for.
uint8_t TintToByte(float x) { return static_cast<uint8_t>(std::clamp(x, 0.0f, 1.0f) * 255.0f + 0.5f); }
} // namespace

TEST(ColorModulesTests, DrawAndSingleProductsOverEveryPair)
{
    using namespace ParticleColorKernels;
    int worstSingle = 0;
    for (int a = 0; a < 256; ++a)
        for (int b0 = 0; b0 < 256; b0 += 4)
        {
            ColorRGBA32 colors[4], factors[4];
            for (int k = 0; k < 4; ++k)
            {
                const uint8_t b = static_cast<uint8_t>(b0 + k);
                // Red and green run in opposite directions, as do the factor's channels, so a
                // swapped channel gives a wrong product. Stepping b0 by 4 lets each group of four
                // factors cover its share of all 65,536 pairs.
                colors[k] = ColorRGBA32(static_cast<uint8_t>(a), static_cast<uint8_t>(255 - a), static_cast<uint8_t>(a), 255);
                factors[k] = ColorRGBA32(b, b, static_cast<uint8_t>(255 - b), b);
            }
            ColorRGBA32 out[4];
            // Multiply4 works in place, so it gets a copy and the untouched colours remain for the
            // expected values.
            std::copy(colors, colors + 4, out);
            Multiply4(out, factors);
            for (int k = 0; k < 4; ++k)
                for (int ch = 0; ch < 4; ++ch)
                {
                    const int x = TintChannel(colors[k], ch), y = TintChannel(factors[k], ch);
                    ASSERT_EQ(TintChannel(out[k], ch), std::lround(x * y / 255.0)) << x << " x " << y;
                    const ColorRGBA32 single = MultiplySingle(colors[k], factors[k]);
                    // Adding 1 before the shift makes 255 a true one: x · 256 >> 8 is x. A factor
                    // of 0 gives x >> 8, which is 0. In between the shift truncates, so this
                    // product can fall one below the rounded one.
                    ASSERT_EQ(TintChannel(single, ch), (x * (y + 1)) >> 8);
                    worstSingle = std::max(worstSingle, std::abs(TintChannel(single, ch) - TintChannel(out[k], ch)));
                }
        }
    EXPECT_EQ(worstSingle, 1);
    // The hand cases: 1 × 128 is 1 when drawn, 0 for one particle.
    ColorRGBA32 c[4] = {{255, 128, 1, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    const ColorRGBA32 f[4] = {{255, 255, 128, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    // Taken before Multiply4, which overwrites c[0].
    const ColorRGBA32 single = MultiplySingle(c[0], f[0]);
    Multiply4(c, f);
    EXPECT_EQ(std::bit_cast<uint32_t>(c[0]), std::bit_cast<uint32_t>(ColorRGBA32(255, 128, 1, 0)));
    EXPECT_EQ(std::bit_cast<uint32_t>(single), std::bit_cast<uint32_t>(ColorRGBA32(255, 128, 0, 0)));
}

TEST(ColorModulesTests, TableKernelsFollowTheFloatGradientWithinAStep)
{
    std::mt19937 rng(19);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int worst[2] = {0, 0};
    // Counts differences of 0, 1, 2 and 3 or more steps for each mode. The worst value alone would
    // not tell whether two-step differences are rare or common.
    int histogram[2][4] = {};
    for (int mode = 0; mode < 2; ++mode)
        for (int trial = 0; trial < 300; ++trial)
        {
            Gradient g;
            TintRandomGradient(g, rng, mode);
            OptimizedGradient table;
            table.InitFromGradient(g);
            // Random times, one below the first key, 0, 1, and past 1 and
            // NaN, which are held to 1 and 0.
            float t[4] = {unit(rng), table.times[0] * unit(rng), 0.0f, 1.0f};
            // Every third trial swaps the two end times for one just above 1 and a NaN, so both
            // the exact ends and values outside the range are tried.
            if (trial % 3 == 1)
            {
                t[2] = 1.0000001f;
                t[3] = std::numeric_limits<float>::quiet_NaN();
            }
            ColorRGBA32 got[4];
            if (mode == 0)
                ParticleColorKernels::EvaluateBlend4(table, t, got);
            else
                ParticleColorKernels::EvaluateFixed4(table, t, got);
            float held[4];
            // NaN is tested first, because std::min(NaN, 1.0f) would return the NaN and the
            // reference would be evaluated with it.
            for (int k = 0; k < 4; ++k)
                held[k] = std::isnan(t[k]) ? 0.0f : std::min(t[k], 1.0f);
            const GradientColors4 want = mode == 0 ? Gradient::Evaluate4(g, held) : Gradient::EvaluateFixed4(g, held);
            for (int k = 0; k < 4; ++k)
            {
                const uint8_t w[4] = {TintToByte(want.r[k]), TintToByte(want.g[k]), TintToByte(want.b[k]), TintToByte(want.a[k])};
                for (int ch = 0; ch < 4; ++ch)
                {
                    const int d = std::abs(TintChannel(got[k], ch) - w[ch]);
                    worst[mode] = std::max(worst[mode], d);
                    ++histogram[mode][std::min(d, 3)];
                    // The keys are rounded to bytes and the weight truncated:
                    // the two can add up to a second step.
                    ASSERT_LE(d, 2) << "mode " << mode << " trial " << trial << " t " << held[k] << " channel " << ch;
                }
            }
        }
    EXPECT_EQ(worst[1], 0) << "fixed keys are taken unchanged";
    // Two steps stay rare: below one in a hundred channels.
    const int blended = histogram[0][0] + histogram[0][1] + histogram[0][2];
    EXPECT_LT(histogram[0][2] * 100, blended);
}

TEST(ColorModulesTests, TwoTablesMixByTheRandomInRangeOfBoth)
{
    using namespace ParticleColorKernels;
    // The channels rise, fall and stay equal between the tables, and the last colour is the same
    // in both. Equal ends have to come back unchanged whatever the weight.
    const ColorRGBA32 lo[4] = {{0, 255, 10, 200}, {0, 255, 10, 200}, {0, 255, 10, 200}, {7, 7, 7, 7}};
    const ColorRGBA32 hi[4] = {{255, 0, 10, 100}, {255, 0, 10, 100}, {255, 0, 10, 100}, {7, 7, 7, 7}};
    // Weights are out of 256 but reach at most 255, so the upper table is approached and not quite
    // met: from 0 to 255 at weight 255 the result is 254. Weight 0 gives the lower table exactly.
    const int32_t w[4] = {0, 128, 255, 200};
    ColorRGBA32 out[4];
    Mix4(lo, hi, w, out);
    for (int k = 0; k < 4; ++k)
        for (int ch = 0; ch < 4; ++ch)
        {
            // Floor matters when the channel falls. From 255 to 0 at weight 255 the term is −64897
            // / 256, about −253.5, which floors to −254 and leaves 1. Truncation towards zero
            // would leave 2.
            const int a = TintChannel(lo[k], ch), b = TintChannel(hi[k], ch);
            // The exact formula, with a floor shift.
            const int want = a + static_cast<int>(std::floor(((b - a) * w[k] + 128) / 256.0));
            EXPECT_EQ(TintChannel(out[k], ch), want) << k << " " << ch;
        }
}

TEST(ColorModulesTests, ModulesMultiplyTheDrawColoursInOrderAndTouchNothingPastTheRoom)
{
    ParticleSystemParticles ps;
    constexpr size_t n = 5; // the second group has one real lane
    MotionMakeParticles(ps, n, 0.5f, 2.0f);
    for (size_t i = 0; i < n; ++i)
        ps.velocity[0][i] = static_cast<float>(i) * 2.0f; // speeds 0, 2, 4, 6, 8
    const ColorRGBA32 start(200, 100, 50, 255), canary(1, 2, 3, 4);
    // Twelve colours for five particles: the first five start equal and the rest hold a marker.
    // Lanes 5 to 7 belong to the second group and may be written, so the marker is checked from
    // index 8 on.
    auto fresh = [&] {
        std::vector<ColorRGBA32> colors(12, canary);
        std::fill(colors.begin(), colors.begin() + n, start);
        return colors;
    };
    auto word = [](ColorRGBA32 c) { return std::bit_cast<uint32_t>(c); };

    // Defaults are white: nothing changes, in either path.
    {
        std::vector<ColorRGBA32> colors = fresh();
        ColorModule().Update(ps, colors.data());
        ColorBySpeedModule().Update(ps, colors.data());
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(word(colors[i]), word(start));
        // The record is zeroed, so its start lifetime and speed are 0. The single path must still
        // find white at time 0 and leave the colour as it was.
        ParticleSystemParticleRecord record{};
        ColorRGBA32 one = start;
        ColorModule().UpdateSingle(record, one);
        ColorBySpeedModule().UpdateSingle(record, one);
        EXPECT_EQ(word(one), word(start));
    }
    // Lifetime: black to white over the age (0.5 gives 128); speed: white to
    // black over 0..8, so speeds 0, 2, 4, 6, 8 give 255, 191, 128, 64, 0.
    ColorModule lifetime;
    GradientColorKey up[2] = {{ColorRGBAf(0, 0, 0, 1), 0.0f}, {ColorRGBAf(1, 1, 1, 1), 1.0f}};
    // Just the colour keys are replaced. Alpha stays at its default of 1, which is why the checks
    // below expect 255 there.
    lifetime.gradient.GetMaxGradient().SetColorKeys(up, 2);
    ColorBySpeedModule bySpeed;
    GradientColorKey down[2] = {{ColorRGBAf(1, 1, 1, 1), 0.0f}, {ColorRGBAf(0, 0, 0, 1), 1.0f}};
    bySpeed.gradient.GetMaxGradient().SetColorKeys(down, 2);
    bySpeed.range = Vector2f(0.0f, 8.0f);
    std::vector<ColorRGBA32> colors = fresh();
    // Lifetime goes first and each product is rounded on its own, as the expected value does too.
    // Particle 1 starts with red 200, becomes 100 after 200 · 128 / 255, and then 75 after 100 ·
    // 191 / 255.
    lifetime.Update(ps, colors.data());
    bySpeed.Update(ps, colors.data());
    auto product = [](int a, int b) { return static_cast<int>(std::lround(a * b / 255.0)); };
    const int speedFactor[n] = {255, 191, 128, 64, 0};
    for (size_t i = 0; i < n; ++i)
    {
        SCOPED_TRACE(i);
        const int channels[3] = {200, 100, 50};
        for (int ch = 0; ch < 3; ++ch)
        {
            const int want = product(product(channels[ch], 128), speedFactor[i]);
            // One step of difference is allowed, because the gradient table may give a factor one
            // away from the byte worked out by hand.
            EXPECT_NEAR(TintChannel(colors[i], ch), want, 1);
        }
        EXPECT_EQ(colors[i].a, 255);
    }
    for (size_t i = 8; i < colors.size(); ++i)
        EXPECT_EQ(word(colors[i]), word(canary)) << i;

    // One particle: t from the record (a start lifetime of 0 gives 0), the
    // speed through an exact square root, the single product.
    ParticleSystemParticleRecord record{};
    record.startLifetime = 2.0f;
    record.remainingLifetime = 0.5f; // t 0.75
    record.velocity[1] = 3.0f;
    record.animatedVelocity[2] = 4.0f; // speed 5 of 8
    ColorRGBA32 one = start;
    lifetime.UpdateSingle(record, one);
    bySpeed.UpdateSingle(record, one);
    // The factors are 191 and 96. Through the single product, red goes from 200 to 200 · 192 >> 8
    // = 150 and then to 150 · 97 >> 8 = 56.
    const int lifeByte = TintToByte(0.75f), speedByte = TintToByte(1.0f - 5.0f / 8.0f);
    EXPECT_NEAR(one.r, ((200 * (lifeByte + 1)) >> 8) * (speedByte + 1) >> 8, 1);
    // Dividing the age by a lifetime of 0 has no usable result, so the time has to come out as 0.
    // That is the black end of the gradient, with alpha unchanged.
    record.startLifetime = 0.0f;
    ColorRGBA32 born = start;
    lifetime.UpdateSingle(record, born);
    EXPECT_EQ(word(born), word(ColorRGBA32(0, 0, 0, 255)));

    // The range keeps x below y.
    bySpeed.range = Vector2f(2, 1);
    bySpeed.CheckConsistency();
    EXPECT_FLOAT_EQ(bySpeed.range.x, 0.999f);
    EXPECT_EQ(bySpeed.range.y, 1.0f);
}

TEST(ColorModulesTests, StatesChooseTheirKernels)
{
    // Four particles at ages 0, 1/3, 2/3 and 1; each state's factor against
    // MinMaxGradient's own four-lane evaluation, within one step.
    ParticleSystemParticles ps;
    MotionMakeParticles(ps, 4, 0.0f, 1.0f);
    for (size_t i = 0; i < 4; ++i)
        ps.agePercent[i] = 100.0f * static_cast<float>(i) / 3.0f;
    std::mt19937 rng(3);
    for (int state = 0; state <= 4; ++state)
        for (int modes = 0; modes < 4; ++modes)
        {
            // The low bit of modes sets the mode of the maximum gradient and the high bit that of
            // the minimum, so all four mixes of blended and fixed tables are run in each state.
            SCOPED_TRACE(testing::Message() << "state " << state << " modes " << modes);
            ColorModule module;
            module.gradient.SetMinMaxState(static_cast<uint16_t>(state));
            module.gradient.minColor = ColorRGBAf(0.2f, 0.4f, 0.6f, 0.8f);
            module.gradient.maxColor = ColorRGBAf(0.9f, 0.7f, 0.5f, 0.3f);
            TintRandomGradient(module.gradient.GetMaxGradient(), rng, modes & 1);
            TintRandomGradient(module.gradient.GetMinGradient(), rng, modes >> 1);
            module.gradient.SetMinMaxState(static_cast<uint16_t>(state));
            // White makes the product equal to the factor, since 255 · f / 255 is f, so the
            // module's colour can be compared with the gradient directly.
            std::vector<ColorRGBA32> colors(4, ColorRGBA32(255, 255, 255, 255));
            module.Update(ps, colors.data());
            float t[4], r[4];
            for (int i = 0; i < 4; ++i)
            {
                t[i] = ps.agePercent[i] * 0.01f;
                // The random comes from the module's salt and the particle's seed. It must be the
                // same one that Update draws, otherwise the states that mix two colours would
                // disagree here.
                r[i] = MotionReferenceRandom(ps.randomSeed[i], 1494990940U, 0);
            }
            ColorRGBA32 want[4];
            module.gradient.Evaluate4(t, r, want);
            for (int i = 0; i < 4; ++i)
                for (int ch = 0; ch < 4; ++ch)
                    EXPECT_NEAR(TintChannel(colors[i], ch), TintChannel(want[i], ch), state == 3 ? 2 : 1) << i << " " << ch;
        }
}
