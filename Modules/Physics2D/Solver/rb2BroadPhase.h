// The broad phase: proxies in a dynamic tree, the proxies moved since the last
// pass, and the new pairs of overlapping fat boxes reported once each in
// (proxyIdA, proxyIdB) order.
#pragma once

#include <algorithm>
#include <cstdint>

#include "Modules/Physics2D/Solver/rb2DynamicTree.h"

struct rb2Pair
{
    int32_t proxyIdA;
    int32_t proxyIdB;
};

class rb2BroadPhase
{
public:
    enum { e_nullProxy = -1 };

    rb2BroadPhase();
    ~rb2BroadPhase();
    rb2BroadPhase(const rb2BroadPhase&) = delete;
    rb2BroadPhase& operator=(const rb2BroadPhase&) = delete;

    int32_t CreateProxy(const rb2AABB& aabb, void* userData);
    void DestroyProxy(int32_t proxyId);
    void MoveProxy(int32_t proxyId, const rb2AABB& aabb, const rb2Vec2& displacement);
    // Looks the proxy's pairs up again at the next pass.
    void TouchProxy(int32_t proxyId);
    // Forgets every pending move.
    void ClearMoveBuffer() { m_moveCount = 0; }

    const rb2AABB& GetFatAABB(int32_t proxyId) const { return m_tree.GetFatAABB(proxyId); }
    void* GetUserData(int32_t proxyId) const { return m_tree.GetUserData(proxyId); }
    bool TestOverlap(int32_t proxyIdA, int32_t proxyIdB) const
    {
        return rb2TestOverlap(m_tree.GetFatAABB(proxyIdA), m_tree.GetFatAABB(proxyIdB));
    }
    int32_t GetProxyCount() const { return m_proxyCount; }
    int32_t GetMoveCount() const { return m_moveCount; }
    // The proxies moved since the last pass (destroyed ones are e_nullProxy).
    const int32_t* GetMoveBuffer() const { return m_moveBuffer; }
    const rb2DynamicTree& GetTree() const { return m_tree; }

    // callback->AddPair(userDataA, userDataB) once for every new pair.
    template <typename T>
    void UpdatePairs(T* callback);

    template <typename T>
    void Query(T* callback, const rb2AABB& aabb) const { m_tree.Query(callback, aabb); }
    template <typename T>
    void RayCast(T* callback, const rb2RayCastInput& input) const { m_tree.RayCast(callback, input); }

    // The tree's query callback of UpdatePairs.
    bool QueryCallback(int32_t proxyId);

private:
    void BufferMove(int32_t proxyId);
    void UnBufferMove(int32_t proxyId);

    rb2DynamicTree m_tree;
    int32_t m_proxyCount;

    int32_t* m_moveBuffer;
    int32_t m_moveCapacity;
    int32_t m_moveCount;

    rb2Pair* m_pairBuffer;
    int32_t m_pairCapacity;
    int32_t m_pairCount;

    int32_t m_queryProxyId;
};

inline bool rb2PairLessThan(const rb2Pair& a, const rb2Pair& b)
{
    if (a.proxyIdA < b.proxyIdA)
        return true;
    if (a.proxyIdA == b.proxyIdA)
        return a.proxyIdB < b.proxyIdB;
    return false;
}

template <typename T>
void rb2BroadPhase::UpdatePairs(T* callback)
{
    m_pairCount = 0;
    for (int32_t i = 0; i < m_moveCount; ++i)
    {
        m_queryProxyId = m_moveBuffer[i];
        if (m_queryProxyId == e_nullProxy)
            continue;
        const rb2AABB& fatAABB = m_tree.GetFatAABB(m_queryProxyId);
        m_tree.Query(this, fatAABB);
    }
    m_moveCount = 0;

    std::sort(m_pairBuffer, m_pairBuffer + m_pairCount, rb2PairLessThan);

    int32_t i = 0;
    while (i < m_pairCount)
    {
        const rb2Pair* primaryPair = m_pairBuffer + i;
        callback->AddPair(m_tree.GetUserData(primaryPair->proxyIdA), m_tree.GetUserData(primaryPair->proxyIdB));
        ++i;
        while (i < m_pairCount)
        {
            const rb2Pair* pair = m_pairBuffer + i;
            if (pair->proxyIdA != primaryPair->proxyIdA || pair->proxyIdB != primaryPair->proxyIdB)
                break;
            ++i;
        }
    }
}
