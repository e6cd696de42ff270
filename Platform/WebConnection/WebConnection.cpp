/*
 * Runs one HTTP request per connection object over a plain non-blocking socket and reports
 * progress through a table of callbacks. A connection is created, started once and destroyed;
 * starting it runs WebExchange, which parses the URL, connects, sends, and feeds received bytes to
 * HttpResponseParser, whose sink calls come back into the same WebExchange. Those calls leave
 * flags for redirects and challenges, which Exchange and Run act on after the parser returns.
 * Another thread may cancel at any time through the atomic flag and the socket published under the
 * connection's lock.
 */
#include "Platform/WebConnection/WebConnection.h"

#include "Platform/WebConnection/HttpResponseParser.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Pairs are sent in the order they were added. DorodSetHeaderValue keeps the names unique, ASCII
// case ignored.
struct DorodWWWHeaderDictionary
{
    std::vector<std::pair<std::string, std::string>> pairs;
};

namespace
{
// These values reach the failed callback as its code, so changing one changes what the receiver
// sees. The functions returning int32_t use 0 for success, so no error may have that value.
enum WebConnectionError : int32_t
{
    kWebErrorTimedOut = -1001,
    kWebErrorUnsupportedUrl = -1002,
    kWebErrorBadUrl = -1000,
    kWebErrorCannotFindHost = -1003,
    kWebErrorCannotConnect = -1004,
    kWebErrorConnectionLost = -1005,
    kWebErrorRedirectToNowhere = -1010,
    kWebErrorBadServerResponse = -1011,
    kWebErrorCancelledAuthentication = -1012,
    kWebErrorInvalidHeader = 303
};

// Waits for the peer in slices this long, so that a cancel is seen soon.
constexpr int kPollSliceMs = 10;
constexpr int kDefaultTimeoutSeconds = 60;

// Guards the callback table below. Each connection copies the table when it is created, so the
// lock is not held while a callback runs.
std::mutex g_WebCallbacksLock;
DorodWWWReportCallbacks g_WebCallbacks = {};
bool g_WebCallbacksSet = false;

// Changes ASCII letters only, whatever the locale, unlike tolower.
char WebLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool WebEqualsNoCase(const std::string& a, const char* b)
{
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (WebLower(a[i]) != WebLower(b[i]))
            return false;
    return true;
}

// Used for the method and for header names, which go into the request as they are: a blank, colon
// or line break there would change how the request is read. The range test comes first because
// strchr would also match a zero byte, the terminator of its own list.
bool WebIsToken(const std::string& text)
{
    if (text.empty())
        return false;
    for (unsigned char c : text)
        if (c <= 0x20 || c >= 0x7F || std::strchr("()<>@,;:\\\"/[]?={}", c) != nullptr)
            return false;
    return true;
}

// The parts of a URI reference (RFC 3986, appendix B).
struct WebUriParts
{
    bool hasScheme = false;
    std::string scheme;
    bool hasAuthority = false;
    std::string authority;
    std::string path;
    bool hasQuery = false;
    std::string query;
    bool hasFragment = false;
    std::string fragment;
};

WebUriParts WebSplitUri(const std::string& text)
{
    WebUriParts parts;
    size_t position = 0;
    // A colon ends a scheme only if it comes before any slash, question mark or hash, so "a/b:c"
    // is a path. A name with a character not allowed in a scheme, as in "1a:b", also stays in the
    // path.
    const size_t schemeEnd = text.find_first_of(":/?#");
    if (schemeEnd != std::string::npos && schemeEnd > 0 && text[schemeEnd] == ':')
    {
        bool valid = (text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z');
        for (size_t i = 1; valid && i < schemeEnd; ++i)
        {
            const char c = text[i];
            valid = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
                    c == '-' || c == '.';
        }
        if (valid)
        {
            parts.hasScheme = true;
            parts.scheme = text.substr(0, schemeEnd);
            position = schemeEnd + 1;
        }
    }
    if (text.compare(position, 2, "//") == 0)
    {
        parts.hasAuthority = true;
        position += 2;
        size_t end = text.find_first_of("/?#", position);
        if (end == std::string::npos)
            end = text.size();
        parts.authority = text.substr(position, end - position);
        position = end;
    }
    size_t end = text.find_first_of("?#", position);
    if (end == std::string::npos)
        end = text.size();
    parts.path = text.substr(position, end - position);
    position = end;
    if (position < text.size() && text[position] == '?')
    {
        parts.hasQuery = true;
        end = text.find('#', position);
        if (end == std::string::npos)
            end = text.size();
        parts.query = text.substr(position + 1, end - position - 1);
        position = end;
    }
    if (position < text.size() && text[position] == '#')
    {
        parts.hasFragment = true;
        parts.fragment = text.substr(position + 1);
    }
    return parts;
}

// RFC 3986, section 5.2.4.
std::string WebRemoveDotSegments(std::string input)
{
    std::string output;
    while (!input.empty())
    {
        if (input.compare(0, 3, "../") == 0)
            input.erase(0, 3);
        else if (input.compare(0, 2, "./") == 0)
            input.erase(0, 2);
        else if (input.compare(0, 3, "/./") == 0)
            input.erase(0, 2);
        else if (input == "/.")
            input = "/";
        else if (input.compare(0, 4, "/../") == 0 || input == "/..")
        {
            // The slash after the dots is kept as the start of the next segment; a final "/.."
            // leaves "/" so that the result still names a directory.
            input = input.size() == 3 ? std::string("/") : input.substr(3);
            // With nothing left to take back, output just stays empty, so surplus ".." segments at
            // the root are dropped.
            const size_t slash = output.rfind('/');
            output.erase(slash == std::string::npos ? 0 : slash);
        }
        else if (input == "." || input == "..")
            input.clear();
        else
        {
            // A segment carries its leading slash, so the search skips that one. Without the skip,
            // next would be 0 and the loop would not advance.
            size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            if (next == std::string::npos)
                next = input.size();
            output.append(input, 0, next);
            input.erase(0, next);
        }
    }
    return output;
}

std::string WebJoinUri(const WebUriParts& parts)
{
    std::string out;
    if (parts.hasScheme)
        out += parts.scheme + ":";
    if (parts.hasAuthority)
        out += "//" + parts.authority;
    out += parts.path;
    if (parts.hasQuery)
        out += "?" + parts.query;
    if (parts.hasFragment)
        out += "#" + parts.fragment;
    return out;
}

// An http URL taken apart for the request line.
struct WebTarget
{
    std::string host;       // without brackets
    std::string hostHeader; // as sent in "Host"
    std::string port = "80";
    std::string pathAndQuery;
    // The URL's user and password (percent-decoded), offered to the first
    // challenge only.
    std::string user;
    std::string password;
};

// A percent sign without two hex digits after it is kept as text. "p%40x" becomes "p@x", which is
// how a password can hold a character that would otherwise split the URL.
std::string WebPercentDecode(const std::string& text)
{
    auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size() && digit(text[i + 1]) >= 0 && digit(text[i + 2]) >= 0)
        {
            out += static_cast<char>(digit(text[i + 1]) * 16 + digit(text[i + 2]));
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}

// Each group of up to three bytes becomes four characters. n bytes fill n + 1 digits and the rest
// is "=": for "ab" the word is 0x616200, its digits are 24, 22 and 8, and the result is "YWI=".
std::string WebBase64(const std::string& bytes)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t word = 0;
        for (size_t k = 0; k < 3; ++k)
            word = (word << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (size_t k = 0; k < 4; ++k)
            out += k <= n ? kDigits[(word >> (18 - 6 * k)) & 63u] : '=';
    }
    return out;
}

// Refuses blanks, control characters and bytes outside ASCII. A blank or line break in the URL
// would otherwise end the request line early.
bool WebUrlCharsValid(const std::string& text)
{
    for (unsigned char c : text)
        if (c <= 0x20 || c >= 0x7F)
            return false;
    return true;
}

// Returns 0 and fills target, or returns an error code with target possibly half filled. The
// fragment is left out of pathAndQuery, so it is not sent to the server.
int32_t WebParseTarget(const std::string& url, WebTarget& target)
{
    if (!WebUrlCharsValid(url))
        return kWebErrorBadUrl;
    const WebUriParts parts = WebSplitUri(url);
    if (!parts.hasScheme)
        return kWebErrorBadUrl;
    if (!WebEqualsNoCase(parts.scheme, "http"))
        return kWebErrorUnsupportedUrl;
    if (!parts.hasAuthority)
        return kWebErrorBadUrl;
    std::string authority = parts.authority;
    // A user name and password are never sent in the request line or Host;
    // they answer the server's first challenge.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
    {
        const std::string userInfo = authority.substr(0, at);
        const size_t colon = userInfo.find(':');
        // Without a colon, substr takes the whole text as the user and the password stays empty.
        // Decoding can bring back characters the check above refuses, so these values go into the
        // request only through WebBase64.
        target.user = WebPercentDecode(userInfo.substr(0, colon));
        if (colon != std::string::npos)
            target.password = WebPercentDecode(userInfo.substr(colon + 1));
        authority.erase(0, at + 1);
    }
    std::string hostPart = authority;
    std::string port;
    bool hasPort = false;
    // An IPv6 address has colons of its own, so brackets mark its end. "[::1]:8080" gives host
    // "::1" for the name lookup, "8080" as port and "[::1]:8080" for the Host header.
    if (!authority.empty() && authority[0] == '[')
    {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return kWebErrorBadUrl;
        target.host = authority.substr(1, close - 1);
        hostPart = authority.substr(0, close + 1);
        if (close + 1 < authority.size())
        {
            if (authority[close + 1] != ':')
                return kWebErrorBadUrl;
            hasPort = true;
            port = authority.substr(close + 2);
        }
    }
    else
    {
        const size_t colon = authority.rfind(':');
        if (colon != std::string::npos)
        {
            hasPort = true;
            port = authority.substr(colon + 1);
            hostPart = authority.substr(0, colon);
        }
        target.host = hostPart;
    }
    if (target.host.empty())
        return kWebErrorBadUrl;
    for (char c : target.host)
        if (c == '\\')
            return kWebErrorBadUrl;
    if (hasPort && !port.empty())
    {
        // Five digits give at most 99999, so value cannot overflow; the upper limit is tested once
        // the loop is done.
        if (port.size() > 5)
            return kWebErrorBadUrl;
        int value = 0;
        for (char c : port)
        {
            if (c < '0' || c > '9')
                return kWebErrorBadUrl;
            value = value * 10 + (c - '0');
        }
        if (value == 0 || value > 65535)
            return kWebErrorBadUrl;
        // Written back from the number to drop leading zeros: "080" becomes "80" and is then left
        // out of the Host header like the default.
        target.port = std::to_string(value);
    }
    target.hostHeader = hostPart;
    if (hasPort && !port.empty() && target.port != "80")
        target.hostHeader += ":" + target.port;
    target.pathAndQuery = parts.path.empty() ? std::string("/") : parts.path;
    if (parts.hasQuery)
        target.pathAndQuery += "?" + parts.query;
    return 0;
}
} // namespace

std::string DorodResolveWWWUrl(const std::string& base, const std::string& reference)
{
    const WebUriParts b = WebSplitUri(base);
    if (!b.hasScheme)
        return std::string();
    const WebUriParts r = WebSplitUri(reference);
    WebUriParts t;
    if (r.hasScheme)
    {
        t = r;
        t.path = WebRemoveDotSegments(r.path);
    }
    else
    {
        if (r.hasAuthority)
        {
            t.hasAuthority = true;
            t.authority = r.authority;
            t.path = WebRemoveDotSegments(r.path);
            t.hasQuery = r.hasQuery;
            t.query = r.query;
        }
        else
        {
            if (r.path.empty())
            {
                t.path = b.path;
                t.hasQuery = r.hasQuery ? true : b.hasQuery;
                t.query = r.hasQuery ? r.query : b.query;
            }
            else
            {
                if (r.path[0] == '/')
                    t.path = WebRemoveDotSegments(r.path);
                else
                {
                    // Merge (section 5.2.3).
                    std::string merged;
                    if (b.hasAuthority && b.path.empty())
                        merged = "/" + r.path;
                    else
                    {
                        const size_t slash = b.path.rfind('/');
                        // The base path up to and including its last slash is kept; what follows
                        // it is replaced by the reference.
                        merged = (slash == std::string::npos ? std::string() : b.path.substr(0, slash + 1)) + r.path;
                    }
                    t.path = WebRemoveDotSegments(merged);
                }
                t.hasQuery = r.hasQuery;
                t.query = r.query;
            }
            t.hasAuthority = b.hasAuthority;
            t.authority = b.authority;
        }
        t.hasScheme = true;
        t.scheme = b.scheme;
    }
    // The base's fragment is not inherited, even when the reference is empty.
    t.hasFragment = r.hasFragment;
    t.fragment = r.fragment;
    return WebJoinUri(t);
}

// The status's text as the connection reports it: our own phrase for the
// code, not the one the server sent; by its class for codes not listed.
const char* WebStatusText(int status)
{
    static const std::pair<int, const char*> kPhrases[] = {
        {100, "Continue"}, {101, "Switching Protocols"}, {200, "OK"}, {201, "Created"}, {202, "Accepted"},
        {203, "Non-Authoritative Information"}, {204, "No Content"}, {205, "Reset Content"}, {206, "Partial Content"},
        {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"}, {304, "Not Modified"},
        {305, "Use Proxy"}, {307, "Temporary Redirect"}, {308, "Permanent Redirect"}, {400, "Bad Request"},
        {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"}, {404, "Not Found"},
        {405, "Method Not Allowed"}, {406, "Not Acceptable"}, {407, "Proxy Authentication Required"},
        {408, "Request Timeout"}, {409, "Conflict"}, {410, "Gone"}, {411, "Length Required"},
        {412, "Precondition Failed"}, {413, "Payload Too Large"}, {414, "URI Too Long"}, {415, "Unsupported Media Type"},
        {416, "Range Not Satisfiable"}, {417, "Expectation Failed"}, {429, "Too Many Requests"},
        {500, "Internal Server Error"}, {501, "Not Implemented"}, {502, "Bad Gateway"}, {503, "Service Unavailable"},
        {504, "Gateway Timeout"}, {505, "HTTP Version Not Supported"}};
    for (const auto& phrase : kPhrases)
        if (phrase.first == status)
            return phrase.second;
    // 451 is not in the table, so 451 / 100 = 4 gives "Client Error". Values outside 1xx to 4xx
    // fall to the default.
    switch (status / 100)
    {
        case 1: return "Informational";
        case 2: return "Success";
        case 3: return "Redirection";
        case 4: return "Client Error";
        default: return "Server Error";
    }
}

// Shared by the caller and the thread running the exchange. The lock guards socket, started and
// done, while cancelled is atomic so the exchange can test it often without locking. Method, url,
// headers and body are read by the running exchange and must not change after the start.
struct DorodWWWConnection
{
    void* userData = nullptr;
    std::string method;
    std::string url;
    // Owned by the connection from its creation and deleted with it.
    DorodWWWHeaderDictionary* headers = nullptr;
    std::vector<uint8_t> body;
    // Also decides where the exchange runs: on the caller's thread if true, on a thread of its own
    // if false.
    bool manualRedirect = false;
    int timeoutSeconds = 0;

    std::atomic<bool> cancelled{false};
    std::mutex lock;
    std::condition_variable doneSignal;
    bool started = false;
    bool done = false;
    std::thread thread;
    // The descriptor in use, or -1. The exchange opens and closes it; a cancel may only shut it
    // down, under the lock.
    int socket = -1;
    DorodWWWReportCallbacks callbacks = {};

    void SignalDone()
    {
        // Setting done under the lock keeps a waiter from missing the signal between testing done
        // and going to sleep.
        std::lock_guard<std::mutex> guard(lock);
        done = true;
        doneSignal.notify_all();
    }
};

namespace
{
class WebExchange : public HttpResponseParser::Sink
{
public:
    explicit WebExchange(DorodWWWConnection& connection) : m_Connection(connection) {}

    void Run();

private:
    // One request and its response; false once the exchange has ended (a
    // failure reported, cancelled or redirected).
    bool Exchange(const WebTarget& target);
    bool Cancelled() const { return m_Connection.cancelled.load(); }
    // Reports a failure as failed followed by finished, and reports nothing after a cancel. The
    // flag is tested again in between because the failed callback may itself cancel.
    void Fail(int32_t code, const char* description)
    {
        if (Cancelled())
            return;
        if (m_Connection.callbacks.failed != nullptr)
            m_Connection.callbacks.failed(m_Connection.userData, code, description);
        if (!Cancelled() && m_Connection.callbacks.finished != nullptr)
            m_Connection.callbacks.finished(m_Connection.userData);
    }
    // Waits until the socket is ready for events; 0 ready, else an error code.
    int32_t WaitFor(int fd, short events);
    int32_t Connect(const WebTarget& target, int& fd);
    int32_t SendAll(int fd, const uint8_t* bytes, size_t length);

    void OnHeaders(const HttpResponseParser& parser) override;
    void OnBody(const uint8_t* bytes, size_t length) override;

    DorodWWWConnection& m_Connection;
    std::chrono::steady_clock::time_point m_Deadline;
    // Passed along with the response and every body piece; 0 stands for unknown as well as for
    // empty.
    uint64_t m_ExpectedLength = 0;
    bool m_Redirected = false;
    bool m_RedirectFailed = false;
    // A 401 with a challenge: answered once with the URL's credentials,
    // else cancelled; either way the response is not reported.
    enum Challenge
    {
        kNoChallenge,
        kAnswerChallenge,
        kCancelChallenge
    };
    Challenge m_Challenge = kNoChallenge;
    // Counts over all requests of this exchange. Once above 0, Exchange adds the Authorization
    // header.
    int m_ChallengeCount = 0;
    bool m_HasCredentials = false;
};

// Each call starts a new deadline, so the timeout limits how long the peer may be silent, not how
// long the whole exchange may take. After a cancel the returned code is not reported, since Fail
// stays quiet then.
int32_t WebExchange::WaitFor(int fd, short events)
{
    // Zero or a negative timeout selects the default.
    const int timeout = m_Connection.timeoutSeconds > 0 ? m_Connection.timeoutSeconds : kDefaultTimeoutSeconds;
    m_Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
    for (;;)
    {
        if (Cancelled())
            return kWebErrorConnectionLost;
        pollfd entry = {fd, events, 0};
        const int ready = poll(&entry, 1, kPollSliceMs);
        // poll also returns for an error or a hang-up, so 0 only means that the next socket call
        // will not block; the caller learns the outcome from that call.
        if (ready > 0)
            return 0;
        // An interrupting signal is no failure; the deadline is checked and the wait goes on.
        if (ready < 0 && errno != EINTR)
            return kWebErrorConnectionLost;
        if (std::chrono::steady_clock::now() >= m_Deadline)
            return kWebErrorTimedOut;
    }
}

// Tries the resolved addresses in turn until one accepts. On success fd is open and published in
// m_Connection.socket, and whoever ends the exchange closes it there. On failure each descriptor
// opened here has been closed again.
int32_t WebExchange::Connect(const WebTarget& target, int& fd)
{
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(target.host.c_str(), target.port.c_str(), &hints, &found) != 0 || found == nullptr)
        return kWebErrorCannotFindHost;
    int32_t result = kWebErrorCannotConnect;
    for (addrinfo* address = found; address != nullptr && !Cancelled(); address = address->ai_next)
    {
        fd = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0)
            continue;
        {
            // Published before connecting, so that a cancel from another thread can shut down an
            // attempt still under way.
            std::lock_guard<std::mutex> guard(m_Connection.lock);
            m_Connection.socket = fd;
        }
        if (connect(fd, address->ai_addr, address->ai_addrlen) == 0)
        {
            result = 0;
            break;
        }
        if (errno == EINPROGRESS)
        {
            // Writability only says that the attempt has ended. Whether it succeeded is read from
            // SO_ERROR.
            const int32_t waited = WaitFor(fd, POLLOUT);
            int error = 0;
            socklen_t size = sizeof(error);
            if (waited == 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
            {
                result = 0;
                break;
            }
            // A timeout is remembered: if a later address is refused, the result is still a
            // timeout.
            if (waited == kWebErrorTimedOut)
                result = kWebErrorTimedOut;
        }
        {
            // Withdrawn under the lock before the close. Otherwise a cancel could shut down a
            // number the system has already given to another descriptor.
            std::lock_guard<std::mutex> guard(m_Connection.lock);
            m_Connection.socket = -1;
        }
        close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    return result;
}

// Tries to send first and waits only when the socket takes nothing, moving bytes and length
// forward after a partial send.
int32_t WebExchange::SendAll(int fd, const uint8_t* bytes, size_t length)
{
    while (length != 0)
    {
        const ssize_t sent = send(fd, bytes, length, MSG_NOSIGNAL);
        if (sent > 0)
        {
            bytes += sent;
            length -= static_cast<size_t>(sent);
            continue;
        }
        // A full send buffer or an interruption goes on to the wait below; other errors end the
        // exchange.
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return kWebErrorConnectionLost;
        const int32_t waited = WaitFor(fd, POLLOUT);
        if (waited != 0)
            return waited;
    }
    return 0;
}

// Runs inside parser.Feed, so it does not end the exchange itself but sets flags that Exchange
// reads once Feed returns. A challenge is handled first, then a redirect, and other responses go
// to the callbacks.
void WebExchange::OnHeaders(const HttpResponseParser& parser)
{
    if (Cancelled())
        return;
    const int status = parser.GetStatus();
    if (status == 401 && parser.FindHeader("WWW-Authenticate") != nullptr)
    {
        ++m_ChallengeCount;
        // The first 401 is answered if the URL had both a user and a password. A second one means
        // they were refused, so it is cancelled instead of being tried again.
        m_Challenge = m_ChallengeCount == 1 && m_HasCredentials ? kAnswerChallenge : kCancelChallenge;
        return;
    }
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    const std::string* location = parser.FindHeader("Location");
    std::string absolute;
    // Without manualRedirect a 3xx is reported like any other response, with its Location as the
    // server sent it.
    if (m_Connection.manualRedirect && redirect && location != nullptr)
    {
        absolute = DorodResolveWWWUrl(m_Connection.url, *location);
        if (absolute.empty() || !WebUrlCharsValid(absolute))
        {
            m_RedirectFailed = true;
            return;
        }
        m_Redirected = true;
    }
    const char* statusText = WebStatusText(status);
    // The block starts with a line such as "Status: HTTP/1.1 404 Not Found", then has one "name:
    // value" line per field, each ended by a single line feed. It is a local string, so the
    // callback gets a pointer valid during the call only.
    std::string block = "Status: HTTP/1.1 " + std::to_string(status) + " " + statusText + "\n";
    for (const auto& header : parser.GetHeaders())
    {
        // The receiver of a redirect gets the resolved URL and need not know the base to follow
        // it.
        const std::string& value = (m_Redirected && WebEqualsNoCase(header.first, "Location")) ? absolute : header.second;
        block += header.first + ": " + value + "\n";
    }
    m_ExpectedLength = 0;
    // An unknown length is -1 and is reported as 0, as is the length of a 3xx body.
    if (parser.GetContentLength() > 0 && (status < 300 || status > 399))
        m_ExpectedLength = static_cast<uint64_t>(parser.GetContentLength());
    const DorodWWWReportCallbacks& callbacks = m_Connection.callbacks;
    if (status >= 400 && callbacks.responseError != nullptr)
        callbacks.responseError(m_Connection.userData, status, statusText);
    // Tested again because responseError, which comes first, may have cancelled the connection.
    if (!Cancelled() && callbacks.response != nullptr)
        callbacks.response(m_Connection.userData, status, m_ExpectedLength, block.c_str());
}

void WebExchange::OnBody(const uint8_t* bytes, size_t length)
{
    // The body of a redirect or of a challenge is dropped: the former is only to be followed, the
    // latter is never reported as a response.
    if (m_Redirected || m_Challenge != kNoChallenge || Cancelled() || length == 0)
        return;
    if (m_Connection.callbacks.receivedData != nullptr)
        m_Connection.callbacks.receivedData(m_Connection.userData, bytes, length, m_ExpectedLength);
}

// Checks the URL and method before any connection is made, then exchanges once, or twice when a
// challenge is answered. A normal end is reported by finished, a failure by failed and finished,
// and a redirect by its response callback alone.
void WebExchange::Run()
{
    WebTarget target;
    const int32_t parsed = WebParseTarget(m_Connection.url, target);
    if (parsed != 0)
    {
        Fail(parsed, parsed == kWebErrorUnsupportedUrl ? "unsupported URL" : "bad URL");
        return;
    }
    if (!WebIsToken(m_Connection.method))
    {
        Fail(kWebErrorBadUrl, "invalid request method");
        return;
    }
    m_HasCredentials = !target.user.empty() && !target.password.empty();
    for (;;)
    {
        if (!Exchange(target))
            return;
        if (m_Challenge == kNoChallenge)
            break;
        // The challenge's connection is done with; answer it on a new one.
        {
            // Connect will overwrite the stored socket, so the old one has to be closed here or
            // its descriptor would leak.
            std::lock_guard<std::mutex> guard(m_Connection.lock);
            if (m_Connection.socket >= 0)
            {
                close(m_Connection.socket);
                m_Connection.socket = -1;
            }
        }
        if (m_Challenge == kCancelChallenge)
        {
            Fail(kWebErrorCancelledAuthentication, "the authentication was cancelled");
            return;
        }
        // Left set, it would make Exchange return before reading the second response.
        m_Challenge = kNoChallenge;
    }
    if (m_RedirectFailed)
    {
        Fail(kWebErrorRedirectToNowhere, "redirect to an unusable location");
        return;
    }
    if (!Cancelled() && !m_Redirected && m_Connection.callbacks.finished != nullptr)
        m_Connection.callbacks.finished(m_Connection.userData);
}

// Builds the whole request head before connecting, so a header that cannot be sent fails without
// network traffic. Returns true when the response is complete or a challenge needs Run's
// attention; the socket stays open either way and the caller closes it.
bool WebExchange::Exchange(const WebTarget& target)
{
    std::string request = m_Connection.method + " " + target.pathAndQuery + " HTTP/1.1\r\nHost: " + target.hostHeader + "\r\n";
    if (m_Connection.headers != nullptr)
    {
        for (const auto& header : m_Connection.headers->pairs)
        {
            // The connection owns the framing headers.
            if (WebEqualsNoCase(header.first, "Host") || WebEqualsNoCase(header.first, "Content-Length") ||
                WebEqualsNoCase(header.first, "Connection") || WebEqualsNoCase(header.first, "Transfer-Encoding"))
                continue;
            bool valid = WebIsToken(header.first);
            // A line break in a value would begin a further header line in the request.
            for (unsigned char c : header.second)
                if (c == '\r' || c == '\n' || c == '\0')
                    valid = false;
            if (!valid)
            {
                Fail(kWebErrorInvalidHeader, "a header cannot be sent");
                return false;
            }
            request += header.first + ": " + header.second + "\r\n";
        }
    }
    if (!m_Connection.body.empty())
        request += "Content-Length: " + std::to_string(m_Connection.body.size()) + "\r\n";
    // Added only for the second request, after the server has asked for credentials.
    if (m_ChallengeCount > 0)
        request += "Authorization: Basic " + WebBase64(target.user + ":" + target.password) + "\r\n";
    // Each request has its own connection, so the server is asked to close it after the response.
    request += "Connection: close\r\n\r\n";

    int fd = -1;
    const int32_t connected = Connect(target, fd);
    if (connected != 0)
    {
        Fail(connected, connected == kWebErrorCannotFindHost ? "cannot find host" : "cannot connect to host");
        return false;
    }
    int32_t sent = SendAll(fd, reinterpret_cast<const uint8_t*>(request.data()), request.size());
    if (sent == 0 && !m_Connection.body.empty())
    {
        sent = SendAll(fd, m_Connection.body.data(), m_Connection.body.size());
        // Reported once, after the last byte was handed to the socket, so both numbers are the
        // full size.
        if (sent == 0 && !Cancelled() && m_Connection.callbacks.sentData != nullptr)
            m_Connection.callbacks.sentData(m_Connection.userData, m_Connection.body.size(), m_Connection.body.size());
    }
    if (sent != 0)
    {
        Fail(sent, sent == kWebErrorTimedOut ? "the request timed out" : "the connection was lost");
        return false;
    }

    // The response to HEAD may announce a length although no body follows, so the parser has to be
    // told.
    const bool head = WebEqualsNoCase(m_Connection.method, "HEAD");
    HttpResponseParser parser(*this, head);
    std::vector<uint8_t> buffer(65536);
    for (;;)
    {
        // The flags are looked at before more bytes are read, so a redirect or a challenge ends
        // without waiting for the rest of its body.
        if (Cancelled() || m_Redirected)
            return false;
        if (m_Challenge != kNoChallenge)
            return true;
        if (m_RedirectFailed)
        {
            Fail(kWebErrorRedirectToNowhere, "redirect to an unusable location");
            return false;
        }
        const HttpResponseParser::State state = parser.GetState();
        if (state == HttpResponseParser::kStateDone)
            break;
        if (state == HttpResponseParser::kStateError)
        {
            Fail(kWebErrorBadServerResponse, parser.GetError());
            return false;
        }
        const ssize_t received = recv(fd, buffer.data(), buffer.size(), 0);
        if (received > 0)
        {
            parser.Feed(buffer.data(), static_cast<size_t>(received));
            continue;
        }
        if (received == 0)
        {
            // The close completes a body that has no announced end, and the next pass then finds
            // the parser done. A response cut short is reported as a lost connection, while
            // malformed bytes give a bad server response above.
            if (parser.FeedEnd() == HttpResponseParser::kStateError)
            {
                if (m_RedirectFailed)
                    continue;
                Fail(kWebErrorConnectionLost, parser.GetError());
                return false;
            }
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        {
            // Reached only when nothing is waiting to be read, so each arrival of data gives the
            // peer a full timeout again.
            const int32_t waited = WaitFor(fd, POLLIN);
            if (waited != 0)
            {
                Fail(waited, waited == kWebErrorTimedOut ? "the request timed out" : "the connection was lost");
                return false;
            }
            continue;
        }
        Fail(kWebErrorConnectionLost, "the connection was lost");
        return false;
    }
    return true;
}

// Runs on the thread chosen at the start. The socket is closed before done is signalled, so a
// waiter that wakes finds no connection open.
void WebRunExchange(DorodWWWConnection* connection)
{
    {
        WebExchange exchange(*connection);
        exchange.Run();
    }
    {
        std::lock_guard<std::mutex> guard(connection->lock);
        if (connection->socket >= 0)
        {
            close(connection->socket);
            connection->socket = -1;
        }
    }
    connection->SignalDone();
}
} // namespace

// Null clears the table. Connections that already exist keep the copy they took when created.
void DorodSetWWWReportCallbacks(const DorodWWWReportCallbacks* callbacks)
{
    std::lock_guard<std::mutex> guard(g_WebCallbacksLock);
    g_WebCallbacksSet = callbacks != nullptr;
    g_WebCallbacks = callbacks != nullptr ? *callbacks : DorodWWWReportCallbacks{};
}

DorodWWWHeaderDictionary* DorodCreateWWWHeaderDictionary()
{
    return new DorodWWWHeaderDictionary();
}

// Replaces the value if the name is present in any ASCII case, keeping its position and its first
// spelling: "accept" after "Accept" changes the value of "Accept". A null value is stored as
// empty.
void DorodSetHeaderValue(DorodWWWHeaderDictionary* dictionary, const char* name, const char* value)
{
    if (dictionary == nullptr || name == nullptr)
        return;
    const std::string key(name);
    for (auto& pair : dictionary->pairs)
    {
        if (pair.first.size() == key.size() && WebEqualsNoCase(pair.first, key.c_str()))
        {
            pair.second = value != nullptr ? value : "";
            return;
        }
    }
    dictionary->pairs.emplace_back(key, value != nullptr ? value : "");
}

void DorodDestroyWWWHeaderDictionary(DorodWWWHeaderDictionary* dictionary)
{
    delete dictionary;
}

// Takes over headers, which may be null: the dictionary is not copied, so the caller must not
// destroy it. Nothing is sent until DorodStartWWWConnection.
DorodWWWConnection* DorodCreateWWWConnectionDelegate(void* userData, const char* method,
                                                     DorodWWWHeaderDictionary* headers, const char* url)
{
    DorodWWWConnection* connection = new DorodWWWConnection();
    connection->userData = userData;
    connection->method = method != nullptr ? method : "GET";
    connection->url = url != nullptr ? url : "";
    connection->headers = headers;
    {
        std::lock_guard<std::mutex> guard(g_WebCallbacksLock);
        connection->callbacks = g_WebCallbacks;
    }
    return connection;
}

void DorodStartWWWConnection(DorodWWWConnection* connection, const void* body, size_t length, bool manualRedirect,
                             int timeoutSeconds)
{
    if (connection == nullptr)
        return;
    {
        std::lock_guard<std::mutex> guard(connection->lock);
        // A connection runs once; a second start is ignored. Testing and setting under the lock
        // lets only one of two simultaneous callers go on.
        if (connection->started)
            return;
        connection->started = true;
    }
    // The body is copied, so the caller may free its buffer as soon as this returns.
    if (body != nullptr && length != 0)
        connection->body.assign(static_cast<const uint8_t*>(body), static_cast<const uint8_t*>(body) + length);
    connection->manualRedirect = manualRedirect;
    connection->timeoutSeconds = timeoutSeconds;
    // With manualRedirect the whole exchange, callbacks included, runs before this returns.
    // Otherwise it returns at once and the callbacks come on the new thread.
    if (manualRedirect)
        WebRunExchange(connection);
    else
        connection->thread = std::thread(WebRunExchange, connection);
}

// Returns at once for a connection that was not started. It must not be called from a callback,
// because done is set only after the callbacks have returned.
void DorodWaitForWWWConnection(DorodWWWConnection* connection)
{
    if (connection == nullptr)
        return;
    std::unique_lock<std::mutex> guard(connection->lock);
    if (!connection->started)
        return;
    connection->doneSignal.wait(guard, [connection] { return connection->done; });
}

void DorodCancelWWWConnection(DorodWWWConnection* connection)
{
    if (connection == nullptr)
        return;
    // The flag is set before the shutdown, so the exchange woken by it finds itself cancelled and
    // reports no lost connection.
    connection->cancelled.store(true);
    std::lock_guard<std::mutex> guard(connection->lock);
    // Shut down rather than closed, because the exchange may still be using the descriptor; it
    // closes it itself under this same lock.
    if (connection->socket >= 0)
        shutdown(connection->socket, SHUT_RDWR);
}

// Must not be called from a callback, since it waits for the exchange. The order matters: the
// cancel shortens the wait, and memory is freed only after the thread has ended.
void DorodDestroyWWWConnection(DorodWWWConnection* connection)
{
    if (connection == nullptr)
        return;
    DorodCancelWWWConnection(connection);
    DorodWaitForWWWConnection(connection);
    // The wait is not enough on its own: the thread may still be leaving SignalDone, which uses
    // the connection's lock.
    if (connection->thread.joinable())
        connection->thread.join();
    delete connection->headers;
    delete connection;
}
