// GUI texture rectangles: snapping, the quad and nine-slice geometry worked
// out by hand, the rounded-rectangle properties and their clamps, and the
// passes drawn (or refused) on the recording device.
#include "Runtime/Graphics/GUITexture.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/BlitTestShaders.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Global because the pass function is a plain function pointer with no room for a context. The
// fixture empties it for each test.
std::vector<int> g_GUITextureAppliedPasses;

// Stands in for Material::SetPass. Any result other than -1 makes DrawGUITexture go on and draw
// the pass, so every recorded pass should also show up as a DrawChunk line.
int RecordGUITexturePass(Material&, int pass, GlobalShaderState&)
{
    g_GUITextureAppliedPasses.push_back(pass);
    return 0x0D;
}

// Starts the engine classes, makes the recording device current and swaps in the recording pass
// function. The objects that tests make are collected in one list, which the destructor empties
// while the device is still current.
class GUITextureTest : public testing::Test
{
protected:
    GUITextureTest()
    {
        StartEngineClassesForTests();
        SetGfxDevice(&m_Device);
        SetGUITexturePassApplyFunc(&RecordGUITexturePass);
        // Forgets materials from an earlier test, so the first draw of each test makes them anew.
        ClearGUITextureMaterials();
        g_GUITextureAppliedPasses.clear();
    }
    ~GUITextureTest() override
    {
        SetGUITexturePassApplyFunc(nullptr);
        ClearGUITextureMaterials();
        // Backwards, so a material goes before the shader it was made from.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        SetGfxDevice(nullptr);
    }
    Material* MakeMaterial(int passCount)
    {
        // The shader name comes back as the material name in the invalid pass message that a test
        // below expects.
        Material* material = Material::CreateMaterial(MakeBlitTestShader(m_Objects, "Test/GUIPasses", passCount, true), 0);
        m_Objects.push_back(material);
        return material;
    }
    Texture2D* MakeTexture(int width, int height)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(),
                                                                     kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // Listed before InitTexture, so the texture is destroyed even if its set-up fails.
        m_Objects.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0));
        return texture;
    }
    // Counts the log lines that begin with the prefix, so a call can be found without spelling out
    // its arguments.
    int Count(const std::string& prefix) const
    {
        int count = 0;
        for (const std::string& line : m_Device.GetLog())
            count += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        return count;
    }
    static void ReadVector(Material& material, const char* name, float out[4])
    {
        FastPropertyName id;
        id.Init(name);
        const ShaderPropertySheet& sheet = material.GetSharedMaterialData()->properties;
        const int index = sheet.FindPropertyIndex(id.index, kShaderPropVector);
        // A failed assertion leaves only this helper: the test runs on, and out keeps whatever it
        // held before.
        ASSERT_GE(index, 0) << name;
        sheet.GetVectorAt(index, out);
    }

    // Declared before the recording device, which is constructed around it; members are built in
    // this order and destroyed in reverse.
    GfxDeviceNull m_Inner;
    GfxDeviceRecording m_Device{m_Inner};
    std::vector<Object*> m_Objects;
};

const ColorRGBA32 kGUIWhite(255, 255, 255, 255);
} // namespace

TEST(GUITextureGeometry, SnapsThePlainQuadToWholePixelsWithVFlipped)
{
    // The edges are 10.4 to 10, 20.6 to 21, 110.6 to 111 and 71.1 to 71. The far edges are checked
    // as sums because the width follows from them.
    const Rectf snapped = SnapGUIRectToPixels(Rectf(10.4f, 20.6f, 100.2f, 50.5f));
    EXPECT_EQ(snapped.x, 10.0f);
    EXPECT_EQ(snapped.y, 21.0f);
    EXPECT_EQ(snapped.x + snapped.width, 111.0f);
    EXPECT_EQ(snapped.y + snapped.height, 71.0f);
    // A negative half goes up to 0, and 2.49 stays just below the step to 3.
    EXPECT_EQ(SnapGUIPointToPixels(Vector2f(-0.5f, 2.49f)).x, 0.0f);
    EXPECT_EQ(SnapGUIPointToPixels(Vector2f(-0.5f, 2.49f)).y, 2.0f);

    GUITextureGeometry g;
    BuildGUITextureGeometry(Rectf(10.4f, 20.6f, 100.2f, 50.5f), Rectf(0.25f, 0.5f, 0.5f, 0.25f), 0, 0, 0, 0, kGUIWhite,
                            1.0f, 1.0f, 1.0f, 0.25f, 0.25f, g);
    ASSERT_EQ(g.vertexCount, 4);
    ASSERT_EQ(g.indexCount, 6);
    // Order is bottom left, bottom right, top left, top right. The larger screen y, 71, goes with
    // the smaller v, 0.5, which is the vertical flip.
    const float expected[4][4] = {{10, 71, 0.25f, 0.5f}, {111, 71, 0.75f, 0.5f}, {10, 21, 0.25f, 0.75f}, {111, 21, 0.75f, 0.75f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(g.vertices[i].x, expected[i][0]) << i;
        EXPECT_EQ(g.vertices[i].y, expected[i][1]) << i;
        EXPECT_EQ(g.vertices[i].z, 0.0f);
        EXPECT_FLOAT_EQ(g.vertices[i].u, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(g.vertices[i].v, expected[i][3]) << i;
    }
    const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(g.indices[i], indices[i]);
}

TEST(GUITextureGeometry, NineSliceColumnsRowsAndIndicesWorkedOutByHand)
{
    // A 4 x 4 texture (texel 0.25) into 20 x 12 with 1-pixel borders at scale 2.
    GUITextureGeometry g;
    BuildGUITextureGeometry(Rectf(0, 0, 20, 12), Rectf(0, 0, 1, 1), 1, 1, 1, 1, kGUIWhite, 2.0f, 1.0f, 1.0f, 0.25f,
                            0.25f, g);
    ASSERT_EQ(g.vertexCount, 16);
    ASSERT_EQ(g.indexCount, 54);
    // The rows start at the bottom edge, so y falls from 12 to 0 while v rises from 0 to 1.
    const float xs[4] = {0, 1, 19, 20}, ys[4] = {12, 11, 1, 0};
    // The inner coordinates are 0 + 1 * 0.25 * 2 and 1 - 1 * 0.25 * 2. Both are 0.5, so the middle
    // column and row have no extent in the texture.
    const float us[4] = {0, 0.5f, 0.5f, 1}, vs[4] = {0, 0.5f, 0.5f, 1};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const GUITextureVertex& v = g.vertices[row * 4 + column];
            EXPECT_EQ(v.x, xs[column]);
            EXPECT_EQ(v.y, ys[row]);
            EXPECT_FLOAT_EQ(v.u, us[column]);
            EXPECT_FLOAT_EQ(v.v, vs[row]);
        }
    // Cells are numbered row by row with 6 indices each: the centre is cell 4 and starts at 24,
    // the last is cell 8 and starts at 48.
    const uint16_t first[6] = {0, 4, 1, 1, 4, 5}, centre[6] = {5, 9, 6, 6, 9, 10}, last[6] = {10, 14, 11, 11, 14, 15};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(g.indices[i], first[i]);
        EXPECT_EQ(g.indices[24 + i], centre[i]);
        EXPECT_EQ(g.indices[48 + i], last[i]);
    }

    // Borders wider than the rectangle keep their crossed inner columns.
    BuildGUITextureGeometry(Rectf(0, 0, 10, 10), Rectf(0, 0, 1, 1), 8, 8, 0, 1, kGUIWhite, 1.0f, 1.0f, 1.0f, 0.25f,
                            0.25f, g);
    // The left line is 0 + 8 and the right one 10 - 8, so the second lies to the left of the
    // first.
    EXPECT_EQ(g.vertices[1].x, 8.0f);
    EXPECT_EQ(g.vertices[2].x, 2.0f);
}

TEST_F(GUITextureTest, RectPropertiesClampTheRadiusAndTheBorderWidths)
{
    Material* material = MakeMaterial(1);
    // The first row has no borders and gets whole sides. In the second, radius 30 becomes 10 and
    // border 50 becomes 20 - 10. In the third, the negative radius and border become 0, while 45
    // and 21 stop at the sides 40 and 20. In the fourth, width -8 is stored as 0 and takes the
    // radius and the horizontal borders to 0, but the vertical ones keep their 1.
    const struct
    {
        Rectf rect;
        float radius;
        Vector4f widths;
        float rectValue[4], borderWidths[4], corner;
    } cases[] = {
        {Rectf(1, 2, 40, 20), 5, Vector4f(0, 0, 0, 0), {1, 2, 40, 20}, {40, 20, 40, 20}, 5},
        {Rectf(1, 2, 40, 20), 30, Vector4f(3, 50, 4, 1), {1, 2, 40, 20}, {3, 10, 4, 1}, 10},
        {Rectf(0, 0, 40, 20), -4, Vector4f(-2, 2, 45, 21), {0, 0, 40, 20}, {0, 2, 40, 20}, 0},
        {Rectf(5, 5, -8, 6), 2, Vector4f(1, 1, 1, 1), {5, 5, 0, 6}, {0, 1, 0, 1}, 0},
    };
    FastPropertyName corner;
    corner.Init("_CornerRadius");
    for (const auto& c : cases)
    {
        // One material serves all rows, since each call writes all three properties again.
        SetGUIRectProperties(*material, c.rect, c.radius, c.widths);
        float value[4];
        ReadVector(*material, "_Rect", value);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(value[i], c.rectValue[i]) << i;
        ReadVector(*material, "_BorderWidths", value);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(value[i], c.borderWidths[i]) << "width " << i << " radius " << c.radius;
        const ShaderPropertySheet& sheet = material->GetSharedMaterialData()->properties;
        // The radius is stored as a float property, so ReadVector, which looks only among the
        // vectors, cannot fetch it.
        const int index = sheet.FindPropertyIndex(corner.index, kShaderPropFloat);
        ASSERT_GE(index, 0);
        EXPECT_EQ(sheet.GetFloatAt(index), c.corner);
    }
}

TEST_F(GUITextureTest, DrawsTheSelectedPassesAndRefusesBadPassesAndNullTextures)
{
    Material* material = MakeMaterial(3);
    Texture2D* texture = MakeTexture(4, 4);

    // Pass -1 draws all three passes, and each takes a chunk of its own, hence three GetChunk
    // lines.
    DrawGUITexture(Rectf(0, 0, 8, 8), texture, kGUIWhite, material, -1);
    EXPECT_EQ(g_GUITextureAppliedPasses, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Count("DynamicVBO::GetChunk"), 3);
    EXPECT_EQ(Count("DynamicVBO::DrawChunk"), 3);

    // The pass list and the device log are cleared together, or the counts below would include the
    // earlier draws.
    g_GUITextureAppliedPasses.clear();
    m_Device.ClearLog();
    DrawGUITexture(Rectf(0, 0, 8, 8), texture, 1, 1, 1, 1, kGUIWhite, material, 1.0f, 2);
    EXPECT_EQ(g_GUITextureAppliedPasses, (std::vector<int>{2}));
    EXPECT_EQ(Count("DynamicVBO::DrawChunk"), 1);

    g_GUITextureAppliedPasses.clear();
    m_Device.ClearLog();
    {
        LogCapture log;
        // Valid passes are 0 to 2, so 3 is the first one refused. Chunk requests are not checked
        // here, because the geometry is written before the pass number is looked at.
        DrawGUITexture(Rectf(0, 0, 8, 8), texture, kGUIWhite, material, 3);
        EXPECT_EQ(log.Count(LogType_Error, "Invalid pass number (3) for Graphics.DrawTexture. Material=Test/GUIPasses, "
                                           "npasses=3"),
                  1u);
        EXPECT_TRUE(g_GUITextureAppliedPasses.empty());
        EXPECT_EQ(Count("DynamicVBO::DrawChunk"), 0);
    }
    {
        LogCapture log;
        DrawGUITexture(Rectf(0, 0, 8, 8), nullptr, kGUIWhite, material, -1);
        DrawGUITexture(Rectf(0, 0, 8, 8), nullptr, kGUIWhite, material, -1);
        // Two calls give two errors: the message is repeated for each draw, not shown once.
        EXPECT_EQ(log.Count(LogType_Error, "DrawGUITexture: texture is null"), 2u);
        EXPECT_EQ(Count("DynamicVBO::DrawChunk"), 0);
    }
    // The first draw made the two GUI materials; with no shaders registered
    // they fall back to the error shader.
    EXPECT_NE(GetGUITextureMaterial(), nullptr);
    // Both exist although each draw brought its own material, because the first draw makes them
    // regardless.
    EXPECT_NE(GetGUIRoundedRectMaterial(), nullptr);
}

TEST_F(GUITextureTest, MainTexOfAnOrdinaryTextureKeepsTheUnitScale)
{
    Material* material = MakeMaterial(1);
    // Neither 6 nor 3 is a power of two, so the size alone would let a ratio through. The unit
    // scale shows that the setter's other conditions count as well.
    Texture2D* texture = MakeTexture(6, 3);
    SetGUITextureMainTex(*material, *texture);
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    float st[4];
    material->GetTextureScaleAndOffset(mainTex.index, st);
    EXPECT_EQ(st[0], 1.0f);
    EXPECT_EQ(st[1], 1.0f);
    EXPECT_EQ(st[2], 0.0f);
    EXPECT_EQ(st[3], 0.0f);
    EXPECT_EQ(material->GetTextureInstanceID(mainTex.index), texture->GetInstanceID());
}
