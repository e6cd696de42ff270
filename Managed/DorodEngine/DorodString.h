// DorodEngine.DorodString: the engine's text formatting helper, the class
// library's composite formatting in the invariant culture.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
struct DorodString_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

// String.Format(format, args): its rules and exceptions.
vo::Vo2ZozString* DorodString_Format(vo::Vo2ZozString* fmt, vo::Array<vo::Vo2ZozObject*>* args);
} // namespace DorodEngine
