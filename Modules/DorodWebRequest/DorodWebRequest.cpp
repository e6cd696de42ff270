/*
 * Carries one web request from Begin to its completion as a stack of small steps run on the
 * background worker. Steps are popped from the back, and a null entry pauses the chain until
 * Schedule is called again, which is how work on the main thread is fitted in. The normal path is
 * prepare, send, finish; a redirect pushes a fix-up and another send on top. m_Result carries
 * success or failure from step to step. The URL and the responses are shared under m_ResponseLock,
 * while m_TransportLock guards the transport's lifetime against Abort.
 */
#include "Modules/DorodWebRequest/DorodWebRequest.h"

#include "Modules/DorodWebRequest/DorodWebRequestAsyncOperation.h"
#include "Modules/DorodWebRequest/DorodWebRequestManager.h"
#include "Modules/DorodWebRequest/Internal/WebRequestAllocation.h"
#include "Modules/DorodWebRequest/TransportVFS.h"
#include "Modules/DorodWebRequest/TransportiPhone.h"
#include "Platform/URLLoading/URLLoading.h"
#include "Runtime/Threads/BackgroundWorker.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/StringUtilities.h"

#include <cctype>
#include <string>

namespace
{
const char* const kWebRequestVersionHeader = "X-Dorod-Version";
const char* const kWebRequestVersion = "2017.2.3z3";

core::string ResolveRedirectNatively(const core::string& url, const core::string& location, bool& failed)
{
    const std::string resolved = URL::Resolve(std::string(url.c_str(), url.size()),
                                              std::string(location.c_str(), location.size()))
                                     .value_or(std::string());
    failed = resolved.empty();
    return core::string(resolved.c_str(), resolved.size(), kMemWebRequest);
}

// Atomic because the resolver may be exchanged while a redirect on the main thread is loading it.
std::atomic<WebRequestRedirectResolver> g_RedirectResolver{&ResolveRedirectNatively};

// "scheme://host:port" of an absolute URL, lower case, without user
// information, with http's port 80 written out; empty when the URL has no
// scheme. Two URLs with one origin talk to the same server.
std::string WebRequestOrigin(const core::string& url)
{
    const std::string text(url.c_str(), url.size());
    const size_t colon = text.find("://");
    if (colon == std::string::npos || colon == 0)
        return std::string();
    const size_t start = colon + 3;
    size_t end = text.find_first_of("/?#", start);
    if (end == std::string::npos)
        end = text.size();
    std::string authority = text.substr(start, end - start);
    // The last '@' is the one that counts: "user:p@ss@host" has to become "host", not "ss@host".
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    std::string origin = text.substr(0, colon) + "://" + authority;
    for (char& c : origin)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t bracket = origin.rfind(']');
    const size_t portColon = origin.rfind(':');
    const bool hasPort = portColon > colon + 2 && (bracket == std::string::npos || portColon > bracket);
    if (!hasPort && origin.compare(0, 7, "http://") == 0)
        origin += ":80";
    return origin;
}

// What a script sets to prove who it is goes to the server it was meant for
// only: a redirect to another origin drops it, as browsers and HTTP
// libraries do.
const char* const kCredentialHeaders[] = {"Authorization", "Proxy-Authorization", "Cookie"};
} // namespace

// Reaches the built-in resolver whatever resolver is installed at the moment.
core::string ResolveWebRequestRedirectNatively(const core::string& url, const core::string& location, bool& failed)
{
    return ResolveRedirectNatively(url, location, failed);
}

// Null restores the built-in resolver, so the stored pointer can be called without a check.
void SetWebRequestRedirectResolver(WebRequestRedirectResolver resolver)
{
    g_RedirectResolver.store(resolver != nullptr ? resolver : &ResolveRedirectNatively);
}

DorodWebRequest::DorodWebRequest()
{
    m_Redirect.SetRedirectLimit(RedirectHelper::kDefaultRedirectLimit);
}

// A begun request holds a reference for its chain, so when Release leads here no step is left to
// run. Abort comes first because it still uses the transport and the download handler, which are
// given up after it.
DorodWebRequest::~DorodWebRequest()
{
    Abort();
    GetDorodWebRequestManager().Unregister(this);
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Release();
    if (m_DownloadHandler != nullptr)
        m_DownloadHandler->Release();
    ScopedMutexLock lock(m_TransportLock);
    WebRequestDelete(m_Transport);
    m_Transport = nullptr;
}

// Called by PrepareStep when there is no transport yet. The choice follows the first URL, and
// later redirects stay on the same transport.
DorodWebRequestTransport* DorodWebRequest::CreateTransport()
{
    if (BeginsWithCaseInsensitive(m_Url.c_str(), "file://"))
        return WebRequestNew<TransportVFS>();
    return WebRequestNew<TransportiPhone>();
}

// The caller must not touch the request after this, since the last reference deletes it.
void DorodWebRequest::Release()
{
    if (m_RefCount.Release())
        WebRequestDelete(this);
}

void DorodWebRequest::SetCustomMethod(const core::string& method)
{
    m_CustomMethod = method;
    m_Method = kWebRequestMethodCustom;
}

// The URL shares the response lock because a redirect rewrites it on the main thread while other
// threads may read it.
void DorodWebRequest::SetUrl(const core::string& url)
{
    ScopedMutexLock lock(m_ResponseLock);
    m_Url = url;
}

core::string DorodWebRequest::GetUrl() const
{
    ScopedMutexLock lock(m_ResponseLock);
    return m_Url;
}

// Reports the latest exchange, so after a redirect this is the status of the target. It is 0
// before there is a response.
int64_t DorodWebRequest::GetResponseCode() const
{
    ScopedMutexLock lock(m_ResponseLock);
    const StatusHelper* last = m_Responses.Last();
    return last != nullptr ? last->GetStatusCode() : 0;
}

// `value` keeps its old content when there is no response or the header is absent.
bool DorodWebRequest::GetResponseHeader(const char* name, core::string& value) const
{
    ScopedMutexLock lock(m_ResponseLock);
    const StatusHelper* last = m_Responses.Last();
    const core::string* found = last != nullptr ? last->GetHeaders().Find(name) : nullptr;
    if (found == nullptr)
        return false;
    value = *found;
    return true;
}

// Reads the first exchange, unlike the two getters above: after a 302 that led to a 404, it copies
// the headers of the 302. Without a response `out` is left untouched.
bool DorodWebRequest::CopyFirstResponseHeaders(HeaderHelper& out) const
{
    ScopedMutexLock lock(m_ResponseLock);
    const StatusHelper* first = m_Responses.First();
    if (first == nullptr)
        return false;
    const HeaderHelper& headers = first->GetHeaders();
    for (size_t i = 0; i < headers.Size(); ++i)
        out.Set(headers[i].name, headers[i].value, true);
    return true;
}

// Takes a reference of its own and drops the one on the handler it replaces. The steps read the
// pointer without a lock, which is why it may change only while the request is idle.
DorodWebRequestError DorodWebRequest::SetUploadHandler(UploadHandler* handler)
{
    if (!IsIdle())
        return kWebErrorCannotModifyRequest;
    // Setting the same handler again must not go through Release first, as that could destroy it
    // before Retain.
    if (handler == m_UploadHandler)
        return kWebErrorOK;
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Release();
    m_UploadHandler = handler;
    if (handler != nullptr)
        handler->Retain();
    return kWebErrorOK;
}

// Follows the same ownership rules as SetUploadHandler. Null is accepted and leaves the request
// without a receiver.
DorodWebRequestError DorodWebRequest::SetDownloadHandler(DownloadHandler* handler)
{
    if (!IsIdle())
        return kWebErrorCannotModifyRequest;
    if (handler == m_DownloadHandler)
        return kWebErrorOK;
    if (m_DownloadHandler != nullptr)
        m_DownloadHandler->Release();
    m_DownloadHandler = handler;
    if (handler != nullptr)
        handler->Retain();
    return kWebErrorOK;
}

void DorodWebRequest::SetAsyncOperation(DorodWebRequestAsyncOperation* operation)
{
    // Adding before releasing keeps the operation alive when the same one is set again. The
    // reference held here passes to the completion callback in Complete.
    if (operation != nullptr)
        operation->AddRef();
    if (m_AsyncOperation != nullptr)
        m_AsyncOperation->Release();
    m_AsyncOperation = operation;
}

// A finished request reports 1 whatever its handler has counted. Without a handler the value stays
// 0 until then.
float DorodWebRequest::GetDownloadProgress() const
{
    if (IsDone())
        return 1.0f;
    return m_DownloadHandler != nullptr ? m_DownloadHandler->GetProgress() : 0.0f;
}

float DorodWebRequest::GetUploadProgress() const
{
    if (IsDone())
        return 1.0f;
    return m_UploadHandler != nullptr ? m_UploadHandler->GetProgress() : 0.0f;
}

uint64_t DorodWebRequest::GetDownloadedBytes() const
{
    return m_DownloadHandler != nullptr ? m_DownloadHandler->GetReceivedBytes() : 0;
}

uint64_t DorodWebRequest::GetUploadedBytes() const
{
    return m_UploadHandler != nullptr ? m_UploadHandler->GetBytesSent() : 0;
}

// Before Begin the flag stays clear, so it does not mark a later send as aborted. Once begun, the
// request is not ended here: the steps notice the flag and FinishStep does the clean-up.
void DorodWebRequest::Abort()
{
    // Marked before the transport is told, so that an exchange the cancel
    // cuts short can never come back to the steps as a success.
    if (m_Begun)
        m_AbortRequested.store(true);
    {
        // Keeps the transport from being created or deleted while it is being told to stop.
        ScopedMutexLock lock(m_TransportLock);
        if (m_Transport != nullptr)
            m_Transport->Abort();
    }
    if (m_DownloadHandler != nullptr)
        m_DownloadHandler->OnAbort();
}

DorodWebRequestError DorodWebRequest::Begin()
{
    if (!IsIdle())
        return kWebErrorAlreadySent;
    m_Begun = true;
    // Script code runs from the worker only through the main thread here:
    // there is no scripting domain to attach a worker thread to.
    m_ScriptingDomain = nullptr;
    // Pushed in reverse, because the steps are taken from the back: prepare, then send, then
    // finish.
    Push(&FinishStep);
    Push(&SendStep);
    Push(&PrepareStep);
    // This reference belongs to the chain and lasts through its pauses, so the caller may release
    // the request while it is in flight. RunSteps gives it back once the stack is empty.
    Retain();
    Schedule();
    return kWebErrorOK;
}

void DorodWebRequest::Schedule()
{
    BackgroundWorker* worker = GetBackgroundWorker();
    if (worker == nullptr)
    {
        // Without a job system the steps cannot run: the request ends at once.
        LogString("Web request begun without the background worker", __FILE__, __LINE__, kLogModeError);
        m_Result.store(kWebErrorSDKError);
        {
            // No step will run, so the chain is dropped, the request is completed with the error
            // and the chain's reference is returned. The object may be gone after that Release.
            ScopedMutexLock lock(m_StepLock);
            m_Steps.clear();
        }
        Complete();
        Release();
        return;
    }
    worker->ScheduleJob(&RunStepsJob, this);
}

void DorodWebRequest::RunStepsJob(void* self)
{
    static_cast<DorodWebRequest*>(self)->RunSteps();
}

// Runs steps until the stack is empty or a null entry is reached. A step is popped before it is
// called, so whatever it pushes runs next, ahead of the older entries.
void DorodWebRequest::RunSteps()
{
    // Held while the steps run. A callback on the main thread may schedule the chain again before
    // this pass has reached its null entry; the new pass then waits here instead of running beside
    // this one.
    m_StepLock.Lock();
    while (!m_Steps.empty())
    {
        StepFunction step = m_Steps.back();
        m_Steps.pop_back();
        // The chain's reference is kept on this path, since the request still has steps to run.
        if (step == nullptr)
        {
            // Suspended: whoever resumes schedules the chain again.
            m_StepLock.Unlock();
            return;
        }
        step(*this);
    }
    // Unlocked before Release, because that call may delete the request together with the lock.
    m_StepLock.Unlock();
    Release();
}

void DorodWebRequest::PrepareStep(DorodWebRequestProtoBase& base)
{
    DorodWebRequest& self = Self(base);
    if (self.m_UploadHandler != nullptr)
    {
        self.m_UploadHandler->Rewind();
        // A type set by the caller wins over the handler's own. If neither exists, the body is
        // sent as application/octet-stream.
        if (self.m_Headers.Find("Content-Type") == nullptr)
        {
            const core::string& type = self.m_UploadHandler->GetContentType();
            self.m_Headers.SetValidated(core::string("Content-Type"),
                                        type.empty() ? core::string("application/octet-stream") : type, true);
        }
    }
    self.m_Headers.Set(core::string(kWebRequestVersionHeader), core::string(kWebRequestVersion), true);
    if (self.m_DownloadHandler != nullptr)
    {
        const DorodWebRequestError begun = self.m_DownloadHandler->OnBegin();
        if (begun != kWebErrorOK)
        {
            // The failure is just recorded. SendStep then does nothing, and FinishStep still runs
            // to clean up and notify.
            self.m_Result.store(begun);
            return;
        }
    }
    ScopedMutexLock lock(self.m_TransportLock);
    if (self.m_Transport == nullptr)
        self.m_Transport = self.CreateTransport();
    self.m_Result.store(self.m_Transport->Prepare());
}

void DorodWebRequest::SendStep(DorodWebRequestProtoBase& base)
{
    DorodWebRequest& self = Self(base);
    StatusHelper* last = nullptr;
    {
        ScopedMutexLock lock(self.m_ResponseLock);
        // Taken before a new response is appended, so this is the previous exchange, or null on
        // the first pass.
        last = self.m_Responses.Last();
    }
    if (self.m_Result.load() != kWebErrorOK || (last != nullptr && last->IsFinal()))
        return;
    // The previous exchange may have read the body to its end, and a repeated send has to start at
    // its first byte.
    if (self.m_UploadHandler != nullptr)
        self.m_UploadHandler->Rewind();
    // The first send carries the body, and so does one that follows a 307. After a 302 the next
    // request goes out without it, even though the handler stays attached.
    const bool withBody = !(last != nullptr && last->IsRedirect() && last->GetStatusCode() != 307);
    TransportRequest request;
    {
        ScopedMutexLock lock(self.m_ResponseLock);
        request.response = self.m_Responses.Append();
        request.url = self.m_Url;
    }
    self.m_State.store(kWebRequestStateSending);
    request.timeoutMs = self.m_TimeoutMs;
    request.method = self.m_Method;
    request.customMethod = self.m_CustomMethod;
    request.headers = &self.m_Headers;
    request.uploadHandler = withBody ? self.m_UploadHandler : nullptr;
    request.downloadHandler = self.m_DownloadHandler;
    // The transport receives the lock that the getters take, so that it can fill in the response
    // while other threads read it.
    request.responseLock = &self.m_ResponseLock;
    // Called without m_TransportLock, so that Abort on another thread can get at the transport
    // while the exchange is running.
    DorodWebRequestError result = self.m_Transport->Perform(request);
    // An abort outranks whatever the transport returned, including a success that arrived at the
    // same moment.
    if (self.m_AbortRequested.load())
        result = kWebErrorAborted;
    else if (result == kWebErrorOK || result == kWebErrorOKCached)
    {
        // A finished exchange is checked for a redirect. One still under way pushes a null entry,
        // which parks the chain until it is scheduled again.
        if (self.m_Transport->IsComplete())
            result = self.FollowRedirect();
        else
            self.Push(nullptr);
    }
    else if (request.response != nullptr)
    {
        // A failed exchange may still have received a status. Recording it lets GetResponseCode
        // report it next to the error.
        const int64_t status = self.m_Transport->GetResponseCode();
        ScopedMutexLock lock(self.m_ResponseLock);
        request.response->SetStatusCode(status);
    }
    self.m_Result.store(result);
}

// Records the status and decides whether the chain goes on to another exchange. A status that is
// no redirect ends here with the transport's own result.
DorodWebRequestError DorodWebRequest::FollowRedirect()
{
    const int64_t status = m_Transport->GetResponseCode();
    StatusHelper* last = nullptr;
    {
        ScopedMutexLock lock(m_ResponseLock);
        last = m_Responses.Last();
        if (last != nullptr)
            last->SetStatusCode(status);
    }
    if (!StatusHelper::IsRedirectStatus(status))
    {
        const DorodWebRequestError result = m_Transport->GetResult();
        return m_AbortRequested.load() ? kWebErrorAborted : result;
    }
    // Counted before the Location is looked at, so a chain of redirects ends at the limit even if
    // each one is well formed.
    if (m_Redirect.CountRedirect(status) != kWebErrorOK)
        return kWebErrorTooManyRedirects;
    {
        ScopedMutexLock lock(m_ResponseLock);
        if (last == nullptr || last->GetHeaders().Find("Location") == nullptr)
            return kWebErrorInvalidRedirect;
    }
    // Popped in reverse: the pause first, then the fix-up, then the new send, with FinishStep
    // still waiting underneath. The resolution is requested after the pushes, so it finds the
    // chain complete.
    Push(&SendStep);
    Push(&RedirectFixupStep);
    Push(nullptr);
    ResolveRedirectUrl();
    return kWebErrorOK;
}

// The request stands still until the main thread runs its queue, so a thread that waits for a
// redirected request there has to keep draining it.
void DorodWebRequest::ResolveRedirectUrl()
{
    // No scripting domain is captured: the resolution runs on the main thread.
    GetBackgroundWorker()->QueueMainThreadCallback(&ResolveRedirectOnMainThread, this);
}

void DorodWebRequest::ResolveRedirectOnMainThread(void* selfPointer)
{
    DorodWebRequest& self = *static_cast<DorodWebRequest*>(selfPointer);
    core::string url(kMemWebRequest);
    core::string location(kMemWebRequest);
    {
        // Copies both strings so that the resolver, which may be foreign code, runs without the
        // lock held.
        ScopedMutexLock lock(self.m_ResponseLock);
        url = self.m_Url;
        const StatusHelper* last = self.m_Responses.Last();
        const core::string* found = last != nullptr ? last->GetHeaders().Find("Location") : nullptr;
        if (found != nullptr)
            location = *found;
    }
    bool failed = false;
    core::string resolved = g_RedirectResolver.load()(url, location, failed);
    if (failed)
    {
        const core::string message = Format("DorodWebRequest redirect failed: cannot resolve \"%s\"", location.c_str());
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeException | kLogModeDontExtractStacktrace);
        // The chain is resumed after a failure as well, with an empty URL in place of a
        // half-resolved one.
        resolved.clear();
    }
    // The exchange is paused until Schedule below, so the headers are ours
    // to change here.
    if (!resolved.empty() && WebRequestOrigin(resolved) != WebRequestOrigin(url))
    {
        for (const char* name : kCredentialHeaders)
            self.m_Headers.Remove(name);
    }
    {
        ScopedMutexLock lock(self.m_ResponseLock);
        self.m_Url = resolved;
    }
    // Must come last: from here on the worker may run the chain to its end and release the
    // request.
    self.Schedule();
}

void DorodWebRequest::RedirectFixupStep(DorodWebRequestProtoBase& base)
{
    DorodWebRequest& self = Self(base);
    if (RedirectHelper::RedirectUsesGet(self.m_Transport->GetResponseCode()))
    {
        // The change stays for the rest of the request, so further redirects go on from GET.
        self.m_Method = kWebRequestMethodGet;
        if (self.m_DownloadHandler == nullptr)
        {
            const core::string message =
                Format("Redirect to %s expects a GET, but DownloadHandler is not set", self.GetUrl().c_str());
            LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning);
        }
    }
    // Puts the result of the redirecting exchange in place before SendStep tests it. A failure, or
    // an abort during the pause, thereby stops the next send.
    const DorodWebRequestError result = self.m_Transport->GetResult();
    self.m_Result.store(self.m_AbortRequested.load() ? kWebErrorAborted : result);
}

void DorodWebRequest::FinishStep(DorodWebRequestProtoBase& base)
{
    DorodWebRequest& self = Self(base);
    // Catches an abort that came after the last send had already stored its result.
    if (self.m_AbortRequested.load())
        self.m_Result.store(kWebErrorAborted);
    const int32_t result = self.m_Result.load();
    const bool succeeded = result == kWebErrorOK || result == kWebErrorOKCached;
    {
        ScopedMutexLock lock(self.m_TransportLock);
        if (self.m_Transport != nullptr)
        {
            // Finalize is reserved for success, whereas Cleanup follows on both paths.
            if (succeeded)
                self.m_Transport->Finalize();
            self.m_Transport->Cleanup();
        }
    }
    DownloadHandler* download = self.m_DownloadHandler;
    if (download != nullptr)
    {
        // The handler may still be working on bytes it was given. Completing it earlier could cut
        // off the end of the content, so the worker polls until it is idle.
        while (download->IsBusy())
            Thread::Sleep(0.01);
        if (succeeded)
        {
            download->OnContentReceived();
            if (download->NeedsMainThreadCompletion())
            {
                // CompleteStep lies beneath the pause and runs after the main thread has finished
                // the content. Both entries are pushed before the callback is queued, since the
                // callback resumes the chain.
                self.Push(&CompleteStep);
                self.Push(nullptr);
                GetBackgroundWorker()->QueueMainThreadCallback(&CompleteContentOnMainThread, &self);
                return;
            }
            download->CompleteContent();
        }
        else
        {
            // Abort may have told the handler already, so OnAbort can reach it twice for one
            // request.
            download->OnAbort();
        }
    }
    self.Complete();
}

// The chain is parked while this runs, so no step uses the handler at the same time. Scheduling
// comes last, as the request may be released soon after.
void DorodWebRequest::CompleteContentOnMainThread(void* selfPointer)
{
    DorodWebRequest& self = *static_cast<DorodWebRequest*>(selfPointer);
    self.m_DownloadHandler->CompleteContent();
    self.Schedule();
}

void DorodWebRequest::CompleteStep(DorodWebRequestProtoBase& base)
{
    Self(base).Complete();
}

void DorodWebRequest::Complete()
{
    // Lets the completion run once, so that a second call can neither change the state nor notify
    // again.
    if (m_Completed)
        return;
    m_Completed = true;
    int32_t result = m_Result.load();
    if (m_DownloadHandler != nullptr && (result == kWebErrorOK || result == kWebErrorOKCached))
    {
        // The handler may turn a successful transfer into an error, for instance when it cannot
        // use the content. It is not asked after a failure, so the earlier error is kept.
        result = m_DownloadHandler->GetCompletionResult();
        m_Result.store(result);
    }
    // The result is stored before the state, so whoever sees the request as finished also finds
    // its final result.
    if (result == kWebErrorOK || result == kWebErrorOKCached)
        m_State.store(kWebRequestStateDone);
    else if (result == kWebErrorGenericHttpError)
        m_State.store(kWebRequestStateHttpError);
    else
        m_State.store(kWebRequestStateError);
    if (m_AsyncOperation != nullptr)
    {
        // The member is cleared without a Release because its reference moves to the queued
        // callback, which drops it after the notification. Without a worker the reference is
        // dropped at once and no completion is invoked.
        DorodWebRequestAsyncOperation* operation = m_AsyncOperation;
        m_AsyncOperation = nullptr;
        BackgroundWorker* worker = GetBackgroundWorker();
        if (worker != nullptr)
            worker->QueueMainThreadCallback(&InvokeCompletionOnMainThread, operation);
        else
            operation->Release();
    }
}

// Works on the operation alone and holds its own reference to it, which it returns once the
// completion has run.
void DorodWebRequest::InvokeCompletionOnMainThread(void* operationPointer)
{
    DorodWebRequestAsyncOperation* operation = static_cast<DorodWebRequestAsyncOperation*>(operationPointer);
    operation->InvokeCompletion();
    operation->Release();
}
