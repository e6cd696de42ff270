// The pooled objects and lists and the indexed set: counts, callbacks and the
// refused double release; lists that come back empty; the indexed set against
// a model of its list and map, and its failures leaving it as it was.
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/Logger.h"
#include "Managed/UI/Utility/IndexedSet.h"
#include "Managed/UI/Utility/ListPool.h"
#include "Managed/UI/Utility/ObjectPool.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

constexpr const char* kCollectionsTestAssembly = "UIUtilityCollectionsTests.dll";

// A pooled object that counts its constructions, and a recorder of the
// pools' callbacks.
VO_MANAGED_CLASS(PooledThing, vo::Object_o, kCollectionsTestAssembly, "Tests", vo::kClassPublic,
    FIELD(Public, int32_t, m_Tag),
    STATIC_FIELD(Public, int32_t, s_Made, 0),
    CTOR(Public, ()));
VO_DEFINE_TYPE(PooledThing_o);
void PooledThing_o::Constructor()
{
    // The counter is static and keeps growing across tests, so a test compares it with a value
    // read at its own start.
    ++vo_GetStatics()->s_Made;
}

std::vector<std::string>& PoolCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

VO_MANAGED_CLASS(PoolRecorder, vo::Object_o, kCollectionsTestAssembly, "Tests", vo::kClassPublic,
    METHOD(Public, void, OnGet, (vo::Vo2ZozObject* element)),
    METHOD(Public, void, OnRelease, (vo::Vo2ZozObject* element)));
VO_DEFINE_TYPE(PoolRecorder_o);
// The tag is read when the callback runs, so the recorded text shows what the object held at that
// moment.
void PoolRecorder_o::OnGet(vo::Vo2ZozObject* element)
{
    PoolCalls().push_back("get " + std::to_string(static_cast<PooledThing_o*>(element)->m_Tag));
}
void PoolRecorder_o::OnRelease(vo::Vo2ZozObject* element)
{
    PoolCalls().push_back("release " + std::to_string(static_cast<PooledThing_o*>(element)->m_Tag));
}

class UtilityCollectionsTest : public events_test::ManagedTest
{
protected:
    void SetUp() override
    {
        ManagedTest::SetUp();
        RegisterUIClasses();
        vo::RegisterClass(PooledThing_o::vo_Class());
        vo::RegisterClass(PoolRecorder_o::vo_Class());
        PoolCalls().clear();
        // Taking the log here throws away what earlier suites left in the capture, so that
        // ErrorsLogged counts only this test's errors.
        TakeLog();
        AddLogListener(&UtilityCollectionsTest::Listen, this);
    }
    void TearDown() override
    {
        // The listener was registered with this fixture as its target and must not outlive it.
        RemoveLogListener(&UtilityCollectionsTest::Listen, this);
        ManagedTest::TearDown();
    }
    static void Listen(LogType type, const char*, void* self)
    {
        if (type == LogType_Error)
            ++static_cast<UtilityCollectionsTest*>(self)->m_EngineErrors;
    }
    // Binds a recorder method to the action type closed over PooledThing, the element type of the
    // pools under test. The method must take one parameter, as the lookup asks for that count.
    static DorodAction1_o* Callback(vo::Vo2ZozObject* target, const char* method)
    {
        vo::ClassInfo* klass = vo::GenericClassGet(DorodAction1_o::vo_Class(), PooledThing_o::vo_Class());
        return static_cast<DorodAction1_o*>(
            vo::DelegateCreate(klass, target, vo::ClassGetMethod(PoolRecorder_o::vo_Class(), method, 1)));
    }
    // The errors the script log made since the last call: into the capture
    // of the engine-less suites, or through the engine's log when a suite
    // with the engine ran first in this program (the log native is bound
    // once).
    size_t ErrorsLogged()
    {
        // Both sources are emptied as they are read, so two checks in one test do not count the
        // same error twice.
        size_t errors = m_EngineErrors;
        m_EngineErrors = 0;
        for (const auto& entry : TakeLog())
            errors += entry.type == kLogTypeError ? 1 : 0;
        return errors;
    }
    size_t m_EngineErrors = 0;
};

struct PoolCounts
{
    int32_t all, active, inactive;
    bool operator==(const PoolCounts&) const = default;
};
PoolCounts CountsOf(ObjectPool1_o* pool)
{
    return {pool->countAll(), pool->countActive(), pool->countInactive()};
}
// Google Test finds this by its name and argument type and uses it to print the three counts when
// a comparison fails.
void PrintTo(const PoolCounts& c, std::ostream* os)
{
    *os << "{all " << c.all << ", active " << c.active << ", inactive " << c.inactive << "}";
}

TEST_F(UtilityCollectionsTest, ObjectPoolCountsMakesOnlyWhenEmptyAndHandsBackTheNewestFirst)
{
    auto* pool = ObjectPool<PooledThing_o*>::New();
    const int32_t madeBefore = PooledThing_o::vo_GetStatics()->s_Made;
    EXPECT_EQ(CountsOf(pool), (PoolCounts{0, 0, 0}));
    PooledThing_o* a = pool->Get();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->klass, PooledThing_o::vo_Class());
    EXPECT_EQ(CountsOf(pool), (PoolCounts{1, 1, 0}));
    PooledThing_o* b = pool->Get();
    EXPECT_NE(a, b);
    EXPECT_EQ(PooledThing_o::vo_GetStatics()->s_Made, madeBefore + 2) << "new T() runs the constructor";
    // The pool works as a stack: after a and then b are released, b lies on top. The two Gets
    // below therefore answer b first and a second, and the construction count stays at two more
    // than before.
    pool->Release(a);
    EXPECT_EQ(CountsOf(pool), (PoolCounts{2, 1, 1}));
    pool->Release(b);
    EXPECT_EQ(CountsOf(pool), (PoolCounts{2, 0, 2}));
    EXPECT_EQ(pool->Get(), b);
    EXPECT_EQ(pool->Get(), a);
    EXPECT_EQ(CountsOf(pool), (PoolCounts{2, 2, 0}));
    EXPECT_EQ(PooledThing_o::vo_GetStatics()->s_Made, madeBefore + 2);
    EXPECT_EQ(ErrorsLogged(), 0u);
}

TEST_F(UtilityCollectionsTest, ObjectPoolRunsEachCallbackOnItsObject)
{
    auto* recorder = vo::New<PoolRecorder_o>();
    auto* pool = ObjectPool<PooledThing_o*>::New(Callback(recorder, "OnGet"), Callback(recorder, "OnRelease"));
    PooledThing_o* a = pool->Get();
    // The first Get has already run its callback, while the tag was still 0. The tag set here
    // shows up in the release and again in the second get, because a pooled object keeps its
    // fields.
    a->m_Tag = 7;
    pool->Release(a);
    EXPECT_EQ(pool->Get(), a);
    EXPECT_EQ(PoolCalls(), (std::vector<std::string>{"get 0", "release 7", "get 7"}));
}

TEST_F(UtilityCollectionsTest, ASecondReleaseInARowIsLoggedAndRefused)
{
    auto* recorder = vo::New<PoolRecorder_o>();
    auto* pool = ObjectPool<PooledThing_o*>::New(nullptr, Callback(recorder, "OnRelease"));
    PooledThing_o* a = pool->Get();
    pool->Release(a);
    // The object is still on top of the stack, so this release is refused: one error, no callback,
    // and the counts stay at one made and one inactive.
    pool->Release(a);
    EXPECT_EQ(ErrorsLogged(), 1u);
    EXPECT_EQ(CountsOf(pool), (PoolCounts{1, 0, 1}));
    EXPECT_EQ(PoolCalls(), (std::vector<std::string>{"release 0"})) << "the refused release runs no callback";
    // Two later holders get two objects, never the same one.
    PooledThing_o* first = pool->Get();
    // Had the refused release been pushed as well, this Get would answer the same object that the
    // first holder has.
    PooledThing_o* second = pool->Get();
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);
    // The check sees only the top: a release with another in between passes.
    pool->Release(first);
    pool->Release(second);
    pool->Release(first);
    EXPECT_EQ(ErrorsLogged(), 0u);
    EXPECT_EQ(pool->countInactive(), 3);
}

TEST_F(UtilityCollectionsTest, ListPoolListsComeEmptyAndKeepTheirStorage)
{
    vo::List<PooledThing_o*>* things = ListPool<PooledThing_o*>::Get();
    ASSERT_NE(things, nullptr);
    EXPECT_EQ(things->klass, vo::ListClassGet(PooledThing_o::vo_Class()));
    EXPECT_EQ(things->Count(), 0);
    for (int i = 0; i < 5; ++i)
        things->Add(vo::New<PooledThing_o>());
    // Taken after the adds, since a list that grows moves to a larger array. Only then does the
    // comparison after the release show that the storage was kept.
    auto* storage = things->_items;
    ListPool<PooledThing_o*>::Release(things);
    // The release empties it, and leaves no reference behind in its slots.
    EXPECT_EQ(things->Count(), 0);
    EXPECT_EQ(things->_items, storage);
    for (uintptr_t i = 0; i < storage->maxLength; ++i)
        EXPECT_EQ(storage->Data()[i], nullptr) << "slot " << i;
    vo::List<PooledThing_o*>* again = ListPool<PooledThing_o*>::Get();
    EXPECT_EQ(again, things);
    EXPECT_EQ(again->Count(), 0);
    ListPool<PooledThing_o*>::Release(again);

    // Each element type has its own pool, value types included.
    vo::List<int32_t>* numbers = ListPool<int32_t>::Get();
    EXPECT_EQ(numbers->klass, vo::ListClassGet(vo::corlib::Int32()));
    // The values start at 1, so that a slot left uncleared can be told from a zeroed one.
    for (int32_t i = 0; i < 9; ++i)
        numbers->Add(i + 1);
    ListPool<int32_t>::Release(numbers);
    EXPECT_EQ(numbers->Count(), 0);
    // The whole capacity is checked, not just the first Count() slots, since Count() is already 0
    // and would hide leftovers.
    for (uintptr_t i = 0; i < numbers->_items->maxLength; ++i)
        EXPECT_EQ(numbers->_items->Data()[i], 0) << "slot " << i;
    EXPECT_EQ(ListPool<int32_t>::Get(), numbers);
    EXPECT_NE(ListPool<int32_t>::Pool(), ListPool<PooledThing_o*>::Pool());
    ListPool<int32_t>::Release(numbers);

    // A list given back twice in a row is handed to one borrower only.
    vo::List<PooledThing_o*>* twice = ListPool<PooledThing_o*>::Get();
    ListPool<PooledThing_o*>::Release(twice);
    // The list is still on top of its pool, so this second release is refused with an error. Since
    // that is the only error logged in the test, the earlier releases were accepted without one.
    ListPool<PooledThing_o*>::Release(twice);
    EXPECT_EQ(ErrorsLogged(), 1u);
    vo::List<PooledThing_o*>* one = ListPool<PooledThing_o*>::Get();
    vo::List<PooledThing_o*>* other = ListPool<PooledThing_o*>::Get();
    EXPECT_NE(one, other);
    ListPool<PooledThing_o*>::Release(one);
    ListPool<PooledThing_o*>::Release(other);
}

// ---- The indexed set.

// Items with their names, kept alive by a strong handle.
class IndexedSetTest : public UtilityCollectionsTest
{
protected:
    void SetUp() override
    {
        UtilityCollectionsTest::SetUp();
        // The fixture reaches the items through this array, so one strong handle on it keeps all
        // 64 alive. The handle is taken before the items are made, because those allocations could
        // otherwise let a collection take the array.
        holder = vo::Array<PooledThing_o*>::New(64);
        handle = vo::GCHandleNew(holder, vo::kGCHandleKindStrong);
        for (int32_t i = 0; i < 64; ++i)
        {
            holder->Data()[i] = vo::New<PooledThing_o>();
            holder->Data()[i]->m_Tag = i;
        }
    }
    void TearDown() override
    {
        vo::GCHandleFree(handle);
        UtilityCollectionsTest::TearDown();
    }

    // Names count from 'a', which has tag 0, so 'd' is the item with tag 3. A name below 'a' would
    // index before the array.
    PooledThing_o* Item(char name) const { return holder->Data()[name - 'a']; }
    static char Name(PooledThing_o* item) { return static_cast<char>('a' + item->m_Tag); }
    // Add raises for an item that is already present, so the names must all differ.
    IndexedSet<PooledThing_o*>* SetOf(const std::string& names) const
    {
        auto* set = IndexedSet<PooledThing_o*>::New();
        for (char c : names)
            set->Add(Item(c));
        return set;
    }
    // The items in order, and a failure when the map disagrees with them.
    static std::string Order(IndexedSet<PooledThing_o*>* set)
    {
        std::string out;
        for (int32_t i = 0; i < set->Count(); ++i)
        {
            out += Name(set->Get(i));
            EXPECT_EQ(set->IndexOf(set->Get(i)), i);
        }
        // The loop only looks up items that are in the list. A key left in the map for a removed
        // item would slip past it, and the equal counts rule that out.
        EXPECT_EQ(set->Map()->Count(), set->Count());
        return out;
    }

    vo::Array<PooledThing_o*>* holder = nullptr;
    uint32_t handle = 0;
};

TEST_F(IndexedSetTest, RemovalMovesTheLastItemIntoTheHole)
{
    // Removing b from abcd puts the last item, d, at index 1 and gives adc, so the order is not
    // kept. Removing d moves nothing, and removing the single item leaves an empty set.
    struct Case
    {
        const char* start;
        char removed;
        const char* after;
    } cases[] = {
        {"abcd", 'b', "adc"},
        {"abcd", 'd', "abc"},
        {"abcd", 'a', "dbc"},
        {"a", 'a', ""},
    };
    for (const Case& c : cases)
    {
        auto* set = SetOf(c.start);
        EXPECT_TRUE(set->Remove(Item(c.removed))) << c.start << " - " << c.removed;
        EXPECT_EQ(Order(set), c.after) << c.start << " - " << c.removed;
        EXPECT_FALSE(set->Contains(Item(c.removed)));
        EXPECT_EQ(set->IndexOf(Item(c.removed)), -1);
        EXPECT_FALSE(set->Remove(Item(c.removed)));
    }
}

TEST_F(IndexedSetTest, RemoveAllTestsTheMovedItemAgain)
{
    // For abcd without a and c, a matches and d moves to index 0, so d is asked next, then b, then
    // c, which is last and just goes. The asked string is adbc. A loop that stepped on after a
    // removal would never ask about d.
    struct Case
    {
        const char* start;
        const char* matching;
        const char* after;
        const char* asked;
    } cases[] = {
        {"abcd", "ac", "db", "adbc"},
        {"abcd", "abcd", "", "adcb"},
        {"abcd", "", "abcd", "abcd"},
        {"", "abcd", "", ""},
    };
    for (const Case& c : cases)
    {
        auto* set = SetOf(c.start);
        std::string asked;
        set->RemoveAll([&](PooledThing_o* item) {
            asked += Name(item);
            return std::string(c.matching).find(Name(item)) != std::string::npos;
        });
        EXPECT_EQ(Order(set), c.after) << c.start << " without " << c.matching;
        EXPECT_EQ(asked, c.asked) << c.start << " without " << c.matching;
    }
}

TEST_F(IndexedSetTest, AddUniqueIndexOfAndTheIndexersSet)
{
    auto* set = SetOf("abc");
    EXPECT_FALSE(set->AddUnique(Item('b')));
    EXPECT_EQ(Order(set), "abc");
    EXPECT_TRUE(set->AddUnique(Item('d')));
    EXPECT_EQ(set->IndexOf(Item('z')), -1);
    EXPECT_FALSE(set->IsReadOnly());

    // Replacing b has to drop its key from the map as well as its slot in the list; the Contains
    // check below would still find it otherwise.
    set->Set(1, Item('x'));
    EXPECT_EQ(Order(set), "axcd");
    EXPECT_FALSE(set->Contains(Item('b')));
    EXPECT_EQ(set->IndexOf(Item('x')), 1);
    // The item already at that index may be set again.
    set->Set(2, Item('c'));
    EXPECT_EQ(Order(set), "axcd");

    auto* copy = vo::Array<PooledThing_o*>::New(6);
    // The copy starts at slot 1 of six, so slot 0 must stay null and the four items land in slots
    // 1 to 4.
    set->CopyTo(copy, 1);
    EXPECT_EQ(copy->Data()[0], nullptr);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(copy->Data()[i + 1], set->Get(i));
    set->Clear();
    EXPECT_EQ(Order(set), "");
    EXPECT_FALSE(set->Contains(Item('a')));
}

TEST_F(IndexedSetTest, FailuresRaiseAndLeaveTheSetAsItWas)
{
    using events_test::RaisedClass;
    auto* set = SetOf("abc");
    auto* small = vo::Array<PooledThing_o*>::New(3);
    // The set holds three items and the small array has three slots, so a copy from slot 1 has
    // only two left. All cases run on the same set, and setting index 0 to c would put c in the
    // list twice.
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* raised;
    } cases[] = {
        {"RemoveAt(-1)", [&] { set->RemoveAt(-1); }, "System.ArgumentOutOfRangeException"},
        {"RemoveAt(Count)", [&] { set->RemoveAt(3); }, "System.ArgumentOutOfRangeException"},
        {"get [3]", [&] { set->Get(3); }, "System.ArgumentOutOfRangeException"},
        {"set [3]", [&] { set->Set(3, Item('x')); }, "System.ArgumentOutOfRangeException"},
        {"Add of a present item", [&] { set->Add(Item('b')); }, "System.ArgumentException"},
        {"set [0] to an item at 2", [&] { set->Set(0, Item('c')); }, "System.ArgumentException"},
        {"Insert", [&] { set->Insert(0, Item('x')); }, "System.NotSupportedException"},
        {"GetEnumerator", [&] { set->GetEnumerator(); }, "System.NotImplementedException"},
        {"CopyTo null", [&] { set->CopyTo(nullptr, 0); }, "System.ArgumentNullException"},
        {"CopyTo at -1", [&] { set->CopyTo(small, -1); }, "System.ArgumentOutOfRangeException"},
        {"CopyTo too short", [&] { set->CopyTo(small, 1); }, "System.ArgumentException"},
        {"CopyTo past the end", [&] { set->CopyTo(small, 9); }, "System.ArgumentException"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(RaisedClass(c.call), c.raised) << c.what;
        // Order also looks each item up in the map, so a call that changed the map before it
        // raised is caught even when the list looks untouched.
        EXPECT_EQ(Order(set), "abc") << c.what;
    }
}

// Items equal when their tags are: the set uses the element class's own
// equality and hash.
VO_MANAGED_CLASS(TagKey, vo::Object_o, kCollectionsTestAssembly, "Tests", vo::kClassPublic,
    FIELD(Public, int32_t, m_Tag),
    METHOD(Public | Virtual, bool, Equals, (vo::Vo2ZozObject* other)),
    METHOD(Public | Virtual, int32_t, GetHashCode, ()));
VO_DEFINE_TYPE(TagKey_o);
bool TagKey_o::Equals(vo::Vo2ZozObject* other)
{
    // The class is compared before the cast, so the tag is never read from an object of another
    // type. Null is unequal.
    return other != nullptr && other->klass == klass && static_cast<TagKey_o*>(other)->m_Tag == m_Tag;
}
int32_t TagKey_o::GetHashCode()
{
    // Items with equal tags must give equal hashes, or the set's map would miss an equal item that
    // is a different object.
    return m_Tag;
}

TEST_F(IndexedSetTest, ItemsAreComparedByTheirOwnEquality)
{
    vo::RegisterClass(TagKey_o::vo_Class());
    // Makes a new object each time, so a match in the checks below can only come from the tag and
    // not from identity.
    auto key = [](int32_t tag) {
        auto* k = vo::New<TagKey_o>();
        k->m_Tag = tag;
        return k;
    };
    auto* set = IndexedSet<TagKey_o*>::New();
    TagKey_o* five = key(5);
    set->Add(five);
    set->Add(key(6));
    EXPECT_TRUE(set->Contains(key(5)));
    EXPECT_FALSE(set->AddUnique(key(5)));
    EXPECT_EQ(set->IndexOf(key(6)), 1);
    EXPECT_EQ(events_test::RaisedClass([&] { set->Add(key(6)); }), "System.ArgumentException");
    // The object passed in is not the one stored, yet the stored five goes. Six then moves from
    // index 1 to index 0, which the last check looks up through yet another equal key.
    EXPECT_TRUE(set->Remove(key(5)));
    EXPECT_EQ(set->Count(), 1);
    EXPECT_EQ(set->Get(0)->m_Tag, 6);
    EXPECT_EQ(set->IndexOf(key(6)), 0);
}

VO_MANAGED_CLASS(TagOrder, vo::Object_o, kCollectionsTestAssembly, "Tests", vo::kClassPublic,
    STATIC_METHOD(Public, int32_t, Descending, (PooledThing_o* a, PooledThing_o* b)));
VO_DEFINE_TYPE(TagOrder_o);
int32_t TagOrder_o::Descending(PooledThing_o* a, PooledThing_o* b)
{
    // Positive when b has the higher tag, which puts higher tags first. The tags lie between 0 and
    // 63, so the subtraction cannot overflow.
    return b->m_Tag - a->m_Tag;
}

TEST_F(IndexedSetTest, SortMapsEveryItemToItsNewIndex)
{
    vo::RegisterClass(TagOrder_o::vo_Class());
    // The comparison has no target object because Descending is static.
    auto* descending =
        vo::Comparison<PooledThing_o*>::New(nullptr, vo::ClassGetMethod(TagOrder_o::vo_Class(), "Descending", 2));
    struct Case
    {
        const char* start;
        const char* sorted;
    } cases[] = {{"cadb", "dcba"}, {"", ""}, {"a", "a"}, {"abcdefghijklmnopqrstuvwxyz", "zyxwvutsrqponmlkjihgfedcba"}};
    for (const Case& c : cases)
    {
        auto* set = SetOf(c.start);
        set->Sort(descending);
        EXPECT_EQ(Order(set), c.sorted) << c.start;
        set->SortBy([](PooledThing_o* a, PooledThing_o* b) { return a->m_Tag - b->m_Tag; });
        std::string ascending = c.sorted;
        // The tags are all different, so the ascending order is exactly the reverse of the
        // descending one.
        std::reverse(ascending.begin(), ascending.end());
        EXPECT_EQ(Order(set), ascending) << c.start;
        // Removal after a sort moves by the new indices.
        if (set->Count() > 1)
        {
            // The last item moves to the front: abcd becomes dbc, which is the back of the string
            // followed by its middle. The expected string needs two letters or more, hence the
            // guard on the count.
            set->RemoveAt(0);
            EXPECT_EQ(Order(set), ascending.back() + ascending.substr(1, ascending.size() - 2)) << c.start;
        }
    }
    auto* set = SetOf("bca");
    // The null comparison must be refused before anything is moved, as the order check after it
    // shows.
    EXPECT_EQ(events_test::RaisedClass([&] { set->Sort(nullptr); }), "System.ArgumentNullException");
    EXPECT_EQ(Order(set), "bca");
}

// Random operations against a model written from the set's rules: a vector
// in the set's order and a map to each item's index, compared after every
// step.
TEST_F(IndexedSetTest, RandomOperationsAgreeWithAModelListAndMap)
{
    // The seed is fixed, so each run draws the same sequence and a failing step number can be
    // reproduced.
    std::mt19937 random(20261230);
    auto* set = IndexedSet<PooledThing_o*>::New();
    std::vector<PooledThing_o*> order;
    std::unordered_map<PooledThing_o*, int32_t> index;
    // Mirrors RemoveAt: the last item fills the hole and its index is updated, unless the removed
    // item was itself the last. The index is taken by value, so a caller may pass one read from
    // the map entry that is erased here.
    auto modelRemoveAt = [&](int32_t i) {
        PooledThing_o* item = order[static_cast<size_t>(i)];
        index.erase(item);
        if (static_cast<size_t>(i) + 1 != order.size())
        {
            order[static_cast<size_t>(i)] = order.back();
            index[order[static_cast<size_t>(i)]] = i;
        }
        order.pop_back();
    };
    for (int step = 0; step < 4000; ++step)
    {
        PooledThing_o* item = holder->Data()[random() % 64];
        const bool present = index.count(item) != 0;
        // The draw picks the operation by ranges of a hundred, such as 0 to 34 for AddUnique. A
        // branch whose condition fails falls through to a later one: 60 on an empty set ends in
        // SortBy, and so does 75 with an item that is already present.
        const int operation = static_cast<int>(random() % 100);
        std::string what;
        if (operation < 35)
        {
            what = "AddUnique";
            EXPECT_EQ(set->AddUnique(item), !present);
            if (!present)
            {
                // The size is read before the push, when it equals the index the new item is about
                // to get.
                index[item] = static_cast<int32_t>(order.size());
                order.push_back(item);
            }
        }
        else if (operation < 55)
        {
            what = "Remove";
            EXPECT_EQ(set->Remove(item), present);
            if (present)
                modelRemoveAt(index[item]);
        }
        else if (operation < 70 && !order.empty())
        {
            what = "RemoveAt";
            const int32_t i = static_cast<int32_t>(random() % order.size());
            set->RemoveAt(i);
            modelRemoveAt(i);
        }
        else if (operation < 85 && !order.empty() && !present)
        {
            what = "set";
            const int32_t i = static_cast<int32_t>(random() % order.size());
            // This branch takes only items that are not in the set, since setting one that sits at
            // another index raises.
            set->Set(i, item);
            // The replaced item's key goes first, while the list still holds it; after the next
            // line it could no longer be found here.
            index.erase(order[static_cast<size_t>(i)]);
            order[static_cast<size_t>(i)] = item;
            index[item] = i;
        }
        else if (operation < 93)
        {
            what = "SortBy";
            // An odd factor makes the key a permutation of the tags, so the
            // order is fixed even though the sort is unstable.
            const int32_t factor = 1 + 2 * static_cast<int32_t>(random() % 32);
            // The factor is at most 63 and the tag at most 63, so the product stays far below the
            // limit of an int32_t.
            auto key = [factor](PooledThing_o* item) { return (item->m_Tag * factor) % 64; };
            set->SortBy([&](PooledThing_o* a, PooledThing_o* b) { return key(a) - key(b); });
            std::sort(order.begin(), order.end(), [&](PooledThing_o* a, PooledThing_o* b) { return key(a) < key(b); });
            for (size_t i = 0; i < order.size(); ++i)
                index[order[i]] = static_cast<int32_t>(i);
        }
        else if (operation < 98)
        {
            what = "RemoveAll";
            // The modulus runs from 2 to 6, so the item with tag 0 matches in every round, and
            // between a sixth and a half of the others match too.
            const int32_t modulus = 2 + static_cast<int32_t>(random() % 5);
            auto match = [&](PooledThing_o* candidate) { return candidate->m_Tag % modulus == 0; };
            set->RemoveAll(match);
            // After a removal the index stays where it is, since the item moved into the hole has
            // not been tested. This is the same rule the set's own RemoveAll follows.
            for (size_t i = 0; i < order.size();)
            {
                if (match(order[i]))
                    modelRemoveAt(static_cast<int32_t>(i));
                else
                    ++i;
            }
        }
        else
        {
            what = "Clear";
            set->Clear();
            order.clear();
            index.clear();
        }
        // The counts are compared with assertions that end the test, so the loop below never asks
        // for an index the set does not have, and the first step that differs is the one reported.
        ASSERT_EQ(set->Count(), static_cast<int32_t>(order.size())) << "step " << step << " " << what;
        ASSERT_EQ(set->Map()->Count(), set->Count()) << "step " << step << " " << what;
        for (size_t i = 0; i < order.size(); ++i)
        {
            ASSERT_EQ(set->Get(static_cast<int32_t>(i)), order[i]) << "step " << step << " " << what;
            ASSERT_EQ(set->IndexOf(order[i]), static_cast<int32_t>(i)) << "step " << step << " " << what;
        }
        // All 64 items are asked for, absent ones too, so a key that should have left the map is
        // found as well as one that is missing.
        for (int32_t t = 0; t < 64; ++t)
            ASSERT_EQ(set->Contains(holder->Data()[t]), index.count(holder->Data()[t]) != 0)
                << "step " << step << " " << what;
    }
}
} // namespace
