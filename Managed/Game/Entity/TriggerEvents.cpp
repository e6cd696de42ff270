#include "Managed/Game/Entity/TriggerEvents.h"

#include "Platform/ScriptingRuntime/VoApi.h"

namespace SpaceShooter
{
void TriggerEvents_o::AddListeners(TriggerHandler_o* begin, TriggerHandler_o* stay, TriggerHandler_o* end)
{
    if (begin != nullptr)
        onBegin = TriggerHandler_o::Combine(onBegin, begin);
    if (stay != nullptr)
        onStay = TriggerHandler_o::Combine(onStay, stay);
    if (end != nullptr)
        onEnd = TriggerHandler_o::Combine(onEnd, end);
}

void TriggerEvents_o::OnTriggerEnter2D(DorodEngine::Collider2D_o* other)
{
    if (onBegin != nullptr)
        onBegin->Invoke(get_gameObject(), other);
}

void TriggerEvents_o::OnTriggerStay2D(DorodEngine::Collider2D_o* other)
{
    if (onStay != nullptr)
        onStay->Invoke(get_gameObject(), other);
}

void TriggerEvents_o::OnTriggerExit2D(DorodEngine::Collider2D_o* other)
{
    if (onEnd != nullptr)
        onEnd->Invoke(get_gameObject(), other);
}
} // namespace SpaceShooter
