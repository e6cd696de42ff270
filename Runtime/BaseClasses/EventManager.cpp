#include "Runtime/BaseClasses/EventManager.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RuntimeLifetimeStatic.h"

#include <new>

namespace
{
// Lists longer than this are walked through a temporary array.
const size_t kInlineWalkEntries = 32;

RuntimeLifetimeStatic<EventManager> s_EventManager("BaseClasses", "EventManager", kRuntimeLifetimeCreateAtInitialize,
                                                   0, kMemManager);
}

EventManager& GetEventManager()
{
    return *s_EventManager.GetOrCreate();
}

EventManager::EventManager()
    : m_Pool(kMemManager, false, "EventManager", 32, 4096, 16)
    , m_LiveEntries(0)
{
}

EventManager::~EventManager() = default;

void EventManager::AddEvent(Object& object, EventCallback callback, void* userData)
{
    if (callback == nullptr)
    {
        LogString("EventManager::AddEvent called without a callback.", __FILE__, __LINE__, kLogModeError,
                  object.GetInstanceID());
        return;
    }
    void* block = m_Pool.Allocate(sizeof(EventEntry));
    if (block == nullptr)
        return;
    EventEntry* entry = new (block) EventEntry;
    entry->userData = userData;
    entry->callback = callback;
    entry->referenceCount.store(1, std::memory_order_relaxed);
    EventEntry*& head = object.GetEventListHead();
    entry->next = head;
    head = entry;
    ++m_LiveEntries;
}

void EventManager::RemoveEvent(Object& object, EventCallback callback, void* userData)
{
    EventEntry** link = &object.GetEventListHead();
    while (*link != nullptr)
    {
        EventEntry* entry = *link;
        if (entry->callback == callback && entry->userData == userData)
        {
            // A walk in progress holds its own reference: the entry stays
            // alive, and is skipped, until the walk has passed it.
            *link = entry->next;
            ReleaseEntry(entry);
            return;
        }
        link = &entry->next;
    }
}

bool EventManager::HasEvent(const Object& object, EventCallback callback, void* userData) const
{
    for (const EventEntry* entry = const_cast<Object&>(object).GetEventListHead(); entry != nullptr;
         entry = entry->next)
    {
        if (entry->callback == callback && entry->userData == userData)
            return true;
    }
    return false;
}

void EventManager::InvokeEvent(Object& object, int eventKind)
{
    // The walk goes over a snapshot of the list, each entry held by one more
    // reference. Following next pointers instead is not safe: a callback that
    // unlinks two neighbours rewrites the next pointer of an entry that is
    // itself unlinked afterwards, and the walk would step past entries whose
    // extra reference it then never releases.
    EventEntry* inlineEntries[kInlineWalkEntries];
    dynamic_array<EventEntry*> moreEntries(kMemTempAlloc);
    size_t count = 0;
    for (EventEntry* entry = object.GetEventListHead(); entry != nullptr; entry = entry->next)
    {
        entry->referenceCount.fetch_add(1, std::memory_order_acq_rel);
        if (count < kInlineWalkEntries)
            inlineEntries[count] = entry;
        else
            moreEntries.push_back(entry);
        ++count;
    }

    for (size_t i = 0; i < count; ++i)
    {
        EventEntry* entry = i < kInlineWalkEntries ? inlineEntries[i] : moreEntries[i - kInlineWalkEntries];
        // Above 1: still in the list, not removed by an earlier callback.
        if (entry->referenceCount.load(std::memory_order_acquire) > 1)
            entry->callback(entry->userData, &object, eventKind);
        ReleaseEntry(entry);
    }
}

void EventManager::RemoveAllEvents(Object& object)
{
    EventEntry*& head = object.GetEventListHead();
    EventEntry* entry = head;
    head = nullptr;
    while (entry != nullptr)
    {
        EventEntry* next = entry->next;
        ReleaseEntry(entry);
        entry = next;
    }
}

void EventManager::ReleaseEntry(EventEntry* entry)
{
    if (entry->referenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    entry->~EventEntry();
    m_Pool.Deallocate(entry);
    --m_LiveEntries;
}
