// The animator's transform bindings over a small hierarchy: path hashes
// against zlib's crc32 of the joined path, the first of two transforms of
// one path, a rename unbinding, the constant-curve optimisation at its
// tolerance (Euler in degrees), the avatar-root search and the writes.
#include "Runtime/Animation/AnimatorTransformBindings.h"

#include "Runtime/Animation/Animus/AvatarConstant.h"
#include "Runtime/Animation/ClipBindingSet.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace animation;

// A component of two animatable floats that counts the animation notices.
class AnimatedProbe : public Dorod::Component
{
    DOROD_DECLARE_OBJECT(AnimatedProbe, Dorod::Component)
    DOROD_DECLARE_SERIALIZE(AnimatedProbe)
public:
    AnimatedProbe(MemLabel label, ObjectCreationMode mode) : Dorod::Component(label, mode) {}
    void AwakeAfterLoad(int awakeMode) override
    {
        if (awakeMode == 16)
            ++notices;
    }
    float first = 0.0f;
    float second = 0.0f;
    int notices = 0;
};
DOROD_IMPLEMENT_OBJECT(AnimatedProbe)
template<class TransferFunction>
void AnimatedProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}
DOROD_IMPLEMENT_SERIALIZE(AnimatedProbe)

void RegisterAnimatedProbeClass()
{
    RegisterEngineClass(MakeTypeRegistration<AnimatedProbe>(1933, "AnimatedProbe", ""));
}
const bool kAnimatedProbeClass = (AddTestClassRegistration(&RegisterAnimatedProbeClass), true);

uint32_t PathHash(const char* text)
{
    return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(text), static_cast<uInt>(std::strlen(text))));
}

class AnimatorTransformBindingsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        // root
        //   a
        //     b
        //   a (a second transform of path "a")
        //   c
        m_Root = Make("root", nullptr);
        m_A = Make("a", m_Root);
        m_B = Make("b", m_A);
        m_A2 = Make("a", m_Root);
        m_C = Make("c", m_Root);
    }
    void TearDown() override { DestroyObjectHighLevel(&m_Root->GetGameObject()); }

    static Transform* Make(const char* name, Transform* parent)
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        Transform* transform = go.QueryComponent<Transform>();
        if (parent != nullptr)
            transform->SetParent(parent);
        return transform;
    }

    // A set of transform bindings, the first animated ones animated; the
    // constants follow per constant binding.
    struct SetFixture
    {
        std::vector<TransformBindingRecord> records;
        std::vector<float> constants;
        std::vector<GenericBinding> floats;
        ClipBindingSet set;
        ClipBindingSet& Build(uint32_t animated)
        {
            set.transformBindings = records.data();
            set.transformBindingCount = uint32_t(records.size());
            set.animatedTransformCount = animated;
            set.constantValues = constants.data();
            set.constantValueCount = uint32_t(constants.size());
            set.floatBindings = floats.data();
            set.floatBindingCount = uint32_t(floats.size());
            return set;
        }
    };

    Transform* m_Root = nullptr;
    Transform* m_A = nullptr;
    Transform* m_B = nullptr;
    Transform* m_A2 = nullptr;
    Transform* m_C = nullptr;
};

TEST_F(AnimatorTransformBindingsTest, PathsHashAsTheJoinedNamesAndTheFirstOfAPathWins)
{
    dynamic_array<PathTransform> transforms(kMemTempAlloc);
    CollectPathTransforms(*m_Root, nullptr, transforms);
    ASSERT_EQ(transforms.size(), 5u);
    const struct
    {
        Transform* transform;
        uint32_t hash;
    } expected[] = {{m_Root, 0u}, {m_A, PathHash("a")}, {m_B, PathHash("a/b")}, {m_A2, PathHash("a")},
                    {m_C, PathHash("c")}};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(transforms[i].transform, expected[i].transform) << i;
        EXPECT_EQ(transforms[i].pathHash, expected[i].hash) << i;
        EXPECT_EQ(transforms[i].skeletonNode, -1);
    }

    SetFixture fixture;
    fixture.records = {{PathHash("a"), kTransformBindingPosition}, {PathHash("a/b"), kTransformBindingScale},
                       {0u, kTransformBindingRotation}, {PathHash("missing"), kTransformBindingPosition}};
    GenericAnimationBindingCache cache;
    ControllerBindings bindings;
    BuildControllerBindings(fixture.Build(4), *m_Root, cache, false, bindings);
    ASSERT_EQ(bindings.transformBindings.size(), 4u);
    EXPECT_EQ(bindings.transformBindings[0].transform, m_A);
    EXPECT_EQ(bindings.transformBindings[1].transform, m_B);
    EXPECT_EQ(bindings.transformBindings[2].transform, m_Root);
    EXPECT_EQ(bindings.transformBindings[3].transform, nullptr);
    EXPECT_EQ(bindings.transformBits, 11u);
    EXPECT_EQ(bindings.rootRotationIndex, 0);
    EXPECT_EQ(bindings.rootPositionIndex, -1);
    EXPECT_EQ(bindings.rootScaleIndex, -1);
    EXPECT_EQ(bindings.defaultPositions.size(), 2u);

    // After a rename the next rebind leaves the curve on b unbound.
    m_B->GetGameObject().SetName("renamed");
    BuildControllerBindings(fixture.set, *m_Root, cache, false, bindings);
    EXPECT_EQ(bindings.transformBindings[1].transform, nullptr);
    EXPECT_EQ(bindings.transformBits, 3u);
}

TEST_F(AnimatorTransformBindingsTest, ConstantCurvesHeldAlreadyAreDroppedWithinTheTolerance)
{
    m_A->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    m_C->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    // 90 degrees about z.
    m_B->SetLocalRotation(Quaternionf(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)));
    const struct
    {
        float positionError;
        float eulerZ;
        uint32_t kept;
    } cases[] = {
        // Every constant held: only the animated binding stays.
        {0.0f, 90.0f, 1u},
        {1e-6f, 90.0f, 1u},
        // The last constant differs by 2e-5: it and every one before it.
        {0.0f, 90.0f + 2e-3f, 4u},
        // The first constant differs: up to it.
        {2e-5f, 90.0f, 2u},
    };
    for (const auto& c : cases)
    {
        SetFixture fixture;
        fixture.records = {{PathHash("c"), kTransformBindingPosition},
                           {PathHash("a"), kTransformBindingPosition},
                           {PathHash("c"), kTransformBindingScale},
                           {PathHash("a/b"), kTransformBindingEuler}};
        fixture.constants = {1.0f + c.positionError, 2.0f, 3.0f, 2.0f, 2.0f, 2.0f, 0.0f, 0.0f, c.eulerZ};
        ClipBindingSet& set = fixture.Build(1);
        Transform* bound[] = {m_C, m_A, m_C, m_B};
        EXPECT_EQ(ComputeKeptTransformBindingCount(set, bound), c.kept) << c.positionError << " " << c.eulerZ;

        GenericAnimationBindingCache cache;
        ControllerBindings bindings;
        BuildControllerBindings(set, *m_Root, cache, true, bindings);
        EXPECT_EQ(bindings.transformBindings.size(), c.kept);
        EXPECT_EQ(bindings.constantCurvesSkipped, c.kept == 1u);
        // The dropped ones leave the animator's value table.
        EXPECT_EQ(bindings.droppedTransformBindings, 4u - c.kept);
    }

    // A constant binding without a transform is skipped over, whatever its
    // value.
    SetFixture fixture;
    fixture.records = {{PathHash("a"), kTransformBindingPosition}, {PathHash("gone"), kTransformBindingPosition}};
    fixture.constants = {1.0f, 2.0f, 3.0f, 9.0f, 9.0f, 9.0f};
    Transform* bound[] = {m_A, nullptr};
    EXPECT_EQ(ComputeKeptTransformBindingCount(fixture.Build(0), bound), 0u);
    // Euler constants are degrees: the same angle in radians differs.
    fixture.records = {{PathHash("a/b"), kTransformBindingEuler}};
    fixture.constants = {0.0f, 0.0f, 1.5707964f};
    Transform* euler[] = {m_B};
    EXPECT_EQ(ComputeKeptTransformBindingCount(fixture.Build(0), euler), 1u);
}

TEST_F(AnimatorTransformBindingsTest, PropertyBindingsFollowTheirPathsAndCaptureDefaults)
{
    SpriteRenderer* renderer = static_cast<SpriteRenderer*>(Object::Produce(
        TypeOf<SpriteRenderer>(), TypeOf<SpriteRenderer>(), 0, kMemBaseObject, kCreateObjectDefault));
    m_B->GetGameObject().AddComponentInternal(renderer);
    renderer->Reset();
    renderer->SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    SetFixture fixture;
    GenericBinding onB;
    onB.path = PathHash("a/b");
    onB.typeID = TypeOf<SpriteRenderer>()->classID;
    onB.attribute = PathHash("m_Color.g");
    GenericBinding onC = onB;
    onC.path = PathHash("c");
    fixture.floats = {onB, onC};
    GenericAnimationBindingCache cache;
    ControllerBindings bindings;
    BuildControllerBindings(fixture.Build(0), *m_Root, cache, false, bindings);
    ASSERT_EQ(bindings.floatBindings.size(), 2u);
    EXPECT_EQ(bindings.floatBindings[0].targetObject, renderer);
    EXPECT_EQ(bindings.floatBindings[1].kind, kBoundCurveNone);
    EXPECT_EQ(bindings.defaultFloats[0], 0.25f);
    EXPECT_EQ(bindings.transformBits, 0u);

    // Destroyed bound objects are cleared from the bindings: the renderer,
    // and a transform with a record.
    fixture.records = {{PathHash("c"), kTransformBindingPosition}};
    BuildControllerBindings(fixture.Build(1), *m_Root, cache, false, bindings);
    ASSERT_EQ(bindings.transformBindings[0].transform, m_C);
    // Everything lies in one 64-byte aligned block, the transform records
    // at its start; releasing empties the bindings.
    const char* block = static_cast<const char*>(bindings.block);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
    EXPECT_EQ(static_cast<const void*>(bindings.transformBindings.data()), bindings.block);
    const auto inBlock = [block](const void* p) { return static_cast<const char*>(p) > block; };
    EXPECT_TRUE(inBlock(bindings.floatBindings.data()));
    EXPECT_TRUE(inBlock(bindings.defaultPositions.data()));
    EXPECT_TRUE(inBlock(bindings.defaultFloats.data()));
    EXPECT_EQ(bindings.defaultPositions[0], Vector3f(0.0f, 0.0f, 0.0f));
    {
        ControllerBindings released;
        BuildControllerBindings(fixture.Build(1), *m_Root, cache, false, released);
        ReleaseControllerBindings(released);
        EXPECT_EQ(released.block, nullptr);
        EXPECT_TRUE(released.transformBindings.empty());
        EXPECT_TRUE(released.floatBindings.empty());
        EXPECT_TRUE(released.defaultFloats.empty());
    }
    WatchBoundObjects(bindings);
    EXPECT_EQ(bindings.watchedObjects.size(), 2u);
    DestroyObjectHighLevel(renderer);
    EXPECT_EQ(bindings.floatBindings[0].kind, kBoundCurveNone);
    EXPECT_EQ(bindings.floatBindings[0].targetObject, nullptr);
    DestroyObjectHighLevel(&m_C->GetGameObject());
    m_C = nullptr;
    EXPECT_EQ(bindings.transformBindings[0].transform, nullptr);
    EXPECT_TRUE(bindings.watchedObjects.empty());
}

TEST_F(AnimatorTransformBindingsTest, WritesTakeOneValuePerRecordAndSkipTheExcluded)
{
    SetFixture fixture;
    fixture.records = {{0u, kTransformBindingPosition},
                       {PathHash("missing"), kTransformBindingPosition},
                       {PathHash("c"), kTransformBindingPosition},
                       {PathHash("a"), kTransformBindingEuler}};
    GenericAnimationBindingCache cache;
    ControllerBindings bindings;
    BuildControllerBindings(fixture.Build(4), *m_Root, cache, false, bindings);
    const Vector3f positions[] = {Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(3, 0, 0)};
    const Quaternionf rotations[] = {Quaternionf(0.0f, 1.0f, 0.0f, 0.0f)};
    WriteTransformValues(bindings, positions, rotations, nullptr, m_Root, 0);
    EXPECT_EQ(m_Root->GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(m_C->GetLocalPosition(), Vector3f(3, 0, 0));
    EXPECT_EQ(m_A->GetLocalRotation().y, 1.0f);
}

// Without a transform hierarchy the exposed transforms (the root's children
// named in the avatar's skeleton names) stand for their nodes: a curve binds
// by its node's path hash ("Body/c", not the transform's own path), no
// transform record is bound, and the transform defaults and the constant
// comparison are the avatar's default pose.
TEST_F(AnimatorTransformBindingsTest, AnOptimisedRigBindsItsExposedTransformsByTheirNodes)
{
    SpriteRenderer* renderer = static_cast<SpriteRenderer*>(Object::Produce(
        TypeOf<SpriteRenderer>(), TypeOf<SpriteRenderer>(), 0, kMemBaseObject, kCreateObjectDefault));
    m_C->GetGameObject().AddComponentInternal(renderer);
    renderer->Reset();
    renderer->SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    m_A->SetLocalPosition(Vector3f(7.0f, 7.0f, 7.0f));
    struct
    {
        animus::AvatarConstant avatar;
        animus::Skeleton skeleton;
        animus::Node nodes[3];
        uint32_t ids[3];
        uint32_t names[3];
        animus::SkeletonPose pose;
        animus::xform x[3];
    } block;
    block.nodes[0].m_ParentId = -1;
    block.nodes[1].m_ParentId = 0;
    block.nodes[2].m_ParentId = 0;
    block.ids[0] = 0;
    block.ids[1] = PathHash("Body/a");
    block.ids[2] = PathHash("Body/c");
    block.names[0] = PathHash("Body");
    block.names[1] = PathHash("a");
    block.names[2] = PathHash("c");
    block.skeleton.m_NodeCount = 3;
    block.skeleton.m_Node = block.nodes;
    block.skeleton.m_ID = block.ids;
    block.x[1].t = animus::float3{1.0f, 2.0f, 3.0f, 0.0f};
    block.x[2].s = animus::float3{2.0f, 2.0f, 2.0f, 0.0f};
    block.pose.m_X.count = 3;
    block.pose.m_X.data = block.x;
    block.avatar.m_AvatarSkeleton = &block.skeleton;
    block.avatar.m_DefaultPose = &block.pose;
    block.avatar.m_SkeletonNameIDArray.count = 3;
    block.avatar.m_SkeletonNameIDArray.data = block.names;

    dynamic_array<PathTransform> exposed(kMemTempAlloc);
    CollectExposedTransforms(*m_Root, block.avatar, exposed);
    ASSERT_EQ(exposed.size(), 3u);
    EXPECT_EQ(exposed[0].transform, m_A);
    EXPECT_EQ(exposed[0].pathHash, PathHash("Body/a"));
    EXPECT_EQ(exposed[0].skeletonNode, 1);
    EXPECT_EQ(exposed[2].transform, m_C);

    const struct
    {
        float scaleError;
        uint32_t kept;
    } cases[] = {{0.0f, 1u}, {5e-5f, 2u}};
    for (const auto& c : cases)
    {
        SetFixture fixture;
        fixture.records = {{PathHash("Body/a"), kTransformBindingPosition},
                           {PathHash("Body/c"), kTransformBindingScale},
                           {PathHash("Body/a"), kTransformBindingPosition},
                           {PathHash("c"), kTransformBindingPosition}};
        // The last names no node: skipped over whatever its value.
        fixture.constants = {2.0f + c.scaleError, 2.0f, 2.0f, 1.0f, 2.0f, 3.0f, 9.0f, 9.0f, 9.0f};
        GenericBinding onC;
        onC.path = PathHash("Body/c");
        onC.typeID = TypeOf<SpriteRenderer>()->classID;
        onC.attribute = PathHash("m_Color.g");
        fixture.floats = {onC};
        ClipBindingSet& set = fixture.Build(1);
        EXPECT_EQ(ComputeKeptTransformBindingCount(set, block.avatar), c.kept) << c.scaleError;

        GenericAnimationBindingCache cache;
        ControllerBindings bindings;
        BuildControllerBindings(set, *m_Root, cache, true, bindings, &block.avatar);
        ASSERT_EQ(bindings.transformBindings.size(), c.kept);
        for (const TransformBindingRecord32& record : bindings.transformBindings)
            EXPECT_EQ(record.transform, nullptr);
        EXPECT_EQ(bindings.transformBits, 0u);
        EXPECT_EQ(bindings.rootPositionIndex, -1);
        ASSERT_FALSE(bindings.defaultPositions.empty());
        EXPECT_EQ(bindings.defaultPositions[0], Vector3f(1.0f, 2.0f, 3.0f));
        if (c.kept == 2u)
        {
            EXPECT_EQ(bindings.defaultScales[0], Vector3f(2.0f, 2.0f, 2.0f));
        }
        ASSERT_EQ(bindings.floatBindings.size(), 1u);
        EXPECT_EQ(bindings.floatBindings[0].targetObject, renderer);
        EXPECT_EQ(bindings.defaultFloats[0], 0.25f);
        // The exposed transforms: c's node has a scale curve, a's none.
        ASSERT_EQ(bindings.exposedTransforms.size(), 3u);
        EXPECT_EQ(bindings.exposedTransforms[0].transform, m_A);
        EXPECT_FALSE(bindings.exposedTransforms[0].scale);
        EXPECT_EQ(bindings.exposedTransforms[2].node, 2);
        EXPECT_TRUE(bindings.exposedTransforms[2].scale);
    }

    // A scale curve on the root node marks every node below it; a destroyed
    // exposed transform leaves the bindings.
    SetFixture rootScale;
    rootScale.records = {{0u, kTransformBindingScale}};
    GenericAnimationBindingCache cache;
    ControllerBindings bindings;
    BuildControllerBindings(rootScale.Build(1), *m_Root, cache, false, bindings, &block.avatar);
    ASSERT_EQ(bindings.exposedTransforms.size(), 3u);
    for (const ControllerBindings::ExposedTransform& exposedTransform : bindings.exposedTransforms)
        EXPECT_TRUE(exposedTransform.scale);
    WatchBoundObjects(bindings);
    DestroyObjectHighLevel(&m_C->GetGameObject());
    m_C = nullptr;
    EXPECT_EQ(bindings.exposedTransforms[2].transform, nullptr);
    EXPECT_EQ(bindings.exposedTransforms[0].transform, m_A);
}

// A humanoid avatar binds the nodes of its human skeleton and the first
// bone's ancestors to the transforms of their paths, the first of a path
// winning, with their bind pose; a curve on such a bone's transform is not
// bound to it; the bind pose is written back from node 1 on; a destroyed
// bone leaves the bindings.
TEST_F(AnimatorTransformBindingsTest, AHumanoidBindsItsBonesAndLeavesThemOutOfTheCurves)
{
    struct
    {
        animus::AvatarConstant avatar;
        animus::Skeleton skeleton;
        animus::Node nodes[4];
        uint32_t ids[4];
        animus::Human human;
        animus::Skeleton humanSkeleton;
        int32_t humanNodes[2];
    } block;
    // Nodes: 0 the root, 1 "a", 2 "a/b", 3 "c"; the human skeleton's two
    // nodes are avatar nodes 1 and 2, its first bone the second of them.
    const int32_t parents[] = {-1, 0, 1, 0};
    const char* paths[] = {"", "a", "a/b", "c"};
    for (int i = 0; i < 4; ++i)
    {
        block.nodes[i].m_ParentId = parents[i];
        block.ids[i] = i == 0 ? 0u : PathHash(paths[i]);
    }
    block.skeleton.m_NodeCount = 4;
    block.skeleton.m_Node = block.nodes;
    block.skeleton.m_ID = block.ids;
    block.humanSkeleton.m_NodeCount = 2;
    block.human.m_Skeleton = &block.humanSkeleton;
    block.human.m_HumanBoneIndex[0] = 1;
    block.humanNodes[0] = 1;
    block.humanNodes[1] = 2;
    block.avatar.m_AvatarSkeleton = &block.skeleton;
    block.avatar.m_Human = &block.human;
    block.avatar.m_HumanSkeletonIndexArray.count = 2;
    block.avatar.m_HumanSkeletonIndexArray.data = block.humanNodes;

    m_B->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    AvatarBindings avatarBindings;
    BuildAvatarBindings(*m_Root, block.avatar, avatarBindings);
    ASSERT_EQ(avatarBindings.transforms.size(), 4u);
    // The root plays the skeleton's root (the empty path).
    EXPECT_EQ(avatarBindings.transforms[0], m_Root);
    EXPECT_EQ(avatarBindings.transforms[1], m_A);
    EXPECT_EQ(avatarBindings.transforms[2], m_B);
    EXPECT_EQ(avatarBindings.transforms[3], nullptr);
    EXPECT_EQ(avatarBindings.flags, 3u);
    EXPECT_EQ(avatarBindings.bindPositions[2], Vector3f(1.0f, 2.0f, 3.0f));

    SetFixture fixture;
    fixture.records = {{PathHash("a/b"), kTransformBindingPosition}, {PathHash("c"), kTransformBindingPosition}};
    GenericAnimationBindingCache cache;
    ControllerBindings bindings;
    BuildControllerBindings(fixture.Build(2), *m_Root, cache, false, bindings, nullptr, &avatarBindings);
    ASSERT_EQ(bindings.transformBindings.size(), 2u);
    EXPECT_EQ(bindings.transformBindings[0].transform, nullptr);
    EXPECT_EQ(bindings.transformBindings[1].transform, m_C);

    // The per-node table: each kept binding bound to a transform that plays
    // a node gives that node's row its index among the values of its kind;
    // a human bone's binding ("a" and "a/b") is bound to no transform and
    // gives none.
    SetFixture kinds;
    kinds.records = {{PathHash("a/b"), kTransformBindingPosition},
                     {PathHash("c"), kTransformBindingScale},
                     {PathHash("a"), kTransformBindingEuler},
                     {PathHash("c"), kTransformBindingPosition},
                     {PathHash("a"), kTransformBindingScale}};
    const struct
    {
        const AvatarBindings* bones;
        int32_t rows[4][3];
    } tables[] = {{nullptr, {{-1, -1, -1}, {-1, 0, 1}, {0, -1, -1}, {1, -1, 0}}},
                  {&avatarBindings, {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {1, -1, 0}}}};
    for (const auto& t : tables)
    {
        ControllerBindings table;
        BuildControllerBindings(kinds.Build(5), *m_Root, cache, false, table, nullptr, t.bones, &block.skeleton);
        ASSERT_EQ(table.nodeValues.size(), 12u);
        for (int n = 0; n < 4; ++n)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(table.nodeValues[size_t(n) * 3 + size_t(k)], t.rows[n][k])
                    << "node " << n << " kind " << k << (t.bones != nullptr ? " humanoid" : " generic");
    }
    // Without a skeleton there is no table.
    ControllerBindings noTable;
    BuildControllerBindings(kinds.Build(5), *m_Root, cache, false, noTable);
    EXPECT_TRUE(noTable.nodeValues.empty());

    m_B->SetLocalPosition(Vector3f(9.0f, 9.0f, 9.0f));
    m_Root->SetLocalPosition(Vector3f(4.0f, 4.0f, 4.0f));
    WriteAvatarBindPose(avatarBindings);
    EXPECT_EQ(m_B->GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(m_Root->GetLocalPosition(), Vector3f(4.0f, 4.0f, 4.0f));

    DestroyObjectHighLevel(&m_B->GetGameObject());
    m_B = nullptr;
    EXPECT_EQ(avatarBindings.transforms[2], nullptr);
    EXPECT_EQ(avatarBindings.transforms[1], m_A);

    // An avatar without a human binds nothing.
    block.avatar.m_Human = nullptr;
    BuildAvatarBindings(*m_Root, block.avatar, avatarBindings);
    EXPECT_TRUE(avatarBindings.transforms.empty());
    EXPECT_EQ(avatarBindings.flags, 0u);
}

TEST_F(AnimatorTransformBindingsTest, TheAvatarRootIsTheCandidateWithTheMostSkeletonNodes)
{
    // A skeleton root -> "x" -> "x/y" found under a and under a2; a's is the
    // earlier candidate.
    Transform* x1 = Make("x", m_A);
    Make("y", x1);
    Transform* x2 = Make("x", m_A2);
    Make("y", x2);
    struct
    {
        animus::Skeleton skeleton;
        animus::Node nodes[3];
        uint32_t ids[3];
    } block;
    block.nodes[0].m_ParentId = -1;
    block.nodes[1].m_ParentId = 0;
    block.nodes[2].m_ParentId = 1;
    block.ids[0] = 0;
    block.ids[1] = PathHash("x");
    block.ids[2] = PathHash("x/y");
    block.skeleton.m_NodeCount = 3;
    block.skeleton.m_Node = block.nodes;
    block.skeleton.m_ID = block.ids;
    EXPECT_EQ(&FindAvatarRoot(*m_Root, &block.skeleton), m_A);
    // Without a skeleton, or without a match, the animator's own transform.
    EXPECT_EQ(&FindAvatarRoot(*m_Root, nullptr), m_Root);
    block.ids[1] = PathHash("nothing");
    EXPECT_EQ(&FindAvatarRoot(*m_Root, &block.skeleton), m_Root);

    // By names: the candidate with the most direct children named.
    const uint32_t names[] = {PathHash("b"), PathHash("c"), PathHash("a")};
    EXPECT_EQ(&FindAvatarRootByNames(*m_Root, names, 3), m_Root);
    const uint32_t only[] = {PathHash("y")};
    EXPECT_EQ(&FindAvatarRootByNames(*m_Root, only, 1), x1);
}
TEST_F(AnimatorTransformBindingsTest, TheChildSearchStartsAtTheMatchesOfItsOwnLevel)
{
    // Skeleton: "p" with "p/q", then "r" with "r/s". Under x the second "r"
    // has the "s"; under y the only "r" has it.
    //   c
    //     x: p(q) r r(s)
    //     y: p(q) r(s)
    Transform* x = Make("x", m_C);
    Make("q", Make("p", x));
    Make("r", x);
    Make("s", Make("r", x));
    Transform* y = Make("y", m_C);
    Make("q", Make("p", y));
    Make("s", Make("r", y));
    struct
    {
        animus::Skeleton skeleton;
        animus::Node nodes[5];
        uint32_t ids[5];
    } block;
    const int32_t parents[] = {-1, 0, 1, 0, 3};
    const char* paths[] = {"", "p", "p/q", "r", "r/s"};
    for (int i = 0; i < 5; ++i)
    {
        block.nodes[i].m_ParentId = parents[i];
        block.ids[i] = i == 0 ? 0u : PathHash(paths[i]);
    }
    block.skeleton.m_NodeCount = 5;
    block.skeleton.m_Node = block.nodes;
    block.skeleton.m_ID = block.ids;
    // "r" is the second match at x's level, so its search starts at x's
    // child 1, the "r" without "s": x scores 3, y all 4. Counting the "q"
    // below "p" would start at child 2 and tie x with y.
    EXPECT_EQ(&FindAvatarRoot(*m_C, &block.skeleton), y);
}

TEST_F(AnimatorTransformBindingsTest, PropertyWritesTellEachTargetOncePerRunOfChanges)
{
    auto probe = [](Transform* transform) {
        auto* p = static_cast<AnimatedProbe*>(Object::Produce(TypeOf<AnimatedProbe>(), TypeOf<AnimatedProbe>(), 0,
                                                               kMemBaseObject, kCreateObjectDefault));
        transform->GetGameObject().AddComponentInternal(p);
        p->notices = 0;
        return p;
    };
    AnimatedProbe* onA = probe(m_A);
    AnimatedProbe* onC = probe(m_C);
    GenericBinding binding;
    binding.typeID = TypeOf<AnimatedProbe>()->classID;
    SetFixture fixture;
    for (const auto& [path, field] : {std::pair{"a", "first"}, {"a", "second"}, {"c", "first"}})
    {
        binding.path = PathHash(path);
        binding.attribute = PathHash(field);
        fixture.floats.push_back(binding);
    }
    GenericAnimationBindingCache cache;
    ControllerBindings bindings;
    BuildControllerBindings(fixture.Build(0), *m_Root, cache, false, bindings);
    ASSERT_EQ(bindings.floatBindings[1].targetPtr, &onA->second);

    const float values[] = {1.0f, 2.0f, 3.0f};
    WriteBoundProperties(bindings, values, nullptr);
    EXPECT_EQ(onA->first, 1.0f);
    EXPECT_EQ(onA->second, 2.0f);
    EXPECT_EQ(onC->first, 3.0f);
    EXPECT_EQ(onA->notices, 1);
    EXPECT_EQ(onC->notices, 1);
    // The same values again change nothing and tell no one; one changed
    // value tells only its target.
    WriteBoundProperties(bindings, values, nullptr);
    const float changed[] = {1.0f, 2.5f, 3.0f};
    WriteBoundProperties(bindings, changed, nullptr);
    EXPECT_EQ(onA->notices, 2);
    EXPECT_EQ(onC->notices, 1);

    // An unchanged value of another target between two changes of a's does
    // not end a's run; a changed one does.
    SetFixture interleaved;
    interleaved.floats = {fixture.floats[0], fixture.floats[2], fixture.floats[1]};
    BuildControllerBindings(interleaved.Build(0), *m_Root, cache, false, bindings);
    const struct
    {
        float values[3];
        int aNotices;
        int cNotices;
    } writes[] = {{{5.0f, 3.0f, 6.0f}, 1, 0}, {{7.0f, 4.0f, 8.0f}, 2, 1}, {{7.0f, 4.0f, 9.0f}, 1, 0}};
    for (const auto& w : writes)
    {
        onA->notices = onC->notices = 0;
        WriteBoundProperties(bindings, w.values, nullptr);
        EXPECT_EQ(onA->notices, w.aNotices) << w.values[0];
        EXPECT_EQ(onC->notices, w.cNotices) << w.values[0];
    }
}
} // namespace
