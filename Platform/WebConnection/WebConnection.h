// The shell's web connection: one HTTP/1.1 exchange over a plain TCP socket
// (no TLS: "https" URLs are refused as unsupported), reported back through a
// table of callbacks that the web request module installs. Errors use the
// platform's URL-loading error codes (-1000 bad URL, -1002 unsupported URL,
// -1003 cannot find host, -1004 cannot connect, -1001 timed out, -1005
// connection lost, -1011 bad server response, -1012 cancelled
// authentication, 303 a header that cannot be sent).
//
// Threads: a connection is started on one thread; DorodCancelWWWConnection
// may come from any other. Callbacks run on the thread that performs the
// exchange (the starting thread in the manual-redirect mode, else a thread of
// the connection's own).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct DorodWWWConnection;
struct DorodWWWHeaderDictionary;

// The delegate callbacks. header blocks and texts are valid during the call.
struct DorodWWWReportCallbacks
{
    // Status 400 or more, before the response itself.
    void (*responseError)(void* userData, int64_t status, const char* statusText);
    // The header block: "Status: HTTP/1.1 <status> <text>" and one
    // "<name>: <value>" line per header, each ended by a line feed.
    void (*response)(void* userData, int64_t status, uint64_t expectedLength, const char* headerBlock);
    void (*receivedData)(void* userData, const void* bytes, size_t length, uint64_t expectedLength);
    void (*failed)(void* userData, int32_t errorCode, const char* description);
    void (*finished)(void* userData);
    void (*sentData)(void* userData, uint64_t totalWritten, uint64_t totalExpected);
};

// Installs the callbacks every later connection reports to (null: none).
void DorodSetWWWReportCallbacks(const DorodWWWReportCallbacks* callbacks);

// A header dictionary; DorodCreateWWWConnectionDelegate takes it over.
DorodWWWHeaderDictionary* DorodCreateWWWHeaderDictionary();
void DorodSetHeaderValue(DorodWWWHeaderDictionary* dictionary, const char* name, const char* value);
void DorodDestroyWWWHeaderDictionary(DorodWWWHeaderDictionary* dictionary);

// A connection for url with the method and headers (the dictionary, may be
// null, is owned by the connection from now on). A user name and password in
// the URL are taken out of what is sent. Never null.
DorodWWWConnection* DorodCreateWWWConnectionDelegate(void* userData, const char* method,
                                                     DorodWWWHeaderDictionary* headers, const char* url);
// Sends the request with body (copied; "Content-Length" is added when length
// is not 0). timeoutSeconds bounds every wait for the peer (0: 60 s). With
// manualRedirect a redirect (301, 302, 303, 307, 308 with a "Location") is
// reported as a response whose "Location" is the absolute target, then the
// connection is cancelled; the call then performs the exchange on the calling
// thread and returns when it is done. Without it the exchange runs on a
// thread of its own and the call returns at once.
void DorodStartWWWConnection(DorodWWWConnection* connection, const void* body, size_t length, bool manualRedirect,
                             int timeoutSeconds);
// Blocks until the exchange is done (at once when it was never started).
void DorodWaitForWWWConnection(DorodWWWConnection* connection);
// Stops the exchange: no callback comes after the exchange has seen it, which
// it does within a few milliseconds of any wait. Any thread.
void DorodCancelWWWConnection(DorodWWWConnection* connection);
// Cancels, waits and frees the connection.
void DorodDestroyWWWConnection(DorodWWWConnection* connection);

// The absolute form of reference resolved against base (RFC 3986, section
// 5.2, with dot segments removed), for the redirect target; base must be
// absolute (it has a scheme). Empty when either cannot be resolved.
std::string DorodResolveWWWUrl(const std::string& base, const std::string& reference);
