#include "Runtime/Animation/IAnimation.h"

namespace
{
IAnimation* g_Animation = nullptr;
}

IAnimation* GetIAnimation()
{
    return g_Animation;
}

void SetIAnimation(IAnimation* animation)
{
    g_Animation = animation;
}
