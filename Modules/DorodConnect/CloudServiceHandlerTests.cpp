/*
 * Tests the dispatcher, the service handler and the stored values with real files and, where
 * requests are made, a local HTTP server. The fixtures give each test its own temporary folder and
 * a clock that stands still until the test moves s_Now, so waits of minutes pass at once. The
 * test's thread plays the main thread: Pump runs its callbacks and a frame function until a
 * condition holds, and Drain waits for the cloud job thread to catch up. EventsServer answers with
 * queued status codes and can hold answers back, which lets a test act in the middle of a request.
 */
#include "Modules/DorodConnect/CloudServiceHandler.h"
#include "Classes/Dorod/DorodShellServices.h"
#include "Modules/DorodConnect/CloudWebServicesManager.h"
#include "Modules/DorodConnect/PersistentValues.h"

#include "Modules/DorodWebRequest/DorodWebRequestManager.h"
#include "Platform/WebConnection/Testing/LoopbackHttpServer.h"
#include "Runtime/Files/DataPaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/LocalFileSystemPosix.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/BackgroundWorker.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/SpookyHash.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace DorodEngine::CloudWebService;

namespace
{
// Atomic because other threads may ask for the time while a test moves it.
std::atomic<double> s_Now{1000.0};
double TestNow(void*)
{
    return s_Now.load();
}

// Creates the missing parent folders first and replaces a file that already exists.
void WriteText(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The error code keeps a missing folder from throwing: it gives an empty list, so callers cannot
// tell it from a folder without subfolders.
std::vector<std::string> SubFolders(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_directory())
            names.push_back(entry.path().filename().string());
    return names;
}

// The placeholder keeps an absent header apart from one that was sent empty.
std::string Header(const LoopbackHttpRequest& request, const char* name)
{
    const std::string* value = request.Find(name);
    return value != nullptr ? *value : std::string("<none>");
}

// The block id a request should carry: the 128-bit Spooky hash of its body with both seeds 0. The
// two seed variables also receive the result.
std::string SpookyText(const std::string& body)
{
    uint64_t a = 0;
    uint64_t b = 0;
    SpookyHash::Hash128(body.data(), body.size(), &a, &b);
    Hash128 hash;
    hash.hashData.u64[0] = a;
    hash.hashData.u64[1] = b;
    return std::string(Hash128ToString(hash).c_str());
}

std::string Event(int i)
{
    return "{\"i\":" + std::to_string(i) + "}";
}

// The last five decimal digits hold the sequence, the rest the seconds: 1500000000 and 1 give
// 150000000000001. A 16-bit sequence ends at 65535, below 100000, so it cannot spill into the
// seconds. The cast comes before the product because 32 bits would overflow.
uint64_t IdAt(uint32_t seconds, uint16_t sequence)
{
    return static_cast<uint64_t>(seconds) * 100000u + sequence;
}

// Writes a block folder as the producer leaves it and answers its name.
std::string WriteBlock(const std::string& archive, uint64_t id, const std::string& header,
                       const std::vector<std::string>& lines, const std::string& groupKey = "")
{
    const std::string name(DataBlock::MakeFolderName(id, core::string(header.c_str())).c_str());
    std::string events;
    for (const std::string& line : lines)
        events += line + "\n";
    // The header file is written even when the header is empty, while events and group key get a
    // file only when there is something to put in it.
    WriteText(archive + "/" + name + "/s", header);
    if (!lines.empty())
        WriteText(archive + "/" + name + "/e", events);
    if (!groupKey.empty())
        WriteText(archive + "/" + name + "/g", groupKey);
    return name;
}

// Answers each request with the next queued status (200 once none is left).
class EventsServer
{
public:
    // The handler runs on the server's side, so allowance and statuses are touched only under the
    // mutex. The response is written after the lock is released, so a slow client does not block
    // Queue or Allow.
    EventsServer()
        : http([this](const LoopbackHttpRequest& request, LoopbackHttpWriter& writer) {
            int status = 200;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // A held request waits here for Allow, but for 20 s at most, and is then answered
                // anyway, so a failing test ends instead of hanging.
                released.wait_for(lock, std::chrono::seconds(20), [this] { return allowance != 0; });
                // Only a positive allowance is used up: after Allow(1) one answer brings it to 0
                // and the next request waits, while -1 stays -1 and holds nothing.
                if (allowance > 0)
                    --allowance;
                if (!statuses.empty())
                {
                    status = statuses.front();
                    statuses.pop_front();
                }
            }
            writer.Write(LoopbackHttpServer::Response(status, status == 200 ? "OK" : "Failed", "", ""));
        })
    {
    }
    void Queue(std::initializer_list<int> codes)
    {
        std::lock_guard<std::mutex> lock(mutex);
        statuses.insert(statuses.end(), codes);
    }
    // A request counts from its arrival, also while its answer is held back; tests use this to
    // catch one in flight.
    size_t Count() { return http.Requests().size(); }
    // How many more requests are answered before the rest wait (-1: all).
    void Allow(int answers)
    {
        std::lock_guard<std::mutex> lock(mutex);
        allowance = answers;
        // More than one request may be waiting, so all are woken and test the allowance again.
        released.notify_all();
    }

    std::mutex mutex;
    std::condition_variable released;
    int allowance = -1;
    std::deque<int> statuses;
    // Declared last: the server is constructed after the members its handler uses and destroyed
    // before them.
    LoopbackHttpServer http;
};

// Refuses to delete anything under its root while refuse is set.
class RefusingFileSystem : public LocalFileSystemPosix
{
public:
    explicit RefusingFileSystem(std::string root) : m_Root(std::move(root)) {}
    // rfind from position 0 matches only at the start, which makes this a test for the root as a
    // prefix.
    bool CanHandle(const char* path) override { return path != nullptr && std::string(path).rfind(m_Root, 0) == 0; }
    // Only deletion is intercepted; reading and writing under the root work as in the local file
    // system.
    bool Delete(FileEntryData& entry, bool recursive) override
    {
        return refuse.load() ? false : LocalFileSystemPosix::Delete(entry, recursive);
    }
    // Atomic because deletions run on the cloud job thread while the test's thread changes it.
    std::atomic<bool> refuse{true};

private:
    std::string m_Root;
};

class WebEnvironmentTest : public testing::Test
{
protected:
    // The file system comes up first, then the jobs, then the web request module, once for the
    // whole suite. TearDownTestSuite goes the opposite way, so no part loses what it was built on.
    static void SetUpTestSuite()
    {
        CreateFileSystem();
        InitializeJobSystem(2);
        InitializeDorodWebRequestModule();
    }
    static void TearDownTestSuite()
    {
        CleanupDorodWebRequestModule();
        ShutdownJobSystem();
        DestroyJobSystem();
        DestroyFileSystem();
    }
    void SetUp() override
    {
        // A writable array, as mkdtemp puts the real name into it.
        char folder[] = "/tmp/cloud-service-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_Root = folder;
        // Reset for each test, since the tests move the clock forward and would otherwise pass
        // their time on.
        s_Now = 1000.0;
        SetTimeSinceStartupSource(TestNow, nullptr);
    }
    void TearDown() override
    {
        SetTimeSinceStartupSource(nullptr, nullptr);
        std::error_code error;
        std::filesystem::remove_all(m_Root, error);
    }
    // Runs frames (the main thread's queue, then frame) until done holds; at
    // most 20 s.
    static bool Pump(const std::function<bool()>& done, const std::function<void()>& frame)
    {
        // A frame runs before the condition is tested, so at least one passes even if it already
        // holds. The sleep leaves time to the server and the job thread.
        for (int i = 0; i < 20000; ++i)
        {
            GetBackgroundWorker()->RunMainThreadCallbacks();
            frame();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A last look after the final sleep, when the condition may just have become true.
        return done();
    }
    // Waits until every job queued so far on scheduler has run.
    static bool Drain(ICloudJobScheduler& scheduler)
    {
        // These locals are captured by reference. The job notifies while holding the mutex, so the
        // waiting thread cannot leave and destroy them before notify_all has returned.
        std::mutex mutex;
        std::condition_variable ran;
        bool done = false;
        // The scheduler has a single worker, so when this job runs the ones queued before it have
        // finished.
        if (!scheduler.ScheduleJob([&] {
                std::lock_guard<std::mutex> lock(mutex);
                done = true;
                ran.notify_all();
            }))
            return false;
        std::unique_lock<std::mutex> lock(mutex);
        return ran.wait_for(lock, std::chrono::seconds(20), [&] { return done; });
    }
    std::string m_Root;
};

class DataDispatcherTest : public WebEnvironmentTest
{
protected:
    void SetUp() override
    {
        WebEnvironmentTest::SetUp();
        m_Archive = m_Root + "/ArchivedEvents";
        std::filesystem::create_directories(m_Archive);
        // The two formats get different paths, so a request's target shows which one was used.
        m_Config.format1Url = server.http.Url("/v1/events").c_str();
        m_Config.format2Url = server.http.Url("/v2/events").c_str();
        const uint32_t delays[] = {1, 2, 30, 60, 120, 300};
        m_Config.retryDelays.assign(delays, delays + 6);
        // The scheduler must run before the dispatcher is given it, as in
        // CloudServiceHandler::Initialize.
        ASSERT_TRUE(m_Scheduler.Start());
        ASSERT_TRUE(m_Dispatcher.Initialize(core::string(m_Archive.c_str()), m_Buffer, sizeof(m_Buffer), &m_Scheduler));
    }
    void TearDown() override
    {
        // The client is cleaned up last: until the scheduler has stopped, a job could still use
        // it.
        m_Dispatcher.Stop();
        m_Dispatcher.Shutdown();
        m_Scheduler.Stop();
        m_Client.Cleanup();
        WebEnvironmentTest::TearDown();
    }
    bool PumpUntil(const std::function<bool()>& done)
    {
        return Pump(done, [this] { m_Dispatcher.Update(); });
    }
    // Every request has been answered, the blocks are gone and the worker
    // is idle.
    bool Settle(size_t requests)
    {
        // The wait accepts more requests than expected, so a surplus one ends it and fails the
        // comparison below instead of running into the time limit.
        const bool settled = PumpUntil([&] {
            return server.Count() >= requests && m_Dispatcher.IsIdle() && SubFolders(m_Archive).empty();
        });
        // Drain stands first, so it runs even after a failed wait. The count is read after it and
        // so includes a request that the last jobs started.
        return Drain(m_Scheduler) && settled && server.Count() == requests;
    }
    // Real time, since block ids carry the date they were made; the test clock s_Now has nothing
    // to do with them.
    uint32_t Now() const { return static_cast<uint32_t>(time(nullptr)); }

    EventsServer server;
    std::string m_Archive;
    DispatchConfig m_Config;
    char m_Buffer[2048];
    CloudJobScheduler m_Scheduler;
    WebRequestRestClient m_Client;
    // Declared after the client, the scheduler and the buffer, so the dispatcher is destroyed
    // before the things it points to.
    DataDispatcher m_Dispatcher{&m_Client};
};
} // namespace

// 65 events at 30 per request make three requests with 30, 30 and 5 events.
TEST_F(DataDispatcherTest, SendsABlockInRequestsOfTheConfiguredSize)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 65; ++i)
        lines.push_back(Event(i));
    WriteBlock(m_Archive, IdAt(Now(), 1), "{\"s\":1}", lines);
    m_Config.maxEventsPerRequest = 30;
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
    ASSERT_TRUE(Settle(3));

    const std::vector<LoopbackHttpRequest> requests = server.http.Requests();
    const char* counts[] = {"30", "30", "5"};
    for (size_t i = 0; i < 3; ++i)
    {
        const LoopbackHttpRequest& request = requests[i];
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "/v1/events");
        EXPECT_EQ(Header(request, "Accept"), "*/*");
        EXPECT_EQ(Header(request, "Content-Type"), "application/json");
        EXPECT_EQ(Header(request, "event_count"), counts[i]);
        // Counts the requests sent in a row from 1, while data_retry_count stays 1 because each
        // body goes out only once.
        EXPECT_EQ(Header(request, "continuous_request"), std::to_string(i + 1));
        EXPECT_EQ(Header(request, "data_retry_count"), "1");
        EXPECT_EQ(Header(request, "expired_session_dropped"), "0");
        EXPECT_EQ(Header(request, "data_block_id"), SpookyText(request.body));
    }
    // The third request starts at event 60 and repeats the block's header, so each body can be
    // read without the others.
    std::string last = "{\"header\":{\"s\":1},\"events\":[";
    for (int i = 60; i < 65; ++i)
        last += (i == 60 ? "" : ",") + Event(i);
    EXPECT_EQ(requests[2].body, last + "]}");
}

TEST_F(DataDispatcherTest, BodiesFollowTheFormatAndSkipInvalidEvents)
{
    struct Case
    {
        uint32_t format;
        const char* header;
        const char* groupKey;
        std::vector<std::string> lines;
        const char* target; // null: no request at all
        const char* body;
        const char* count;
    };
    // In the first case "x" is no event, so 2 of 3 lines are sent. In the third the group key
    // sends the block to the second address although the config says format 1, with the header
    // under "common" on a line of its own and the "(2)" prefix removed. The fourth has no header
    // and so no such line, and "{}" passes as an event. In the last no line is valid, so nothing
    // is sent.
    const Case cases[] = {
        {1, "", "", {"{\"a\":1}", "x", "{\"b\":2}"}, "/v1/events", "{\"events\":[{\"a\":1},{\"b\":2}]}", "2"},
        {1, "{\"h\":1}", "", {"{\"a\":1}"}, "/v1/events", "{\"header\":{\"h\":1},\"events\":[{\"a\":1}]}", "1"},
        {1, "{\"h\":1}", "2", {"{\"a\":1}", "(2){\"b\":2}"}, "/v2/events",
         "{\"common\":{\"h\":1}}\n{\"a\":1}\n{\"b\":2}\n", "2"},
        {2, "", "", {"{\"a\":1}", "{}"}, "/v2/events", "{\"a\":1}\n{}\n", "2"},
        {1, "{\"h\":1}", "", {"x", "(3)", "[1]", "{"}, nullptr, nullptr, nullptr},
    };
    // With 0 a request takes the whole block, as the bodies with two events show.
    m_Config.maxEventsPerRequest = 0;
    size_t expected = 0;
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const Case& c = cases[i];
        // The dispatcher reads this config through the pointer given to Start, so it is changed
        // only before the start or after Settle has found the dispatcher idle.
        m_Config.format = c.format;
        // The case number serves as sequence, so blocks made within the same second still get
        // different ids.
        WriteBlock(m_Archive, IdAt(Now(), static_cast<uint16_t>(i + 1)), c.header, c.lines, c.groupKey);
        if (i == 0)
            ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
        else
            m_Dispatcher.Flush();
        if (c.target != nullptr)
            ++expected;
        // Settle also wants the archive empty, so the block without a valid event must be deleted
        // although no request was made for it.
        ASSERT_TRUE(Settle(expected)) << "case " << i;
        if (c.target == nullptr)
            continue;
        const LoopbackHttpRequest request = server.http.Requests().back();
        EXPECT_EQ(request.target, c.target) << "case " << i;
        EXPECT_EQ(request.body, c.body) << "case " << i;
        EXPECT_EQ(Header(request, "event_count"), c.count) << "case " << i;
    }
}

// The default config sends one event per request, so 21 events need 21 requests; after 20 in a row
// the dispatcher waits 60 s before the last.
TEST_F(DataDispatcherTest, PausesAfterTooManyRequestsInARow)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 21; ++i)
        lines.push_back(Event(i));
    WriteBlock(m_Archive, IdAt(Now(), 1), "", lines);
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
    ASSERT_TRUE(PumpUntil([&] { return server.Count() == 20 && m_Dispatcher.GetWait() == 60; }));
    // After the queue has run dry a 21st request would have been counted, so the next check proves
    // that the pause holds.
    ASSERT_TRUE(Drain(m_Scheduler));
    EXPECT_EQ(server.Count(), 20u);
    EXPECT_EQ(Header(server.http.Requests()[19], "continuous_request"), "20");

    // 59 s are one too few and the wait stays; the further second below completes the 60 and lets
    // the request go.
    s_Now = s_Now.load() + 59;
    m_Dispatcher.Update();
    EXPECT_EQ(m_Dispatcher.GetWait(), 60u);
    s_Now = s_Now.load() + 1;
    ASSERT_TRUE(Settle(21));
    const LoopbackHttpRequest last = server.http.Requests()[20];
    EXPECT_EQ(last.body, "{\"events\":[" + Event(20) + "]}");
    // The pause ends the run, so the count starts at 1 again.
    EXPECT_EQ(Header(last, "continuous_request"), "1");
    EXPECT_EQ(Header(last, "data_retry_count"), "1");
}

// The delays are 1, 2, 30, 60, 120 and 300. The first failure moves from the first entry to the
// second, so it waits 2 s; the fifth reaches 300 and the sixth stays on that last entry. The
// seventh request succeeds, and the failure of the next event waits 2 s again.
TEST_F(DataDispatcherTest, FailedPostsClimbTheRetryDelaysAndKeepTheirBlockId)
{
    server.Queue({500, 500, 500, 500, 500, 500, 200, 500, 200});
    WriteBlock(m_Archive, IdAt(Now(), 1), "", {Event(1), Event(2)});
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
    const uint32_t waits[] = {2, 30, 60, 120, 300, 300};
    for (size_t i = 0; i < 6; ++i)
    {
        // The count alone would be too early: the request arrives before its failure has been
        // handled and a wait set.
        ASSERT_TRUE(PumpUntil([&] { return server.Count() == i + 1 && m_Dispatcher.GetWait() != 0; })) << i;
        EXPECT_EQ(m_Dispatcher.GetWait(), waits[i]) << i;
        // Moves the clock by exactly the wait just checked, which makes the next attempt due.
        s_Now = s_Now.load() + waits[i];
    }
    ASSERT_TRUE(PumpUntil([&] { return server.Count() == 8 && m_Dispatcher.GetWait() != 0; }));
    EXPECT_EQ(m_Dispatcher.GetWait(), 2u); // the success reset the index
    s_Now = s_Now.load() + 2;
    ASSERT_TRUE(Settle(9));

    const std::vector<LoopbackHttpRequest> requests = server.http.Requests();
    // A repeated request keeps body and block id and raises only its retry count, from 1 to 7.
    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(Header(requests[i], "data_retry_count"), std::to_string(i + 1));
        EXPECT_EQ(Header(requests[i], "data_block_id"), Header(requests[0], "data_block_id"));
        EXPECT_EQ(requests[i].body, "{\"events\":[" + Event(1) + "]}");
    }
    EXPECT_EQ(requests[7].body, "{\"events\":[" + Event(2) + "]}");
    EXPECT_EQ(Header(requests[7], "data_retry_count"), "1");
    EXPECT_EQ(Header(requests[8], "data_retry_count"), "2");
    // The id is the hash of the body, so another event gets another id.
    EXPECT_NE(Header(requests[7], "data_block_id"), Header(requests[0], "data_block_id"));
}

// Unlike a 500, a 404 is not tried again: event 1 is given up, event 2 follows in the next request
// and no wait is set.
TEST_F(DataDispatcherTest, AClientErrorDropsTheEventsOfItsRequest)
{
    server.Queue({404});
    WriteBlock(m_Archive, IdAt(Now(), 1), "", {Event(1), Event(2)});
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
    ASSERT_TRUE(Settle(2));
    EXPECT_EQ(server.http.Requests()[1].body, "{\"events\":[" + Event(2) + "]}");
    EXPECT_EQ(m_Dispatcher.GetWait(), 0u);
}

TEST_F(DataDispatcherTest, ExpiredBlocksAreDroppedAndCountedOnce)
{
    // 40 days are 3456000 s, which is past the expiry of the default config, so the block is
    // deleted without a request.
    const std::string old = WriteBlock(m_Archive, IdAt(Now() - 40 * 86400, 1), "", {Event(0)});
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
    ASSERT_TRUE(Settle(0));
    EXPECT_FALSE(std::filesystem::exists(m_Archive + "/" + old));

    WriteBlock(m_Archive, IdAt(Now(), 2), "", {Event(1), Event(2)});
    m_Dispatcher.Flush();
    ASSERT_TRUE(Settle(2));
    const std::vector<LoopbackHttpRequest> requests = server.http.Requests();
    // The first request after the loss reports one dropped block; the second shows 0, since the
    // count was handed in with the first.
    EXPECT_EQ(Header(requests[0], "expired_session_dropped"), "1");
    EXPECT_EQ(Header(requests[1], "expired_session_dropped"), "0");
}

TEST_F(DataDispatcherTest, TheScanStopsAtTheBlockStillFilling)
{
    const std::string name = WriteBlock(m_Archive, IdAt(Now(), 1), "", {Event(1)});
    DataBlock open;
    open.Initialize(core::string(m_Archive.c_str()), nullptr, 0);
    ASSERT_TRUE(open.Load(core::string(name.c_str()), m_Buffer, sizeof(m_Buffer)));
    // Tells the dispatcher that this block is still being filled, so the scan must neither send
    // nor delete it.
    m_Dispatcher.OnBlockOpened(&open);
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
    // Once the queue has run dry the scan started above is over, so the zero below means that it
    // stopped and not that it is late.
    ASSERT_TRUE(Drain(m_Scheduler));
    EXPECT_EQ(server.Count(), 0u);
    EXPECT_TRUE(std::filesystem::exists(m_Archive + "/" + name));

    // Once closed, the producer hands it over and it goes out.
    ASSERT_TRUE(m_Scheduler.ScheduleJob([&] { m_Dispatcher.OnBlockReady(&open); }));
    ASSERT_TRUE(Settle(1));
    EXPECT_EQ(server.http.Requests()[0].body, "{\"events\":[" + Event(1) + "]}");
    // The events were taken out of the block when it was handed over and not copied, so its owner
    // is left with none.
    EXPECT_EQ(open.GetEvents().size(), 0u);
}

TEST_F(DataDispatcherTest, StoppedMidBlockItRewritesTheEventsNotYetTaken)
{
    // The first request arrives but gets no answer, so the dispatcher has a block in flight for as
    // long as the test wants.
    server.Allow(0);
    const std::string name = WriteBlock(m_Archive, IdAt(Now(), 1), "", {Event(1), Event(2), "(1)" + Event(3)});
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
    ASSERT_TRUE(PumpUntil([&] { return server.Count() == 1; }));
    // The success's job waits behind this one while the dispatcher stops.
    std::mutex mutex;
    std::condition_variable go;
    bool proceed = false;
    // This job occupies the only worker. The client can finish meanwhile, but the job that handles
    // its success has to queue up behind it and so meets a dispatcher already stopped.
    ASSERT_TRUE(m_Scheduler.ScheduleJob([&] {
        std::unique_lock<std::mutex> lock(mutex);
        go.wait_for(lock, std::chrono::seconds(20), [&] { return proceed; });
    }));
    server.Allow(-1);
    ASSERT_TRUE(PumpUntil([&] { return m_Client.IsDone(); }));
    EXPECT_TRUE(m_Dispatcher.Stop());
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the mutex, so the job cannot miss the change between testing the flag and
        // going to sleep.
        proceed = true;
        go.notify_all();
    }
    // Also makes sure that the blocking job is done with the locals it captured.
    ASSERT_TRUE(Drain(m_Scheduler));
    EXPECT_EQ(m_Dispatcher.GetInFlightBlock(), nullptr);
    EXPECT_TRUE(m_Dispatcher.IsIdle());
    // Event 1 was delivered and is gone; the others are back in the file in their order, with the
    // "(1)" prefix of the third kept.
    EXPECT_EQ(ReadText(m_Archive + "/" + name + "/e"), Event(2) + "\n(1)" + Event(3) + "\n");

    ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
    // One request from before the stop and one for each of the two remaining events.
    ASSERT_TRUE(Settle(3));
    EXPECT_EQ(server.http.Requests()[2].body, "{\"events\":[" + Event(3) + "]}");
}

TEST_F(DataDispatcherTest, AnUndeletableFolderIsMarkedReportedOnceAndPassedOver)
{
    // Deletions below the archive now fail while everything else works, so a block can be sent but
    // its folder stays.
    RefusingFileSystem fileSystem(m_Archive);
    ASSERT_TRUE(GetFileSystem()->Mount(&fileSystem));
    const std::string name = WriteBlock(m_Archive, IdAt(Now(), 1), "{\"h\":1}", {Event(1)});
    // While the report is on its way a new block waits: its request would
    // replace the report's, whose body is read in place.
    server.Allow(1);
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
    // The first request carries the event, the second the report that its folder could not be
    // deleted; Allow(1) holds the answer to the second.
    ASSERT_TRUE(PumpUntil([&] { return server.Count() == 2; }));
    const std::string next = WriteBlock(m_Archive, IdAt(Now(), 3), "{\"h\":1}", {Event(2)});
    m_Dispatcher.Flush();
    ASSERT_TRUE(Drain(m_Scheduler));
    EXPECT_EQ(m_Dispatcher.GetInFlightBlock(), nullptr);
    EXPECT_EQ(server.Count(), 2u);
    server.Allow(-1);
    // Then the waiting block goes out, and the report of its own folder.
    ASSERT_TRUE(PumpUntil([&] { return server.Count() == 4 && m_Dispatcher.IsIdle() && !m_Dispatcher.IsReporting(); }));
    ASSERT_TRUE(Drain(m_Scheduler));
    EXPECT_EQ(server.http.Requests()[2].body, "{\"header\":{\"h\":1},\"events\":[" + Event(2) + "]}");
    EXPECT_NE(server.http.Requests()[3].body.find("\"folder\":\"" + next + "\""), std::string::npos);
    // Both folders are still there, but they are known by now, so another pass sends neither
    // events nor reports.
    m_Dispatcher.Flush();
    ASSERT_TRUE(Drain(m_Scheduler));
    EXPECT_EQ(server.Count(), 4u);

    const LoopbackHttpRequest report = server.http.Requests()[1];
    EXPECT_EQ(Header(report, "event_count"), "1");
    // The report takes over the header of the block it is about.
    EXPECT_EQ(report.body.rfind("{\"header\":{\"h\":1},\"events\":[{", 0), 0u) << report.body;
    EXPECT_NE(report.body.find("\"name\":\"delete_failed\""), std::string::npos) << report.body;
    EXPECT_NE(report.body.find("\"folder\":\"" + name + "\""), std::string::npos) << report.body;
    EXPECT_NE(report.body.find("\"path\":\"" + m_Archive + "\""), std::string::npos) << report.body;
    // The marker file inside the folder records on disk that its deletion failed.
    EXPECT_TRUE(std::filesystem::exists(m_Archive + "/" + name + "/d"));
    ASSERT_EQ(m_Dispatcher.GetUndeletableNames().count(core::string(name.c_str())), 1u);

    // A folder with nothing to send that cannot be deleted ends the pass
    // instead of being loaded again and again.
    const std::string empty = WriteBlock(m_Archive, IdAt(Now(), 2), "{\"h\":1}", {});
    m_Dispatcher.Flush();
    ASSERT_TRUE(PumpUntil([&] { return m_Dispatcher.IsIdle(); }));
    ASSERT_TRUE(Drain(m_Scheduler));
    // The folder without events is remembered like the others, but no report is sent for it.
    EXPECT_EQ(server.Count(), 4u);
    EXPECT_EQ(m_Dispatcher.GetUndeletableNames().count(core::string(empty.c_str())), 1u);

    // With deletion working again the next pass removes the three folders and forgets their names,
    // without a further request.
    fileSystem.refuse = false;
    m_Dispatcher.Flush();
    ASSERT_TRUE(Settle(4));
    EXPECT_TRUE(m_Dispatcher.GetUndeletableNames().empty());
    // The file system is a local object, so it has to be unmounted before it goes out of scope.
    GetFileSystem()->Unmount(&fileSystem);
}

namespace
{
class RecordingHandlerListener : public ICloudServiceHandlerListener
{
public:
    explicit RecordingHandlerListener(EventsServer* server = nullptr) : m_Server(server) {}
    void OnFileDownloaded(const core::string& name, const core::string& etag, bool modified,
                          uint32_t responseCode) override
    {
        // Downloads are reported on the main thread and reads on the cloud job thread, so both
        // lists are kept under the mutex.
        std::lock_guard<std::mutex> lock(mutex);
        downloads.push_back({name.c_str(), etag.c_str(), modified, responseCode,
                             m_Server != nullptr ? m_Server->Count() : 0});
    }
    void OnFileRead(const core::string& name, const core::string& text, bool result) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        reads.push_back({name.c_str(), text.c_str(), result});
        // Reads end without any frame of the main thread, so tests wait on this condition instead
        // of pumping.
        readDone.notify_all();
    }
    struct Download
    {
        std::string name;
        std::string etag;
        bool modified;
        uint32_t code;
        size_t requestsSeen;
    };
    struct Read
    {
        std::string name;
        std::string text;
        bool result;
    };
    std::mutex mutex;
    std::condition_variable readDone;
    std::vector<Download> downloads;
    std::vector<Read> reads;

private:
    EventsServer* m_Server;
};

class CloudServiceHandlerTest : public WebEnvironmentTest
{
protected:
    void SetUp() override
    {
        WebEnvironmentTest::SetUp();
        // Puts the services' folders below the test's own folder and away from the user's data.
        SetPersistentDataPathOverride(core::string(m_Root.c_str()));
    }
    void TearDown() override
    {
        // The override would otherwise outlast the test and point to a folder that is about to be
        // removed.
        SetPersistentDataPathOverride(core::string());
        WebEnvironmentTest::TearDown();
    }
    static bool PumpManager(CloudWebServicesManager& manager, const std::function<bool()>& done)
    {
        return Pump(done, [&] { manager.Update(); });
    }
};
} // namespace

TEST_F(CloudServiceHandlerTest, TheManagerKeepsOneHandlerPerKind)
{
    CloudWebServicesManager manager(kMemBaseObject, kCreateObjectDefault);
    // Neither the unknown type nor the count of kinds is a service, so no handler is made for
    // them.
    EXPECT_EQ(manager.GetOrCreateHandler(kCloudServiceUnknownType), nullptr);
    EXPECT_EQ(manager.GetOrCreateHandler(kCloudServiceKindCount), nullptr);
    CloudServiceHandler* analytics = manager.GetOrCreateHandler(kCloudServiceAnalytics);
    ASSERT_NE(analytics, nullptr);
    EXPECT_EQ(manager.GetOrCreateHandler(kCloudServiceAnalytics), analytics);
    EXPECT_EQ(analytics->GetKindName(), "Analytics");
    CloudServiceHandler* editor = manager.GetOrCreateHandler(kCloudServiceEditor);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetKindName(), "Editor");
    EXPECT_EQ(manager.GetHandlerCount(), 2u);
    EXPECT_EQ(GetPlayerLoopCallbacks().cloudWebServicesUpdate, &CloudWebServicesUpdateStep);

    // An editor handler leaves the update list on its first frame.
    ASSERT_TRUE(editor->Initialize(core::string("project"), 0));
    ASSERT_TRUE(analytics->Initialize(core::string("project"), 0));
    // The second call is refused and leaves the running handler alone.
    EXPECT_FALSE(analytics->Initialize(core::string("project"), 0));
    const JobScheduler* jobs = analytics->GetScheduler().GetJobScheduler();
    ASSERT_NE(jobs, nullptr);
    EXPECT_STREQ(jobs->GetName(), "CloudJobScheduler");
    EXPECT_STREQ(jobs->GetThreadName(), "Worker Thread");
    // One worker keeps the jobs of a handler in the order they were queued; Drain relies on that
    // too.
    EXPECT_EQ(jobs->GetWorkerCount(), 1);
    EXPECT_TRUE(manager.IsInUpdateList(editor));
    // Update answers true for the Editor kind, on which the manager takes it off the list.
    manager.Update();
    EXPECT_FALSE(manager.IsInUpdateList(editor));
    EXPECT_TRUE(manager.IsInUpdateList(analytics));

    // The client's reference and then the map's: the last one shuts the
    // handler down and takes its kind out of the map.
    analytics->AddRef();
    analytics->Release();
    EXPECT_TRUE(analytics->IsInitialized());
    EXPECT_EQ(manager.GetHandlerCount(), 2u);
    // Gives up the manager's own reference. The destructor removes the kind from the map, so the
    // manager does not release the handler a second time.
    analytics->Release();
    EXPECT_EQ(manager.GetHandlerCount(), 1u);
    // The editor handler left on its first frame, the analytics handler when it shut down.
    EXPECT_EQ(manager.GetUpdateListSize(), 0u);
}

TEST_F(CloudServiceHandlerTest, FolderFlagsEmptyTheServiceOrTheArchiveFolder)
{
    struct Case
    {
        uint32_t flags;
        bool configKept;
        bool blockKept;
    };
    // Flag 1 empties only the archive and keeps the config file; flag 2 removes the service folder
    // and the archive inside it, so adding flag 1 to it, as 3 does, changes nothing.
    const Case cases[] = {{0, true, true}, {1, true, false}, {2, false, false}, {3, false, false}};
    const std::string service = m_Root + "/Dorod/project/Analytics";
    for (const Case& c : cases)
    {
        // Written anew for each case, as the one before may have deleted them.
        WriteText(service + "/config", "old");
        WriteText(service + "/ArchivedEvents/1.00000000/e", "{}\n");
        // A new manager per case, since Initialize refuses a handler that is already running.
        CloudWebServicesManager manager(kMemBaseObject, kCreateObjectDefault);
        CloudServiceHandler* handler = manager.GetOrCreateHandler(kCloudServiceAnalytics);
        ASSERT_TRUE(handler->Initialize(core::string("project"), c.flags));
        EXPECT_EQ(handler->GetServiceFolder(), service.c_str());
        EXPECT_EQ(handler->GetArchiveFolder(), (service + "/ArchivedEvents").c_str());
        EXPECT_EQ(std::filesystem::exists(service + "/config"), c.configKept) << c.flags;
        EXPECT_EQ(std::filesystem::exists(service + "/ArchivedEvents/1.00000000"), c.blockKept) << c.flags;
        // The archive folder is there in each case, because BuildFolders creates it again after
        // deleting.
        EXPECT_TRUE(std::filesystem::is_directory(service + "/ArchivedEvents")) << c.flags;
    }
}

TEST_F(CloudServiceHandlerTest, WithoutAPersistentFolderTheCacheFolderHoldsTheService)
{
    const char* names[] = {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    // The flag tells a variable that was unset from one that was empty, so each can be put back as
    // it was.
    std::vector<std::pair<std::string, bool>> saved;
    for (const char* name : names)
    {
        const char* value = getenv(name);
        saved.push_back({value != nullptr ? value : "", value != nullptr});
    }
    // Without the override and with both variables gone there is no persistent path, so
    // BuildFolders falls back to the cache folder.
    SetPersistentDataPathOverride(core::string());
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    setenv("XDG_CACHE_HOME", (m_Root + "/cache").c_str(), 1);
    {
        // The inner block destroys the handler before the environment is restored.
        CloudWebServicesManager manager(kMemBaseObject, kCreateObjectDefault);
        CloudServiceHandler* handler = manager.GetOrCreateHandler(kCloudServiceAnalytics);
        ASSERT_TRUE(handler->Initialize(core::string("project"), 0));
        EXPECT_EQ(handler->GetArchiveFolder(), (m_Root + "/cache/dorod3d/Dorod/project/Analytics/ArchivedEvents").c_str());
        EXPECT_TRUE(std::filesystem::is_directory(m_Root + "/cache/dorod3d/Dorod/project/Analytics/ArchivedEvents"));
    }
    // The environment belongs to the whole process, so later tests would see what is left here.
    for (size_t i = 0; i < saved.size(); ++i)
    {
        if (saved[i].second)
            setenv(names[i], saved[i].first.c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

TEST_F(CloudServiceHandlerTest, AnIdThatCannotNameOneFolderIsReplaced)
{
    WriteText(m_Root + "/Dorod/keep", "outside the service");
    // An empty id, the parent folder, a path that climbs out, a backslash and a lone separator:
    // each meets one of the conditions in MakeSafeServiceId.
    const char* ids[] = {"", "..", "a/../..", "a\\b", "/"};
    for (const char* id : ids)
    {
        LogCapture log;
        CloudWebServicesManager manager(kMemBaseObject, kCreateObjectDefault);
        CloudServiceHandler* handler = manager.GetOrCreateHandler(kCloudServiceAnalytics);
        // With this flag Initialize deletes the service folder, so an id wrongly accepted could
        // delete elsewhere.
        ASSERT_TRUE(handler->Initialize(core::string(id), kCloudServiceDeleteServiceFolder));
        EXPECT_EQ(handler->GetId(), "local.00000000000000000000000000000000") << id;
        EXPECT_TRUE(log.Contains(LogType_Error, "cannot name a folder")) << id;
        EXPECT_EQ(ReadText(m_Root + "/Dorod/keep"), "outside the service") << id;
    }
}

TEST_F(CloudServiceHandlerTest, SavesAndReadsFilesInTheServiceFolder)
{
    CloudWebServicesManager manager(kMemBaseObject, kCreateObjectDefault);
    CloudServiceHandler* handler = manager.GetOrCreateHandler(kCloudServiceAnalytics);
    RecordingHandlerListener listener;
    core::string text("unchanged");
    // Before Initialize there is no service folder, so saving and both ways of reading refuse.
    EXPECT_FALSE(handler->SaveFile(core::string("values"), core::string("x")));
    EXPECT_FALSE(handler->ReadFile(core::string("values"), text));
    EXPECT_FALSE(handler->ReadFileAsync(core::string("values")));
    ASSERT_TRUE(handler->Initialize(core::string("project"), 0));
    handler->SetListener(&listener);

    EXPECT_FALSE(handler->ReadFile(core::string("values"), text));
    // A missing file must leave the caller's text alone.
    EXPECT_EQ(text, "unchanged");
    ASSERT_TRUE(handler->SaveFile(core::string("values"), core::string("{\"a\":1}")));
    // Shorter than the 7 bytes saved before it, so leftovers of the old text would show in the
    // file.
    ASSERT_TRUE(handler->SaveFile(core::string("values"), core::string("{}")));
    EXPECT_EQ(ReadText(m_Root + "/Dorod/project/Analytics/values"), "{}");
    ASSERT_TRUE(handler->ReadFile(core::string("values"), text));
    EXPECT_EQ(text, "{}");
    // Saving an empty text succeeds, but ReadFile treats an empty file as nothing to read and
    // answers false.
    ASSERT_TRUE(handler->SaveFile(core::string("values"), core::string()));
    EXPECT_FALSE(handler->ReadFile(core::string("values"), text));

    ASSERT_TRUE(handler->SaveFile(core::string("config"), core::string("remote")));
    ASSERT_TRUE(handler->ReadFileAsync(core::string("config")));
    // Queuing succeeds even for a file that does not exist; the failure comes with the listener's
    // call.
    ASSERT_TRUE(handler->ReadFileAsync(core::string("missing")));
    // Held to the end of the test, so the list is not changed while it is checked. The reads
    // arrive in the order they were queued because one worker runs them.
    std::unique_lock<std::mutex> lock(listener.mutex);
    ASSERT_TRUE(listener.readDone.wait_for(lock, std::chrono::seconds(20), [&] { return listener.reads.size() == 2; }));
    EXPECT_EQ(listener.reads[0].name, "config");
    EXPECT_EQ(listener.reads[0].text, "remote");
    EXPECT_TRUE(listener.reads[0].result);
    EXPECT_EQ(listener.reads[1].name, "missing");
    EXPECT_FALSE(listener.reads[1].result);
}

TEST_F(CloudServiceHandlerTest, DownloadsRunOneAtATimeAndCompareTheirETags)
{
    // The default answer spells its header "etag", so finding it must not depend on case. It also
    // returns the posted body, or "got" for a request without one.
    LoopbackHttpServer http([](const LoopbackHttpRequest& request, LoopbackHttpWriter& writer) {
        if (request.target == "/none")
            writer.Write(LoopbackHttpServer::Response(200, "OK", "", "plain"));
        else if (request.target == "/same")
            writer.Write(LoopbackHttpServer::Response(304, "Not Modified", "ETag: \"v1\"\r\n", ""));
        else
            writer.Write(LoopbackHttpServer::Response(200, "OK", "etag: \"v1\"\r\n", request.body.empty() ? "got" : request.body));
    });
    CloudWebServicesManager manager(kMemBaseObject, kCreateObjectDefault);
    CloudServiceHandler* handler = manager.GetOrCreateHandler(kCloudServiceAnalytics);
    ASSERT_TRUE(handler->Initialize(core::string("project"), 0));
    RecordingHandlerListener listener;
    handler->SetListener(&listener);
    const std::string service = m_Root + "/Dorod/project/Analytics/";
    // An older copy of the file, which the 304 answer must leave in place.
    WriteText(service + "same", "kept");

    WebRequestRestHeaderMap same;
    same.Set(core::string("If-None-Match"), core::string("\"v1\""), true);
    WebRequestRestHeaderMap other;
    other.Set(core::string("If-None-Match"), core::string("\"v0\""), true);
    const WebRequestRestHeaderMap none;
    ASSERT_TRUE(handler->DownloadFile(core::string("same"), core::string(http.Url("/same").c_str()), same, core::string()));
    ASSERT_TRUE(handler->DownloadFile(core::string("other"), core::string(http.Url("/other").c_str()), other,
                                      core::string("posted")));
    ASSERT_TRUE(handler->DownloadFile(core::string("first"), core::string(http.Url("/first").c_str()), none, core::string()));
    ASSERT_TRUE(handler->DownloadFile(core::string("none"), core::string(http.Url("/none").c_str()), none, core::string()));
    // The running download stays in the queue until it has been reported, so it is counted too.
    EXPECT_EQ(handler->GetDownloadCount(), 4u);
    ASSERT_TRUE(PumpManager(manager, [&] { return handler->GetDownloadCount() == 0; }));

    ASSERT_EQ(listener.downloads.size(), 4u);
    struct Expected
    {
        const char* name;
        const char* etag;
        bool modified;
        uint32_t code;
    };
    // The first sent "v1" and got it back, so it is unmodified. The second sent "v0" and the third
    // sent nothing, so both count as modified; the last has no ETag in its answer and reports an
    // empty one.
    const Expected expected[] = {
        {"same", "\"v1\"", false, 304}, {"other", "\"v1\"", true, 200}, {"first", "\"v1\"", true, 200}, {"none", "", true, 200}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(listener.downloads[i].name, expected[i].name);
        EXPECT_EQ(listener.downloads[i].etag, expected[i].etag) << i;
        EXPECT_EQ(listener.downloads[i].modified, expected[i].modified) << i;
        EXPECT_EQ(listener.downloads[i].code, expected[i].code) << i;
    }
    // The next download starts only after the listener heard of the one before.
    const std::vector<LoopbackHttpRequest> requests = http.Requests();
    ASSERT_EQ(requests.size(), 4u);
    // A body that is not empty turns the download into a POST.
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].body, "posted");
    // DownloadFile had already opened this file, yet a 304 without a body leaves its content
    // whole.
    EXPECT_EQ(ReadText(service + "same"), "kept");
    EXPECT_EQ(ReadText(service + "other"), "posted");
    EXPECT_EQ(ReadText(service + "none"), "plain");
}

TEST_F(CloudServiceHandlerTest, ShutdownWithADownloadInFlight)
{
    std::atomic<bool> streaming{false};
    // Promises 100000 bytes, sends at most 50 times 1000 and then stalls, so the download cannot
    // complete by itself.
    LoopbackHttpServer http([&](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
        for (int i = 0; i < 50 && writer.Write(std::string(1000, 'x')); ++i)
            streaming = true;
        writer.Stall(20);
    });
    CloudWebServicesManager manager(kMemBaseObject, kCreateObjectDefault);
    CloudServiceHandler* handler = manager.GetOrCreateHandler(kCloudServiceAnalytics);
    ASSERT_TRUE(handler->Initialize(core::string("project"), 0));
    ASSERT_TRUE(handler->DownloadFile(core::string("config"), core::string(http.Url("/big").c_str()),
                                      WebRequestRestHeaderMap(), core::string()));
    // Shutdown is called only once data is flowing, which puts it in the middle of a transfer.
    ASSERT_TRUE(PumpManager(manager, [&] { return streaming.load(); }));
    // Has to abort the request and destroy its downloader without waiting for the missing bytes;
    // the second call finds nothing left to shut down.
    EXPECT_TRUE(handler->Shutdown());
    EXPECT_EQ(handler->GetDownloadCount(), 0u);
    EXPECT_FALSE(handler->Shutdown());
}

TEST_F(CloudServiceHandlerTest, QueuedEventsReachTheServerAndSurviveARestart)
{
    EventsServer server;
    // The only failure: the first attempt gets it and leaves the block on disk, and the attempt
    // after the restart gets the 200.
    server.Queue({500});
    DispatchConfig config;
    // Both events travel in one request, so its body can be compared with a single text.
    config.maxEventsPerRequest = 0;
    config.format1Url = server.http.Url("/v1/events").c_str();
    WebRequestRestHeaderMap headers;
    headers.Set(core::string("X-Client"), core::string("test"), true);
    const std::string expected = "{\"header\":{\"s\":1},\"events\":[" + Event(1) + "," + Event(2) + "]}";
    {
        CloudWebServicesManager manager(kMemBaseObject, kCreateObjectDefault);
        CloudServiceHandler* handler = manager.GetOrCreateHandler(kCloudServiceAnalytics);
        ASSERT_TRUE(handler->Initialize(core::string("project"), 0));
        // Two events are far from the limit of 300 and the timeout is 300 s, so only the Flush
        // below closes the block.
        ASSERT_TRUE(handler->StartEventHandler(core::string("{\"s\":1}"), 300, 300));
        ASSERT_TRUE(handler->StartEventDispatcher(config, headers));
        for (int i = 1; i <= 2; ++i)
        {
            CloudServiceEventRecord* record = CloudServiceEventRecord::Create();
            record->text = Event(i).c_str();
            EXPECT_TRUE(handler->QueueEvent(record));
            // Gives back the reference from Create; QueueEvent does not take it over.
            record->Release();
        }
        EXPECT_TRUE(handler->Flush());
        // Waits until the failure has been handled and a retry is planned, not just until the
        // request has arrived.
        ASSERT_TRUE(PumpManager(manager, [&] { return server.Count() == 1 && handler->GetDispatcher().GetWait() != 0; }));
        // The manager's destruction releases the handler: the block stays on disk.
    }
    EXPECT_EQ(SubFolders(m_Root + "/Dorod/project/Analytics/ArchivedEvents").size(), 1u);
    {
        // The second run starts no event handler: what it sends can only come from the folder the
        // first run left.
        CloudWebServicesManager manager(kMemBaseObject, kCreateObjectDefault);
        CloudServiceHandler* handler = manager.GetOrCreateHandler(kCloudServiceAnalytics);
        ASSERT_TRUE(handler->Initialize(core::string("project"), 0));
        ASSERT_TRUE(handler->StartEventDispatcher(config, headers));
        ASSERT_TRUE(PumpManager(manager, [&] {
            return server.Count() == 2 && handler->GetDispatcher().IsIdle() &&
                   SubFolders(m_Root + "/Dorod/project/Analytics/ArchivedEvents").empty();
        }));
    }
    const std::vector<LoopbackHttpRequest> requests = server.http.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const LoopbackHttpRequest& request : requests)
    {
        EXPECT_EQ(request.body, expected);
        EXPECT_EQ(Header(request, "X-Client"), "test");
        // The number of tries is not kept with the block, so the attempt after the restart counts
        // as the first.
        EXPECT_EQ(Header(request, "data_retry_count"), "1");
    }
}

TEST_F(CloudServiceHandlerTest, ReadLegacyCloudUserIdReadsEitherOldLayout)
{
    const std::string root = m_Root;
    const core::string persistent(m_Root.c_str());
    // With neither file there the answer is empty.
    EXPECT_EQ(ReadLegacyCloudUserId(persistent, core::string("p")), "");
    WriteText(root + "/Dorod/p/Cloud/Analytics/values", "{\"userid\":\"cloud\"}");
    EXPECT_EQ(ReadLegacyCloudUserId(persistent, core::string("p")), "cloud");
    // Now both layouts hold a file, and the one without the Cloud level is read first and wins.
    WriteText(root + "/Dorod/p/Analytics/values", "{\"a\":1,\"userid\":\"abc\",\"b\":\"c\"}");
    EXPECT_EQ(ReadLegacyCloudUserId(persistent, core::string("p")), "abc");

    struct Case
    {
        std::string values;
        const char* id;
    };
    // The key searched for includes the opening quote, so the fourth text does not match at all,
    // while in the third the key matches and the end of the id is missing.
    const Case cases[] = {
        {"\"userid\":\"abc\"", "abc"},
        {"\"userid\":\"\"", ""},
        {"\"userid\":\"abc", ""},     // no closing quote
        {"\"userid\":abc\"", ""},     // no opening quote
        {"\"userid\":\"", ""},        // the key at the very end
        {"", ""},
    };
    for (const Case& c : cases)
    {
        // Passed as pointer and size, so the empty case is looked at with length 0 and the search
        // must not read past the end.
        const core::string id = FindLegacyCloudUserId(c.values.data(), c.values.size());
        EXPECT_EQ(std::string(id.c_str(), id.size()), std::string(c.id)) << c.values;
    }
}

namespace
{
using DorodEngine::Connect::PersistentValues;

// User defaults kept in a map, as a device keeps them.
struct MapUserDefaults : DorodShellServices
{
    // An unknown key answers false and leaves the value as the caller had it.
    bool GetUserDefaultString(const char* key, core::string& value) override
    {
        auto found = values.find(key);
        if (found == values.end())
            return false;
        value = core::string(found->second.c_str());
        return true;
    }
    bool SetUserDefaultString(const char* key, const char* value) override
    {
        values[key] = value;
        return true;
    }
    std::map<std::string, std::string> values;
};

// The hash is above 2147483647 and so too large for a signed 32-bit number, the event time needs
// 64 bits and the ETag holds quotes, so a narrowed number or a missing escape would show in the
// text.
PersistentValues Filled()
{
    PersistentValues values;
    values.m_ConfigETag = "W/\"e1\"";
    values.m_EngineVersion = "2017.1.0f3";
    values.m_ApplicationVersion = "1.2";
    values.m_DeviceInfoHash = 4000000000u;
    values.m_Installed = true;
    values.m_CustomEventTime = 1500000000123ull;
    values.m_CustomEventCount = 7;
    return values;
}
} // namespace

TEST(PersistentValues, StoredTextReadingRulesAndReset)
{
    PersistentValues values = Filled();
    EXPECT_EQ(std::string(values.ToJson().c_str()),
              "{\"config_etag\":\"W/\\\"e1\\\"\",\"app_info_hash\":4000000000,\"app_installed\":true,"
              "\"engine_ver\":\"2017.1.0f3\",\"app_ver\":\"1.2\",\"custom_event_time\":1500000000123,"
              "\"custom_event_count\":7}");
    PersistentValues back;
    // Comparing the two texts covers all stored members at once.
    ASSERT_TRUE(back.FromJson(values.ToJson()));
    EXPECT_EQ(back.ToJson(), values.ToJson());

    struct Case
    {
        const char* text;
        // Only the empty text answers false. Text that is no JSON object, such as an array,
        // answers true but changes nothing.
        bool answer;
        // Values of other types are turned into text: true becomes "true" and null an empty text.
        const char* etag;
        // Text counts up to its first character that is no digit, so "123abc" gives 123; 7.9 is
        // cut to 7 and an array gives 0.
        uint32_t hash;
        // The text "true" and the number 2 count as true, 0 and the text "yes" as false.
        bool installed;
        // Numbers become text: 3 gives "3" and 2.5 gives "2.500000".
        const char* appVersion;
    };
    // Each starts from Filled(); what a member does not name stays.
    const Case cases[] = {
        {"", false, "W/\"e1\"", 4000000000u, true, "1.2"},
        {"not json", true, "W/\"e1\"", 4000000000u, true, "1.2"},
        {"[1, 2]", true, "W/\"e1\"", 4000000000u, true, "1.2"},
        {"{\"app_installed\": \"true\"}", true, "W/\"e1\"", 4000000000u, true, "1.2"},
        {"{\"app_installed\": 0}", true, "W/\"e1\"", 4000000000u, false, "1.2"},
        {"{\"app_installed\": \"yes\", \"app_ver\": 3}", true, "W/\"e1\"", 4000000000u, false, "3"},
        {"{\"app_info_hash\": \"123abc\", \"config_etag\": true}", true, "true", 123u, true, "1.2"},
        {"{\"app_info_hash\": 7.9, \"config_etag\": null, \"app_ver\": 2.5}", true, "", 7u, true, "2.500000"},
        {"{\"app_info_hash\": [1], \"app_installed\": 2}", true, "W/\"e1\"", 0u, true, "1.2"},
    };
    for (const Case& c : cases)
    {
        PersistentValues read = Filled();
        EXPECT_EQ(read.FromJson(core::string(c.text)), c.answer) << c.text;
        EXPECT_EQ(std::string(read.m_ConfigETag.c_str()), c.etag) << c.text;
        EXPECT_EQ(read.m_DeviceInfoHash, c.hash) << c.text;
        EXPECT_EQ(read.m_Installed, c.installed) << c.text;
        EXPECT_EQ(std::string(read.m_ApplicationVersion.c_str()), c.appVersion) << c.text;
        // None of the texts names this member, so it has to keep the value from Filled().
        EXPECT_EQ(read.m_CustomEventTime, 1500000000123ull) << c.text;
    }

    // A stored object without the hash keeps it at 0 after a fresh start.
    PersistentValues fresh;
    ASSERT_TRUE(fresh.FromJson(core::string("{\"app_installed\":true,\"app_ver\":\"1.2\"}")));
    EXPECT_EQ(fresh.m_DeviceInfoHash, 0u);

    // Reset clears what was learned and counted but keeps the engine and application versions.
    values.Reset();
    EXPECT_TRUE(values.m_ConfigETag.empty());
    EXPECT_EQ(values.m_DeviceInfoHash, 0u);
    EXPECT_FALSE(values.m_Installed);
    EXPECT_EQ(values.m_CustomEventTime, 0u);
    EXPECT_EQ(values.m_CustomEventCount, 0u);
    EXPECT_EQ(std::string(values.m_EngineVersion.c_str()), "2017.1.0f3");
    EXPECT_EQ(std::string(values.m_ApplicationVersion.c_str()), "1.2");
}

TEST_F(CloudServiceHandlerTest, PersistentValuesGoToTheValuesFileOrElseTheUserDefault)
{
    MapUserDefaults defaults;
    // Registers the map as the place for user defaults, so the test sees whatever is written
    // there.
    SetDorodShellServices(&defaults);
    CloudWebServicesManager manager(kMemBaseObject, kCreateObjectDefault);
    CloudServiceHandler* handler = manager.GetOrCreateHandler(kCloudServiceAnalytics);
    ASSERT_TRUE(handler->Initialize(core::string("project"), 0));

    PersistentValues values = Filled();
    SavePersistentValues(values, handler);
    EXPECT_EQ(ReadText(m_Root + "/Dorod/project/Analytics/values"), std::string(values.ToJson().c_str()));
    // With a persistent path the file is enough, and nothing may go to the user default as well.
    EXPECT_TRUE(defaults.values.empty());
    PersistentValues loaded;
    LoadPersistentValues(loaded, handler);
    EXPECT_EQ(loaded.ToJson(), values.ToJson());

    // Without a persistent data path only the user default is used.
    SetPersistentDataPathOverride(core::string());
    const char* home = getenv("HOME");
    const char* dataHome = getenv("XDG_DATA_HOME");
    // Copied before the environment changes, because setenv and unsetenv may invalidate the
    // pointers that getenv returned.
    const std::string savedHome = home != nullptr ? home : "";
    const std::string savedDataHome = dataHome != nullptr ? dataHome : "";
    // A HOME that is no absolute path leaves the persistent path empty, as the check below
    // confirms.
    setenv("HOME", "not-absolute", 1);
    unsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(GetPersistentDataPath().empty());
    {
        PersistentValues missing;
        LoadPersistentValues(missing, handler);
        // The handler is still initialized and its values file from above still exists, yet it is
        // not read: the missing persistent path decides, not the handler.
        EXPECT_FALSE(missing.m_Installed);
        SavePersistentValues(values, handler);
        EXPECT_EQ(defaults.values["dorod.analytics_values"], std::string(values.ToJson().c_str()));
        PersistentValues fromDefaults;
        LoadPersistentValues(fromDefaults, handler);
        EXPECT_EQ(fromDefaults.ToJson(), values.ToJson());
    }
    if (home != nullptr)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
    // Needs no other branch: the variable was removed above, which is already right if it was not
    // set before.
    if (dataHome != nullptr)
        setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
    // The defaults object is local to this test, so the pointer to it is withdrawn before it is
    // destroyed.
    SetDorodShellServices(nullptr);
}
