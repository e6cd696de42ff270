// Drives a streamed bundle load the way a download does: the request
// starts (a cache lookup), data arrives in chunks of any size on the
// driver's thread until the operation takes no more, the download completes
// and, when the bundle is asked for, the operation is integrated on the main
// thread. Stands in for the web request's download handler.
#pragma once

#include <cstddef>
#include <cstdint>

class AssetBundle;
class AssetBundleLoadFromStreamAsyncOperation;

class AssetBundleStreamDriver
{
public:
    // Takes a reference on operation (released by the destructor).
    explicit AssetBundleStreamDriver(AssetBundleLoadFromStreamAsyncOperation* operation);
    ~AssetBundleStreamDriver();
    AssetBundleStreamDriver(const AssetBundleStreamDriver&) = delete;
    AssetBundleStreamDriver& operator=(const AssetBundleStreamDriver&) = delete;

    // The request starts: true when the bundle is ready without data.
    bool Start();
    // A received chunk; false once the operation accepts no more data
    // (later chunks are dropped). Driver's thread.
    bool ReceiveData(const void* bytes, size_t size);
    // The download completed: finishes the stream when at least one byte
    // was accepted. Driver's thread.
    bool Complete();
    // The request is aborted.
    void Abort();
    // Integrates once (main thread) and answers the bundle, or null.
    AssetBundle* GetBundle();

    // Feeds size bytes in pieces of 1 to maxChunk bytes chosen from seed,
    // then completes. False when a piece or the completion was refused.
    bool FeedInChunks(const void* bytes, size_t size, uint32_t seed, size_t maxChunk);

    AssetBundleLoadFromStreamAsyncOperation* GetOperation() const { return m_Operation; }
    uint64_t GetBytesAccepted() const { return m_BytesAccepted; }

private:
    AssetBundleLoadFromStreamAsyncOperation* m_Operation;
    uint64_t m_BytesAccepted;
    bool m_Accepting;
    bool m_ReadyFromCache;
    bool m_Integrated;
};
