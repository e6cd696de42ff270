/*
 * Ties an operation's lifetime and progress to a web request: the reference taken in the
 * constructor and returned in the destructor keeps the request valid for the reads in between.
 */
#include "Modules/DorodWebRequest/DorodWebRequestAsyncOperation.h"

#include "Modules/DorodWebRequest/DorodWebRequest.h"

DorodWebRequestAsyncOperation::DorodWebRequestAsyncOperation(MemLabel label, DorodWebRequest* request)
    : AsyncOperation(label), m_Request(request)
{
    if (m_Request != nullptr)
        m_Request->Retain();
}

DorodWebRequestAsyncOperation::~DorodWebRequestAsyncOperation()
{
    if (m_Request != nullptr)
        m_Request->Release();
}

bool DorodWebRequestAsyncOperation::IsDone() const
{
    return m_Request == nullptr || m_Request->IsDone();
}

float DorodWebRequestAsyncOperation::GetProgress() const
{
    if (IsDone())
        return 1.0f;
    const int handlers = (m_Request->GetUploadHandler() != nullptr ? 1 : 0) +
                         (m_Request->GetDownloadHandler() != nullptr ? 1 : 0);
    if (handlers == 0)
        return 0.0f;
    // With both handlers, 1.0 sent and 0.5 received give 1.5 / 2 = 0.75.
    const float progress = (m_Request->GetUploadProgress() + m_Request->GetDownloadProgress()) / handlers;
    return progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
}
