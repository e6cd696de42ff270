// The analytics back end's HTTP: a small REST interface over the engine's web
// requests, and the receivers of response bodies (discarding, or writing a
// file).
//
// A client serves one request at a time and is reused: each Get or Post
// replaces the previous request, whose download handler is detached first
// so that its late calls reach nobody. Request bodies are read in place from
// the caller's memory, which must stay valid until the request ends.
//
// Threads: a client is used by one thread at a time (the main thread or the
// cloud job thread). The request calls its download handler, and so the
// receiver and its listener, on the thread that performs or finishes it (the
// background worker); the handler's one lock covers forwarding and
// detaching, and only the receiver's done and error flags are read across
// threads.
#pragma once

#include "Modules/DorodWebRequest/DownloadHandler.h"
#include "Modules/DorodWebRequest/HeaderHelper.h"
#include "Modules/DorodWebRequest/UploadHandler.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntryData.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/CoreString.h"

#include <atomic>
#include <cstdint>

class DorodWebRequest;

namespace DorodEngine::CloudWebService
{
class RestDownloader;

// The web request's header list: ordered pairs, names compared without
// regard to ASCII case, an existing name's value replaced.
typedef HeaderHelper WebRequestRestHeaderMap;

class IRestDownloaderListener
{
public:
    virtual ~IRestDownloaderListener() = default;
    virtual void OnDownloadDone(RestDownloader* downloader) = 0;
};

// Receives a response body. The base takes and discards every byte.
class RestDownloader
{
public:
    RestDownloader() = default;
    RestDownloader(const RestDownloader&) = delete;
    RestDownloader& operator=(const RestDownloader&) = delete;
    virtual ~RestDownloader() = default;

    // Answers the bytes taken.
    virtual size_t OnData(const void* bytes, size_t length);
    virtual void OnContentLength(uint64_t length);
    // Done without error, then the listener.
    virtual void OnComplete();
    // Done with error, then the listener.
    virtual void OnError();
    virtual bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    virtual bool HasError() const { return m_Error.load(std::memory_order_acquire); }
    // Clears both flags, so that the receiver serves again.
    virtual void Reset();

    void SetListener(IRestDownloaderListener* listener) { m_Listener = listener; }

protected:
    void Finish(bool error);

private:
    std::atomic<bool> m_Done{false};
    std::atomic<bool> m_Error{false};
    IRestDownloaderListener* m_Listener = nullptr;
};

// Writes the body into a file: created empty at Open, replaced from the
// first received byte (flagged as excluded from device backup). A file that
// cannot be written takes no bytes; the request still runs to its end and
// completes as a success, with one warning naming the file.
class RestFileDownloader : public RestDownloader
{
public:
    ~RestFileDownloader() override;
    // Creates the parent folders and the file when missing; false when
    // either fails.
    virtual bool Open(const core::string& path);

    size_t OnData(const void* bytes, size_t length) override;
    void OnContentLength(uint64_t length) override { m_ExpectedLength = length; }
    void OnComplete() override;
    void OnError() override;

    const core::string& GetPath() const { return m_Path; }
    uint64_t GetBytesWritten() const { return m_BytesWritten; }
    uint64_t GetExpectedLength() const { return m_ExpectedLength; }

private:
    void CloseFile();

    bool m_Ready = false;
    bool m_Open = false;
    bool m_Failed = false;
    core::string m_Path;
    FileEntryData m_Entry;
    FileAccessor m_File;
    uint64_t m_ExpectedLength = 0;
    uint64_t m_BytesWritten = 0;
};

// Reads the caller's bytes in place. Once detached (the caller's bytes may
// go) every read fails; Detach waits for a read in progress.
class WebRequestUploadHandler : public UploadHandler
{
public:
    WebRequestUploadHandler(const uint8_t* data, uint64_t size) : m_Data(data), m_Size(size) {}
    void Rewind() override { m_Position = 0; }
    size_t ReadData(void* destination, size_t size, size_t count) override;
    size_t GetRemaining() const override;
    const uint8_t* GetData() const override { return m_Data; }
    size_t GetBytesSent() const override { return static_cast<size_t>(m_Position); }
    float GetProgress() const override;
    void Detach();

private:
    mutable Mutex m_Lock;
    const uint8_t* m_Data;
    uint64_t m_Size;
    uint64_t m_Position = 0;
};

// Forwards every byte to its receiver and reports the whole length taken,
// whatever the receiver took. Once detached every call does nothing.
class WebRequestDownloadHandler : public DownloadHandler
{
public:
    explicit WebRequestDownloadHandler(RestDownloader* target) : m_Target(target) {}

    size_t ReceiveData(const void* bytes, size_t length) override;
    void ReceiveContentLength(uint64_t length) override;
    void CompleteContent() override;
    void OnAbort() override;
    const uint8_t* GetData() const override { return nullptr; }
    size_t GetCapacity() const override { return static_cast<size_t>(GetReceivedBytes()); }
    size_t GetDataSize() const override { return static_cast<size_t>(GetReceivedBytes()); }
    // 1 when done; received / content length with a length; else 0.5.
    float GetProgress() const override;

    // Waits for a call in progress, then no call reaches the receiver again.
    void Detach();
    bool IsDetached() const { return m_Detached.load(std::memory_order_acquire); }

private:
    mutable Mutex m_Lock;
    RestDownloader* m_Target;
    std::atomic<uint64_t> m_ContentLength{0};
    std::atomic<bool> m_Detached{false};
};

class IRestClient
{
public:
    virtual ~IRestClient() = default;
    virtual void SetUrl(const core::string& url) = 0;
    virtual void SetPostData(const void* data, uint64_t size) = 0;
    virtual void Cleanup() = 0;
    virtual void Get() = 0;
    virtual void Post() = 0;
    virtual bool IsDone() const = 0;
    virtual void Abort() = 0;
    virtual bool NeedsPolling() const = 0;
    virtual void Poll() = 0;
    virtual uint32_t GetResponseCode() = 0;
    virtual void SetDownloader(RestDownloader* downloader) = 0;
    virtual void SetRequestHeader(const core::string& name, const core::string& value) = 0;
    virtual const core::string* GetRequestHeader(const char* name) = 0;
    virtual const core::string* GetResponseHeader(const char* name) = 0;
};

template<class HeaderMap>
class RestClient : public IRestClient
{
public:
    void SetUrl(const core::string& url) override { m_Url = url; }
    void SetPostData(const void* data, uint64_t size) override
    {
        m_PostData = static_cast<const uint8_t*>(data);
        m_PostSize = size;
    }
    bool NeedsPolling() const override { return false; }
    void Poll() override {}
    void SetDownloader(RestDownloader* downloader) override { m_Downloader = downloader; }
    // Only the exact spelling "Content-Type" sets the upload content type;
    // the pair itself replaces any of that name in any case.
    void SetRequestHeader(const core::string& name, const core::string& value) override
    {
        if (name == "Content-Type")
            m_ContentType = value;
        GetRequestHeaders().Set(name, value, true);
    }
    const core::string* GetRequestHeader(const char* name) override { return GetRequestHeaders().Find(name); }
    // The first response's header; when absent, the name in upper case.
    const core::string* GetResponseHeader(const char* name) override
    {
        HeaderMap& headers = GetResponseHeaders();
        if (const core::string* found = headers.Find(name))
            return found;
        core::string upper(name);
        for (size_t i = 0; i < upper.size(); ++i)
            if (upper[i] >= 'a' && upper[i] <= 'z')
                upper[i] = static_cast<char>(upper[i] - 'a' + 'A');
        return headers.Find(upper.c_str());
    }
    virtual HeaderMap& GetRequestHeaders() = 0;
    virtual HeaderMap& GetResponseHeaders() = 0;

protected:
    core::string m_Url;
    const uint8_t* m_PostData = nullptr;
    uint64_t m_PostSize = 0;
    RestDownloader* m_Downloader = nullptr;
    core::string m_ContentType;
};

class WebRequestRestClient : public RestClient<WebRequestRestHeaderMap>
{
public:
    WebRequestRestClient() = default;
    WebRequestRestClient(const WebRequestRestClient&) = delete;
    WebRequestRestClient& operator=(const WebRequestRestClient&) = delete;
    ~WebRequestRestClient() override;

    // Drops the request and the upload handler; detaches and drops the
    // download handler.
    void Cleanup() override;
    // Without a web-request system nothing is sent and IsDone stays false.
    void Get() override { Start(0); }
    void Post() override { Start(1); }
    // A request exists and is done (with or without error).
    bool IsDone() const override;
    void Abort() override;
    // The last response's status, cached once non-zero until the next request.
    uint32_t GetResponseCode() override;
    WebRequestRestHeaderMap& GetRequestHeaders() override { return m_RequestHeaders; }
    // Filled from the first response once the request is done.
    WebRequestRestHeaderMap& GetResponseHeaders() override;

    // The request headers copied (validated) into the request, then Begin.
    void Send();
    DorodWebRequest* GetRequest() const { return m_Request; }

private:
    bool CreateRequest();
    void Start(int32_t method);

    DorodWebRequest* m_Request = nullptr;
    WebRequestUploadHandler* m_UploadHandler = nullptr;
    WebRequestDownloadHandler* m_DownloadHandler = nullptr;
    uint32_t m_ResponseCode = 0;
    WebRequestRestHeaderMap m_RequestHeaders;
    WebRequestRestHeaderMap m_ResponseHeaders;
};

// A file download with its own client, for a handler's queued downloads; its
// owner polls IsDone.
class WebFileDownloader : public RestFileDownloader
{
public:
    // Records the path as the name, then opens as the base does.
    bool Open(const core::string& path) override;

    WebRequestRestClient client;
    core::string etag;
    bool modified = false;
    core::string name;
    core::string body;
};
} // namespace DorodEngine::CloudWebService
