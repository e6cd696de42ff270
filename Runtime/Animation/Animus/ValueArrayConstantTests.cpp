// The generic binding names against zlib's CRC-32, and the value tables
// and clip sets built and freed through an allocator.
#include "Runtime/Animation/Animus/GenericBindingNames.h"
#include "Runtime/Animation/Animus/ValueArray.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"
#include "Runtime/Animation/ClipBindingSet.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace
{
using namespace animus;

// First in the program, so that the threads are the table's first callers.
TEST(GenericBindingNames, ThreadsAskingFirstAtOnceShareOneTable)
{
    constexpr int kThreads = 8;
    const GenericBindingName* seen[kThreads] = {};
    uint32_t gravity[kThreads] = {};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            // Each thread spins until all eight have arrived, so that their first calls to the
            // table overlap as closely as possible.
            while (ready.load() < kThreads)
            {
            }
            // Each thread writes only its own element, so the arrays need no lock; the joins below
            // make the results visible to the main thread.
            seen[t] = GetGenericBindingNameTable();
            gravity[t] = GetGenericBindingID(kGravityWeightBindingName);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_EQ(seen[t], seen[0]);
        EXPECT_EQ(gravity[t], 0x7d7fbe84u);
    }
}

// zlib computes each id independently from the name, so a wrong entry is caught without a second
// hand-written list of ids.
TEST(GenericBindingNames, EveryEntryIsItsNamesCrcAndTheIdsDiffer)
{
    const GenericBindingName* table = GetGenericBindingNameTable();
    EXPECT_EQ(GetGenericBindingNameTable(), table);
    std::set<uint32_t> ids;
    for (uint32_t i = 0; i < kGenericBindingNameCount; ++i)
    {
        ASSERT_NE(table[i].name, nullptr) << i;
        // The length leaves out the terminating zero, which is not part of the hashed name.
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(table[i].name), uInt(std::strlen(table[i].name)));
        EXPECT_EQ(table[i].id, uint32_t(crc)) << table[i].name;
        ids.insert(table[i].id);
    }
    // A set drops duplicates, so its size equals the count only if no two names share an id.
    EXPECT_EQ(ids.size(), size_t(kGenericBindingNameCount));
    EXPECT_STREQ(table[0].name, "T");
    EXPECT_STREQ(table[kGravityWeightBindingName].name, "GravityWeight");
    EXPECT_EQ(GetGenericBindingID(kGravityWeightBindingName), 0x7d7fbe84u);
    EXPECT_STREQ(table[102].name, "DynamicCurve");
    // An index one past the last entry yields 0 instead of reading beyond the table.
    EXPECT_EQ(GetGenericBindingID(kGenericBindingNameCount), 0u);
}

TEST(ValueArrayConstant, EntriesNumberThemselvesAndAreFoundByTheirFirstID)
{
    memory::AnimusAllocator allocator(kMemAnimation);
    ValueArrayConstant* table = CreateValueArrayConstant(6, 4, allocator);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->m_ValueArray.count, 4u);
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(table->m_ValueArray[i].m_ID, 0u);
        EXPECT_EQ(table->m_ValueArray[i].m_Type, 6u);
        EXPECT_EQ(table->m_ValueArray[i].m_Index, i);
    }
    // Entries 1 and 3 share an id, and the lookup must return 1, the earlier position.
    table->m_ValueArray[1].m_ID = 77;
    table->m_ValueArray[3].m_ID = 77;
    EXPECT_EQ(FindValueIndex(table, 77), 1);
    EXPECT_EQ(FindValueIndex(table, 78), -1);
    EXPECT_EQ(FindValueIndex(nullptr, 0), -1);
    DestroyValueArrayConstant(table, allocator);

    // A table of no entries is still a real header, with a null data pointer, and must be
    // destroyed like one with entries; a null result would mean failed memory instead.
    ValueArrayConstant* empty = CreateValueArrayConstant(1, 0, allocator);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->m_ValueArray.count, 0u);
    EXPECT_EQ(empty->m_ValueArray.data.Get(), nullptr);
    EXPECT_EQ(FindValueIndex(empty, 0), -1);
    DestroyValueArrayConstant(empty, allocator);
    DestroyValueArrayConstant(nullptr, allocator);
}

// A set of three clips starts with null maps and a gravity index of -1, the mark for not found.
TEST(ClipSet, MapsStartEmptyAndGoWithTheSet)
{
    memory::AnimusAllocator allocator(kMemAnimation);
    ClipSet* set = CreateClipSet(3, allocator);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->curveMaps, nullptr);
    EXPECT_EQ(set->clipCount, 3u);
    EXPECT_EQ(set->gravityWeightIndex, -1);
    EXPECT_EQ(set->curveMaps[2].floatMap, nullptr);
    // What the binding set fills in is freed with it (the leak check sees
    // anything left).
    set->curveMaps[1].floatMap = static_cast<int16_t*>(allocator.Allocate(8, 2));
    // Only the middle map and the value table are filled, so the release also meets maps that are
    // still null.
    set->valueTable = CreateValueArrayConstant(1, 2, allocator);
    DestroyClipSet(set, allocator);
    ClipSet* none = CreateClipSet(0, allocator);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->curveMaps, nullptr);
    DestroyClipSet(none, allocator);
    DestroyClipSet(nullptr, allocator);
}
TEST(ValueArrayConstant, ClonesTakeTheFirstEntriesAndFloatArraysOnlyTheFloats)
{
    memory::AnimusAllocator allocator(kMemAnimation);
    ValueArrayConstant* table = CreateValueArrayConstant(kFloatType, 3, allocator);
    // Entry 1 becomes the only integer, at index 0, and entry 2 moves down to float index 1. The
    // table then describes two floats and one integer, each kind numbered from 0 without gaps.
    table->m_ValueArray[1] = ValueConstant{77, kInt32Type, 0};
    table->m_ValueArray[2].m_Index = 1;
    ValueArrayConstant* shorter = CloneValueArrayConstant(*table, 2, allocator);
    ASSERT_EQ(shorter->m_ValueArray.count, 2u);
    EXPECT_EQ(shorter->m_ValueArray[1].m_ID, 77u);
    EXPECT_EQ(shorter->m_ValueArray[1].m_Type, uint32_t(kInt32Type));
    // The fourth entry lies past the source's three, so it holds the placeholder type until a real
    // one is set.
    ValueArrayConstant* longer = CloneValueArrayConstant(*table, 4, allocator);
    EXPECT_EQ(longer->m_ValueArray[3].m_Type, kLastValueType);

    // The same table yields an array with the two floats only; the other kinds get no storage, so
    // their pointers are null.
    ValueArray* floats = CreateFloatValueArray(table, allocator);
    EXPECT_EQ(floats->m_FloatValues.count, 2u);
    EXPECT_EQ(floats->m_FloatValues[1], 0.0f);
    EXPECT_EQ(floats->m_IntValues.count, 0u);
    EXPECT_TRUE(floats->m_IntValues.data.IsNull() && floats->m_QuaternionValues.data.IsNull());
    ValueArray* all = CreateValueArray(table, allocator);
    all->m_FloatValues[1] = 3.0f;
    all->m_IntValues[0] = 5;
    // The source has integers and the target has none, so this copy has to keep to the floats.
    ValueArrayCopyFloats(*all, *floats);
    EXPECT_EQ(floats->m_FloatValues[1], 3.0f);
    ValueArrayMask* mask = CreateValueArrayMask(table, allocator);
    mask->m_FloatValues[0] = 1;
    all->m_FloatValues[0] = 9.0f;
    all->m_FloatValues[1] = 8.0f;
    // Only flag 0 is set: slot 0 takes the 9, while slot 1 keeps its 3 although the source now
    // holds 8.
    ValueArrayMaskedCopyFloats(*all, *floats, *mask);
    EXPECT_EQ(floats->m_FloatValues[0], 9.0f);
    EXPECT_EQ(floats->m_FloatValues[1], 3.0f);
    DestroyValueArrayMask(mask, allocator);
    DestroyValueArray(all, allocator);
    DestroyValueArray(floats, allocator);
    DestroyValueArrayConstant(longer, allocator);
    DestroyValueArrayConstant(shorter, allocator);
    DestroyValueArrayConstant(table, allocator);
}
} // namespace
