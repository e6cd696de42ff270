#include "Runtime/Misc/PlayerLoop.h"

#include "Runtime/BaseClasses/BehaviourManager.h"

namespace
{
bool g_IsWorldPlaying = false;
}

bool IsWorldPlaying()
{
    return g_IsWorldPlaying;
}

void SetIsWorldPlaying(bool playing)
{
    g_IsWorldPlaying = playing;
}

void PlayerLoopUpdateScripts()
{
    if (BehaviourManager* manager = GetBehaviourManagerPtr())
        manager->Update();
}

void PlayerLoopFixedUpdateScripts()
{
    if (!IsWorldPlaying())
        return;
    if (FixedBehaviourManager* manager = GetFixedBehaviourManagerPtr())
        manager->Update();
}

void PlayerLoopLateUpdateScripts()
{
    if (LateBehaviourManager* manager = GetLateBehaviourManagerPtr())
        manager->Update();
}
