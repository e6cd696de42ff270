// DorodEngine.Events.InvokableCall`2, `3 and `4: listeners with two to four
// arguments over the callable of the same arguments, made from a target and a
// method and invoked through the untyped Invoke(object[]). Shared code for
// every argument list (the closed class's arguments); each class derives
// from the calls' base, as declared.
#pragma once

#include "Managed/DorodEngine/BaseInvokableCall.h"
#include "Managed/DorodEngine/DorodActionN.h"

namespace DorodEngine
{
void InvokableCallN_Hook(vo::ClassInfo* klass);

// Base checks (ArgumentNullException "target", then "function"), then the
// callable of the call's arguments over theFunction bound to target.
// Invoke: a null array raises a null-reference exception; a length other
// than the argument count, or an element that is not null nor of its type,
// ArgumentException (element 0 first). Then, when the target may run, each
// element goes to its parameter (a value by its boxed data; a null value
// raises a null-reference exception) and the callable runs.
// Find: the call wraps targetObj (by reference, null matching a static
// method's callable) and method.
#define DORODENGINE_INVOKABLECALLN(N)                                                                            \
    VO_MANAGED_CLASS(InvokableCall##N, BaseInvokableCall_o, kCoreModuleAssembly, "DorodEngine.Events",           \
                     vo::kClassPublic,                                                                           \
        FIELD(Private, vo::Vo2ZozDelegate*, m_Delegate),                                                         \
        CTOR(Public, (vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction), (target, theFunction)), \
        METHOD(Public | Virtual, void, Invoke, (vo::Array<vo::Vo2ZozObject*>* args)),                            \
        METHOD(Public | Virtual, bool, Find, (vo::Vo2ZozObject* targetObj, vo::Vo2ZozReflectionMethod* method)), \
        HOOK(InvokableCallN_Hook))
DORODENGINE_INVOKABLECALLN(2);
DORODENGINE_INVOKABLECALLN(3);
DORODENGINE_INVOKABLECALLN(4);
#undef DORODENGINE_INVOKABLECALLN

// The generic definition of InvokableCall`count (2 to 4), else null.
vo::ClassInfo* InvokableCallDefinition(int count);
// The argument classes of a closed call and their count (0 for an open one).
int InvokableCallN_ArgumentClasses(vo::Vo2ZozObject* self, vo::ClassInfo* const** classes);
// new InvokableCall`N<arguments...>(target, theFunction).
BaseInvokableCall_o* InvokableCallN_New(vo::ClassInfo* const* argumentClasses, int count, vo::Vo2ZozObject* target,
                                        vo::Vo2ZozReflectionMethod* theFunction);
} // namespace DorodEngine
