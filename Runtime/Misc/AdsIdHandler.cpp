/*
 * Answers requests for the advertising identifier within the call that makes them: the request
 * joins a linked list, the cached answer is refreshed through the installed fetcher when it is too
 * old, and the whole list is then answered and freed. One mutex guards the cache and the list; the
 * fetcher pointer is set outside it.
 */
#include "Runtime/Misc/AdsIdHandler.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/RuntimeLifetimeStatic.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <new>

namespace
{
RuntimeLifetimeStatic<AdsIdHandler> s_AdsIdHandler("", "", kRuntimeLifetimeCreateAtInitialize, 0, kMemManager, 16);
AdvertisingIdentifierFetcher s_Fetcher = nullptr;
} // namespace

void SetAdvertisingIdentifierFetcher(AdvertisingIdentifierFetcher fetcher)
{
    s_Fetcher = fetcher;
}

AdsIdHandler* GetAdsIdHandler()
{
    return s_AdsIdHandler.Get();
}

AdsIdHandler::AdsIdHandler()
    : m_AdvertisingIdentifier(kMemString)
    , m_TrackingEnabled(false)
    , m_ErrorText(kMemString)
    , m_HasFetched(false)
    , m_FetchTime(0.0)
    , m_First(nullptr)
    , m_Last(nullptr)
{
}

AdsIdHandler::~AdsIdHandler()
{
    // The handler owns the nodes but not the listeners, so listeners still waiting here are
    // neither answered nor deleted.
    ListenerNode* node = m_First;
    while (node != nullptr)
    {
        ListenerNode* next = node->next;
        MemoryFree(node, kMemDefault);
        node = next;
    }
}

void AdsIdHandler::RequestAdsId(IAdsIdListener* listener)
{
    ScopedMutexLock lock(m_Lock);
    void* memory = MemoryAllocate(sizeof(ListenerNode), 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory != nullptr)
    {
        ListenerNode* node = new (memory) ListenerNode{m_Last, nullptr, listener};
        if (m_Last != nullptr)
            m_Last->next = node;
        else
            m_First = node;
        m_Last = node;
    }

    const double now = GetTimeSinceStartup();
    // A fetch at 10.0 still answers at 129.9 and is repeated at 130.0. m_HasFetched forces the
    // first fetch, because a m_FetchTime of 0.0 would otherwise pass for a recent one during the
    // first 120 seconds.
    if (!m_HasFetched || now - m_FetchTime >= kCacheSeconds)
    {
        core::string identifier(kMemString);
        bool tracking = false;
        if (s_Fetcher != nullptr)
            s_Fetcher(identifier, tracking);
        // An empty result is cached like any other, so a fetcher installed just afterwards is not
        // asked until the cache runs out.
        m_AdvertisingIdentifier = identifier;
        m_TrackingEnabled = tracking;
        m_HasFetched = true;
        m_FetchTime = now;
    }

    // The waiting list is taken off the handler before anyone is answered,
    // so that a listener that requests again from its answer starts a list
    // of its own instead of changing the one being walked. The answer is a
    // copy: a request from inside an answer may fetch again.
    const core::string identifier = m_AdvertisingIdentifier;
    const bool tracking = m_TrackingEnabled;
    const core::string error = m_ErrorText;
    ListenerNode* node = m_First;
    m_First = m_Last = nullptr;
    while (node != nullptr)
    {
        ListenerNode* next = node->next;
        // A request with a null listener still refreshes the cache; its node is just freed.
        if (node->listener != nullptr)
            node->listener->OnAdvertisingIdentifier(identifier, tracking, error);
        MemoryFree(node, kMemDefault);
        node = next;
    }
}

size_t AdsIdHandler::GetWaitingListenerCount() const
{
    ScopedMutexLock lock(m_Lock);
    size_t count = 0;
    for (const ListenerNode* node = m_First; node != nullptr; node = node->next)
        ++count;
    return count;
}
