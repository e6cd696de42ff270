/*
 * Gathers what one deformation of a skinned mesh reads into a reference-counted block.
 * CreateSkinJobData decides whether skinning, blend shapes, both or neither apply, tries to bind
 * to an animator when the renderer has no bone transforms, and fills the block that
 * SkinJobData::Release later frees. Bone matrices come from one of three sources: a clean
 * SkinningRegistry entry, the bone transforms, or the bound animator. Renderer and registry are
 * linked by the slot index m_SkinningIndex, and unbinding from an animator gives that slot up as
 * well. The matrix helpers report failure by their return value, and the output may be partly
 * written by then.
 */
#include "Runtime/Graphics/SkinnedMeshRenderer.h"

#include "Runtime/Animation/IAnimation.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Utilities/Crc32.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>
#include <new>

namespace
{
const size_t kSkinJobAlignment = 64;
const float kSkinBlendShapeThreshold = 0.0001f;

size_t SkinJobHeaderSize()
{
    // Rounds up to the next multiple of 64, so the matrices behind the header start on an aligned
    // address: a 100-byte header would take (100 + 63) & ~63 = 128 bytes. The mask only works
    // while the alignment is a power of two.
    return (sizeof(SkinJobData) + kSkinJobAlignment - 1) & ~(kSkinJobAlignment - 1);
}

SkinJobData* AllocateSkinJobData(int32_t boneCount, int32_t blendShapeCount)
{
    // One matrix is reserved even for a job without bones. The size below and the start of the
    // weights must both use this count rather than boneCount, or the weights would run past the
    // block.
    const int32_t matrices = boneCount > 0 ? boneCount : 1;
    const size_t size = SkinJobHeaderSize() + size_t(matrices) * sizeof(Matrix4x4f) + size_t(blendShapeCount) * sizeof(float);
    void* block = MemoryAllocateAligned(size, kMemTempJobAlloc, kSkinJobAlignment, __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    SkinJobData* job = new (block) SkinJobData();
    job->boneCount = boneCount;
    job->bonesPerVertex = 0;
    job->skin = nullptr;
    job->vertexCount = 0;
    job->done = 0;
    job->matrices = reinterpret_cast<Matrix4x4f*>(static_cast<uint8_t*>(block) + SkinJobHeaderSize());
    job->weights = reinterpret_cast<float*>(job->matrices + matrices);
    job->blendShapeCount = blendShapeCount;
    job->blendShapes = nullptr;
    job->sharedData = nullptr;
    job->referenceCount.store(1);
    return job;
}

// Node matrices of a cached hierarchy: node 0 is first, every other node its
// parent's matrix times its local pose. Answers false for a hierarchy that
// does not hold the entry's nodes.
bool CalculateNodeMatrices(const SkinningRegistry::Entry& entry, const Matrix4x4f& first, Matrix4x4f* nodes)
{
    if (entry.nodeCount == 0 || entry.hierarchy == nullptr || entry.parents.size() < entry.nodeCount ||
        entry.poseIndices.size() < entry.nodeCount)
        return false;
    // Node 0's own local pose is never read; the caller's matrix stands in its place and is
    // carried down to every other node.
    nodes[0] = first;
    for (uint32_t i = 1; i < entry.nodeCount; ++i)
    {
        const int32_t parent = entry.parents[i];
        const int32_t pose = entry.poseIndices[i];
        // A parent must have a lower index than its child, because this single forward pass reads
        // nodes[parent] already finished. Node 3 with parent 1 becomes nodes[1] * trs, while a
        // parent of 3 or more is refused.
        if (parent < 0 || uint32_t(parent) >= i || pose < 0 || uint32_t(pose) >= entry.hierarchy->capacity)
            return false;
        const LocalPose& local = entry.hierarchy->localPoses[pose];
        Matrix4x4f trs;
        trs.SetTRS(local.GetPosition(), local.GetRotation(), local.GetScale());
        nodes[i] = nodes[parent] * trs;
    }
    return true;
}

// out[i] = node[bone node of i] (times bindPoses[i] when given), through a
// node block on the stack for small hierarchies and on the heap above.
bool CalculateFromEntry(SkinningRegistry& registry, const SkinningRegistry::Entry& entry, const Matrix4x4f& first,
                        const Matrix4x4f* bindPoses, Matrix4x4f* out, uint32_t count)
{
    if (entry.boneCapacity < count || entry.boneNodes.size() < count)
        return false;
    Matrix4x4f stackNodes[SkinningRegistry::kStackNodeLimit];
    Matrix4x4f* nodes = stackNodes;
    dynamic_array<Matrix4x4f> heapNodes(kMemTempAlloc);
    // 31 nodes still fit the stack block; 32 take the heap block, which the registry counts.
    if (entry.nodeCount > SkinningRegistry::kStackNodeLimit)
    {
        heapNodes.resize_uninitialized(entry.nodeCount);
        nodes = heapNodes.data();
        registry.CountHeapNodeBlock();
    }
    if (!CalculateNodeMatrices(entry, first, nodes))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        const int32_t node = entry.boneNodes[i];
        if (node < 0 || uint32_t(node) >= entry.nodeCount)
            return false;
        out[i] = bindPoses != nullptr ? nodes[node] * bindPoses[i] : nodes[node];
    }
    // An entry not marked valid fails only here, after out has been filled, so callers must go by
    // the result and not by the contents of out.
    return entry.valid != 0;
}

// The transform path from ancestor (exclusive) down to node: names joined
// by "/".
bool TransformPathBetween(Transform* ancestor, Transform* node, core::string& path)
{
    // The walk goes upwards, so the names are gathered leaf first and joined from the back:
    // "skin", "hips" becomes "hips/skin". If node is the ancestor itself, the path is empty and
    // the call succeeds.
    dynamic_array<const char*> names(kMemTempAlloc);
    for (Transform* t = node; t != ancestor; t = t->GetParent())
    {
        // Running out of parents means ancestor is not above node; path is left untouched then.
        if (t == nullptr)
            return false;
        names.push_back(t->GetGameObject().GetName());
    }
    path.clear();
    for (size_t i = names.size(); i-- > 0;)
    {
        path += names[i];
        if (i != 0)
            path += "/";
    }
    return true;
}
} // namespace

// ---- SkinJobData ------------------------------------------------------------------------

void SkinJobData::Release()
{
    // fetch_sub returns the count before the decrement, so only the caller that sees 1 held the
    // last reference and goes on to free the block.
    if (referenceCount.fetch_sub(1) != 1)
        return;
    // Work under the fence may still read the matrices and weights in this block, so it has to
    // finish before anything is released. The destructor is called by hand because the object was
    // built with placement new.
    WaitForJobGroup(fence);
    if (sharedData != nullptr)
        sharedData->Release();
    this->~SkinJobData();
    MemoryFree(this, kMemTempJobAlloc);
}

// ---- SkinningRegistry -----------------------------------------------------------------

SkinningRegistry::SkinningRegistry()
{
    // -1 ends a chain; 0 would be a real slot index.
    for (int32_t& head : m_Buckets)
        head = -1;
}

SkinningRegistry& SkinningRegistry::Get()
{
    static SkinningRegistry s_Registry;
    return s_Registry;
}

uint32_t SkinningRegistry::Bucket(int32_t rootID)
{
    uint32_t h = uint32_t(rootID);
    h = (h ^ 61u) ^ (h >> 16);
    h += h << 3;
    h ^= h >> 4;
    h *= 0x27d4eb2du;
    h ^= h >> 15;
    // Masking gives a value from 0 to 1023 and relies on kBucketCount being a power of two. The
    // steps before it mix the higher bits into the low ones that are kept.
    return h & (kBucketCount - 1);
}

// Takes the first unused slot or grows the array, then puts the entry at the head of its root's
// chain. Entries with the same root, or with roots that share a bucket, sit in the same chain.
// Growing can move the entries, so pointers from GetEntry should not be held across this call.
int32_t SkinningRegistry::AddEntry(Entry&& entry, SkinnedMeshRenderer& renderer)
{
    int32_t index = -1;
    for (size_t i = 0; i < m_Entries.size() && index < 0; ++i)
        if (!m_Entries[i].used)
            index = int32_t(i);
    if (index < 0)
    {
        index = int32_t(m_Entries.size());
        m_Entries.emplace_back();
        m_Dirty.resize(m_Entries.size());
    }
    Entry& slot = m_Entries[size_t(index)];
    slot = std::move(entry);
    slot.used = true;
    const uint32_t bucket = Bucket(slot.rootID);
    slot.next = m_Buckets[bucket];
    m_Buckets[bucket] = index;
    // MarkDirtyAndRemove leaves the bit set on the slot it frees. It must be cleared on reuse, or
    // the new entry would count as dirty and its cached hierarchy would be passed over.
    if (m_Dirty.test(size_t(index)))
    {
        m_Dirty.reset(size_t(index));
        --m_DirtyCount;
    }
    renderer.m_SkinningIndex = index;
    return index;
}

SkinningRegistry::Entry* SkinningRegistry::GetEntry(int32_t index)
{
    if (index < 0 || size_t(index) >= m_Entries.size() || !m_Entries[size_t(index)].used)
        return nullptr;
    return &m_Entries[size_t(index)];
}

void SkinningRegistry::Remove(int32_t index)
{
    Entry* entry = GetEntry(index);
    if (entry == nullptr)
        return;
    // link points at whichever index leads to the entry, the bucket head or a predecessor's next,
    // so one assignment unchains it in either position.
    int32_t* link = &m_Buckets[Bucket(entry->rootID)];
    while (*link != -1 && *link != index)
        link = &m_Entries[size_t(*link)].next;
    if (*link == index)
        *link = entry->next;
    // With no other entry of this root the root is no longer watched; this
    // player watches nothing for the registry, so there is nothing to undo.
    *entry = Entry();
}

// The dirty bit outlives the removal until AddEntry reuses the slot, so the dirty count covers
// slots freed here and not yet taken again. A renderer without an entry is left alone, which makes
// repeated calls harmless.
void SkinningRegistry::MarkDirtyAndRemove(SkinnedMeshRenderer& renderer)
{
    const int32_t index = renderer.m_SkinningIndex;
    if (index < 0)
        return;
    if (size_t(index) < m_Dirty.size() && !m_Dirty.test(size_t(index)))
    {
        m_Dirty.set(size_t(index));
        ++m_DirtyCount;
    }
    Remove(index);
    renderer.m_SkinningIndex = -1;
}

// ---- SkinnedMeshRenderer ---------------------------------------------------------------

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    // Unbinding takes back the destroy callback, which holds a raw pointer to this renderer. It
    // returns early when no animator is bound, so the registry entry is dropped separately; after
    // a real unbind that second call finds index -1 and does nothing.
    UnbindFromAnimator();
    SkinningRegistry::Get().MarkDirtyAndRemove(*this);
}

Mesh* SkinnedMeshRenderer::GetMesh() const
{
    return m_Mesh.Get();
}

Transform* SkinnedMeshRenderer::GetRootBone() const
{
    if (Transform* root = m_RootBone.Get())
        return root;
    if (GetStaticBatchSubMeshCount() != 0)
        if (Transform* batchRoot = GetStaticBatchRoot().Get())
            return batchRoot;
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// Returns null when there is no mesh, nothing to deform, no memory, or no usable matrices and no
// active blend shape. Otherwise the caller owns one reference and must call Release.
SkinJobData* SkinnedMeshRenderer::CreateSkinJobData(const Matrix4x4f& rootMatrix)
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return nullptr;
    const int32_t boneCount = int32_t(mesh->GetBindPoses().size());
    // The smaller of the two counts bounds every read of the weights below.
    const size_t weightCount =
        m_BlendShapeWeights.size() < m_BlendShapeCount ? m_BlendShapeWeights.size() : size_t(m_BlendShapeCount);
    int32_t blendShapes = 0;
    // Keeps everything up to the last active weight, since a weight's position tells which shape
    // it belongs to. Weights 0, 0.3, 0 give a count of 2: the leading zero stays and the trailing
    // one is dropped.
    for (size_t i = 0; i < weightCount; ++i)
        if (m_BlendShapeWeights[i] > kSkinBlendShapeThreshold)
            blendShapes = int32_t(i + 1);

    bool skinning = boneCount > 0 && mesh->HasBoneWeights();
    bool useBlendShapes = weightCount != 0;
    if (skinning)
    {
        useBlendShapes = blendShapes > 0;
        // Without bone transforms the matrices can only come from an animator. Binding is tried
        // again on each call until it succeeds; if it fails, blend shapes alone may still produce
        // a block.
        if (m_Bones.empty() && !IsBoundToSkeleton())
        {
            BindToAnimator();
            if (!IsBoundToSkeleton())
            {
                skinning = false;
                useBlendShapes = weightCount != 0;
            }
        }
    }
    if (!useBlendShapes)
        blendShapes = 0;
    if (!skinning && blendShapes == 0)
        return nullptr;

    SkinJobData* job = AllocateSkinJobData(skinning ? boneCount : 0, blendShapes);
    if (job == nullptr)
        return nullptr;
    job->vertexCount = mesh->GetVertexCount();
    if (skinning)
    {
        int32_t quality = m_Quality;
        if (quality == 0)
            if (QualitySettings* settings = GetQualitySettingsPtr())
                quality = settings->GetCurrent().blendWeights;
        // Only 1 and 2 are kept. Anything else becomes 4, including a 0 left over when there are
        // no quality settings.
        job->bonesPerVertex = quality == 1 || quality == 2 ? quality : 4;
        job->skin = mesh->GetBoneWeights(job->bonesPerVertex);
        // Matrices that could not be computed must not reach the deformation:
        // skinning is dropped then.
        if (!CalculateSkinMatrices(SkinningRegistry::Get(), rootMatrix,
                                   mesh->GetBindPoses().empty() ? nullptr : mesh->GetBindPoses().data(), job->matrices,
                                   uint32_t(boneCount)))
        {
            job->boneCount = 0;
            job->bonesPerVertex = 0;
            job->skin = nullptr;
            if (blendShapes == 0 && weightCount != 0)
            {
                for (size_t i = 0; i < weightCount; ++i)
                    if (m_BlendShapeWeights[i] > kSkinBlendShapeThreshold)
                        blendShapes = int32_t(i + 1);
                // The block was sized without weights: a new one takes them.
                if (blendShapes > 0)
                {
                    job->Release();
                    job = AllocateSkinJobData(0, blendShapes);
                    if (job == nullptr)
                        return nullptr;
                    job->vertexCount = mesh->GetVertexCount();
                }
            }
            if (blendShapes == 0)
            {
                job->Release();
                return nullptr;
            }
        }
    }
    if (blendShapes > 0)
    {
        job->blendShapeCount = blendShapes;
        // The weights are copied into the block, while blendShapes points at the mesh's own data.
        std::memcpy(job->weights, m_BlendShapeWeights.data(), size_t(blendShapes) * sizeof(float));
        job->blendShapes = &mesh->GetBlendShapeData();
    }
    // Taken last, so the Release calls on the failure paths above find no shared data to drop. The
    // block's final Release gives this reference back.
    job->sharedData = mesh->AcquireSharedData();
    return job;
}

bool SkinnedMeshRenderer::CalculateSkinMatrices(SkinningRegistry& registry, const Matrix4x4f& rootMatrix,
                                                const Matrix4x4f* bindPoses, Matrix4x4f* out, uint32_t count)
{
    const SkinningRegistry::Entry* entry = registry.GetEntry(m_SkinningIndex);
    // With no bone transforms and bind poses given, the animator is asked even if a clean cache
    // entry exists.
    if (entry == nullptr || registry.IsDirty(m_SkinningIndex) || (m_Bones.empty() && bindPoses != nullptr))
    {
        if (!CalculateBoneWorldMatrices(registry, out, count))
            return false;
        for (uint32_t i = 0; i < count; ++i)
        {
            // out[i] is both source and target, so the bone matrix is copied out before the
            // product overwrites it.
            const Matrix4x4f world = out[i];
            out[i] = bindPoses != nullptr ? rootMatrix * world * bindPoses[i] : rootMatrix * world;
        }
        return true;
    }
    // rootMatrix goes in as node 0 and so reaches each bone through the chain; no separate
    // multiplication is needed.
    return CalculateFromEntry(registry, *entry, rootMatrix, bindPoses, out, count);
}

// Sources are tried in a fixed order: the animator when there are no bone transforms but the mesh
// has bind poses, then the bone transforms when there is no clean cache entry, and the cache
// otherwise.
bool SkinnedMeshRenderer::CalculateBoneWorldMatrices(SkinningRegistry& registry, Matrix4x4f* out, uint32_t count)
{
    Mesh* mesh = GetMesh();
    if (m_Bones.empty() && mesh != nullptr && !mesh->GetBindPoses().empty())
    {
        AnimatorSkinJobData* job = CreateAnimatorSkinJobData(*this, out, count, false, true);
        if (job == nullptr)
            return false;
        IAnimation* animation = GetIAnimation();
        const bool evaluated = animation != nullptr && animation->EvaluateSkinMatrices(*job);
        ReleaseAnimatorSkinJobData(job);
        return evaluated;
    }
    const SkinningRegistry::Entry* entry = registry.GetEntry(m_SkinningIndex);
    if (entry == nullptr || registry.IsDirty(m_SkinningIndex))
    {
        if (m_Bones.size() < count)
            return false;
        // A missing bone gets the identity matrix, but if not one bone resolves the call fails, so
        // a mesh is not skinned with identities alone.
        bool any = false;
        for (uint32_t i = 0; i < count; ++i)
        {
            Transform* bone = m_Bones[i].Get();
            if (bone != nullptr)
            {
                out[i] = bone->GetLocalToWorldMatrix();
                any = true;
            }
            else
                out[i] = Matrix4x4f::identity;
        }
        return any;
    }
    return CalculateFromEntry(registry, *entry, Matrix4x4f::identity, nullptr, out, count);
}

// Unbinding removes this very callback, so an IAnimation implementation must accept a removal
// while it is making the call.
void SkinnedMeshRenderer::OnAnimatorDestroyed(void* renderer)
{
    static_cast<SkinnedMeshRenderer*>(renderer)->UnbindFromAnimator();
}

// Starts by unbinding, so any early return leaves the renderer unbound. The animator, node and
// callback are set only at the end, once all lookups that can reject the binding are through.
void SkinnedMeshRenderer::BindToAnimator()
{
    UnbindFromAnimator();
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return;
    if (mesh->GetBoneNameHashes().size() != mesh->GetBindPoses().size())
    {
        LogString("Bones do not match bindpose.", __FILE__, __LINE__, kLogModeError, mesh->GetInstanceID());
        return;
    }
    IAnimation* animation = GetIAnimation();
    const TypeRecord* animatorType = FindTypeByName("Animator");
    GameObject* gameObject = GetGameObjectPtr();
    Transform* own = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (animation == nullptr || animatorType == nullptr || own == nullptr)
        return;
    Object* animator = nullptr;
    Transform* animatorTransform = nullptr;
    // animatorTransform is updated on each step, so when the loop stops on a hit it names the
    // object that carries the animator.
    for (Transform* t = own; t != nullptr && animator == nullptr; t = t->GetParent())
    {
        animator = t->GetGameObject().QueryComponentByType(animatorType);
        animatorTransform = t;
    }
    if (animator == nullptr)
        return;
    // Animator job records point straight into m_BoneToSkeleton, so work under the fence must end
    // before the array is resized.
    WaitForJobGroup(m_Fence);

    int32_t node = 0;
    // An animator on the renderer's own object means node 0. Otherwise the node is looked up by
    // the mesh's root bone hash or, if that is 0, by the CRC-32 of the path below the animator.
    if (animatorTransform != own)
    {
        uint32_t hash = mesh->GetRootBoneNameHash();
        if (hash == 0)
        {
            core::string path(kMemTempAlloc);
            if (!TransformPathBetween(animatorTransform, own, path))
                return;
            hash = ComputeCRC32(path.c_str(), path.size());
        }
        if (hash == 0 || !animation->FindSkeletonNode(*animator, hash, node))
            return;
    }
    const dynamic_array<uint32_t>& hashes = mesh->GetBoneNameHashes();
    // Bones the module leaves unwritten keep -1. If the lookup fails, the map is emptied:
    // IsBoundToSkeleton then answers false, yet the animator and its callback stay registered
    // until the next unbind.
    m_BoneToSkeleton.resize_initialized(hashes.size(), int16_t(-1));
    if (!animation->GetSkeletonBoneIndices(*animator, hashes.data(), uint32_t(hashes.size()), m_BoneToSkeleton.data()))
        m_BoneToSkeleton.clear();
    m_SkeletonNode = node;
    m_BoundAnimator = animator;
    animation->AddAnimatorDestroyCallback(*animator, &SkinnedMeshRenderer::OnAnimatorDestroyed, this);
}

void SkinnedMeshRenderer::UnbindFromAnimator()
{
    if (m_BoundAnimator == nullptr)
        return;
    // The callback is removed while m_BoundAnimator is still set, because the call needs it.
    if (IAnimation* animation = GetIAnimation())
        animation->RemoveAnimatorDestroyCallback(*m_BoundAnimator, &SkinnedMeshRenderer::OnAnimatorDestroyed, this);
    WaitForJobGroup(m_Fence);
    m_BoneToSkeleton.clear();
    m_BoundAnimator = nullptr;
    m_SkeletonNode = -1;
    SkinningRegistry::Get().MarkDirtyAndRemove(*this);
}

// ---- Animator job records ---------------------------------------------------------------

AnimatorSkinJobData* CreateAnimatorSkinJobData(SkinnedMeshRenderer& renderer, Matrix4x4f* output, uint32_t count,
                                               bool needsMesh, bool root)
{
    void* block = MemoryAllocate(sizeof(AnimatorSkinJobData), alignof(AnimatorSkinJobData), kMemTempJobAlloc, 0,
                                 __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    // The record is value-initialized, so sharedData is null and each early exit below can go
    // through ReleaseAnimatorSkinJobData.
    AnimatorSkinJobData* job = new (block) AnimatorSkinJobData();
    IAnimation* animation = GetIAnimation();
    if (renderer.m_BoneToSkeleton.empty() || renderer.m_BoundAnimator == nullptr || animation == nullptr ||
        !animation->HasSkeletonEvaluation())
    {
        ReleaseAnimatorSkinJobData(job);
        return nullptr;
    }
    // The evaluation writes with aligned stores: a misaligned output is
    // refused rather than handed over.
    if ((reinterpret_cast<uintptr_t>(output) & 15u) != 0)
    {
        LogString("Skin matrices must be 16-byte aligned", __FILE__, __LINE__, kLogModeError, kInstanceIDNone);
        ReleaseAnimatorSkinJobData(job);
        return nullptr;
    }
    Mesh* mesh = renderer.GetMesh();
    job->animator = renderer.m_BoundAnimator;
    // Points into the renderer's array without copying, so the record must not be used after the
    // renderer binds or unbinds.
    job->boneToSkeleton = renderer.m_BoneToSkeleton.data();
    job->skeletonNode = renderer.m_SkeletonNode;
    job->boneCount = int32_t(count < renderer.m_BoneToSkeleton.size() ? count : renderer.m_BoneToSkeleton.size());
    job->sharedData = needsMesh && mesh != nullptr ? mesh->AcquireSharedData() : nullptr;
    job->root = root ? 1 : 0;
    Transform* animatorTransform = nullptr;
    // The bound animator is always a component (BindToAnimator found it so).
    Dorod::Component* component = static_cast<Dorod::Component*>(renderer.m_BoundAnimator);
    if (component->GetGameObjectPtr() != nullptr)
        animatorTransform = component->GetGameObject().QueryComponent<Transform>();
    job->hierarchy = animatorTransform != nullptr ? animatorTransform->GetHierarchy() : nullptr;
    job->hierarchyIndex = animatorTransform != nullptr ? animatorTransform->GetTransformAccess().nodeIndex : -1;
    job->skinningMode = 0;
    job->outputMatrices = output;
    return job;
}

// Frees the record and its shared data reference only; the output matrices and the bone map belong
// to others.
void ReleaseAnimatorSkinJobData(AnimatorSkinJobData* data)
{
    if (data == nullptr)
        return;
    if (data->sharedData != nullptr)
        data->sharedData->Release();
    data->~AnimatorSkinJobData();
    MemoryFree(data, kMemTempJobAlloc);
}
