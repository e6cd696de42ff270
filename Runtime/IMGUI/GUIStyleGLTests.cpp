// Native labels and buttons drawn through the style, the clip materials and
// the clip texture on Mesa's OpenGL ES device, read back from a render
// target: ink only inside the visible rectangle, the same frame byte for
// byte twice.
#include "Modules/TextRendering/DynamicFontTestFixture.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/IMGUI/GUIClipPainting.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Graphics/GraphicsFormat.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"

#include <gtest/gtest.h>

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
        const char* files[2] = {DOROD_IMGUI_SOURCE_ROOT "/Runtime/IMGUI/BuiltinShaders/Hidden-Internal-GUITextureClip.shader",
                                DOROD_IMGUI_SOURCE_ROOT "/Runtime/IMGUI/BuiltinShaders/Hidden-Internal-GUITextureClipText.shader"};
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

    // One repaint: a label of text at labelRect inside the clip area, read
    // back (RGBA8, bottom row first).
    std::vector<uint8_t> DrawLabelFrame(const Rectf& area, const Rectf& labelRect, const char* text)
    {
        EXPECT_TRUE(RenderTexture::SetActive(m_Target, 0, -1, 0, 0));
        m_GLESDevice->Clear(kGfxClearAll, ColorRGBAf{0, 0, 0, 0}, 1.0f, 0);
        GUIEvent event(0);
        event.SetType(kGUIEventRepaint);
        m_State->SetEvent(event);
        GUIClipState& clip = m_State->GetClipState();
        clip.BeginOnGUI(m_State->GetCurrentEvent());
        Vector2f scroll(0.0f, 0.0f);
        clip.Push(m_State->GetCurrentEvent(), area, scroll, Vector2f(0.0f, 0.0f));
        GUIContent content;
        const std::string narrow(text);
        content.text.assign(narrow.begin(), narrow.end());
        DoLabel(*m_State, labelRect, content, m_Style);
        clip.Pop(m_State->GetCurrentEvent());
        clip.EndOnGUI(m_State->GetCurrentEvent());
        std::vector<uint8_t> rgba(size_t(kGUIStyleGLWidth) * kGUIStyleGLHeight * 4);
        EXPECT_TRUE(m_GLESDevice->ReadbackImage(rgba.data(), kGUIStyleGLWidth * 4, 0, 0, kGUIStyleGLWidth,
                                                kGUIStyleGLHeight, 4));
        return rgba;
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
