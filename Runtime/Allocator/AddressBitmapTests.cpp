#include "Runtime/Allocator/AddressBitmap.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

namespace
{
// The bitmap only records addresses; it never touches the memory behind
// them, so made-up addresses serve as well as real ones.
const void* At(uintptr_t address)
{
    return reinterpret_cast<const void*>(address);
}

const size_t kWindowTable = sizeof(void*) * AddressBitmap::kWindowCount;
const size_t kFullPath = 1032 + 1032 + 264 + 136;
}

TEST(AddressBitmap, RecordsExactlyTheRegisteredGranules)
{
    AddressBitmap bitmap;
    EXPECT_EQ(kWindowTable, bitmap.GetOverheadSize());
    const uintptr_t base = 0x7f12345670;
    ASSERT_TRUE(bitmap.Register(At(base)));
    EXPECT_TRUE(bitmap.Contains(At(base)));
    // The neighbouring granules, the same offset in the next 4 GiB window,
    // and the same low 32 bits in window 0 are all other addresses.
    for (uintptr_t other : {base - 16, base + 16, base + (uintptr_t(1) << 32), base & 0xFFFFFFFFu})
        EXPECT_FALSE(bitmap.Contains(At(other))) << std::hex << other;
    EXPECT_EQ(kWindowTable + kFullPath, bitmap.GetOverheadSize());

    // A second registration of the same pointer changes nothing.
    ASSERT_TRUE(bitmap.Register(At(base)));
    EXPECT_EQ(1u, bitmap.GetCount());
    ASSERT_TRUE(bitmap.Unregister(At(base)));
    EXPECT_FALSE(bitmap.Unregister(At(base)));
    EXPECT_FALSE(bitmap.Contains(At(base)));
    EXPECT_EQ(0u, bitmap.GetCount());
    EXPECT_EQ(kWindowTable, bitmap.GetOverheadSize());
}

TEST(AddressBitmap, ChargesEachNodeOnceAndFreesItWhenEmpty)
{
    // Addresses chosen to share ever shorter paths: same leaf, same third
    // level, same second level, same root, then another window.
    struct Case
    {
        uintptr_t address;
        size_t addedOverhead;
    };
    const uintptr_t base = 0x5000000000;
    const Case cases[] = {
        {base, kFullPath},
        {base + 0x10, 0},                             // same leaf
        {base + 0x2000, 136},                         // next leaf (bit 13)
        {base + 0x40000, 264 + 136},                  // next third level (bit 18)
        {base + 0x2000000, 1032 + 264 + 136},         // next second level (bit 25)
        {base + (uintptr_t(7) << 32), kFullPath},      // another window
        {0x1000, kFullPath},                          // window 0
    };
    AddressBitmap bitmap;
    size_t expected = bitmap.GetOverheadSize();
    for (const Case& c : cases)
    {
        ASSERT_TRUE(bitmap.Register(At(c.address)));
        expected += c.addedOverhead;
        EXPECT_EQ(expected, bitmap.GetOverheadSize()) << std::hex << c.address;
    }
    for (auto it = std::rbegin(cases); it != std::rend(cases); ++it)
    {
        ASSERT_TRUE(bitmap.Unregister(At(it->address)));
        expected -= it->addedOverhead;
        EXPECT_EQ(expected, bitmap.GetOverheadSize()) << std::hex << it->address;
    }
    EXPECT_EQ(kWindowTable, bitmap.GetOverheadSize());
}

TEST(AddressBitmap, ABlockTakenAndFreedOverAndOverKeepsExactCharges)
{
    // One block taken and freed again and again (a thread's allocate and
    // free): each free gives up the nodes only it held, each take links them
    // back. Beside it another block holds a part of its path, so that the
    // nodes to link back are the leaf alone, the leaf and its third level,
    // or the whole path below the root.
    struct Case
    {
        uintptr_t held;
        size_t cycleOverhead;
    };
    const uintptr_t base = 0x5000000000;
    const Case cases[] = {
        {base + 0x2000, 136},                  // the same third level
        {base + 0x40000, 264 + 136},           // the same second level
        {base + 0x2000000, 1032 + 264 + 136},  // the same root
        {base + (uintptr_t(7) << 32), kFullPath}, // another window
    };
    for (const Case& c : cases)
    {
        AddressBitmap bitmap;
        ASSERT_TRUE(bitmap.Register(At(c.held)));
        const size_t idle = bitmap.GetOverheadSize();
        for (int round = 0; round < 3; ++round)
        {
            ASSERT_TRUE(bitmap.Register(At(base)));
            EXPECT_EQ(idle + c.cycleOverhead, bitmap.GetOverheadSize()) << std::hex << c.held << " round " << round;
            EXPECT_TRUE(bitmap.Contains(At(base)));
            EXPECT_FALSE(bitmap.Contains(At(base + 16)));
            EXPECT_EQ(2u, bitmap.GetCount());
            ASSERT_TRUE(bitmap.Unregister(At(base)));
            EXPECT_EQ(idle, bitmap.GetOverheadSize()) << std::hex << c.held << " round " << round;
            EXPECT_FALSE(bitmap.Contains(At(base)));
        }
        EXPECT_TRUE(bitmap.Contains(At(c.held)));
        ASSERT_TRUE(bitmap.Unregister(At(c.held)));
        EXPECT_EQ(kWindowTable, bitmap.GetOverheadSize());
    }
}

TEST(AddressBitmap, CoversEveryWindowOfTheUserAddressSpace)
{
    // Far more than a handful of 4 GiB windows, up to the last one.
    AddressBitmap bitmap;
    std::vector<uintptr_t> addresses;
    for (uintptr_t window = 0; window < AddressBitmap::kWindowCount; window += 997)
        addresses.push_back((window << 32) | 0x12340);
    addresses.push_back((uintptr_t(AddressBitmap::kWindowCount - 1) << 32) | 0xFFFFFFF0u);
    for (uintptr_t address : addresses)
        ASSERT_TRUE(bitmap.Register(At(address))) << std::hex << address;
    for (uintptr_t address : addresses)
        EXPECT_TRUE(bitmap.Contains(At(address))) << std::hex << address;
    for (uintptr_t address : addresses)
        EXPECT_TRUE(bitmap.Unregister(At(address)));
    EXPECT_EQ(kWindowTable, bitmap.GetOverheadSize());
}

TEST(AddressBitmap, RefusesAddressesBeyondTheUserAddressSpace)
{
    LogCapture capture;
    AddressBitmap bitmap;
    const uintptr_t last = (uintptr_t(1) << 47) - 16;
    const uintptr_t beyond = uintptr_t(1) << 47;
    EXPECT_TRUE(AddressBitmap::IsTrackable(At(last)));
    for (uintptr_t address : {beyond, ~uintptr_t(15)})
    {
        EXPECT_FALSE(AddressBitmap::IsTrackable(At(address)));
        EXPECT_FALSE(bitmap.Register(At(address)));
        EXPECT_FALSE(bitmap.Contains(At(address)));
        EXPECT_FALSE(bitmap.Unregister(At(address)));
    }
    EXPECT_EQ(0u, bitmap.GetCount());
    EXPECT_EQ(kWindowTable, bitmap.GetOverheadSize());
    EXPECT_EQ(0u, capture.Count()) << "the callers log, outside their locks";
    AddressBitmap::LogUntrackable(At(beyond));
    ASSERT_EQ(1u, capture.Count());
    EXPECT_TRUE(capture.Contains(LogType_Error, "outside the address range that the allocator can track; the block is refused."));
}

namespace
{
// The oracle of the random sequence: one bit for every address that it can
// draw (three windows of 0x40000 granules), in address order. A flat table,
// allocated once: the node of a std::set for every insertion cost more than
// the bitmap's own work under the debug allocator.
class SequenceAddressSet
{
public:
    static const uintptr_t kFirstWindow = 0x50;
    static const uintptr_t kWindows = 3;
    static const uintptr_t kGranules = 0x40000;

    SequenceAddressSet() : m_Words(kWindows * kGranules / 64, 0) {}

    void Insert(uintptr_t address)
    {
        const size_t bit = BitOf(address);
        const uint64_t mask = uint64_t(1) << (bit % 64);
        m_Count += (m_Words[bit / 64] & mask) == 0;
        m_Words[bit / 64] |= mask;
    }
    // Whether address was there.
    bool Erase(uintptr_t address)
    {
        const size_t bit = BitOf(address);
        const uint64_t mask = uint64_t(1) << (bit % 64);
        const bool present = (m_Words[bit / 64] & mask) != 0;
        m_Words[bit / 64] &= ~mask;
        m_Count -= present;
        return present;
    }
    size_t Size() const { return m_Count; }
    // Every address in the set, in increasing order.
    std::vector<uintptr_t> Addresses() const
    {
        std::vector<uintptr_t> addresses;
        addresses.reserve(m_Count);
        for (size_t word = 0; word < m_Words.size(); ++word)
        {
            for (uint64_t bits = m_Words[word]; bits != 0; bits &= bits - 1)
            {
                const size_t bit = word * 64 + static_cast<size_t>(__builtin_ctzll(bits));
                addresses.push_back(((kFirstWindow + bit / kGranules) << 32) | ((bit % kGranules) << 4));
            }
        }
        return addresses;
    }

private:
    static size_t BitOf(uintptr_t address)
    {
        return ((address >> 32) - kFirstWindow) * kGranules + ((address & 0xFFFFFFFFu) >> 4);
    }

    std::vector<uint64_t> m_Words;
    size_t m_Count = 0;
};
} // namespace

TEST(AddressBitmap, RandomSequenceAgreesWithASet)
{
    // Addresses packed into a few windows, so that nodes are shared, split
    // and emptied over and over.
    std::mt19937_64 random(7);
    SequenceAddressSet oracle;
    AddressBitmap bitmap;
    for (int step = 0; step < 20000; ++step)
    {
        uintptr_t window = random() % SequenceAddressSet::kWindows + SequenceAddressSet::kFirstWindow;
        uintptr_t address = (window << 32) | ((random() % SequenceAddressSet::kGranules) << 4);
        if (random() % 2 == 0)
        {
            ASSERT_TRUE(bitmap.Register(At(address)));
            oracle.Insert(address);
        }
        else
        {
            EXPECT_EQ(oracle.Erase(address), bitmap.Unregister(At(address)));
        }
        if (step % 1000 == 0)
        {
            for (uintptr_t live : oracle.Addresses())
                ASSERT_TRUE(bitmap.Contains(At(live)));
        }
    }
    EXPECT_EQ(oracle.Size(), bitmap.GetCount());
    for (uintptr_t live : oracle.Addresses())
        ASSERT_TRUE(bitmap.Unregister(At(live)));
    EXPECT_EQ(kWindowTable, bitmap.GetOverheadSize());
}

TEST(AddressBitmap, ConcurrentThreadsKeepExactRecords)
{
    // Each thread owns every eighth granule of a range that spans leaves,
    // stripes and (from thread 4 on) more windows than roots are kept
    // installed, so that nodes are shared, created and emptied by several
    // threads at once and idle roots are given back while others work.
    // A reader thread asks about every address meanwhile.
    const int kThreads = 8;
    const int kSteps = 20000;
    const uint16_t kNumbers = 4096;
    AddressBitmap bitmap;
    std::atomic<bool> stop{false};
    std::atomic<int> wrongAnswers{0};
    auto addressOf = [](int thread, uint64_t n) {
        uintptr_t window = 0x60 + (thread >= 4 ? n % 24 : 0);
        uintptr_t offset = (n * 0x9E3779B1u) % 0x10000000u; // spread over 256 MiB
        return (window << 32) | ((offset & ~uintptr_t(0x7F)) + uintptr_t(thread) * 16);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            std::mt19937_64 random(t + 1);
            // The thread's own record, kept per distinct address: numbers
            // whose addresses coincide share the slot of the first of them.
            // A flat table, so that the checking costs little beside the
            // bitmap's own work under the sanitizers.
            std::vector<uintptr_t> addresses(kNumbers);
            std::vector<uint16_t> slotOf(kNumbers);
            {
                std::vector<std::pair<uintptr_t, uint16_t>> sorted(kNumbers);
                for (uint16_t n = 0; n < kNumbers; ++n)
                    sorted[n] = {addresses[n] = addressOf(t, n), n};
                std::sort(sorted.begin(), sorted.end());
                for (size_t i = 0; i < sorted.size(); ++i)
                    slotOf[sorted[i].second] = i > 0 && sorted[i - 1].first == sorted[i].first ? slotOf[sorted[i - 1].second]
                                                                                                  : sorted[i].second;
            }
            std::vector<bool> mine(kNumbers, false);
            for (int step = 0; step < kSteps; ++step)
            {
                uint64_t n = random() % kNumbers;
                uintptr_t address = addresses[n];
                uint16_t slot = slotOf[n];
                bool registered = mine[slot];
                if (bitmap.Contains(At(address)) != registered)
                    wrongAnswers.fetch_add(1);
                if (registered)
                {
                    if (!bitmap.Unregister(At(address)))
                        wrongAnswers.fetch_add(1);
                    mine[slot] = false;
                }
                else
                {
                    if (!bitmap.Register(At(address)))
                        wrongAnswers.fetch_add(1);
                    mine[slot] = true;
                }
            }
            for (uint16_t n = 0; n < kNumbers; ++n)
                if (mine[n] && !bitmap.Unregister(At(addresses[n])))
                    wrongAnswers.fetch_add(1);
        });
    }
    std::thread reader([&] {
        std::mt19937_64 random(99);
        while (!stop.load())
        {
            bitmap.Contains(At(addressOf(static_cast<int>(random() % kThreads), random() % kNumbers)));
            bitmap.GetOverheadSize();
        }
    });
    for (std::thread& thread : threads)
        thread.join();
    stop.store(true);
    reader.join();
    EXPECT_EQ(0, wrongAnswers.load());
    EXPECT_EQ(0u, bitmap.GetCount());
    EXPECT_EQ(kWindowTable, bitmap.GetOverheadSize());
}
