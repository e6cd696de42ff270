/*
 * Runs a generator over small structs through their templated Transfer methods and checks the flat
 * list of type tree nodes that results. The generator writes into a TypeTree, and the tests read
 * it back through TypeTreeIterator, by position or by walking parents and siblings. Names found in
 * the common string table are shared from there, while the rest go into the tree's own buffer, so
 * the last test pins the table's offsets.
 */
#include "Runtime/Serialize/TypeTreeGenerator.h"

#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Serialize/CommonString.h"
#include "Runtime/Serialize/TransferPPtr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Used only as the pointee of a PPtr, where its record's class name becomes part of the node type,
// as in "PPtr<Transform>".
struct Target
{
    static TypeRecord s_TypeRecord;
};
TypeRecord Target::s_TypeRecord;

// Has no GetType(), so its node type comes from GetTypeString(). The string member makes its size
// variable, which gives the element node a byte size of -1.
struct Entry
{
    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(name);
        TRANSFER(uniqueID);
    }
    core::string name;
    uint32_t uniqueID = 0;
};

// Stands in for an engine object: its class name comes from GetType().
struct Named
{
    const TypeRecord* GetType() const { return &s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Name);
        TRANSFER(m_Enabled);
        // Adds no node of its own: it sets 0x4000 on the node just recorded, m_Enabled, and every
        // enclosing node then shows 0x8000.
        transfer.Align();
        TRANSFER(count);
        TRANSFER(entries);
        TRANSFER(m_Father);
        // Written out because TRANSFER passes no flags. The flag appears as 0x1000 on the node and
        // is what makes it an ignored one.
        transfer.Transfer(mixed, "mixed", kIgnoreInMetaFiles);
    }
    core::string m_Name;
    uint8_t m_Enabled = 0;
    int32_t count = 0;
    // Left empty by the tests, yet the tree still describes an element and its fields, because
    // nodes follow the type and not the contents.
    dynamic_array<Entry> entries;
    PPtr<Target> m_Father;
    float mixed = 0;
    static TypeRecord s_Record;
};
TypeRecord Named::s_Record;

// Only common names: the class name, the fields and their types.
struct Behaviourish
{
    const TypeRecord* GetType() const { return &s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Name);
        TRANSFER(m_Enabled);
        transfer.Align();
    }
    core::string m_Name;
    uint8_t m_Enabled = 0;
    static TypeRecord s_Record;
};
TypeRecord Behaviourish::s_Record;

// One row per node, parents before their children, with level giving the depth.
struct Expected
{
    int level;
    const char* name;
    const char* type;
    // -1 marks a size that varies; otherwise a parent holds the sum of its children, so PPtr is 4
    // + 8 = 12.
    int32_t byteSize;
    uint32_t metaFlags;
    bool isArray;
};
} // namespace

TEST(TypeTreeGenerator, RecordsOneNodePerField)
{
    // The records start without these names, and the expected types "Named" and "PPtr<Transform>"
    // are built from them, so they are set before TransferRoot.
    Named::s_Record.className = "Named";
    Target::s_TypeRecord.className = "Transform";
    Named object;
    TypeTree tree;
    TypeTreeGenerator generator(kDontCountIgnoredNodes, tree);
    generator.TransferRoot(object);

    const Expected expected[] = {
        {0, "Base", "Named", -1, 0x8000, false},
        {1, "m_Name", "string", -1, 0x8000, false},
        {2, "Array", "Array", -1, 0x4001, true},
        {3, "size", "int", 4, 0x1, false},
        {3, "data", "char", 1, 0x1, false},
        {1, "m_Enabled", "UInt8", 1, 0x4000, false},
        {1, "count", "int", 4, 0, false},
        {1, "entries", "vector", -1, 0x8000, false},
        {2, "Array", "Array", -1, 0x8000, true},
        {3, "size", "int", 4, 0, false},
        {3, "data", "SortingLayerEntry", -1, 0x8000, false},
        {4, "name", "string", -1, 0x8000, false},
        {5, "Array", "Array", -1, 0x4001, true},
        {6, "size", "int", 4, 0x1, false},
        {6, "data", "char", 1, 0x1, false},
        {4, "uniqueID", "unsigned int", 4, 0, false},
        {1, "m_Father", "PPtr<Transform>", 12, 0, false},
        {2, "m_FileID", "int", 4, 0x1, false},
        {2, "m_PathID", "SInt64", 8, 0x1, false},
        {1, "mixed", "float", 4, 0x1000, false},
    };
    const size_t count = sizeof(expected) / sizeof(expected[0]);
    // Stops the test on a mismatch, since the loop below indexes the tree by the table's row
    // count.
    ASSERT_EQ(tree.Nodes().size(), count);
    for (size_t i = 0; i < count; ++i)
    {
        TypeTreeIterator it(&tree, i);
        const TypeTreeNode& node = it.GetNode();
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(node.m_Level, expected[i].level);
        EXPECT_STREQ(it.Name(), expected[i].name);
        EXPECT_STREQ(it.Type(), expected[i].type);
        EXPECT_EQ(node.m_ByteSize, expected[i].byteSize);
        EXPECT_EQ(node.m_MetaFlag, expected[i].metaFlags);
        EXPECT_EQ(node.m_TypeFlags, expected[i].isArray ? 1 : 0);
        EXPECT_EQ(node.m_Version, 1);
        // Indices count in generation order; the ignored node has none.
        EXPECT_EQ(node.m_Index, i + 1 == count ? -1 : static_cast<int32_t>(i));
    }
    // Only names outside the common table use the tree's buffer, once each.
    std::string buffer(tree.StringBuffer().data(), tree.StringBuffer().size());
    // Names appear in order of first use. "PPtr<Transform>" is absent because it is a common
    // string.
    static const char kOwnNames[] =
        "Named\0count\0entries\0SortingLayerEntry\0name\0uniqueID\0m_Father\0m_FileID\0m_PathID\0mixed";
    // The explicit length keeps the embedded terminators, and sizeof also counts the final one,
    // which ends "mixed".
    EXPECT_EQ(buffer, std::string(kOwnNames, sizeof(kOwnNames)));
    // Field addresses inside the object become byte offsets.
    EXPECT_EQ(TypeTreeIterator(&tree, 6).ByteOffset(),
              static_cast<int32_t>(reinterpret_cast<uint8_t*>(&object.count) - reinterpret_cast<uint8_t*>(&object)));
    // Node 3 is the size of the m_Name string, which has no address inside the object to turn into
    // an offset.
    EXPECT_EQ(TypeTreeIterator(&tree, 3).ByteOffset(), -1);
}

TEST(TypeTreeGenerator, CommonNamesUseNoBufferBytes)
{
    // Chosen because it is in the common table; "Named" would have put bytes in the buffer.
    Behaviourish::s_Record.className = "GameObject";
    Behaviourish object;
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(object);
    EXPECT_EQ(tree.Nodes()[0].m_ByteSize, -1);
    EXPECT_EQ(tree.Nodes()[0].m_MetaFlag, 0x8000u);
    TypeTreeIterator enabled = tree.Root().LastChild();
    EXPECT_STREQ(enabled.Name(), "m_Enabled");
    EXPECT_EQ(enabled.GetNode().m_ByteSize, 1);
    EXPECT_EQ(enabled.GetNode().m_MetaFlag, 0x4000u);
    EXPECT_TRUE(tree.StringBuffer().empty());
}

TEST(TypeTreeGenerator, ManagedFieldOffsetsCarryBit31)
{
    // A script object: the native part and its managed instance apart.
    Named native;
    struct Managed
    {
        int32_t first;
        float second;
    } managed{};
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    // Both address ranges are given before any transfer, since each field's address is matched
    // against them to get its offset.
    generator.SetObject(&native, sizeof(native));
    generator.SetScriptingObject(&managed, sizeof(managed));
    // Opens the root by hand, as TransferRoot would handle only one object; EndTransfer closes it.
    generator.BeginTransfer("Base", "MonoBehaviour", &native, 0);
    generator.Transfer(native.count, "count");
    generator.Transfer(managed.second, "second");
    // Lies in neither range, so its offset is -1.
    float outside = 0;
    generator.Transfer(outside, "outside");
    generator.EndTransfer();
    EXPECT_EQ(TypeTreeIterator(&tree, 0).ByteOffset(), 0);
    EXPECT_EQ(TypeTreeIterator(&tree, 1).ByteOffset(),
              static_cast<int32_t>(reinterpret_cast<uint8_t*>(&native.count) - reinterpret_cast<uint8_t*>(&native)));
    // second is 4 bytes into managed, and bit 31 marks the managed side: 0x80000000 | 4. The cast
    // is needed because that bit makes the signed offset negative.
    EXPECT_EQ(static_cast<uint32_t>(TypeTreeIterator(&tree, 2).ByteOffset()), 0x80000004u);
    EXPECT_EQ(TypeTreeIterator(&tree, 3).ByteOffset(), -1);
}

TEST(TypeTreeGenerator, IteratorWalksTheFlatTree)
{
    Named object;
    TypeTree tree;
    // Without kDontCountIgnoredNodes the ignored node is numbered too, so "mixed" gets 19 among 20
    // nodes instead of -1.
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(object);
    TypeTreeIterator root = tree.Root();
    TypeTreeIterator name = root.FirstChild();
    EXPECT_STREQ(name.Name(), "m_Name");
    EXPECT_STREQ(name.NextSibling().Name(), "m_Enabled");
    EXPECT_STREQ(root.LastChild().Name(), "mixed");
    EXPECT_TRUE(root.LastChild().NextSibling().IsNull());
    // Goes down from m_Name to Array and size, across to data, then up two levels to m_Name again.
    EXPECT_EQ(name.FirstChild().FirstChild().NextSibling().Parent().Parent(), name);
    EXPECT_TRUE(root.Parent().IsNull());
    // The last node is indexed when ignored nodes are counted.
    EXPECT_EQ(tree.Nodes().back().m_Index, static_cast<int32_t>(tree.Nodes().size()) - 1);
}

TEST(CommonString, TableOffsetsAreTheStoredOnes)
{
    // Stored trees refer to common strings by offset from this address, so moving an entry would
    // change what existing data means.
    const char* begin = GetCommonStringTableBegin();
    EXPECT_EQ(GetCommonStringTableSize(), 1094u);
    struct Case
    {
        const char* name;
        ptrdiff_t offset;
    };
    for (Case c : {Case{"AABB", 0}, Case{"Array", 49}, Case{"Base", 55}, Case{"int", 222}, Case{"m_Name", 427},
                   Case{"string", 840}, Case{"Type*", 1051}, Case{"BoundsInt", 1083}, Case{"", 1093}})
    {
        const char* found = FindCommonString(c.name);
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(found - begin, c.offset) << c.name;
        EXPECT_TRUE(IsCommonStringPointer(found));
        // Looking up a table entry gives back the same pointer, so equal common names share one
        // address.
        EXPECT_EQ(FindCommonString(found), found);
    }
    // "BoundsInt" starts at 1083 and takes 10 bytes with its terminator, which leaves 1093 as the
    // last byte of the 1094.
    EXPECT_EQ(GetCommonEmptyString(), begin + 1093);
    EXPECT_EQ(FindCommonString("m_NotCommon"), nullptr);
    // A prefix of "Array" must not match; the whole string is compared.
    EXPECT_EQ(FindCommonString("Arra"), nullptr);
    // Same text as a common string but at another address: the check goes by where the pointer
    // lies, not by what it spells.
    std::string local = "int";
    EXPECT_FALSE(IsCommonStringPointer(local.c_str()));
}
