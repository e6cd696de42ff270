/*
 * Records which proxies need their pairs looked up and collects the pairs found. Creating,
 * touching or really moving a proxy appends its id to the move buffer; UpdatePairs then queries
 * the tree with each id's fat box, and QueryCallback stores the hits for sorting and removal of
 * duplicates. Both buffers double when full.
 */
#include "Modules/Physics2D/Solver/rb2BroadPhase.h"

#include <cstring>

#include "Modules/Physics2D/Solver/rb2Memory.h"

namespace
{
const int32_t kRb2BroadPhaseInitialCapacity = 16;

// Doubles a buffer of count used entries; false (buffer unchanged) when the
// memory manager failed.
template <typename T>
bool Rb2BroadPhaseGrow(T** buffer, int32_t* capacity, int32_t count)
{
    // A capacity of 0 means that the constructor's allocation failed, so growth starts again at
    // 16; otherwise 16 becomes 32.
    int32_t newCapacity = *capacity > 0 ? *capacity * 2 : kRb2BroadPhaseInitialCapacity;
    T* grown = static_cast<T*>(rb2Alloc(static_cast<size_t>(newCapacity) * sizeof(T)));
    if (grown == nullptr)
        return false;
    if (*buffer != nullptr && count > 0)
        memcpy(grown, *buffer, static_cast<size_t>(count) * sizeof(T));
    rb2Free(*buffer);
    *buffer = grown;
    *capacity = newCapacity;
    return true;
}
}

rb2BroadPhase::rb2BroadPhase()
{
    m_proxyCount = 0;
    m_pairCapacity = kRb2BroadPhaseInitialCapacity;
    m_pairCount = 0;
    m_pairBuffer = static_cast<rb2Pair*>(rb2Alloc(m_pairCapacity * sizeof(rb2Pair)));
    // Count and capacity are then both 0, so the first append tries to allocate again.
    if (m_pairBuffer == nullptr)
        m_pairCapacity = 0;
    m_moveCapacity = kRb2BroadPhaseInitialCapacity;
    m_moveCount = 0;
    m_moveBuffer = static_cast<int32_t*>(rb2Alloc(m_moveCapacity * sizeof(int32_t)));
    if (m_moveBuffer == nullptr)
        m_moveCapacity = 0;
    m_queryProxyId = e_nullProxy;
}

rb2BroadPhase::~rb2BroadPhase()
{
    rb2Free(m_moveBuffer);
    rb2Free(m_pairBuffer);
}

int32_t rb2BroadPhase::CreateProxy(const rb2AABB& aabb, void* userData)
{
    int32_t proxyId = m_tree.CreateProxy(aabb, userData);
    ++m_proxyCount;
    // A new proxy counts as moved, so its first overlaps are found even if it never moves.
    BufferMove(proxyId);
    return proxyId;
}

void rb2BroadPhase::DestroyProxy(int32_t proxyId)
{
    // A stale id would make the next pass read the fat box of a destroyed proxy.
    UnBufferMove(proxyId);
    --m_proxyCount;
    m_tree.DestroyProxy(proxyId);
}

void rb2BroadPhase::MoveProxy(int32_t proxyId, const rb2AABB& aabb, const rb2Vec2& displacement)
{
    // While the new box stays inside the fat box the tree is unchanged, and no new pair can arise
    // from it.
    if (m_tree.MoveProxy(proxyId, aabb, displacement))
        BufferMove(proxyId);
}

void rb2BroadPhase::TouchProxy(int32_t proxyId)
{
    BufferMove(proxyId);
}

void rb2BroadPhase::BufferMove(int32_t proxyId)
{
    if (m_moveCount == m_moveCapacity)
    {
        if (!Rb2BroadPhaseGrow(&m_moveBuffer, &m_moveCapacity, m_moveCount))
            return;
    }
    m_moveBuffer[m_moveCount++] = proxyId;
}

void rb2BroadPhase::UnBufferMove(int32_t proxyId)
{
    // The scan doesn't stop at the first match, since an id can be queued several times. Entries
    // are blanked rather than removed, and UpdatePairs skips them.
    for (int32_t i = 0; i < m_moveCount; ++i)
    {
        if (m_moveBuffer[i] == proxyId)
            m_moveBuffer[i] = e_nullProxy;
    }
}

bool rb2BroadPhase::QueryCallback(int32_t proxyId)
{
    // A proxy's own fat box always overlaps itself.
    if (proxyId == m_queryProxyId)
        return true;
    if (m_pairCount == m_pairCapacity)
    {
        if (!Rb2BroadPhaseGrow(&m_pairBuffer, &m_pairCapacity, m_pairCount))
            return false;
    }
    // The smaller id goes first, so 3 finding 7 and 7 finding 3 both store (3, 7) and end up
    // adjacent after sorting.
    m_pairBuffer[m_pairCount].proxyIdA = proxyId < m_queryProxyId ? proxyId : m_queryProxyId;
    m_pairBuffer[m_pairCount].proxyIdB = proxyId < m_queryProxyId ? m_queryProxyId : proxyId;
    ++m_pairCount;
    return true;
}
