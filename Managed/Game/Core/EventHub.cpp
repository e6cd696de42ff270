/*
 * Keeps a list of listeners and calls one interface operation on them, chosen by slot number: 0 to
 * 7 for the phases, 8 and 9 for the single-value events, 10 for the readiness question. These
 * numbers must agree with the order of operations in IEventHubListener. Register keeps null and
 * duplicates out of the list. The calls run from the last registered to the first directly over
 * the live list, so listeners can change it while being called.
 */
#include "Managed/Game/Core/EventHub.h"

namespace SpaceShooter
{
namespace
{
// Interface operation `slot` (0 to 7: the phases) on every listener, last
// registered first.
void EventHubBroadcastPhase(EventHubListenerList* listeners, int32_t slot, bool begun, float progress)
{
    const int32_t n = listeners->Count();
    for (int32_t i = n - 1; i >= 0; --i)
    {
        // A call may have shortened the list. With three listeners, if the one at 2 clears the
        // hub, indices 1 and 0 are skipped. One that removes only itself leaves the lower indices
        // in place, and one added meanwhile goes to the end, behind the walk.
        if (i >= listeners->Count())
            continue;
        vo::CallInterface<void(bool, float)>(vo::NullCheck(listeners->At(i)), IEventHubListener_o::vo_Class(), slot,
                                             begun, progress);
    }
}

void EventHubBroadcastValue(EventHubListenerList* listeners, int32_t slot, float value)
{
    const int32_t n = listeners->Count();
    for (int32_t i = n - 1; i >= 0; --i)
    {
        // The same guard as for the phases: the count is read anew because the previous call may
        // have removed listeners.
        if (i >= listeners->Count())
            continue;
        vo::CallInterface<void(float)>(vo::NullCheck(listeners->At(i)), IEventHubListener_o::vo_Class(), slot, value);
    }
}
} // namespace

void EventHub_o::Register(IEventHubListener_o* listener)
{
    if (listener == nullptr)
        return;
    // A listener entered twice would be called twice for each event, so a repeated registration is
    // ignored and keeps its first place in the order.
    for (int32_t i = 0; i < listeners->Count(); ++i)
        if (listeners->At(i) == listener)
            return;
    listeners->Add(listener);
}

void EventHub_o::Unregister(IEventHubListener_o* listener)
{
    for (int32_t i = 0; i < listeners->Count(); ++i)
        if (listeners->At(i) == listener)
        {
            listeners->RemoveAt(i);
            // Stopping at the first match is enough, as Register admits a listener once. An
            // unknown listener leaves the list unchanged.
            return;
        }
}

void EventHub_o::Clear()
{
    if (listeners->Count() > 0)
        listeners->Clear();
}

// Phases count from 1 and slots from 0, so phase 1 uses slot 0 and phase 8 slot 7.
void EventHub_o::RaiseTransitionPhase1(bool begun, float progress) { EventHubBroadcastPhase(listeners, 0, begun, progress); }
void EventHub_o::RaiseTransitionPhase2(bool begun, float progress) { EventHubBroadcastPhase(listeners, 1, begun, progress); }
void EventHub_o::RaiseTransitionPhase3(bool begun, float progress) { EventHubBroadcastPhase(listeners, 2, begun, progress); }
void EventHub_o::RaiseTransitionPhase4(bool begun, float progress) { EventHubBroadcastPhase(listeners, 3, begun, progress); }
void EventHub_o::RaiseTransitionPhase5(bool begun, float progress) { EventHubBroadcastPhase(listeners, 4, begun, progress); }
void EventHub_o::RaiseTransitionPhase6(bool begun, float progress) { EventHubBroadcastPhase(listeners, 5, begun, progress); }
void EventHub_o::RaiseTransitionPhase7(bool begun, float progress) { EventHubBroadcastPhase(listeners, 6, begun, progress); }
void EventHub_o::RaiseTransitionPhase8(bool begun, float progress) { EventHubBroadcastPhase(listeners, 7, begun, progress); }
void EventHub_o::RaiseStageStarted(float value) { EventHubBroadcastValue(listeners, 8, value); }
void EventHub_o::RaiseValuePopupShown(float value) { EventHubBroadcastValue(listeners, 9, value); }

bool EventHub_o::AllReadyToContinue()
{
    // Stays true when nobody is registered, so an empty hub holds nothing up.
    bool ready = true;
    const int32_t n = listeners->Count();
    for (int32_t i = n - 1; i >= 0; --i)
    {
        if (i >= listeners->Count())
            continue;
        // A refusal does not end the loop; the remaining listeners are still asked.
        if (!vo::CallInterface<bool()>(vo::NullCheck(listeners->At(i)), IEventHubListener_o::vo_Class(), 10))
            ready = false;
    }
    return ready;
}

int32_t EventHub_o::get_Count()
{
    return listeners->Count();
}
} // namespace SpaceShooter
