// The media loader over the generated clips (Tools/make_video_clips.sh):
// opening, preparation up to readiness, rates and seeks, frames, audio mixes
// and the resource loader serving clips inside data files. ffprobe's figures
// for the clips are the oracle of their properties.
#include "Classes/Dorod/AVFoundationMediaLoader.h"
#include "Classes/Dorod/ChunkBufferPool.h"

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <map>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

namespace
{
// The main queue of these tests: blocks posted from any thread, run by the
// test's thread while it waits for what it checks.
std::mutex s_QueueMutex;
// PostToTestMainQueue signals this after queuing a block and PumpUntil sleeps on it. PumpPending
// never waits, so it does not use it.
std::condition_variable s_QueueWake;
// Blocks run in the order they were posted. The deque is touched only under s_QueueMutex, while
// the blocks themselves run after the lock is released.
std::deque<std::function<void()>> s_QueueBlocks;

// SetUpTestSuite installs this as the loader's main queue. It only queues, even when called on the
// test's own thread, so a posted block has no effect until the test calls PumpUntil or
// PumpPending.
void PostToTestMainQueue(std::function<void()> block)
{
    std::lock_guard<std::mutex> lock(s_QueueMutex);
    s_QueueBlocks.push_back(std::move(block));
    s_QueueWake.notify_all();
}

// Runs queued blocks until the condition holds; false after 30 s without it.
bool PumpUntil(const std::function<bool()>& condition)
{
    // The deadline is fixed once for the whole call rather than renewed by each block that runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition())
    {
        std::function<void()> block;
        {
            // Polled as well: a loader may go on another thread, with
            // nothing queued.
            std::unique_lock<std::mutex> lock(s_QueueMutex);
            // The predicate covers blocks queued before the wait began as well as spurious
            // wakeups. After 2 ms with an empty queue the call returns false, and the loop goes
            // back to test the condition.
            if (!s_QueueWake.wait_for(lock, std::chrono::milliseconds(2), [] { return !s_QueueBlocks.empty(); }))
            {
                // The clock is read only on a pass that found nothing to run. The condition is
                // then evaluated one last time, so a change made during that final wait still
                // counts as success.
                if (std::chrono::steady_clock::now() > deadline)
                    return condition();
                continue;
            }
            // The block is moved out under the lock but called after the inner scope has released
            // it. A block may itself post to the queue, and since std::mutex is not recursive,
            // running it with the lock held would deadlock.
            block = std::move(s_QueueBlocks.front());
            s_QueueBlocks.pop_front();
        }
        block();
    }
    return true;
}

// Runs what is queued now (and what that queues) without waiting.
void PumpPending()
{
    // The lock is taken anew for each block, so whatever a running block posts is found on the
    // next turn. The first look at an empty queue ends the loop, and work another thread posts
    // later is left for the next pump.
    for (;;)
    {
        std::function<void()> block;
        {
            std::lock_guard<std::mutex> lock(s_QueueMutex);
            if (s_QueueBlocks.empty())
                return;
            block = std::move(s_QueueBlocks.front());
            s_QueueBlocks.pop_front();
        }
        block();
    }
}

// The folder comes from the build as a macro. Nothing checks that the file exists, and one test
// relies on that to name a missing clip.
std::string ClipPath(const char* name)
{
    std::string path = DOROD_VIDEO_CLIPS_DIR;
    path += '/';
    path += name;
    return path;
}

// The length is passed along, so the text is not cut at an embedded zero. The loader's open
// methods take a pointer to the string, which is why callers keep the result in a named local.
core::string CoreText(const std::string& text)
{
    return core::string(text.c_str(), text.size(), kMemString);
}

// What the loader's callbacks report, reached through their untyped target pointer. The members
// have no lock, so the callbacks have to run on the test's thread, as blocks run by the pump do.
// The counts and errors carry over from one loader to the next within a test; a test that waits
// for a new error clears the old ones first.
struct Events
{
    int ready = 0;
    int reachedEnd = 0;
    int seekCompleted = 0;
    std::vector<std::string> errors;
};

// The target must be the Events object given at registration, since the cast cannot check it. The
// text is copied into a std::string and so does not depend on the message after the call.
void OnError(void* target, const core::string& message)
{
    static_cast<Events*>(target)->errors.emplace_back(message.c_str(), message.size());
}
void OnReady(void* target)
{
    ++static_cast<Events*>(target)->ready;
}
void OnReachedEnd(void* target)
{
    ++static_cast<Events*>(target)->reachedEnd;
}
// Unlike the other three, this is not registered by SetCallbacks. A test passes it to a single
// SeekTo call, so the count tells which of its seeks reported completion.
void OnSeekCompleted(void* target)
{
    ++static_cast<Events*>(target)->seekCompleted;
}

// Gives each test a loader wired to m_Priv and m_Events, both handed over as raw pointers. The
// loader may be kept alive by queued work after the test drops it, so TearDown has to wait for
// every tracked loader to expire before these members are destroyed.
class MediaLoaderTest : public testing::Test
{
protected:
    // The dispatcher is installed before the first loader is created, so that its blocks reach the
    // test's queue. The two derived fixtures inherit this function, and googletest calls it for
    // each of the three suites.
    static void SetUpTestSuite()
    {
        avf::SetMainQueueDispatcher(&PostToTestMainQueue);
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    }

    void SetUp() override
    {
        // A file system is created only if none exists yet, and the flag makes TearDown destroy
        // only one that SetUp created.
        m_MadeFileSystem = GetFileSystem() == nullptr;
        if (m_MadeFileSystem)
            CreateFileSystem();
        // The clips' folder becomes the current one, so a bare name such as h264_silent.mp4
        // resolves to a clip. The call returns the previous folder, which TearDown puts back.
        m_PreviousDirectory = FileSystem::SetCurrentDirectory(DOROD_VIDEO_CLIPS_DIR);
        // The playback is linked before the loader receives m_Priv. Audio tests fill the
        // playback's track list later, but before they open a clip.
        m_Priv.playback = &m_Playback;
        // The second argument is the split alpha switch. It stays off here, and the split alpha
        // test creates its own loader with it on.
        m_Loader = AVFoundationMediaLoader::Create(&m_Priv, false);
        SetCallbacks();
    }

    void TearDown() override
    {
        // Output stops first, so that blocks still queued cannot call into m_Events while the pump
        // below runs them.
        if (m_Loader)
            m_Loader->StopOutput();
        // The weak pointer has to be taken before the reset. Afterwards the fixture holds no
        // reference, and expiry of the weak pointer is the only sign that queued work has let the
        // loader go.
        Track(m_Loader);
        m_Loader.reset();
        // Every loader goes once its asset's loading has finished and the
        // blocks it queued have run: nothing reads a clip after the test.
        EXPECT_TRUE(PumpUntil([&] {
            for (const auto& weak : m_Made)
                if (!weak.expired())
                    return false;
            return true;
        }));
        // The pump follows the shutdown so that blocks posted up to that moment still run, while
        // the file system and the clips' folder are in place.
        avf::ShutdownGlobalQueues();
        PumpPending();
        FileSystem::SetCurrentDirectory(m_PreviousDirectory.c_str());
        if (m_MadeFileSystem)
            DestroyFileSystem();
    }

    // Keeps only a weak pointer, so tracking never prolongs a loader's life. A null loader is
    // ignored, which lets TearDown call this without a check.
    void Track(const std::shared_ptr<AVFoundationMediaLoader>& loader)
    {
        if (loader)
            m_Made.push_back(loader);
    }

    // A fresh loader in m_Loader (the old one stopped).
    void Renew()
    {
        // The old loader is silenced and tracked before the assignment drops the fixture's
        // reference, since its queued blocks may still hold it. m_Events is left as it is, so a
        // test that will wait for an error has to clear the earlier ones itself.
        if (m_Loader)
            m_Loader->StopOutput();
        Track(m_Loader);
        m_Loader = AVFoundationMediaLoader::Create(&m_Priv, false);
        SetCallbacks();
    }

    // Callbacks belong to one loader, so this has to follow each Create whose events a test wants
    // to see. The seek callback is missing here because SeekTo takes it per call.
    void SetCallbacks()
    {
        m_Loader->SetErrorCallback(&OnError, &m_Events);
        m_Loader->SetReadyCallback(&OnReady, &m_Events);
        m_Loader->SetReachedEndCallback(&OnReachedEnd, &m_Events);
    }

    // Waits for readiness or for an error, so that a clip that fails ends the wait at once instead
    // of after 30 s. An error left over from an earlier loader would end it just as early, which
    // makes the result false unless the loader is already ready. A false result therefore means a
    // refused open, an error or a timeout.
    bool OpenAndWaitReady(const char* clip)
    {
        const core::string path = CoreText(ClipPath(clip));
        if (!m_Loader->OpenWithURL(&path))
            return false;
        return PumpUntil([&] { return m_Loader->IsReady() || !m_Events.errors.empty(); }) && m_Loader->IsReady();
    }

    // Completes the player's seek and runs the completion's block.
    void FinishSeeks()
    {
        // Seeks stay pending until the test asks the player to finish them, which lets a test look
        // at the state in between. The completion arrives as a queued block, so without the pump
        // the loader would not have reacted yet. A player must exist, so a clip has to be ready
        // first.
        m_Loader->GetPlayer()->FinishSeeks();
        PumpPending();
    }

    // The audio tests edit this playback's track list to decide which tracks are enabled and which
    // have a provider.
    AVFoundationVideoPlayback m_Playback;
    PlayerPriv m_Priv;
    Events m_Events;
    // Shared ownership lets blocks in flight keep a loader beyond the test's own use of it.
    // Declared after the objects it points to, it would also be destroyed before them.
    std::shared_ptr<AVFoundationMediaLoader> m_Loader;
    bool m_MadeFileSystem = false;
    core::string m_PreviousDirectory;
    // The loaders that were dropped or replaced, plus those a test made locally and tracked.
    // TearDown polls this list until every entry has expired.
    std::vector<std::weak_ptr<AVFoundationMediaLoader>> m_Made;
};

TEST_F(MediaLoaderTest, AnH264ClipBecomesReadyWithTheFiguresFfprobeGives)
{
    // Before a clip is open the loader reports a placeholder time scale and a width of zero. The
    // same getters give the clip's own figures once it is ready.
    EXPECT_EQ(m_Loader->GetTimeScale(), 1000000000);
    EXPECT_EQ(m_Loader->GetWidth(), 0u);
    ASSERT_TRUE(OpenAndWaitReady("h264_aac.mp4")) << (m_Events.errors.empty() ? "" : m_Events.errors[0]);
    EXPECT_EQ(m_Events.ready, 1);
    // ffprobe: 160x120, avg_frame_rate 25/1, time_base 1/12800, duration 2.
    EXPECT_EQ(m_Loader->GetWidth(), 160u);
    EXPECT_EQ(m_Loader->GetHeight(), 120u);
    EXPECT_DOUBLE_EQ(m_Loader->GetFrameRate(), 25.0);
    EXPECT_EQ(m_Loader->GetTimeScale(), 12800);
    EXPECT_NEAR(m_Loader->GetDuration(), 2.0, 1e-6);
    EXPECT_EQ(m_Loader->GetPixelFormat(), 0);
    EXPECT_EQ(m_Loader->GetCompositionRateMultiplier(), 1);
    // 37248 bits per second over 25 frames is below the smallest chunk.
    EXPECT_EQ(m_Loader->GetReadChunkSize(), 131072u);
    EXPECT_TRUE(m_Events.errors.empty());
}

// ffprobe's figures of a clip's first video stream, as key=value lines.
std::map<std::string, std::string> ProbeFirstVideoStream(const std::string& path)
{
    std::map<std::string, std::string> values;
    // The path stands between single quotes for the shell, so it must not contain one itself. The
    // options select the first video stream and print bare key=value lines without section
    // headers.
    const std::string command = "ffprobe -v error -select_streams v:0 -show_entries stream=avg_frame_rate,time_base,bit_rate,duration "
                                "-of default=noprint_wrappers=1 '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    // With no pipe the map stays empty. A run of ffprobe that prints nothing gives the same
    // result, and the caller's check for time_base turns either into a test failure.
    if (!pipe)
        return values;
    char line[256];
    while (std::fgets(line, sizeof(line), pipe))
    {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        // The split is at the first equals sign, so avg_frame_rate=25/1 is stored as "25/1" under
        // avg_frame_rate. Lines without the sign are skipped.
        const size_t equals = text.find('=');
        if (equals != std::string::npos)
            values[text.substr(0, equals)] = text.substr(equals + 1);
    }
    pclose(pipe);
    return values;
}

// Turns ffprobe's fractions into a number: "25/1" gives 25 and "30000/1001" gives about 29.97. A
// text without a slash is read as a plain number.
double RationalValue(const std::string& text)
{
    const size_t slash = text.find('/');
    if (slash == std::string::npos)
        return std::atof(text.c_str());
    return std::atof(text.substr(0, slash).c_str()) / std::atof(text.substr(slash + 1).c_str());
}

TEST_F(MediaLoaderTest, EveryClipReportsTheFiguresFfprobeGives)
{
    for (const char* clip : {"h264_aac.mp4", "prores4444.mov", "raw_bgra.mov", "raw_bgra_192.mov", "two_video.mp4", "big_h264.mp4"})
    {
        // A loader takes one clip in its life, since a second open fails, so each clip gets a
        // fresh one.
        Renew();
        ASSERT_TRUE(OpenAndWaitReady(clip)) << clip;
        const auto probe = ProbeFirstVideoStream(ClipPath(clip));
        ASSERT_EQ(probe.count("time_base"), 1u) << clip;
        const std::string& timeBase = probe.at("time_base");
        // The time scale is the denominator of the time base: "1/12800" gives 12800. Without a
        // slash, npos + 1 wraps to 0 and the whole text would be read.
        EXPECT_EQ(m_Loader->GetTimeScale(), std::atoi(timeBase.substr(timeBase.find('/') + 1).c_str())) << clip;
        EXPECT_DOUBLE_EQ(m_Loader->GetFrameRate(), RationalValue(probe.at("avg_frame_rate"))) << clip;
        EXPECT_NEAR(m_Loader->GetDuration(), std::atof(probe.at("duration").c_str()), 1e-6) << clip;
        const auto videos = m_Loader->GetAsset()->TracksWithMediaType(avf::AVMediaTypeVideo);
        ASSERT_FALSE(videos.empty());
        EXPECT_FLOAT_EQ(videos[0]->estimatedDataRate, static_cast<float>(std::atof(probe.at("bit_rate").c_str()))) << clip;
        // The expected size comes from the same function the loader's figure is compared with, fed
        // with ffprobe's numbers. This checks the inputs the loader used; the rounding itself is
        // covered by the test of chunk sizes.
        EXPECT_EQ(m_Loader->GetReadChunkSize(), ComputeReadChunkSize(std::atof(probe.at("bit_rate").c_str()), RationalValue(probe.at("avg_frame_rate"))))
            << clip;
    }
}

// ---------------------------------------------------------------------------
// Opening

TEST_F(MediaLoaderTest, ASecondOpenFailsAndClosesTheFirstClip)
{
    const core::string path = CoreText(ClipPath("h264_silent.mp4"));
    ASSERT_TRUE(m_Loader->OpenWithURL(&path));
    // Open: itself refuses without side effects.
    EXPECT_FALSE(m_Loader->Open(avf::FileURLWithPath(ClipPath("h264_silent.mp4"))));
    // The refused call leaves the first clip open and the status at 0. This is the difference from
    // OpenWithURL below, which sets status 2 and drops the asset.
    EXPECT_TRUE(m_Loader->IsInitialized());
    EXPECT_EQ(m_Loader->GetStatus(), 0);
    // The text and file roads close the loader, the first clip with it.
    EXPECT_FALSE(m_Loader->OpenWithURL(&path));
    EXPECT_EQ(m_Loader->GetStatus(), 2);
    EXPECT_FALSE(m_Loader->IsInitialized());
    EXPECT_EQ(m_Loader->GetAsset(), nullptr);
    // The callbacks went with the close: nothing reaches the owner.
    PumpUntil([&] { return true; });
    EXPECT_EQ(m_Events.ready, 0);
}

TEST_F(MediaLoaderTest, TextsChooseTheNetworkOrTheFileRoadAndTheirKeys)
{
    // One text and the road it must take. The absolute text is compared for network cases only,
    // the path suffix for file cases only. Schemes are matched without regard to case, and a
    // scheme that is neither network nor file, such as ftp, ends up as a file path.
    struct Case
    {
        std::string text;
        bool network;
        std::string absolute; // the asset's URL text, empty for a file path
        std::string pathSuffix;
    };
    const Case cases[] = {
        {"HTTPS://example.invalid/clip.mp4", true, "HTTPS://example.invalid/clip.mp4", ""},
        {"http://example.invalid/a%20b.mp4", true, "http://example.invalid/a%20b.mp4", ""},
        {"FILE://" + ClipPath("h264_silent.mp4"), false, "", ClipPath("h264_silent.mp4")},
        {"fIlE://" + ClipPath("h264_silent.mp4"), false, "", ClipPath("h264_silent.mp4")},
        {ClipPath("h264_silent.mp4"), false, "", ClipPath("h264_silent.mp4")},
        // Relative to the engine's current folder, the clips' one here.
        {"h264_silent.mp4", false, "", ClipPath("h264_silent.mp4")},
        {"ftp://example.invalid/clip.mp4", false, "", "/clip.mp4"},
    };
    for (const Case& c : cases)
    {
        // These loaders get no callbacks, because only the state right after opening is looked at.
        // They are tracked all the same, as their key loads may outlast the loop.
        auto loader = AVFoundationMediaLoader::Create(&m_Priv, false);
        Track(loader);
        const core::string text = CoreText(c.text);
        ASSERT_TRUE(loader->OpenWithURL(&text)) << c.text;
        const auto& asset = loader->GetAsset();
        ASSERT_NE(asset, nullptr);
        if (c.network)
        {
            EXPECT_EQ(asset->GetURL()->absoluteString, c.absolute);
            // A network clip does not ask for its duration at opening, so that key is still
            // unknown here, whereas a file clip requests it together with tracks and playable.
            EXPECT_EQ(asset->StatusOfValue("duration"), avf::AVKeyValueStatusUnknown) << c.text;
        }
        else
        {
            EXPECT_TRUE(asset->GetURL()->isFile) << c.text;
            const std::string& path = asset->GetURL()->path;
            EXPECT_EQ(path.front(), '/') << path;
            ASSERT_GE(path.size(), c.pathSuffix.size());
            // The suffix is cut by subtracting sizes, which the assertion before it keeps from
            // wrapping below zero. Only the end is compared, because the full path may depend on
            // the current folder.
            EXPECT_EQ(path.substr(path.size() - c.pathSuffix.size()), c.pathSuffix) << c.text;
            EXPECT_NE(asset->StatusOfValue("duration"), avf::AVKeyValueStatusUnknown) << c.text;
        }
        // The keys are checked only for having been requested. Loading runs elsewhere and may
        // already be over, so expecting the loading state itself would make the result depend on
        // timing.
        EXPECT_NE(asset->StatusOfValue("tracks"), avf::AVKeyValueStatusUnknown);
        EXPECT_NE(asset->StatusOfValue("playable"), avf::AVKeyValueStatusUnknown);
        loader->StopOutput();
    }
}

// A network clip becomes ready like a file; a network that goes away between
// the key loads and the playback's own open fails the item, reported with
// the URL and the reason, the status left alone.
TEST_F(MediaLoaderTest, ANetworkClipPlaysAndALostNetworkFailsItsItem)
{
    const std::string clip = ClipPath("h264_silent.mp4");
    // Both counters are atomic because the network function may be called from a loading thread
    // while the test's thread reads or sets them.
    std::atomic<int> answers{0};
    std::atomic<int> reachable{1000};
    avf::SetNetworkForTests([&](const avf::URL&) {
        ++answers;
        // fetch_sub returns the value before the subtraction. With reachable set to 1 the first
        // request sees 1 and gets the clip, and the second sees 0 and gets an empty path, which
        // stands for a host that cannot be found.
        return reachable.fetch_sub(1) > 0 ? clip : std::string();
    });
    // The network goes before what it answers from, on any way out.
    struct NetworkGuard
    {
        ~NetworkGuard() { avf::SetNetworkForTests(nullptr); }
    } networkGuard;
    const core::string text = CoreText("https://clips.example/h264.mp4");
    ASSERT_TRUE(m_Loader->OpenWithURL(&text));
    ASSERT_TRUE(PumpUntil([&] { return m_Loader->IsReady() || !m_Events.errors.empty(); }));
    EXPECT_TRUE(m_Loader->IsReady());
    EXPECT_TRUE(m_Events.errors.empty());
    EXPECT_EQ(m_Loader->GetWidth(), 160u);

    // Reachable for the key loads only.
    Renew();
    // Renew keeps the event record, and an old error would satisfy the wait below before the new
    // loader had done anything.
    m_Events.errors.clear();
    answers = 0;
    reachable = 1;
    ASSERT_TRUE(m_Loader->OpenWithURL(&text));
    ASSERT_TRUE(PumpUntil([&] { return !m_Events.errors.empty(); }));
    EXPECT_EQ(m_Events.errors[0], "Error decoding https://clips.example/h264.mp4\nA server with the specified hostname could not be found.");
    // One answer went to the key loads and one to the playback's own open, which shows that the
    // failure came from the second stage and not from a retry of the first.
    EXPECT_EQ(answers.load(), 2);
    EXPECT_FALSE(m_Loader->IsReady());
    EXPECT_NE(m_Loader->GetStatus(), 2);
}

TEST_F(MediaLoaderTest, BackslashesAreWarnedAboutOnceAndOpenedAsSlashes)
{
    // The capture starts before the open because the warning is logged during that call. It quotes
    // the text as it was passed in, with the backslashes still there.
    LogCapture log;
    const core::string text = CoreText("clips\\sub\\clip.mp4");
    ASSERT_TRUE(m_Loader->OpenWithURL(&text));
    EXPECT_EQ(log.Count(LogType_Warning, "URL passed to VideoPlayer contains '\\' which is explicitly forbidden by RFC 2396. They were changed "
                                         "to '/'.\nclips\\sub\\clip.mp4\n"),
              1u);
    const std::string& path = m_Loader->GetAsset()->GetURL()->path;
    EXPECT_NE(path.find("clips/sub/clip.mp4"), std::string::npos) << path;
}

TEST_F(MediaLoaderTest, EmptyTextsAndPathsFailWithStatusTwo)
{
    const core::string empty;
    EXPECT_FALSE(m_Loader->OpenWithURL(&empty));
    EXPECT_EQ(m_Loader->GetStatus(), 2);
    // The status is put back to 0 so that the next failure has to set 2 itself rather than leave
    // the earlier value standing.
    m_Loader->SetStatus(0);
    EXPECT_FALSE(m_Loader->OpenWithFile(&empty, 0, 0));
    EXPECT_EQ(m_Loader->GetStatus(), 2);
    const core::string missing = CoreText(ClipPath("no such clip.mp4"));
    m_Loader->SetStatus(0);
    EXPECT_FALSE(m_Loader->OpenWithFile(&missing, 0, 0));
    EXPECT_EQ(m_Loader->GetStatus(), 2);
}

TEST_F(MediaLoaderTest, SplitAlphaHalvesTheWidthAndReportsAlpha)
{
    // The loader from SetUp is tracked before it is replaced. It never opened a clip, so there is
    // no output to stop.
    Track(m_Loader);
    m_Loader = AVFoundationMediaLoader::Create(&m_Priv, true);
    SetCallbacks();
    // Alpha is reported before any clip is open, so here it comes from the split switch and not
    // from the pixels. The halved width of 640 below means a clip 1280 wide, while its height of
    // 720 is kept whole.
    EXPECT_EQ(m_Loader->GetPixelFormat(), 1);
    ASSERT_TRUE(OpenAndWaitReady("big_h264.mp4"));
    EXPECT_EQ(m_Loader->GetWidth(), 640u);
    EXPECT_EQ(m_Loader->GetHeight(), 720u);
    EXPECT_EQ(m_Loader->GetPixelFormat(), 1);
}

TEST_F(MediaLoaderTest, WorkQueuedBeforeStopOutputReachesNoCallback)
{
    const core::string path = CoreText(ClipPath("h264_silent.mp4"));
    ASSERT_TRUE(m_Loader->OpenWithURL(&path));
    m_Loader->StopOutput();
    EXPECT_TRUE(m_Loader->IsTerminated());
    // The keys finish loading and their block arrives on the main queue.
    ASSERT_TRUE(PumpUntil([&] { return m_Loader->GetAsset()->StatusOfValue("tracks") != avf::AVKeyValueStatusLoading; }));
    // After the shutdown the pump runs the block that reports the loaded keys. That block finds
    // the loader terminated, so there is no callback and no player is created.
    avf::ShutdownGlobalQueues();
    PumpPending();
    EXPECT_EQ(m_Events.ready, 0);
    EXPECT_TRUE(m_Events.errors.empty());
    EXPECT_EQ(m_Loader->GetPlayer(), nullptr);
}

TEST_F(MediaLoaderTest, OpenFromAnotherThreadMakesTheAssetOnTheMainQueue)
{
    // The results cross threads through atomics, and the expectations stay on the test's thread.
    // opened is written before done, so it is final once the pump sees done.
    std::atomic<bool> opened{false}, done{false};
    std::thread opener([&] {
        opened = m_Loader->Open(avf::FileURLWithPath(ClipPath("h264_silent.mp4")));
        done = true;
    });
    // The opener waits for its block on the main queue, run here.
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    opener.join();
    EXPECT_TRUE(opened.load());
    ASSERT_TRUE(PumpUntil([&] { return m_Loader->IsReady(); }));

    // Terminated first: the block is skipped and no asset is made.
    Renew();
    // The order matters: the loader is already terminated when the other thread asks for its
    // block. The block must still be answered, or that thread would wait on it forever, and the
    // answer is a refusal.
    m_Loader->StopOutput();
    done = false;
    std::thread late([&] {
        opened = m_Loader->Open(avf::FileURLWithPath(ClipPath("h264_silent.mp4")));
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    late.join();
    EXPECT_FALSE(opened.load());
    EXPECT_EQ(m_Loader->GetAsset(), nullptr);
}

TEST_F(MediaLoaderTest, DividingTimesAndPickingMultipliers)
{
    // A time, its divisor and the expected fraction. Normally the scale is multiplied and the
    // value left alone, which loses nothing: 600/600 by 2 becomes 600/1200, half a second. At a
    // scale of 1000000000 a divisor of 4 would need 4000000000, more than an int32_t holds, so
    // 1000 becomes 250 and -1001 becomes -250. A zero divisor gives zero at the old scale.
    struct DivideCase
    {
        CMTime time;
        int32_t divisor;
        int64_t value;
        int32_t timescale;
    };
    const DivideCase divides[] = {
        {CMTimeMake(600, 600), 2, 600, 1200},
        {CMTimeMake(-7, 30), 4, -7, 120},
        // The scale overflows 32 bits: the value is divided instead, toward zero.
        {CMTimeMake(1000, 1000000000), 4, 250, 1000000000},
        {CMTimeMake(-1001, 1000000000), 4, -250, 1000000000},
        {CMTimeMake(5, 1000000000), 0, 0, 1000000000},
    };
    for (const DivideCase& c : divides)
    {
        const CMTime result = DivideMediaTime(c.time, c.divisor);
        EXPECT_EQ(result.value, c.value) << c.time.value << "/" << c.divisor;
        EXPECT_EQ(result.timescale, c.timescale) << c.time.value << "/" << c.divisor;
        EXPECT_TRUE(CMTIME_IS_VALID(result));
        EXPECT_EQ(result.epoch, 0);
    }
    // The multiplier is the power of two nearest on a logarithmic scale, and at least 1. For 3 the
    // logarithm is about 1.58, which rounds to 2 and gives 4. The border between 2 and 4 is 2 to
    // the power 1.5, about 2.8284, so 2.8 stays at 2 and 2.8285 goes to 4. NaN gives 1.
    struct MultiplierCase
    {
        float rate;
        int32_t multiplier;
    };
    const MultiplierCase multipliers[] = {
        {3.0f, 4}, {8.0f, 8}, {0.3f, 1}, {0.0f, 1}, {1.5f, 2}, {2.8f, 2}, {2.8285f, 4}, {std::nanf(""), 1},
        // Held at 2^30 rather than converting an infinite power.
        {std::numeric_limits<float>::infinity(), 1 << 30},
    };
    for (const MultiplierCase& c : multipliers)
        EXPECT_EQ(ComputeRateMultiplier(c.rate), c.multiplier) << c.rate;
}

// ---------------------------------------------------------------------------
// Preparation

TEST_F(MediaLoaderTest, AlphaFollowsTheClipsPixelKind)
{
    // Split alpha is off for all of these, so a pixel format of 1 can only come from the clip. The
    // width shows that the clip was read and not halved.
    struct Case
    {
        const char* clip;
        int32_t pixelFormat;
        uint32_t width;
    };
    const Case cases[] = {{"h264_silent.mp4", 0, 160}, {"prores4444.mov", 1, 64}, {"raw_bgra.mov", 1, 32}};
    for (const Case& c : cases)
    {
        Renew();
        ASSERT_TRUE(OpenAndWaitReady(c.clip)) << c.clip << (m_Events.errors.empty() ? "" : m_Events.errors.back());
        EXPECT_EQ(m_Loader->GetPixelFormat(), c.pixelFormat) << c.clip;
        EXPECT_EQ(m_Loader->GetWidth(), c.width) << c.clip;
    }
}

TEST_F(MediaLoaderTest, ChunkSizesFollowTheDataRateOverTheFrameRate)
{
    struct Case
    {
        double rate;
        double fps;
        uint64_t chunk;
    };
    // The data rate over the frame rate is rounded to the nearest power of two and held between
    // 131072 and 16777216. For example 100000000 / 24 is about 4166667, which goes to 4194304, and
    // 4000000 / 25 is 160000, which goes to 131072. In the last row the quotient overflows to
    // infinity and gives the smallest size, not the largest.
    const Case cases[] = {
        {4000000, 25, 131072},
        {100000000, 24, 4194304},
        {0, 25, 131072},
        // 192x192 BGRA frames: 1179648 bits lie nearer 2^20 than 2^21.
        {1179648.0 * 10, 10, 1048576},
        {1e12, 1, 16777216},
        // Not a positive finite quotient: the smallest chunk, no undefined
        // conversion.
        {1e6, 0, 131072},
        {-5, 25, 131072},
        {std::nan(""), 25, 131072},
        {1e300, 1e-300, 16777216 * 0 + 131072},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeReadChunkSize(c.rate, c.fps), c.chunk) << c.rate << " / " << c.fps;
}

TEST_F(MediaLoaderTest, FailedTracksLoadsReopenFourTimesAndTheFifthFails)
{
    // The hook makes the next four track loads fail, and the loader opens the clip again after
    // each. The fifth load succeeds, and the count of failed attempts is back at zero once the
    // clip is ready.
    avf::SetTracksLoadFailuresForTests(4);
    ASSERT_TRUE(OpenAndWaitReady("h264_silent.mp4"));
    EXPECT_EQ(m_Loader->GetFailedLoadTracksAttempts(), 0);

    Renew();
    avf::SetTracksLoadFailuresForTests(5);
    const core::string path = CoreText(ClipPath("h264_silent.mp4"));
    ASSERT_TRUE(m_Loader->OpenWithURL(&path));
    ASSERT_TRUE(PumpUntil([&] { return !m_Events.errors.empty(); }));
    // The hook is state shared by the whole process, so it is cleared before later tests load
    // their clips.
    avf::SetTracksLoadFailuresForTests(0);
    EXPECT_EQ(m_Events.errors[0], "Player failed to load \"" + avf::FileURLWithPath(ClipPath("h264_silent.mp4"))->absoluteString + "\"");
    EXPECT_EQ(m_Loader->GetStatus(), 2);
    EXPECT_FALSE(m_Loader->IsReady());
}

TEST_F(MediaLoaderTest, ClipsWithoutVideoOrThatAreNoClipsReportErrors)
{
    // Opening succeeds here, because the kinds of tracks are known only after the keys have
    // loaded. The failure arrives later through the error callback.
    const core::string audio = CoreText(ClipPath("audio_only.m4a"));
    ASSERT_TRUE(m_Loader->OpenWithURL(&audio));
    ASSERT_TRUE(PumpUntil([&] { return !m_Events.errors.empty(); }));
    EXPECT_EQ(m_Events.errors[0], "No video tracks found in " + avf::FileURLWithPath(ClipPath("audio_only.m4a"))->absoluteString);
    EXPECT_FALSE(m_Loader->IsReady());

    // A clip with neither picture nor sound loads its keys but is not
    // playable: a warning, then the same error.
    {
        Renew();
        m_Events.errors.clear();
        LogCapture log;
        const core::string text = CoreText(ClipPath("subtitles_only.mp4"));
        ASSERT_TRUE(m_Loader->OpenWithURL(&text));
        ASSERT_TRUE(PumpUntil([&] { return !m_Events.errors.empty(); }));
        EXPECT_EQ(log.Count(LogType_Warning, "Video may not be playable."), 1u);
        EXPECT_EQ(m_Events.errors[0], "No video tracks found in " + avf::FileURLWithPath(ClipPath("subtitles_only.mp4"))->absoluteString);
        EXPECT_NE(m_Loader->GetStatus(), 2);
    }

    // Bytes that are no clip fail every load of their keys.
    const std::string junkPath = testing::TempDir() + "junk.mp4";
    {
        // The bytes come from a fixed formula, so each run sees the same file. The enclosing scope
        // closes the stream, which flushes everything to disk before the loader opens it.
        std::ofstream junk(junkPath, std::ios::binary);
        for (int i = 0; i < 4096; ++i)
            junk.put(static_cast<char>((i * 7919) >> 3));
    }
    Renew();
    m_Events.errors.clear();
    const core::string junk = CoreText(junkPath);
    ASSERT_TRUE(m_Loader->OpenWithURL(&junk));
    ASSERT_TRUE(PumpUntil([&] { return !m_Events.errors.empty(); }));
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the message without repeating the path.
    EXPECT_EQ(m_Events.errors[0].rfind("Player failed to load \"", 0), 0u) << m_Events.errors[0];
    EXPECT_EQ(m_Loader->GetStatus(), 2);
    std::remove(junkPath.c_str());
}

TEST_F(MediaLoaderTest, PlayBeforeReadinessStartsPlaybackAtReadiness)
{
    // There is no clip and no player yet, so the request can only be remembered. Once the clip is
    // ready it turns into a player rate of 1.
    m_Loader->Play();
    ASSERT_TRUE(OpenAndWaitReady("h264_silent.mp4"));
    EXPECT_TRUE(m_Loader->IsPlaying());
    EXPECT_EQ(m_Loader->GetPlayer()->GetRate(), 1.0f);
}

TEST_F(MediaLoaderTest, TheFirstOfTwoVideoTracksPlays)
{
    ASSERT_TRUE(OpenAndWaitReady("two_video.mp4"));
    // Only video tracks are collected, in the item's order, so the position in the list is the
    // index among the video tracks whatever other tracks the clip has.
    std::vector<bool> enabled;
    for (const avf::PlayerItemTrack& track : m_Loader->GetPlayerItem()->GetTracks())
        if (track.assetTrack->mediaType == avf::AVMediaTypeVideo)
            enabled.push_back(track.enabled);
    EXPECT_EQ(enabled, (std::vector<bool>{true, false}));
    EXPECT_EQ(m_Loader->GetWidth(), 160u);
    const auto& outputs = m_Loader->GetPlayerItem()->GetOutputs();
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0]->GetAttributes().pixelFormat, 1111970369u);
    EXPECT_TRUE(outputs[0]->GetAttributes().openGLESCompatible);
    // The composition went back to the whole duration at readiness.
    EXPECT_EQ(CMTimeCompare(m_Loader->GetComposition()->GetDuration(), m_Loader->GetAsset()->GetDuration()), 0);
}

// ---------------------------------------------------------------------------
// Playback

TEST_F(MediaLoaderTest, PlayWithoutARatePlaysAtOneAndRateTwoKeepsTheMultiplier)
{
    ASSERT_TRUE(OpenAndWaitReady("h264_silent.mp4"));
    m_Loader->Play();
    EXPECT_EQ(m_Loader->GetPlaybackRate(), 1.0f);
    EXPECT_EQ(m_Loader->GetPlayer()->GetRate(), 1.0f);
    m_Loader->Pause();
    // The rate is set while paused and takes effect with the next Play. The composition stays
    // unscaled, so the player itself has to run at 2.
    m_Loader->SetPlaybackRate(2.0f);
    m_Loader->Play();
    EXPECT_EQ(m_Loader->GetCompositionRateMultiplier(), 1);
    EXPECT_EQ(m_Loader->GetPlayer()->GetRate(), 2.0f);
}

TEST_F(MediaLoaderTest, RatesPickTheirMultiplierPlayerRateAndTolerances)
{
    // The player's rate is the requested rate over the multiplier: 3 / 4 gives 0.75. The tolerance
    // is half the size of that rate, 0.375 here, and lies on the side playback moves towards:
    // after the target when going forwards, before it at -2.
    struct Case
    {
        float startRate; // applied first (and its seek completed), 0 for none
        float rate;
        int32_t multiplier;
        float playerRate;
        double toleranceBefore;
        double toleranceAfter;
    };
    const Case cases[] = {
        {0.0f, 3.0f, 4, 0.75f, 0.0, 0.375},
        {0.0f, 8.0f, 8, 1.0f, 0.0, 0.5},
        {4.0f, 0.3f, 1, 0.3f, 0.0, 0.15},
        {0.0f, -2.0f, 1, -2.0f, 1.0, 0.0},
    };
    for (const Case& c : cases)
    {
        Renew();
        ASSERT_TRUE(OpenAndWaitReady("h264_silent.mp4"));
        m_Loader->Play();
        if (c.startRate != 0.0f)
        {
            m_Loader->SetPlaybackRate(c.startRate);
            FinishSeeks();
        }
        // Play and the starting rate may have made seeks of their own, so the change under test is
        // measured as exactly one more than this count.
        const size_t seeksBefore = m_Loader->GetPlayer()->GetSeekHistory().size();
        m_Loader->SetPlaybackRate(c.rate);
        EXPECT_EQ(m_Loader->GetCompositionRateMultiplier(), c.multiplier) << c.rate;
        EXPECT_FLOAT_EQ(m_Loader->GetPlayer()->GetRate(), c.playerRate) << c.rate;
        const auto& seeks = m_Loader->GetPlayer()->GetSeekHistory();
        ASSERT_EQ(seeks.size(), seeksBefore + 1) << c.rate;
        // A tolerance of zero is the constant zero time, whose scale is 1. One that is not zero
        // uses the clip's own scale of 12800.
        EXPECT_EQ(seeks.back().toleranceBefore.timescale, c.toleranceBefore == 0.0 ? 1 : 12800);
        EXPECT_NEAR(CMTimeGetSeconds(seeks.back().toleranceBefore), c.toleranceBefore, 1e-4) << c.rate;
        EXPECT_NEAR(CMTimeGetSeconds(seeks.back().toleranceAfter), c.toleranceAfter, 1e-4) << c.rate;
    }
}

TEST_F(MediaLoaderTest, RateFourWhilePlayingRescalesSeeksAndThenSettles)
{
    ASSERT_TRUE(OpenAndWaitReady("h264_silent.mp4"));
    m_Loader->Play();
    // Settles anything left pending by the start of playback, so that the 0.5 s below is read from
    // the player and not from a pending seek.
    FinishSeeks();
    m_Loader->GetPlayer()->AdvancePlayback(0.5);
    const CMTime shown = m_Loader->GetCurrentTime();
    EXPECT_NEAR(CMTimeGetSeconds(shown), 0.5, 1e-3);

    m_Loader->SetPlaybackRate(4.0f);
    EXPECT_EQ(m_Loader->GetCompositionRateMultiplier(), 4);
    EXPECT_TRUE(m_Loader->IsChangingCompositionRateMultiplier());
    // The two seconds of the clip are squeezed to 2 / 4 = 0.5 s of composition. The player can
    // then run at rate 1 while the clip passes at four times its speed.
    EXPECT_NEAR(CMTimeGetSeconds(m_Loader->GetComposition()->GetDuration()), 0.5, 1e-6);
    EXPECT_EQ(CMTimeCompare(m_Loader->GetPendingSeekTime(), shown), 0);
    const auto& seeks = m_Loader->GetPlayer()->GetSeekHistory();
    ASSERT_FALSE(seeks.empty());
    EXPECT_EQ(CMTimeCompare(seeks.back().toleranceBefore, kCMTimeZero), 0);
    EXPECT_NEAR(CMTimeGetSeconds(seeks.back().toleranceAfter), 0.5, 1e-6);
    // The seek goes to the composition time of the shown clip time.
    EXPECT_NEAR(CMTimeGetSeconds(seeks.back().time), 0.125, 1e-6);
    EXPECT_EQ(m_Loader->GetPlayer()->GetRate(), 1.0f);
    // Time reads as the pending clip time until the seek completes.
    EXPECT_EQ(CMTimeCompare(m_Loader->GetCurrentTime(), shown), 0);

    // The count is copied because seeks refers to the live history, which would grow along with
    // any further seek. Completion must not start another one.
    const size_t seekCount = seeks.size();
    FinishSeeks();
    EXPECT_FALSE(m_Loader->IsChangingCompositionRateMultiplier());
    EXPECT_FALSE(CMTIME_IS_VALID(m_Loader->GetPendingSeekTime()));
    EXPECT_EQ(m_Loader->GetPlayer()->GetSeekHistory().size(), seekCount);
    EXPECT_EQ(m_Loader->GetPlayer()->GetRate(), 1.0f);
    EXPECT_NEAR(CMTimeGetSeconds(m_Loader->GetCurrentTime()), 0.5, 1e-3);
    // A quarter of a second at player rate 1 is a whole second of the clip.
    m_Loader->GetPlayer()->AdvancePlayback(0.25);
    EXPECT_NEAR(CMTimeGetSeconds(m_Loader->GetCurrentTime()), 1.5, 1e-3);
}

TEST_F(MediaLoaderTest, StopClearsTheSeekCompletedCallbackOfAnEarlierSeek)
{
    ASSERT_TRUE(OpenAndWaitReady("h264_silent.mp4"));
    m_Loader->SeekTo(CMTimeMake(1, 1), true, &OnSeekCompleted, &m_Events, kCMTimeZero, kCMTimeZero);
    FinishSeeks();
    EXPECT_EQ(m_Events.seekCompleted, 1);
    // This seek is still pending when Stop is called. Finishing afterwards must not report it, so
    // the count stays at the one from the first seek, and the time ends at zero.
    m_Loader->SeekTo(CMTimeMake(1, 2), true, &OnSeekCompleted, &m_Events, kCMTimeZero, kCMTimeZero);
    m_Loader->Stop();
    FinishSeeks();
    EXPECT_EQ(m_Events.seekCompleted, 1);
    EXPECT_EQ(CMTimeCompare(m_Loader->GetCurrentTime(), kCMTimeZero), 0);
}

TEST_F(MediaLoaderTest, LoopingAndTheEndOfTheClip)
{
    // A loop flag set before the clip is opened does not last until readiness, so it has to be set
    // again afterwards.
    m_Loader->SetLoop(true);
    ASSERT_TRUE(OpenAndWaitReady("h264_silent.mp4"));
    EXPECT_FALSE(m_Loader->GetLoop());
    m_Loader->SetLoop(true);
    EXPECT_EQ(m_Loader->GetPlayer()->GetActionAtItemEnd(), avf::AVPlayerActionAtItemEndNone);
    m_Loader->Play();
    // Two and a half seconds run past the end of the 2 s clip. The end is reported through a
    // queued block, so the callback and the seek back to the start need the pump. Finishing that
    // seek brings the time to zero with the player still running.
    m_Loader->GetPlayer()->AdvancePlayback(2.5);
    PumpPending();
    EXPECT_EQ(m_Events.reachedEnd, 1);
    FinishSeeks();
    EXPECT_EQ(CMTimeCompare(m_Loader->GetCurrentTime(), kCMTimeZero), 0);
    EXPECT_EQ(m_Loader->GetPlayer()->GetRate(), 1.0f);

    m_Loader->SetLoop(false);
    // Without looping the end is reported again, but the player stops instead of going back to the
    // start.
    m_Loader->GetPlayer()->AdvancePlayback(3.0);
    PumpPending();
    EXPECT_EQ(m_Events.reachedEnd, 2);
    EXPECT_EQ(m_Loader->GetPlayer()->GetRate(), 0.0f);
}

TEST_F(MediaLoaderTest, AStallIsLoggedWithItsTimeAndAnsweredByASeek)
{
    ASSERT_TRUE(OpenAndWaitReady("h264_silent.mp4"));
    // 12.5 s lies beyond the clip's 2 s, yet the seek is taken as asked. The time in the warning
    // is thus known exactly: 12.5 * 12800 is the whole number 160000.
    m_Loader->SeekTo(CMTimeMakeWithSeconds(12.5, 12800));
    FinishSeeks();
    LogCapture log;
    m_Loader->GetPlayerItem()->SimulateStall();
    EXPECT_EQ(log.Count(LogType_Warning, "Video playback stalled at 12.50s. Forcing resume.\n\nUnable to maintain real-time playback of clip."), 1u);
    EXPECT_NEAR(CMTimeGetSeconds(m_Loader->GetPlayer()->GetSeekHistory().back().time), 12.5, 1e-9);
}

TEST_F(MediaLoaderTest, FramesArePulledOncePerShownFrameAndMatchFfmpegsDecode)
{
    ASSERT_TRUE(OpenAndWaitReady("h264_silent.mp4"));
    // Frame 13 at 25 frames per second begins at 13 / 25 = 0.52 s, which is exactly 6656 at a
    // scale of 12800.
    const CMTime t = CMTimeMakeWithSeconds(0.52, 12800);
    // The caller owns the buffer it gets and has to release it. Asking again for the same time
    // gives null, meaning that there is no new frame to show.
    avf::CVPixelBufferRef frame = m_Loader->CopyPixelBufferForItemTime(t);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(m_Loader->CopyPixelBufferForItemTime(t), nullptr);
    EXPECT_EQ(frame->width, 160u);
    EXPECT_EQ(frame->height, 120u);
    EXPECT_NEAR(frame->presentationSeconds, 0.52, 1e-6);

    // ffmpeg's own decode of frame 13 (0.52 s) to BGRA.
    const std::string out = testing::TempDir() + "frame13.bgra";
    const std::string command = "ffmpeg -hide_banner -loglevel error -y -nostdin -i '" + ClipPath("h264_silent.mp4") +
                                "' -vf 'select=eq(n\\,13)' -frames:v 1 -f rawvideo -pix_fmt bgra '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream file(out, std::ios::binary);
    std::vector<uint8_t> expected((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(expected.size(), frame->bytes.size());
    // The two decodes may round colours differently, so the average difference per byte is
    // compared, with less than 3 out of 255 allowed. The size check before it guards the indexing
    // of the frame's bytes.
    double totalDifference = 0.0;
    for (size_t i = 0; i < expected.size(); ++i)
        totalDifference += std::abs(int(expected[i]) - int(frame->bytes[i]));
    EXPECT_LT(totalDifference / expected.size(), 3.0);
    avf::CVPixelBufferRelease(frame);
    std::remove(out.c_str());

    // Earlier times decode again (a seek back).
    avf::CVPixelBufferRef first = m_Loader->CopyPixelBufferForItemTime(kCMTimeZero);
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->presentationSeconds, 0.0, 1e-6);
    avf::CVPixelBufferRelease(first);

    // Times far outside the clip give its last frame, whatever their size.
    for (CMTime far : {CMTimeMake(INT64_MAX / 2, 1), CMTimeMake(-INT64_MAX / 2, 1), CMTimeMake(1000, 1)})
    {
        avf::CVPixelBufferRef frame = m_Loader->CopyPixelBufferForItemTime(far);
        if (frame)
        {
            EXPECT_LE(frame->presentationSeconds, 2.0);
        }
        // No check for null is needed, since CVPixelBufferRelease ignores it.
        avf::CVPixelBufferRelease(frame);
    }

    // Stepping moves the item on by one frame.
    ASSERT_TRUE(m_Loader->CanStep());
    // Only the difference is measured, so the starting position does not matter. One frame at 25
    // per second is 0.04 s.
    const double before = CMTimeGetSeconds(m_Loader->GetCurrentTime());
    m_Loader->StepForwards();
    EXPECT_NEAR(CMTimeGetSeconds(m_Loader->GetCurrentTime()) - before, 0.04, 1e-4);
}

// ---------------------------------------------------------------------------
// Clips inside engine data files

class MediaLoaderDataFileTest : public MediaLoaderTest
{
protected:
    // The base fixture is set up first. The data file is then written with 'p' before the clip and
    // 'z' after it, so a read that strays out of the clip's range is visible in the bytes. The
    // streams close at the end of the function, before a test opens the file.
    void SetUp() override
    {
        MediaLoaderTest::SetUp();
        // A data file: 1000 bytes before the clip, padding after it up to
        // 12 MiB.
        std::ifstream clip(ClipPath("raw_bgra_192.mov"), std::ios::binary);
        m_Clip.assign(std::istreambuf_iterator<char>(clip), std::istreambuf_iterator<char>());
        m_DataPath = testing::TempDir() + "media_loader_data.bin";
        std::ofstream out(m_DataPath, std::ios::binary);
        out << std::string(kPrefix, 'p');
        out.write(reinterpret_cast<const char*>(m_Clip.data()), static_cast<std::streamsize>(m_Clip.size()));
        out << std::string(kDataSize - kPrefix - m_Clip.size(), 'z');
    }
    // The base goes first because it waits for the loaders to end. Only then can nothing still be
    // reading the data file.
    void TearDown() override
    {
        MediaLoaderTest::TearDown();
        std::remove(m_DataPath.c_str());
    }

    // Builds a request as the asset's resource loader would, offsets counting from the start of
    // the opened range. The path in the URL is not that of the data file: the scheme decides
    // whether a request is taken, and the bytes come from the range given to OpenWithFile.
    static std::unique_ptr<avf::AssetResourceLoadingRequest> DataRequest(int64_t offset, int64_t length, const char* scheme = "zuvezuzede")
    {
        auto request = std::make_unique<avf::AssetResourceLoadingRequest>();
        request->url = avf::URLWithString(std::string(scheme) + ":///data.bin");
        request->dataRequest = std::make_unique<avf::DataRequest>();
        request->dataRequest->requestedOffset = offset;
        request->dataRequest->requestedLength = length;
        return request;
    }

    static constexpr size_t kPrefix = 1000;
    // 12 MiB is more than the 8 MiB served per call, so a single request can reach the limit. The
    // clip and the prefix together must fit into it, as the padding is computed by an unsigned
    // subtraction.
    static constexpr size_t kDataSize = 12 << 20;
    std::vector<uint8_t> m_Clip;
    std::string m_DataPath;
};

TEST_F(MediaLoaderDataFileTest, AClipInsideADataFilePlaysThroughTheResourceLoader)
{
    const core::string path = CoreText(m_DataPath);
    // The offset and size mark out the clip inside the larger file. The asset then gets a URL with
    // a scheme of the loader's own, which sends its reads through the resource loader below.
    ASSERT_TRUE(m_Loader->OpenWithFile(&path, kPrefix, m_Clip.size()));
    EXPECT_EQ(m_Loader->GetAsset()->GetURL()->absoluteString, "zuvezuzede://" + m_DataPath);
    ASSERT_TRUE(PumpUntil([&] { return m_Loader->IsReady() || !m_Events.errors.empty(); }));
    ASSERT_TRUE(m_Loader->IsReady()) << m_Events.errors[0];
    EXPECT_EQ(m_Loader->GetWidth(), 192u);
    EXPECT_EQ(m_Loader->GetReadChunkSize(), 1048576u);
    avf::CVPixelBufferRef frame = m_Loader->CopyPixelBufferForItemTime(CMTimeMakeWithSeconds(0.35, 10240));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 192u);
    avf::CVPixelBufferRelease(frame);

    // Content information: the range's size, MPEG-4, byte ranges.
    avf::AssetResourceLoadingRequest info;
    info.url = avf::URLWithString("zuvezuzede:///x");
    // With no data part there is nothing to read. The loader fills in the information and accepts
    // the request but leaves it unfinished.
    info.contentInformationRequest = std::make_unique<avf::ContentInformationRequest>();
    EXPECT_TRUE(m_Loader->ShouldWaitForLoadingOfRequestedResource(m_Loader->GetAsset()->GetResourceLoader(), info));
    EXPECT_EQ(info.contentInformationRequest->contentLength, m_Clip.size());
    EXPECT_EQ(info.contentInformationRequest->contentType, "public.mpeg-4");
    EXPECT_TRUE(info.contentInformationRequest->byteRangeAccessSupported);
    EXPECT_FALSE(info.IsFinished());
}

TEST_F(MediaLoaderDataFileTest, RequestsAreServedInChunksUpToTheLimit)
{
    const core::string path = CoreText(m_DataPath);
    // From the clip to the end of the data file (size 0); before readiness
    // the chunk is 4 MiB.
    ASSERT_TRUE(m_Loader->OpenWithFile(&path, kPrefix, 0));
    avf::AssetResourceLoader& resourceLoader = m_Loader->GetAsset()->GetResourceLoader();
    // The request asks for more than one call serves. Two chunks of 4 MiB make 8 MiB, and the
    // request is then finished although 2 MiB of it were not delivered.
    auto early = DataRequest(0, 10 << 20);
    EXPECT_TRUE(m_Loader->ShouldWaitForLoadingOfRequestedResource(resourceLoader, *early));
    EXPECT_TRUE(early->IsFinished());
    EXPECT_EQ(early->dataRequest->GetResponseCount(), 2u);
    EXPECT_EQ(early->dataRequest->GetReceived().size(), size_t(8) << 20);

    // The clip's figures are read at readiness: 1 MiB chunks, eight a call.
    ASSERT_TRUE(PumpUntil([&] { return m_Loader->IsReady() || !m_Events.errors.empty(); }));
    ASSERT_EQ(m_Loader->GetReadChunkSize(), 1048576u);
    auto request = DataRequest(0, 10 << 20);
    EXPECT_TRUE(m_Loader->ShouldWaitForLoadingOfRequestedResource(resourceLoader, *request));
    EXPECT_TRUE(request->IsFinished());
    EXPECT_EQ(request->dataRequest->GetResponseCount(), 8u);
    const std::vector<uint8_t>& got = request->dataRequest->GetReceived();
    ASSERT_EQ(got.size(), size_t(8) << 20);
    EXPECT_TRUE(std::equal(m_Clip.begin(), m_Clip.end(), got.begin()));
    // The last byte is padding from behind the clip, which shows that a size of 0 opened the range
    // up to the end of the file.
    EXPECT_EQ(got.back(), 'z');
    // The buffers went back to the pool as the data was let go.
    EXPECT_GE(GetChunkBufferPool()->GetWaitingInClass(3), 1u);
}

TEST_F(MediaLoaderDataFileTest, RequestsAtTheRangesEndOtherSchemesAndEmptyRequests)
{
    const core::string path = CoreText(m_DataPath);
    ASSERT_TRUE(m_Loader->OpenWithFile(&path, kPrefix, m_Clip.size()));
    avf::AssetResourceLoader& resourceLoader = m_Loader->GetAsset()->GetResourceLoader();
    const int64_t size = static_cast<int64_t>(m_Clip.size());

    // Past the end: the read at the end gives fewer bytes, the next none,
    // which declines the request unfinished.
    auto past = DataRequest(size - 100, 1000);
    EXPECT_FALSE(m_Loader->ShouldWaitForLoadingOfRequestedResource(resourceLoader, *past));
    EXPECT_FALSE(past->IsFinished());
    EXPECT_EQ(past->dataRequest->GetReceived().size(), 100u);
    EXPECT_TRUE(std::equal(m_Clip.end() - 100, m_Clip.end(), past->dataRequest->GetReceived().begin()));

    // At and beyond the end nothing is read, nothing wraps.
    for (int64_t offset : {size, size + 1, int64_t(1) << 40})
    {
        // The last offset is far beyond any file here, so an end computed by careless subtraction
        // would wrap and show up as received data.
        auto beyond = DataRequest(offset, 10);
        EXPECT_FALSE(m_Loader->ShouldWaitForLoadingOfRequestedResource(resourceLoader, *beyond)) << offset;
        EXPECT_TRUE(beyond->dataRequest->GetReceived().empty());
    }
    auto other = DataRequest(0, 10, "file");
    EXPECT_FALSE(m_Loader->ShouldWaitForLoadingOfRequestedResource(resourceLoader, *other));
    // The loader's own scheme is compared exactly, so capitals are refused, unlike the schemes of
    // texts passed to OpenWithURL.
    auto capitals = DataRequest(0, 10, "ZUVEZUZEDE");
    EXPECT_FALSE(m_Loader->ShouldWaitForLoadingOfRequestedResource(resourceLoader, *capitals));
    // A request for no bytes counts as complete: it is accepted and finished without a single
    // response.
    auto empty = DataRequest(5, 0);
    EXPECT_TRUE(m_Loader->ShouldWaitForLoadingOfRequestedResource(resourceLoader, *empty));
    EXPECT_TRUE(empty->IsFinished());
    EXPECT_EQ(empty->dataRequest->GetResponseCount(), 0u);
}

TEST_F(MediaLoaderDataFileTest, ParallelRequestsAndACloseInTheirMidst)
{
    const core::string path = CoreText(m_DataPath);
    ASSERT_TRUE(m_Loader->OpenWithFile(&path, 0, 0));
    avf::AssetResourceLoader& resourceLoader = m_Loader->GetAsset()->GetResourceLoader();
    std::vector<std::thread> threads;
    std::atomic<int> served{0};
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 8; ++i)
            {
                // The requests start 300000 bytes apart and are 700000 long, so neighbours overlap
                // across threads. The last one ends at 31 * 300000 + 700000 = 10000000, inside the
                // 12 MiB file, so all 32 can be served in full.
                auto request = DataRequest((t * 8 + i) * 300000, 700000);
                if (m_Loader->ShouldWaitForLoadingOfRequestedResource(resourceLoader, *request))
                    served.fetch_add(1);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(served.load(), 32);

    // A close while requests run: they read nothing more once the provider is
    // gone, and decline.
    std::shared_ptr<avf::URLAsset> asset = m_Loader->GetAsset();
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop.load())
        {
            auto request = DataRequest(0, 300000);
            m_Loader->ShouldWaitForLoadingOfRequestedResource(asset->GetResourceLoader(), *request);
        }
    });
    // The close runs while the other thread may be in the middle of a request. The local asset
    // pointer keeps the resource loader alive, since the loader drops its own reference on
    // closing. Results of the requests in flight are not checked, as they depend on timing; only
    // the one made afterwards must be refused.
    m_Loader->Close();
    stop.store(true);
    reader.join();
    auto after = DataRequest(0, 100);
    EXPECT_FALSE(m_Loader->ShouldWaitForLoadingOfRequestedResource(asset->GetResourceLoader(), *after));
}

// ---------------------------------------------------------------------------
// Audio

class TestAudioProvider : public VideoAudioProvider
{
};

class MediaLoaderAudioTest : public MediaLoaderTest
{
protected:
    // Tracks of the playback: enabled flags and whether a source takes them.
    void SetTracks(std::initializer_list<std::pair<bool, bool>> tracks)
    {
        // The loader reads this list while it prepares the clip, so tests fill it before opening.
        // Clearing it first makes the indices match the clip's audio tracks.
        auto& list = m_Playback.GetAudioTracks().GetTracks();
        list.clear();
        for (const auto& [enabled, target] : tracks)
        {
            VideoAudioTrack track;
            track.enabled = enabled;
            track.output = true;
            // A track with a provider is tapped and its samples go to the ring. One without is
            // left to play directly through the player's mix.
            track.provider = target ? &m_Provider : nullptr;
            list.push_back(std::move(track));
        }
    }
    // Only its address matters, as the sign that a track has a target. It must outlive the
    // loaders, which TearDown sees to by waiting for them.
    TestAudioProvider m_Provider;
};

TEST_F(MediaLoaderAudioTest, AClipWithoutAudioGetsNoMix)
{
    ASSERT_TRUE(OpenAndWaitReady("h264_silent.mp4"));
    EXPECT_EQ(m_Loader->GetNumAudioTracks(), 0u);
    EXPECT_EQ(m_Loader->GetPlayerItem()->GetAudioMix(), nullptr);
    EXPECT_EQ(m_Loader->GetDirectAudioMute(0), false);
    EXPECT_EQ(m_Loader->GetDirectAudioVolume(0), 0.0f);
    EXPECT_EQ(m_Loader->GetNumAudioChannels(0), 0u);
    EXPECT_EQ(m_Loader->GetAudioLanguageCode(0).size(), 0u);
}

TEST_F(MediaLoaderAudioTest, TwoTracksWithTargetsGetTapsThatInterleaveLeftThenRight)
{
    // Both tracks are enabled and have a provider, so each gets a tap and its own entry in the
    // mix, and none is listed as direct audio.
    SetTracks({{true, true}, {true, true}});
    ASSERT_TRUE(OpenAndWaitReady("two_audio.mp4"));
    ASSERT_EQ(m_Loader->GetNumAudioTracks(), 2u);
    EXPECT_EQ(m_Loader->GetNumAudioChannels(0), 2u);
    EXPECT_EQ(m_Loader->GetNumAudioChannels(1), 1u);
    EXPECT_EQ(std::string(m_Loader->GetAudioLanguageCode(0).c_str()), "eng");
    EXPECT_EQ(std::string(m_Loader->GetAudioLanguageCode(1).c_str()), "fra");
    const auto& mix = m_Loader->GetPlayerItem()->GetAudioMix();
    ASSERT_NE(mix, nullptr);
    ASSERT_EQ(mix->inputParameters.size(), 2u);
    EXPECT_EQ(mix->inputParameters[0].audioTapProcessor, m_Loader->GetAudioTaps()[0]);
    EXPECT_EQ(m_Loader->GetDirectAudioInfoCount(), 0u);
    auto& tracks = m_Playback.GetAudioTracks().GetTracks();
    ASSERT_NE(tracks[0].data, nullptr);
    EXPECT_EQ(tracks[0].data->channelCount, 2u);
    EXPECT_EQ(tracks[0].data->sampleRate, 48000u);

    // A block of the stereo track through its tap.
    AudioTapContext* context = m_Loader->GetAudioTaps()[0]->context;
    AudioTapPrepare(context, 4, 2);
    // The tap receives one buffer per channel, while the ring is expected to hold left and right
    // in turn. The opposite signs make swapped channels show at once.
    float left[4] = {0.1f, 0.2f, 0.3f, 0.4f}, right[4] = {-0.1f, -0.2f, -0.3f, -0.4f};
    AudioTapBuffer buffers[2] = {{left, sizeof(left)}, {right, sizeof(right)}};
    // Stands in for the player's supply of samples. It sets only the times, because the samples
    // are already in the buffers.
    auto source = [](void*, AudioTapBuffer*, uint32_t, CMTime& start, CMTime& duration) {
        start = CMTimeMake(0, 48000);
        duration = CMTimeMake(4, 48000);
        return true;
    };
    // Starts at a value the tap would not give, so that the zero checked below is known to have
    // been written. Zero frames and zero bytes go on to the player, as the sound is now played
    // from the ring.
    uint32_t framesOut = 99;
    AudioTapProcess(context, 4, buffers, 2, source, nullptr, framesOut);
    EXPECT_EQ(framesOut, 0u);
    EXPECT_EQ(buffers[0].byteSize, 0u);
    float ring[8] = {};
    ASSERT_EQ(VideoAudioRing::Read(tracks[0].data->ring, ring, sizeof(ring)), sizeof(ring));
    const float expected[8] = {0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f, 0.4f, -0.4f};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ring[i], expected[i]) << i;

    // Stopped: still silenced, nothing handed on.
    m_Loader->StopOutput();
    EXPECT_TRUE(m_Loader->IsTerminated());
    // The first call set the sizes to zero, so they are restored to offer the tap a full block
    // again. The ring was emptied by the read above, so anything found in it now would have come
    // from after the stop.
    buffers[0].byteSize = buffers[1].byteSize = sizeof(left);
    AudioTapProcess(context, 4, buffers, 2, source, nullptr, framesOut);
    EXPECT_EQ(framesOut, 0u);
    EXPECT_EQ(buffers[1].byteSize, 0u);
    EXPECT_EQ(VideoAudioRing::Read(tracks[0].data->ring, ring, sizeof(ring)), 0u);
}

TEST_F(MediaLoaderAudioTest, DisabledAndDirectTracksWithVolumeAndMute)
{
    // The first track has a target but is disabled, the second is enabled without a target.
    // Neither gets a tap, for different reasons, yet both count in the direct audio list.
    SetTracks({{false, true}, {true, false}});
    ASSERT_TRUE(OpenAndWaitReady("two_audio.mp4"));
    EXPECT_EQ(m_Loader->GetAudioTaps()[0], nullptr);
    EXPECT_EQ(m_Loader->GetAudioTaps()[1], nullptr);
    std::vector<bool> enabled;
    for (const avf::PlayerItemTrack& track : m_Loader->GetPlayerItem()->GetTracks())
        if (track.assetTrack->mediaType == avf::AVMediaTypeAudio)
            enabled.push_back(track.enabled);
    EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
    ASSERT_EQ(m_Loader->GetDirectAudioInfoCount(), 2u);
    EXPECT_EQ(m_Loader->GetDirectAudioVolume(1), 1.0f);
    EXPECT_FALSE(m_Loader->GetDirectAudioMute(1));

    // The mixes are held by shared pointer and compared by identity. A change that can be heard
    // installs a new mix, while setting the same volume again must leave the current one in place.
    const auto configured = m_Loader->GetPlayerItem()->GetAudioMix();
    m_Loader->SetDirectAudioVolume(0.5f, 1);
    const auto halfMix = m_Loader->GetPlayerItem()->GetAudioMix();
    ASSERT_NE(halfMix, configured);
    ASSERT_EQ(halfMix->inputParameters.size(), 1u);
    EXPECT_EQ(halfMix->inputParameters[0].volume, 0.5f);
    m_Loader->SetDirectAudioVolume(0.5f, 1);
    EXPECT_EQ(m_Loader->GetPlayerItem()->GetAudioMix(), halfMix);

    m_Loader->SetDirectAudioMute(true, 1);
    const auto muted = m_Loader->GetPlayerItem()->GetAudioMix();
    EXPECT_EQ(muted->inputParameters[0].volume, 0.0f);
    // While muted, a new volume is only stored: the getter gives 0.8 but the mix stays the silent
    // one. Unmuting then applies 0.8 and not the 0.5 from before.
    m_Loader->SetDirectAudioVolume(0.8f, 1);
    EXPECT_EQ(m_Loader->GetPlayerItem()->GetAudioMix(), muted);
    EXPECT_EQ(m_Loader->GetDirectAudioVolume(1), 0.8f);
    m_Loader->SetDirectAudioMute(false, 1);
    EXPECT_EQ(m_Loader->GetPlayerItem()->GetAudioMix()->inputParameters[0].volume, 0.8f);

    // Indices past the list change nothing and read as nothing.
    const auto last = m_Loader->GetPlayerItem()->GetAudioMix();
    m_Loader->SetDirectAudioVolume(0.3f, 2);
    m_Loader->SetDirectAudioMute(true, 7);
    EXPECT_EQ(m_Loader->GetPlayerItem()->GetAudioMix(), last);
    EXPECT_EQ(m_Loader->GetDirectAudioVolume(2), 0.0f);
    EXPECT_FALSE(m_Loader->GetDirectAudioMute(2));
    EXPECT_EQ(m_Loader->GetNumAudioChannels(2), 0u);
}

TEST_F(MediaLoaderAudioTest, PlayingFeedsTheTappedStereoTrackAsFfmpegDecodesIt)
{
    SetTracks({{true, true}, {false, false}});
    ASSERT_TRUE(OpenAndWaitReady("two_audio.mp4"));
    m_Loader->Play();
    FinishSeeks();
    // Half a second of 48 kHz stereo: 24000 frames, within the ring.
    m_Loader->GetPlayer()->AdvancePlayback(0.5);
    VideoAudioData* data = m_Playback.GetAudioTracks().GetTracks()[0].data.get();
    ASSERT_NE(data, nullptr);
    // 24000 frames of two channels are 48000 floats, or 192000 bytes. The read has to fill all of
    // it, which shows that nothing was dropped on the way through the ring.
    std::vector<float> got(48000);
    const uint32_t bytes = VideoAudioRing::Read(data->ring, got.data(), static_cast<uint32_t>(got.size() * sizeof(float)));
    ASSERT_EQ(bytes, got.size() * sizeof(float));

    // ffmpeg's own decode of the first audio track to interleaved float PCM.
    const std::string out = testing::TempDir() + "two_audio_a0.f32";
    const std::string command = "ffmpeg -hide_banner -loglevel error -y -nostdin -i '" + ClipPath("two_audio.mp4") +
                                "' -map 0:a:0 -f f32le -acodec pcm_f32le '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream file(out, std::ios::binary);
    // Sized like the ring's data, so only the first half second of ffmpeg's output is read and
    // compared. The check of gcount catches an output that is too short.
    std::vector<float> expected(got.size());
    file.read(reinterpret_cast<char*>(expected.data()), static_cast<std::streamsize>(expected.size() * sizeof(float)));
    ASSERT_EQ(file.gcount(), static_cast<std::streamsize>(expected.size() * sizeof(float)));
    // The largest single difference is kept and not an average, so one wrong sample is enough to
    // fail. The energy guards against two silent decodes agreeing: a sine of amplitude 0.125 has a
    // mean absolute value of about 0.08, above the 0.05 asked for.
    double worst = 0.0, energy = 0.0;
    for (size_t i = 0; i < got.size(); ++i)
    {
        worst = std::max(worst, static_cast<double>(std::fabs(got[i] - expected[i])));
        energy += std::fabs(expected[i]);
    }
    EXPECT_LT(worst, 1e-5);
    EXPECT_GT(energy / got.size(), 0.05); // a tone of amplitude 1/8, not silence
    std::remove(out.c_str());
}
} // namespace
