/*
 * Plays a web request against a load given as a set of function pointers. Start, Deliver and
 * Complete run in that order on one thread, either the caller's or the driver's own through
 * RunOnThread, while Abort may cut in from another. m_State settles who ends the request: changes
 * are made by compare-and-exchange, so an ending that was reached first is not overwritten.
 * m_Accepting goes from true to false once and is not set again, which makes a refusal final.
 */
#include "Runtime/AssetBundles/ChunkedStreamDriver.h"

#include "Runtime/Utilities/Log.h"

// A minChunk of 0 is raised to 1, since an empty piece would keep Deliver looping without
// progress. A maxChunk below the minimum is raised to it; this reads m_MinChunk, so that member
// must stay declared before m_MaxChunk.
ChunkedStreamDriver::ChunkedStreamDriver(const AssetBundleStreamTarget& target, uint32_t seed, size_t minChunk,
                                         size_t maxChunk)
    : m_Target(target),
      m_Rand(seed),
      m_MinChunk(minChunk < 1 ? 1 : minChunk),
      m_MaxChunk(maxChunk < m_MinChunk ? m_MinChunk : maxChunk),
      m_State(kIdle),
      m_Accepting(true),
      m_Aborted(false),
      m_BytesAccepted(0),
      m_Pieces(0),
      m_ThreadBytes(nullptr),
      m_ThreadSize(0),
      m_ThreadResult(false)
{
}

ChunkedStreamDriver::~ChunkedStreamDriver()
{
    // The thread works on this object's members until its last store, so it must end before they
    // are destroyed.
    m_Thread.WaitForExit(false);
}

bool ChunkedStreamDriver::Start()
{
    State state = kIdle;
    if (!m_State.compare_exchange_strong(state, kStreaming, std::memory_order_acq_rel))
        return false; // started already, or aborted first
    if (m_Target.tryLoadFromCache != nullptr && m_Target.tryLoadFromCache(m_Target.operation))
    {
        m_Accepting.store(false, std::memory_order_relaxed);
        state = kStreaming;
        // The exchange expects kStreaming, so an Abort that came during the cache query keeps its
        // kCancelled.
        m_State.compare_exchange_strong(state, kServedFromCache, std::memory_order_acq_rel);
        return true;
    }
    return false;
}

size_t ChunkedStreamDriver::NextPieceSize(size_t left)
{
    // With pieces of 500 to 700 bytes span is 201, the remainder is 0 to 200 and both limits can
    // come up. The last piece is whatever is left and may be below the minimum.
    size_t span = m_MaxChunk - m_MinChunk + 1;
    size_t size = m_MinChunk + (span != 0 ? m_Rand.Get() % span : 0);
    return size < left ? size : left;
}

bool ChunkedStreamDriver::Deliver(const void* bytes, size_t size)
{
    if (!m_Accepting.load(std::memory_order_relaxed) || m_Aborted.load(std::memory_order_acquire) ||
        m_Target.feedData == nullptr)
        return false;
    const uint8_t* at = static_cast<const uint8_t*>(bytes);
    // Null bytes count as an empty delivery: nothing is fed and the result is true.
    size_t left = bytes != nullptr ? size : 0;
    while (left > 0)
    {
        // Looked at before each piece, so an abort stops the delivery after the piece in hand at
        // the latest.
        if (m_Aborted.load(std::memory_order_acquire))
            return false;
        size_t piece = NextPieceSize(left);
        if (!m_Target.feedData(m_Target.operation, at, piece))
        {
            m_Accepting.store(false, std::memory_order_relaxed);
            return false;
        }
        m_Pieces.fetch_add(1, std::memory_order_relaxed);
        m_BytesAccepted.fetch_add(piece, std::memory_order_relaxed);
        at += piece;
        left -= piece;
    }
    return true;
}

bool ChunkedStreamDriver::Complete()
{
    State state = GetState();
    if (state == kServedFromCache)
        return true;
    if (state != kStreaming || m_Aborted.load(std::memory_order_acquire))
        return false;
    // The order matters: finishData is reached only when a byte was accepted and no piece was
    // refused.
    bool accepted = GetBytesAccepted() > 0 && m_Accepting.load(std::memory_order_relaxed) &&
                    m_Target.finishData != nullptr && m_Target.finishData(m_Target.operation);
    State expected = kStreaming;
    m_State.compare_exchange_strong(expected, accepted ? kFinished : kFailed, std::memory_order_acq_rel);
    return accepted;
}

void* ChunkedStreamDriver::ThreadEntry(void* self)
{
    ChunkedStreamDriver& driver = *static_cast<ChunkedStreamDriver*>(self);
    bool result = driver.Start();
    if (!result)
    {
        // The result can be dropped, because Complete learns of a refusal from m_Accepting and of
        // an abort from m_Aborted.
        driver.Deliver(driver.m_ThreadBytes, driver.m_ThreadSize);
        result = driver.Complete();
    }
    driver.m_ThreadResult.store(result, std::memory_order_release);
    return nullptr;
}

bool ChunkedStreamDriver::RunOnThread(const void* bytes, size_t size)
{
    // The state stays kIdle until the new thread reaches Start, so IsRunning covers the time
    // between.
    if (m_Thread.IsRunning() || GetState() != kIdle)
    {
        LogString("The stream driver was started already.", __FILE__, __LINE__, kLogModeError);
        return false;
    }
    // Both fields must be set before Run, as the thread reads them without a lock.
    m_ThreadBytes = static_cast<const uint8_t*>(bytes);
    m_ThreadSize = size;
    m_Thread.SetName("DorodWebRequest");
    return m_Thread.Run(&ChunkedStreamDriver::ThreadEntry, this);
}

bool ChunkedStreamDriver::Wait()
{
    m_Thread.WaitForExit(false);
    return m_ThreadResult.load(std::memory_order_acquire);
}

void ChunkedStreamDriver::Abort()
{
    if (m_Aborted.exchange(true, std::memory_order_acq_rel))
        return;
    // A request that ended stays ended; one still open is cancelled once.
    State state = GetState();
    // A failed exchange reloads state, so each round decides on the current value. If Complete
    // moves kStreaming to kFinished in between, the loop ends and cancel is not called.
    while (state == kIdle || state == kStreaming || state == kServedFromCache)
    {
        if (m_State.compare_exchange_weak(state, kCancelled, std::memory_order_acq_rel))
        {
            if (m_Target.cancel != nullptr)
                m_Target.cancel(m_Target.operation);
            return;
        }
    }
}
