// The end of a test's managed GUI events: the class-wide current and master
// events stay referenced from the class statics for the life of the process,
// and every event owns a native record that its finaliser frees, while a leak
// check sees the collector's heap as no root. The tests drop both statics and
// collect their garbage before the check.
#pragma once

#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Runtime/Mono/Serialization/Testing/CollectTestGarbage.h"

inline void ReleaseManagedEvents()
{
    auto* statics = DorodEngine::Event_o::vo_GetStatics();
    statics->s_Current = nullptr;
    statics->s_MasterEvent = nullptr;
    testgarbage::CollectTestGarbage();
}
