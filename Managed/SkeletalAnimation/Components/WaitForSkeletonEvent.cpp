/*
 * Turns an animation state's event callback into a mark that a coroutine can poll. The
 * constructors and both NowWaitFor forms end in Subscribe or SubscribeByName, which store the
 * target and add one of two handlers to the state. The handler sets m_WasFired on a match, and
 * MoveNext reads and clears it. A restart must run Reset, Clear and the subscription in that
 * order, because Clear and the subscription may set the mark for null arguments and Clear would
 * remove a listener added before it.
 */
#include "Managed/SkeletalAnimation/Components/WaitForSkeletonEvent.h"

#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"

namespace SkeletalAnimation
{
namespace
{
// Builds a new delegate on each call, for adding and for removing alike, so removal relies on
// delegates being equal by target and method, not by address. The 3 matches the handlers'
// parameters: state, track index and event.
EventDelegate_o* WaitForEventHandler(WaitForSkeletonEvent_o* self, const char* name)
{
    return EventDelegate_o::New(self, vo::ClassGetMethod(WaitForSkeletonEvent_o::vo_Class(), name, 3));
}
} // namespace

void WaitForSkeletonEvent_o::Constructor(AnimationState_o* state, EventData_o* eventDataReference)
{
    Subscribe(state, eventDataReference, false);
}

void WaitForSkeletonEvent_o::Constructor(AnimationState_o* state, EventData_o* eventDataReference,
                                         bool unsubscribeAfterFiring)
{
    Subscribe(state, eventDataReference, unsubscribeAfterFiring);
}

void WaitForSkeletonEvent_o::Constructor(AnimationState_o* state, vo::Vo2ZozString* eventName)
{
    SubscribeByName(state, eventName, false);
}

void WaitForSkeletonEvent_o::Constructor(AnimationState_o* state, vo::Vo2ZozString* eventName,
                                         bool unsubscribeAfterFiring)
{
    SubscribeByName(state, eventName, unsubscribeAfterFiring);
}

namespace
{
// Reads the state once, at construction. A component whose state is still null therefore ends the
// wait just as a null component does, and a state it gets later is not picked up.
AnimationState_o* WaitedState(SkeletonAnimation_o* skeletonAnimation)
{
    return skeletonAnimation != nullptr ? skeletonAnimation->state : nullptr;
}
} // namespace

void WaitForSkeletonEvent_o::Constructor(SkeletonAnimation_o* skeletonAnimation, EventData_o* eventDataReference)
{
    Subscribe(WaitedState(skeletonAnimation), eventDataReference, false);
}

void WaitForSkeletonEvent_o::Constructor(SkeletonAnimation_o* skeletonAnimation, EventData_o* eventDataReference,
                                         bool unsubscribeAfterFiring)
{
    Subscribe(WaitedState(skeletonAnimation), eventDataReference, unsubscribeAfterFiring);
}

void WaitForSkeletonEvent_o::Constructor(SkeletonAnimation_o* skeletonAnimation, vo::Vo2ZozString* eventName)
{
    SubscribeByName(WaitedState(skeletonAnimation), eventName, false);
}

void WaitForSkeletonEvent_o::Constructor(SkeletonAnimation_o* skeletonAnimation, vo::Vo2ZozString* eventName,
                                         bool unsubscribeAfterFiring)
{
    SubscribeByName(WaitedState(skeletonAnimation), eventName, unsubscribeAfterFiring);
}

void WaitForSkeletonEvent_o::Subscribe(AnimationState_o* state, EventData_o* eventDataReference, bool unsubscribe)
{
    if (state == nullptr || eventDataReference == nullptr)
    {
        // Returns before any other field or listener is touched, so after NowWaitFor the earlier
        // state and target remain stored.
        m_WasFired = true;
        return;
    }
    // Stored before the listener is added, because the handler compares against both.
    m_AnimationState = state;
    m_TargetEvent = eventDataReference;
    state->add_Event(WaitForEventHandler(this, "HandleAnimationStateEvent"));
    m_unsubscribeAfterFiring = unsubscribe;
}

void WaitForSkeletonEvent_o::SubscribeByName(AnimationState_o* state, vo::Vo2ZozString* eventName, bool unsubscribe)
{
    if (state == nullptr || eventName == nullptr || eventName->length == 0)
    {
        m_WasFired = true;
        return;
    }
    m_AnimationState = state;
    m_EventName = eventName;
    state->add_Event(WaitForEventHandler(this, "HandleAnimationStateEventByName"));
    m_unsubscribeAfterFiring = unsubscribe;
}

void WaitForSkeletonEvent_o::HandleAnimationStateEventByName(AnimationState_o* state, int32_t, SkeletonEvent_o* e)
{
    // The same delegate may have been added to another state too; events from there must not end
    // this wait.
    if (state != m_AnimationState)
        return;
    // Compares by text, so two EventData objects both named "step" match. The OR keeps an earlier
    // match: if "step" and then "other" fire before the next check, the mark stays true.
    m_WasFired |= TextEquals(vo::NullCheck(vo::NullCheck(e)->Data())->Name(), m_EventName);
    if (m_WasFired && m_unsubscribeAfterFiring)
        state->remove_Event(WaitForEventHandler(this, "HandleAnimationStateEventByName"));
}

void WaitForSkeletonEvent_o::HandleAnimationStateEvent(AnimationState_o* state, int32_t, SkeletonEvent_o* e)
{
    if (state != m_AnimationState)
        return;
    // Compares object identity, so another EventData of the same name does not match.
    m_WasFired |= vo::NullCheck(e)->Data() == m_TargetEvent;
    // Tests the mark, not this event's own match: if the flag is switched on after a match but
    // before MoveNext, the next event from this state removes the listener whatever its data.
    if (m_WasFired && m_unsubscribeAfterFiring)
        state->remove_Event(WaitForEventHandler(this, "HandleAnimationStateEvent"));
}

bool WaitForSkeletonEvent_o::get_WillUnsubscribeAfterFiring()
{
    return m_unsubscribeAfterFiring;
}

void WaitForSkeletonEvent_o::set_WillUnsubscribeAfterFiring(bool value)
{
    // Takes effect when the handler next runs; setting it does not remove a listener by itself.
    m_unsubscribeAfterFiring = value;
}

WaitForSkeletonEvent_o* WaitForSkeletonEvent_o::NowWaitFor(AnimationState_o* state, EventData_o* eventDataReference,
                                                           bool unsubscribeAfterFiring)
{
    Reset();
    Clear(state);
    Subscribe(state, eventDataReference, unsubscribeAfterFiring);
    return this;
}

WaitForSkeletonEvent_o* WaitForSkeletonEvent_o::NowWaitForName(AnimationState_o* state, vo::Vo2ZozString* eventName,
                                                               bool unsubscribeAfterFiring)
{
    Reset();
    Clear(state);
    SubscribeByName(state, eventName, unsubscribeAfterFiring);
    return this;
}

void WaitForSkeletonEvent_o::Clear(AnimationState_o* state)
{
    // Without a state there is nothing to listen to: the wait ends at the
    // next check, as a subscription to a null state does.
    if (state == nullptr)
    {
        m_WasFired = true;
        return;
    }
    // Both handlers are taken off because no field records which one was added. Switching from a
    // reference wait to a name wait on one state thus leaves a single listener.
    state->remove_Event(WaitForEventHandler(this, "HandleAnimationStateEvent"));
    state->remove_Event(WaitForEventHandler(this, "HandleAnimationStateEventByName"));
}

// Only polls the mark; the matching is done in the handlers. Since the mark is a bool, two matches
// between two checks end one wait, not two.
bool WaitForSkeletonEvent_o::MoveNext()
{
    if (m_WasFired)
    {
        // Cleared so that the object can be yielded again.
        Reset();
        return false;
    }
    return true;
}

// Keeps the target, the state and the listener, so the next wait runs on the same subscription. If
// the listener was removed after firing, MoveNext keeps answering true until a new subscription is
// made.
void WaitForSkeletonEvent_o::Reset()
{
    m_WasFired = false;
}

vo::Vo2ZozObject* WaitForSkeletonEvent_o::get_Current()
{
    // The wait yields no value; its progress shows through MoveNext alone.
    return nullptr;
}
} // namespace SkeletalAnimation
