/*
 * Gives the two-, three- and four-argument listeners one shared set of template bodies. The C++
 * struct fixes the arity, while the argument types come from the object's closed runtime class,
 * looked up on each construction and each array invoke. InvokableCallN_New closes the right
 * generic definition over the argument classes, then allocates and constructs through the matching
 * struct. Invoking validates the whole array, asks AllowInvoke, and then lays the arguments out as
 * slots for the delegate.
 */
#include "Managed/DorodEngine/InvokableCallN.h"

#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"

#include <cstring>
#include <string>

namespace DorodEngine
{
// The definitions share their hook: the arity is the last character of the
// struct's name ("InvokableCall3") that the class has until then.
void InvokableCallN_Hook(vo::ClassInfo* klass)
{
    // A name ending in '3' gives index '3' - '2' = 1, the entry for three arguments. The index is
    // not range-checked, so the table must cover each arity that uses this hook.
    static const char* const kNames[] = {"InvokableCall`2", "InvokableCall`3", "InvokableCall`4"};
    support::MakeGenericDefinition(klass, kNames[klass->name[std::strlen(klass->name) - 1] - '2']);
}

namespace
{
// Bounds both the search over definitions and the slot array of an invoke; raising it also needs a
// further case in InvokableCallDefinition.
constexpr int kMaxArguments = 4;

int ArgumentClassesOrRaise(vo::Vo2ZozObject* self, vo::ClassInfo* const** classes)
{
    int count = InvokableCallN_ArgumentClasses(self, classes);
    if (count == 0)
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(),
                                      "an open generic call cannot be created"));
    return count;
}
} // namespace

vo::ClassInfo* InvokableCallDefinition(int count)
{
    switch (count)
    {
        case 2: return InvokableCall2_o::vo_Class();
        case 3: return InvokableCall3_o::vo_Class();
        case 4: return InvokableCall4_o::vo_Class();
        default: return nullptr;
    }
}

// Tries the arities 2, 3 and 4 in turn. The returned array belongs to the closed class, so callers
// read it and must not free or change it.
int InvokableCallN_ArgumentClasses(vo::Vo2ZozObject* self, vo::ClassInfo* const** classes)
{
    for (int n = 2; n <= kMaxArguments; ++n)
    {
        vo::ClassInfo* closed = vo::ClassFindGenericInstanceOf(vo::NullCheck(self)->klass, InvokableCallDefinition(n));
        if (closed != nullptr)
        {
            *classes = closed->genericArguments;
            return n;
        }
    }
    *classes = nullptr;
    return 0;
}

namespace
{
// The bodies that the three classes share.
template <class Call>
void CallNConstruct(Call* self, vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction)
{
    vo::ClassInfo* const* arguments = nullptr;
    int count = ArgumentClassesOrRaise(self, &arguments);
    vo::ClassInfo* delegateClass =
        vo::GenericClassGetWithArguments(DorodActionDefinition(count), arguments, static_cast<uint8_t>(count));
    vo::Vo2ZozDelegate* d =
        CreateDelegateForMethod(delegateClass, target, vo::MethodFromObject(theFunction), arguments, count);
    if (vo::IsInst(d, delegateClass) == nullptr)
        vo::RaiseInvalidCastException(d->klass, delegateClass);
    // A plain store, unlike the combining constructors of the smaller calls: these classes hold
    // one delegate and declare no add or remove.
    self->m_Delegate = d;
}

template <class Call> void CallNInvokeArgs(Call* self, vo::Array<vo::Vo2ZozObject*>* args)
{
    vo::ClassInfo* const* arguments = nullptr;
    int count = ArgumentClassesOrRaise(self, &arguments);
    // An InvokableCall`3 given two elements stops here with "Expected size is 3", before any
    // element is read.
    if (vo::NullCheck(args)->maxLength != static_cast<uintptr_t>(count))
    {
        std::string message = "Passed argument 'args' is invalid size. Expected size is " + std::to_string(count);
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), message.c_str()));
    }
    // Every element is checked before AllowInvoke, so a mismatch raises even when the target may
    // not run.
    for (int i = 0; i < count; ++i)
        BaseInvokableCall_CheckArgument(args->Data()[i], arguments[i], i);
    if (!BaseInvokableCall_o::AllowInvoke(self->m_Delegate))
        return;
    void* slots[kMaxArguments];
    for (int i = 0; i < count; ++i)
    {
        vo::Vo2ZozObject* element = args->Data()[i];
        // A value slot points into the box held by args, so nothing is copied; a reference slot is
        // the object itself. A null for a value type gets past the earlier check and fails in this
        // unboxing, hence only when the target may run.
        slots[i] = arguments[i]->valueType ? vo::UnboxChecked(element, arguments[i])
                                           : vo::CastClass(element, arguments[i]);
    }
    vo::DelegateInvoke(self->m_Delegate, slots);
}

template <class Call> bool CallNFind(Call* self, vo::Vo2ZozObject* targetObj, vo::Vo2ZozReflectionMethod* method)
{
    vo::Vo2ZozDelegate* d = vo::NullCheck(self->m_Delegate);
    return d->target == targetObj && d->method == vo::MethodFromObject(method);
}

template <class Call>
Call* CallNNew(vo::ClassInfo* klass, vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction)
{
    auto* call = static_cast<Call*>(vo::ObjectNewChecked(vo::NullCheck(klass)));
    // Allocation alone leaves m_Delegate unset; this constructor call fills it from the class
    // arguments that klass carries.
    vo::ConstructorThunk<&Call::Constructor>::Call(call, target, theFunction);
    return call;
}
} // namespace

BaseInvokableCall_o* InvokableCallN_New(vo::ClassInfo* const* argumentClasses, int count, vo::Vo2ZozObject* target,
                                        vo::Vo2ZozReflectionMethod* theFunction)
{
    // Expects count to be 2 to 4 and argumentClasses to hold that many entries; outside that range
    // there is no definition to close.
    vo::ClassInfo* klass =
        vo::GenericClassGetWithArguments(InvokableCallDefinition(count), argumentClasses, static_cast<uint8_t>(count));
    // klass already carries the arity at run time; the switch supplies the matching C++ type,
    // which CallNNew needs at compile time to pick the constructor.
    switch (count)
    {
        case 2: return CallNNew<InvokableCall2_o>(klass, target, theFunction);
        case 3: return CallNNew<InvokableCall3_o>(klass, target, theFunction);
        default: return CallNNew<InvokableCall4_o>(klass, target, theFunction);
    }
}

// Stamps out the three members for one arity; template deduction on this selects the struct, so
// the bodies need no number of their own.
#define DORODENGINE_INVOKABLECALLN_BODIES(N)                                                                        \
    void InvokableCall##N##_o::Constructor(vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction)      \
    {                                                                                                               \
        CallNConstruct(this, target, theFunction);                                                                     \
    }                                                                                                               \
    void InvokableCall##N##_o::Invoke(vo::Array<vo::Vo2ZozObject*>* args) { CallNInvokeArgs(this, args); }            \
    bool InvokableCall##N##_o::Find(vo::Vo2ZozObject* targetObj, vo::Vo2ZozReflectionMethod* method)               \
    {                                                                                                               \
        return CallNFind(this, targetObj, method);                                                                 \
    }
DORODENGINE_INVOKABLECALLN_BODIES(2)
DORODENGINE_INVOKABLECALLN_BODIES(3)
DORODENGINE_INVOKABLECALLN_BODIES(4)
#undef DORODENGINE_INVOKABLECALLN_BODIES
} // namespace DorodEngine
