/*
 * Passes a download's chunks to one stream operation and gates the calls with its own flags. Start
 * settles whether a cached copy makes data unnecessary; if not, ReceiveData feeds chunks until one
 * is refused, and Complete finishes the stream. The reference taken by the constructor keeps the
 * operation alive until the destructor.
 */
#include "Runtime/AssetBundles/AssetBundleStreamDriver.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/BaseClasses/Object.h"

#include <algorithm>

AssetBundleStreamDriver::AssetBundleStreamDriver(AssetBundleLoadFromStreamAsyncOperation* operation)
    : m_Operation(operation)
    , m_BytesAccepted(0)
    , m_Accepting(true)
    , m_ReadyFromCache(false)
    , m_Integrated(false)
{
    if (m_Operation != nullptr)
        m_Operation->AddRef();
}

AssetBundleStreamDriver::~AssetBundleStreamDriver()
{
    if (m_Operation != nullptr)
        m_Operation->Release();
}

bool AssetBundleStreamDriver::Start()
{
    m_ReadyFromCache = m_Operation != nullptr && m_Operation->TryLoadFromCache();
    if (m_ReadyFromCache)
        m_Accepting = false;
    return m_ReadyFromCache;
}

bool AssetBundleStreamDriver::ReceiveData(const void* bytes, size_t size)
{
    if (m_Operation == nullptr || !m_Accepting)
        return false;
    if (!m_Operation->FeedData(bytes, size))
    {
        m_Accepting = false;
        return false;
    }
    m_BytesAccepted += size;
    return true;
}

bool AssetBundleStreamDriver::Complete()
{
    if (m_Operation == nullptr || m_ReadyFromCache)
        return m_ReadyFromCache;
    m_Accepting = false;
    // With no byte accepted there is nothing to finish, so an empty download fails without
    // reaching FinishData.
    if (m_BytesAccepted == 0)
        return false;
    return m_Operation->FinishData();
}

void AssetBundleStreamDriver::Abort()
{
    m_Accepting = false;
    if (m_Operation != nullptr)
        m_Operation->Cancel();
}

AssetBundle* AssetBundleStreamDriver::GetBundle()
{
    if (m_Operation == nullptr)
        return nullptr;
    if (!m_Integrated)
    {
        // Set before the call, so later calls only resolve the instance ID again.
        m_Integrated = true;
        m_Operation->IntegrateNow();
    }
    return ObjectCast<AssetBundle>(ResolveInstanceID(m_Operation->GetBundleInstanceID()));
}

bool AssetBundleStreamDriver::FeedInChunks(const void* bytes, size_t size, uint32_t seed, size_t maxChunk)
{
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    // Xorshift never leaves state 0, which would make each piece 1 byte; seed 0 therefore runs as
    // 1.
    uint32_t state = seed != 0 ? seed : 1;
    maxChunk = std::max<size_t>(maxChunk, 1);
    size_t offset = 0;
    while (offset < size)
    {
        // xorshift32: cheap, reproducible piece sizes.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Seed 1 gives 270369 as first state; with maxChunk 10 the remainder is 9, so the first
        // piece is 10 bytes, or the rest if shorter.
        const size_t piece = std::min<size_t>(size - offset, 1 + state % maxChunk);
        if (!ReceiveData(data + offset, piece))
            return false;
        offset += piece;
    }
    return Complete();
}
