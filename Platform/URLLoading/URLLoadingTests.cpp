/*
 * Exercises the URL loading library by running real transfers against small servers on the
 * loopback interface or a temporary file, and comparing the callbacks that arrive with an expected
 * sequence. A recording delegate turns callbacks into short event strings such as "response 200",
 * which the tests join into one line, so a missing, extra or misplaced callback shows up as a text
 * difference. Most tests go through one helper that blocks until the transfer's operation has
 * ended and no callback is running; only then are the delegate's fields read without its lock. The
 * cancellation and asynchronous tests hold their own queue, because they must act while the
 * operation is still in progress. Error mapping, URL parsing and the queue's concurrency limit are
 * checked without any server.
 */
#include "Platform/URLLoading/OperationQueue.h"
#include "Platform/URLLoading/URLLoading.h"
#include "Platform/WebConnection/Testing/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <vector>

#include <curl/curl.h>

namespace
{
// Records every callback in order and lets the test wait for the end.
class RecordingDelegate : public URLConnectionDelegate
{
public:
    // Guards the fields that callbacks append to or update on the queue thread. `error` and
    // `redirectTarget` are written without it, so a test reads them after `RunRequest` has
    // returned. The mutex is not recursive, and `Note` and `End` both take it, so a callback must
    // let go of it before calling either.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> events;
    std::vector<URLResponse> responses;
    std::string body;
    URLError error;
    bool ended = false;
    // One entry per event passed to `Note`, in the same order as `events`, so a test can tell
    // which thread each callback ran on.
    std::vector<std::thread::id> threads;
    // Answers to challenges, one per challenge; Cancel once they run out.
    std::vector<URLChallengeAnswer> answers;
    // This switch and the two below are set by the test before the connection starts and only read
    // by the callbacks.
    bool followRedirects = true;
    bool cancelOnRedirect = false;
    bool cancelServerTrust = false;
    // The URL of the proposed request, which the library has already resolved against the
    // redirecting URL, not the raw "Location" value.
    std::string redirectTarget;
    int64_t lastTotalWritten = 0, lastTotalExpected = 0;

    void Note(const std::string& event)
    {
        std::lock_guard<std::mutex> guard(lock);
        events.push_back(event);
        threads.push_back(std::this_thread::get_id());
        changed.notify_all();
    }
    void WaitForEnd()
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [this] { return ended; });
    }
    std::optional<URLRequest> WillSendRequest(URLConnection& connection, const URLRequest& proposed,
                                              const URLResponse& response) override
    {
        redirectTarget = proposed.url;
        // The event is recorded before any cancel, so the redirect question itself still appears
        // in the sequence of a connection cancelled from inside it.
        Note("redirect " + std::to_string(response.statusCode));
        if (cancelOnRedirect)
            connection.Cancel();
        if (!followRedirects)
            return std::nullopt;
        return proposed;
    }
    // Server-trust questions are answered first and take nothing from `answers`. For the others
    // the failure count is the index: with one stored answer, count 0 returns it, and count 1 is
    // no longer below the size of 1, so the result is a cancel. A test therefore controls how many
    // attempts are made by the length of the list.
    URLChallengeAnswer DidReceiveChallenge(URLConnection&, const URLAuthenticationChallenge& challenge) override
    {
        if (challenge.authenticationMethod == kURLServerTrustMethod)
        {
            Note("trust");
            return {cancelServerTrust ? URLChallengeAnswer::kCancel : URLChallengeAnswer::kPerformDefaultHandling,
                    {}, {}};
        }
        Note("challenge " + std::to_string(challenge.previousFailureCount));
        if (static_cast<size_t>(challenge.previousFailureCount) < answers.size())
            return answers[static_cast<size_t>(challenge.previousFailureCount)];
        return {URLChallengeAnswer::kCancel, {}, {}};
    }
    void DidReceiveResponse(URLConnection&, const URLResponse& response) override
    {
        {
            // The inner scope releases the lock before `Note` takes it again; holding it across
            // the call would deadlock.
            std::lock_guard<std::mutex> guard(lock);
            responses.push_back(response);
        }
        Note("response " + std::to_string(response.statusCode));
    }
    // Successive chunks are merged into a single "data" event, because how a body is split into
    // chunks depends on the transport and would make the sequence vary from run to run. The bytes
    // are appended every time, so `body` is complete even when the early return skips the event.
    // They must be copied here, as the pointer is valid only during the call.
    void DidReceiveData(URLConnection&, const uint8_t* bytes, size_t size) override
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            body.append(reinterpret_cast<const char*>(bytes), size);
            if (!events.empty() && events.back() == "data")
                return;
        }
        Note("data");
    }
    // Progress is kept out of `events`, since the number of these calls depends on how the body is
    // split while sending. Only the latest totals remain.
    void DidSendBodyData(URLConnection&, int64_t, int64_t totalWritten, int64_t totalExpected) override
    {
        std::lock_guard<std::mutex> guard(lock);
        lastTotalWritten = totalWritten;
        lastTotalExpected = totalExpected;
    }
    void DidFail(URLConnection&, const URLError& failure) override
    {
        // Stored before the end is signalled, so whoever wakes on `ended` finds the error in
        // place.
        error = failure;
        Note("fail " + std::to_string(failure.code));
        End();
    }
    void DidFinishLoading(URLConnection&) override
    {
        Note("finish");
        End();
    }
    void End()
    {
        std::lock_guard<std::mutex> guard(lock);
        ended = true;
        changed.notify_all();
    }
};

// Collects the library's error lines while it lives. The handler captures `this` and belongs to
// the whole process, so the destructor replaces it before `lines` and `lock` go away. Use one at a
// time: destroying a capture sets an empty handler, whichever capture was installed last.
struct LogCapture
{
    std::mutex lock;
    std::vector<std::string> lines;
    LogCapture()
    {
        SetURLLoadingLogHandler([this](const std::string& line) {
            std::lock_guard<std::mutex> guard(lock);
            lines.push_back(line);
        });
    }
    ~LogCapture() { SetURLLoadingLogHandler(nullptr); }
};

// Runs one request to its end on a queue of its own.
void RunRequest(URLRequest request, RecordingDelegate& delegate)
{
    // Declared before the connection, so the local reference to the connection is released before
    // the queue it points to is destroyed.
    OperationQueue queue("test.WebOperationQueue", 2);
    std::shared_ptr<URLConnection> connection = URLConnection::Create(std::move(request), &delegate, &queue);
    connection->Start();
    // Waits for the operation and not for a finish or fail event, because a cancelled connection
    // delivers neither. Once both waits have returned, the caller may read the delegate without
    // locking.
    connection->WaitUntilDone();
    connection->WaitForCallbacks();
}

// A plain-text peer on 127.0.0.1 that answers whatever arrives (a TLS hello
// included) with a 400 at once and closes, as an HTTP server does.
class PlainTextPeer
{
public:
    PlainTextPeer()
    {
        // The port in the zeroed address stays 0, so the kernel picks a free one and `getsockname`
        // reads it back. `listen` succeeds before the thread starts, so a client that connects
        // early waits in the backlog instead of being refused. A gtest ASSERT cannot be used in a
        // constructor, so a failed setup ends the process.
        m_Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (m_Listener < 0 || bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(m_Listener, 4) != 0 || getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            std::abort();
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] {
            // Accepts one connection and then the thread ends, so each peer can serve only a
            // single request.
            const int fd = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return;
            // The size less one leaves out the string's terminating NUL. `MSG_NOSIGNAL` turns a
            // write to a client that has already hung up into an error return; without it, SIGPIPE
            // would end the whole test process.
            const char reply[] = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            (void)send(fd, reply, sizeof(reply) - 1, MSG_NOSIGNAL);
            shutdown(fd, SHUT_RDWR);
            close(fd);
        });
    }
    ~PlainTextPeer()
    {
        shutdown(m_Listener, SHUT_RDWR); // wakes the accept when nobody came
        m_Thread.join();
        // Closed only after the join: while the thread may still be in `accept4`, the descriptor
        // number must not become free for another socket to reuse.
        close(m_Listener);
    }
    int Port() const { return m_Port; }

private:
    int m_Listener = -1;
    int m_Port = 0;
    std::thread m_Thread;
};

// Puts ", " between events and nothing before the first, so {"response 200", "finish"} becomes
// "response 200, finish" and an empty list becomes an empty string.
std::string Joined(const std::vector<std::string>& events)
{
    std::string text;
    for (const std::string& event : events)
        text += (text.empty() ? "" : ", ") + event;
    return text;
}
} // namespace

TEST(URLLoading, CurlCodesMapToConnectionErrors)
{
    // The expected codes are written as numbers and not as `URLErrorCode` names, so a changed
    // enumerator value fails here as well as a changed mapping. The last entry is a code without a
    // specific connection error and must come out as -1.
    const struct
    {
        CURLcode curl;
        int expected;
    } cases[] = {
        {CURLE_OPERATION_TIMEDOUT, -1001},      {CURLE_ABORTED_BY_CALLBACK, -999},
        {CURLE_INTERFACE_FAILED, -1009},        {CURLE_COULDNT_RESOLVE_HOST, -1003},
        {CURLE_COULDNT_CONNECT, -1004},         {CURLE_SSL_CONNECT_ERROR, -1200},
        {CURLE_PEER_FAILED_VERIFICATION, -1202}, {CURLE_URL_MALFORMAT, -1000},
        {CURLE_UNSUPPORTED_PROTOCOL, -1002},    {CURLE_GOT_NOTHING, -1005},
        {CURLE_FILE_COULDNT_READ_FILE, -1100},  {CURLE_OUT_OF_MEMORY, -1},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(entry.expected, URLErrorCodeForCurlCode(entry.curl)) << curl_easy_strerror(entry.curl);
    EXPECT_STREQ("not found", URLLocalizedStringForStatusCode(404));
    EXPECT_STREQ("moved permanently", URLLocalizedStringForStatusCode(301));
    // 599 is not a listed status and takes the phrase of its class, 5xx. 99 lies below every class
    // and yields "unknown".
    EXPECT_STREQ("server error", URLLocalizedStringForStatusCode(599));
    EXPECT_STREQ("unknown", URLLocalizedStringForStatusCode(99));
}

// Expected values computed by Python's urllib.parse (urlsplit / urlunsplit
// without the user and password, and urljoin).
TEST(URLLoading, UrlsRebuildAndResolveAsPythonDoes)
{
    // The rows cover an explicit port that must survive, a user with an empty password, and an
    // upper-case scheme that is rebuilt in lower case.
    const struct
    {
        const char* text;
        const char* rebuilt;
        const char* user;
        const char* password;
    } rebuilds[] = {
        {"http://user:pw@127.0.0.1:8080/p/q?r=s#t", "http://127.0.0.1:8080/p/q?r=s#t", "user", "pw"},
        {"https://u:@example.com/x", "https://example.com/x", "u", ""},
        {"HTTP://a:b@host.example/", "http://host.example/", "a", "b"},
    };
    for (const auto& entry : rebuilds)
    {
        URL url;
        ASSERT_TRUE(URL::Parse(entry.text, url)) << entry.text;
        EXPECT_EQ(entry.rebuilt, url.RebuiltWithoutCredentials()) << entry.text;
        EXPECT_EQ(entry.user, url.user) << entry.text;
        EXPECT_EQ(entry.password, url.password) << entry.text;
        EXPECT_TRUE(url.IsHTTP());
    }
    // The base carries a query and a fragment to show what a reference inherits. "../d" drops "c"
    // and then "b", giving "/a/d" without the query. "?q=2" keeps the path and replaces the query,
    // while "#z" keeps both path and query. "../../../l" climbs past the root and stops there.
    const char* base = "http://127.0.0.1:8080/a/b/c?x=1#frag";
    const struct
    {
        const char* reference;
        const char* resolved;
    } joins[] = {
        {"../d", "http://127.0.0.1:8080/a/d"},
        {"/e?f=g", "http://127.0.0.1:8080/e?f=g"},
        {"//h.example/i", "http://h.example/i"},
        {"?q=2", "http://127.0.0.1:8080/a/b/c?q=2"},
        {"#z", "http://127.0.0.1:8080/a/b/c?x=1#z"},
        {"j;k", "http://127.0.0.1:8080/a/b/j;k"},
        {"./", "http://127.0.0.1:8080/a/b/"},
        {"../../../l", "http://127.0.0.1:8080/l"},
        {"https://m.example/n", "https://m.example/n"},
    };
    for (const auto& entry : joins)
        EXPECT_EQ(std::optional<std::string>(entry.resolved), URL::Resolve(base, entry.reference)) << entry.reference;
    // Both failing parses write to the same object, so its still empty scheme shows that neither
    // of them changed it.
    URL untouched;
    EXPECT_FALSE(URL::Parse("not a url", untouched));
    EXPECT_FALSE(URL::Parse("http://127.0.0.1/a b", untouched));
    EXPECT_TRUE(untouched.scheme.empty());
}

TEST(URLLoading, OperationQueueRunsUpToItsLimitAtOnce)
{
    std::mutex lock;
    std::condition_variable changed;
    int running = 0, peak = 0, finished = 0;
    bool open = false;
    {
        OperationQueue queue("test.FileOperationQueue", 2);
        // Six operations compete for two places. The first two count themselves in and block on
        // the gate, and the wait releases the mutex so that the second can enter. The other four
        // start once a place is free, find `open` already true and pass straight through. A third
        // running at once would raise `peak` to 3.
        for (int i = 0; i < 6; ++i)
            queue.AddOperation([&] {
                std::unique_lock<std::mutex> guard(lock);
                peak = std::max(peak, ++running);
                changed.notify_all();
                changed.wait(guard, [&] { return open; });
                --running;
                ++finished;
            });
        {
            // Two run at once: both are inside before the gate opens.
            std::unique_lock<std::mutex> guard(lock);
            changed.wait(guard, [&] { return running == 2; });
            open = true;
            changed.notify_all();
        }
        // The operations hold references to the locals above, so all must have ended before `peak`
        // and `finished` are read without the lock.
        queue.WaitUntilAllOperationsAreFinished();
    }
    EXPECT_EQ(2, peak);
    EXPECT_EQ(6, finished);
}

// Status, length and the order of callbacks for the server's kinds of answer.
TEST(URLLoading, ResponsesReportStatusLengthAndBodyInOrder)
{
    // `wire` is sent byte for byte. "/nolength" ends its body by closing, and "/chunked" sends
    // chunks of 4 and 3 bytes, which must arrive as the joined "abcdefg"; neither announces a
    // total, so the expected length is -1. "/empty" does announce one, which is 0 and not unknown.
    const struct
    {
        const char* path;
        std::string wire;
        int status;
        int64_t expected;
        const char* body;
    } cases[] = {
        {"/ok", LoopbackHttpServer::Response(200, "OK", "X-One: 1\r\n", "hello"), 200, 5, "hello"},
        {"/missing", LoopbackHttpServer::Response(404, "Not Found", "", "gone"), 404, 4, "gone"},
        {"/empty", LoopbackHttpServer::Response(200, "OK", "", ""), 200, 0, ""},
        {"/nolength", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nuntil the end", 200, -1, "until the end"},
        {"/chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n3\r\nefg\r\n0\r\n\r\n", 200, -1,
         "abcdefg"},
    };
    for (const auto& entry : cases)
    {
        LoopbackHttpServer server([&](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) { writer.Write(entry.wire); });
        RecordingDelegate delegate;
        URLRequest request;
        request.url = server.Url(entry.path);
        // As a double this is about 1.8e19, above the 1e18 from which `URLRequest` treats the
        // interval as no limit.
        request.timeoutInterval = 18446744073709551615.0; // the shell's "no limit"
        RunRequest(request, delegate);
        // An empty body must produce no data callback at all, so ", data" is included only when
        // the expected body has a first character.
        const std::string expectedEvents =
            std::string("response ") + std::to_string(entry.status) + (*entry.body ? ", data" : "") + ", finish";
        EXPECT_EQ(expectedEvents, Joined(delegate.events)) << entry.path;
        ASSERT_EQ(1u, delegate.responses.size()) << entry.path;
        EXPECT_TRUE(delegate.responses[0].isHTTP);
        EXPECT_EQ(entry.expected, delegate.responses[0].expectedContentLength) << entry.path;
        EXPECT_EQ(entry.body, delegate.body) << entry.path;
        for (const std::thread::id thread : delegate.threads)
            EXPECT_NE(std::this_thread::get_id(), thread);
    }
}

TEST(URLLoading, HeaderFieldsKeepArrivalOrderAndRequestHeadersAreSent)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        // "Set-Cookie" is sent twice with another field between the two, so merging or regrouping
        // repeated names would change the joined string below.
        writer.Write(LoopbackHttpServer::Response(200, "OK", "Zeta: 1\r\nSet-Cookie: a=1\r\nAlpha: 2\r\nSet-Cookie: b=2\r\n", "x"));
    });
    RecordingDelegate delegate;
    URLRequest request;
    request.url = server.Url("/h");
    request.method = "PUT";
    request.body = std::string(100000, 'u');
    request.SetHeader("X-Game", "dorod");
    request.SetHeader("x-game", "shooter"); // replaces, case ignored
    RunRequest(request, delegate);
    ASSERT_EQ(1u, delegate.responses.size());
    const auto& fields = delegate.responses[0].headerFields;
    std::string names;
    for (const auto& field : fields)
        names += field.first + "=" + field.second + ";";
    // "Content-Length" comes last because the server helper adds it after the fields it is given.
    EXPECT_EQ("Zeta=1;Set-Cookie=a=1;Alpha=2;Set-Cookie=b=2;Content-Length=1;", names);
    const std::vector<LoopbackHttpRequest> seen = server.Requests();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("PUT", seen[0].method);
    EXPECT_EQ(100000u, seen[0].body.size());
    ASSERT_NE(nullptr, seen[0].Find("X-Game"));
    EXPECT_EQ("shooter", *seen[0].Find("X-Game"));
    // libcurl can add "Expect: 100-continue" to larger uploads by itself, which makes it wait for
    // an interim answer before sending the body. This 100000-byte upload must go out without that
    // header.
    EXPECT_EQ(nullptr, seen[0].Find("Expect"));
    // The last progress callback must account for the complete body, both as written and as
    // expected.
    EXPECT_EQ(100000, delegate.lastTotalWritten);
    EXPECT_EQ(100000, delegate.lastTotalExpected);
}

TEST(URLLoading, RelativeRedirectIsAskedWithItsAbsoluteTarget)
{
    // From "/dir/old", "../new?x=1" leads to "/new?x=1"; from "/dir/big", "next" leads to
    // "/dir/next". Any other target echoes itself in the body, which shows where the followed
    // request really arrived.
    LoopbackHttpServer server([](const LoopbackHttpRequest& request, LoopbackHttpWriter& writer) {
        if (request.target == "/dir/old")
            writer.Write(LoopbackHttpServer::Response(301, "Moved Permanently", "Location: ../new?x=1\r\n", "moved"));
        else if (request.target == "/dir/big")
            writer.Write(LoopbackHttpServer::Response(302, "Found", "Location: next\r\n", std::string(200000, 'm')));
        else
            writer.Write(LoopbackHttpServer::Response(200, "OK", "", "at " + request.target));
    });
    {
        RecordingDelegate delegate;
        URLRequest request;
        request.url = server.Url("/dir/old");
        RunRequest(request, delegate);
        EXPECT_EQ("redirect 301, response 200, data, finish", Joined(delegate.events));
        EXPECT_EQ(server.Url("/new?x=1"), delegate.redirectTarget);
        // The 301 had the body "moved". When the redirect is followed that body is dropped, so
        // only the final response's bytes may be here.
        EXPECT_EQ("at /new?x=1", delegate.body);
    }
    {
        // Refused: the 3xx is the response, its body follows.
        RecordingDelegate delegate;
        delegate.followRedirects = false;
        URLRequest request;
        request.url = server.Url("/dir/old");
        RunRequest(request, delegate);
        EXPECT_EQ("redirect 301, response 301, data, finish", Joined(delegate.events));
        ASSERT_EQ(1u, delegate.responses.size());
        // The lookup ignores case, and the header keeps the relative text the server sent,
        // although the proposed request had an absolute URL.
        ASSERT_NE(nullptr, delegate.responses[0].Find("location"));
        EXPECT_EQ("../new?x=1", *delegate.responses[0].Find("location"));
        EXPECT_EQ("moved", delegate.body);
    }
    {
        // A redirect body past what is held back ends its transfer; the
        // target is resolved all the same.
        RecordingDelegate delegate;
        URLRequest request;
        request.url = server.Url("/dir/big");
        RunRequest(request, delegate);
        EXPECT_EQ("redirect 302, response 200, data, finish", Joined(delegate.events));
        EXPECT_EQ(server.Url("/dir/next"), delegate.redirectTarget);
    }
    {
        // Cancelled from the question itself: nothing follows it.
        RecordingDelegate delegate;
        // Refusing the redirect would normally deliver the 301 as the response, as in the block
        // above. The cancel made in the same callback must win over that answer, so no response,
        // data, finish or failure follows.
        delegate.followRedirects = false;
        delegate.cancelOnRedirect = true;
        URLRequest request;
        request.url = server.Url("/dir/old");
        RunRequest(request, delegate);
        EXPECT_EQ("redirect 301", Joined(delegate.events));
    }
    {
        // A 303 after a POST goes on as a GET without the body.
        RecordingDelegate delegate;
        URLRequest request;
        request.method = "POST";
        request.body = "form";
        // A separate server, because its answer has to echo the method and body of the request it
        // received.
        LoopbackHttpServer other([](const LoopbackHttpRequest& seen, LoopbackHttpWriter& writer) {
            if (seen.target == "/dir/see")
                writer.Write(LoopbackHttpServer::Response(303, "See Other", "Location: /done\r\n", ""));
            else
                writer.Write(LoopbackHttpServer::Response(200, "OK", "", seen.method + " " + seen.body));
        });
        request.url = other.Url("/dir/see");
        RunRequest(request, delegate);
        EXPECT_EQ("redirect 303, response 200, data, finish", Joined(delegate.events));
        // The method, a space and then an empty body: the trailing space is part of the expected
        // text.
        EXPECT_EQ("GET ", delegate.body);
    }
}

TEST(URLLoading, ChallengesAreAnsweredOrCancelled)
{
    // Always 401 unless the right Basic credentials came ("user:pw").
    LoopbackHttpServer server([](const LoopbackHttpRequest& request, LoopbackHttpWriter& writer) {
        const std::string* authorization = request.Find("Authorization");
        if (authorization != nullptr && *authorization == "Basic dXNlcjpwdw==")
            writer.Write(LoopbackHttpServer::Response(200, "OK", "", "secret"));
        else
            writer.Write(LoopbackHttpServer::Response(401, "Unauthorized", "WWW-Authenticate: Basic realm=\"r\"\r\n", "no"));
    });
    {
        RecordingDelegate delegate;
        // The credential is used for the attempt after challenge 0. The first 401 is seen only as
        // a challenge, so neither its response nor its body "no" reaches the delegate.
        delegate.answers = {{URLChallengeAnswer::kUseCredential, "user", "pw"}};
        URLRequest request;
        request.url = server.Url("/private");
        RunRequest(request, delegate);
        EXPECT_EQ("challenge 0, response 200, data, finish", Joined(delegate.events));
        EXPECT_EQ("secret", delegate.body);
    }
    {
        // Wrong credentials: the second challenge is cancelled by the delegate.
        RecordingDelegate delegate;
        delegate.answers = {{URLChallengeAnswer::kUseCredential, "user", "wrong"}};
        URLRequest request;
        request.url = server.Url("/private");
        RunRequest(request, delegate);
        EXPECT_EQ("challenge 0, challenge 1, fail -1012", Joined(delegate.events));
    }
    {
        RecordingDelegate delegate;
        // With default handling the 401 becomes the ordinary response, followed by its body "no",
        // and the connection finishes instead of failing.
        delegate.answers = {{URLChallengeAnswer::kPerformDefaultHandling, {}, {}}};
        URLRequest request;
        request.url = server.Url("/private");
        RunRequest(request, delegate);
        EXPECT_EQ("challenge 0, response 401, data, finish", Joined(delegate.events));
    }
}

// Faults of the transfer and of the server, each one failure and nothing after.
TEST(URLLoading, FailuresReportOneMappedError)
{
    // "/slow" sends 2 of 10 promised bytes and stalls past the request's limit of 0.3 seconds.
    // "/huge" sends up to 300 lines of 1012 bytes, about 300 kB of header without the closing
    // blank line, and stops early if a write fails because the client hung up. "/length" gives a
    // length that begins with digits but is no number; it must be rejected, not read as 12.
    LoopbackHttpServer server([](const LoopbackHttpRequest& request, LoopbackHttpWriter& writer) {
        if (request.target == "/slow")
        {
            writer.Write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nab");
            writer.Stall(1.0);
        }
        else if (request.target == "/huge")
        {
            writer.Write("HTTP/1.1 200 OK\r\n");
            const std::string line = "X-Filler: " + std::string(1000, 'f') + "\r\n";
            for (int i = 0; i < 300; ++i)
                if (!writer.Write(line))
                    return;
        }
        else if (request.target == "/length")
            writer.Write("HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\nbody");
    });
    LogCapture log;
    // It answers the TLS hello in plain text, so the handshake fails with -1200. It takes a single
    // connection, which is why just one entry of the table uses it.
    PlainTextPeer plain;
    const struct
    {
        std::string url;
        double timeout;
        int code;
    } cases[] = {
        {server.Url("/slow"), 0.3, -1001},
        {server.Url("/huge"), 5, -1011},
        {server.Url("/length"), 5, -1011},
        {"https://127.0.0.1:" + std::to_string(plain.Port()) + "/tls", 5, -1200},
        {"http://127.0.0.1:" + std::to_string(server.Port()) + "/a b", 5, -1000},
    };
    for (const auto& entry : cases)
    {
        RecordingDelegate delegate;
        URLRequest request;
        request.url = entry.url;
        request.timeoutInterval = entry.timeout;
        RunRequest(request, delegate);
        ASSERT_FALSE(delegate.events.empty()) << entry.url;
        // Only the last event is compared, because some entries get further than others: "/slow"
        // can deliver a response and data before it times out, and the https entry is asked about
        // server trust first.
        EXPECT_EQ("fail " + std::to_string(entry.code), delegate.events.back()) << entry.url << ": "
                                                                               << Joined(delegate.events);
        EXPECT_FALSE(delegate.error.localizedDescription.empty());
    }
    EXPECT_FALSE(log.lines.empty()); // the bad URL and the hostile headers are logged

    // The server-trust question comes before each https exchange; a cancel
    // fails it before anything reaches the peer, and a credential cannot
    // vouch for a certificate the evaluation refuses.
    {
        RecordingDelegate delegate;
        delegate.cancelServerTrust = true;
        URLRequest request;
        // The port belongs to the plain HTTP server, which is enough because no handshake takes
        // place. The code tells the two endings apart: -1012 is the cancel, while a handshake
        // against this server would have given -1200.
        request.url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/trust";
        RunRequest(request, delegate);
        EXPECT_EQ("trust, fail -1012", Joined(delegate.events));
    }
    {
        // An http URL must not raise the server-trust question. The handler writes nothing for
        // this path, so the test looks only for the absence of "trust" and not at how the exchange
        // ended.
        RecordingDelegate delegate;
        URLRequest request;
        request.url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/plain-trust";
        RunRequest(request, delegate);
        EXPECT_EQ(delegate.events.end(), std::find(delegate.events.begin(), delegate.events.end(), "trust"))
            << Joined(delegate.events);
    }
}

TEST(URLLoading, UnsafeRequestHeadersFailBeforeAnythingIsSent)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write(LoopbackHttpServer::Response(200, "OK", "", ""));
    });
    // Line breaks would let a value or name add header lines of its own, and a NUL could cut the
    // text short. The explicit size of 3 keeps the bytes from the NUL onward, which a plain C
    // string would lose. The name with a space is refused because HTTP field names are tokens.
    const std::pair<std::string, std::string> headers[] = {
        {"X-A", "1\r\nX-Evil: 1"},
        {"X-A", "1\nX-Evil: 1"},
        {"X-A", std::string("1\0X", 3)},
        {"X-A", "caf\xC3"},         // cut short
        {"X-A", "\xC0\xAF"},        // overlong
        {"X-A", "\xED\xA0\x80"},    // surrogate
        {"X-Evil\r\nX", "1"},
        {"Bad Name", "1"},
    };
    for (const auto& header : headers)
    {
        // A new capture for every header, so that exactly one log line can be required for each
        // refusal.
        LogCapture log;
        RecordingDelegate delegate;
        URLRequest request;
        request.url = server.Url("/h");
        // Added to the vector directly, so the check being tested is the one made when the request
        // runs.
        request.headers.push_back(header);
        RunRequest(request, delegate);
        EXPECT_EQ("fail -1000", Joined(delegate.events)) << header.first;
        EXPECT_EQ(1u, log.lines.size());
    }
    // Checked once after the loop, since the same server stood ready for all the refused requests.
    EXPECT_TRUE(server.Requests().empty());
    // A valid UTF-8 value passes.
    RecordingDelegate delegate;
    URLRequest request;
    request.url = server.Url("/h");
    // Contains a two-byte and a four-byte sequence, so the check must accept well-formed UTF-8 and
    // not merely ASCII.
    request.headers.emplace_back("X-A", "caf\xC3\xA9 \xF0\x9F\x9A\x80");
    RunRequest(request, delegate);
    EXPECT_EQ("response 200, finish", Joined(delegate.events));
}

TEST(URLLoading, CancelStopsCallbacksAfterTheRunningOne)
{
    std::mutex lock;
    std::condition_variable changed;
    bool release = false;
    LoopbackHttpServer server([](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        // Announces 100000 bytes and sends 5, with the other 99995 after a pause. The pause lets
        // "first" arrive as a chunk of its own, on which the delegate then blocks.
        writer.Write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nfirst");
        writer.Stall(0.2);
        writer.Write(std::string(99995, 'r'));
    });
    // The first data callback blocks until the test has cancelled.
    class BlockingDelegate : public RecordingDelegate
    {
    public:
        // Pointers, because a local class cannot use the automatic variables of the function
        // around it. The test sets all three before the connection starts.
        std::mutex* gateLock = nullptr;
        std::condition_variable* gate = nullptr;
        bool* released = nullptr;
        bool inside = false;
        void DidReceiveData(URLConnection& connection, const uint8_t* bytes, size_t size) override
        {
            // Records the chunk first, under the base class's own lock, and only then blocks on
            // the separate gate. The test can thus cancel at a moment when the data is already
            // noted and the callback is still running.
            RecordingDelegate::DidReceiveData(connection, bytes, size);
            std::unique_lock<std::mutex> guard(*gateLock);
            inside = true;
            gate->notify_all();
            gate->wait(guard, [this] { return *released; });
        }
    } delegate;
    delegate.gateLock = &lock;
    delegate.gate = &changed;
    delegate.released = &release;
    OperationQueue queue("test.WebOperationQueue", 1);
    std::shared_ptr<URLConnection> connection;
    URLRequest request;
    request.url = server.Url("/slow");
    connection = URLConnection::Create(request, &delegate, &queue);
    connection->Start();
    {
        // Cancelling before the callback has been entered would suppress it, so the test waits for
        // `inside`, which is guarded by the gate's mutex.
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return delegate.inside; });
    }
    connection->Cancel();
    connection->Cancel();
    // `Cancel` has returned although the callback is still blocked, so the count is certain to be
    // 1 until `release` is set below.
    EXPECT_EQ(1, connection->CallbacksInFlight());
    {
        std::lock_guard<std::mutex> guard(lock);
        release = true;
        changed.notify_all();
    }
    connection->WaitForCallbacks();
    connection->WaitUntilDone();
    EXPECT_EQ(0, connection->CallbacksInFlight());
    EXPECT_EQ("response 200, data", Joined(delegate.events));
    // Successive chunks share one "data" event, so the event string alone would not reveal a
    // second chunk. The body does: it must hold only the bytes delivered before the cancel.
    EXPECT_EQ("first", delegate.body);
}

TEST(URLLoading, CancelBeforeStartKeepsTheConnectionUnstarted)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write(LoopbackHttpServer::Response(200, "OK", "", ""));
    });
    RecordingDelegate delegate;
    OperationQueue queue("test.WebOperationQueue", 1);
    URLRequest request;
    request.url = server.Url("/never");
    std::shared_ptr<URLConnection> connection = URLConnection::Create(request, &delegate, &queue);
    connection->Cancel();
    connection->Start();
    // Returns at once because the connection never started. The wait on the queue below makes sure
    // that no operation was added after all, before the delegate is read.
    connection->WaitUntilDone();
    queue.WaitUntilAllOperationsAreFinished();
    // The cancel is not reported as a failure either: there is no event of any kind.
    EXPECT_TRUE(delegate.events.empty());
    EXPECT_TRUE(server.Requests().empty());
}

TEST(URLLoading, FileUrlsAreReadWithoutHttpStatus)
{
    char path[] = "/tmp/dorod-url-loading-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(9, write(fd, "from disk", 9));
    close(fd);
    RecordingDelegate delegate;
    URLRequest request;
    request.url = std::string("file://") + path;
    RunRequest(request, delegate);
    // A file has no status line, so the code stays 0, while the length is known from the 9 bytes
    // written above.
    EXPECT_EQ("response 0, data, finish", Joined(delegate.events));
    ASSERT_EQ(1u, delegate.responses.size());
    EXPECT_FALSE(delegate.responses[0].isHTTP);
    EXPECT_EQ(9, delegate.responses[0].expectedContentLength);
    EXPECT_EQ("from disk", delegate.body);
    std::remove(path);
    // A second delegate, since events accumulate. The file has just been removed, so the same URL
    // now has to fail.
    RecordingDelegate missing;
    request.url = std::string("file://") + path;
    RunRequest(request, missing);
    EXPECT_EQ("fail -1100", Joined(missing.events));
}

// The reference resolution examples of RFC 3986, section 5.4: the engine's
// redirect logic resolves a relative "Location" through this. Two differ on
// purpose: libcurl's parser takes no URL without "//" after its scheme, so
// "g:h" and "http:g" (which it could not fetch either) do not resolve, and
// "//g" gets the root path "/" that normalisation adds.
TEST(URLLoading, ResolveMatchesTheRfcExamples)
{
    const char* base = "http://a/b/c/d;p?q";
    // "g" replaces the last segment "d;p" whole, while "?y" keeps it. In "g;x=1/../y" the ".."
    // removes the segment "g;x=1", parameter included. In "g?y/./x" the dots belong to the query
    // and stay as they are. Surplus ".." steps stop at the root.
    const std::pair<const char*, const char*> cases[] = {
        {"g:h", "(none)"},        {"g", "http://a/b/c/g"},       {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"}, {"/g", "http://a/g"},          {"//g", "http://g/"},
        {"?y", "http://a/b/c/d;p?y"}, {"g?y", "http://a/b/c/g?y"}, {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"}, {";x", "http://a/b/c/;x"},   {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},    {"..", "http://a/b/"},         {"../g", "http://a/b/g"},
        {"../..", "http://a/"},    {"../../g", "http://a/g"},     {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},    {"/../g", "http://a/g"},       {"g.", "http://a/b/c/g."},
        {"..g", "http://a/b/c/..g"}, {"./../g", "http://a/b/g"},  {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"}, {"g;x=1/../y", "http://a/b/c/y"}, {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"http:g", "(none)"},
    };
    // `value_or` turns a failed resolution into the text "(none)", so failures and results are
    // compared in the same way.
    for (const auto& c : cases)
        EXPECT_EQ(URL::Resolve(base, c.first).value_or("(none)"), c.second) << c.first;
    // A base that is not an absolute URL fails the call, even with a reference that is fine in
    // itself.
    EXPECT_FALSE(URL::Resolve("relative/base", "g").has_value());
}

TEST(URLLoading, AsynchronousSendAnswersOnTheQueueWithResponseBodyOrError)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write(LoopbackHttpServer::Response(404, "Not Found", "", "gone"));
    });
    // A server is started only to obtain a free port and is destroyed at the end of the block.
    // Nothing listens there afterwards, so a connection is refused and maps to -1004.
    int closedPort = 0;
    {
        LoopbackHttpServer closed([](const LoopbackHttpRequest&, LoopbackHttpWriter&) {});
        closedPort = closed.Port();
    }
    // The 404 counts as a completed exchange: the handler gets a null error together with the
    // status and body. Only a transfer that breaks down reports an error.
    const struct
    {
        std::string url;
        std::string answer;
    } cases[] = {
        {server.Url("/a"), "404 gone"},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", "error -1004"},
    };
    for (const auto& entry : cases)
    {
        OperationQueue queue("test.AsyncQueue", 1);
        std::mutex lock;
        std::condition_variable changed;
        std::string answer;
        std::thread::id answeredOn;
        URLRequest request;
        request.url = entry.url;
        URLConnection::CustomSendAsynchronousRequest(
            request, queue, [&](const URLResponse& response, const std::string& data, const URLError* error) {
                // Both results are stored under the lock before the notify, so the waiting test
                // sees them together.
                std::lock_guard<std::mutex> guard(lock);
                answer = error != nullptr ? "error " + std::to_string(error->code)
                                          : std::to_string(response.statusCode) + " " + data;
                answeredOn = std::this_thread::get_id();
                changed.notify_all();
            });
        std::unique_lock<std::mutex> guard(lock);
        // Testing `answer` covers a handler that ran before this wait began as well as a spurious
        // wakeup; both possible answers are non-empty text.
        changed.wait(guard, [&] { return !answer.empty(); });
        EXPECT_EQ(entry.answer, answer) << entry.url;
        EXPECT_NE(std::this_thread::get_id(), answeredOn);
    }
}
