// Native labels and buttons drawn through the style, the clip materials and
// the clip texture on Mesa's OpenGL ES device, read back from a render
// target: ink only inside the visible rectangle, the same frame byte for
// byte twice.
#include "Modules/TextRendering/DynamicFontTestFixture.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/GUITexture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClipPainting.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
const int kGUIStyleGLWidth = 96;
const int kGUIStyleGLHeight = 48;

class GUIStyleGLTest : public DynamicFontTest
{
protected:
    void SetUp() override
    {
        m_GLES = std::make_unique<HeadlessGLESTestDevice>();
        m_GLESDevice = m_GLES->Get();
        ASSERT_NE(m_GLESDevice, nullptr);
        m_Mapper = static_cast<ScriptMapper*>(Object::Produce(TypeOf<ScriptMapper>(), TypeOf<ScriptMapper>(), 0,
                                                              kMemBaseObject, kCreateObjectDefault));
        const char* names[2] = {"Hidden/Internal-GUITextureClip", "Hidden/Internal-GUITextureClipText"};
        const char* files[2] = {DOROD_IMGUI_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Hidden-Internal-GUITextureClip.shader",
                                DOROD_IMGUI_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Hidden-Internal-GUITextureClipText.shader"};
        for (int i = 0; i < 2; ++i)
        {
            Shader* shader = Make<Shader>();
            ASSERT_TRUE(ShaderAssetWriter::LoadShaderFromDescription(files[i], *shader)) << files[i];
            ASSERT_TRUE(shader->IsSupported()) << names[i];
            ASSERT_TRUE(m_Mapper->AddShader(PPtr<Shader>(shader), names[i]));
        }
        ASSERT_TRUE(SetGameManager(kScriptMapper, m_Mapper));
        m_Target = Make<RenderTexture>();
        m_Target->SetWidth(kGUIStyleGLWidth);
        m_Target->SetHeight(kGUIStyleGLHeight);
        m_Target->SetColorFormat(kRTFormatARGB32);
        ASSERT_TRUE(m_Target->Create());
        SetGUIStateManagedCalls(GUIStateManagedCalls());
        CreateGUIStates();
        InstallGUIClipPainting();
        m_State = GetGUIState(0);
        m_Font = DynamicFont(16);
        m_Style.font = m_Font->GetInstanceID();
        m_Style.states[kGUIStyleNormal].textColor = ColorRGBAf{1.0f, 1.0f, 1.0f, 1.0f};
    }
    void TearDown() override
    {
        RemoveGUIClipPainting();
        DestroyGUIClipResources();
        DestroyGUIStates();
        ResetGUIStyleDefaults();
        TextRendering::TextMeshGenerator::Flush();
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        SetGameManager(kScriptMapper, nullptr);
        if (m_Mapper != nullptr)
            DestroySingleObject(m_Mapper);
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
            if (Object* object = FindObjectInRegistry(*it))
                DestroyObjectHighLevel(object);
        m_Created.clear();
        m_GLES.reset();
    }
    template<class T>
    T* Make()
    {
        T* object = static_cast<T*>(
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(object);
        return object;
    }

    // Starts a repaint of the target inside one clip area.
    void BeginGUIStyleGLFrame(const Rectf& area)
    {
        EXPECT_TRUE(RenderTexture::SetActive(m_Target, 0, -1, 0, 0));
        m_GLESDevice->Clear(kGfxClearAll, ColorRGBAf{0, 0, 0, 0}, 1.0f, 0);
        GUIEvent event(0);
        event.SetType(kGUIEventRepaint);
        event.mousePosition = Vector2f(-100.0f, -100.0f);
        m_State->SetEvent(event);
        GUIClipState& clip = m_State->GetClipState();
        clip.BeginOnGUI(m_State->GetCurrentEvent());
        Vector2f scroll(0.0f, 0.0f);
        clip.Push(m_State->GetCurrentEvent(), area, scroll, Vector2f(0.0f, 0.0f));
    }
    // Ends the frame and reads the target back (RGBA8, bottom row first).
    std::vector<uint8_t> EndGUIStyleGLFrame()
    {
        GUIClipState& clip = m_State->GetClipState();
        clip.Pop(m_State->GetCurrentEvent());
        clip.EndOnGUI(m_State->GetCurrentEvent());
        std::vector<uint8_t> rgba(size_t(kGUIStyleGLWidth) * kGUIStyleGLHeight * 4);
        EXPECT_TRUE(m_GLESDevice->ReadbackImage(rgba.data(), kGUIStyleGLWidth * 4, 0, 0, kGUIStyleGLWidth,
                                                kGUIStyleGLHeight, 4));
        return rgba;
    }

    // One repaint: a label of text at labelRect inside the clip area, read
    // back (RGBA8, bottom row first).
    std::vector<uint8_t> DrawLabelFrame(const Rectf& area, const Rectf& labelRect, const char* text)
    {
        BeginGUIStyleGLFrame(area);
        GUIContent content;
        const std::string narrow(text);
        content.text.assign(narrow.begin(), narrow.end());
        DoLabel(*m_State, labelRect, content, m_Style);
        return EndGUIStyleGLFrame();
    }

    std::unique_ptr<HeadlessGLESTestDevice> m_GLES;
    GfxDeviceGLES* m_GLESDevice = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    RenderTexture* m_Target = nullptr;
    std::vector<Object*> m_Objects;
    GUIState* m_State = nullptr;
    TextRendering::Font* m_Font = nullptr;
    GUIStyle m_Style;
};

TEST_F(GUIStyleGLTest, ALabelCutInHalfByItsClipAreaShowsInkOnlyInsideTheVisibleRectangle)
{
    // The label spans x 4 to 84; the clip area ends at x 40, so the text's
    // right half is cut off.
    const Rectf area(0.0f, 0.0f, 40.0f, 40.0f);
    const std::vector<uint8_t> first = DrawLabelFrame(area, Rectf(4.0f, 4.0f, 80.0f, 30.0f), "WWWWWWWW");
    ASSERT_FALSE(HasFatalFailure());
    int inside = 0, outside = 0, clipped = 0;
    for (int row = 0; row < kGUIStyleGLHeight; ++row)
    {
        const int y = kGUIStyleGLHeight - 1 - row;
        for (int x = 0; x < kGUIStyleGLWidth; ++x)
        {
            const uint8_t* p = &first[(size_t(row) * kGUIStyleGLWidth + size_t(x)) * 4];
            const int sum = int(p[0]) + int(p[1]) + int(p[2]) + int(p[3]);
            const bool visible = x < 40 && y < 40;
            if (visible)
                inside += sum > 0 ? 1 : 0;
            else
                outside += sum > 0 ? 1 : 0;
            clipped += (x >= 36 && x < 40 && sum > 0) ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    // Ink reaches the visible rectangle's right edge: the text was cut there.
    EXPECT_GT(clipped, 0);

    // Unclipped, the same text inks beyond x 40.
    const std::vector<uint8_t> whole = DrawLabelFrame(Rectf(0, 0, 96, 48), Rectf(4.0f, 4.0f, 80.0f, 30.0f), "WWWWWWWW");
    int beyond = 0;
    for (int row = 0; row < kGUIStyleGLHeight; ++row)
        for (int x = 40; x < kGUIStyleGLWidth; ++x)
            beyond += whole[(size_t(row) * kGUIStyleGLWidth + size_t(x)) * 4 + 3] > 0 ? 1 : 0;
    EXPECT_GT(beyond, 0);

    const std::vector<uint8_t> again = DrawLabelFrame(area, Rectf(4.0f, 4.0f, 80.0f, 30.0f), "WWWWWWWW");
    EXPECT_EQ(first, again);
}
} // namespace

namespace
{
// The u (or v) at a pixel centre p: linear between a nine-slice's four
// positions and their texture coordinates; -1 outside.
float GUIStyleGLSliceCoordinate(float p, const float positions[4], const float coords[4])
{
    for (int i = 0; i < 3; ++i)
    {
        const float a = std::min(positions[i], positions[i + 1]), b = std::max(positions[i], positions[i + 1]);
        if (p >= a && p <= b && a != b)
            return coords[i] + (coords[i + 1] - coords[i]) * (p - positions[i]) / (positions[i + 1] - positions[i]);
    }
    return -1.0f;
}

TEST_F(GUIStyleGLTest, AButtonsNineSlicedBackgroundKeepsItsCornerTexelsInsideItsClipArea)
{
    // A 4 x 4 background of distinct opaque texels, point filtered, with a
    // one-texel border on every side; the button overflows its rectangle by
    // 2 on the left and 1 at the bottom, and the clip area cuts it at x 40.
    ColorRGBA32 texels[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            texels[row * 4 + column] = ColorRGBA32(uint8_t(40 + column * 60), uint8_t(40 + row * 60), 200, 255);
    Texture2D* background = Make<Texture2D>();
    ASSERT_TRUE(background->InitTexture(4, 4, kTexFormatRGBA32, 0));
    background->SetFilterMode(0);
    background->SetPixels32(0, texels, 16);
    background->Apply(false, false);
    GUIStyle button;
    button.states[kGUIStyleNormal].background = background->GetInstanceID();
    button.offsets[kGUIStyleBorder] = RectOffset{3, 3, 2, 2};
    button.offsets[kGUIStyleOverflow] = RectOffset{2, 0, 0, 1};
    const Rectf rect(10.0f, 6.0f, 40.0f, 20.0f);
    const Rectf area(0.0f, 0.0f, 40.0f, 48.0f);

    auto frame = [&]() {
        BeginGUIStyleGLFrame(area);
        EXPECT_FALSE(DoButton(*m_State, rect, GUIContent(), button));
        return EndGUIStyleGLFrame();
    };
    const std::vector<uint8_t> pixels = frame();
    ASSERT_FALSE(HasFatalFailure());

    // The reference: the vertex table DrawGUITexture builds for the grown
    // rectangle (x 8 to 50, y 6 to 27), with its columns and rows of
    // positions and coordinates.
    GUITextureGeometry geometry;
    float tx = 0.0f, ty = 0.0f;
    background->GetTexelSize(tx, ty);
    BuildGUITextureGeometry(Rectf(8.0f, 6.0f, 42.0f, 21.0f), Rectf(0, 0, 1, 1), 3, 3, 2, 2,
                            ColorRGBA32(128, 128, 128, 128), 1.0f, 1.0f, 1.0f, tx, ty, geometry);
    ASSERT_EQ(geometry.vertexCount, 16);
    float xs[4], us[4], ys[4], vs[4];
    for (int i = 0; i < 4; ++i)
    {
        xs[i] = geometry.vertices[i].x;
        us[i] = geometry.vertices[i].u;
        ys[i] = geometry.vertices[i * 4].y;
        vs[i] = geometry.vertices[i * 4].v;
    }
    int compared = 0;
    for (int row = 0; row < kGUIStyleGLHeight; ++row)
    {
        const int y = kGUIStyleGLHeight - 1 - row;
        for (int x = 0; x < kGUIStyleGLWidth; ++x)
        {
            const uint8_t* got = &pixels[(size_t(row) * kGUIStyleGLWidth + size_t(x)) * 4];
            const float u = GUIStyleGLSliceCoordinate(float(x) + 0.5f, xs, us);
            const float v = GUIStyleGLSliceCoordinate(float(y) + 0.5f, ys, vs);
            if (x >= 40 || u < 0.0f || v < 0.0f)
            {
                EXPECT_EQ(int(got[0]) + int(got[1]) + int(got[2]) + int(got[3]), 0) << x << ", " << y;
                continue;
            }
            const ColorRGBA32& texel = texels[std::min(3, int(v * 4.0f)) * 4 + std::min(3, int(u * 4.0f))];
            EXPECT_NEAR(got[0], texel.r, 1) << x << ", " << y;
            EXPECT_NEAR(got[1], texel.g, 1) << x << ", " << y;
            EXPECT_NEAR(got[2], texel.b, 1) << x << ", " << y;
            EXPECT_EQ(got[3], 255) << x << ", " << y;
            ++compared;
        }
    }
    // Columns 8 to 39, rows 6 to 26 drawn.
    EXPECT_EQ(compared, 32 * 21);
    // The top-left corner pixel (8, 6) keeps the texture's top-left texel,
    // the bottom-left one (8, 26) the bottom-left texel.
    const uint8_t* topLeft = &pixels[(size_t(kGUIStyleGLHeight - 1 - 6) * kGUIStyleGLWidth + 8) * 4];
    const uint8_t* bottomLeft = &pixels[(size_t(kGUIStyleGLHeight - 1 - 26) * kGUIStyleGLWidth + 8) * 4];
    // (Colours go halved to the shader and come back doubled: within 1.)
    EXPECT_NEAR(topLeft[0], texels[12].r, 1);
    EXPECT_NEAR(topLeft[1], texels[12].g, 1);
    EXPECT_NEAR(bottomLeft[0], texels[0].r, 1);
    EXPECT_NEAR(bottomLeft[1], texels[0].g, 1);

    EXPECT_EQ(frame(), pixels);
}
} // namespace
