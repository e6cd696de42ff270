// Skeleton pose conversions against Eigen in double precision over random
// skeletons (parents below their nodes; translations, rotations and scales
// with negative lanes): whole and chain local-to-global, the chain back and
// the round trip, rotation-only chains, affine poses against Eigen's matrix
// products; and by hand the safe reciprocal, the mirrored global rotation,
// the index maps and the skeleton records.
#include "Runtime/Animation/Animus/SkeletonPose.h"

#include "Runtime/Animation/Animus/ControllerConstant.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
using namespace animus;

// The double precision counterpart of xform. A point is scaled first, then rotated, then moved.
struct RefX
{
    Eigen::Vector3d t;
    Eigen::Quaterniond q;
    Eigen::Vector3d s;
};

// a is the parent and b the child. With a parent at x = 1 of scale 2 and no rotation, a child at x
// = 3 lands at 1 + 2 * 3 = 7. Scales multiply lane by lane, and the rotations multiply with no
// correction for negative scale, unlike SkeletonNodeGlobalRotation, which is tested further down.
RefX RefMul(const RefX& a, const RefX& b)
{
    return RefX{a.t + a.q._transformVector(a.s.cwiseProduct(b.t)), a.q * b.q, a.s.cwiseProduct(b.s)};
}

Eigen::Quaterniond ToRef(const float4& q)
{
    // Eigen's constructor takes w first, while float4 keeps it last. Passing the lanes in storage
    // order would compile and give another rotation.
    return Eigen::Quaterniond(q.w, q.x, q.y, q.z);
}

RefX ToRef(const xform& x)
{
    return RefX{Eigen::Vector3d(x.t.x, x.t.y, x.t.z), ToRef(x.q), Eigen::Vector3d(x.s.x, x.s.y, x.s.z)};
}

Eigen::Matrix4d ToMatrix(const xform& x)
{
    Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
    // toRotationMatrix expects a unit quaternion, and the float lanes are only close to one, so it
    // is normalized first. The diagonal stands on the right so that scale acts before rotation.
    m.block<3, 3>(0, 0) = ToRef(x.q).normalized().toRotationMatrix() *
                          Eigen::Vector3d(x.s.x, x.s.y, x.s.z).asDiagonal();
    m.block<3, 1>(0, 3) = Eigen::Vector3d(x.t.x, x.t.y, x.t.z);
    return m;
}

::testing::AssertionResult Near(double actual, double expected)
{
    // The tolerance is absolute up to 1 and relative above: an expected 40 allows 4e-4, an
    // expected 0.001 allows 1e-5. A NaN fails the comparison and is reported as a failure.
    if (std::fabs(actual - expected) <= 1e-5 * std::max(1.0, std::fabs(expected)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " against " << expected;
}

// The sign of the dot product picks which of q and -q to compare with, so a result of the opposite
// sign passes as long as all four lanes are flipped together.
void ExpectNear(const float4& q, const Eigen::Quaterniond& r)
{
    // Either sign is the same rotation.
    const double sign = (q.x * r.x() + q.y * r.y() + q.z * r.z() + q.w * r.w()) < 0 ? -1.0 : 1.0;
    EXPECT_TRUE(Near(q.x, sign * r.x()));
    EXPECT_TRUE(Near(q.y, sign * r.y()));
    EXPECT_TRUE(Near(q.z, sign * r.z()));
    EXPECT_TRUE(Near(q.w, sign * r.w()));
}

void ExpectNear(const float3& v, const Eigen::Vector3d& r)
{
    EXPECT_TRUE(Near(v.x, r.x()));
    EXPECT_TRUE(Near(v.y, r.y()));
    EXPECT_TRUE(Near(v.z, r.z()));
}

// Scales are compared with their signs, so a mirrored lane has to come through as mirrored.
void ExpectNear(const xform& x, const RefX& r)
{
    ExpectNear(x.t, r.t);
    ExpectNear(x.q, r.q);
    ExpectNear(x.s, r.s);
}

class SkeletonConversionTest : public ::testing::TestWithParam<uint32_t>
{
protected:
    void SetUp() override
    {
        // The test parameter is the seed, so a failing skeleton can be built again by running the
        // same instance.
        std::mt19937 random(GetParam());
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        // Scale lanes stay well away from zero, because the way back to local divides by them.
        std::uniform_real_distribution<float> size(0.7f, 1.3f);
        skeleton = CreateSkeleton(kNodes, 0, allocator);
        ASSERT_NE(skeleton, nullptr);
        // Each parent is drawn from the nodes before its child, which lets one pass in index order
        // find every parent already done. Node 0 is skipped and keeps the -1 that a new node
        // starts with.
        for (uint32_t i = 1; i < kNodes; ++i)
            skeleton->m_Node.Get()[i].m_ParentId = int32_t(std::uniform_int_distribution<uint32_t>(0, i - 1)(random));
        local = CreateSkeletonPose(*skeleton, allocator);
        global = CreateSkeletonPose(*skeleton, allocator);
        back = CreateSkeletonPose(*skeleton, allocator);
        for (uint32_t i = 0; i < kNodes; ++i)
        {
            xform& x = local->m_X[i];
            x.t = float3{2.0f * unit(random), 2.0f * unit(random), 2.0f * unit(random), 0.0f};
            Eigen::Quaterniond q(unit(random), unit(random), unit(random), unit(random));
            q.normalize();
            x.q = float4{float(q.x()), float(q.y()), float(q.z()), float(q.w())};
            // The sign draw falls below -0.6 for 0.4 of a range of 2, so about one lane in five is
            // negative. Each call draws afresh, so the three lanes are independent.
            auto lane = [&] { return (unit(random) < -0.6f ? -1.0f : 1.0f) * size(random); };
            x.s = float3{lane(), lane(), lane(), 0.0f};
        }
        reference.resize(kNodes);
        // The root has no parent, so its global transform is its local one. The loop after it
        // reads just the entries that are already filled.
        reference[0] = ToRef(local->m_X[0]);
        for (uint32_t i = 1; i < kNodes; ++i)
            reference[i] = RefMul(reference[uint32_t(Parent(i))], ToRef(local->m_X[i]));
    }
    void TearDown() override
    {
        DestroySkeletonPose(back, allocator);
        DestroySkeletonPose(global, allocator);
        DestroySkeletonPose(local, allocator);
        DestroySkeleton(skeleton, allocator);
    }
    // Answers -1 for the root, which is what ends the walks up the chain in the tests.
    int32_t Parent(uint32_t i) const { return skeleton->m_Node.Get()[i].m_ParentId; }

    static constexpr uint32_t kNodes = 40;
    memory::AnimusAllocator allocator{kMemAnimation};
    Skeleton* skeleton = nullptr;
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;
    SkeletonPose* back = nullptr;
    std::vector<RefX> reference;
};

TEST_P(SkeletonConversionTest, WholeAndChainConversionsAgreeWithTheReferenceAndGoBack)
{
    SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
    for (uint32_t i = 0; i < kNodes; ++i)
    {
        SCOPED_TRACE(i);
        ExpectNear(global->m_X[i], reference[i]);
    }

    // The deepest node's chain from the root, into a pose that held nothing.
    SkeletonPose* chain = CreateSkeletonPose(*skeleton, allocator);
    // No node has a parent index above its own, so the last node cannot be anyone's parent and is
    // a true leaf in every random skeleton.
    const int32_t leaf = int32_t(kNodes - 1);
    SkeletonPoseLocalToGlobalPartial(*skeleton, *local, *chain, leaf, 0);
    // The body runs for the root too, since the walk stops only once it has stepped to -1.
    for (int32_t n = leaf; n != -1; n = Parent(uint32_t(n)))
    {
        SCOPED_TRACE(n);
        ExpectNear(chain->m_X[uint32_t(n)], reference[uint32_t(n)]);
    }
    // Nodes off the chain are left alone.
    for (uint32_t i = 0; i < kNodes; ++i)
    {
        bool onChain = false;
        for (int32_t n = leaf; n != -1; n = Parent(uint32_t(n)))
            onChain |= uint32_t(n) == i;
        if (!onChain)
        {
            // A new pose holds zero translations and the random ones are practically never exactly
            // zero, so a zero here means that the node was not written.
            EXPECT_EQ(chain->m_X[i].t.x, 0.0f);
        }
    }
    DestroySkeletonPose(chain, allocator);

    // Back to local, node by node: the start again.
    for (uint32_t i = 0; i < kNodes; ++i)
        SkeletonPoseGlobalToLocalPartial(*skeleton, *global, *back, int32_t(i), int32_t(i));
    // The loop before this one passed each node as both ends of the chain, which converts that
    // node alone. It read from the untouched global pose, so the order of the nodes did not matter
    // there.
    for (uint32_t i = 0; i < kNodes; ++i)
    {
        SCOPED_TRACE(i);
        ExpectNear(back->m_X[i], ToRef(local->m_X[i]));
    }
    // And the leaf's whole chain in place, from child to parent.
    SkeletonPoseCopy(*global, *back);
    // Source and destination are one pose, so the order matters. In a chain 0, 5, 39, node 39
    // needs the global transform of 5, which is gone once 5 has been made local.
    SkeletonPoseGlobalToLocalPartial(*skeleton, *back, *back, leaf, 0);
    for (int32_t n = leaf; n != -1; n = Parent(uint32_t(n)))
        ExpectNear(back->m_X[uint32_t(n)], ToRef(local->m_X[uint32_t(n)]));
}

TEST_P(SkeletonConversionTest, RotationChainsNormalizeEachProduct)
{
    const int32_t leaf = int32_t(kNodes - 1);
    // Rotations a little off unit length: only the products are normalized.
    for (uint32_t i = 0; i < kNodes; ++i)
        local->m_X[i].q = Scale4(local->m_X[i].q, 1.01f);
    // The global pose is still as created, which lets the check in the loop below see whether
    // translations were written.
    SkeletonPoseLocalToGlobalRotationPartial(*skeleton, *local, *global, leaf, 0);
    std::vector<Eigen::Quaterniond> expected(kNodes);
    // Each node is put in at the front while walking up, so the path reads from root to leaf and
    // the parent's expected value is ready when its child needs it.
    std::vector<int32_t> path;
    for (int32_t n = leaf; n != -1; n = Parent(uint32_t(n)))
        path.insert(path.begin(), n);
    for (size_t k = 0; k < path.size(); ++k)
    {
        const uint32_t n = uint32_t(path[k]);
        // The root is copied as it is and keeps its length of 1.01. The next product has length
        // 1.01 * 1.01 = 1.0201 and is brought back to 1, and so is each one after it.
        expected[n] = k == 0 ? ToRef(local->m_X[n].q) : (expected[uint32_t(path[k - 1])] * ToRef(local->m_X[n].q)).normalized();
        SCOPED_TRACE(n);
        ExpectNear(global->m_X[n].q, expected[n]);
        EXPECT_EQ(global->m_X[n].t.x, 0.0f) << "translations are not touched";
    }
    SkeletonPoseGlobalToLocalRotationPartial(*skeleton, *global, *back, leaf, 0);
    // Starts at 1 because the formula needs a parent.
    for (size_t k = 1; k < path.size(); ++k)
    {
        const uint32_t n = uint32_t(path[k]);
        // The global root still has length 1.01, so its conjugate is not quite its inverse;
        // normalizing takes that length out. The result is therefore a unit rotation and not the
        // scaled local one put in at the start.
        ExpectNear(back->m_X[n].q, (ToRef(global->m_X[uint32_t(path[k - 1])].q).conjugate() *
                                    ToRef(global->m_X[n].q)).normalized());
    }
}

TEST_P(SkeletonConversionTest, AffinePosesAreTheMatrixProducts)
{
    // Matrices are checked apart from the poses, because a rotated child under an uneven scale
    // becomes sheared, which separate translation, rotation and scale lanes cannot hold.
    SkeletonAffinePose* affine = CreateSkeletonAffinePose(*skeleton, allocator);
    SkeletonAffinePose* affineGlobal = CreateSkeletonAffinePose(*skeleton, allocator);
    SkeletonPoseToAffine(*local, *affine);
    SkeletonAffineLocalToGlobal(*skeleton, *affine, *affineGlobal);
    std::vector<Eigen::Matrix4d> expected(kNodes);
    for (uint32_t i = 0; i < kNodes; ++i)
    {
        // The parent's matrix stands on the left, so a point passes through the child first. As
        // parents come earlier, their products are already complete.
        expected[i] = i == 0 ? ToMatrix(local->m_X[0]) : expected[uint32_t(Parent(i))] * ToMatrix(local->m_X[i]);
        SCOPED_TRACE(i);
        for (int c = 0; c < 4; ++c)
        {
            // The pose stores columns, so c picks the column and x, y, z are its rows 0 to 2. The
            // fourth lane is not compared.
            const float4& column = affineGlobal->m_X[i].m_Col[c];
            EXPECT_TRUE(Near(column.x, expected[i](0, c)));
            EXPECT_TRUE(Near(column.y, expected[i](1, c)));
            EXPECT_TRUE(Near(column.z, expected[i](2, c)));
        }
    }
    DestroySkeletonAffinePose(affineGlobal, allocator);
    DestroySkeletonAffinePose(affine, allocator);
}

// Four seeds, each run through the three parameterized tests above.
INSTANTIATE_TEST_SUITE_P(RandomSkeletons, SkeletonConversionTest, ::testing::Values(1u, 2u, 3u, 4u));

// A two-node skeleton: a root and its child.
struct TwoNodes
{
    TwoNodes()
    {
        skeleton = CreateSkeleton(2, 0, allocator);
        // A new node starts with parent -1, so the link from child to root has to be set by hand.
        skeleton->m_Node.Get()[1].m_ParentId = 0;
        local = CreateSkeletonPose(*skeleton, allocator);
        global = CreateSkeletonPose(*skeleton, allocator);
    }
    ~TwoNodes()
    {
        DestroySkeletonPose(global, allocator);
        DestroySkeletonPose(local, allocator);
        DestroySkeleton(skeleton, allocator);
    }
    memory::AnimusAllocator allocator{kMemAnimation};
    Skeleton* skeleton;
    SkeletonPose* local;
    SkeletonPose* global;
};

TEST(SkeletonPoseRules, ATinyParentScaleGivesZeroLanesAndMirroredAncestorsFlipTheRotation)
{
    TwoNodes rig;
    // A parent scale lane below 1e-9: 0 in that lane, never an infinity.
    rig.global->m_X[0].s = float3{1e-10f, 2.0f, 1.0f, 0.0f};
    // The parent has no rotation or offset, so the lanes can be followed by hand. Its scale
    // (1e-10, 2, 1) gives the reciprocals (0, 0.5, 1), which turn the translation's 4 into 2 and
    // the scale's 1 into 0.5 in y, and both into 0 in x.
    rig.global->m_X[1].t = float3{3.0f, 4.0f, 5.0f, 0.0f};
    rig.global->m_X[1].s = float3{1.0f, 1.0f, 1.0f, 0.0f};
    SkeletonPoseGlobalToLocalPartial(*rig.skeleton, *rig.global, *rig.local, 1, 1);
    EXPECT_EQ(rig.local->m_X[1].t.x, 0.0f);
    EXPECT_FLOAT_EQ(rig.local->m_X[1].t.y, 2.0f);
    EXPECT_EQ(rig.local->m_X[1].s.x, 0.0f);
    EXPECT_FLOAT_EQ(rig.local->m_X[1].s.y, 0.5f);
    EXPECT_TRUE(std::isfinite(rig.local->m_X[1].t.x));
    // Only the one node was touched.
    EXPECT_EQ(rig.local->m_X[0].s.x, 1.0f);

    // Under a parent of scale (-1, 1, 1) and rotation 90 degrees about z,
    // the child's (0.1, 0.2, 0.3, 0.9) has y and z flipped, then is turned:
    // worked by hand, (0, 0, h, h) * (0.1, -0.2, -0.3, 0.9).
    const float h = std::sqrt(0.5f);
    rig.local->m_X[0].s = float3{-1.0f, 1.0f, 1.0f, 0.0f};
    rig.local->m_X[0].q = float4{0.0f, 0.0f, h, h};
    rig.local->m_X[1].q = float4{0.1f, 0.2f, 0.3f, 0.9f};
    // The child has a squared length of 0.01 + 0.04 + 0.09 + 0.81 = 0.95, and the expected result
    // below has the same, so the product must come back without being normalized.
    const float4 r = SkeletonNodeGlobalRotation(*rig.skeleton, *rig.local, 1);
    EXPECT_NEAR(r.x, h * (0.1f + 0.2f), 1e-6f);
    EXPECT_NEAR(r.y, h * (-0.2f + 0.1f), 1e-6f);
    EXPECT_NEAR(r.z, h * (-0.3f + 0.9f), 1e-6f);
    EXPECT_NEAR(r.w, h * (0.9f + 0.3f), 1e-6f);
    // The root alone: its own rotation.
    const float4 root = SkeletonNodeGlobalRotation(*rig.skeleton, *rig.local, 0);
    // An exact comparison: with no ancestor there is nothing to multiply by.
    EXPECT_EQ(root.z, h);

    // One node: only the root is copied.
    memory::AnimusAllocator allocator{kMemAnimation};
    // The smallest skeleton that has a root but no child to convert, so the pass over children has
    // to be empty.
    Skeleton* one = CreateSkeleton(1, 0, allocator);
    SkeletonPose* a = CreateSkeletonPose(*one, allocator);
    SkeletonPose* b = CreateSkeletonPose(*one, allocator);
    a->m_X[0].t = float3{7.0f, 0.0f, 0.0f, 0.0f};
    SkeletonPoseLocalToGlobal(*one, *a, *b);
    EXPECT_EQ(b->m_X[0].t.x, 7.0f);
    DestroySkeletonPose(b, allocator);
    DestroySkeletonPose(a, allocator);
    DestroySkeleton(one, allocator);
}

TEST(SkeletonPoseRules, AChainDeeperThanSixtyFourNodesIsConvertedWhole)
{
    memory::AnimusAllocator allocator{kMemAnimation};
    constexpr uint32_t kDepth = 100;
    Skeleton* skeleton = CreateSkeleton(kDepth, 0, allocator);
    SkeletonPose* local = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPose* whole = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPose* chain = CreateSkeletonPose(*skeleton, allocator);
    const float h = std::sqrt(0.5f);
    for (uint32_t i = 0; i < kDepth; ++i)
    {
        // Gives node 0 the parent -1 and each other node the one before it: a single chain of 100.
        skeleton->m_Node.Get()[i].m_ParentId = int32_t(i) - 1;
        local->m_X[i].t = float3{1.0f, 0.0f, 0.0f, 0.0f};
        local->m_X[i].q = QuatNormalize(float4{0.0f, 0.0f, 0.05f, 1.0f});
    }
    // The root turns by 90 degrees about y, which sends its child's offset along x to -z. A chain
    // that lost its upper nodes would run off in another direction and show in the translations.
    local->m_X[0].q = float4{0.0f, h, 0.0f, h};
    SkeletonPoseLocalToGlobal(*skeleton, *local, *whole);
    SkeletonPoseLocalToGlobalPartial(*skeleton, *local, *chain, int32_t(kDepth - 1), 0);
    // This call writes rotations alone, so the chain pose keeps the translations of the call
    // before it. Swapping the two would leave the other function's rotations to be checked.
    SkeletonPoseLocalToGlobalRotationPartial(*skeleton, *local, *chain, int32_t(kDepth - 1), 0);
    // Besides both ends, this looks at nodes 35 and 36: the last 64 nodes of the chain are 36 to
    // 99, so a conversion limited to 64 would break between these two.
    for (uint32_t i : {0u, 1u, 35u, 36u, 99u})
    {
        SCOPED_TRACE(i);
        // Translations have to match exactly, while the rotations get a tolerance, since the
        // rotation-only chain normalizes each product.
        EXPECT_EQ(chain->m_X[i].t.x, whole->m_X[i].t.x);
        EXPECT_EQ(chain->m_X[i].t.z, whole->m_X[i].t.z);
        EXPECT_NEAR(chain->m_X[i].q.z, whole->m_X[i].q.z, 1e-5f);
    }
    DestroySkeletonPose(chain, allocator);
    DestroySkeletonPose(whole, allocator);
    DestroySkeletonPose(local, allocator);
    DestroySkeleton(skeleton, allocator);
}

TEST(SkeletonPoseRules, RecordsMapsAndCopiesKeepTheirCounts)
{
    memory::AnimusAllocator allocator{kMemAnimation};
    Skeleton* from = CreateSkeleton(4, 2, allocator);
    Skeleton* to = CreateSkeleton(3, 0, allocator);
    ASSERT_NE(from, nullptr);
    // New records: nodes (-1, -1), IDs 0, axes with the minimum above the
    // maximum.
    EXPECT_EQ(from->m_Node.Get()[3].m_ParentId, -1);
    EXPECT_EQ(from->m_Node.Get()[3].m_AxesId, -1);
    EXPECT_EQ(from->m_ID.Get()[2], 0u);
    EXPECT_EQ(from->m_AxesArray[1].m_Limit.m_Min.x, 1.0f);
    EXPECT_EQ(from->m_AxesArray[1].m_Limit.m_Max.x, -1.0f);
    EXPECT_EQ(from->m_AxesArray[1].m_Type, 3u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(from->m_AxesArray.begin()) % 16, 0u);
    Skeleton* empty = CreateSkeleton(0, 0, allocator);
    // A count of zero leaves the pointers null, so readers have to go by the count before
    // following them.
    EXPECT_TRUE(empty->m_Node.IsNull() && empty->m_ID.IsNull() && empty->m_AxesArray.data.IsNull());
    SkeletonPose* none = CreateSkeletonPose(*empty, allocator);
    EXPECT_EQ(none->m_X.count, 0u);
    EXPECT_TRUE(none->m_X.data.IsNull());

    // The ID 20 appears twice, 10 is missing from the other skeleton and 99 from this one, which
    // covers duplicates and misses in both directions.
    const uint32_t fromIds[] = {10, 20, 30, 20};
    const uint32_t toIds[] = {30, 20, 99};
    // Element by element: gcc takes a copy through the blob's relative
    // pointer for a write past the record and refuses the build.
    for (int i = 0; i < 4; ++i)
        from->m_ID.Get()[i] = fromIds[i];
    for (int i = 0; i < 3; ++i)
        to->m_ID.Get()[i] = toIds[i];
    // Nodes 1 and 3 both carry the ID 20; the lower index is the answer.
    EXPECT_EQ(SkeletonFindNode(*from, 20), 1);
    EXPECT_EQ(SkeletonFindNode(*from, 77), -1);
    int32_t index[4];
    // One entry for each node of the first skeleton, holding where its ID sits in the second: 10
    // is not there, 20 is at 1, 30 at 0, and 20 at 1 again. The array needs room for all 4 nodes.
    SkeletonBuildIndexArray(index, *from, *to);
    EXPECT_EQ(std::vector<int32_t>(index, index + 4), (std::vector<int32_t>{-1, 1, 0, 1}));
    int32_t reverse[3];
    SkeletonBuildReverseIndexArray(reverse, index, *from, *to);
    // Node 3 maps where node 1 does and wins; nobody maps onto 99.
    EXPECT_EQ(std::vector<int32_t>(reverse, reverse + 3), (std::vector<int32_t>{2, 3, -1}));

    // CopySkeleton fills a record that already exists, so this one is made with the same node and
    // axes counts as its source.
    Skeleton* copy = CreateSkeleton(4, 2, allocator);
    from->m_Node.Get()[2].m_ParentId = 1;
    from->m_AxesArray[1].m_Length = 4.0f;
    CopySkeleton(*from, *copy);
    EXPECT_EQ(copy->m_Node.Get()[2].m_ParentId, 1);
    EXPECT_EQ(copy->m_ID.Get()[3], 20u);
    EXPECT_EQ(copy->m_AxesArray[1].m_Length, 4.0f);

    // Copies between poses of different lengths take the shorter.
    SkeletonPose* four = CreateSkeletonPose(*from, allocator);
    SkeletonPose* three = CreateSkeletonPose(*to, allocator);
    for (uint32_t i = 0; i < 4; ++i)
        four->m_X[i].t.x = float(i + 1);
    SkeletonPoseCopy(*four, *three);
    EXPECT_EQ(three->m_X[2].t.x, 3.0f);
    // Source node i goes to slot index[i], and -1 is skipped. The value 2 goes to slot 1, 3 to
    // slot 0, and then 4 to slot 1 over the 2, which gives the 3 and 4 expected below.
    SkeletonPoseCopyMapped(*four, *three, 4, index);
    EXPECT_EQ(three->m_X[0].t.x, 3.0f);
    EXPECT_EQ(three->m_X[1].t.x, 4.0f);

    const SkeletonMaskElement elements[] = {{5u, 0.5f}, {6u, 1.0f}};
    SkeletonMask* mask = CreateSkeletonMask(2, elements, allocator);
    EXPECT_EQ(mask->m_Data.count, 2u);
    EXPECT_EQ(mask->m_Data[1].m_PathHash, 6u);
    DestroySkeletonMask(mask, allocator);
    DestroySkeletonMask(nullptr, allocator);
    // Poses go before the skeletons they were made from, the reverse of how they were created.
    DestroySkeletonPose(three, allocator);
    DestroySkeletonPose(four, allocator);
    DestroySkeletonPose(none, allocator);
    DestroySkeleton(copy, allocator);
    DestroySkeleton(empty, allocator);
    DestroySkeleton(to, allocator);
    DestroySkeleton(from, allocator);
}
} // namespace
