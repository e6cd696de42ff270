#include "Managed/Game/Entity/BasicBehaviour.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"

#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
bool BasicBehaviour_o::get_Finished()
{
    return finished;
}

void BasicBehaviour_o::set_Finished(bool value)
{
    finished = value;
}

void BasicBehaviour_o::Begin() {}

void BasicBehaviour_o::Tick() {}

void BasicBehaviour_o::BeginVirtual()
{
    static const vo::MethodInfo* const s_Begin = vo::FindMethod<void()>(BasicBehaviour_o::vo_Class(), "Begin");
    vo::CallVirtual<void()>(this, s_Begin);
}

void BasicBehaviour_o::TickVirtual()
{
    static const vo::MethodInfo* const s_Tick = vo::FindMethod<void()>(BasicBehaviour_o::vo_Class(), "Tick");
    vo::CallVirtual<void()>(this, s_Tick);
}

bool BasicBehaviour_o::get_HasNext()
{
    return DorodEngine::Object_o::op_Implicit(nextStep) && nextStep != this;
}

BasicBehaviour_o* BasicBehaviour_o::GroupStepAfter(BasicBehaviour_o* step, int32_t walked)
{
    if (!step->get_HasNext() || step->nextStep == this)
        return nullptr;
    if (walked + 1 >= kMaxGroupSteps)
    {
        if (loopReported)
            return nullptr;
        loopReported = true;
        DorodEngine::Debug::LogError(
            vo::Format("BasicBehaviour: the step group of {0} runs past {1} steps; its step links loop", get_name(),
                       kMaxGroupSteps),
            this);
        return nullptr;
    }
    return step->nextStep;
}

void BasicBehaviour_o::RestartChain()
{
    int32_t walked = 0;
    for (BasicBehaviour_o* step = this; step != nullptr; step = GroupStepAfter(step, walked++))
    {
        step->finished = false;
        step->BeginVirtual();
    }
}

void BasicBehaviour_o::TickChain()
{
    int32_t walked = 0;
    for (BasicBehaviour_o* step = this; step != nullptr; step = GroupStepAfter(step, walked++))
        if (!step->finished)
            step->TickVirtual();
}

bool BasicBehaviour_o::AreFollowersDone()
{
    // Walked rather than recursed: a long group costs no stack.
    int32_t walked = 0;
    for (BasicBehaviour_o* step = GroupStepAfter(this, walked++); step != nullptr;
         step = GroupStepAfter(step, walked++))
        if (!step->finished)
            return false;
    return true;
}

bool BasicBehaviour_o::get_IsChainDone()
{
    return finished && AreFollowersDone();
}
} // namespace SpaceShooter
