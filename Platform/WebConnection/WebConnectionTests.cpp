/*
 * Drives the web connection against scripted loopback servers and compares what it reports with
 * exact expected sequences. The fixture installs callbacks that write into one ConnectionRecord,
 * passed along as the user data, and Run takes a connection from creation to destruction on the
 * test's own thread, so the test can then read the record without its lock. The cancellation test
 * bypasses Run because it needs the exchange on a second thread while it polls the record. Tests
 * that loop over cases reuse the record, so whatever one case left there stays until it is cleared
 * or overwritten. URL resolution and the response parser are called directly, without a
 * connection.
 */
#include "Platform/WebConnection/HttpResponseParser.h"
#include "Platform/WebConnection/Testing/LoopbackHttpServer.h"
#include "Platform/WebConnection/WebConnection.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace
{
// What one exchange reported, in order.
struct ConnectionRecord
{
    // Needed when the exchange has a thread of its own: the callbacks then write while the
    // cancellation test is still reading.
    std::mutex lock;
    // One short text per callback, compared as a whole list, so an extra, absent or misplaced
    // report fails a test. Body data leaves no entry here.
    std::vector<std::string> events;
    std::string headerBlock;
    // Set by the error callback alone, so it stays empty for a status below 400.
    std::string errorText;
    std::string body;
    int64_t status = 0;
    int32_t failure = 0;
    // The announced body length: 5 for "Content-Length: 5", 0 for a chunked body or a redirect.
    uint64_t expected = 0;
};

void RecordResponseError(void* userData, int64_t status, const char* text)
{
    ConnectionRecord* record = static_cast<ConnectionRecord*>(userData);
    std::lock_guard<std::mutex> guard(record->lock);
    record->events.push_back("error " + std::to_string(status));
    // Assigning to a string copies the text, which the test reads long after the callback has
    // returned.
    record->errorText = text;
}

void RecordResponse(void* userData, int64_t status, uint64_t expected, const char* block)
{
    ConnectionRecord* record = static_cast<ConnectionRecord*>(userData);
    std::lock_guard<std::mutex> guard(record->lock);
    record->events.push_back("response");
    record->status = status;
    record->expected = expected;
    record->headerBlock = block;
}

// Adds no event, because the number of pieces a body arrives in depends on how the socket reads
// fall; logging them would make the exact event comparisons vary from run to run.
void RecordData(void* userData, const void* bytes, size_t length, uint64_t)
{
    ConnectionRecord* record = static_cast<ConnectionRecord*>(userData);
    std::lock_guard<std::mutex> guard(record->lock);
    record->body.append(static_cast<const char*>(bytes), length);
}

void RecordFailed(void* userData, int32_t code, const char*)
{
    ConnectionRecord* record = static_cast<ConnectionRecord*>(userData);
    std::lock_guard<std::mutex> guard(record->lock);
    record->events.push_back("failed");
    record->failure = code;
}

void RecordFinished(void* userData)
{
    ConnectionRecord* record = static_cast<ConnectionRecord*>(userData);
    std::lock_guard<std::mutex> guard(record->lock);
    record->events.push_back("finished");
}

// Logs the running total of body bytes, not the size of the last write, so a 7-byte body sent in
// one go gives "sent 7".
void RecordSent(void* userData, uint64_t written, uint64_t)
{
    ConnectionRecord* record = static_cast<ConnectionRecord*>(userData);
    std::lock_guard<std::mutex> guard(record->lock);
    record->events.push_back("sent " + std::to_string(written));
}

class WebConnectionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Static, so the table outlives every test that points the connection at it. The
        // initialisers are positional and must follow the member order of the struct; the six
        // signatures differ, so a swapped pair does not compile.
        static const DorodWWWReportCallbacks callbacks = {RecordResponseError, RecordResponse, RecordData,
                                                          RecordFailed,        RecordFinished, RecordSent};
        DorodSetWWWReportCallbacks(&callbacks);
    }
    void TearDown() override { DorodSetWWWReportCallbacks(nullptr); }

    // Performs one whole exchange in manual-redirect mode, so all callbacks have run on this
    // thread by the time it returns. The connection takes over the headers, so a caller must build
    // a new dictionary for each call and not destroy it. The default timeout of 5 seconds keeps a
    // stuck exchange from holding up the run for the usual 60.
    void Run(const std::string& url, const char* method = "GET", DorodWWWHeaderDictionary* headers = nullptr,
             const std::string& body = std::string(), int timeout = 5)
    {
        DorodWWWConnection* connection = DorodCreateWWWConnectionDelegate(&record, method, headers, url.c_str());
        DorodStartWWWConnection(connection, body.data(), body.size(), true, timeout);
        // Returns at once here, since the start call above already ran the exchange to its end.
        DorodWaitForWWWConnection(connection);
        DorodDestroyWWWConnection(connection);
    }

    // Handed to connections by address, so it must outlive them; Run destroys its connection
    // before returning, and the fixture lives until the test is over.
    ConnectionRecord record;
};

TEST_F(WebConnectionTest, ReportsStatusHeadersAndBodyThenFinishes)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write(LoopbackHttpServer::Response(200, "OK", "X-One: a\r\nX-One: b\r\n", "hello"));
    });
    Run(server.Url("/path?q=1"));
    EXPECT_EQ(record.events, (std::vector<std::string>{"response", "finished"}));
    EXPECT_EQ(record.status, 200);
    EXPECT_EQ(record.expected, 5u);
    // The repeated "X-One" stays as two lines in the order sent, neither merged nor overwritten,
    // and each CR LF of the wire becomes a single line feed.
    EXPECT_EQ(record.headerBlock, "Status: HTTP/1.1 200 OK\nX-One: a\nX-One: b\nContent-Length: 5\n");
    EXPECT_EQ(record.body, "hello");
    const std::vector<LoopbackHttpRequest> requests = server.Requests();
    // Stops the test here on a wrong count, because the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/path?q=1");
    ASSERT_NE(requests[0].Find("Host"), nullptr);
    EXPECT_EQ(*requests[0].Find("Host"), "127.0.0.1:" + std::to_string(server.Port()));
}

TEST_F(WebConnectionTest, SendsTheBodyWithItsLengthAndReportsItSent)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write(LoopbackHttpServer::Response(201, "Created", "", ""));
    });
    DorodWWWHeaderDictionary* headers = DorodCreateWWWHeaderDictionary();
    DorodSetHeaderValue(headers, "Content-Type", "text/plain");
    Run(server.Url("/up"), "PATCH", headers, "payload");
    // The 7 is the length of "payload" alone, without the request line and headers, and it is
    // reported before the response.
    EXPECT_EQ(record.events, (std::vector<std::string>{"sent 7", "response", "finished"}));
    const std::vector<LoopbackHttpRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "PATCH");
    EXPECT_EQ(requests[0].body, "payload");
    EXPECT_EQ(*requests[0].Find("Content-Type"), "text/plain");
}

TEST_F(WebConnectionTest, ErrorStatusIsReportedBeforeTheResponse)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write(LoopbackHttpServer::Response(404, "Not Found", "", "missing"));
    });
    Run(server.Url("/"));
    // An HTTP error status is still a completed exchange: the body is delivered and the end is
    // "finished", not "failed".
    EXPECT_EQ(record.events, (std::vector<std::string>{"error 404", "response", "finished"}));
    EXPECT_EQ(record.body, "missing");
}

TEST_F(WebConnectionTest, RedirectIsHandedBackWithAnAbsoluteLocationAndNoBody)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write(LoopbackHttpServer::Response(302, "Found", "Location: ../other?x=1\r\n", "moved"));
    });
    Run(server.Url("/a/b/c"));
    // There is no "finished" entry because the connection is cancelled right after reporting the
    // redirect. The 5 bytes of "moved" are dropped too, and the expected length is given as 0.
    EXPECT_EQ(record.events, (std::vector<std::string>{"response"}));
    EXPECT_EQ(record.status, 302);
    EXPECT_EQ(record.expected, 0u);
    // Against "/a/b/c" the reference "../other?x=1" first gives "/a/b/../other", and the dot
    // segment then removes "b", leaving "/a/other" with the reference's own query.
    EXPECT_NE(record.headerBlock.find("Location: " + server.Url("/a/other?x=1") + "\n"), std::string::npos);
    EXPECT_EQ(record.body, "");
}

TEST_F(WebConnectionTest, ChunkedBodyLargerThanOneReadArrivesWhole)
{
    // Declared before the server, whose handler captures it by reference, so it is destroyed after
    // the server.
    std::string body;
    for (int i = 0; i < 300000; ++i)
        body.push_back(static_cast<char>('a' + i % 26));
    LoopbackHttpServer server([&body](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        std::string reply = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        // 300000 bytes make four chunks of 70000 (size line "11170" in hex) and a last one of
        // 20000 ("4e20").
        for (size_t at = 0; at < body.size(); at += 70000)
        {
            const std::string piece = body.substr(at, 70000);
            char size[32];
            // The ";ext=1" is a chunk extension, which the parser has to skip without taking it
            // for part of the size.
            std::snprintf(size, sizeof(size), "%zx;ext=1\r\n", piece.size());
            reply += size + piece + "\r\n";
        }
        // The zero-size chunk ends the body; the trailer line after it must be consumed without
        // reaching the body or adding a report.
        reply += "0\r\nTrailer: x\r\n\r\n";
        writer.Write(reply);
    });
    Run(server.Url("/big"));
    EXPECT_EQ(record.events, (std::vector<std::string>{"response", "finished"}));
    EXPECT_EQ(record.expected, 0u);
    // Compared as a plain truth value, so a mismatch does not print two 300000-character strings.
    EXPECT_TRUE(record.body == body);
}

// Peers that break the protocol: each ends in one failure report and a
// finish, never in success or a hang.
TEST_F(WebConnectionTest, HostileResponsesFailWithTheirCodes)
{
    struct Case
    {
        const char* reply;
        int32_t failure;
    };
    // Replies that break the syntax expect -1011, including lengths too large for 64 bits and two
    // lengths that disagree. Replies that are valid as far as they go but end early expect -1005:
    // the chunk size "10" is hex and promises 16 bytes, of which 5 arrive.
    const Case cases[] = {
        {"HTTP/1.1 2OO OK\r\n\r\n", -1011},
        {"HTTP/2 200 OK\r\n\r\n", -1011},
        {"garbage\r\n\r\n", -1011},
        {"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n", -1011},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n", -1011},
        {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", -1011},
        {"HTTP/1.1 200 OK\r\nX-Bad\r\n\r\n", -1011},
        {"HTTP/1.1 200 OK\r\n folded: no\r\n\r\n", -1011},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n", -1011},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", -1011},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfffffffffffffffffff\r\n", -1011},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nshort", -1005},
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort", -1005},
        {"HTTP/1.1 200 OK\r\n", -1005},
        {"", -1005},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reply);
        record.events.clear();
        record.failure = 0;
        // Must be declared before the server, because the handler reads it by reference until the
        // server is destroyed at the end of each pass.
        const std::string reply = c.reply;
        LoopbackHttpServer server([&reply](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) { writer.Write(reply); });
        Run(server.Url("/"));
        ASSERT_FALSE(record.events.empty());
        EXPECT_EQ(record.events.back(), "finished");
        // Compares just the last two entries, since a reply that breaks off within its body can
        // have reported its response before failing.
        EXPECT_EQ(record.events[record.events.size() - 2], "failed");
        EXPECT_EQ(record.failure, c.failure);
    }
}

TEST_F(WebConnectionTest, HeaderBlockBeyondItsBoundFails)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        std::string reply = "HTTP/1.1 200 OK\r\n";
        // Passes 70000 bytes without ever sending the blank line that ends the headers. Expecting
        // -1011 rather than -1005 shows that the size bound stopped the exchange, not the end of
        // the stream.
        while (reply.size() < 70000)
            reply += "X-Padding: 0123456789012345678901234567890123456789\r\n";
        writer.Write(reply);
    });
    Run(server.Url("/"));
    EXPECT_EQ(record.events, (std::vector<std::string>{"failed", "finished"}));
    EXPECT_EQ(record.failure, -1011);
}

TEST_F(WebConnectionTest, SilentPeerTimesOut)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab");
        writer.Stall(10);
    });
    // The headers and 2 of the 100 promised bytes arrive, so the response is reported first; the
    // wait for the rest then runs into the 1-second limit.
    Run(server.Url("/"), "GET", nullptr, std::string(), 1);
    EXPECT_EQ(record.events, (std::vector<std::string>{"response", "failed", "finished"}));
    EXPECT_EQ(record.failure, -1001);
}

TEST_F(WebConnectionTest, RefusedConnectionAndBadRequestsFail)
{
    int port = 0;
    {
        // Serves only to obtain a port number: the server is gone at the end of this block, so the
        // first case below expects its connection to be refused.
        LoopbackHttpServer closed([](const LoopbackHttpRequest&, LoopbackHttpWriter&) {});
        port = closed.Port();
    }
    struct Case
    {
        std::string url;
        const char* method;
        const char* headerValue;
        int32_t failure;
    };
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    // Every case but the first is expected to fail because of the request itself: a scheme other
    // than "http", an empty host, a port above 65535, or a space or line break that would split
    // the request line. A line break in a header value has its own code, 303, because the URL is
    // fine and the header is what cannot be sent.
    const Case cases[] = {
        {base + "/", "GET", nullptr, -1004},
        {"https://127.0.0.1/", "GET", nullptr, -1002},
        {"ftp://127.0.0.1/", "GET", nullptr, -1002},
        {"http:///nohost", "GET", nullptr, -1000},
        {"http://127.0.0.1:99999/", "GET", nullptr, -1000},
        {base + "/a b", "GET", nullptr, -1000},
        {base + "/a\r\nX-Injected: 1", "GET", nullptr, -1000},
        {base + "/", "GE T", nullptr, -1000},
        {base + "/", "GET", "a\r\nX-Injected: 1", 303},
        {"not a url", "GET", nullptr, -1000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        record.events.clear();
        DorodWWWHeaderDictionary* headers = nullptr;
        if (c.headerValue != nullptr)
        {
            // A new dictionary for each case, because the connection made in Run takes ownership
            // of it.
            headers = DorodCreateWWWHeaderDictionary();
            DorodSetHeaderValue(headers, "X-Test", c.headerValue);
        }
        Run(c.url, c.method, headers);
        EXPECT_EQ(record.events, (std::vector<std::string>{"failed", "finished"}));
        EXPECT_EQ(record.failure, c.failure);
    }
}

TEST_F(WebConnectionTest, CancelFromAnotherThreadEndsTheExchangeWithoutFurtherReports)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab");
        writer.Stall(10);
    });
    const std::string url = server.Url("/");
    DorodWWWConnection* connection = DorodCreateWWWConnectionDelegate(&record, "GET", nullptr, url.c_str());
    // Without manual redirect the call returns at once and the exchange runs beside the test. The
    // 30-second timeout is far longer than the polling below should take, so the cancel is what
    // ends the exchange.
    DorodStartWWWConnection(connection, nullptr, 0, false, 30);
    // Waits until "ab" has been recorded, for at least two seconds before giving up. Cancelling
    // earlier could come before the response report, and the event list would then be empty.
    for (int i = 0; i < 2000; ++i)
    {
        {
            std::lock_guard<std::mutex> guard(record.lock);
            if (record.body == "ab")
                break;
        }
        // Sleeps outside the guard's block, so the data callback can take the lock in the
        // meantime.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    DorodCancelWWWConnection(connection);
    DorodWaitForWWWConnection(connection);
    DorodDestroyWWWConnection(connection);
    // Neither "failed" nor "finished" follows a cancel. Reading without the lock is fine here, as
    // the exchange was waited for and the connection destroyed.
    EXPECT_EQ(record.events, (std::vector<std::string>{"response"}));
}

// The reference resolution examples of RFC 3986, section 5.4.
TEST(WebUrlResolution, MatchesTheRfcExamples)
{
    const char* base = "http://a/b/c/d;p?q";
    // Some cases are easy to break: "?y" keeps the base's last segment while "g?y" replaces it, an
    // empty reference keeps the base's query, ".." segments beyond the root are dropped, and dots
    // inside a query stay as they are. "http:g" has a scheme, so it counts as absolute and comes
    // back unchanged even though the base uses the same one.
    const std::pair<const char*, const char*> cases[] = {
        {"g:h", "g:h"},           {"g", "http://a/b/c/g"},       {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"}, {"/g", "http://a/g"},          {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"}, {"g?y", "http://a/b/c/g?y"}, {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"}, {";x", "http://a/b/c/;x"},   {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},    {"..", "http://a/b/"},         {"../g", "http://a/b/g"},
        {"../..", "http://a/"},    {"../../g", "http://a/g"},     {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},    {"/../g", "http://a/g"},       {"g.", "http://a/b/c/g."},
        {"..g", "http://a/b/c/..g"}, {"./../g", "http://a/b/g"},  {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"}, {"g;x=1/../y", "http://a/b/c/y"}, {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"http:g", "http:g"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DorodResolveWWWUrl(base, c.first), c.second) << c.first;
    // A base without a scheme cannot be resolved against, which is reported as an empty string.
    EXPECT_EQ(DorodResolveWWWUrl("relative/base", "g"), "");
}

// Every split of a response into two reads gives what the whole gives.
TEST(HttpResponseParserTest, SplitReadsGiveTheSameResponse)
{
    struct Collect : HttpResponseParser::Sink
    {
        std::string body;
        // Counts header reports; it must end at 1, as the interim "100 Continue" ahead of the real
        // response is not to be reported.
        int headers = 0;
        void OnHeaders(const HttpResponseParser&) override { ++headers; }
        void OnBody(const uint8_t* bytes, size_t length) override { body.append(reinterpret_cast<const char*>(bytes), length); }
    };
    const std::string response = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                 "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n";
    // Both ends are included, so the first and last passes feed an empty piece, which must change
    // nothing. The splits between them cut through status lines, CR LF pairs, chunk sizes and
    // chunk data.
    for (size_t split = 0; split <= response.size(); ++split)
    {
        Collect sink;
        // A new parser and sink for each split, since the parser carries its state from one Feed
        // to the next.
        HttpResponseParser parser(sink);
        parser.Feed(reinterpret_cast<const uint8_t*>(response.data()), split);
        parser.Feed(reinterpret_cast<const uint8_t*>(response.data()) + split, response.size() - split);
        EXPECT_EQ(parser.GetState(), HttpResponseParser::kStateDone) << split;
        EXPECT_EQ(parser.GetStatus(), 200);
        EXPECT_EQ(sink.headers, 1);
        EXPECT_EQ(sink.body, "abcde") << split;
    }
}
} // namespace

// A server that challenges every request without the credentials "user" and
// "pass" (Basic "dXNlcjpwYXNz", as Python's base64 writes them): the URL's
// user and password answer the first challenge only; a second one, or one
// without both of them, is cancelled and fails the exchange with -1012,
// without a response report.
TEST_F(WebConnectionTest, TheUrlsCredentialsAnswerTheFirstChallengeOnly)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest& request, LoopbackHttpWriter& writer) {
        const std::string* authorization = request.Find("Authorization");
        if (authorization != nullptr && *authorization == "Basic dXNlcjpwYXNz")
            writer.Write(LoopbackHttpServer::Response(200, "OK", "", "secret"));
        else
            writer.Write(LoopbackHttpServer::Response(401, "Unauthorized", "WWW-Authenticate: Basic realm=\"r\"\r\n", "no"));
    });
    struct ChallengeCase
    {
        const char* userInfo;
        std::vector<std::string> events;
        std::string body;
        std::vector<std::string> authorizations; // as each request carried it
    };
    // An empty authorization stands for a request without that header. "us%65r" and "pa%73s"
    // decode to "user" and "pass" before they are encoded for the header. A wrong password costs
    // two requests, the second challenge ending the exchange, while an empty password counts as
    // absent and ends it after one.
    const ChallengeCase cases[] = {
        {"user:pass@", {"response", "finished"}, "secret", {"", "Basic dXNlcjpwYXNz"}},
        {"us%65r:pa%73s@", {"response", "finished"}, "secret", {"", "Basic dXNlcjpwYXNz"}},
        {"user:wrong@", {"failed", "finished"}, "", {"", "Basic dXNlcjp3cm9uZw=="}},
        {"user:@", {"failed", "finished"}, "", {""}},
        {"", {"failed", "finished"}, "", {""}},
    };
    for (const ChallengeCase& c : cases)
    {
        SCOPED_TRACE(c.userInfo);
        record.events.clear();
        record.body.clear();
        record.failure = 0;
        // One server handles all the cases and its request list keeps growing, so each case looks
        // only at the entries from this index on.
        const size_t before = server.Requests().size();
        // The user information and the "#top" fragment must both be absent from the request target
        // checked below.
        Run("http://" + std::string(c.userInfo) + "127.0.0.1:" + std::to_string(server.Port()) + "/vault?k=1#top");
        EXPECT_EQ(record.events, c.events);
        EXPECT_EQ(record.body, c.body);
        // The status is checked on success only: a failed challenge reports no response, so the
        // field would still hold the 200 of an earlier case.
        if (c.events.front() == "failed")
            EXPECT_EQ(record.failure, -1012);
        else
            EXPECT_EQ(record.status, 200);
        const std::vector<LoopbackHttpRequest> requests = server.Requests();
        ASSERT_EQ(requests.size() - before, c.authorizations.size());
        for (size_t i = 0; i < c.authorizations.size(); ++i)
        {
            const LoopbackHttpRequest& request = requests[before + i];
            EXPECT_EQ(request.target, "/vault?k=1");
            const std::string* authorization = request.Find("Authorization");
            EXPECT_EQ(authorization != nullptr ? *authorization : std::string(), c.authorizations[i]) << i;
        }
    }
}

// The status text is the connection's own phrase for the code, whatever the
// server wrote after it; a code it does not list gets its class.
TEST_F(WebConnectionTest, TheStatusTextIsOurPhraseForTheCodeNotTheServers)
{
    struct PhraseCase
    {
        int status;
        const char* sent;
        const char* reported;
    };
    // 200 and 404 have phrases of their own; 299 and 599 fall back to "Success" and "Server
    // Error", the names of their classes.
    const PhraseCase cases[] = {{200, "Fine", "OK"}, {404, "Nope", "Not Found"}, {299, "Odd", "Success"}, {599, "", "Server Error"}};
    for (const PhraseCase& c : cases)
    {
        SCOPED_TRACE(c.status);
        LoopbackHttpServer server([&c](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
            writer.Write(LoopbackHttpServer::Response(c.status, c.sent, "", ""));
        });
        // Without this the "Not Found" of the 404 case would still be there for 299, which reports
        // no error and must leave the text empty.
        record.errorText.clear();
        Run(server.Url("/"));
        EXPECT_EQ(record.headerBlock, "Status: HTTP/1.1 " + std::to_string(c.status) + " " + c.reported + "\nContent-Length: 0\n");
        EXPECT_EQ(record.errorText, c.status >= 400 ? c.reported : "");
    }
}
