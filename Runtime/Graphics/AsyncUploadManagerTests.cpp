// The streamed texture upload: the staging ring's free-span and release
// rules, the pools, slots, parking and growth of the manager driven by a
// reader the tests complete by hand, the time slice's budget and stop id on a
// stepped clock, the mended failures, and streamed textures read from a
// resource file through the engine's file reads onto the recording device.
#include "Runtime/Graphics/AsyncUploadManager.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/GraphicsReload.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/LoadOperation.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/HostTicks.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// ---- Ring buffer ---------------------------------------------------------------------------

struct RingAllocateCase
{
    const char* what;
    uint64_t read, write;
    bool wrapped;
    uint64_t endMark;
    uint64_t n;
    // -1: refused.
    int64_t offset;
    uint64_t writeAfter;
    bool wrappedAfter;
    uint64_t endMarkAfter;
};

TEST(AsyncUploadRingBuffer, FreeSpanRules)
{
    // A 64-byte ring.
    const RingAllocateCase cases[] = {
        {"empty ring from the start", 0, 0, false, 0, 16, 0, 16, false, 0},
        {"the whole ring", 0, 0, false, 0, 64, 0, 64, false, 0},
        {"fits the tail exactly", 16, 48, false, 0, 16, 48, 64, false, 0},
        {"neither tail nor head holds it", 16, 48, false, 0, 17, -1, 48, false, 0},
        {"wraps to the head", 32, 48, false, 0, 20, 0, 20, true, 48},
        {"head of exactly n", 32, 48, false, 0, 32, 0, 32, true, 48},
        {"empty in the middle wraps with the whole ring", 40, 40, false, 0, 30, 0, 30, true, 40},
        {"full: writer at the end, reader at 0", 0, 64, false, 0, 1, -1, 64, false, 0},
        {"reader ahead, not wrapped", 40, 8, false, 0, 1, -1, 8, false, 0},
        {"wrapped: one byte kept between writer and reader", 40, 8, true, 50, 31, 8, 39, true, 50},
        {"wrapped: the last byte is never handed out", 40, 8, true, 50, 32, -1, 8, true, 50},
        {"wrapped: writer caught up", 8, 8, true, 50, 1, -1, 8, true, 50},
    };
    for (const RingAllocateCase& c : cases)
    {
        AsyncUploadRingBuffer ring(64);
        ASSERT_TRUE(ring.IsValid());
        ring.SetStateForTests(c.read, c.write, c.wrapped, c.endMark);
        const uint8_t* p = ring.Allocate(c.n);
        if (c.offset < 0)
            EXPECT_EQ(p, nullptr) << c.what;
        else
            EXPECT_EQ(p - ring.GetData(), c.offset) << c.what;
        EXPECT_EQ(ring.GetWritePosition(), c.writeAfter) << c.what;
        EXPECT_EQ(ring.IsWrapped(), c.wrappedAfter) << c.what;
        EXPECT_EQ(ring.GetEndMark(), c.endMarkAfter) << c.what;
        EXPECT_EQ(ring.GetReadPosition(), c.read) << c.what;
    }
}

// Three requests round a 64-byte ring: the third wraps, the end mark keeps
// where the second one ends, and releases walk up to it and then from 0.
TEST(AsyncUploadRingBuffer, WrapAndEndMarkThroughReleases)
{
    AsyncUploadRingBuffer ring(64);
    uint8_t* a = ring.Allocate(24);
    uint8_t* b = ring.Allocate(24);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_EQ(b - a, 24);
    EXPECT_EQ(ring.Allocate(24), nullptr);
    ring.Release(24);
    EXPECT_EQ(ring.GetReadPosition(), 24u);

    uint8_t* c = ring.Allocate(24);
    ASSERT_EQ(c, ring.GetData());
    EXPECT_TRUE(ring.IsWrapped());
    EXPECT_EQ(ring.GetEndMark(), 48u);
    EXPECT_EQ(ring.GetWritePosition(), 24u);
    EXPECT_EQ(ring.Allocate(1), nullptr);

    ring.Release(24); // b: up to the end mark
    EXPECT_EQ(ring.GetReadPosition(), 48u);
    EXPECT_TRUE(ring.IsWrapped());
    ring.Release(24); // c: from the start
    EXPECT_EQ(ring.GetReadPosition(), 24u);
    EXPECT_FALSE(ring.IsWrapped());
    EXPECT_EQ(ring.GetWritePosition(), 24u);
    // Empty again: a release of more than is held gives back nothing more.
    ring.Release(8);
    EXPECT_EQ(ring.GetReadPosition(), 24u);
}

// ---- Manager fixture ---------------------------------------------------------------------

// Reads that the test finishes or fails by hand; finished reads copy from
// the file bytes the test registered under the path.
class HandReader : public AsyncUploadFileReader
{
public:
    void Request(AsyncReadCommand* command) override
    {
        command->status.store(kAsyncReadInProgress);
        requested.push_back(command);
        paths.push_back(command->path.c_str());
    }
    void WaitForCompletion(AsyncReadCommand* command) override
    {
        if (finishOnWait && command->status.load() == kAsyncReadInProgress)
            Finish(command);
        ++waits;
    }
    void CloseCachedFile(const core::string& path) override { closed.push_back(path.c_str()); }

    void Finish(AsyncReadCommand* command)
    {
        const std::vector<uint8_t>& bytes = files[command->path.c_str()];
        for (uint64_t i = 0; i < command->size; ++i)
        {
            const uint64_t at = command->offset + i;
            static_cast<uint8_t*>(command->buffer)[i] = at < bytes.size() ? bytes[at] : 0;
        }
        command->status.store(kAsyncReadDone);
    }
    void FinishAll()
    {
        for (AsyncReadCommand* command : requested)
        {
            if (command->status.load() == kAsyncReadInProgress)
                Finish(command);
        }
    }

    std::vector<AsyncReadCommand*> requested;
    std::vector<std::string> paths;
    std::vector<std::string> closed;
    std::map<std::string, std::vector<uint8_t>> files;
    bool finishOnWait = false;
    int waits = 0;
};

// A stepped clock: every read of it moves on by step nanoseconds.
struct SteppedClock
{
    uint64_t now = 1000;
    uint64_t step = 0;
    static uint64_t Read(void* self)
    {
        SteppedClock& clock = *static_cast<SteppedClock*>(self);
        const uint64_t value = clock.now;
        clock.now += clock.step;
        return value;
    }
};

// Console lines (the failed-read line goes to the console, not the log).
std::mutex g_UploadConsoleMutex;
std::vector<std::string> g_UploadConsoleLines;
bool CaptureUploadConsole(int32_t, const char* format, va_list args)
{
    char line[1024];
    std::vsnprintf(line, sizeof(line), format, args);
    std::lock_guard<std::mutex> lock(g_UploadConsoleMutex);
    g_UploadConsoleLines.push_back(line);
    return false;
}

class UploadManagerTest : public testing::Test
{
protected:
    UploadManagerTest() : recording(null)
    {
        savedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().has3DTexture = true;
        manager.SetFileReader(&reader);
        SetConsoleHandler(&CaptureUploadConsole);
        std::lock_guard<std::mutex> lock(g_UploadConsoleMutex);
        g_UploadConsoleLines.clear();
    }
    ~UploadManagerTest() override
    {
        SetConsoleHandler(nullptr);
        SetHostTickSource(nullptr, nullptr, 1, 1);
        GetGraphicsCaps() = savedCaps;
    }

    // A queued 2D RGBA32 request of width x height with one level, read from
    // "file" at offset; its texture id is id.
    AsyncUploadRequest* Queue(uint32_t id, int width, int height, uint64_t offset = 0, uint32_t* version = nullptr)
    {
        AsyncUploadRequest* request = manager.AcquireRequest();
        request->textureID = TextureID(id);
        request->width = request->dataWidth = width;
        request->height = request->dataHeight = height;
        request->format = kTexFormatRGBA32;
        request->dataSize = static_cast<uint64_t>(width) * height * 4;
        request->requestKind = 1;
        request->settings = PackAsyncUploadSettings(1, 1, kTexDim2D, 0, 1, 0, 0, 0);
        request->filePath = "file";
        request->fileOffset = offset;
        request->textureName = ("t" + std::to_string(id)).c_str();
        const uint32_t v = manager.QueueRequest(request);
        if (version != nullptr)
            *version = v;
        return request;
    }

    void Slice(int timeSliceMs = 1000, int bufferSizeMB = 1, uint32_t stopID = 0)
    {
        manager.AsyncResourceUpload(recording, timeSliceMs, bufferSizeMB, TextureID(stopID));
    }

    size_t CountCalls(const std::string& call) const
    {
        size_t count = 0;
        for (const std::string& line : recording.GetLog())
            count += line.compare(0, call.size(), call) == 0 ? 1 : 0;
        return count;
    }

    static size_t ConsoleCount(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(g_UploadConsoleMutex);
        size_t count = 0;
        for (const std::string& l : g_UploadConsoleLines)
            count += l == line ? 1 : 0;
        return count;
    }

    GraphicsCaps savedCaps;
    GfxDeviceNull null;
    GfxDeviceRecording recording;
    HandReader reader;
    AsyncUploadManager manager;
};

// ---- Slots, pools, parking and growth -----------------------------------------------------

TEST_F(UploadManagerTest, NothingQueuedMakesNoRingAndOneRequestStartsItsReadInTheSameSlice)
{
    Slice();
    EXPECT_EQ(manager.GetRingBuffer(), nullptr);
    EXPECT_TRUE(recording.GetLog().empty());

    for (int i = 0; i < AsyncUploadManager::kSlotCount; ++i)
        EXPECT_EQ(manager.GetSlotStatus(i), 3u);
    uint32_t version = 0;
    AsyncUploadRequest* request = Queue(11, 4, 4, 0, &version);
    EXPECT_EQ(version, 1u);
    EXPECT_FALSE(AsyncUploadManager::IsRequestDone(request, version));
    Slice(1000, 3);
    ASSERT_NE(manager.GetRingBuffer(), nullptr);
    EXPECT_EQ(manager.GetRingSize(), 3u << 20);
    EXPECT_EQ(manager.GetRingBuffer()->GetCapacity(), 4u << 20);
    ASSERT_EQ(reader.requested.size(), 1u);
    EXPECT_EQ(reader.requested[0]->size, 64u);
    EXPECT_EQ(manager.GetSlotStatus(0), 1u);
    EXPECT_EQ(manager.GetIssuedCount(), 1);

    reader.FinishAll();
    Slice();
    EXPECT_TRUE(AsyncUploadManager::IsRequestDone(request, version));
    EXPECT_FALSE(manager.TakeRequestFailure(request, version));
    EXPECT_EQ(CountCalls("UploadTexture2D(tex 11, 2, "), 1u);
    EXPECT_EQ(CountCalls("SetTextureName(tex 11"), 1u);
    EXPECT_EQ(manager.GetSlotStatus(0), 3u);
    // Everything retired: the ring goes at the end of that slice.
    EXPECT_EQ(manager.GetRingBuffer(), nullptr);
    EXPECT_EQ(manager.GetQueuedCount(), 0);

    // A recycled record reads as done for the old version.
    AsyncUploadRequest* again = manager.AcquireRequest();
    EXPECT_EQ(again, request);
    EXPECT_TRUE(AsyncUploadManager::IsRequestDone(again, version));
    manager.ReleaseRequest(again);
}

TEST_F(UploadManagerTest, PoolsRefillOnDemandAndKeepWhatTheyGrewTo)
{
    std::vector<AsyncUploadRequest*> requests;
    for (int i = 0; i < AsyncUploadManager::kPoolSize; ++i)
        requests.push_back(manager.AcquireRequest());
    EXPECT_EQ(manager.GetRequestAllocations(), 0);
    requests.push_back(manager.AcquireRequest());
    EXPECT_EQ(manager.GetRequestAllocations(), 1);
    for (AsyncUploadRequest* request : requests)
        manager.ReleaseRequest(request);
    requests.clear();
    for (int i = 0; i < AsyncUploadManager::kPoolSize + 1; ++i)
        requests.push_back(manager.AcquireRequest());
    EXPECT_EQ(manager.GetRequestAllocations(), 1);
    for (AsyncUploadRequest* request : requests)
        manager.ReleaseRequest(request);

    // 40 queued: 8 more pending nodes; 32 slots fill, 8 wait. Their reads
    // finished, all 32 move to the ready queue at once: no ready node is
    // allocated beyond the 32; the next 8 follow in a later slice.
    for (uint32_t i = 0; i < 40; ++i)
        Queue(100 + i, 4, 4);
    EXPECT_EQ(manager.GetPendingNodeAllocations(), 8);
    Slice(0);
    EXPECT_EQ(reader.requested.size(), 32u);
    EXPECT_TRUE(manager.HasParkedRequest());
    reader.FinishAll();
    Slice(0);
    EXPECT_EQ(manager.GetReadyNodeAllocations(), 0);
    EXPECT_EQ(reader.requested.size(), 40u);
    reader.FinishAll();
    Slice(1000);
    Slice(1000);
    EXPECT_EQ(CountCalls("UploadTexture2D("), 40u);
    EXPECT_EQ(manager.GetRingBuffer(), nullptr);
    EXPECT_EQ(manager.GetPendingNodeAllocations(), 8);
}

// A request that does not fit waits parked and is offered before anything
// queued after it; one larger than the ring makes it grow, but only once no
// read is in flight.
TEST_F(UploadManagerTest, ParkedRequestGoesFirstAndTheRingGrowsOnlyWhenIdle)
{
    const int side = 384; // 589,824 bytes: one fits a 1 MB ring, two do not
    AsyncUploadRequest* a = Queue(21, side, side);
    AsyncUploadRequest* b = Queue(22, side, side);
    Slice(1000, 1);
    ASSERT_EQ(reader.requested.size(), 1u);
    EXPECT_EQ(reader.requested[0]->userData, a);
    EXPECT_TRUE(manager.HasParkedRequest());
    AsyncUploadRequest* c = Queue(23, 16, 16);
    Slice(1000, 1);
    EXPECT_EQ(reader.requested.size(), 1u) << "nothing overtakes the parked request";

    reader.FinishAll();
    Slice(1000, 1);
    ASSERT_EQ(reader.requested.size(), 2u);
    EXPECT_EQ(reader.requested[1]->userData, b);
    EXPECT_EQ(reader.requested[1]->buffer, manager.GetRingBuffer()->GetData()) << "b wrapped to the start";
    EXPECT_TRUE(manager.HasParkedRequest()) << "c waits behind b";

    // d is larger than the ring: it becomes the required size, and the ring
    // is not recreated while b and c are in flight.
    AsyncUploadRequest* d = Queue(24, 1024, 1024);
    reader.FinishAll();
    Slice(1000, 1);
    EXPECT_EQ(reader.requested.size(), 3u);
    EXPECT_EQ(reader.requested[2]->userData, c);
    EXPECT_EQ(manager.GetRingSize(), 1u << 20);
    Slice(1000, 1);
    EXPECT_EQ(manager.GetRingSize(), 1u << 20) << "c still in flight";
    EXPECT_GE(manager.GetRequiredSize(), 4u << 20);

    reader.FinishAll();
    Slice(1000, 1);
    ASSERT_EQ(reader.requested.size(), 4u);
    EXPECT_EQ(reader.requested[3]->userData, d);
    EXPECT_GE(manager.GetRingSize(), (4u << 20) + 4);
    EXPECT_EQ(manager.GetRingBuffer()->GetCapacity(), 8u << 20);
    EXPECT_EQ(manager.GetPeakRingSize(), manager.GetRingSize());
    reader.FinishAll();
    Slice(1000, 1);
    EXPECT_EQ(CountCalls("UploadTexture2D("), 4u);
    EXPECT_EQ(manager.GetRingBuffer(), nullptr);
}

// A first request larger than the asked buffer: the ring of the asked size is
// made (sizes and parking as ever) but holds no memory, and the grown ring of
// the next slice takes the read at its start. A first request that fits gets
// a ring with memory at once.
TEST_F(UploadManagerTest, RingTooSmallForTheFirstRequestHoldsNoMemory)
{
    AsyncUploadRequest* big = Queue(41, 1024, 1024); // 4 MiB and its 4-byte tail
    Queue(42, 16, 16);
    Slice(1000, 1);
    ASSERT_NE(manager.GetRingBuffer(), nullptr);
    EXPECT_EQ(manager.GetRingSize(), 1u << 20);
    EXPECT_EQ(manager.GetRingBuffer()->GetCapacity(), 1u << 20);
    EXPECT_FALSE(manager.GetRingBuffer()->HasMemory());
    EXPECT_TRUE(manager.HasParkedRequest());
    EXPECT_TRUE(reader.requested.empty());
    EXPECT_EQ(manager.GetRequiredSize(), (4u << 20) + 4);

    Slice(1000, 1);
    ASSERT_EQ(reader.requested.size(), 2u);
    EXPECT_EQ(reader.requested[0]->userData, big) << "the parked request still goes first";
    EXPECT_TRUE(manager.GetRingBuffer()->HasMemory());
    EXPECT_EQ(manager.GetRingBuffer()->GetCapacity(), 8u << 20);
    EXPECT_EQ(reader.requested[0]->buffer, manager.GetRingBuffer()->GetData());
    reader.FinishAll();
    Slice(1000, 1);
    EXPECT_EQ(CountCalls("UploadTexture2D("), 2u);
    EXPECT_EQ(manager.GetRingBuffer(), nullptr);

    Queue(43, 16, 16);
    Slice(1000, 1);
    ASSERT_NE(manager.GetRingBuffer(), nullptr);
    EXPECT_TRUE(manager.GetRingBuffer()->HasMemory());
    EXPECT_EQ(reader.requested.size(), 3u);
}

// ---- The time slice ------------------------------------------------------------------------

TEST_F(UploadManagerTest, SliceStopsAtItsBudgetAndAtTheStopTexture)
{
    SteppedClock clock;
    SetHostTickSource(&SteppedClock::Read, &clock, 1, 1);
    for (uint32_t i = 0; i < 8; ++i)
        Queue(31 + i, 4, 4);
    Slice(0);
    reader.FinishAll();

    // A budget of 0: finished reads are collected, nothing is uploaded.
    clock.step = 1000000; // 1 ms a read of the clock
    Slice(0);
    EXPECT_EQ(manager.GetCompletedCount(), 0);
    EXPECT_EQ(manager.GetSlotStatus(0), 3u);

    // 3 ms: the clock reads 1 ms, 2 ms (two uploads), then 3 ms and stops.
    Slice(3);
    EXPECT_EQ(manager.GetCompletedCount(), 2);

    // Time to spare, but the slice ends right after texture 35.
    clock.step = 0;
    Slice(1000, 1, 35);
    EXPECT_EQ(manager.GetCompletedCount(), 5);
    EXPECT_EQ(CountCalls("UploadTexture2D(tex 35,"), 1u);
    EXPECT_EQ(CountCalls("UploadTexture2D(tex 36,"), 0u);
    Slice();
    EXPECT_EQ(manager.GetCompletedCount(), 0) << "all retired: counts reset with the ring";
    EXPECT_EQ(CountCalls("UploadTexture2D("), 8u);
}

TEST_F(UploadManagerTest, SyncWaitRunsSlicesUntilItsRequestIsDone)
{
    reader.finishOnWait = true;
    Queue(41, 4, 4);
    uint32_t version = 0;
    AsyncUploadRequest* wanted = Queue(42, 4, 4, 0, &version);
    Queue(43, 4, 4);
    manager.SyncAsyncResourceUpload(recording, TextureID(42), wanted, version, 1);
    EXPECT_TRUE(AsyncUploadManager::IsRequestDone(wanted, version));
    EXPECT_EQ(CountCalls("UploadTexture2D(tex 41,"), 1u);
    EXPECT_EQ(CountCalls("UploadTexture2D(tex 42,"), 1u);
    EXPECT_EQ(CountCalls("UploadTexture2D(tex 43,"), 0u) << "the wait stops after its texture";

    // Done already: returns at once.
    recording.ClearLog();
    manager.SyncAsyncResourceUpload(recording, TextureID(42), wanted, version, 1);
    EXPECT_TRUE(recording.GetLog().empty());

    // A request nobody queued cannot complete: the wait ends with an error.
    LogCapture log;
    AsyncUploadRequest* never = manager.AcquireRequest();
    const uint32_t neverVersion = static_cast<uint32_t>(never->version.load());
    manager.SyncAsyncResourceUpload(recording, TextureID(45), never, neverVersion, 1);
    EXPECT_EQ(log.Count(LogType_Error,
                        "SyncAsyncResourceUpload: the upload request cannot complete (nothing left to upload)"),
              1u);
    manager.ReleaseRequest(never);
    Slice();
}

// ---- Failures -----------------------------------------------------------------------------

TEST_F(UploadManagerTest, FailedReadRetiresWithAFailedStatusAndLaterSlotsGoOn)
{
    LogCapture log;
    uint32_t va = 0, vb = 0;
    AsyncUploadRequest* a = Queue(51, 4, 4, 0, &va);
    AsyncUploadRequest* b = Queue(52, 4, 4, 0, &vb);
    Slice();
    ASSERT_EQ(reader.requested.size(), 2u);
    reader.requested[0]->status.store(kAsyncReadFailed);
    reader.Finish(reader.requested[1]);
    Slice();
    EXPECT_EQ(ConsoleCount("async texture load: failed to load t51 from file\n"), 1u);
    EXPECT_TRUE(AsyncUploadManager::IsRequestDone(a, va));
    EXPECT_TRUE(AsyncUploadManager::IsRequestDone(b, vb));
    EXPECT_TRUE(manager.TakeRequestFailure(a, va));
    EXPECT_FALSE(manager.TakeRequestFailure(a, va)) << "asked once";
    EXPECT_FALSE(manager.TakeRequestFailure(b, vb));
    EXPECT_EQ(CountCalls("UploadTexture2D(tex 51,"), 0u);
    EXPECT_EQ(CountCalls("UploadTexture2D(tex 52,"), 1u);
    EXPECT_EQ(manager.GetRingBuffer(), nullptr);
}

// A failure behind a request that still waits to upload gives its ring
// bytes back only after that one, so the next read cannot overwrite it.
TEST_F(UploadManagerTest, FailedReadBehindAWaitingUploadKeepsRingOrder)
{
    SteppedClock clock;
    SetHostTickSource(&SteppedClock::Read, &clock, 1, 1);
    Queue(61, 4, 4);
    Queue(62, 4, 4);
    Slice(0);
    reader.files["file"] = std::vector<uint8_t>(64, 0x5A);
    reader.Finish(reader.requested[0]);
    reader.requested[1]->status.store(kAsyncReadFailed);
    Slice(0); // both collected, nothing uploaded
    const AsyncUploadRingBuffer* ring = manager.GetRingBuffer();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->GetReadPosition(), 0u) << "61 still holds the start of the ring";
    Slice();
    EXPECT_EQ(CountCalls("UploadTexture2D(tex 61,"), 1u);
    EXPECT_EQ(manager.GetCompletedCount(), 0);
    EXPECT_EQ(manager.GetRingBuffer(), nullptr);
}

TEST_F(UploadManagerTest, EachDimensionGoesToItsDeviceUpload)
{
    LogCapture log;
    GetGraphicsCaps().maxTextureArraySlices = 16;
    const struct
    {
        int dimension;
        const char* call;
    } cases[] = {
        {kTexDim2D, "UploadTexture2D(tex 201,"},
        {kTexDim3D, "UploadTexture3D(tex 202,"},
        {kTexDimCUBE, "UploadTextureCube(tex 203,"},
        {kTexDim2DArray, "UploadTexture2DArray(tex 204,"},
        {kTexDimCubeArray, "UploadTextureCubeArray(tex 205,"},
    };
    std::vector<std::pair<AsyncUploadRequest*, uint32_t>> queued;
    for (uint32_t i = 0; i < 5; ++i)
    {
        uint32_t version = 0;
        AsyncUploadRequest* request = Queue(201 + i, 4, 4, 0, &version);
        request->settings = PackAsyncUploadSettings(1, 1, cases[i].dimension, 0, 1, 0, 0, 0);
        request->depth = 1;
        request->faceDataSize = request->elementSize = 64;
        request->elementCount = 1;
        queued.emplace_back(request, version);
    }
    // A dimension no upload serves fails.
    uint32_t unknownVersion = 0;
    AsyncUploadRequest* unknown = Queue(206, 4, 4, 0, &unknownVersion);
    unknown->settings = PackAsyncUploadSettings(1, 1, kTexDimAny, 0, 1, 0, 0, 0);
    Slice();
    reader.FinishAll();
    Slice();
    for (uint32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(CountCalls(cases[i].call), 1u) << cases[i].call;
        EXPECT_EQ(CountCalls("SetTextureParams(tex " + std::to_string(201 + i) + ","), 1u) << cases[i].call;
        EXPECT_FALSE(manager.TakeRequestFailure(queued[i].first, queued[i].second)) << cases[i].call;
    }
    EXPECT_TRUE(manager.TakeRequestFailure(unknown, unknownVersion));
    EXPECT_EQ(log.Count(LogType_Error, "AsyncResourceUpload failed."), 1u);
}

TEST_F(UploadManagerTest, UnsupportedKindsAndOversizedRequestsFail)
{
    LogCapture log;
    GetGraphicsCaps().has3DTexture = false;
    GetGraphicsCaps().maxTextureArraySlices = 0;
    uint32_t v3 = 0, v5 = 0;
    AsyncUploadRequest* volume = Queue(71, 4, 4, 0, &v3);
    volume->settings = PackAsyncUploadSettings(1, 1, kTexDim3D, 0, 1, 0, 0, 0);
    volume->depth = 1;
    AsyncUploadRequest* array = Queue(72, 4, 4, 0, &v5);
    array->settings = PackAsyncUploadSettings(1, 1, kTexDim2DArray, 0, 1, 0, 0, 0);
    array->depth = 1;
    array->elementSize = 64;
    // 2 GiB of image data: more than the largest ring.
    uint32_t vBig = 0;
    AsyncUploadRequest* big = Queue(73, 4, 4, 0, &vBig);
    big->dataSize = uint64_t(1) << 31;
    Slice();
    reader.FinishAll();
    Slice();
    Slice();
    EXPECT_EQ(reader.requested.size(), 2u) << "the oversized request never reads";
    EXPECT_TRUE(manager.TakeRequestFailure(volume, v3));
    EXPECT_TRUE(manager.TakeRequestFailure(array, v5));
    EXPECT_TRUE(manager.TakeRequestFailure(big, vBig));
    EXPECT_EQ(log.Count(LogType_Error, "AsyncResourceUpload failed."), 2u);
    EXPECT_TRUE(log.Contains(LogType_Error, "needs more than the largest staging buffer"));
    EXPECT_EQ(CountCalls("UploadTexture3D"), 0u);
    EXPECT_EQ(manager.GetRingBuffer(), nullptr);
    EXPECT_EQ(manager.GetQueuedCount(), 0);
}

TEST_F(UploadManagerTest, CloseFileRefusesFilesInUse)
{
    LogCapture log;
    EXPECT_TRUE(manager.CloseFile("file"));
    Queue(81, 4, 4);
    Slice();
    EXPECT_FALSE(manager.CloseFile("file"));
    EXPECT_EQ(log.Count(LogType_Error, "AsyncUploadManager: Failed to close file file. Ensure all async operations "
                                       "are complete before unloading bundles."),
              1u);
    EXPECT_TRUE(manager.CloseFile("other"));
    EXPECT_EQ(reader.closed, (std::vector<std::string>{"file", "other"}));
    reader.FinishAll();
    Slice();
}

// ---- Conversion -------------------------------------------------------------------------------

// A 3 x 2 RGBA32 image converted into 4 x 4: the padded copy repeats the
// last column and row; the scaled copy is the bilinear blit.
TEST_F(UploadManagerTest, ConversionJobPadsByRepeatingTheEdges)
{
    const int sw = 3, sh = 2;
    std::vector<uint8_t> pixels(sw * sh * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i + 1);
    reader.files["file"] = pixels;
    AsyncUploadRequest* request = manager.AcquireRequest();
    request->textureID = TextureID(91);
    request->secondTextureID = TextureID(92);
    request->width = request->dataWidth = sw;
    request->height = request->dataHeight = sh;
    request->format = kTexFormatRGBA32;
    request->dataSize = pixels.size();
    request->settings = PackAsyncUploadSettings(1, 1, kTexDim2D, 0, 1, 0, 0, 0);
    request->flags = kAsyncUploadConvert | kAsyncUploadSecondTexture;
    request->filePath = "file";
    for (AsyncUploadImage* image : {&request->firstConverted, &request->secondConverted})
    {
        image->format = kTexFormatRGBA32;
        image->width = image->height = 4;
        image->imageSize = 64;
        image->imageCount = 1;
        image->mipCount = 1;
    }
    manager.QueueRequest(request);
    Slice();
    reader.FinishAll();
    // The read reserved the data, its pad and both images (rounded to 4).
    EXPECT_EQ(request->reservedBytes, (24u + 4u + 64u + 4u + 64u + 4u));
    const uint8_t* padded = request->firstConverted.data;
    Slice(0);
    ASSERT_NE(padded, nullptr);
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            const int sx = std::min(x, sw - 1), sy = std::min(y, sh - 1);
            for (int ch = 0; ch < 4; ++ch)
                EXPECT_EQ(padded[(y * 4 + x) * 4 + ch], pixels[(sy * sw + sx) * 4 + ch]) << x << "," << y;
        }
    }
    Slice();
    EXPECT_EQ(CountCalls("DeleteTexture(tex 91)"), 1u);
    EXPECT_EQ(CountCalls("DeleteTexture(tex 92)"), 1u);
    EXPECT_EQ(CountCalls("UploadTexture2D(tex 91, 2, "), 1u);
    EXPECT_EQ(CountCalls("UploadTexture2D(tex 92, 2, "), 1u);
}

// A conversion still running on a worker holds the head slot: the finished
// read behind it waits, and both upload in order once the job is done. The
// job system lives only for this test (the one worker kept busy by hand).
TEST_F(UploadManagerTest, RunningConversionHoldsTheHeadSlot)
{
    InitializeJobSystem(1);
    std::atomic<bool> release{false};
    JobGroupHandle blocker;
    ScheduleJob(
        blocker,
        [](void* flag) {
            while (!static_cast<std::atomic<bool>*>(flag)->load())
                std::this_thread::yield();
        },
        &release, kJobScheduleReleaseNow);

    AsyncUploadRequest* converted = Queue(301, 4, 4);
    converted->flags = kAsyncUploadConvert;
    for (AsyncUploadImage* image : {&converted->firstConverted, &converted->secondConverted})
    {
        image->format = kTexFormatRGBA32;
        image->width = image->height = 4;
        image->imageSize = 64;
        image->imageCount = 1;
        image->mipCount = 1;
    }
    Queue(302, 4, 4);
    Slice();
    reader.FinishAll();
    Slice();
    Slice();
    EXPECT_EQ(manager.GetSlotStatus(0), 0u) << "the converting read keeps its slot";
    EXPECT_EQ(manager.GetSlotStatus(1), 0u);
    EXPECT_EQ(CountCalls("UploadTexture2D("), 0u);

    release.store(true);
    WaitForJobGroup(blocker);
    manager.WaitForCurrentRead();
    Slice();
    const std::vector<std::string>& log = recording.GetLog();
    std::vector<std::string> uploads;
    for (const std::string& line : log)
    {
        if (line.rfind("UploadTexture2D(", 0) == 0)
            uploads.push_back(line.substr(0, line.find(',')));
    }
    EXPECT_EQ(uploads, (std::vector<std::string>{"UploadTexture2D(tex 301", "UploadTexture2D(tex 302"}));
    ShutdownJobSystem();
    DestroyJobSystem();
}

// ---- Streamed textures through the file reads -------------------------------------------------

// Bytes of a stored non-readable Texture2D without image data, its pixels
// in a resource file.
struct StoredTextureBytes
{
    std::vector<uint8_t> data;
    StoredTextureBytes& I32(int32_t v)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
        data.insert(data.end(), p, p + 4);
        return *this;
    }
    StoredTextureBytes& Str(const std::string& s)
    {
        I32(static_cast<int32_t>(s.size()));
        data.insert(data.end(), s.begin(), s.end());
        return Align();
    }
    StoredTextureBytes& Align()
    {
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
};

std::vector<uint8_t> StreamedTextureBytes(int width, int height, int mipCount, int imageSize, uint32_t offset,
                                          uint32_t size, const std::string& path)
{
    StoredTextureBytes b;
    b.Str("streamed");
    b.I32(width).I32(height).I32(imageSize).I32(kTexFormatRGBA32).I32(mipCount);
    b.data.push_back(0); // not readable
    b.Align();
    b.I32(1).I32(kTexDim2D);
    b.I32(0).I32(1).I32(0).I32(1).I32(1).I32(1); // point, aniso 1, bias 0, clamp
    b.I32(0).I32(0);                             // usage mode, colour space
    b.I32(0);                                    // no image data
    b.I32(static_cast<int32_t>(offset)).I32(static_cast<int32_t>(size));
    b.Str(path);
    return b.data;
}

// Keeps the pixels of every 2D upload.
class CapturingDevice : public GfxDeviceNull
{
public:
    struct Upload
    {
        uint32_t id;
        int width, height, mipCount;
        std::vector<uint8_t> bytes;
    };
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, size_t dataSize,
                         int width, int height, int format, int mipCount, uint32_t uploadFlags,
                         int colorSpace) override
    {
        uploads.push_back({texture.m_ID, width, height, mipCount, std::vector<uint8_t>(data, data + dataSize)});
        GfxDeviceNull::UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount,
                                       uploadFlags, colorSpace);
    }
    std::vector<Upload> uploads;
};

class StreamedTextureTest : public testing::Test
{
protected:
    StreamedTextureTest() : recording(capture)
    {
        StartEngineClassesForTests();
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
        if (GetAsyncReadManager() == nullptr)
        {
            CreateAsyncReadManager();
            madeReadManager = true;
        }
        CreateAsyncUploadManager();
        InstallAsyncUploadManager();
        SetGfxDevice(&recording);
        savedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().npotSupport = 2;
        char pattern[] = "/tmp/dorod-upload-XXXXXX";
        const char* made = mkdtemp(pattern);
        directory = made != nullptr ? made : "/tmp";
        resourcePath = directory + "/level0.resS";
    }
    ~StreamedTextureTest() override
    {
        for (Object* object : objects)
            DestroyObjectHighLevel(object);
        SetGfxDevice(nullptr);
        SetAsyncUploadDeviceHooks(nullptr);
        SetPreloadIntegrationServices(PreloadIntegrationServices());
        DestroyAsyncUploadManager();
        if (madeReadManager)
            DestroyAsyncReadManager();
        GetGraphicsCaps() = savedCaps;
        std::remove(resourcePath.c_str());
        rmdir(directory.c_str());
    }

    void WriteResource(const std::vector<uint8_t>& bytes)
    {
        FILE* file = std::fopen(resourcePath.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        std::fclose(file);
    }

    Texture2D* ReadTexture(const std::vector<uint8_t>& stored)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(
            TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        objects.push_back(texture);
        dynamic_array<uint8_t> bytes(kMemSerialization);
        bytes.assign(stored.data(), stored.data() + stored.size());
        MemoryCacheReader source(bytes);
        StreamedBinaryReader reader(0, kMemDefault);
        reader.GetCachedReader().InitRead(source, 0, stored.size());
        static_cast<Object&>(*texture).VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
        return texture;
    }

    // The post-read hook runs on a loading thread of its own.
    static void RunLoadingThreadHook(Texture2D* texture)
    {
        std::thread loading([texture]() { texture->AwakeOnLoadingThread(); });
        loading.join();
    }

    size_t CountCalls(const std::string& call) const
    {
        size_t count = 0;
        for (const std::string& line : recording.GetLog())
            count += line.compare(0, call.size(), call) == 0 ? 1 : 0;
        return count;
    }

    GraphicsCaps savedCaps;
    CapturingDevice capture;
    GfxDeviceRecording recording;
    std::vector<Object*> objects;
    std::string directory;
    std::string resourcePath;
    bool madeReadManager = false;
};

// A 4 x 4 RGBA32 texture with two levels (80 bytes) at offset 100 of its
// resource file: queued on the loading thread, read by the file reads in the
// frame's slices, and on the device with the file's bytes by the time it
// wakes, before any frame draws it.
TEST_F(StreamedTextureTest, StreamedTextureReachesTheDeviceBeforeItsFirstFrame)
{
    std::vector<uint8_t> file(200);
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<uint8_t>(i * 7);
    WriteResource(file);
    LogCapture log;
    Texture2D* texture = ReadTexture(StreamedTextureBytes(4, 4, 2, 80, 100, 80, resourcePath));
    ASSERT_EQ(texture->GetStreamData().size, 80u);
    RunLoadingThreadHook(texture);
    AsyncUploadRequest* request = texture->GetStreamedUploadRequest();
    ASSERT_NE(request, nullptr);
    const std::pair<AsyncUploadRequest*, uint32_t> pending = GetTextureAsyncUploadRequest(texture);
    EXPECT_EQ(pending.first, request);
    EXPECT_EQ(pending.second, texture->GetStreamedUploadFence());
    EXPECT_EQ(request->settings & 0xFF, 2u);
    EXPECT_EQ(request->GetWrapU(), 1);
    EXPECT_EQ(request->dataSize, 80u);

    // A frame's slice starts the read; waking the texture finishes it.
    recording.AsyncResourceUpload(2, 1, kAsyncUploadModeTimeSlice);
    texture->AwakeAfterLoad(0);
    EXPECT_TRUE(AsyncUploadManager::IsRequestDone(pending.first, pending.second));
    EXPECT_EQ(log.Count(), 0u);
    ASSERT_EQ(capture.uploads.size(), 1u);
    const CapturingDevice::Upload& upload = capture.uploads[0];
    EXPECT_EQ(upload.id, texture->GetMainTextureID().m_ID);
    EXPECT_TRUE(upload.width == 4 && upload.height == 4 && upload.mipCount == 2);
    ASSERT_GE(upload.bytes.size(), 80u);
    EXPECT_TRUE(std::equal(upload.bytes.begin(), upload.bytes.begin() + 80, file.begin() + 100));
    EXPECT_EQ(Texture::FindByTextureID(texture->GetMainTextureID()), texture);
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_EQ(texture->GetImageData(), nullptr);
    EXPECT_EQ(GetTextureAsyncUploadRequest(texture).first, nullptr);

    // The next frame has nothing left to do for it.
    recording.ClearLog();
    recording.AsyncResourceUpload(2, 1, kAsyncUploadModeTimeSlice);
    EXPECT_EQ(CountCalls("UploadTexture2D"), 0u);
    EXPECT_EQ(GetAsyncUploadManager()->GetRingBuffer(), nullptr);
}

bool NoProceduralMaterialWork()
{
    return false;
}

// On a device without non-power-of-two textures a 6 x 6 texture streams
// through the conversion job: the main id takes the scaled 8 x 8 copy, the
// second id the padded one (edges repeated), and the texture binds the
// second.
TEST_F(StreamedTextureTest, TextureTheDeviceCannotTakeStreamsThroughTheConversionJob)
{
    GetGraphicsCaps().npotSupport = 0;
    std::vector<uint8_t> pixels(6 * 6 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i);
    WriteResource(pixels);
    Texture2D* texture = ReadTexture(StreamedTextureBytes(6, 6, 1, 144, 0, 144, resourcePath));
    RunLoadingThreadHook(texture);
    const AsyncUploadRequest* request = texture->GetStreamedUploadRequest();
    ASSERT_NE(request, nullptr);
    EXPECT_NE(request->flags & kAsyncUploadConvert, 0);
    EXPECT_NE(request->flags & kAsyncUploadSecondTexture, 0);
    EXPECT_EQ(texture->GetTextureID(), texture->GetSecondTextureID());

    texture->AwakeAfterLoad(0);
    ASSERT_EQ(capture.uploads.size(), 2u);
    const CapturingDevice::Upload& scaled = capture.uploads[0];
    const CapturingDevice::Upload& padded = capture.uploads[1];
    EXPECT_EQ(scaled.id, texture->GetMainTextureID().m_ID);
    EXPECT_EQ(padded.id, texture->GetSecondTextureID().m_ID);
    EXPECT_TRUE(scaled.width == 8 && scaled.height == 8 && padded.width == 8 && padded.height == 8);
    ASSERT_GE(padded.bytes.size(), 256u);
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            const int sx = std::min(x, 5), sy = std::min(y, 5);
            EXPECT_EQ(padded.bytes[(y * 8 + x) * 4], pixels[(sy * 6 + sx) * 4]) << x << "," << y;
        }
    }
    EXPECT_EQ(Texture::FindByTextureID(texture->GetSecondTextureID()), texture);
    EXPECT_EQ(Texture::FindByTextureID(texture->GetMainTextureID()), texture);
}

// The whole road: a Texture2D read from a serialized file by the persistent
// manager queues its upload in the post-read hook; waking it after the read
// waits for the upload, whose bytes come from the resource file named
// relative to the data folder (the working directory).
TEST_F(StreamedTextureTest, TextureReadFromASerializedFileStreamsItsPixels)
{
    PersistentManager* previous = GetPersistentManagerPtr();
    CreatePersistentManager();
    const std::string folder = "dorod-upload-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string resource = folder + "/level0.resS";
    std::vector<uint8_t> pixels(80);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(200 - i);
    FILE* file = std::fopen(resource.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(pixels.data(), 1, pixels.size(), file);
    std::fclose(file);

    serializedfiletesting::SerializedFileDescription description;
    serializedfiletesting::TypeEntry type;
    type.classID = 28;
    description.types.push_back(type);
    serializedfiletesting::ObjectEntry entry;
    entry.pathID = 1;
    entry.typeID = 0;
    entry.payload = StreamedTextureBytes(4, 4, 2, 80, 0, 80, resource);
    description.objects.push_back(entry);
    const std::string level = folder + "/level0";
    ASSERT_TRUE(serializedfiletesting::WriteBytesToFile(level, serializedfiletesting::WriteSerializedFile(description)));

    LogCapture log;
    const InstanceID id = GetPersistentManager()->GetInstanceIDFromPath(level.c_str(), 1);
    Texture2D* texture = dynamic_cast<Texture2D*>(ResolveInstanceID(id));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(log.Count(), 0u);
    ASSERT_EQ(capture.uploads.size(), 1u);
    EXPECT_EQ(capture.uploads[0].id, texture->GetMainTextureID().m_ID);
    ASSERT_GE(capture.uploads[0].bytes.size(), 80u);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), capture.uploads[0].bytes.begin()));
    EXPECT_EQ(Texture::FindByTextureID(texture->GetMainTextureID()), texture);

    DestroyObjectByInstanceID(id);
    CleanupPersistentManager();
    SetPersistentManager(previous);
    std::remove(level.c_str());
    std::remove(resource.c_str());
    rmdir(folder.c_str());
}

// A 4 x 4 RGBA32 texture with two levels whose 80 pixel bytes are stored in
// the object itself; point filter, clamped.
std::vector<uint8_t> StoredTextureWithPixels(const std::vector<uint8_t>& pixels, bool readable)
{
    StoredTextureBytes b;
    b.Str("stored");
    b.I32(4).I32(4).I32(80).I32(kTexFormatRGBA32).I32(2);
    b.data.push_back(readable ? 1 : 0);
    b.Align();
    b.I32(1).I32(kTexDim2D);
    b.I32(0).I32(1).I32(0).I32(1).I32(1).I32(1); // point, aniso 1, bias 0, clamp
    b.I32(0).I32(0);                             // usage mode, colour space
    b.I32(static_cast<int32_t>(pixels.size()));
    b.data.insert(b.data.end(), pixels.begin(), pixels.end());
    b.Align();
    b.I32(0).I32(0);
    b.Str("");
    return b.data;
}

// After a lost context every texture leaves the device and comes back: one
// that dropped its pixels is read again from its serialized file (a
// streamed one streams again) with the sampler settings it has now; a
// texture made at run time without its pixels, or made unreloadable, can
// come back from nowhere and stays without device data.
TEST_F(StreamedTextureTest, LostContextReloadsTexturesFromTheirFilesKeepingTheirSettings)
{
    PersistentManager* previous = GetPersistentManagerPtr();
    CreatePersistentManager();
    const std::string folder = "dorod-reload-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string resource = folder + "/level0.resS";
    std::vector<uint8_t> streamedPixels(80), storedPixels(80);
    for (size_t i = 0; i < 80; ++i)
    {
        streamedPixels[i] = static_cast<uint8_t>(200 - i);
        storedPixels[i] = static_cast<uint8_t>(3 * i);
    }
    FILE* file = std::fopen(resource.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(streamedPixels.data(), 1, streamedPixels.size(), file);
    std::fclose(file);
    serializedfiletesting::SerializedFileDescription description;
    serializedfiletesting::TypeEntry type;
    type.classID = 28;
    description.types.push_back(type);
    serializedfiletesting::ObjectEntry entry;
    entry.typeID = 0;
    entry.pathID = 1;
    entry.payload = StoredTextureWithPixels(storedPixels, false);
    description.objects.push_back(entry);
    entry.pathID = 2;
    entry.payload = StreamedTextureBytes(4, 4, 2, 80, 0, 80, resource);
    description.objects.push_back(entry);
    const std::string level = folder + "/level0";
    ASSERT_TRUE(serializedfiletesting::WriteBytesToFile(level, serializedfiletesting::WriteSerializedFile(description)));

    LogCapture log;
    const InstanceID storedID = GetPersistentManager()->GetInstanceIDFromPath(level.c_str(), 1);
    const InstanceID streamedID = GetPersistentManager()->GetInstanceIDFromPath(level.c_str(), 2);
    Texture2D* stored = dynamic_cast<Texture2D*>(ResolveInstanceID(storedID));
    Texture2D* streamed = dynamic_cast<Texture2D*>(ResolveInstanceID(streamedID));
    ASSERT_TRUE(stored != nullptr && streamed != nullptr);
    EXPECT_EQ(stored->GetImageData(), nullptr) << "not readable: the pixels go after the upload";
    for (Texture2D* texture : {stored, streamed})
    {
        EXPECT_TRUE(texture->CanReloadFromDisk());
        EXPECT_TRUE(texture->CanReupload());
    }

    Texture2D* runtime = static_cast<Texture2D*>(Object::Produce(
        TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    Texture2D* applied = static_cast<Texture2D*>(Object::Produce(
        TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    objects.push_back(runtime);
    objects.push_back(applied);
    ASSERT_TRUE(runtime->InitTexture(4, 4, kTexFormatRGBA32, 0));
    runtime->SetIsReadable(false);
    runtime->UploadTexture();
    ASSERT_TRUE(applied->InitTexture(4, 4, kTexFormatRGBA32, 0));
    applied->Apply(false, true);
    EXPECT_FALSE(runtime->CanReloadFromDisk());
    EXPECT_FALSE(runtime->CanReupload());
    EXPECT_FALSE(applied->CanReupload());

    stored->SetFilterMode(2);
    stored->SetWrapMode(0);
    capture.uploads.clear();
    recording.ClearLog();
    InstallGraphicsReloadHooks();
    ReloadGraphicsResources(kReloadTexturesAndMeshes);
    RemoveGraphicsReloadHooks();

    EXPECT_EQ(log.Count(), 0u);
    // Each device texture goes before anything else is done with its id.
    for (Texture2D* texture : {stored, streamed, runtime, applied})
    {
        const std::string id = "(tex " + std::to_string(texture->GetMainTextureID().m_ID);
        const std::vector<std::string>& lines = recording.GetLog();
        auto first = std::find_if(lines.begin(), lines.end(),
                                  [&](const std::string& line) { return line.find(id) != std::string::npos; });
        ASSERT_NE(first, lines.end());
        EXPECT_EQ(*first, "DeleteTexture" + id + ")");
    }
    std::map<uint32_t, std::vector<uint8_t>> uploaded;
    for (const CapturingDevice::Upload& upload : capture.uploads)
        uploaded[upload.id] = std::vector<uint8_t>(upload.bytes.begin(), upload.bytes.begin() + 80);
    ASSERT_EQ(uploaded.size(), 2u);
    EXPECT_EQ(uploaded[stored->GetMainTextureID().m_ID], storedPixels);
    EXPECT_EQ(uploaded[streamed->GetMainTextureID().m_ID], streamedPixels);
    EXPECT_EQ(Texture::FindByTextureID(stored->GetMainTextureID()), stored);
    EXPECT_EQ(Texture::FindByTextureID(streamed->GetMainTextureID()), streamed);
    EXPECT_EQ(Texture::FindByTextureID(runtime->GetMainTextureID()), nullptr);
    EXPECT_EQ(stored->GetImageData(), nullptr);
    // The settings of now, not the file's, and the device told them last.
    EXPECT_EQ(stored->GetSettings().m_FilterMode, 2);
    EXPECT_EQ(stored->GetSettings().m_WrapU, 0);
    EXPECT_EQ(stored->GetSettings().m_WrapW, 0);
    const std::string params = "SetTextureParams(tex " + std::to_string(stored->GetMainTextureID().m_ID) + ",";
    std::string lastParams;
    for (const std::string& line : recording.GetLog())
        lastParams = line.compare(0, params.size(), params) == 0 ? line : lastParams;
    EXPECT_NE(lastParams.find("filter 2 wrap 0/0/0"), std::string::npos) << lastParams;

    DestroyObjectByInstanceID(storedID);
    DestroyObjectByInstanceID(streamedID);
    CleanupPersistentManager();
    SetPersistentManager(previous);
    std::remove(level.c_str());
    std::remove(resource.c_str());
    rmdir(folder.c_str());
}

// A texture released while its upload still runs waits for it, so that
// the device texture it makes is deleted with it.
TEST_F(StreamedTextureTest, ReleasingATextureWhoseUploadRunsDeletesWhatItMakes)
{
    WriteResource(std::vector<uint8_t>(80, 4));
    Texture2D* texture = ReadTexture(StreamedTextureBytes(4, 4, 2, 80, 0, 80, resourcePath));
    RunLoadingThreadHook(texture);
    const std::string id = std::to_string(texture->GetMainTextureID().m_ID);
    recording.ClearLog();
    objects.erase(std::find(objects.begin(), objects.end(), texture));
    DestroyObjectHighLevel(texture);
    std::vector<std::string> calls;
    for (const std::string& line : recording.GetLog())
    {
        if (line.rfind("UploadTexture2D(tex " + id + ",", 0) == 0 || line.rfind("DeleteTexture(tex " + id + ")", 0) == 0)
            calls.push_back(line.substr(0, line.find('(')));
    }
    // The manager deletes before it uploads; the release deletes last.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "UploadTexture2D");
    EXPECT_EQ(calls.back(), "DeleteTexture");
}

// Installing keeps the other integration services; an integration step runs
// a slice on the device only while a request is queued.
TEST_F(StreamedTextureTest, IntegrationStepsSliceWhileRequestsAreQueued)
{
    PreloadIntegrationServices services;
    services.proceduralMaterialsBusy = &NoProceduralMaterialWork;
    SetPreloadIntegrationServices(services);
    InstallAsyncUploadManager();
    EXPECT_EQ(GetPreloadIntegrationServices().proceduralMaterialsBusy, &NoProceduralMaterialWork);

    recording.ClearLog();
    GetPreloadManager().IntegrateWithinBudget();
    EXPECT_EQ(CountCalls("AsyncResourceUpload("), 0u);

    WriteResource(std::vector<uint8_t>(80, 3));
    Texture2D* texture = ReadTexture(StreamedTextureBytes(4, 4, 2, 80, 0, 80, resourcePath));
    RunLoadingThreadHook(texture);
    GetPreloadManager().IntegrateWithinBudget();
    EXPECT_EQ(CountCalls("AsyncResourceUpload("), 1u);
    texture->AwakeAfterLoad(0);
    EXPECT_EQ(capture.uploads.size(), 1u);
    DestroyPreloadManager();
}

class UploadTestLoadOperation : public LoadOperation
{
public:
    UploadTestLoadOperation() : LoadOperation(kMemDefault) {}
    void Perform() override {}
};

// The load operation holds a texture whose request is still running back
// from integration, and lets it through once the frames' slices finished it.
TEST_F(StreamedTextureTest, LoadOperationHoldsAStreamedTextureBackUntilItsUploadIsDone)
{
    WriteResource(std::vector<uint8_t>(80, 9));
    Texture2D* texture = ReadTexture(StreamedTextureBytes(4, 4, 2, 80, 0, 80, resourcePath));
    RunLoadingThreadHook(texture);
    UploadTestLoadOperation operation;
    LoadOperation::StreamedObjectLoaded(texture, &operation);
    EXPECT_EQ(operation.GetQueuedIntegrationCount(), 1u);
    EXPECT_FALSE(operation.CanIntegrate(1000));

    const std::pair<AsyncUploadRequest*, uint32_t> pending = GetTextureAsyncUploadRequest(texture);
    for (int frame = 0; frame < 100 && !AsyncUploadManager::IsRequestDone(pending.first, pending.second); ++frame)
    {
        recording.AsyncResourceUpload(2, 1, kAsyncUploadModeTimeSlice);
        GetAsyncUploadManager()->WaitForCurrentRead();
    }
    ASSERT_TRUE(AsyncUploadManager::IsRequestDone(pending.first, pending.second));
    EXPECT_EQ(capture.uploads.size(), 1u);
    EXPECT_TRUE(operation.CanIntegrate(1000));
    texture->AwakeAfterLoad(0);
    EXPECT_EQ(capture.uploads.size(), 1u) << "waking finds the upload done";
    EXPECT_EQ(Texture::FindByTextureID(texture->GetMainTextureID()), texture);
}

// Stream data that does not match its texture, or lies outside its file, is
// refused before anything is read; a read that fails leaves the texture
// without device data and out of the lookup.
TEST_F(StreamedTextureTest, BadStreamDataIsRefusedWithAClearError)
{
    WriteResource(std::vector<uint8_t>(100, 1));
    struct Case
    {
        const char* what;
        uint32_t offset, size;
        const char* message;
    };
    const Case cases[] = {
        {"range past the end of the file", 40, 80, "lies outside the file of 100 bytes"},
        {"offset past the end of the file", 4000, 80, "lies outside the file of 100 bytes"},
        {"size unlike the texture's", 0, 64, "holds 64 bytes where its sizes describe 80"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        Texture2D* texture = ReadTexture(StreamedTextureBytes(4, 4, 2, 80, c.offset, c.size, resourcePath));
        RunLoadingThreadHook(texture);
        EXPECT_EQ(texture->GetStreamedUploadRequest(), nullptr) << c.what;
        EXPECT_TRUE(log.Contains(LogType_Error, c.message)) << c.what;
        texture->AwakeAfterLoad(0);
        EXPECT_EQ(Texture::FindByTextureID(texture->GetMainTextureID()), nullptr) << c.what;
    }
    EXPECT_TRUE(capture.uploads.empty());

    // The file shrinks after the request was queued: the read fails.
    LogCapture log;
    Texture2D* texture = ReadTexture(StreamedTextureBytes(4, 4, 2, 80, 0, 80, resourcePath));
    RunLoadingThreadHook(texture);
    ASSERT_NE(texture->GetStreamedUploadRequest(), nullptr);
    WriteResource(std::vector<uint8_t>(10, 1));
    EXPECT_FALSE(texture->CompleteStreamedUpload());
    EXPECT_TRUE(log.Contains(LogType_Error, "its data could not be streamed from '" + resourcePath + "'"));
    EXPECT_EQ(Texture::FindByTextureID(texture->GetMainTextureID()), nullptr);
    EXPECT_FALSE(texture->IsUploaded());
    EXPECT_TRUE(capture.uploads.empty());
}

// Many textures queued from a loading thread while the main thread runs the
// frame's slices: every one ends on the device once.
TEST_F(StreamedTextureTest, TexturesQueuedWhileSlicesRun)
{
    std::vector<uint8_t> file(80 * 80);
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<uint8_t>(i / 80);
    WriteResource(file);
    std::vector<Texture2D*> textures;
    for (uint32_t i = 0; i < 80; ++i)
        textures.push_back(ReadTexture(StreamedTextureBytes(4, 4, 2, 80, i * 80, 80, resourcePath)));
    std::atomic<bool> queued{false};
    std::thread loading([&]() {
        for (Texture2D* texture : textures)
            texture->AwakeOnLoadingThread();
        queued.store(true);
    });
    while (!queued.load())
        recording.AsyncResourceUpload(1, 1, kAsyncUploadModeTimeSlice);
    loading.join();
    for (Texture2D* texture : textures)
        texture->AwakeAfterLoad(0);
    ASSERT_EQ(capture.uploads.size(), textures.size());
    for (size_t i = 0; i < textures.size(); ++i)
    {
        const CapturingDevice::Upload* found = nullptr;
        for (const CapturingDevice::Upload& upload : capture.uploads)
            found = upload.id == textures[i]->GetMainTextureID().m_ID ? &upload : found;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->bytes[0], static_cast<uint8_t>(i));
        EXPECT_EQ(found->bytes[79], static_cast<uint8_t>(i));
    }
}
} // namespace
