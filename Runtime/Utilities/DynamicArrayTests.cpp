/*
 * Runs dynamic_array through its growth rule, borrowed storage, alignment, refused sizes, element
 * lifetimes and label-dependent moves, then replays random operations on it and on a std::vector
 * and compares the two after each step. Plain ints exercise the block-copy paths, while Tracked
 * exercises the paths that construct, move and destroy elements one by one. Tracked keeps one
 * static count of live instances, so the tests that check it rely on every earlier Tracked being
 * gone, and expect zero again once their arrays are destroyed.
 */
#include "Runtime/Utilities/DynamicArray.h"

#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/CoreString.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

// An element with a constructor, a destructor and an owned pointer, which
// counts the live instances: a missed or doubled construction or destruction
// shows as a wrong count (and, under the sanitizer, as a leak or double free).
struct Tracked
{
    static int s_Live;
    // Null after the value has been moved out. The object still counts as live until its
    // destructor runs.
    int* value;

    Tracked() : value(new int(0)) { ++s_Live; }
    explicit Tracked(int v) : value(new int(v)) { ++s_Live; }
    Tracked(const Tracked& other) : value(Clone(other.value)) { ++s_Live; }
    Tracked(Tracked&& other) noexcept : value(other.value)
    {
        other.value = nullptr;
        ++s_Live;
    }
    Tracked& operator=(const Tracked& other)
    {
        // Without this check, self-assignment would delete the int and then clone from the freed
        // memory.
        if (this != &other)
        {
            delete value;
            value = Clone(other.value);
        }
        return *this;
    }
    // Neither assignment touches s_Live, since no object begins or ends here. The target may
    // itself be moved-from, in which case the delete acts on null and does nothing.
    Tracked& operator=(Tracked&& other) noexcept
    {
        if (this != &other)
        {
            delete value;
            value = other.value;
            other.value = nullptr;
        }
        return *this;
    }
    ~Tracked()
    {
        delete value;
        --s_Live;
    }
    int Get() const { return value != nullptr ? *value : -1; }
    // A moved-from element has no value, and copies of it have none either.
    static int* Clone(const int* v) { return v != nullptr ? new int(*v) : nullptr; }
};
int Tracked::s_Live = 0;

} // namespace

TEST(DynamicArray, DefaultsToTheDynamicArrayLabel)
{
    dynamic_array<int> plain;
    EXPECT_EQ(kMemDynamicArray, plain.get_memory_label());
    // Ownership is only the absence of the top capacity bit, so an array without any block also
    // reports that it owns its data.
    EXPECT_TRUE(plain.owns_data());
    EXPECT_EQ(nullptr, plain.data());
    dynamic_array<int> labelled(kMemTest);
    labelled.push_back(3);
    dynamic_array<int> copy(labelled);
    EXPECT_EQ(kMemTest, copy.get_memory_label());
    EXPECT_NE(labelled.data(), copy.data());
}

TEST(DynamicArray, ResizeUninitializedGrowthRule)
{
    struct Case
    {
        size_t capacity;
        size_t count;
        bool exact;
        size_t expected;
    };
    // From capacity 10, 11 is below twice the capacity and gives 20, while 25 is past it and is
    // taken as is. From capacity 0 every count is at least twice the capacity, so 1 gives 1 and 7
    // gives 7.
    const Case cases[] = {
        {10, 11, false, 20}, {10, 11, true, 11}, {10, 20, false, 20}, {10, 25, false, 25},
        {10, 5, false, 10},  {0, 1, false, 1},   {0, 7, false, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.capacity << " -> " << c.count << (c.exact ? " exact" : ""));
        dynamic_array<int> a;
        // A direct reserve allocates exactly the count asked for, which sets the starting
        // capacity. With 0 it returns at once and no block exists.
        a.reserve(c.capacity);
        a.resize_uninitialized(c.count, c.exact);
        EXPECT_EQ(c.count, a.size());
        EXPECT_EQ(c.expected, a.capacity());
    }
}

TEST(DynamicArray, StorageItDoesNotOwnIsNeverFreedAndCopiedBeforeGrowth)
{
    // A stack buffer: freeing it would fault under the sanitizer and corrupt
    // the heap otherwise.
    int buffer[4] = {1, 2, 3, 4};
    {
        dynamic_array<int> a;
        a.assign_external(buffer, 4);
        EXPECT_FALSE(a.owns_data());
        EXPECT_EQ(4u, a.capacity());
        EXPECT_EQ(buffer, a.data());
        // Writes straight through to the borrowed buffer, as the check after the scope confirms.
        a[1] = 20;
    }
    EXPECT_EQ(20, buffer[1]);

    dynamic_array<int> b(kMemTest);
    b.assign_external(buffer, buffer + 4);
    // The request has to exceed the borrowed capacity of 4. With 4 or less, reserve returns true
    // early and the array goes on borrowing.
    ASSERT_TRUE(b.reserve(8));
    EXPECT_TRUE(b.owns_data());
    EXPECT_EQ(8u, b.capacity());
    EXPECT_NE(buffer, b.data());
    EXPECT_EQ(kMemTest, b.get_memory_label());
    ASSERT_EQ(4u, b.size());
    EXPECT_EQ(1, b[0]);
    EXPECT_EQ(20, b[1]);
    EXPECT_EQ(4, b[3]);
    b[0] = 100;
    EXPECT_EQ(1, buffer[0]);

    // Growing by push_back takes a copy as well.
    dynamic_array<int> c;
    c.assign_external(buffer, 4);
    // The four borrowed elements fill the capacity, so this push asks for 5. That is less than
    // twice 4, hence the capacity of 8 below.
    c.push_back(5);
    EXPECT_TRUE(c.owns_data());
    EXPECT_EQ(5u, c.size());
    EXPECT_EQ(8u, c.capacity());
    EXPECT_EQ(4, c[3]);
    EXPECT_EQ(5, c[4]);

    // A copy of a borrowing array owns its copy; a move keeps the borrowing.
    dynamic_array<int> d;
    d.assign_external(buffer, 4);
    dynamic_array<int> copy(d);
    EXPECT_TRUE(copy.owns_data());
    EXPECT_NE(buffer, copy.data());
    // The move carries the capacity over with its top bit, so the new array still knows that the
    // buffer is not its own.
    dynamic_array<int> moved(std::move(d));
    EXPECT_FALSE(moved.owns_data());
    EXPECT_EQ(buffer, moved.data());
}

TEST(DynamicArray, HonoursTheElementAlignment)
{
    dynamic_array<float, 64> a;
    // A hundred pushes grow the block through 1, 2, 4 and so on up to 128, so the alignment is
    // checked after each reallocation too.
    for (int i = 0; i < 100; ++i)
    {
        a.push_back(static_cast<float>(i));
        ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(a.data()) % 64);
    }
}

TEST(DynamicArray, OversizedRequestsAreLoggedAndLoseNothing)
{
    LogCapture log;
    dynamic_array<int> a;
    a.push_back(7);
    a.push_back(8);
    // The largest size_t is at least twice the capacity, so it reaches reserve unchanged and is
    // refused there before any size in bytes is computed. This logs the first of the two errors
    // counted below.
    a.resize_uninitialized(static_cast<size_t>(-1));
    EXPECT_EQ(2u, a.size());
    EXPECT_FALSE(a.reserve(dynamic_array<int>::max_size() + 1));
    EXPECT_EQ(7, a[0]);
    EXPECT_EQ(8, a[1]);
    ASSERT_EQ(2u, log.Count());
    EXPECT_TRUE(log.Contains(LogType_Error, "exceed the largest array"));
}

TEST(DynamicArray, ElementsWithConstructorsLiveAndDieOnce)
{
    ASSERT_EQ(0, Tracked::s_Live);
    {
        dynamic_array<Tracked> a;
        for (int i = 0; i < 10; ++i)
            a.emplace_back(i);
        EXPECT_EQ(10, Tracked::s_Live);

        // Arguments that refer to the array's own elements survive growth.
        while (a.size() < a.capacity())
            a.emplace_back(-1);
        // The array is full at 16 here, so this push grows it to 32 while its argument lies in the
        // old block. The next push has room and leaves a[1] without a value.
        a.push_back(a[0]);
        a.push_back(std::move(a[1]));
        EXPECT_EQ(0, a[a.size() - 2].Get());
        EXPECT_EQ(1, a.back().Get());

        a.erase(a.begin() + 2, a.begin() + 4);
        EXPECT_EQ(4, a[2].Get());
        // The erase removed 2 and 3, so a[5] holds 7. Inserting it moves the emptied a[1] up to
        // index 2, which is why that one reads -1.
        a.insert(a.begin() + 1, a[5]);
        EXPECT_EQ(7, a[1].Get());
        EXPECT_EQ(-1, a[2].Get());
        // The default value is a temporary Tracked that dies at the end of this statement, so it
        // is not in the count of 3.
        a.resize_initialized(3);
        EXPECT_EQ(3, Tracked::s_Live);
        a.resize_initialized(6, Tracked(9));
        EXPECT_EQ(9, a[5].Get());
        a.pop_back();
        EXPECT_EQ(5, Tracked::s_Live);

        dynamic_array<Tracked> copy(a);
        dynamic_array<Tracked> other(kMemTest);
        // Three arrays of five elements each are now live, which gives 15.
        other = a;
        EXPECT_EQ(15, Tracked::s_Live);
        // Between different labels a move copies: each block stays under the
        // label it came from.
        other = std::move(copy);
        EXPECT_EQ(kMemTest, other.get_memory_label());
        EXPECT_EQ(15, Tracked::s_Live);
        dynamic_array<Tracked> third;
        const Tracked* block = copy.data();
        // The assignment above copied, so copy still holds its five elements. Here both labels
        // agree, and the block itself changes hands without any element being built or destroyed.
        third = std::move(copy);
        EXPECT_EQ(block, third.data());
        EXPECT_EQ(15, Tracked::s_Live);
    }
    EXPECT_EQ(0, Tracked::s_Live);
}

TEST(DynamicArray, ArrayOfEngineStrings)
{
    dynamic_array<core::string> names;
    for (int i = 0; i < 50; ++i)
        names.emplace_back(std::string(static_cast<size_t>(i), static_cast<char>('a' + i % 26)).c_str());
    // Drops the empty string, leaving lengths 1 to 49. The last one is 49 letters long and stays
    // last after the insertion.
    names.erase(names.begin());
    names.insert(names.begin() + 10, core::string("inserted name that is long"));
    ASSERT_EQ(50u, names.size());
    EXPECT_EQ("inserted name that is long", std::string(names[10].c_str()));
    EXPECT_EQ(std::string(49, 'a' + 49 % 26), std::string(names.back().c_str()));
}

// Random operation sequences against std::vector, for a plain element and for
// one with constructors.
template <class Element, class Make, class Read>
void RunAgainstVector(Make make, Read read, uint32_t seed)
{
    std::mt19937 random(seed);
    // n must not be zero because of the modulo, so the cases that pick an index from the current
    // size first check that the vector is not empty.
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    dynamic_array<Element> a;
    std::vector<int> v;
    for (int step = 0; step < 20000; ++step)
    {
        int op = static_cast<int>(pick(9));
        switch (op)
        {
        case 0:
        case 1:
        {
            int x = static_cast<int>(pick(1000));
            a.push_back(make(x));
            v.push_back(x);
            break;
        }
        case 2:
            if (!v.empty())
            {
                a.pop_back();
                v.pop_back();
            }
            break;
        case 3:
            if (!v.empty())
            {
                size_t from = pick(v.size());
                // Ranges from 0 up to everything after from, so empty ranges and ranges reaching
                // the end both occur.
                size_t count = pick(v.size() - from + 1);
                a.erase(a.begin() + from, a.begin() + from + count);
                v.erase(v.begin() + from, v.begin() + from + count);
            }
            break;
        case 4:
        {
            size_t at = pick(v.size() + 1);
            int x = static_cast<int>(pick(1000));
            Element e = make(x);
            a.insert(a.begin() + at, e);
            v.insert(v.begin() + at, x);
            break;
        }
        case 5:
            if (!v.empty())
            {
                size_t at = pick(v.size() + 1);
                size_t from = pick(v.size());
                size_t count = pick(v.size() - from + 1);
                // The source range lies in the array itself and may span the insertion point.
                a.insert(a.begin() + at, a.data() + from, count);
                // std::vector does not allow inserting a range of its own elements, so the model
                // copies the range out first.
                std::vector<int> part(v.begin() + from, v.begin() + from + count);
                v.insert(v.begin() + at, part.begin(), part.end());
            }
            break;
        case 6:
        {
            size_t count = pick(40);
            int x = static_cast<int>(pick(1000));
            // Counts of 0 to 39 both shrink and grow the arrays, which also keeps their size from
            // climbing over the 20000 steps.
            a.resize_initialized(count, make(x));
            v.resize(count, x);
            break;
        }
        case 7:
            a.reserve(pick(80));
            break;
        case 8:
            if (pick(20) == 0)
            {
                // The copy's capacity equals its size and its label matches, so the move hands a a
                // block without spare room and the next insertion has to grow it.
                dynamic_array<Element> copy(a);
                a = std::move(copy);
            }
            break;
        }
        ASSERT_EQ(v.size(), a.size()) << "step " << step << " op " << op;
        ASSERT_LE(a.size(), a.capacity());
        // Model values lie between 0 and 999, so a moved-from Tracked left in the array reads -1
        // and cannot pass for a correct element.
        for (size_t i = 0; i < v.size(); ++i)
            ASSERT_EQ(v[i], read(a[i])) << "step " << step << " op " << op << " index " << i;
    }
}

TEST(DynamicArray, RandomOperationsAgreeWithStdVector)
{
    RunAgainstVector<int>([](int x) { return x; }, [](int x) { return x; }, 7u);
    RunAgainstVector<Tracked>([](int x) { return Tracked(x); }, [](const Tracked& t) { return t.Get(); }, 11u);
    EXPECT_EQ(0, Tracked::s_Live);
}
