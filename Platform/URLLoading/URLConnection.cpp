/*
 * Runs URL exchanges through libcurl and reports their course to a delegate. Start puts Run on an
 * operation queue, while the synchronous form calls Run on the caller's own thread. Run makes a
 * new easy handle and a new URLTransfer for each hop; libcurl's callbacks fill that transfer and
 * note in it how the hop ended, and Run then follows, retries, fails or finishes. Delegate calls
 * go through URLConnection::Call, which refuses them once the connection is cancelled and counts
 * those still running. The URL helpers and the log handlers serve this loop.
 */
#include "Platform/URLLoading/URLLoading.h"
#include "Platform/URLLoading/OperationQueue.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <curl/curl.h>

namespace
{
// Guards both handlers and stays held while one of them runs, so lines from several threads come
// out one at a time. The mutex is not recursive: a handler must not log or install a handler
// itself.
std::mutex g_URLLogLock;
std::function<void(const std::string&)> g_URLLogHandler;
std::function<void(const std::string&)> g_URLNoticeHandler;

// Folds only ASCII letters, whatever the locale: 'A' (65) + 32 is 'a' (97). Other bytes must match
// exactly.
bool URLLoadingEqualsNoCase(const std::string& a, const char* b)
{
    const size_t size = std::strlen(b);
    if (a.size() != size)
        return false;
    for (size_t i = 0; i < size; ++i)
    {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] + 32) : a[i];
        const char y = (b[i] >= 'A' && b[i] <= 'Z') ? static_cast<char>(b[i] + 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// Decodes each sequence to its code point so that the range can be checked too. E2 82 AC: the lead
// byte gives 2, then (2 << 6) | 2 = 0x82, then (0x82 << 6) | 0x2C = 0x20AC, which is valid. Empty
// text is valid.
bool URLLoadingIsValidUTF8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t code = 0;
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        // C0 and C1 could only start overlong two-byte forms, so refusing them here leaves no
        // two-byte case for the check after the loop.
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1, code = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2, code = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3, code = c & 0x07;
        else
            return false;
        // The last continuation byte sits at i + extra and must exist: E2 82 alone has size 2 and
        // 0 + 2 >= 2, so it is refused before any read past the end.
        if (i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (extra == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

// A header name or value that libcurl would send as more than one line.
bool URLLoadingIsSafeHeaderText(const std::string& text)
{
    // NUL counts as well, because Run hands the header line to libcurl as a C string, which would
    // end there.
    for (const char c : text)
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    return URLLoadingIsValidUTF8(text);
}

// Run holds the request method and the header names to this set. Empty text fails, and so does
// text with a space, a colon, CR or LF.
bool URLLoadingIsToken(const std::string& text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              std::strchr("!#$%&'*+-.^_`|~", c) != nullptr))
            return false;
    return true;
}

// The end also loses CR and LF, because libcurl hands over header lines with their line ending: "
// text/html \r\n" becomes "text/html". Blank text becomes empty.
std::string URLLoadingTrim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' ||
                           text[end - 1] == '\n'))
        --end;
    return text.substr(begin, end - begin);
}

// In bytes, 262144. It bounds all header lines of one transfer together, interim 1xx blocks
// included, since the running count is not reset between blocks.
constexpr size_t kURLMaxHeaderBlock = 256 * 1024;
// Run stops when hop > 16, so hops 0 to 16, 17 exchanges, may take place. A retry with a
// credential uses up a hop just as a redirect does.
constexpr int kURLMaxRedirects = 16;

void URLCurlGlobalInit()
{
    // The initialiser of a local static runs once, and other threads wait for it, so connections
    // constructed at the same time share a single curl_global_init.
    static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)initialised;
}
} // namespace

// An empty function brings back the output to stderr.
void SetURLLoadingLogHandler(std::function<void(const std::string&)> handler)
{
    std::lock_guard<std::mutex> guard(g_URLLogLock);
    g_URLLogHandler = std::move(handler);
}

void URLLoadingLog(const std::string& line)
{
    std::lock_guard<std::mutex> guard(g_URLLogLock);
    if (g_URLLogHandler)
        g_URLLogHandler(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void SetURLLoadingNoticeHandler(std::function<void(const std::string&)> handler)
{
    std::lock_guard<std::mutex> guard(g_URLLogLock);
    g_URLNoticeHandler = std::move(handler);
}

void URLLoadingNotice(const std::string& line)
{
    std::lock_guard<std::mutex> guard(g_URLLogLock);
    if (g_URLNoticeHandler)
        g_URLNoticeHandler(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

const char* const kURLServerTrustMethod = "NSURLAuthenticationMethodServerTrust";

// Several libcurl codes share one result: an empty reply, a send or receive error and a partial
// file all mean a lost connection. Codes not listed become kURLErrorUnknown. Run asks for this
// only when no callback has noted its own reason for stopping.
int URLErrorCodeForCurlCode(int curlCode)
{
    switch (static_cast<CURLcode>(curlCode))
    {
    case CURLE_OK: return 0;
    case CURLE_OPERATION_TIMEDOUT: return kURLErrorTimedOut;
    case CURLE_ABORTED_BY_CALLBACK: return kURLErrorCancelled;
    case CURLE_COULDNT_RESOLVE_HOST: return kURLErrorCannotFindHost;
    case CURLE_COULDNT_CONNECT: return kURLErrorCannotConnectToHost;
    case CURLE_INTERFACE_FAILED:
    case CURLE_COULDNT_RESOLVE_PROXY: return kURLErrorNotConnectedToInternet;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_USE_SSL_FAILED: return kURLErrorSecureConnectionFailed;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return kURLErrorServerCertificateUntrusted;
    case CURLE_URL_MALFORMAT: return kURLErrorBadURL;
    case CURLE_UNSUPPORTED_PROTOCOL: return kURLErrorUnsupportedURL;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE: return kURLErrorNetworkConnectionLost;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING: return kURLErrorBadServerResponse;
    case CURLE_FILE_COULDNT_READ_FILE: return kURLErrorFileDoesNotExist;
    default: return kURLErrorUnknown;
    }
}

// Codes without a text of their own fall back to their hundred: 418 gives "client error", 299
// "success", 600 "unknown". The strings are literals, so the caller must not free them.
const char* URLLocalizedStringForStatusCode(int status)
{
    switch (status)
    {
    case 100: return "continue";
    case 101: return "switching protocols";
    case 200: return "no error";
    case 201: return "created";
    case 202: return "accepted";
    case 203: return "non-authoritative information";
    case 204: return "no content";
    case 205: return "reset content";
    case 206: return "partial content";
    case 300: return "multiple choices";
    case 301: return "moved permanently";
    case 302: return "found";
    case 303: return "see other";
    case 304: return "not modified";
    case 305: return "needs proxy";
    case 307: return "temporarily redirected";
    case 308: return "permanent redirect";
    case 400: return "bad request";
    case 401: return "unauthorized";
    case 402: return "payment required";
    case 403: return "forbidden";
    case 404: return "not found";
    case 405: return "method not allowed";
    case 406: return "unacceptable";
    case 407: return "proxy authentication required";
    case 408: return "request timed out";
    case 409: return "conflict";
    case 410: return "no longer exists";
    case 411: return "length required";
    case 412: return "precondition failed";
    case 413: return "request too large";
    case 414: return "requested URL too long";
    case 415: return "unsupported media type";
    case 416: return "requested range not satisfiable";
    case 417: return "expectation failed";
    case 429: return "too many requests";
    case 500: return "internal server error";
    case 501: return "unimplemented";
    case 502: return "bad gateway";
    case 503: return "service unavailable";
    case 504: return "gateway timed out";
    case 505: return "unsupported version";
    default: break;
    }
    if (status >= 100 && status < 200)
        return "informational";
    if (status >= 200 && status < 300)
        return "success";
    if (status >= 300 && status < 400)
        return "redirected";
    if (status >= 400 && status < 500)
        return "client error";
    if (status >= 500 && status < 600)
        return "server error";
    return "unknown";
}

// ---- URLs ----------------------------------------------------------------

namespace
{
// A part the URL lacks comes back as an empty string, so callers can't tell it from an empty part.
// Percent escapes stay as they are, because no decoding flag is passed. The text belongs to
// libcurl and has to go back through curl_free.
std::string URLPart(CURLU* handle, CURLUPart part)
{
    char* text = nullptr;
    if (curl_url_get(handle, part, &text, 0) != CURLUE_OK || text == nullptr)
        return std::string();
    std::string result(text);
    curl_free(text);
    return result;
}
} // namespace

// Writes out only on success. NUL is refused first, since c_str() would silently cut the text
// there and a different URL would be parsed.
bool URL::Parse(const std::string& text, URL& out)
{
    if (text.find('\0') != std::string::npos)
        return false;
    CURLU* handle = curl_url();
    if (handle == nullptr)
        return false;
    // The flag lets schemes libcurl can't transfer parse as well; Run's protocol list turns them
    // away later, with an error of their own.
    const bool parsed = curl_url_set(handle, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
    if (parsed)
    {
        URL url;
        url.scheme = URLPart(handle, CURLUPART_SCHEME);
        url.user = URLPart(handle, CURLUPART_USER);
        url.password = URLPart(handle, CURLUPART_PASSWORD);
        url.host = URLPart(handle, CURLUPART_HOST);
        url.path = URLPart(handle, CURLUPART_PATH);
        url.query = URLPart(handle, CURLUPART_QUERY);
        url.fragment = URLPart(handle, CURLUPART_FRAGMENT);
        const std::string port = URLPart(handle, CURLUPART_PORT);
        url.port = port.empty() ? -1 : std::atoi(port.c_str());
        out = std::move(url);
    }
    curl_url_cleanup(handle);
    return parsed;
}

std::optional<std::string> URL::Resolve(const std::string& base, const std::string& reference)
{
    if (base.find('\0') != std::string::npos || reference.find('\0') != std::string::npos)
        return std::nullopt;
    if (reference.empty() || reference[0] == '#')
    {
        // The base without its fragment, then the new one (libcurl drops
        // the base's last path segment and query here, and for an empty
        // reference).
        URL parsed;
        // Parsed only to make sure that the base is a URL; the result is cut from the base text
        // itself.
        if (!Parse(base, parsed))
            return std::nullopt;
        const size_t hash = base.find('#');
        return base.substr(0, hash) + reference;
    }
    CURLU* handle = curl_url();
    if (handle == nullptr)
        return std::nullopt;
    std::optional<std::string> result;
    if (curl_url_set(handle, CURLUPART_URL, base.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        curl_url_set(handle, CURLUPART_URL, reference.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
    {
        char* text = nullptr;
        if (curl_url_get(handle, CURLUPART_URL, &text, 0) == CURLUE_OK && text != nullptr)
        {
            result = std::string(text);
            curl_free(text);
        }
    }
    curl_url_cleanup(handle);
    return result;
}

std::string URL::RebuiltWithoutCredentials() const
{
    std::string text = scheme + "://" + host;
    if (port >= 0)
        text += ":" + std::to_string(port);
    text += path;
    if (!query.empty())
        text += "?" + query;
    if (!fragment.empty())
        text += "#" + fragment;
    return text;
}

bool URL::IsFile() const
{
    return URLLoadingEqualsNoCase(scheme, "file");
}

bool URL::IsHTTP() const
{
    return URLLoadingEqualsNoCase(scheme, "http") || URLLoadingEqualsNoCase(scheme, "https");
}

// Replaces the value of the first header with this name in any letter case, keeping its place and
// spelling; only a new name is appended. Setting "accept" after "Accept" therefore still leaves
// one header.
void URLRequest::SetHeader(const std::string& name, const std::string& value)
{
    for (auto& header : headers)
        if (URLLoadingEqualsNoCase(header.first, name.c_str()))
        {
            header.second = value;
            return;
        }
    headers.emplace_back(name, value);
}

// Gives the first field of that name, in any letter case, or nullptr. The pointer leads into
// headerFields and goes stale when that list changes.
const std::string* URLResponse::Find(const char* name) const
{
    for (const auto& field : headerFields)
        if (URLLoadingEqualsNoCase(field.first, name))
            return &field.second;
    return nullptr;
}

// ---- Connections -----------------------------------------------------------

// One libcurl exchange of a connection: the state its callbacks share.
struct URLTransfer
{
    // What Run has to do once curl_easy_perform returns. A callback can only make libcurl stop,
    // not say why, so it notes the reason here before it returns.
    enum Next
    {
        kEnd,
        kFollow,
        kRetryWithCredential,
        kCancelAuthentication,
        kFailed,
    };

    // Run initialises these two references by position, so they must stay the first members. Both
    // targets have to outlive the transfer.
    URLConnection& connection;
    const URLRequest& request;
    bool http = false;
    CURL* easy = nullptr;
    URLResponse response;
    size_t headerBytes = 0;
    // Still false after a transfer that succeeded, it tells Run that neither headers nor data
    // brought the response out, as with an empty file.
    bool responseDelivered = false;
    // The upload total last reported, from which OnProgress works out the next increment.
    curl_off_t uploaded = 0;
    Next next = kEnd;
    URLRequest followed;
    URLChallengeAnswer answer;
    URLError error;
    int failureCount = 0;
    // A 3xx with a Location: its body is held back until the delegate has
    // said whether the redirect is followed.
    bool redirectPending = false;
    // Tells Run that OnData itself cut the transfer short, so that libcurl's error is not taken
    // for a failed redirect.
    bool redirectBodyTooLarge = false;
    std::string redirectBody;

    // Only records the failure. The calling callback must still return a value that stops libcurl,
    // and Run reports the error afterwards.
    void Fail(int code, const char* description)
    {
        next = kFailed;
        error.code = code;
        error.localizedDescription = description;
    }

    bool DeliverResponse()
    {
        // Set before the call, so the response is not delivered a second time even if the delegate
        // cancels during it.
        responseDelivered = true;
        return connection.Call([this](URLConnectionDelegate& delegate) { delegate.DidReceiveResponse(connection, response); });
    }

    // False stops the exchange.
    bool EndOfHeaderBlock()
    {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // The response stays undelivered, and the next status line clears the interim fields in
        // OnHeader.
        if (status >= 100 && status < 200)
            return true; // interim; the final block follows
        response.statusCode = static_cast<int>(status);
        for (const auto& field : response.headerFields)
            if (URLLoadingEqualsNoCase(field.first, "Content-Length"))
            {
                bool digits = !field.second.empty();
                for (const char c : field.second)
                    digits = digits && c >= '0' && c <= '9';
                // At most 18 digits, because 999999999999999999 still fits a signed 64-bit number
                // while longer values may not. An empty value fails too.
                if (!digits || field.second.size() > 18)
                {
                    Fail(kURLErrorBadServerResponse, "the server's Content-Length is not a number");
                    return false;
                }
            }
        curl_off_t length = -1;
        if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
            length = -1;
        response.expectedContentLength = length < 0 ? -1 : static_cast<int64_t>(length);

        // Nothing is delivered yet: the transfer goes on so that libcurl can finish and work out
        // the target, and Run then calls AskRedirect.
        if (status >= 300 && status < 400 && response.Find("Location") != nullptr)
        {
            redirectPending = true;
            return true;
        }
        // Without the matching header there is nothing to answer, and a 401 or 407 is delivered
        // like any other response.
        if ((status == 401 && response.Find("WWW-Authenticate") != nullptr) ||
                 (status == 407 && response.Find("Proxy-Authenticate") != nullptr))
        {
            URLAuthenticationChallenge challenge;
            challenge.previousFailureCount = failureCount;
            const std::string* scheme = response.Find(status == 401 ? "WWW-Authenticate" : "Proxy-Authenticate");
            challenge.authenticationMethod = scheme->compare(0, 5, "Basic") == 0
                                                 ? "NSURLAuthenticationMethodHTTPBasic"
                                                 : "NSURLAuthenticationMethodDefault";
            challenge.failureResponse = response;
            if (!connection.Call([&](URLConnectionDelegate& delegate) {
                    answer = delegate.DidReceiveChallenge(connection, challenge);
                }))
                return false;
            // A credential can't be added to an exchange already under way, so this one is stopped
            // and Run starts another. An answer that is neither a credential nor a cancel falls
            // through, and the delegate receives the 401 or 407 with its body.
            if (answer.kind == URLChallengeAnswer::kUseCredential)
            {
                next = kRetryWithCredential;
                return false;
            }
            if (answer.kind == URLChallengeAnswer::kCancel)
            {
                next = kCancelAuthentication;
                return false;
            }
        }
        return DeliverResponse();
    }

    // libcurl calls this once for each header line, with bytes that don't end in NUL. Returning
    // anything but size makes it abort the transfer, which is how cancellation and errors stop the
    // exchange from here.
    static size_t OnHeader(char* bytes, size_t, size_t size, void* self)
    {
        URLTransfer& transfer = *static_cast<URLTransfer*>(self);
        if (transfer.connection.IsCancelled())
            return 0;
        // Only HTTP has a header block to collect; a file's response is delivered by OnData, or by
        // Run when the file is empty.
        if (!transfer.http)
            return size;
        transfer.headerBytes += size;
        if (transfer.headerBytes > kURLMaxHeaderBlock)
        {
            transfer.Fail(kURLErrorBadServerResponse, "the server's header block is larger than 256 KiB");
            return 0;
        }
        const std::string line(bytes, size);
        // A status line opens a new block, so fields of an interim reply before it must not mix
        // with those of the final one.
        if (line.compare(0, 5, "HTTP/") == 0)
        {
            transfer.response.headerFields.clear();
            return size;
        }
        if (line == "\r\n" || line == "\n")
            return transfer.EndOfHeaderBlock() ? size : 0;
        // A line that starts with a blank continues the field before it: "X-A: one" followed by "
        // two" gives the value "one two".
        if ((line[0] == ' ' || line[0] == '\t') && !transfer.response.headerFields.empty())
        {
            transfer.response.headerFields.back().second += " " + URLLoadingTrim(line);
            return size;
        }
        const size_t colon = line.find(':');
        if (colon != std::string::npos)
            transfer.response.headerFields.emplace_back(URLLoadingTrim(line.substr(0, colon)),
                                                        URLLoadingTrim(line.substr(colon + 1)));
        return size;
    }

    // After the transfer of a 3xx: asks the delegate. False when the
    // connection was cancelled meanwhile.
    bool AskRedirect(const std::string& target)
    {
        // Starts as a copy, so headers, timeout and the rest carry over unless the delegate
        // changes them.
        URLRequest proposed = request;
        proposed.url = target;
        const int status = response.statusCode;
        // 303 turns any method into GET, while 301 and 302 do so only for POST. Other codes, such
        // as 307 and 308, keep method and body.
        if (status == 303 || ((status == 301 || status == 302) && request.method == "POST"))
        {
            proposed.method = "GET";
            proposed.body.clear();
        }
        std::optional<URLRequest> chosen;
        if (!connection.Call([&](URLConnectionDelegate& delegate) {
                chosen = delegate.WillSendRequest(connection, proposed, response);
            }))
            return false;
        // The delegate may return a request that differs from the proposed one; Run checks it
        // again from the start. No request means the 3xx itself is the final response, so it is
        // delivered together with the body held back.
        if (chosen)
        {
            next = kFollow;
            followed = std::move(*chosen);
            return true;
        }
        if (!DeliverResponse())
            return false;
        if (!redirectBody.empty() &&
            !connection.Call([&](URLConnectionDelegate& delegate) {
                delegate.DidReceiveData(connection, reinterpret_cast<const uint8_t*>(redirectBody.data()),
                                        redirectBody.size());
            }))
            return false;
        return true;
    }

    // Body bytes are held while a redirect is undecided and otherwise go straight to the delegate.
    // The pointer is valid only during the call, so a delegate that needs the bytes later must
    // copy them.
    static size_t OnData(char* bytes, size_t, size_t size, void* self)
    {
        URLTransfer& transfer = *static_cast<URLTransfer*>(self);
        if (transfer.connection.IsCancelled())
            return 0;
        if (transfer.redirectPending)
        {
            constexpr size_t kMaxRedirectBody = 64 * 1024;
            // Checked before appending, so the held body stays within 65536 bytes: with 60000
            // held, a piece of 6000 makes 66000 and stops the transfer.
            if (transfer.redirectBody.size() + size > kMaxRedirectBody)
            {
                transfer.redirectBodyTooLarge = true;
                return 0;
            }
            transfer.redirectBody.append(bytes, size);
            return size;
        }
        if (!transfer.responseDelivered)
        {
            // A file: no header block came.
            curl_off_t length = -1;
            if (curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
                transfer.response.expectedContentLength = length < 0 ? -1 : static_cast<int64_t>(length);
            if (!transfer.DeliverResponse())
                return 0;
        }
        const bool delivered = transfer.connection.Call([&](URLConnectionDelegate& delegate) {
            delegate.DidReceiveData(transfer.connection, reinterpret_cast<const uint8_t*>(bytes), size);
        });
        return delivered ? size : 0;
    }

    // libcurl also calls this while no data moves, so a cancel is noticed on a stalled connection
    // too. A result other than 0 aborts the transfer.
    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploadNow)
    {
        URLTransfer& transfer = *static_cast<URLTransfer*>(self);
        if (transfer.connection.IsCancelled())
            return 1;
        if (uploadNow > transfer.uploaded)
        {
            // The delegate gets the increment and the totals: after 1000 reported bytes, an
            // uploadNow of 2500 gives 1500 written. Calls without progress report nothing.
            const curl_off_t written = uploadNow - transfer.uploaded;
            transfer.uploaded = uploadNow;
            transfer.connection.Call([&](URLConnectionDelegate& delegate) {
                delegate.DidSendBodyData(transfer.connection, written, uploadNow, uploadTotal);
            });
        }
        // Asked again because the delegate may have cancelled in the call just made.
        return transfer.connection.IsCancelled() ? 1 : 0;
    }
};

// Start uses shared_from_this, which needs a shared_ptr that already owns the object, so
// connections are made here. The delegate must stay alive as long as callbacks can come. A null
// queue will do only when Start is not called.
std::shared_ptr<URLConnection> URLConnection::Create(URLRequest request, URLConnectionDelegate* delegate,
                                                     OperationQueue* queue)
{
    return std::shared_ptr<URLConnection>(new URLConnection(std::move(request), delegate, queue));
}

URLConnection::URLConnection(URLRequest request, URLConnectionDelegate* delegate, OperationQueue* queue)
    : m_Request(std::move(request)), m_Delegate(delegate), m_Queue(queue)
{
    URLCurlGlobalInit();
}

URLConnection::~URLConnection() = default;

// Takes effect once. A second call, or a call after Cancel, queues nothing, and no callback
// follows from it.
void URLConnection::Start()
{
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (m_Started || m_Cancelled.load())
            return;
        m_Started = true;
    }
    // The queued operation holds its own reference, so the connection lives until Run is over even
    // if the caller lets go of it.
    std::shared_ptr<URLConnection> self = shared_from_this();
    m_Queue->AddOperation([self] {
        self->Run();
        std::lock_guard<std::mutex> guard(self->m_Lock);
        self->m_Done = true;
        self->m_Changed.notify_all();
    });
}

// Taking the lock orders this against the check in Call: once Cancel returns, no new callback
// begins, though one already running may go on. It doesn't wait; the transfer stops at the next
// libcurl callback, and neither DidFail nor DidFinishLoading is sent afterwards.
void URLConnection::Cancel()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Cancelled.store(true);
}

// After Cancel, this is the point from which the delegate may be destroyed. Called from a delegate
// callback it would wait for that same callback and not return.
void URLConnection::WaitForCallbacks()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Changed.wait(lock, [this] { return m_InFlight == 0; });
}

int URLConnection::CallbacksInFlight()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_InFlight;
}

// Returns at once for a connection that was not started, one cancelled before Start included. It
// must not be called from a delegate callback, since Run can't end before that returns.
void URLConnection::WaitUntilDone()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Changed.wait(lock, [this] { return !m_Started || m_Done; });
}

// The check and the count share one hold of the lock, so WaitForCallbacks can't miss a callback
// that has passed the check. The callback runs without the lock and may therefore call Cancel.
// False means stop: there is no delegate, or the connection was cancelled before or during the
// callback.
bool URLConnection::Call(const std::function<void(URLConnectionDelegate&)>& callback)
{
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (m_Cancelled.load() || m_Delegate == nullptr)
            return false;
        ++m_InFlight;
    }
    callback(*m_Delegate);
    std::lock_guard<std::mutex> guard(m_Lock);
    --m_InFlight;
    m_Changed.notify_all();
    return !m_Cancelled.load();
}

// Each turn of the loop is one exchange. A redirect changes request and a credential fills user
// and password before the next turn; the other outcomes return. The run ends with DidFail or
// DidFinishLoading, or with neither once the connection is cancelled.
void URLConnection::Run()
{
    auto fail = [this](int code, const std::string& description) {
        URLError error{code, description};
        Call([&](URLConnectionDelegate& delegate) { delegate.DidFail(*this, error); });
    };
    URLRequest request = m_Request;
    std::string user, password;
    // Handed to the delegate with each HTTP challenge: 0 the first time, 1 after one credential
    // was tried. This lets it tell a refused credential from a first question and stop answering
    // with the same one.
    int failureCount = 0;
    for (int hop = 0;; ++hop)
    {
        // These checks run on every turn, because a delegate's answer to a redirect can bring in a
        // new URL, method or headers.
        URL parsed;
        if (!URL::Parse(request.url, parsed))
        {
            URLLoadingLog("URL loading: the URL \"" + request.url + "\" does not parse");
            fail(kURLErrorBadURL, "bad URL");
            return;
        }
        if (!URLLoadingIsToken(request.method))
        {
            URLLoadingLog("URL loading: the method \"" + request.method + "\" is not a token");
            fail(kURLErrorBadURL, "bad URL");
            return;
        }
        for (const auto& header : request.headers)
            if (!URLLoadingIsToken(header.first) || !URLLoadingIsSafeHeaderText(header.second))
            {
                URLLoadingLog("URL loading: refused a request header holding CR, LF, NUL, invalid UTF-8 or a "
                              "character not allowed in a name (" + request.url + ")");
                fail(kURLErrorBadURL, "a request header is not valid");
                return;
            }
        if (hop > kURLMaxRedirects)
        {
            fail(-1007, "too many HTTP redirects");
            return;
        }

        if (URLLoadingEqualsNoCase(parsed.scheme, "https"))
        {
            // The server's certificate is always evaluated by libcurl; the
            // delegate may only cancel the exchange.
            URLAuthenticationChallenge trust;
            trust.previousFailureCount = 0;
            trust.authenticationMethod = kURLServerTrustMethod;
            URLChallengeAnswer trustAnswer;
            // Asked before each https exchange, retries and redirects included. No easy handle
            // exists yet, so the returns here have nothing to free.
            if (!Call([&](URLConnectionDelegate& delegate) { trustAnswer = delegate.DidReceiveChallenge(*this, trust); }))
                return;
            if (trustAnswer.kind == URLChallengeAnswer::kCancel)
            {
                fail(kURLErrorUserCancelledAuthentication, "cancelled authentication");
                return;
            }
        }
        // A new transfer for each hop, so no headers, held body or flags carry over from the last
        // one.
        URLTransfer transfer{*this, request};
        transfer.http = parsed.IsHTTP();
        transfer.failureCount = failureCount;
        CURL* easy = curl_easy_init();
        if (easy == nullptr)
        {
            fail(kURLErrorUnknown, "libcurl could not make a transfer");
            return;
        }
        transfer.easy = easy;
        curl_slist* headers = nullptr;
        bool hasExpect = false;
        for (const auto& header : request.headers)
        {
            hasExpect = hasExpect || URLLoadingEqualsNoCase(header.first, "Expect");
            // libcurl takes "X-A;" as a header to send with an empty value, whereas "X-A:" would
            // tell it to drop the header. curl_slist_append copies the line, so the local string
            // may go.
            const std::string line = header.second.empty() ? header.first + ";" : header.first + ": " + header.second;
            headers = curl_slist_append(headers, line.c_str());
        }
        // Keeps libcurl from adding its own "Expect: 100-continue" and waiting for the interim
        // reply, unless the request sets that header itself.
        if (!hasExpect)
            headers = curl_slist_append(headers, "Expect:");
        // libcurl writes its detailed message here during the transfer, so the buffer must outlive
        // the handle. It stays empty when there are no details.
        char errorText[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        // URL::Parse accepts other schemes; this is where they fail, as
        // CURLE_UNSUPPORTED_PROTOCOL.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
        // Keeps libcurl from using signals for timeouts, which don't go together with transfers on
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // Run follows redirects itself, so that the delegate is asked about each one.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &URLTransfer::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &URLTransfer::OnData);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &URLTransfer::OnProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
        // Progress calls are off by default, and without them OnProgress would not run.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        const double timeout = request.timeoutInterval;
        // An interval that is zero, negative or not finite leaves libcurl's defaults in place.
        // Rounding up matters for tiny ones: 0.0002 s is 0.2 ms and becomes 1, whereas 0 would
        // mean the default again. The time counts anew for each hop.
        if (std::isfinite(timeout) && timeout > 0 && timeout < 1e18)
        {
            const long milliseconds = static_cast<long>(std::ceil(timeout * 1000.0));
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds);
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds);
        }
        // Both are empty until a challenge has been answered with a credential.
        if (!user.empty() || !password.empty())
        {
            curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
            curl_easy_setopt(easy, CURLOPT_USERNAME, user.c_str());
            curl_easy_setopt(easy, CURLOPT_PASSWORD, password.c_str());
        }
        // With HEAD as a mere custom method, libcurl would wait for a body that doesn't come. A
        // body set on a HEAD request is not sent.
        if (request.method == "HEAD")
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        else if (!request.body.empty() || request.method == "POST")
        {
            // The explicit size lets the body hold NUL bytes and lets an empty POST go out with
            // length 0. libcurl doesn't copy these bytes, so request.body must stay unchanged
            // until the transfer is over.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            // Setting the fields makes the request a POST; this only changes the word sent, so a
            // PUT with a body goes out as PUT.
            if (request.method != "POST")
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        else if (request.method != "GET")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());

        transfer.response.url = request.url;
        transfer.response.isHTTP = transfer.http;
        // Blocks this thread until the exchange is over; the callbacks of URLTransfer run inside
        // this call.
        const CURLcode result = curl_easy_perform(easy);
        // An aborted transfer still counts as a redirect when the size limit on its body was the
        // cause. Other errors go on to the error handling further down.
        if (transfer.redirectPending && !IsCancelled() && (result == CURLE_OK || transfer.redirectBodyTooLarge))
        {
            // libcurl resolves the target once the transfer is done; a body
            // cut short leaves it to the same resolver through curl_url.
            char* location = nullptr;
            std::optional<std::string> target;
            // The text belongs to the easy handle, so it is copied before the handle is cleaned
            // up.
            if (result == CURLE_OK && curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
                location != nullptr)
                target = std::string(location);
            else
                target = URL::Resolve(request.url, *transfer.response.Find("Location"));
            if (!target)
            {
                curl_easy_cleanup(easy);
                curl_slist_free_all(headers);
                URLLoadingLog("URL loading: the redirect target \"" + *transfer.response.Find("Location") +
                              "\" does not resolve (" + request.url + ")");
                fail(-1010, "the redirect target is not a valid URL");
                return;
            }
            transfer.redirectPending = false;
            // The outcome is read from transfer.next and IsCancelled(). When neither ends this
            // hop, AskRedirect has already delivered the 3xx as the final response, and only the
            // finish remains to be reported.
            transfer.AskRedirect(*target);
            if (transfer.next == URLTransfer::kFollow || IsCancelled())
            {
                curl_easy_cleanup(easy);
                curl_slist_free_all(headers);
                if (IsCancelled())
                    return;
                // Comes after the cleanup, because the handle was using the body of the old
                // request.
                request = std::move(transfer.followed);
                continue;
            }
            curl_easy_cleanup(easy);
            curl_slist_free_all(headers);
            Call([this](URLConnectionDelegate& delegate) { delegate.DidFinishLoading(*this); });
            return;
        }
        // Has to come before the cleanup, since the length is read from the handle.
        if (result == CURLE_OK && !transfer.responseDelivered && !IsCancelled())
        {
            // An empty file.
            curl_off_t length = -1;
            curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            transfer.response.expectedContentLength = length < 0 ? -1 : static_cast<int64_t>(length);
            transfer.DeliverResponse();
        }
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
        if (IsCancelled())
            return;
        // Looked at before result: a callback that stops the transfer leaves libcurl with a plain
        // write error, and the real reason is in next.
        switch (transfer.next)
        {
        case URLTransfer::kFollow:
            request = std::move(transfer.followed);
            continue;
        // The next turn sends the same request again, this time with the credential.
        case URLTransfer::kRetryWithCredential:
            user = transfer.answer.user;
            password = transfer.answer.password;
            ++failureCount;
            continue;
        case URLTransfer::kCancelAuthentication:
            fail(kURLErrorUserCancelledAuthentication, "cancelled authentication");
            return;
        case URLTransfer::kFailed:
            URLLoadingLog("URL loading: " + transfer.error.localizedDescription + " (" + request.url + ")");
            fail(transfer.error.code, transfer.error.localizedDescription);
            return;
        case URLTransfer::kEnd:
            break;
        }
        if (result != CURLE_OK)
        {
            fail(URLErrorCodeForCurlCode(result), errorText[0] != '\0' ? errorText : curl_easy_strerror(result));
            return;
        }
        Call([this](URLConnectionDelegate& delegate) { delegate.DidFinishLoading(*this); });
        return;
    }
}

namespace
{
// Keeps what a synchronous exchange delivers.
class URLSynchronousCollector : public URLConnectionDelegate
{
public:
    // Challenges and redirects are not overridden here, so the base class's answers decide them.
    URLResponse response;
    std::string data;
    URLError error;
    bool failed = false;
    void DidReceiveResponse(URLConnection&, const URLResponse& received) override
    {
        response = received;
        data.clear();
    }
    void DidReceiveData(URLConnection&, const uint8_t* bytes, size_t size) override
    {
        data.append(reinterpret_cast<const char*>(bytes), size);
    }
    void DidFail(URLConnection&, const URLError& failure) override
    {
        error = failure;
        failed = true;
    }
};
} // namespace

// Runs the whole exchange on the calling thread, so it needs no queue and the collector can live
// on the stack. The outputs are overwritten on failure too. True only means the exchange
// completed: a 404 also returns true, with its status in response.
bool URLConnection::SendSynchronousRequest(const URLRequest& request, URLResponse& response, std::string& data,
                                           URLError& error)
{
    URLSynchronousCollector collector;
    std::shared_ptr<URLConnection> connection = Create(request, &collector, nullptr);
    connection->Run();
    response = std::move(collector.response);
    data = std::move(collector.data);
    error = collector.error;
    return !collector.failed;
}

// The handler runs on one of the queue's threads, and the exchange takes up that thread until it
// ends. The arguments are locals of the operation, so the handler must copy what it wants to keep.
// The error pointer is null on success.
void URLConnection::CustomSendAsynchronousRequest(
    URLRequest request, OperationQueue& queue,
    std::function<void(const URLResponse&, const std::string&, const URLError*)> handler)
{
    queue.AddOperation([request = std::move(request), handler = std::move(handler)] {
        URLResponse response;
        std::string data;
        URLError error;
        const bool succeeded = SendSynchronousRequest(request, response, data, error);
        if (handler)
            handler(response, data, succeeded ? nullptr : &error);
    });
}
