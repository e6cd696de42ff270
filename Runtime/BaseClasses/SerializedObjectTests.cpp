// A serialized class written the way every engine class is: the macros fill
// the transfer slots, Transfer runs its base first, and the slots reach the
// right instantiation through Object's virtual operations.
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Testing/LocalTypeRegistry.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Utilities/CoreString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Supplies one field at the base level, so the tests can tell whether a derived Transfer reaches
// its base and in which position.
class SerializedBase : public Object
{
    DOROD_DECLARE_OBJECT(SerializedBase, Object)
    DOROD_DECLARE_SERIALIZE(SerializedBase)
public:
    SerializedBase(MemLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    int m_Count = 0;
};

class SerializedLeaf : public SerializedBase
{
    DOROD_DECLARE_OBJECT(SerializedLeaf, SerializedBase)
    DOROD_DECLARE_SERIALIZE(SerializedLeaf)
public:
    SerializedLeaf(MemLabel label, ObjectCreationMode mode) : SerializedBase(label, mode) {}
    float m_Scale = 0.0f;
    core::string m_Title;
    // The only reference among the fields: the remapper must find this one and pass over the
    // number and string fields.
    PPtr<Object> m_Target;
};
}

DOROD_IMPLEMENT_OBJECT(SerializedBase)
DOROD_IMPLEMENT_OBJECT(SerializedLeaf)

template<class TransferFunction>
void SerializedBase::Transfer(TransferFunction& transfer)
{
    // The order of calls is the order of the stored bytes and of the type-tree children, so the
    // base comes before this class's own field.
    Super::Transfer(transfer);
    TRANSFER(m_Count);
}
DOROD_IMPLEMENT_SERIALIZE(SerializedBase)

template<class TransferFunction>
void SerializedLeaf::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Scale);
    // The flag pads the string to a multiple of four bytes: "hello" takes 4 for the count and 5
    // for the text, and 3 more bring 9 to 12. The reference after it then starts aligned.
    transfer.Transfer(m_Title, "m_Title", kAlignBytesFlag);
    TRANSFER(m_Target);
}
DOROD_IMPLEMENT_SERIALIZE(SerializedLeaf)

namespace
{
class SerializedObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Types.Register(MakeTypeRegistration<SerializedBase>(9001, "SerializedBase", ""));
        m_Types.Register(MakeTypeRegistration<SerializedLeaf>(9002, "SerializedLeaf", ""));
        m_Types.Initialize();
    }

    // The caller owns the result and destroys it with DestroySingleObject. Production can yield
    // null, so the tests check the pointer before using it.
    SerializedLeaf* MakeLeaf()
    {
        return static_cast<SerializedLeaf*>(
            Object::Produce(TypeOf<SerializedLeaf>(), TypeOf<SerializedLeaf>(), 0, kMemBaseObject, kCreateObjectDefault));
    }

    LocalTypeRegistry m_Types;
};

// Records each ID it is asked about and changes only -100. An unexpected reference would therefore
// show up in seen even though its value is left alone.
struct CountingRemap : GenerateIDFunctor
{
    std::vector<InstanceID> seen;
    InstanceID GenerateInstanceID(InstanceID id, uint32_t) override
    {
        seen.push_back(id);
        return id == -100 ? -200 : id;
    }
};
}

TEST_F(SerializedObjectTest, StreamedSlotsRoundTripBaseFieldsFirst)
{
    SerializedLeaf* source = MakeLeaf();
    SerializedLeaf* copy = MakeLeaf();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(copy, nullptr);
    source->m_Count = 7;
    source->m_Scale = 1.5f;
    source->m_Title = "hello";
    source->m_Target.SetInstanceID(-100);

    dynamic_array<uint8_t> bytes(kMemSerialization);
    {
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWriter writer(0);
        writer.GetCachedWriter().InitWrite(sink);
        Object* asObject = source;
        // Called through Object, so the static type knows nothing of the leaf's fields; the
        // virtual slot for this kind of transfer has to lead to SerializedLeaf's Transfer.
        asObject->VirtualRedirectTransfer(writer);
        // The writer is cached, so the size and content of bytes are examined only after the
        // writing was completed.
        ASSERT_TRUE(writer.GetCachedWriter().CompleteWriting());
    }
    // int 7, float 1.5, string "hello" (count + 5 bytes + 3 padding), then
    // the reference as file ID and path ID (4 + 8 bytes).
    ASSERT_EQ(bytes.size(), 4u + 4u + 4u + 8u + 12u);
    // The count is stored with its low byte first, so 7 appears in byte 0.
    EXPECT_EQ(bytes[0], 7);
    // The integer fills bytes 0 to 3, the float 4 to 7 and the string's count 8 to 11, so the text
    // starts at 12. Padding fills 17 to 19 and the reference 20 to 31.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[12]), 5), "hello");

    {
        MemoryCacheReader source2(bytes);
        StreamedBinaryReader reader(0, kMemBaseObject);
        reader.GetCachedReader().InitRead(source2, 0, bytes.size());
        Object* asObject = copy;
        asObject->VirtualRedirectTransfer(reader);
        // The reader must stop exactly at the end. A field read with another size or padding than
        // it was written with would leave it elsewhere.
        EXPECT_EQ(reader.GetCachedReader().End(), bytes.size());
    }
    EXPECT_EQ(copy->m_Count, 7);
    EXPECT_EQ(copy->m_Scale, 1.5f);
    EXPECT_STREQ(copy->m_Title.c_str(), "hello");

    DestroySingleObject(source);
    DestroySingleObject(copy);
}

TEST_F(SerializedObjectTest, TypeTreeSlotOpensBaseWithTheClassName)
{
    SerializedLeaf* leaf = MakeLeaf();
    ASSERT_NE(leaf, nullptr);
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    Object* asObject = leaf;
    asObject->VirtualRedirectTransfer(generator);

    TypeTreeIterator root = tree.Root();
    // The root node has the fixed name "Base", while its type carries the name of the concrete
    // class.
    EXPECT_STREQ(root.Name(), "Base");
    EXPECT_STREQ(root.Type(), "SerializedLeaf");
    std::vector<std::string> children;
    for (TypeTreeIterator child = root.FirstChild(); !child.IsNull(); child = child.NextSibling())
        children.push_back(child.Name());
    // The inherited m_Count is a direct child beside the leaf's own fields, because
    // Super::Transfer adds to the same node instead of opening one for the base class. The walk
    // covers direct children only, so nodes inside the string or the reference do not appear.
    EXPECT_EQ(children, (std::vector<std::string>{"m_Count", "m_Scale", "m_Title", "m_Target"}));
    DestroySingleObject(leaf);
}

TEST_F(SerializedObjectTest, RemapperSlotShowsAndReplacesReferences)
{
    SerializedLeaf* leaf = MakeLeaf();
    ASSERT_NE(leaf, nullptr);
    leaf->m_Target.SetInstanceID(-100);
    CountingRemap functor;
    PPtrRemapper remapper(functor, 0);
    Object* asObject = leaf;
    asObject->VirtualRedirectTransfer(remapper);
    // One entry proves that the count, scale and title were not offered as references, and that
    // the target was offered just once.
    EXPECT_EQ(functor.seen, (std::vector<InstanceID>{-100}));
    // The functor's answer is written back into the field, so remapping changes the object itself.
    EXPECT_EQ(leaf->m_Target.GetInstanceID(), -200);
    DestroySingleObject(leaf);
}
