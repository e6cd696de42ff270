/*
 * Takes a resource reference inside a clip-like struct through the streamed writer and reader, the
 * type tree generator and the tolerant reader. The clip's values exist three times, as
 * little-endian bytes, as big-endian bytes and as the object MakeStreamedClip builds, so a change
 * to one must be made in all three. The tolerant read first generates a type tree from a default
 * clip, then uses it to find the fields in the bytes.
 */
#include "Runtime/Serialize/StreamedResource.h"

#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// An audio clip's shape: one resource reference and a field behind it.
struct StreamedClip
{
    const TypeRecord* GetType() const { return &s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Resource);
        TRANSFER(m_Tail);
    }
    StreamedResource m_Resource;
    // Lies at offset 28, behind 12 bytes of source and two 8-byte values. A resource read with the
    // wrong length would show up here.
    int32_t m_Tail = 0;
    // Shared by all clips, so a class name set in one test outlives it. Each test that builds a
    // tree sets the name itself and does not depend on test order.
    static TypeRecord s_Record;
};
TypeRecord StreamedClip::s_Record;

// m_Source "a.resS" (count 6, six bytes, two bytes of alignment), m_Offset
// 0x1122334455667788, m_Size 300, then the clip's m_Tail 7.
const std::vector<uint8_t> kLittleEndian = {
    0x06, 0x00, 0x00, 0x00, 'a',  '.',  'r',  'e',  's',  'S',  0x00, 0x00, // m_Source
    0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,                         // m_Offset
    0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                         // m_Size
    0x07, 0x00, 0x00, 0x00,                                                 // m_Tail
};
// The same clip in the other byte order.
const std::vector<uint8_t> kBigEndian = {
    0x00, 0x00, 0x00, 0x06, 'a',  '.',  'r',  'e',  's',  'S',  0x00, 0x00,
    0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x2C,
    0x00, 0x00, 0x00, 0x07,
};

// The clip that both byte arrays describe; its size 300 is 0x012C, stored as 2C 01 or 01 2C.
StreamedClip MakeStreamedClip()
{
    StreamedClip clip;
    clip.m_Resource.m_Source = "a.resS";
    clip.m_Resource.m_Offset = 0x1122334455667788ull;
    clip.m_Resource.m_Size = 300;
    clip.m_Tail = 7;
    return clip;
}
} // namespace

TEST(StreamedResource, StreamedLayoutMatchesTheHandWrittenBytes)
{
    StreamedClip clip = MakeStreamedClip();
    EXPECT_EQ(WriteStreamed(clip), kLittleEndian);

    LogCapture log;
    StreamedClip read;
    EXPECT_EQ(ReadStreamed(read, kLittleEndian), kLittleEndian.size());
    EXPECT_TRUE(read.m_Resource == clip.m_Resource);
    EXPECT_EQ(read.m_Tail, 7);
    EXPECT_EQ(log.Count(), 0u);
}

TEST(StreamedResource, TypeTreeNamesTheThreeFieldsWithAlignmentAfterTheSource)
{
    StreamedClip::s_Record.className = "AudioClip";
    // An empty clip is enough, because the tree describes the fields' types and not their values.
    StreamedClip clip;
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(clip);

    TypeTreeIterator resource = tree.Root().FirstChild();
    ASSERT_FALSE(resource.IsNull());
    EXPECT_STREQ(resource.Type(), "StreamedResource");
    TypeTreeIterator source = resource.FirstChild();
    ASSERT_FALSE(source.IsNull());
    EXPECT_STREQ(source.Name(), "m_Source");
    EXPECT_STREQ(source.Type(), "string");
    // A string's length depends on its data, so its node has -1 where the 64-bit fields have 8.
    EXPECT_EQ(source.GetNode().m_ByteSize, -1);
    // StreamedResource passes this flag with m_Source; in the example bytes it accounts for the
    // two zeros after the six characters.
    EXPECT_NE(source.GetNode().m_MetaFlag & kAlignBytesFlag, 0u);
    TypeTreeIterator array = source.FirstChild();
    ASSERT_FALSE(array.IsNull());
    EXPECT_STREQ(array.Type(), "Array");
    EXPECT_STREQ(array.FirstChild().NextSibling().Name(), "data");
    EXPECT_STREQ(array.FirstChild().NextSibling().Type(), "char");
    TypeTreeIterator offset = source.NextSibling();
    EXPECT_STREQ(offset.Name(), "m_Offset");
    EXPECT_STREQ(offset.Type(), "UInt64");
    EXPECT_EQ(offset.GetNode().m_ByteSize, 8);
    TypeTreeIterator size = offset.NextSibling();
    EXPECT_STREQ(size.Name(), "m_Size");
    EXPECT_STREQ(size.Type(), "UInt64");
    EXPECT_EQ(size.GetNode().m_ByteSize, 8);
    // m_Size is the last child: the clip's m_Tail belongs one level up, beside the resource.
    EXPECT_TRUE(size.NextSibling().IsNull());
}

// The tolerant reader finds the fields by name and swaps the 64-bit values
// of data in the other byte order.
TEST(StreamedResource, TolerantReadInEitherByteOrder)
{
    StreamedClip::s_Record.className = "AudioClip";
    StreamedClip clip;
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(clip);

    struct Case
    {
        const std::vector<uint8_t>* bytes;
        uint32_t flags;
    };
    // One tree serves both cases; the flag alone tells the reader that the numbers are reversed.
    // The characters of the source are single bytes and need no swap.
    for (Case c : {Case{&kLittleEndian, 0}, Case{&kBigEndian, kSwapEndianess}})
    {
        dynamic_array<uint8_t> bytes(kMemSerialization);
        bytes.assign(c.bytes->data(), c.bytes->data() + c.bytes->size());
        MemoryCacheReader source(bytes);
        LogCapture log;
        StreamedClip read;
        SafeBinaryReader reader(c.flags, kMemDefault);
        reader.Init(tree, source, 0, bytes.size());
        reader.TransferRoot(read);
        reader.End();
        EXPECT_TRUE(read.m_Resource == MakeStreamedClip().m_Resource) << c.flags;
        EXPECT_EQ(read.m_Tail, 7);
        EXPECT_EQ(log.Count(), 0u);
    }
}

// Each variant is a copy of base with one field changed, so a comparison that ignored a field
// would fail on exactly that variant.
TEST(StreamedResource, EqualOnlyWhenSourceOffsetAndSizeAllAgree)
{
    StreamedResource base;
    base.m_Source = "a.resS";
    base.m_Offset = 16;
    base.m_Size = 32;
    StreamedResource otherSource = base;
    otherSource.m_Source = "b.resS";
    StreamedResource otherOffset = base;
    otherOffset.m_Offset = 17;
    StreamedResource otherSize = base;
    otherSize.m_Size = 31;
    StreamedResource same = base;
    EXPECT_TRUE(base == same);
    EXPECT_FALSE(base != same);
    for (const StreamedResource* other : {&otherSource, &otherOffset, &otherSize})
    {
        EXPECT_FALSE(base == *other);
        EXPECT_TRUE(base != *other);
    }
}
