/*
 * Checks the serialized bytes of VertexData against a small file built by hand. The same 72 bytes
 * are made in both byte orders, and the tests write them, read them through the streamed reader
 * and the type tree reader, and compare the positions. VdtRoot wraps the vertex data so that one
 * Transfer both generates the type tree and drives the read that uses it. Cut or altered files
 * must not give a position channel that reaches past the stored bytes.
 */
#include "Runtime/Graphics/VertexDataTransfer.h"

#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Two vertices of position only: (1, 2, 3) and (4, 5, 6).
void VdtFill(VertexData& data)
{
    // Three floats for two vertices make 24 bytes, the size of p, so the copy below fills the
    // buffer exactly. A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(data.Resize(2, 0x1u, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats));
    const float p[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(data.GetDataPtr(), p, sizeof(p));
}

std::vector<uint8_t> VdtLittleEndianFile()
{
    std::vector<uint8_t> bytes = {
        0x01, 0, 0, 0, // m_CurrentChannels
        0x02, 0, 0, 0, // m_VertexCount
        0x08, 0, 0, 0, // 8 channel records
        0, 0, 0, 3,    // position: stream 0, offset 0, Float, 3
    };
    // The other seven channel records are zero. With the position record they take 8 * 4 = 32
    // bytes, so the data size lands at offset 12 + 32 = 44 and the floats at 48.
    bytes.insert(bytes.end(), 7 * 4, 0);
    bytes.insert(bytes.end(), {24, 0, 0, 0});
    const float p[6] = {1, 2, 3, 4, 5, 6};
    // The floats go in as the machine holds them, so this is a little-endian file on a
    // little-endian machine.
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), raw, raw + 24);
    return bytes;
}

// The same file written on a machine of the other byte order: every integer
// and every float swapped.
std::vector<uint8_t> VdtBigEndianFile()
{
    std::vector<uint8_t> bytes = VdtLittleEndianFile();
    // These are the offsets of the four 32-bit integers: channel mask, vertex count, record count
    // and data size. The channel records between 12 and 44 are single bytes and have no order to
    // swap.
    for (size_t at : {0, 4, 8, 44})
        std::swap(bytes[at], bytes[at + 3]), std::swap(bytes[at + 1], bytes[at + 2]);
    for (size_t at = 48; at < 72; at += 4)
        std::swap(bytes[at], bytes[at + 3]), std::swap(bytes[at + 1], bytes[at + 2]);
    return bytes;
}

// The readers' root is an object with a type: a holder whose fields are the
// vertex data's own.
TypeRecord s_VdtRecord;
// Holds a reference, so the VertexData must outlive the root.
struct VdtRoot
{
    explicit VdtRoot(VertexData& d) : data(d) {}
    const TypeRecord* GetType() const
    {
        s_VdtRecord.className = "VertexData";
        return &s_VdtRecord;
    }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
    VertexData& data;
};

TypeTree VdtTree()
{
    VertexData vertices;
    VdtRoot shape(vertices);
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    // The tree comes from the same Transfer that reads and writes, so a field added there shows up
    // here without a change to this helper.
    generator.TransferRoot(shape);
    return tree;
}

void VdtReadSafe(VertexData& data, const std::vector<uint8_t>& file, uint32_t flags)
{
    const TypeTree tree = VdtTree();
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(file.data(), file.data() + file.size());
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(flags, kMemDefault);
    reader.Init(tree, source, 0, file.size());
    VdtRoot root(data);
    reader.TransferRoot(root);
    reader.End();
}

void VdtExpectPositions(const VertexData& data)
{
    ASSERT_EQ(data.GetChannelMask(), 0x1u);
    ASSERT_EQ(data.GetVertexCount(), 2u);
    // Must stay an ASSERT: the copy below reads 24 bytes from the buffer.
    ASSERT_EQ(data.GetDataSize(), 24u);
    float p[6];
    std::memcpy(p, data.GetDataPtr(), sizeof(p));
    EXPECT_EQ(std::vector<float>(p, p + 6), (std::vector<float>{1, 2, 3, 4, 5, 6}));
}
} // namespace

TEST(VertexDataTransfer, WritesTheStoredLayoutAndReadsItBackInBothByteOrders)
{
    VertexData data;
    VdtFill(data);
    EXPECT_EQ(WriteStreamed(data), VdtLittleEndianFile());

    VertexData streamed;
    ReadStreamed(streamed, VdtLittleEndianFile());
    VdtExpectPositions(streamed);

    VertexData tolerant;
    VdtReadSafe(tolerant, VdtLittleEndianFile(), 0);
    VdtExpectPositions(tolerant);

    // The other byte order: the integers are swapped by the reader, the bytes
    // by SwapEndianness afterwards.
    VertexData swapped;
    VdtReadSafe(swapped, VdtBigEndianFile(), kSwapEndianess);
    swapped.SwapEndianness();
    VdtExpectPositions(swapped);
}

TEST(VertexDataTransfer, TypeTreeNamesAndTypes)
{
    const TypeTree tree = VdtTree();
    std::vector<std::pair<std::string, std::string>> nodes;
    // The nodes are listed parent before children, so the expected list fixes the order of the
    // fields as well as their names and types.
    for (const TypeTreeNode& node : tree.Nodes())
        nodes.emplace_back(tree.GetString(node.m_NameStrOffset), tree.GetString(node.m_TypeStrOffset));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Base", "VertexData"},        {"m_CurrentChannels", "int"}, {"m_VertexCount", "unsigned int"},
        {"m_Channels", "vector"},      {"Array", "Array"},           {"size", "int"},
        {"data", "ChannelInfo"},       {"stream", "UInt8"},          {"offset", "UInt8"},
        {"format", "UInt8"},           {"dimension", "UInt8"},       {"m_DataSize", "TypelessData"},
        {"size", "int"},               {"data", "UInt8"},
    };
    EXPECT_EQ(nodes, expected);
}

TEST(VertexDataTransfer, CorruptFilesReadWithoutHarm)
{
    // Every truncation, and the stored byte count made larger than the
    // layout needs or smaller than it.
    const std::vector<uint8_t> file = VdtLittleEndianFile();
    LogCapture log;
    for (size_t size = 0; size < file.size(); ++size)
    {
        VertexData data;
        ReadStreamed(data, std::vector<uint8_t>(file.begin(), file.begin() + size));
        uint32_t stride;
        // A null pointer is a valid outcome for a cut file. When the channel is there, the start
        // of its stream plus stride times vertex count has to fit in the stored bytes.
        if (data.GetChannelDataAndStride(kShaderChannelVertex, 0, stride) != nullptr)
        {
            EXPECT_LE(data.GetStream(0).offset + size_t(stride) * data.GetVertexCount(), data.GetDataSize()) << size;
        }
    }
    std::vector<uint8_t> huge = file;
    // At 12 bytes a vertex this count needs about 25.8 GB. The read has to drop the channels, keep
    // the 24 stored bytes and log an error.
    huge[4] = 0xFF, huge[5] = 0xFF, huge[6] = 0xFF, huge[7] = 0x7F; // 2^31 vertices, 24 bytes
    VertexData data;
    ReadStreamed(data, huge);
    EXPECT_EQ(data.GetChannelMask(), 0u);
    EXPECT_EQ(data.GetDataSize(), 24u);
    EXPECT_TRUE(log.Contains(LogType_Error, "smaller than its layout"));
}
