#include "Runtime/Animation/IAnimation.h"

#include <atomic>

namespace
{
// Read on batched deletion's thread too (a skinned renderer unbinds from its
// animator when it is deleted there), while the main thread may install
// another module.
std::atomic<IAnimation*> g_Animation{nullptr};
}

IAnimation* GetIAnimation()
{
    return g_Animation.load(std::memory_order_acquire);
}

void SetIAnimation(IAnimation* animation)
{
    g_Animation.store(animation, std::memory_order_release);
}
