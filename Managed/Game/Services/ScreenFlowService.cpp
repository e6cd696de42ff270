/*
 * Stores each non-empty event name and raises the count before calling the listener, so a handler
 * sees both updated.
 */
#include "Managed/Game/Services/ScreenFlowService.h"

#include "Platform/ScriptingRuntime/VoApi.h"

namespace SpaceShooter
{
void ScreenFlowService_o::SendEvent(vo::Vo2ZozString* name)
{
    if (name == nullptr || vo::StringLength(name) == 0)
        return;
    lastEvent = name;
    ++eventCount;
    if (eventSent != nullptr)
        eventSent->Invoke(name);
}
} // namespace SpaceShooter
