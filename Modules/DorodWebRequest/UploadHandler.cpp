/*
 * Destroys an upload handler with its last reference and switches the script object linked to it.
 */
#include "Modules/DorodWebRequest/UploadHandler.h"

#include "Modules/DorodWebRequest/Internal/WebRequestAllocation.h"

void UploadHandler::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        WebRequestDelete(this);
}

void UploadHandler::BindScriptingObject(ScriptingObjectPtr object)
{
    // The old object is told first, while the link can still resolve it.
    if (m_ManagedLink.HasTarget())
    {
        OnUnbindScriptingObject(m_ManagedLink.Resolve());
        m_ManagedLink.ReleaseAndClear();
    }
    if (object == nullptr)
        return;
    m_ManagedLink.AcquireStrong(object);
    OnBindScriptingObject(object);
}
