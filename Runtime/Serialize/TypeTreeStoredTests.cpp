// Stored type trees in both forms against bytes written out by hand, the
// checks every stored tree passes, the writer, and the comparison that picks
// the streamed or the tolerant reader.
#include "Runtime/Serialize/TypeTree.h"

#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Serialize/CommonString.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
// Hex digits to bytes; everything else (spaces, '|') is ignored.
std::vector<uint8_t> Hex(const char* text)
{
    std::vector<uint8_t> bytes;
    int high = -1;
    for (const char* c = text; *c != '\0'; ++c)
    {
        int value = -1;
        if (*c >= '0' && *c <= '9')
            value = *c - '0';
        else if (*c >= 'a' && *c <= 'f')
            value = *c - 'a' + 10;
        if (value < 0)
            continue;
        if (high < 0)
            high = value;
        else
        {
            bytes.push_back(static_cast<uint8_t>(high * 16 + value));
            high = -1;
        }
    }
    return bytes;
}

// Common-table offsets with bit 31, as the stored format has them.
const uint32_t kCommonBase = 0x80000000u | 55;
const uint32_t kCommonInt = 0x80000000u | 222;
const uint32_t kCommonUnsignedInt = 0x80000000u | 934;
const uint32_t kCommonFloat = 0x80000000u | 161;
const uint32_t kCommonName = 0x80000000u | 427;

// A blob of three nodes, little-endian: root "Base" of type "Foo" (own
// buffer) with "value" ("int", aligned) and "m_Name" ("float", version 2).
// 8 + 24 * 3 + 10 = 90 bytes, then one byte that belongs to what follows.
const char kBlobLittle[] =
    "03000000 0a000000"                                          // N = 3, S = 10
    "0100 00 00 00000000 37000080 08000000 00000000 00000000"    // Foo "Base", size 8, index 0
    "0100 01 00 de000080 04000000 04000000 01000000 00400000"    // int "value", size 4, meta 0x4000
    "0200 01 00 a1000080 ab010080 04000000 02000000 00000000"    // float "m_Name", version 2
    "466f6f00 76616c756500"                                      // "Foo\0value\0"
    "ff";                                                        // not the tree's
// The same tree big-endian (every 16- and 32-bit field swapped).
const char kBlobBig[] =
    "00000003 0000000a"
    "0001 00 00 00000000 80000037 00000008 00000000 00000000"
    "0001 01 00 800000de 00000004 00000004 00000001 00004000"
    "0002 01 00 800000a1 800001ab 00000004 00000002 00000000"
    "466f6f00 76616c756500"
    "ff";
const size_t kBlobTreeSize = 90;

// The older recursive form of file version 9, little-endian: the same root
// with "value" stored as "SInt32" and "count" as "UInt32" (version 3).
const char kRecursive9[] =
    "466f6f00 4261736500"                                        // "Foo", "Base"
    "08000000 00000000 00000000 01000000 00000000 02000000"      // size 8, index 0, array 0, version 1, meta 0, 2 children
    "53496e74333200 76616c756500"                                // "SInt32", "value"
    "04000000 01000000 00000000 01000000 00400000 00000000"      // size 4, index 1, meta 0x4000, no children
    "55496e74333200 636f756e7400"                                // "UInt32", "count"
    "04000000 02000000 00000000 03000000 00000000 00000000"      // size 4, index 2, version 3
    "ff";

struct ExpectedNode
{
    int level;
    const char* type;
    const char* name;
    uint32_t typeOffset;
    uint32_t nameOffset;
    int32_t byteSize;
    int32_t index;
    int16_t version;
    uint32_t meta;
};

void ExpectNodes(const TypeTree& tree, const std::vector<ExpectedNode>& expected)
{
    ASSERT_EQ(tree.Nodes().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        TypeTreeIterator it(&tree, i);
        const TypeTreeNode& node = it.GetNode();
        EXPECT_EQ(node.m_Level, expected[i].level);
        EXPECT_STREQ(it.Type(), expected[i].type);
        EXPECT_STREQ(it.Name(), expected[i].name);
        EXPECT_EQ(node.m_TypeStrOffset, expected[i].typeOffset);
        EXPECT_EQ(node.m_NameStrOffset, expected[i].nameOffset);
        EXPECT_EQ(node.m_ByteSize, expected[i].byteSize);
        EXPECT_EQ(node.m_Index, expected[i].index);
        EXPECT_EQ(node.m_Version, expected[i].version);
        EXPECT_EQ(node.m_MetaFlag, expected[i].meta);
        EXPECT_EQ(node.m_TypeFlags, 0);
    }
}

std::string Buffer(const TypeTree& tree)
{
    return std::string(tree.StringBuffer().data(), tree.StringBuffer().size());
}

bool Read(TypeTree& tree, const std::vector<uint8_t>& bytes, uint32_t version, bool swap, size_t* consumed = nullptr)
{
    const uint8_t* cursor = bytes.data();
    bool ok = tree.ReadStored(cursor, bytes.data() + bytes.size(), version, swap);
    if (consumed != nullptr)
        *consumed = static_cast<size_t>(cursor - bytes.data());
    return ok;
}

std::vector<uint8_t> Write(const TypeTree& tree, uint32_t version, bool swap)
{
    dynamic_array<uint8_t> out(kMemTypeTree);
    EXPECT_TRUE(tree.WriteStored(out, version, swap));
    return std::vector<uint8_t>(out.begin(), out.end());
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutText(std::vector<uint8_t>& out, const char* text)
{
    out.insert(out.end(), text, text + std::strlen(text) + 1);
}

// One node of the version 9 recursive form, little-endian.
void PutRecursiveNode(std::vector<uint8_t>& out, const char* type, const char* name, int32_t size,
                      uint32_t children)
{
    PutText(out, type);
    PutText(out, name);
    PutU32(out, static_cast<uint32_t>(size));
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 1);
    PutU32(out, 0);
    PutU32(out, children);
}

struct Generated
{
    const TypeRecord* GetType() const { return &s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        TRANSFER(m_Name);
        TRANSFER(m_Enabled);
        transfer.Align();
        TRANSFER(values);
        TRANSFER(scale);
    }
    core::string m_Name;
    uint8_t m_Enabled = 0;
    dynamic_array<int32_t> values;
    float scale = 0;
    static TypeRecord s_Record;
};
TypeRecord Generated::s_Record;

TypeTree GenerateTree(uint32_t flags = 0)
{
    Generated::s_Record.className = "Generated";
    Generated object;
    TypeTree tree;
    TypeTreeGenerator generator(flags, tree);
    generator.TransferRoot(object);
    return tree;
}
} // namespace

TEST(TypeTreeStored, FormatFollowsTheFileVersion)
{
    for (uint32_t version : {2u, 3u, 5u, 9u, 11u})
        EXPECT_FALSE(IsTypeTreeBlobFormat(version)) << version;
    for (uint32_t version : {10u, 12u, 13u, 17u})
        EXPECT_TRUE(IsTypeTreeBlobFormat(version)) << version;
}

TEST(TypeTreeStored, BlobReadsInBothByteOrders)
{
    const std::vector<ExpectedNode> expected = {
        {0, "Foo", "Base", 0, kCommonBase, 8, 0, 1, 0},
        {1, "int", "value", kCommonInt, 4, 4, 1, 1, 0x4000},
        {1, "float", "m_Name", kCommonFloat, kCommonName, 4, 2, 2, 0},
    };
    for (bool swap : {false, true})
    {
        SCOPED_TRACE(swap);
        std::vector<uint8_t> bytes = Hex(swap ? kBlobBig : kBlobLittle);
        ASSERT_EQ(bytes.size(), kBlobTreeSize + 1);
        TypeTree tree;
        size_t consumed = 0;
        ASSERT_TRUE(Read(tree, bytes, 17, swap, &consumed));
        EXPECT_EQ(consumed, kBlobTreeSize);
        ExpectNodes(tree, expected);
        EXPECT_EQ(Buffer(tree), std::string("Foo\0value\0", 10));
        EXPECT_TRUE(tree.ByteOffsets().empty());
        EXPECT_STREQ(tree.Root().LastChild().Name(), "m_Name");
        // The writer reproduces the bytes.
        bytes.pop_back();
        EXPECT_EQ(Write(tree, 17, swap), bytes);
    }
}

TEST(TypeTreeStored, RecursiveFormReadsWithTheTypeNameFixes)
{
    std::vector<uint8_t> bytes = Hex(kRecursive9);
    TypeTree tree;
    size_t consumed = 0;
    ASSERT_TRUE(Read(tree, bytes, 9, false, &consumed));
    EXPECT_EQ(consumed, bytes.size() - 1);
    // "SInt32" reads as "int" and "UInt32" as "unsigned int", both common.
    ExpectNodes(tree, {
                          {0, "Foo", "Base", 0, kCommonBase, 8, 0, 1, 0},
                          {1, "int", "value", kCommonInt, 4, 4, 1, 1, 0x4000},
                          {1, "unsigned int", "count", kCommonUnsignedInt, 10, 4, 2, 3, 0},
                      });
    EXPECT_EQ(Buffer(tree), std::string("Foo\0value\0count\0", 16));

    // Version 11 stores the same form; the round trip keeps every node.
    std::vector<uint8_t> written = Write(tree, 11, false);
    TypeTree again;
    ASSERT_TRUE(Read(again, written, 11, false, &consumed));
    EXPECT_EQ(consumed, written.size());
    ASSERT_EQ(again.Nodes().size(), tree.Nodes().size());
    EXPECT_EQ(std::memcmp(again.Nodes().data(), tree.Nodes().data(), 3 * sizeof(TypeTreeNode)), 0);
    EXPECT_EQ(Buffer(again), Buffer(tree));
}

TEST(TypeTreeStored, RecursiveFormOfVersions2And3)
{
    // Version 2 stores 4 unused bytes after the byte size; version 3 has no
    // index and no meta flags. Each is one root, big-endian here.
    const char kVersion2[] = "466f6f00 4261736500"
                             "00000008 aaaaaaaa 00000007 00000000 00000001 00004000 00000000";
    const char kVersion3[] = "466f6f00 4261736500"
                             "00000008 00000000 00000004 00000000";
    struct Case
    {
        uint32_t version;
        const char* hex;
        int32_t index;
        int16_t nodeVersion;
        uint32_t meta;
        const char* written;
    };
    const Case cases[] = {
        {2, kVersion2, 7, 1, 0x4000,
         "466f6f00 4261736500 00000008 00000000 00000007 00000000 00000001 00004000 00000000"},
        {3, kVersion3, -1, 4, 0, kVersion3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        std::vector<uint8_t> bytes = Hex(c.hex);
        TypeTree tree;
        size_t consumed = 0;
        ASSERT_TRUE(Read(tree, bytes, c.version, true, &consumed));
        EXPECT_EQ(consumed, bytes.size());
        ExpectNodes(tree, {{0, "Foo", "Base", 0, kCommonBase, 8, c.index, c.nodeVersion, c.meta}});
        // The unused bytes are written as zeros.
        EXPECT_EQ(Write(tree, c.version, true), Hex(c.written));
    }
}

TEST(TypeTreeStored, EveryTruncationFailsAndKeepsTheTree)
{
    struct Case
    {
        const char* hex;
        uint32_t version;
        bool swap;
        size_t treeSize;
    };
    for (Case c : {Case{kBlobLittle, 17, false, kBlobTreeSize}, Case{kBlobBig, 13, true, kBlobTreeSize},
                   Case{kRecursive9, 9, false, Hex(kRecursive9).size() - 1}})
    {
        std::vector<uint8_t> bytes = Hex(c.hex);
        for (size_t length = 0; length < c.treeSize; ++length)
        {
            SCOPED_TRACE(length);
            // Exactly length bytes of their own, so that a read past them is
            // a sanitizer finding.
            std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length));
            TypeTree tree = GenerateTree();
            std::vector<TypeTreeNode> before(tree.Nodes().begin(), tree.Nodes().end());
            LogCapture log;
            size_t consumed = 1;
            EXPECT_FALSE(Read(tree, prefix, c.version, c.swap, &consumed));
            EXPECT_EQ(consumed, 0u);
            // A short blob fails quietly (its file logs); the older form
            // names the node that ran out. (No bytes at all is no data.)
            if (IsTypeTreeBlobFormat(c.version) && length != 0)
                EXPECT_EQ(log.Count(), 0u);
            else
                EXPECT_TRUE(log.Contains(LogType_Error, "type tree"));
            ASSERT_EQ(tree.Nodes().size(), before.size());
            EXPECT_EQ(std::memcmp(tree.Nodes().data(), before.data(), before.size() * sizeof(TypeTreeNode)), 0);
        }
    }
}

TEST(TypeTreeStored, BlobNodesAreChecked)
{
    // Each case changes one field of kBlobLittle (node i starts at 8 + 24 i).
    struct Case
    {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const Case cases[] = {
        {"root below level 0", 8 + 2, {1}, "the root is at level 1"},
        {"a second root", 32 + 2, {0}, "node 1 is at level 0"},
        {"a level skipped", 56 + 2, {3}, "node 2 is at level 3 after a node at level 1"},
        {"own string past the buffer", 32 + 8, {10, 0, 0, 0}, "string at 10, outside the string buffer of 10"},
        {"common string past the table", 56 + 4, {0x46, 0x04, 0, 0x80}, "common string at 1094, past the table"},
        {"byte size below -1", 56 + 12, {0xfe, 0xff, 0xff, 0xff}, "node 2 has the byte size -2"},
        {"buffer without terminator", 8 + 72 + 9, {'x'}, "does not end with a terminator"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = Hex(kBlobLittle);
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<ptrdiff_t>(c.offset));
        TypeTree tree;
        LogCapture log;
        EXPECT_FALSE(Read(tree, bytes, 17, false));
        EXPECT_TRUE(log.Contains(LogType_Error, c.message));
        EXPECT_EQ(tree.Nodes().size(), 1u);
    }
}

TEST(TypeTreeStored, BlobSizesAreCheckedIn64Bits)
{
    // N = 0x0AAAAAAB makes 24 N = 2^32 + 8: in 32 bits "8 + 24N + S" would be
    // 16 and fit the 16 bytes given.
    std::vector<uint8_t> wraps = Hex("abaaaa0a 00000000 0000000000000000");
    TypeTree tree;
    LogCapture log;
    EXPECT_FALSE(Read(tree, wraps, 17, false));
    EXPECT_EQ(tree.Nodes().size(), 1u);

    // A string size that wraps.
    std::vector<uint8_t> wrapsToo = Hex("01000000 ffffffff");
    EXPECT_FALSE(Read(tree, wrapsToo, 17, false));

    // No nodes at all: every user of a tree needs its root.
    std::vector<uint8_t> empty = Hex("00000000 00000000");
    log.Clear();
    EXPECT_FALSE(Read(tree, empty, 17, false));
    EXPECT_TRUE(log.Contains(LogType_Error, "the tree has no nodes"));
    EXPECT_EQ(tree.Nodes().size(), 1u);
}

TEST(TypeTreeStored, RecursiveFormLimits)
{
    const char kMessage[] = "Fatal error while reading file. Header is invalid!";
    // 5,000 children of one node read; 5,001 do not.
    for (uint32_t children : {5000u, 5001u})
    {
        std::vector<uint8_t> bytes;
        PutRecursiveNode(bytes, "Foo", "Base", -1, children);
        for (uint32_t i = 0; i < children; ++i)
            PutRecursiveNode(bytes, "int", "value", 4, 0);
        TypeTree tree;
        LogCapture log;
        bool ok = Read(tree, bytes, 9, false);
        EXPECT_EQ(ok, children == 5000u) << children;
        EXPECT_EQ(log.Count(LogType_Error, kMessage), ok ? 0u : 1u);
        if (ok)
        {
            EXPECT_EQ(tree.Nodes().size(), 5001u);
            // One copy of the shared name however many nodes use it.
            EXPECT_EQ(Buffer(tree), std::string("Foo\0value\0", 10));
        }
    }
    // 50 nested levels (0 to 49) read; a 51st does not.
    for (uint32_t levels : {50u, 51u})
    {
        std::vector<uint8_t> bytes;
        for (uint32_t i = 0; i < levels; ++i)
            PutRecursiveNode(bytes, "Foo", "Base", -1, i + 1 < levels ? 1 : 0);
        TypeTree tree;
        LogCapture log;
        bool ok = Read(tree, bytes, 9, false);
        EXPECT_EQ(ok, levels == 50u) << levels;
        EXPECT_EQ(log.Count(LogType_Error, kMessage), ok ? 0u : 1u);
        if (ok)
        {
            EXPECT_EQ(tree.Nodes().back().m_Level, 49);
        }
    }
    // A negative child count counts as a huge one.
    std::vector<uint8_t> negative;
    PutRecursiveNode(negative, "Foo", "Base", -1, 0xFFFFFFFFu);
    TypeTree tree;
    LogCapture log;
    EXPECT_FALSE(Read(tree, negative, 9, false));
    EXPECT_EQ(log.Count(LogType_Error, kMessage), 1u);
}

TEST(TypeTreeStored, WriterRefusesWhatCannotBeReadBack)
{
    TypeTree wide;
    wide.SetTypeName(wide.Root(), "Foo");
    wide.SetName(wide.Root(), "Base");
    for (int i = 0; i < 5001; ++i)
    {
        TypeTreeIterator child = wide.AddChild(wide.Root());
        wide.SetTypeName(child, "int");
        wide.SetName(child, "value");
    }
    dynamic_array<uint8_t> out(kMemTypeTree);
    LogCapture log;
    EXPECT_FALSE(wide.WriteStored(out, 9, false));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(log.Contains(LogType_Error, "limits of 5000 children and 50 levels"));
    // The blob form has no such limit.
    EXPECT_TRUE(wide.WriteStored(out, 17, false));
    EXPECT_EQ(out.size(), 8 + 24 * 5002u + 10);

    // Nodes whose names were never set name nothing that can be stored.
    TypeTree unnamed;
    out.clear();
    EXPECT_FALSE(unnamed.WriteStored(out, 17, false));
    EXPECT_TRUE(out.empty());
}

TEST(TypeTreeStored, GeneratedTreeRoundTripsInEveryForm)
{
    TypeTree generated = GenerateTree();
    for (uint32_t version : {3u, 9u, 11u, 15u, 17u})
    {
        for (bool swap : {false, true})
        {
            SCOPED_TRACE(version * 2 + swap);
            std::vector<uint8_t> bytes = Write(generated, version, swap);
            TypeTree read;
            size_t consumed = 0;
            ASSERT_TRUE(Read(read, bytes, version, swap, &consumed));
            EXPECT_EQ(consumed, bytes.size());
            // Version 3 stores neither index nor meta flags, so it loses the
            // alignment marks and no longer matches the layout.
            EXPECT_EQ(TypeTreesEqual(read, generated), version != 3);
            if (version == 15)
            {
                EXPECT_EQ(bytes.size(), 8 + 24 * generated.Nodes().size() + generated.StringBuffer().size());
            }
        }
    }
}

TEST(TypeTreeStored, OldScriptReference)
{
    // An old behaviour: m_GameObject (8 bytes), m_Enabled (1 byte, aligned),
    // m_Script (8 bytes); the object starts at byte 4 of the stream.
    std::vector<uint8_t> treeBytes;
    PutRecursiveNode(treeBytes, "MonoBehaviour", "Base", -1, 4);
    PutRecursiveNode(treeBytes, "PPtr<GameObject>", "m_GameObject", 8, 0);
    std::vector<uint8_t> enabled;
    PutRecursiveNode(enabled, "UInt8", "m_Enabled", 1, 0);
    enabled[enabled.size() - 8] = 0x00;
    enabled[enabled.size() - 7] = 0x40; // meta 0x4000
    treeBytes.insert(treeBytes.end(), enabled.begin(), enabled.end());
    PutRecursiveNode(treeBytes, "PPtr<MonoScript>", "m_Script", 8, 0);
    PutRecursiveNode(treeBytes, "string", "m_Name", -1, 0);
    TypeTree tree;
    ASSERT_TRUE(Read(tree, treeBytes, 9, false));

    std::vector<uint8_t> little = Hex("eeeeeeee 1111111122222222 01eeeeee 02000000 fbffffff");
    std::vector<uint8_t> big = Hex("eeeeeeee 1111111122222222 01eeeeee 00000002 fffffffb");
    for (bool swap : {false, true})
    {
        dynamic_array<uint8_t> data(kMemTypeTree);
        const std::vector<uint8_t>& source = swap ? big : little;
        data.assign(source.data(), source.data() + source.size());
        MemoryCacheReader reader(data);
        int32_t fileIndex = 0;
        int64_t pathID = 0;
        EXPECT_TRUE(tree.ReadOldScriptReference(reader, 4, 20, swap, fileIndex, pathID));
        EXPECT_EQ(fileIndex, 2);
        EXPECT_EQ(pathID, -5);
        // The reference must lie inside the object.
        LogCapture log;
        EXPECT_FALSE(tree.ReadOldScriptReference(reader, 4, 19, swap, fileIndex, pathID));
        EXPECT_FALSE(tree.ReadOldScriptReference(reader, 8, 20, swap, fileIndex, pathID));
        EXPECT_TRUE(log.Contains(LogType_Error, "outside the object"));
    }

    // A field of varying size before m_Script, or none at all, ends the walk.
    dynamic_array<uint8_t> data(kMemTypeTree);
    data.assign(little.data(), little.data() + little.size());
    MemoryCacheReader reader(data);
    int32_t fileIndex = 0;
    int64_t pathID = 0;
    std::vector<uint8_t> variable;
    PutRecursiveNode(variable, "MonoBehaviour", "Base", -1, 2);
    PutRecursiveNode(variable, "string", "m_Name", -1, 0);
    PutRecursiveNode(variable, "PPtr<MonoScript>", "m_Script", 8, 0);
    ASSERT_TRUE(Read(tree, variable, 9, false));
    EXPECT_FALSE(tree.ReadOldScriptReference(reader, 0, 20, false, fileIndex, pathID));
    std::vector<uint8_t> none;
    PutRecursiveNode(none, "MonoBehaviour", "Base", -1, 1);
    PutRecursiveNode(none, "int", "m_Other", 4, 0);
    ASSERT_TRUE(Read(tree, none, 9, false));
    EXPECT_FALSE(tree.ReadOldScriptReference(reader, 0, 20, false, fileIndex, pathID));
}

TEST(TypeTreeStored, SeededByteFlipsFailCleanlyOrReadAValidTree)
{
    std::mt19937 random(19);
    struct Case
    {
        const char* hex;
        uint32_t version;
        bool swap;
    };
    for (Case c : {Case{kBlobLittle, 17, false}, Case{kBlobBig, 17, true}, Case{kRecursive9, 9, false}})
    {
        std::vector<uint8_t> original = Hex(c.hex);
        original.pop_back();
        for (int round = 0; round < 2000; ++round)
        {
            std::vector<uint8_t> bytes = original;
            int flips = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < flips; ++i)
                bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
            TypeTree tree;
            LogCapture log;
            size_t consumed = 0;
            if (!Read(tree, bytes, c.version, c.swap, &consumed))
            {
                // One error, or none for a blob whose sizes outrun the data.
                if (IsTypeTreeBlobFormat(c.version))
                    EXPECT_LE(log.Count(), 1u);
                else
                    EXPECT_EQ(log.Count(), 1u);
                continue;
            }
            ASSERT_LE(consumed, bytes.size());
            // Whatever was accepted can be walked and stored again.
            for (size_t i = 0; i < tree.Nodes().size(); ++i)
            {
                TypeTreeIterator it(&tree, i);
                ASSERT_LT(std::strlen(it.Name()) + std::strlen(it.Type()), 4096u);
                it.Parent();
                it.LastChild();
            }
            std::vector<uint8_t> again = Write(tree, c.version, c.swap);
            TypeTree reread;
            ASSERT_TRUE(Read(reread, again, c.version, c.swap));
            EXPECT_TRUE(TypeTreesEqual(reread, tree));
        }
    }
}

TEST(TypeTreesEqual, ComparesWhatDecidesTheLayout)
{
    TypeTree generated = GenerateTree();
    EXPECT_TRUE(TypeTreesEqual(generated, generated));
    EXPECT_TRUE(TypeTreesEqual(generated, TypeTree(generated)));

    // Index, array flag and meta flags other than the alignment mark are not
    // part of the layout.
    struct Change
    {
        const char* what;
        void (*apply)(TypeTreeNode& node, TypeTree& tree);
        bool equal;
    };
    const Change changes[] = {
        {"index", [](TypeTreeNode& n, TypeTree&) { n.m_Index = 99; }, true},
        {"array flag", [](TypeTreeNode& n, TypeTree&) { n.m_TypeFlags ^= 1; }, true},
        {"other meta flag", [](TypeTreeNode& n, TypeTree&) { n.m_MetaFlag ^= 0x8001; }, true},
        {"alignment mark", [](TypeTreeNode& n, TypeTree&) { n.m_MetaFlag ^= 0x4000; }, false},
        {"byte size", [](TypeTreeNode& n, TypeTree&) { n.m_ByteSize += 1; }, false},
        {"version", [](TypeTreeNode& n, TypeTree&) { n.m_Version = 7; }, false},
        {"name", [](TypeTreeNode& n, TypeTree& t) { n.m_NameStrOffset = t.InternString("m_Other"); }, false},
        {"type", [](TypeTreeNode& n, TypeTree& t) { n.m_TypeStrOffset = t.InternString("SInt32"); }, false},
    };
    for (const Change& change : changes)
    {
        for (size_t node = 0; node < generated.Nodes().size(); ++node)
        {
            SCOPED_TRACE(std::string(change.what) + " of node " + std::to_string(node));
            TypeTree changed = generated;
            TypeTreeIterator it(&changed, node);
            change.apply(changed.GetNode(it), changed);
            EXPECT_EQ(TypeTreesEqual(generated, changed), change.equal);
            EXPECT_EQ(TypeTreesEqual(changed, generated), change.equal);
        }
    }

    // A child more or less.
    TypeTree extra = generated;
    extra.SetName(extra.AddChild(TypeTreeIterator(&extra, extra.Nodes().size() - 1)), "x");
    EXPECT_FALSE(TypeTreesEqual(generated, extra));
    EXPECT_FALSE(TypeTreesEqual(extra, generated));
}

TEST(TypeTreesEqual, NamesResolveThroughEitherTable)
{
    // "int" and "value" from the tree's own buffer equal the common "int" and
    // an interned "value".
    std::vector<uint8_t> bytes = Hex("02000000 0e000000"
                                     "0100 00 00 00000000 37000080 04000000 00000000 00000000"
                                     "0100 01 00 04000000 08000000 04000000 01000000 00000000"
                                     "466f6f00 696e7400 76616c756500");
    TypeTree stored;
    ASSERT_TRUE(Read(stored, bytes, 17, false));
    TypeTree current;
    current.SetTypeName(current.Root(), "Foo");
    current.SetName(current.Root(), "Base");
    current.GetNode(current.Root()).m_ByteSize = 4;
    TypeTreeIterator child = current.AddChild(current.Root());
    current.SetTypeName(child, "int");
    current.SetName(child, "value");
    current.GetNode(child).m_ByteSize = 4;
    EXPECT_TRUE(TypeTreesEqual(stored, current));
    current.SetTypeName(child, "float");
    EXPECT_FALSE(TypeTreesEqual(stored, current));

    // A buffer that holds a name twice: either copy is the same name.
    std::vector<uint8_t> twice = Hex("02000000 0c000000"
                                     "0100 00 00 37000080 37000080 04000000 00000000 00000000"
                                     "0100 01 00 de000080 00000000 04000000 01000000 00000000"
                                     "76616c00 7661 6c00 7800 7800");
    TypeTree first;
    ASSERT_TRUE(Read(first, twice, 17, false));
    TypeTree second = first;
    second.GetNode(TypeTreeIterator(&second, 1)).m_NameStrOffset = 4;
    EXPECT_TRUE(TypeTreesEqual(first, second));
    second.GetNode(TypeTreeIterator(&second, 1)).m_NameStrOffset = 8;
    EXPECT_FALSE(TypeTreesEqual(first, second));
}

TEST(TypeTreesEqual, StateIsResolvedOncePerRecord)
{
    TypeTree stored = GenerateTree();
    int generations = 0;
    auto generate = [&](TypeTree& tree) {
        ++generations;
        Generated object;
        TypeTreeGenerator generator(kGenerateTypeTreeForComparison, tree);
        generator.TransferRoot(object);
    };
    int32_t state = kTypeTreeNotCompared;
    EXPECT_TRUE(ResolveTypeTreeState(state, &stored, generate));
    EXPECT_TRUE(ResolveTypeTreeState(state, &stored, generate));
    EXPECT_EQ(state, kTypeTreeMatchesCurrent);
    EXPECT_EQ(generations, 1);

    stored.GetNode(TypeTreeIterator(&stored, 1)).m_Version = 2;
    state = kTypeTreeNotCompared;
    EXPECT_FALSE(ResolveTypeTreeState(state, &stored, generate));
    EXPECT_EQ(state, kTypeTreeDiffersFromCurrent);
    EXPECT_EQ(generations, 2);

    // No stored tree: differs, without generating anything.
    state = kTypeTreeNotCompared;
    EXPECT_FALSE(ResolveTypeTreeState(state, nullptr, generate));
    EXPECT_EQ(state, kTypeTreeDiffersFromCurrent);
    EXPECT_EQ(generations, 2);
}
