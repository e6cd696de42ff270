// AdsIdHandler: through it the analytics client asks for the device's
// advertising identifier and whether advertising tracking is enabled. A
// process-wide record held by a runtime static (label Manager): created by the
// runtime initialisation, destroyed by its cleanup.
#pragma once

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/CoreString.h"

class IAdsIdListener
{
public:
    virtual ~IAdsIdListener() {}
    // The answer to one request; error is always empty in this system.
    virtual void OnAdvertisingIdentifier(const core::string& identifier, bool trackingEnabled,
                                         const core::string& error) = 0;
};

// The platform's answer: the identifier ("" when there is none) and the
// tracking flag. The shell installs its own; without one there is no
// identifier and tracking is off.
typedef void (*AdvertisingIdentifierFetcher)(core::string& identifier, bool& trackingEnabled);
void SetAdvertisingIdentifierFetcher(AdvertisingIdentifierFetcher fetcher);

class AdsIdHandler
{
public:
    AdsIdHandler();
    ~AdsIdHandler();
    AdsIdHandler(const AdsIdHandler&) = delete;
    AdsIdHandler& operator=(const AdsIdHandler&) = delete;

    // How long a fetched identifier answers later requests, in seconds of
    // the time since start-up.
    static constexpr double kCacheSeconds = 120.0;

    // Queues listener and answers every waiting listener, oldest first,
    // before it returns (the list is then empty): with the identifier
    // fetched less than kCacheSeconds ago, else with one fetched now. The
    // cache and the list are kept under the handler's mutex, and the
    // listeners are answered under it. A listener may request again from
    // inside its answer. Any thread.
    void RequestAdsId(IAdsIdListener* listener);

    size_t GetWaitingListenerCount() const;

private:
    struct ListenerNode
    {
        ListenerNode* previous;
        ListenerNode* next;
        IAdsIdListener* listener;
    };

    core::string m_AdvertisingIdentifier;
    bool m_TrackingEnabled;
    core::string m_ErrorText;
    bool m_HasFetched;
    double m_FetchTime;
    ListenerNode* m_First;
    ListenerNode* m_Last;
    mutable Mutex m_Lock;
};

// The handler, or null outside the runtime's lifetime.
AdsIdHandler* GetAdsIdHandler();
