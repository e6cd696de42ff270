// A clip's binding constant: its stored bytes written by hand from the
// record's layout, read by both readers and written back; the version-1
// "classID"; the curves each binding covers.
#include "Runtime/Animation/AnimationClipBindingConstant.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationTestBytes.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/Testing/TolerantReadTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// The constant holder a clip would be, as the root of a transfer.
struct ClipHolder
{
    AnimationClipBindingConstant constant;
    // The root reports the clip's type, so the generated tree starts with "0 Base AnimationClip"
    // although no AnimationClip is ever built.
    const TypeRecord* GetType() const { return TypeOf<AnimationClip>(); }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(constant, "m_ClipBindingConstant");
    }
};

// A version-1 binding: "classID" in place of "typeID".
struct OldBinding
{
    // Non-zero defaults: a path that was skipped on reading could not pass for 7.
    uint32_t path = 7, attribute = 9;
    InstanceID script = kInstanceIDNone;
    int32_t classID = -1;
    uint8_t customType = 0, isPPtrCurve = 0;
    // The same type name as the current record, so the old tree differs from the new one in its
    // version and in the name of one field.
    static const char* GetTypeString() { return "GenericBinding"; }
    template<class T>
    void Transfer(T& transfer)
    {
        // The stored version that makes IsVersionAtMost(1) true in GenericBinding::Transfer and so
        // selects the "classID" branch.
        transfer.SetVersion(1);
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        // The wrapper only refers to script, so a read through it would land in the member itself.
        AnimationBindingDetail::ScriptReference reference{script};
        transfer.Transfer(reference, "script");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(customType, "customType");
        transfer.Transfer(isPPtrCurve, "isPPtrCurve", kAlignBytesFlag);
    }
};

// Needed because the current constant's array holds GenericBinding elements; type string, field
// names and align flags match the current constant.
struct OldConstant
{
    dynamic_array<OldBinding> genericBindings{kMemTempAlloc};
    dynamic_array<PPtr<Object>> pptrCurveMapping{kMemTempAlloc};
    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(genericBindings, "genericBindings", kAlignBytesFlag);
        transfer.Transfer(pptrCurveMapping, "pptrCurveMapping", kAlignBytesFlag);
    }
};

struct OldClipHolder
{
    OldConstant constant;
    const TypeRecord* GetType() const { return TypeOf<AnimationClip>(); }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(constant, "m_ClipBindingConstant");
    }
};

class AnimationClipBindingConstantTest : public ::testing::Test
{
protected:
    // GoogleTest calls this once, before the first test of the suite, so the tests share one start
    // of the engine classes.
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
};
} // namespace

TEST_F(AnimationClipBindingConstantTest, StoredBytesReadByBothReadersAndWrittenBackAsTheyWere)
{
    // A quaternion rotation of a transform, a script field's object curve,
    // then one mapped object.
    const std::vector<uint8_t> stored = Bytes()
                                            .U32(2)
                                            .U32(0x11223344).U32(2).Reference(0).I32(4).U8(0).U8(0).U8(0).U8(0)
                                            .U32(0x55667788).U32(0x9abcdef0).Reference(1234).I32(114).U8(24).U8(1)
                                            .U8(0).U8(0)
                                            .U32(1)
                                            .Reference(5678)
                                            .data;
    ClipHolder streamed;
    // The count read must equal the whole buffer. Each binding takes 4 + 4 + 12 + 4 + 1 + 1 bytes
    // and 2 of padding, 28 in all; with two counts and one 12-byte reference that makes 4 + 56 + 4
    // + 12 = 76.
    EXPECT_EQ(ReadStreamed(streamed, stored), stored.size());
    const dynamic_array<GenericBinding>& b = streamed.constant.genericBindings;
    // Fatal on a mismatch, because the lines below index both elements.
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].path, 0x11223344u);
    EXPECT_EQ(b[0].attribute, 2u);
    EXPECT_EQ(b[0].script, kInstanceIDNone);
    EXPECT_EQ(b[0].typeID, 4);
    EXPECT_EQ(b[1].attribute, 0x9abcdef0u);
    EXPECT_EQ(b[1].script, InstanceID(1234));
    EXPECT_EQ(b[1].typeID, 114);
    EXPECT_EQ(b[1].customType, 24);
    EXPECT_EQ(b[1].isPPtrCurve, 1);
    ASSERT_EQ(streamed.constant.pptrCurveMapping.size(), 1u);
    EXPECT_EQ(streamed.constant.pptrCurveMapping[0].GetInstanceID(), InstanceID(5678));
    // Comparing whole buffers also covers the padding after isPPtrCurve, which must be written as
    // zeros.
    EXPECT_EQ(WriteStreamed(streamed), stored);

    ClipHolder tolerant;
    ReadTolerantlyFromOwnTree(streamed, tolerant);
    ASSERT_EQ(tolerant.constant.genericBindings.size(), 2u);
    // Equal bytes stand in for repeating the field checks on the second reader's result.
    EXPECT_EQ(WriteStreamed(tolerant), stored);

    // An empty constant: two counts.
    ClipHolder empty;
    EXPECT_EQ(WriteStreamed(empty), Bytes().U32(0).U32(0).data);
}

TEST_F(AnimationClipBindingConstantTest, AVersionOneClassIDBecomesTheTypeIDAsItStands)
{
    // -1 and 9999 show that the number is copied without being looked up as a class; 4 is the
    // ordinary Transform case.
    for (int32_t classID : {-1, 4, 9999})
    {
        SCOPED_TRACE(classID);
        OldClipHolder old;
        old.constant.genericBindings.push_back(OldBinding());
        old.constant.genericBindings[0].classID = classID;
        // customType is stored after the class field, so finding 12 again shows that the fields
        // behind the renamed one still arrive.
        old.constant.genericBindings[0].customType = 12;
        ClipHolder read;
        ReadTolerantlyFromOwnTree(old, read);
        ASSERT_EQ(read.constant.genericBindings.size(), 1u);
        EXPECT_EQ(read.constant.genericBindings[0].typeID, classID);
        EXPECT_EQ(read.constant.genericBindings[0].path, 7u);
        EXPECT_EQ(read.constant.genericBindings[0].customType, 12);
    }
}

TEST_F(AnimationClipBindingConstantTest, EachBindingCoversItsCurves)
{
    struct Case
    {
        int32_t typeID;
        uint32_t attribute;
        uint8_t customType;
        int32_t curves;
    };
    // Attributes 0 and 5 lie just outside 1 to 4 and fall back to one curve. {4, 4, 12, 3} shows
    // that customType plays no part in the count. The last two cases use attribute 2, which would
    // give 4 curves if typeID were ignored.
    const Case cases[] = {
        {4, 1, 0, 3}, {4, 2, 0, 4}, {4, 3, 0, 3}, {4, 4, 12, 3}, {4, 0, 0, 1}, {4, 5, 0, 1},
        // A rect transform's binding is not a transform binding.
        {224, 2, 28, 1},
        {114, 2, 24, 1},
    };
    for (const Case& c : cases)
    {
        GenericBinding binding;
        binding.typeID = c.typeID;
        binding.attribute = c.attribute;
        binding.customType = c.customType;
        EXPECT_EQ(GenericBindingCurveCount(binding), c.curves) << c.typeID << " " << c.attribute;
    }
}

TEST_F(AnimationClipBindingConstantTest, TheTypeTreeNamesTheStoredFields)
{
    ClipHolder holder;
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(holder);
    std::vector<std::string> nodes;
    // Flattens the tree into "level name type" strings; the level alone tells which node is the
    // parent.
    for (size_t i = 0; i < tree.Nodes().size(); ++i)
    {
        const TypeTreeIterator it(&tree, i);
        nodes.push_back(std::to_string(it.GetNode().m_Level) + " " + it.Name() + " " + it.Type());
        // Version and align flag are not part of the strings, so they are checked here; the list
        // compared at the end guarantees that both nodes occur.
        if (std::string(it.Type()) == "GenericBinding")
        {
            EXPECT_EQ(it.GetNode().m_Version, 2);
        }
        if (std::string(it.Name()) == "isPPtrCurve")
        {
            EXPECT_NE(it.GetNode().m_MetaFlag & kAlignBytesFlag, 0u);
        }
    }
    // The holder's arrays are empty, yet their element layout is listed under "data". The
    // generator takes the "typeID" branch, so no "classID" appears, and the script shows up as an
    // object reference with its two parts.
    const std::vector<std::string> expected = {
        "0 Base AnimationClip",
        "1 m_ClipBindingConstant AnimationClipBindingConstant",
        "2 genericBindings vector",
        "3 Array Array",
        "4 size int",
        "4 data GenericBinding",
        "5 path unsigned int",
        "5 attribute unsigned int",
        "5 script PPtr<Object>",
        "6 m_FileID int",
        "6 m_PathID SInt64",
        "5 typeID int",
        "5 customType UInt8",
        "5 isPPtrCurve UInt8",
        "2 pptrCurveMapping vector",
        "3 Array Array",
        "4 size int",
        "4 data PPtr<Object>",
        "5 m_FileID int",
        "5 m_PathID SInt64",
    };
    EXPECT_EQ(nodes, expected);
}
