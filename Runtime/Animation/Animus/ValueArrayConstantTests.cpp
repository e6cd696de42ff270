// The generic binding names against zlib's CRC-32, and the value tables
// and clip sets built and freed through an allocator.
#include "Runtime/Animation/Animus/GenericBindingNames.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"
#include "Runtime/Animation/ClipBindingSet.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <set>

namespace
{
using namespace animus;

TEST(GenericBindingNames, EveryEntryIsItsNamesCrcAndTheIdsDiffer)
{
    const GenericBindingName* table = GetGenericBindingNameTable();
    EXPECT_EQ(GetGenericBindingNameTable(), table);
    std::set<uint32_t> ids;
    for (uint32_t i = 0; i < kGenericBindingNameCount; ++i)
    {
        ASSERT_NE(table[i].name, nullptr) << i;
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(table[i].name), uInt(std::strlen(table[i].name)));
        EXPECT_EQ(table[i].id, uint32_t(crc)) << table[i].name;
        ids.insert(table[i].id);
    }
    EXPECT_EQ(ids.size(), size_t(kGenericBindingNameCount));
    EXPECT_STREQ(table[0].name, "T");
    EXPECT_STREQ(table[kGravityWeightBindingName].name, "GravityWeight");
    EXPECT_EQ(GetGenericBindingID(kGravityWeightBindingName), 0x7d7fbe84u);
    EXPECT_STREQ(table[102].name, "DynamicCurve");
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
    table->m_ValueArray[1].m_ID = 77;
    table->m_ValueArray[3].m_ID = 77;
    EXPECT_EQ(FindValueIndex(table, 77), 1);
    EXPECT_EQ(FindValueIndex(table, 78), -1);
    EXPECT_EQ(FindValueIndex(nullptr, 0), -1);
    DestroyValueArrayConstant(table, allocator);

    ValueArrayConstant* empty = CreateValueArrayConstant(1, 0, allocator);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->m_ValueArray.count, 0u);
    EXPECT_EQ(empty->m_ValueArray.data.Get(), nullptr);
    EXPECT_EQ(FindValueIndex(empty, 0), -1);
    DestroyValueArrayConstant(empty, allocator);
    DestroyValueArrayConstant(nullptr, allocator);
}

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
    set->valueTable = CreateValueArrayConstant(1, 2, allocator);
    DestroyClipSet(set, allocator);
    ClipSet* none = CreateClipSet(0, allocator);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->curveMaps, nullptr);
    DestroyClipSet(none, allocator);
    DestroyClipSet(nullptr, allocator);
}
} // namespace
