// DorodEngine.Events.PersistentListenerMode: what a stored listener passes
// to its method. DorodEngine.Events.DorodEventCallState: 0 off, 1 and 2 on.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
enum PersistentListenerModeValue : int32_t
{
    kListenerEventDefined = 0,
    kListenerVoid = 1,
    kListenerObject = 2,
    kListenerInt = 3,
    kListenerFloat = 4,
    kListenerString = 5,
    kListenerBool = 6,
};

#define DORODENGINE_ENUM32_FIELDS(FIELD, STATIC) FIELD(int32_t, value__, vo::kFieldPublic)
struct PersistentListenerMode_v
{
    VO_FIELDS(DORODENGINE_ENUM32_FIELDS)
    VO_CLASS();
};
struct DorodEventCallState_v
{
    VO_FIELDS(DORODENGINE_ENUM32_FIELDS)
    VO_CLASS();
};
} // namespace DorodEngine
