// Fuzzes the media loader's data-file road: the input's bytes as the range of
// an engine file, served to the demuxer through the resource loader (chunks
// from the pool), prepared and, when the clip becomes ready, frames pulled at
// a few times. Every failure must arrive through the error callback or the
// status; nothing may hang, crash or read outside the range. Corpus: clips of
// Tools/make_video_clips.sh and a truncated one.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Classes/Dorod/AVFoundationMediaLoader.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unistd.h>

namespace
{
std::mutex s_MediaFuzzMutex;
std::condition_variable s_MediaFuzzWake;
std::deque<std::function<void()>> s_MediaFuzzBlocks;

void PostMediaFuzzBlock(std::function<void()> block)
{
    std::lock_guard<std::mutex> lock(s_MediaFuzzMutex);
    s_MediaFuzzBlocks.push_back(std::move(block));
    s_MediaFuzzWake.notify_all();
}

// Runs main-queue blocks until done holds or 20 s pass.
template <class Done>
void PumpMediaFuzz(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done())
    {
        std::function<void()> block;
        {
            // Polled as well: the loader may go on another thread, with
            // nothing queued.
            std::unique_lock<std::mutex> lock(s_MediaFuzzMutex);
            if (!s_MediaFuzzWake.wait_for(lock, std::chrono::milliseconds(2), [] { return !s_MediaFuzzBlocks.empty(); }))
            {
                if (std::chrono::steady_clock::now() > deadline)
                    return;
                continue;
            }
            block = std::move(s_MediaFuzzBlocks.front());
            s_MediaFuzzBlocks.pop_front();
        }
        block();
    }
}

struct MediaFuzzEvents
{
    int ready = 0;
    int errors = 0;
};

void OnMediaFuzzError(void* target, const core::string&)
{
    ++static_cast<MediaFuzzEvents*>(target)->errors;
}

void OnMediaFuzzReady(void* target)
{
    ++static_cast<MediaFuzzEvents*>(target)->ready;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    static bool started = false;
    if (!started)
    {
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        avf::SetMainQueueDispatcher(&PostMediaFuzzBlock);
        started = true;
    }
    if (size > (size_t(4) << 20))
        return 0;
    const std::string path = "/tmp/media-loader-fuzz-" + std::to_string(getpid());
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return 0;
        if (size)
            std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    PlayerPriv priv;
    MediaFuzzEvents events;
    std::weak_ptr<AVFoundationMediaLoader> weak;
    {
        auto loader = AVFoundationMediaLoader::Create(&priv, false);
        weak = loader;
        loader->SetErrorCallback(&OnMediaFuzzError, &events);
        loader->SetReadyCallback(&OnMediaFuzzReady, &events);
        const core::string corePath(path.c_str(), path.size(), kMemString);
        // The range skips the first byte when there is one: offsets matter.
        if (loader->OpenWithFile(&corePath, size > 1 ? 1 : 0, 0))
        {
            PumpMediaFuzz([&] { return events.ready > 0 || events.errors > 0 || loader->GetStatus() == 2; });
            if (loader->IsReady())
            {
                loader->Play();
                for (double t : {0.0, 0.5, 1.0, 0.25})
                {
                    if (avf::CVPixelBufferRef frame = loader->CopyPixelBufferForItemTime(CMTimeMakeWithSeconds(t, 600)))
                        avf::CVPixelBufferRelease(frame);
                }
                loader->SetPlaybackRate(3.0f);
                loader->GetPlayer()->AdvancePlayback(0.5);
            }
        }
        loader->StopOutput();
    }
    PumpMediaFuzz([&] { return weak.expired(); });
    avf::ShutdownGlobalQueues();
    {
        std::lock_guard<std::mutex> lock(s_MediaFuzzMutex);
        s_MediaFuzzBlocks.clear();
    }
    std::remove(path.c_str());
    return 0;
}
