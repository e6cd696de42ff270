// The JSON skeleton reader on a fixture holding every record kind, against
// values worked out by hand, and its errors on bad documents.
#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/BoundingBoxAttachment.h"
#include "Managed/SkeletalAnimation/Core/DeformTimeline.h"
#include "Managed/SkeletalAnimation/Core/DrawOrderTimeline.h"
#include "Managed/SkeletalAnimation/Core/EventTimeline.h"
#include "Managed/SkeletalAnimation/Core/MeshAttachment.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/Core/RotateTimeline.h"
#include "Managed/SkeletalAnimation/Core/ScaleTimeline.h"
#include "Managed/SkeletalAnimation/Core/SkeletonEvent.h"
#include "Managed/SkeletalAnimation/Core/SkeletonJson.h"
#include "Managed/SkeletalAnimation/Core/WeightedMeshAttachment.h"
#include "Managed/SkeletalAnimation/Testing/SkeletonTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SkeletalAnimation::Testing
{
namespace
{
// Makes every kind without an atlas; records the region paths asked for.
std::vector<std::string> g_Paths;

// Stands in for a real attachment loader, so the reader can be tested with no atlas behind it.
// Each method ignores the skin and returns a bare attachment holding just the name; sizes,
// vertices and the like that the tests read afterwards are therefore put there by the reader.
VO_MANAGED_CLASS(PlainLoader, vo::Object_o, "SkeletalAnimationTests.dll", "SkeletalAnimation.Tests", vo::kClassPublic,
    INTERFACES(AttachmentLoader_o),
    METHOD(Public, RegionAttachment_o*, NewRegionAttachment, (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, MeshAttachment_o*, NewMeshAttachment, (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, WeightedMeshAttachment_o*, NewWeightedMeshAttachment,
           (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, BoundingBoxAttachment_o*, NewBoundingBoxAttachment, (Skin_o * skin, vo::Vo2ZozString* name)));
} // namespace
} // namespace SkeletalAnimation::Testing
// The macro stands at global scope, so the test namespace is closed before it and reopened after.
// The type sits in an unnamed namespace, yet its qualified name still resolves within this
// translation unit.
VO_DEFINE_TYPE(SkeletalAnimation::Testing::PlainLoader_o);

namespace SkeletalAnimation::Testing
{
RegionAttachment_o* PlainLoader_o::NewRegionAttachment(Skin_o*, vo::Vo2ZozString* name, vo::Vo2ZozString* path)
{
    // Appending in call order lets a test check both which path was passed and the order in which
    // the reader made the attachments.
    g_Paths.push_back(votesting::Utf8(path));
    return vo::New<RegionAttachment_o>(name);
}
MeshAttachment_o* PlainLoader_o::NewMeshAttachment(Skin_o*, vo::Vo2ZozString* name, vo::Vo2ZozString* path)
{
    g_Paths.push_back(votesting::Utf8(path));
    return vo::New<MeshAttachment_o>(name);
}
WeightedMeshAttachment_o* PlainLoader_o::NewWeightedMeshAttachment(Skin_o*, vo::Vo2ZozString* name,
                                                                   vo::Vo2ZozString* path)
{
    g_Paths.push_back(votesting::Utf8(path));
    return vo::New<WeightedMeshAttachment_o>(name);
}
// This kind is given no path, so it leaves no entry in g_Paths; a list of expected paths must
// leave bounding boxes out.
BoundingBoxAttachment_o* PlainLoader_o::NewBoundingBoxAttachment(Skin_o*, vo::Vo2ZozString* name)
{
    return vo::New<BoundingBoxAttachment_o>(name);
}

namespace
{
// Gives each test a fresh reader over a PlainLoader and an empty path record.
class SkeletonJsonTest : public SkeletonTest
{
protected:
    void SetUp() override
    {
        SkeletonTest::SetUp();
        // g_Paths is a global that outlives a single test. Entries left by an earlier one would
        // break the exact list comparison.
        g_Paths.clear();
        // The cast gives the pointer its interface type, which also selects the constructor taking
        // a loader over the one taking an atlas array.
        m_Reader = vo::New<SkeletonJson_o>(reinterpret_cast<AttachmentLoader_o*>(vo::New<PlainLoader_o>()));
    }
    void TearDown() override
    {
        g_Paths.clear();
        SkeletonTest::TearDown();
    }
    // Feeds a document from memory through the TextReader entry point, so a small case needs no
    // file on disk. Scale keeps the value the constructor gave it unless the test sets it first.
    SkeletonData_o* FromText(const std::string& text)
    {
        return m_Reader->ReadSkeletonData(vo::New<vo::StringReader_o>(S(text.c_str())));
    }
    // Narrows an attachment to the kind the test expects. Callers check the result against null
    // before reading fields, so a wrong kind fails the test instead of reading the wrong layout.
    template <class A> static A* As(Attachment_o* a) { return vo::As<A>(reinterpret_cast<vo::Vo2ZozObject*>(a)); }
    SkeletonJson_o* m_Reader = nullptr;
};

TEST_F(SkeletonJsonTest, ReadsEveryRecordOfTheFixture)
{
    // Must come before the read, because lengths are multiplied while the document is read. Two is
    // a power of two, so scaled floats stay exact and can be compared with EXPECT_EQ: an x of 3
    // becomes exactly 6.
    m_Reader->set_Scale(2);
    SkeletonData_o* data =
        m_Reader->ReadSkeletonDataFile(S(DOROD_SKELETON_TESTDATA "/reader.json"));
    EXPECT_EQ(votesting::Utf8(data->name), "reader");
    EXPECT_EQ(votesting::Utf8(data->hash), ""); // empty stays empty
    EXPECT_EQ(data->width, 100.0f);             // not scaled
    ASSERT_EQ(data->bones->Count, 3);
    BoneData_o* arm = (*data->bones)[1];
    // Compares pointers: the parent must be the very object in the bone list, not an equal copy.
    EXPECT_EQ(arm->parent, (*data->bones)[0]);
    EXPECT_EQ(arm->length, 20.0f);
    EXPECT_EQ(arm->x, 2.0f);
    EXPECT_EQ(arm->rotation, 30.0f);
    EXPECT_EQ(arm->scaleX, 2.0f);
    EXPECT_TRUE(arm->flipX);
    EXPECT_FALSE(arm->inheritScale);
    EXPECT_TRUE(arm->inheritRotation);
    IkConstraintData_o* ik = (*data->ikConstraints)[0];
    EXPECT_EQ(ik->bendDirection, -1);
    EXPECT_EQ(ik->mix, 0.5f);
    SlotData_o* s1 = (*data->slots)[1];
    EXPECT_EQ(s1->r, 1.0f);
    // A channel is its byte divided by 255, so hexadecimal 80, which is 128, gives 128/255, about
    // 0.502. The expected value is written as the same division to match it exactly.
    EXPECT_EQ(s1->g, 128.0f / 255.0f);
    EXPECT_EQ(s1->a, 0.0f);
    EXPECT_EQ((*data->slots)[2]->blendMode, 1);
    EXPECT_EQ(votesting::Utf8((*data->slots)[0]->attachmentName), "box");

    ASSERT_EQ(data->skins->Count, 2);
    Skin_o* skin = data->defaultSkin;
    EXPECT_EQ(skin, (*data->skins)[0]);
    // The lookup takes the slot index and the key in the skin, here "plate", while the attachment
    // itself carries the name "platename". The two need not agree.
    auto* plate = As<RegionAttachment_o>(skin->GetAttachment(1, S("plate")));
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(votesting::Utf8(plate->name), "platename");
    EXPECT_EQ(votesting::Utf8(plate->path), "platename");
    EXPECT_EQ(plate->width, 64.0f); // 32 by default, scaled
    EXPECT_EQ(plate->x, 6.0f);
    auto* mesh = As<MeshAttachment_o>(skin->GetAttachment(2, S("mesh")));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->width, 20.0f); // 10.7 truncated, then scaled
    EXPECT_EQ(mesh->hullLength, 6);
    EXPECT_EQ(mesh->vertices->Data()[2], 2.0f);
    auto* weighted = As<WeightedMeshAttachment_o>(skin->GetAttachment(3, S("weighted")));
    ASSERT_NE(weighted, nullptr);
    // A run per vertex: the influence count, then that many bone indices. Here 1,1 is one
    // influence by bone 1, and 2,0,2 is two influences by bones 0 and 2.
    EXPECT_EQ(std::vector<int32_t>(weighted->bones->Data(), weighted->bones->Data() + 5),
              (std::vector<int32_t>{1, 1, 2, 0, 2}));
    // Three floats per influence in the same order as the bones: x, y and weight. Three influences
    // make nine floats. Scale applies to x and y but not to the weight, so the second vertex keeps
    // 0.5 and 0.5, which add up to 1.
    EXPECT_EQ(std::vector<float>(weighted->weights->Data(), weighted->weights->Data() + 9),
              (std::vector<float>{4, 6, 1, 2, 2, 0.5f, 0, 0, 0.5f}));
    EXPECT_EQ(g_Paths, (std::vector<std::string>{"platename", "mesh", "weighted", "none"}));
    EXPECT_NE(skin->GetAttachment(-1, S("none")), nullptr); // a slot the skeleton lacks: index -1

    ASSERT_EQ(data->events->Count, 1);
    Animation_o* walk = data->FindAnimation(S("walk"));
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->duration, 2.0f);
    // The timelines below are picked by position, so this count guards the indices up to 8, and a
    // change in the order the reader appends them shows up as a null cast.
    ASSERT_EQ(walk->timelines->Count, 9);
    auto* rotate = vo::As<RotateTimeline_o>(reinterpret_cast<vo::Vo2ZozObject*>((*walk->timelines)[1]));
    ASSERT_NE(rotate, nullptr);
    EXPECT_EQ(rotate->GetCurveType(0), 2.0f);
    auto* scale = vo::As<ScaleTimeline_o>(reinterpret_cast<vo::Vo2ZozObject*>((*walk->timelines)[3]));
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->frames->Data()[1], 0.0f); // x defaults to 0
    EXPECT_EQ(scale->frames->Data()[2], 3.0f); // not scaled
    auto* deform = vo::As<DeformTimeline_o>(reinterpret_cast<vo::Vo2ZozObject*>((*walk->timelines)[6]));
    ASSERT_NE(deform, nullptr);
    // The first key holds the mesh's own array, not a copy, so writing through either one would
    // change both.
    EXPECT_EQ(deform->frameVertices->Data()[0], mesh->vertices); // shared
    // Six floats are three x,y pairs. The second key has an array of its own: entry 2 is 4 here
    // while the mesh keeps 2.
    EXPECT_EQ(std::vector<float>(deform->frameVertices->Data()[1]->Data(), deform->frameVertices->Data()[1]->Data() + 6),
              (std::vector<float>{0, 0, 4, 2, 2, 2}));
    auto* order = vo::As<DrawOrderTimeline_o>(reinterpret_cast<vo::Vo2ZozObject*>((*walk->timelines)[7]));
    ASSERT_NE(order, nullptr);
    // Four slots with the middle two swapped. The second key's array is null, which is distinct
    // from a written-out order such as 0,1,2,3.
    EXPECT_EQ(std::vector<int32_t>(order->drawOrders->Data()[0]->Data(), order->drawOrders->Data()[0]->Data() + 4),
              (std::vector<int32_t>{0, 2, 1, 3}));
    EXPECT_EQ(order->drawOrders->Data()[1], nullptr);
    auto* events = vo::As<EventTimeline_o>(reinterpret_cast<vo::Vo2ZozObject*>((*walk->timelines)[8]));
    ASSERT_NE(events, nullptr);
    SkeletonEvent_o* e = events->events->Data()[0];
    EXPECT_EQ(e->intValue, 7);
    EXPECT_EQ(e->floatValue, 0.5f);
    EXPECT_EQ(votesting::Utf8(e->stringValue), "pow");
}

// Runs each broken document through the reader and compares what it raises with the expected text.
TEST_F(SkeletonJsonTest, BadDocumentsFailNamingTheProblem)
{
    // A valid two-bone start without its braces. Cases add a section after it, so the failure
    // comes from that section and not from the bones.
    const std::string bones = R"("bones": [ { "name": "root" }, { "name": "a", "parent": "root" } ])";
    struct Case
    {
        std::string text;
        std::string raised;
    };
    // Each document breaks one rule. Bone "a" names a parent listed after it, and parents must
    // come first; 1e39 is beyond the largest float, about 3.4e38; the IK pair is given child
    // first. The first mesh has four floats, so two vertices, and triangle index 2 is one too
    // many. The second mesh keeps its triangles valid so that the edge check is reached.
    const Case cases[] = {
        {"[1]", "System.Exception: Invalid JSON."},
        {"{}", "System.Collections.Generic.KeyNotFoundException"},
        {R"({"skeleton": {"version": "1"}, "bones": []})", "System.Collections.Generic.KeyNotFoundException"},
        {R"({"bones": [ { "name": "a", "parent": "b" }, { "name": "b" } ]})", "System.Exception: Parent bone not found: b"},
        {R"({"bones": [ { "name": "a", "x": 1e39 } ]})", "System.Exception: Skeleton data has a number out of range: x"},
        {R"({"bones": [ { "name": 5 } ]})", "System.InvalidCastException: Specified cast is not valid."},
        {"{" + bones + R"(, "ik": [ { "name": "k", "bones": [ "a", "root" ], "target": "root" } ]})",
         "System.Exception: IK bones are not a chain: k"},
        {"{" + bones + R"(, "animations": { "x": { "slots": { "nope": {} } } }})", "System.Exception: Slot not found: nope"},
        {"{" + bones + R"(, "animations": { "x": { "ik": { "nope": [] } } }})", "System.Exception: IK constraint not found: nope"},
        {"{" + bones + R"(, "animations": { "x": { "bones": { "a": { "spin": [] } } } }})",
         "System.Exception: Invalid timeline type for a bone: spin (a)"},
        {"{" + bones + R"(, "animations": { "x": { "bones": { "a": { "rotate": [ { "time": 0, "angle": 1, "curve": "stepped" } ] } } } }})",
         "System.IndexOutOfRangeException"},
        {"{" + bones + R"(, "slots": [ { "name": "s", "bone": "a" } ], "skins": { "default": { "s": { "m": { "type": "mesh", "vertices": [0, 0, 1, 1], "uvs": [0, 0, 1, 1], "triangles": [0, 1, 2] } } } }})",
         "System.Exception: Mesh triangle index out of range: m"},
        {"{" + bones + R"(, "slots": [ { "name": "s", "bone": "a" } ], "skins": { "default": { "s": { "m": { "type": "mesh", "vertices": [0, 0, 1, 1], "uvs": [0, 0, 1, 1], "triangles": [0, 1, 1], "edges": [0, 1, 1, 2] } } } }})",
         "System.Exception: Mesh edge index out of range: m"},
        {"{" + bones + R"(, "slots": [ { "name": "s", "bone": "a", "color": "fff" } ]})",
         "System.ArgumentException: Color hexidecimal length must be 8, recieved: fff"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string raised = votesting::Raised([&] { FromText(c.text); });
        // An expectation without a colon names just the class, so the message is cut off before
        // comparing; one with a colon must match class and message in full.
        if (c.raised.find(':') == std::string::npos)
            raised = raised.substr(0, raised.find(':'));
        EXPECT_EQ(raised, c.raised);
    }
    // A bare nullptr would fit both constructors, so the cast picks the loader one.
    EXPECT_EQ(RaisedClass([] { vo::New<SkeletonJson_o>(static_cast<AttachmentLoader_o*>(nullptr)); }),
              "System.ArgumentNullException");
}
} // namespace
} // namespace SkeletalAnimation::Testing
