#include "Classes/Dorod/RefCountedEntryList.h"

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <new>

namespace
{
Mutex& EntryListMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}

// The sentinel of the circular list; null while the list does not exist.
RefCountedEntry* g_EntryListSentinel = nullptr;

void LinkEntryBefore(RefCountedEntry& entry, RefCountedEntry& position)
{
    entry.previous = position.previous;
    entry.next = &position;
    position.previous->next = &entry;
    position.previous = &entry;
}

void UnlinkEntry(RefCountedEntry& entry)
{
    if (entry.next == nullptr)
        return;
    entry.previous->next = entry.next;
    entry.next->previous = entry.previous;
    entry.previous = nullptr;
    entry.next = nullptr;
}

RefCountedEntry* NewListNode()
{
    void* memory = MemoryAllocate(sizeof(RefCountedEntry), alignof(RefCountedEntry), kMemFile, kAllocateOptionNone,
                                  __FILE__, __LINE__);
    return memory != nullptr ? new (memory) RefCountedEntry() : nullptr;
}

void FreeListNode(RefCountedEntry* entry)
{
    entry->~RefCountedEntry();
    MemoryFree(entry, kMemFile);
}

void InitializeEntryList(void*)
{
    RefCountedEntryList::Initialize();
}

void CleanupEntryList(void*)
{
    RefCountedEntryList::Cleanup();
}

const RegisterRuntimeInitializeAndCleanup g_EntryListRegistration(&InitializeEntryList, &CleanupEntryList, 0);
} // namespace

void RefCountedEntry::AddRef()
{
    ScopedMutexLock lock(EntryListMutex());
    ++refCount;
}

void RefCountedEntry::Release()
{
    Mutex& mutex = EntryListMutex();
    mutex.Lock();
    if (--refCount > 0)
    {
        mutex.Unlock();
        return;
    }
    UnlinkEntry(*this);
    mutex.Unlock();
    if (payload != nullptr)
        payload->ReleaseThreadSafe();
    payload = nullptr;
    FreeListNode(this);
}

namespace RefCountedEntryList
{
void Initialize()
{
    ScopedMutexLock lock(EntryListMutex());
    if (g_EntryListSentinel != nullptr)
        return;
    g_EntryListSentinel = NewListNode();
    if (g_EntryListSentinel != nullptr)
        g_EntryListSentinel->previous = g_EntryListSentinel->next = g_EntryListSentinel;
}

void Update()
{
    ScopedMutexLock lock(EntryListMutex());
    if (g_EntryListSentinel == nullptr)
        return;
    RefCountedEntry* entry = g_EntryListSentinel->next;
    while (entry != g_EntryListSentinel)
    {
        RefCountedEntry* next = entry->next;
        if (!entry->held && entry->payload != nullptr && entry->finished)
        {
            entry->retired = true;
            UnlinkEntry(*entry);
            entry->Release();
        }
        entry = next;
    }
}

void Cleanup()
{
    ScopedMutexLock lock(EntryListMutex());
    if (g_EntryListSentinel == nullptr)
        return;
    // Moved to a list of our own first: a release may unlink its entry.
    RefCountedEntry local;
    local.previous = local.next = &local;
    while (g_EntryListSentinel->next != g_EntryListSentinel)
    {
        RefCountedEntry* entry = g_EntryListSentinel->next;
        UnlinkEntry(*entry);
        LinkEntryBefore(*entry, local);
    }
    while (local.next != &local)
        local.next->Release();
    FreeListNode(g_EntryListSentinel);
    g_EntryListSentinel = nullptr;
}

bool Exists()
{
    ScopedMutexLock lock(EntryListMutex());
    return g_EntryListSentinel != nullptr;
}

size_t GetEntryCount()
{
    ScopedMutexLock lock(EntryListMutex());
    size_t count = 0;
    if (g_EntryListSentinel != nullptr)
        for (RefCountedEntry* e = g_EntryListSentinel->next; e != g_EntryListSentinel; e = e->next)
            ++count;
    return count;
}

RefCountedEntry* CreateEntryForTests(const char* text, SharedObjectBase* payload)
{
    ScopedMutexLock lock(EntryListMutex());
    if (g_EntryListSentinel == nullptr)
        return nullptr;
    RefCountedEntry* entry = NewListNode();
    if (entry == nullptr)
        return nullptr;
    entry->text = core::string(text != nullptr ? text : "");
    entry->payload = payload;
    LinkEntryBefore(*entry, *g_EntryListSentinel);
    return entry;
}
} // namespace RefCountedEntryList
