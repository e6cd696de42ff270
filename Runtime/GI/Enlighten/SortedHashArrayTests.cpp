// The glue's hash-keyed containers against a std::set model under random
// operations (small key ranges, so that duplicates, removals of present and
// absent keys and equal sets come up often), and the order, deduplication,
// removal, content-hash and Diff cases worked out by hand.
#include "Runtime/GI/Enlighten/SortedHashArray.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <set>
#include <vector>

namespace
{
Hash128 SortedHashTestKey(uint64_t first, uint64_t second)
{
    Hash128 key;
    key.hashData.u64[0] = first;
    key.hashData.u64[1] = second;
    return key;
}

typedef std::set<Hash128, Hash128Less> SortedHashModel;

// The array is not const because Sort may reorder and shorten it. The size is asserted first so
// that the loop can't index past the end; a failed ASSERT leaves this helper only, not the test
// that called it.
void ExpectSortedHashArrayMatches(SortedHashKeyArray& array, const SortedHashModel& model)
{
    array.Sort();
    ASSERT_EQ(array.size(), model.size());
    size_t i = 0;
    for (const Hash128& key : model)
        EXPECT_EQ(array[i++], key) << "element " << i - 1;
}

TEST(SortedHashArray, OrdersByUnsignedWordsAndKeepsOneOfEachKey)
{
    SortedHashKeyArray array;
    // As signed numbers the first word of high would be negative and sort in front. low is the
    // largest key below high, so the two are neighbours in the unsigned order.
    const Hash128 high = SortedHashTestKey(0x8000000000000000ull, 0);
    const Hash128 low = SortedHashTestKey(0x7FFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull);
    const Hash128 lowSecond = SortedHashTestKey(1, 0x8000000000000000ull);
    const Hash128 lowFirst = SortedHashTestKey(1, 2);
    // Three equal adds and three single ones make six elements, of which Sort keeps four.
    for (int i = 0; i < 3; ++i)
        array.Add(high);
    array.Add(lowSecond);
    array.Add(low);
    array.Add(lowFirst);
    EXPECT_TRUE(array.NeedsSort());
    array.Sort();
    EXPECT_FALSE(array.NeedsSort());
    ASSERT_EQ(array.size(), 4u) << "three adds of one key leave one";
    EXPECT_EQ(array[0], lowFirst);
    EXPECT_EQ(array[1], lowSecond) << "the second word's top bit orders it after";
    EXPECT_EQ(array[2], low);
    EXPECT_EQ(array[3], high) << "a first word with the top bit comes last";

    // The value parts ride with their keys.
    SortedHashArray<SortedHashWordEntry> words;
    // The reference from Add is written at once, since a later Add may move the storage.
    words.Add(high).value = 3;
    words.Add(lowFirst).value = 1;
    ASSERT_NE(words.Find(high), words.end());
    EXPECT_EQ(words.Find(high)->value, 3u);
    // The lower bound of lowSecond is the element of high, not the end, so this passes only
    // because Find also compares the keys.
    EXPECT_EQ(words.Find(lowSecond), words.end());
    SortedHashArray<SortedHashPairEntry> pairs;
    pairs.Add(low).value = lowFirst;
    EXPECT_EQ(pairs.Find(low)->value, lowFirst);
}

TEST(SortedHashArray, RemovalAndContentHash)
{
    const Hash128 a = SortedHashTestKey(1, 1), b = SortedHashTestKey(2, 2);
    SortedHashKeyArray array;
    EXPECT_FALSE(array.GetContentHash().IsValid()) << "never changed";
    array.Add(a);
    const Hash128 one = array.GetContentHash();
    EXPECT_TRUE(one.IsValid());
    array.Remove(b);
    EXPECT_EQ(array.size(), 1u) << "an absent key changes nothing";
    // Removing the sole element takes the branch that pops without copying the last element over
    // it.
    array.Remove(a);
    EXPECT_TRUE(array.empty());
    EXPECT_FALSE(array.GetContentHash().IsValid()) << "an empty array hashes to zero";

    // The hash is SpookyHash over the keys in order, chained from zero seeds.
    array.Add(b);
    array.Add(a);
    // The two seeds carry the state from key to key, so the order counts: a is hashed before b
    // although b was added first.
    uint64_t s1 = 0, s2 = 0;
    SpookyHash::Hash128(&a, 16, &s1, &s2);
    SpookyHash::Hash128(&b, 16, &s1, &s2);
    const Hash128 hash = array.GetContentHash();
    EXPECT_EQ(hash.hashData.u64[0], s1);
    EXPECT_EQ(hash.hashData.u64[1], s2);
    SortedHashKeyArray other;
    // The second a must be gone before hashing, or the three keys would give another hash than the
    // two.
    const Hash128 keys[] = {a, b, a};
    other.Assign(keys, 3);
    EXPECT_EQ(other.GetContentHash(), hash) << "the same set in another order";
}

TEST(SortedHashArray, DiffWritesAddedAndRemovedInOrder)
{
    const Hash128 a = SortedHashTestKey(1, 0), b = SortedHashTestKey(2, 0), c = SortedHashTestKey(3, 0);
    SortedHashKeyArray mine, theirs, same;
    // Both lists are in descending order, so the merge works only after sorting. Key 2 is common;
    // 1 is only in mine and 3 only in theirs, which makes two differences.
    const Hash128 ab[] = {b, a}, bc[] = {c, b};
    mine.Assign(ab, 2);
    theirs.Assign(bc, 2);
    same.Assign(ab, 2);
    SortedHashDiffResult result;
    EXPECT_EQ(SortedHashDiff(mine, theirs, result), 2u);
    ASSERT_EQ(result.added.size(), 1u);
    ASSERT_EQ(result.removed.size(), 1u);
    EXPECT_EQ(result.added[0], c);
    EXPECT_EQ(result.removed[0], a);
    SortedHashDiffResult none;
    EXPECT_EQ(SortedHashDiff(mine, same, none), 0u);
    EXPECT_TRUE(none.added.empty() && none.removed.empty());
}

TEST(SortedHashArray, RandomOperationsMatchASetModel)
{
    // A fixed seed repeats the same sequence on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937_64 random(162);
    std::uniform_int_distribution<int> op(0, 9);
    // 13 low values, with or without the top bit, and 3 second words give 78 possible keys, few
    // enough for 3000 steps to hit the same ones again and again.
    std::uniform_int_distribution<uint64_t> word(0, 12);
    auto randomKey = [&] {
        // Both halves of the word range, to exercise the unsigned order.
        const uint64_t first = word(random) | ((word(random) & 1) << 63);
        return SortedHashTestKey(first, word(random) % 3);
    };
    SortedHashKeyArray array, other;
    SortedHashModel model, otherModel;
    for (int step = 0; step < 3000; ++step)
    {
        const Hash128 key = randomKey();
        switch (op(random))
        {
        // Adds outnumber removals three to two here, while the other array gets one of each in ten
        // steps, so the sets have different sizes most of the time.
        case 0: case 1: case 2:
            array.Add(key);
            model.insert(key);
            break;
        case 3: case 4:
            array.Remove(key);
            model.erase(key);
            break;
        case 5:
            other.Add(key);
            otherModel.insert(key);
            break;
        case 6:
            other.Remove(key);
            otherModel.erase(key);
            break;
        case 7:
            EXPECT_EQ(array.Find(key) != array.end(), model.count(key) == 1);
            break;
        default:
        {
            SortedHashDiffResult result;
            const size_t written = SortedHashDiff(array, other, result);
            std::vector<Hash128> added, removed;
            // set_difference needs both ranges sorted by the comparator it is given, which the
            // models are. Added is what other has and array lacks; the second call swaps the
            // models for removed.
            std::set_difference(otherModel.begin(), otherModel.end(), model.begin(), model.end(),
                                std::back_inserter(added), Hash128Less());
            std::set_difference(model.begin(), model.end(), otherModel.begin(), otherModel.end(),
                                std::back_inserter(removed), Hash128Less());
            EXPECT_EQ(written, added.size() + removed.size());
            EXPECT_EQ(std::vector<Hash128>(result.added.begin(), result.added.end()), added);
            EXPECT_EQ(std::vector<Hash128>(result.removed.begin(), result.removed.end()), removed);
            // This checks both directions: equal sets must hash alike however they were built, and
            // different sets must not.
            EXPECT_EQ(array.GetContentHash() == other.GetContentHash(), model == otherModel);
            break;
        }
        }
        // Twelve full comparisons, at steps 0 to 2750; between them the array may stay unsorted
        // over several operations.
        if (step % 250 == 0)
            ExpectSortedHashArrayMatches(array, model);
    }
    ExpectSortedHashArrayMatches(array, model);
    ExpectSortedHashArrayMatches(other, otherModel);
}

TEST(SortedHashVector, StaysInOrderWithoutDuplicates)
{
    std::mt19937_64 random(7);
    std::uniform_int_distribution<uint64_t> word(0, 40);
    SortedHashVector vector;
    SortedHashModel model;
    for (int step = 0; step < 2000; ++step)
    {
        // Shifted by 58, the values 0 to 40 lose no bits, and those from 32 up set the top bit, so
        // the unsigned order is tested here too.
        const Hash128 key = SortedHashTestKey(word(random) << 58, word(random));
        // Two steps insert for each one that erases, so the vector gets filled while erasures meet
        // both present and absent keys.
        if (step % 3 == 2)
            EXPECT_EQ(vector.Erase(key), model.erase(key) == 1);
        else
        {
            const size_t before = vector.size();
            // The returned pointer is read before the next change to the vector, which may move
            // the elements.
            const std::pair<Hash128*, bool> inserted = vector.Insert(key);
            const bool fresh = model.insert(key).second;
            EXPECT_EQ(inserted.second, fresh);
            EXPECT_EQ(*inserted.first, key);
            EXPECT_EQ(vector.size(), before + (fresh ? 1 : 0)) << "a present key leaves the size";
        }
    }
    ASSERT_EQ(vector.size(), model.size());
    size_t i = 0;
    for (const Hash128& key : model)
        EXPECT_EQ(vector[i++], key);

    SortedHashMap<int> map;
    EXPECT_TRUE(map.emplace(SortedHashTestKey(1, 1), 5).second);
    EXPECT_FALSE(map.emplace(SortedHashTestKey(1, 1), 6).second);
    EXPECT_EQ(map.at(SortedHashTestKey(1, 1)), 5) << "an existing key keeps its value";
}
} // namespace
