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

#include <chrono>
#include <condition_variable>
#include <cstdio>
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
std::condition_variable s_QueueWake;
std::deque<std::function<void()>> s_QueueBlocks;

void PostToTestMainQueue(std::function<void()> block)
{
    std::lock_guard<std::mutex> lock(s_QueueMutex);
    s_QueueBlocks.push_back(std::move(block));
    s_QueueWake.notify_all();
}

// Runs queued blocks until the condition holds; false after 30 s without it.
bool PumpUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition())
    {
        std::function<void()> block;
        {
            std::unique_lock<std::mutex> lock(s_QueueMutex);
            if (!s_QueueWake.wait_until(lock, deadline, [] { return !s_QueueBlocks.empty(); }))
                return condition();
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

std::string ClipPath(const char* name)
{
    std::string path = DOROD_VIDEO_CLIPS_DIR;
    path += '/';
    path += name;
    return path;
}

core::string CoreText(const std::string& text)
{
    return core::string(text.c_str(), text.size(), kMemString);
}

struct Events
{
    int ready = 0;
    int reachedEnd = 0;
    int seekCompleted = 0;
    std::vector<std::string> errors;
};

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
[[maybe_unused]] void OnSeekCompleted(void* target)
{
    ++static_cast<Events*>(target)->seekCompleted;
}

class MediaLoaderTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        avf::SetMainQueueDispatcher(&PostToTestMainQueue);
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    }

    void SetUp() override
    {
        m_MadeFileSystem = GetFileSystem() == nullptr;
        if (m_MadeFileSystem)
            CreateFileSystem();
        m_Priv.playback = &m_Playback;
        m_Loader = AVFoundationMediaLoader::Create(&m_Priv, false);
        SetCallbacks();
    }

    void TearDown() override
    {
        if (m_Loader)
            m_Loader->StopOutput();
        m_Loader.reset();
        avf::ShutdownGlobalQueues();
        PumpPending();
        if (m_MadeFileSystem)
            DestroyFileSystem();
    }

    void SetCallbacks()
    {
        m_Loader->SetErrorCallback(&OnError, &m_Events);
        m_Loader->SetReadyCallback(&OnReady, &m_Events);
        m_Loader->SetReachedEndCallback(&OnReachedEnd, &m_Events);
    }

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
        m_Loader->GetPlayer()->FinishSeeks();
        PumpPending();
    }

    AVFoundationVideoPlayback m_Playback;
    PlayerPriv m_Priv;
    Events m_Events;
    std::shared_ptr<AVFoundationMediaLoader> m_Loader;
    bool m_MadeFileSystem = false;
};

TEST_F(MediaLoaderTest, AnH264ClipBecomesReadyWithTheFiguresFfprobeGives)
{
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
} // namespace
