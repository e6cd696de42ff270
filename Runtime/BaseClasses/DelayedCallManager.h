// DelayedCallManager (ClassID 98, game-manager entry 8): callbacks that engine
// code schedules on an object for a later time (Invoke and InvokeRepeating, a
// coroutine's resumption after a wait, a script's first start, a delayed
// destroy). The player loop runs several passes per frame, each with a mode
// mask that says which entries may run in it; an entry runs in the first
// matching pass in which its time has come, and is dropped (with its
// clean-up) once its object is gone.
#pragma once

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/InstanceID.h"

#include <cstddef>
#include <cstdint>
#include <set>

class Object;

// The mode bits of an entry: the passes it may run in and its time base.
enum DelayedCallMode
{
    // The pass after each fixed step; time counts from the fixed-step time.
    DelayedCallFixedPass = 1,
    // The passes after the Update step; time counts from the frame time.
    DelayedCallFramePass = 2,
    // The early pass of the frame.
    DelayedCallEarlyPass = 4,
    // Not before the next frame.
    DelayedCallNotThisFrame = 8,
    // The pass that follows the integration of a loaded scene.
    DelayedCallAfterSceneLoad = 16,
    // The end-of-frame pass.
    DelayedCallEndOfFrame = 32,
    // Clear runs the callback when the object is alive.
    DelayedCallRunOnClear = 64,
};

// The work of an entry. For a non-repeating entry a result of 1 lets the
// clean-up run afterwards.
typedef int DelayedCall(Object* object, void* userData);
// Frees an entry's user data.
typedef void CleanupUserData(void* userData);
// A cancel's filter: non-zero when the entry with userData is to go.
typedef int ShouldCancelCall(void* userData, void* cancelData);

struct DelayedCallEntry
{
    double time = 0.0;
    // The entry may not run in an earlier frame; -1 = no limit.
    int32_t earliestFrame = -1;
    float repeatRate = 0.0f;
    bool repeat = false;
    void* userData = nullptr;
    DelayedCall* call = nullptr;
    CleanupUserData* cleanup = nullptr;
    InstanceID object = kInstanceIDNone;
    int32_t mode = 0;
    // The manager's pass count when the entry was scheduled.
    int32_t passStamp = 0;
    // The pass in which a repeating entry last ran and how often it ran in
    // it: a catch-up after a long frame is bounded per pass.
    int32_t runPass = -1;
    int32_t runsInPass = 0;

    bool operator<(const DelayedCallEntry& other) const { return time < other.time; }
};

// The entries' allocator: the memory manager under the manager's own label.
template<class T>
struct DelayedCallAllocator
{
    typedef T value_type;

    explicit DelayedCallAllocator(MemLabel label) : m_Label(label) {}
    template<class U>
    DelayedCallAllocator(const DelayedCallAllocator<U>& other) : m_Label(other.m_Label)
    {
    }

    T* allocate(size_t count)
    {
        const size_t align = alignof(T) > 16 ? alignof(T) : 16;
        return static_cast<T*>(MemoryAllocate(count * sizeof(T), align, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    }
    void deallocate(T* memory, size_t) { MemoryFree(memory, m_Label); }

    template<class U>
    bool operator==(const DelayedCallAllocator<U>& other) const
    {
        return m_Label == other.m_Label;
    }
    template<class U>
    bool operator!=(const DelayedCallAllocator<U>& other) const
    {
        return m_Label != other.m_Label;
    }

    MemLabel m_Label;
};

class DelayedCallManager : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(DelayedCallManager, GlobalGameManager)
public:
    typedef std::multiset<DelayedCallEntry, std::less<DelayedCallEntry>, DelayedCallAllocator<DelayedCallEntry>>
        Container;

    // The smallest repeat rate accepted, in seconds: the smallest fixed time
    // step the player runs. A smaller step only burns the frame in catch-up.
    static constexpr float kMinimumRepeatRate = 0.0001f;
    // The most runs a repeating entry gets in one pass; the rest of a long
    // catch-up is left for the following passes.
    static constexpr int32_t kMaxRunsPerPass = 10000;

    // Constructed by the class factory (or a subclass) under label, which
    // the entries are allocated with; not registered. No entries, no pass
    // yet. Main thread, or the loading thread for mode 1.
    DelayedCallManager(MemLabel label, ObjectCreationMode mode);
    // Frees the entries without running their callbacks or clean-ups (Clear,
    // run by CleanupBeforeDestroy, has already dealt with them).
    ~DelayedCallManager() override;

    // Runs Clear, then unhooks the manager from the game-manager table.
    // Main thread.
    void CleanupBeforeDestroy() override;

    // Schedules call on the object with instance ID object, due delay seconds
    // after the base time its mode picks (bit 1 the fixed-step time, bit 2
    // the frame time, both the earlier of the two, neither the time as
    // scripts see it); with bit 8 not before the next frame. A non-zero
    // repeatRate repeats it every repeatRate seconds. Entries with equal
    // times run in the order they were scheduled. The manager owns userData
    // from here on and frees it through cleanup (which may be null). A
    // repeat rate that is negative, below kMinimumRepeatRate or not finite,
    // a delay that is not a number or a null call is refused with an error:
    // nothing is scheduled, cleanup is called with userData at once and the
    // answer is false. Main thread.
    bool CallDelayed(DelayedCall* call, InstanceID object, void* userData, CleanupUserData* cleanup, int32_t mode,
                     float delay, float repeatRate);

    // Removes every entry of object whose callback is call and, with a
    // shouldCancel filter, that the filter accepts (userData, cancelData);
    // each removed entry's clean-up runs after its removal. Nothing matching
    // is no error. Safe from inside a callback of a pass. Main thread.
    void CancelCallDelayed(InstanceID object, DelayedCall* call, ShouldCancelCall* shouldCancel, void* cancelData);
    // Removes every entry of object whose callback is call or otherCall,
    // with the clean-ups as above. Main thread.
    void CancelCallDelayedEither(InstanceID object, DelayedCall* call, DelayedCall* otherCall);

    // One pass with the mode mask: runs, in time order, every entry due at
    // the time as scripts see it that shares a bit with mask, was not
    // scheduled during this pass and whose earliest frame has come. An entry
    // whose object is not in memory is dropped with its clean-up. Callbacks
    // may schedule and cancel anything. Main thread.
    virtual void Update(int mask);

    // Runs the callbacks of the entries flagged DelayedCallRunOnClear whose
    // object is alive, then every entry's clean-up, and drops all. Entries
    // scheduled by those callbacks are dropped with their clean-ups too.
    // Main thread.
    void Clear();

    // The scheduled entries in time order, for inspection. Main thread.
    const Container& GetEntries() const { return m_Entries; }
    int32_t GetPassCount() const { return m_PassCount; }

private:
    // Removes the entry at it, first moving m_NextEntry past it when it
    // names it, so that a running pass never continues from a freed node.
    void EraseEntry(Container::iterator it);
    // Runs the repeating entry at it (its object is alive).
    void RunRepeatingEntry(Container::iterator it, Object* object, int32_t frameCount);

    Container m_Entries;
    Container::iterator m_NextEntry;
    int32_t m_PassCount;
};

// The delayed-call manager of the game-manager table (entry 8), or null
// while the table holds none. Main thread.
DelayedCallManager* GetDelayedCallManager();
