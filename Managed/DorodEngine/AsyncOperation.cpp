#include "Managed/DorodEngine/AsyncOperation.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void AsyncOperation__ctor(AsyncOperation_o* self)
{
    YieldInstruction_o::vo_ConstructDefault(self);
}

void AsyncOperation_InternalDestroy(AsyncOperation_o* self)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.AsyncOperation::InternalDestroy()")(self);
}

void AsyncOperation_Finalize(AsyncOperation_o* self)
{
    FinalizeWithNativeRelease(self, &AsyncOperation_InternalDestroy, [](AsyncOperation_o*) {});
}

bool AsyncOperation_get_isDone(AsyncOperation_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.AsyncOperation::get_isDone()")(self));
}

float AsyncOperation_get_progress(AsyncOperation_o* self)
{
    typedef float (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.AsyncOperation::get_progress()")(self);
}

void AsyncOperation_set_allowSceneActivation(AsyncOperation_o* self, bool value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.AsyncOperation::set_allowSceneActivation(System.Boolean)")(
        self, ToInternalBool(value));
}

void AsyncOperation_add_completed(AsyncOperation_o* self, vo::Vo2ZozDelegate* value)
{
    vo::NullCheck(self)->m_completeCallback = vo::DelegateCombine(self->m_completeCallback, value);
}

void AsyncOperation_remove_completed(AsyncOperation_o* self, vo::Vo2ZozDelegate* value)
{
    vo::NullCheck(self)->m_completeCallback = vo::DelegateRemove(self->m_completeCallback, value);
}

void AsyncOperation_InvokeCompletionEvent(AsyncOperation_o* self)
{
    vo::Vo2ZozDelegate* callback = vo::NullCheck(self)->m_completeCallback;
    if (callback == nullptr)
        return;
    void* args[1] = {self};
    vo::DelegateInvoke(callback, args);
    self->m_completeCallback = nullptr;
}

#define ASYNCOPERATION_METHODS(METHOD)                                                                    \
    METHOD(.ctor, AsyncOperation__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                       \
    METHOD(InternalDestroy, AsyncOperation_InternalDestroy, vo::kMethodPrivate)                           \
    METHOD(Finalize, AsyncOperation_Finalize, vo::kMethodFamily | vo::kMethodVirtual)                     \
    METHOD(get_isDone, AsyncOperation_get_isDone, vo::kMethodPublic | vo::kMethodSpecialName)             \
    METHOD(get_progress, AsyncOperation_get_progress, vo::kMethodPublic | vo::kMethodSpecialName)         \
    METHOD(set_allowSceneActivation, AsyncOperation_set_allowSceneActivation,                             \
           vo::kMethodPublic | vo::kMethodSpecialName)                                                    \
    METHOD(add_completed, AsyncOperation_add_completed, vo::kMethodPublic | vo::kMethodSpecialName)       \
    METHOD(remove_completed, AsyncOperation_remove_completed, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(InvokeCompletionEvent, AsyncOperation_InvokeCompletionEvent, vo::kMethodPrivate)
VO_DEFINE_CLASS(AsyncOperation_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "AsyncOperation",
                YieldInstruction_o, vo::kClassPublic, DORODENGINE_ASYNCOPERATION_FIELDS, ASYNCOPERATION_METHODS, nullptr)
} // namespace DorodEngine
