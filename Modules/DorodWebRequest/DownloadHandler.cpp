/*
 * Holds the shared base of the download handlers: reference count, timing, content type and the
 * link to the managed wrapper. OnBegin sets the start time that GetTimeRemaining measures from, so
 * an override has to call it.
 */
#include "Modules/DorodWebRequest/DownloadHandler.h"

#include "Modules/DorodWebRequest/Internal/WebRequestAllocation.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

void DownloadHandler::Release()
{
    // fetch_sub answers the count before the decrement, so 1 means the last reference went.
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        WebRequestDelete(this);
}

DorodWebRequestError DownloadHandler::OnBegin()
{
    m_StartTime = GetTimeSinceStartup();
    return kWebErrorOK;
}

double DownloadHandler::GetTimeRemaining() const
{
    const uint64_t received = GetReceivedBytes();
    const uint64_t expected = GetExpectedLength();
    if (received == 0 || expected == 0)
        return -1.0;
    const double left = expected > received ? static_cast<double>(expected - received) : 0.0;
    double elapsed = GetTimeSinceStartup() - m_StartTime;
    // The floor keeps the rate finite just after the start. With 4000 of 10000 bytes after 2 s,
    // the rate is 2000 and 3 s remain.
    if (elapsed < 0.1)
        elapsed = 0.1;
    const double rate = static_cast<double>(received) / elapsed;
    return left / rate;
}

core::string DownloadHandler::GetContentType() const
{
    ScopedMutexLock lock(m_ContentTypeLock);
    return m_ContentType;
}

void DownloadHandler::SetContentType(const core::string& type)
{
    ScopedMutexLock lock(m_ContentTypeLock);
    m_ContentType = type;
}

void DownloadHandler::BindScriptingObject(ScriptingObjectPtr object)
{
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
