// DorodEngine.Playables.ScriptPlayableOutput: the output of a playable graph
// that script playables feed; like PlayableOutput it is one output handle.
// The engine's table of core classes names it.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Managed/DorodEngine/Playable.h"

namespace DorodEngine
{
VO_MANAGED_STRUCT(ScriptPlayableOutput, kCoreModuleAssembly, "DorodEngine.Playables",
                  vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, PlayableOutputHandle_v, m_Handle));
} // namespace DorodEngine
