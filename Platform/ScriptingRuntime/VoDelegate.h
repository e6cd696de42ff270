// Events of compiled managed code: the add and remove accessors of an event
// field, which swap the field's delegate for the combined (or reduced) one
// with compare-and-exchange, retrying when another thread changed it in
// between, as the class library's accessors do.
//
// Delegates are immutable: a handler added or removed while the event is
// being raised takes effect from the next raise; the running one goes on with
// the invocation list it started with.
#pragma once

#include "Platform/ScriptingRuntime/VoTypes.h"

namespace vo
{
// *field = Delegate.Combine(*field, handler). Delegates of another type than
// the field's raise ArgumentException (through DelegateCombine).
void EventAdd(Vo2ZozDelegate** field, Vo2ZozDelegate* handler);
// *field = Delegate.Remove(*field, handler): the last occurrence of the
// handler's invocation list goes; a handler that is not there changes nothing.
void EventRemove(Vo2ZozDelegate** field, Vo2ZozDelegate* handler);
// The entries of d in invocation order (null for an empty list).
// The array is a new managed array of System.Delegate.
Vo2ZozArray* DelegateGetInvocationList(Vo2ZozDelegate* d);
} // namespace vo
