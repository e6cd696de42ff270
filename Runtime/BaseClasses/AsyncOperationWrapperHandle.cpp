/*
 * Explicit release and destruction both end in an empty handle, so destroying an already released
 * operation frees nothing more.
 */
#include "Runtime/BaseClasses/AsyncOperationWrapperHandle.h"

AsyncOperationWrapperHandle::~AsyncOperationWrapperHandle()
{
    m_Handle.ReleaseAndClear();
}

void AsyncOperationWrapperHandle::SetManagedWrapper(ScriptingObjectPtr wrapper)
{
    m_Handle.Acquire(wrapper, kGCHandleStrong);
}

void AsyncOperationWrapperHandle::ReleaseManagedWrapper()
{
    m_Handle.ReleaseAndClear();
}
