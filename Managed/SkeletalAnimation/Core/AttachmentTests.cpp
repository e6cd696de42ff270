// Attachments and skeleton bounds against values worked out by hand: region
// offsets and UVs, mesh UVs and deform use, the weighted vertex, bounding
// box world vertices, polygon hit tests and the polygon pool.
#include "Managed/SkeletalAnimation/Core/AttachmentLoader.h"
#include "Managed/SkeletalAnimation/Core/BoundingBoxAttachment.h"
#include "Managed/SkeletalAnimation/Core/MeshAttachment.h"
#include "Managed/SkeletalAnimation/Core/Polygon.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/Core/SkeletonBounds.h"
#include "Managed/SkeletalAnimation/Core/WeightedMeshAttachment.h"
#include "Managed/SkeletalAnimation/Testing/SkeletonTestFixture.h"
#include "Platform/ScriptingRuntime/VoCall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace SkeletalAnimation::Testing
{
namespace
{
// A loader that makes bounding boxes and refuses every textured kind.
VO_MANAGED_CLASS(BoxOnlyLoader, vo::Object_o, "SkeletalAnimationTests.dll", "SkeletalAnimation.Tests",
                 vo::kClassPublic,
    INTERFACES(AttachmentLoader_o),
    METHOD(Public, RegionAttachment_o*, NewRegionAttachment, (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, MeshAttachment_o*, NewMeshAttachment, (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, WeightedMeshAttachment_o*, NewWeightedMeshAttachment,
           (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, BoundingBoxAttachment_o*, NewBoundingBoxAttachment, (Skin_o * skin, vo::Vo2ZozString* name)));
} // namespace
} // namespace SkeletalAnimation::Testing
// Stands at global scope, so both namespaces close before it and reopen after it.
VO_DEFINE_TYPE(SkeletalAnimation::Testing::BoxOnlyLoader_o);

namespace SkeletalAnimation::Testing
{
// Answers null, the refusal that makes a reader skip an attachment; the interface test expects
// this null back.
RegionAttachment_o* BoxOnlyLoader_o::NewRegionAttachment(Skin_o*, vo::Vo2ZozString*, vo::Vo2ZozString*)
{
    return nullptr;
}
MeshAttachment_o* BoxOnlyLoader_o::NewMeshAttachment(Skin_o*, vo::Vo2ZozString*, vo::Vo2ZozString*)
{
    return nullptr;
}
WeightedMeshAttachment_o* BoxOnlyLoader_o::NewWeightedMeshAttachment(Skin_o*, vo::Vo2ZozString*, vo::Vo2ZozString*)
{
    return nullptr;
}
// Ignores the skin and hands the name on, so that the interface test can read it back and know its
// arguments arrived in order.
BoundingBoxAttachment_o* BoxOnlyLoader_o::NewBoundingBoxAttachment(Skin_o*, vo::Vo2ZozString* name)
{
    return vo::New<BoundingBoxAttachment_o>(name);
}

namespace
{
// Copies a managed array into a vector, so one EXPECT_EQ checks the length as well as every
// element. Floats are compared exactly, which suits expected values that single precision
// reproduces bit for bit.
std::vector<float> Values(vo::Array<float>* array)
{
    return std::vector<float>(array->Data(), array->Data() + array->maxLength);
}

// Builds the small skeletons and regions that the attachment tests measure; the bounds tests
// inherit it as well.
class AttachmentTest : public SkeletonTest
{
protected:
    // A skeleton of one root bone at (x, y) rotated by rotation, and one
    // slot on it.
    Skeleton_o* OneSlot(float x = 0, float y = 0, float rotation = 0)
    {
        // Bone and slot go into the data first, because the skeleton is constructed from it. The
        // weighted vertex test reads the root's world position without an update call of its own,
        // so construction has to leave that position set.
        SkeletonData_o* data = NewData();
        BoneData_o* root = AddBone(data, "root", nullptr, x, y, rotation);
        AddSlot(data, "slot", root);
        return vo::New<Skeleton_o>(data);
    }
    static RegionAttachment_o* Region(float width, float height)
    {
        RegionAttachment_o* region = vo::New<RegionAttachment_o>(S("region"));
        // Equal packed, original and displayed sizes describe an image with nothing trimmed, at
        // scale 1. The corner offsets are not computed here: a test calls UpdateOffset once it has
        // set the other fields.
        region->width = region->regionWidth = region->regionOriginalWidth = width;
        region->height = region->regionHeight = region->regionOriginalHeight = height;
        return region;
    }
};

TEST_F(AttachmentTest, RegionOffsetsAndCornerUVs)
{
    RegionAttachment_o* region = Region(100, 50);
    region->UpdateOffset();
    // A 100 by 50 image centred on the bone reaches 50 to each side and 25 up and down. The pairs
    // run lower left, upper left, upper right, lower right.
    EXPECT_EQ(Values(region->offset), (std::vector<float>{-50, -25, -50, 25, 50, 25, 50, -25}));
    region->rotation = 90;
    region->UpdateOffset();
    // A quarter turn takes (x, y) to (-y, x), so the first corner (-50, -25) lands on (25, -50).
    // The tolerance is there because the float cosine of 90 degrees is not exactly zero.
    EXPECT_NEAR(region->offset->Data()[0], 25.0f, 1e-4f);
    EXPECT_NEAR(region->offset->Data()[1], -50.0f, 1e-4f);

    // The packed image is the right half of its source: corners 1 and 2 at 0.
    RegionAttachment_o* half = Region(100, 50);
    // The left edge moves from -50 by the offset of 50 to 0, and the packed width of 50 puts the
    // right edge at 50.
    half->regionOffsetX = 50;
    half->regionWidth = 50;
    half->UpdateOffset();
    EXPECT_EQ(half->offset->Data()[0], 0.0f);
    EXPECT_EQ(half->offset->Data()[2], 0.0f);
    EXPECT_EQ(half->offset->Data()[4], 50.0f);

    // Without rotation the lower left corner takes (u, v2), here (0, 1). With it each corner takes
    // the pair its predecessor had, so the first corner gets (1, 1) from the last one.
    region->SetUVs(0, 0, 1, 1, false);
    EXPECT_EQ(Values(region->uvs), (std::vector<float>{0, 1, 0, 0, 1, 0, 1, 1}));
    region->SetUVs(0, 0, 1, 1, true);
    EXPECT_EQ(Values(region->uvs), (std::vector<float>{1, 1, 0, 1, 0, 0, 1, 0}));
}

TEST_F(AttachmentTest, RegionWorldVerticesAddTheSkeletonPosition)
{
    Skeleton_o* skeleton = OneSlot(1, 2);
    // The bone's world position leaves out the skeleton's own x and y, so the attachment has to
    // add them. The first corner is 10 + 1 - 50 = -39 and 0 + 2 - 25 = -23.
    skeleton->x = 10;
    skeleton->UpdateWorldTransform();
    RegionAttachment_o* region = Region(100, 50);
    region->UpdateOffset();
    vo::Array<float>* out = vo::Array<float>::New(9);
    // A marker in the ninth entry shows that a longer array is accepted and left alone after its
    // first eight floats.
    out->Data()[8] = 77;
    region->ComputeWorldVertices(skeleton->get_RootBone(), out);
    EXPECT_EQ(Values(out), (std::vector<float>{-39, -23, -39, 27, 61, 27, 61, -23, 77}));
    // Five entries hold two corners and the x of the third; the sixth write raises, and the values
    // already stored stay.
    vo::Array<float>* shortOut = vo::Array<float>::New(5);
    EXPECT_EQ(RaisedClass([&] { region->ComputeWorldVertices(skeleton->get_RootBone(), shortOut); }),
              "System.IndexOutOfRangeException");
    EXPECT_EQ(Values(shortOut), (std::vector<float>{-39, -23, -39, 27, 61})) << "written up to the missing entry";
}

TEST_F(AttachmentTest, MeshUVsReuseTheirArrayAndDeformReplacesVerticesOnlyAtFullLength)
{
    MeshAttachment_o* mesh = vo::New<MeshAttachment_o>(S("mesh"));
    // The region covers u from 0.5 to 1 and v from 0 to 0.5, so the mesh's own (1, 1) maps to 0.5
    // + 1 * 0.5 = 1 and 0 + 1 * 0.5 = 0.5.
    mesh->regionU = 0.5f;
    mesh->regionV = 0;
    mesh->regionU2 = 1;
    mesh->regionV2 = 0.5f;
    mesh->regionUVs = Floats({1, 1});
    mesh->UpdateUVs();
    EXPECT_EQ(Values(mesh->uvs), (std::vector<float>{1, 0.5f}));
    // Kept to compare by address after the second update, whose input is a new array of the same
    // length.
    vo::Array<float>* uvs = mesh->uvs;
    mesh->regionRotate = true;
    mesh->regionUVs = Floats({0, 0});
    mesh->UpdateUVs();
    EXPECT_EQ(mesh->uvs, uvs) << "same length: reused";
    EXPECT_EQ(Values(mesh->uvs), (std::vector<float>{0.5f, 0.5f})) << "(0, 0) rotated is (regionU, regionV2)";

    Skeleton_o* skeleton = OneSlot(0, 0, 90);
    skeleton->y = 3;
    Slot_o* slot = skeleton->slots->Data()[0];
    mesh->vertices = Floats({10, 0, 0, 10});
    vo::Array<float>* out = vo::Array<float>::New(4);
    mesh->ComputeWorldVertices(slot, out);
    // The cosine of 90 degrees in single precision. The comparison below is exact, so this residue
    // has to appear in the expected values: (10, 0) becomes (10c, 10) and (0, 10) becomes (-10,
    // 10c), each with the skeleton's y of 3 added.
    const float c = -4.371139e-08f;
    EXPECT_EQ(Values(out), (std::vector<float>{10 * c, 3 + 10, -10, 3 + 10 * c}));
    slot->attachmentVertices = Floats({1, 0, 0, 1});
    // Two deform floats against four vertex floats: the mesh's own vertices still count, giving y
    // = 3 + 10. The deform array would have given 3 + 1 = 4.
    slot->attachmentVerticesCount = 2;
    mesh->ComputeWorldVertices(slot, out);
    EXPECT_EQ(out->Data()[1], 13.0f) << "a deform count below the vertex length is not used";
    // Now the count matches the vertex length, so the deform values replace the vertices instead
    // of being added to them: (1, 0) becomes (c, 3 + 1).
    slot->attachmentVerticesCount = 4;
    mesh->ComputeWorldVertices(slot, out);
    EXPECT_EQ(Values(out), (std::vector<float>{c, 3 + 1, -1, 3 + c}));
    // The counters are read after earlier calls have run, so one-time allocations of a first call
    // do not enter the comparison.
    const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
    mesh->ComputeWorldVertices(slot, out);
    EXPECT_EQ(vo::GetGCAllocationCounters().allocations, before.allocations) << "no allocation a call";
    // The count stays at 4 while the array now holds two floats, so the read of the third one
    // raises.
    slot->attachmentVertices = Floats({1, 0});
    EXPECT_EQ(RaisedClass([&] { mesh->ComputeWorldVertices(slot, out); }), "System.IndexOutOfRangeException")
        << "a deform array shorter than its count";
}

TEST_F(AttachmentTest, AWeightedVertexOnARotatedBoneAndItsDeformOffsets)
{
    Skeleton_o* skeleton = OneSlot(5, 5);
    skeleton->x = 100;
    skeleton->y = 200;
    Bone_o* bone = skeleton->get_RootBone();
    // The matrix is written by hand as an exact quarter turn, taking (x, y) to (-y, x) with no
    // cosine residue. An UpdateWorldTransform after this point would overwrite it.
    bone->m00 = 0;
    bone->m01 = -1;
    bone->m10 = 1;
    bone->m11 = 0;
    WeightedMeshAttachment_o* mesh = vo::New<WeightedMeshAttachment_o>(S("weighted"));
    // The bones array holds, for each vertex, its number of influences followed by that many bone
    // indices; weights holds x, y and weight for each influence. Here (10, 0) turns to (0, 10),
    // the bone adds (5, 5) and the skeleton (100, 200), which makes (105, 215).
    mesh->bones = vo::Array<int32_t>::New(2);
    mesh->bones->Data()[0] = 1;
    mesh->bones->Data()[1] = 0;
    mesh->weights = Floats({10, 0, 1});
    Slot_o* slot = skeleton->slots->Data()[0];
    vo::Array<float>* out = vo::Array<float>::New(2);
    mesh->ComputeWorldVertices(slot, out);
    EXPECT_EQ(Values(out), (std::vector<float>{105, 215}));

    // Two influences of one vertex read four deform floats.
    mesh->bones = vo::Array<int32_t>::New(3);
    // Two influences, both on bone 0, since a new managed array starts out zeroed.
    mesh->bones->Data()[0] = 2;
    mesh->weights = Floats({10, 0, 0.5f, 0, 10, 0.5f});
    // Deform floats are added to each influence's x and y: (10, 0) + (0, 2) = (10, 2) and (0, 10)
    // + (4, 0) = (4, 10).
    slot->attachmentVertices = Floats({0, 2, 4, 0});
    slot->attachmentVerticesCount = 4;
    mesh->ComputeWorldVertices(slot, out);
    // (10, 2) -> (3, 15) and (4, 10) -> (-5, 9), half each, plus the skeleton.
    EXPECT_EQ(Values(out), (std::vector<float>{99, 212}));
    const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
    mesh->ComputeWorldVertices(slot, out);
    EXPECT_EQ(vo::GetGCAllocationCounters().allocations, before.allocations) << "no allocation a call";

    // The skeleton has one bone, so index 7 is out of range. It is tried with the deform offsets
    // in use and again with a deform count of zero.
    mesh->bones->Data()[1] = 7;
    EXPECT_EQ(RaisedClass([&] { mesh->ComputeWorldVertices(slot, out); }), "System.IndexOutOfRangeException");
    slot->attachmentVerticesCount = 0;
    EXPECT_EQ(RaisedClass([&] { mesh->ComputeWorldVertices(slot, out); }), "System.IndexOutOfRangeException");
}

TEST_F(AttachmentTest, BoundingBoxWorldVerticesLeaveLaterEntriesAndFailAfterTheFittingPairs)
{
    Skeleton_o* skeleton = OneSlot(1, 1);
    skeleton->x = 2;
    skeleton->UpdateWorldTransform();
    BoundingBoxAttachment_o* box = vo::New<BoundingBoxAttachment_o>(S("box"));
    // The bone at (1, 1) and the skeleton's x of 2 move (0, 0) to (3, 1) and (1, 2) to (4, 3); the
    // fifth entry keeps its 9.
    box->vertices = Floats({0, 0, 1, 2});
    vo::Array<float>* out = Floats({9, 9, 9, 9, 9});
    box->ComputeWorldVertices(skeleton->get_RootBone(), out);
    EXPECT_EQ(Values(out), (std::vector<float>{3, 1, 4, 3, 9}));
    vo::Array<float>* shortOut = Floats({9, 9, 9});
    EXPECT_EQ(RaisedClass([&] { box->ComputeWorldVertices(skeleton->get_RootBone(), shortOut); }),
              "System.IndexOutOfRangeException");
    EXPECT_EQ(Values(shortOut), (std::vector<float>{3, 1, 4})) << "written up to the missing entry";
    // No vertices means no writes, so the values left by the failed call are still there.
    box->vertices = Floats({});
    box->ComputeWorldVertices(skeleton->get_RootBone(), shortOut);
    EXPECT_EQ(Values(shortOut), (std::vector<float>{3, 1, 4}));
    EXPECT_EQ(RaisedClass([] { vo::New<BoundingBoxAttachment_o>(nullptr); }), "System.ArgumentNullException");
    EXPECT_EQ(votesting::Utf8(box->ToString()), "box");
}

TEST_F(AttachmentTest, LoadersAreCalledThroughTheInterfaceInSlotOrder)
{
    // Held as a plain object, so the calls below have to find their method through the interface
    // class and an index. The first and last indices are tried; an interface order that differed
    // from the enum would reach the wrong kind.
    vo::Vo2ZozObject* loader = vo::New<BoxOnlyLoader_o>();
    Skin_o* skin = vo::New<Skin_o>(S("skin"));
    auto* region = vo::CallInterface<RegionAttachment_o*(Skin_o*, vo::Vo2ZozString*, vo::Vo2ZozString*)>(
        loader, AttachmentLoader_o::vo_Class(), kNewRegionAttachment, skin, S("r"), S("path"));
    EXPECT_EQ(region, nullptr);
    auto* box = vo::CallInterface<BoundingBoxAttachment_o*(Skin_o*, vo::Vo2ZozString*)>(
        loader, AttachmentLoader_o::vo_Class(), kNewBoundingBoxAttachment, skin, S("hit"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(votesting::Utf8(box->get_Name()), "hit");
}

// Adds skeletons whose slots show identical squares, for tests of hit order and polygon reuse.
class BoundsTest : public AttachmentTest
{
protected:
    // A skeleton at the origin with count slots, each showing the unit
    // square as a bounding box.
    Skeleton_o* Squares(int count)
    {
        SkeletonData_o* data = NewData();
        BoneData_o* root = AddBone(data, "root", nullptr);
        for (int i = 0; i < count; ++i)
            AddSlot(data, "slot", root);
        Skeleton_o* skeleton = vo::New<Skeleton_o>(data);
        for (int i = 0; i < count; ++i)
        {
            // Every slot gets a box object of its own. The squares coincide, so tests can tell the
            // slots apart by the box's address alone.
            BoundingBoxAttachment_o* box = vo::New<BoundingBoxAttachment_o>(S("box"));
            box->vertices = Floats({0, 0, 1, 0, 1, 1, 0, 1});
            skeleton->slots->Data()[i]->set_Attachment(box);
        }
        return skeleton;
    }
};

TEST_F(BoundsTest, EmptyBoundsHaveNegativeSize)
{
    SkeletonBounds_o* bounds = vo::New<SkeletonBounds_o>();
    // The slot has no attachment, so the limits keep their starting values: the minimum at 2 to
    // the 31st and the maximum at its negative. Width and height come out negative and no point
    // can lie between the limits.
    bounds->Update(OneSlot(), true);
    EXPECT_EQ(bounds->boundingBoxes->Count, 0);
    EXPECT_EQ(bounds->minX, 2147483648.0f);
    EXPECT_EQ(bounds->maxY, -2147483648.0f);
    EXPECT_LT(bounds->get_Width(), 0.0f);
    EXPECT_LT(bounds->get_Height(), 0.0f);
    EXPECT_FALSE(bounds->AabbContainsPoint(0, 0));
}

TEST_F(BoundsTest, TheUnitSquaresPointAndSegmentCases)
{
    // Two squares in the same place make the order of the search visible: both contain the point,
    // and the first slot's box is returned.
    Skeleton_o* skeleton = Squares(2);
    SkeletonBounds_o* bounds = vo::New<SkeletonBounds_o>();
    bounds->Update(skeleton, true);
    EXPECT_EQ(bounds->minX, 0.0f);
    EXPECT_EQ(bounds->maxY, 1.0f);
    Polygon_o* square = bounds->polygons->Data()[0];
    struct PointCase
    {
        float x, y;
        bool inside;
    };
    for (PointCase c : {PointCase{0.5f, 0.5f, true}, PointCase{1.5f, 0.5f, false}, PointCase{0.5f, -0.5f, false}})
        EXPECT_EQ(SkeletonBounds_o::PolygonContainsPoint(square, c.x, c.y), c.inside) << c.x << ", " << c.y;
    struct SegmentCase
    {
        float x1, y1, x2, y2;
        bool crosses;
    };
    // The first segment runs through the left and right sides at half height; the second lies
    // wholly beyond the corner (1, 1). Polygon and enclosing box have to agree on both.
    for (SegmentCase c : {SegmentCase{-1, 0.5f, 2, 0.5f, true}, SegmentCase{2, 2, 3, 3, false}})
    {
        EXPECT_EQ(SkeletonBounds_o::PolygonIntersectsSegment(square, c.x1, c.y1, c.x2, c.y2), c.crosses);
        EXPECT_EQ(bounds->AabbIntersectsSegment(c.x1, c.y1, c.x2, c.y2), c.crosses);
    }
    EXPECT_EQ(bounds->ContainsPoint(0.5f, 0.5f), bounds->boundingBoxes->Data()[0]) << "the earlier slot's";
    EXPECT_EQ(bounds->IntersectsSegment(-1, 0.5f, 2, 0.5f), bounds->boundingBoxes->Data()[0]);
    // Boxes and polygons are parallel lists, and the box is looked up by identity; one that was
    // not in the update gives null.
    EXPECT_EQ(bounds->GetPolygon(bounds->boundingBoxes->Data()[1]), bounds->polygons->Data()[1]);
    EXPECT_EQ(bounds->GetPolygon(vo::New<BoundingBoxAttachment_o>(S("elsewhere"))), nullptr);
    // A polygon with no vertices has no edges to cross, so both tests answer false.
    Polygon_o* empty = vo::New<Polygon_o>();
    EXPECT_FALSE(SkeletonBounds_o::PolygonContainsPoint(empty, 0, 0));
    EXPECT_FALSE(SkeletonBounds_o::PolygonIntersectsSegment(empty, -1, 0, 1, 0));
}

TEST_F(BoundsTest, PolygonsComeBackFromThePool)
{
    Skeleton_o* three = Squares(3);
    SkeletonBounds_o* bounds = vo::New<SkeletonBounds_o>();
    bounds->Update(three, false);
    // Remembers the first three polygons by address, to recognise them when they return.
    std::vector<Polygon_o*> made(bounds->polygons->Data(), bounds->polygons->Data() + 3);
    for (int i = 1; i < 3; ++i)
        three->slots->Data()[i]->set_Attachment(nullptr);
    // One square is left, so one polygon stays in use and two wait in the pool.
    bounds->Update(three, false);
    EXPECT_EQ(bounds->polygons->Count, 1);
    EXPECT_EQ(bounds->PoolCount(), 2);
    Skeleton_o* again = Squares(3);
    bounds->Update(again, true);
    ASSERT_EQ(bounds->polygons->Count, 3);
    // The pool may hand polygons out in another order, so each is searched for among all three.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(std::find(made.begin(), made.end(), bounds->polygons->Data()[i]), made.end()) << i;
    EXPECT_EQ(bounds->PoolCount(), 0);
    // From now on the polygons and their arrays are reused.
    const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
    // Shrinks to one polygon and grows back to three, so both giving back and taking out run
    // between the two counter readings.
    bounds->Update(three, true);
    bounds->Update(again, true);
    const vo::GCAllocationCounters after = vo::GetGCAllocationCounters();
    EXPECT_EQ(after.allocations, before.allocations);
}
} // namespace
} // namespace SkeletalAnimation::Testing
