// The byte-swapped read kind against big-endian streams laid out by hand in
// the write kind's layout, and against cut and damaged copies of them.
#include "Runtime/Mono/Serialization/ScriptFieldKindTestClasses.h"

#include "Runtime/Mono/Serialization/FieldTransferAccess.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace fieldkindtests
{
namespace
{
// The fields of Wide in declaration order, big-endian; the fixed buffer
// stores bufferCount elements (51, 52, ...).
dynamic_array<uint8_t> WideStream(int32_t bufferCount = 4)
{
    // The writer puts the most significant byte first, and the values are picked so that a missed
    // reversal shows: 42 would come back as 0x2A000000.
    ByteWriter w(true);
    w.Put<int32_t>(42);          // m_Int: 00 00 00 2A
    w.Put<uint8_t>(1);           // m_Bool
    // m_Bool takes one byte, so three bytes of padding follow and m_Float starts at offset 8.
    w.Align();
    w.Put<float>(1.5f);          // m_Float
    w.PutText("swapped");        // m_Text
    w.Put<uint8_t>(200);         // m_Byte
    w.Align();
    w.Put<int16_t>(-2);          // m_Short
    w.Align();
    // Taken in little-endian order these bytes would give 1 shifted left by 48 bits,
    // 281474976710656, instead of 256.
    w.Put<int64_t>(256);         // m_Long: 00 00 00 00 00 00 01 00
    w.Put<uint16_t>(0x263A);     // m_Char
    w.Align();
    w.Put<int8_t>(-5);           // m_SByte
    w.Align();
    w.Put<uint16_t>(65000);      // m_UShort
    w.Align();
    w.Put<uint32_t>(4000000000u); // m_UInt
    // All eight bytes differ, so a reversal that only exchanges the halves, or only works inside
    // them, gives another value.
    w.Put<uint64_t>(0x0102030405060708ull); // m_ULong
    w.Put<double>(-0.25);        // m_Double
    w.Put<int32_t>(3);           // m_Ints
    w.Put<int32_t>(7);
    w.Put<int32_t>(8);
    w.Put<int32_t>(9);
    w.Align();
    w.Put<int32_t>(2);           // m_Shorts (a list)
    w.Put<int16_t>(300);
    w.Put<int16_t>(-300);
    // Two 2-byte elements already fill four bytes, so nothing is added here; three elements would
    // need two bytes of padding.
    w.Align();
    w.Put<int32_t>(2);           // m_Texts
    w.PutText("a");
    w.PutText("bcd");
    w.Align();
    w.Put<int16_t>(11);          // m_Pair.m_A
    w.Align();
    w.Put<int32_t>(12);          // m_Pair.m_B
    // Each pair takes eight bytes: two for m_A, two of padding and four for m_B. The padding
    // belongs to the element, not to the end of the array.
    w.Put<int32_t>(2);           // m_Pairs: each m_A, align, m_B
    w.Put<int16_t>(21);
    w.Align();
    w.Put<int32_t>(22);
    w.Put<int16_t>(31);
    w.Align();
    w.Put<int32_t>(32);
    w.Put<int32_t>(2);           // m_Inners
    w.Put<int32_t>(41);
    w.Put<int32_t>(42);
    // A reference is a 4-byte value followed by an 8-byte one, so this single null target takes 12
    // bytes after the count.
    w.Put<int32_t>(1);           // m_Targets: one null reference
    w.Put<int32_t>(0);
    w.Put<int64_t>(0);
    w.Align();
    w.Put<float>(0.5f);          // m_Buffered.m_Scale
    w.Put<int32_t>(bufferCount); // m_Buffered.m_Buffer
    for (int32_t i = 0; i < bufferCount; ++i)
        w.Put<int32_t>(51 + i);
    w.Align();
    // m_Last follows all the fields of variable length, so a length or padding misjudged earlier
    // moves the read position and shows up here.
    w.Put<int32_t>(-77);         // m_Last
    return w.Bytes();
}

// The helper fixes the reader's flags at 0; a test that needs other flags has to set up the reader
// itself.
class ByteSwappedReadFieldTransferTest : public ScriptFieldKindTest
{
protected:
    // Reads bytes into instance with the kind's list; answers the bytes
    // consumed.
    uint64_t Read(dynamic_array<uint8_t>& bytes, vo::Vo2ZozObject* instance, vo::ClassInfo* klass)
    {
        FieldTransferCommandList list;
        BuildFieldTransferCommandsForClass(klass, kByteSwappedReadTransferKind, list);
        // An empty list would consume nothing and leave the instance as it was, which a test that
        // only sets an upper bound on the bytes read would accept.
        EXPECT_FALSE(list.empty());
        MemoryCacheReader source(bytes);
        StreamedBinaryReader reader(0, kMemTempAlloc);
        CachedReader& cache = reader.GetCachedReader();
        cache.InitRead(source, 0, bytes.size());
        RunFieldTransferCommandList(list, &reader, instance, klass);
        // The position is taken while the read is still open, before End closes it.
        const uint64_t consumed = cache.GetAbsolutePosition();
        cache.End();
        return consumed;
    }
};

TEST_F(ByteSwappedReadFieldTransferTest, EveryValueCountAndLengthIsReversed)
{
    dynamic_array<uint8_t> bytes = WideStream();
    Wide_o* wide = New<Wide_o>();
    LogCapture log;
    // Equality with the full size shows that no byte was left over, so every length and every
    // alignment step matched the writer's.
    EXPECT_EQ(Read(bytes, wide, Wide_o::vo_Class()), bytes.size());
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(wide->m_Int, 42);
    EXPECT_TRUE(wide->m_Bool);
    EXPECT_FLOAT_EQ(wide->m_Float, 1.5f);
    EXPECT_EQ(Text(wide->m_Text), "swapped");
    EXPECT_EQ(wide->m_Byte, 200);
    EXPECT_EQ(wide->m_Short, -2);
    EXPECT_EQ(wide->m_Long, 256);
    EXPECT_EQ(wide->m_Char, u'\u263A');
    EXPECT_EQ(wide->m_SByte, -5);
    EXPECT_EQ(wide->m_UShort, 65000);
    EXPECT_EQ(wide->m_UInt, 4000000000u);
    EXPECT_EQ(wide->m_ULong, 0x0102030405060708ull);
    EXPECT_DOUBLE_EQ(wide->m_Double, -0.25);
    ASSERT_NE(wide->m_Ints, nullptr);
    ASSERT_EQ(wide->m_Ints->maxLength, 3u);
    EXPECT_EQ(wide->m_Ints->Data()[2], 9);
    ASSERT_NE(wide->m_Shorts, nullptr);
    // The list's own count is checked rather than the length of its items array, because the two
    // are separate values and both have to be set.
    ASSERT_EQ(wide->m_Shorts->Count(), 2);
    EXPECT_EQ(wide->m_Shorts->_items->Data()[1], -300);
    ASSERT_NE(wide->m_Texts, nullptr);
    ASSERT_EQ(wide->m_Texts->maxLength, 2u);
    EXPECT_EQ(Text(wide->m_Texts->Data()[1]), "bcd");
    EXPECT_EQ(wide->m_Pair.m_A, 11);
    EXPECT_EQ(wide->m_Pair.m_B, 12);
    ASSERT_NE(wide->m_Pairs, nullptr);
    ASSERT_EQ(wide->m_Pairs->maxLength, 2u);
    EXPECT_EQ(wide->m_Pairs->Data()[1].m_A, 31);
    EXPECT_EQ(wide->m_Pairs->Data()[1].m_B, 32);
    ASSERT_NE(wide->m_Inners, nullptr);
    ASSERT_EQ(wide->m_Inners->maxLength, 2u);
    ASSERT_NE(wide->m_Inners->Data()[1], nullptr);
    EXPECT_EQ(wide->m_Inners->Data()[1]->m_Value, 42);
    ASSERT_NE(wide->m_Targets, nullptr);
    ASSERT_EQ(wide->m_Targets->maxLength, 1u);
    // A null reference still occupies an element: the array has length 1 and holds null, rather
    // than being null itself.
    EXPECT_EQ(wide->m_Targets->Data()[0], nullptr);
    EXPECT_FLOAT_EQ(wide->m_Buffered.m_Scale, 0.5f);
    EXPECT_EQ(wide->m_Buffered.m_Buffer.FixedElementField, 51);
    // FixedElementField is element 0 and rest[i] is element i + 1, so rest[2] is the fourth
    // element, 51 + 3 = 54.
    EXPECT_EQ(wide->m_Buffered.m_Buffer.rest[2], 54);
    EXPECT_EQ(wide->m_Last, -77);
}

// Six stored elements go into a buffer of four: 55 and 56 are consumed but not kept. Two stored
// elements overwrite the first two and leave -3 and -4 in place.
TEST_F(ByteSwappedReadFieldTransferTest, AFixedBufferTakesWhatFitsAndKeepsWhatTheDataLacks)
{
    struct Case
    {
        int32_t stored;
        int32_t expected[4];
    };
    for (const Case& c : {Case{6, {51, 52, 53, 54}}, Case{2, {51, 52, -3, -4}}})
    {
        SCOPED_TRACE(c.stored);
        dynamic_array<uint8_t> bytes = WideStream(c.stored);
        Wide_o* wide = New<Wide_o>();
        // The negative presets occur nowhere in the stored elements, so a kept value can be told
        // from a read one.
        wide->m_Buffered.m_Buffer.FixedElementField = -1;
        wide->m_Buffered.m_Buffer.rest[0] = -2;
        wide->m_Buffered.m_Buffer.rest[1] = -3;
        wide->m_Buffered.m_Buffer.rest[2] = -4;
        EXPECT_EQ(Read(bytes, wide, Wide_o::vo_Class()), bytes.size());
        EXPECT_EQ(wide->m_Buffered.m_Buffer.FixedElementField, c.expected[0]);
        EXPECT_EQ(wide->m_Buffered.m_Buffer.rest[0], c.expected[1]);
        EXPECT_EQ(wide->m_Buffered.m_Buffer.rest[1], c.expected[2]);
        EXPECT_EQ(wide->m_Buffered.m_Buffer.rest[2], c.expected[3]);
        EXPECT_EQ(wide->m_Last, -77);
    }
}

// The receiver is read once with flags 0 and once with 0x80. The field is filled both times, but
// the callback is expected only for 0.
TEST_F(ByteSwappedReadFieldTransferTest, OnAfterDeserializeFollowsTheFieldsUnlessTheObjectIsBeingCloned)
{
    for (uint32_t flags : {0u, 0x80u})
    {
        SCOPED_TRACE(flags);
        ByteWriter w(true);
        w.Put<int32_t>(6);
        Receiver_o* receiver = New<Receiver_o>();
        // The record of calls is shared by the class, so entries from the previous pass have to go
        // first.
        Receiver_o::Calls().clear();
        FieldTransferCommandList list;
        BuildFieldTransferCommandsForClass(Receiver_o::vo_Class(), kByteSwappedReadTransferKind, list);
        MemoryCacheReader source(w.Bytes());
        StreamedBinaryReader reader(flags, kMemTempAlloc);
        reader.GetCachedReader().InitRead(source, 0, w.Bytes().size());
        RunFieldTransferCommandList(list, &reader, receiver, Receiver_o::vo_Class());
        reader.GetCachedReader().End();
        EXPECT_EQ(receiver->m_Value, 6);
        // The 6 in the entry is the value just read, which shows that the callback ran after the
        // field was stored.
        EXPECT_EQ(Receiver_o::Calls(), flags == 0 ? std::vector<std::string>{"after:6"} : std::vector<std::string>{});
    }
}

// The stream stores three elements for m_Ints. An array of length 3 is filled in place, while one
// of length 5 is replaced by a new array of 3.
TEST_F(ByteSwappedReadFieldTransferTest, ArraysOfTheStoredLengthAreReused)
{
    dynamic_array<uint8_t> bytes = WideStream();
    for (intptr_t length : {3, 5})
    {
        SCOPED_TRACE(length);
        Wide_o* wide = New<Wide_o>();
        vo::Array<int32_t>* before = vo::Array<int32_t>::New(length);
        wide->m_Ints = before;
        Read(bytes, wide, Wide_o::vo_Class());
        EXPECT_EQ(wide->m_Ints == before, length == 3);
        EXPECT_EQ(wide->m_Ints->maxLength, 3u);
    }
}

// Every prefix is tried, from no bytes at all to all but the last one, so cuts fall inside values,
// counts, padding and text alike.
TEST_F(ByteSwappedReadFieldTransferTest, ACutStreamEndsInAnErrorAndStoresNothingPastTheCut)
{
    const dynamic_array<uint8_t> whole = WideStream();
    for (size_t size = 0; size < whole.size(); ++size)
    {
        SCOPED_TRACE(size);
        dynamic_array<uint8_t> cut;
        cut.assign(whole.begin(), whole.begin() + size);
        Wide_o* wide = New<Wide_o>();
        // The stream holds -77 for this field, so a 5 that survives proves that nothing was stored
        // there.
        wide->m_Last = 5;
        LogCapture log;
        Read(cut, wide, Wide_o::vo_Class());
        EXPECT_GT(log.Count(), 0u);
        // The last field lies past every cut.
        EXPECT_EQ(wide->m_Last, 5);
    }
}

TEST_F(ByteSwappedReadFieldTransferTest, NegativeAndOversizedCountsAreRefused)
{
    // The count of m_Ints sits behind the fixed fields and the text.
    const dynamic_array<uint8_t> whole = WideStream();
    // The sum is 72: the bytes of each field with its padding, where the text is a 4-byte length
    // and seven characters padded to eight.
    const size_t countAt = 4 + 4 + 4 + (4 + 8) + 4 + 4 + 8 + 4 + 4 + 4 + 4 + 8 + 8;
    // As signed counts these are -1, the lowest 32-bit value, and 1048576, which is positive but
    // would need 4 MiB of elements.
    for (uint32_t count : {0xFFFFFFFFu, 0x80000000u, 0x00100000u})
    {
        SCOPED_TRACE(count);
        dynamic_array<uint8_t> bytes;
        bytes.assign(whole.begin(), whole.end());
        for (int i = 0; i < 4; ++i)
            bytes[countAt + i] = static_cast<uint8_t>(count >> (24 - 8 * i));
        Wide_o* wide = New<Wide_o>();
        wide->m_Last = 5;
        LogCapture log;
        Read(bytes, wide, Wide_o::vo_Class());
        EXPECT_GT(log.Count(), 0u);
        // An empty array, and nothing read after it.
        ASSERT_NE(wide->m_Ints, nullptr);
        EXPECT_EQ(wide->m_Ints->maxLength, 0u);
        EXPECT_EQ(wide->m_Last, 5);
        // m_Shorts comes directly after m_Ints, so its null shows that reading stopped at the
        // refused count and not somewhere later.
        EXPECT_EQ(wide->m_Shorts, nullptr);
    }
}

TEST_F(ByteSwappedReadFieldTransferTest, EveryFlippedByteIsReadWithoutHarm)
{
    const dynamic_array<uint8_t> whole = WideStream();
    for (size_t at = 0; at < whole.size(); ++at)
    {
        SCOPED_TRACE(at);
        dynamic_array<uint8_t> bytes;
        bytes.assign(whole.begin(), whole.end());
        // Flipping the low byte of the m_Ints count turns 3 into 252, more elements than the data
        // holds; flipping its high byte makes the count negative.
        bytes[at] ^= 0xFF;
        Wide_o* wide = New<Wide_o>();
        // The log count is not checked, since a flip inside a plain value such as m_Int still
        // leaves a well-formed stream.
        LogCapture log;
        // Never past the data, whatever the counts now say.
        EXPECT_LE(Read(bytes, wide, Wide_o::vo_Class()), bytes.size());
    }
}
} // namespace
} // namespace fieldkindtests
