// DorodEngine.DorodException: what natives raise when the engine cannot do
// what a script asked in its present state (RaiseDorodException).
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
struct DorodException_o : vo::Vo2ZozException
{
    VO_CLASS();
};
} // namespace DorodEngine
