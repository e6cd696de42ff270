// The class library's string builder, dictionary, and delegates with events.
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"
#include "Platform/ScriptingRuntime/VoStringBuilder.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using votesting::Raised;
using votesting::Utf8;

// Base fixture. SetUp runs before each test, so vo::Initialize() is called again for each one
// within the same process.
class VoCollections : public ::testing::Test
{
protected:
    void SetUp() override { vo::Initialize(); }
};

// ---------------------------------------------------------------------------
// StringBuilder.

TEST_F(VoCollections, StringBuilderAppendsInsertsAndRemoves)
{
    vo::StringBuilder_o* sb = vo::StringBuilderNew();
    vo::StringBuilder_AppendString(sb, vo::StringNew("x="));
    vo::StringBuilder_AppendSingle(sb, 0.1f);
    vo::StringBuilder_AppendChar(sb, u',');
    vo::StringBuilder_AppendInt32(sb, -42);
    // A null string and a null object both append nothing: "-42" is followed directly by "True".
    vo::StringBuilder_AppendString(sb, nullptr);
    vo::StringBuilder_AppendObject(sb, nullptr);
    vo::StringBuilder_AppendBoolean(sb, true);
    // Doubles print with 15 significant digits, hence the fifteen 3s in the expected text.
    vo::StringBuilder_AppendDouble(sb, 1.0 / 3.0);
    EXPECT_EQ("x=0.1,-42True0.333333333333333", Utf8(vo::StringBuilder_ToString(sb)));

    vo::StringBuilder_Clear(sb);
    EXPECT_EQ(0, vo::StringBuilder_get_Length(sb));
    vo::StringBuilder_AppendString(sb, vo::StringNew("héllo"));
    vo::StringBuilder_Insert(sb, 0, vo::StringNew(">> "));
    // An index equal to the length is valid and appends.
    vo::StringBuilder_Insert(sb, vo::StringBuilder_get_Length(sb), vo::StringNew("!"));
    // The text is ">> héllo!" here, so index 3 is the "h". The "é" then moves to index 3, where it
    // is a single UTF-16 unit.
    vo::StringBuilder_Remove(sb, 3, 1);
    EXPECT_EQ(">> éllo!", Utf8(vo::StringBuilder_ToString(sb)));
    EXPECT_EQ(u'é', vo::StringBuilder_get_Chars(sb, 3));

    vo::Array<vo::Vo2ZozObject*>* args = vo::Array<vo::Vo2ZozObject*>::New(1);
    // 2.25 is exact in binary, so "F1" meets a true tie. The expected 2.3 shows that it rounds
    // away from zero; rounding to even would give 2.2.
    float f = 2.25f;
    args->Data()[0] = vo::Box(vo::corlib::Single(), &f);
    vo::StringBuilder_Clear(sb);
    vo::StringBuilder_AppendFormat(sb, vo::StringNew("[{0:F1}]"), args);
    vo::StringBuilder_AppendLine(sb, vo::StringNew("end"));
    EXPECT_EQ("[2.3]end\n", Utf8(vo::StringBuilder_ToString(sb)));

    // Setting the length works both ways: 2 cuts the text to "[2", and 4 then pads it with two
    // zero characters.
    vo::StringBuilder_set_Length(sb, 2);
    EXPECT_EQ("[2", Utf8(vo::StringBuilder_ToString(sb)));
    vo::StringBuilder_set_Length(sb, 4);
    vo::Vo2ZozString* padded = vo::StringBuilder_ToString(sb);
    ASSERT_EQ(4, padded->length);
    EXPECT_EQ(0, vo::StringChars(padded)[3]);
}

TEST_F(VoCollections, StringBuilderGrowsAndChecksItsArguments)
{
    vo::StringBuilder_o* sb = vo::StringBuilderNew();
    std::string expected;
    for (int i = 0; i < 2000; ++i)
    {
        vo::StringBuilder_AppendInt32(sb, i);
        expected += std::to_string(i);
        // Collects at 0, 97, 194 and so on, 21 times in all, so that buffers are replaced by
        // growth between collections.
        if (i % 97 == 0)
            vo::Collect();
    }
    EXPECT_EQ(expected, Utf8(vo::StringBuilder_ToString(sb)));

    EXPECT_EQ("System.IndexOutOfRangeException: Index was outside the bounds of the array.",
              Raised([&] { vo::StringBuilder_get_Chars(sb, -1); }));
    EXPECT_EQ("System.ArgumentOutOfRangeException: Index was out of range. Must be non-negative and less than or "
              "equal to the size.",
              Raised([&] { vo::StringBuilder_Insert(sb, 1 << 30, vo::StringNew("x")); }));
    // The start is valid but 10 + 0x7fffffff does not fit in int32_t, so a bounds check that
    // simply added the two would wrap to a negative number and pass.
    EXPECT_EQ("System.ArgumentOutOfRangeException: Index was out of range. Must be non-negative and less than the "
              "size of the collection.",
              Raised([&] { vo::StringBuilder_Remove(sb, 10, 0x7fffffff); }));
    EXPECT_EQ("System.ArgumentOutOfRangeException: Length cannot be less than zero.",
              Raised([&] { vo::StringBuilder_set_Length(sb, -1); }));
    EXPECT_EQ("System.ArgumentOutOfRangeException: 'capacity' must be greater than zero.", Raised([&] {
                  // ObjectNew allocates without running a constructor, so the exception comes from
                  // the explicit constructor call on the next line.
                  auto* other = static_cast<vo::StringBuilder_o*>(vo::ObjectNew(vo::corlib::StringBuilder()));
                  vo::StringBuilder__ctorCapacity(other, -5);
              }));
    EXPECT_EQ("System.NullReferenceException: Object reference not set to an instance of an object.",
              Raised([&] { vo::StringBuilder_AppendChar(nullptr, u'a'); }));
    // The lookup by name has to give the very same ClassInfo, since classes are compared by
    // pointer.
    EXPECT_EQ(vo::corlib::StringBuilder(),
              vo::ClassFromName(vo::GetCorlibImage(), "System.Text", "StringBuilder"));
}

// ---------------------------------------------------------------------------
// Dictionary.

std::vector<int32_t> KeysInOrder(vo::Dictionary<int32_t, int32_t>* d)
{
    // Collects the keys in enumeration order, which the next test uses to see which slot each key
    // occupies.
    std::vector<int32_t> keys;
    for (auto it = d->Begin(); it.MoveNext();)
        keys.push_back(it.Key());
    return keys;
}

TEST_F(VoCollections, DictionaryEnumeratesInInsertionOrderAndReusesFreedSlots)
{
    auto* d = vo::Dictionary<int32_t, int32_t>::New();
    // Keys 1 to 4 take slots 0 to 3.
    for (int32_t k : {1, 2, 3, 4})
        d->Add(k, k * 10);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), KeysInOrder(d));

    // The freed slot of 2 takes the next key.
    EXPECT_TRUE(d->Remove(2));
    EXPECT_FALSE(d->Remove(2));
    d->Add(5, 50);
    EXPECT_EQ((std::vector<int32_t>{1, 5, 3, 4}), KeysInOrder(d));

    // Freed slots are reused last freed first.
    d->Remove(1);
    // Slot 0 was freed first and slot 2 after it, so 6 goes to slot 2 and 7 to slot 0, which gives
    // 7, 5, 6, 4.
    d->Remove(3);
    EXPECT_EQ(2, d->Count());
    d->Add(6, 60);
    d->Add(7, 70);
    EXPECT_EQ((std::vector<int32_t>{7, 5, 6, 4}), KeysInOrder(d));
    // Past the freed slots, new keys go to the end again, through a resize.
    for (int32_t k = 100; k < 110; ++k)
        d->Add(k, k);
    std::vector<int32_t> keys = KeysInOrder(d);
    ASSERT_EQ(14u, keys.size());
    EXPECT_EQ(7, keys[0]);
    EXPECT_EQ(100, keys[4]);
    EXPECT_EQ(109, keys[13]);
    // Looking up 6 checks that a key in a reused slot is still found after the resize.
    EXPECT_EQ(60, d->Get(6));

    d->Clear();
    EXPECT_EQ(0, d->Count());
    EXPECT_TRUE(KeysInOrder(d).empty());
    // After Clear the dictionary takes new keys as if fresh, with no trace of the old slots in the
    // enumeration.
    d->Add(9, 9);
    EXPECT_EQ(std::vector<int32_t>{9}, KeysInOrder(d));
}

// Runs the same random operations on the dictionary and on a std::unordered_map and compares them
// after each step. The fixed seed makes a failure repeatable.
TEST_F(VoCollections, DictionaryAgreesWithAHashMapUnderRandomChanges)
{
    auto* d = vo::Dictionary<int32_t, int32_t>::New();
    std::unordered_map<int32_t, int32_t> model;
    std::mt19937 random(99);
    for (int step = 0; step < 20000; ++step)
    {
        // Keys run from -150 to 149, so negative keys are covered. With 300 keys and 20000 steps,
        // each key is likely to be added, replaced and removed many times.
        int32_t key = static_cast<int32_t>(random() % 300) - 150;
        switch (random() % 3)
        {
        case 0:
            d->Set(key, step);
            model[key] = step;
            break;
        case 1:
            // erase returns 0 or 1 here, which has to match whether Remove found the key.
            ASSERT_EQ(model.erase(key) == 1, d->Remove(key));
            break;
        default:
        {
            int32_t value = 0;
            bool found = d->TryGetValue(key, &value);
            ASSERT_EQ(model.count(key) == 1, found);
            if (found)
            {
                ASSERT_EQ(model[key], value);
            }
        }
        }
        ASSERT_EQ(static_cast<int32_t>(model.size()), d->Count());
    }
    std::unordered_map<int32_t, int32_t> enumerated;
    // emplace reports false for a key it already holds, so a key enumerated twice fails here, and
    // the final comparison catches missing or wrong entries.
    for (auto it = d->Begin(); it.MoveNext();)
        ASSERT_TRUE(enumerated.emplace(it.Key(), it.Value()).second);
    EXPECT_EQ(model, enumerated);
}

TEST_F(VoCollections, DictionaryOfStringsKeepsItsReferencesAndReportsMisuse)
{
    auto* d = vo::Dictionary<vo::Vo2ZozString*, vo::Vo2ZozString*>::New();
    // The handle keeps the dictionary itself alive. Its keys and values are made inline and have
    // no handle of their own, so they have to survive through the dictionary.
    uint32_t root = vo::GCHandleNew(d, vo::kGCHandleKindStrong);
    for (int i = 0; i < 500; ++i)
    {
        std::string key = "key" + std::to_string(i);
        d->Add(vo::StringNew(key.c_str()), vo::StringNew(("value" + std::to_string(i)).c_str()));
    }
    vo::Collect();
    vo::Collect();
    // Keys compare by text: a different string object finds the entry.
    EXPECT_EQ("value321", Utf8(d->Get(vo::StringNew("key321"))));
    EXPECT_TRUE(d->ContainsKey(vo::StringNew("key0")));
    EXPECT_FALSE(d->ContainsKey(vo::StringNew("key500")));

    // Add refuses a key that is present, where Set replaces its value.
    EXPECT_EQ("System.ArgumentException: An item with the same key has already been added.",
              Raised([&] { d->Add(vo::StringNew("key7"), nullptr); }));
    EXPECT_EQ("System.Collections.Generic.KeyNotFoundException: The given key was not present in the dictionary.",
              Raised([&] { d->Get(vo::StringNew("missing")); }));
    EXPECT_EQ("System.ArgumentNullException: Value cannot be null.\nParameter name: key",
              Raised([&] { d->Set(nullptr, nullptr); }));
    EXPECT_EQ("System.ArgumentNullException: Value cannot be null.\nParameter name: key",
              Raised([&] { d->ContainsKey(nullptr); }));

    // A change during enumeration, replacing a value included, stops it.
    const char* const changes[] = {"set", "add", "remove"};
    // Each round takes a fresh enumerator, because the change made in the round before would
    // already have stopped an older one.
    for (const char* change : changes)
    {
        // The enumerator has to be started before the change so that the next MoveNext is what
        // notices it.
        auto it = d->Begin();
        ASSERT_TRUE(it.MoveNext());
        std::string what = change;
        if (what == "set")
            d->Set(vo::StringNew("key1"), nullptr);
        else if (what == "add")
            d->Add(vo::StringNew(("new" + what).c_str()), nullptr);
        else
            d->Remove(vo::StringNew("key2"));
        EXPECT_EQ("System.InvalidOperationException: Collection was modified; enumeration operation may not execute.",
                  Raised([&] { it.MoveNext(); }))
            << change;
    }
    // Removing a missing key is no change.
    auto it = d->Begin();
    // An empty text from Raised means that nothing was raised: the enumerator goes on as before.
    d->Remove(vo::StringNew("never there"));
    EXPECT_EQ("", Raised([&] { it.MoveNext(); }));
    vo::GCHandleFree(root);
}

// ---------------------------------------------------------------------------
// Delegates and events.

std::vector<int> g_Calls;
// The static handler has no target object, so it reaches the event and the two delegates through
// these globals.
vo::Vo2ZozDelegate* g_Event;
vo::Vo2ZozDelegate* g_SelfRemover;
vo::Vo2ZozDelegate* g_Late;

// A class registered for these tests, whose two methods the delegates find by name and parameter
// count.
struct Listener_o : vo::Vo2ZozObject
{
#define LISTENER_FIELDS(FIELD, STATIC) FIELD(int32_t, m_Id, vo::kFieldPublic)
    VO_FIELDS(LISTENER_FIELDS)
    VO_CLASS();
};
void Listener_Hear(Listener_o* self, int32_t value)
{
    // Encodes who heard what in one number: listener 2 with value 1 records 201.
    g_Calls.push_back(self->m_Id * 100 + value);
}
// Removes itself and adds the late listener while the event is raised.
void Listener_HearAndUnsubscribe(int32_t value)
{
    // The static handler has no id and records 900 plus the value, so 7 gives 907.
    g_Calls.push_back(900 + value);
    // The remover goes out before the late listener is added at the end: first, remover, last
    // becomes first, last, late.
    vo::EventRemove(&g_Event, g_SelfRemover);
    vo::EventAdd(&g_Event, g_Late);
}
#define LISTENER_METHODS(METHOD)                                  \
    METHOD(Hear, Listener_Hear, vo::kMethodPublic)                \
    METHOD(HearAndUnsubscribe, Listener_HearAndUnsubscribe, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(Listener_o, vo::NoStatics, "Tests.dll", "", "Listener", vo::ObjectParent, vo::kClassPublic,
                LISTENER_FIELDS, LISTENER_METHODS, nullptr)

// Two delegate types of the same signature.
struct MulticastParent
{
    // Gives the class macro a parent type with a vo_Class() of its own, which forwards to the
    // library's MulticastDelegate.
    static vo::ClassInfo* vo_Class() { return vo::corlib::MulticastDelegate(); }
};
struct IntAction_o : vo::Vo2ZozMulticastDelegate
{
    VO_CLASS();
};
VO_DEFINE_CLASS(IntAction_o, vo::NoStatics, "Tests.dll", "", "IntAction", MulticastParent,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, VO_NO_METHODS, nullptr)
struct OtherAction_o : vo::Vo2ZozMulticastDelegate
{
    VO_CLASS();
};
VO_DEFINE_CLASS(OtherAction_o, vo::NoStatics, "Tests.dll", "", "OtherAction", MulticastParent,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

class VoDelegates : public VoCollections
{
protected:
    // Makes a new listener on each call, so two handlers with the same id record the same numbers
    // but have different targets and do not count as equal.
    vo::Vo2ZozDelegate* Handler(int32_t id)
    {
        auto* listener = static_cast<Listener_o*>(vo::ObjectNew(Listener_o::vo_Class()));
        listener->m_Id = id;
        return vo::DelegateCreate(IntAction_o::vo_Class(), listener,
                                  vo::ClassGetMethod(Listener_o::vo_Class(), "Hear", 1));
    }
    // Calls the delegate and returns what the listeners recorded in that call alone. Taking d by
    // value matters for events: a handler may change g_Event meanwhile, and the call still runs on
    // the delegate it was given. A null delegate returns an empty list.
    static std::vector<int> Raise(vo::Vo2ZozDelegate* d, int32_t value)
    {
        g_Calls.clear();
        if (d != nullptr)
        {
            // Value arguments are passed by address.
            void* args[] = {&value};
            vo::DelegateInvoke(d, args);
        }
        return g_Calls;
    }
};

TEST_F(VoDelegates, RemoveTakesTheLastContiguousOccurrence)
{
    vo::Vo2ZozDelegate* a = Handler(1);
    vo::Vo2ZozDelegate* b = Handler(2);
    // Combining two lists gives one flat list: a, b, a, b, which the length 4 confirms.
    vo::Vo2ZozDelegate* abab = vo::DelegateCombine(vo::DelegateCombine(a, b), vo::DelegateCombine(a, b));
    EXPECT_EQ((std::vector<int>{101, 201, 101, 201}), Raise(abab, 1));
    EXPECT_EQ(4u, vo::ArrayLength(vo::DelegateGetInvocationList(abab)));

    struct Case
    {
        const char* what;
        vo::Vo2ZozDelegate* removed;
        std::vector<int> left;
    };
    // Matching is by a contiguous run, searched from the end. In a b a b the run "b a" sits at
    // index 1 and leaves the outer a and b; the run "a b" matches at index 2 and leaves the first
    // pair. Both leave 101, 201, by different routes.
    const Case cases[] = {
        {"a: the last a goes", a, {101, 201, 201}},
        {"b a: the run in the middle", vo::DelegateCombine(b, a), {101, 201}},
        {"a b: the last run", vo::DelegateCombine(a, b), {101, 201}},
        {"a a: no such run, nothing changes", vo::DelegateCombine(a, a), {101, 201, 101, 201}},
        {"another target with the same method", Handler(1), {101, 201, 101, 201}},
        {"null", nullptr, {101, 201, 101, 201}},
    };
    // Each case starts from abab again, which works because removing returns a result and leaves
    // abab as it was.
    for (const Case& c : cases)
        EXPECT_EQ(c.left, Raise(vo::DelegateRemove(abab, c.removed), 1)) << c.what;
    // With no match the same delegate object comes back, and removing the whole list gives null
    // rather than an empty delegate.
    EXPECT_EQ(abab, vo::DelegateRemove(abab, vo::DelegateCombine(a, a)));
    EXPECT_EQ(nullptr, vo::DelegateRemove(abab, abab));

    // A static method takes a null target. The type differs from IntAction, and Combine refuses
    // the mix even though the signatures agree.
    vo::Vo2ZozDelegate* other = vo::DelegateCreate(OtherAction_o::vo_Class(), nullptr,
                                                   vo::ClassGetMethod(Listener_o::vo_Class(), "HearAndUnsubscribe", 1));
    EXPECT_EQ("System.ArgumentException: Delegates must be of the same type.",
              Raised([&] { vo::DelegateCombine(a, other); }));
}

TEST_F(VoDelegates, UnderGCStressListsKeepEntriesThatOnlyTheyHold)
{
    // A collection before every allocation: each handler is made inline and
    // held by nothing but the event while lists are combined and taken
    // apart.
    g_Event = nullptr;
    vo::SetGCStressMode(true);
    for (int32_t id = 1; id <= 6; ++id)
        vo::EventAdd(&g_Event, Handler(id));
    // The raise also runs under stress, and its result is kept for comparison after stress mode is
    // off.
    std::vector<int> all = Raise(g_Event, 1);
    // The middle two out, by their own entries (a fresh handler of the same
    // id has another target).
    vo::Vo2ZozArray* list = vo::DelegateGetInvocationList(g_Event);
    auto** entries = reinterpret_cast<vo::Vo2ZozDelegate**>(vo::ArrayData(list));
    // Indexes 2 and 3 are the handlers with ids 3 and 4.
    vo::Vo2ZozDelegate* middle = vo::DelegateCombine(entries[2], entries[3]);
    // The locals are cleared so that they do not keep the removed entries or the old list
    // reachable during the collection below.
    list = nullptr;
    entries = nullptr;
    vo::EventRemove(&g_Event, middle);
    middle = nullptr;
    vo::Collect();
    std::vector<int> left = Raise(g_Event, 2);
    // Stress goes off before the expectations, so a failed one does not leave it on for later
    // tests.
    vo::SetGCStressMode(false);
    EXPECT_EQ((std::vector<int>{101, 201, 301, 401, 501, 601}), all);
    EXPECT_EQ((std::vector<int>{102, 202, 502, 602}), left);
    // The event outlives the test as a global, so it is emptied here for the next one.
    g_Event = nullptr;
}

TEST_F(VoDelegates, EventChangesDuringARaiseApplyFromTheNextOne)
{
    g_Event = nullptr;
    vo::Vo2ZozDelegate* first = Handler(1);
    vo::Vo2ZozDelegate* last = Handler(3);
    g_SelfRemover = vo::DelegateCreate(IntAction_o::vo_Class(), nullptr,
                                       vo::ClassGetMethod(Listener_o::vo_Class(), "HearAndUnsubscribe", 1));
    g_Late = Handler(5);
    // Handles hold the four delegates for the whole test, since they drop out of the event while
    // it is being changed.
    uint32_t roots[] = {vo::GCHandleNew(first, vo::kGCHandleKindStrong), vo::GCHandleNew(last, vo::kGCHandleKindStrong),
                        vo::GCHandleNew(g_SelfRemover, vo::kGCHandleKindStrong),
                        vo::GCHandleNew(g_Late, vo::kGCHandleKindStrong)};

    vo::EventAdd(&g_Event, first);
    vo::EventAdd(&g_Event, g_SelfRemover);
    vo::EventAdd(&g_Event, last);
    // The handle holds the delegate that g_Event points to now, not the variable: later changes to
    // the event are not covered by it.
    uint32_t eventRoot = vo::GCHandleNew(g_Event, vo::kGCHandleKindStrong);
    // The running raise keeps its list: the late listener is not called and
    // the remover's own call goes through.
    EXPECT_EQ((std::vector<int>{107, 907, 307}), Raise(g_Event, 7));
    // The second raise sees the changes made during the first: the remover is gone and listener 5
    // comes last.
    EXPECT_EQ((std::vector<int>{108, 308, 508}), Raise(g_Event, 8));

    vo::EventRemove(&g_Event, first);
    // Removing a handler that is no longer there changes nothing.
    vo::EventRemove(&g_Event, first);
    EXPECT_EQ((std::vector<int>{309, 509}), Raise(g_Event, 9));
    vo::EventRemove(&g_Event, last);
    vo::EventRemove(&g_Event, g_Late);
    // Taking out the last handler leaves the event null, not an empty delegate.
    EXPECT_EQ(nullptr, g_Event);
    EXPECT_EQ("System.NullReferenceException: Object reference not set to an instance of an object.",
              Raised([] { vo::EventAdd(nullptr, g_Late); }));
    vo::GCHandleFree(eventRoot);
    for (uint32_t root : roots)
        vo::GCHandleFree(root);
}
} // namespace

namespace
{
// ---------------------------------------------------------------------------
// List`1.

std::vector<int32_t> Items(vo::List<int32_t>* list)
{
    // The backing array may be longer than the list, so just the first Count() elements are
    // copied.
    return std::vector<int32_t>(list->_items->Data(), list->_items->Data() + list->Count());
}

TEST_F(VoCollections, ListInsertsRemovesAndFinds)
{
    auto* list = vo::List<int32_t>::New();
    for (int32_t i = 0; i < 6; ++i)
        list->Add(i * 10);
    list->Insert(0, -1);
    list->Insert(list->Count(), 99);
    // The list is -1, 0, 10, 20 and so on here, so index 3 puts 15 in front of 20.
    list->Insert(3, 15);
    EXPECT_EQ((std::vector<int32_t>{-1, 0, 10, 15, 20, 30, 40, 50, 99}), Items(list));
    list->RemoveAt(0);
    EXPECT_TRUE(list->Remove(99));
    EXPECT_FALSE(list->Remove(12345));
    EXPECT_EQ((std::vector<int32_t>{0, 10, 15, 20, 30, 40, 50}), Items(list));
    EXPECT_EQ(2, list->IndexOf(15));
    EXPECT_EQ(-1, list->IndexOf(16));
    const char* const outOfRange =
        "System.ArgumentOutOfRangeException: Index was out of range. Must be non-negative and less than the size of "
        "the collection.";
    // Seven items are left: RemoveAt(7) is one past the last item, while Insert would still accept
    // 7, as an append, and refuses 8.
    EXPECT_EQ(outOfRange, Raised([&] { list->RemoveAt(7); }));
    EXPECT_EQ(outOfRange, Raised([&] { list->RemoveAt(-1); }));
    EXPECT_EQ(outOfRange, Raised([&] { list->Insert(8, 0); }));
    list->Clear();
    EXPECT_EQ(0, list->Count());

    auto* names = vo::List<vo::Vo2ZozString*>::New();
    names->Add(vo::StringNew("a"));
    names->Add(vo::StringNew("b"));
    // Strings are found by text, through a different string object with the same characters.
    EXPECT_EQ(1, names->IndexOf(vo::StringNew("b")));
    EXPECT_TRUE(names->Remove(vo::StringNew("a")));
    // "b" has moved down to index 0. The slot it left has to be cleared, or the array would go on
    // holding a reference past the end of the list.
    EXPECT_EQ(nullptr, names->_items->Data()[1]);
}
} // namespace

#undef LISTENER_FIELDS
#undef LISTENER_METHODS
