// A web request: a URL, a method, request headers, an optional upload
// handler (the body source) and download handler (the body sink), a redirect
// policy and the responses received. Begin runs its steps (prepare, send,
// finish) as jobs on the background worker; the outcome is a result code and
// a state. Created by the manager; the creator holds the first reference.
//
// Threads: the creator's thread makes every setter call, Begin, Abort and
// the reads; the worker runs the steps; the main thread runs the completion.
// The status of the last response and the URL are read under the response
// lock, never the step lock, so a read does not wait for an exchange.
#pragma once

#include "Modules/DorodWebRequest/DorodWebRequestTransport.h"
#include "Modules/DorodWebRequest/DownloadHandler.h"
#include "Modules/DorodWebRequest/HeaderHelper.h"
#include "Modules/DorodWebRequest/Internal/DorodWebRequestProto.h"
#include "Modules/DorodWebRequest/RedirectHelper.h"
#include "Modules/DorodWebRequest/ResponseHelper.h"
#include "Modules/DorodWebRequest/UploadHandler.h"

#include <atomic>

class DorodWebRequestAsyncOperation;

typedef DorodWebRequestProto<DorodWebRequestTransport, AtomicRefCounter, RedirectHelper, ResponseHelper,
                             DownloadHandler, UploadHandler, HeaderHelper, DorodWebRequestAsyncOperation>
    DorodWebRequestProtoBase;

class TransportiPhone;

template <>
class DorodWebRequestDefaultBase<TransportiPhone> : public DorodWebRequestProtoBase
{
};

class DorodWebRequestiPhone : public DorodWebRequestDefaultBase<TransportiPhone>
{
};

// Resolves a redirect's "Location" against the current URL; failed is set
// when it cannot (the URL then becomes empty). The script bindings install
// the managed resolver; without one the engine's own RFC 3986 resolution is
// used.
typedef core::string (*WebRequestRedirectResolver)(const core::string& url, const core::string& location, bool& failed);
void SetWebRequestRedirectResolver(WebRequestRedirectResolver resolver);
// The engine's own resolution (RFC 3986), the resolver without scripts.
core::string ResolveWebRequestRedirectNatively(const core::string& url, const core::string& location, bool& failed);

class DorodWebRequest : public DorodWebRequestiPhone
{
public:
    DorodWebRequest();
    ~DorodWebRequest() override;

    // TransportVFS for "file://" in any case, else TransportiPhone.
    DorodWebRequestTransport* CreateTransport() override;

    // 35 unless idle and not begun; else 0 and the steps are scheduled.
    DorodWebRequestError Begin();
    // Asks the transport (if any) and the download handler to stop. Never
    // waits. Once begun, the request then ends with 17 (aborted) unless its
    // finish step had already started.
    void Abort();
    float GetDownloadProgress() const;
    uint64_t GetDownloadedBytes() const;
    float GetUploadProgress() const;
    uint64_t GetUploadedBytes() const;

    // 31 unless idle and not begun; the old handler is released, the new
    // one (may be null) retained.
    DorodWebRequestError SetUploadHandler(UploadHandler* handler);
    DorodWebRequestError SetDownloadHandler(DownloadHandler* handler);
    UploadHandler* GetUploadHandler() const { return m_UploadHandler; }
    DownloadHandler* GetDownloadHandler() const { return m_DownloadHandler; }

    // Plain assignments, made only while idle and not begun.
    void SetMethod(int32_t method) { m_Method = method; }
    void SetCustomMethod(const core::string& method);
    void SetUrl(const core::string& url);
    core::string GetUrl() const;
    void SetTimeoutMs(uint64_t timeout) { m_TimeoutMs = timeout; }
    int32_t GetMethod() const { return m_Method; }
    const core::string& GetCustomMethod() const { return m_CustomMethod; }

    DorodWebRequestError SetRequestHeader(const core::string& name, const core::string& value, bool replace = true)
    {
        return m_Headers.SetValidated(name, value, replace);
    }
    const HeaderHelper& GetRequestHeaders() const { return m_Headers; }
    DorodWebRequestError SetRedirectLimit(int32_t limit) { return m_Redirect.SetRedirectLimit(limit); }
    // The status of the last response, 0 before any.
    int64_t GetResponseCode() const;
    // A copy of the named header of the last response; false without one.
    bool GetResponseHeader(const char* name, core::string& value) const;
    // Appends every header of the first response, in its order, to out; false
    // without a response.
    bool CopyFirstResponseHeaders(HeaderHelper& out) const;

    DorodWebRequestState GetState() const { return static_cast<DorodWebRequestState>(m_State.load()); }
    DorodWebRequestError GetResult() const { return static_cast<DorodWebRequestError>(m_Result.load()); }
    bool IsIdle() const { return !m_Begun && m_State.load() == kWebRequestStateIdle; }
    bool IsDone() const { return m_State.load() >= kWebRequestStateDone; }
    bool IsBegun() const { return m_Begun; }

    // The operation scripts wait on; the request holds one reference until
    // completion posts its release. Before Begin.
    void SetAsyncOperation(DorodWebRequestAsyncOperation* operation);

    void Retain() { m_RefCount.Retain(); }
    // The last release aborts, unregisters and destroys the request.
    void Release();

private:
    static DorodWebRequest& Self(DorodWebRequestProtoBase& base) { return static_cast<DorodWebRequest&>(base); }
    void Push(StepFunction step) { m_Steps.push_back(step); }
    void Schedule();
    static void RunStepsJob(void* self);
    void RunSteps();

    static void PrepareStep(DorodWebRequestProtoBase& base);
    static void SendStep(DorodWebRequestProtoBase& base);
    static void RedirectFixupStep(DorodWebRequestProtoBase& base);
    static void FinishStep(DorodWebRequestProtoBase& base);
    static void CompleteStep(DorodWebRequestProtoBase& base);
    DorodWebRequestError FollowRedirect();
    void ResolveRedirectUrl();
    static void ResolveRedirectOnMainThread(void* self);
    static void CompleteContentOnMainThread(void* self);
    static void InvokeCompletionOnMainThread(void* operation);
    void Complete();
    bool m_Completed = false;
    // Set by Abort once begun; from then on no step may report success.
    std::atomic<bool> m_AbortRequested{false};
};
