#include "Classes/Dorod/WWWConnection.h"
#include "Platform/URLLoading/OperationQueue.h"
#include "Platform/WebConnection/Testing/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// What one connection reported, in order.
struct WWWRecorder
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> events;
    std::vector<std::string> headerBlocks;
    std::vector<uint64_t> lengths;
    std::string body;
    // Set: the first data report waits here until released.
    bool holdData = false;
    bool dataEntered = false;
    bool dataReleased = false;
    std::atomic<bool>* destroyReturned = nullptr;
    bool destroyReturnedDuringCallback = false;

    void Note(const std::string& event)
    {
        std::lock_guard<std::mutex> guard(lock);
        events.push_back(event);
        changed.notify_all();
    }
    std::string Joined()
    {
        std::lock_guard<std::mutex> guard(lock);
        std::string text;
        for (const std::string& event : events)
            text += (text.empty() ? "" : ", ") + event;
        return text;
    }
};

WWWRecorder& RecorderOf(void* userData)
{
    return *static_cast<WWWRecorder*>(userData);
}

void WWWTestResponseError(void* userData, int64_t status, const char* text)
{
    RecorderOf(userData).Note("error " + std::to_string(status) + " " + text);
}

void WWWTestResponse(void* userData, int64_t status, uint64_t length, const char* block)
{
    WWWRecorder& recorder = RecorderOf(userData);
    {
        std::lock_guard<std::mutex> guard(recorder.lock);
        recorder.headerBlocks.push_back(block != nullptr ? block : "(null)");
        recorder.lengths.push_back(length);
    }
    recorder.Note("response " + std::to_string(status));
}

void WWWTestReceivedData(void* userData, const void* bytes, size_t size, uint64_t length)
{
    WWWRecorder& recorder = RecorderOf(userData);
    std::unique_lock<std::mutex> guard(recorder.lock);
    recorder.lengths.push_back(length);
    recorder.body.append(static_cast<const char*>(bytes), size);
    if (recorder.events.empty() || recorder.events.back() != "data")
        recorder.events.push_back("data");
    if (recorder.holdData && !recorder.dataEntered)
    {
        recorder.dataEntered = true;
        recorder.changed.notify_all();
        recorder.changed.wait(guard, [&] { return recorder.dataReleased; });
        guard.unlock();
        std::this_thread::yield();
        guard.lock();
        recorder.destroyReturnedDuringCallback = recorder.destroyReturned != nullptr && recorder.destroyReturned->load();
    }
}

void WWWTestFailed(void* userData, int32_t code, const char*)
{
    RecorderOf(userData).Note("failed " + std::to_string(code));
}

void WWWTestFinished(void* userData)
{
    RecorderOf(userData).Note("finished");
}

void WWWTestSentData(void*, uint64_t, uint64_t) {}

const DorodWWWReportCallbacks kWWWTestCallbacks = {&WWWTestResponseError, &WWWTestResponse, &WWWTestReceivedData,
                                                   &WWWTestFailed,        &WWWTestFinished, &WWWTestSentData};

// Plain notices and error lines of the connection layer.
struct WWWLogCapture
{
    std::mutex lock;
    std::vector<std::string> notices, errors;
    WWWLogCapture()
    {
        SetURLLoadingNoticeHandler([this](const std::string& line) {
            std::lock_guard<std::mutex> guard(lock);
            notices.push_back(line);
        });
        SetURLLoadingLogHandler([this](const std::string& line) {
            std::lock_guard<std::mutex> guard(lock);
            errors.push_back(line);
        });
    }
    ~WWWLogCapture()
    {
        SetURLLoadingNoticeHandler(nullptr);
        SetURLLoadingLogHandler(nullptr);
    }
};

// Answers whatever arrives first (a TLS hello included) with a plain 400 and
// closes, as an HTTP server does.
class WWWPlainPeer
{
public:
    WWWPlainPeer()
    {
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
            const int fd = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return;
            const char reply[] = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            (void)send(fd, reply, sizeof(reply) - 1, MSG_NOSIGNAL);
            shutdown(fd, SHUT_RDWR);
            close(fd);
        });
    }
    ~WWWPlainPeer()
    {
        shutdown(m_Listener, SHUT_RDWR);
        m_Thread.join();
        close(m_Listener);
    }
    int Port() const { return m_Port; }

private:
    int m_Listener = -1;
    int m_Port = 0;
    std::thread m_Thread;
};

// A TLS server on 127.0.0.1 with a self-signed certificate for 127.0.0.1,
// made at start: it completes one handshake if the client lets it and then
// answers 200.
class WWWSelfSignedTlsPeer
{
public:
    WWWSelfSignedTlsPeer()
    {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* certificate = X509_new();
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(certificate, name);
        X509_sign(certificate, key, EVP_sha256());
        m_Context = SSL_CTX_new(TLS_server_method());
        if (key == nullptr || m_Context == nullptr || SSL_CTX_use_certificate(m_Context, certificate) != 1 ||
            SSL_CTX_use_PrivateKey(m_Context, key) != 1)
            std::abort();
        X509_free(certificate);
        EVP_PKEY_free(key);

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
            const int fd = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return;
            SSL* ssl = SSL_new(m_Context);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) == 1)
            {
                m_Handshakes.fetch_add(1);
                const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                SSL_write(ssl, reply, static_cast<int>(sizeof(reply) - 1));
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            ERR_clear_error();
            shutdown(fd, SHUT_RDWR);
            close(fd);
        });
    }
    ~WWWSelfSignedTlsPeer()
    {
        shutdown(m_Listener, SHUT_RDWR);
        m_Thread.join();
        close(m_Listener);
        SSL_CTX_free(m_Context);
    }
    int Port() const { return m_Port; }
    int Handshakes() const { return m_Handshakes.load(); }

private:
    SSL_CTX* m_Context = nullptr;
    int m_Listener = -1;
    int m_Port = 0;
    std::atomic<int> m_Handshakes{0};
    std::thread m_Thread;
};

void WWWTestHandler(const LoopbackHttpRequest& request, LoopbackHttpWriter& writer)
{
    const std::string& target = request.target;
    const std::string* authorization = request.Find("Authorization");
    if (target.rfind("/auth-once", 0) == 0 || target.rfind("/auth-always", 0) == 0)
    {
        const bool good = authorization != nullptr && *authorization == "Basic dXNlcjpzZWNyZXQ="; // user:secret
        if (good && target.rfind("/auth-once", 0) == 0)
            writer.Write(LoopbackHttpServer::Response(200, "OK", "", "welcome"));
        else
            writer.Write(LoopbackHttpServer::Response(401, "Unauthorized", "WWW-Authenticate: Basic realm=\"r\"\r\n",
                                                      "no"));
    }
    else if (target == "/redirect")
        writer.Write(LoopbackHttpServer::Response(301, "Moved", "Location: next?a=1\r\n", "moved"));
    else if (target == "/missing")
        writer.Write(LoopbackHttpServer::Response(404, "Not Found", "X-Twice: 1\r\nX-Twice: 2\r\n", "nope"));
    else if (target == "/nolength")
        writer.Write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nstreamed");
    else if (target == "/slow")
    {
        if (writer.Write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nab"))
            writer.Stall(10);
    }
    else
        writer.Write(LoopbackHttpServer::Response(200, "OK", "", request.body));
}

struct WWWFixture : ::testing::Test
{
    LoopbackHttpServer server{&WWWTestHandler};
    void SetUp() override { DorodSetWWWReportCallbacks(&kWWWTestCallbacks); }
    void TearDown() override { DorodSetWWWReportCallbacks(nullptr); }

    // One request through the plain functions, as the engine's transport
    // makes it; the start returns once the connection is done.
    void Run(WWWRecorder& recorder, const std::string& url, const char* method = "GET",
             const std::vector<std::pair<std::string, std::string>>& headers = {}, const char* body = nullptr,
             uint32_t length = 0)
    {
        DorodWWWHeaderDictionary* dictionary = nullptr;
        if (!headers.empty())
        {
            dictionary = DorodCreateHeaderDictionary(headers.size());
            for (const auto& header : headers)
                DorodSetHeaderValue(dictionary, header.first.c_str(), header.second.c_str());
        }
        DorodWWWConnectionDelegate* delegate = DorodCreateWWWConnectionDelegate(&recorder, method, dictionary, url.c_str());
        ASSERT_NE(nullptr, delegate);
        DorodStartWWWConnection(delegate, body, length, true, 30);
        DorodWaitForWWWConnection(delegate); // at once: already done
        DorodDestroyWWWConnection(delegate);
    }
};

std::vector<std::string> g_WWWAssertions;
void WWWTestAssertionHandler(const char* message)
{
    g_WWWAssertions.push_back(message);
}

// A delegate class of the tests: notes the timeout of the request it sends.
std::atomic<double> g_WWWSeenTimeout{0.0};
class WWWTimeoutNotingDelegate : public DorodWWWConnectionDelegate
{
public:
    using DorodWWWConnectionDelegate::DorodWWWConnectionDelegate;
    void DidReceiveResponse(URLConnection& connection, const URLResponse& response) override
    {
        g_WWWSeenTimeout.store(connection.OriginalRequest().timeoutInterval);
        DorodWWWConnectionDelegate::DidReceiveResponse(connection, response);
    }
};
} // namespace

TEST_F(WWWFixture, RequestsReportInTheEnginesOrder)
{
    const std::string port = std::to_string(server.Port());
    const struct
    {
        std::string url;
        std::string events;
        std::string body;
        size_t requests;
    } cases[] = {
        // The URL's credentials answer the first challenge only.
        {"http://user:secret@127.0.0.1:" + port + "/auth-once?x=1#frag", "response 200, data, finished", "welcome", 2},
        {"http://user:secret@127.0.0.1:" + port + "/auth-always", "failed -1012, finished", "", 2},
        {"http://user:@127.0.0.1:" + port + "/auth-once", "failed -1012, finished", "", 1},
        {"http://127.0.0.1:" + port + "/auth-once", "failed -1012, finished", "", 1},
        // A manual redirect: the 3xx with no body and no finished report.
        {"http://127.0.0.1:" + port + "/redirect", "response 301", "", 1},
        {"http://127.0.0.1:" + port + "/missing", "error 404 not found, response 404, data, finished", "nope", 1},
        {"http://127.0.0.1:" + port + "/nolength", "response 200, data, finished", "streamed", 1},
        // A URL text that does not parse still wakes the waiter.
        {"not a url", "failed -1000, finished", "", 0},
    };
    for (const auto& entry : cases)
    {
        const size_t before = server.Requests().size();
        WWWRecorder recorder;
        Run(recorder, entry.url);
        EXPECT_EQ(entry.events, recorder.Joined()) << entry.url;
        EXPECT_EQ(entry.body, recorder.body) << entry.url;
        EXPECT_EQ(entry.requests, server.Requests().size() - before) << entry.url;
    }
    const std::vector<LoopbackHttpRequest> seen = server.Requests();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ("/auth-once?x=1", seen[0].target); // no user part, no fragment on the wire
    EXPECT_EQ(nullptr, seen[0].Find("Authorization"));
    ASSERT_NE(nullptr, seen[1].Find("Authorization"));
}

TEST_F(WWWFixture, ResponseReportsCarryTheHeaderBlockAndTheLengthRule)
{
    const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
    {
        WWWRecorder recorder;
        Run(recorder, base + "/redirect");
        ASSERT_EQ(1u, recorder.headerBlocks.size());
        EXPECT_EQ("Status: HTTP/1.1 301 moved permanently\nLocation: " + base + "/next?a=1\nContent-Length: 5\n",
                  recorder.headerBlocks[0]);
        EXPECT_EQ(std::vector<uint64_t>{0}, recorder.lengths); // a 3xx has no expected length
    }
    {
        WWWRecorder recorder;
        Run(recorder, base + "/missing");
        ASSERT_EQ(1u, recorder.headerBlocks.size());
        EXPECT_EQ("Status: HTTP/1.1 404 not found\nX-Twice: 1\nX-Twice: 2\nContent-Length: 4\n",
                  recorder.headerBlocks[0]);
        EXPECT_EQ((std::vector<uint64_t>{4, 4}), recorder.lengths);
    }
    {
        WWWRecorder recorder;
        Run(recorder, base + "/nolength");
        EXPECT_EQ((std::vector<uint64_t>{0, 0}), recorder.lengths);
    }
}

TEST_F(WWWFixture, AFileUrlIsReadAsAResponseWithoutHeaders)
{
    char path[] = "/tmp/dorod-www-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(4, write(fd, "disk", 4));
    close(fd);
    WWWRecorder recorder;
    Run(recorder, std::string("file://") + path);
    unlink(path);
    EXPECT_EQ("response 200, data, finished", recorder.Joined());
    EXPECT_EQ("disk", recorder.body);
    // Not HTTP: no header block and no length of an earlier response.
    EXPECT_EQ(std::vector<std::string>{"(null)"}, recorder.headerBlocks);
    EXPECT_EQ((std::vector<uint64_t>{0, 0}), recorder.lengths);
}

TEST_F(WWWFixture, BodiesAndHeadersReachTheServerAsGiven)
{
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/echo";
    {
        WWWRecorder recorder;
        Run(recorder, url, "POST", {{"X-Same", "first"}, {"x-same", "second"}}, "hello", 5);
        EXPECT_EQ("hello", recorder.body);
    }
    {
        WWWRecorder recorder;
        Run(recorder, url, "GET", {}, "ignored", 0); // a zero length sends no body
    }
    const std::vector<LoopbackHttpRequest> seen = server.Requests();
    ASSERT_EQ(2u, seen.size());
    ASSERT_NE(nullptr, seen[0].Find("Content-Length"));
    EXPECT_EQ("5", *seen[0].Find("Content-Length"));
    size_t same = 0;
    for (const auto& header : seen[0].headers)
        same += header.first == "X-Same" || header.first == "x-same";
    EXPECT_EQ(1u, same);
    ASSERT_NE(nullptr, seen[0].Find("X-Same"));
    EXPECT_EQ("second", *seen[0].Find("X-Same"));
    EXPECT_EQ(nullptr, seen[1].Find("Content-Length"));
    EXPECT_EQ("", seen[1].body);
}

TEST_F(WWWFixture, UnsafeHeadersAndTlsFailuresAreReportedAndLogged)
{
    WWWLogCapture log;
    {
        WWWRecorder recorder;
        Run(recorder, "http://127.0.0.1:" + std::to_string(server.Port()) + "/echo", "GET",
            {{"X-A", "1\r\nX-Injected: 1"}});
        EXPECT_EQ("failed -1000, finished", recorder.Joined());
        EXPECT_TRUE(server.Requests().empty());
    }
    {
        // An https URL to a plain HTTP server: the TLS handshake fails.
        WWWPlainPeer peer;
        WWWRecorder recorder;
        Run(recorder, "https://127.0.0.1:" + std::to_string(peer.Port()) + "/echo");
        EXPECT_EQ("failed -1200, finished", recorder.Joined());
    }
    std::lock_guard<std::mutex> guard(log.lock);
    EXPECT_FALSE(log.errors.empty());
}

TEST_F(WWWFixture, PlainHttpNoticeForHttpInAnyCase)
{
    const struct
    {
        const char* url;
        bool notice;
    } cases[] = {
        {"http://example.com/a", true},
        {"HTTP://example.com/a", true},
        {"https://example.com/a", false},
        {"file:///tmp/a", false},
    };
    for (const auto& entry : cases)
    {
        WWWLogCapture log;
        WWWRecorder recorder;
        DorodWWWConnectionDelegate* delegate = DorodCreateWWWConnectionDelegate(&recorder, "GET", nullptr, entry.url);
        ASSERT_NE(nullptr, delegate);
        DorodDestroyWWWConnection(delegate); // never started
        std::lock_guard<std::mutex> guard(log.lock);
        EXPECT_EQ(entry.notice ? std::vector<std::string>{kDorodWWWPlainHttpNotice} : std::vector<std::string>{},
                  log.notices)
            << entry.url;
    }
}

TEST_F(WWWFixture, CancelBeforeStartNeverStartsAndWaitReturnsAtOnce)
{
    WWWRecorder recorder;
    DorodWWWConnectionDelegate* delegate = DorodCreateWWWConnectionDelegate(
        &recorder, "GET", nullptr, ("http://127.0.0.1:" + std::to_string(server.Port()) + "/echo").c_str());
    ASSERT_NE(nullptr, delegate);
    DorodCancelWWWConnection(delegate);
    DorodWaitForWWWConnection(delegate);
    DorodStartWWWConnection(delegate, nullptr, 0, true, 30);
    EXPECT_FALSE(delegate->Connection() != nullptr && delegate->Connection()->CallbacksInFlight() != 0);
    DorodDestroyWWWConnection(delegate);
    EXPECT_EQ("", recorder.Joined());
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WWWFixture, SignalBeforeWaitWakesEveryWaiter)
{
    WWWRecorder recorder;
    DorodWWWConnectionDelegate* delegate = DorodCreateWWWConnectionDelegate(&recorder, "GET", nullptr, "http://x.invalid/");
    ASSERT_NE(nullptr, delegate);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            DorodWaitForWWWConnection(delegate);
            ++woken;
        });
    DorodWWWConnectionSignalDone(delegate);
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(3, woken.load());
    DorodWaitForWWWConnection(delegate); // after the signal: at once
    DorodDestroyWWWConnection(delegate);
}

TEST_F(WWWFixture, DestroyWaitsForARunningReportAfterACancel)
{
    WWWRecorder recorder;
    std::atomic<bool> destroyReturned{false};
    recorder.holdData = true;
    recorder.destroyReturned = &destroyReturned;
    DorodWWWConnectionDelegate* delegate = DorodCreateWWWConnectionDelegate(
        &recorder, "GET", nullptr, ("http://127.0.0.1:" + std::to_string(server.Port()) + "/slow").c_str());
    ASSERT_NE(nullptr, delegate);
    std::thread engine([&] { DorodStartWWWConnection(delegate, nullptr, 0, true, 30); });
    {
        std::unique_lock<std::mutex> guard(recorder.lock);
        recorder.changed.wait(guard, [&] { return recorder.dataEntered; });
    }
    DorodCancelWWWConnection(delegate); // does not wait: the start returns
    engine.join();
    std::thread destroyer([&] {
        DorodDestroyWWWConnection(delegate);
        destroyReturned.store(true);
    });
    {
        std::lock_guard<std::mutex> guard(recorder.lock);
        recorder.dataReleased = true;
        recorder.changed.notify_all();
    }
    destroyer.join();
    std::lock_guard<std::mutex> guard(recorder.lock);
    EXPECT_FALSE(recorder.destroyReturnedDuringCallback);
    ASSERT_FALSE(recorder.events.empty());
    EXPECT_EQ("data", recorder.events.back()); // nothing reported after the cancel
}

TEST_F(WWWFixture, ClassSettingsChooseTheDelegateAndTheProvider)
{
    DorodRegisterWWWClass("WWWTimeoutNotingDelegate",
                          {[](const std::string& url, void* userData) -> DorodWWWConnectionDelegate* {
                               return new WWWTimeoutNotingDelegate(url, userData);
                           },
                           nullptr});
    DorodRegisterWWWClass("WWWNotAProvider", {});
    DorodSetWWWAssertionHandler(&WWWTestAssertionHandler);
    g_WWWAssertions.clear();
    WWWRecorder recorder;

    DorodSetWWWConnectionDelegateClassName("NoSuchDelegateClass");
    EXPECT_EQ(nullptr, DorodCreateWWWConnectionDelegate(&recorder, "GET", nullptr, "https://example.com/"));
    DorodSetWWWConnectionDelegateClassName("WWWTimeoutNotingDelegate");
    DorodSetWWWRequestProviderClassName("WWWNotAProvider");
    EXPECT_EQ(nullptr, DorodCreateWWWConnectionDelegate(&recorder, "GET", nullptr, "https://example.com/"));
    DorodSetWWWRequestProviderClassName(nullptr);
    EXPECT_EQ((std::vector<std::string>{"You MUST subclass DorodWWWConnectionDelegate",
                                        "You MUST implement DorodWWWRequestProvider protocol"}),
              g_WWWAssertions);

    // The engine's -1 timeout is no limit.
    DorodWWWConnectionDelegate* delegate = DorodCreateWWWConnectionDelegate(
        &recorder, "GET", nullptr, ("http://127.0.0.1:" + std::to_string(server.Port()) + "/echo").c_str());
    ASSERT_NE(nullptr, delegate);
    EXPECT_NE(nullptr, dynamic_cast<WWWTimeoutNotingDelegate*>(delegate));
    DorodStartWWWConnection(delegate, nullptr, 0, true, UINT64_MAX);
    DorodDestroyWWWConnection(delegate);
    EXPECT_EQ("response 200, finished", recorder.Joined());
    EXPECT_DOUBLE_EQ(1.8446744073709552e19, g_WWWSeenTimeout.load());

    DorodSetWWWConnectionDelegateClassName(nullptr);
    DorodSetWWWAssertionHandler(nullptr);
}

TEST_F(WWWFixture, ASelfSignedCertificateIsRefusedByEveryDelegate)
{
    WWWLogCapture log;
    for (const char* delegateClass : {"DorodWWWConnectionDelegate", "DorodWWWConnectionSelfSignedCertDelegate"})
    {
        WWWSelfSignedTlsPeer peer;
        DorodSetWWWConnectionDelegateClassName(delegateClass);
        WWWRecorder recorder;
        Run(recorder, "https://127.0.0.1:" + std::to_string(peer.Port()) + "/");
        DorodSetWWWConnectionDelegateClassName(nullptr);
        EXPECT_EQ("failed -1202, finished", recorder.Joined()) << delegateClass;
        EXPECT_EQ(0, peer.Handshakes()) << delegateClass;
    }
    // The peer itself is sound: a client that skips the evaluation gets
    // through, so the refusals above are the certificate's.
    WWWSelfSignedTlsPeer peer;
    CURL* curl = curl_easy_init();
    const std::string url = "https://127.0.0.1:" + std::to_string(peer.Port()) + "/";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
    EXPECT_EQ(CURLE_OK, curl_easy_perform(curl));
    curl_easy_cleanup(curl);
    EXPECT_EQ(1, peer.Handshakes());
}

TEST(WWWConnection, ChallengesAndServerTrust)
{
    OperationQueue queue("test.Challenges", 1);
    std::shared_ptr<URLConnection> connection = URLConnection::Create(URLRequest{}, nullptr, &queue);
    URLAuthenticationChallenge basic;
    basic.authenticationMethod = "NSURLAuthenticationMethodHTTPBasic";
    URLAuthenticationChallenge trust;
    trust.authenticationMethod = kURLServerTrustMethod;

    DorodWWWConnectionDelegate plain("https://u:p@example.com/", nullptr);
    DorodWWWConnectionSelfSignedCertDelegate selfSigned("https://u:p@example.com/", nullptr);
    for (DorodWWWConnectionDelegate* delegate : {&plain, static_cast<DorodWWWConnectionDelegate*>(&selfSigned)})
    {
        // Server trust: the standard evaluation, and no retry counted.
        EXPECT_EQ(URLChallengeAnswer::kPerformDefaultHandling, delegate->DidReceiveChallenge(*connection, trust).kind);
        const URLChallengeAnswer first = delegate->DidReceiveChallenge(*connection, basic);
        EXPECT_EQ(URLChallengeAnswer::kUseCredential, first.kind);
        EXPECT_EQ("u", first.user);
        EXPECT_EQ("p", first.password);
        EXPECT_EQ(URLChallengeAnswer::kCancel, delegate->DidReceiveChallenge(*connection, basic).kind);
        EXPECT_EQ(2, delegate->RetryCount());
    }
    URLChallengeAnswer answer;
    EXPECT_TRUE(selfSigned.HandleAuthenticationChallenge(*connection, trust, answer));
    EXPECT_EQ(URLChallengeAnswer::kPerformDefaultHandling, answer.kind);
    EXPECT_FALSE(plain.HandleAuthenticationChallenge(*connection, trust, answer));
}

TEST(WWWConnection, QueuesAreMadeOnceWithTheirLimits)
{
    const int processors = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    OperationQueue& web = DorodWWWWebQueue();
    OperationQueue& file = DorodWWWFileQueue();
    EXPECT_EQ(&web, &DorodWWWWebQueue());
    EXPECT_EQ(5 * processors, web.MaxConcurrentOperationCount());
    EXPECT_EQ(processors, file.MaxConcurrentOperationCount());
    const std::string webSuffix = ".WebOperationQueue", fileSuffix = ".FileOperationQueue";
    EXPECT_EQ(webSuffix, web.Name().substr(web.Name().size() - webSuffix.size()));
    EXPECT_EQ(fileSuffix, file.Name().substr(file.Name().size() - fileSuffix.size()));
}
