// DorodEngine.YieldInstruction and the wait instructions a coroutine yields
// to say when its next step runs: WaitForSeconds (after its seconds),
// WaitForFixedUpdate (after the next fixed step), WaitForEndOfFrame (at the
// end of the frame). The engine reads them by class; WaitForSeconds' seconds
// are its first field.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(YieldInstruction, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic);

VO_MANAGED_CLASS(WaitForSeconds, YieldInstruction_o, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    FIELD(Protected, float, m_Seconds),
    CTOR(Public, (float seconds)));

VO_MANAGED_CLASS(WaitForFixedUpdate, YieldInstruction_o, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed);

VO_MANAGED_CLASS(WaitForEndOfFrame, YieldInstruction_o, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed);

// new WaitForSeconds(seconds) and the others, as compiled code writes them.
WaitForSeconds_o* NewWaitForSeconds(float seconds);
WaitForFixedUpdate_o* NewWaitForFixedUpdate();
WaitForEndOfFrame_o* NewWaitForEndOfFrame();
} // namespace DorodEngine
