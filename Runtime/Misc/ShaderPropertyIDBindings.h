// Shader property names from managed code as interned property IDs.
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

// The property ID of a managed name: -1 for a null reference (and for the
// text "<noninit>", the name of no property); otherwise the name's interned
// ID, the same ID every time. Main thread.
int32_t ScriptingStringToPropertyID(ScriptingStringPtr name);

// Registers "DorodEngine.Shader::PropertyToID", which hands its name to the
// conversion above.
void RegisterInternalCalls_ShaderPropertyID();
