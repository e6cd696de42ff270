// The type-tree kind against a tree written out by hand for a small class.
#include "Runtime/Mono/Serialization/ScriptFieldKindTestClasses.h"

#include "Runtime/Mono/Serialization/FieldTransferAccess.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"
#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fieldkindtests
{
namespace
{
struct ExpectedNode
{
    int level;
    const char* type;
    const char* name;
    int32_t byteSize;
    uint32_t metaFlags;
    int version;
    bool isArray;
};

// The script fields of a behaviour under a "Base" root, as the behaviour's
// own transfer places them; without an instance the class alone is
// described, through the kind's list.
TypeTree Generate(vo::Vo2ZozObject* instance, vo::ClassInfo* klass)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
    if (instance != nullptr)
        TransferScriptFields(generator, instance, klass, nullptr);
    else
    {
        FieldTransferCommandList list;
        BuildFieldTransferCommandsForClass(klass, kTypeTreeTransferKind, list);
        RunFieldTransferCommandList(list, &generator, nullptr, klass);
    }
    generator.EndTransfer();
    return tree;
}

void ExpectTree(const TypeTree& tree, const std::vector<ExpectedNode>& expected)
{
    ASSERT_EQ(tree.Nodes().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        const TypeTreeIterator node(&tree, i);
        EXPECT_EQ(node.GetNode().m_Level, expected[i].level);
        EXPECT_STREQ(node.Type(), expected[i].type);
        EXPECT_STREQ(node.Name(), expected[i].name);
        EXPECT_EQ(node.GetNode().m_ByteSize, expected[i].byteSize);
        EXPECT_EQ(node.GetNode().m_MetaFlag, expected[i].metaFlags);
        EXPECT_EQ(node.GetNode().m_Version, expected[i].version);
        EXPECT_EQ(node.GetNode().m_TypeFlags != 0, expected[i].isArray);
    }
}

// Written from the catalogue of serialized value shapes: an int, a bool
// (UInt8, aligned, 0x100), a float, a string (its "Array" hidden and
// aligned), int and byte arrays (the byte array's "vector" aligned too), a
// nested class by its class name, and a reference to a MonoBehaviour.
const std::vector<ExpectedNode> kSmallTree = {
    {0, "MonoBehaviour", "Base", -1, 0x8000, 1, false},
    {1, "int", "m_Count", 4, 0, 1, false},
    {1, "UInt8", "m_Enabled", 1, 0x4100, 1, false},
    {1, "float", "m_Speed", 4, 0, 1, false},
    {1, "string", "m_Title", -1, 0x8000, 1, false},
    {2, "Array", "Array", -1, 0x4001, 1, true},
    {3, "int", "size", 4, 0x1, 1, false},
    {3, "char", "data", 1, 0x1, 1, false},
    {1, "vector", "m_Scores", -1, 0x8000, 1, false},
    {2, "Array", "Array", -1, 0x4000, 1, true},
    {3, "int", "size", 4, 0, 1, false},
    {3, "int", "data", 4, 0, 1, false},
    {1, "vector", "m_Bytes", -1, 0xC000, 1, false},
    {2, "Array", "Array", -1, 0x4000, 1, true},
    {3, "int", "size", 4, 0, 1, false},
    {3, "UInt8", "data", 1, 0, 1, false},
    {1, "Inner", "m_Inner", 4, 0, 1, false},
    {2, "int", "m_Value", 4, 0, 1, false},
    {1, "PPtr<$MonoBehaviour>", "m_Target", 12, 0, 1, false},
    {2, "int", "m_FileID", 4, 0x1, 1, false},
    {2, "SInt64", "m_PathID", 8, 0x1, 1, false},
};

class TypeTreeFieldTransferTest : public ScriptFieldKindTest
{
};

TEST_F(TypeTreeFieldTransferTest, ASmallClassGivesTheTreeWrittenByHand)
{
    Small_o* small = New<Small_o>();
    ASSERT_NE(small, nullptr);
    ExpectTree(Generate(small, Small_o::vo_Class()), kSmallTree);
}

TEST_F(TypeTreeFieldTransferTest, TheClassAloneGivesTheSameTreeAndOnlyAnInstanceGetsItsNestedObject)
{
    const TypeTree classOnly = Generate(nullptr, Small_o::vo_Class());
    ExpectTree(classOnly, kSmallTree);

    // Values change nothing in the tree; a null nested field receives its
    // instance when an instance is described.
    Small_o* small = New<Small_o>();
    small->m_Scores = vo::Array<int32_t>::New(5);
    small->m_Title = vo::StringNew("a title");
    small->m_Inner = nullptr;
    const TypeTree described = Generate(small, Small_o::vo_Class());
    EXPECT_TRUE(TypeTreesEqual(classOnly, described));
    EXPECT_NE(small->m_Inner, nullptr);
    EXPECT_EQ(small->m_Scores->maxLength, 5u);
}

TEST_F(TypeTreeFieldTransferTest, NoSerializationCallbackRunsWhileATreeIsGenerated)
{
    Receiver_o* receiver = New<Receiver_o>();
    Receiver_o::Calls().clear();
    const TypeTree tree = Generate(receiver, Receiver_o::vo_Class());
    EXPECT_TRUE(Receiver_o::Calls().empty());
    ASSERT_EQ(tree.Nodes().size(), 2u);
    EXPECT_STREQ(TypeTreeIterator(&tree, 1).Name(), "m_Value");
}

TEST_F(TypeTreeFieldTransferTest, FieldsOfTheInstanceRecordTheirOffsets)
{
    Small_o* small = New<Small_o>();
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    // The native object stands aside: only the managed instance's fields
    // become offsets (bit 31 set).
    static const char native[1] = {0};
    generator.SetObject(native, sizeof(native));
    generator.SetScriptingObject(small, Small_o::vo_Class()->instanceSize);
    generator.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
    TransferScriptFields(generator, small, Small_o::vo_Class(), nullptr);
    generator.EndTransfer();
    ASSERT_EQ(tree.Nodes().size(), kSmallTree.size());
    // m_Count is node 1; its offset is the field's, header included.
    const int32_t countOffset = vo::ClassGetField(Small_o::vo_Class(), "m_Count")->offset;
    ASSERT_GT(tree.ByteOffsets().size(), 1u);
    EXPECT_EQ(tree.ByteOffsets()[1], static_cast<int32_t>(static_cast<uint32_t>(countOffset) | 0x80000000u));
}

TEST_F(TypeTreeFieldTransferTest, StructsListsAndArraysOfClassesTakeTheirShapes)
{
    const TypeTree tree = Generate(nullptr, Wide_o::vo_Class());
    // Find a field's node by name among the root's children.
    auto child = [&](const char* name) {
        for (TypeTreeIterator it = tree.Root().FirstChild(); !it.IsNull(); it = it.NextSibling())
            if (std::string(it.Name()) == name)
                return it;
        return TypeTreeIterator();
    };
    // A list has an array's shape; 2-byte elements align the "vector" too.
    const TypeTreeIterator shorts = child("m_Shorts");
    ASSERT_FALSE(shorts.IsNull());
    EXPECT_STREQ(shorts.Type(), "vector");
    EXPECT_EQ(shorts.GetNode().m_MetaFlag & 0x4000u, 0x4000u);
    EXPECT_STREQ(shorts.FirstChild().FirstChild().NextSibling().Type(), "SInt16");
    // A struct is its class's name with its fields inline.
    const TypeTreeIterator pair = child("m_Pair");
    ASSERT_FALSE(pair.IsNull());
    EXPECT_STREQ(pair.Type(), "Pair");
    EXPECT_STREQ(pair.FirstChild().Name(), "m_A");
    EXPECT_STREQ(pair.FirstChild().Type(), "SInt16");
    EXPECT_EQ(pair.FirstChild().GetNode().m_MetaFlag & 0x4000u, 0x4000u);
    // An array of a serializable class: the field node is named by the
    // element class, not "vector"; one "data" of that class; nothing aligned.
    const TypeTreeIterator inners = child("m_Inners");
    ASSERT_FALSE(inners.IsNull());
    EXPECT_STREQ(inners.Type(), "Inner");
    const TypeTreeIterator data = inners.FirstChild().FirstChild().NextSibling();
    EXPECT_STREQ(data.Name(), "data");
    EXPECT_STREQ(data.Type(), "Inner");
    EXPECT_STREQ(data.FirstChild().Name(), "m_Value");
    EXPECT_EQ(inners.GetNode().m_MetaFlag & 0xC000u, 0u);
    // References in an array: "vector" of "PPtr<$MonoBehaviour>", unaligned.
    const TypeTreeIterator targets = child("m_Targets");
    ASSERT_FALSE(targets.IsNull());
    EXPECT_STREQ(targets.Type(), "vector");
    EXPECT_STREQ(targets.FirstChild().FirstChild().NextSibling().Type(), "PPtr<$MonoBehaviour>");
    EXPECT_EQ(targets.GetNode().m_MetaFlag & 0xC000u, 0u);
    // A fixed buffer inside a struct: an int array's shape, its field node
    // carrying the fixed-buffer bit.
    const TypeTreeIterator buffered = child("m_Buffered");
    ASSERT_FALSE(buffered.IsNull());
    const TypeTreeIterator buffer = buffered.FirstChild().NextSibling();
    EXPECT_STREQ(buffer.Name(), "m_Buffer");
    EXPECT_STREQ(buffer.Type(), "vector");
    EXPECT_EQ(buffer.GetNode().m_MetaFlag & 0x8000000u, 0x8000000u);
    EXPECT_STREQ(buffer.FirstChild().FirstChild().NextSibling().Type(), "int");
    // char and ushort share "UInt16", told apart by 0x2000000.
    EXPECT_STREQ(child("m_Char").Type(), "UInt16");
    EXPECT_EQ(child("m_Char").GetNode().m_MetaFlag, 0x2004000u);
    EXPECT_EQ(child("m_UShort").GetNode().m_MetaFlag, 0x4000u);
    EXPECT_STREQ(child("m_ULong").Type(), "UInt64");
    EXPECT_STREQ(child("m_SByte").Type(), "SInt8");
    EXPECT_STREQ(child("m_UInt").Type(), "unsigned int");
}
} // namespace
} // namespace fieldkindtests
