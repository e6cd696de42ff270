/*
 * Drops repeats by inserting each (text, mode, instance ID) triple into an ordered set and logging
 * only when the insert added something. The set sits in a runtime-lifetime holder whose Get is
 * tested for null at both entry points, so without a set a message is still logged and a clear
 * does nothing.
 */
#include "Runtime/Utilities/LogStringOnce.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RuntimeLifetimeStatic.h"

#include <set>

namespace
{
struct LoggedMessage
{
    core::string message;
    int32_t mode;
    int32_t instanceID;

    // The integers come first, so texts are compared only when both match. Two triples of which
    // neither is less count as the same element.
    friend bool operator<(const LoggedMessage& a, const LoggedMessage& b)
    {
        if (a.instanceID != b.instanceID)
            return a.instanceID < b.instanceID;
        if (a.mode != b.mode)
            return a.mode < b.mode;
        return a.message < b.message;
    }
};

// The set's nodes come from the memory manager under the set's label.
template<class T>
struct UtilityAllocator
{
    typedef T value_type;
    UtilityAllocator() = default;
    template<class U>
    UtilityAllocator(const UtilityAllocator<U>&)
    {
    }
    T* allocate(size_t count)
    {
        void* memory = MemoryAllocate(count * sizeof(T), alignof(T) > 16 ? alignof(T) : 16, kMemUtility,
                                      kAllocateOptionNone, __FILE__, __LINE__);
        // A standard container uses the returned memory unchecked, so a null must not reach it.
        if (memory == nullptr)
            abort();
        return static_cast<T*>(memory);
    }
    void deallocate(T* pointer, size_t) { MemoryFree(pointer, kMemUtility); }
    template<class U>
    bool operator==(const UtilityAllocator<U>&) const
    {
        // There is no state, so any instance can free another's nodes.
        return true;
    }
    template<class U>
    bool operator!=(const UtilityAllocator<U>&) const
    {
        return false;
    }
};

typedef std::set<LoggedMessage, std::less<LoggedMessage>, UtilityAllocator<LoggedMessage> > LoggedMessageSet;

RuntimeLifetimeStatic<LoggedMessageSet> s_LoggedMessages("LogMessages", "", kRuntimeLifetimeCreateAtInitialize, 0,
                                                         kMemUtility, 16);
}

void LogStringOnce(const char* message, int32_t mode, int32_t instanceID)
{
    const char* text = message != nullptr ? message : "";
    if (LoggedMessageSet* seen = s_LoggedMessages.Get())
    {
        LoggedMessage key{core::string(text, kMemUtility), mode, instanceID};
        // ("low", 512, 7) stops here the second time, while ("low", 512, 8) is a new triple and is
        // logged.
        if (!seen->insert(std::move(key)).second)
            return;
    }
    LogStringToConsole(text, 0, "", 0, mode, instanceID, 0, nullptr);
}

void ClearLogStringOnceMessages()
{
    if (LoggedMessageSet* seen = s_LoggedMessages.Get())
        seen->clear();
}
