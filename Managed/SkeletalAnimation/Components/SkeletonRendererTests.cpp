// The skeleton renderer's mesh: the submesh split, the index order, the
// colours and corners, the rebuild rules of the two meshes, and the mend for
// pages without materials, read back through the managed meshes.
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/SkeletalAnimation/Components/SkeletonRenderer.h"
#include "Managed/SkeletalAnimation/Components/Testing/SkeletonComponentTest.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/Core/SlotData.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace skeltest
{
// Counts the submeshes of meshB when the renderer's OnRebuild runs.
VO_MANAGED_CLASS(RebuildProbe, vo::Object_o, SkeletalAnimation::kSkeletalAnimationAssembly, "SkeletalAnimation.Tests",
                 vo::kClassPublic,
    FIELD(Public, int32_t, submeshes, -1),
    METHOD(Public, void, Rebuilt, (SkeletalAnimation::SkeletonRenderer_o * renderer)));
// The count is read inside the callback, so a value other than the initial -1 proves that the
// handler ran and that the first build had filled meshB by then.
void RebuildProbe_o::Rebuilt(SkeletalAnimation::SkeletonRenderer_o* renderer)
{
    submeshes = renderer->MeshB()->get_subMeshCount();
}
} // namespace skeltest
VO_DEFINE_TYPE(skeltest::RebuildProbe_o);

namespace skeltest
{
namespace
{
using namespace DorodEngine;
using namespace SkeletalAnimation;

// Two pages: region "a" on p1, region "b" on p2; "c" on a page no material
// names (given a size so that the atlas reads).
constexpr const char* kTwoPages = "p1.png\n"
                                  "format: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                                  "a\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n"
                                  "\n"
                                  "p2.png\n"
                                  "format: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                                  "b\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n"
                                  "\n"
                                  "p3.png\n"
                                  "size: 16,16\n"
                                  "format: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                                  "c\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n";

// Draw order: s0 region a (p1), s1 empty, s2 region a (p1), s3 mesh b (p2)
// of 4 vertices and triangles (0, 1, 2, 2, 3, 0); s4 region c, hidden at
// first.
constexpr const char* kSplitSkeleton = R"({
"skeleton": {"hash": "t", "version": "2.1.27", "width": 10, "height": 10},
"bones": [{"name": "root"}, {"name": "side", "parent": "root", "x": 5}],
"slots": [
  {"name": "s0", "bone": "root", "attachment": "a"},
  {"name": "s1", "bone": "root"},
  {"name": "s2", "bone": "side", "attachment": "a"},
  {"name": "s3", "bone": "root", "attachment": "b"},
  {"name": "s4", "bone": "root"}
],
"skins": {"default": {
  "s0": {"a": {"width": 2, "height": 4}},
  "s2": {"a": {"width": 2, "height": 4}},
  "s3": {"b": {"type": "mesh", "uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": [0, 1, 2, 2, 3, 0],
               "vertices": [0, 0, 1, 0, 1, 1, 0, 1], "hull": 4, "edges": [], "width": 1, "height": 1}},
  "s4": {"c": {"width": 2, "height": 2}}
}},
"animations": {}
})";

// The fixture's atlas asset has three pages but materials for only two of them, so region "c" can
// be looked up in the skin but has nothing to be drawn with. Tests start from the same data asset
// and change the renderer or the skeleton, not the texts.
class SkeletonRendererTest : public SkeletonComponentTest
{
protected:
    void SetUp() override
    {
        SkeletonComponentTest::SetUp();
        // The textures are 16 x 16 and the atlas regions 8 x 8, so a region covers half a page
        // each way; the UV values 0, 0.5 and 1 in the corner test follow from this.
        m_M1 = NewMaterial("M1", NewTexture("p1", 16, 16));
        m_M2 = NewMaterial("M2", NewTexture("p2", 16, 16));
        SkeletonAtlasAsset_o* atlas = NewAtlasAsset("atlas", NewText("atlas", kTwoPages), {m_M1, m_M2});
        m_Data = NewDataAsset("split", NewText("split", kSplitSkeleton), {atlas});
    }

    // A renderer on a new object with a mesh filter and a mesh renderer,
    // reset over the data asset (its first build done).
    SkeletonRenderer_o* NewRenderer(void (*configure)(SkeletonRenderer_o*) = nullptr)
    {
        // The filter and the mesh renderer are added before the reset, because the first build
        // already hands its mesh to the one and its materials to the other.
        GameObject_o* go = MakeObject("skeleton");
        Add<MeshFilter_o>(go);
        Add<MeshRenderer_o>(go);
        auto* renderer = Add<SkeletonRenderer_o>(go);
        renderer->skeletonDataAsset = m_Data;
        // Options go in before the reset, since the reset resolves the separator names and runs
        // the first build; a flag set later would miss that build.
        if (configure != nullptr)
            configure(renderer);
        SkeletonRenderer_Reset(renderer);
        return renderer;
    }
    // Gives null until the renderer has its meshes. Tests that build several times use this rather
    // than a fixed mesh, because the target alternates: B from the reset, then A, then B again.
    static Mesh_o* LastBuilt(SkeletonRenderer_o* r)
    {
        // The build flips the choice: the mesh not chosen next is the last one.
        return r->BufferState() != nullptr && r->MeshA() != nullptr ? (NextIsA(r) ? r->MeshB() : r->MeshA())
                                                                     : nullptr;
    }
    // The filter shows the mesh that was built last, so meshB on the filter means that meshA is
    // filled next. After a reset this is true.
    static bool NextIsA(SkeletonRenderer_o* r) { return r->GetComponent<MeshFilter_o>()->get_sharedMesh() == r->MeshB(); }
    // Copies the indices into a vector, so the result can be compared with a literal list and does
    // not depend on the managed array afterwards.
    static std::vector<int32_t> Indices(Mesh_o* mesh, int32_t submesh)
    {
        vo::Array<int32_t>* indices = mesh->GetIndices(submesh);
        return std::vector<int32_t>(indices->Data(), indices->Data() + indices->maxLength);
    }
    // Null entries are kept in their places, which the separator test needs: an empty submesh has
    // a null material, and dropping it would shift the rest.
    static std::vector<Material_o*> Materials(SkeletonRenderer_o* r)
    {
        vo::Array<Object_o*>* shared = r->Renderer()->get_sharedMaterials();
        std::vector<Material_o*> out;
        for (uintptr_t i = 0; i < shared->maxLength; ++i)
            out.push_back(static_cast<Material_o*>(shared->Data()[i]));
        return out;
    }

    Material_o* m_M1 = nullptr;
    Material_o* m_M2 = nullptr;
    SkeletonDataAsset_o* m_Data = nullptr;
};

// Slots s0 and s2 share M1 and the empty s1 between them does not split them; s3 needs M2 and so
// opens the second submesh. Vertices: two quads of 4 plus a mesh of 4 make 12.
TEST_F(SkeletonRendererTest, WorkedSplitGivesTwoSubmeshesWithTheirIndicesAndMaterials)
{
    SkeletonRenderer_o* r = NewRenderer();
    ASSERT_TRUE(r->isValid);
    // The first build filled meshB, before Reset returned.
    EXPECT_EQ(r->MeshB(), r->GetComponent<MeshFilter_o>()->get_sharedMesh());
    Mesh_o* mesh = r->MeshB();
    ASSERT_EQ(2, mesh->get_subMeshCount());
    // A quad whose first vertex is v is written as v, v+2, v+1, v+2, v+3, v+1. The second quad
    // starts at vertex 4, giving 4, 6, 5, 6, 7, 5.
    EXPECT_EQ((std::vector<int32_t>{0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 7, 5}), Indices(mesh, 0));
    // A mesh attachment keeps its own triangle order, each index moved up by its first vertex: 0,
    // 1, 2, 2, 3, 0 plus 8.
    EXPECT_EQ((std::vector<int32_t>{8, 9, 10, 10, 11, 8}), Indices(mesh, 1));
    EXPECT_EQ((std::vector<Material_o*>{m_M1, m_M2}), Materials(r));
    EXPECT_EQ(12, mesh->get_vertexCount());
    // Each of the two meshes has its own record of the submesh layout it was last built with, so
    // the record is read from the state for meshB.
    ExposedList<AddSubmeshArguments_v>* records = r->BufferState()->forMeshB->submeshArguments;
    ASSERT_EQ(2, records->Count);
    const AddSubmeshArguments_v first = records->Data()[0];
    const AddSubmeshArguments_v last = records->Data()[1];
    EXPECT_EQ(m_M1, first.material);
    EXPECT_EQ(0, first.firstSlot);
    // The end slot is exclusive: 0 to 3 covers s0, s1 and s2, and 3 to 5 covers s3 and the still
    // empty s4.
    EXPECT_EQ(3, first.endSlot);
    // triangleCount counts indices, not triangles: two quads of 6 give 12, and the mesh's two
    // triangles give 6.
    EXPECT_EQ(12, first.triangleCount);
    EXPECT_EQ(0, first.firstVertex);
    EXPECT_FALSE(first.isLast);
    EXPECT_EQ(m_M2, last.material);
    EXPECT_EQ(3, last.firstSlot);
    EXPECT_EQ(5, last.endSlot);
    EXPECT_EQ(6, last.triangleCount);
    EXPECT_EQ(8, last.firstVertex);
    EXPECT_TRUE(last.isLast);
    // Equality leaves out the material and the last flag.
    AddSubmeshArguments_v other = first;
    other.material = m_M2;
    other.isLast = true;
    EXPECT_TRUE(first.Equals(other));
    // The first vertex does count for equality, because the indices are absolute: a list written
    // for vertex 0 would point at the wrong vertices if the submesh began at vertex 1.
    other.firstVertex = 1;
    EXPECT_FALSE(first.Equals(other));
}

// Checks the vertex order within a quad, which the index pattern v, v+2, v+1 depends on, together
// with the UVs that must follow the same order and the bounds handed to the native mesh.
TEST_F(SkeletonRendererTest, CornersAreWrittenInTheOrderOneFourTwoThreeWithBoundsAroundThem)
{
    SkeletonRenderer_o* r = NewRenderer();
    Mesh_o* mesh = r->MeshB();
    vo::Array<Vector3_v>* positions = mesh->get_vertices();
    vo::Array<Vector2_v>* uvs = mesh->get_uv();
    // Slot 0: a 2 x 4 rectangle centred on the root: left-bottom,
    // right-bottom, left-top, right-top.
    const float expected[4][2] = {{-1, -2}, {1, -2}, {-1, 2}, {1, 2}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(expected[k][0], positions->Data()[k].x) << k;
        EXPECT_EQ(expected[k][1], positions->Data()[k].y) << k;
        // Slot 2 draws the same rectangle on the bone "side", 5 to the right of the root, as
        // vertices 4 to 7. Its corners are therefore those of slot 0 with 5 added to x.
        EXPECT_EQ(expected[k][0] + 5.0f, positions->Data()[4 + k].x) << k;
    }
    // UVs of the same corners, from the attachment's corners 1, 4, 2, 3.
    auto* region = static_cast<RegionAttachment_o*>(r->skeleton->drawOrder->Data()[0]->attachment);
    // Zero-based corner numbers. Each corner takes two floats in the attachment's array, so mesh
    // vertex 1, which uses corner 3, reads its UV from elements 6 and 7.
    const int corners[4] = {0, 3, 1, 2};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(region->uvs->Data()[corners[k] * 2], uvs->Data()[k].x) << k;
        EXPECT_EQ(region->uvs->Data()[corners[k] * 2 + 1], uvs->Data()[k].y) << k;
    }
    // The page's left-bottom corner is the region's (0, 0.5) after the flip.
    EXPECT_EQ(0.0f, uvs->Data()[0].x);
    // The region fills the top 8 of 16 rows. Its lower edge is 8 / 16 = 0.5 from the top, which is
    // 1 - 0.5 = 0.5 once v runs upwards; its upper edge becomes 1.
    EXPECT_EQ(0.5f, uvs->Data()[0].y);
    EXPECT_EQ(0.5f, uvs->Data()[3].x);
    EXPECT_EQ(1.0f, uvs->Data()[3].y);
    // Bounds: x from -1 to 6, y from -2 to 2, no depth.
    auto* native = static_cast<::Mesh*>(GetCachedPtrFromScriptingWrapper(mesh));
    ASSERT_NE(nullptr, native);
    const AABB& bounds = native->GetBounds();
    // The right edge is slot 2's, 5 + 1 = 6, so the centre is (-1 + 6) / 2 = 2.5. The extent is
    // half the width: 7 / 2 = 3.5.
    EXPECT_EQ(2.5f, bounds.GetCenter().x);
    EXPECT_EQ(0.0f, bounds.GetCenter().y);
    EXPECT_EQ(3.5f, bounds.GetExtent().x);
    EXPECT_EQ(2.0f, bounds.GetExtent().y);
    EXPECT_EQ(0.0f, bounds.GetExtent().z);
}

// Each case sets the skeleton's, the slot's and the attachment's factors and compares the bytes
// written for the first quad. Alpha is worked out first, since the colour channels are multiplied
// by the already truncated alpha.
TEST_F(SkeletonRendererTest, ColoursArePremultipliedTruncatedAndAdditiveSlotsHaveAlphaZero)
{
    struct Case
    {
        float skeletonR, skeletonA, slotR, slotA, attachmentR, attachmentA;
        int blend;
        uint8_t r, a;
    };
    const Case cases[] = {
        // A = trunc(255 * 0.5 * 0.5) = 63; r = trunc(0.5 * 63) = 31.
        {1.0f, 1.0f, 0.5f, 0.5f, 1.0f, 0.5f, 0, 31, 63},
        // The truncation is over the whole product: 0.5 * 0.5 * 1 * 63 = 15.75.
        {0.5f, 1.0f, 0.5f, 0.5f, 1.0f, 0.5f, 0, 15, 63},
        // Additive: the same premultiplied colour, alpha 0.
        {1.0f, 1.0f, 0.5f, 0.5f, 1.0f, 0.5f, 1, 31, 0},
        // Beyond 255: the low 8 bits (510 -> 254).
        {1.0f, 1.0f, 2.0f, 1.0f, 1.0f, 1.0f, 0, 254, 255},
        // The skeleton's alpha scales A before the slot's: 255 * 0.2 = 51.
        {1.0f, 0.2f, 1.0f, 1.0f, 1.0f, 1.0f, 0, 51, 51},
    };
    SkeletonRenderer_o* r = NewRenderer();
    // The first slot in the draw order owns vertices 0 to 3, which is why the loop below reads
    // just the first four colours.
    Slot_o* slot = r->skeleton->drawOrder->Data()[0];
    auto* region = static_cast<RegionAttachment_o*>(slot->attachment);
    for (const Case& c : cases)
    {
        r->skeleton->r = c.skeletonR;
        r->skeleton->a = c.skeletonA;
        slot->r = c.slotR;
        slot->a = c.slotA;
        region->r = c.attachmentR;
        region->a = c.attachmentA;
        slot->data->blendMode = c.blend;
        // Only colours changed, so no triangles need rebuilding, yet the vertex data must still be
        // written on this build. The reset filled meshB, so the first case lands in meshA and the
        // next in meshB.
        r->LateUpdate();
        vo::Array<Color32_v>* colors = LastBuilt(r)->get_colors32();
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(c.r, colors->Data()[k].r) << c.slotR << " " << c.blend;
            EXPECT_EQ(c.a, colors->Data()[k].a) << c.slotR << " " << c.blend;
        }
    }
}

// Whether triangles were uploaded cannot be asked of a mesh directly, so the test overwrites them
// with zeros before a build and looks whether real indices have come back after it.
TEST_F(SkeletonRendererTest, EachMeshRebuildsItsTrianglesOnceAfterAChangeThenVerticesOnly)
{
    SkeletonRenderer_o* r = NewRenderer();
    // Without this build meshA would have no earlier layout to compare with and would upload its
    // triangles in the first loop, where none are expected.
    r->LateUpdate(); // meshA built too
    // The array follows the build order: the last build filled meshA, so the next one fills meshB.
    // Both loops rely on this when they take entry i or i % 2 as the mesh about to be built.
    Mesh_o* meshes[2] = {r->MeshB(), r->MeshA()};
    // Spoil the indices: a build that uploads triangles writes them back.
    auto spoil = [](Mesh_o* mesh) {
        // New arrays hold zeros, and the old length is kept, so the submesh still has as many
        // indices as before, all pointing at vertex 0.
        for (int32_t s = 0; s < mesh->get_subMeshCount(); ++s)
            mesh->SetTriangles(vo::Array<int32_t>::New(static_cast<intptr_t>(mesh->GetIndices(s)->maxLength)), s);
    };
    // The second index of an untouched quad list is 2, while a spoiled list has 0 there; the size
    // test guards the access.
    auto uploaded = [](Mesh_o* mesh) { return Indices(mesh, 0).size() > 1 && Indices(mesh, 0)[1] != 0; };
    // Nothing changed: vertex data only, for both meshes.
    for (int i = 0; i < 2; ++i)
    {
        spoil(meshes[i]);
        r->LateUpdate();
        EXPECT_FALSE(uploaded(meshes[i])) << i;
    }
    // Hiding slot 2's attachment: each mesh rebuilds on its next build.
    r->skeleton->drawOrder->Data()[2]->set_Attachment(nullptr);
    for (int i = 0; i < 4; ++i)
    {
        spoil(meshes[i % 2]);
        r->LateUpdate();
        // Builds 0 and 1 are the first for meshB and meshA after the change and upload triangles.
        // Builds 2 and 3 find each mesh's layout unchanged, so the zeros stay.
        EXPECT_EQ(i < 2, uploaded(meshes[i % 2])) << i;
        if (i == 0)
        {
            // With slot 2 hidden only one quad is left, and the mesh attachment moves from vertex
            // 8 to vertex 4. Its indices must move too, though its own attachment did not change.
            EXPECT_EQ((std::vector<int32_t>{0, 2, 1, 2, 3, 1}), Indices(meshes[0], 0));
            EXPECT_EQ((std::vector<int32_t>{4, 5, 6, 6, 7, 4}), Indices(meshes[0], 1));
        }
    }
    // Fewer vertices: the tail collapses to the origin, the buffers keep
    // their length.
    vo::Array<Vector3_v>* positions = meshes[0]->get_vertices();
    ASSERT_EQ(12u, positions->maxLength);
    for (int v = 8; v < 12; ++v)
    {
        EXPECT_EQ(0.0f, positions->Data()[v].x) << v;
        EXPECT_EQ(0.0f, positions->Data()[v].y) << v;
    }
    // Vertex 5 is now the mesh attachment's second vertex, (1, 0), which shows that only the
    // unused tail was cleared.
    EXPECT_EQ(1.0f, positions->Data()[5].x);
}

// Mirroring along one axis reverses the winding of a triangle, while mirroring along both amounts
// to a half turn and keeps it. With keepFrontFacing the renderer makes up for the first case by
// writing each triangle backwards: 0, 2, 1 becomes 1, 2, 0.
TEST_F(SkeletonRendererTest, KeepFrontFacingReversesTheWindingOfOddlyMirroredBonesOnly)
{
    struct Case
    {
        float scaleX, scaleY;
        std::vector<int32_t> first;
    };
    const Case cases[] = {
        {1.0f, 1.0f, {0, 2, 1, 2, 3, 1}},
        {-1.0f, 1.0f, {1, 2, 0, 1, 3, 2}},
        {1.0f, -1.0f, {1, 2, 0, 1, 3, 2}},
        {-1.0f, -1.0f, {0, 2, 1, 2, 3, 1}},
    };
    for (const Case& c : cases)
    {
        SkeletonRenderer_o* r = NewRenderer([](SkeletonRenderer_o* s) { s->keepFrontFacing = true; });
        Bone_o* root = r->skeleton->bones->Data()[0];
        root->scaleX = c.scaleX;
        root->scaleY = c.scaleY;
        // The new local scales have to reach the world transforms before the build, which places
        // the vertices in world terms.
        r->skeleton->UpdateWorldTransform();
        r->LateUpdate();
        std::vector<int32_t> indices = Indices(LastBuilt(r), 0);
        // The first submesh holds two quads, 12 indices; only the quad on the root bone is
        // compared.
        indices.resize(6);
        EXPECT_EQ(c.first, indices) << c.scaleX << " " << c.scaleY;
        // The mesh on the root bone turns its triangles round too.
        const bool flipped = (c.scaleX < 0) != (c.scaleY < 0);
        EXPECT_EQ(flipped ? (std::vector<int32_t>{10, 9, 8, 8, 11, 10}) : (std::vector<int32_t>{8, 9, 10, 10, 11, 8}),
                  Indices(LastBuilt(r), 1));
    }
}

// A separator starts a new submesh at its slot even when nothing has been drawn before it. The
// submesh closed at that point then has no indices and no material, and the drawn ones move up by
// one.
TEST_F(SkeletonRendererTest, SeparatorOnTheFirstDrawnSlotMakesAnEmptyFirstSubmesh)
{
    SkeletonRenderer_o* r = NewRenderer([](SkeletonRenderer_o* s) {
        s->separatorSlotNames = vo::Array<vo::Vo2ZozString*>::New(3);
        s->separatorSlotNames->Data()[0] = vo::StringNew("s0");
        // Empty in this frame: starts nothing.
        s->separatorSlotNames->Data()[1] = vo::StringNew("s1");
        // A name that matches no slot is not dropped: it leaves a null entry, so separatorSlots
        // keeps the length and order of the names.
        s->separatorSlotNames->Data()[2] = vo::StringNew("nowhere");
    });
    ASSERT_EQ(3, r->separatorSlots->Count);
    EXPECT_EQ(nullptr, r->separatorSlots->Data()[2]);
    Mesh_o* mesh = r->MeshB();
    // One empty submesh before s0, one for the two quads on M1, and one for the mesh on M2. s1 has
    // no attachment and adds no split.
    ASSERT_EQ(3, mesh->get_subMeshCount());
    EXPECT_TRUE(Indices(mesh, 0).empty());
    EXPECT_EQ(12u, Indices(mesh, 1).size());
    EXPECT_EQ((std::vector<Material_o*>{nullptr, m_M1, m_M2}), Materials(r));
}

TEST_F(SkeletonRendererTest, WithoutMeshAttachmentsOnlyQuadsAreDrawn)
{
    for (bool keepFrontFacing : {false, true})
    {
        // Neither lambda captures anything, so both convert to the plain function pointer that
        // NewRenderer takes, which gives the conditional a common type.
        SkeletonRenderer_o* r = NewRenderer(keepFrontFacing ? [](SkeletonRenderer_o* s) {
            s->drawMeshAttachments = false;
            s->keepFrontFacing = true;
        }
                                                            : [](SkeletonRenderer_o* s) { s->drawMeshAttachments = false; });
        Mesh_o* mesh = r->MeshB();
        // The skipped mesh adds neither vertices nor a material change: 8 vertices remain and the
        // second submesh disappears. The result must be the same with and without the mirroring
        // check.
        EXPECT_EQ(8, mesh->get_vertexCount()) << keepFrontFacing;
        ASSERT_EQ(1, mesh->get_subMeshCount()) << keepFrontFacing;
        EXPECT_EQ((std::vector<int32_t>{0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 7, 5}), Indices(mesh, 0)) << keepFrontFacing;
    }
}

TEST_F(SkeletonRendererTest, AttachmentsOnAPageWithoutMaterialAreSkippedAndLoggedOnce)
{
    SkeletonRenderer_o* r = NewRenderer();
    LogCapture log;
    // s4 is empty after the reset, so this is the first time the renderer meets an attachment
    // without a material, and the log is already being captured.
    r->skeleton->SetAttachment(vo::StringNew("s4"), vo::StringNew("c"));
    // Three builds reach both meshes and one of them twice, so a warning per build or per mesh
    // would show in the count.
    for (int i = 0; i < 3; ++i)
        r->LateUpdate();
    EXPECT_EQ(1u, log.Count());
    EXPECT_TRUE(log.Contains(LogType_Warning, "no material, not drawn: c"));
    Mesh_o* mesh = LastBuilt(r);
    // The skipped region takes up no vertices either; the count stays at the 12 of the other three
    // attachments.
    EXPECT_EQ(12, mesh->get_vertexCount());
    EXPECT_EQ((std::vector<int32_t>{8, 9, 10, 10, 11, 8}), Indices(mesh, 1));
}

TEST_F(SkeletonRendererTest, ABuildThatRaisesChangesNeitherMeshNorTheAlternation)
{
    SkeletonRenderer_o* r = NewRenderer();
    Mesh_o* filled = r->GetComponent<MeshFilter_o>()->get_sharedMesh();
    // An attachment whose renderer object is no atlas region.
    auto* region = static_cast<RegionAttachment_o*>(r->skeleton->drawOrder->Data()[0]->attachment);
    vo::Vo2ZozObject* atlasRegion = region->rendererObject;
    // The build expects an atlas region here to find the material. A string makes that cast raise
    // while the build is under way; the real object is kept aside to be put back.
    region->rendererObject = vo::StringNew("not a region");
    bool raised = false;
    try
    {
        r->LateUpdate();
    }
    catch (const vo::ManagedException&)
    {
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(filled, r->GetComponent<MeshFilter_o>()->get_sharedMesh());
    // meshA was the target of the failed build and had never been filled, so any vertex in it
    // would be a leftover of that build.
    EXPECT_EQ(0, r->MeshA()->get_vertexCount());
    // Mended, the next build fills meshA as it would have.
    region->rendererObject = atlasRegion;
    r->LateUpdate();
    // Had the failed build switched the alternation, this one would have gone to meshB instead.
    EXPECT_EQ(r->MeshA(), r->GetComponent<MeshFilter_o>()->get_sharedMesh());
    EXPECT_EQ(12, r->MeshA()->get_vertexCount());
}

// The builds go to meshB, meshA and, after the attachment is hidden, meshB again, so the last one
// checks a mesh that already had triangles.
TEST_F(SkeletonRendererTest, FixedTrianglesKeepTheFirstTriangleListsOfEachSubmesh)
{
    SkeletonRenderer_o* r = NewRenderer([](SkeletonRenderer_o* s) { s->fixedTriangles = true; });
    r->LateUpdate();
    r->skeleton->drawOrder->Data()[2]->set_Attachment(nullptr);
    r->LateUpdate();
    // The submesh lists are the first ones, though slot 2 is empty now.
    EXPECT_EQ((std::vector<int32_t>{0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 7, 5}), Indices(r->MeshB(), 0));
    // Vertex data still follows the pose: one quad and the mesh make 8 vertices, while the kept
    // list still has the 12 indices of two quads.
    EXPECT_EQ(8, r->BufferState()->vertexCount);
}

// The renderer is put together by hand rather than by NewRenderer, because the first reset has to
// run without a data asset.
TEST_F(SkeletonRendererTest, ResetInvokesOnRebuildAfterTheFirstBuildAndMissingDataLogsOnlyWhenAsked)
{
    GameObject_o* go = MakeObject("skeleton");
    Add<MeshFilter_o>(go);
    Add<MeshRenderer_o>(go);
    auto* r = Add<SkeletonRenderer_o>(go);
    EXPECT_FALSE(r->isValid);
    {
        LogCapture log;
        r->logMissingData = true;
        SkeletonRenderer_Reset(r);
        EXPECT_TRUE(log.Contains(LogType_Error, "Missing SkeletonData asset."));
        EXPECT_FALSE(r->isValid);
    }
    RebuildProbe_o* probe = Keep(vo::New<RebuildProbe_o>());
    // The handler's method is looked up by name and number of parameters, so the text must match
    // the method declared on the probe.
    r->OnRebuild = SkeletonRendererHandler_o::New(probe, vo::ClassGetMethod(RebuildProbe_o::vo_Class(), "Rebuilt", 1));
    r->skeletonDataAsset = m_Data;
    SkeletonRenderer_Reset(r);
    EXPECT_TRUE(r->isValid);
    // Two is the count of the finished split; the probe would still hold -1 if the callback had
    // not run.
    EXPECT_EQ(2, probe->submeshes);
}
} // namespace
} // namespace skeltest
