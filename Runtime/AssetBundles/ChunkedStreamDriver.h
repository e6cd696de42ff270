// A stand-in for the download handler of asset bundles: it drives a streamed
// bundle load the way a web request does, without a network. When the request
// starts it asks the load whether its cache can serve the bundle; otherwise
// it hands the bytes over in pieces of random size (seeded, so a run can be
// repeated) until the load stops accepting them, and ends the stream when the
// "download" completes with at least one byte. The bundle itself is
// integrated by the caller, on the main thread, as for a real download.
//
// The bytes may be delivered on the caller's thread or on the driver's own
// thread "DorodWebRequest", which plays the web request's callback thread.
// Abort may come from any thread; it cancels the load once.
#pragma once

#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Rand.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// The load the driver feeds. tryLoadFromCache may be null (nothing cached).
struct AssetBundleStreamTarget
{
    void* operation = nullptr;
    bool (*tryLoadFromCache)(void* operation) = nullptr;
    bool (*feedData)(void* operation, const void* bytes, size_t size) = nullptr;
    bool (*finishData)(void* operation) = nullptr;
    void (*cancel)(void* operation) = nullptr;
};

// The target over a load operation with TryLoadFromCache, FeedData,
// FinishData and Cancel; the operation must outlive the driver.
template <class Operation>
AssetBundleStreamTarget MakeAssetBundleStreamTarget(Operation& operation)
{
    AssetBundleStreamTarget target;
    target.operation = &operation;
    target.tryLoadFromCache = [](void* op) { return static_cast<Operation*>(op)->TryLoadFromCache(); };
    target.feedData = [](void* op, const void* bytes, size_t size) {
        return static_cast<Operation*>(op)->FeedData(bytes, size);
    };
    target.finishData = [](void* op) { return static_cast<Operation*>(op)->FinishData(); };
    target.cancel = [](void* op) { static_cast<Operation*>(op)->Cancel(); };
    return target;
}

class ChunkedStreamDriver
{
public:
    enum State
    {
        kIdle,
        // Started; bytes are wanted.
        kStreaming,
        // The cache served the bundle; no bytes are wanted.
        kServedFromCache,
        // The stream ended and the load accepted it.
        kFinished,
        // The load refused bytes or the end of the stream, or no byte came.
        kFailed,
        kCancelled
    };

    // Pieces of minChunk to maxChunk bytes (both at least 1) from seed.
    ChunkedStreamDriver(const AssetBundleStreamTarget& target, uint32_t seed, size_t minChunk, size_t maxChunk);
    // Waits for the driver's thread.
    ~ChunkedStreamDriver();
    ChunkedStreamDriver(const ChunkedStreamDriver&) = delete;
    ChunkedStreamDriver& operator=(const ChunkedStreamDriver&) = delete;

    // The request starts: true when the cache served the bundle.
    bool Start();
    // Hands size bytes to the load in pieces; false once it stopped
    // accepting (later bytes are dropped, as a download stops reading).
    bool Deliver(const void* bytes, size_t size);
    // The download completed: ends the stream when a byte was accepted.
    // True when the load accepted the end (or the cache served it).
    bool Complete();
    // Start, Deliver (all of bytes) and Complete on the driver's thread; the
    // bytes must stay valid until Wait returns. False when the thread cannot
    // start.
    bool RunOnThread(const void* bytes, size_t size);
    // Waits for RunOnThread's thread; its Complete result.
    bool Wait();
    // The request is aborted: cancels the load (once) unless it finished.
    void Abort();

    State GetState() const { return m_State.load(std::memory_order_acquire); }
    uint64_t GetBytesAccepted() const { return m_BytesAccepted.load(std::memory_order_relaxed); }
    uint32_t GetPiecesDelivered() const { return m_Pieces.load(std::memory_order_relaxed); }

private:
    static void* ThreadEntry(void* driver);
    size_t NextPieceSize(size_t left);

    AssetBundleStreamTarget m_Target;
    Rand m_Rand;
    size_t m_MinChunk;
    size_t m_MaxChunk;
    std::atomic<State> m_State;
    std::atomic<bool> m_Accepting;
    std::atomic<bool> m_Aborted;
    std::atomic<uint64_t> m_BytesAccepted;
    std::atomic<uint32_t> m_Pieces;
    Thread m_Thread;
    const uint8_t* m_ThreadBytes;
    size_t m_ThreadSize;
    std::atomic<bool> m_ThreadResult;
};
