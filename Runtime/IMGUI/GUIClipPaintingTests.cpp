/*
 * Drives the painting code with a real GUIClipState on a null device and two made-up displays. The
 * fixture installs the hook, so pushing, popping and beginning a repaint reach the device, whose
 * stored viewport, matrices and built-in values the tests then read back. The texture, materials
 * and drawable flag live in file-level state shared between tests, which is why the fixture
 * destroys them after each one.
 */
#include "Runtime/IMGUI/GUIClipPainting.h"

#include "Classes/Dorod/DorodDisplayList.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Two listed displays, each rendering at 320 x 200.
const int s_GUIClipDisplays[2] = {};
void AnswerGUIClipDisplaySize(const void*, int32_t* width, int32_t* height)
{
    *width = 320;
    *height = 200;
}

// Teardown takes the hook out first, so nothing can paint while the rest is undone, and destroys
// the texture and materials while the device is still set.
class GUIClipPaintingTest : public ::testing::Test
{
protected:
    GUIClipPaintingTest()
    {
        StartEngineClassesForTests();
        SetGfxDevice(&m_Device);
        // The handles serve only as two distinct addresses; the size query ignores the one it is
        // given and answers 320 x 200 for both.
        const void* handles[2] = {&s_GUIClipDisplays[0], &s_GUIClipDisplays[1]};
        DorodUpdateDisplayList(handles, 2);
        SetDorodRenderingBufferSizeQuery(&AnswerGUIClipDisplaySize);
        InstallGUIClipPainting();
    }
    ~GUIClipPaintingTest() override
    {
        RemoveGUIClipPainting();
        DestroyGUIClipResources();
        SetGfxDevice(nullptr);
        SetDorodRenderingBufferSizeQuery(nullptr);
        DorodResetDisplayList();
    }

    // The null device keeps the state it is given, built-in values included.
    GfxDeviceNull m_Device;
};

TEST_F(GUIClipPaintingTest, TheClipTextureIsOpaqueButForItsBorderAndMadeOnce)
{
    Texture2D* texture = GetGUIClipTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(GetGUIClipTexture(), texture);
    EXPECT_STREQ(texture->GetName(), "DorodGUIClip");
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_EQ(texture->GetDataHeight(), 16);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_EQ(texture->GetSettingsForWriting().m_FilterMode, 0);
    EXPECT_EQ(texture->GetSettingsForWriting().m_WrapU, 1);
    EXPECT_EQ(texture->GetSettingsForWriting().m_WrapV, 1);
    const TextureImageData* data = texture->GetImageData();
    ASSERT_NE(data, nullptr);
    const uint8_t* pixels = data->GetImageData(0);
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const bool border = x == 0 || y == 0 || x == 15 || y == 15;
            EXPECT_EQ(int(pixels[y * 16 + x]), border ? 0 : 255) << x << ", " << y;
            opaque += pixels[y * 16 + x] == 255;
        }
    // Sixteen less one border pixel on either side leaves 14 per axis, 196 opaque pixels in all.
    EXPECT_EQ(opaque, 14 * 14);
}

TEST_F(GUIClipPaintingTest, ARepaintSetsTheViewportProjectionAndClipMatrixOfTheInnermostArea)
{
    GUIClipState clip;
    GUIEvent repaint(0);
    repaint.SetType(kGUIEventRepaint);
    clip.BeginOnGUI(repaint);
    Vector2f scroll(0.0f, 0.0f);
    // The push paints by itself, so what is read below belongs to this area and no longer to the
    // base entry painted by BeginOnGUI.
    clip.Push(repaint, Rectf(50.0f, 20.0f, 100.0f, 60.0f), scroll, Vector2f(0.0f, 0.0f));

    // The display's rendering size (no render texture is active).
    const RectInt viewport = m_Device.GetViewport();
    EXPECT_EQ(viewport.x, 0);
    EXPECT_EQ(viewport.y, 0);
    EXPECT_EQ(viewport.width, 320);
    EXPECT_EQ(viewport.height, 200);
    // The expected matrix comes from the same function the painter calls, so this checks the
    // inputs and the hand-over to the device. The projection's arithmetic is checked by hand in
    // the clip stack's own tests.
    const Matrix4x4f expected = ComputeGUIClipProjection(clip.GetTop(), clip.GetMatrix(), float(viewport.width),
                                                         float(viewport.height), 1.0f);
    EXPECT_TRUE(CompareApproximately(m_Device.GetProjectionMatrix(), expected));
    EXPECT_TRUE(CompareApproximately(m_Device.GetViewMatrix(), Matrix4x4f().SetIdentity()));
    Matrix4x4f clipMatrix;
    // The visible rectangle is in the area's own coordinates: the area sits at (50, 20), yet its
    // rectangle starts at (0, 0).
    ASSERT_TRUE(ComputeGUIClipTextureMatrix(Rectf(0.0f, 0.0f, 100.0f, 60.0f), clipMatrix));
    EXPECT_TRUE(CompareApproximately(m_Device.GetBuiltinParamValues().matrices[14], clipMatrix));
    EXPECT_TRUE(IsGUIClipRectDrawable());

    // A zero-width area draws nothing and leaves the matrix as it was.
    clip.Push(repaint, Rectf(10.0f, 10.0f, 0.0f, 20.0f), scroll, Vector2f(0.0f, 0.0f));
    EXPECT_FALSE(IsGUIClipRectDrawable());
    EXPECT_TRUE(CompareApproximately(m_Device.GetBuiltinParamValues().matrices[14], clipMatrix));
    // Popping paints the enclosing 100 x 60 area again, and that turns the flag back on.
    clip.Pop(repaint);
    EXPECT_TRUE(IsGUIClipRectDrawable());

    // A display not in use paints at display 0's size.
    GUIEvent other(5);
    other.SetType(kGUIEventRepaint);
    // A 1 x 1 viewport is planted first, so a width of 320 can only come from the new paint.
    m_Device.SetViewport(RectInt{0, 0, 1, 1});
    clip.BeginOnGUI(other);
    EXPECT_EQ(m_Device.GetViewport().width, 320);

    // Other events leave the device alone.
    m_Device.SetViewMatrix(Matrix4x4f().SetScale(Vector3f(2.0f, 2.0f, 2.0f)));
    GUIEvent layout(0);
    layout.SetType(8);
    clip.SetMatrix(layout, Matrix4x4f().SetIdentity());
    // The view still holds the scale of 2 planted above; a paint would have replaced it with the
    // identity.
    EXPECT_FALSE(CompareApproximately(m_Device.GetViewMatrix(), Matrix4x4f().SetIdentity()));
}

TEST_F(GUIClipPaintingTest, MissingClipShadersAreReportedAndGiveNoMaterial)
{
    LogCapture log;
    EXPECT_EQ(GetGUIClipTextureMaterial(), nullptr);
    EXPECT_EQ(GetGUIClipTextMaterial(), nullptr);
    // The words after the shader name matter: the name alone is also the start of the text
    // shader's name, so it would match either message.
    EXPECT_TRUE(log.Contains(LogType_Error, "Hidden/Internal-GUITextureClip was not found"));
    EXPECT_TRUE(log.Contains(LogType_Error, "Hidden/Internal-GUITextureClipText was not found"));
    // Asking for a material made the clip texture.
    EXPECT_NE(GetGUIClipTexture(), nullptr);
}
} // namespace
