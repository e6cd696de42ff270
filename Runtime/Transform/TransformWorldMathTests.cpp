/*
 * Checks the world-space functions of TransformWorldMath, which walk the parent links of a
 * TransformHierarchy, against matrices and quaternions computed apart from them in double
 * precision with glm. Most tests fill a TestHierarchyBlock with poses from a fixed seed, ask for a
 * world value and bound its difference from the reference; others use small poses whose results
 * can be worked out by hand. Setter tests read the stored local poses, type flags and change masks
 * back from the same block. The last fixture repeats the main checks through real Transform
 * objects, comparing their methods with the free functions on the same node.
 */
#include "Runtime/Transform/TransformWorldMath.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Transform/Testing/TestHierarchyBlock.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <random>
#include <vector>

using namespace TransformWorldMath;

namespace
{
const float kPi = 3.14159265358979f;

// The independent reference: every node's [R * diag(S) | T] as a double
// precision glm matrix, multiplied root first.
glm::dmat4 OracleLocal(const LocalPose& pose)
{
    // The pose stores w last, at index 3, while the glm constructor takes w first.
    glm::dquat q(pose.rotation[3], pose.rotation[0], pose.rotation[1], pose.rotation[2]);
    glm::dmat4 m = glm::translate(glm::dmat4(1.0), glm::dvec3(pose.position[0], pose.position[1], pose.position[2]));
    m = m * glm::mat4_cast(q);
    // The scale is multiplied in last, so a point is scaled first, then rotated, then translated.
    return glm::scale(m, glm::dvec3(pose.scale[0], pose.scale[1], pose.scale[2]));
}

glm::dmat4 OracleWorld(const TransformHierarchy& h, uint32_t node)
{
    // Starts at the node and puts each ancestor on the left, so a chain 0, 1, 2 gives L0 * L1 *
    // L2. A negative parent index ends the walk at the root.
    glm::dmat4 m = OracleLocal(h.localPoses[node]);
    for (int32_t a = h.parentIndex[node]; a >= 0; a = h.parentIndex[a])
        m = OracleLocal(h.localPoses[a]) * m;
    return m;
}

glm::dvec3 ToGlm(const Vector3f& v) { return glm::dvec3(v.x, v.y, v.z); }

double Difference(const Vector3f& a, const glm::dvec3& b)
{
    return glm::length(ToGlm(a) - b);
}

// Returns the largest difference of a single element, so the tolerance bounds each element rather
// than a sum. Get takes row then column, whereas glm indexes the column first.
double Difference(const Matrix4x4f& a, const glm::dmat4& b)
{
    double worst = 0.0;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            worst = std::fmax(worst, std::fabs(a.Get(r, c) - b[c][r]));
    return worst;
}

double Difference(const Matrix3x3f& a, const glm::dmat3& b)
{
    double worst = 0.0;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            worst = std::fmax(worst, std::fabs(a.Get(r, c) - b[c][r]));
    return worst;
}

glm::dmat3 RotationMatrix(const Quaternionf& q)
{
    return glm::mat3_cast(glm::dquat(q.w, q.x, q.y, q.z));
}

// Four normal samples scaled to unit length spread evenly over all rotations, which uniform
// samples in a cube would not.
Quaternionf RandomRotation(std::mt19937& rng)
{
    std::normal_distribution<float> n(0.0f, 1.0f);
    Quaternionf q(n(rng), n(rng), n(rng), n(rng));
    return q / Magnitude(q);
}

Vector3f RandomVector(std::mt19937& rng, float range)
{
    std::uniform_real_distribution<float> u(-range, range);
    return Vector3f(u(rng), u(rng), u(rng));
}

// The kind decides what can be expected of a world matrix. Non-uniform scales under rotated
// children can shear it, while one magnitude per node leaves it a rotation times a diagonal,
// whatever the signs.
enum ScaleKind
{
    kAnyScale,         // non-uniform, random signs
    kUniformMagnitude, // one magnitude per node, random signs
    kPositiveScale,    // non-uniform, positive
};

Vector3f RandomScale(std::mt19937& rng, ScaleKind kind)
{
    // The range stays away from zero so that the reference matrices can be inverted, and near one
    // so that products stay moderate: over nine levels they lie between about 0.04 and 20.7.
    std::uniform_real_distribution<float> magnitude(0.7f, 1.4f);
    std::bernoulli_distribution negative(0.3);
    Vector3f s;
    float shared = magnitude(rng);
    for (int i = 0; i < 3; ++i)
    {
        s[i] = kind == kUniformMagnitude ? shared : magnitude(rng);
        // The kind is tested first, so positive scales draw no sign from the generator.
        if (kind != kPositiveScale && negative(rng))
            s[i] = -s[i];
    }
    return s;
}

// A random tree in depth-first order: each node's parent is the previous node
// or one of its ancestors.
std::vector<int32_t> RandomTreeParents(std::mt19937& rng, int count)
{
    // Entry 0 keeps the -1 and is the single root; the loop gives the later nodes a parent with a
    // smaller index.
    std::vector<int32_t> parents(static_cast<size_t>(count), -1);
    for (int i = 1; i < count; ++i)
    {
        // The candidates are the previous node and its ancestors up to the root. Choosing among
        // them keeps the depth-first order, since another node's subtree would already be closed.
        std::vector<int32_t> path;
        for (int32_t a = i - 1; a >= 0; a = parents[static_cast<size_t>(a)])
            path.push_back(a);
        // Both bounds are inclusive, hence the - 1; the path holds at least node i - 1, so it
        // cannot wrap. With parents {-1, 0, 1} and i = 3 the path is 2, 1, 0, and node 2 is chosen
        // with a chance of 0.7 + 0.3 / 3 = 0.8.
        std::uniform_int_distribution<size_t> pick(0, path.size() - 1);
        // Favour the previous node so that the trees get deep.
        parents[static_cast<size_t>(i)] = std::bernoulli_distribution(0.7)(rng) ? i - 1 : path[pick(rng)];
    }
    return parents;
}

void Randomize(TestHierarchyBlock& block, std::mt19937& rng, ScaleKind kind)
{
    for (uint32_t i = 0; i < block.Count(); ++i)
        block.SetPose(static_cast<int32_t>(i), RandomVector(rng, 3.0f), RandomRotation(rng), RandomScale(rng, kind));
}

bool SameRotation(const Quaternionf& a, const Quaternionf& b, float epsilon)
{
    return CompareApproximately(a, b, epsilon);
}
} // namespace

TEST(TransformWorldMath, QueriesAndConversionsMatchTheMatrixProductOverRandomTrees)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 60; ++round)
    {
        // Sizes run from 1 to 9 nodes, so a lone root without ancestors is covered too.
        TestHierarchyBlock block(RandomTreeParents(rng, 1 + round % 9));
        Randomize(block, rng, kAnyScale);
        const TransformHierarchy& h = block.Get();
        for (uint32_t node = 0; node < block.Count(); ++node)
        {
            SCOPED_TRACE(testing::Message() << "round " << round << " node " << node);
            glm::dmat4 world = OracleWorld(h, node);
            glm::dmat4 inverse = glm::inverse(world);
            Vector3f p = RandomVector(rng, 2.0f);

            Matrix4x4f m;
            GetLocalToWorldMatrix(h, node, m);
            EXPECT_LT(Difference(m, world), 2e-4);
            GetWorldToLocalMatrix(h, node, m);
            EXPECT_LT(Difference(m, inverse), 2e-4);
            // The upper left 3x3 part of the world matrix holds rotation and scale together,
            // including any shear from non-uniform ancestors.
            EXPECT_LT(Difference(GetWorldRotationAndScale(h, node), glm::dmat3(world)), 2e-4);

            EXPECT_LT(Difference(GetPosition(h, node), glm::dvec3(world[3])), 2e-4);
            EXPECT_LT(Difference(TransformPoint(h, node, p), glm::dvec3(world * glm::dvec4(ToGlm(p), 1.0))), 2e-4);
            // A vector takes rotation and scale but no translation, so the 3x3 part is the
            // reference; a point goes in with w = 1 and picks up the translation column.
            EXPECT_LT(Difference(TransformVector(h, node, p), glm::dmat3(world) * ToGlm(p)), 2e-4);
            EXPECT_LT(Difference(InverseTransformPoint(h, node, p), glm::dvec3(inverse * glm::dvec4(ToGlm(p), 1.0))), 2e-4);
            EXPECT_LT(Difference(InverseTransformVector(h, node, p), glm::dmat3(inverse) * ToGlm(p)), 2e-4);

            // Directions ignore scale magnitudes, so the full world matrix is no reference for
            // them. The way there and back has to return the input, with its length, even under
            // mirrored ancestors.
            Vector3f direction = InverseTransformDirection(h, node, TransformDirection(h, node, p));
            EXPECT_LT(Difference(direction, ToGlm(p)), 1e-4);
        }
    }
}

TEST(TransformWorldMath, WorldRotationIsTheProductOfRotationsWithoutMirrors)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 30; ++round)
    {
        TestHierarchyBlock block(RandomTreeParents(rng, 1 + round % 7));
        // Without negative scales no mirror can reverse a turn, so the plain product of the local
        // rotations is the whole answer, however non-uniform the scales are.
        Randomize(block, rng, kPositiveScale);
        const TransformHierarchy& h = block.Get();
        for (uint32_t node = 0; node < block.Count(); ++node)
        {
            glm::dquat expected(1.0, 0.0, 0.0, 0.0);
            for (int32_t n = static_cast<int32_t>(node); n >= 0; n = h.parentIndex[n])
            {
                const float* r = h.localPoses[n].rotation;
                // The walk goes upwards, so each further ancestor is multiplied on the left, as in
                // OracleWorld.
                expected = glm::dquat(r[3], r[0], r[1], r[2]) * expected;
            }
            Quaternionf q = GetRotation(h, node);
            Quaternionf e(static_cast<float>(expected.x), static_cast<float>(expected.y),
                          static_cast<float>(expected.z), static_cast<float>(expected.w));
            EXPECT_TRUE(SameRotation(q, e, 1e-5f)) << round << " " << node;

            Vector3f position;
            Quaternionf rotation;
            GetPositionAndRotation(h, node, position, rotation);
            // The combined getter has to agree with the two single ones under EXPECT_EQ, not
            // merely within a tolerance.
            EXPECT_EQ(position, GetPosition(h, node));
            EXPECT_EQ(rotation, q);
        }
    }
}

// With one scale magnitude per node (signs free), the world rotation-scale
// matrix is a proper rotation times a diagonal: GetRotation must be that
// rotation, GetLossyScale the diagonal, and a direction turns as the matrix
// does without the node's own scale and the ancestors' magnitudes.
TEST(TransformWorldMath, MirroredParentsKeepProperWorldRotations)
{
    std::mt19937 rng(23);
    for (int round = 0; round < 40; ++round)
    {
        TestHierarchyBlock block(RandomTreeParents(rng, 1 + round % 8));
        Randomize(block, rng, kUniformMagnitude);
        const TransformHierarchy& h = block.Get();
        for (uint32_t node = 0; node < block.Count(); ++node)
        {
            SCOPED_TRACE(testing::Message() << "round " << round << " node " << node);
            glm::dmat3 world(OracleWorld(h, node));
            Quaternionf rotation = GetRotation(h, node);
            // The transpose below is the inverse of the rotation only if the quaternion has unit
            // length.
            EXPECT_NEAR(Magnitude(rotation), 1.0f, 1e-5f);
            // If world = R * D, then transpose(R) * world = D. Anything left off the diagonal
            // means that GetRotation returned a different rotation, and the diagonal itself is the
            // signed scale that GetLossyScale has to report.
            glm::dmat3 residual = glm::transpose(RotationMatrix(rotation)) * world;
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                {
                    if (r != c)
                    {
                        EXPECT_NEAR(residual[c][r], 0.0, 2e-4) << r << "," << c;
                    }
                }
            Vector3f lossy = GetLossyScale(h, node);
            EXPECT_LT(Difference(lossy, glm::dvec3(residual[0][0], residual[1][1], residual[2][2])), 2e-4);

            double ancestorMagnitude = 1.0;
            // The x component is enough, because this kind of scale has the same magnitude on all
            // three axes.
            for (int32_t a = h.parentIndex[node]; a >= 0; a = h.parentIndex[a])
                ancestorMagnitude *= std::fabs(h.localPoses[a].scale[0]);
            Vector3f d = RandomVector(rng, 1.0f);
            // Dividing by the node's own scale cancels it inside the world matrix, signs included.
            // After the division by the ancestors' magnitudes, only rotations and the ancestors'
            // signs still act on d.
            glm::dvec3 unscaled = ToGlm(d) / ToGlm(h.localPoses[node].GetScale());
            EXPECT_LT(Difference(TransformDirection(h, node, d), world * unscaled / ancestorMagnitude), 2e-4);
        }
    }
}

TEST(TransformWorldMath, MirroredParentFlipsTheChildsTurnAndDirection)
{
    TestHierarchyBlock block(TestHierarchyBlock::ChainParents(2));
    block.SetPose(0, Vector3f::zero, Quaternionf::identity, Vector3f(-1, 1, 1));
    block.SetPose(1, Vector3f(1, 0, 0), AxisAngleToQuaternion(Vector3f::yAxis, kPi / 2), Vector3f::one);
    const TransformHierarchy& h = block.Get();

    // World is M * R with M the mirror in x, which equals (M * R * M) * M. Conjugating by M
    // reverses turns about y and z and keeps turns about x, so +90 degrees about y becomes -90.
    EXPECT_TRUE(SameRotation(GetRotation(h, 1), AxisAngleToQuaternion(Vector3f::yAxis, -kPi / 2), 1e-6f));
    EXPECT_EQ(GetPosition(h, 1), Vector3f(-1, 0, 0));
    // The child's own turn takes z to x; the mirror then negates x.
    EXPECT_TRUE(CompareApproximately(TransformDirection(h, 1, Vector3f::zAxis), Vector3f(-1, 0, 0), 1e-6f));
    // The quarter turn about y maps (x, y, z) to (z, y, -x), so (1, 2, 3) becomes (3, 2, -1), and
    // the mirror then gives (-3, 2, -1).
    EXPECT_TRUE(CompareApproximately(TransformDirection(h, 1, Vector3f(1, 2, 3)), Vector3f(-3, 2, -1), 1e-6f));
    // A node's own mirror does not act on its directions.
    EXPECT_EQ(TransformDirection(h, 0, Vector3f(1, 2, 3)), Vector3f(1, 2, 3));
}

TEST(TransformWorldMath, ZeroScaleInvertsToZeroAndDoesNotMirror)
{
    TestHierarchyBlock block(TestHierarchyBlock::ChainParents(2));
    // A zero scale has no inverse; the expected values below treat its reciprocal as 0, so the
    // flattened axis maps to 0 instead of to infinity or NaN.
    block.SetPose(0, Vector3f(0, 5, 0), Quaternionf::identity, Vector3f(2, 0, 1));
    block.SetPose(1, Vector3f(1, 1, 1), Quaternionf::identity, Vector3f(1, -0.0f, 1));
    const TransformHierarchy& h = block.Get();

    Matrix4x4f m;
    GetWorldToLocalMatrix(h, 1, m);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(m[i])) << i;
    // The y row vanishes because y is flattened by both nodes, while the last row has to stay that
    // of an affine matrix.
    EXPECT_EQ(m.GetRow(1), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(m.GetRow(3), Vector4f(0, 0, 0, 1));

    Vector3f local = InverseTransformPoint(h, 0, Vector3f(4, 9, 3));
    // Subtracting the position gives (4, 4, 3); dividing by the scale (2, 0, 1), with the zero
    // axis giving 0, leaves (2, 0, 3).
    EXPECT_EQ(local, Vector3f(2, 0, 3));
    EXPECT_EQ(InverseTransformVector(h, 1, Vector3f(2, 7, 2)), Vector3f(1, 0, 2));
    // Neither 0 nor -0 counts as mirrored for directions.
    EXPECT_EQ(TransformDirection(h, 1, Vector3f(1, 2, 3)), Vector3f(1, 2, 3));
    EXPECT_EQ(InverseTransformDirection(h, 1, Vector3f(1, 2, 3)), Vector3f(1, 2, 3));
}

TEST(TransformWorldMath, RootWorldValuesAreItsLocalValuesAndSettersStoreDirectly)
{
    TestHierarchyBlock block(TestHierarchyBlock::ChainParents(1));
    Quaternionf q = AxisAngleToQuaternion(Vector3f::zAxis, 0.5f);
    block.SetPose(0, Vector3f(1, 2, 3), q, Vector3f(2, 3, 4));
    TransformHierarchy& h = block.Get();

    // With no parent to walk through, the world position and rotation are the stored local ones.
    EXPECT_EQ(GetPosition(h, 0), Vector3f(1, 2, 3));
    EXPECT_EQ(GetRotation(h, 0), q);

    Quaternionf r = AxisAngleToQuaternion(Vector3f::xAxis, 1.25f);
    EXPECT_TRUE(SetPositionAndRotation(h, 0, Vector3f(-4, 5, 6), r));
    EXPECT_EQ(h.localPoses[0].GetPosition(), Vector3f(-4, 5, 6));
    // The rotation gets a small tolerance because the setter normalises it, which can round the
    // last bits; the positions are compared with EXPECT_EQ.
    EXPECT_TRUE(SameRotation(h.localPoses[0].GetRotation(), r, 1e-7f));
    EXPECT_TRUE(SetPosition(h, 0, Vector3f(7, 8, 9)));
    EXPECT_EQ(h.localPoses[0].GetPosition(), Vector3f(7, 8, 9));
}

TEST(TransformWorldMath, WorldSettersRoundTripThroughRandomParents)
{
    std::mt19937 rng(41);
    for (int round = 0; round < 40; ++round)
    {
        // Chains have 2 to 8 nodes, so the last node has a parent and node - 1 below is valid.
        const int count = 2 + round % 7;
        TestHierarchyBlock block(TestHierarchyBlock::ChainParents(count));
        Randomize(block, rng, round % 2 == 0 ? kUniformMagnitude : kAnyScale);
        TransformHierarchy& h = block.Get();
        const uint32_t node = static_cast<uint32_t>(count - 1);
        SCOPED_TRACE(testing::Message() << "round " << round);

        // Setting the rotation that GetRotation returns keeps the local one.
        Quaternionf before = h.localPoses[node].GetRotation();
        // The setter must undo exactly the mirror handling of the getter. If they disagreed about
        // which axes a negative ancestor reverses, the local rotation would come back changed.
        SetRotation(h, node, GetRotation(h, node));
        EXPECT_TRUE(SameRotation(h.localPoses[node].GetRotation(), before, 1e-5f));

        // A world position lands where the matrix product says.
        Vector3f target = RandomVector(rng, 4.0f);
        SetPosition(h, node, target);
        EXPECT_LT(Difference(GetPosition(h, node), ToGlm(target)), 2e-4);

        Quaternionf rotation = RandomRotation(rng);
        target = RandomVector(rng, 4.0f);
        SetPositionAndRotation(h, node, target, rotation);
        Vector3f p;
        Quaternionf q;
        GetPositionAndRotation(h, node, p, q);
        EXPECT_LT(Difference(p, ToGlm(target)), 2e-4);
        EXPECT_TRUE(SameRotation(q, rotation, 1e-4f));

        // The conversion that the setters use, checked against the matrix
        // inverse for positions and by the way back for rotations.
        Vector3f convertedPosition = target;
        Quaternionf convertedRotation = rotation;
        // Both arguments are converted in place, from world space into the space of node - 1, the
        // parent in a chain. The results are therefore the local pose that the setter has just
        // stored.
        InverseTransformPositionAndRotation(h, node - 1, convertedPosition, convertedRotation);
        glm::dvec4 expected = glm::inverse(OracleWorld(h, node - 1)) * glm::dvec4(ToGlm(target), 1.0);
        EXPECT_LT(Difference(convertedPosition, glm::dvec3(expected)), 2e-4);
        EXPECT_TRUE(SameRotation(convertedRotation, h.localPoses[node].GetRotation(), 1e-4f));
    }
}

TEST(TransformWorldMath, RotateAroundAxisTurnsTheWorldRotation)
{
    std::mt19937 rng(5);
    TestHierarchyBlock block(TestHierarchyBlock::ChainParents(3));
    Randomize(block, rng, kUniformMagnitude);
    TransformHierarchy& h = block.Get();

    Quaternionf before = GetRotation(h, 2);
    // The axis has length 3 and the expected value uses the unit axis, so the length must not
    // change the angle.
    EXPECT_TRUE(RotateAroundAxis(h, 2, Vector3f(0, 3, 0), 0.75f));
    // The turn stands on the left because it acts in world space, after the existing rotation.
    EXPECT_TRUE(SameRotation(GetRotation(h, 2), AxisAngleToQuaternion(Vector3f::yAxis, 0.75f) * before, 1e-5f));

    struct Case
    {
        Vector3f axis;
        float angle;
    };
    // None of these may turn the node: an axis of zero length, one too short to give a usable
    // direction, and a zero angle with a valid axis.
    const Case noTurns[] = {{Vector3f::zero, 1.0f}, {Vector3f(1e-16f, 0, 0), 2.0f}, {Vector3f(1, 2, 3), 0.0f}};
    for (const Case& c : noTurns)
    {
        Quaternionf local = h.localPoses[2].GetRotation();
        RotateAroundAxis(h, 2, c.axis, c.angle);
        EXPECT_TRUE(SameRotation(h.localPoses[2].GetRotation(), local, 1e-5f)) << c.axis.x << " " << c.angle;
    }
}

TEST(TransformWorldMath, SettersNormaliseAndCompareExactly)
{
    TestHierarchyBlock block(TestHierarchyBlock::ChainParents(2));
    TransformHierarchy& h = block.Get();

    // The setter stores a unit quaternion, so (0, 0, 2, 0) becomes (0, 0, 1, 0), half a turn about
    // z.
    EXPECT_TRUE(SetRotation(h, 1, Quaternionf(0, 0, 2, 0)));
    EXPECT_EQ(h.localPoses[1].GetRotation(), Quaternionf(0, 0, 1, 0));
    // The comparison has to use the normalised value: the raw (0, 0, 2, 0) differs from the stored
    // (0, 0, 1, 0) and would be reported as a change.
    EXPECT_FALSE(SetRotation(h, 1, Quaternionf(0, 0, 2, 0)));
    // A zero rotation becomes the identity.
    EXPECT_TRUE(SetRotation(h, 1, Quaternionf(0, 0, 0, 0)));
    EXPECT_EQ(h.localPoses[1].GetRotation(), Quaternionf::identity);

    EXPECT_FALSE(SetPosition(h, 1, Vector3f::zero));
    const float nan = std::nanf("");
    // NaN compares unequal even to itself, so repeating the same call still counts as a change.
    EXPECT_TRUE(SetPosition(h, 1, Vector3f(nan, 0, 0)));
    EXPECT_TRUE(SetPosition(h, 1, Vector3f(nan, 0, 0)));
}

// Node 0 with children 1 (with child 2) and 3; every node watches systems
// 0x0F. Position systems 0x1, rotation 0x2, scale 0x4.
class TransformWorldMathMarking : public testing::Test
{
protected:
    TransformWorldMathMarking() : m_Block({-1, 0, 1, 0})
    {
        TransformHierarchy& h = m_Block.Get();
        // Each kind of change gets its own bit, so a mask tells which kinds were marked: 0x3 is
        // position and rotation.
        h.positionSystems = 0x1;
        h.rotationSystems = 0x2;
        h.scaleSystems = 0x4;
        for (uint32_t i = 0; i < 4; ++i)
            h.watchingSystems[i] = 0x0F;
        // Node 2 leaves out the position bit, which shows that a mark is limited to the systems a
        // node watches.
        h.watchingSystems[2] = 0x0E;
    }

    std::vector<uint64_t> Changed()
    {
        TransformHierarchy& h = m_Block.Get();
        return std::vector<uint64_t>(h.changedSystems, h.changedSystems + 4);
    }

    // Has to run between steps, since marks from an earlier setter would otherwise show up in the
    // next expectation. Both the masks per node and their union changedAny are reset.
    void ClearChanges()
    {
        TransformHierarchy& h = m_Block.Get();
        for (uint32_t i = 0; i < 4; ++i)
            h.changedSystems[i] = 0;
        h.changedAny = 0;
    }

    TestHierarchyBlock m_Block;
};

TEST_F(TransformWorldMathMarking, SettersMarkTheirSystemsOnTheSubtreeOnly)
{
    TransformHierarchy& h = m_Block.Get();
    EXPECT_TRUE(SetPosition(h, 1, Vector3f(1, 0, 0)));
    // Nodes 0 and 3 lie outside the subtree of node 1 and stay at 0.
    EXPECT_EQ(Changed(), (std::vector<uint64_t>{0, 0x1, 0, 0})) << "node 2 does not watch the position system";
    EXPECT_EQ(h.changedAny, 0x1u);

    ClearChanges();
    EXPECT_FALSE(SetPosition(h, 1, Vector3f(1, 0, 0)));
    EXPECT_EQ(Changed(), (std::vector<uint64_t>{0, 0, 0, 0}));
    EXPECT_EQ(h.changedAny, 0u);

    // Half a turn about x: exact in floats, so that setting it again compares equal.
    EXPECT_TRUE(SetRotation(h, 1, Quaternionf(1, 0, 0, 0)));
    // A rotation marks the position systems as well, since turning a node can move its
    // descendants. Node 1 gets 0x1 | 0x2 = 0x3, and node 2 keeps 0x3 & 0x0E = 0x2.
    EXPECT_EQ(Changed(), (std::vector<uint64_t>{0, 0x3, 0x2, 0}));

    ClearChanges();
    // Only the position changes: the rotation systems stay clean.
    EXPECT_TRUE(SetPositionAndRotation(h, 1, Vector3f(2, 0, 0), GetRotation(h, 1)));
    EXPECT_EQ(Changed(), (std::vector<uint64_t>{0, 0x1, 0, 0}));

    ClearChanges();
    EXPECT_TRUE(RotateAroundAxis(h, 0, Vector3f::zAxis, 1.0f));
    // Turning the root reaches all four nodes, and node 2 again lacks the position bit.
    EXPECT_EQ(Changed(), (std::vector<uint64_t>{0x3, 0x3, 0x2, 0x3}));
    EXPECT_EQ(h.changedAny, 0x3u);
}

TEST_F(TransformWorldMathMarking, WorldPlacementWithScaleMarksScaleAndRetypes)
{
    TransformHierarchy& h = m_Block.Get();
    m_Block.SetPose(0, Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f::zAxis, 0.3f), Vector3f(2, 2, 2));

    // Placing the node again where it already is changes nothing.
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(h, 1, p, q);
    Matrix3x3f w = GetWorldRotationAndScale(h, 1);
    // Converting to world and back can round the stored local values, so this first call may still
    // change them. The marks are cleared after it, and the identical second call must find nothing
    // to do.
    SetWorldPositionRotationAndScale(h, 1, p, q, w);
    ClearChanges();
    EXPECT_FALSE(SetWorldPositionRotationAndScale(h, 1, p, q, w));
    EXPECT_EQ(Changed(), (std::vector<uint64_t>{0, 0, 0, 0}));

    // A world scale of 6 along every axis under a parent of 2 is a local 3.
    Matrix3x3f scaled = w;
    // Multiplying the whole matrix changes its scale but not its rotation, so it still fits the
    // unchanged q.
    scaled *= 3.0f;
    EXPECT_TRUE(SetWorldPositionRotationAndScale(h, 1, p, q, scaled));
    EXPECT_TRUE(CompareApproximately(h.localPoses[1].GetScale(), Vector3f(3, 3, 3), 1e-5f));
    EXPECT_EQ(h.typeFlags[1], static_cast<uint32_t>(kUniformScaleTransform));
    // The new scale marks position, rotation and scale systems, 0x7 on node 1; the mask 0x0E of
    // node 2 leaves 0x6.
    EXPECT_EQ(Changed(), (std::vector<uint64_t>{0, 0x7, 0x6, 0}));
}

// Placing a node at another node's world placement (as cloning does) gives
// it the same world matrix, whatever its own parents.
TEST(TransformWorldMath, WorldPlacementCopiesTheWorldMatrixAcrossHierarchies)
{
    std::mt19937 rng(17);
    for (int round = 0; round < 30; ++round)
    {
        TestHierarchyBlock source(TestHierarchyBlock::ChainParents(1 + round % 5));
        TestHierarchyBlock target(TestHierarchyBlock::ChainParents(1 + round % 4));
        // Both chains use one magnitude per node. The target stores a scale per axis and could not
        // reproduce a sheared matrix from the source.
        Randomize(source, rng, kUniformMagnitude);
        Randomize(target, rng, kUniformMagnitude);
        const uint32_t from = source.Count() - 1;
        const uint32_t to = target.Count() - 1;
        const TransformHierarchy& s = source.Get();
        TransformHierarchy& t = target.Get();

        SetWorldPositionRotationAndScale(t, to, GetPosition(s, from), GetRotation(s, from), GetWorldRotationAndScale(s, from));
        Matrix4x4f placed;
        GetLocalToWorldMatrix(t, to, placed);
        EXPECT_LT(Difference(placed, OracleWorld(s, from)), 5e-4) << round;
        // The cached type flags have to follow the scale that the setter computed, not the one set
        // by Randomize.
        EXPECT_EQ(t.typeFlags[to], ComputeTransformType(t.localPoses[to].GetScale()));
    }
}

TEST(TransformWorldMath, NoScaleMatricesAreTheWorldRotationAndPosition)
{
    std::mt19937 rng(3);
    TestHierarchyBlock block(TestHierarchyBlock::ChainParents(4));
    Randomize(block, rng, kAnyScale);
    const TransformHierarchy& h = block.Get();

    Matrix4x4f m;
    GetLocalToWorldMatrixNoScale(h, 3, m);
    glm::dmat4 expected(RotationMatrix(GetRotation(h, 3)));
    // Scale is missing from the 3x3 part only. The translation is the real world position, which
    // the ancestors' scales still influence.
    expected[3] = glm::dvec4(ToGlm(GetPosition(h, 3)), 1.0);
    EXPECT_LT(Difference(m, expected), 1e-5);
    GetWorldToLocalMatrixNoScale(h, 3, m);
    EXPECT_LT(Difference(m, glm::inverse(expected)), 1e-4);
}

// Chains deeper than one block of the root-first walk must still convert in
// root-first order.
TEST(TransformWorldMath, DeepChainsConvertRootFirst)
{
    std::mt19937 rng(29);
    // Three depths lie right around 64, and 200 goes far past it. Order matters because the
    // inverse of L0 * L1 is inverse(L1) * inverse(L0): the root has to be undone first.
    const int depths[] = {63, 64, 65, 200};
    for (int depth : depths)
    {
        TestHierarchyBlock block(TestHierarchyBlock::ChainParents(depth));
        // Unit scales keep the numbers usable, as a factor of 1.4 per level would reach about
        // 10^29 over 200 levels.
        for (int i = 0; i < depth; ++i)
            block.SetPose(i, RandomVector(rng, 1.0f), RandomRotation(rng), Vector3f::one);
        const TransformHierarchy& h = block.Get();
        const uint32_t node = static_cast<uint32_t>(depth - 1);
        Vector3f p(1, 2, 3);
        glm::dmat4 inverse = glm::inverse(OracleWorld(h, node));
        // The tolerances are wider than in the other tests because float rounding adds up along
        // the chain.
        EXPECT_LT(Difference(InverseTransformPoint(h, node, p), glm::dvec3(inverse * glm::dvec4(ToGlm(p), 1.0))), 5e-3) << depth;
        EXPECT_LT(Difference(InverseTransformDirection(h, node, TransformDirection(h, node, p)), ToGlm(p)), 1e-3) << depth;
    }
}

TEST(TransformWorldMath, TransformTypeOfScale)
{
    struct Case
    {
        Vector3f scale;
        uint32_t expected;
    };
    // The expected values are bit flags, 6 being 2 | 4. Two mirrors cancel out, so (-1, -1, 1) is
    // 2, while three leave an odd count and (-2, -2, -2) is 6, non-uniform despite equal
    // magnitudes. A difference of 0.00005 still counts as equal. Negative zero counts as negative
    // here, although it does not mirror directions.
    const Case cases[] = {
        {Vector3f(1, 1, 1), 0},           {Vector3f(2, 2, 2), 1},        {Vector3f(1, 1.00005f, 1), 0},
        {Vector3f(2, 1, 1), 2},           {Vector3f(-1, 1, 1), 6},       {Vector3f(-1, -1, 1), 2},
        {Vector3f(-2, -2, -2), 6},        {Vector3f(-0.0f, 1, 1), 6},    {Vector3f(1.5f, 1.5f, 1.00005f), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeTransformType(c.scale), c.expected) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
}

// Transform's world operations on real transforms: a root A, its child B and
// B's child C, linked through the parent links and given local poses, so that
// the block is built by the transforms themselves.
class TransformWorldOperations : public testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClassesForTests();
        for (Transform*& t : m_Transforms)
        {
            t = static_cast<Transform*>(Object::Produce(TypeOf<Transform>(), TypeOf<Transform>(), kInstanceIDNone,
                                                        kMemBaseObject, kCreateObjectDefault));
            // A failure leaves SetUp at once; the remaining pointers are still null, and TearDown,
            // which runs even then, skips them.
            ASSERT_NE(t, nullptr);
        }
        m_Transforms[1]->SetParentLink(m_Transforms[0]);
        m_Transforms[2]->SetParentLink(m_Transforms[1]);
        m_Transforms[0]->SetLocalPositionRotationScale(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f::zAxis, 0.5f),
                                                       Vector3f(2, 2, 2));
        m_Transforms[1]->SetLocalPositionRotationScale(Vector3f(0, 1, 0), AxisAngleToQuaternion(Vector3f::xAxis, 1.0f),
                                                       Vector3f(-1, 1, 1));
        m_Transforms[2]->SetLocalPositionRotationScale(Vector3f(3, 0, 1), AxisAngleToQuaternion(Vector3f::yAxis, 0.25f),
                                                       Vector3f(1, 3, 1));
    }

    void TearDown() override
    {
        // Goes from C to A, so that a child is destroyed before its parent.
        for (int i = 2; i >= 0; --i)
        {
            if (m_Transforms[i] != nullptr)
                DestroySingleObject(m_Transforms[i]);
        }
    }

    Transform* m_Transforms[3] = {};
};

TEST_F(TransformWorldOperations, QueriesForwardToTheNodesWalk)
{
    Transform& c = *m_Transforms[2];
    TransformNodeRef ref = c.GetTransformAccess();
    ASSERT_NE(ref.hierarchy, nullptr);
    const TransformHierarchy& h = *ref.hierarchy;
    const uint32_t node = ref.nodeIndex;

    Matrix4x4f m;
    c.GetLocalToWorldMatrix(m);
    EXPECT_LT(Difference(m, OracleWorld(h, node)), 1e-4);
    EXPECT_LT(Difference(c.GetLocalToWorldMatrix(), OracleWorld(h, node)), 1e-4);
    EXPECT_LT(Difference(c.GetWorldToLocalMatrix(), glm::inverse(OracleWorld(h, node))), 1e-4);
    // The member functions must return what the free functions give for this node, so these are
    // compared without a tolerance.
    EXPECT_EQ(c.GetPosition(), GetPosition(h, node));
    EXPECT_EQ(c.GetRotation(), GetRotation(h, node));
    EXPECT_EQ(c.GetLossyScale(), GetLossyScale(h, node));
    Vector3f p(1, -2, 0.5f);
    EXPECT_EQ(c.TransformPoint(p), TransformPoint(h, node, p));
    EXPECT_EQ(c.InverseTransformDirection(p), InverseTransformDirection(h, node, p));
    // Mirrored and non-uniform: non-uniform, and the one mirror makes it odd.
    EXPECT_EQ(c.GetTransformType(), static_cast<uint32_t>(kNonUniformScaleTransform | kOddNegativeScaleTransform));
}

TEST_F(TransformWorldOperations, WorldSettersLandAndQuietOnesLeaveNothingPending)
{
    Transform& c = *m_Transforms[2];
    TransformNodeRef ref = c.GetTransformAccess();
    // A quiet local change leaves its pending flag; the notifying world
    // setter's delivery then consumes it.
    c.SetLocalScale(Vector3f(1, 2, 1));
    EXPECT_EQ(ref.hierarchy->pendingFlags[ref.nodeIndex], kScaleChanged);
    c.SetPosition(Vector3f(5, 6, 7));
    EXPECT_TRUE(CompareApproximately(c.GetPosition(), Vector3f(5, 6, 7), 1e-4f));
    EXPECT_EQ(ref.hierarchy->pendingFlags[ref.nodeIndex], 0) << "SetPosition delivers";

    Quaternionf rotation = AxisAngleToQuaternion(Normalize(Vector3f(1, 1, 0)), 2.0f);
    c.SetPositionQuiet(Vector3f(-1, 0, 2));
    c.SetRotationQuiet(rotation);
    // Starts from the 0 checked above, so a flag left by either quiet world setter would show
    // here.
    EXPECT_EQ(ref.hierarchy->pendingFlags[ref.nodeIndex], 0);
    // The rotation was set after the position, so this also shows that turning a node leaves its
    // own world position in place.
    EXPECT_TRUE(CompareApproximately(c.GetPosition(), Vector3f(-1, 0, 2), 1e-4f));
    EXPECT_TRUE(SameRotation(c.GetRotation(), rotation, 1e-5f));

    c.SetPositionAndRotation(Vector3f(0, 0, 0), Quaternionf::identity);
    c.RotateAroundAxis(Vector3f::zAxis, kPi / 2);
    EXPECT_TRUE(SameRotation(c.GetRotation(), AxisAngleToQuaternion(Vector3f::zAxis, kPi / 2), 1e-5f));
    // The turn is about an axis through the node itself, so its position does not move.
    EXPECT_TRUE(CompareApproximately(c.GetPosition(), Vector3f::zero, 1e-4f));
}
