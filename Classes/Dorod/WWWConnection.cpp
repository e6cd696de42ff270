/*
 * Runs one URL request for each delegate object and passes its response, data and end to a table
 * of plain callbacks. Creating a delegate looks up two classes by name, one for the delegate and
 * one for the request; starting it puts a connection on the web or the file queue; destroying it
 * cancels and waits until no callback is running. Callbacks can come on other threads, so the
 * settings sit behind g_WWWSettingsLock and a delegate's request, connection and condition behind
 * m_Fields. Neither lock is held while a callback runs.
 */
#include "Classes/Dorod/WWWConnection.h"

#include "Platform/URLLoading/OperationQueue.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

const char* const kDorodWWWPlainHttpNotice =
    "You are using download over http. Currently Dorod adds NSAllowsArbitraryLoads to Info.plist to simplify "
    "transition, but it will be removed soon. Please consider updating to https.";

namespace
{
// Guards the callbacks, both class names, the assertion handler and the class table. It is not
// recursive: code holding it must not call WWWClassNamed or WWWAssertionFailed, which take it
// themselves.
std::mutex g_WWWSettingsLock;
DorodWWWReportCallbacks g_WWWCallbacks{};
std::string g_WWWDelegateClassName = "DorodWWWConnectionDelegate";
std::string g_WWWProviderClassName = "DorodWWWRequestDefaultProvider";
void (*g_WWWAssertionHandler)(const char*) = nullptr;

// ASCII only and free of the locale, so header names and schemes compare the same everywhere.
char WWWLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool WWWEqualsNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (WWWLower(a[i]) != WWWLower(b[i]))
            return false;
    return true;
}

// The scheme of a URL text, up to its first colon; empty when none.
std::string WWWSchemeOf(const std::string& text)
{
    const size_t colon = text.find(':');
    return colon == std::string::npos ? std::string() : text.substr(0, colon);
}

DorodWWWConnectionDelegate* WWWMakeBaseDelegate(const std::string& url, void* userData)
{
    return new DorodWWWConnectionDelegate(url, userData);
}

DorodWWWConnectionDelegate* WWWMakeSelfSignedDelegate(const std::string& url, void* userData)
{
    return new DorodWWWConnectionSelfSignedCertDelegate(url, userData);
}

// The caller owns the result. The header pairs are copied, so the dictionary may be freed
// afterwards.
URLRequest* WWWDefaultAllocRequest(const std::string& method, const std::string& url,
                                   const DorodWWWHeaderDictionary* headers)
{
    URLRequest* request = new URLRequest();
    request->url = url;
    request->method = method;
    if (headers != nullptr)
        request->headers = headers->pairs;
    return request;
}

// Built on first use, with the three names the defaults refer to already in it. Callers hold
// g_WWWSettingsLock, as the map itself has no protection.
std::map<std::string, DorodWWWClass>& WWWClasses()
{
    static std::map<std::string, DorodWWWClass> classes = [] {
        std::map<std::string, DorodWWWClass> built;
        built["DorodWWWConnectionDelegate"].makeDelegate = &WWWMakeBaseDelegate;
        built["DorodWWWConnectionSelfSignedCertDelegate"].makeDelegate = &WWWMakeSelfSignedDelegate;
        built["DorodWWWRequestDefaultProvider"].allocRequest = &WWWDefaultAllocRequest;
        return built;
    }();
    return classes;
}

// The class a setting names; an empty entry when no class has that name.
DorodWWWClass WWWClassNamed(const std::string& name)
{
    std::lock_guard<std::mutex> guard(g_WWWSettingsLock);
    const auto found = WWWClasses().find(name);
    return found != WWWClasses().end() ? found->second : DorodWWWClass{};
}

// The handler is copied out and called without the lock, so it may change the settings itself.
// When it returns, so does this function, and callers must go on to their own failure return;
// without a handler the process aborts.
void WWWAssertionFailed(const char* message)
{
    void (*handler)(const char*) = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_WWWSettingsLock);
        handler = g_WWWAssertionHandler;
    }
    if (handler != nullptr)
    {
        handler(message);
        return;
    }
    URLLoadingLog(std::string("Assertion failed: ") + message);
    std::abort();
}

std::once_flag g_WWWQueuesOnce;
OperationQueue* g_WWWWebQueue = nullptr;
OperationQueue* g_WWWFileQueue = nullptr;

void WWWMakeQueues()
{
    std::call_once(g_WWWQueuesOnce, [] {
        // The count may be 0 when it is unknown, and is then taken as 1. With 8 processors the web
        // queue is given 40 and the file queue 8; with an unknown count, 5 and 1.
        const unsigned processors = std::thread::hardware_concurrency();
        const int count = processors != 0 ? static_cast<int>(processors) : 1;
        // Kept for the process's life: connections may still run at exit.
        g_WWWWebQueue = new OperationQueue("com.dorod.WebOperationQueue", 5 * count);
        g_WWWFileQueue = new OperationQueue("com.dorod.FileOperationQueue", count);
    });
}
} // namespace

// The table is copied, and null clears it. A delegate takes its own copy when it is created, so a
// change here reaches only delegates made later.
void DorodSetWWWReportCallbacks(const DorodWWWReportCallbacks* callbacks)
{
    std::lock_guard<std::mutex> guard(g_WWWSettingsLock);
    g_WWWCallbacks = callbacks != nullptr ? *callbacks : DorodWWWReportCallbacks{};
}

// A name already in the table is replaced, the built-in ones included. An entry may fill just one
// of its two functions; the empty one is noticed when it is needed.
void DorodRegisterWWWClass(const char* name, const DorodWWWClass& cls)
{
    if (name == nullptr)
        return;
    std::lock_guard<std::mutex> guard(g_WWWSettingsLock);
    WWWClasses()[name] = cls;
}

// Null brings the default back. The name is not checked here: an unknown one shows up as a failed
// assertion when the next delegate is made.
void DorodSetWWWConnectionDelegateClassName(const char* name)
{
    std::lock_guard<std::mutex> guard(g_WWWSettingsLock);
    g_WWWDelegateClassName = name != nullptr ? name : "DorodWWWConnectionDelegate";
}

void DorodSetWWWRequestProviderClassName(const char* name)
{
    std::lock_guard<std::mutex> guard(g_WWWSettingsLock);
    g_WWWProviderClassName = name != nullptr ? name : "DorodWWWRequestDefaultProvider";
}

void DorodSetWWWAssertionHandler(void (*handler)(const char* message))
{
    std::lock_guard<std::mutex> guard(g_WWWSettingsLock);
    g_WWWAssertionHandler = handler;
}

OperationQueue& DorodWWWWebQueue()
{
    WWWMakeQueues();
    return *g_WWWWebQueue;
}

OperationQueue& DorodWWWFileQueue()
{
    WWWMakeQueues();
    return *g_WWWFileQueue;
}

// ---- Header dictionaries ---------------------------------------------------

DorodWWWHeaderDictionary* DorodCreateHeaderDictionary(size_t count)
{
    DorodWWWHeaderDictionary* dictionary = new DorodWWWHeaderDictionary();
    // The count is only a hint for the reservation. The cap keeps a huge value from claiming
    // memory up front, and more than 256 pairs still fit.
    dictionary->pairs.reserve(count < 256 ? count : 256);
    return dictionary;
}

// Names match without regard to case, and a match changes only the value: "Content-Type" followed
// by "content-type" leaves one pair with the first spelling. A null value is stored as empty text.
void DorodSetHeaderValue(DorodWWWHeaderDictionary* dictionary, const char* name, const char* value)
{
    if (dictionary == nullptr || name == nullptr)
        return;
    const std::string key(name);
    const std::string text(value != nullptr ? value : "");
    for (auto& pair : dictionary->pairs)
        if (WWWEqualsNoCase(pair.first, key))
        {
            pair.second = text;
            return;
        }
    dictionary->pairs.emplace_back(key, text);
}

// For dictionaries that were never handed to DorodCreateWWWConnectionDelegate, which frees the one
// it gets. Null is fine.
void DorodDestroyHeaderDictionary(DorodWWWHeaderDictionary* dictionary)
{
    delete dictionary;
}

// ---- The delegate ----------------------------------------------------------

DorodWWWConnectionDelegate::DorodWWWConnectionDelegate(const std::string& text, void* userData)
{
    URL parsed;
    // A text that does not parse leaves url empty and urlParsed false; the object is still made,
    // and DorodStartWWWConnection reports the failure.
    urlParsed = URL::Parse(text, parsed);
    if (urlParsed && (!parsed.user.empty() || !parsed.password.empty()))
    {
        // The credentials are kept aside for a later challenge and cut out of url, so the request
        // built from it does not carry them in its address.
        hasUser = true;
        user = parsed.user;
        password = parsed.password;
        url = parsed.RebuiltWithoutCredentials();
    }
    else
        url = urlParsed ? text : std::string();
    udata = userData;
    // Looks at the text as given, so the notice comes even for a URL that does not parse. The
    // whole scheme must match, so "https" stays quiet.
    if (WWWEqualsNoCase(WWWSchemeOf(text), "http"))
        URLLoadingNotice(kDorodWWWPlainHttpNotice);
}

DorodWWWConnectionDelegate::~DorodWWWConnectionDelegate()
{
    Cleanup();
}

DorodWWWConnectionDelegate* DorodWWWConnectionDelegate::NewDelegateWithCStringURL(const char* text, void* userData)
{
    std::string name;
    {
        // Only the name is read under the lock; WWWClassNamed takes the same lock, and calling it
        // inside this block would deadlock.
        std::lock_guard<std::mutex> guard(g_WWWSettingsLock);
        name = g_WWWDelegateClassName;
    }
    const DorodWWWClass cls = WWWClassNamed(name);
    if (cls.makeDelegate == nullptr)
    {
        WWWAssertionFailed("You MUST subclass DorodWWWConnectionDelegate");
        return nullptr;
    }
    return cls.makeDelegate(text != nullptr ? text : "", userData);
}

// Works like the delegate's lookup, but with the provider's name. The caller owns the request, and
// gets null if an assertion handler returned.
URLRequest* DorodWWWConnectionDelegate::NewRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                                const DorodWWWHeaderDictionary* headers)
{
    std::string name;
    {
        std::lock_guard<std::mutex> guard(g_WWWSettingsLock);
        name = g_WWWProviderClassName;
    }
    const DorodWWWClass cls = WWWClassNamed(name);
    if (cls.allocRequest == nullptr)
    {
        WWWAssertionFailed("You MUST implement DorodWWWRequestProvider protocol");
        return nullptr;
    }
    return cls.allocRequest(method, url, headers);
}

// Takes ownership of the request and lets go of the one held before.
void DorodWWWConnectionDelegate::SetRequest(URLRequest* request)
{
    std::lock_guard<std::mutex> guard(m_Fields);
    m_Request.reset(request);
}

// Hands out a share, so the request stays valid for the caller even if SignalDone drops the
// delegate's own meanwhile.
std::shared_ptr<URLRequest> DorodWWWConnectionDelegate::Request()
{
    std::lock_guard<std::mutex> guard(m_Fields);
    return m_Request;
}

std::shared_ptr<URLConnection> DorodWWWConnectionDelegate::Connection()
{
    std::lock_guard<std::mutex> guard(m_Fields);
    return m_Connection;
}

void DorodWWWConnectionDelegate::SetConnection(std::shared_ptr<URLConnection> connection)
{
    std::lock_guard<std::mutex> guard(m_Fields);
    m_Connection = std::move(connection);
}

bool DorodWWWConnectionDelegate::HasCondition()
{
    std::lock_guard<std::mutex> guard(m_Fields);
    return m_Condition != nullptr;
}

// Waiting blocks only while a condition exists, so this has to come before the connection can
// finish.
void DorodWWWConnectionDelegate::MakeCondition()
{
    std::lock_guard<std::mutex> guard(m_Fields);
    m_Condition = std::make_shared<DoneCondition>();
}

bool DorodWWWConnectionDelegate::ConnectionStarted()
{
    std::lock_guard<std::mutex> guard(m_Fields);
    return m_ConnectionStarted;
}

// Works together with CancelConnection through two flags set under one lock. If the cancel came
// first, the connection is never started; the started flag is set all the same, so a second start
// is turned away.
void DorodWWWConnectionDelegate::StartConnection()
{
    std::shared_ptr<URLConnection> connection;
    {
        std::lock_guard<std::mutex> guard(m_Fields);
        if (!m_ConnectionCancelled)
            connection = m_Connection;
        m_ConnectionStarted = true;
    }
    // Outside the lock, because a callback that asks this delegate for its fields would otherwise
    // block on m_Fields.
    if (connection != nullptr)
        connection->Start();
}

// Before the start this only leaves the flag that StartConnection checks; after it, the connection
// itself is told. Calling it again is allowed.
void DorodWWWConnectionDelegate::CancelConnection()
{
    std::shared_ptr<URLConnection> connection;
    {
        std::lock_guard<std::mutex> guard(m_Fields);
        if (m_ConnectionStarted)
            connection = m_Connection;
        m_ConnectionCancelled = true;
    }
    if (connection != nullptr)
        connection->Cancel();
}

void DorodWWWConnectionDelegate::Abort()
{
    SignalDone();
    CancelConnection();
}

// Cancels first, so that the wait at the end is for callbacks already under way and not for the
// whole transfer. The connection is moved out under the lock, so a second call, as from the
// destructor, has nothing left to wait for.
void DorodWWWConnectionDelegate::Cleanup()
{
    CancelConnection();
    std::shared_ptr<URLConnection> connection;
    {
        std::lock_guard<std::mutex> guard(m_Fields);
        connection = std::move(m_Connection);
        m_Condition.reset();
        m_Request.reset();
    }
    // A callback already running may still report to udata: the owner frees
    // the transport only once none is left.
    if (connection != nullptr)
        connection->WaitForCallbacks();
}

// The first call takes the condition out and wakes the waiters; later calls find none and return.
// So a cancel, a failure and a redirect may all signal without harm.
void DorodWWWConnectionDelegate::SignalDone()
{
    std::shared_ptr<DoneCondition> condition;
    {
        std::lock_guard<std::mutex> guard(m_Fields);
        condition = std::move(m_Condition);
        m_Request.reset();
    }
    if (condition == nullptr)
        return;
    // The flag is set under the waiters' lock. Otherwise the wake-up could fall between a waiter's
    // test and its sleep, and be lost.
    std::lock_guard<std::mutex> guard(condition->lock);
    condition->done = true;
    condition->changed.notify_all();
}

// Returns at once when the work is already done, since SignalDone has removed the condition. The
// local share keeps the condition alive while this thread sleeps on it.
void DorodWWWConnectionDelegate::WaitForDone()
{
    std::shared_ptr<DoneCondition> condition;
    {
        std::lock_guard<std::mutex> guard(m_Fields);
        condition = m_Condition;
    }
    if (condition == nullptr)
        return;
    std::unique_lock<std::mutex> lock(condition->lock);
    // The test of the flag covers waking for no reason and a signal that came before the wait
    // began.
    condition->changed.wait(lock, [&] { return condition->done; });
}

void DorodWWWConnectionDelegate::HandleResponse(const URLResponse& response)
{
    // Responses that are not HTTP, such as those for files, have no status and are reported as
    // 200.
    m_Status = 200;
    if (response.isHTTP)
    {
        m_Status = response.statusCode;
        const char* statusText = URLLocalizedStringForStatusCode(response.statusCode);
        std::string block;
        block.reserve(1024);
        char line[96];
        std::snprintf(line, sizeof(line), "Status: HTTP/1.1 %d %s\n", response.statusCode, statusText);
        block += line;
        for (const auto& field : response.headerFields)
            block += field.first + ": " + field.second + "\n";
        m_ResponseHeader = std::move(block);
        m_HasResponseHeader = true;
        // 0 stands for an unknown length. A 200 with 5000 bytes expected gives 5000; a 302 gives 0
        // whatever its length, as does an expected length of -1.
        m_EstimatedLength = response.expectedContentLength >= 1 && (m_Status < 300 || m_Status > 399)
                                ? static_cast<uint64_t>(response.expectedContentLength)
                                : 0;
        m_DataReceived = 0;
        // An error status is reported twice: here first, then through the ordinary response
        // callback below.
        if (m_Status >= 400 && callbacks.responseError != nullptr)
            callbacks.responseError(udata, m_Status, statusText);
    }
    // The header text belongs to this object and is replaced by the next HTTP response, so a
    // receiver that keeps it must copy it. It is null if no HTTP response has come.
    if (callbacks.response != nullptr)
        callbacks.response(udata, m_Status, m_EstimatedLength, m_HasResponseHeader ? m_ResponseHeader.c_str() : nullptr);
}

bool DorodWWWConnectionDelegate::HandleAuthenticationChallenge(URLConnection&, const URLAuthenticationChallenge&,
                                                               URLChallengeAnswer&)
{
    // False means that no answer was given, and DidReceiveChallenge goes on with its own rules. An
    // override that returns true must have filled the answer.
    return false;
}

std::optional<URLRequest> DorodWWWConnectionDelegate::WillSendRequest(URLConnection&, const URLRequest& proposed,
                                                                      const URLResponse& redirectResponse)
{
    // Without manual handling the redirect is followed as proposed, and the caller sees only the
    // last response.
    if (!manuallyHandleRedirect)
        return proposed;
    if (redirectResponse.isHTTP)
    {
        // The caller sees the redirect as the response. Its Location is replaced in a copy by the
        // proposed request's URL, which is the address that would have been loaded next.
        URLResponse copy = redirectResponse;
        for (auto& field : copy.headerFields)
            if (WWWEqualsNoCase(field.first, "Location"))
                field.second = proposed.url;
        HandleResponse(copy);
    }
    else
        HandleResponse(redirectResponse);
    // The response has been reported by now, so the thread waiting in DorodStartWWWConnection may
    // wake and read it. The empty return value keeps the redirect from being followed.
    SignalDone();
    CancelConnection();
    return std::nullopt;
}

URLChallengeAnswer DorodWWWConnectionDelegate::DidReceiveChallenge(URLConnection& connection,
                                                                   const URLAuthenticationChallenge& challenge)
{
    URLChallengeAnswer answer;
    // Server trust is left to the system before anything else is asked, and does not count as an
    // attempt at signing in.
    if (challenge.authenticationMethod == kURLServerTrustMethod)
    {
        answer.kind = URLChallengeAnswer::kPerformDefaultHandling;
        return answer;
    }
    if (HandleAuthenticationChallenge(connection, challenge, answer))
        return answer;
    // The URL's credentials are offered once. A second challenge means they were refused, and
    // cancelling then avoids an endless exchange. If the user or the password is empty, the first
    // challenge is cancelled too.
    ++m_RetryCount;
    if (m_RetryCount == 1 && hasUser && !user.empty() && !password.empty())
    {
        answer.kind = URLChallengeAnswer::kUseCredential;
        answer.user = user;
        answer.password = password;
        return answer;
    }
    answer.kind = URLChallengeAnswer::kCancel;
    return answer;
}

void DorodWWWConnectionDelegate::DidReceiveResponse(URLConnection&, const URLResponse& response)
{
    HandleResponse(response);
}

void DorodWWWConnectionDelegate::DidReceiveData(URLConnection&, const uint8_t* bytes, size_t size)
{
    if (callbacks.receivedData != nullptr)
        callbacks.receivedData(udata, bytes, size, static_cast<uint32_t>(m_EstimatedLength));
}

void DorodWWWConnectionDelegate::DidSendBodyData(URLConnection&, int64_t, int64_t totalWritten, int64_t totalExpected)
{
    // An unknown total arrives as a negative number and is passed on as 0; cast directly, -1 would
    // become 18446744073709551615.
    if (callbacks.sentData != nullptr)
        callbacks.sentData(udata, static_cast<uint64_t>(totalWritten),
                           static_cast<uint64_t>(totalExpected < 0 ? 0 : totalExpected));
}

void DorodWWWConnectionDelegate::DidFail(URLConnection&, const URLError& error)
{
    // A failure reports both failed and finished, in that order, so a receiver can do its closing
    // work in finished alone. The signal comes last, so that a woken thread finds both calls made.
    if (callbacks.failed != nullptr)
        callbacks.failed(udata, error.code, error.localizedDescription.c_str());
    if (callbacks.finished != nullptr)
        callbacks.finished(udata);
    SignalDone();
}

void DorodWWWConnectionDelegate::DidFinishLoading(URLConnection&)
{
    // The callback runs before the signal, so whoever returns from WaitForDone can rely on
    // finished having been called.
    if (callbacks.finished != nullptr)
        callbacks.finished(udata);
    SignalDone();
}

bool DorodWWWConnectionSelfSignedCertDelegate::HandleAuthenticationChallenge(
    URLConnection& connection, const URLAuthenticationChallenge& challenge, URLChallengeAnswer& answer)
{
    if (challenge.authenticationMethod == "NSURLAuthenticationMethodServerTrust")
    {
        answer.kind = URLChallengeAnswer::kPerformDefaultHandling;
        return true;
    }
    return DorodWWWConnectionDelegate::HandleAuthenticationChallenge(connection, challenge, answer);
}

// ---- The plain functions ---------------------------------------------------

DorodWWWConnectionDelegate* DorodCreateWWWConnectionDelegate(void* userData, const char* method,
                                                             DorodWWWHeaderDictionary* headers, const char* url)
{
    // The dictionary is owned from here on and freed on each way out, failures included, so the
    // caller must not touch it again.
    std::unique_ptr<DorodWWWHeaderDictionary> owned(headers);
    DorodWWWConnectionDelegate* delegate = DorodWWWConnectionDelegate::NewDelegateWithCStringURL(url, userData);
    if (delegate == nullptr)
        return nullptr;
    {
        std::lock_guard<std::mutex> guard(g_WWWSettingsLock);
        // Copied under the lock so that the table is from one setting and not half of the next.
        delegate->callbacks = g_WWWCallbacks;
    }
    // Built from the delegate's url, which has no credentials in it, and not from the text passed
    // in. A null method becomes GET.
    URLRequest* request =
        DorodWWWConnectionDelegate::NewRequestForHTTPMethod(method != nullptr ? method : "GET", delegate->url, owned.get());
    if (request == nullptr)
    {
        delete delegate;
        return nullptr;
    }
    delegate->SetRequest(request);
    // Made before the delegate is handed out, so a thread may begin to wait even before the
    // connection is started.
    delegate->MakeCondition();
    return delegate;
}

void DorodStartWWWConnection(DorodWWWConnectionDelegate* delegate, const void* body, uint32_t length,
                             bool manualRedirect, uint64_t timeoutSeconds)
{
    if (delegate == nullptr || delegate->ConnectionStarted())
        return; // once a delegate
    // Held here: a cancel from another thread may drop the delegate's own.
    const std::shared_ptr<URLRequest> request = delegate->Request();
    // The request is also missing when the delegate was cancelled before its start, as SignalDone
    // drops it. Then only the signal is given, and neither failed nor finished is called.
    if (!delegate->urlParsed || request == nullptr)
    {
        // Nothing can be sent: the waiting thread must still wake.
        if (!delegate->urlParsed)
        {
            URLLoadingLog("Web connection: the URL does not parse; the request fails");
            if (delegate->callbacks.failed != nullptr)
                delegate->callbacks.failed(delegate->udata, kURLErrorBadURL, "bad URL");
            if (delegate->callbacks.finished != nullptr)
                delegate->callbacks.finished(delegate->udata);
        }
        delegate->SignalDone();
        return;
    }
    if (body != nullptr && length != 0)
    {
        // The body is copied, so the caller's buffer is free again on return. An empty body sets
        // neither the body nor Content-Length.
        request->body.assign(static_cast<const char*>(body), length);
        char digits[16];
        std::snprintf(digits, sizeof(digits), "%d", static_cast<int>(length));
        request->SetHeader("Content-Length", digits);
    }
    request->timeoutInterval = static_cast<double>(timeoutSeconds);
    URL parsed;
    // Decided by the request's own URL, as a registered provider may have put another one there.
    const bool isFile = URL::Parse(request->url, parsed) && parsed.IsFile();
    OperationQueue& queue = isFile ? DorodWWWFileQueue() : DorodWWWWebQueue();
    // Body, header and timeout are all in place before the connection is created from the request.
    delegate->SetConnection(URLConnection::Create(*request, delegate, &queue));
    // Set before the start, because a redirect may arrive on another thread as soon as the
    // connection runs.
    if (manualRedirect)
        delegate->manuallyHandleRedirect = true;
    delegate->StartConnection();
    // With manual redirects the call blocks until a redirect, the end, a failure or a cancel
    // signals; otherwise it returns while the transfer runs.
    if (manualRedirect)
        delegate->WaitForDone();
}

void DorodWaitForWWWConnection(DorodWWWConnectionDelegate* delegate)
{
    if (delegate != nullptr)
        delegate->WaitForDone();
}

// May come from another thread than the start. The delegate stays allocated, and
// DorodDestroyWWWConnection is still needed. The signal wakes a waiting thread without depending
// on the connection to report its end.
void DorodCancelWWWConnection(DorodWWWConnectionDelegate* delegate)
{
    if (delegate == nullptr)
        return;
    delegate->CancelConnection();
    delegate->SignalDone();
}

void DorodDestroyWWWConnection(DorodWWWConnectionDelegate* delegate)
{
    if (delegate == nullptr)
        return;
    // Called before the delete and not left to the destructor: callbacks may still be running, and
    // in the base destructor the part of a derived delegate would already be gone.
    delegate->Cleanup();
    delete delegate;
}

// Wakes the waiters and drops the request, but leaves a running connection alone.
void DorodWWWConnectionSignalDone(DorodWWWConnectionDelegate* delegate)
{
    if (delegate != nullptr)
        delegate->SignalDone();
}
