/*
 * Keeps the animation module's global state and answers engine queries about animators through one
 * published object. Create makes the three globals below (the object, the script class flags and
 * the animator watches) and Destroy frees them. Skeleton queries walk from the object to its
 * Animator, Avatar and avatar constant, and succeed only when the animator keeps no transform
 * hierarchy. A watch lives both in the module's list and in the animator's event list, so the two
 * have to be changed together.
 */
#include "Runtime/Animation/AnimusAnimation.h"

#include "Runtime/Animation/AnimatedPropertyEvaluator.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorSkinning.h"
#include "Runtime/Animation/Animus/AvatarConstant.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/Graphics/SkinnedMeshRenderer.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"
#include "Runtime/Utilities/StringFormat.h"

#include <map>
#include <memory>
#include <vector>

namespace
{
// Non-null exactly while the module runs: Create and Destroy both test it, so a repeated call of
// either does nothing.
AnimusAnimation* g_AnimusAnimation = nullptr;
std::map<ScriptingClassPtr, uint8_t>* g_ScriptClassFlags = nullptr;

// A skinned renderer's watch of its animator.
struct AnimatorWatch
{
    // Held as an ID, not a pointer, so that Destroy can look the animator up and skip one that no
    // longer exists.
    InstanceID animator;
    void (*callback)(void*);
    void* userData;
};
// Each watch has its own heap block because its address is the user data given to the event
// manager. Growing the vector moves the pointers but leaves those addresses valid.
std::vector<std::unique_ptr<AnimatorWatch>>* g_AnimatorWatches = nullptr;

// One handler serves every watch: userData is the AnimatorWatch, and the caller's own pointer is
// inside it. Other event kinds on the same list are ignored.
void OnWatchedAnimatorEvent(void* userData, Object*, int eventKind)
{
    if (eventKind != kEventWillDestroy && eventKind != kEventAnimatorClearBoundState)
        return;
    // The callback usually removes its watch: nothing of it is read after.
    const AnimatorWatch* watch = static_cast<const AnimatorWatch*>(userData);
    void (*callback)(void*) = watch->callback;
    void* target = watch->userData;
    callback(target);
}

// Serves both the interface method and the destroyer slot that Create fills. The caller's pointer
// is nulled, so a second call deletes null, which does nothing.
void DestroyModuleEvaluator(IAnimatedPropertyEvaluator** evaluator)
{
    if (evaluator == nullptr)
        return;
    delete *evaluator;
    *evaluator = nullptr;
}

// The avatar skeleton of an animator that does not keep its transform
// hierarchy; null otherwise.
const animus::Skeleton* OptimizedSkeleton(Object& object)
{
    // Any missing link gives null: an object that is no Animator, an animator without an avatar,
    // or an avatar whose constant was never set or was dropped after reading.
    Animator* animator = ObjectCast<Animator>(&object);
    if (animator == nullptr || animator->GetHasTransformHierarchy())
        return nullptr;
    Avatar* avatar = animator->GetAvatarReference().Get();
    const animus::AvatarConstant* constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    return constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
}

void AnimusAnimationReserved()
{
}
} // namespace

void AnimusAnimation::RegisterBinding(const TypeRecord& type, int32_t customBindingType, IAnimationBinding* binding)
{
    // Without a cache the registration is dropped silently and nothing repeats it later, so the
    // cache must exist before classes register.
    if (animation::GenericAnimationBindingCache* cache = animation::GetGenericAnimationBindingCache())
        cache->RegisterBinding(type, customBindingType, binding);
}

// Maps bone name hashes to node indices, stopping at the first miss. With node IDs {10, 20, 30},
// the hashes {30, 99, 10} write 2, then -1, leave the third entry untouched and return false. When
// there is no usable skeleton, indices is not written at all.
bool AnimusAnimation::GetSkeletonBoneIndices(Object& object, const uint32_t* boneHashes, uint32_t count,
                                             int16_t* indices)
{
    Animator* animator = ObjectCast<Animator>(&object);
    if (animator == nullptr || animator->GetHasTransformHierarchy())
        return false;
    Avatar* avatar = animator->GetAvatarReference().Get();
    const animus::AvatarConstant* constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    const animus::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr)
        return false;
    if (count == 0)
        return true;
    bool found = true;
    for (uint32_t i = 0; i < count && found; ++i)
    {
        int32_t node = -1;
        // The bound keeps a node index within int16_t: 32767 is the last one tried, as 32768 would
        // turn negative in the cast below. If an ID occurs twice, the lowest node wins.
        if (!skeleton->m_ID.IsNull())
            for (uint32_t k = 0; k < skeleton->m_NodeCount && k < 0x8000u; ++k)
                if (skeleton->m_ID[k] == boneHashes[i])
                {
                    node = int32_t(k);
                    break;
                }
        indices[i] = int16_t(node);
        found = node != -1;
    }
    // Only a hash that misses is logged; the early returns above are silent.
    if (!found)
        LogString(Format("The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar is "
                         "generated in optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.",
                         avatar->GetName())
                      .c_str(),
                  __FILE__, __LINE__, kLogModeError, avatar->GetInstanceID());
    return found;
}

void* AnimusAnimation::GetAnimatorJobFence(Object& object)
{
    Animator* animator = ObjectCast<Animator>(&object);
    return animator != nullptr ? animator->GetJobFence() : nullptr;
}

IAnimatedPropertyEvaluator* AnimusAnimation::CreateAnimatedPropertyEvaluator(const FloatCurve* curves, size_t count,
                                                                             ScriptingObjectPtr object)
{
    return AnimatedPropertyEvaluator::Create(curves, count, object);
}

void AnimusAnimation::DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator** evaluator)
{
    DestroyModuleEvaluator(evaluator);
}

// Looks up one hash under the same index limit as GetSkeletonBoneIndices, but without logging.
// node is written only on a match, so the caller's value survives a false result.
bool AnimusAnimation::FindSkeletonNode(Object& animator, uint32_t nameHash, int32_t& node)
{
    const animus::Skeleton* skeleton = OptimizedSkeleton(animator);
    if (skeleton == nullptr || skeleton->m_ID.IsNull())
        return false;
    for (uint32_t k = 0; k < skeleton->m_NodeCount && k < 0x8000u; ++k)
        if (skeleton->m_ID[k] == nameHash)
        {
            node = int32_t(k);
            return true;
        }
    return false;
}

bool AnimusAnimation::HasSkeletonEvaluation() const
{
    return GetSkinningJobFunction() != nullptr;
}

// Copies the request into the skinning job's record, where several fields have other names, and
// runs the job in this call. True means that the job was called, not that it reported success. A
// bone count of zero is passed on to it.
bool AnimusAnimation::EvaluateSkinMatrices(const AnimatorSkinJobData& job)
{
    SkinningJobFunction run = GetSkinningJobFunction();
    if (run == nullptr || job.boneCount < 0 || job.outputMatrices == nullptr)
        return false;
    SkinningJobRecord record;
    record.animator = job.animator;
    record.boneIndices = job.boneToSkeleton;
    record.rootIndex = job.skeletonNode;
    record.boneCount = job.boneCount;
    record.rawGlobalMatrices = job.root;
    record.hierarchy = job.hierarchy;
    record.transformIndex = job.hierarchyIndex;
    record.output = job.outputMatrices;
    run(record);
    return true;
}

void AnimusAnimation::AddAnimatorDestroyCallback(Object& animator, void (*callback)(void*), void* userData)
{
    if (callback == nullptr || g_AnimatorWatches == nullptr)
        return;
    // Adding the same animator, callback and user data again is ignored; otherwise one event would
    // call back twice and a single removal would leave one watch behind.
    for (const std::unique_ptr<AnimatorWatch>& watch : *g_AnimatorWatches)
        if (watch->animator == animator.GetInstanceID() && watch->callback == callback && watch->userData == userData)
            return;
    g_AnimatorWatches->push_back(std::make_unique<AnimatorWatch>(AnimatorWatch{animator.GetInstanceID(), callback, userData}));
    GetEventManager().AddEvent(animator, &OnWatchedAnimatorEvent, g_AnimatorWatches->back().get());
}

void AnimusAnimation::RemoveAnimatorDestroyCallback(Object& animator, void (*callback)(void*), void* userData)
{
    if (g_AnimatorWatches == nullptr)
        return;
    for (size_t i = 0; i < g_AnimatorWatches->size(); ++i)
    {
        AnimatorWatch* watch = (*g_AnimatorWatches)[i].get();
        if (watch->animator == animator.GetInstanceID() && watch->callback == callback && watch->userData == userData)
        {
            // The event entry must go before the erase, which frees the watch that the entry
            // points to.
            GetEventManager().RemoveEvent(animator, &OnWatchedAnimatorEvent, watch);
            g_AnimatorWatches->erase(g_AnimatorWatches->begin() + ptrdiff_t(i));
            return;
        }
    }
}

uint8_t AnimusAnimation::GetScriptClassFlags(ScriptingClassPtr klass)
{
    if (g_ScriptClassFlags == nullptr)
        return 0;
    // A class recorded with no flags gives the same 0 as one that was never recorded.
    auto it = g_ScriptClassFlags->find(klass);
    return it != g_ScriptClassFlags->end() ? it->second : 0;
}

// Stores the flags for the cache's class, replacing any earlier entry. A state machine behaviour
// that also carries the shared attribute gets 1 | 2 = 3. If a lookup class is null, its flag
// simply stays clear.
void AnimusAnimation::OnScriptCacheCreated(MonoScriptCache* cache)
{
    if (cache == nullptr || cache->GetClass() == nullptr || g_ScriptClassFlags == nullptr)
        return;
    ScriptingClassPtr klass = cache->GetClass();
    const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
    ScriptingClassPtr behaviourBase = classes.stateMachineBehaviour;
    ScriptingClassPtr shared = classes.sharedBetweenAnimatorsAttribute;
    uint8_t flags = 0;
    if (behaviourBase != nullptr && ScriptingClassIsSubclassOf(klass, behaviourBase))
        flags |= kScriptClassStateMachineBehaviour;
    if (shared != nullptr && ScriptingClassHasAttribute(klass, shared))
        flags |= kScriptClassSharedBetweenAnimators;
    (*g_ScriptClassFlags)[klass] = flags;
}

void AnimusAnimation::Create()
{
    if (g_AnimusAnimation != nullptr)
        return;
    SetSkinningJobFunction(&animation::RunSkinningJob);
    SetAnimatedPropertyEvaluatorDestroyer(&DestroyModuleEvaluator);
    // The cache is made before the object is published, so whoever gets the object from
    // GetIAnimation can register bindings at once.
    animation::CreateGenericAnimationBindingCache();
    g_AnimusAnimation = new AnimusAnimation();
    SetIAnimation(g_AnimusAnimation);
    g_ScriptClassFlags = new std::map<ScriptingClassPtr, uint8_t>();
    g_AnimatorWatches = new std::vector<std::unique_ptr<AnimatorWatch>>();
    // Registered last because OnScriptCacheCreated ignores classes while the flag map is null.
    GetScriptCacheCreatedCallbacks().Register(&AnimusAnimation::OnScriptCacheCreated);
}

void AnimusAnimation::Destroy()
{
    if (g_AnimusAnimation == nullptr)
        return;
    GetScriptCacheCreatedCallbacks().Unregister(&AnimusAnimation::OnScriptCacheCreated);
    delete g_ScriptClassFlags;
    g_ScriptClassFlags = nullptr;
    // Animators can outlive the module, so each remaining watch is taken off its animator's event
    // list before the watches are freed. Otherwise a later event would reach the handler with a
    // dangling pointer.
    for (const std::unique_ptr<AnimatorWatch>& watch : *g_AnimatorWatches)
        if (Object* animator = FindObjectInRegistry(watch->animator))
            GetEventManager().RemoveEvent(*animator, &OnWatchedAnimatorEvent, watch.get());
    delete g_AnimatorWatches;
    g_AnimatorWatches = nullptr;
    SetSkinningJobFunction(nullptr);
    SetAnimatedPropertyEvaluatorDestroyer(nullptr);
    // The published pointer is cleared before the object is deleted, so GetIAnimation does not
    // return a freed object.
    SetIAnimation(nullptr);
    delete g_AnimusAnimation;
    g_AnimusAnimation = nullptr;
    animation::DestroyGenericAnimationBindingCache();
}

void RegisterAnimationModule(ModuleLifecycleCallbacks& callbacks)
{
    callbacks.initialize.Register(&AnimusAnimation::Create);
    callbacks.reserved.Register(&AnimusAnimationReserved);
    callbacks.cleanup.Register(&AnimusAnimation::Destroy);
}
