// What one CPU deformation of a skinned mesh needs, gathered for a skinned
// mesh renderer: bones checked against bind poses, bones bound to an
// animator's skeleton, the skin matrices (from bone transforms, from a
// cached bone hierarchy, or from the animator), and the reference-counted
// job block that carries matrices, weights and mesh data to the deformation.
// The particle system's shape module is the caller. The renderer is a
// renderer kind of no class of its own (the skinned mesh component is not
// one of this player's classes): the Renderer part carries its game object,
// static batching and materials, and it adds only the fields these
// operations read. Main thread, except reading the blocks.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Threads/JobGroupHandle.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/DynamicBitset.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <atomic>
#include <cstdint>

class GameObject;
class Mesh;
class MeshSharedData;
class Object;
class SkinnedMeshRenderer;
class Transform;
struct BlendShapeData;
struct TransformHierarchy;

// One job's inputs: a header, then boneCount matrices (at least one) and
// blendShapeCount weights, in one 64-byte aligned block under the temporary
// job label. Created with one reference; the last Release waits for the
// fence, drops the shared data and frees the block.
struct SkinJobData
{
    int32_t boneCount;
    int32_t bonesPerVertex;
    const void* skin;
    uint32_t vertexCount;
    uint8_t done;
    Matrix4x4f* matrices;
    float* weights;
    int32_t blendShapeCount;
    const BlendShapeData* blendShapes;
    JobGroupHandle fence;
    MeshSharedData* sharedData;
    std::atomic<int32_t> referenceCount;

    void Retain() { referenceCount.fetch_add(1); }
    void Release();
};

// What the animator's skeleton evaluation reads: 72 bytes under the
// temporary job label.
struct AnimatorSkinJobData
{
    Object* animator;
    const int16_t* boneToSkeleton;
    int32_t skeletonNode;
    int32_t boneCount;
    MeshSharedData* sharedData;
    uint8_t root;
    TransformHierarchy* hierarchy;
    int32_t hierarchyIndex;
    int32_t skinningMode;
    Matrix4x4f* outputMatrices;
};

// Process-wide cache of bone hierarchies: entries chained in 1024 buckets by
// their root transform's instance ID, a dirty bit per entry. Entries are
// added by the renderer scene's skinning side, which this player has not;
// AddEntry is that side's door (tests use it).
class SkinningRegistry
{
public:
    enum { kBucketCount = 1024, kStackNodeLimit = 31 };

    struct Entry
    {
        int32_t rootID = 0;
        TransformHierarchy* hierarchy = nullptr;
        uint32_t boneCapacity = 0;
        uint32_t nodeCount = 0;
        // Per node: its parent node (-1 for node 0) and its pose in the
        // hierarchy's local poses.
        dynamic_array<int32_t> parents{kMemDefault};
        dynamic_array<int32_t> poseIndices{kMemDefault};
        // Per bone: its node.
        dynamic_array<int32_t> boneNodes{kMemDefault};
        uint8_t valid = 0;
        int32_t next = -1;
        bool used = false;
    };

    static SkinningRegistry& Get();

    // The entry's slot, chained under its root; the renderer's index is set.
    int32_t AddEntry(Entry&& entry, SkinnedMeshRenderer& renderer);
    Entry* GetEntry(int32_t index);
    bool IsDirty(int32_t index) const { return index >= 0 && size_t(index) < m_Dirty.size() && m_Dirty.test(size_t(index)); }
    uint32_t GetDirtyCount() const { return m_DirtyCount; }
    // Unchains the entry and frees its slot.
    void Remove(int32_t index);
    // Marks the renderer's entry dirty (counted once) and removes it.
    void MarkDirtyAndRemove(SkinnedMeshRenderer& renderer);
    // Node-matrix blocks taken from the heap (above kStackNodeLimit nodes).
    uint32_t GetHeapNodeBlockCount() const { return m_HeapNodeBlocks; }
    void CountHeapNodeBlock() { ++m_HeapNodeBlocks; }

private:
    static uint32_t Bucket(int32_t rootID);
    dynamic_array<Entry> m_Entries{kMemDefault};
    DynamicBitset m_Dirty{kMemDefault};
    uint32_t m_DirtyCount = 0;
    int32_t m_Buckets[kBucketCount];
    uint32_t m_HeapNodeBlocks = 0;

public:
    SkinningRegistry();
};

class SkinnedMeshRenderer : public Renderer
{
public:
    // Made by ObjectFactoryHelper and added to a game object like any
    // component; not registered in the renderer scene by itself.
    SkinnedMeshRenderer(MemLabel label, ObjectCreationMode mode) : Renderer(kRendererUnknown, label, mode) {}
    ~SkinnedMeshRenderer() override;

    // ---- The fields the skinning side reads (the game object and the
    // static batching come from the Renderer part).
    JobGroupHandle m_Fence;
    PPtr<Mesh> m_Mesh;
    dynamic_array<PPtr<Transform>> m_Bones{kMemDefault};
    PPtr<Transform> m_RootBone;
    dynamic_array<float> m_BlendShapeWeights{kMemDefault};
    uint32_t m_BlendShapeCount = 0;
    // Bones per vertex; 0 takes the quality settings' blend weights.
    int32_t m_Quality = 0;
    Object* m_BoundAnimator = nullptr;
    int32_t m_SkeletonNode = -1;
    dynamic_array<int16_t> m_BoneToSkeleton{kMemDefault};
    int32_t m_SkinningIndex = -1;

    // "m_Mesh" resolved.
    Mesh* GetMesh() const;
    // The root bone; when unset or gone the static batch root of a
    // statically batched renderer (one with batched sub-meshes), else the
    // renderer's own transform.
    Transform* GetRootBone() const;

    // The job block for one deformation relative to rootMatrix, or null
    // when neither skinning nor blend shapes apply.
    SkinJobData* CreateSkinJobData(const Matrix4x4f& rootMatrix);
    bool CalculateSkinMatrices(SkinningRegistry& registry, const Matrix4x4f& rootMatrix, const Matrix4x4f* bindPoses,
                               Matrix4x4f* out, uint32_t count);
    bool CalculateBoneWorldMatrices(SkinningRegistry& registry, Matrix4x4f* out, uint32_t count);

    // Binds the mesh's bones to the first animator on the game object or
    // its parents: "Bones do not match bindpose." when the mesh's bone-name
    // hashes and bind poses differ in number.
    void BindToAnimator();
    void UnbindFromAnimator();
    bool IsBoundToSkeleton() const { return m_BoundAnimator != nullptr && !m_BoneToSkeleton.empty(); }

private:
    static void OnAnimatorDestroyed(void* renderer);
};

// The animator's job record for renderer's skeleton-driven bones, or null
// (the block freed) when it has no bone array, no skeleton evaluation is
// installed, or output is not 16-byte aligned (logged).
AnimatorSkinJobData* CreateAnimatorSkinJobData(SkinnedMeshRenderer& renderer, Matrix4x4f* output, uint32_t count,
                                               bool needsMesh, bool root);
void ReleaseAnimatorSkinJobData(AnimatorSkinJobData* data);
