// The mesh effects on a quad drawn as a triangle list: the shadow's copy
// behind the source with its tint and alpha product, the outline's four
// copies in their order, uv1 from positions (active or not), the distance
// clamp and its approximate no-change, the graphic marked on enable,
// disable and animation, the legacy mesh entry disposing its helper also
// when the edit throws, and both mesh paths of a graphic rebuilt with an
// effect on its object.
#include "Managed/DorodEngine/Color32.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Core/Graphic.h"
#include "Managed/UI/Effects/Outline.h"
#include "Managed/UI/Effects/PositionAsUV1.h"
#include "Managed/UI/Effects/Shadow.h"
#include "Managed/UI/Testing/UITestFixture.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Modules/UI/Canvas.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace mesheffecttest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;
using managedtesting::Raised;

// A graphic whose constructor switches legacy generation off, so its effects receive a helper
// instead of a Mesh.
VO_MANAGED_CLASS(EffectQuadGraphic, Graphic_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    CTOR(Public, ()));
VO_DEFINE_TYPE(mesheffecttest::EffectQuadGraphic_o);
void EffectQuadGraphic_o::Constructor()
{
    set_useLegacyMeshGeneration(false);
}

// The base's default quad through the legacy mesh entry.
VO_MANAGED_CLASS(EffectLegacyGraphic, Graphic_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic);
VO_DEFINE_TYPE(mesheffecttest::EffectLegacyGraphic_o);

// An effect whose edit adds a vertex, then throws; it keeps the helper it was given.
VO_MANAGED_CLASS(ThrowingEffect, BaseMeshEffect_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    STATIC_FIELD(Public, VertexHelper_o*, s_Seen),
    METHOD(Public | Virtual, void, ModifyMesh, (VertexHelper_o * vh)));
VO_DEFINE_TYPE(mesheffecttest::ThrowingEffect_o);
void ThrowingEffect_o::ModifyMesh(VertexHelper_o* vh)
{
    // Kept in a static so that the test can inspect the helper after the legacy entry has disposed
    // it.
    vo_GetStatics()->s_Seen = vh;
    // The extra vertex makes a wrongful write-back visible, since the mesh would then gain one
    // vertex.
    vh->AddVert(UIVertex_v::vo_GetStatics()->simpleVert);
    vo::Raise(vo::CreateArgumentNullException("edit"));
}

// Sets up an overlay canvas for each test and supplies a known six-vertex quad, both as plain
// vertices to compare with and as a helper to edit. EffectOn places a graphic and an effect on one
// object below that canvas.
class MeshEffectTest : public uitest::UITest
{
protected:
    void SetUp() override
    {
        uitest::UITest::SetUp();
        CanvasUpdateRegistry_o::get_instance();
        // Runs rebuilds that are still pending before this test creates its own objects.
        Canvas_o::SendWillRenderCanvases();
        m_Canvas = MakeObject("canvas");
        Add<RectTransform_o>(m_Canvas);
        Canvas_o* canvas = Add<Canvas_o>(m_Canvas);
        dynamic_cast<::UI::Canvas*>(GetCachedPtrFromScriptingWrapper(canvas))->SetRenderMode(::UI::kScreenSpaceOverlay);
    }
    void TearDown() override
    {
        // Sent ahead of the base teardown, so pending rebuilds run while the test's objects still
        // exist.
        Canvas_o::SendWillRenderCanvases();
        uitest::UITest::TearDown();
    }

    // A quad from (-50, -20) to (50, 20) as six triangle-list vertices, each
    // with a red channel of its own and the given alpha.
    static std::vector<UIVertex_v> QuadVertices(uint8_t alpha)
    {
        // Two triangles along the diagonal: bottom left, top left, top right, then top right,
        // bottom right, bottom left. Entries 0 and 5 repeat a corner, as do 2 and 3.
        const float corners[6][2] = {{-50, -20}, {-50, 20}, {50, 20}, {50, 20}, {50, -20}, {-50, -20}};
        std::vector<UIVertex_v> out;
        for (int i = 0; i < 6; ++i)
        {
            UIVertex_v v = UIVertex_v::vo_GetStatics()->simpleVert;
            v.position = Vector3_v{corners[i][0], corners[i][1], 0.25f};
            // Red runs from 10 to 15, so a vertex in a result can be traced to its source.
            v.color = Color32_v{static_cast<uint8_t>(10 + i), 20, 30, alpha};
            v.uv0 = Vector2_v{static_cast<float>(i), 0.5f};
            out.push_back(v);
        }
        return out;
    }
    // Goes through the triangle stream, so the helper starts with six vertices and the indices 0
    // to 5 instead of a shared four-corner quad.
    VertexHelper_o* QuadHelper(uint8_t alpha = 255)
    {
        VertexHelper_o* vh = Keep(vo::New<VertexHelper_o>());
        UIVertexList* list = Keep(UIVertexList::New());
        for (const UIVertex_v& v : QuadVertices(alpha))
            list->Add(v);
        vh->AddUIVertexTriangleStream(list);
        return vh;
    }
    // Reads the helper back one vertex at a time, giving the tests copies that later edits of the
    // helper cannot change.
    static std::vector<UIVertex_v> Vertices(VertexHelper_o* vh)
    {
        std::vector<UIVertex_v> out(static_cast<size_t>(vh->currentVertCount()));
        for (int32_t i = 0; i < vh->currentVertCount(); ++i)
            vh->PopulateUIVertex(&out[static_cast<size_t>(i)], i);
        return out;
    }
    template <class T> T* EffectOn(GameObject_o*& go)
    {
        go = MakeObject("graphic", m_Canvas);
        // The graphic is added before the effect so that the effect can find it with GetComponent.
        // m_Graphic holds the one from the latest call.
        m_Graphic = Add<EffectQuadGraphic_o>(go);
        return Add<T>(go);
    }

    // The legacy entry, called as a graphic calls it.
    static void ModifyLegacy(vo::Vo2ZozObject* effect, Mesh_o* mesh)
    {
        // Dispatches through the interface, where method 0 is the overload taking a Mesh. The
        // helper overload is called directly elsewhere.
        vo::CallInterface<void(Mesh_o*)>(effect, IMeshModifier_o::vo_Class(), 0, mesh);
    }

    GameObject_o* m_Canvas = nullptr;
    Graphic_o* m_Graphic = nullptr;
};

// Compares position, red, alpha and uv0.x only; differences in the other channels go unnoticed.
void ExpectSameVertex(const UIVertex_v& expected, const UIVertex_v& actual)
{
    EXPECT_EQ(expected.position.x, actual.position.x);
    EXPECT_EQ(expected.position.y, actual.position.y);
    EXPECT_EQ(expected.position.z, actual.position.z);
    EXPECT_EQ(expected.color.r, actual.color.r);
    EXPECT_EQ(expected.color.a, actual.color.a);
    EXPECT_EQ(expected.uv0.x, actual.uv0.x);
}

// Edits a helper directly, without a rebuild, and compares the result with the untouched quad.
TEST_F(MeshEffectTest, AShadowPutsATintedOffsetCopyBehindTheSourceQuad)
{
    GameObject_o* go = nullptr;
    Shadow_o* shadow = EffectOn<Shadow_o>(go);
    VertexHelper_o* vh = QuadHelper();
    shadow->ModifyMesh(vh);

    const std::vector<UIVertex_v> source = QuadVertices(255);
    const std::vector<UIVertex_v> result = Vertices(vh);
    ASSERT_EQ(12u, result.size());
    EXPECT_EQ(12, vh->currentIndexCount());
    // The copy fills entries 0 to 5 and the source 6 to 11. Triangles are drawn in index order, so
    // the source lands on top. The default distance moves (-50, -20) to (-49, -21), and depth 0.25
    // is unchanged.
    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(source[i].position.x + 1.0f, result[i].position.x);
        EXPECT_EQ(source[i].position.y - 1.0f, result[i].position.y);
        EXPECT_EQ(0.25f, result[i].position.z);
        // The effect colour replaces the source colour outright: black, where the source had red
        // 10 to 15.
        EXPECT_EQ(0, result[i].color.r);
        EXPECT_EQ(0, result[i].color.g);
        EXPECT_EQ(0, result[i].color.b);
        // An opaque source leaves the effect's own byte alpha: 127 * 255 / 255 = 127.
        EXPECT_EQ(127, result[i].color.a);
        EXPECT_EQ(source[i].uv0.x, result[i].uv0.x);
        ExpectSameVertex(source[i], result[i + 6]);
    }
}

// The effect alpha becomes a byte first and is then multiplied by the source alpha and divided by
// 255, dropping the fraction. Without graphic alpha the source plays no part.
TEST_F(MeshEffectTest, TheCopyAlphaIsTheBytesProductOver255OnlyWithGraphicAlpha)
{
    struct Case
    {
        const char* what;
        bool useGraphicAlpha;
        float effectAlpha;
        uint8_t sourceAlpha;
        uint8_t copyAlpha;
    };
    // First row: 0.5 becomes 127, and 127 * 128 / 255 = 63.75, stored as 63. Fourth row: 255 * 254
    // / 255 = 254 exactly. Alpha 3 saturates at 255 and does not wrap.
    const Case cases[] = {
        {"127 (from 0.5) under 128: 63", true, 0.5f, 128, 63},
        {"under an opaque source: the effect's own", true, 0.5f, 255, 127},
        {"under a transparent source: 0", true, 1.0f, 0, 0},
        {"255 under 254: 254", true, 1.0f, 254, 254},
        {"without graphic alpha: the effect's whatever the source", false, 0.5f, 10, 127},
        {"an effect alpha above 1 clamps to 255", false, 3.0f, 10, 255},
    };
    GameObject_o* go = nullptr;
    Shadow_o* shadow = EffectOn<Shadow_o>(go);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both settings are written for every case, since one shadow serves them all and would
        // otherwise carry values over.
        shadow->set_useGraphicAlpha(c.useGraphicAlpha);
        shadow->set_effectColor(Color_v{0.0f, 0.0f, 0.0f, c.effectAlpha});
        // Each case needs a new helper because the edit grows it from six vertices to twelve.
        VertexHelper_o* vh = QuadHelper(c.sourceAlpha);
        shadow->ModifyMesh(vh);
        const std::vector<UIVertex_v> result = Vertices(vh);
        ASSERT_EQ(12u, result.size());
        EXPECT_EQ(c.copyAlpha, result[0].color.a);
        // Entry 6 is the first source vertex, whose alpha the effect must leave alone.
        EXPECT_EQ(c.sourceAlpha, result[6].color.a);
    }
}

// Four copies and the source make 5 * 6 = 30 vertices.
TEST_F(MeshEffectTest, AnOutlineDrawsFourDiagonalCopiesInOrderAndTheSourceLast)
{
    GameObject_o* go = nullptr;
    Outline_o* outline = EffectOn<Outline_o>(go);
    // An opaque effect colour makes the copies take the source's alpha: 255 * 200 / 255 = 200.
    outline->set_effectColor(Color_v{1.0f, 0.0f, 0.0f, 1.0f});
    VertexHelper_o* vh = QuadHelper(200);
    outline->ModifyMesh(vh);

    const std::vector<UIVertex_v> source = QuadVertices(200);
    const std::vector<UIVertex_v> result = Vertices(vh);
    ASSERT_EQ(30u, result.size());
    // The sign combinations of the default distance (1, -1), listed in the order in which the
    // copies are drawn.
    const float offsets[4][2] = {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}};
    for (size_t pass = 0; pass < 4; ++pass)
        for (size_t i = 0; i < 6; ++i)
        {
            SCOPED_TRACE(testing::Message() << "pass " << pass << " vertex " << i);
            // Copies lie in blocks of six. Pass 2, vertex 3 is entry 15: the corner (50, 20) moved
            // by (-1, -1) to (49, 19).
            const UIVertex_v& copy = result[pass * 6 + i];
            EXPECT_EQ(source[i].position.x + offsets[pass][0], copy.position.x);
            EXPECT_EQ(source[i].position.y + offsets[pass][1], copy.position.y);
            EXPECT_EQ(255, copy.color.r);
            EXPECT_EQ(200, copy.color.a);
        }
    // The source follows the four copies, so it starts at 4 * 6 = 24.
    for (size_t i = 0; i < 6; ++i)
        ExpectSameVertex(source[i], result[24 + i]);
}

// Disabling stops the two copying effects but not the position writer, so a caller that wants a
// disabled PositionAsUV1 skipped has to do that itself.
TEST_F(MeshEffectTest, DisabledShadowsAndOutlinesLeaveTheMeshWhilePositionAsUV1StillWrites)
{
    GameObject_o* go = nullptr;
    Shadow_o* shadow = EffectOn<Shadow_o>(go);
    Outline_o* outline = Add<Outline_o>(go);
    PositionAsUV1_o* uv1 = Add<PositionAsUV1_o>(go);
    shadow->set_enabled(false);
    outline->set_enabled(false);
    uv1->set_enabled(false);

    // One helper passes through both disabled effects, so a copy made by either would push the
    // count above six.
    VertexHelper_o* vh = QuadHelper();
    shadow->ModifyMesh(vh);
    outline->ModifyMesh(vh);
    std::vector<UIVertex_v> result = Vertices(vh);
    ASSERT_EQ(6u, result.size());
    const std::vector<UIVertex_v> source = QuadVertices(255);
    for (size_t i = 0; i < 6; ++i)
        ExpectSameVertex(source[i], result[i]);

    uv1->ModifyMesh(vh);
    result = Vertices(vh);
    ASSERT_EQ(6u, result.size());
    EXPECT_EQ(6, vh->currentIndexCount()) << "the indexing is kept";
    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        // The vertex at (50, 20) gets uv1 (50, 20), while uv0 keeps its earlier value.
        EXPECT_EQ(source[i].position.x, result[i].uv1.x);
        EXPECT_EQ(source[i].position.y, result[i].uv1.y);
        EXPECT_EQ(source[i].uv0.x, result[i].uv0.x);
    }
}

// Checks the stored distance and the dirty flag together, as a value may be clamped and still
// count as unchanged.
TEST_F(MeshEffectTest, TheDistanceIsClampedAndOnlyAnApproximateChangeRebuilds)
{
    GameObject_o* go = nullptr;
    Shadow_o* shadow = EffectOn<Shadow_o>(go);
    Graphic_o* graphic = m_Graphic;
    struct Step
    {
        const char* what;
        Vector2_v set;
        Vector2_v stored;
        bool rebuilds;
    };
    // The steps depend on their order, since each starts from the distance stored by the one
    // before. The first needs the default (1, -1). In the third, 650 clamps to the 600 left by the
    // second, so the comparison sees no change.
    const Step steps[] = {
        {"the default within the approximate equality", {1.000001f, -1.0f}, {1.0f, -1.0f}, false},
        {"clamped to 600 a component", {700.0f, -900.0f}, {600.0f, -600.0f}, true},
        {"clamping to the stored value", {650.0f, -600.0f}, {600.0f, -600.0f}, false},
        {"a real change", {2.0f, 3.0f}, {2.0f, 3.0f}, true},
        {"the other bound", {-601.0f, 601.0f}, {-600.0f, 600.0f}, true},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        // Runs the pending rebuild so that the flag starts clear; whatever is read after the
        // setter is then this step's doing.
        Canvas_o::SendWillRenderCanvases();
        ASSERT_FALSE(graphic->vertsDirty());
        shadow->set_effectDistance(s.set);
        // Exact equality is intended: in the first step 1.000001 must not replace the stored 1.
        EXPECT_EQ(s.stored.x, shadow->effectDistance().x);
        EXPECT_EQ(s.stored.y, shadow->effectDistance().y);
        EXPECT_EQ(s.rebuilds, graphic->vertsDirty());
    }

    // The colour and the alpha switch mark even when nothing changes.
    Canvas_o::SendWillRenderCanvases();
    // Writes back the same colour. This setter marks the graphic without comparing values, unlike
    // the distance setter.
    shadow->set_effectColor(shadow->effectColor());
    EXPECT_TRUE(graphic->vertsDirty());
    Canvas_o::SendWillRenderCanvases();
    // The flag was cleared by the send just before; otherwise the mark left by the colour would
    // satisfy the next check.
    shadow->set_useGraphicAlpha(shadow->useGraphicAlpha());
    EXPECT_TRUE(graphic->vertsDirty());
}

// Uses PositionAsUV1 to exercise the notifications that effects inherit from their base.
TEST_F(MeshEffectTest, EnablingDisablingAndAnimatingAnEffectMarksItsGraphic)
{
    GameObject_o* go = nullptr;
    PositionAsUV1_o* effect = EffectOn<PositionAsUV1_o>(go);
    Graphic_o* graphic = m_Graphic;
    struct Step
    {
        const char* what;
        std::function<void()> act;
    };
    // Disable comes first so that the enable step has a real change of state to react to. The
    // animation notification is sent by method name through the object.
    const Step steps[] = {
        {"disable", [&] { effect->set_enabled(false); }},
        {"enable", [&] { effect->set_enabled(true); }},
        {"animation applied", [&] { go->SendMessage(vo::StringNew("OnDidApplyAnimationProperties")); }},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        // Each step starts from a clean graphic, so a mark left by the previous one cannot pass
        // for its own.
        Canvas_o::SendWillRenderCanvases();
        ASSERT_FALSE(graphic->vertsDirty());
        s.act();
        EXPECT_TRUE(graphic->vertsDirty());
    }

    // Without a graphic on the object the notifications do nothing.
    GameObject_o* bare = MakeObject("bare", m_Canvas);
    Shadow_o* lone = Add<Shadow_o>(bare);
    ASSERT_NE(nullptr, lone);
    // An empty string means nothing was raised. The effect's graphic lookup finds no component,
    // and marking skips a null graphic.
    EXPECT_EQ("", Raised([&] {
                  lone->set_enabled(false);
                  lone->set_enabled(true);
                  lone->set_effectColor(Color_v{1.0f, 1.0f, 1.0f, 1.0f});
              }));
}

TEST_F(MeshEffectTest, TheLegacyMeshEntryEditsTheMeshAndDisposesItsHelperOnEveryPath)
{
    GameObject_o* go = nullptr;
    Shadow_o* shadow = EffectOn<Shadow_o>(go);
    Mesh_o* mesh = Keep(vo::New<Mesh_o>());
    // The mesh starts as the six-vertex quad, so the shadow takes it to twelve.
    QuadHelper()->FillMesh(mesh);
    ModifyLegacy(shadow, mesh);
    EXPECT_EQ(12, mesh->get_vertexCount());
    EXPECT_EQ(51.0f, mesh->get_vertices()->Data()[2].x) << "the copy of (50, 20), moved by (1, -1)";
    EXPECT_EQ(19.0f, mesh->get_vertices()->Data()[2].y);

    ThrowingEffect_o* throwing = Add<ThrowingEffect_o>(go);
    // Reset first, so a non-null value afterwards proves that the edit ran during this call.
    ThrowingEffect_o::vo_GetStatics()->s_Seen = nullptr;
    // The 28 characters are the type name. Seeing the original type also shows that the entry
    // passes the exception on after cleaning up.
    EXPECT_EQ("System.ArgumentNullException", Raised([&] { ModifyLegacy(throwing, mesh); }).substr(0, 28));
    VertexHelper_o* seen = ThrowingEffect_o::vo_GetStatics()->s_Seen;
    ASSERT_NE(nullptr, seen);
    // Dispose nulls the fields, so a null positions list is the visible sign that it ran.
    EXPECT_EQ(nullptr, seen->positions()) << "the helper gave its lists back";
    // The helper had grown to 13 vertices before the throw; 12 shows that FillMesh was not
    // reached.
    EXPECT_EQ(12, mesh->get_vertexCount()) << "the failed edit was not written back";
    // Drops the static reference so that the helper is not held beyond the test.
    ThrowingEffect_o::vo_GetStatics()->s_Seen = nullptr;
}

// Runs complete rebuilds, where the graphic itself calls the effects on its object, instead of
// calling ModifyMesh by hand.
TEST_F(MeshEffectTest, AGraphicRebuildsThroughItsEffectsOnBothMeshPaths)
{
    struct Case
    {
        const char* what;
        bool legacy;
        int effect;   // 0 shadow, 1 outline, 2 position as uv1
        int32_t vertices;
    };
    // The graphic's quad has four shared vertices. The copying effects first expand it to six,
    // giving 6 * 2 = 12 for a shadow and 6 * 5 = 30 for an outline. PositionAsUV1 edits in place
    // and keeps four.
    const Case cases[] = {
        {"a shadow", false, 0, 12},
        {"an outline", false, 1, 30},
        {"position as uv1 keeps the quad's four", false, 2, 4},
        {"a shadow through the legacy entry", true, 0, 12},
        {"an outline through the legacy entry", true, 1, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObject_o* go = MakeObject("graphic", m_Canvas);
        Graphic_o* graphic = c.legacy ? static_cast<Graphic_o*>(Add<EffectLegacyGraphic_o>(go))
                                      : Add<EffectQuadGraphic_o>(go);
        // A size of 40 by 20 puts the corners 20 and 10 from the centre, the values expected in
        // uv1 below.
        graphic->rectTransform()->set_sizeDelta(Vector2_v{40.0f, 20.0f});
        if (c.effect == 0)
            Add<Shadow_o>(go);
        else if (c.effect == 1)
            Add<Outline_o>(go);
        else
            Add<PositionAsUV1_o>(go);
        // Sent after both the size and the effect are in place, so the rebuild sees the finished
        // object.
        Canvas_o::SendWillRenderCanvases();
        // The worker mesh is reached through a static getter, not through the graphic, so it has
        // to be read before another graphic rebuilds.
        Mesh_o* mesh = Graphic_o::get_workerMesh();
        ASSERT_EQ(c.vertices, mesh->get_vertexCount());
        if (c.effect == 2)
        {
            vo::Array<Vector2_v>* uv1 = mesh->get_uv2();
            ASSERT_EQ(4u, uv1->maxLength);
            // The first vertex is the bottom left corner, (-20, -10), copied from its position.
            EXPECT_EQ(-20.0f, uv1->Data()[0].x);
            EXPECT_EQ(-10.0f, uv1->Data()[0].y);
        }
        // Destroyed at once, so the next case's rebuild does not involve this graphic.
        DorodEngine::Object_o::DestroyImmediate(go);
    }
}
} // namespace mesheffecttest
