// The class library's collections beyond the list's basics: keys through the
// default equality (overridden Equals and GetHashCode, NaN, value types),
// HashSet`1's insertion order, Stack`1, and the change-during-enumeration
// failure of every collection.
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"
#include "Platform/ScriptingRuntime/VoHashSet.h"
#include "Platform/ScriptingRuntime/VoStack.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
// The same string tags each managed type declared below and is what SetUp registers, so a type
// declared under another assembly name would not be covered by that registration.
constexpr const char* kKeysAssembly = "CollectionKeysTests.dll";
// Compared as a whole with what votesting::Raised returns, type name and message together, so a
// change to either half fails all fifteen cases that use it.
const char* const kChangedWhileEnumerating =
    "System.InvalidOperationException: Collection was modified; enumeration operation may not execute.";

// Both counters are shared by the whole file: the KeyJob_o overrides raise them, SetUp zeroes
// them, and a test that wants to count one stretch of calls zeroes them again itself.
int32_t g_KeyEqualsCalls = 0;
int32_t g_KeyHashCalls = 0;

// A key whose identity is its m_Id, as a layout job's is its transform.
VO_MANAGED_CLASS(KeyJob, vo::Object_o, kKeysAssembly, "KeyTests", vo::kClassPublic,
    FIELD(Public, int32_t, m_Id),
    METHOD(Public | Virtual, bool, Equals, (vo::Vo2ZozObject* other)),
    METHOD(Public | Virtual, int32_t, GetHashCode, ()));
VO_DEFINE_TYPE(KeyJob_o);
// Accepts any object, so the order of the tests matters: null first, because klass is read next,
// then the class, because the cast is valid only for a KeyJob_o or a class derived from it. A
// DerivedKeyJob_o and a KeyJob_o with the same m_Id therefore count as equal; m_Extra is never
// looked at.
bool KeyJob_o::Equals(vo::Vo2ZozObject* other)
{
    ++g_KeyEqualsCalls;
    return other != nullptr && vo::ClassIsSubclassOf(other->klass, KeyJob_o::vo_Class(), false) &&
           static_cast<KeyJob_o*>(other)->m_Id == m_Id;
}
// Equal ids give equal hashes, as Equals requires. Ids 1, 4 and 7 all hash to 1, ids 2 and 5 to 2,
// and ids 3, 6 and 9 to 0; the tests choose their ids from these groups to force collisions.
int32_t KeyJob_o::GetHashCode()
{
    ++g_KeyHashCalls;
    // Few buckets: equal hashes for different keys must still be told apart.
    return m_Id % 3;
}

// Inherits both overrides.
VO_MANAGED_CLASS(DerivedKeyJob, KeyJob_o, kKeysAssembly, "KeyTests", vo::kClassPublic,
    FIELD(Public, int32_t, m_Extra));
VO_DEFINE_TYPE(DerivedKeyJob_o);

// No overrides: identity.
VO_MANAGED_CLASS(PlainKey, vo::Object_o, kKeysAssembly, "KeyTests", vo::kClassPublic,
    FIELD(Public, int32_t, m_Id));
VO_DEFINE_TYPE(PlainKey_o);

// A value type whose Equals looks at the cell only (the tag is no part of
// its identity).
VO_MANAGED_STRUCT(KeyCell, kKeysAssembly, "KeyTests", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, int32_t, cell),
    FIELD(Public, int32_t, tag),
    METHOD(Public | Virtual, bool, Equals, (vo::Vo2ZozObject* other)),
    METHOD(Public | Virtual, int32_t, GetHashCode, ()));
VO_DEFINE_TYPE(KeyCell_v);
// The argument arrives boxed, and Unbox gives the address of the value inside. The exact class
// test comes before that, so the bytes of another struct are never read as a KeyCell_v.
bool KeyCell_v::Equals(vo::Vo2ZozObject* other)
{
    return other != nullptr && other->klass == vo_Class() && static_cast<KeyCell_v*>(vo::Unbox(other))->cell == cell;
}
// Leaves the tag out because Equals does. If it were mixed in, {2, 100} and {2, 200} would be
// equal with different hashes, and a hashed lookup could miss a key that is present.
int32_t KeyCell_v::GetHashCode()
{
    return cell;
}

// A value type without overrides: its bytes.
VO_MANAGED_STRUCT(KeyBits, kKeysAssembly, "KeyTests", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, int32_t, a),
    FIELD(Public, int32_t, b));
VO_DEFINE_TYPE(KeyBits_v);

class VoCollectionKeys : public testing::Test
{
protected:
    // The runtime has to be up and the classes registered before a test body creates its first
    // object. The counters are globals, so without the reset they would carry over from the test
    // before.
    void SetUp() override
    {
        vo::Initialize();
        vo::RegisterAssemblyClasses(kKeysAssembly);
        g_KeyEqualsCalls = 0;
        g_KeyHashCalls = 0;
    }
    // Also covers a test that ends before its own switch back, so that stress mode does not leak
    // into the tests that follow.
    void TearDown() override { vo::SetGCStressMode(false); }

    // Works for any managed class with an m_Id. Each call makes a new object, so two calls with
    // the same id give keys that may be equal but are never identical, which is what the probes
    // rely on.
    template <class K> static K* Job(int32_t id)
    {
        K* k = vo::New<K>();
        k->m_Id = id;
        return k;
    }
};

// What each collection answers for a probe equal to (but not the same
// object as) a stored key, and for an unequal one.
template <class K> struct KeyProbe
{
    // True only if the value found is 2, the one filed under the stored key; a hit on the other
    // key would give 1 and count as a miss.
    bool dictionaryFinds;
    bool setFinds;
    // True when the set took the probe as a new item, so it is the opposite of setFinds.
    bool setAddsAgain;
    // 1 is the stored key, 0 would be a wrong match with the other key, and -1 is no match.
    int32_t listIndex;
    bool stackContains;
};
// The other key goes in first so that a match with the wrong entry shows up as index 0 or value 1.
// The caller must pass stored and other keys that are unequal, or index 1 could not be the first
// match.
template <class K> KeyProbe<K> ProbeCollections(K stored, K other, K probe)
{
    auto* dictionary = vo::Dictionary<K, int32_t>::New();
    dictionary->Add(other, 1);
    dictionary->Add(stored, 2);
    auto* set = vo::HashSet<K>::New();
    set->Add(other);
    set->Add(stored);
    auto* list = vo::List<K>::New();
    list->Add(other);
    list->Add(stored);
    auto* stack = vo::Stack<K>::New();
    stack->Push(other);
    stack->Push(stored);
    KeyProbe<K> p{};
    int32_t value = 0;
    p.dictionaryFinds = dictionary->TryGetValue(probe, &value) && value == 2;
    // Has to run before the Add below, which inserts an unequal probe; asked afterwards, Contains
    // would find the probe itself.
    p.setFinds = set->Contains(probe);
    p.setAddsAgain = set->Add(probe);
    p.listIndex = list->IndexOf(probe);
    p.stackContains = stack->Contains(probe);
    return p;
}

TEST_F(VoCollectionKeys, KeysOfAClassWithItsOwnEqualsMatchByThatEquals)
{
    // 1 and 4 share a hash (the override's modulo 3) and differ.
    struct Case
    {
        const char* name;
        // A callable, so the managed objects are created when the loop reaches the case, inside
        // its SCOPED_TRACE, and not while the table is being built.
        std::function<KeyProbe<vo::Vo2ZozObject*>()> probe;
        bool equal;
    };
    // The ids are picked so that the hash alone cannot decide. In the second case 1, 7 and 4 all
    // hash to 1, and only Equals can reject the probe; in the derived case 5 and 2 both hash to 2,
    // and only Equals can pick the right entry.
    const Case cases[] = {
        {"an equal job", [] { return ProbeCollections<vo::Vo2ZozObject*>(Job<KeyJob_o>(1), Job<KeyJob_o>(4), Job<KeyJob_o>(1)); }, true},
        {"a job sharing only the hash", [] { return ProbeCollections<vo::Vo2ZozObject*>(Job<KeyJob_o>(1), Job<KeyJob_o>(7), Job<KeyJob_o>(4)); }, false},
        {"a derived job inherits the override", [] { return ProbeCollections<vo::Vo2ZozObject*>(Job<DerivedKeyJob_o>(5), Job<KeyJob_o>(2), Job<DerivedKeyJob_o>(5)); }, true},
        {"a plain class compares by identity", [] { return ProbeCollections<vo::Vo2ZozObject*>(Job<PlainKey_o>(1), Job<PlainKey_o>(2), Job<PlainKey_o>(1)); }, false},
        {"strings by text through object", [] { return ProbeCollections<vo::Vo2ZozObject*>(vo::StringNew("ab"), vo::StringNew("b"), vo::StringNew("ab")); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KeyProbe<vo::Vo2ZozObject*> p = c.probe();
        EXPECT_EQ(c.equal, p.dictionaryFinds);
        EXPECT_EQ(c.equal, p.setFinds);
        EXPECT_EQ(!c.equal, p.setAddsAgain);
        EXPECT_EQ(c.equal ? 1 : -1, p.listIndex);
        EXPECT_EQ(c.equal, p.stackContains);
    }

    // Typed by the class itself, the same; and the overrides are what ran.
    g_KeyEqualsCalls = g_KeyHashCalls = 0;
    // Ids 3 and 6 both hash to 0, so the lookup has to go through Equals. The counters were zeroed
    // just before, which keeps the calls made by the table above out of the checks below.
    KeyProbe<KeyJob_o*> typed = ProbeCollections<KeyJob_o*>(Job<KeyJob_o>(3), Job<KeyJob_o>(6), Job<KeyJob_o>(3));
    EXPECT_TRUE(typed.dictionaryFinds && typed.setFinds && !typed.setAddsAgain && typed.listIndex == 1 &&
                typed.stackContains);
    // Only checked to be above zero, since the exact number depends on how each collection
    // searches.
    EXPECT_GT(g_KeyEqualsCalls, 0);
    EXPECT_GT(g_KeyHashCalls, 0);

    // A removal by an equal key takes the stored one.
    auto* dictionary = vo::Dictionary<KeyJob_o*, int32_t>::New();
    dictionary->Set(Job<KeyJob_o>(9), 1);
    // A second object with the same id is the same key, so Set replaces the value: one entry
    // remains and it holds 2. The lookup and the removal below each use yet another new object.
    dictionary->Set(Job<KeyJob_o>(9), 2);
    EXPECT_EQ(1, dictionary->Count());
    EXPECT_EQ(2, dictionary->Get(Job<KeyJob_o>(9)));
    EXPECT_TRUE(dictionary->Remove(Job<KeyJob_o>(9)));
    EXPECT_EQ(0, dictionary->Count());
    auto* list = vo::List<KeyJob_o*>::New();
    list->Add(Job<KeyJob_o>(2));
    EXPECT_TRUE(list->Remove(Job<KeyJob_o>(2)));
    EXPECT_EQ(0, list->Count());
}

TEST_F(VoCollectionKeys, FloatKeysAreEqualWhenBothAreNaNAndZeroesAreOneKey)
{
    const float quiet = std::numeric_limits<float>::quiet_NaN();
    uint32_t otherBits = 0x7FC12345u;
    float payload;
    // Copies the bits unchanged; assigning the integer to the float would convert its numeric
    // value instead. All exponent bits are set and the fraction is not zero, so the result is a
    // NaN.
    std::memcpy(&payload, &otherBits, sizeof(payload));
    // Negation flips the sign bit and leaves a NaN, which gives a third bit pattern for the same
    // key.
    const float negativeNaN = -quiet;

    auto* singles = vo::Dictionary<float, int32_t>::New();
    singles->Set(quiet, 1);
    singles->Set(payload, 2);
    singles->Set(negativeNaN, 3);
    singles->Set(0.0f, 4);
    singles->Set(-0.0f, 5);
    singles->Set(1.5f, 6);
    // Six calls to Set leave three entries: the NaNs share one whose last value is 3, the two
    // zeroes share one whose last value is 5, and 1.5 has its own.
    EXPECT_EQ(3, singles->Count());
    EXPECT_EQ(3, singles->Get(quiet));
    EXPECT_EQ(5, singles->Get(0.0f));
    // Removing through one NaN has to drop the entry that the others find as well.
    EXPECT_TRUE(singles->Remove(payload));
    EXPECT_FALSE(singles->ContainsKey(quiet));

    auto* doubles = vo::HashSet<double>::New();
    EXPECT_TRUE(doubles->Add(std::nan("")));
    EXPECT_FALSE(doubles->Add(std::nan("7")));
    // The negative zero goes in first here, the reverse of the float case, so neither sign may
    // depend on being the one stored.
    EXPECT_TRUE(doubles->Add(-0.0));
    EXPECT_FALSE(doubles->Add(0.0));
    EXPECT_EQ(2, doubles->Count());

    auto* list = vo::List<float>::New();
    list->Add(2.0f);
    list->Add(quiet);
    // The == operator is false for two NaNs, so a search that used it would return -1.
    EXPECT_EQ(1, list->IndexOf(payload));
    auto* stack = vo::Stack<double>::New();
    stack->Push(std::nan(""));
    EXPECT_TRUE(stack->Contains(std::nan("1")));

    // Boxed floats held as objects: the same rule.
    auto* boxes = vo::List<vo::Vo2ZozObject*>::New();
    boxes->Add(vo::Box(vo::corlib::Single(), &quiet));
    // The two boxes are different objects with different payload bits, so neither identity nor a
    // byte comparison would match them.
    EXPECT_EQ(0, boxes->IndexOf(vo::Box(vo::corlib::Single(), &payload)));
    int32_t bitsOfNaN = static_cast<int32_t>(otherBits);
    // An Int32 with the same bits is another value.
    EXPECT_EQ(-1, boxes->IndexOf(vo::Box(vo::corlib::Int32(), &bitsOfNaN)));
}

TEST_F(VoCollectionKeys, ValueTypeKeysCompareThroughTheirEqualsElseTheirBytes)
{
    auto* cells = vo::Dictionary<KeyCell_v, int32_t>::New();
    cells->Set(KeyCell_v{2, 100}, 1);
    // Same cell with another tag, so it overwrites the first entry. Two entries remain, and the
    // lookup with tag 999 below returns 2.
    cells->Set(KeyCell_v{2, 200}, 2);
    cells->Set(KeyCell_v{3, 100}, 3);
    EXPECT_EQ(2, cells->Count());
    EXPECT_EQ(2, cells->Get(KeyCell_v{2, 999}));
    auto* cellList = vo::List<KeyCell_v>::New();
    cellList->Add(KeyCell_v{5, 1});
    EXPECT_EQ(0, cellList->IndexOf(KeyCell_v{5, 2}));
    // Boxed, through object.
    auto* boxedCells = vo::HashSet<vo::Vo2ZozObject*>::New();
    KeyCell_v one{7, 1};
    KeyCell_v two{7, 2};
    // The boxes differ both as objects and in their tag bytes; only the override, comparing 7 with
    // 7, makes the second Add return false.
    EXPECT_TRUE(boxedCells->Add(vo::Box(KeyCell_v::vo_Class(), &one)));
    EXPECT_FALSE(boxedCells->Add(vo::Box(KeyCell_v::vo_Class(), &two)));

    auto* bits = vo::HashSet<KeyBits_v>::New();
    EXPECT_TRUE(bits->Add(KeyBits_v{1, 2}));
    EXPECT_FALSE(bits->Add(KeyBits_v{1, 2}));
    // The same two numbers in the other order are different bytes, hence a new item.
    EXPECT_TRUE(bits->Add(KeyBits_v{2, 1}));
    auto* boxedBits = vo::List<vo::Vo2ZozObject*>::New();
    // KeyBits_v and KeyCell_v both consist of two int32_t fields, which lets this one variable be
    // boxed under either class below.
    KeyBits_v b{4, 4};
    boxedBits->Add(vo::Box(KeyBits_v::vo_Class(), &b));
    EXPECT_EQ(0, boxedBits->IndexOf(vo::Box(KeyBits_v::vo_Class(), &b)));
    // The same bytes of another class are another value.
    EXPECT_EQ(-1, boxedBits->IndexOf(vo::Box(KeyCell_v::vo_Class(), &b)));
}

TEST_F(VoCollectionKeys, HashSetEnumeratesInInsertionOrderAcrossRemovalsAndGrowth)
{
    // The enumerator starts before the first item, so Current is read only after MoveNext has
    // returned true.
    auto order = [](vo::HashSet<int32_t>* set) {
        std::vector<int32_t> seen;
        for (auto it = set->Begin(); it.MoveNext();)
            seen.push_back(it.Current());
        return seen;
    };
    auto* set = vo::HashSet<int32_t>::New();
    for (int32_t v : {5, 1, 9, 3, 7})
        EXPECT_TRUE(set->Add(v));
    EXPECT_FALSE(set->Add(9));
    EXPECT_TRUE(set->Remove(1));
    EXPECT_FALSE(set->Remove(1));
    EXPECT_TRUE(set->Remove(7));
    // A later item goes last, never into a removed one's place.
    EXPECT_TRUE(set->Add(1));
    // Removing 1 and 7 from 5, 1, 9, 3, 7 leaves 5, 9, 3, and the new 1 goes to the end. The
    // refused second Add of 9 did not move it.
    EXPECT_EQ((std::vector<int32_t>{5, 9, 3, 1}), order(set));

    // Against an ordered model, through growth and compaction.
    std::mt19937 rng(17);
    // Holds the expected order by construction: erase keeps the order of the rest and push_back
    // appends. With values limited to 0 to 699 it never exceeds 700 items, so adds and removals
    // both keep meeting present and absent values.
    std::vector<int32_t> model;
    auto* big = vo::HashSet<int32_t>::New();
    for (int step = 0; step < 20000; ++step)
    {
        int32_t v = static_cast<int32_t>(rng() % 700);
        auto at = std::find(model.begin(), model.end(), v);
        if (rng() % 3 == 0)
        {
            // Stops at the first disagreement, because once the set and the model differ every
            // later step would be checked against a wrong state.
            ASSERT_EQ(at != model.end(), big->Remove(v));
            if (at != model.end())
                model.erase(at);
        }
        else
        {
            ASSERT_EQ(at == model.end(), big->Add(v));
            if (at == model.end())
                model.push_back(v);
        }
        ASSERT_EQ(static_cast<int32_t>(model.size()), big->Count());
    }
    std::vector<int32_t> seen;
    for (auto it = big->Begin(); it.MoveNext();)
        seen.push_back(it.Current());
    EXPECT_EQ(model, seen);
    // Goes through every value that could have been drawn, so absent ones are checked as well as
    // present ones.
    for (int32_t v = 0; v < 700; ++v)
        ASSERT_EQ(std::find(model.begin(), model.end(), v) != model.end(), big->Contains(v));
    big->Clear();
    EXPECT_EQ(0, big->Count());
    // model[0] was in the set until Clear; the 0 only avoids indexing an empty model.
    EXPECT_FALSE(big->Contains(model.empty() ? 0 : model[0]));
}

TEST_F(VoCollectionKeys, HashSetAndStackKeepReferencesThatOnlyTheyHoldUnderCollectorStress)
{
    // Switched on before the collections exist, so their creation and growth run under stress too.
    vo::SetGCStressMode(true);
    auto* set = vo::HashSet<vo::Vo2ZozString*>::New();
    auto* stack = vo::Stack<vo::Vo2ZozString*>::New();
    for (int32_t i = 0; i < 40; ++i)
    {
        // No local variable holds the new string. Once Add returns, the set has the only lasting
        // reference, so reading the text back later shows that the set kept it alive.
        set->Add(vo::StringNew(("s" + std::to_string(i)).c_str()));
        stack->Push(vo::StringNew(("p" + std::to_string(i)).c_str()));
    }
    EXPECT_TRUE(set->Remove(vo::StringNew("s10")));
    // A new string with the same text as a stored one, so the set refuses it and the count stays
    // as it was.
    EXPECT_FALSE(set->Add(vo::StringNew("s20")));
    EXPECT_EQ("p39", votesting::Utf8(stack->Pop()));
    vo::SetGCStressMode(false);
    std::vector<std::string> seen;
    for (auto it = set->Begin(); it.MoveNext();)
        seen.push_back(votesting::Utf8(it.Current()));
    // Forty added, s10 removed and the second s20 refused leaves 39. A fatal check, because the
    // lines below index into the vector.
    ASSERT_EQ(39u, seen.size());
    EXPECT_EQ("s9", seen[9]);
    // The removal closes up in the enumeration: s9 stays at index 9 and s11 moves from 11 to 10.
    EXPECT_EQ("s11", seen[10]);
    // Pop took p39, so p38 is now on top; p0 below is the very first push, at the bottom.
    EXPECT_EQ("p38", votesting::Utf8(stack->Peek()));
    EXPECT_TRUE(stack->Contains(vo::StringNew("p0")));
}

TEST_F(VoCollectionKeys, StackIsLastInFirstOutAndRefusesAnEmptyPopOrPeek)
{
    auto* stack = vo::Stack<int32_t>::New();
    EXPECT_EQ("System.InvalidOperationException: Stack empty.", votesting::Raised([&] { stack->Pop(); }));
    EXPECT_EQ("System.InvalidOperationException: Stack empty.", votesting::Raised([&] { stack->Peek(); }));
    for (int32_t i = 1; i <= 9; ++i)
        stack->Push(i);
    EXPECT_EQ(9, stack->Count());
    EXPECT_EQ(9, stack->Peek());
    EXPECT_EQ(9, stack->Pop());
    EXPECT_EQ(8, stack->Pop());
    EXPECT_TRUE(stack->Contains(1));
    EXPECT_FALSE(stack->Contains(9));
    std::vector<int32_t> seen;
    for (auto it = stack->Begin(); it.MoveNext();)
        seen.push_back(it.Current());
    // Enumeration runs from the top down, the order in which Pop would return the items; 9 and 8
    // are already gone.
    EXPECT_EQ((std::vector<int32_t>{7, 6, 5, 4, 3, 2, 1}), seen);
    stack->Clear();
    EXPECT_EQ(0, stack->Count());
    EXPECT_EQ("System.InvalidOperationException: Stack empty.", votesting::Raised([&] { stack->Pop(); }));
    auto* fresh = vo::Stack<int32_t>::New();
    // Zero is the value a blank slot would hold, so a search that ran past the count could find it
    // by mistake.
    EXPECT_FALSE(fresh->Contains(0));
    EXPECT_FALSE(fresh->Begin().MoveNext());
}

TEST_F(VoCollectionKeys, EveryCollectionRefusesToGoOnAfterAChangeDuringEnumeration)
{
    // Each case: a collection of three items, an enumerator that has read
    // one, a change; the next MoveNext must raise. The control cases make
    // no change and read to the end.
    struct Case
    {
        const char* name;
        std::function<void()> run;
    };
    // Returns a closure that runs later from the table, so it captures the change by value; the
    // parameter itself is gone once this lambda returns.
    auto listCase = [](std::function<void(vo::List<int32_t>*)> change) {
        return [change] {
            auto* list = vo::List<int32_t>::New();
            for (int32_t v : {1, 2, 3})
                list->Add(v);
            // Begin and the first MoveNext must come before the change, since the enumeration has
            // to be under way when the collection is altered.
            auto it = list->Begin();
            it.MoveNext();
            change(list);
            // The result is ignored; what counts is whether this call raises.
            it.MoveNext();
        };
    };
    // Each key equals its value, so key 3 is present for the removal, key 1 for the replacement,
    // and key 4 is new.
    auto dictionaryCase = [](std::function<void(vo::Dictionary<int32_t, int32_t>*)> change) {
        return [change] {
            auto* d = vo::Dictionary<int32_t, int32_t>::New();
            for (int32_t v : {1, 2, 3})
                d->Add(v, v);
            auto it = d->Begin();
            it.MoveNext();
            change(d);
            it.MoveNext();
        };
    };
    auto setCase = [](std::function<void(vo::HashSet<int32_t>*)> change) {
        return [change] {
            auto* set = vo::HashSet<int32_t>::New();
            for (int32_t v : {1, 2, 3})
                set->Add(v);
            auto it = set->Begin();
            it.MoveNext();
            change(set);
            it.MoveNext();
        };
    };
    auto stackCase = [](std::function<void(vo::Stack<int32_t>*)> change) {
        return [change] {
            auto* stack = vo::Stack<int32_t>::New();
            for (int32_t v : {1, 2, 3})
                stack->Push(v);
            auto it = stack->Begin();
            it.MoveNext();
            change(stack);
            it.MoveNext();
        };
    };
    // Some of these changes are easy to overlook: the sort leaves 1, 2, 3 in the same order, the
    // replacement keeps the count at 3, and the removals at index 2 and of key 3 touch items not
    // yet read. Each must still stop the enumeration.
    const Case changed[] = {
        {"list add", listCase([](auto* l) { l->Add(4); })},
        {"list remove at", listCase([](auto* l) { l->RemoveAt(2); })},
        {"list insert", listCase([](auto* l) { l->Insert(0, 0); })},
        {"list clear", listCase([](auto* l) { l->Clear(); })},
        {"list sort", listCase([](auto* l) { l->SortBy([](int32_t a, int32_t b) { return a - b; }); })},
        {"dictionary add", dictionaryCase([](auto* d) { d->Add(4, 4); })},
        {"dictionary replace", dictionaryCase([](auto* d) { d->Set(1, 9); })},
        {"dictionary remove", dictionaryCase([](auto* d) { d->Remove(3); })},
        {"dictionary clear", dictionaryCase([](auto* d) { d->Clear(); })},
        {"set add", setCase([](auto* s) { s->Add(4); })},
        {"set remove", setCase([](auto* s) { s->Remove(3); })},
        {"set clear", setCase([](auto* s) { s->Clear(); })},
        {"stack push", stackCase([](auto* s) { s->Push(4); })},
        {"stack pop", stackCase([](auto* s) { s->Pop(); })},
        {"stack clear", stackCase([](auto* s) { s->Clear(); })},
    };
    for (const Case& c : changed)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kChangedWhileEnumerating, votesting::Raised(c.run));
    }
    // Here the change either only reads or is refused: 2 is already in the set and 7 never was.
    // Calls like these must not end a running enumeration.
    const Case unchanged[] = {
        {"list read", listCase([](auto* l) { (void)l->IndexOf(2); })},
        {"dictionary read", dictionaryCase([](auto* d) { (void)d->ContainsKey(2); })},
        {"set add of a present item", setCase([](auto* s) { s->Add(2); })},
        {"set remove of an absent item", setCase([](auto* s) { s->Remove(7); })},
        {"stack peek", stackCase([](auto* s) { (void)s->Peek(); })},
    };
    for (const Case& c : unchanged)
    {
        SCOPED_TRACE(c.name);
        // Raised returns an empty text when nothing was raised.
        EXPECT_EQ("", votesting::Raised(c.run));
    }
}
} // namespace
