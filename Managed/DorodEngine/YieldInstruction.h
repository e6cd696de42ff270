// DorodEngine.YieldInstruction and the wait instructions a coroutine yields
// to say when its next step runs: WaitForSeconds (after its seconds),
// WaitForFixedUpdate (after the next fixed step), WaitForEndOfFrame (at the
// end of the frame). The engine reads them by class; WaitForSeconds' seconds
// are its first field.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
struct YieldInstruction_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

#define DORODENGINE_WAITFORSECONDS_FIELDS(FIELD, STATIC) FIELD(float, m_Seconds, vo::kFieldFamily)
struct WaitForSeconds_o : YieldInstruction_o
{
    VO_FIELDS(DORODENGINE_WAITFORSECONDS_FIELDS)
    VO_CLASS();
};

struct WaitForFixedUpdate_o : YieldInstruction_o
{
    VO_CLASS();
};

struct WaitForEndOfFrame_o : YieldInstruction_o
{
    VO_CLASS();
};

void YieldInstruction__ctor(YieldInstruction_o* self);
void WaitForSeconds__ctor(WaitForSeconds_o* self, float seconds);
void WaitForFixedUpdate__ctor(WaitForFixedUpdate_o* self);
void WaitForEndOfFrame__ctor(WaitForEndOfFrame_o* self);

// new WaitForSeconds(seconds) and the others, as compiled code writes them.
WaitForSeconds_o* NewWaitForSeconds(float seconds);
WaitForFixedUpdate_o* NewWaitForFixedUpdate();
WaitForEndOfFrame_o* NewWaitForEndOfFrame();
} // namespace DorodEngine
