/*
 * Tests the event lists with a manager and an object owned by the fixture. In the walk test each
 * entry has a Listener as its user data: the callback notes the call in the shared Walk, then
 * changes the list as the listener's action says, so one table row stands for one kind of change
 * made in mid-walk. The remaining tests cover matching, the refusal of a null callback and the
 * return of entries to the pool.
 */
#include "Runtime/BaseClasses/EventManager.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One listener of the walk: what it does when called, and how often it was.
struct Listener;

// State shared by the listeners of one table case; order collects their indices as they are
// called.
struct Walk
{
    EventManager* events = nullptr;
    Object* object = nullptr;
    std::vector<Listener>* listeners = nullptr;
    std::vector<int> order;
};

enum Action
{
    kNothing,
    kRemoveSelf,
    kRemoveNext,
    kRemovePrevious,
    kRemoveAll,
    kAddNew,
};

struct Listener
{
    Walk* walk;
    int index;
    Action action;
    int calls;
};

void OnEvent(void* userData, Object* sender, int kind);

// The listener's address in the vector is the user data that identifies its entry. An index
// without a linked entry changes nothing.
void Remove(Walk& walk, int index)
{
    walk.events->RemoveEvent(*walk.object, &OnEvent, &(*walk.listeners)[index]);
}

void OnEvent(void* userData, Object* sender, int kind)
{
    Listener& self = *static_cast<Listener*>(userData);
    Walk& walk = *self.walk;
    ++self.calls;
    walk.order.push_back(self.index);
    EXPECT_EQ(walk.object, sender);
    EXPECT_EQ(kEventRendererBecameVisible, kind);
    int count = static_cast<int>(walk.listeners->size());
    switch (self.action)
    {
        case kNothing:
            break;
        // The walk's own reference keeps the running entry alive until this callback has returned.
        case kRemoveSelf:
            Remove(walk, self.index);
            break;
        case kRemoveNext:
            // The walk runs from the last added to the first.
            if (self.index > 0)
                Remove(walk, self.index - 1);
            break;
        // The walk has already passed entry index + 1 and given up its reference, so this removal
        // frees the block at once.
        case kRemovePrevious:
            if (self.index + 1 < count)
                Remove(walk, self.index + 1);
            break;
        // Called from listener 2, this leaves entries 1 and 0 with only the walk's reference, a
        // count of 1, so they are skipped. Listener 4 has no entry and is ignored.
        case kRemoveAll:
            for (int i = 0; i < count; ++i)
                Remove(walk, i);
            break;
        case kAddNew:
            // Never called in this walk: it joins at the head, already passed.
            walk.events->AddEvent(*walk.object, &OnEvent, &walk.listeners->back());
            break;
    }
}

class EventManagerTest : public ::testing::Test
{
protected:
    EventManagerTest() : m_Object(kMemTest, kCreateObjectDefault) {}
    // The list must be emptied while both members still exist, because its blocks belong to the
    // pool inside m_Events.
    ~EventManagerTest() override { m_Events.RemoveAllEvents(m_Object); }

    EventManager m_Events;
    Object m_Object;
};

void Counting(void* userData, Object*, int)
{
    ++*static_cast<int*>(userData);
}

// Never added to a list; it serves as the callback that does not match.
void OtherCallback(void*, Object*, int) {}

TEST_F(EventManagerTest, AddHasRemoveMatchCallbackAndUserData)
{
    int a = 0, b = 0;
    m_Events.AddEvent(m_Object, &Counting, &a);
    // Equal pairs are not merged: the same callback and user data twice make two entries, so the
    // count below is 3.
    m_Events.AddEvent(m_Object, &Counting, &a);
    m_Events.AddEvent(m_Object, &Counting, &b);
    EXPECT_EQ(3, m_Events.GetLiveEntryCount());
    EXPECT_TRUE(m_Events.HasEvent(m_Object, &Counting, &a));
    EXPECT_FALSE(m_Events.HasEvent(m_Object, &OtherCallback, &a));
    EXPECT_FALSE(m_Events.HasEvent(m_Object, &Counting, nullptr));

    // One removal takes one entry.
    m_Events.RemoveEvent(m_Object, &Counting, &a);
    EXPECT_TRUE(m_Events.HasEvent(m_Object, &Counting, &a));
    // One entry for a and one for b are left, so each counter rises by one.
    m_Events.InvokeEvent(m_Object, kEventRendererBecameInvisible);
    EXPECT_EQ(1, a);
    EXPECT_EQ(1, b);
    m_Events.RemoveEvent(m_Object, &Counting, &a);
    // The user data matches but the callback does not, so b's entry stays linked.
    m_Events.RemoveEvent(m_Object, &OtherCallback, &b);
    EXPECT_FALSE(m_Events.HasEvent(m_Object, &Counting, &a));
    EXPECT_TRUE(m_Events.HasEvent(m_Object, &Counting, &b));
    EXPECT_EQ(1, m_Events.GetLiveEntryCount());

    m_Events.RemoveAllEvents(m_Object);
    EXPECT_EQ(nullptr, m_Object.GetEventListHead());
    EXPECT_EQ(0, m_Events.GetLiveEntryCount());
    // Walking an empty list calls nothing, so b keeps its value of 1.
    m_Events.InvokeEvent(m_Object, kEventWillDestroy);
    EXPECT_EQ(1, b);
}

TEST_F(EventManagerTest, NullCallbackIsRefused)
{
    LogCapture log;
    m_Events.AddEvent(m_Object, nullptr, nullptr);
    EXPECT_EQ(1u, log.Count(LogType_Error, "EventManager::AddEvent called without a callback."));
    EXPECT_EQ(nullptr, m_Object.GetEventListHead());
}

TEST_F(EventManagerTest, CallbacksChangingTheListDuringTheWalk)
{
    // Four listeners added 0..3, walked 3, 2, 1, 0. Which are called, in
    // which order, for the action of listener 2.
    struct Case
    {
        const char* name;
        Action action;
        std::vector<int> expectedOrder;
        // Live entries after the walk: the four added, less those removed, plus any the action
        // added.
        int remainingEntries;
    };
    const Case cases[] = {
        {"nothing", kNothing, {3, 2, 1, 0}, 4},
        {"own entry", kRemoveSelf, {3, 2, 1, 0}, 3},
        {"next entry", kRemoveNext, {3, 2, 0}, 3},
        {"entry already called", kRemovePrevious, {3, 2, 1, 0}, 3},
        {"all entries", kRemoveAll, {3, 2}, 0},
        {"adds an entry", kAddNew, {3, 2, 1, 0}, 5},
    };
    for (const Case& c : cases)
    {
        std::vector<Listener> listeners;
        Walk walk;
        walk.events = &m_Events;
        walk.object = &m_Object;
        walk.listeners = &listeners;
        // The fifth listener is the one kAddNew adds.
        for (int i = 0; i < 5; ++i)
            listeners.push_back({&walk, i, i == 2 ? c.action : kNothing, 0});
        // Adding starts only after all five listeners are in the vector, since a push that
        // reallocates would leave entries pointing at the old storage.
        for (int i = 0; i < 4; ++i)
            m_Events.AddEvent(m_Object, &OnEvent, &listeners[i]);

        m_Events.InvokeEvent(m_Object, kEventRendererBecameVisible);
        EXPECT_EQ(c.expectedOrder, walk.order) << c.name;
        for (const Listener& listener : listeners)
            EXPECT_LE(listener.calls, 1) << c.name;
        // Entries removed during the walk went back to the pool once it
        // passed them; nothing is left over.
        EXPECT_EQ(c.remainingEntries, m_Events.GetLiveEntryCount()) << c.name;
        // The next case uses the same object, and these entries point to listeners that end with
        // this iteration.
        m_Events.RemoveAllEvents(m_Object);
        EXPECT_EQ(0, m_Events.GetLiveEntryCount()) << c.name;
    }
}

TEST_F(EventManagerTest, EntriesComeFromThePoolAndAreReused)
{
    int counter = 0;
    for (int round = 0; round < 3; ++round)
    {
        // With 300 entries the walk fills its 32 inline slots and puts the other 268 in the
        // temporary array.
        for (int i = 0; i < 300; ++i)
            m_Events.AddEvent(m_Object, &Counting, &counter);
        m_Events.InvokeEvent(m_Object, kEventWillDestroy);
        m_Events.RemoveAllEvents(m_Object);
    }
    EXPECT_EQ(900, counter);
    EXPECT_EQ(0, m_Events.GetLiveEntryCount());
    // The process's manager exists on first use.
    EXPECT_EQ(0, GetEventManager().GetLiveEntryCount());
}
}
