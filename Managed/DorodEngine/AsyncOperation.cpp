#include "Managed/DorodEngine/AsyncOperation.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void AsyncOperation_o::InternalDestroy()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.AsyncOperation::InternalDestroy()")(this);
}

void AsyncOperation_o::Finalize()
{
    FinalizeWithNativeRelease(
        this, [](AsyncOperation_o* operation) { operation->InternalDestroy(); }, [](AsyncOperation_o*) {});
}

bool AsyncOperation_o::get_isDone()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.AsyncOperation::get_isDone()")(this));
}

float AsyncOperation_o::get_progress()
{
    typedef float (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.AsyncOperation::get_progress()")(this);
}

void AsyncOperation_o::set_allowSceneActivation(bool value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.AsyncOperation::set_allowSceneActivation(System.Boolean)")(
        this, ToInternalBool(value));
}

void AsyncOperation_o::add_completed(vo::Vo2ZozDelegate* value)
{
    m_completeCallback = vo::DelegateCombine(m_completeCallback, value);
}

void AsyncOperation_o::remove_completed(vo::Vo2ZozDelegate* value)
{
    m_completeCallback = vo::DelegateRemove(m_completeCallback, value);
}

void AsyncOperation_o::InvokeCompletionEvent()
{
    vo::Vo2ZozDelegate* callback = m_completeCallback;
    if (callback == nullptr)
        return;
    void* args[1] = {this};
    vo::DelegateInvoke(callback, args);
    m_completeCallback = nullptr;
}
} // namespace DorodEngine
