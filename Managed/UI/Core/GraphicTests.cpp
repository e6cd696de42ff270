// The graphic on real canvases: what each change queues and what a rebuild
// writes (the default quad, a degenerate quad for width 0, an empty mesh for
// a negative width, a culled renderer keeping its marks), the material sent
// through the modifiers, the registry entry of its canvas over its life, the
// raycast-filter walk with real canvas groups and an overriding canvas, the
// alpha cross-fade frame by frame on the stepped clock, and passes that
// allocate nothing once warm.
#include "Managed/DorodEngine/Color32.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Core/Graphic.h"
#include "Managed/UI/Core/GraphicRegistry.h"
#include "Managed/UI/Core/IMaterialModifier.h"
#include "Managed/UI/Testing/UITestFixture.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/UIModule/CanvasGroup.h"
#include "Managed/UI/UIModule/RectTransformUtility.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace graphictest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

VO_MANAGED_CLASS(QuadGraphic, Graphic_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    CTOR(Public, ()));
VO_DEFINE_TYPE(graphictest::QuadGraphic_o);
void QuadGraphic_o::Constructor()
{
    // Chooses the non-legacy mesh path; LegacyGraphic leaves the flag as the base sets it, so the
    // two cover both ways a rebuild can fill the mesh.
    set_useLegacyMeshGeneration(false);
}

// The legacy path: the base's default quad through the mesh entry.
VO_MANAGED_CLASS(LegacyGraphic, Graphic_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic);
VO_DEFINE_TYPE(graphictest::LegacyGraphic_o);

// A material modifier that answers its own material.
VO_MANAGED_CLASS(SwapMaterial, MonoBehaviour_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    INTERFACES(IMaterialModifier_o),
    FIELD(Public, Material_o*, m_Swap),
    METHOD(Public, Material_o*, GetModifiedMaterial, (Material_o * baseMaterial)));
VO_DEFINE_TYPE(graphictest::SwapMaterial_o);
// Drops the material it is given, so a test can tell whether the modifier was asked: the answer is
// m_Swap, even when that is null.
Material_o* SwapMaterial_o::GetModifiedMaterial(Material_o*)
{
    return m_Swap;
}

template <class T> T* NativeOf(vo::Vo2ZozObject* wrapper)
{
    return dynamic_cast<T*>(GetCachedPtrFromScriptingWrapper(wrapper));
}

// Gives each test an overlay canvas and an empty rebuild queue. A rebuild waits for the pass that
// Canvas_o::SendWillRenderCanvases sends, so tests can look at the marks and the queue between a
// change and its rebuild.
class GraphicTest : public uitest::UITest
{
protected:
    void SetUp() override
    {
        uitest::UITest::SetUp();
        // The registry is created before the first pass is sent, so that the pass can reach it;
        // sending one here clears what is still queued before the canvas is made.
        CanvasUpdateRegistry_o::get_instance();
        Canvas_o::SendWillRenderCanvases();
        m_Canvas = MakeObject("canvas");
        Add<RectTransform_o>(m_Canvas);
        m_CanvasComponent = Add<Canvas_o>(m_Canvas);
        NativeOf<::UI::Canvas>(m_CanvasComponent)->SetRenderMode(::UI::kScreenSpaceOverlay);
    }
    void TearDown() override
    {
        // Empties the queue while the test's objects still exist; the base teardown comes after.
        Canvas_o::SendWillRenderCanvases();
        uitest::UITest::TearDown();
    }

    // Returns a graphic that is already rebuilt: the pass at the end clears the marks that adding
    // and sizing made, so a test sees only its own changes. The height is fixed at 20; without a
    // parent the graphic goes under m_Canvas.
    template <class T = QuadGraphic_o> T* NewGraphic(GameObject_o* parent = nullptr, float width = 40.0f)
    {
        GameObject_o* go = MakeObject("graphic", parent != nullptr ? parent : m_Canvas);
        T* graphic = Add<T>(go);
        if (graphic != nullptr)
            graphic->rectTransform()->set_sizeDelta(Vector2_v{width, 20.0f});
        Canvas_o::SendWillRenderCanvases();
        return graphic;
    }
    Material_o* NewMaterial()
    {
        return static_cast<Material_o*>(GetOrCreateScriptingWrapper(Own(::Material::CreateMaterial(nullptr, 0))));
    }
    static int32_t GraphicsQueued() { return CanvasUpdateRegistry_o::get_instance()->graphicQueue()->Count(); }

    GameObject_o* m_Canvas = nullptr;
    Canvas_o* m_CanvasComponent = nullptr;
};

TEST_F(GraphicTest, AGraphicBringsItsRequiredComponentsAndListsItselfWithItsCanvas)
{
    QuadGraphic_o* graphic = NewGraphic();
    ASSERT_NE(nullptr, graphic);
    EXPECT_NE(nullptr, graphic->rectTransform());
    EXPECT_NE(nullptr, graphic->canvasRenderer());
    EXPECT_EQ(m_CanvasComponent, graphic->canvas());
    EXPECT_TRUE(GraphicRegistry_o::GetGraphicsForCanvas(m_CanvasComponent)->Contains(graphic));
    EXPECT_EQ(Graphic_o::vo_GetStatics()->s_WhiteTexture, graphic->get_mainTexture());
    Mesh_o* worker = Graphic_o::get_workerMesh();
    EXPECT_EQ("UI Worker Mesh", managedtesting::Utf8(worker->get_name()));
    // The worker mesh is static and shared, so a second request must give the same object.
    EXPECT_EQ(worker, Graphic_o::get_workerMesh());

    // Disabling takes the graphic out of its canvas's set and clears its renderer's materials at
    // once, with no pass in between.
    graphic->set_enabled(false);
    EXPECT_FALSE(GraphicRegistry_o::GetGraphicsForCanvas(m_CanvasComponent)->Contains(graphic));
    EXPECT_EQ(0, graphic->canvasRenderer()->materialCount());
    graphic->set_enabled(true);
    EXPECT_TRUE(GraphicRegistry_o::GetGraphicsForCanvas(m_CanvasComponent)->Contains(graphic));
    // Moved under another canvas: listed there alone.
    GameObject_o* other = MakeObject("other");
    Add<RectTransform_o>(other);
    Canvas_o* otherCanvas = Add<Canvas_o>(other);
    // Reparenting alone must move the entry from one set to the other; nothing here calls the
    // registry to do it.
    graphic->get_transform()->SetParent(other->get_transform(), false);
    EXPECT_FALSE(GraphicRegistry_o::GetGraphicsForCanvas(m_CanvasComponent)->Contains(graphic));
    EXPECT_TRUE(GraphicRegistry_o::GetGraphicsForCanvas(otherCanvas)->Contains(graphic));
    EXPECT_EQ(otherCanvas, graphic->canvas());
}

TEST_F(GraphicTest, EachChangeQueuesOnlyTheRebuildItNeeds)
{
    // queued says whether the change alone puts the graphic in the queue; verts and material say
    // which marks it sets.
    struct Case
    {
        const char* what;
        std::function<void(QuadGraphic_o*, Material_o*)> change;
        bool queued, verts, material;
    };
    const Color_v white{1.0f, 1.0f, 1.0f, 1.0f};
    const Case cases[] = {
        {"the same colour", [&](QuadGraphic_o* g, Material_o*) { g->set_color(white); }, false, false, false},
        {"another colour", [](QuadGraphic_o* g, Material_o*) { g->set_color(Color_v{1.0f, 0.5f, 1.0f, 1.0f}); },
         true, true, false},
        {"another material", [](QuadGraphic_o* g, Material_o* m) { g->set_material(m); }, true, false, true},
        {"the same material",
         [](QuadGraphic_o* g, Material_o*) { g->set_material(g->m_Material); }, false, false, false},
        {"a change while disabled",
         [](QuadGraphic_o* g, Material_o* m) {
             // A disabled graphic must take no marks, even from SetAllDirty. The pass in between
             // clears whatever disabling itself queued, so the count read later belongs to the
             // changes after it.
             g->set_enabled(false);
             Canvas_o::SendWillRenderCanvases();
             g->set_color(Color_v{0.0f, 0.0f, 0.0f, 1.0f});
             g->SetAllDirty();
         },
         false, false, false},
        {"the raycast flag", [](QuadGraphic_o* g, Material_o*) { g->set_raycastTarget(false); }, false, false,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new graphic for each case has white as its colour and no pending rebuild, which the
        // first case relies on: setting white again changes nothing.
        QuadGraphic_o* graphic = NewGraphic();
        ASSERT_EQ(0, GraphicsQueued());
        c.change(graphic, NewMaterial());
        EXPECT_EQ(c.queued ? 1 : 0, GraphicsQueued());
        EXPECT_EQ(c.verts, graphic->vertsDirty());
        EXPECT_EQ(c.material, graphic->materialDirty());
        Canvas_o::SendWillRenderCanvases();
        EXPECT_FALSE(graphic->vertsDirty());
        EXPECT_FALSE(graphic->materialDirty());
    }
}

TEST_F(GraphicTest, ARebuildWritesTheDefaultQuadOrAnEmptyMeshAndACulledOneKeepsItsMarks)
{
    struct Case
    {
        const char* what;
        float width;
        bool legacy;
        // A degenerate quad still has its 4 vertices; only a negative width empties the mesh.
        int32_t vertices;
    };
    const Case cases[] = {
        {"a quad", 40.0f, false, 4},
        {"a quad through the legacy entry", 40.0f, true, 4},
        {"width 0: a degenerate quad", 0.0f, false, 4},
        {"width -1: an empty mesh", -1.0f, false, 0},
        {"width -1 through the legacy entry", -1.0f, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Graphic_o* graphic = c.legacy ? static_cast<Graphic_o*>(NewGraphic<LegacyGraphic_o>(nullptr, c.width))
                                      : NewGraphic<QuadGraphic_o>(nullptr, c.width);
        graphic->set_color(Color_v{0.5f, 0.999f, 1.5f, 0.25f});
        Canvas_o::SendWillRenderCanvases();
        Mesh_o* mesh = Graphic_o::get_workerMesh();
        // The worker mesh holds the last rebuild's result. Graphics of earlier cases are clean by
        // now, so the pass rebuilds this one alone.
        ASSERT_EQ(c.vertices, mesh->get_vertexCount());
        if (c.vertices == 0)
            continue;
        const float halfWidth = c.width / 2.0f;
        vo::Array<Vector3_v>* positions = mesh->get_vertices();
        // Corners run bottom left, top left, top right, bottom right. Width 40 and height 20 about
        // the centre give x -20 or 20 and y -10 or 10.
        const float expectedX[4] = {-halfWidth, -halfWidth, halfWidth, halfWidth};
        const float expectedY[4] = {-10.0f, 10.0f, 10.0f, -10.0f};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(expectedX[i], positions->Data()[i].x) << i;
            EXPECT_EQ(expectedY[i], positions->Data()[i].y) << i;
        }
        // Each channel clamped to 0..1, times 255, truncated.
        const Color32_v colour = mesh->get_colors32()->Data()[2];
        // 0.5 gives 127.5 and so 127, 0.999 gives 254.7 and so 254, 1.5 is clamped to 1 and gives
        // 255, 0.25 gives 63.75 and so 63.
        EXPECT_EQ(127, colour.r);
        EXPECT_EQ(254, colour.g);
        EXPECT_EQ(255, colour.b);
        EXPECT_EQ(63, colour.a);
        vo::Array<Vector2_v>* uv = mesh->get_uv();
        // Vertices 2 and 3 are the top right and bottom right corners, so u is 1 at vertex 2 and v
        // is 0 at vertex 3.
        EXPECT_EQ(1.0f, uv->Data()[2].x);
        EXPECT_EQ(0.0f, uv->Data()[3].y);
        vo::Array<int32_t>* triangles = mesh->GetIndices(0);
        const int32_t expectedTriangles[6] = {0, 1, 2, 2, 3, 0};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(expectedTriangles[i], triangles->Data()[i]);
    }

    QuadGraphic_o* culled = NewGraphic();
    culled->canvasRenderer()->set_cull(true);
    culled->set_color(Color_v{0.0f, 0.0f, 1.0f, 1.0f});
    culled->set_material(NewMaterial());
    Canvas_o::SendWillRenderCanvases();
    EXPECT_TRUE(culled->vertsDirty());
    EXPECT_TRUE(culled->materialDirty());
    culled->canvasRenderer()->set_cull(false);
    // Queues the graphic again for the next pass. Nothing marks the material a second time, so its
    // cleared mark after that pass shows that the one kept through the culled pass was acted on.
    culled->SetVerticesDirty();
    Canvas_o::SendWillRenderCanvases();
    EXPECT_FALSE(culled->vertsDirty());
    EXPECT_FALSE(culled->materialDirty());
}

TEST_F(GraphicTest, TheMaterialGoesThroughTheModifiersWithTheWhiteTexture)
{
    QuadGraphic_o* graphic = NewGraphic();
    Material_o* own = NewMaterial();
    Material_o* swapped = NewMaterial();
    graphic->set_material(own);
    EXPECT_EQ(own, graphic->get_materialForRendering());
    // The modifier sits on the graphic's own object, and get_materialForRendering asks it when
    // called, so the answer changes before any pass has run.
    auto* modifier = Add<SwapMaterial_o>(graphic->get_gameObject());
    modifier->m_Swap = swapped;
    EXPECT_EQ(swapped, graphic->get_materialForRendering());
    // The renderer gets its material in a rebuild, so the material is marked and a pass sent
    // before the renderer is read.
    graphic->SetMaterialDirty();
    Canvas_o::SendWillRenderCanvases();
    auto* renderer = NativeOf<::UI::CanvasRenderer>(graphic->canvasRenderer());
    ASSERT_EQ(1, renderer->GetMaterialCount());
    EXPECT_EQ(swapped->GetInstanceID(), renderer->GetMaterial(0));
    // Without a material of its own: the default one.
    graphic->set_material(nullptr);
    EXPECT_EQ(Graphic_o::get_defaultGraphicMaterial(), graphic->get_material());
}

TEST_F(GraphicTest, RaycastsAskTheFiltersUpToAnOverridingCanvas)
{
    // canvas > blocking group > (open group ignoring parents > a), (nested overriding canvas > b), c
    GameObject_o* blocking = MakeObject("blocking", m_Canvas);
    Add<RectTransform_o>(blocking);
    CanvasGroup_o* blockingGroup = Add<CanvasGroup_o>(blocking);
    // This group refuses raycasts for what lies under it; the branches below differ in whether the
    // walk up from the graphic reaches it.
    NativeOf<::UI::CanvasGroup>(blockingGroup)->SetBlocksRaycasts(false);
    GameObject_o* open = MakeObject("open", blocking);
    Add<RectTransform_o>(open);
    NativeOf<::UI::CanvasGroup>(Add<CanvasGroup_o>(open))->SetIgnoreParentGroups(true);
    GameObject_o* nested = MakeObject("nested", blocking);
    Add<RectTransform_o>(nested);
    Canvas_o* nestedCanvas = Add<Canvas_o>(nested);
    nestedCanvas->set_overrideSorting(true);
    // The walk for the nested graphic ends at its canvas only if the override took effect, so that
    // is checked before the raycasts depend on it.
    ASSERT_TRUE(nestedCanvas->overrideSorting());

    QuadGraphic_o* underOpen = NewGraphic(open);
    QuadGraphic_o* underNested = NewGraphic(nested);
    QuadGraphic_o* underBlocking = NewGraphic(blocking);
    const Vector2_v point{10.0f, 10.0f};
    EXPECT_TRUE(underOpen->Raycast(point, nullptr)) << "the open group hides the blocking one";
    EXPECT_TRUE(underNested->Raycast(point, nullptr)) << "the walk ends at the overriding canvas";
    EXPECT_FALSE(underBlocking->Raycast(point, nullptr));
    NativeOf<::UI::CanvasGroup>(blockingGroup)->SetBlocksRaycasts(true);
    EXPECT_TRUE(underBlocking->Raycast(point, nullptr));
    // With the group open again, the disabled state alone makes the graphic refuse.
    underBlocking->set_enabled(false);
    EXPECT_FALSE(underBlocking->Raycast(point, nullptr));
}

TEST_F(GraphicTest, AnAlphaCrossFadeMovesOnlyTheRenderersAlphaOverUnscaledTime)
{
    QuadGraphic_o* graphic = NewGraphic();
    CanvasRenderer_o* renderer = graphic->canvasRenderer();
    // Half speed tells the two clocks apart: on scaled time a frame of 0.02 s would lower alpha by
    // 0.1 and not by 0.2.
    SetTimeScale(0.5f);
    graphic->CrossFadeAlpha(0.0f, 0.1f, true);
    std::vector<float> alphas;
    for (int frame = 0; frame < 7; ++frame)
    {
        Frame(0.02f);
        const Color_v c = renderer->GetColor();
        EXPECT_EQ(1.0f, c.r);
        EXPECT_EQ(1.0f, c.b);
        alphas.push_back(c.a);
    }
    SetTimeScale(1.0f);
    // 0.02 s of unscaled time a frame over 0.1 s: 0.2 a frame, then held at 0.
    const float expected[7] = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f, 0.0f};
    // The first frame may still show alpha 1 if the fade begins a frame late. Then it is skipped,
    // and frames 1 to 6 are compared with expected values 0 to 5.
    const size_t first = alphas[0] == 1.0f ? 1 : 0;
    for (size_t i = first; i < alphas.size(); ++i)
        EXPECT_NEAR(expected[i - first], alphas[i], 1e-5f) << "frame " << i;
    // The fade lives in the renderer; the graphic's own colour still has alpha 1.
    EXPECT_EQ(1.0f, graphic->get_color().a);
    // A fade to the current colour stops and starts nothing.
    graphic->CrossFadeColor(renderer->GetColor(), 1.0f, true, true);
    Frame(0.02f);
    EXPECT_EQ(0.0f, renderer->GetColor().a);
}

TEST_F(GraphicTest, PixelSnappingAppliesOnlyToPixelPerfectScreenCanvases)
{
    // A rect 10.5 wide cannot have both edges on whole pixels, so snapping has to change it and
    // the cases can be told apart.
    QuadGraphic_o* graphic = NewGraphic(nullptr, 10.5f);
    graphic->rectTransform()->set_anchoredPosition(Vector2_v{0.25f, 0.0f});
    auto* native = NativeOf<::UI::Canvas>(m_CanvasComponent);
    struct Case
    {
        const char* what;
        int32_t mode;
        bool pixelPerfect;
        bool snapped;
    };
    const Case cases[] = {
        {"not pixel perfect", ::UI::kScreenSpaceOverlay, false, false},
        {"pixel perfect in screen space", ::UI::kScreenSpaceOverlay, true, true},
        {"pixel perfect in world space", 2, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        native->SetRenderMode(c.mode);
        native->SetPixelPerfect(c.pixelPerfect);
        const Rect_v own = graphic->rectTransform()->get_rect();
        const Rect_v adjusted = graphic->GetPixelAdjustedRect();
        // Computed in each case, whether or not it is expected: the loop tests when the graphic
        // uses the utility's result, and the check after it tests the snapped edges themselves.
        const Rect_v snapped = RectTransformUtility_o::PixelAdjustRect(graphic->rectTransform(), m_CanvasComponent);
        const Rect_v expected = c.snapped ? snapped : own;
        EXPECT_EQ(expected.m_XMin, adjusted.m_XMin);
        EXPECT_EQ(expected.m_Width, adjusted.m_Width);
        const Vector2_v point{1.3f, 2.6f};
        const Vector2_v moved = graphic->PixelAdjustPoint(point);
        const Vector2_v expectedPoint =
            c.snapped ? RectTransformUtility_o::PixelAdjustPoint(point, graphic->get_transform(), m_CanvasComponent)
                      : point;
        EXPECT_EQ(expectedPoint.x, moved.x);
        EXPECT_EQ(expectedPoint.y, moved.y);
    }
    // Snapping puts the edges of this rect (from x 59 to 69.5 in the canvas)
    // on whole pixels.
    native->SetRenderMode(::UI::kScreenSpaceOverlay);
    const Rect_v snapped = graphic->GetPixelAdjustedRect();
    // 64.25 is the rect's centre in the canvas (59 + 5.25), so adding it turns the local right
    // edge into a canvas position: unsnapped, 5.25 + 64.25 = 69.5.
    const float right = snapped.m_XMin + snapped.m_Width + 64.25f;
    EXPECT_EQ(std::round(right), right);
    EXPECT_NE(10.5f, snapped.m_Width);
    native->SetPixelPerfect(false);
}

TEST_F(GraphicTest, ACanvasThatIsNotActiveKeepsTheCachedOne)
{
    QuadGraphic_o* graphic = NewGraphic();
    ASSERT_EQ(m_CanvasComponent, graphic->canvas());
    m_CanvasComponent->set_enabled(false);
    // The hierarchy changed: no canvas up the chain is active and enabled.
    graphic->OnCanvasHierarchyChanged();
    // Reads the cached field directly, since canvas() could look the canvas up again.
    EXPECT_EQ(nullptr, graphic->m_Canvas) << "cleared first, and the list of canvases is not empty";
    m_CanvasComponent->set_enabled(true);
    graphic->OnCanvasHierarchyChanged();
    EXPECT_EQ(m_CanvasComponent, graphic->m_Canvas);
    // A nested canvas is found first; disabled, the root one is kept.
    GameObject_o* nested = MakeObject("nested", m_Canvas);
    Add<RectTransform_o>(nested);
    Canvas_o* nestedCanvas = Add<Canvas_o>(nested);
    graphic->get_transform()->SetParent(nested->get_transform(), false);
    EXPECT_EQ(nestedCanvas, graphic->canvas());
    // With the nearest canvas disabled, the graphic must answer the next one up, which is the root
    // canvas.
    nestedCanvas->set_enabled(false);
    graphic->OnCanvasHierarchyChanged();
    EXPECT_EQ(m_CanvasComponent, graphic->canvas());
}

TEST_F(GraphicTest, AnIdlePassAndTheRebuildOfAnUnchangedGraphicAllocateNothing)
{
    QuadGraphic_o* graphic = NewGraphic();
    // One round is an idle pass followed by a full rebuild with unchanged values, so both are
    // counted together.
    auto rebuild = [&] {
        Canvas_o::SendWillRenderCanvases();
        graphic->SetVerticesDirty();
        graphic->SetMaterialDirty();
        Canvas_o::SendWillRenderCanvases();
    };
    // Two rounds run before counting, so lists and buffers that grow on first use have reached
    // their size.
    rebuild();
    rebuild();
    const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
    for (int i = 0; i < 10; ++i)
        rebuild();
    const vo::GCAllocationCounters after = vo::GetGCAllocationCounters();
    EXPECT_EQ(before.bytes, after.bytes);
    EXPECT_EQ(before.allocations, after.allocations);
}
} // namespace graphictest
