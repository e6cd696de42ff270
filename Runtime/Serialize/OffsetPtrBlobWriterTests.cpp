/*
 * Compares blocks laid out by the writer with layouts worked out by hand, first as raw bytes and
 * then by using a copied block in place as C++ structures. The small structures below each bring
 * one layout problem: a gap before a pointer, padding at the end, pointers inside array elements,
 * or a size that does not match what is written. Their Transfer functions run twice, once in the
 * sizer and once in the writer. The unswapped byte lists assume a little-endian machine.
 */
#include "Runtime/Serialize/OffsetPtrBlobWriter.h"

#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Vectors compare by content, and gtest prints their elements when they differ.
std::vector<uint8_t> Bytes(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The pointer is aligned to 8 even when it is 4 bytes wide, which leaves a gap of 4 bytes after a.
struct Root
{
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(a);
        TRANSFER(p);
    }
    int32_t a = 0;
    OffsetPtr<float> p;
};

struct TwoPointers
{
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
    }
    OffsetPtr<uint32_t> first;
    OffsetPtr<uint32_t> second;
};

// An element whose C++ size (24) exceeds the end of its last field (20).
struct Padded
{
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(a);
        TRANSFER(b);
        TRANSFER(c);
    }
    // a lies at 0, b at 8 and c at 16, so the fields end at 20 and are raised to 24. Without that,
    // a second element would start too early for C++ indexing.
    int32_t a = 0;
    int64_t b = 0;
    int32_t c = 0;
};

// The whole array gets its frame before any element is written, so the doubles land behind the
// last key and not between the keys.
struct Key
{
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(time);
        TRANSFER(value);
    }
    float time = 0;
    OffsetPtr<double> value;
};

// With 8-byte offsets the fields lie at 0, 4, 8, 16, 40, 48 and 56. The tail ends at 58 and the
// structure is raised to 64, a multiple of 8.
struct Clip
{
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Flag);
        TRANSFER(m_Count);
        transfer.TransferOffsetPtrArray(m_Keys, m_Count, "m_Keys");
        TRANSFER(m_Padded);
        TRANSFER(m_PaddedCount);
        transfer.TransferOffsetPtrArray(m_PaddedArray, m_PaddedCount, "m_PaddedArray");
        TRANSFER(m_Tail);
    }
    uint8_t m_Flag = 0;
    uint32_t m_Count = 0;
    OffsetPtr<Key> m_Keys;
    Padded m_Padded;
    uint32_t m_PaddedCount = 0;
    OffsetPtr<Padded> m_PaddedArray;
    uint16_t m_Tail = 0;
};

// Writes one value more than it lets the sizer count.
struct Dishonest
{
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(a);
        // IsWriting is false in the sizer, so the frame gets 4 bytes while the writer tries to put
        // 8 into it.
        if constexpr (TransferFunction::IsWriting())
            TRANSFER(a);
    }
    int32_t a = 7;
};
} // namespace

TEST(OffsetPtrBlobWriter, PointerToOneFloat)
{
    float target = 1.5f;
    Root root;
    root.a = 0x11223344;
    // The source pointer is relative to its own address as well, so root has to stay where it is
    // from here on.
    root.p = &target;
    dynamic_array<uint8_t> out(kMemDynamicArray);
    OffsetPtrBlobWriter writer(out, 0, -2);
    EXPECT_TRUE(writer.Uses64BitOffsets());
    writer.TransferRoot(root);
    EXPECT_FALSE(writer.HasError());
    // a at 0, padding to 8, p at 8 holding 8 (its target at 16), the float.
    const std::vector<uint8_t> expected = {
        0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0, // a, gap
        8,    0,    0,    0,    0, 0, 0, 0, // p = 16 - 8
        0,    0,    0xc0, 0x3f,             // 1.5f
    };
    EXPECT_EQ(Bytes(out), expected);

    // A null pointer holds 0 and nothing follows the root.
    root.p = nullptr;
    // The writer appends to what the array holds: without the clear, the second root would start
    // at 32, the old 20 bytes raised to 16.
    out.clear();
    OffsetPtrBlobWriter nullWriter(out, 0, -2);
    nullWriter.TransferRoot(root);
    // The root is the first 16 bytes; zeroing its second half turns p into null and leaves a and
    // the gap as they were.
    std::vector<uint8_t> nullBlock(expected.begin(), expected.begin() + 16);
    std::fill(nullBlock.begin() + 8, nullBlock.end(), 0);
    EXPECT_EQ(Bytes(out), nullBlock);
}

TEST(OffsetPtrBlobWriter, OffsetWidthFollowsTheTargetPlatform)
{
    for (int32_t platform : {19, 24, 25, -2})
    {
        dynamic_array<uint8_t> out(kMemDynamicArray);
        EXPECT_TRUE(OffsetPtrBlobWriter(out, 0, platform).Uses64BitOffsets()) << platform;
    }
    // With 4-byte offsets p is 4 bytes, still at 8; the root still ends at a
    // multiple of its alignment, so the target is at 16.
    float target = 1.5f;
    Root root;
    root.a = 1;
    root.p = &target;
    dynamic_array<uint8_t> out(kMemDynamicArray);
    // Platform 9 is not among the four wide ones, so offsets take 4 bytes.
    OffsetPtrBlobWriter writer(out, 0, 9);
    EXPECT_EQ(writer.GetOffsetSize(), 4u);
    writer.TransferRoot(root);
    // p ends at 12, the root is raised to 16, and the stored distance is 16 - 8 = 8.
    const std::vector<uint8_t> expected = {1, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xc0, 0x3f};
    EXPECT_EQ(Bytes(out), expected);

    // Swapped: every value and offset byte-reversed.
    out.clear();
    OffsetPtrBlobWriter swapped(out, kSwapEndianess, 9);
    swapped.TransferRoot(root);
    // Bytes turn round inside each value only; the gap, the field positions and the distance of 8
    // are the same as before.
    const std::vector<uint8_t> big = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0x3f, 0xc0, 0, 0};
    EXPECT_EQ(Bytes(out), big);
}

// The writer does not look for targets it has already laid out, so a shared target is copied once
// per pointer.
TEST(OffsetPtrBlobWriter, PointersToEqualDataGiveTwoCopies)
{
    uint32_t shared = 0xAABBCCDD;
    TwoPointers root;
    root.first = &shared;
    root.second = &shared;
    dynamic_array<uint8_t> out(kMemDynamicArray);
    OffsetPtrBlobWriter writer(out, 0, -2);
    writer.TransferRoot(root);
    // first at 0 -> 16, second at 8 -> 20.
    const std::vector<uint8_t> expected = {16,   0,    0,    0,    0,    0,    0,    0,    12,   0,   0, 0,
                                           0,    0,    0,    0,    0xdd, 0xcc, 0xbb, 0xaa, 0xdd, 0xcc, 0xbb, 0xaa};
    EXPECT_EQ(Bytes(out), expected);
}

// Calls the frame functions directly, without a Transfer template, to see the positions they
// report.
TEST(OffsetPtrBlobWriter, RecordsAndFrames)
{
    dynamic_array<uint8_t> out(kMemDynamicArray);
    // A block that is not empty: its 1 byte is raised to 16 for the frame's start, and 16 more
    // bytes make 32.
    out.push_back(0xee);
    OffsetPtrBlobWriter writer(out, 0, -2);
    EXPECT_TRUE(writer.IsFrameNeeded());
    writer.PushFrame(16, nullptr, 16);
    EXPECT_FALSE(writer.IsFrameNeeded());
    // The gap before the frame and the frame are zeros.
    EXPECT_EQ(out.size(), 32u);
    EXPECT_EQ(out[0], 0xee);
    writer.TransferBasicData(uint8_t(5));
    // The byte leaves the position at 17 in the block, which is raised to 24 for the pointer
    // field.
    writer.AlignPosition(8);
    OffsetPtrRecord record;
    writer.TransferPtr(true, record, 64);
    EXPECT_TRUE(writer.IsFrameNeeded());
    EXPECT_EQ(record.fieldPosition, 24u);
    EXPECT_EQ(record.targetPosition, 64u);
    EXPECT_EQ(record.sizeBeforeTarget, 32u);
    // The block's 32 bytes raised to 64 give the target, and 64 - 24 = 40 is the distance.
    EXPECT_EQ(out[24], 40);
    writer.PopFrame();

    // TransferPtr left a structure due; PushFrame clears that, and the null pointer after it must
    // not set it again.
    writer.PushFrame(8, nullptr, 8);
    writer.TransferPtr(false, record, 8);
    EXPECT_FALSE(writer.IsFrameNeeded());
    EXPECT_EQ(record.fieldPosition, 0xFFFFFu);
    EXPECT_EQ(record.targetPosition, 0xFFFFFu);
    EXPECT_EQ(record.sizeBeforeTarget, 0xFFFFFu);
    EXPECT_FALSE(writer.HasError());
}

// Covers the order of targets as well as their contents: a key's double is appended while the keys
// are being written, before the padded array is reached.
TEST(OffsetPtrBlobWriter, NestedArraysLayOutDepthFirstAndWorkInPlace)
{
    double values[2] = {0.25, -8};
    Key keys[2];
    keys[0].time = 1;
    keys[0].value = &values[0];
    keys[1].time = 2;
    keys[1].value = &values[1];
    Padded padded[2];
    padded[0] = {};
    padded[0].a = 1;
    padded[0].b = 2;
    padded[0].c = 3;
    padded[1].a = 4;
    padded[1].b = 5;
    padded[1].c = 6;
    Clip clip;
    clip.m_Flag = 1;
    clip.m_Count = 2;
    clip.m_Keys = keys;
    clip.m_Padded.a = 7;
    clip.m_Padded.b = 8;
    clip.m_Padded.c = 9;
    clip.m_PaddedCount = 2;
    clip.m_PaddedArray = padded;
    clip.m_Tail = 0xBEEF;

    // The root (64 bytes, m_Padded taking its C++ size of 24), then the keys
    // (2 x 16) at 64, the first key's double at 96, the second's at 104, the
    // padded array (2 x 24) at 112.
    EXPECT_EQ(OffsetPtrBlobSizer::SizeOf(clip, true, false), 64u);
    // Debug pointers make each of the two pointers 16 bytes wide, which moves m_Tail to 72; its
    // end at 74 is raised to 80.
    EXPECT_EQ(OffsetPtrBlobSizer::SizeOf(clip, true, true), 80u);
    // With 4-byte offsets m_Keys ends at 12, yet m_Padded still starts at 16. m_PaddedArray takes
    // 48 to 52, m_Tail ends at 54, and the size is raised to 56.
    EXPECT_EQ(OffsetPtrBlobSizer::SizeOf(clip, false, false), 56u);
    size_t size = 0;
    Clip* copy = CopyBlob(clip, kMemDynamicArray, size);
    ASSERT_NE(copy, nullptr);
    // The padded array starts at 112 and takes 48 bytes, which ends the block at 160.
    EXPECT_EQ(size, 160u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy) % 16, 0u);
    const uint8_t* block = reinterpret_cast<const uint8_t*>(copy);
    // Get adds the stored distance to the field's address in the copy, so these positions hold
    // wherever the block was allocated.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(copy->m_Keys.Get()) - block, 64);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(copy->m_Keys[0].value.Get()) - block, 96);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(copy->m_Keys[1].value.Get()) - block, 104);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(copy->m_PaddedArray.Get()) - block, 112);

    // The block is the C++ structures themselves.
    EXPECT_EQ(copy->m_Flag, 1);
    EXPECT_EQ(copy->m_Count, 2u);
    EXPECT_EQ(copy->m_Keys[1].time, 2.0f);
    EXPECT_EQ(*copy->m_Keys[0].value, 0.25);
    EXPECT_EQ(*copy->m_Keys[1].value, -8.0);
    EXPECT_EQ(copy->m_Padded.c, 9);
    // Element 1 is read at 112 + 24, which works only because the writer spaces the elements by
    // their C++ size.
    EXPECT_EQ(copy->m_PaddedArray[1].a, 4);
    EXPECT_EQ(copy->m_PaddedArray[1].b, 5);
    EXPECT_EQ(copy->m_PaddedArray[1].c, 6);
    EXPECT_EQ(copy->m_Tail, 0xBEEF);
    MemoryFree(copy, kMemDynamicArray);

    // An array with no elements is a null pointer.
    clip.m_PaddedCount = 0;
    copy = CopyBlob(clip, kMemDynamicArray, size);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->m_PaddedArray.IsNull());
    // The 48 bytes of the padded array are gone, and everything before them stays: 160 - 48 = 112.
    EXPECT_EQ(size, 112u);
    MemoryFree(copy, kMemDynamicArray);
}

// The first a fits at 0 to 4; the second would need bytes 4 to 8 of a structure sized 4.
TEST(OffsetPtrBlobWriter, WritesPastAStructureAreRefused)
{
    Dishonest root;
    dynamic_array<uint8_t> out(kMemDynamicArray);
    OffsetPtrBlobWriter writer(out, 0, -2);
    LogCapture log;
    writer.TransferRoot(root);
    EXPECT_TRUE(writer.HasError());
    EXPECT_EQ(log.Count(LogType_Error, "OffsetPtrBlobWriter: a value at 4 lies past the 4 bytes of its structure."),
              1u);
    // The value written before the refused one stays in the block, which is why HasError has to be
    // asked and not the size.
    EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{7, 0, 0, 0}));
    // Starts at 1 so that the 0 checked below can only come from CopyBlob.
    size_t size = 1;
    EXPECT_EQ(CopyBlob(root, kMemDynamicArray, size), nullptr);
    EXPECT_EQ(size, 0u);
}
