#include "Runtime/Animation/IAnimation.h"

#include <atomic>

namespace
{
// Read on batched deletion's thread too (a skinned renderer unbinds from its
// animator when it is deleted there), while the main thread may install
// another module.
std::atomic<IAnimation*> g_Animation{nullptr};
std::atomic<SkinningJobFunction> g_SkinningJob{nullptr};
} // namespace

IAnimation* GetIAnimation()
{
    return g_Animation.load(std::memory_order_acquire);
}

void SetIAnimation(IAnimation* animation)
{
    g_Animation.store(animation, std::memory_order_release);
}

SkinningJobFunction GetSkinningJobFunction()
{
    return g_SkinningJob.load(std::memory_order_acquire);
}

void SetSkinningJobFunction(SkinningJobFunction function)
{
    g_SkinningJob.store(function, std::memory_order_release);
}
