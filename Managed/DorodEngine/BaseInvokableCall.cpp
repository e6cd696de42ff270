#include "Managed/DorodEngine/BaseInvokableCall.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/DorodEngine/Object.h"

#include <string>

namespace DorodEngine
{
namespace
{
void BaseInvokableCall_Invoke(BaseInvokableCall_o*, vo::Array<vo::Vo2ZozObject*>*)
{
    vo::Raise(vo::CreateException(vo::corlib::NotSupportedException(), "abstract member"));
}

bool BaseInvokableCall_Find(BaseInvokableCall_o*, vo::Vo2ZozObject*, vo::Vo2ZozReflectionMethod*)
{
    vo::Raise(vo::CreateException(vo::corlib::NotSupportedException(), "abstract member"));
}

constexpr uint16_t kBaseInvokableCallAbstractMember =
    vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodAbstract | vo::kMethodNewSlot;
} // namespace

void BaseInvokableCall__ctor(BaseInvokableCall_o*)
{
}

void BaseInvokableCall__ctorWithTarget(BaseInvokableCall_o*, vo::Vo2ZozObject* target,
                                       vo::Vo2ZozReflectionMethod* function)
{
    if (target == nullptr)
        vo::Raise(vo::CreateArgumentNullException("target"));
    if (function == nullptr)
        vo::Raise(vo::CreateArgumentNullException("function"));
}

bool BaseInvokableCall_AllowInvoke(vo::Vo2ZozDelegate* d)
{
    vo::Vo2ZozObject* target = vo::NullCheck(d)->target;
    if (target == nullptr)
        return true;
    // DorodEngine.Object is a class: its instances are found along the
    // parent chain alone.
    if (!vo::ClassIsSubclassOf(target->klass, Object_o::vo_Class(), false))
        return true;
    return DorodEngine::Object_o::op_Inequality(static_cast<Object_o*>(target), nullptr);
}

void BaseInvokableCall_InvokeVirtual(BaseInvokableCall_o* self, vo::Array<vo::Vo2ZozObject*>* args)
{
    static const vo::MethodInfo* s_Invoke = vo::ClassGetMethod(BaseInvokableCall_o::vo_Class(), "Invoke", 1);
    void* invokeArgs[1] = {args};
    support::InvokeVirtual(s_Invoke, self, invokeArgs);
}

bool BaseInvokableCall_FindVirtual(BaseInvokableCall_o* self, vo::Vo2ZozObject* targetObj,
                                   vo::Vo2ZozReflectionMethod* method)
{
    static const vo::MethodInfo* s_Find = vo::ClassGetMethod(BaseInvokableCall_o::vo_Class(), "Find", 2);
    void* findArgs[2] = {targetObj, method};
    return support::UnboxBool(support::InvokeVirtual(s_Find, self, findArgs));
}

void BaseInvokableCall_CheckArgument(vo::Vo2ZozObject* arg, vo::ClassInfo* expected, int index)
{
    if (arg == nullptr || expected == nullptr || vo::IsInst(arg, expected) != nullptr)
        return;
    std::string message = "Passed argument 'args[" + std::to_string(index) + "]' is of the wrong type. Type:" +
                          vo::ClassGetFullName(arg->klass) + " Expected:" + vo::ClassGetFullName(expected);
    vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), message.c_str()));
}

#define BASEINVOKABLECALL_METHODS(METHOD)                                                               \
    METHOD(.ctor, BaseInvokableCall__ctor, vo::kMethodFamily | vo::kMethodSpecialName)                 \
    METHOD(.ctor, BaseInvokableCall__ctorWithTarget, vo::kMethodFamily | vo::kMethodSpecialName)       \
    METHOD(Invoke, BaseInvokableCall_Invoke, kBaseInvokableCallAbstractMember)                                           \
    METHOD(Find, BaseInvokableCall_Find, kBaseInvokableCallAbstractMember)                                               \
    METHOD(AllowInvoke, BaseInvokableCall_AllowInvoke, vo::kMethodFamily | vo::kMethodStatic)
VO_DEFINE_CLASS(BaseInvokableCall_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events", "BaseInvokableCall",
                vo::ObjectParent, vo::kClassAbstract, VO_NO_FIELDS, BASEINVOKABLECALL_METHODS, nullptr)
} // namespace DorodEngine
