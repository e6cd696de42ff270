// The body source of a web request. Reference counted: the request holds one
// reference, the creator (a script wrapper, the analytics client) another;
// the last release destroys it. Counts change atomically with full barriers.
#pragma once

#include "Runtime/Mono/ScriptingGCHandle.h"
#include "Runtime/Utilities/CoreString.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class UploadHandler
{
public:
    // What ReadData answers when the handler has no body to give; the HTTP
    // transport turns it into "Request aborted".
    static constexpr size_t kReadFailed = 0xFFFFFFFFu;

    UploadHandler() : m_ContentType(kMemWebRequest) {}
    // Releases the managed link.
    virtual ~UploadHandler() { m_ManagedLink.ReleaseAndClear(); }
    UploadHandler(const UploadHandler&) = delete;
    UploadHandler& operator=(const UploadHandler&) = delete;

    // Called when the managed wrapper is unbound from, or bound to, the
    // handler. Main thread.
    virtual void OnUnbindScriptingObject(ScriptingObjectPtr object) { (void)object; }
    virtual void OnBindScriptingObject(ScriptingObjectPtr object) { (void)object; }

    virtual void Rewind() = 0;
    // Copies up to size x count bytes to destination; answers the number
    // copied, 0 at the end, kReadFailed without a body.
    virtual size_t ReadData(void* destination, size_t size, size_t count) = 0;
    virtual size_t GetRemaining() const = 0;
    virtual const uint8_t* GetData() const = 0;
    virtual size_t GetBytesSent() const = 0;
    virtual float GetProgress() const = 0;
    virtual void OnBytesSent(uint64_t totalSent) { (void)totalSent; }

    // Links the handler to its managed wrapper: an existing link is unbound
    // and released first; a non-null object then gets a strong link and is
    // bound. Main thread.
    void BindScriptingObject(ScriptingObjectPtr object);
    const ScriptingGCHandle& GetManagedLink() const { return m_ManagedLink; }

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    // The last release destroys and frees the handler.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(); }

    const core::string& GetContentType() const { return m_ContentType; }
    void SetContentType(const core::string& type) { m_ContentType = type; }

private:
    std::atomic<int32_t> m_RefCount{1};
    ScriptingGCHandle m_ManagedLink;
    core::string m_ContentType;
};
