// The asynchronous texture upload. Textures whose pixels live in a resource
// file hand a request to the manager; it reads the bytes into a staging ring
// through the engine's asynchronous file reads (32 read slots), optionally
// converts them on a job, and creates the device textures a time slice at a
// time on the thread that runs the device (the render-thread worker in
// threaded mode, else the main thread).
//
// Threads: requests are acquired and queued from the loading thread or the
// main thread (lock-free pools and queues, an atomic queued count). The time
// slice, the read collection, the uploads and the ring bookkeeping run on the
// device's thread. The read thread fills a slot's destination and sets its
// status; slot state, slot paths and the slot indices change under the
// manager's mutex, which CloseFile (main thread) takes too.
#pragma once

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/JobGroupHandle.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/CoreString.h"

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

class GfxDevice;
class Object;
class Texture;

// One image of a converted upload: where the conversion job writes it in the
// ring, and its shape.
struct AsyncUploadImage
{
    uint8_t* data = nullptr;
    uint64_t imageSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t imageCount = 0;
    TextureFormat format = 0;
    int32_t mipCount = 0;
};

// Bits of AsyncUploadRequest::flags.
enum AsyncUploadRequestFlags : uint8_t
{
    kAsyncUploadColorSpaceMask = 0x03,
    kAsyncUploadConvert = 0x04,
    kAsyncUploadSecondTexture = 0x08,
    kAsyncUploadHasMipMaps = 0x10,
};

// The packed settings word of a request.
uint32_t PackAsyncUploadSettings(int mipCount, int aniso, int dimension, int usageMode, int filterMode, int wrapU,
                                 int wrapV, int wrapW);

// One streamed upload. The texture that queues it fills it; the manager owns
// and recycles it. Callers keep the version they got when queuing: the
// request is done once its version moved on.
struct AsyncUploadRequest
{
    // Used only while the record sits in its pool.
    AtomicNode poolLink;
    TextureID textureID;
    TextureID secondTextureID;
    // Bytes of one image as stored in the file, of one cube face, of one
    // slice or cubemap element.
    uint64_t dataSize = 0;
    uint64_t faceDataSize = 0;
    uint64_t elementSize = 0;
    int32_t imageCount = 1;
    int32_t elementCount = 0;
    // The upload size (depth: slices of arrays and 3D textures) and the size
    // of the stored data.
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t dataWidth = 0;
    int32_t dataHeight = 0;
    // Passed to the device uploads as their upload flags.
    uint32_t requestKind = 0;
    float mipBias = 0.0f;
    TextureFormat format = 0;
    uint32_t settings = 0;
    uint8_t flags = 0;
    // Where the file data was read to (set by the manager).
    uint8_t* ringData = nullptr;
    // A separately allocated copy (label Texture) uploaded instead of the
    // ring data and freed after the upload.
    uint8_t* separateData = nullptr;
    AsyncUploadImage firstConverted;
    AsyncUploadImage secondConverted;
    Texture* texture = nullptr;
    uint64_t fileOffset = 0;
    // Starts at 1; +1 each time the request is retired (uploaded or failed).
    std::atomic<uint64_t> version{1};
    // Ring bytes held by this request.
    uint64_t reservedBytes = 0;
    uint32_t mipSkip = 0;
    JobGroupHandle conversionJob;
    core::string filePath;
    core::string textureName;
    bool conversionScheduled = false;

    int GetMipCount() const { return static_cast<int>(settings & 0xFF); }
    int GetAniso() const { return static_cast<int>((settings >> 8) & 0x3F); }
    int GetDimension() const { return static_cast<int>((settings >> 14) & 0xF); }
    int GetUsageMode() const { return static_cast<int>((settings >> 18) & 0xF); }
    int GetFilterMode() const { return static_cast<int>((settings >> 22) & 0x7); }
    int GetWrapU() const { return static_cast<int>((settings >> 25) & 0x3); }
    int GetWrapV() const { return static_cast<int>((settings >> 27) & 0x3); }
    int GetWrapW() const { return static_cast<int>((settings >> 29) & 0x3); }
    int GetColorSpace() const { return flags & kAsyncUploadColorSpaceMask; }

    // Back to a fresh record's values, keeping the version.
    void Clear();
    // The conversion job: fills both converted images from the ring data.
    static void ConvertImages(void* request);
};

// The staging ring: a power-of-two capacity, a reader and a writer position,
// the wrapped flag and the end mark at which the writer last wrapped. Sizes
// are 64-bit. Positions and the flag change only by atomic swaps and adds.
class AsyncUploadRingBuffer
{
public:
    // Allocates capacity bytes (16-byte aligned, label Texture); IsValid is
    // false when that fails.
    // Without memory the ring keeps its capacity and positions but holds no
    // bytes: every Allocate fails (the manager makes such a ring when the
    // request it offers first cannot fit in it anyway).
    explicit AsyncUploadRingBuffer(uint64_t capacity, bool withMemory = true);
    ~AsyncUploadRingBuffer();
    AsyncUploadRingBuffer(const AsyncUploadRingBuffer&) = delete;
    AsyncUploadRingBuffer& operator=(const AsyncUploadRingBuffer&) = delete;

    bool IsValid() const { return m_Data != nullptr || !m_WithMemory; }
    bool HasMemory() const { return m_Data != nullptr; }
    // n contiguous bytes, or null when they do not fit now.
    uint8_t* Allocate(uint64_t n);
    // Gives back h bytes from the reader's side.
    void Release(uint64_t h);

    uint8_t* GetData() const { return m_Data; }
    uint64_t GetCapacity() const { return m_Capacity; }
    uint64_t GetReadPosition() const { return m_Read.load(); }
    uint64_t GetWritePosition() const { return m_Write.load(); }
    bool IsWrapped() const { return m_Wrapped.load() != 0; }
    uint64_t GetEndMark() const { return m_EndMark.load(); }
    // Positions for tests of the free-span rules.
    void SetStateForTests(uint64_t read, uint64_t write, bool wrapped, uint64_t endMark);

private:
    uint8_t* m_Data;
    uint64_t m_Capacity;
    bool m_WithMemory;
    std::atomic<uint64_t> m_Read{0};
    std::atomic<uint64_t> m_Write{0};
    std::atomic<int32_t> m_Wrapped{0};
    std::atomic<uint64_t> m_EndMark{0};
};

// How the manager reaches the file reads; the process's AsyncReadManager
// unless a test installs its own.
class AsyncUploadFileReader
{
public:
    virtual ~AsyncUploadFileReader() = default;
    virtual void Request(AsyncReadCommand* command) = 0;
    virtual void WaitForCompletion(AsyncReadCommand* command) = 0;
    virtual void CloseCachedFile(const core::string& path) = 0;
};

class AsyncUploadManager
{
public:
    enum
    {
        kSlotCount = 32,
        kPoolSize = 32,
        // The manager's own slot status: the slot is free.
        kSlotFree = 3
    };
    // The largest ring (and so the largest request) the manager makes: 1 GiB.
    static constexpr uint64_t kMaxRingSize = uint64_t(1) << 30;
    // The slice of a caller waiting for one request.
    static constexpr int32_t kSyncTimeSliceMs = 2;
    // The upload settings a quality level has unless it says otherwise.
    static constexpr int32_t kDefaultTimeSliceMs = 2;
    static constexpr int32_t kDefaultBufferSizeMB = 4;

    AsyncUploadManager();
    // Frees the pools, the ring, the queues (the nodes still in them) and
    // the slots.
    ~AsyncUploadManager();
    AsyncUploadManager(const AsyncUploadManager&) = delete;
    AsyncUploadManager& operator=(const AsyncUploadManager&) = delete;

    // A cleared record from the pool (a new one when the pool is empty).
    // Any thread.
    AsyncUploadRequest* AcquireRequest();
    // Gives back a record that was acquired but is not to be queued. Any
    // thread.
    void ReleaseRequest(AsyncUploadRequest* request);
    // Queues request; returns its current version, the caller's fence. Any
    // thread.
    uint32_t QueueRequest(AsyncUploadRequest* request);
    // True once the request's version is no longer version (also for a
    // record recycled since). Any thread.
    static bool IsRequestDone(const AsyncUploadRequest* request, uint32_t version);
    // True when the retirement of (request, version) failed (its read or its
    // upload); the failure is forgotten once asked for. Any thread.
    bool TakeRequestFailure(const AsyncUploadRequest* request, uint32_t version);

    // One time slice on device: collect finished reads, upload ready requests
    // for at most timeSliceMs (stopping after stopTextureID's upload), then
    // the ring bookkeeping and new reads. The device's thread.
    void AsyncResourceUpload(GfxDevice& device, int timeSliceMs, int bufferSizeMB, TextureID stopTextureID);
    // Runs 2 ms slices with textureID as the stop id, each followed by
    // WaitForCurrentRead, until (request, version) is done. The device's
    // thread.
    void SyncAsyncResourceUpload(GfxDevice& device, TextureID textureID, const AsyncUploadRequest* request,
                                 uint32_t version, int bufferSizeMB);
    // While anything is queued, waits for the read of the oldest slot.
    void WaitForCurrentRead();
    // Closes the read cache's handle of path unless an in-flight read uses
    // it (logged, false). Main thread.
    bool CloseFile(const core::string& path);

    // Replaces the file reads (null: the process's AsyncReadManager). Only
    // while nothing is queued.
    void SetFileReader(AsyncUploadFileReader* reader);

    // ---- State, for the player's tools and tests -------------------------
    bool HasQueuedRequests() const { return m_QueuedCount.load() != 0; }
    int32_t GetIssuedCount() const { return m_IssuedCount; }
    int32_t GetCompletedCount() const { return m_CompletedCount; }
    int32_t GetQueuedCount() const { return m_QueuedCount.load(); }
    uint64_t GetRingSize() const { return m_RingSize; }
    uint64_t GetRequiredSize() const { return m_RequiredSize; }
    uint64_t GetPeakRingSize() const { return m_PeakRingSize; }
    const AsyncUploadRingBuffer* GetRingBuffer() const { return m_Ring; }
    int32_t GetReadSlotIndex() const { return m_ReadSlot; }
    int32_t GetWriteSlotIndex() const { return m_WriteSlot; }
    uint32_t GetSlotStatus(int slot) const { return m_Slots[slot].status.load(); }
    bool HasParkedRequest() const { return m_Parked != nullptr; }
    // Items allocated beyond the preallocated ones (pending nodes, ready
    // nodes, requests).
    int32_t GetPendingNodeAllocations() const { return m_PendingNodeAllocations.load(); }
    int32_t GetReadyNodeAllocations() const { return m_ReadyNodeAllocations.load(); }
    int32_t GetRequestAllocations() const { return m_RequestAllocations.load(); }
    uint64_t GetTimeSliceCount() const { return m_TimeSlices; }

private:
    AtomicNode* TakeNode(AtomicStack& pool, std::atomic<int32_t>& allocations);
    void ProcessCompletedReads();
    void ScheduleReads();
    bool IssueRead(AtomicNode* node, AsyncReadCommand& slot);
    // The ring bytes request reserves (its data, the pixel tail and, with
    // conversion, both converted images); false when that is more than the
    // largest ring. secondShare: the second converted image's bytes.
    static bool ReservationSize(const AsyncUploadRequest& request, uint64_t& total, uint64_t& secondShare);
    void UpdateRingBuffer(int bufferSizeMB);
    void UploadRequest(GfxDevice& device, AsyncUploadRequest& request);
    // Retires request (version + 1, back into its pool) after releasing its
    // ring bytes; failed retirements are remembered for TakeRequestFailure.
    void RetireRequest(AsyncUploadRequest& request, bool failed);
    void ReleaseRing(uint64_t bytes);
    AsyncUploadFileReader& Reader();

    int32_t m_IssuedCount = 0;
    int32_t m_CompletedCount = 0;
    std::atomic<int32_t> m_QueuedCount{0};
    uint64_t m_RingSize = 0;
    uint64_t m_RequiredSize = 0;
    int32_t m_ReadSlot = 0;
    int32_t m_WriteSlot = 0;
    uint64_t m_PeakRingSize = 0;
    uint64_t m_TimeSlices = 0;
    AtomicQueue* m_PendingQueue;
    AtomicQueue* m_ReadyQueue;
    AtomicNode* m_Parked = nullptr;
    Mutex m_Mutex;
    AsyncReadCommand m_Slots[kSlotCount];
    AsyncUploadRingBuffer* m_Ring = nullptr;
    AtomicStack m_PendingNodePool;
    AtomicStack m_ReadyNodePool;
    AtomicStack m_RequestPool;
    std::atomic<int32_t> m_PendingNodeAllocations{0};
    std::atomic<int32_t> m_ReadyNodeAllocations{0};
    std::atomic<int32_t> m_RequestAllocations{0};
    AsyncUploadFileReader* m_Reader = nullptr;
    // Failed retirements not yet asked for (bounded).
    Mutex m_FailureMutex;
    std::vector<std::pair<const AsyncUploadRequest*, uint64_t>> m_Failures;
};

// Made and freed by the runtime initialise-and-cleanup table (order 0);
// callable directly by tests and tools.
void CreateAsyncUploadManager();
void DestroyAsyncUploadManager();
// The manager; null before creation and after destruction.
AsyncUploadManager* GetAsyncUploadManager();

// The (request, version) pair a texture of any kind queued, or (null, 0); the
// preload manager holds such objects back until the request is done.
std::pair<AsyncUploadRequest*, uint32_t> GetTextureAsyncUploadRequest(Object* object);

// Installs the upload time slice into every loading integration step, the
// manager into the graphics device's upload operations
// (SetAsyncUploadDeviceHooks) and the texture upload fences into the load
// operations. The player's start-up calls it. Main thread.
void InstallAsyncUploadManager();
