// Skinning preparation: skin matrices from a cached hierarchy against each
// bone's parent chain walked in double precision, binding to an animator
// through a test animation module, and the job blocks.
#include "Runtime/Graphics/SkinnedMeshRenderer.h"

#include "Runtime/Animation/IAnimation.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Utilities/Crc32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// A module that answers every skeleton lookup and records the hashes.
class SkinningTestAnimation final : public IAnimation
{
public:
    void RegisterBinding(const TypeRecord&, int32_t, IAnimationBinding*) override {}
    // The fixed node 5 differs from both the unbound -1 and the own-object 0, so a test can tell
    // that the value came from this lookup.
    bool FindSkeletonNode(Object&, uint32_t nameHash, int32_t& node) override
    {
        hashes.push_back(nameHash);
        node = 5;
        return true;
    }
    // The hashes made by NewMesh start at 100, so the remainder gives back the bone's number: 101
    // becomes node 1.
    bool GetSkeletonBoneIndices(Object&, const uint32_t* nameHashes, uint32_t count, int16_t* nodes) override
    {
        for (uint32_t i = 0; i < count; ++i)
            nodes[i] = int16_t(nameHashes[i] % 100);
        return true;
    }
    bool HasSkeletonEvaluation() const override { return true; }
    bool EvaluateSkinMatrices(const AnimatorSkinJobData& job) override
    {
        for (int32_t i = 0; i < job.boneCount; ++i)
            job.outputMatrices[i] = Matrix4x4f::identity;
        return true;
    }
    // Adding and removing move one counter in opposite directions, so 0 means that every
    // registered callback was taken back.
    void AddAnimatorDestroyCallback(Object&, void (*)(void*), void*) override { ++callbacks; }
    void RemoveAnimatorDestroyCallback(Object&, void (*)(void*), void*) override { --callbacks; }
    std::vector<uint32_t> hashes;
    int callbacks = 0;
};

// Compares exactly, without a tolerance. That holds for the matrices tested here because products
// of identity matrices stay exact in floating point.
bool IsIdentityMatrix(const Matrix4x4f& m)
{
    for (int i = 0; i < 16; ++i)
        if (m[i] != Matrix4x4f::identity[i])
            return false;
    return true;
}

class SkinningTest : public testing::Test
{
protected:
    SkinningTest() { StartEngineClassesForTests(); }
    ~SkinningTest() override
    {
        // The tests keep their module in a local variable that is gone by the time this destructor
        // runs. Clearing the pointer first keeps renderers that are still bound from calling it
        // when they unbind during destruction.
        SetIAnimation(nullptr);
        for (Object* object : m_Objects)
            DestroyObjectHighLevel(object);
    }
    // Bind poses and bone name hashes are counted separately so that a test can make them
    // disagree. The mesh always has two vertices and identity bind poses.
    Mesh* NewMesh(uint32_t bones, uint32_t hashes, bool skin)
    {
        Mesh* mesh = static_cast<Mesh*>(
            Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh);
        const Vector3f p[2] = {{0, 0, 0}, {1, 0, 0}};
        EXPECT_TRUE(mesh->SetVertices(p, 2));
        std::vector<Matrix4x4f> poses(bones, Matrix4x4f::identity);
        mesh->SetBindPoses(poses.data(), bones);
        std::vector<uint32_t> names;
        for (uint32_t i = 0; i < hashes; ++i)
            names.push_back(100 + i);
        mesh->SetBoneNameHashes(names.data(), hashes);
        if (skin)
        {
            // The first vertex follows bone 0 alone; the second is split evenly between bones 0
            // and 1, so a mesh made with skin set should have at least two bones.
            const BoneWeights4 w[2] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}}};
            EXPECT_TRUE(mesh->SetBoneWeights(w, 2));
        }
        return mesh;
    }
    // A renderer on go, destroyed with it.
    SkinnedMeshRenderer& NewRenderer(GameObject& go)
    {
        auto* renderer = static_cast<SkinnedMeshRenderer*>(
            ObjectFactoryHelper<SkinnedMeshRenderer>::Create(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceIDAndRegister(renderer);
        go.AddComponentInternal(renderer);
        return *renderer;
    }
    GameObject& NewGameObject(const char* name, const char* extra = nullptr)
    {
        GameObject& go = extra != nullptr ? CreateGameObject(name, "Transform", extra, nullptr)
                                          : CreateGameObject(name, "Transform", nullptr);
        // Inserting at the front makes the newest game object the first to be destroyed. Children
        // created after their parents go before them, and the renderers on these objects go before
        // the meshes, which are appended at the back.
        m_Objects.insert(m_Objects.begin(), &go);
        return go;
    }
    std::vector<Object*> m_Objects;
};

// Local poses of a random tree of n nodes, node i's parent below i.
struct SkinningTestTree
{
    // hierarchy points into this array, so the tree must not be copied and the poses must not be
    // resized while the hierarchy is in use.
    std::vector<LocalPose> poses;
    std::vector<int32_t> parents;
    TransformHierarchy hierarchy{};

    explicit SkinningTestTree(uint32_t n)
    {
        // Seeding with the node count gives the same tree on each run, so a failure can be
        // repeated.
        std::mt19937 random(n);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        poses.resize(n);
        parents.resize(n);
        for (uint32_t i = 0; i < n; ++i)
        {
            // The remainder is always below i, which meets the rule of the node pass that a parent
            // comes before its children.
            parents[i] = i == 0 ? -1 : int32_t(random() % i);
            LocalPose& p = poses[i];
            float q[4] = {unit(random), unit(random), unit(random), unit(random)};
            // Dividing by the length makes a unit quaternion, as the rotation formula in Naive
            // requires.
            const float l = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            for (int k = 0; k < 4; ++k)
            {
                p.rotation[k] = q[k] / l;
                p.position[k] = k < 3 ? unit(random) : 0.0f;
                // Scales lie between 0.6 and 1.0. They never reach zero and do not grow along a
                // chain, which keeps the results small enough for an absolute tolerance.
                p.scale[k] = k < 3 ? 0.8f + 0.2f * unit(random) : 0.0f;
            }
        }
        hierarchy.capacity = n;
        hierarchy.localPoses = poses.data();
    }

    // Node i's matrix relative to node 0 (which is root), in double.
    void Naive(uint32_t node, const double root[16], double out[16]) const
    {
        // Collects the nodes from the given one upwards and stops before node 0, whose pose is
        // left out just as in the cached calculation. The chain is then applied from the top down.
        std::vector<uint32_t> chain;
        for (int32_t i = int32_t(node); i > 0; i = parents[size_t(i)])
            chain.push_back(uint32_t(i));
        std::copy(root, root + 16, out);
        for (size_t c = chain.size(); c-- > 0;)
        {
            const LocalPose& p = poses[chain[c]];
            const double x = p.rotation[0], y = p.rotation[1], z = p.rotation[2], w = p.rotation[3];
            // Written out by hand instead of using Matrix4x4f, so an error in SetTRS or the matrix
            // product cannot cancel out in the comparison. Each line holds one column of the
            // rotation.
            const double r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y),
                                 2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x),
                                 2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
            double trs[16] = {};
            for (int col = 0; col < 3; ++col)
                for (int row = 0; row < 3; ++row)
                    trs[col * 4 + row] = r[col * 3 + row] * p.scale[col];
            // Matrices are stored column by column, so elements 12 to 14 are the translation.
            // Scaling whole columns above gives translation * rotation * scale.
            trs[12] = p.position[0];
            trs[13] = p.position[1];
            trs[14] = p.position[2];
            trs[15] = 1;
            // A separate buffer is needed because out is still being read while its product with
            // trs is formed.
            double product[16];
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row)
                {
                    double s = 0;
                    for (int k = 0; k < 4; ++k)
                        s += out[k * 4 + row] * trs[col * 4 + k];
                    product[col * 4 + row] = s;
                }
            std::copy(product, product + 16, out);
        }
    }
};

// Only the cache can supply matrices here, since no bone reference resolves, so a match proves
// that the hierarchy path was taken.
TEST_F(SkinningTest, CachedHierarchyMatricesMatchTheParentChainWalkedNaively)
{
    // 40 nodes go over the stack limit and 31 sit exactly on it, which covers both node blocks.
    // The second pass also reuses the slot freed by the first, and so depends on AddEntry clearing
    // the dirty bit.
    for (uint32_t nodes : {40u, 31u})
    {
        SkinningTestTree tree(nodes);
        GameObject& go = NewGameObject("skinned");
        SkinnedMeshRenderer& renderer = NewRenderer(go);
        const uint32_t bones = 12;
        Mesh* mesh = NewMesh(bones, bones, true);
        renderer.m_Mesh = mesh;
        // The references are empty but the array is not. An empty array would send the calculation
        // to the animator instead of the cache.
        renderer.m_Bones.resize_initialized(bones, PPtr<Transform>());
        SkinningRegistry::Entry entry;
        entry.rootID = 4242;
        entry.hierarchy = &tree.hierarchy;
        entry.boneCapacity = bones;
        entry.nodeCount = nodes;
        entry.parents.assign(tree.parents.data(), tree.parents.data() + nodes);
        for (uint32_t i = 0; i < nodes; ++i)
            entry.poseIndices.push_back(int32_t(i));
        // Bones take every second node from the end, not in node order: with 40 nodes, bone 0 uses
        // node 39 and bone 11 uses node 17.
        for (uint32_t b = 0; b < bones; ++b)
            entry.boneNodes.push_back(int32_t(nodes - 1 - b * 2));
        entry.valid = 1;
        SkinningRegistry& registry = SkinningRegistry::Get();
        registry.AddEntry(std::move(entry), renderer);

        // A bind pose per bone: a translation and a scale.
        std::vector<Matrix4x4f> bindPoses(bones);
        // The uneven scale combined with a translation makes the result depend on the order of
        // multiplication, so swapped factors would show.
        for (uint32_t b = 0; b < bones; ++b)
            bindPoses[b].SetTRS(Vector3f(float(b), -1, 0.5f), Quaternionf(0, 0, 0, 1), Vector3f(1, 2, 1));
        Matrix4x4f root;
        // 0.6 and 0.8 form a unit quaternion, since 0.36 + 0.64 = 1.
        root.SetTRS(Vector3f(3, 4, 5), Quaternionf(0, 0.6f, 0, 0.8f), Vector3f(1, 1, 1));
        // The registry is shared by the whole process, so the counter is compared as a difference
        // and not as a total.
        const uint32_t heapBefore = registry.GetHeapNodeBlockCount();
        std::vector<Matrix4x4f> out(bones);
        ASSERT_TRUE(renderer.CalculateSkinMatrices(registry, root, bindPoses.data(), out.data(), bones));
        EXPECT_EQ(registry.GetHeapNodeBlockCount() - heapBefore, nodes > 31 ? 1u : 0u);

        double rootD[16];
        for (int k = 0; k < 16; ++k)
            rootD[k] = root[k];
        for (uint32_t b = 0; b < bones; ++b)
        {
            double node[16];
            tree.Naive(uint32_t(nodes - 1 - b * 2), rootD, node);
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row)
                {
                    // Applies the bind pose on the right in double precision, matching nodes[node]
                    // * bindPoses[i] in the cached path.
                    double s = 0;
                    for (int k = 0; k < 4; ++k)
                        s += node[k * 4 + row] * double(bindPoses[b][col * 4 + k]);
                    EXPECT_NEAR(out[b][col * 4 + row], s, 1e-5) << nodes << " " << b;
                }
        }
        // A dirty entry falls back to the bone transforms (all missing here:
        // identities, and no bone resolved is a failure).
        registry.MarkDirtyAndRemove(renderer);
        EXPECT_EQ(renderer.m_SkinningIndex, -1);
        EXPECT_FALSE(renderer.CalculateSkinMatrices(registry, root, bindPoses.data(), out.data(), bones));
    }
}

// Covers both places an animator can be found, then uses the second binding to fill a job block
// and to build animator records.
TEST_F(SkinningTest, BindingFindsTheAnimatorAndItsSkeletonNode)
{
    SkinningTestAnimation module;
    SetIAnimation(&module);
    Mesh* mesh = NewMesh(2, 2, true);

    // The animator on the renderer's own object: node 0, no path hashed.
    GameObject& own = NewGameObject("body", "Animator");
    SkinnedMeshRenderer& renderer = NewRenderer(own);
    renderer.m_Mesh = mesh;
    renderer.BindToAnimator();
    EXPECT_TRUE(renderer.IsBoundToSkeleton());
    EXPECT_EQ(renderer.m_SkeletonNode, 0);
    // An empty list shows that FindSkeletonNode was never asked when the animator sits on the same
    // object.
    EXPECT_TRUE(module.hashes.empty());
    EXPECT_EQ(renderer.m_BoneToSkeleton.size(), 2u);
    EXPECT_EQ(module.callbacks, 1);
    renderer.UnbindFromAnimator();
    EXPECT_EQ(module.callbacks, 0);

    // On a grandparent: the CRC-32 of the path below it.
    GameObject& top = NewGameObject("rig", "Animator");
    GameObject& middle = NewGameObject("hips");
    GameObject& leaf = NewGameObject("skin");
    // The parents must be linked before binding, because BindToAnimator finds the animator by
    // walking up from the renderer.
    ASSERT_TRUE(middle.QueryComponent<Transform>()->SetParent(top.QueryComponent<Transform>()));
    ASSERT_TRUE(leaf.QueryComponent<Transform>()->SetParent(middle.QueryComponent<Transform>()));
    SkinnedMeshRenderer& below = NewRenderer(leaf);
    below.m_Mesh = mesh;
    below.BindToAnimator();
    ASSERT_EQ(module.hashes.size(), 1u);
    // The animator's own name, "rig", is not part of the path; 9 is the length of "hips/skin".
    EXPECT_EQ(module.hashes[0], ComputeCRC32("hips/skin", 9));
    EXPECT_EQ(below.m_SkeletonNode, 5);

    // With the skeleton bound and no bones, the animator fills the matrices.
    SkinJobData* job = below.CreateSkinJobData(Matrix4x4f::identity);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->boneCount, 2);
    // The block itself is aligned to 64 bytes, and the matrices' place after the rounded header
    // depends on that.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(job) % 64, 0u);
    EXPECT_TRUE(IsIdentityMatrix(job->matrices[1]));
    EXPECT_EQ(job->vertexCount, 2u);
    job->Release();

    // A misaligned output is refused.
    alignas(16) unsigned char storage[sizeof(Matrix4x4f) * 3];
    LogCapture log;
    // The buffer is aligned to 16 bytes, so an offset of 4 is certain to fail the check. Its third
    // matrix leaves room for the shifted pair.
    EXPECT_EQ(CreateAnimatorSkinJobData(below, reinterpret_cast<Matrix4x4f*>(storage + 4), 2, false, true), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "Skin matrices must be 16-byte aligned"), 1u);
    // Asking for the mesh takes a reference on its shared data, which the release at the end has
    // to give back.
    AnimatorSkinJobData* aligned =
        CreateAnimatorSkinJobData(below, reinterpret_cast<Matrix4x4f*>(storage), 2, true, true);
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(aligned->boneCount, 2);
    ReleaseAnimatorSkinJobData(aligned);
}

// Follows one renderer through three cases: nothing to deform, blend shapes only, and skinning
// from bone transforms.
TEST_F(SkinningTest, BonesThatDoNotMatchTheBindPosesLeaveTheDataUnskinned)
{
    SkinningTestAnimation module;
    SetIAnimation(&module);
    // Three bind poses against two hashes. The object does carry an animator, so the mismatch
    // alone stops the binding.
    Mesh* mesh = NewMesh(3, 2, true);
    GameObject& go = NewGameObject("mismatch", "Animator");
    SkinnedMeshRenderer& renderer = NewRenderer(go);
    renderer.m_Mesh = mesh;
    LogCapture log;
    EXPECT_EQ(renderer.CreateSkinJobData(Matrix4x4f::identity), nullptr);
    // Checked before the next CreateSkinJobData call, which tries to bind again and logs the error
    // a second time.
    EXPECT_EQ(log.Count(LogType_Error, "Bones do not match bindpose."), 1u);
    EXPECT_EQ(log.Entries()[0].instanceID, mesh->GetInstanceID());

    // Blend shapes alone still make a block; only weights up to the last
    // one above 0.0001 count.
    const float weights[3] = {0.5f, 0.0f, 0.00005f};
    renderer.m_BlendShapeWeights.assign(weights, weights + 3);
    renderer.m_BlendShapeCount = 3;
    SkinJobData* job = renderer.CreateSkinJobData(Matrix4x4f::identity);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->boneCount, 0);
    EXPECT_EQ(job->blendShapeCount, 1);
    EXPECT_EQ(job->weights[0], 0.5f);
    EXPECT_EQ(job->blendShapes, &mesh->GetBlendShapeData());
    job->Release();

    // Missing bone transforms give identities, as long as one resolves.
    Mesh* skinned = NewMesh(2, 2, true);
    renderer.m_Mesh = skinned;
    // With no weights left, a block can only come from skinning. m_BlendShapeCount stays at 3, but
    // the smaller count wins.
    renderer.m_BlendShapeWeights.clear();
    // An explicit 2 is used as it stands, without asking the quality settings.
    renderer.m_Quality = 2;
    renderer.m_Bones.push_back(PPtr<Transform>());
    // Having bone references keeps CreateSkinJobData from binding to the animator, so these
    // transforms are the source of the matrices.
    renderer.m_Bones.push_back(PPtr<Transform>(go.QueryComponent<Transform>()));
    job = renderer.CreateSkinJobData(Matrix4x4f::identity);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->boneCount, 2);
    EXPECT_TRUE(IsIdentityMatrix(job->matrices[0]));
    EXPECT_EQ(job->bonesPerVertex, 2);
    EXPECT_EQ(job->skin, skinned->GetBoneWeights(2));
    job->Release();
    EXPECT_EQ(renderer.GetRootBone(), go.QueryComponent<Transform>());
    EXPECT_EQ(renderer.GetMesh(), skinned);
}
// Steps through the fallbacks on a single renderer, so each check builds on the state left by the
// one before.
TEST_F(SkinningTest, TheRootBoneFallsBackToTheBatchRootOfABatchedRendererThenItsOwnTransform)
{
    GameObject& go = NewGameObject("batched");
    GameObject& batchRoot = NewGameObject("batch root");
    GameObject& bone = NewGameObject("bone");
    SkinnedMeshRenderer& renderer = NewRenderer(go);
    Transform* own = go.QueryComponent<Transform>();
    EXPECT_EQ(&renderer.GetGameObject(), &go);

    // A batch root alone does not count; batched sub-meshes make it count.
    renderer.SetStaticBatchRoot(PPtr<Transform>(batchRoot.QueryComponent<Transform>()));
    // The batch root is already set here, but the sub-mesh count is still 0, so GetRootBone passes
    // over it.
    EXPECT_EQ(renderer.GetRootBone(), own);
    renderer.SetStaticBatchInfo(0, 2);
    EXPECT_EQ(renderer.GetRootBone(), batchRoot.QueryComponent<Transform>());
    // A batch root that is gone: the renderer's own transform.
    renderer.SetStaticBatchRoot(PPtr<Transform>());
    // The sub-meshes are still batched at this point, so the empty reference alone causes the
    // fallback.
    EXPECT_EQ(renderer.GetRootBone(), own);
    // A set root bone wins.
    renderer.m_RootBone = PPtr<Transform>(bone.QueryComponent<Transform>());
    // m_RootBone is looked at before any batching state, so the remaining sub-mesh count has no
    // effect.
    EXPECT_EQ(renderer.GetRootBone(), bone.QueryComponent<Transform>());
}
} // namespace
