// Stencil masks and rect masks on real canvases. The stencil scheme is
// checked against a software 8-bit stencil that applies, in drawing order,
// what the variants' properties say (reference, comparison, operation, read
// and write masks): over random nestings each graphic passes exactly inside
// its enclosing masks and never writes the stencil, and every mask's pop
// restores it. Rect masks: the intersection of nested masks, culling, the
// cull event, removal and an overriding canvas between graphic and mask.
// The raw image's uv rectangle, native size and texture setter.
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/Logger.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Core/Mask.h"
#include "Managed/UI/Core/MaskUtilities.h"
#include "Managed/UI/Core/RawImage.h"
#include "Managed/UI/Core/RectMask2D.h"
#include "Managed/UI/Core/StencilMaterial.h"
#include "Managed/UI/Testing/UITestFixture.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/UIModule/RectTransformUtility.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Testing/LogCapture.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Runtime/Graphics/Texture2D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace masktest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

// Gives null when the native object behind the wrapper is not a T. The callers use the result
// directly, so T has to match the wrapper's native type.
template <class T> T* NativeOf(vo::Vo2ZozObject* wrapper)
{
    return dynamic_cast<T*>(GetCachedPtrFromScriptingWrapper(wrapper));
}

// A minimal program with one source for both stages, selected by VERTEX and FRAGMENT. Its output
// is irrelevant, because the tests read material properties and renderer state, not drawn pixels.
constexpr const char* kGlsl = "#version 300 es\n#ifdef VERTEX\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n"
                              "#ifdef FRAGMENT\nout lowp vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";

class MaskTest : public uitest::UITest
{
protected:
    void SetUp() override
    {
        uitest::UITest::SetUp();
        // Variants are kept in a store shared across tests, so it is emptied before a test builds
        // its own.
        StencilMaterial_o::ClearAll();
        CanvasUpdateRegistry_o::get_instance();
        const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "mask-shader";
        std::filesystem::create_directories(dir);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete on disk before the shader description that names it is loaded.
        std::ofstream(dir / "plain.glsl") << kGlsl;
        // Declares each property StateOf reads. The defaults describe an unmasked material:
        // comparison 8 passes everywhere, operation 0 keeps the stencil, both masks cover all
        // eight bits and colour mask 15 writes all channels.
        std::ofstream(dir / "test.shader")
            << "Shader UI/MaskTest\nProperty _MainTex Texture2D white\nProperty _Stencil Float 0\n"
               "Property _StencilComp Float 8\nProperty _StencilOp Float 0\nProperty _StencilReadMask Float 255\n"
               "Property _StencilWriteMask Float 255\nProperty _ColorMask Float 15\n"
               "Property _UseUIAlphaClip Float 0\nSubShader\nPass\nVariant plain.glsl\n";
        Shader* shader = Own(static_cast<Shader*>(
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault)));
        ASSERT_TRUE(ShaderAssetWriter::LoadShaderFromDescription((dir / "test.shader").string(), *shader));
        m_Material = static_cast<Material_o*>(GetOrCreateScriptingWrapper(Own(::Material::CreateMaterial(shader, 0))));
        m_Canvas = MakeCanvasObject("canvas", nullptr);
    }
    void TearDown() override
    {
        // The variants are cleared between two frames and before the base fixture is torn down,
        // while the objects of the test still exist.
        Frame();
        StencilMaterial_o::ClearAll();
        Frame();
        uitest::UITest::TearDown();
    }

    // Only a root canvas is given a render mode. A canvas under a parent is left as added, which
    // the test of the overriding canvas relies on before it switches overrideSorting on.
    GameObject_o* MakeCanvasObject(const char* name, GameObject_o* parent)
    {
        GameObject_o* go = MakeObject(name, parent);
        Add<RectTransform_o>(go);
        Canvas_o* canvas = Add<Canvas_o>(go);
        if (parent == nullptr)
            NativeOf<::UI::Canvas>(canvas)->SetRenderMode(::UI::kScreenSpaceOverlay);
        return go;
    }

    // A raw image of the test material over (x, y, w, h) of its parent's
    // centre, optionally a mask.
    RawImage_o* MakeImage(const char* name, GameObject_o* parent, float x, float y, float w, float h)
    {
        GameObject_o* go = MakeObject(name, parent);
        RawImage_o* image = Add<RawImage_o>(go);
        image->set_material(m_Material);
        RectTransform_o* rect = image->rectTransform();
        // With both anchors on the same point, sizeDelta is the size itself. The pivot at the
        // lower left corner makes anchoredPosition the offset of that corner from the parent's
        // centre: in a 100 by 100 parent, x = 10 starts 60 from its left edge.
        rect->set_anchorMin(Vector2_v{0.5f, 0.5f});
        rect->set_anchorMax(Vector2_v{0.5f, 0.5f});
        rect->set_pivot(Vector2_v{0.0f, 0.0f});
        rect->set_sizeDelta(Vector2_v{w, h});
        rect->set_anchoredPosition(Vector2_v{x, y});
        return image;
    }

    // The canvas rectangles are updated first, so that the frame works with their current sizes.
    // Tests call this after a change and before they read materials, clipping or dirty flags.
    void Draw()
    {
        ::UI::GetCanvasManager().UpdateCanvasRectTransforms();
        Frame();
    }

public:
    // Public because StateOf, a free function outside the fixture, reads the properties through
    // it.
    static float Value(Material_o* material, const char* property)
    {
        return NativeOf<::Material>(material)->GetFloat(Shader_o::PropertyToID(vo::StringNew(property)));
    }

protected:
    Material_o* m_Material = nullptr;
    GameObject_o* m_Canvas = nullptr;
};

// ---- The software stencil -------------------------------------------------------

struct StencilState
{
    // The order matters: StateOf and the rows of the variant table fill these by position.
    int ref, comp, op, readMask, writeMask, colorMask;
};

StencilState StateOf(Material_o* material)
{
    return StencilState{static_cast<int>(MaskTest::Value(material, "_Stencil")),
                        static_cast<int>(MaskTest::Value(material, "_StencilComp")),
                        static_cast<int>(MaskTest::Value(material, "_StencilOp")),
                        static_cast<int>(MaskTest::Value(material, "_StencilReadMask")),
                        static_cast<int>(MaskTest::Value(material, "_StencilWriteMask")),
                        static_cast<int>(MaskTest::Value(material, "_ColorMask"))};
}

// Compares reference and stencil only in the bits of the read mask. With reference 7 and read mask
// 3, a stencil of 3 passes (3 == 3) and a stencil of 1 fails (3 against 1). A comparison other
// than 3 (equal) or 8 (always) fails the test.
bool Passes(const StencilState& s, uint8_t stencil)
{
    const int a = s.ref & s.readMask & 0xFF;
    const int b = stencil & s.readMask & 0xFF;
    switch (s.comp)
    {
    case 3: return a == b;
    case 8: return true;
    default: ADD_FAILURE() << "comparison " << s.comp; return false;
    }
}

// Changes only the bits in the write mask and keeps the rest. With reference 3, operation 2 and
// write mask 7, a stencil of 7 becomes 3. With write mask 0 the value stays whatever the
// operation.
void Apply(const StencilState& s, uint8_t& stencil)
{
    int result = stencil;
    switch (s.op)
    {
    case 0: return;
    case 1: result = 0; break;
    case 2: result = s.ref & 0xFF; break;
    default: ADD_FAILURE() << "operation " << s.op; return;
    }
    const int w = s.writeMask & 0xFF;
    stencil = static_cast<uint8_t>((stencil & ~w) | (result & w));
}

// The simulated stencil is a single row of pixels, since intervals are enough to produce every
// kind of overlap.
constexpr int kPixels = 64;

// One graphic of the simulated tree. A null mask means a plain graphic; the children are drawn in
// the order in which they are stored.
struct Node
{
    RawImage_o* image = nullptr;
    Mask_o* mask = nullptr;
    int from = 0, to = 0; // pixels [from, to)
    std::vector<Node> children;
};

// Draws the tree in the canvas's order (a mask's pop after its children);
// checks each plain graphic against the pixels of its enclosing masks.
void DrawTree(const Node& node, std::vector<uint8_t>& stencil, std::vector<bool> inside, int maskDepth)
{
    // For a mask this is the variant that writes its bit, for a plain graphic the one that tests
    // the bits of the masks above.
    const StencilState own = StateOf(node.image->get_materialForRendering());
    std::vector<bool> passed(kPixels, false);
    // Serves two checks: a plain graphic must leave this state untouched, and a mask must return
    // to it after its pop.
    const std::vector<uint8_t> before = stencil;
    for (int p = node.from; p < node.to; ++p)
        if (Passes(own, stencil[p]))
        {
            passed[p] = true;
            Apply(own, stencil[p]);
        }
    // The ninth nested mask, at depth 8, has the component but cannot mask. It therefore neither
    // narrows the expected area nor has a pop to draw.
    const bool masks = node.mask != nullptr && maskDepth < 8;
    if (node.mask == nullptr)
    {
        // Runs over the whole row, not just the node's interval, so the check works both ways: a
        // pixel must pass if it lies in the graphic and in all enclosing masks, and must not pass
        // otherwise.
        for (int p = 0; p < kPixels; ++p)
            EXPECT_EQ(p >= node.from && p < node.to && inside[p], passed[p])
                << "graphic at pixel " << p << " under " << maskDepth << " masks";
        EXPECT_EQ(before, stencil) << "a graphic wrote the stencil";
    }
    if (node.mask != nullptr)
    {
        // The vector was passed by value, so narrowing it affects the children of this node and
        // not its siblings.
        if (masks)
            for (int p = 0; p < kPixels; ++p)
                inside[p] = inside[p] && p >= node.from && p < node.to;
        // The children come before the pop because they test the bit that the pop removes.
        for (const Node& child : node.children)
            DrawTree(child, stencil, inside, maskDepth + 1);
        if (masks)
        {
            // The pop covers the same interval as the mask's own draw. It must not write colour,
            // or it would paint over the children.
            const StencilState pop = StateOf(node.mask->unmaskMaterial());
            EXPECT_EQ(0, pop.colorMask);
            for (int p = node.from; p < node.to; ++p)
                if (Passes(pop, stencil[p]))
                    Apply(pop, stencil[p]);
            EXPECT_EQ(before, stencil) << "the pop of a mask at depth " << maskDepth;
        }
    }
}

// Builds random chains of masks, lets the engine choose the materials and replays their stencil
// states in DrawTree. The stencil is carried from node to node, so a bit left behind by one pop
// would also disturb what is drawn later.
TEST_F(MaskTest, NestedMasksPassEachGraphicExactlyInsideThemAndRestoreTheStencil)
{
    // The fixed seed gives the same nestings on every run, so a failing round can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE(round);
        GameObject_o* canvas = MakeCanvasObject("round", nullptr);
        // A chain of masks up to 9 deep, each holding a plain graphic and the
        // next mask; the pixel intervals of the simulation overlap at random
        // (the stencil is simulated over them: the geometry plays no part).
        const int levels = 1 + static_cast<int>(random() % 9);
        Node root;
        // A std::function rather than a plain lambda, because the body calls itself for the next
        // level.
        std::function<void(Node&, GameObject_o*, int, int, int)> build = [&](Node& node, GameObject_o* parent,
                                                                          int level, int from, int to) {
            node.from = from;
            node.to = to;
            node.image = MakeImage("node", parent, static_cast<float>(from), 0.0f, static_cast<float>(to - from),
                                   10.0f);
            // The innermost node gets no mask and is checked as a plain graphic. With levels = 1
            // the root is the only mask and holds two plain graphics; with levels = 9 the last
            // mask sits at depth 8.
            if (level >= levels)
                return;
            node.mask = Add<Mask_o>(node.image->get_gameObject());
            // Chosen at random because showing or hiding the mask's own colour must not change
            // what the stencil does.
            node.mask->set_showMaskGraphic(random() % 2 == 0);
            Node plain;
            const int a = static_cast<int>(random() % kPixels), b = static_cast<int>(random() % kPixels);
            // The end is one past the larger number, so an interval holds at least one pixel: a =
            // b = 5 gives [5, 6), and the largest end is 63 + 1 = 64, the length of the row.
            plain.from = std::min(a, b);
            plain.to = std::max(a, b) + 1;
            plain.image = MakeImage("plain", node.image->get_gameObject(), 0, 0,
                                    static_cast<float>(plain.to - plain.from), 10.0f);
            node.children.push_back(plain);
            Node inner;
            const int c = static_cast<int>(random() % kPixels), d = static_cast<int>(random() % kPixels);
            build(inner, node.image->get_gameObject(), level + 1, std::min(c, d), std::max(c, d) + 1);
            // The node is copied into the list, so it has to be added after build has filled in
            // its subtree.
            node.children.push_back(inner);
        };
        LogCapture log;
        build(root, canvas, 0, 0, kPixels);
        Draw();
        std::vector<uint8_t> stencil(kPixels, 0);
        DrawTree(root, stencil, std::vector<bool>(kPixels, true), 0);
        // Once the root mask has popped, no bit of any level may be left.
        EXPECT_EQ(std::vector<uint8_t>(kPixels, 0), stencil);
        // Switches this round's canvas off before the next one is built.
        canvas->SetActive(false);
        Draw();
    }
}

TEST_F(MaskTest, TheVariantsOfEachDepthAndTheDepthError)
{
    std::vector<Mask_o*> masks;
    GameObject_o* parent = m_Canvas;
    // Each mask is the parent of the next, so the index in masks is also the depth: 0 to 7 can
    // mask and 8 cannot.
    for (int d = 0; d < 9; ++d)
    {
        RawImage_o* image = MakeImage("mask", parent, 0, 0, 10, 10);
        masks.push_back(Add<Mask_o>(image->get_gameObject()));
        parent = image->get_gameObject();
    }
    RawImage_o* inner = MakeImage("inner", masks[1]->get_gameObject(), 0, 0, 5, 5);
    {
        // The list of logged messages is shared and guarded by a mutex. It is emptied so that only
        // errors from this test are counted below.
        std::lock_guard<std::mutex> lock(events_test::LogMutex());
        events_test::Logged().clear();
    }
    LogCapture log;
    Draw();
    // Each state lists reference, comparison, operation, read mask, write mask and colour mask. At
    // depth 1 the bit is 2, so the mask writes 2 | 1 = 3 where bit 1 is set, and its pop writes 1
    // back. At depth 7 the bit is 128, which gives 255 for the mask and 127 for the pop.
    const struct
    {
        int depth;
        StencilState mask;
        StencilState unmask;
    } table[] = {
        {0, {1, 8, 2, 255, 255, 15}, {1, 8, 1, 255, 255, 0}},
        {1, {3, 3, 2, 1, 3, 15}, {1, 3, 2, 1, 3, 0}},
        {2, {7, 3, 2, 3, 7, 15}, {3, 3, 2, 3, 7, 0}},
        {7, {255, 3, 2, 127, 255, 15}, {127, 3, 2, 127, 255, 0}},
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.depth);
        Mask_o* mask = masks[row.depth];
        const StencilState m = StateOf(mask->maskMaterial());
        const StencilState u = StateOf(mask->unmaskMaterial());
        // StencilState has no equality operator; as vectors, all six numbers are compared and
        // printed together on a mismatch.
        EXPECT_EQ((std::vector<int>{row.mask.ref, row.mask.comp, row.mask.op, row.mask.readMask, row.mask.writeMask,
                                    row.mask.colorMask}),
                  (std::vector<int>{m.ref, m.comp, m.op, m.readMask, m.writeMask, m.colorMask}));
        EXPECT_EQ((std::vector<int>{row.unmask.ref, row.unmask.comp, row.unmask.op, row.unmask.readMask,
                                    row.unmask.writeMask, row.unmask.colorMask}),
                  (std::vector<int>{u.ref, u.comp, u.op, u.readMask, u.writeMask, u.colorMask}));
        EXPECT_TRUE(NativeOf<::Material>(mask->maskMaterial())->IsKeywordEnabled(kAlphaClipKeyword));
        // The graphic must render with the very variant the mask holds, not merely with an equal
        // one.
        EXPECT_EQ(mask->maskMaterial(), mask->graphic()->get_materialForRendering());
    }
    // A graphic under two masks tests for both bits.
    const StencilState g = StateOf(inner->get_materialForRendering());
    // Reference and read mask are 1 | 2 = 3 with an equal comparison. Operation 0 and write mask 0
    // both keep the graphic from changing the stencil.
    EXPECT_EQ((std::vector<int>{3, 3, 0, 3, 0, 15}),
              (std::vector<int>{g.ref, g.comp, g.op, g.readMask, g.writeMask, g.colorMask}));
    EXPECT_EQ(2, inner->stencilValue());

    // The ninth cannot mask: an error naming its object, the material left.
    EXPECT_EQ(nullptr, masks[8]->maskMaterial());
    EXPECT_EQ(m_Material, masks[8]->graphic()->get_materialForRendering());
    // The error is looked for in both the native log capture and the managed log list. At least
    // one hit is required, not an exact count, since the two are added up.
    size_t errors = 0;
    for (const CapturedLogEntry& entry : log.Entries())
        errors += entry.message.find("A mask nested 8 deep or more cannot mask") != std::string::npos;
    {
        std::lock_guard<std::mutex> lock(events_test::LogMutex());
        for (const events_test::CapturedLog& entry : events_test::Logged())
            errors += entry.text.find("A mask nested 8 deep or more cannot mask") != std::string::npos;
    }
    EXPECT_GE(errors, 1u);

    // Disabled: no pop, the variants given back, the children told.
    masks[0]->set_enabled(false);
    // Checked before the next Draw: disabling gives the variants back at once, while the graphic
    // below takes on its new depth only with the frame. It had two masks above it and keeps one.
    EXPECT_EQ(nullptr, masks[0]->maskMaterial());
    EXPECT_EQ(nullptr, masks[0]->unmaskMaterial());
    Draw();
    EXPECT_EQ(1, inner->stencilValue());
}

TEST_F(MaskTest, AMaskFiltersRaycastsToItsRectangle)
{
    RawImage_o* image = MakeImage("mask", m_Canvas, 0, 0, 10, 10);
    Mask_o* mask = Add<Mask_o>(image->get_gameObject());
    Draw();
    // The pivot is the lower left corner, so local (5, 5) is the middle of the 10 by 10 image and
    // (15, 5) lies 5 past its right edge. The camera is null because the canvas is a screen-space
    // overlay.
    const Vector2_v inside = RectTransformUtility_o::WorldToScreenPoint(
        nullptr, image->get_transform()->TransformPoint(Vector3_v{5, 5, 0}));
    const Vector2_v outside = RectTransformUtility_o::WorldToScreenPoint(
        nullptr, image->get_transform()->TransformPoint(Vector3_v{15, 5, 0}));
    EXPECT_TRUE(mask->IsRaycastLocationValid(inside, nullptr));
    EXPECT_FALSE(mask->IsRaycastLocationValid(outside, nullptr));
    mask->set_enabled(false);
    // The same outside point is valid now, because a disabled mask does not filter.
    EXPECT_TRUE(mask->IsRaycastLocationValid(outside, nullptr));
}

// ---- Rect masks ----------------------------------------------------------------

std::vector<bool> g_CullEvents;
// Global, like the event list, because the managed CountingImage writes to it from its methods;
// RectMaskTest::SetUp resets both for each test.
int g_CullCalls = 0;

// A raw image that counts the culls its rect mask asks for.
VO_MANAGED_CLASS(CountingImage, RawImage_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    CTOR(Public, ()),
    METHOD(Public | Virtual, void, Cull, (Rect_v clipRect, bool validRect)),
    METHOD(Public, void, OnCull, (bool culled)));
VO_DEFINE_TYPE(masktest::CountingImage_o);
void CountingImage_o::Constructor() {}
// Counts the call and then hands it on, so the graphic is still culled as usual.
void CountingImage_o::Cull(Rect_v clipRect, bool validRect)
{
    ++g_CullCalls;
    MaskableGraphic_o::Cull(clipRect, validRect);
}
// Listener for the cull event. It keeps the values in order, so a test can check both how many
// changes were reported and which.
void CountingImage_o::OnCull(bool culled)
{
    g_CullEvents.push_back(culled);
}

class RectMaskTest : public MaskTest
{
protected:
    void SetUp() override
    {
        MaskTest::SetUp();
        g_CullEvents.clear();
        g_CullCalls = 0;
    }
    // A rect mask over (x, y, w, h) from its parent's centre.
    RectMask2D_o* MakeRectMask(const char* name, GameObject_o* parent, float x, float y, float w, float h)
    {
        // A rect mask clips by rectangle and not through the stencil, so the object gets a
        // RectTransform but no graphic. The mask is added last, when the rectangle is already in
        // place.
        GameObject_o* go = MakeObject(name, parent);
        RectTransform_o* rect = Add<RectTransform_o>(go);
        rect->set_anchorMin(Vector2_v{0.5f, 0.5f});
        rect->set_anchorMax(Vector2_v{0.5f, 0.5f});
        rect->set_pivot(Vector2_v{0.0f, 0.0f});
        rect->set_sizeDelta(Vector2_v{w, h});
        rect->set_anchoredPosition(Vector2_v{x, y});
        return Add<RectMask2D_o>(go);
    }
    CountingImage_o* MakeCounting(GameObject_o* parent, float x, float y, float w, float h)
    {
        GameObject_o* go = MakeObject("graphic", parent);
        CountingImage_o* image = Add<CountingImage_o>(go);
        RectTransform_o* rect = image->rectTransform();
        rect->set_anchorMin(Vector2_v{0.5f, 0.5f});
        rect->set_anchorMax(Vector2_v{0.5f, 0.5f});
        rect->set_pivot(Vector2_v{0.0f, 0.0f});
        rect->set_sizeDelta(Vector2_v{w, h});
        rect->set_anchoredPosition(Vector2_v{x, y});
        // The event wants a delegate of DorodAction1 closed over bool. It is bound to this image
        // and to its OnCull method with one parameter.
        vo::ClassInfo* klass = vo::GenericClassGet(DorodAction1_o::vo_Class(), vo::corlib::Boolean());
        image->onCullStateChanged()->AddListener(static_cast<DorodAction1_o*>(
            vo::DelegateCreate(klass, image, vo::ClassGetMethod(CountingImage_o::vo_Class(), "OnCull", 1))));
        return image;
    }
    // Reaches the native renderer, where the tests read whether clipping is on.
    static ::UI::CanvasRenderer* Renderer(Graphic_o* graphic) { return NativeOf<::UI::CanvasRenderer>(graphic->canvasRenderer()); }
};

TEST_F(RectMaskTest, NestedMasksClipToTheirOverlapAndTouchingOnesCull)
{
    // Canvas space: outer (0, 0, 100, 100); inner (50, 50, 100, 100).
    RectMask2D_o* outer = MakeRectMask("outer", m_Canvas, 0, 0, 100, 100);
    RectMask2D_o* inner = MakeRectMask("inner", outer->get_gameObject(), 0, 0, 100, 100);
    // The graphic at (60, 60, 20, 20): the inner mask's centre is (100, 100).
    CountingImage_o* graphic = MakeCounting(inner->get_gameObject(), -40, -40, 20, 20);
    Draw();
    EXPECT_EQ(0, outer->targetCount()) << "the graphic joins the nearest mask";
    EXPECT_EQ(1, inner->targetCount());
    const Rect_v clip = inner->lastClipRect();
    // Inner spans 50 to 150 and outer ends at 100, so on each axis the overlap starts at 50 and is
    // 50 long.
    EXPECT_EQ((std::vector<float>{50, 50, 50, 50}),
              (std::vector<float>{clip.m_XMin, clip.m_YMin, clip.m_Width, clip.m_Height}));
    EXPECT_TRUE(Renderer(graphic)->IsClipping());
    EXPECT_FALSE(graphic->canvasRenderer()->cull());

    // Inner moved to touch the outer's right edge only: no area, culled.
    inner->rectTransform()->set_anchoredPosition(Vector2_v{50, 0});
    // Inner now starts at x = 50 + 50 = 100, exactly where outer ends, so the overlap has width 0.
    Draw();
    EXPECT_TRUE(graphic->canvasRenderer()->cull());
    EXPECT_FALSE(Renderer(graphic)->IsClipping());
    // Holds a single entry, so the first frame, in which the graphic was visible, reported no
    // change.
    EXPECT_EQ(std::vector<bool>{true}, g_CullEvents);

    // A graphic outside the overlap is culled; inside it is not.
    inner->rectTransform()->set_anchoredPosition(Vector2_v{0, 0});
    graphic->rectTransform()->set_anchoredPosition(Vector2_v{-90, -90});
    Draw();
    // Inner is back in place with its centre at (100, 100), so the graphic starts at 100 - 90 =
    // 10. It was culled before and still is, for another reason, and so no event is added.
    EXPECT_TRUE(graphic->canvasRenderer()->cull()) << "(10..30) lies outside the overlap (50..100)";
    graphic->rectTransform()->set_anchoredPosition(Vector2_v{-40, -40});
    Draw();
    EXPECT_FALSE(graphic->canvasRenderer()->cull());
    EXPECT_EQ((std::vector<bool>{true, false}), g_CullEvents) << "one event per change";
}

TEST_F(RectMaskTest, OnlyMovedGraphicsAreCulledAgainAndARemovedOneLosesItsClippingAtOnce)
{
    RectMask2D_o* mask = MakeRectMask("mask", m_Canvas, 0, 0, 100, 100);
    CountingImage_o* still = MakeCounting(mask->get_gameObject(), 0, 0, 20, 20);
    CountingImage_o* moving = MakeCounting(mask->get_gameObject(), 30, 30, 20, 20);
    Draw();
    Draw();
    // Reset only after two frames, so that the culls made while the objects settle are not
    // counted.
    g_CullCalls = 0;
    Draw();
    EXPECT_EQ(0, g_CullCalls) << "nothing moved";
    moving->rectTransform()->set_anchoredPosition(Vector2_v{40, 30});
    Draw();
    EXPECT_EQ(1, g_CullCalls) << "the moved graphic alone";

    ASSERT_TRUE(Renderer(still)->IsClipping());
    still->set_maskable(false);
    // Leaving the mask takes effect in this call, without a Draw. The other graphic remains the
    // mask's only target.
    still->RecalculateClipping();
    EXPECT_FALSE(Renderer(still)->IsClipping());
    EXPECT_EQ(1, mask->targetCount());
    // Disabling the mask also ends the clipping at once and empties its list of targets.
    mask->set_enabled(false);
    EXPECT_FALSE(Renderer(moving)->IsClipping());
    EXPECT_EQ(0, mask->targetCount());
}

TEST_F(RectMaskTest, AnOverridingCanvasBetweenGraphicAndMaskEndsTheClipping)
{
    RectMask2D_o* mask = MakeRectMask("mask", m_Canvas, 0, 0, 100, 100);
    GameObject_o* nested = MakeCanvasObject("nested", mask->get_gameObject());
    CountingImage_o* separated = MakeCounting(nested, 0, 0, 20, 20);
    CountingImage_o* plain = MakeCounting(mask->get_gameObject(), 0, 0, 20, 20);
    Draw();
    EXPECT_EQ(mask, plain->parentMask());
    EXPECT_EQ(mask, separated->parentMask()) << "a canvas that does not override sorting does not separate";
    GameObject_GetComponentOf<Canvas_o>(nested)->set_overrideSorting(true);
    // The graphic looks for its mask again now that the canvas in between overrides sorting. The
    // plain graphic has no such canvas above it and stays as the single target.
    separated->RecalculateClipping();
    Draw();
    EXPECT_EQ(nullptr, separated->parentMask());
    EXPECT_EQ(1, mask->targetCount());
}

// ---- The raw image ---------------------------------------------------------------

TEST_F(MaskTest, ARawImageShowsItsUvRectangleAndSizesToItsTexels)
{
    auto* native = Own(static_cast<::Texture2D*>(
        Object::Produce(TypeOf<::Texture2D>(), TypeOf<::Texture2D>(), 0, kMemBaseObject, kCreateObjectDefault)));
    ASSERT_TRUE(native->InitTexture(4, 2, kTexFormatRGBA32, 0));
    auto* texture = static_cast<Texture_o*>(GetOrCreateScriptingWrapper(native));
    RawImage_o* image = MakeImage("raw", m_Canvas, 0, 0, 40, 20);
    image->set_texture(texture);
    // Starts at u = 0.5 with width 0.5 and full height: the right half of the texture.
    image->set_uvRect(MakeRect(0.5f, 0.0f, 0.5f, 1.0f));
    Draw();
    EXPECT_EQ(texture, image->get_mainTexture());
    // The frame has rebuilt the image, so both dirty flags must be down again.
    EXPECT_FALSE(image->vertsDirty());
    EXPECT_FALSE(image->materialDirty());

    // The quad: corners (0, 0) and (40, 20), the right half of the texture.
    VertexHelper_o* vh = Keep(vo::New<VertexHelper_o>());
    // The method is looked up on Graphic_o and called virtually, so the mesh comes from the raw
    // image's own override.
    static const vo::MethodInfo* s_Populate =
        vo::FindMethod<void(VertexHelper_o*)>(Graphic_o::vo_Class(), "OnPopulateMesh");
    vo::CallVirtual<void(VertexHelper_o*)>(image, s_Populate, vh);
    ASSERT_EQ(4, vh->get_currentVertCount());
    // Each row is x, y, u, v, going from the lower left corner to the upper left, upper right and
    // lower right. The u values run from 0.5 to 1 because of the uv rectangle.
    const float expected[4][4] = {{0, 0, 0.5f, 0}, {0, 20, 0.5f, 1}, {40, 20, 1, 1}, {40, 0, 1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        UIVertex_v v{};
        vh->PopulateUIVertex(&v, i);
        EXPECT_EQ((std::vector<float>{expected[i][0], expected[i][1], expected[i][2], expected[i][3]}),
                  (std::vector<float>{v.position.x, v.position.y, v.uv0.x, v.uv0.y}))
            << "vertex " << i;
    }
    // Two triangles for the four corners.
    EXPECT_EQ(6, vh->get_currentIndexCount());

    // Width 4 at uv width 0.5 is 2; width 3 is 1.5, which goes to the even 2,
    // and width 5 is 2.5, which goes to the even 2 as well.
    const struct
    {
        // Width 7 gives 3.5, which goes to the even 4. Together with 5 going to 2 this pins down
        // rounding halves to even: always rounding up would give 3 for width 5, always rounding
        // down 3 for width 7.
        int width;
        float expected;
    } sizes[] = {{4, 2.0f}, {3, 2.0f}, {5, 2.0f}, {7, 4.0f}};
    for (const auto& size : sizes)
    {
        auto* other = Own(static_cast<::Texture2D*>(
            Object::Produce(TypeOf<::Texture2D>(), TypeOf<::Texture2D>(), 0, kMemBaseObject, kCreateObjectDefault)));
        ASSERT_TRUE(other->InitTexture(size.width, 2, kTexFormatRGBA32, 0));
        image->set_texture(static_cast<Texture_o*>(GetOrCreateScriptingWrapper(other)));
        image->SetNativeSize();
        EXPECT_EQ(size.expected, image->rectTransform()->get_sizeDelta().x) << size.width;
        // The uv height is 1, so the texture's full height of 2 is kept.
        EXPECT_EQ(2.0f, image->rectTransform()->get_sizeDelta().y);
    }
    // Restores the first texture, so that setting it again after the next Draw is no change.
    image->set_texture(texture);

    // The same texture and the same rectangle again mark nothing.
    Draw();
    image->set_texture(texture);
    image->set_uvRect(MakeRect(0.5f, 0.0f, 0.5f, 1.0f));
    EXPECT_FALSE(image->vertsDirty());
    EXPECT_FALSE(image->materialDirty());
    // Removing the texture does count as a change, and marks both the vertices and the material.
    image->set_texture(nullptr);
    EXPECT_TRUE(image->vertsDirty());
    EXPECT_TRUE(image->materialDirty());
}
} // namespace masktest
