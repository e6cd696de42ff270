// DorodEngine.DorodException: what natives raise when the engine cannot do
// what a script asked in its present state (RaiseDorodException).
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct DorodException_o : vo::Vo2ZozException
{
    VO_CLASS();
};

// The parameterless constructor's message and result code (the runtime's
// code of a null reference, 0x80004003).
constexpr const char* kDorodExceptionDefaultMessage = "A Dorod engine error has occurred.";
constexpr int32_t kDorodExceptionResult = static_cast<int32_t>(0x80004003u);

void DorodException__ctor(DorodException_o* self);
DorodException_o* DorodException_New();
} // namespace DorodEngine
