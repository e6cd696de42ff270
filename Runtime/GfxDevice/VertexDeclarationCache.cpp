#include "Runtime/GfxDevice/VertexDeclarationCache.h"

VertexDeclaration* VertexDeclarationCache::GetVertexDeclaration(const VertexChannelsLayout& key)
{
    // Layouts seen before the last merge: no lock, no allocation.
    Table::const_iterator found = m_Main.find(key);
    if (found != m_Main.end())
        return found->second;

    ScopedMutexLock lock(m_PendingLock);
    found = m_Pending.find(key);
    if (found != m_Pending.end())
        return found->second;
    // Created under the lock, so two threads asking at once create it once.
    VertexDeclaration* declaration = CreateVertexDeclaration(key);
    m_Pending.emplace(key, declaration);
    return declaration;
}

void VertexDeclarationCache::MergePending()
{
    ScopedMutexLock lock(m_PendingLock);
    // A key already in the main table keeps the main table's declaration.
    for (const Table::value_type& entry : m_Pending)
        m_Main.insert(entry);
    m_Pending.clear();
}

void VertexDeclarationCache::Clear()
{
    MergePending();
    for (const Table::value_type& entry : m_Main)
    {
        if (entry.second != nullptr)
            DestroyVertexDeclaration(entry.second);
    }
    m_Main.clear();
}

size_t VertexDeclarationCache::GetPendingCount()
{
    ScopedMutexLock lock(m_PendingLock);
    return m_Pending.size();
}
