#include "Managed/DorodEngine/InvokableCallN.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"

#include <string>

namespace DorodEngine
{
namespace
{
constexpr int kMaxArguments = 4;

void InvokableCallN_Hook(vo::ClassInfo* klass)
{
    klass->isGenericDefinition = true;
}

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

void InvokableCallN__ctor(InvokableCall2_o* self, vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction)
{
    vo::ConstructBase<BaseInvokableCall_o>(self, target, theFunction);
    vo::ClassInfo* const* arguments = nullptr;
    int count = ArgumentClassesOrRaise(self, &arguments);
    vo::ClassInfo* delegateClass =
        vo::GenericClassGetWithArguments(DorodActionDefinition(count), arguments, static_cast<uint8_t>(count));
    vo::Vo2ZozDelegate* d =
        CreateDelegateForMethod(delegateClass, target, vo::MethodFromObject(theFunction), arguments, count);
    if (vo::IsInst(d, delegateClass) == nullptr)
        vo::RaiseInvalidCastException(d->klass, delegateClass);
    self->m_Delegate = d;
}

InvokableCall2_o* InvokableCallN_New(vo::ClassInfo* const* argumentClasses, int count, vo::Vo2ZozObject* target,
                                     vo::Vo2ZozReflectionMethod* theFunction)
{
    vo::ClassInfo* klass =
        vo::GenericClassGetWithArguments(InvokableCallDefinition(count), argumentClasses, static_cast<uint8_t>(count));
    auto* call = static_cast<InvokableCall2_o*>(vo::ObjectNewChecked(vo::NullCheck(klass)));
    InvokableCallN__ctor(call, target, theFunction);
    return call;
}

void InvokableCallN_InvokeArgs(InvokableCall2_o* self, vo::Array<vo::Vo2ZozObject*>* args)
{
    vo::ClassInfo* const* arguments = nullptr;
    int count = ArgumentClassesOrRaise(self, &arguments);
    if (vo::NullCheck(args)->maxLength != static_cast<uintptr_t>(count))
    {
        std::string message = "Passed argument 'args' is invalid size. Expected size is " + std::to_string(count);
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), message.c_str()));
    }
    for (int i = 0; i < count; ++i)
        BaseInvokableCall_CheckArgument(args->Data()[i], arguments[i], i);
    if (!BaseInvokableCall_o::AllowInvoke(self->m_Delegate))
        return;
    void* slots[kMaxArguments];
    for (int i = 0; i < count; ++i)
    {
        vo::Vo2ZozObject* element = args->Data()[i];
        slots[i] = arguments[i]->valueType ? vo::UnboxChecked(element, arguments[i])
                                           : vo::CastClass(element, arguments[i]);
    }
    DorodActionN_InvokeWithSlots(self->m_Delegate, slots);
}

bool InvokableCallN_Find(InvokableCall2_o* self, vo::Vo2ZozObject* targetObj, vo::Vo2ZozReflectionMethod* method)
{
    vo::Vo2ZozDelegate* d = vo::NullCheck(vo::NullCheck(self)->m_Delegate);
    return d->target == targetObj && d->method == vo::MethodFromObject(method);
}

#define INVOKABLECALLN_METHODS(METHOD)                                                  \
    METHOD(.ctor, InvokableCallN__ctor, vo::kMethodPublic | vo::kMethodSpecialName)    \
    METHOD(Invoke, InvokableCallN_InvokeArgs, vo::kMethodPublic | vo::kMethodVirtual)  \
    METHOD(Find, InvokableCallN_Find, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(InvokableCall2_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events", "InvokableCall`2",
                BaseInvokableCall_o, vo::kClassPublic, DORODENGINE_INVOKABLECALLN_FIELDS, INVOKABLECALLN_METHODS,
                &InvokableCallN_Hook)
// The three- and four-argument calls share the two-argument call's layout and
// code; their parent in the class records is the calls' base, as declared.
VO_DEFINE_CLASS(InvokableCall3_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events", "InvokableCall`3",
                BaseInvokableCall_o, vo::kClassPublic, DORODENGINE_INVOKABLECALLN_FIELDS, INVOKABLECALLN_METHODS,
                &InvokableCallN_Hook)
VO_DEFINE_CLASS(InvokableCall4_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events", "InvokableCall`4",
                BaseInvokableCall_o, vo::kClassPublic, DORODENGINE_INVOKABLECALLN_FIELDS, INVOKABLECALLN_METHODS,
                &InvokableCallN_Hook)
} // namespace DorodEngine
