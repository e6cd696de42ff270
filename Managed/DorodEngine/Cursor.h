// DorodEngine.Cursor: there is no cursor on this platform; it is never locked.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct Cursor_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

int32_t Cursor_get_lockState();
} // namespace DorodEngine
