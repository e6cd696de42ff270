/*
 * Starts, ticks and queries a group of linked steps. Each group walk first has WalkLimit test the
 * links for a loop, then follows NextInGroup from the step it was called on. isDone is the state
 * they share: RestartChain clears it, a step's own hooks may set it, and TickChain and the done
 * queries read it.
 */
#include "Managed/Game/Entity/BasicBehaviour.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"

#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
bool BasicBehaviour_o::get_IsDone()
{
    return isDone;
}

void BasicBehaviour_o::set_IsDone(bool value)
{
    isDone = value;
}

void BasicBehaviour_o::Begin() {}

void BasicBehaviour_o::Tick() {}

void BasicBehaviour_o::BeginVirtual()
{
    // Looked up once, on the base class; CallVirtual then runs the override belonging to this
    // object's class.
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

BasicBehaviour_o* BasicBehaviour_o::NextInGroup()
{
    return get_HasNext() ? nextStep : nullptr;
}

int32_t BasicBehaviour_o::WalkLimit()
{
    // Floyd's cycle finding: the hare runs two links for the tortoise's one
    // and meets it only inside a loop.
    BasicBehaviour_o* tortoise = this;
    BasicBehaviour_o* hare = this;
    for (;;)
    {
        hare = hare->NextInGroup();
        if (hare == nullptr)
            return -1;
        hare = hare->NextInGroup();
        if (hare == nullptr)
            return -1;
        // Needs no null test: the hare has already passed over this link.
        tortoise = tortoise->NextInGroup();
        if (tortoise == hare)
            break;
    }
    // The steps before the loop, then the loop's length.
    int32_t lead = 0;
    // The hare's lead is a whole number of loops, so equal paces from the start and the meeting
    // point meet at the loop's first step. For A to B to C to B, lead is 1 and length 2, giving 3.
    for (BasicBehaviour_o* from = this; from != tortoise; from = from->NextInGroup(), tortoise = tortoise->NextInGroup())
        ++lead;
    int32_t length = 1;
    for (BasicBehaviour_o* around = tortoise->NextInGroup(); around != tortoise; around = around->NextInGroup())
        ++length;
    if (!loopReported)
    {
        loopReported = true;
        DorodEngine::Debug::LogError(
            vo::Format("BasicBehaviour: the step links of {0}'s group loop after {1} steps; the group counts as done",
                       get_name(), lead + length),
            this);
    }
    return lead + length;
}

void BasicBehaviour_o::RestartChain()
{
    // A limit of -1 never equals walked, so only a null link ends that walk.
    const int32_t limit = WalkLimit();
    int32_t walked = 0;
    for (BasicBehaviour_o* step = this; step != nullptr && walked != limit; step = step->NextInGroup(), ++walked)
    {
        // Cleared before the hook, so that a Begin which ends its step at once stays done.
        step->isDone = false;
        step->BeginVirtual();
    }
}

void BasicBehaviour_o::TickChain()
{
    const int32_t limit = WalkLimit();
    int32_t walked = 0;
    for (BasicBehaviour_o* step = this; step != nullptr && walked != limit; step = step->NextInGroup(), ++walked)
        if (!step->isDone)
            step->TickVirtual();
}

bool BasicBehaviour_o::AreFollowersDone()
{
    // Walked rather than recursed: a long group costs no stack.
    if (WalkLimit() >= 0)
        return true;
    for (BasicBehaviour_o* step = NextInGroup(); step != nullptr; step = step->NextInGroup())
        if (!step->isDone)
            return false;
    return true;
}

bool BasicBehaviour_o::get_IsChainDone()
{
    // Tested ahead of isDone: a looping group counts as done even while its first step is
    // unfinished.
    if (WalkLimit() >= 0)
        return true;
    return isDone && AreFollowersDone();
}
} // namespace SpaceShooter
