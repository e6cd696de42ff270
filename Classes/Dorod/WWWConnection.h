// The shell's web connection: one connection delegate per engine request over
// the URL loading system. The engine's transport calls the plain functions
// below in a request's order; the delegate receives the connection's
// callbacks on a thread of the web queue (file URLs: the file queue) and
// reports status, headers, body bytes, upload progress, failure and
// completion through the report table the transport installs. Redirects are
// never followed here in the manual mode: the 3xx response goes to the engine
// with an absolute "Location" and the connection ends.
//
// Threads: the engine thread creates, starts (and, in the manual-redirect
// mode, waits in the start), cancels and destroys; the callbacks and so the
// reports run on queue threads, several connections in parallel up to the
// queue limits. The done mark is read and written under the done condition's
// lock, so a signal that comes before the wait is not lost.
#pragma once

#include "Platform/URLLoading/URLLoading.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class DorodWWWConnectionDelegate;

// The report functions of the engine's transport; texts are valid during the
// call.
struct DorodWWWReportCallbacks
{
    // Status 400 or more, before the response itself.
    void (*responseError)(void* userData, int64_t status, const char* statusText);
    // The header block: "Status: HTTP/1.1 <status> <text>" and one
    // "<name>: <value>" line per header in arrival order, each ended by a
    // line feed; null for a response that is not HTTP and no earlier one.
    void (*response)(void* userData, int64_t status, uint64_t expectedLength, const char* headerBlock);
    void (*receivedData)(void* userData, const void* bytes, size_t length, uint64_t expectedLength);
    void (*failed)(void* userData, int32_t errorCode, const char* description);
    void (*finished)(void* userData);
    void (*sentData)(void* userData, uint64_t totalWritten, uint64_t totalExpected);
};

// Installs the table every later delegate reports to (null: none).
void DorodSetWWWReportCallbacks(const DorodWWWReportCallbacks* callbacks);

// Request headers by name; a later value for a name (case ignored) replaces
// the earlier one. DorodCreateWWWConnectionDelegate takes the dictionary over.
struct DorodWWWHeaderDictionary
{
    std::vector<std::pair<std::string, std::string>> pairs;
};

DorodWWWHeaderDictionary* DorodCreateHeaderDictionary(size_t count);
void DorodSetHeaderValue(DorodWWWHeaderDictionary* dictionary, const char* name, const char* value);
void DorodDestroyHeaderDictionary(DorodWWWHeaderDictionary* dictionary);

// The delegate for url (UTF-8) with the method and headers (may be null),
// made from the delegate class named by the class-name setting. Null only
// when the assertion handler returns after a wrong class setting.
DorodWWWConnectionDelegate* DorodCreateWWWConnectionDelegate(void* userData, const char* method,
                                                             DorodWWWHeaderDictionary* headers, const char* url);
// Sends the request: body copied when length is not 0 (with
// "Content-Length"), timeout in seconds (UINT64_MAX: no limit). With
// manualRedirect the call returns once the connection is done.
void DorodStartWWWConnection(DorodWWWConnectionDelegate* delegate, const void* body, uint32_t length,
                             bool manualRedirect, uint64_t timeoutSeconds);
// Blocks until the done signal (at once when already done).
void DorodWaitForWWWConnection(DorodWWWConnectionDelegate* delegate);
// Cancels the connection, then gives the done signal. Any thread.
void DorodCancelWWWConnection(DorodWWWConnectionDelegate* delegate);
// Cancels, waits until no callback is running, and frees the delegate. Not
// from inside a report.
void DorodDestroyWWWConnection(DorodWWWConnectionDelegate* delegate);
void DorodWWWConnectionSignalDone(DorodWWWConnectionDelegate* delegate);

// The class-name registry: classes are made by name on every request.
struct DorodWWWClass
{
    // Set for the connection delegate and its subclasses.
    DorodWWWConnectionDelegate* (*makeDelegate)(const std::string& url, void* userData) = nullptr;
    // Set for classes that implement the request provider protocol: a new
    // request the caller owns.
    URLRequest* (*allocRequest)(const std::string& method, const std::string& url,
                                const DorodWWWHeaderDictionary* headers) = nullptr;
};
void DorodRegisterWWWClass(const char* name, const DorodWWWClass& cls);
// Defaults "DorodWWWConnectionDelegate" and "DorodWWWRequestDefaultProvider".
void DorodSetWWWConnectionDelegateClassName(const char* name);
void DorodSetWWWRequestProviderClassName(const char* name);
// Called with the assertion text when a setting names a class of the wrong
// kind. The default logs the text and stops the process; a handler that
// returns makes the creation answer null.
void DorodSetWWWAssertionHandler(void (*handler)(const char* message));

// The queues, made together the first time a connection starts.
OperationQueue& DorodWWWWebQueue();
OperationQueue& DorodWWWFileQueue();

class DorodWWWConnectionDelegate : public URLConnectionDelegate
{
public:
    DorodWWWConnectionDelegate(const std::string& url, void* userData);
    ~DorodWWWConnectionDelegate() override;

    static DorodWWWConnectionDelegate* NewDelegateWithCStringURL(const char* url, void* userData);
    static URLRequest* NewRequestForHTTPMethod(const std::string& method, const std::string& url,
                                               const DorodWWWHeaderDictionary* headers);

    void* udata = nullptr;
    // The request URL without user and password; empty when the text did not
    // parse.
    std::string url;
    bool urlParsed = false;
    std::string user, password;
    bool hasUser = false;
    bool manuallyHandleRedirect = false;
    bool shouldAbort = false; // kept for subclasses

    // Takes the request over.
    void SetRequest(URLRequest* request);
    std::shared_ptr<URLRequest> Request();
    std::shared_ptr<URLConnection> Connection();
    void SetConnection(std::shared_ptr<URLConnection> connection);
    bool HasCondition();
    void MakeCondition();

    void StartConnection();
    void CancelConnection();
    void Abort();
    void Cleanup();
    void SignalDone();
    void WaitForDone();
    void HandleResponse(const URLResponse& response);
    // True when the answer has been set; the base answers nothing.
    virtual bool HandleAuthenticationChallenge(URLConnection& connection, const URLAuthenticationChallenge& challenge,
                                               URLChallengeAnswer& answer);

    std::optional<URLRequest> WillSendRequest(URLConnection&, const URLRequest& proposed,
                                              const URLResponse& redirectResponse) override;
    URLChallengeAnswer DidReceiveChallenge(URLConnection&, const URLAuthenticationChallenge&) override;
    void DidReceiveResponse(URLConnection&, const URLResponse&) override;
    void DidReceiveData(URLConnection&, const uint8_t* bytes, size_t size) override;
    void DidSendBodyData(URLConnection&, int64_t bytesWritten, int64_t totalWritten, int64_t totalExpected) override;
    void DidFail(URLConnection&, const URLError&) override;
    void DidFinishLoading(URLConnection&) override;

    int RetryCount() const { return m_RetryCount; }
    bool ConnectionStarted();
    // Reports through the table taken at creation.
    DorodWWWReportCallbacks callbacks{};

private:
    struct DoneCondition
    {
        std::mutex lock;
        std::condition_variable changed;
        bool done = false;
    };

    std::mutex m_Fields;
    std::shared_ptr<URLRequest> m_Request;
    std::shared_ptr<URLConnection> m_Connection;
    std::shared_ptr<DoneCondition> m_Condition;
    bool m_ConnectionStarted = false;
    bool m_ConnectionCancelled = false;

    std::string m_ResponseHeader;
    bool m_HasResponseHeader = false;
    int64_t m_Status = 0;
    uint64_t m_EstimatedLength = 0;
    uint64_t m_DataReceived = 0;
    int m_RetryCount = 0;
};

// Answers a server-trust challenge with the standard evaluation of the
// certificate chain; the base handles every other challenge. A certificate
// the evaluation refuses stays refused.
class DorodWWWConnectionSelfSignedCertDelegate : public DorodWWWConnectionDelegate
{
public:
    using DorodWWWConnectionDelegate::DorodWWWConnectionDelegate;
    bool HandleAuthenticationChallenge(URLConnection& connection, const URLAuthenticationChallenge& challenge,
                                       URLChallengeAnswer& answer) override;
};

// The plain-http notice for a URL text whose scheme is "http", case ignored.
extern const char* const kDorodWWWPlainHttpNotice;
