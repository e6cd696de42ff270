// The body sink of a web request. Data arrive on the transport's thread
// (ReceiveContentLength, ReceiveData, the headers-received flag); the finish
// step calls OnContentReceived, CompleteContent, GetCompletionResult and
// OnAbort on the background worker (or the main thread); progress and data
// are read on the main thread. Reference counted like UploadHandler.
#pragma once

#include "Modules/DorodWebRequest/DorodWebRequestError.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Mono/ScriptingGCHandle.h"
#include "Runtime/Utilities/CoreString.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class DownloadHandler
{
public:
    DownloadHandler() : m_ContentType(kMemWebRequest) {}
    // Releases the managed link.
    virtual ~DownloadHandler() { m_ManagedLink.ReleaseAndClear(); }
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;

    // Called when the managed wrapper is unbound from, or bound to, the
    // handler. Main thread.
    virtual void OnUnbindScriptingObject(ScriptingObjectPtr object) { (void)object; }
    virtual void OnBindScriptingObject(ScriptingObjectPtr object) { (void)object; }

    // Answers the bytes accepted.
    virtual size_t ReceiveData(const void* bytes, size_t length) = 0;
    virtual void ReceiveContentLength(uint64_t expectedLength) = 0;
    virtual void OnContentReceived() {}
    virtual void CompleteContent() = 0;
    virtual bool NeedsMainThreadCompletion() const { return false; }
    virtual const uint8_t* GetData() const = 0;
    virtual size_t GetCapacity() const = 0;
    virtual size_t GetDataSize() const = 0;
    virtual float GetProgress() const = 0;
    // Start time = now; 0.
    virtual DorodWebRequestError OnBegin();
    virtual void OnAbort() {}
    virtual bool IsDone() const { return m_Done.load(); }
    virtual DorodWebRequestError GetCompletionResult() const { return kWebErrorOK; }
    virtual bool IsBusy() const { return false; }
    // Seconds left at the rate so far: -1 while the expected length or the
    // received count is 0.
    virtual double GetTimeRemaining() const;

    // Links the handler to its managed wrapper: an existing link is unbound
    // and released first; a non-null object then gets a strong link and is
    // bound. Main thread.
    void BindScriptingObject(ScriptingObjectPtr object);
    const ScriptingGCHandle& GetManagedLink() const { return m_ManagedLink; }

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(); }

    uint64_t GetReceivedBytes() const { return m_ReceivedBytes.load(); }
    uint64_t GetExpectedLength() const { return m_ExpectedLength.load(); }
    bool HasReceivedHeaders() const { return m_HeadersReceived.load(); }
    void SetHeadersReceived() { m_HeadersReceived.store(true); }
    // The response's "Content-Type"; written by the transport before the body.
    core::string GetContentType() const;
    void SetContentType(const core::string& type);

protected:
    void SetDone() { m_Done.store(true); }
    void AddReceivedBytes(uint64_t count) { m_ReceivedBytes.fetch_add(count, std::memory_order_seq_cst); }
    void SetExpectedLength(uint64_t length) { m_ExpectedLength.store(length); }

private:
    ScriptingGCHandle m_ManagedLink;
    std::atomic<bool> m_HeadersReceived{false};
    std::atomic<bool> m_Done{false};
    std::atomic<int32_t> m_RefCount{1};
    std::atomic<uint64_t> m_ReceivedBytes{0};
    std::atomic<uint64_t> m_ExpectedLength{0};
    double m_StartTime = 0.0;
    mutable Mutex m_ContentTypeLock;
    core::string m_ContentType;
};
