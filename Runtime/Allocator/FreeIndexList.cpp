#include "Runtime/Allocator/FreeIndexList.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
inline uint32_t IndexOf(uint32_t entry) { return entry & FreeIndexList::kIndexMask; }
inline uint32_t GenerationOf(uint32_t entry) { return entry >> 24; }
inline uint32_t MakeEntry(uint32_t index, uint32_t generation) { return (index & FreeIndexList::kIndexMask) | (generation << 24); }
}

FreeIndexList::FreeIndexList(MemLabel label)
    : m_Entries(label), m_FreeHead(1)
{
    // Entry 0 holds all 24 index bits set and is never handed out.
    m_Entries.push_back(kIndexMask);
}

FreeIndexList::~FreeIndexList()
{
    m_Entries.clear_dealloc();
    m_FreeHead = 0xFFFFFFFF;
}

uint32_t FreeIndexList::AllocateHandle()
{
    const uint32_t index = m_FreeHead;
    // The 24-bit index field ends at 16,777,215, which entry 0 uses as its
    // marker; the list is full once the head reaches it.
    if (index >= kIndexMask || index > m_Entries.size())
    {
        LogStringToConsole(Format("FreeIndexList::AllocateHandle: no free index is left (%u entries)",
                                  static_cast<unsigned>(m_Entries.size())).c_str(),
                           0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
        return kInvalidHandle;
    }
    if (index == m_Entries.size())
        m_Entries.push_back(MakeEntry(index + 1, 0));
    const uint32_t entry = m_Entries[index];
    m_FreeHead = IndexOf(entry);
    const uint32_t generation = (GenerationOf(entry) + 1) & 0xFF;
    const uint32_t handle = MakeEntry(index, generation);
    m_Entries[index] = handle;
    return handle;
}

void FreeIndexList::Free(uint32_t indexOrHandle)
{
    const uint32_t index = IndexOf(indexOrHandle);
    if (index == 0 || index >= m_Entries.size())
    {
        LogStringToConsole(Format("FreeIndexList::Free: index %u is out of range (%u entries)", index,
                                  static_cast<unsigned>(m_Entries.size())).c_str(),
                           0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
        return;
    }
    const uint32_t entry = m_Entries[index];
    // A handed-out entry holds its own index; a free one holds the next free
    // index, never its own. Freeing it again would hand it out twice.
    if (IndexOf(entry) != index)
    {
        LogStringToConsole(Format("FreeIndexList::Free: index %u is not allocated", index).c_str(), 0, __FILE__, __LINE__,
                           kLogModeError, 0, 0, nullptr);
        return;
    }
    m_Entries[index] = MakeEntry(m_FreeHead, GenerationOf(entry));
    m_FreeHead = index;
}

bool FreeIndexList::IsValid(uint32_t handle) const
{
    const uint32_t index = IndexOf(handle);
    return index < m_Entries.size() && m_Entries[index] == handle;
}

void FreeIndexList::FreeAll()
{
    for (uint32_t i = 1; i < m_Entries.size(); i++)
    {
        if (IndexOf(m_Entries[i]) == i)
        {
            m_Entries[i] = MakeEntry(m_FreeHead, GenerationOf(m_Entries[i]));
            m_FreeHead = i;
        }
    }
}
