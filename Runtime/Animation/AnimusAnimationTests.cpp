// The animation module object: its start publishes it with a binding cache
// that receives the registrations, its stop clears both; bone lookups of an
// animator that keeps its transforms answer false.
#include "Runtime/Animation/AnimusAnimation.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"

#include <gtest/gtest.h>

namespace
{
int s_AnimatorNotices = 0;
void CountAnimatorNotice(void* counter)
{
    ++*static_cast<int*>(counter);
}

TEST(AnimusAnimationTest, TheModuleStartPublishesItAndItsStopClearsIt)
{
    StartEngineClassesForTests();
    ModuleLifecycleCallbacks callbacks;
    RegisterAnimationModule(callbacks);
    ASSERT_EQ(GetIAnimation(), nullptr);
    callbacks.initialize.Invoke();
    IAnimation* animation = GetIAnimation();
    ASSERT_NE(animation, nullptr);
    animation::GenericAnimationBindingCache* cache = animation::GetGenericAnimationBindingCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_NE(GetSkinningJobFunction(), nullptr);
    EXPECT_TRUE(animation->HasSkeletonEvaluation());

    // A class initialising now registers into the cache.
    SpriteRenderer::InitializeClass();
    EXPECT_NE(cache->GetCustomBinding(23), nullptr);

    Animator* animator = static_cast<Animator*>(
        Object::Produce(TypeOf<Animator>(), TypeOf<Animator>(), 0, kMemBaseObject, kCreateObjectDefault));
    const uint32_t bones[] = {1, 2};
    int16_t indices[] = {7, 7};
    EXPECT_FALSE(animation->GetSkeletonBoneIndices(*animator, bones, 2, indices));
    EXPECT_EQ(indices[0], 7);
    EXPECT_EQ(animation->GetAnimatorJobFence(*animator), animator->GetJobFence());

    // A watch hears the animator clear its bound state and its destruction,
    // once per pair, until it is removed.
    s_AnimatorNotices = 0;
    animation->AddAnimatorDestroyCallback(*animator, &CountAnimatorNotice, &s_AnimatorNotices);
    animation->AddAnimatorDestroyCallback(*animator, &CountAnimatorNotice, &s_AnimatorNotices);
    GetEventManager().InvokeEvent(*animator, kEventAnimatorClearBoundState);
    GetEventManager().InvokeEvent(*animator, kEventRendererBecameVisible);
    EXPECT_EQ(s_AnimatorNotices, 1);
    animation->RemoveAnimatorDestroyCallback(*animator, &CountAnimatorNotice, &s_AnimatorNotices);
    GetEventManager().InvokeEvent(*animator, kEventAnimatorClearBoundState);
    EXPECT_EQ(s_AnimatorNotices, 1);
    animation->AddAnimatorDestroyCallback(*animator, &CountAnimatorNotice, &s_AnimatorNotices);
    DestroySingleObject(animator);
    EXPECT_EQ(s_AnimatorNotices, 2);

    SpriteRenderer::CleanupClass();
    callbacks.cleanup.Invoke();
    EXPECT_EQ(GetIAnimation(), nullptr);
    EXPECT_EQ(GetSkinningJobFunction(), nullptr);
    EXPECT_EQ(animation::GetGenericAnimationBindingCache(), nullptr);
    SpriteRenderer::InitializeClass();
}
} // namespace
