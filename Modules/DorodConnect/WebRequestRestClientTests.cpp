/*
 * Drives the REST client and its upload and download handlers, partly by direct calls and partly
 * against a loopback HTTP server. The networked tests share a fixture that brings up the file
 * system, the job system and the web request module, and they move a request forward by draining
 * the main thread's queue. Response bytes reach the receiver on a worker while the test looks on,
 * so the probe receiver guards its data with a mutex. The post data and the receiver are borrowed
 * by the client: they must outlive it, or the request must be aborted before they go.
 */
#include "Modules/DorodConnect/WebRequestRestClient.h"

#include "Modules/DorodWebRequest/DorodWebRequest.h"
#include "Modules/DorodWebRequest/DorodWebRequestManager.h"
#include "Modules/DorodWebRequest/Internal/WebRequestAllocation.h"
#include "Platform/WebConnection/Testing/LoopbackHttpServer.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/BackgroundWorker.h"
#include "Runtime/Threads/JobSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace DorodEngine::CloudWebService;

namespace
{
// Counts what reaches it and takes at most `limit` bytes of each piece.
class RestProbeDownloader : public RestDownloader
{
public:
    // Stores the whole piece before answering, so Body() shows what was forwarded even when the
    // answer admits to less. With limit 1, a piece of 4 bytes adds 4 to the body and returns 1.
    size_t OnData(const void* bytes, size_t length) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        body.append(static_cast<const char*>(bytes), length);
        return std::min(length, limit);
    }
    void OnContentLength(uint64_t length) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        contentLength = length;
    }
    // Returns a copy made under the lock, so a test can poll it while the worker is still
    // appending.
    std::string Body()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return body;
    }
    std::mutex mutex;
    std::string body;
    uint64_t contentLength = 0;
    // The default of 1 makes a partial take the normal answer. Tests that compare a transferred
    // body raise it to 1 << 20 (1048576), so that a whole piece is taken.
    size_t limit = 1;
};

// The temporary stream closes at the end of the statement, so the text is in the file when the
// function returns.
void WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string too, since the stream then yields no
// characters.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class RestClientTest : public testing::Test
{
protected:
    // Runs once for the suite, in the order of dependence: the web request module comes last
    // because its requests run as jobs.
    static void SetUpTestSuite()
    {
        CreateFileSystem();
        InitializeJobSystem(2);
        InitializeDorodWebRequestModule();
    }
    // Undoes the set-up in reverse, so the module is gone before the job system and the file
    // system are.
    static void TearDownTestSuite()
    {
        CleanupDorodWebRequestModule();
        ShutdownJobSystem();
        DestroyJobSystem();
        DestroyFileSystem();
    }
    // Runs the main thread's queue until the client is done (at most 20 s).
    static bool Wait(IRestClient& client)
    {
        // Sleeping alone would not do: a redirect is resolved by a callback on the main thread,
        // and the request stays paused until that callback has run.
        for (int i = 0; i < 20000 && !client.IsDone(); ++i)
        {
            GetBackgroundWorker()->RunMainThreadCallbacks();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One more pass runs what was queued after the loop's last drain, and the result is asked
        // for again afterwards.
        GetBackgroundWorker()->RunMainThreadCallbacks();
        return client.IsDone();
    }
};
} // namespace

TEST(WebRequestUploadHandler, ReadsTheCallersBytesInPlace)
{
    // Each byte equals its own index, so a read from the wrong offset shows up in the comparison.
    const uint8_t body[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case
    {
        // `skip` bytes are read first to move the position. `expected` counts bytes, not elements,
        // or holds the failure marker.
        const uint8_t* data;
        uint64_t size;
        uint64_t skip;
        size_t elementSize;
        size_t count;
        size_t expected;
    };
    // The first row shows that the result is not rounded to whole elements: 4 * 3 = 12 bytes are
    // asked for, 10 - 4 = 6 are left, and 6 come back although that is one and a half elements.
    // Reading at the end gives 0, which is distinct from kReadFailed.
    const Case cases[] = {
        {body, 10, 4, 4, 3, 6},                                   // 12 asked, 6 left
        {body, 10, 0, 2, 2, 4},                                   // 4 asked
        {body, 10, 10, 1, 5, 0},                                  // at the end
        {nullptr, 0, 0, 1, 5, UploadHandler::kReadFailed},         // no data
        {body, 10, 0, 0, 5, UploadHandler::kReadFailed},           // size 0
    };
    for (const Case& c : cases)
    {
        WebRequestUploadHandler handler(c.data, c.size);
        uint8_t skipped[16];
        if (c.skip != 0)
        {
            // Elements of size 1 make the byte count and the element count the same, so the skip
            // lands exactly at c.skip.
            ASSERT_EQ(handler.ReadData(skipped, 1, c.skip), c.skip);
        }
        uint8_t out[16] = {};
        EXPECT_EQ(handler.ReadData(out, c.elementSize, c.count), c.expected) << c.skip << " " << c.count;
        // kReadFailed is a marker, not a length. Passing it to memcmp would read far past both
        // buffers.
        if (c.expected != 0 && c.expected != UploadHandler::kReadFailed)
        {
            EXPECT_EQ(std::memcmp(out, body + c.skip, c.expected), 0);
        }
    }
    WebRequestUploadHandler handler(body, 10);
    EXPECT_EQ(handler.GetData(), body);
    uint8_t out[4];
    // One element of 4 bytes out of 10 leaves 6, counts 4 as sent and gives a progress of 4 / 10 =
    // 0.4.
    handler.ReadData(out, 4, 1);
    EXPECT_EQ(handler.GetRemaining(), 6u);
    EXPECT_EQ(handler.GetBytesSent(), 4u);
    EXPECT_FLOAT_EQ(handler.GetProgress(), 0.4f);
    // Rewinding makes the whole body readable again, which a request relies on when it has to send
    // the body a second time.
    handler.Rewind();
    EXPECT_EQ(handler.GetRemaining(), 10u);
    // A body of size 0 counts as fully sent, so the progress is 1 rather than the result of 0 / 0.
    EXPECT_FLOAT_EQ(WebRequestUploadHandler(body, 0).GetProgress(), 1.0f);
}

TEST(WebRequestDownloadHandler, ForwardsEveryByteAndIgnoresAllOnceDetached)
{
    RestProbeDownloader target;
    // The handler is created with a reference that the test owns and gives back through Release at
    // the end. The receiver lives on the stack and is merely borrowed.
    WebRequestDownloadHandler* handler = WebRequestNew<WebRequestDownloadHandler>(&target);
    EXPECT_FLOAT_EQ(handler->GetProgress(), 0.5f); // no length yet
    // The receiver takes one byte of each piece; the handler reports all taken.
    EXPECT_EQ(handler->ReceiveData("abcd", 4), 4u);
    handler->ReceiveContentLength(8);
    EXPECT_EQ(target.contentLength, 8u);
    // This is now a real ratio, 4 of 8 bytes, which happens to equal the placeholder given before
    // the length was known.
    EXPECT_FLOAT_EQ(handler->GetProgress(), 0.5f);
    EXPECT_EQ(handler->GetDataSize(), 4u);
    // The bytes are passed on to the receiver, so the handler has no buffer of its own to hand
    // out.
    EXPECT_EQ(handler->GetData(), nullptr);
    handler->CompleteContent();
    EXPECT_TRUE(target.IsDone());
    EXPECT_FALSE(target.HasError());
    EXPECT_FLOAT_EQ(handler->GetProgress(), 1.0f);
    // Clears the done flag, so that a completion reaching the receiver after the detach below
    // would be noticed.
    target.Reset();
    EXPECT_FALSE(target.IsDone());

    handler->Detach();
    // A detached handler reports 0 bytes taken, where before it reported the full piece. The abort
    // and completion that follow must leave the receiver's flag and body alone.
    EXPECT_EQ(handler->ReceiveData("efgh", 4), 0u);
    handler->OnAbort();
    handler->CompleteContent();
    EXPECT_FALSE(target.IsDone());
    EXPECT_EQ(target.Body(), "abcd");
    handler->Release();
}

TEST_F(RestClientTest, PostSendsTheHeadersAndTheBorrowedBody)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write(LoopbackHttpServer::Response(201, "Created", "ETAG: \"v1\"\r\nX-Seen: yes\r\n", "answer"));
    });
    const std::string body = "{\"type\":\"appStart\"}";
    RestProbeDownloader downloader;
    downloader.limit = 1 << 20;
    WebRequestRestClient client;
    client.SetUrl(core::string(server.Url("/v1/events").c_str()));
    // The client reads these bytes in place. `body` is declared before the client and so is
    // destroyed after it.
    client.SetPostData(body.data(), body.size());
    client.SetDownloader(&downloader);
    client.SetRequestHeader(core::string("Content-Type"), core::string("application/json"));
    // Another spelling replaces the pair but not the upload's content type.
    client.SetRequestHeader(core::string("content-type"), core::string("text/plain"));
    client.SetRequestHeader(core::string("event_count"), core::string("1"));
    // The space makes this an invalid header name. The pair is dropped while the request still
    // goes out, as the server's view confirms at the end.
    client.SetRequestHeader(core::string("Bad Name"), core::string("dropped by validation"));
    // Request headers are found whatever the case of the name, and the value is that of the latest
    // spelling.
    ASSERT_NE(client.GetRequestHeader("CONTENT-TYPE"), nullptr);
    EXPECT_STREQ(client.GetRequestHeader("Content-Type")->c_str(), "text/plain");
    EXPECT_EQ(client.GetResponseCode(), 0u);
    client.Post();
    ASSERT_NE(client.GetRequest()->GetUploadHandler(), nullptr);
    // The handler keeps the first type it was given. The request falls back on it when its own
    // headers hold no Content-Type.
    EXPECT_STREQ(client.GetRequest()->GetUploadHandler()->GetContentType().c_str(), "application/json");
    ASSERT_TRUE(Wait(client));
    EXPECT_TRUE(downloader.IsDone());
    EXPECT_FALSE(downloader.HasError());
    EXPECT_EQ(downloader.Body(), "answer");
    EXPECT_EQ(client.GetResponseCode(), 201u);
    ASSERT_NE(client.GetResponseHeader("X-Seen"), nullptr);
    // Absent under the name given: found under its upper-case form.
    ASSERT_NE(client.GetResponseHeader("etag"), nullptr);
    EXPECT_STREQ(client.GetResponseHeader("etag")->c_str(), "\"v1\"");

    const std::vector<LoopbackHttpRequest> seen = server.Requests();
    // Exactly one exchange is expected, so a repeated or split request would fail here before the
    // contents are compared.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/v1/events");
    EXPECT_EQ(seen[0].body, body);
    ASSERT_NE(seen[0].Find("event_count"), nullptr);
    EXPECT_EQ(*seen[0].Find("event_count"), "1");
    EXPECT_EQ(seen[0].Find("Bad Name"), nullptr);
}

TEST_F(RestClientTest, RedirectKeepsTheFirstHeadersAndTheFinalStatus)
{
    // Both answers carry X-Hop with different values, which tells from which exchange the client
    // took its headers.
    LoopbackHttpServer server([](const LoopbackHttpRequest& request, LoopbackHttpWriter& writer) {
        if (request.target == "/first")
            writer.Write(LoopbackHttpServer::Response(302, "Found", "Location: /second\r\nX-Hop: first\r\n", ""));
        else
            writer.Write(LoopbackHttpServer::Response(404, "Not Found", "X-Hop: second\r\n", "gone"));
    });
    RestProbeDownloader downloader;
    WebRequestRestClient client;
    client.SetUrl(core::string(server.Url("/first").c_str()));
    client.SetDownloader(&downloader);
    client.Post(); // without post data: a POST with no upload handler
    EXPECT_EQ(client.GetRequest()->GetUploadHandler(), nullptr);
    ASSERT_TRUE(Wait(client));
    // The status comes from the last exchange while the headers below come from the first, so a
    // redirected request shows 404 next to X-Hop "first".
    EXPECT_EQ(client.GetResponseCode(), 404u);
    ASSERT_NE(client.GetResponseHeader("X-Hop"), nullptr);
    EXPECT_STREQ(client.GetResponseHeader("X-Hop")->c_str(), "first");
    EXPECT_TRUE(downloader.HasError()); // a status of 400 or more ends in OnAbort
    const std::vector<LoopbackHttpRequest> seen = server.Requests();
    // The 302 and the request it led to. Only the method of the first is checked.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
}

TEST_F(RestClientTest, ASecondGetDetachesTheFirstHandler)
{
    // The first answer waits until the second request is made, so that its
    // body can only arrive once its handler is detached.
    std::promise<void> secondMade;
    // A shared future can be copied into the server's callback and waited on there more than once,
    // which a plain future does not allow.
    std::shared_future<void> released = secondMade.get_future().share();
    LoopbackHttpServer server([released](const LoopbackHttpRequest& request, LoopbackHttpWriter& writer) {
        // The wait has a limit, so a test that ends early cannot hold the server's callback for
        // good.
        if (request.target == "/one")
            released.wait_for(std::chrono::seconds(20));
        writer.Write(LoopbackHttpServer::Response(200, "OK", "", request.target));
    });
    RestProbeDownloader downloader;
    downloader.limit = 1 << 20;
    WebRequestRestClient client;
    client.SetDownloader(&downloader);
    client.SetUrl(core::string(server.Url("/one").c_str()));
    client.Get();
    DorodWebRequest* first = client.GetRequest();
    // The client lets go of this request in the second Get. The extra reference keeps it alive,
    // and with it the handler it holds, so that both can still be inspected.
    first->Retain();
    WebRequestDownloadHandler* firstHandler = static_cast<WebRequestDownloadHandler*>(first->GetDownloadHandler());
    client.SetUrl(core::string(server.Url("/two").c_str()));
    client.Get();
    secondMade.set_value();
    EXPECT_TRUE(firstHandler->IsDetached());
    ASSERT_TRUE(Wait(client));
    // The first request must have ended before the body is checked. Otherwise a late "/one" could
    // arrive after the comparison and go unseen.
    for (int i = 0; i < 20000 && !first->IsDone(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    GetBackgroundWorker()->RunMainThreadCallbacks();
    EXPECT_EQ(downloader.Body(), "/two"); // the first body reached nobody
    EXPECT_EQ(client.GetResponseCode(), 200u);
    // Gives back the reference taken above. Neither `first` nor `firstHandler` may be used after
    // this.
    first->Release();
    client.Abort(); // done: only the clean-up
    EXPECT_EQ(client.GetRequest(), nullptr);
    EXPECT_FALSE(client.IsDone());
}

TEST_F(RestClientTest, FileDownloaderCreatesReplacesAndKeepsOnWriteFailure)
{
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/rest-file-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/a/b/config";
    LoopbackHttpServer server([](const LoopbackHttpRequest& request, LoopbackHttpWriter& writer) {
        writer.Write(LoopbackHttpServer::Response(200, "OK", "", request.target == "/empty" ? "" : "new body"));
    });
    {
        WebFileDownloader downloader;
        ASSERT_TRUE(downloader.Open(core::string(path.c_str())));
        EXPECT_STREQ(downloader.name.c_str(), path.c_str());
        EXPECT_EQ(ReadWhole(path), ""); // created empty, parents too
        {
            // The inner scope closes the stream, so the old content is on disk before the request
            // starts.
            std::ofstream old(path, std::ios::binary);
            old << "an older and longer body";
        }
        // A body without bytes leaves the file as it was.
        downloader.client.SetUrl(core::string(server.Url("/empty").c_str()));
        // The downloader brings its own client and is also the receiver that this client reports
        // to. The setting is kept for the second request below.
        downloader.client.SetDownloader(&downloader);
        downloader.client.Get();
        ASSERT_TRUE(Wait(downloader.client));
        EXPECT_TRUE(downloader.IsDone());
        EXPECT_EQ(ReadWhole(path), "an older and longer body");
        // The first byte replaces the whole file.
        downloader.Reset();
        // Opening an existing file again must not empty it. The old text is 24 bytes and the new
        // one 8, so a file that was overwritten without being cut would keep 16 old bytes at its
        // end.
        ASSERT_TRUE(downloader.Open(core::string(path.c_str())));
        downloader.client.SetUrl(core::string(server.Url("/full").c_str()));
        downloader.client.Get();
        ASSERT_TRUE(Wait(downloader.client));
        EXPECT_FALSE(downloader.HasError());
        EXPECT_EQ(downloader.GetBytesWritten(), 8u);
        EXPECT_EQ(ReadWhole(path), "new body");
    }
    {
        // A file that cannot be written (a folder took its place) takes
        // nothing, warns once and still reports success.
        LogCapture log;
        RestFileDownloader downloader;
        ASSERT_TRUE(downloader.Open(core::string(path.c_str())));
        // Open has already succeeded at this point. Swapping the file for a folder moves the
        // failure to the moment when the first bytes are written.
        ASSERT_EQ(std::remove(path.c_str()), 0);
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        WebRequestRestClient client;
        client.SetUrl(core::string(server.Url("/full").c_str()));
        client.SetDownloader(&downloader);
        client.Get();
        ASSERT_TRUE(Wait(client));
        EXPECT_TRUE(downloader.IsDone());
        EXPECT_FALSE(downloader.HasError());
        EXPECT_EQ(downloader.GetBytesWritten(), 0u);
        EXPECT_EQ(log.Count(LogType_Warning, "Cannot write the downloaded file '" + path + "'"), 1u);
        // Removes the folder so that a regular file can take the same path for the last check.
        rmdir(path.c_str());
    }
    WriteTextFile(path, "a file");
    // A parent that is a file: Open fails.
    RestFileDownloader blocked;
    EXPECT_FALSE(blocked.Open(core::string((path + "/under-a-file").c_str())));
    DeleteFileOrDirectory(core::string(folder));
}

// Uses no fixture, so the module is not running here. Get must then leave the client without a
// request, and the accessors answer with 0 or null instead of reaching for one.
TEST(WebRequestRestClient, WithoutTheWebRequestSystemNothingIsSent)
{
    LogCapture log;
    WebRequestRestClient client;
    client.SetUrl(core::string("http://127.0.0.1:1/"));
    client.Get();
    EXPECT_EQ(client.GetRequest(), nullptr);
    EXPECT_FALSE(client.IsDone());
    EXPECT_EQ(client.GetResponseCode(), 0u);
    EXPECT_EQ(client.GetResponseHeader("ETag"), nullptr);
}

TEST_F(RestClientTest, TheReceiverMayGoOnceTheClientDroppedARequestInFlight)
{
    // The server keeps sending pieces until the connection goes away.
    LoopbackHttpServer server([](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        // The length promised is 100000000 bytes, but the loop sends at most 24000 * 4096 =
        // 98304000. The answer therefore cannot complete on its own, and the request is still in
        // flight when it is aborted.
        if (!writer.Write("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n"))
            return;
        const std::string piece(4096, 'p');
        for (int i = 0; i < 24000 && writer.Write(piece); ++i)
            writer.Stall(0.001);
    });
    // Allocated on the heap so that the test can destroy it at a chosen moment, in the middle of
    // the transfer.
    auto* downloader = new RestProbeDownloader();
    downloader->limit = 1 << 20;
    WebRequestRestClient client;
    client.SetUrl(core::string(server.Url("/stream").c_str()));
    client.SetDownloader(downloader);
    client.Get();
    DorodWebRequest* request = client.GetRequest();
    // The client drops its reference in Abort, and the test still has to watch this request come
    // to its end.
    request->Retain();
    // Waits until bytes flow into the receiver on the worker.
    for (int i = 0; i < 20000 && downloader->Body().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(downloader->Body().empty());
    client.Abort(); // aborts, detaches the handler under its lock
    delete downloader; // nothing reaches it any more
    // The request winds down on the worker after the receiver is gone. Waiting for it here gives a
    // late call into the deleted receiver the chance to show itself.
    for (int i = 0; i < 20000 && !request->IsDone(); ++i)
    {
        GetBackgroundWorker()->RunMainThreadCallbacks();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(request->IsDone());
    request->Release();
}
