/*
 * Checks constructor arguments, guards calls on destroyed targets and dispatches the two virtual
 * operations of an event's listener. The bodies of Invoke and Find here only raise
 * NotSupportedException, so working behaviour comes from derived classes, reached through the
 * InvokeVirtual and FindVirtual helpers. AllowInvoke and CheckArgument are the tests a derived
 * call can make before it runs its delegate.
 */
#include "Managed/DorodEngine/BaseInvokableCall.h"

#include "Managed/DorodEngine/Object.h"

#include <string>

namespace DorodEngine
{
void BaseInvokableCall_o::Constructor()
{
}

void BaseInvokableCall_o::Constructor(vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* function)
{
    // Target is tested first, so when both arguments are null the exception names "target".
    if (target == nullptr)
        vo::Raise(vo::CreateArgumentNullException("target"));
    if (function == nullptr)
        vo::Raise(vo::CreateArgumentNullException("function"));
}

void BaseInvokableCall_o::Invoke(vo::Array<vo::Vo2ZozObject*>*)
{
    vo::Raise(vo::CreateException(vo::corlib::NotSupportedException(), "abstract member"));
}

bool BaseInvokableCall_o::Find(vo::Vo2ZozObject*, vo::Vo2ZozReflectionMethod*)
{
    vo::Raise(vo::CreateException(vo::corlib::NotSupportedException(), "abstract member"));
}

bool BaseInvokableCall_o::AllowInvoke(vo::Vo2ZozDelegate* d)
{
    vo::Vo2ZozObject* target = vo::NullCheck(d)->target;
    if (target == nullptr)
        return true;
    // DorodEngine.Object is a class: its instances are found along the
    // parent chain alone.
    if (!vo::ClassIsSubclassOf(target->klass, DorodEngine::Object_o::vo_Class(), false))
        return true;
    // The pointer is known to be non-null here, so a plain comparison would always pass; the
    // engine's own inequality operator also treats a destroyed object as null.
    return DorodEngine::Object_o::op_Inequality(static_cast<DorodEngine::Object_o*>(target), nullptr);
}

void BaseInvokableCall_InvokeVirtual(BaseInvokableCall_o* self, vo::Array<vo::Vo2ZozObject*>* args)
{
    // Looked up once, on the first call, against the base class; CallVirtual then picks the
    // override from self's class.
    static const vo::MethodInfo* s_Invoke = vo::ClassGetMethod(BaseInvokableCall_o::vo_Class(), "Invoke", 1);
    vo::CallVirtual<void(vo::Array<vo::Vo2ZozObject*>*)>(self, s_Invoke, args);
}

bool BaseInvokableCall_FindVirtual(BaseInvokableCall_o* self, vo::Vo2ZozObject* targetObj,
                                   vo::Vo2ZozReflectionMethod* method)
{
    static const vo::MethodInfo* s_Find = vo::ClassGetMethod(BaseInvokableCall_o::vo_Class(), "Find", 2);
    return vo::CallVirtual<bool(vo::Vo2ZozObject*, vo::Vo2ZozReflectionMethod*)>(self, s_Find, targetObj, method);
}

void BaseInvokableCall_CheckArgument(vo::Vo2ZozObject* arg, vo::ClassInfo* expected, int index)
{
    // A null argument passes even when a value type is expected. This test also keeps arg->klass
    // below from reading through null.
    if (arg == nullptr || expected == nullptr || vo::IsInst(arg, expected) != nullptr)
        return;
    std::string message = "Passed argument 'args[" + std::to_string(index) + "]' is of the wrong type. Type:" +
                          vo::ClassGetFullName(arg->klass) + " Expected:" + vo::ClassGetFullName(expected);
    vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), message.c_str()));
}

} // namespace DorodEngine
