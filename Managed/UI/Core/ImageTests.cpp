// The image on a real canvas with script-made sprites: the setters' stores
// and marks, the load fix-ups, the ETC1 material and alpha texture, natural
// and layout sizes; its meshes against oracles of their own (radial fills by
// the shoelace area against the swept area of a square, sliced and tiled
// quads united by Clipper against the rect, tile shapes and counts at the
// vertex limit); the alpha hit test over a readable disc and an unreadable
// texture.
#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/DataUtility.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/JsonUtility.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Core/Image.h"
#include "Managed/UI/Layout/LayoutUtility.h"
#include "Managed/UI/Testing/UITestFixture.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

namespace imagetest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

// The lookup goes through dynamic_cast, so a wrapper whose native object is not a T gives null.
// Most callers use the result at once, so T has to match what the wrapper was made for.
template <class T> T* NativeOf(vo::Vo2ZozObject* wrapper)
{
    return dynamic_cast<T*>(GetCachedPtrFromScriptingWrapper(wrapper));
}

// One quad as read back from the helper. The corners stand in outline order, which Shoelace and
// ToPath both need. In an uncut quad p[0] is the lower left and p[2] the upper right, and the
// position tests read those two.
struct Quad
{
    Vector3_v p[4];
    Vector2_v uv[4];
};

constexpr double kPi = 3.14159265358979323846;

// The area of a unit square swept about a corner by angle theta from one of
// its edges: a triangle up to the diagonal, the square less a triangle after.
double SweptSquare(double theta)
{
    // Outside 0 to a quarter turn the formula below has no meaning: the tangent is negative under
    // 0 and runs away near pi / 2. The sweep test also relies on the 0 and the 1 here for parts
    // not yet reached and parts already full.
    if (theta <= 0.0)
        return 0.0;
    if (theta >= kPi / 2)
        return 1.0;
    // At 22.5 degrees the tangent is 0.4142 and the area 0.2071. At 67.5 degrees it is 2.4142 and
    // the area 1 - 1 / 4.8284 = 0.7929. Both forms give 0.5 at the diagonal, so the area has no
    // jump there.
    return theta <= kPi / 4 ? std::tan(theta) / 2.0 : 1.0 - 1.0 / (2.0 * std::tan(theta));
}

// Area from the cross products of neighbouring corners. A quad with two corners on one point, as a
// radial cut can leave, still gives its true area as a triangle. The winding does not matter,
// since the sign is dropped at the end.
double Shoelace(const Quad& q)
{
    double a = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3_v& p = q.p[i];
        const Vector3_v& n = q.p[(i + 1) % 4];
        a += static_cast<double>(p.x) * n.y - static_cast<double>(n.x) * p.y;
    }
    return std::fabs(a) / 2.0;
}

// Clipper's integer plane at a thousandth of a unit.
ClipperLib::Path ToPath(const Quad& q)
{
    // Clipper works on integers, so each coordinate is rounded to the nearest thousandth: 33.3333
    // becomes 33333. Areas of such paths are a million times the real ones.
    ClipperLib::Path path;
    for (const Vector3_v& p : q.p)
        path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * 1000.0)),
                          static_cast<ClipperLib::cInt>(std::llround(p.y * 1000.0)));
    return path;
}

// The union's area and the sum of the quads' areas, in square units.
std::pair<double, double> UnionAndSum(const std::vector<Quad>& quads)
{
    // The two areas are read together. A union equal to the rect means no gap, and a sum equal to
    // the union means no overlap. Two 10 x 10 quads sharing a 2 x 10 strip would give a union of
    // 180 and a sum of 200.
    ClipperLib::Clipper clipper;
    double sum = 0.0;
    for (const Quad& q : quads)
    {
        ClipperLib::Path path = ToPath(q);
        // Clipper's area carries the sign of the path's orientation, so the absolute value keeps a
        // reversed quad from lowering the sum.
        sum += std::fabs(ClipperLib::Area(path));
        clipper.AddPath(path, ClipperLib::ptSubject, true);
    }
    ClipperLib::Paths united;
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    double area = 0.0;
    // The signs are kept here on purpose. Clipper returns a hole as a path of the opposite
    // orientation, so its negative area is taken off the outer contour. The sliced and tiled tests
    // without a centre depend on that.
    for (const ClipperLib::Path& p : united)
        area += ClipperLib::Area(p);
    // Both lengths were scaled by 1000, hence the division by 1000 * 1000.
    return {area / 1e6, sum / 1e6};
}

// The fixture holds one overlay canvas and one vertex helper per test. NewTexture, NewSprite and
// NewImage build the scene, Populate reads an image's mesh as quads, and TakeLog with Count checks
// what was logged. Tests that look at dirty marks run SendWillRenderCanvases between steps to
// clear them.
class ImageTest : public uitest::UITest
{
protected:
    void SetUp() override
    {
        uitest::UITest::SetUp();
        CanvasUpdateRegistry_o::get_instance();
        Canvas_o::SendWillRenderCanvases();
        m_Canvas = MakeObject("canvas");
        Add<RectTransform_o>(m_Canvas);
        m_CanvasComponent = Add<Canvas_o>(m_Canvas);
        // The alpha hit test passes a null camera and takes world corners as screen positions,
        // which holds for an overlay canvas.
        NativeOf<::UI::Canvas>(m_CanvasComponent)->SetRenderMode(::UI::kScreenSpaceOverlay);
        m_Helper = Keep(vo::New<VertexHelper_o>());
        // Drops whatever the set-up logged, so that a test expecting an empty log or an exact
        // count starts from nothing.
        TakeLog();
    }
    void TearDown() override
    {
        // A last canvas pass handles the marks the test left on its graphics before the base class
        // tears down.
        Canvas_o::SendWillRenderCanvases();
        uitest::UITest::TearDown();
    }

    // Wrap 0 lets the texture repeat and 1 clamps it. The default of 1 makes a tiled image emit
    // separate quads, which the tile tests count. A texture made with readable false serves the
    // alpha test's failure path.
    Texture2D_o* NewTexture(int w, int h, int wrap = 1, bool readable = true)
    {
        auto* native = Own(static_cast<::Texture2D*>(
            Object::Produce(TypeOf<::Texture2D>(), TypeOf<::Texture2D>(), 0, kMemBaseObject, kCreateObjectDefault)));
        EXPECT_TRUE(native->InitTexture(w, h, kTexFormatRGBA32, 0));
        native->SetIsReadable(readable);
        auto* texture = static_cast<Texture2D_o*>(GetOrCreateScriptingWrapper(native));
        texture->set_wrapMode(wrap);
        return texture;
    }
    // A sprite over the rect (x, y, w, h) of the texture.
    Sprite_o* NewSprite(Texture2D_o* texture, float x, float y, float w, float h, float ppu = 100.0f,
                        Vector4_v border = Vector4_v{})
    {
        // The border runs left, bottom, right, top. With the default of 100 pixels per unit on a
        // canvas of 100, one sprite pixel is one rect unit, so the expected positions in the tests
        // can be read straight from pixel sizes.
        return Sprite_o::Create(texture, MakeRect(x, y, w, h), Vector2_v{0.5f, 0.5f}, ppu, 0, 0, border);
    }
    // With the default pivot of (0, 0) the rect's own space starts at its lower-left corner, and
    // quad positions run from 0 to w and h. The object's name "image" is part of the log texts the
    // tests look for.
    Image_o* NewImage(float w, float h, Vector2_v pivot = Vector2_v{0.0f, 0.0f})
    {
        GameObject_o* go = MakeObject("image", m_Canvas);
        Image_o* image = Add<Image_o>(go);
        RectTransform_o* rect = image->rectTransform();
        rect->set_pivot(pivot);
        rect->set_sizeDelta(Vector2_v{w, h});
        // Clears the marks left by creating and sizing the image, so a mark seen later comes from
        // the test's own setter calls.
        Canvas_o::SendWillRenderCanvases();
        return image;
    }
    // The image's mesh as OnPopulateMesh writes it into a helper of the test.
    std::vector<Quad> Populate(Image_o* image)
    {
        static const vo::MethodInfo* s_Populate =
            vo::FindMethod<void(VertexHelper_o*)>(Graphic_o::vo_Class(), "OnPopulateMesh");
        // OnPopulateMesh is protected and virtual. The method is looked up once on Graphic_o, and
        // the virtual call then reaches the image's override. The helper is not cleared here, so
        // the result depends on OnPopulateMesh clearing it first.
        vo::CallVirtual<void(VertexHelper_o*)>(image, s_Populate, m_Helper);
        std::vector<Quad> quads;
        const int32_t n = m_Helper->get_currentVertCount();
        EXPECT_EQ(0, n % 4);
        // Each quad is four vertices and two triangles: 36 vertices for a nine-slice grid must
        // come with 54 indices.
        EXPECT_EQ(n / 4 * 6, m_Helper->get_currentIndexCount());
        // The bound q + 3 < n keeps a count that is no multiple of four from reading past the last
        // vertex; the check above has then already failed the test.
        for (int32_t q = 0; q + 3 < n; q += 4)
        {
            Quad quad{};
            for (int i = 0; i < 4; ++i)
            {
                UIVertex_v v{};
                m_Helper->PopulateUIVertex(&v, q + i);
                quad.p[i] = v.position;
                quad.uv[i] = v.uv0;
            }
            quads.push_back(quad);
        }
        return quads;
    }
    // Log entries of both captures (script log and engine log) since the last call.
    struct Entry
    {
        std::string text;
        // Whether the entry named the image given to TakeLog as its context; false when no image
        // was given.
        bool withImage;
    };
    // Reads both captures and empties them, so each entry is returned by one call at most. The
    // engine's capture matches the image by instance ID, the script capture by the object pointer.
    // The null tests keep entries without a context from matching when no image is given.
    std::vector<Entry> TakeLog(Image_o* image = nullptr)
    {
        std::vector<Entry> out;
        const int32_t id = image != nullptr ? image->GetInstanceID() : 0;
        for (const CapturedLogEntry& e : m_Log.Entries())
            out.push_back({e.message, image != nullptr && e.instanceID == id});
        m_Log.Clear();
        // A suite that ran before may have left the script log going to the
        // internal capture instead.
        std::lock_guard<std::mutex> lock(events_test::LogMutex());
        for (const events_test::CapturedLog& e : events_test::Logged())
            out.push_back({e.text, image != nullptr && e.context == image});
        // Still under the lock taken above, so no entry can slip in between the copy and the clear
        // and be lost.
        events_test::Logged().clear();
        return out;
    }
    // Counts entries that contain the text anywhere. With withImage set, an entry must also have
    // the image as its context; otherwise the context is ignored.
    static size_t Count(const std::vector<Entry>& log, const std::string& text, bool withImage)
    {
        size_t n = 0;
        for (const Entry& e : log)
            n += e.text.find(text) != std::string::npos && (!withImage || e.withImage);
        return n;
    }

    GameObject_o* m_Canvas = nullptr;
    Canvas_o* m_CanvasComponent = nullptr;
    VertexHelper_o* m_Helper = nullptr;
    LogCapture m_Log;
};

// ---- Properties, load fix-ups, material, sizes ---------------------------------

TEST_F(ImageTest, SettersStoreClampAndMarkOnlyOnAChange)
{
    Image_o* image = NewImage(40, 20);
    Sprite_o* sprite = NewSprite(NewTexture(8, 8), 0, 0, 8, 8);
    // These are the field defaults: the type has no initial value and so is 0, Simple, while the
    // fill method starts at 4, Radial360.
    EXPECT_EQ(Image_Type::Simple, image->type());
    EXPECT_TRUE(image->fillCenter());
    EXPECT_EQ(Image_FillMethod::Radial360, image->fillMethod());
    EXPECT_EQ(1.0f, image->fillAmount());
    EXPECT_TRUE(image->fillClockwise());
    EXPECT_EQ(0.0f, image->alphaHitTestMinimumThreshold());

    image->set_sprite(sprite);
    EXPECT_TRUE(image->vertsDirty());
    EXPECT_TRUE(image->materialDirty());
    EXPECT_EQ(sprite, image->overrideSprite()) << "no override: the plain sprite";
    // The pass clears both marks. Without it the checks below would still see those set by
    // set_sprite.
    Canvas_o::SendWillRenderCanvases();

    image->set_fillAmount(1.5f);
    EXPECT_EQ(1.0f, image->fillAmount());
    EXPECT_FALSE(image->vertsDirty()) << "1.5 clamps to the 1 already held";
    image->set_fillAmount(0.25f);
    EXPECT_TRUE(image->vertsDirty());
    // The amount changes the shape alone, so the material need not be sent again.
    EXPECT_FALSE(image->materialDirty());
    Canvas_o::SendWillRenderCanvases();

    // The origin is set first because the method is already Radial360: storing the same value must
    // return before the reset that a real change of method brings, which the next step shows with
    // Radial90.
    image->set_fillOrigin(3);
    image->set_fillMethod(Image_FillMethod::Radial360);
    EXPECT_EQ(3, image->fillOrigin()) << "the same method leaves the origin";
    image->set_fillMethod(Image_FillMethod::Radial90);
    EXPECT_EQ(0, image->fillOrigin());
    image->set_fillOrigin(17);
    EXPECT_EQ(17, image->fillOrigin()) << "no range test at run time";

    Canvas_o::SendWillRenderCanvases();
    // The threshold is stored without a clamp and marks nothing, since it bears on raycasts and
    // not on the mesh.
    image->set_alphaHitTestMinimumThreshold(3.0f);
    EXPECT_EQ(3.0f, image->alphaHitTestMinimumThreshold());
    EXPECT_FALSE(image->vertsDirty());
    image->set_eventAlphaThreshold(0.25f);
    // The older property is one minus the newer: 0.25 is stored as 0.75 and read back as 1 - 0.75.
    // These values are exact in binary, so plain equality is enough.
    EXPECT_EQ(0.75f, image->alphaHitTestMinimumThreshold());
    EXPECT_EQ(0.25f, image->eventAlphaThreshold());

    Sprite_o* other = NewSprite(NewTexture(8, 8), 0, 0, 4, 4);
    image->set_overrideSprite(other);
    EXPECT_EQ(other, image->overrideSprite());
    // The texture follows the override while the sprite property keeps answering with the plain
    // sprite.
    EXPECT_EQ(other->get_texture(), image->get_mainTexture());
    EXPECT_EQ(sprite, image->sprite());
    Object_o::DestroyImmediate(other);
    EXPECT_EQ(sprite, image->overrideSprite()) << "a destroyed override counts as none";
}

TEST_F(ImageTest, LoadingPutsOriginsInRangeAndClampsTheAmount)
{
    struct Case
    {
        Image_FillMethod method;
        int32_t origin;
        float amount;
        int32_t expectedOrigin;
        float expectedAmount;
    };
    // Horizontal and Vertical take origins 0 and 1, the radial methods 0 to 3. Origin 2 is
    // therefore reset for Vertical, while 3 stays for Radial90. An unknown method such as 9 keeps
    // its origin of 2.
    const Case cases[] = {
        {Image_FillMethod::Vertical, 2, 0.5f, 0, 0.5f},
        {Image_FillMethod::Horizontal, 1, 1.5f, 1, 1.0f},
        {Image_FillMethod::Radial90, 3, -2.0f, 3, 0.0f},
        {Image_FillMethod::Radial360, 4, 0.3f, 0, 0.3f},
        {Image_FillMethod::Radial180, -1, 0.3f, 0, 0.3f},
        {static_cast<Image_FillMethod>(9), 2, 0.3f, 2, 0.3f},
    };
    Image_o* image = NewImage(10, 10);
    for (const Case& c : cases)
    {
        // The fields are written directly, as a load does. The setters would clamp the amount and
        // reset the origin on a change of method, leaving OnAfterDeserialize nothing to correct.
        image->m_FillMethod = c.method;
        image->m_FillOrigin = c.origin;
        image->m_FillAmount = c.amount;
        image->OnAfterDeserialize();
        EXPECT_EQ(c.expectedOrigin, image->fillOrigin()) << static_cast<int>(c.method) << " " << c.origin;
        EXPECT_EQ(c.expectedAmount, image->fillAmount()) << static_cast<int>(c.method) << " " << c.amount;
        EXPECT_EQ(c.method, image->fillMethod()) << "the method stays as loaded";
    }
    // Through a real load: the fields read, then the fix-ups.
    JsonUtility_o::FromJsonOverwrite(
        vo::StringNew("{\"m_Type\":3,\"m_FillMethod\":1,\"m_FillOrigin\":2,\"m_FillAmount\":7.5}"), image);
    // The read alone would leave origin 2 and amount 7.5. Finding 0 and 1 below shows that the
    // fix-ups ran after the fields were filled.
    EXPECT_EQ(Image_Type::Filled, image->type());
    EXPECT_EQ(Image_FillMethod::Vertical, image->fillMethod());
    EXPECT_EQ(0, image->fillOrigin());
    EXPECT_EQ(1.0f, image->fillAmount());
}

TEST_F(ImageTest, AnAlphaSplitSpriteDrawsWithTheEtc1MaterialAndSendsItsAlphaTexture)
{
    Image_o* image = NewImage(20, 20);
    Sprite_o* sprite = NewSprite(NewTexture(8, 8), 0, 0, 8, 8);
    Texture2D_o* alpha = NewTexture(8, 8);
    // An alpha texture in the sprite's render data is what makes the sprite count as split. It is
    // set before the sprite is assigned, so the image sees it from the first query.
    NativeOf<::Sprite>(sprite)->GetRenderData().alphaTexture = NativeOf<::Texture2D>(alpha);
    EXPECT_EQ(Graphic_defaultMaterial(image), image->get_material()) << "no sprite: the default material";
    image->set_sprite(sprite);
    EXPECT_EQ(Canvas_o::GetETC1SupportedCanvasMaterial(), image->get_material());
    // A cached ETC1 material (the canvas module's answer, held once fetched).
    Material_o* etc1 =
        static_cast<Material_o*>(GetOrCreateScriptingWrapper(Own(::Material::CreateMaterial(nullptr, 0))));
    // Puts a material of the test's own in the static cache, which tells a cached answer apart
    // from a fresh one of the canvas module. The static outlives the test, so it is set back to
    // null at the end.
    Image_o::vo_GetStatics()->s_ETC1DefaultUI = etc1;
    EXPECT_EQ(etc1, image->get_material());
    EXPECT_EQ(etc1, Image_o::get_defaultETC1GraphicMaterial());
    // The renderer gets its material and alpha texture during the canvas pass, so the ID can be
    // checked only after it.
    Canvas_o::SendWillRenderCanvases();
    ::UI::CanvasRenderer* renderer = NativeOf<::UI::CanvasRenderer>(image->canvasRenderer());
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(NativeOf<::Texture2D>(alpha)->GetTextureID(), renderer->GetAlphaTextureID());

    // An explicit material wins; without a sprite the alpha texture is cleared.
    Material_o* own =
        static_cast<Material_o*>(GetOrCreateScriptingWrapper(Own(::Material::CreateMaterial(nullptr, 0))));
    image->set_material(own);
    EXPECT_EQ(own, image->get_material());
    image->set_sprite(nullptr);
    Canvas_o::SendWillRenderCanvases();
    // A default TextureID stands for no texture. The old alpha texture must not stay on the
    // renderer once the sprite is gone.
    EXPECT_EQ(TextureID(), renderer->GetAlphaTextureID());
    Image_o::vo_GetStatics()->s_ETC1DefaultUI = nullptr;
}

TEST_F(ImageTest, NativeAndLayoutSizesComeFromTheSpriteInUnitsOfPixelsPerUnit)
{
    Image_o* image = NewImage(10, 10);
    EXPECT_EQ(1.0f, image->pixelsPerUnit()) << "no sprite: 100 over the canvas's 100";
    EXPECT_EQ(0.0f, image->get_preferredWidth());
    image->SetNativeSize();
    EXPECT_EQ(10.0f, image->rectTransform()->get_sizeDelta().x) << "nothing without a sprite";

    Texture2D_o* texture = NewTexture(256, 128);
    // The borders add up to 10 + 30 = 40 across and 4 + 6 = 10 upwards, the sizes expected of
    // sliced and tiled images below.
    Sprite_o* sprite = NewSprite(texture, 0, 0, 200, 100, 100.0f, Vector4_v{10, 4, 30, 6});
    image->set_sprite(sprite);
    // With anchors apart, sizeDelta is the difference from the parent's stretch and not the size.
    // SetNativeSize has to bring anchorMax onto anchorMin, so that 200 x 100 is the real size.
    image->rectTransform()->set_anchorMin(Vector2_v{0.25f, 0.5f});
    image->rectTransform()->set_anchorMax(Vector2_v{0.75f, 1.0f});
    image->SetNativeSize();
    const Vector2_v size = image->rectTransform()->get_sizeDelta();
    EXPECT_EQ(200.0f, size.x);
    EXPECT_EQ(100.0f, size.y);
    EXPECT_EQ(0.25f, image->rectTransform()->get_anchorMax().x);
    EXPECT_EQ(0.5f, image->rectTransform()->get_anchorMax().y);

    struct Case
    {
        Image_Type type;
        float spritePpu;
        float canvasPpu;
        float width, height;
    };
    // The size is pixels over pixelsPerUnit, which is the sprite's value over the canvas's. Sliced
    // at 50 over 100 gives 0.5, so 40 / 0.5 = 80 and 10 / 0.5 = 20. Simple at 32 over 16 gives 2,
    // so 200 x 100 becomes 100 x 50.
    const Case cases[] = {
        {Image_Type::Simple, 100, 100, 200, 100},
        {Image_Type::Filled, 100, 100, 200, 100},
        {Image_Type::Sliced, 100, 100, 40, 10},
        {Image_Type::Tiled, 100, 100, 40, 10},
        {Image_Type::Simple, 200, 100, 100, 50},
        {Image_Type::Sliced, 50, 100, 80, 20},
        {Image_Type::Simple, 32, 16, 100, 50},
    };
    for (const Case& c : cases)
    {
        image->set_sprite(NewSprite(texture, 0, 0, 200, 100, c.spritePpu, Vector4_v{10, 4, 30, 6}));
        m_CanvasComponent->set_referencePixelsPerUnit(c.canvasPpu);
        image->set_type(c.type);
        EXPECT_FLOAT_EQ(c.width, image->get_preferredWidth()) << static_cast<int>(c.type) << " " << c.spritePpu;
        EXPECT_FLOAT_EQ(c.height, image->get_preferredHeight()) << static_cast<int>(c.type) << " " << c.spritePpu;
        EXPECT_EQ(-1.0f, image->get_flexibleWidth());
        EXPECT_EQ(0.0f, image->get_minHeight());
    }
    // The layout utility reaches the answers through the layout interface.
    image->set_type(Image_Type::Sliced);
    // Uses the sprite and canvas value left by the last case of the loop, so reordering the cases
    // changes the number expected here. It also has to come before the canvas value is put back.
    EXPECT_FLOAT_EQ(40.0f / 2.0f, LayoutUtility_o::GetPreferredWidth(image->rectTransform())) << "borders 10 + 30 at 32 over 16";
    m_CanvasComponent->set_referencePixelsPerUnit(100.0f);
}

TEST_F(ImageTest, TheSpriteIsAlsoReadUnderItsFormerKey)
{
    struct Case
    {
        const char* field;
        std::vector<std::string> former;
    } cases[] = {{"m_Sprite", {"m_Frame"}}, {"m_Material", {"m_Mat"}}};
    for (const Case& c : cases)
    {
        size_t count = 0;
        const char* const* names = FindFieldRenames("Image", c.field, count);
        // Comparing whole vectors demands exactly the one former name. The graphic's m_Material is
        // looked up under Image too, since its stored data carries inherited fields.
        EXPECT_EQ(std::vector<std::string>(names, names + count), c.former) << c.field;
    }
}

// ---- Simple and sliced ---------------------------------------------------------

TEST_F(ImageTest, ASimpleImageKeepsTheSpritesAspectAboutThePivot)
{
    Texture2D_o* texture = NewTexture(256, 128);
    struct Case
    {
        Vector2_v pivot;
        // The expected lower-left and upper-right corners in the rect's own space, whose origin is
        // the pivot.
        float x0, y0, x1, y1;
    };
    // 200 x 100 in 100 x 100: 100 x 50, placed by the pivot.
    const Case cases[] = {
        {{0.5f, 0.5f}, -50, -25, 50, 25},
        {{0.0f, 0.0f}, 0, 0, 100, 50},
        {{0.0f, 1.0f}, 0, -50, 100, 0},
    };
    for (const Case& c : cases)
    {
        Image_o* image = NewImage(100, 100, c.pivot);
        image->set_sprite(NewSprite(texture, 0, 0, 200, 100));
        image->set_preserveAspect(true);
        // The sprite is twice as wide as high, so the height shrinks to 50 and the other 50 is
        // shared out by the pivot. For pivot y 0.5 the rect starts at -50 and the quad at -50 + 50
        // * 0.5 = -25; for pivot y 1 it starts at -100 and the quad at -50.
        std::vector<Quad> quads = Populate(image);
        ASSERT_EQ(1u, quads.size());
        EXPECT_EQ(c.x0, quads[0].p[0].x);
        EXPECT_EQ(c.y0, quads[0].p[0].y);
        EXPECT_EQ(c.x1, quads[0].p[2].x);
        EXPECT_EQ(c.y1, quads[0].p[2].y);
        // The aspect changes positions, not texture coordinates: the sprite still spans 200 of the
        // texture's 256 columns.
        EXPECT_FLOAT_EQ(200.0f / 256.0f, quads[0].uv[2].x);
    }
}

TEST_F(ImageTest, MarginFractionsUseTheSpritesRoundedSizeAndAnEmptyAxisDrawsWhole)
{
    Texture2D_o* texture = NewTexture(16, 16);
    Image_o* image = NewImage(100, 100);
    // 2.5 pixels wide with a margin of 0.5 on the left: 2 pixels, a quarter.
    Sprite_o* sprite = NewSprite(texture, 0, 0, 2.5f, 8);
    ::Sprite* native = NativeOf<::Sprite>(sprite);
    // The packed part starts 0.5 in and is 2 wide, leaving no margin on the right. The width of
    // 2.5 rounds to the even 2, so the left fraction is 0.5 / 2 and the quad starts at 25.
    // Rounding to 3 would start it near 16.7.
    native->GetRenderData().textureRectOffset = Vector2f(0.5f, 0.0f);
    native->GetRenderData().textureRect = Rectf(0.5f, 0.0f, 2.0f, 8.0f);
    image->set_sprite(sprite);
    std::vector<Quad> quads = Populate(image);
    ASSERT_EQ(1u, quads.size());
    EXPECT_FLOAT_EQ(25.0f, quads[0].p[0].x);
    EXPECT_FLOAT_EQ(100.0f, quads[0].p[2].x) << "(2 - 0) / 2 of the rect";

    // Under half a pixel: size 0, fractions 0 and 1 on that axis.
    Sprite_o* thin = NewSprite(texture, 0, 0, 0.4f, 8);
    // A width of 0.4 rounds to 0, which cannot serve as a divisor. The axis is taken whole, and
    // the other axis must not be affected.
    image->set_sprite(thin);
    quads = Populate(image);
    ASSERT_EQ(1u, quads.size());
    EXPECT_EQ(0.0f, quads[0].p[0].x);
    EXPECT_EQ(100.0f, quads[0].p[2].x);
    EXPECT_EQ(100.0f, quads[0].p[2].y);
}

TEST_F(ImageTest, ASlicedImageCoversItsRectOnceInColumnOrder)
{
    Texture2D_o* texture = NewTexture(32, 32);
    Image_o* image = NewImage(100, 60);
    // Left 8, bottom 4, right 12, top 16. At one pixel per unit the borders keep their pixel size,
    // and the middle takes the rest: 80 across and 40 upwards.
    image->set_sprite(NewSprite(texture, 0, 0, 32, 32, 100.0f, Vector4_v{8, 4, 12, 16}));
    image->set_type(Image_Type::Sliced);
    std::vector<Quad> quads = Populate(image);
    ASSERT_EQ(9u, quads.size());
    const auto [area, sum] = UnionAndSum(quads);
    EXPECT_NEAR(6000.0, area, 1e-6);
    EXPECT_NEAR(6000.0, sum, 1e-6);
    // Left column bottom to top, then the middle, then the right.
    const float xs[4] = {0, 8, 88, 100};
    const float ys[4] = {0, 4, 44, 60};
    // The right border is 12 of 32 pixels, so its inner edge is at 20 / 32; the top border of 16
    // begins at 16 / 32.
    const float us[4] = {0, 8.0f / 32, 20.0f / 32, 1};
    const float vs[4] = {0, 4.0f / 32, 16.0f / 32, 1};
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
        {
            // Columns are the outer step: quads[5] is the middle column's top cell, from (8, 44)
            // to (88, 60).
            const Quad& q = quads[static_cast<size_t>(x * 3 + y)];
            EXPECT_EQ(xs[x], q.p[0].x) << x << y;
            EXPECT_EQ(ys[y], q.p[0].y) << x << y;
            EXPECT_EQ(xs[x + 1], q.p[2].x) << x << y;
            EXPECT_EQ(ys[y + 1], q.p[2].y) << x << y;
            EXPECT_FLOAT_EQ(us[x], q.uv[0].x) << x << y;
            EXPECT_FLOAT_EQ(vs[y + 1], q.uv[2].y) << x << y;
        }

    // No centre: eight quads, the centre hole left.
    image->set_fillCenter(false);
    quads = Populate(image);
    ASSERT_EQ(8u, quads.size());
    EXPECT_NEAR(6000.0 - 80.0 * 40.0, UnionAndSum(quads).first, 1e-6);

    // Borders 60 and 60 in 100: 50 and 50.
    image->set_fillCenter(true);
    image->set_sprite(NewSprite(texture, 0, 0, 32, 32, 100.0f, Vector4_v{60, 0, 60, 0}));
    // The borders ask for 120 in a width of 100, so both are scaled by 100 / 120. The middle
    // column shrinks to no width, yet its three quads are still emitted; quads[6] is the first of
    // the right column.
    quads = Populate(image);
    ASSERT_EQ(9u, quads.size());
    EXPECT_EQ(50.0f, quads[0].p[2].x);
    EXPECT_EQ(50.0f, quads[6].p[0].x);
    EXPECT_NEAR(6000.0, UnionAndSum(quads).second, 1e-6);

    // No border: the simple quad, aspect ignored.
    image->set_preserveAspect(true);
    image->set_sprite(NewSprite(texture, 0, 0, 32, 16));
    // Keeping the aspect would give 100 x 50 for this 32 x 16 sprite. A top at 60 shows that the
    // flag has no effect on a sliced image.
    quads = Populate(image);
    ASSERT_EQ(1u, quads.size());
    EXPECT_EQ(60.0f, quads[0].p[2].y);
    EXPECT_EQ(100.0f, quads[0].p[2].x);
}

// ---- Tiled ---------------------------------------------------------------------

TEST_F(ImageTest, ATiledImageWrapsOneQuadOnlyWhenTheTextureCanRepeatItself)
{
    Image_o* image = NewImage(100, 50);
    image->set_type(Image_Type::Tiled);
    image->set_sprite(NewSprite(NewTexture(16, 16, 0), 0, 0, 16, 16, 100.0f));
    // The sprite covers its whole repeating texture and has no border, so one quad can leave the
    // repeats to the sampler: coordinates run to 6.25 and 3.125.
    std::vector<Quad> quads = Populate(image);
    ASSERT_EQ(1u, quads.size());
    EXPECT_FLOAT_EQ(100.0f / 16.0f, quads[0].uv[2].x);
    EXPECT_FLOAT_EQ(50.0f / 16.0f, quads[0].uv[2].y);

    struct Case
    {
        const char* what;
        int wrap;
        Vector4_v border;
    };
    const Case cases[] = {{"clamped", 1, Vector4_v{}}, {"bordered", 0, Vector4_v{2, 2, 2, 2}}};
    for (const Case& c : cases)
    {
        // Each case takes away one condition. A clamped texture would smear its edge past 1, and a
        // bordered sprite repeats its centre and not the whole texture.
        image->set_sprite(NewSprite(NewTexture(16, 16, c.wrap), 0, 0, 16, 16, 100.0f, c.border));
        quads = Populate(image);
        EXPECT_GT(quads.size(), 1u) << c.what;
    }
}

TEST_F(ImageTest, TilesCoverTheRectOnceAndTheLastOnesAreCutWithTheirTexture)
{
    // A 20 x 20 sprite with borders 4: centre tiles of 12 x 12.
    Image_o* image = NewImage(100, 70);
    image->set_type(Image_Type::Tiled);
    Sprite_o* sprite = NewSprite(NewTexture(20, 20, 1), 0, 0, 20, 20, 100.0f, Vector4_v{4, 4, 4, 4});
    image->set_sprite(sprite);
    // The span of the 12-pixel centre in texture space, taken from the sprite itself so that the
    // test does not assume how it was packed.
    const Vector4_v inner = Sprites::DataUtility_o::GetInnerUV(sprite);
    const float spanU = inner.z - inner.x, spanV = inner.w - inner.y;
    std::vector<Quad> quads = Populate(image);
    // ceil(92 / 12) = 8 columns, ceil(62 / 12) = 6 rows, 2 (8 + 6) strips, 4 corners.
    ASSERT_EQ(48u + 28u + 4u, quads.size());
    const auto [area, sum] = UnionAndSum(quads);
    EXPECT_NEAR(7000.0, area, 1e-6);
    EXPECT_NEAR(7000.0, sum, 1e-6);
    // Texture span over size is the same in every centre tile, cut ones included.
    for (size_t i = 0; i < 48; ++i)
    {
        const Quad& q = quads[i];
        EXPECT_NEAR(spanU / 12.0f, (q.uv[2].x - q.uv[0].x) / (q.p[2].x - q.p[0].x), 1e-5) << i;
        EXPECT_NEAR(spanV / 12.0f, (q.uv[2].y - q.uv[0].y) / (q.p[2].y - q.p[0].y), 1e-5) << i;
    }
    // The centre tiles come first, row by row from the left, so quads[7] ends the first row. It
    // starts at 4 + 7 * 12 = 88 and stops at the right border, 100 - 4.
    EXPECT_EQ(96.0f, quads[7].p[2].x) << "the last column ends at the region";
    EXPECT_NEAR(spanU * 8.0f / 12.0f, quads[7].uv[2].x - quads[7].uv[0].x, 1e-6) << "92 - 84 = 8 of 12";
    // At 80 quads, or 320 vertices, the image is far below the limit and must not warn.
    EXPECT_TRUE(TakeLog().empty());

    // Without the centre: the strips and corners alone.
    image->set_fillCenter(false);
    quads = Populate(image);
    ASSERT_EQ(28u + 4u, quads.size());
    // The centre region is 92 x 62, or 5704, leaving 1296 for the frame.
    EXPECT_NEAR(7000.0 - 92.0 * 62.0, UnionAndSum(quads).first, 1e-6);
}

TEST_F(ImageTest, PastTheVertexLimitTilesGrowAndKeepTheirShape)
{
    Texture2D_o* texture = NewTexture(16, 16, 1);
    struct Case
    {
        // Names give the tile counts at natural size. 65000 vertices allow 16250 quads, so 1000 x
        // 1000 must shrink to 127 x 127 = 16129; 128 x 128 = 16384 would be too many.
        const char* what;
        float w, h;
        Vector4_v border;
        bool fillCenter;
        size_t columns, rows;  // 0: not checked
    };
    // A 10 x 10 centre at 100 pixels per unit on a canvas of 100: tiles of 10.
    const Case cases[] = {
        {"1000 x 1000", 10000, 10000, Vector4_v{}, true, 127, 127},
        {"1000 x 250", 10000, 2500, Vector4_v{}, true, 252, 63},
        {"bordered 1000 x 250", 10004, 2504, Vector4_v{2, 2, 2, 2}, true, 0, 0},
        {"strips 10000 x 2500", 100004, 25004, Vector4_v{2, 2, 2, 2}, false, 0, 0},
        {"a ratio past 4062", 1000000, 20, Vector4_v{}, true, 16249, 1},
        {"a region of no height", 100004, 4, Vector4_v{2, 2, 2, 2}, true, 0, 0},
        {"strips of no height", 1000004, 4, Vector4_v{2, 2, 2, 2}, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        Image_o* image = NewImage(c.w, c.h);
        image->set_type(Image_Type::Tiled);
        image->set_fillCenter(c.fillCenter);
        // The side adds the borders to a centre of 10 pixels, so bordered and plain cases start
        // from the same tile size.
        const float side = 10.0f + c.border.x + c.border.z;
        image->set_sprite(NewSprite(texture, 0, 0, side, side, 100.0f, c.border));
        std::vector<Quad> quads = Populate(image);
        EXPECT_LE(quads.size() * 4, 65000u) << c.what;
        EXPECT_GT(quads.size(), 0u) << c.what;
        const std::vector<Entry> log = TakeLog(image);
        // One warning is expected because the mesh is built once with the sprite in place:
        // NewImage's canvas pass comes before set_sprite, and no pass follows.
        EXPECT_EQ(1u, Count(log, "Image 'image' needs more than 65000 vertices; its tiles are made larger", true))
            << c.what;
        // A region of no height is where a division by zero would show as an infinite or NaN
        // position.
        bool finite = true;
        for (const Quad& q : quads)
            for (const Vector3_v& p : q.p)
                finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
        EXPECT_TRUE(finite) << c.what;
        const Vector4_v b = c.border;
        const float regionW = c.w - b.x - b.z, regionH = c.h - b.y - b.w;
        // Without a filled centre, or with no height left between the borders, the first quad is
        // not a centre tile and its shape says nothing.
        if (c.fillCenter && regionH > 0)
        {
            // The first quad is a whole centre tile: near square, as the sprite's centre.
            const Quad& q = quads[0];
            const float tw = q.p[2].x - q.p[0].x, th = q.p[2].y - q.p[0].y;
            // The 1000000 x 20 image already has a single row, so its tiles can grow sideways
            // alone: 1000000 / 16249 is about 61.5 wide against 20 high. Its shape is therefore
            // left unchecked.
            if (c.h / c.w > 1.0f / 4062.0f)
            {
                EXPECT_NEAR(1.0f, tw / th, 0.05f) << c.what;
            }
            const auto [area, sum] = UnionAndSum(quads);
            // The tolerance grows with the area, since float positions and the rounding to
            // thousandths shift long edges slightly.
            EXPECT_NEAR(static_cast<double>(c.w) * c.h, area, 1e-6 * c.w * c.h + 1.0) << c.what;
            EXPECT_NEAR(area, sum, 1e-6 * c.w * c.h + 1.0) << c.what;
            (void)regionW;
        }
        if (c.columns != 0)
        {
            EXPECT_EQ(c.columns * c.rows, quads.size()) << c.what;
            EXPECT_EQ(c.w, quads[c.columns - 1].p[2].x) << c.what;
        }
    }
}

// ---- Filled --------------------------------------------------------------------

TEST_F(ImageTest, FilledEdgesAndTheWholeQuad)
{
    Texture2D_o* texture = NewTexture(16, 16);
    Image_o* image = NewImage(100, 100);
    image->set_sprite(NewSprite(texture, 0, 0, 16, 16));
    image->set_type(Image_Type::Filled);
    // Methods 0 to 4 are the defined ones; 5 is past the enum and shows what an unknown method
    // does at each amount.
    for (int method = 0; method <= 5; ++method)
    {
        image->m_FillMethod = static_cast<Image_FillMethod>(method);
        image->set_fillAmount(0.0005f);
        EXPECT_TRUE(Populate(image).empty()) << method;
        image->set_fillAmount(1.0f);
        // A full amount gives one whole quad for every method tried, even Radial360, which is
        // otherwise built from up to four quarters.
        const std::vector<Quad> quads = Populate(image);
        ASSERT_EQ(1u, quads.size()) << method;
        EXPECT_NEAR(10000.0, Shoelace(quads[0]), 1e-6) << method;
        image->set_fillAmount(0.5f);
        if (method == 5)
        {
            EXPECT_TRUE(Populate(image).empty()) << "a method past 4 draws nothing below 1";
        }
    }
    struct Case
    {
        Image_FillMethod method;
        int32_t origin;
        float x0, y0, x1, y1, u0, v1;
    };
    // The texture is cut along with the quad and not squeezed into it: from the right, a quarter
    // leaves x from 75 to 100 and u from 0.75.
    const Case cases[] = {
        {Image_FillMethod::Horizontal, 0, 0, 0, 25, 100, 0, 1},
        {Image_FillMethod::Horizontal, 1, 75, 0, 100, 100, 0.75f, 1},
        {Image_FillMethod::Vertical, 0, 0, 0, 100, 25, 0, 0.25f},
        {Image_FillMethod::Vertical, 1, 0, 75, 100, 100, 0, 1},
    };
    for (const Case& c : cases)
    {
        // The method has to be set before the origin, because a change of method puts the origin
        // back to 0.
        image->set_fillMethod(c.method);
        image->set_fillOrigin(c.origin);
        image->set_fillAmount(0.25f);
        const std::vector<Quad> quads = Populate(image);
        ASSERT_EQ(1u, quads.size());
        EXPECT_EQ(c.x0, quads[0].p[0].x);
        EXPECT_EQ(c.y0, quads[0].p[0].y);
        EXPECT_EQ(c.x1, quads[0].p[2].x);
        EXPECT_EQ(c.y1, quads[0].p[2].y);
        EXPECT_FLOAT_EQ(c.u0, quads[0].uv[0].x);
        EXPECT_FLOAT_EQ(c.v1, quads[0].uv[2].y);
    }
}

TEST_F(ImageTest, RadialFillsCoverTheSweptAreaWithTheCutAtTheAngle)
{
    Image_o* image = NewImage(100, 100);
    image->set_sprite(NewSprite(NewTexture(16, 16), 0, 0, 16, 16));
    image->set_type(Image_Type::Filled);
    struct Method
    {
        Image_FillMethod method;
        int parts;  // quarter turns swept by amount 1
    };
    const Method methods[] = {{Image_FillMethod::Radial90, 1}, {Image_FillMethod::Radial180, 2},
                              {Image_FillMethod::Radial360, 4}};
    // The pivot corner of a quarter sweep per origin.
    const float corners[4][2] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    for (const Method& m : methods)
        for (int origin = 0; origin < 4; ++origin)
            for (bool clockwise : {true, false})
                for (int step = 1; step < 40; ++step)
                {
                    // Steps 1 to 39 leave out the empty and the full image. They do hit exact
                    // quarter turns, such as 20 / 40 for Radial180, where one part is full and the
                    // next has not begun.
                    const float amount = static_cast<float>(step) / 40.0f;
                    image->set_fillMethod(m.method);
                    image->set_fillOrigin(origin);
                    image->set_fillClockwise(clockwise);
                    image->set_fillAmount(amount);
                    const std::vector<Quad> quads = Populate(image);
                    ASSERT_LE(quads.size(), static_cast<size_t>(m.parts));
                    // Each sub-square (of area 1 / parts of the image) takes up
                    // to a quarter turn of the sweep in turn.
                    double expected = 0.0;
                    // At amount 0.375 Radial360 sweeps one and a half quarter turns: the first
                    // part is full, the second is at 45 degrees and half full, and the expected
                    // share is (1 + 0.5) / 4. Radial180's parts are 50 x 100, but stretching a
                    // square scales both of its pieces alike, so the shares hold.
                    const double sweep = static_cast<double>(amount) * m.parts * (kPi / 2);
                    for (int part = 0; part < m.parts; ++part)
                        expected += SweptSquare(std::min(kPi / 2, std::max(0.0, sweep - part * kPi / 2))) / m.parts;
                    double area = 0.0;
                    for (const Quad& q : quads)
                        area += Shoelace(q);
                    EXPECT_NEAR(expected * 10000.0, area, 0.05)
                        << static_cast<int>(m.method) << " origin " << origin << " cw " << clockwise << " " << amount;
                    // The angle check needs a single sweep corner for the whole image, which
                    // Radial90 has, and a quad to read at index 0.
                    if (m.method != Image_FillMethod::Radial90 || quads.size() != 1)
                        continue;
                    // The cut vertex lies on the ray at the swept angle from
                    // one of the corner's two edges.
                    const float cx = corners[origin][0], cy = corners[origin][1];
                    const double theta = static_cast<double>(amount) * (kPi / 2);
                    bool onRay = false;
                    for (const Vector3_v& p : quads[0].p)
                    {
                        const double dx = std::fabs(p.x - cx), dy = std::fabs(p.y - cy);
                        // The sweep corner itself has no direction, so its angle would be
                        // meaningless.
                        if (dx + dy < 1e-3)
                            continue;
                        // Which edge the sweep starts from depends on the corner and the
                        // direction, so the angle is accepted from either axis.
                        onRay = onRay || std::fabs(std::atan2(dx, dy) - theta) < 1e-4 ||
                                std::fabs(std::atan2(dy, dx) - theta) < 1e-4;
                    }
                    EXPECT_TRUE(onRay) << "origin " << origin << " cw " << clockwise << " " << amount;
                }
    // Half of Radial360 clockwise from the bottom: the left quarters whole, the right half empty.
    image->set_fillMethod(Image_FillMethod::Radial360);
    image->set_fillOrigin(0);
    image->set_fillClockwise(true);
    image->set_fillAmount(0.5f);
    const std::vector<Quad> half = Populate(image);
    // Two quarter turns fill two quarters exactly, 2500 each; the two not reached must be dropped
    // and not sent as empty quads.
    ASSERT_EQ(2u, half.size());
    for (const Quad& q : half)
        for (const Vector3_v& p : q.p)
            EXPECT_LE(p.x, 50.0f);
    EXPECT_NEAR(5000.0, Shoelace(half[0]) + Shoelace(half[1]), 1e-3);
}

TEST_F(ImageTest, RadialCutKeepsAWholeQuadOrDropsANearEmptyOne)
{
    Vector3Array* xy = Keep(Vector3Array::New(4));
    Vector3Array* uv = Keep(Vector3Array::New(4));
    // Outline order starting at corner 0, with the same corner numbers as the origins in the sweep
    // test.
    const Vector3_v square[4] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    for (int i = 0; i < 4; ++i)
        xy->Data()[i] = uv->Data()[i] = square[i];
    // RadialCut edits both arrays in place and returns whether there is anything to draw. A full
    // fill returns true and must leave the positions as they were.
    EXPECT_TRUE(Image_o::RadialCutForTests(xy, uv, 1.0f, false, 0));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(square[i].x, xy->Data()[i].x);
    EXPECT_FALSE(Image_o::RadialCutForTests(xy, uv, 0.0005f, false, 0));
    // An origin set past 3 at run time still cuts within the quad.
    Image_o* image = NewImage(100, 100);
    image->set_sprite(NewSprite(NewTexture(16, 16), 0, 0, 16, 16));
    image->set_type(Image_Type::Filled);
    image->set_fillMethod(Image_FillMethod::Radial90);
    image->set_fillOrigin(41);
    image->set_fillAmount(0.3f);
    const std::vector<Quad> quads = Populate(image);
    ASSERT_EQ(1u, quads.size());
    // 0.3 of a quarter turn is 27 degrees, so the area is 10000 * tan(27) / 2, about 2548. On a
    // square each corner gives this same area, so the check does not tie origin 41 to a particular
    // corner.
    EXPECT_NEAR(10000.0 * SweptSquare(0.3 * kPi / 2), Shoelace(quads[0]), 0.05);
}

TEST_F(ImageTest, AnUnknownTypeClearsTheHelperAndIsLoggedOncePerImage)
{
    Image_o* image = NewImage(100, 100);
    image->set_sprite(NewSprite(NewTexture(16, 16), 0, 0, 16, 16));
    // A stray vertex left in the helper: Populate comes back empty only if OnPopulateMesh clears
    // the helper even for a type it cannot draw.
    m_Helper->AddVert(Vector3_v{1, 2, 3}, Color32_v{}, Vector2_v{});
    image->m_Type = static_cast<Image_Type>(7);
    EXPECT_TRUE(Populate(image).empty());
    // A second build of the same image, so the count of one below covers two calls.
    Populate(image);
    EXPECT_EQ(1u, Count(TakeLog(image), "Image 'image' has the unknown type 7", true));
    Image_o* other = NewImage(10, 10);
    // The sprite is needed, since an image without one draws the plain quad whatever its type.
    other->set_sprite(image->sprite());
    other->m_Type = static_cast<Image_Type>(-1);
    Populate(other);
    EXPECT_EQ(1u, Count(TakeLog(other), "unknown type -1", true));
}

// ---- Alpha hit test ------------------------------------------------------------

TEST_F(ImageTest, TheAlphaTestReadsTheMappedTexelOrAcceptsWhatItCannotRead)
{
    // A 32 x 32 texture: a disc of radius 12 about (16, 16) opaque, the rest clear.
    Texture2D_o* disc = NewTexture(32, 32);
    ::Texture2D* native = NativeOf<::Texture2D>(disc);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            // Distances are taken from texel centres, hence the 0.5, and compared squared: 144 is
            // 12 * 12.
            const float dx = x + 0.5f - 16.0f, dy = y + 0.5f - 16.0f;
            native->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, dx * dx + dy * dy < 144.0f ? 1.0f : 0.0f));
        }
    Texture2D_o* locked = NewTexture(32, 32, 1, false);
    // Quadrants of alpha 0 and 1 on a 4 x 4 texture, for the sliced and tiled maps.
    Texture2D_o* steps = NewTexture(4, 4);
    // Alpha depends on x alone: columns 0 and 1 are clear, 2 and 3 opaque. The sliced and tiled
    // cases thus test the mapping across, with y held at 20.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            NativeOf<::Texture2D>(steps)->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, x >= 2 ? 1.0f : 0.0f));

    struct Case
    {
        const char* what;
        Texture2D_o* texture;
        Image_Type type;
        Vector4_v border;
        float threshold;
        float w, h;
        Vector2_v point;  // screen point; the image's lower-left corner is at (0, 0)
        bool hit;
        bool logged;
    };
    // A threshold of 0 accepts without touching the texture, so even an unreadable one logs
    // nothing. The stretched disc maps 120 of 128 to 30 of 32, which is 14 from the centre and
    // outside the radius. Sliced x 39.5 keeps its distance of 0.5 from the right edge and maps to
    // 3.5. Tiled x 4.6 is 1 + (3.6 mod 2) = 2.6, and 3.2 is 1.2.
    const Case cases[] = {
        {"threshold 0, unreadable", locked, Image_Type::Simple, {}, 0.0f, 64, 64, {1, 1}, true, false},
        {"above 1", disc, Image_Type::Simple, {}, 1.01f, 64, 64, {32, 32}, false, false},
        {"disc centre", disc, Image_Type::Simple, {}, 0.5f, 64, 64, {32, 32}, true, false},
        {"disc corner", disc, Image_Type::Simple, {}, 0.5f, 64, 64, {3, 3}, false, false},
        {"disc edge inside", disc, Image_Type::Filled, {}, 0.5f, 64, 64, {32, 8}, true, false},
        {"stretched disc", disc, Image_Type::Simple, {}, 0.5f, 128, 32, {120, 16}, false, false},
        {"unreadable", locked, Image_Type::Simple, {}, 0.5f, 64, 64, {5, 5}, true, true},
        // Sliced, borders 1 of a 4-pixel sprite in a 40-wide rect: x 20 maps to 2 (opaque), 19 to 1.9.
        {"sliced middle", steps, Image_Type::Sliced, {1, 1, 1, 1}, 0.5f, 40, 40, {21, 20}, true, false},
        {"sliced left", steps, Image_Type::Sliced, {1, 1, 1, 1}, 0.5f, 40, 40, {10, 20}, false, false},
        {"sliced far border", steps, Image_Type::Sliced, {1, 1, 1, 1}, 0.5f, 40, 40, {39.5f, 20}, true, false},
        // Tiled: centre 2 pixels repeat from x 1; x 4.5 is 1 + (3.5 mod 2) = 2.5 (opaque), 3.5 is 1.5.
        {"tiled opaque", steps, Image_Type::Tiled, {1, 1, 1, 1}, 0.5f, 40, 40, {4.6f, 20}, true, false},
        {"tiled clear", steps, Image_Type::Tiled, {1, 1, 1, 1}, 0.5f, 40, 40, {3.2f, 20}, false, false},
        {"no width", disc, Image_Type::Simple, {}, 0.5f, 0, 64, {0, 32}, false, false},
    };
    for (const Case& c : cases)
    {
        Image_o* image = NewImage(c.w, c.h);
        RectTransform_o* rt = image->rectTransform();
        rt->set_anchorMin(Vector2_v{0, 0});
        rt->set_anchorMax(Vector2_v{0, 0});
        // A centred pivot puts local points between minus and plus half the size, so the test also
        // covers the step from pivot space to the rect's corner.
        rt->set_pivot(Vector2_v{0.5f, 0.5f});
        rt->set_anchoredPosition(Vector2_v{c.w / 2, c.h / 2});
        const int tw = c.texture == steps ? 4 : 32;
        // Sprites at 1 pixel per unit over a canvas of 1: rect units are sprite pixels.
        m_CanvasComponent->set_referencePixelsPerUnit(1.0f);
        image->set_sprite(NewSprite(c.texture, 0, 0, static_cast<float>(tw), static_cast<float>(tw), 1.0f, c.border));
        image->set_type(c.type);
        image->set_alphaHitTestMinimumThreshold(c.threshold);
        // Clears the log just before the query, so the count below belongs to the hit test.
        TakeLog();
        // On the overlay canvas world positions are screen pixels.
        Vector3Array* corners = Keep(Vector3Array::New(4));
        rt->GetWorldCornersRow(corners);
        // Corner 0 is the lower left; adding the point to it keeps the cases free of where the
        // canvas lies on the screen.
        const Vector2_v screen{corners->Data()[0].x + c.point.x, corners->Data()[0].y + c.point.y};
        EXPECT_EQ(c.hit, image->IsRaycastLocationValid(screen, nullptr)) << c.what;
        // Raycast would ask the filter a second time. For the unreadable texture that could log
        // again and upset the exact count below, so that case is left out.
        if (c.w > 0 && !c.logged)
        {
            EXPECT_EQ(c.hit, image->Raycast(screen, nullptr)) << c.what << ": the graphic asks its filter";
        }
        const std::vector<Entry> log = TakeLog(image);
        EXPECT_EQ(c.logged ? 1u : 0u,
                  Count(log, "Image 'image' cannot read its texture for the alpha test: ", true))
            << c.what;
        if (c.logged)
        {
            EXPECT_EQ(1u, Count(log, "; the point counts as a hit", true)) << c.what;
        }
        m_CanvasComponent->set_referencePixelsPerUnit(100.0f);
    }
}
} // namespace imagetest
