// List`1.Sort: the order of proper comparisons against std::sort, and the
// bounds, termination and permutation it keeps whatever the comparison does
// (random answers, exceptions, changes to the list), through the
// Comparison`1 delegate and the C++ form.
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr const char* kSortAssembly = "ListSortTests.dll";

// The comparisons below are static methods that receive only the two items, so whatever else they
// need reaches them through these globals, which a test sets before it sorts.
std::mt19937 g_SortNoise;
int32_t g_SortCallsLeft = 0;
vo::List<int32_t>* g_SortVictim = nullptr;

// Items with a key and an identity, to see where equal keys went.
VO_MANAGED_CLASS(SortRanked, vo::Object_o, kSortAssembly, "SortTests", vo::kClassPublic,
    FIELD(Public, int32_t, m_Key),
    FIELD(Public, int32_t, m_Id));
VO_DEFINE_TYPE(SortRanked_o);

// Comparisons as managed static methods, so that a delegate can be made from them by name;
// IntOrder looks up the int32_t ones.
VO_MANAGED_CLASS(SortOrders, vo::Object_o, kSortAssembly, "SortTests", vo::kClassPublic,
    STATIC_METHOD(Public, int32_t, Ascending, (int32_t a, int32_t b)),
    STATIC_METHOD(Public, int32_t, Noise, (int32_t a, int32_t b)),
    STATIC_METHOD(Public, int32_t, ThrowsLater, (int32_t a, int32_t b)),
    STATIC_METHOD(Public, int32_t, GrowsTheList, (int32_t a, int32_t b)),
    STATIC_METHOD(Public, int32_t, ByKey, (SortRanked_o* a, SortRanked_o* b)));
VO_DEFINE_TYPE(SortOrders_o);

int32_t SortOrders_o::Ascending(int32_t a, int32_t b)
{
    // Comparing instead of subtracting keeps the answer right for operands far apart, where a - b
    // would overflow.
    return a < b ? -1 : (a > b ? 1 : 0);
}
int32_t SortOrders_o::Noise(int32_t, int32_t)
{
    // The remainder 0, 1 or 2 becomes -1, 0 or 1. The cast comes before the subtraction because
    // the generator's result is unsigned and 0 - 1 would wrap.
    return static_cast<int32_t>(g_SortNoise() % 3) - 1;
}
int32_t SortOrders_o::ThrowsLater(int32_t a, int32_t b)
{
    // The count drops before the test, so a budget of 0 raises on the first comparison and a
    // budget of 5 gives five answers and raises on the sixth.
    if (--g_SortCallsLeft < 0)
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "comparison gave up"));
    return Ascending(a, b);
}
int32_t SortOrders_o::GrowsTheList(int32_t, int32_t)
{
    // Items go in past the sorted count, and the list soon moves to larger
    // items arrays.
    g_SortVictim->Add(-1);
    return static_cast<int32_t>(g_SortNoise() % 3) - 1;
}
int32_t SortOrders_o::ByKey(SortRanked_o* a, SortRanked_o* b)
{
    return Ascending(a->m_Key, b->m_Key);
}

class VoListSort : public testing::Test
{
protected:
    void SetUp() override
    {
        vo::Initialize();
        vo::RegisterAssemblyClasses(kSortAssembly);
        // Reseeding before each test keeps its noise the same whichever tests ran earlier.
        g_SortNoise.seed(20261230);
    }
    // Turns stress off even when a test is left before its own call that does so.
    void TearDown() override { vo::SetGCStressMode(false); }

    static vo::Comparison<int32_t>* IntOrder(const char* name)
    {
        // The target is null because the methods are static; the 2 is the parameter count that the
        // lookup matches along with the name.
        return vo::Comparison<int32_t>::New(nullptr, vo::ClassGetMethod(SortOrders_o::vo_Class(), name, 2));
    }
    static vo::List<int32_t>* ListOf(const std::vector<int32_t>& items)
    {
        auto* list = vo::List<int32_t>::New();
        for (int32_t v : items)
            list->Add(v);
        return list;
    }
    static std::vector<int32_t> Items(vo::List<int32_t>* list)
    {
        // A list that never had an item has a null items array. Otherwise the copy stops at Count,
        // not at the capacity: three items sit in an array of four slots, and the fourth is left
        // out.
        return list->_items == nullptr ? std::vector<int32_t>()
                                       : std::vector<int32_t>(list->_items->Data(), list->_items->Data() + list->Count());
    }
    // Takes its vector by value, so the caller's copy keeps its order. Applied to one side it
    // gives the expected order; applied to both sides it checks only that the same items are
    // present, duplicates included.
    static std::vector<int32_t> Sorted(std::vector<int32_t> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }
};

enum class SortShape
{
    kRandom,
    kSorted,
    kReversed,
    kAllEqual,
    // Few distinct keys: long runs of equal items.
    kFewKeys,
    // Ascending then descending: a bad case for a middle pivot.
    kOrganPipe,
};

std::vector<int32_t> ShapedInput(SortShape shape, int32_t n, std::mt19937& rng)
{
    std::vector<int32_t> v(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
    {
        switch (shape)
        {
        // The range is -500000 to 500002, so negative keys occur as well.
        case SortShape::kRandom: v[i] = static_cast<int32_t>(rng() % 1000003) - 500000; break;
        case SortShape::kSorted: v[i] = i; break;
        case SortShape::kReversed: v[i] = n - i; break;
        case SortShape::kAllEqual: v[i] = 7; break;
        case SortShape::kFewKeys: v[i] = static_cast<int32_t>(rng() % 3); break;
        // For n = 6 this gives 0, 1, 2, 3, 2, 1.
        case SortShape::kOrganPipe: v[i] = i < n / 2 ? i : n - i; break;
        }
    }
    return v;
}

TEST_F(VoListSort, ProperComparisonsGiveStdSortsOrderForEverySizeAndShape)
{
    // Size 0 leaves the items array null and size 1 fails the count > 1 check in SortBy, so
    // neither calls the comparison.
    const int32_t sizes[] = {0, 1, 2, 3, 4, 15, 16, 17, 18, 100, 1000, 10000};
    const SortShape shapes[] = {SortShape::kRandom,   SortShape::kSorted,  SortShape::kReversed,
                                SortShape::kAllEqual, SortShape::kFewKeys, SortShape::kOrganPipe};
    vo::Comparison<int32_t>* ascending = IntOrder("Ascending");
    std::mt19937 rng(5);
    for (int32_t n : sizes)
        for (SortShape shape : shapes)
        {
            SCOPED_TRACE("size " + std::to_string(n) + " shape " + std::to_string(static_cast<int>(shape)));
            std::vector<int32_t> input = ShapedInput(shape, n, rng);
            vo::List<int32_t>* byDelegate = ListOf(input);
            byDelegate->Sort(ascending);
            // An exact match is possible although the sort is unstable, because equal integers
            // can't be told apart.
            EXPECT_EQ(Sorted(input), Items(byDelegate));

            // The C++ form, descending.
            vo::List<int32_t>* byLambda = ListOf(input);
            byLambda->SortBy([](int32_t a, int32_t b) { return a > b ? -1 : (a < b ? 1 : 0); });
            std::vector<int32_t> descending = Sorted(input);
            std::reverse(descending.begin(), descending.end());
            EXPECT_EQ(descending, Items(byLambda));
        }
}

TEST_F(VoListSort, RandomAnswersOverTenThousandItemsEndWithAPermutation)
{
    std::mt19937 rng(11);
    std::vector<int32_t> input = ShapedInput(SortShape::kRandom, 10000, rng);
    for (int pass = 0; pass < 3; ++pass)
    {
        // Each pass starts from the same input, but the noise generator runs on, so the comparison
        // answers differently each time.
        vo::List<int32_t>* list = ListOf(input);
        list->Sort(IntOrder("Noise"));
        EXPECT_EQ(10000, list->Count());
        EXPECT_EQ(Sorted(input), Sorted(Items(list)));
    }
    // Equal keys answered as anything, and a comparison that says every pair
    // is out of order.
    struct Case
    {
        const char* name;
        int32_t (*compare)(int32_t, int32_t);
    };
    // These contradict themselves: the non-transitive one answers -1 for (1, 2) and for (2, 1),
    // and 1 for an item against itself. The extreme one never answers 0 and returns INT32_MIN,
    // which can't be negated in 32 bits.
    const Case cases[] = {
        {"always less", [](int32_t, int32_t) { return -1; }},
        {"always greater", [](int32_t, int32_t) { return 1; }},
        {"non-transitive", [](int32_t a, int32_t b) { return ((a ^ b) & 1) != 0 ? -1 : 1; }},
        {"extreme values", [](int32_t a, int32_t b) { return a < b ? INT32_MIN : INT32_MAX; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (SortShape shape : {SortShape::kRandom, SortShape::kAllEqual, SortShape::kSorted})
        {
            std::vector<int32_t> shaped = ShapedInput(shape, 10000, rng);
            vo::List<int32_t>* list = ListOf(shaped);
            list->SortBy(c.compare);
            // No order is defined for such comparisons, so only the set of items is checked.
            EXPECT_EQ(Sorted(shaped), Sorted(Items(list)));
        }
    }
}

TEST_F(VoListSort, AThrowingComparisonLeavesAPermutationAndTheExceptionGoesOn)
{
    std::mt19937 rng(3);
    // Every budget has to run out before the sort ends, or nothing is raised. Ordering 2000 random
    // items takes roughly 19000 comparisons at least, well above 5000.
    for (int32_t calls : {0, 1, 5, 40, 300, 5000})
    {
        SCOPED_TRACE(calls);
        std::vector<int32_t> input = ShapedInput(SortShape::kRandom, 2000, rng);
        vo::List<int32_t>* list = ListOf(input);
        g_SortCallsLeft = calls;
        EXPECT_EQ("System.InvalidOperationException: comparison gave up",
                  votesting::Raised([&] { list->Sort(IntOrder("ThrowsLater")); }));
        // Shows that an item the sort had lifted out of the array when the exception came was
        // neither lost nor doubled.
        EXPECT_EQ(Sorted(input), Sorted(Items(list)));
    }
}

TEST_F(VoListSort, AComparisonChangingTheListTouchesOnlyTheItemsItStartedWith)
{
    std::mt19937 rng(4);
    std::vector<int32_t> input = ShapedInput(SortShape::kRandom, 3000, rng);
    vo::List<int32_t>* list = ListOf(input);
    // Taken before the sort, because Add replaces list->_items once the array is full. Doubling
    // from 4, the 3000 items sit in 4096 slots, so the first 1096 additions land in this same
    // array behind them and the next one moves the list to a new array.
    vo::Array<int32_t>* sorted = list->_items;
    g_SortVictim = list;
    list->Sort(IntOrder("GrowsTheList"));
    g_SortVictim = nullptr;
    // The array the sort began with holds a permutation of the input.
    std::vector<int32_t> first(sorted->Data(), sorted->Data() + input.size());
    // The length comes from the input, as the list's own count has grown by one for each
    // comparison.
    EXPECT_EQ(Sorted(input), Sorted(first));
}

TEST_F(VoListSort, ANullComparisonRaisesAndSortingChangesTheVersion)
{
    vo::List<int32_t>* list = ListOf({3, 1, 2});
    EXPECT_EQ("System.ArgumentNullException: Value cannot be null.\nParameter name: comparison",
              votesting::Raised([&] { list->Sort(nullptr); }));
    // Sort checks for null before it touches anything, so the items stay in their first order.
    EXPECT_EQ((std::vector<int32_t>{3, 1, 2}), Items(list));
    const int32_t version = list->_version;
    list->Sort(IntOrder("Ascending"));
    // The changed version is what makes an enumerator begun before the sort raise on its next
    // MoveNext.
    EXPECT_NE(version, list->_version);
    // An empty list has no items array at all.
    vo::List<int32_t>* empty = vo::List<int32_t>::New();
    empty->Sort(IntOrder("Ascending"));
    EXPECT_EQ(0, empty->Count());
}

TEST_F(VoListSort, ReferencesHeldOnlyByTheListSurviveASortUnderCollectorStress)
{
    // Stress is on before the first allocation, so creating the items, growing the list and making
    // the delegate all run under it, not just the sort.
    vo::SetGCStressMode(true);
    auto* list = vo::List<SortRanked_o*>::New();
    std::mt19937 rng(8);
    std::vector<int32_t> keys;
    for (int32_t i = 0; i < 60; ++i)
    {
        auto* item = vo::New<SortRanked_o>();
        // Sixty items share ten possible keys, so equal keys are certain, while m_Id stays unique
        // to each item.
        item->m_Key = static_cast<int32_t>(rng() % 10);
        item->m_Id = i;
        keys.push_back(item->m_Key);
        list->Add(item);
    }
    list->Sort(vo::Comparison<SortRanked_o*>::New(nullptr, vo::ClassGetMethod(SortOrders_o::vo_Class(), "ByKey", 2)));
    vo::SetGCStressMode(false);
    std::vector<int32_t> sortedKeys;
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        SortRanked_o* item = list->At(i);
        // The class is checked before the fields are read, and ASSERT ends the test here, since
        // the key and id of anything but a SortRanked_o would mean nothing.
        ASSERT_EQ(SortRanked_o::vo_Class(), item->klass);
        sortedKeys.push_back(item->m_Key);
        ids.push_back(item->m_Id);
    }
    EXPECT_EQ(Sorted(keys), sortedKeys);
    // The unstable sort may leave equal keys in any order, so the ids are sorted first; finding 0
    // to 59 once each proves that no item was lost or repeated.
    std::sort(ids.begin(), ids.end());
    for (int32_t i = 0; i < 60; ++i)
        EXPECT_EQ(i, ids[i]);
}
} // namespace
