// DorodEngine.Events.DorodAction`2, `3 and `4: the callback types of events
// with two to four arguments. Shared code for every argument list: each
// argument is passed as invokers lay it out (a reference as it is, a value by
// its address).
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
// Shared code: the delegate form's typed invoke cannot take the argument
// slots of every closing, so the macro lists.
struct DorodAction2_o : vo::Vo2ZozMulticastDelegate
{
    VO_CLASS();
};
struct DorodAction3_o : vo::Vo2ZozMulticastDelegate
{
    VO_CLASS();
};
struct DorodAction4_o : vo::Vo2ZozMulticastDelegate
{
    VO_CLASS();
};

// The generic definition of DorodAction`count (2 to 4), else null.
vo::ClassInfo* DorodActionDefinition(int count);
// Runs the chain with the argument slots (as many as the type takes).
void DorodActionN_InvokeWithSlots(vo::Vo2ZozDelegate* self, void** arguments);
} // namespace DorodEngine
