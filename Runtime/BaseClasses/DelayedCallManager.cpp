#include "Runtime/BaseClasses/DelayedCallManager.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <iterator>

DOROD_IMPLEMENT_OBJECT(DelayedCallManager)

namespace
{
void RefuseCall(const char* reason, InstanceID object)
{
    core::string message =
        Format("DelayedCallManager::CallDelayed: %s; the call on the object with instance ID %i is not scheduled.", reason,
               object);
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, object);
}
} // namespace

DelayedCallManager::DelayedCallManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Entries(DelayedCallAllocator<DelayedCallEntry>(label)), m_PassCount(0)
{
    m_NextEntry = m_Entries.end();
}

DelayedCallManager::~DelayedCallManager() = default;

void DelayedCallManager::CleanupBeforeDestroy()
{
    Clear();
    Super::CleanupBeforeDestroy();
}

bool DelayedCallManager::CallDelayed(DelayedCall* call, InstanceID object, void* userData, CleanupUserData* cleanup,
                                     int32_t mode, float delay, float repeatRate)
{
    // A refused call still owns its user data: it is freed here, the way a
    // dropped entry's is, since the callers never look at the answer.
    bool refused = true;
    if (call == nullptr)
        RefuseCall("no callback was given", object);
    else if (!std::isfinite(delay))
        RefuseCall(Format("the delay %g is not a finite number of seconds", static_cast<double>(delay)).c_str(), object);
    else if (!std::isfinite(repeatRate) || repeatRate < 0.0f || (repeatRate != 0.0f && repeatRate < kMinimumRepeatRate))
        RefuseCall(Format("the repeat rate %g is not 0 or at least %g seconds", static_cast<double>(repeatRate),
                          static_cast<double>(kMinimumRepeatRate))
                       .c_str(),
                   object);
    else
        refused = false;
    if (refused)
    {
        if (cleanup != nullptr)
            cleanup(userData);
        return false;
    }

    const TimeManager* timeManager = GetTimeManager();
    double baseTime = 0.0;
    int32_t frameCount = 0;
    if (timeManager != nullptr)
    {
        const bool fixed = (mode & DelayedCallFixedPass) != 0;
        const bool frame = (mode & DelayedCallFramePass) != 0;
        if (fixed && frame)
            baseTime = std::min(timeManager->GetFixedTime(), timeManager->GetFrameTime());
        else if (fixed)
            baseTime = timeManager->GetFixedTime();
        else if (frame)
            baseTime = timeManager->GetFrameTime();
        else
            baseTime = timeManager->GetCurTime();
        frameCount = timeManager->GetFrameCount();
    }

    DelayedCallEntry entry;
    entry.time = static_cast<double>(delay) + baseTime;
    entry.earliestFrame = (mode & DelayedCallNotThisFrame) != 0 ? frameCount + 1 : -1;
    entry.repeatRate = repeatRate;
    entry.repeat = repeatRate != 0.0f;
    entry.userData = userData;
    entry.call = call;
    entry.cleanup = cleanup;
    entry.object = object;
    entry.mode = mode;
    entry.passStamp = m_PassCount;
    // The multiset inserts after every entry of equal time, which keeps the
    // order of scheduling among them.
    m_Entries.insert(entry);
    return true;
}

void DelayedCallManager::CancelCallDelayed(InstanceID object, DelayedCall* call, ShouldCancelCall* shouldCancel,
                                           void* cancelData)
{
    // The removed nodes are moved aside before any clean-up runs: a clean-up
    // that releases the last reference to something may cancel further
    // entries, and must not find the walk halfway through the set.
    Container removed(m_Entries.get_allocator());
    for (Container::iterator it = m_Entries.begin(); it != m_Entries.end();)
    {
        Container::iterator current = it++;
        if (current->object != object || current->call != call)
            continue;
        if (shouldCancel != nullptr && shouldCancel(current->userData, cancelData) == 0)
            continue;
        if (current == m_NextEntry)
            ++m_NextEntry;
        removed.insert(m_Entries.extract(current));
    }
    for (const DelayedCallEntry& entry : removed)
    {
        if (entry.cleanup != nullptr)
            entry.cleanup(entry.userData);
    }
}

void DelayedCallManager::CancelCallDelayedEither(InstanceID object, DelayedCall* call, DelayedCall* otherCall)
{
    Container removed(m_Entries.get_allocator());
    for (Container::iterator it = m_Entries.begin(); it != m_Entries.end();)
    {
        Container::iterator current = it++;
        if (current->object != object || (current->call != call && current->call != otherCall))
            continue;
        if (current == m_NextEntry)
            ++m_NextEntry;
        removed.insert(m_Entries.extract(current));
    }
    for (const DelayedCallEntry& entry : removed)
    {
        if (entry.cleanup != nullptr)
            entry.cleanup(entry.userData);
    }
}

void DelayedCallManager::EraseEntry(Container::iterator it)
{
    if (it == m_NextEntry)
        ++m_NextEntry;
    m_Entries.erase(it);
}

void DelayedCallManager::RunRepeatingEntry(Container::iterator it, Object* object, int32_t frameCount)
{
    DelayedCallEntry copy = *it;
    if (copy.runPass != m_PassCount)
    {
        copy.runPass = m_PassCount;
        copy.runsInPass = 0;
    }
    if (copy.runsInPass >= kMaxRunsPerPass)
    {
        // The entry stays due and catches up in the next passes; no run is
        // lost, and the frame is not held up by one entry.
        core::string message = Format("DelayedCallManager: a repeating call on the object with instance ID %i is more "
                                      "than %i runs behind; the rest of its catch-up waits for the next pass.",
                                      copy.object, kMaxRunsPerPass);
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning, copy.object);
        return;
    }
    ++copy.runsInPass;
    copy.time += copy.repeatRate;
    if ((copy.mode & DelayedCallNotThisFrame) != 0)
        copy.earliestFrame = frameCount + 1;
    Container::iterator inserted = m_Entries.insert(copy);
    // A copy that is still due and lands before the entry the pass would go
    // on with is run next, so that every step of a catch-up runs in this
    // pass. A copy of equal time was inserted after that entry.
    if (m_NextEntry == m_Entries.end() || inserted->time < m_NextEntry->time)
        m_NextEntry = inserted;
    EraseEntry(it);
    copy.call(object, copy.userData);
}

void DelayedCallManager::Update(int mask)
{
    const TimeManager* timeManager = GetTimeManager();
    const double now = timeManager != nullptr ? timeManager->GetCurTime() : 0.0;
    const int32_t frameCount = timeManager != nullptr ? timeManager->GetFrameCount() : 0;
    // Wraps rather than overflows; only equality with the stamps matters.
    m_PassCount = static_cast<int32_t>(static_cast<uint32_t>(m_PassCount) + 1u);

    Container::iterator it = m_Entries.begin();
    while (it != m_Entries.end() && !(it->time > now))
    {
        m_NextEntry = std::next(it);
        const DelayedCallEntry& entry = *it;
        if ((entry.mode & mask) == 0 || entry.passStamp == m_PassCount || entry.earliestFrame > frameCount)
        {
            it = m_NextEntry;
            continue;
        }
        // Only objects in memory count: the pass never loads anything.
        Object* object = FindObjectInRegistry(entry.object);
        if (object == nullptr)
        {
            void* userData = entry.userData;
            CleanupUserData* cleanup = entry.cleanup;
            EraseEntry(it);
            if (cleanup != nullptr)
                cleanup(userData);
        }
        else if (entry.repeat)
        {
            RunRepeatingEntry(it, object, frameCount);
        }
        else
        {
            // Removed before the callback runs, so that the callback may
            // schedule or cancel anything, its own object's entries too.
            DelayedCall* call = entry.call;
            void* userData = entry.userData;
            CleanupUserData* cleanup = entry.cleanup;
            EraseEntry(it);
            const int result = call(object, userData);
            if (cleanup != nullptr && result == 1)
                cleanup(userData);
        }
        it = m_NextEntry;
    }
    m_NextEntry = m_Entries.end();
}

void DelayedCallManager::Clear()
{
    // The entries are taken out of the set first: the callbacks that run
    // here may schedule or cancel, and must not change the set being walked.
    // What they schedule is dropped afterwards with its clean-up alone.
    bool runCallbacks = true;
    while (!m_Entries.empty())
    {
        Container pending(m_Entries.get_allocator());
        pending.swap(m_Entries);
        m_NextEntry = m_Entries.end();
        for (const DelayedCallEntry& entry : pending)
        {
            if (runCallbacks && (entry.mode & DelayedCallRunOnClear) != 0)
            {
                if (Object* object = FindObjectInRegistry(entry.object))
                    entry.call(object, entry.userData);
            }
            if (entry.cleanup != nullptr)
                entry.cleanup(entry.userData);
        }
        runCallbacks = false;
    }
    m_NextEntry = m_Entries.end();
}

DelayedCallManager* GetDelayedCallManager()
{
    return static_cast<DelayedCallManager*>(GetGameManager(kDelayedCallManager));
}

void RegisterClass_DelayedCallManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<DelayedCallManager>(98, "DelayedCallManager", "");
    RegisterEngineClass(desc);
}
