// The shell's URL loading system over libcurl: requests, responses, URL
// parsing, and connections whose delegate callbacks run on an operation
// queue. A connection is made unstarted; `Start` runs its whole transfer as
// one operation of its queue, so its callbacks come in order on one queue
// thread at a time: the response, data chunks and body progress, a redirect
// question or an authentication challenge, then finish or failure.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class OperationQueue;

// Error codes of failed connections (the URL loading system's domain).
enum URLErrorCode : int
{
    kURLErrorUnknown = -1,
    kURLErrorCancelled = -999,
    kURLErrorBadURL = -1000,
    kURLErrorTimedOut = -1001,
    kURLErrorUnsupportedURL = -1002,
    kURLErrorCannotFindHost = -1003,
    kURLErrorCannotConnectToHost = -1004,
    kURLErrorNetworkConnectionLost = -1005,
    kURLErrorNotConnectedToInternet = -1009,
    kURLErrorBadServerResponse = -1011,
    kURLErrorUserCancelledAuthentication = -1012,
    kURLErrorFileDoesNotExist = -1100,
    kURLErrorSecureConnectionFailed = -1200,
    kURLErrorServerCertificateUntrusted = -1202,
};

// The connection error for a libcurl result code (a CURLcode's value).
int URLErrorCodeForCurlCode(int curlCode);
// Lower-case reason phrase for an HTTP status ("not found"); by the status's
// class for codes not listed.
const char* URLLocalizedStringForStatusCode(int status);

// Where the library's error lines go; by default standard error. The shell
// points it at the engine's log.
void SetURLLoadingLogHandler(std::function<void(const std::string&)> handler);
void URLLoadingLog(const std::string& line);
// Where plain notices go (not errors); by default standard error.
void SetURLLoadingNoticeHandler(std::function<void(const std::string&)> handler);
void URLLoadingNotice(const std::string& line);

// A URL split by libcurl's parser. Absent parts are empty, `port` -1.
struct URL
{
    std::string scheme, user, password, host, path, query, fragment;
    int port = -1;

    // False (and the URL untouched) when the text does not parse as an
    // absolute URL.
    static bool Parse(const std::string& text, URL& out);
    // The reference resolved against the base; nullopt when either fails.
    static std::optional<std::string> Resolve(const std::string& base, const std::string& reference);
    // scheme "://" host [":" port] path ["?" query] ["#" fragment]: the URL
    // without its user and password.
    std::string RebuiltWithoutCredentials() const;
    bool IsFile() const;
    bool IsHTTP() const; // "http" or "https", case ignored
};

struct URLRequest
{
    std::string url;
    std::string method = "GET";
    // Sent in this order; a name or value holding CR, LF, NUL or invalid
    // UTF-8 fails the request.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Seconds; not above 0, not finite or 1e18 and more is no limit.
    double timeoutInterval = 60.0;
    void SetHeader(const std::string& name, const std::string& value); // replaces a header of that name
};

struct URLResponse
{
    std::string url;
    bool isHTTP = false;
    int statusCode = 0;
    // Header fields in the order they arrived (a repeated name stays twice).
    std::vector<std::pair<std::string, std::string>> headerFields;
    int64_t expectedContentLength = -1; // -1 when unknown
    const std::string* Find(const char* name) const; // first field of that name, case ignored
};

struct URLError
{
    int code = kURLErrorUnknown;
    std::string localizedDescription;
};

struct URLAuthenticationChallenge
{
    int previousFailureCount = 0;
    // "NSURLAuthenticationMethodHTTPBasic" or "...Default" for a 401 or 407;
    // kURLServerTrustMethod before each https exchange, where default
    // handling (and a credential, which cannot vouch for a certificate) keeps
    // the standard evaluation of the chain and a cancel fails with -1012.
    std::string authenticationMethod;
    URLResponse failureResponse;
};

extern const char* const kURLServerTrustMethod; // "NSURLAuthenticationMethodServerTrust"

struct URLChallengeAnswer
{
    enum Kind
    {
        kUseCredential,
        kPerformDefaultHandling, // the challenge's response goes on as an ordinary response
        kCancel,                 // fails the connection with -1012
    } kind = kCancel;
    std::string user, password;
};

class URLConnection;

// Callbacks come on the connection's queue thread. All have defaults.
class URLConnectionDelegate
{
public:
    virtual ~URLConnectionDelegate() = default;
    // A redirect: the proposed next request and the 3xx response. Return the
    // request to follow, or nullopt to take the redirect response as the
    // response (its body follows).
    virtual std::optional<URLRequest> WillSendRequest(URLConnection&, const URLRequest& proposed,
                                                      const URLResponse& redirectResponse)
    {
        (void)redirectResponse;
        return proposed;
    }
    virtual URLChallengeAnswer DidReceiveChallenge(URLConnection&, const URLAuthenticationChallenge&)
    {
        return {URLChallengeAnswer::kPerformDefaultHandling, {}, {}};
    }
    virtual void DidReceiveResponse(URLConnection&, const URLResponse&) {}
    // The bytes are valid only during the call.
    virtual void DidReceiveData(URLConnection&, const uint8_t* bytes, size_t size)
    {
        (void)bytes;
        (void)size;
    }
    virtual void DidSendBodyData(URLConnection&, int64_t bytesWritten, int64_t totalWritten, int64_t totalExpected)
    {
        (void)bytesWritten;
        (void)totalWritten;
        (void)totalExpected;
    }
    virtual void DidFail(URLConnection&, const URLError&) {}
    virtual void DidFinishLoading(URLConnection&) {}
};

class URLConnection : public std::enable_shared_from_this<URLConnection>
{
public:
    // Unstarted. The delegate must outlive the callbacks: after `Cancel`,
    // `WaitForCallbacks` tells when none can come any more.
    static std::shared_ptr<URLConnection> Create(URLRequest request, URLConnectionDelegate* delegate,
                                                 OperationQueue* queue);
    ~URLConnection();

    // Adds the transfer to the queue; once. A connection cancelled before
    // its start never starts.
    void Start();
    // No callback begins after this returns; one already running on the
    // queue thread may still finish (see WaitForCallbacks). Any thread,
    // also from inside a callback; a second cancel does nothing.
    void Cancel();
    bool IsCancelled() const { return m_Cancelled.load(); }
    // Blocks until no callback is running. Not from inside a callback.
    void WaitForCallbacks();
    int CallbacksInFlight();
    // Blocks until the transfer's operation has ended (or at once if it was
    // never started). Not from inside a callback.
    void WaitUntilDone();
    const URLRequest& OriginalRequest() const { return m_Request; }

    // The whole exchange on the calling thread, redirects followed and
    // challenges given default handling: false (with error set) when it
    // failed. Not from a callback of the same connection.
    static bool SendSynchronousRequest(const URLRequest& request, URLResponse& response, std::string& data,
                                       URLError& error);
    // An operation on queue that sends the request as above, then calls the
    // handler there with the response, the body and the error (null when
    // the exchange succeeded).
    static void CustomSendAsynchronousRequest(
        URLRequest request, OperationQueue& queue,
        std::function<void(const URLResponse&, const std::string&, const URLError*)> handler);

private:
    URLConnection(URLRequest request, URLConnectionDelegate* delegate, OperationQueue* queue);
    friend struct URLTransfer;
    void Run();
    // Runs one callback unless cancelled, counting it as in flight.
    bool Call(const std::function<void(URLConnectionDelegate&)>& callback);

    URLRequest m_Request;
    URLConnectionDelegate* m_Delegate;
    OperationQueue* m_Queue;
    std::atomic<bool> m_Cancelled{false};
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    int m_InFlight = 0;
    bool m_Started = false;
    bool m_Done = false;
};
