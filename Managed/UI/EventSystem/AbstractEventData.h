// DorodEngine.UI.AbstractEventData: what every event's data carries: whether
// a handler consumed the event. Reset clears the flag before each reuse of
// the data, Use sets it.
#pragma once

#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine::UI
{
VO_MANAGED_CLASS(AbstractEventData, vo::Object_o, kUIAssembly, "DorodEngine.UI",
                 vo::kClassPublic | vo::kClassAbstract,
    FIELD(Protected, bool, m_Used),
    CTOR(Protected, ()),
    METHOD(Public | Virtual | NewSlot, void, Reset, ()),
    METHOD(Public | Virtual | NewSlot, void, Use, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, bool, get_used, ()));
} // namespace DorodEngine::UI
