/*
 * Carries one HTTP exchange at a time over an engine web request. The client lends its post data
 * to an upload handler and its receiver to a download handler, sets up the request and begins it.
 * Body bytes pass through the download handler to the receiver, which discards them or writes a
 * file, then sets its flags and calls its listener. Forwarding and detaching share a lock in each
 * handler, so Cleanup can cut the request off from the caller's memory and the receiver before
 * releasing anything.
 */
#include "Modules/DorodConnect/WebRequestRestClient.h"

#include "Modules/DorodWebRequest/DorodWebRequest.h"
#include "Modules/DorodWebRequest/DorodWebRequestManager.h"
#include "Modules/DorodWebRequest/Internal/WebRequestAllocation.h"
#include "Runtime/Files/FileEntryData.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace DorodEngine::CloudWebService
{
// ---------------------------------------------------------------- receivers

size_t RestDownloader::OnData(const void*, size_t length)
{
    return length;
}

void RestDownloader::OnContentLength(uint64_t)
{
}

void RestDownloader::Finish(bool error)
{
    // The error goes first and done is stored with release, so a thread that sees done also sees
    // the matching error. The listener comes last and can query both.
    m_Error.store(error, std::memory_order_relaxed);
    m_Done.store(true, std::memory_order_release);
    if (m_Listener != nullptr)
        m_Listener->OnDownloadDone(this);
}

void RestDownloader::OnComplete()
{
    Finish(false);
}

void RestDownloader::OnError()
{
    Finish(true);
}

void RestDownloader::Reset()
{
    // Done is cleared first, so a reader between the two stores sees an unfinished receiver and
    // not a finished one without its error.
    m_Done.store(false, std::memory_order_release);
    m_Error.store(false, std::memory_order_release);
}

RestFileDownloader::~RestFileDownloader()
{
    // Closes a file whose transfer ended with neither OnComplete nor OnError, as happens once the
    // handler is detached.
    CloseFile();
}

void RestFileDownloader::CloseFile()
{
    if (m_Ready && m_Open)
        m_File.Close();
    m_Open = false;
}

bool RestFileDownloader::Open(const core::string& path)
{
    // Must run before m_Ready is cleared, because CloseFile closes only while both flags are set.
    // The done and error flags are left alone; Reset clears those.
    if (m_Ready)
        CloseFile();
    m_Ready = false;
    m_Failed = false;
    m_BytesWritten = 0;
    m_Path = path;
    if (!CreateDirectoryRecursive(DeletingLastPathNameComponent(path)))
        return false;
    if (!EnsureFileExists(path))
        return false;
    m_Ready = true;
    return true;
}

size_t RestFileDownloader::OnData(const void* bytes, size_t length)
{
    if (m_Failed || !m_Ready)
        return 0;
    // Opened for writing only when data arrives, so a response without a body leaves the file as
    // Open left it.
    if (!m_Open)
    {
        SetFileFlagsAtPath(m_Path, kFileFlagCarried | kFileFlagDontBackup, kFileFlagCarried | kFileFlagDontBackup);
        const core::string absolute = ToAbsolutePath(m_Path);
        if (!m_Entry.SetPath(absolute.c_str()) || !m_File.Open(m_Entry, kFilePermissionWrite))
        {
            // Refuses all later data until the next Open, which also keeps the warning to one per
            // download.
            m_Failed = true;
            LogString(Format("Cannot write the downloaded file '%s'", m_Path.c_str()).c_str(), __FILE__, __LINE__,
                      kLogModeWarning);
            return 0;
        }
        m_Open = true;
    }
    uint64_t written = 0;
    m_File.Write(length, bytes, written);
    m_BytesWritten += written;
    return static_cast<size_t>(written);
}

void RestFileDownloader::OnComplete()
{
    // Closed before the done flag and the listener, so whoever learns of the end can use the file
    // at once.
    CloseFile();
    RestDownloader::OnComplete();
}

void RestFileDownloader::OnError()
{
    // The bytes written so far stay on disk; only the error flag tells that the file is
    // incomplete.
    CloseFile();
    RestDownloader::OnError();
}

bool WebFileDownloader::Open(const core::string& path)
{
    name = path;
    return RestFileDownloader::Open(path);
}

// ---------------------------------------------------------------- handlers

void WebRequestUploadHandler::Detach()
{
    ScopedMutexLock lock(m_Lock);
    // Null marks the detached state for ReadData; size and position stay, so progress can still be
    // asked.
    m_Data = nullptr;
}

// Takes an item size and count but answers in bytes. A body of 10 bytes read with size 1 and count
// 4 gives 4, 4, 2 and then 0 for the end.
size_t WebRequestUploadHandler::ReadData(void* destination, size_t size, size_t count)
{
    ScopedMutexLock lock(m_Lock);
    // A detached body answers failure and not 0, which would pass for a regular end of the data.
    if (m_Data == nullptr || size == 0)
        return kReadFailed;
    if (m_Position >= m_Size)
        return 0;
    // Widened before multiplying, so the product does not wrap where size_t has 32 bits.
    const uint64_t wanted = static_cast<uint64_t>(size) * count;
    const uint64_t n = std::min(wanted, m_Size - m_Position);
    std::memcpy(destination, m_Data + m_Position, static_cast<size_t>(n));
    m_Position += n;
    return static_cast<size_t>(n);
}

size_t WebRequestUploadHandler::GetRemaining() const
{
    return m_Position < m_Size ? static_cast<size_t>(m_Size - m_Position) : 0;
}

float WebRequestUploadHandler::GetProgress() const
{
    if (m_Size == 0)
        return 1.0f;
    return static_cast<float>(static_cast<double>(m_Position) / static_cast<double>(m_Size));
}

size_t WebRequestDownloadHandler::ReceiveData(const void* bytes, size_t length)
{
    ScopedMutexLock lock(m_Lock);
    if (m_Detached.load(std::memory_order_relaxed))
        return 0;
    // Counted whatever the receiver takes, so progress keeps moving when a file receiver refuses
    // its bytes.
    AddReceivedBytes(length);
    m_Target->OnData(bytes, length);
    return length;
}

void WebRequestDownloadHandler::ReceiveContentLength(uint64_t length)
{
    ScopedMutexLock lock(m_Lock);
    if (m_Detached.load(std::memory_order_relaxed))
        return;
    m_ContentLength.store(length);
    m_Target->OnContentLength(length);
}

void WebRequestDownloadHandler::CompleteContent()
{
    ScopedMutexLock lock(m_Lock);
    if (m_Detached.load(std::memory_order_relaxed))
        return;
    // Set before the receiver is told, so a listener asking for progress gets 1. The receiver and
    // listener run under the lock, and a Detach from another thread waits for them.
    SetDone();
    m_Target->OnComplete();
}

void WebRequestDownloadHandler::OnAbort()
{
    ScopedMutexLock lock(m_Lock);
    if (m_Detached.load(std::memory_order_relaxed))
        return;
    m_Target->OnError();
}

// Reads without the lock, so polling does not wait for a receiver at work. With 300 of 1200 bytes
// it gives 0.25; a length of 0 counts as unknown.
float WebRequestDownloadHandler::GetProgress() const
{
    if (m_Detached.load(std::memory_order_acquire))
        return 0.0f;
    if (IsDone())
        return 1.0f;
    const uint64_t length = m_ContentLength.load();
    if (length != 0)
        return static_cast<float>(static_cast<double>(GetReceivedBytes()) / static_cast<double>(length));
    return 0.5f;
}

void WebRequestDownloadHandler::Detach()
{
    ScopedMutexLock lock(m_Lock);
    m_Target = nullptr;
    // The release store serves the readers outside the lock, GetProgress and IsDetached; the
    // forwarding calls check the flag under the lock.
    m_Detached.store(true, std::memory_order_release);
}

// ---------------------------------------------------------------- client

WebRequestRestClient::~WebRequestRestClient()
{
    Cleanup();
}

// Each pointer is nulled after its release, so a second call does nothing. The receiver, post data
// and request headers are not owned by the request and stay set for the next one.
void WebRequestRestClient::Cleanup()
{
    // Detached first: the last release of a request aborts it, which would
    // report an error of a finished request to the receiver.
    if (m_DownloadHandler != nullptr)
        m_DownloadHandler->Detach();
    // The request may outlive the bytes it was lent.
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Detach();
    if (m_Request != nullptr)
        m_Request->Release();
    m_Request = nullptr;
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Release();
    m_UploadHandler = nullptr;
    if (m_DownloadHandler != nullptr)
        m_DownloadHandler->Release();
    m_DownloadHandler = nullptr;
}

bool WebRequestRestClient::CreateRequest()
{
    Cleanup();
    m_ResponseCode = 0;
    m_ResponseHeaders.Clear();
    m_Request = GetDorodWebRequestManager().CreateRequest();
    if (m_Request == nullptr)
        return false;
    if (m_Request->IsIdle())
        m_Request->SetUrl(m_Url);
    // Depends on the data alone, not on the method: post data set earlier is attached to a Get as
    // well until SetPostData replaces it.
    if (m_PostData != nullptr && m_PostSize != 0)
    {
        m_UploadHandler = WebRequestNew<WebRequestUploadHandler>(m_PostData, m_PostSize);
        m_UploadHandler->SetContentType(m_ContentType);
    }
    if (m_Downloader != nullptr)
        m_DownloadHandler = WebRequestNew<WebRequestDownloadHandler>(m_Downloader);
    m_Request->SetUploadHandler(m_UploadHandler);
    m_Request->SetDownloadHandler(m_DownloadHandler);
    return true;
}

void WebRequestRestClient::Start(int32_t method)
{
    if (!CreateRequest())
        return;
    if (m_Request->IsIdle())
    {
        // Emptying the custom text selects the custom method: the method last.
        m_Request->SetCustomMethod(core::string());
        m_Request->SetMethod(method);
    }
    Send();
}

void WebRequestRestClient::Send()
{
    if (m_Request == nullptr)
        return;
    if (m_Request->IsIdle())
        for (size_t i = 0; i < m_RequestHeaders.Size(); ++i)
            m_Request->SetRequestHeader(m_RequestHeaders[i].name, m_RequestHeaders[i].value, true);
    m_Request->Begin();
}

bool WebRequestRestClient::IsDone() const
{
    return m_Request != nullptr && m_Request->IsDone();
}

void WebRequestRestClient::Abort()
{
    // Aborted while the download handler is still attached, so an error reported by the abort can
    // reach the receiver; after Cleanup it could not.
    if (m_Request != nullptr && m_Request->GetState() == kWebRequestStateSending)
        m_Request->Abort();
    Cleanup();
}

uint32_t WebRequestRestClient::GetResponseCode()
{
    // Zero means no status yet and is asked for again. A status once read, such as 200, outlives
    // Cleanup until CreateRequest clears it.
    if (m_ResponseCode != 0 || m_Request == nullptr)
        return m_ResponseCode;
    m_ResponseCode = static_cast<uint32_t>(m_Request->GetResponseCode());
    return m_ResponseCode;
}

WebRequestRestHeaderMap& WebRequestRestClient::GetResponseHeaders()
{
    // IsDone also proves that m_Request is not null. Headers copied once survive Cleanup, but the
    // next request empties the list behind the returned reference.
    if (IsDone() && m_ResponseHeaders.Size() == 0)
        m_Request->CopyFirstResponseHeaders(m_ResponseHeaders);
    return m_ResponseHeaders;
}
} // namespace DorodEngine::CloudWebService
