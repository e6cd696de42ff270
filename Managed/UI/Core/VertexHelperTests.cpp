// The vertex helper on real meshes: the default channels of each way of
// adding a vertex, quads, the UIVertex streams through the canvas natives,
// the 65000-vertex limit of FillMesh, a helper made from a mesh with missing
// channels, and use after disposal; and the graphic registry's per-canvas
// sets.
#include "Managed/UI/Core/Graphic.h"
#include "Managed/UI/Core/GraphicRegistry.h"
#include "Managed/UI/Core/VertexHelper.h"
#include "Managed/UI/Testing/UITestFixture.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"

#include <gtest/gtest.h>

namespace vertexhelpertest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;
using managedtesting::Raised;

// Adds no members to Graphic_o; it gives the registry test a graphic to put on its objects.
VO_MANAGED_CLASS(PlainGraphic, Graphic_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic);
VO_DEFINE_TYPE(vertexhelpertest::PlainGraphic_o);

// Vertex fills the channels with values unlike the defaults of AddVert, so a channel that was
// dropped or defaulted shows up in a comparison. uv1 is uv0 with x and y swapped, which tells the
// two sets apart whenever x and y differ.
class VertexHelperTest : public uitest::UITest
{
protected:
    VertexHelper_o* NewHelper() { return Keep(vo::New<VertexHelper_o>()); }
    Mesh_o* NewMesh() { return Keep(vo::New<Mesh_o>()); }
    static UIVertex_v Vertex(float x, float y, uint8_t red)
    {
        UIVertex_v v = UIVertex_v::vo_GetStatics()->simpleVert;
        v.position = Vector3_v{x, y, 0.0f};
        v.color = Color32_v{red, 0, 0, 255};
        v.uv0 = Vector2_v{x, y};
        v.uv1 = Vector2_v{y, x};
        v.uv2 = Vector2_v{7.0f, 7.0f};
        v.uv3 = Vector2_v{8.0f, 8.0f};
        v.normal = Vector3_v{0.0f, 1.0f, 0.0f};
        v.tangent = Vector4_v{0.0f, 1.0f, 0.0f, 1.0f};
        return v;
    }
};

// Adds one vertex through the short overload and one through the UIVertex overload, then reads
// both back. Counting every channel afterwards catches an overload that forgets one, which would
// misalign all later vertices.
TEST_F(VertexHelperTest, EachWayOfAddingAVertexFillsEveryChannel)
{
    VertexHelper_o* vh = NewHelper();
    EXPECT_EQ(0, vh->get_currentVertCount());
    EXPECT_EQ(0, vh->get_currentIndexCount());
    vh->AddVert(Vector3_v{1.0f, 2.0f, 3.0f}, Color32_v{1, 2, 3, 4}, Vector2_v{0.5f, 0.25f});
    vh->AddVert(Vertex(5.0f, 6.0f, 9));
    ASSERT_EQ(2, vh->get_currentVertCount());
    UIVertex_v v{};
    vh->PopulateUIVertex(&v, 0);
    EXPECT_EQ(-1.0f, v.normal.z);
    EXPECT_EQ(0.0f, v.normal.x);
    EXPECT_EQ(1.0f, v.tangent.x);
    EXPECT_EQ(-1.0f, v.tangent.w);
    EXPECT_EQ(0.0f, v.uv1.x);
    EXPECT_EQ(4, v.color.a);
    vh->PopulateUIVertex(&v, 1);
    // The source vertex was (5, 6), so its swapped uv1 arrives with x 6, while its uv2 and uv3 of
    // 7 and 8 come back as zero.
    EXPECT_EQ(6.0f, v.uv1.x);
    EXPECT_EQ(0.0f, v.uv2.x);
    EXPECT_EQ(0.0f, v.uv3.y);
    EXPECT_EQ(1.0f, v.normal.y);
    for (int set = 0; set < 4; ++set)
        EXPECT_EQ(2, vh->uv(set)->Count()) << set;
    EXPECT_EQ(2, vh->normals()->Count());
    EXPECT_EQ(2, vh->tangents()->Count());
    // Setting, unlike adding, stores uv2, so the 7 of the source vertex survives here.
    vh->SetUIVertex(Vertex(1.0f, 1.0f, 200), 0);
    vh->PopulateUIVertex(&v, 0);
    EXPECT_EQ(200, v.color.r);
    EXPECT_EQ(7.0f, v.uv2.x);
    // Index 2 is one past the two vertices. The first 34 characters are exactly the type name,
    // which leaves the message text out of the comparison.
    EXPECT_EQ("System.ArgumentOutOfRangeException", Raised([&] { vh->PopulateUIVertex(&v, 2); }).substr(0, 34));
}

TEST_F(VertexHelperTest, QuadsAddTwoTrianglesFromTheirFirstVertex)
{
    VertexHelper_o* vh = NewHelper();
    UIVertexArray* quad = UIVertexArray::New(4);
    for (int i = 0; i < 4; ++i)
        quad->Data()[i] = Vertex(float(i), 0.0f, uint8_t(i));
    vh->AddUIVertexQuad(quad);
    // Adding the same array again checks that indices count from the vertices already present: the
    // second quad starts at 4.
    vh->AddUIVertexQuad(quad);
    ASSERT_EQ(12, vh->get_currentIndexCount());
    const int32_t expected[12] = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(expected[i], vh->indices()->At(i)) << i;
    UIVertex_v v{};
    // Vertex 5 is the second corner of the second quad; its source had uv2 (7, 7).
    vh->PopulateUIVertex(&v, 5);
    EXPECT_EQ(0.0f, v.uv2.x) << "a quad's uv2 and uv3 are not kept";
    // Three vertices are added before the fourth is found missing.
    UIVertexArray* three = UIVertexArray::New(3);
    vh->Clear();
    EXPECT_NE("", Raised([&] { vh->AddUIVertexQuad(three); }));
    // The three vertices stay because each is added before the next bound is tested, and the
    // exception comes ahead of both AddTriangle calls.
    EXPECT_EQ(3, vh->get_currentVertCount());
    EXPECT_EQ(0, vh->get_currentIndexCount());
}

// Turns a quad into a stream and back, then checks how vertices and indices fare when only one of
// them is given.
TEST_F(VertexHelperTest, StreamsRoundTripThroughTheNatives)
{
    VertexHelper_o* vh = NewHelper();
    UIVertexArray* quad = UIVertexArray::New(4);
    // Red is ten times the vertex number, so the colour of a stream entry tells which vertex it
    // came from.
    for (int i = 0; i < 4; ++i)
        quad->Data()[i] = Vertex(float(i), float(i * 2), uint8_t(10 * i));
    vh->AddUIVertexQuad(quad);
    UIVertexList* stream = UIVertexList::New();
    vh->GetUIVertexStream(stream);
    // Six entries from four vertices: vertices 0 and 2 are each used by both triangles and so
    // appear twice.
    ASSERT_EQ(6, stream->Count());
    const int32_t order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(10 * order[i], stream->At(i).color.r) << i;
    vh->Clear();
    vh->AddUIVertexTriangleStream(stream);
    // Reading the stream back does not merge the repeated vertices, so the quad returns with six
    // instead of four.
    EXPECT_EQ(6, vh->get_currentVertCount());
    ASSERT_EQ(6, vh->get_currentIndexCount());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(i, vh->indices()->At(i));
    // Vertices replaced, indices kept.
    UIVertexList* two = UIVertexList::New();
    two->Add(Vertex(1.0f, 1.0f, 1));
    two->Add(Vertex(2.0f, 2.0f, 2));
    vh->AddUIVertexStream(two, nullptr);
    // The six earlier vertices give way to the two new ones, while the null index list leaves the
    // six indices alone.
    EXPECT_EQ(2, vh->get_currentVertCount());
    EXPECT_EQ(6, vh->get_currentIndexCount());
    EXPECT_EQ(2, vh->colors()->At(1).r);
    // A null stream is a quiet no-op in both directions, which the unchanged vertex count
    // confirms.
    vh->AddUIVertexTriangleStream(nullptr);
    vh->GetUIVertexStream(nullptr);
    EXPECT_EQ(2, vh->get_currentVertCount());
}

TEST_F(VertexHelperTest, FillMeshTakes64999VerticesAndRefuses65000LeavingTheMeshEmpty)
{
    VertexHelper_o* vh = NewHelper();
    Mesh_o* mesh = NewMesh();
    // An empty helper is a valid source and yields a mesh with no vertices.
    vh->FillMesh(mesh);
    EXPECT_EQ(0, mesh->get_vertexCount());
    // Positions run along rows of 100: i = 250 gives (50, 2).
    for (int i = 0; i < 64999; ++i)
        vh->AddVert(Vector3_v{float(i % 100), float(i / 100), 0.0f}, Color32_v{255, 255, 255, 255},
                    Vector2_v{0.0f, 0.0f});
    // Uses 64998, the highest index that 64999 vertices allow.
    vh->AddTriangle(0, 1, 64998);
    vh->FillMesh(mesh);
    EXPECT_EQ(64999, mesh->get_vertexCount());
    EXPECT_EQ(3, mesh->GetIndices(0)->maxLength);
    EXPECT_EQ(64999, mesh->get_colors32()->maxLength);
    // Brings the count to exactly 65000. The mesh still holds 64999 vertices from the last fill,
    // so finding 0 afterwards shows that it was cleared before the refusal.
    vh->AddVert(Vector3_v{0.0f, 0.0f, 0.0f}, Color32_v{255, 255, 255, 255}, Vector2_v{0.0f, 0.0f});
    EXPECT_EQ("System.ArgumentException: Mesh can not have more than 65000 vertices",
              Raised([&] { vh->FillMesh(mesh); }));
    EXPECT_EQ(0, mesh->get_vertexCount());
}

// Colour 9 in the source differs from the padding value 255, so padded and copied colours can be
// told apart.
TEST_F(VertexHelperTest, AHelperMadeFromAMeshPadsTheChannelsTheMeshLacks)
{
    VertexHelper_o* source = NewHelper();
    for (int i = 0; i < 3; ++i)
        source->AddVert(Vector3_v{float(i), 0.0f, 0.0f}, Color32_v{9, 9, 9, 9}, Vector2_v{float(i), 1.0f});
    source->AddTriangle(0, 1, 2);
    Mesh_o* mesh = NewMesh();
    source->FillMesh(mesh);
    // Only positions and triangles stay in the mesh.
    Mesh_o* bare = NewMesh();
    bare->set_vertices(mesh->get_vertices());
    bare->set_triangles(mesh->get_triangles());
    VertexHelper_o* vh = Keep(vo::New<VertexHelper_o>(bare));
    ASSERT_EQ(3, vh->get_currentVertCount());
    EXPECT_EQ(3, vh->get_currentIndexCount());
    EXPECT_EQ(3, vh->colors()->Count());
    // Alpha 255 is the padding; the source's 9 was not carried into the bare mesh.
    EXPECT_EQ(255, vh->colors()->At(2).a);
    EXPECT_EQ(3, vh->uv(3)->Count());
    EXPECT_EQ(-1.0f, vh->normals()->At(0).z);
    EXPECT_EQ(-1.0f, vh->tangents()->At(1).w);
    // A vertex added now lines up in every channel.
    vh->AddVert(Vector3_v{5.0f, 5.0f, 0.0f}, Color32_v{1, 2, 3, 4}, Vector2_v{0.0f, 0.0f});
    UIVertex_v v{};
    // Index 3 exists in each channel only because the padding brought them all to three entries
    // before the add. Without it the colour list would hold one entry and this read would raise.
    vh->PopulateUIVertex(&v, 3);
    EXPECT_EQ(5.0f, v.position.x);
    EXPECT_EQ(4, v.color.a);
    // A mesh with every channel comes back as it was.
    VertexHelper_o* full = Keep(vo::New<VertexHelper_o>(mesh));
    // The 9 shows that padding does not touch a channel which is already complete.
    EXPECT_EQ(9, full->colors()->At(0).r);
    EXPECT_EQ(2.0f, full->uv(0)->At(2).x);
}

// Fills a helper before disposing it, so a list returned to the pool with its contents would show
// in the next helper.
TEST_F(VertexHelperTest, ADisposedHelperGivesItsListsBackAndFailsOnUse)
{
    VertexHelper_o* vh = NewHelper();
    vh->AddVert(Vector3_v{1.0f, 0.0f, 0.0f}, Color32_v{1, 1, 1, 1}, Vector2_v{0.0f, 0.0f});
    vh->Dispose();
    EXPECT_EQ(nullptr, vh->positions());
    // The leading 29 characters are the exception's type name. Clear fails at its first null check
    // and AddVert at its check of the positions.
    EXPECT_EQ("System.NullReferenceException", Raised([&] { vh->Clear(); }).substr(0, 29));
    EXPECT_EQ("System.NullReferenceException",
              Raised([&] { vh->AddVert(Vector3_v{}, Color32_v{}, Vector2_v{}); }).substr(0, 29));
    // A new helper takes the released lists, empty.
    VertexHelper_o* next = NewHelper();
    EXPECT_EQ(0, next->get_currentVertCount());
}

// Follows one canvas from no graphics to three and back to none, checking order, duplicates and
// the shared empty result on the way.
TEST_F(VertexHelperTest, TheGraphicRegistryKeepsOneSetPerCanvasWhileItHasGraphics)
{
    GameObject_o* canvasObject = MakeObject("canvas");
    Add<RectTransform_o>(canvasObject);
    Canvas_o* canvas = Add<Canvas_o>(canvasObject);
    // Inactive objects: their graphics never register themselves.
    Graphic_o* graphics[3];
    for (int i = 0; i < 3; ++i)
        graphics[i] = Add<PlainGraphic_o>(MakeObject("graphic", canvasObject, false));
    GraphicRegistry_o* registry = GraphicRegistry_o::get_instance();
    // The registry is a single instance, so the test compares against the count it found instead
    // of assuming zero.
    const int32_t before = registry->CanvasCount();
    EXPECT_EQ(0, GraphicRegistry_o::GetGraphicsForCanvas(canvas)->Count());
    for (Graphic_o* g : graphics)
        GraphicRegistry_o::RegisterGraphicForCanvas(canvas, g);
    // A repeated registration must not add an entry: the set still counts three.
    GraphicRegistry_o::RegisterGraphicForCanvas(canvas, graphics[0]);
    GraphicSet* set = GraphicRegistry_o::GetGraphicsForCanvas(canvas);
    ASSERT_EQ(3, set->Count());
    EXPECT_EQ(before + 1, registry->CanvasCount());
    GraphicRegistry_o::UnregisterGraphicForCanvas(canvas, graphics[0]);
    ASSERT_EQ(2, set->Count());
    // Removing the first entry moves the last one into its place: {0, 1, 2} becomes {2, 1}. Order
    // is therefore not kept across a removal.
    EXPECT_EQ(graphics[2], set->Get(0));
    EXPECT_EQ(graphics[1], set->Get(1));
    GraphicRegistry_o::UnregisterGraphicForCanvas(canvas, graphics[1]);
    GraphicRegistry_o::UnregisterGraphicForCanvas(canvas, graphics[2]);
    // The canvas's entry disappears together with its last graphic.
    EXPECT_EQ(before, registry->CanvasCount());
    GraphicSet* empty = GraphicRegistry_o::GetGraphicsForCanvas(canvas);
    EXPECT_EQ(0, empty->Count());
    // A canvas that has no graphics gets the very same empty set as any other, so callers must not
    // add to it.
    EXPECT_EQ(empty, GraphicRegistry_o::GetGraphicsForCanvas(Add<Canvas_o>(MakeObject("other"))));
    // A missing canvas is ignored.
    GraphicRegistry_o::RegisterGraphicForCanvas(nullptr, graphics[0]);
    // Unregistering with a null canvas is accepted too and leaves the canvas count unchanged.
    GraphicRegistry_o::UnregisterGraphicForCanvas(nullptr, graphics[0]);
    EXPECT_EQ(before, registry->CanvasCount());
}
} // namespace vertexhelpertest
