// The binary skeleton reader on files written byte by byte from the format's
// tables, against values worked out by hand; the same skeleton read from its
// JSON text; and its errors on hostile files.
#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/BoundingBoxAttachment.h"
#include "Managed/SkeletalAnimation/Core/ColorTimeline.h"
#include "Managed/SkeletalAnimation/Core/DeformTimeline.h"
#include "Managed/SkeletalAnimation/Core/DrawOrderTimeline.h"
#include "Managed/SkeletalAnimation/Core/EventData.h"
#include "Managed/SkeletalAnimation/Core/EventTimeline.h"
#include "Managed/SkeletalAnimation/Core/MeshAttachment.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/Core/RotateTimeline.h"
#include "Managed/SkeletalAnimation/Core/ScaleTimeline.h"
#include "Managed/SkeletalAnimation/Core/SkeletonBinary.h"
#include "Managed/SkeletalAnimation/Core/SkeletonEvent.h"
#include "Managed/SkeletalAnimation/Core/SkeletonJson.h"
#include "Managed/SkeletalAnimation/Core/TranslateTimeline.h"
#include "Managed/SkeletalAnimation/Core/WeightedMeshAttachment.h"
#include "Managed/SkeletalAnimation/Testing/SkeletonTestFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

namespace SkeletalAnimation::Testing
{
namespace
{
// A minimal attachment loader for the readers under test. Each method makes an empty attachment
// that carries just its name and drops the skin and the path, so any path, size or vertex that a
// test later finds on an attachment was put there by the reader and not by the loader.
VO_MANAGED_CLASS(BinaryTestLoader, vo::Object_o, "SkeletalAnimationTests.dll", "SkeletalAnimation.Tests", vo::kClassPublic,
    INTERFACES(AttachmentLoader_o),
    METHOD(Public, RegionAttachment_o*, NewRegionAttachment, (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, MeshAttachment_o*, NewMeshAttachment, (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, WeightedMeshAttachment_o*, NewWeightedMeshAttachment,
           (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, BoundingBoxAttachment_o*, NewBoundingBoxAttachment, (Skin_o * skin, vo::Vo2ZozString* name)));
} // namespace
} // namespace SkeletalAnimation::Testing
// The class sits in an unnamed namespace, but its members are visible in the enclosing one, so
// this qualified name finds it from global scope. The namespaces are closed before this line and
// reopened after it for that purpose.
VO_DEFINE_TYPE(SkeletalAnimation::Testing::BinaryTestLoader_o);

namespace SkeletalAnimation::Testing
{
// The path argument is ignored here as in the mesh forms below. A null path in the data therefore
// causes no trouble in the loader.
RegionAttachment_o* BinaryTestLoader_o::NewRegionAttachment(Skin_o*, vo::Vo2ZozString* name, vo::Vo2ZozString*)
{
    return vo::New<RegionAttachment_o>(name);
}
// The whole-skeleton test expects the path "meshpath" on the mesh made here. Since this method
// does not store it, that check proves that the reader sets the path itself.
MeshAttachment_o* BinaryTestLoader_o::NewMeshAttachment(Skin_o*, vo::Vo2ZozString* name, vo::Vo2ZozString*)
{
    return vo::New<MeshAttachment_o>(name);
}
// The bones, weights and edges stay unset here; the reader has to fill them from the attachment
// record.
WeightedMeshAttachment_o* BinaryTestLoader_o::NewWeightedMeshAttachment(Skin_o*, vo::Vo2ZozString* name, vo::Vo2ZozString*)
{
    return vo::New<WeightedMeshAttachment_o>(name);
}
// Bounding boxes have no path in the loader's interface, so the name is the sole text passed on.
BoundingBoxAttachment_o* BinaryTestLoader_o::NewBoundingBoxAttachment(Skin_o*, vo::Vo2ZozString* name)
{
    return vo::New<BoundingBoxAttachment_o>(name);
}

namespace
{
// A binary skeleton written field by field.
struct SkelBytes
{
    // The bytes in writing order. The format has no field names or tags to resynchronise on, so
    // one call left out or swapped shifts the meaning of everything written after it.
    std::vector<uint8_t> bytes;
    // Takes ints so that literals such as 0xFF need no casts; each is cut to its low eight bits.
    // Returning the object itself lets a record be written as one chain of calls.
    SkelBytes& Raw(std::initializer_list<int> values)
    {
        for (int v : values)
            bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    SkelBytes& U8(int v) { return Raw({v}); }
    // Seven bits per byte, lowest group first, with the high bit set while more follow. At most
    // four bytes carry that bit, so the fifth takes the last four bits and the form never exceeds
    // five bytes: 128 becomes 80 01, and 0xFFFFFFFF becomes FF FF FF FF 0F.
    SkelBytes& Var(uint32_t v)
    {
        for (int i = 0; i < 4 && v > 0x7F; ++i, v >>= 7)
            bytes.push_back(static_cast<uint8_t>((v & 0x7F) | 0x80));
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    // Highest byte first, as the reader expects. A colour passed as 0xFF800000 is thus written as
    // its red, green, blue and alpha bytes in that order.
    SkelBytes& I32(uint32_t v) { return Raw({int(v >> 24), int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)}); }
    // Writes the bit pattern of the float, not its rounded value: 1.0f is 0x3F800000 and gives 3F
    // 80 00 00. The copy through memcpy reads those bits without breaking the aliasing rules.
    SkelBytes& F(float f)
    {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return I32(v);
    }
    // The prefix is the length plus one, because zero is kept for a null text: "abc" gets 4, and
    // an empty text gets 1. The prefix counts UTF-16 units while strlen counts bytes, so this
    // helper suits plain ASCII; other texts are written with Raw.
    SkelBytes& Str(const char* ascii) { return Var(static_cast<uint32_t>(std::strlen(ascii) + 1)).Append(ascii); }
    // Adds the characters without a prefix or a closing zero; Str has to write the length first.
    SkelBytes& Append(const char* ascii)
    {
        bytes.insert(bytes.end(), ascii, ascii + std::strlen(ascii));
        return *this;
    }
    // A null text, which the reader tells apart from the empty text whose prefix is 1.
    SkelBytes& Null() { return Var(0); }
    // Writes the number of floats, not of points or vertices: three x, y pairs get the prefix 6.
    SkelBytes& Floats(std::initializer_list<float> values)
    {
        Var(static_cast<uint32_t>(values.size()));
        for (float v : values)
            F(v);
        return *this;
    }
    // Header (not non-essential) and empty sections up to the events.
    SkelBytes& EmptyUpToEvents() { return Str("h").Str("v").F(0).F(0).U8(0).Var(0).Var(0).Var(0).Var(0).Var(0); }
};

// A whole skeleton holding every section, written at scale 2 below.
SkelBytes FullSkeleton()
{
    // The tests below depend on these values and on the order of the records. A change here has to
    // be made in the JSON text as well, or the comparison of the two forms fails.
    SkelBytes s;
    // Hash, version, width, height, and a zero flag that says no editor data follows. With that
    // flag at zero, the images path, bone colours, and mesh edges and sizes must not be written.
    s.Str("h1").Str("3.0").F(100).F(200).U8(0);
    s.Var(2);
    // The parent is stored as its index plus one, so 0 means no parent. Then come x, y, two
    // scales, the rotation, the length and four one-byte flags.
    s.Str("root").Var(0).F(1).F(2).F(1).F(1).F(0).F(10).Raw({0, 0, 1, 1});
    // Parent code 1 is bone 0, the root. A parent has to come before its children, since the code
    // is looked up among the bones already read.
    s.Str("arm").Var(1).F(3).F(4).F(1).F(1).F(90).F(5).Raw({0, 0, 1, 1});
    // Two bones, 0 and 1 with the parent first, then target 1 and mix 0.5. The bend direction is
    // one signed byte, so 0xFF reads as -1, which the JSON form writes as bendPositive false.
    s.Var(1).Str("reach").Var(2).Var(0).Var(1).Var(1).F(0.5f).U8(0xFF);
    s.Var(3);
    // Name, bone index, colour, attachment name and blend mode. Unlike a parent code, the bone
    // index is used as it stands, so 0 here is the root.
    s.Str("a").Var(0).I32(0xFF800000u).Str("img").Var(0);
    s.Str("b").Var(1).I32(0xFFFFFFFFu).Null().Var(1);
    s.Str("c").Var(1).I32(0xFFFFFFFFu).Null().Var(0);
    // Default skin: a region on slot a, a mesh on slot b.
    s.Var(2);
    // Slot 0 with one attachment: its key, a null name, type 0 for a region and a null path. The
    // numbers are x, y, two scales, rotation, width and height, followed by the colour. With the
    // null name the attachment is found under its key.
    s.Var(0).Var(1).Str("img").Null().U8(0).Null().F(1).F(2).F(1).F(1).F(0).F(10).F(20).I32(0xFFFFFFFFu);
    // Type 2 is a plain mesh. Its six texture coordinates describe three vertices, which sets the
    // upper bound of the triangle indices on the next line.
    s.Var(1).Var(1).Str("mesh").Null().U8(2).Str("meshpath").Floats({0, 0, 1, 0, 1, 1});
    // Triangle indices are two-byte numbers, highest byte first, after a variable-length count.
    // The hull is written as 3 vertices and read back as 6, the number of coordinates.
    s.Var(3).Raw({0, 0, 0, 1, 0, 2}).Floats({0, 0, 10, 0, 10, 10}).I32(0xFFFFFFFFu).Var(3);
    // A named skin without slots.
    s.Var(1).Str("alt").Var(0);
    // Integers of events are zigzag coded, so the sign sits in the lowest bit: the code 4 stands
    // for 2, as in the JSON text.
    s.Var(1).Str("hit").Var(4).F(0.5f).Str("s");
    s.Var(1).Str("go");
    // Slot b: a colour timeline ending at 2 s.
    s.Var(1).Var(1).Var(1).U8(4).Var(2).F(0).I32(0xFFFFFFFFu).U8(1).F(2).I32(0x00000000u);
    // Bones: rotate keys at 0 and 1.5 s (Bezier), a translate and a scale key.
    s.Var(2);
    // Type 1 is a rotate timeline with two keys. Curve code 2 is a Bezier curve and is followed by
    // its four control values. The last key has no curve byte, since no key follows it to blend
    // towards.
    s.Var(0).Var(2).U8(1).Var(2).F(0).F(10).U8(2).F(0.25f).F(0.25f).F(0.75f).F(0.75f).F(1.5f).F(20);
    // Type 2 is a translate timeline. Its single key is also its last one, so again there is no
    // curve byte.
    s.U8(2).Var(1).F(0).F(3).F(4);
    // Type 0 is a scale timeline. It holds the same numbers as the translate key above, which lets
    // the tests show that one is multiplied by the reader's Scale and the other is not.
    s.Var(1).Var(1).U8(0).Var(1).F(0).F(3).F(4);
    // The section between the bone timelines and the deform keys is empty. Its zero count must
    // still be written, or the reader would take the deform counts for it.
    s.Var(0);
    // Deform of the mesh: a key without values, then two values from 4.
    s.Var(1).Var(0).Var(1).Var(1).Var(1).Str("mesh").Var(2).F(0).Var(0).U8(0).F(1).Var(2).Var(4).F(1).F(2);
    // Draw order: slot 2 two places up.
    s.Var(1).Var(1).Var(2).Var(0xFFFFFFFEu).F(0.5f);
    // One event key at 0.25 s for event 0, with the integer 3 in zigzag form as 6 and the float
    // 1.5. The closing zero says that the key has no text of its own, so it takes "s" from the
    // event's definition.
    s.Var(1).F(0.25f).Var(0).Var(6).F(1.5f).U8(0);
    s.Raw({1, 2, 3}); // trailing bytes are not read
    return s;
}

// The same skeleton as JSON text (values the JSON form defaults are written).
const char* kFullSkeletonJson = R"({
"skeleton": {"hash": "h1", "version": "3.0", "width": 100, "height": 200},
"bones": [
 {"name": "root", "x": 1, "y": 2, "length": 10},
 {"name": "arm", "parent": "root", "x": 3, "y": 4, "rotation": 90, "length": 5}],
"ik": [{"name": "reach", "bones": ["root", "arm"], "target": "arm", "mix": 0.5, "bendPositive": false}],
"slots": [
 {"name": "a", "bone": "root", "color": "ff800000", "attachment": "img"},
 {"name": "b", "bone": "arm", "blend": "additive"},
 {"name": "c", "bone": "arm"}],
"skins": {
 "default": {
  "a": {"img": {"x": 1, "y": 2, "width": 10, "height": 20}},
  "b": {"mesh": {"type": "mesh", "path": "meshpath", "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2],
        "vertices": [0, 0, 10, 0, 10, 10], "hull": 3}}},
 "alt": {}},
"events": {"hit": {"int": 2, "float": 0.5, "string": "s"}},
"animations": {"go": {
 "slots": {"b": {"color": [{"time": 0, "color": "ffffffff", "curve": "stepped"}, {"time": 2, "color": "00000000"}]}},
 "bones": {
  "root": {"rotate": [{"time": 0, "angle": 10, "curve": [0.25, 0.25, 0.75, 0.75]}, {"time": 1.5, "angle": 20}],
           "translate": [{"time": 0, "x": 3, "y": 4}]},
  "arm": {"scale": [{"time": 0, "x": 3, "y": 4}]}},
 "deform": {"default": {"b": {"mesh": [{"time": 0}, {"time": 1, "offset": 4, "vertices": [1, 2]}]}}},
 "drawOrder": [{"time": 0.5, "offsets": [{"slot": "c", "offset": -2}]}],
 "events": [{"time": 0.25, "name": "hit", "int": 3, "float": 1.5}]}}
})";

// Shared base for the reader tests: it holds a loader and a reader at the default scale, and turns
// bytes written by hand into a managed stream.
class SkeletonBinaryTest : public SkeletonTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, before the managed objects below are created.
        SkeletonTest::SetUp();
        m_Loader = reinterpret_cast<AttachmentLoader_o*>(vo::New<BinaryTestLoader_o>());
        m_Reader = vo::New<SkeletonBinary_o>(m_Loader);
    }
    // Copies the bytes into a managed array and reads them through a memory stream. The current
    // m_Reader is used, so a scale set earlier applies, and its text buffer carries over from one
    // read to the next within a test.
    SkeletonData_o* Read(const SkelBytes& s)
    {
        vo::Array<uint8_t>* array = vo::Array<uint8_t>::New(static_cast<intptr_t>(s.bytes.size()));
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!s.bytes.empty())
            std::memcpy(array->Data(), s.bytes.data(), s.bytes.size());
        return m_Reader->ReadSkeletonData(vo::New<vo::MemoryStream_o>(array));
    }
    // A checked cast that gives null when the object has another class, which is why callers test
    // the result before using it. The void pointer lets it take attachments and timelines alike.
    template <class A> static A* As(void* a) { return vo::As<A>(reinterpret_cast<vo::Vo2ZozObject*>(a)); }
    // Copies the managed array so that a whole array can be compared with an expected list in one
    // step, its length included.
    static std::vector<float> Values(vo::Array<float>* a) { return {a->Data(), a->Data() + a->maxLength}; }
    static std::vector<int32_t> Values(vo::Array<int32_t>* a) { return {a->Data(), a->Data() + a->maxLength}; }
    AttachmentLoader_o* m_Loader = nullptr;
    SkeletonBinary_o* m_Reader = nullptr;
};

// Drives the primitive decoders through ordinary records: signed integers and texts through an
// event, unsigned integers and the colour through a slot.
TEST_F(SkeletonBinaryTest, PrimitivesDecodeAsTheFormatSays)
{
    struct Case
    {
        // An initializer_list does not own its elements. These stay valid because the braced lists
        // below initialise the array directly and so live as long as it does; building a case in a
        // function and returning it would leave them dangling.
        std::initializer_list<int> intValue;
        int32_t expectedInt;
        std::initializer_list<int> text;
        const char16_t* expectedText; // null for a null text
        int32_t expectedLength;
    };
    // The signed codes are zigzag: 1 is -1, 2 is 1, 3 is -2, and FF 01 is 255, which gives -128.
    // The code 0xFFFFFFFE is expected to give -1, the result of a shift that keeps the sign; an
    // unsigned shift would give 2147483647. In the fourth text the prefix 2 means one unit,
    // although that unit takes two bytes.
    const Case cases[] = {
        {{0x01}, -1, {0x00}, nullptr, 0},
        {{0x02}, 1, {0x01}, u"", 0},
        {{0x03}, -2, {0x04, 0x61, 0x62, 0x63}, u"abc", 3},
        {{0xFF, 0x01}, -128, {0x02, 0xC3, 0xA9}, u"\u00e9", 1},
        // The lone 0x80 writes no unit: it keeps the "e" of the name read before.
        {{0xFE, 0xFF, 0xFF, 0xFF, 0x0F}, -1, {0x03, 0x80, 0x41}, u"eA", 2},
    };
    for (const Case& c : cases)
    {
        m_Reader = vo::New<SkeletonBinary_o>(m_Loader); // a fresh text buffer
        SkelBytes s;
        // One event made of name, integer, float and text, followed by a zero count of animations.
        // The name "e" is the last text before the tested one, so it decides what the buffer
        // holds.
        s.EmptyUpToEvents().Var(1).Str("e").Raw(c.intValue).F(0).Raw(c.text).Var(0);
        SkeletonData_o* data = Read(s);
        EventData_o* e = data->events->Data()[0];
        EXPECT_EQ(e->intValue, c.expectedInt);
        if (c.expectedText == nullptr)
            EXPECT_EQ(e->stringValue, nullptr);
        else
        {
            ASSERT_NE(e->stringValue, nullptr);
            // The string is built with an explicit length, so a zero unit inside a text would be
            // compared too and not end it.
            EXPECT_EQ(std::u16string(e->stringValue->chars, e->stringValue->length),
                      std::u16string(c.expectedText, static_cast<size_t>(c.expectedLength)));
        }
    }
    // Unsigned varints, read as a slot's blend mode.
    struct Varint
    {
        std::initializer_list<int> encoded;
        int32_t expected;
    };
    // These are plain codes without zigzag. 80 01 is 0 plus 1 shifted by seven, hence 128. The
    // five-byte form fills all 32 bits and reads as -1 in a signed integer.
    const Varint varints[] = {{{0x7F}, 127}, {{0x80, 0x01}, 128}, {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, -1}};
    for (const auto& [encoded, expected] : varints)
    {
        SkelBytes s;
        s.Str("h").Str("v").F(0).F(0).U8(0).Var(1).Str("r").Var(0).F(0).F(0).F(1).F(1).F(0).F(0).Raw({0, 0, 1, 1});
        // No IK constraints, then one slot with the tested code as its last field. The four zeros
        // are the default skin, the named skins, the events and the animations.
        s.Var(0).Var(1).Str("s").Var(0).I32(0xFF800000u).Null().Raw(encoded).Var(0).Var(0).Var(0).Var(0);
        SlotData_o* slot = Read(s)->slots->Data()[0];
        EXPECT_EQ(slot->blendMode, expected);
        EXPECT_FLOAT_EQ(slot->r, 1.0f);
        // The second byte of 0xFF800000 is 0x80, so green is 128 / 255 and not exactly one half.
        EXPECT_FLOAT_EQ(slot->g, 128.0f / 255.0f);
        EXPECT_FLOAT_EQ(slot->b, 0.0f);
        EXPECT_FLOAT_EQ(slot->a, 0.0f);
    }
}

// Reads the skeleton at scale 2, so lengths and positions come out doubled while angles, scale
// keys and header sizes stay as written.
TEST_F(SkeletonBinaryTest, ReadsEverySectionOfAWholeSkeleton)
{
    m_Reader->set_Scale(2);
    SkeletonData_o* data = Read(FullSkeleton());
    EXPECT_EQ(votesting::Utf8(data->hash), "h1");
    EXPECT_FLOAT_EQ(data->width, 100);
    ASSERT_EQ(data->bones->Count, 2);
    BoneData_o* root = data->bones->Data()[0];
    BoneData_o* arm = data->bones->Data()[1];
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_EQ(arm->parent, root);
    EXPECT_FLOAT_EQ(root->x, 2);
    EXPECT_FLOAT_EQ(root->length, 20);
    EXPECT_FLOAT_EQ(arm->rotation, 90);
    IkConstraintData_o* ik = data->ikConstraints->Data()[0];
    EXPECT_EQ(ik->bones->Count, 2);
    EXPECT_EQ(ik->target, arm);
    EXPECT_EQ(ik->bendDirection, -1);
    EXPECT_EQ(data->slots->Data()[1]->blendMode, 1);
    EXPECT_EQ(votesting::Utf8(data->slots->Data()[0]->attachmentName), "img");

    ASSERT_EQ(data->skins->Count, 2);
    ASSERT_NE(data->defaultSkin, nullptr);
    // The default skin is also the first entry of the skin list, so the named skin has index 1 and
    // the deform keys can name the default skin as 0.
    EXPECT_EQ(data->skins->Data()[0], data->defaultSkin);
    EXPECT_EQ(votesting::Utf8(data->skins->Data()[1]->name), "alt");
    auto* region = As<RegionAttachment_o>(data->defaultSkin->GetAttachment(0, S("img")));
    ASSERT_NE(region, nullptr);
    EXPECT_FLOAT_EQ(region->width, 20);
    EXPECT_FLOAT_EQ(region->height, 40);
    auto* mesh = As<MeshAttachment_o>(data->defaultSkin->GetAttachment(1, S("mesh")));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(votesting::Utf8(mesh->path), "meshpath");
    EXPECT_EQ(Values(mesh->vertices), (std::vector<float>{0, 0, 20, 0, 20, 20}));
    EXPECT_EQ(Values(mesh->triangles), (std::vector<int32_t>{0, 1, 2}));
    // Three hull vertices with two coordinates each.
    EXPECT_EQ(mesh->hullLength, 6);

    Animation_o* go = data->animations->Data()[0];
    EXPECT_FLOAT_EQ(go->duration, 2); // the colour timeline ends last
    ExposedList<Timeline_o*>* t = go->timelines;
    // One colour, rotate, translate, scale, deform, draw order and event timeline, stored in the
    // order of the sections. The fixed indices below rely on this order.
    ASSERT_EQ(t->Count, 7);
    auto* translate = As<TranslateTimeline_o>(t->Data()[2]);
    ASSERT_NE(translate, nullptr);
    // Each key is flattened to time, x, y. The time stays 0, and the offsets 3 and 4 are doubled.
    EXPECT_EQ(Values(translate->frames), (std::vector<float>{0, 6, 8}));
    auto* scaleKeys = As<ScaleTimeline_o>(t->Data()[3]);
    ASSERT_NE(scaleKeys, nullptr);
    // Scale factors have no length unit, so the same 3 and 4 stay unscaled.
    EXPECT_EQ(Values(scaleKeys->frames), (std::vector<float>{0, 3, 4}));
    auto* deform = As<DeformTimeline_o>(t->Data()[4]);
    ASSERT_NE(deform, nullptr);
    EXPECT_EQ(deform->frameVertices->Data()[0], mesh->vertices); // shared, not a copy
    // The two written values start at float 4 and are multiplied by the scale, giving 2 and 4.
    // They are added to the mesh's own 20 and 20, while the first four floats keep the mesh's
    // values.
    EXPECT_EQ(Values(deform->frameVertices->Data()[1]), (std::vector<float>{0, 0, 20, 0, 22, 24}));
    auto* drawOrder = As<DrawOrderTimeline_o>(t->Data()[5]);
    ASSERT_NE(drawOrder, nullptr);
    // Slot 2 moves by -2 to place 0. The slots without an offset, 0 and 1, then fill the free
    // places in their old order.
    EXPECT_EQ(Values(drawOrder->drawOrders->Data()[0]), (std::vector<int32_t>{2, 0, 1}));
    auto* events = As<EventTimeline_o>(t->Data()[6]);
    ASSERT_NE(events, nullptr);
    SkeletonEvent_o* e = events->events->Data()[0];
    EXPECT_EQ(e->intValue, 3);
    EXPECT_FLOAT_EQ(e->floatValue, 1.5f);
    EXPECT_EQ(votesting::Utf8(e->stringValue), "s");
}

// Reads the same skeleton through both readers and compares the data, then the poses it produces.
// Floats are compared exactly, so both readers have to reach the same bits and not just close
// values.
TEST_F(SkeletonBinaryTest, BinaryAndJsonFormsGiveTheSameData)
{
    m_Reader->set_Scale(2);
    SkeletonData_o* binary = Read(FullSkeleton());
    SkeletonJson_o* json = vo::New<SkeletonJson_o>(m_Loader);
    // Both readers have a scale of their own; with different ones, positions and vertices would
    // not match.
    json->set_Scale(2);
    SkeletonData_o* text = json->ReadSkeletonData(vo::New<vo::StringReader_o>(S(kFullSkeletonJson)));
    ASSERT_EQ(binary->bones->Count, text->bones->Count);
    for (int32_t i = 0; i < binary->bones->Count; ++i)
    {
        BoneData_o* a = binary->bones->Data()[i];
        BoneData_o* b = text->bones->Data()[i];
        EXPECT_EQ(votesting::Utf8(a->name), votesting::Utf8(b->name));
        EXPECT_EQ(a->x, b->x);
        EXPECT_EQ(a->y, b->y);
        EXPECT_EQ(a->rotation, b->rotation);
        EXPECT_EQ(a->length, b->length);
        // Compares whether a parent exists, since the two reads build separate bone objects whose
        // pointers can never be equal.
        EXPECT_EQ(a->parent == nullptr, b->parent == nullptr);
    }
    EXPECT_EQ(binary->ikConstraints->Data()[0]->bendDirection, text->ikConstraints->Data()[0]->bendDirection);
    ASSERT_EQ(binary->slots->Count, text->slots->Count);
    for (int32_t i = 0; i < binary->slots->Count; ++i)
    {
        SlotData_o* a = binary->slots->Data()[i];
        SlotData_o* b = text->slots->Data()[i];
        EXPECT_EQ(a->r, b->r);
        EXPECT_EQ(a->g, b->g);
        EXPECT_EQ(a->a, b->a);
        EXPECT_EQ(a->blendMode, b->blendMode);
        EXPECT_EQ(votesting::Utf8(a->attachmentName), votesting::Utf8(b->attachmentName));
    }
    ASSERT_EQ(binary->skins->Count, text->skins->Count);
    auto* ma = As<MeshAttachment_o>(binary->defaultSkin->GetAttachment(1, S("mesh")));
    auto* mb = As<MeshAttachment_o>(text->defaultSkin->GetAttachment(1, S("mesh")));
    EXPECT_EQ(Values(ma->vertices), Values(mb->vertices));
    EXPECT_EQ(Values(ma->uvs), Values(mb->uvs));
    EXPECT_EQ(ma->hullLength, mb->hullLength);
    Animation_o* a = binary->animations->Data()[0];
    Animation_o* b = text->animations->Data()[0];
    EXPECT_EQ(a->duration, b->duration);
    ASSERT_EQ(a->timelines->Count, b->timelines->Count);
    // The timelines pose two skeletons alike at a dozen times.
    Skeleton_o* sa = vo::New<Skeleton_o>(binary);
    Skeleton_o* sb = vo::New<Skeleton_o>(text);
    // The times run from 0 to 2.2 s. They fall before and after the draw order key at 0.5 s,
    // inside the Bezier curve up to 1.5 s, and past the last colour key at 2 s.
    for (int32_t step = 0; step < 12; ++step)
    {
        const float time = static_cast<float>(step) * 0.2f;
        // Both skeletons are kept from step to step and get the same calls in the same order, so
        // whatever one step leaves behind is alike on both sides.
        a->Apply(sa, 0, time, false, nullptr);
        b->Apply(sb, 0, time, false, nullptr);
        // World values are derived from the local pose, so they have to be updated after the
        // timelines are applied and before they are compared.
        sa->UpdateWorldTransform();
        sb->UpdateWorldTransform();
        for (int32_t i = 0; i < sa->bones->Count; ++i)
        {
            EXPECT_EQ(sa->bones->Data()[i]->worldX, sb->bones->Data()[i]->worldX) << time;
            EXPECT_EQ(sa->bones->Data()[i]->worldRotation, sb->bones->Data()[i]->worldRotation) << time;
        }
        for (int32_t i = 0; i < sa->slots->Count; ++i)
        {
            EXPECT_EQ(sa->slots->Data()[i]->r, sb->slots->Data()[i]->r) << time;
            // Compares the slot drawn at place i by name, as each skeleton has its own slot
            // objects. This covers the draw order as well as the slot data.
            EXPECT_EQ(votesting::Utf8(sa->drawOrder->Data()[i]->data->name), votesting::Utf8(sb->drawOrder->Data()[i]->data->name)) << time;
        }
    }
}

// Covers what the whole skeleton leaves out: the fields that exist when the header flag is 1, and
// attachment types 1 and 3.
TEST_F(SkeletonBinaryTest, EditorDataBoundingBoxesAndWeightedMeshes)
{
    m_Reader->set_Scale(2);
    SkelBytes s;
    // With the flag set, the images path follows at once, each bone gets a colour after its flags,
    // and meshes end with edges, width and height.
    s.Str("h").Str("v").F(0).F(0).U8(1).Str("images/");
    s.Var(1).Str("r").Var(0).F(0).F(0).F(1).F(1).F(0).F(0).Raw({0, 0, 1, 1}).I32(0x12345678u); // bone colour
    s.Var(0).Var(1).Str("s").Var(0).I32(0xFFFFFFFFu).Null().Var(0);
    s.Var(1).Var(0).Var(2);
    s.Str("box").Null().U8(1).Floats({1, 2, 3, 4});
    // Type 3 is a weighted mesh. Four texture coordinates make two vertices, so the next list must
    // describe two vertices. The triangle list is empty.
    s.Str("w").Null().U8(3).Null().Floats({0, 0, 1, 1}).Var(0);
    // Each vertex is an influence count, then a bone index, x, y and weight per influence. Here 1,
    // 0, 1, 2, 1 is one influence on bone 0 at (1, 2) with weight 1. After the colour come a hull
    // of 2, two edge indices and the size 8 by 6.
    s.Floats({1, 0, 1, 2, 1, 1, 0, 3, 4, 1}).I32(0xFFFFFFFFu).Var(2).Var(2).Var(0).Var(1).F(8).F(6);
    s.Var(0).Var(0).Var(1).Str("d").Var(0).Var(0).Var(0);
    // One deform key for attachment "w" in skin 0 and slot 0, at time 0 and with no values.
    s.Var(1).Var(0).Var(1).Var(0).Var(1).Str("w").Var(1).F(0).Var(0);
    s.Var(0).Var(0);
    SkeletonData_o* data = Read(s);
    EXPECT_EQ(votesting::Utf8(data->imagesPath), "images/");
    auto* box = As<BoundingBoxAttachment_o>(data->defaultSkin->GetAttachment(0, S("box")));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Values(box->vertices), (std::vector<float>{2, 4, 6, 8}));
    auto* weighted = As<WeightedMeshAttachment_o>(data->defaultSkin->GetAttachment(0, S("w")));
    ASSERT_NE(weighted, nullptr);
    // Counts and bone indices go to this list, as one influence on bone 0 for each vertex.
    EXPECT_EQ(Values(weighted->bones), (std::vector<int32_t>{1, 0, 1, 0}));
    // Positions and weights go here in threes. At scale 2, (1, 2) and (3, 4) become (2, 4) and (6,
    // 8), and the weights stay 1.
    EXPECT_EQ(Values(weighted->weights), (std::vector<float>{2, 4, 1, 6, 8, 1}));
    EXPECT_EQ(weighted->hullLength, 4);
    EXPECT_EQ(Values(weighted->edges), (std::vector<int32_t>{0, 1}));
    EXPECT_FLOAT_EQ(weighted->width, 16);
    EXPECT_FLOAT_EQ(weighted->height, 12);
    auto* deform = As<DeformTimeline_o>(data->animations->Data()[0]->timelines->Data()[0]);
    ASSERT_NE(deform, nullptr);
    // A key without values over a weighted mesh: zero offsets per influence.
    EXPECT_EQ(Values(deform->frameVertices->Data()[0]), (std::vector<float>{0, 0, 0, 0}));
}

// Each case is a valid beginning followed by one bad value, and most stop soon after it. The
// reader has to raise the expected error at that value; reading on would give a different message
// or none.
TEST_F(SkeletonBinaryTest, HostileFilesFailNamingTheProblem)
{
    // Writes a plain bone with unit scale, and takes the stored parent code, which is the parent's
    // index plus one.
    auto bone = [](SkelBytes& s, const char* name, uint32_t parentCode) -> SkelBytes& {
        return s.Str(name).Var(parentCode).F(0).F(0).F(1).F(1).F(0).F(0).Raw({0, 0, 1, 1});
    };
    struct Case
    {
        const char* what;
        SkelBytes bytes;
        const char* expected; // start of the raised error
    };
    std::vector<Case> cases;
    {
        SkelBytes s;
        // The format allows a null text, but the hash has to be present.
        s.Null();
        cases.push_back({"absent hash", s, "System.NullReferenceException"});
    }
    {
        SkelBytes s;
        s.Str("h").Str("v").F(0).F(0).U8(0).Var(2);
        bone(s, "r", 0);
        bone(s, "child", 3); // index 2: past the one bone read
        cases.push_back({"parent past the list", s, "System.Exception: Parent bone index out of range (bone child)"});
    }
    {
        SkelBytes s;
        // The unsigned code reads as -1 once it is a signed count. No bone has been read yet, so
        // the name in the message is empty.
        s.Str("h").Str("v").F(0).F(0).U8(0).Var(0xFFFFFFFFu);
        cases.push_back({"negative count", s, "System.Exception: Negative count in skeleton data (bone )"});
    }
    {
        SkelBytes s;
        // A positive count that the few bytes left cannot hold. It is refused before anything of
        // that size is set aside.
        s.Str("h").Str("v").F(0).F(0).U8(0).Var(0x0FFFFFFF);
        cases.push_back({"count beyond the data", s, "System.Exception: Count larger than the skeleton data"});
    }
    {
        SkelBytes s;
        // The prefix stands for 0x7FFFFFFE units, and no byte follows it.
        s.Var(0x7FFFFFFF);
        cases.push_back({"length beyond the data", s, "System.Exception: Text longer than the skeleton data"});
    }
    {
        SkelBytes s;
        // The height is missing, so the data ends inside the header.
        s.Str("h").Str("v").F(0);
        cases.push_back({"truncated", s, "System.Exception: Skeleton data ends early (header )"});
    }
    {
        SkelBytes s;
        // The data stops right after the infinite rotation. The error names the rotation and not
        // the early end, so the number is checked as soon as it is read.
        s.Str("h").Str("v").F(0).F(0).U8(0).Var(1).Str("r").Var(0).F(0).F(0).F(1).F(1).F(INFINITY);
        cases.push_back({"infinite angle", s, "System.Exception: Skeleton data has a number out of range: rotation (bone r)"});
    }
    {
        SkelBytes s;
        s.Str("h").Str("v").F(0).F(0).U8(0).Var(2);
        bone(s, "r", 0);
        bone(s, "c", 1);
        // Bone 1 is the child of bone 0, but the list names the child first. A pair has to be
        // parent then child, as in the whole skeleton's "reach".
        s.Var(1).Str("bad").Var(2).Var(1).Var(0);
        cases.push_back({"IK bones not a chain", s, "System.Exception: IK bones are not a chain (IK constraint bad)"});
    }
    {
        SkelBytes s;
        s.Str("h").Str("v").F(0).F(0).U8(0).Var(1);
        bone(s, "r", 0);
        s.Var(0).Var(1).Str("s").Var(0).I32(0).Null().Var(0);
        s.Var(1).Var(0).Var(1).Str("m").Null().U8(2).Null().Floats({0, 0, 1, 0, 1, 1});
        // Three vertices allow the indices 0 to 2, and the last index is 3. The message names the
        // attachment after the word skin.
        s.Var(3).Raw({0, 0, 0, 1, 0, 3}).Floats({0, 0, 1, 0, 1, 1}).I32(0).Var(3);
        cases.push_back({"triangle past the vertices", s, "System.Exception: Mesh triangle index out of range (skin m)"});
    }
    {
        SkelBytes s;
        // There are no slots at all, so even index 0 lies outside the list.
        s.EmptyUpToEvents().Var(0).Var(1).Str("a").Var(1).Var(0);
        cases.push_back({"slot timeline past the slots", s, "System.Exception: Slot index out of range (animation a)"});
    }
    {
        SkelBytes s;
        // One change over zero slots would leave -1 unchanged slots, which is why the count is
        // checked before the order is built.
        s.EmptyUpToEvents().Var(0).Var(1).Str("a").Var(0).Var(0).Var(0).Var(0).Var(1).Var(1).Var(0).Var(0).F(0);
        cases.push_back({"draw order with more changes than slots", s, "System.OverflowException: Draw order has more changes than slots"});
    }
    {
        SkelBytes s;
        s.Str("h").Str("v").F(0).F(0).U8(0).Var(1);
        bone(s, "r", 0);
        s.Var(0).Var(1).Str("s").Var(0).I32(0).Null().Var(0);
        // The vertex has one influence on bone 5, while the skeleton has one bone. The index
        // arrives as a float and is still checked against the bone list.
        s.Var(1).Var(0).Var(1).Str("w").Null().U8(3).Null().Floats({0, 0}).Var(0).Floats({1, 5, 0, 0, 1});
        cases.push_back({"weighted bone past the bones", s, "System.Exception: Weighted mesh bone index out of range (skin w)"});
    }
    // Searching backwards from position 0 can match just at the start, so a result of 0 means the
    // error begins with the expected text. The second read in the message runs on failure alone,
    // since the streamed part is not evaluated when the check passes.
    for (const Case& c : cases)
        EXPECT_EQ(votesting::Raised([&] { Read(c.bytes); }).rfind(c.expected, 0), 0u)
            << c.what << ": " << votesting::Raised([&] { Read(c.bytes); });
}

// The fixtures that Tools/make_skeleton_fixtures.py writes byte by byte.
class SkeletonBinaryFixtureTest : public SkeletonBinaryTest
{
protected:
    // Reads through the path form with the current reader, so scale and text buffer carry over
    // between fixtures.
    SkeletonData_o* ReadFixture(const char* name)
    {
        const std::string path = std::string(DOROD_SKELETON_TESTDATA) + "/binary/" + name;
        return m_Reader->ReadSkeletonDataFile(S(path.c_str()));
    }
    // Uses the stored length, so a text holding a zero unit is compared in full.
    static std::u16string Units(vo::Vo2ZozString* s) { return {s->chars, static_cast<size_t>(s->length)}; }
};

// Runs the script into a new folder and compares its output byte for byte with the stored
// fixtures, so the script and the files cannot drift apart unnoticed.
TEST_F(SkeletonBinaryFixtureTest, TheScriptRewritesTheCommittedFixtures)
{
    if (access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "/usr/bin/python3 is missing";
    // mkdtemp replaces the six X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/skeleton-fixtures-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string command =
        "/usr/bin/python3 '" + std::string(DOROD_SKELETON_TOOLS) + "/make_skeleton_fixtures.py' '" + folder + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* name : {"primitives.skel.bytes", "buffer.skel.bytes", "draworder.skel.bytes", "deform.skel.bytes",
                             "scale.skel.bytes", "edges.skel.bytes"})
    {
        auto bytes = [](const std::string& path) {
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        };
        const std::string made = std::string(folder) + "/" + name;
        // A file that cannot be opened also reads as empty, so two missing files would compare
        // equal without this check.
        EXPECT_FALSE(bytes(made).empty()) << name;
        EXPECT_TRUE(bytes(made) == bytes(std::string(DOROD_SKELETON_TESTDATA) + "/binary/" + name)) << name;
        std::remove(made.c_str());
    }
    // rmdir removes just an empty folder, which is why each made file is deleted in the loop
    // first.
    rmdir(folder);
}

TEST_F(SkeletonBinaryFixtureTest, PrimitivesReadAsTheTablesSay)
{
    SkeletonData_o* data = ReadFixture("primitives.skel.bytes");
    EXPECT_EQ(data->bones->Data()[1]->parent, data->bones->Data()[0]); // parent code 1: the first bone
    const int32_t blends[] = {127, 128, -1};
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(data->slots->Data()[i]->blendMode, blends[i]) << i;
    SlotData_o* a = data->slots->Data()[0];
    EXPECT_EQ(a->r, 1.0f);
    EXPECT_EQ(a->g, 128.0f / 255.0f);
    EXPECT_EQ(a->b, 0.0f);
    EXPECT_EQ(a->a, 0.0f);
    EXPECT_EQ(data->skins->Count, 0);
    // A default skin without slots gives no skin object, so the list is empty and this is null.
    EXPECT_EQ(data->defaultSkin, nullptr);
    struct Event
    {
        int32_t intValue;
        const char16_t* text; // null for a null text
    };
    const Event events[] = {{-1, nullptr}, {1, u""}, {-2, u"abc"}, {0, u"\u00e9"}};
    ASSERT_EQ(data->events->Count, 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        EventData_o* e = data->events->Data()[i];
        EXPECT_EQ(e->intValue, events[i].intValue) << i;
        if (events[i].text == nullptr)
            EXPECT_EQ(e->stringValue, nullptr);
        else
            EXPECT_EQ(Units(e->stringValue), std::u16string(events[i].text)) << i;
    }

    // The first text of a new reader: the lone 0x80 writes no unit.
    m_Reader = vo::New<SkeletonBinary_o>(m_Loader);
    // The new reader's buffer still holds zeros, so the unit that was not written stays 0 and the
    // text is a zero followed by "A". The length 2 is given because the literal would otherwise
    // end at its first unit.
    EXPECT_EQ(Units(ReadFixture("buffer.skel.bytes")->hash), std::u16string(u"\0A", 2));
}

// The first two fixtures are read at the default scale. The scale is set to 2 before the third,
// because it is applied while reading and does not change data already returned.
TEST_F(SkeletonBinaryFixtureTest, TimelinesReadAsTheTablesSay)
{
    SkeletonData_o* data = ReadFixture("draworder.skel.bytes"); // trailing bytes are not read
    Animation_o* go = data->animations->Data()[0];
    EXPECT_EQ(go->duration, 2.0f); // the colour timeline outlasts the rotate keys at 1.5 s
    auto* order = As<DrawOrderTimeline_o>(go->timelines->Data()[2]);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(Values(order->drawOrders->Data()[0]), (std::vector<int32_t>{2, 0, 1}));

    data = ReadFixture("deform.skel.bytes");
    auto* mesh = As<MeshAttachment_o>(data->defaultSkin->GetAttachment(0, S("m")));
    ASSERT_NE(mesh, nullptr);
    auto* deform = As<DeformTimeline_o>(data->animations->Data()[0]->timelines->Data()[0]);
    ASSERT_NE(deform, nullptr);
    EXPECT_EQ(deform->frameVertices->Data()[0], mesh->vertices);
    // At scale 1 the values 1 and 2 are added to 10 and 10 as they stand; the same kind of key
    // gives 22 and 24 at scale 2 above.
    EXPECT_EQ(Values(deform->frameVertices->Data()[1]), (std::vector<float>{0, 0, 10, 0, 11, 12}));

    m_Reader->set_Scale(2);
    data = ReadFixture("scale.skel.bytes");
    EXPECT_EQ(data->bones->Data()[0]->x, 2.0f);
    ExposedList<Timeline_o*>* timelines = data->animations->Data()[0]->timelines;
    auto* translate = As<TranslateTimeline_o>(timelines->Data()[0]);
    auto* scale = As<ScaleTimeline_o>(timelines->Data()[1]);
    ASSERT_NE(translate, nullptr);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(Values(translate->frames), (std::vector<float>{0, 6, 8}));
    EXPECT_EQ(Values(scale->frames), (std::vector<float>{0, 3, 4}));
}

// The whole message is compared here, not just its start, so the attachment name in the brackets
// is checked too.
TEST_F(SkeletonBinaryFixtureTest, AnEdgePastTheVerticesFailsTheRead)
{
    EXPECT_EQ(votesting::Raised([&] { ReadFixture("edges.skel.bytes"); }),
              "System.Exception: Mesh edge index out of range (skin m)");
}

TEST_F(SkeletonBinaryTest, FileFormNamesTheDataAfterTheFile)
{
    const std::string path = ::testing::TempDir() + "ship.skel.bytes";
    const SkelBytes s = FullSkeleton();
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(s.bytes.data(), 1, s.bytes.size(), file);
    std::fclose(file);
    SkeletonData_o* data = m_Reader->ReadSkeletonDataFile(S(path.c_str()));
    std::remove(path.c_str());
    // Just the last extension is dropped from the file name, and the folder is dropped as well.
    EXPECT_EQ(votesting::Utf8(data->name), "ship.skel");
    EXPECT_EQ(data->animations->Count, 1);
    // A file that cannot be opened also ends in a managed error and not in a null result.
    EXPECT_EQ(RaisedClass([&] { m_Reader->ReadSkeletonDataFile(S("/nonexistent/x.skel")); }), "System.Exception");
}
// The three path forms close their file whether the read ends well or not.
TEST_F(SkeletonBinaryTest, PathFormsCloseTheirFileOnEveryRoad)
{
    // Counts the entries in the process's own descriptor folder. The listing holds a descriptor
    // itself while it runs, but it does so in both counts, so the comparison still holds.
    auto openFiles = [] {
        size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            ++n;
        return n;
    };
    const std::string dir = ::testing::TempDir();
    auto write = [&](const char* name, const std::string& bytes) {
        const std::string path = dir + name;
        // The stream is a temporary that is destroyed at the end of this statement, so the bytes
        // are on file and the descriptor is closed before anything is counted.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    const SkelBytes s = FullSkeleton();
    const std::string whole(s.bytes.begin(), s.bytes.end());
    const std::string good = write("close.skel", whole);
    // The first half of the bytes: the file opens well and the read then fails partway, while the
    // file is still open.
    const std::string truncated = write("close_short.skel", whole.substr(0, whole.size() / 2));
    const std::string badJson = write("close_bad.json", "[1, 2]");
    const std::string badAtlas = write("close_bad.atlas", "p.png\nno colon here\n");
    SkeletonJson_o* json = vo::New<SkeletonJson_o>(m_Loader);

    // Taken after the files and the JSON reader are made, so the four calls below are all that can
    // change the count.
    const size_t before = openFiles();
    EXPECT_NE(m_Reader->ReadSkeletonDataFile(S(good.c_str())), nullptr);
    EXPECT_EQ(RaisedClass([&] { m_Reader->ReadSkeletonDataFile(S(truncated.c_str())); }), "System.Exception");
    EXPECT_EQ(RaisedClass([&] { json->ReadSkeletonDataFile(S(badJson.c_str())); }), "System.Exception");
    EXPECT_EQ(RaisedClass([&] { vo::New<Atlas_o>(S(badAtlas.c_str()), nullptr); }), "System.Exception");
    // One descriptor left open by the good read or by a failed one would make this count larger.
    EXPECT_EQ(openFiles(), before);
    for (const std::string& path : {good, truncated, badJson, badAtlas})
        std::remove(path.c_str());
}
} // namespace
} // namespace SkeletalAnimation::Testing
