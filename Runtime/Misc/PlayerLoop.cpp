#include "Runtime/Misc/PlayerLoop.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"

namespace
{
bool g_IsWorldPlaying = false;

void RunDelayedCalls(int mask)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->Update(mask);
}
} // namespace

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

void PlayerLoopDelayedCallsA()
{
    RunDelayedCalls(DelayedCallEarlyPass);
}

void PlayerLoopDelayedCallsFixed()
{
    if (!IsWorldPlaying())
        return;
    RunDelayedCalls(DelayedCallFixedPass);
}

void PlayerLoopDelayedCallsB()
{
    RunDelayedCalls(DelayedCallFramePass);
}

void PlayerLoopDelayedCallsC()
{
    RunDelayedCalls(DelayedCallFramePass);
}
