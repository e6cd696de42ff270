// DorodEngine.Events.InvokableCall`2, `3 and `4: listeners with two to four
// arguments over the callable of the same arguments, made from a target and a
// method and invoked through the untyped Invoke(object[]). Shared code for
// every argument list (the closed class's arguments).
#pragma once

#include "Managed/DorodEngine/BaseInvokableCall.h"
#include "Managed/DorodEngine/DorodActionN.h"

namespace DorodEngine
{
#define DORODENGINE_INVOKABLECALLN_FIELDS(FIELD, STATIC) FIELD(vo::Vo2ZozDelegate*, m_Delegate, vo::kFieldPrivate)
struct InvokableCall2_o : BaseInvokableCall_o
{
    VO_FIELDS(DORODENGINE_INVOKABLECALLN_FIELDS)
    VO_CLASS();
};
struct InvokableCall3_o : InvokableCall2_o
{
    VO_CLASS();
};
struct InvokableCall4_o : InvokableCall2_o
{
    VO_CLASS();
};

// The generic definition of InvokableCall`count (2 to 4), else null.
vo::ClassInfo* InvokableCallDefinition(int count);
// The argument classes of a closed call and their count (0 for an open one).
int InvokableCallN_ArgumentClasses(vo::Vo2ZozObject* self, vo::ClassInfo* const** classes);
// Base checks (ArgumentNullException "target", then "function"), then the
// callable of the call's arguments over theFunction bound to target.
void InvokableCallN__ctor(InvokableCall2_o* self, vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction);
// new InvokableCall`N<arguments...>(target, theFunction).
InvokableCall2_o* InvokableCallN_New(vo::ClassInfo* const* argumentClasses, int count, vo::Vo2ZozObject* target,
                                     vo::Vo2ZozReflectionMethod* theFunction);
// Null array: null-reference exception; a length other than the argument
// count: ArgumentException; an element that is not null nor of its type:
// ArgumentException (element 0 first). Then, when the target may run, each
// element goes to its parameter (a value by its boxed data; a null value
// raises a null-reference exception) and the callable runs.
void InvokableCallN_InvokeArgs(InvokableCall2_o* self, vo::Array<vo::Vo2ZozObject*>* args);
// The call wraps targetObj (by reference, null matching a static method's
// callable) and method.
bool InvokableCallN_Find(InvokableCall2_o* self, vo::Vo2ZozObject* targetObj, vo::Vo2ZozReflectionMethod* method);
} // namespace DorodEngine
