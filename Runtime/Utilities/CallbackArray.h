// Fixed arrays of event callbacks with optional user data, invoked in
// registration order. Engine-wide events (module start-up and shutdown, log
// entries, frame events of other subsystems) are delivered through them.
#pragma once

#include <cstdint>

// Logs that a callback array is full (or that nothing was given to register).
// Shared by every instantiation so the message text lives in one place.
void ReportCallbackRegistrationFailed();
void ReportCallbackRegistrationWithoutFunction();

// Args are the event's own arguments. A callback registered with user data is
// called with the user data first, then the event's arguments.
//
// Plain data with constant initialisation, so arrays at namespace scope can be
// registered into during static initialisation. No lock: registration happens
// during static initialisation and start-up on the main thread; invocation may
// happen on any thread only while nothing registers.
template<typename... Args>
class CallbackArray
{
public:
    typedef void (*CallbackFunction)(Args... args);
    typedef void (*CallbackFunctionWithUserData)(const void* userData, Args... args);

    enum { kMaxCallback = 65 };

    // Appends one entry: callback when given (user-data flag clear), else
    // callbackWithUserData (flag set); userData is stored either way. A full
    // array logs "Callback registration failed. Increase kMaxCallback." as an
    // error and adds nothing; with neither function an error is logged and
    // nothing is added. True when the entry was added.
    bool Register(CallbackFunction callback, CallbackFunctionWithUserData callbackWithUserData = nullptr,
                  const void* userData = nullptr)
    {
        if (callback == nullptr && callbackWithUserData == nullptr)
        {
            ReportCallbackRegistrationWithoutFunction();
            return false;
        }
        if (m_NumRegistered >= kMaxCallback)
        {
            ReportCallbackRegistrationFailed();
            return false;
        }
        Entry& entry = m_Callbacks[m_NumRegistered];
        if (callback != nullptr)
        {
            entry.callback = callback;
            entry.hasUserData = false;
        }
        else
        {
            entry.callbackWithUserData = callbackWithUserData;
            entry.hasUserData = true;
        }
        entry.userData = userData;
        ++m_NumRegistered;
        return true;
    }

    // Removes the first entry registered without user data whose callback and
    // stored user data both match, moving the following entries down by one.
    // Without a match nothing changes.
    void Unregister(CallbackFunction callback, const void* userData = nullptr)
    {
        for (uint32_t i = 0; i < m_NumRegistered; ++i)
        {
            const Entry& entry = m_Callbacks[i];
            if (!entry.hasUserData && entry.callback == callback && entry.userData == userData)
            {
                RemoveAt(i);
                return;
            }
        }
    }

    // The same for an entry registered with user data.
    void Unregister(CallbackFunctionWithUserData callback, const void* userData)
    {
        for (uint32_t i = 0; i < m_NumRegistered; ++i)
        {
            const Entry& entry = m_Callbacks[i];
            if (entry.hasUserData && entry.callbackWithUserData == callback && entry.userData == userData)
            {
                RemoveAt(i);
                return;
            }
        }
    }

    // True when an entry with this callback and user data is registered.
    bool IsRegistered(CallbackFunction callback, const void* userData = nullptr) const
    {
        for (uint32_t i = 0; i < m_NumRegistered; ++i)
            if (!m_Callbacks[i].hasUserData && m_Callbacks[i].callback == callback && m_Callbacks[i].userData == userData)
                return true;
        return false;
    }

    // Calls the entries in registration order. The count is read again after
    // each call, so an entry that a callback appends is called in this pass.
    void Invoke(Args... args) const
    {
        for (uint32_t i = 0; i < m_NumRegistered; ++i)
        {
            const Entry& entry = m_Callbacks[i];
            if (entry.hasUserData)
                entry.callbackWithUserData(entry.userData, args...);
            else
                entry.callback(args...);
        }
    }

    uint32_t GetNumRegistered() const { return m_NumRegistered; }
    void Clear() { m_NumRegistered = 0; }

private:
    struct Entry
    {
        union
        {
            CallbackFunction callback;
            CallbackFunctionWithUserData callbackWithUserData;
        };
        const void* userData;
        bool hasUserData;
    };

    void RemoveAt(uint32_t index)
    {
        for (uint32_t i = index + 1; i < m_NumRegistered; ++i)
            m_Callbacks[i - 1] = m_Callbacks[i];
        --m_NumRegistered;
    }

    Entry m_Callbacks[kMaxCallback] = {};
    uint32_t m_NumRegistered = 0;
};
