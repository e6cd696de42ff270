// The image effects' shaders on the OpenGL ES device on Mesa, loaded from
// their descriptions as the data builder stores them: every one compiles and
// links, and the passes whose arithmetic is short draw the pixels worked out
// by hand over a uniform 4 x 4 source.
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ImageFilters.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <GLES3/gl3.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kEffectSize = 4;

class EffectShadersGLTest : public CameraTestBase
{
protected:
    void SetUp() override
    {
        CameraTestBase::SetUp();
        m_GLES = std::make_unique<HeadlessGLESTestDevice>(16, 16, m_SelectedAPI);
        m_Device = m_GLES->Get();
        ASSERT_NE(m_Device, nullptr);
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        m_Objects.clear();
        CameraTestBase::TearDown();
        m_GLES.reset();
    }
    template <class T> T* Make()
    {
        T* object = static_cast<T*>(
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(object);
        return object;
    }
    // The effect shader of that name ("Hidden/ImageEffects/X" from
    // Hidden-ImageEffects-X.shader).
    Shader* EffectShader(const std::string& name)
    {
        std::string file = name;
        for (char& c : file)
            if (c == '/')
                c = '-';
        Shader* shader = Make<Shader>();
        return ShaderAssetWriter::LoadShaderFromDescription(
                   DOROD_EFFECT_SHADERS_ROOT "/" + file + ".shader", *shader)
                   ? shader
                   : nullptr;
    }
    Material* EffectMaterial(const std::string& name)
    {
        Shader* shader = EffectShader(name);
        if (shader == nullptr || !shader->IsSupported())
            return nullptr;
        Material* material = Material::CreateMaterial(shader, 0);
        m_Objects.push_back(material);
        return material;
    }
    // A point-filtered source of one colour.
    Texture2D* Uniform(const ColorRGBA32& color)
    {
        return Texels(std::vector<ColorRGBA32>(kEffectSize * kEffectSize, color));
    }
    // A point-filtered 4 x 4 source of these texels, bottom row first.
    Texture2D* Texels(std::vector<ColorRGBA32> texels)
    {
        Texture2D* texture = Make<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(kEffectSize, kEffectSize, kTexFormatRGBA32, 0));
        texture->SetFilterMode(0);
        texture->SetPixels32(0, texels.data(), int(texels.size()));
        texture->Apply(false, false);
        return texture;
    }
    // The target's first pixel after the pass over source; the target first
    // holds under when given (copied by copy's pass 0).
    // (The pixel read back is the at-th, bottom row first.)
    std::array<int, 4> Draw(Texture* source, Material* material, int pass, Texture* under = nullptr,
                            Material* copy = nullptr, int at = 0)
    {
        RenderTexture* target = Make<RenderTexture>();
        target->SetWidth(kEffectSize);
        target->SetHeight(kEffectSize);
        target->SetColorFormat(kRTFormatARGB32);
        EXPECT_TRUE(target->Create());
        const float scale[2] = {1.0f, 1.0f};
        const float offset[2] = {0.0f, 0.0f};
        if (under != nullptr && copy != nullptr)
            BlitWithMaterial(m_Context, under, target, 0, copy, 0, kBlitBindDestination | kBlitSetMainTexture, -1,
                             scale, offset);
        BlitWithMaterial(m_Context, source, target, 0, material, pass, kBlitBindDestination | kBlitSetMainTexture, -1,
                         scale, offset);
        EXPECT_TRUE(RenderTexture::SetActive(target, 0, -1, 0, 0));
        std::vector<uint8_t> pixels(kEffectSize * kEffectSize * 4, 0);
        EXPECT_TRUE(m_Device->ReadbackImage(pixels.data(), kEffectSize * 4, 0, 0, kEffectSize, kEffectSize, 4));
        const size_t p = size_t(at) * 4;
        return {pixels[p], pixels[p + 1], pixels[p + 2], pixels[p + 3]};
    }
    static void ExpectNear(const std::array<int, 4>& got, const std::array<int, 4>& expected)
    {
        for (int c = 0; c < 4; ++c)
            EXPECT_LE(std::abs(got[size_t(c)] - expected[size_t(c)]), 1)
                << "channel " << c << ": " << got[size_t(c)] << " for " << expected[size_t(c)];
    }
    static void SetTexture(Material* material, const char* name, Texture* texture)
    {
        material->SetTexture(ShaderLab_Property(name).index, texture->GetInstanceID());
    }
    static void SetMatrix(Material* material, const char* name, const float (&columns)[16])
    {
        material->SetMatrix(ShaderLab_Property(name).index, columns);
    }
    static void SetFloat(Material* material, const char* name, float value)
    {
        material->SetFloat(ShaderLab_Property(name).index, value);
    }
    static void SetVector(Material* material, const char* name, float x, float y, float z, float w)
    {
        const float value[4] = {x, y, z, w};
        material->SetVector(ShaderLab_Property(name).index, value);
    }

    // What the shell answers the device: 3 the ES 3.0 level, 4 the ES 3.1 one.
    int m_SelectedAPI = 3;
    std::unique_ptr<HeadlessGLESTestDevice> m_GLES;
    GfxDeviceGLES* m_Device = nullptr;
    std::vector<Object*> m_Objects;
    GlobalShaderState m_Context{kMemShader};
};
// The device at the ES 3.1 level, which the scatter path's bokeh needs.
class EffectShadersES31GLTest : public EffectShadersGLTest
{
protected:
    EffectShadersES31GLTest() { m_SelectedAPI = 4; }
};
} // namespace

// The player's level stays ES 3.0 (shader level below 50, no compute); the
// ES 3.1 level is had by asking for it and brings compute-level support.
TEST_F(EffectShadersGLTest, TheDeviceRunsAtTheES30LevelUnlessAskedForES31)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(caps.gles.level, kContextLevelES30);
    EXPECT_LT(ShaderLevelFromRequirements(caps.shaderCaps), 50);
    EXPECT_EQ(caps.shaderCaps & (1u << 14), 0u);
    EXPECT_EQ(caps.maxRandomWriteTargets, 0);
}

TEST_F(EffectShadersES31GLTest, TheES31LevelReportsComputeLevelSupport)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(caps.gles.level, kContextLevelES31);
    EXPECT_EQ(caps.apiMajorVersion, 3);
    EXPECT_GE(caps.apiMinorVersion, 1);
    EXPECT_GE(ShaderLevelFromRequirements(caps.shaderCaps), 50);
    EXPECT_NE(caps.shaderCaps & (1u << 14), 0u);
    EXPECT_GE(caps.maxRandomWriteTargets, 2);
}

// The lens blur's bokeh over a 4 x 4 source: the one bright pixel with a
// full circle of confusion that stands out of its blurred surroundings is
// appended as a point with its position, colour, circle and luminance, and
// takes the blurred colour; a pixel in focus, one hardly above the blur and
// the dim ones are not appended. Its drawing passes compile and link.
TEST_F(EffectShadersES31GLTest, TheBokehAppendsTheBrightDefocusedPixels)
{
    Material* bokeh = EffectMaterial("Hidden/ImageEffects/DepthOfFieldLensBlurBokeh");
    ASSERT_NE(bokeh, nullptr);
    EXPECT_EQ(bokeh->GetPassCount(), 3);
    std::vector<ColorRGBA32> texels(kEffectSize * kEffectSize, ColorRGBA32(20, 20, 20, 255));
    texels[5] = ColorRGBA32(250, 250, 250, 255);  // (1, 1)
    texels[10] = ColorRGBA32(250, 250, 250, 0);   // (2, 2): in focus
    texels[15] = ColorRGBA32(45, 45, 45, 255);    // (3, 3): hardly above the blur
    Texture2D* source = Texels(texels);
    SetTexture(bokeh, "_BlurredColor", Uniform({40, 40, 40, 255}));
    SetFloat(bokeh, "_SpawnHeuristic", 0.0875f);
    SetVector(bokeh, "_BokehParams", 1.0f, 2.5f, 0.5f, 2.0f);

    ComputeBuffer points(kMemDefault, 16, 28, kComputeBufferAppend);
    ComputeBuffer arguments(kMemDefault, 1, 16, kComputeBufferIndirectArgs);
    ASSERT_NE(points.GetBufferHandle(), 0u);
    ASSERT_NE(arguments.GetBufferHandle(), 0u);
    points.SetCounterValue(0);
    const int32_t initial[4] = {0, 1, 0, 0};
    arguments.SetData(initial, sizeof(initial), 0);

    m_Device->SetRandomWriteTargetBuffer(1, points.GetBufferHandle());
    ExpectNear(Draw(source, bokeh, 0, nullptr, nullptr, 5), {40, 40, 40, 255});
    ExpectNear(Draw(source, bokeh, 0, nullptr, nullptr, 10), {250, 250, 250, 0});
    m_Device->ClearRandomWriteTargets();
    // Without the target a draw appends nothing more.
    Draw(source, bokeh, 0, nullptr, nullptr, 5);

    // One point a draw, copied into the draw's vertex count.
    ComputeBuffer::CopyCount(&points, &arguments, 0);
    int32_t drawn[4] = {};
    m_Device->GetComputeBufferData(arguments.GetBufferHandle(), drawn, sizeof(drawn), 0);
    EXPECT_EQ(drawn[0], 2);
    EXPECT_EQ(drawn[1], 1);
    float point[14] = {};
    m_Device->GetComputeBufferData(points.GetBufferHandle(), point, sizeof(point), 0);
    const float bright = 250.0f / 255.0f;
    const float expected[7] = {0.375f, 0.375f, bright, bright, bright, 1.0f, bright};
    for (int i = 0; i < 14; ++i)
        EXPECT_NEAR(point[i], expected[i % 7], 1e-3f) << "float " << i;
}

// The bokeh's drawing passes read the points from the material's point
// buffer: one point at the centre of pixel (1, 1) with a circle of 1 under a
// blur width of 3 is a 3 x 3 sprite, its light (250 x intensity 2.5) spread
// evenly, 250 x 2.5 / 9 = 69 added to each pixel it covers, alpha kept.
TEST_F(EffectShadersES31GLTest, TheBokehDrawsItsPointsAsSpritesFromTheMaterialsBuffer)
{
    Material* bokeh = EffectMaterial("Hidden/ImageEffects/DepthOfFieldLensBlurBokeh");
    ASSERT_NE(bokeh, nullptr);
    const float bright = 250.0f / 255.0f;
    const float point[7] = {0.375f, 0.375f, bright, bright, bright, 1.0f, bright};
    ComputeBuffer points(kMemDefault, 16, 28, kComputeBufferAppend);
    ASSERT_NE(points.GetBufferHandle(), 0u);
    points.SetData(point, sizeof(point), 0);
    bokeh->SetBuffer(ShaderLab_Property("_PointBuffer").index, int32_t(points.GetBufferHandle()));
    SetTexture(bokeh, "_BokehSprite", Uniform({255, 255, 255, 255}));
    SetVector(bokeh, "_BokehParams", 1.0f, 2.5f, 0.5f, 3.0f);
    SetVector(bokeh, "_Screen", 1.0f / kEffectSize, 1.0f / kEffectSize, 3.0f, 0.0f);

    for (int pass : {1, 2})
    {
        SCOPED_TRACE(pass);
        RenderTexture* target = Make<RenderTexture>();
        target->SetWidth(kEffectSize);
        target->SetHeight(kEffectSize);
        target->SetColorFormat(kRTFormatARGB32);
        ASSERT_TRUE(target->Create());
        ASSERT_TRUE(RenderTexture::SetActive(target, 0, -1, 0, 0));
        m_Device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 128.0f / 255.0f), 1.0f, 0);
        ASSERT_GE(bokeh->SetPass(pass, m_Context), 0);
        m_Device->DrawProceduralInstanced(kPrimitivePoints, 1, 1);
        std::vector<uint8_t> pixels(kEffectSize * kEffectSize * 4, 0);
        ASSERT_TRUE(m_Device->ReadbackImage(pixels.data(), kEffectSize * 4, 0, 0, kEffectSize, kEffectSize, 4));
        for (int y = 0; y < kEffectSize; ++y)
            for (int x = 0; x < kEffectSize; ++x)
            {
                SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
                const size_t p = size_t(y * kEffectSize + x) * 4;
                const int lit = x < 3 && y < 3 ? 69 : 0;
                ExpectNear({pixels[p], pixels[p + 1], pixels[p + 2], pixels[p + 3]}, {lit, lit, lit, 128});
            }
    }
}

TEST_F(EffectShadersGLTest, TheEffectShadersCompileWithTheirPasses)
{
    struct Case
    {
        const char* name;
        int passes;
    };
    const Case cases[] = {{"Hidden/ImageEffects/AntialiasingFxaa", 1},
                          {"Hidden/ImageEffects/BloomAndFlaresAdd", 1},
                          {"Hidden/ImageEffects/BloomAndFlaresBrightPass", 1},
                          {"Hidden/ImageEffects/BloomAndFlaresSeparableBlur", 1},
                          {"Hidden/ImageEffects/BloomAndFlaresStreak", 4},
                          {"Hidden/ImageEffects/BloomAndFlaresVignette", 1},
                          {"Hidden/ImageEffects/CameraMotionBlur", 8},
                          {"Hidden/ImageEffects/CameraMotionBlurCompute", 3},
                          {"Hidden/ImageEffects/CameraMotionBlurClear", 1},
                          {"Hidden/ImageEffects/ContrastEnhanceComposite", 1},
                          {"Hidden/ImageEffects/CreaseApply", 1},
                          {"Hidden/ImageEffects/CreaseDepth", 1},
                          {"Hidden/ImageEffects/DepthOfFieldLensBlur", 22},
                          {"Hidden/ImageEffects/EdgeDetection", 5},
                          {"Hidden/ImageEffects/Fisheye", 1},
                          {"Hidden/ImageEffects/GlobalFog", 3},
                          {"Hidden/ImageEffects/Grayscale", 1},
                          {"Hidden/ImageEffects/ScreenOverlay", 5},
                          {"Hidden/ImageEffects/SepiaTone", 1},
                          {"Hidden/ImageEffects/Twirl", 1},
                          {"Hidden/ImageEffects/Vortex", 1},
                          {"Hidden/ImageEffects/DepthOfFieldDeprecatedBlur", 5},
                          {"Hidden/ImageEffects/DepthOfFieldDeprecatedBokeh", 1},
                          {"Hidden/ImageEffects/DepthOfFieldDeprecatedFocus", 12},
                          {"Hidden/ImageEffects/SeparableBlur", 1},
                          {"Hidden/ImageEffects/MotionBlurColorAccumulation", 2},
                          {"Hidden/ImageEffects/NoiseAndScratchesMono", 1},
                          {"Hidden/ImageEffects/NoiseAndScratchesColor", 1},
                          {"Hidden/ImageEffects/NoiseAndGrain", 3},
                          {"Hidden/ImageEffects/NoiseAndGrainAnimated", 5},
                          {"Hidden/ImageEffects/AmbientObscurance", 5},
                          {"Hidden/ImageEffects/AmbientOcclusion", 5},
                          {"Hidden/ImageEffects/SunShafts", 5},
                          {"Hidden/ImageEffects/SunShaftsClear", 1},
                          {"Hidden/ImageEffects/TiltShift", 9},
                          {"Hidden/ImageEffects/Vignette", 1},
                          {"Hidden/ImageEffects/ChromaticAberration", 3},
                          {"Hidden/ImageEffects/Tonemapping", 11}};
    // (The lens blur's bokeh asks for the ES 3.1 level: its own test.)
    LogCapture log;
    for (const Case& c : cases)
    {
        Shader* shader = EffectShader(c.name);
        ASSERT_NE(shader, nullptr) << c.name;
        EXPECT_TRUE(shader->IsSupported()) << c.name;
        const ShaderLab::ParsedShader* form = shader->GetShaderLabShader();
        ASSERT_NE(form, nullptr) << c.name;
        EXPECT_EQ(int(form->GetSubShader(0).GetPassCount()), c.passes) << c.name;
    }
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(EffectShadersGLTest, TheOlderBloomsPassesDrawTheirArithmetic)
{
    LogCapture log;
    // 0.8 through threshold 0.5 rescaled by 2, masked by half the alpha 0.5:
    // (0.8 - 0.5) x 2 x (1 - 0.5 x 0.5) = 0.45.
    Texture2D* bright = Uniform({204, 102, 51, 128});
    Material* brightPass = EffectMaterial("Hidden/ImageEffects/BloomAndFlaresBrightPass");
    ASSERT_NE(brightPass, nullptr);
    SetVector(brightPass, "_Threshold", 0.5f, 2.0f, 0.0f, 0.0f);
    SetFloat(brightPass, "_AlphaMaskWeight", 0.5f);
    const float mask = 1.0f - 0.5f * (1.0f - 128.0f / 255.0f);
    const auto bytes = [](float v) { return int(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    ExpectNear(Draw(bright, brightPass, -1),
               {bytes((0.8f - 0.5f) * 2.0f * mask), 0, 0, 255});

    // A uniform image stays itself through the seven-tap blur.
    Material* blur = EffectMaterial("Hidden/ImageEffects/BloomAndFlaresSeparableBlur");
    ASSERT_NE(blur, nullptr);
    SetVector(blur, "_Offsets", 0.25f, 0.0f, 0.0f, 0.0f);
    ExpectNear(Draw(bright, blur, -1), {204, 102, 51, 128});

    // The add scales by its intensity onto what the target held (a copy of
    // 51s through the streak's pass 0).
    Material* add = EffectMaterial("Hidden/ImageEffects/BloomAndFlaresAdd");
    Material* copy = EffectMaterial("Hidden/ImageEffects/BloomAndFlaresStreak");
    ASSERT_NE(add, nullptr);
    ASSERT_NE(copy, nullptr);
    SetFloat(add, "_Intensity", 0.5f);
    ExpectNear(Draw(bright, add, -1, Uniform({51, 51, 51, 51}), copy), {102 + 51, 51 + 51, 26 + 51, 64 + 51});

    // The vignette at a corner texel's centre (uv 1/8): d = -3/4 on both
    // axes, 1 - (9/16 + 9/16) x 0.5 x amount 0.8 = 0.55.
    Material* vignette = EffectMaterial("Hidden/ImageEffects/BloomAndFlaresVignette");
    ASSERT_NE(vignette, nullptr);
    SetFloat(vignette, "_Amount", 0.8f);
    ExpectNear(Draw(bright, vignette, -1), {bytes(0.8f * 0.55f), bytes(0.4f * 0.55f), bytes(0.2f * 0.55f),
                                            bytes(128.0f / 255.0f * 0.55f)});

    // The streak's threshold pass tints what is above its threshold.
    Material* streak = EffectMaterial("Hidden/ImageEffects/BloomAndFlaresStreak");
    ASSERT_NE(streak, nullptr);
    SetVector(streak, "_Threshold", 0.3f, 2.0f, 0.0f, 0.0f);
    SetVector(streak, "_TintColor", 0.5f, 1.0f, 0.25f, 1.0f);
    ExpectNear(Draw(bright, streak, 2), {bytes(0.5f * 2.0f * 0.5f), bytes(0.1f * 2.0f), 0, 255});
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(EffectShadersGLTest, MotionBlurWithoutMotionKeepsTheImage)
{
    LogCapture log;
    Texture2D* image = Uniform({200, 100, 50, 255});
    Material* motion = EffectMaterial("Hidden/ImageEffects/CameraMotionBlur");
    ASSERT_NE(motion, nullptr);
    // The previous view-projection equal to this one: no velocity.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    motion->SetMatrix(ShaderLab_Property("_ToPrevViewProjCombined").index, identity);
    ExpectNear(Draw(image, motion, 0), {0, 0, 0, 255});
    // The camera-motion filter with no direction, and the reconstruction and
    // disc filters over an empty neighbour maximum, copy the image.
    SetVector(motion, "_BlurDirectionPixelCount", 0.0f, 0.0f, 0.0f, 0.0f);
    for (int pass : {4, 6, 7})
    {
        SCOPED_TRACE(pass);
        ExpectNear(Draw(image, motion, pass), {200, 100, 50, 255});
    }
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(EffectShadersGLTest, AntialiasingLeavesAFlatImageAsItIs)
{
    LogCapture log;
    Material* fxaa = EffectMaterial("Hidden/ImageEffects/AntialiasingFxaa");
    ASSERT_NE(fxaa, nullptr);
    ExpectNear(Draw(Uniform({90, 180, 30, 255}), fxaa, -1), {90, 180, 30, 255});
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(EffectShadersGLTest, TheComputeLevelMotionBlurTakesItsTilesFromTheRadius)
{
    LogCapture log;
    // One long velocity among short ones: a tile of 4 x 4 texels (the
    // radius) finds it from its first pixel; a tile of 1 finds only its own.
    std::vector<ColorRGBA32> texels(kEffectSize * kEffectSize, ColorRGBA32(100, 100, 0, 255));
    texels[2 * kEffectSize + 3] = ColorRGBA32(200, 40, 0, 255);
    Texture2D* velocity = Texels(texels);
    Material* compute = EffectMaterial("Hidden/ImageEffects/CameraMotionBlurCompute");
    ASSERT_NE(compute, nullptr);
    SetFloat(compute, "_MaxRadius", 4.0f);
    ExpectNear(Draw(velocity, compute, 0), {200, 40, 0, 255});
    SetFloat(compute, "_MaxRadius", 1.0f);
    ExpectNear(Draw(velocity, compute, 0), {100, 100, 0, 255});
    // The neighbour maximum of a 3 x 3 around the first pixel misses texel
    // (3, 2); the reconstruction over an empty neighbour maximum copies.
    ExpectNear(Draw(velocity, compute, 1), {100, 100, 0, 255});
    ExpectNear(Draw(Uniform({200, 100, 50, 255}), compute, 2), {200, 100, 50, 255});
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(EffectShadersGLTest, TheUnsharpMaskAndCreasesCompositeTheirInputs)
{
    LogCapture log;
    // Differences of +0.2 and -0.2 from the blurred image, less the threshold
    // 0.1 and rescaled over 0.9, added at half strength: 0.6 + 0.1 / 0.9 / 2
    // and 0.4 - 0.1 / 0.9 / 2; equal channels stay.
    Material* composite = EffectMaterial("Hidden/ImageEffects/ContrastEnhanceComposite");
    ASSERT_NE(composite, nullptr);
    SetTexture(composite, "_MainTexBlurred", Uniform({102, 153, 51, 255}));
    SetFloat(composite, "_Intensity", 0.5f);
    SetFloat(composite, "_Threshold", 0.1f);
    const auto bytes = [](float v) { return int(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    ExpectNear(Draw(Uniform({153, 102, 51, 255}), composite, -1),
               {bytes(0.6f + 0.1f / 0.9f * 0.5f), bytes(0.4f - 0.1f / 0.9f * 0.5f), 51, 255});

    // The full-size depth 0.4 + (128 / 255) / 255 behind the blurred 0.4 by
    // 0.0019685: at intensity 1 the image keeps 1 - 0.19685 of itself.
    Material* apply = EffectMaterial("Hidden/ImageEffects/CreaseApply");
    ASSERT_NE(apply, nullptr);
    SetTexture(apply, "_HrDepthTex", Uniform({102, 128, 0, 255}));
    SetTexture(apply, "_LrDepthTex", Uniform({102, 0, 0, 255}));
    SetFloat(apply, "_Intensity", 1.0f);
    const float keep = 1.0f - (128.0f / 255.0f / 255.0f) * 100.0f;
    ExpectNear(Draw(Uniform({200, 100, 0, 255}), apply, -1),
               {bytes(200.0f / 255.0f * keep), bytes(100.0f / 255.0f * keep), 0, bytes(keep)});
    // A depth in front of its surroundings is no crease.
    SetTexture(apply, "_HrDepthTex", Uniform({100, 0, 0, 255}));
    ExpectNear(Draw(Uniform({200, 100, 0, 255}), apply, -1), {200, 100, 0, 255});
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(EffectShadersGLTest, TheLensBlurMixesByTheCircleOfConfusionInAlpha)
{
    LogCapture log;
    Material* dof = EffectMaterial("Hidden/ImageEffects/DepthOfFieldLensBlur");
    ASSERT_NE(dof, nullptr);
    SetTexture(dof, "_LowRez", Uniform({0, 0, 200, 255}));
    SetTexture(dof, "_FgOverlap", Uniform({0, 0, 0, 0}));
    const auto mixed = [](int sharp, int low, float t) { return int(std::lround(sharp + (low - sharp) * t)); };
    // The compositions take the sharp image where the circle is 0, the low
    // resolution one where it is 1, and mix in between (alpha kept).
    for (int pass : {12, 18, 9})
    {
        SCOPED_TRACE(pass);
        ExpectNear(Draw(Uniform({200, 100, 50, 0}), dof, pass), {200, 100, 50, 0});
        ExpectNear(Draw(Uniform({200, 100, 50, 255}), dof, pass), {0, 0, 200, 255});
        const float t = 128.0f / 255.0f;
        ExpectNear(Draw(Uniform({200, 100, 50, 128}), dof, pass),
                   {mixed(200, 0, t), mixed(100, 0, t), mixed(50, 200, t), 128});
    }
    // In the scatter path's composition a foreground overlap larger than the
    // pixel's own circle wins.
    SetTexture(dof, "_FgOverlap", Uniform({0, 0, 0, 255}));
    ExpectNear(Draw(Uniform({200, 100, 50, 0}), dof, 9), {0, 0, 200, 0});
    ExpectNear(Draw(Uniform({200, 100, 50, 0}), dof, 12), {200, 100, 50, 0});

    // Disc and line blurs and the downsample keep a uniform image; the focus
    // display shows a sharp image as it is and a blurred one half red.
    SetVector(dof, "_Offsets", 0.0f, 2.0f, 0.1f, 2.0f);
    for (int pass : {11, 17, 5, 19, 6})
    {
        SCOPED_TRACE(pass);
        ExpectNear(Draw(Uniform({200, 100, 50, 255}), dof, pass), {200, 100, 50, 255});
    }
    ExpectNear(Draw(Uniform({200, 100, 50, 0}), dof, 16), {200, 100, 50, 255});
    ExpectNear(Draw(Uniform({200, 100, 50, 255}), dof, 16), {mixed(200, 255, 0.5f), 50, 25, 255});
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(EffectShadersGLTest, TheOlderDepthOfFieldComposesByTheCircleInAlpha)
{
    LogCapture log;
    Material* focus = EffectMaterial("Hidden/ImageEffects/DepthOfFieldDeprecatedFocus");
    Material* blur = EffectMaterial("Hidden/ImageEffects/DepthOfFieldDeprecatedBlur");
    ASSERT_NE(focus, nullptr);
    ASSERT_NE(blur, nullptr);
    Texture2D* low = Uniform({0, 0, 200, 0});
    SetTexture(focus, "_TapLowBackground", low);
    SetTexture(focus, "_TapLowForeground", low);
    // The background composition takes the blur by the pixel's circle; the
    // foreground's by the wider of its own and the blurred circle.
    ExpectNear(Draw(Uniform({200, 100, 50, 0}), focus, 0), {200, 100, 50, 0});
    ExpectNear(Draw(Uniform({200, 100, 50, 255}), focus, 0), {0, 0, 200, 255});
    ExpectNear(Draw(Uniform({200, 100, 50, 255}), focus, 4), {0, 0, 200, 255});
    SetTexture(focus, "_TapLowForeground", Uniform({0, 0, 200, 255}));
    ExpectNear(Draw(Uniform({200, 100, 50, 0}), focus, 4), {0, 0, 200, 0});
    ExpectNear(Draw(Uniform({200, 100, 50, 128}), focus, 6), {200, 100, 50, 128});

    // Bokeh points: a flat image stands out from nothing; with a contrast
    // threshold below 0 a bright out-of-focus pixel is kept, a dark one not.
    SetVector(focus, "_ThresholdParams", 0.1f, 0.55f, 0.95f, 0.0f);
    ExpectNear(Draw(Uniform({230, 230, 230, 255}), focus, 11), {0, 0, 0, 0});
    SetVector(focus, "_ThresholdParams", -1.0f, 0.55f, 0.95f, 0.0f);
    ExpectNear(Draw(Uniform({230, 230, 230, 255}), focus, 11), {230, 230, 230, 255});
    ExpectNear(Draw(Uniform({50, 50, 50, 255}), focus, 11), {0, 0, 0, 0});

    // The defocus mix: a medium circle of 0 keeps the medium blur, of 1 the
    // low one; a flat image stays itself through the weighted blurs.
    SetTexture(blur, "_TapLow", Uniform({0, 0, 200, 255}));
    SetTexture(blur, "_TapMedium", Uniform({200, 100, 50, 0}));
    ExpectNear(Draw(Uniform({0, 0, 0, 0}), blur, 3), {200, 100, 50, 0});
    SetTexture(blur, "_TapMedium", Uniform({200, 100, 50, 255}));
    ExpectNear(Draw(Uniform({0, 0, 0, 0}), blur, 3), {0, 0, 200, 255});
    SetVector(blur, "_Offsets", 0.0f, 0.25f, 0.0f, 0.0f);
    SetTexture(blur, "_TapHigh", Uniform({0, 0, 0, 0}));
    for (int pass : {0, 1, 4})
    {
        SCOPED_TRACE(pass);
        ExpectNear(Draw(Uniform({200, 100, 50, 128}), blur, pass), {200, 100, 50, 128});
    }
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(EffectShadersGLTest, TheDisplacementsMoveTheirSamplesAsWorkedOutByHand)
{
    LogCapture log;
    // Sixteen texels told apart by red (x) and green (y).
    std::vector<ColorRGBA32> texels;
    for (int y = 0; y < kEffectSize; ++y)
        for (int x = 0; x < kEffectSize; ++x)
            texels.push_back(ColorRGBA32(uint8_t(40 + 60 * x), uint8_t(40 + 60 * y), 0, 255));
    Texture2D* grid = Texels(texels);

    // The twirl at pixel 0 (uv 1/8) about the centre with radius 1: the
    // offset (-0.375, -0.375) lies 0.53033 out; turned 90 degrees it is
    // (0.375, -0.375); mixed back by 0.53033 it is (-0.022748, -0.375), so
    // the sample at (0.477, 0.125) is texel (1, 0).
    Material* twirl = EffectMaterial("Hidden/ImageEffects/Twirl");
    ASSERT_NE(twirl, nullptr);
    SetVector(twirl, "_CenterRadius", 0.5f, 0.5f, 1.0f, 1.0f);
    const float quarterTurn[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    SetMatrix(twirl, "_RotationMatrix", quarterTurn);
    ExpectNear(Draw(grid, twirl, -1), {100, 40, 0, 255});
    // The identity leaves it where it is; so does a radius it lies outside.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    SetMatrix(twirl, "_RotationMatrix", identity);
    ExpectNear(Draw(grid, twirl, -1), {40, 40, 0, 255});
    SetMatrix(twirl, "_RotationMatrix", quarterTurn);
    SetVector(twirl, "_CenterRadius", 0.5f, 0.5f, 0.5f, 0.5f);
    ExpectNear(Draw(grid, twirl, -1), {40, 40, 0, 255});

    // The vortex at pixel 0 with angle pi / 2: (1 - 0.53033)^2 x pi / 2 =
    // 0.3465 radians turns (-0.375, -0.375) to (-0.22537, -0.48007), the
    // sample at (0.2746, 0.0199): texel (1, 0).
    Material* vortex = EffectMaterial("Hidden/ImageEffects/Vortex");
    ASSERT_NE(vortex, nullptr);
    SetVector(vortex, "_CenterRadius", 0.5f, 0.5f, 1.0f, 1.0f);
    SetFloat(vortex, "_Angle", 0.0f);
    ExpectNear(Draw(grid, vortex, -1), {40, 40, 0, 255});
    SetFloat(vortex, "_Angle", 1.5707963f);
    ExpectNear(Draw(grid, vortex, -1), {100, 40, 0, 255});

    // The fisheye at pixel 0: coords (-0.75, -0.75), square length 1.125,
    // intensity 0.2: the offset (-0.16875, -0.16875) reads from (0.29375,
    // 0.29375), texel (1, 1).
    Material* fisheye = EffectMaterial("Hidden/ImageEffects/Fisheye");
    ASSERT_NE(fisheye, nullptr);
    SetVector(fisheye, "_Intensity", 0.2f, 0.2f, 0.2f, 0.2f);
    ExpectNear(Draw(grid, fisheye, -1), {100, 100, 0, 255});
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(EffectShadersGLTest, EdgesFadeAndDarkenAndFogMixByTheSceneFog)
{
    LogCapture log;
    // A flat image has no colour edges: faded half-way to the background.
    Material* edges = EffectMaterial("Hidden/ImageEffects/EdgeDetection");
    ASSERT_NE(edges, nullptr);
    SetVector(edges, "_BgColor", 1.0f, 1.0f, 1.0f, 1.0f);
    SetFloat(edges, "_BgFade", 0.5f);
    ExpectNear(Draw(Uniform({100, 50, 0, 255}), edges, 4), {178, 153, 128, 255});
    // A white column beside black ones is an edge at full strength.
    std::vector<ColorRGBA32> column(kEffectSize * kEffectSize, ColorRGBA32(0, 0, 0, 255));
    for (int y = 0; y < kEffectSize; ++y)
        column[size_t(y * kEffectSize + 1)] = ColorRGBA32(255, 255, 255, 255);
    SetFloat(edges, "_BgFade", 0.0f);
    SetFloat(edges, "_Threshold", 0.0f);
    ExpectNear(Draw(Texels(column), edges, 4), {0, 0, 0, 255});

    // Fog: every ray (0, 0, 100), linear depth 0.5 (a depth texture of any
    // value through _ZBufferParams (0, 2)), linear fog from 0 to 100: half
    // the fog colour at distance 50.
    Material* fog = EffectMaterial("Hidden/ImageEffects/GlobalFog");
    ASSERT_NE(fog, nullptr);
    const float rays[16] = {0, 0, 0, 0, 0, 0, 0, 0, 100, 100, 100, 100, 0, 0, 0, 0};
    SetMatrix(fog, "_FrustumCornersWS", rays);
    SetTexture(fog, "_CameraDepthTexture", Uniform({128, 0, 0, 255}));
    SetVector(fog, "_ZBufferParams", 0.0f, 2.0f, 0.0f, 0.0f);
    SetVector(fog, "_SceneFogParams", 0.0f, 0.0f, -0.01f, 1.0f);
    SetVector(fog, "_SceneFogMode", 1.0f, 0.0f, 0.0f, 0.0f);
    SetVector(fog, "_DistanceParams", 0.0f, 1.0f, 0.0f, 0.0f);
    SetVector(fog, "dorod_FogColor", 0.0f, 0.0f, 200.0f / 255.0f, 1.0f);
    ExpectNear(Draw(Uniform({200, 100, 0, 255}), fog, 1), {100, 50, 100, 255});
    // Exponential fog of density 0.02 and its square at distance 50 both
    // keep exp(-1) of the image.
    const float density = 0.02f;
    const float keep = std::exp(-1.0f);
    for (float mode : {2.0f, 3.0f})
    {
        SCOPED_TRACE(mode);
        SetVector(fog, "_SceneFogParams", density * 1.2011224f, density * 1.442695f, 0.0f, 0.0f);
        SetVector(fog, "_SceneFogMode", mode, 0.0f, 0.0f, 0.0f);
        ExpectNear(Draw(Uniform({200, 100, 0, 255}), fog, 1),
                   {int(std::lround(200 * keep)), int(std::lround(100 * keep)), int(std::lround(200 * (1 - keep))), 255});
    }
    // No fog mode keeps the image.
    SetVector(fog, "_SceneFogMode", 0.0f, 0.0f, 0.0f, 0.0f);
    ExpectNear(Draw(Uniform({200, 100, 0, 255}), fog, 1), {200, 100, 0, 255});
    // Height fog only, the camera and the point above the fog's top: none.
    SetVector(fog, "_CameraWS", 0.0f, 5.0f, 0.0f, 0.0f);
    SetVector(fog, "_HeightParams", 1.0f, 4.0f, 0.0f, 1.0f);
    ExpectNear(Draw(Uniform({200, 100, 0, 255}), fog, 2), {200, 100, 0, 255});
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(EffectShadersGLTest, GrayscaleSepiaAndTheOverlayTintAsWorkedOutByHand)
{
    LogCapture log;
    const auto bytes = [](float v) { return int(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    // (0.8, 0.4, 0.2): luminance 0.299 x 0.8 + 0.587 x 0.4 + 0.114 x 0.2 =
    // 0.4944, less the offset 0.1 = 0.3944, on a white ramp.
    Texture2D* pixel = Uniform({204, 102, 51, 255});
    Material* gray = EffectMaterial("Hidden/ImageEffects/Grayscale");
    ASSERT_NE(gray, nullptr);
    SetTexture(gray, "_RampTex", Uniform({255, 255, 255, 255}));
    SetFloat(gray, "_RampOffset", -0.1f);
    const int l = bytes(0.4944f - 0.1f);
    ExpectNear(Draw(pixel, gray, -1), {l, l, l, 255});
    // A ramp of (1, 0.5, 0.25) tints it.
    SetTexture(gray, "_RampTex", Uniform({255, 128, 64, 255}));
    ExpectNear(Draw(pixel, gray, -1), {l, bytes(0.3944f * 128.0f / 255.0f), bytes(0.3944f * 64.0f / 255.0f), 255});

    // Sepia of (0.8, 0.4, 0.2): 0.3144 + 0.3076 + 0.0378 = 0.6598 red,
    // 0.2792 + 0.2744 + 0.0336 = 0.5872 green, 0.2176 + 0.2136 + 0.0262 =
    // 0.4574 blue.
    Material* sepia = EffectMaterial("Hidden/ImageEffects/SepiaTone");
    ASSERT_NE(sepia, nullptr);
    ExpectNear(Draw(pixel, sepia, -1), {bytes(0.6598f), bytes(0.5872f), bytes(0.4574f), 255});

    // The overlay of (0.2, 0.6, 1) at intensity 1 over (0.8, 0.4, 0.2).
    Material* overlay = EffectMaterial("Hidden/ImageEffects/ScreenOverlay");
    ASSERT_NE(overlay, nullptr);
    SetTexture(overlay, "_Overlay", Uniform({51, 153, 255, 128}));
    SetVector(overlay, "_UV_Transform", 1.0f, 0.0f, 0.0f, 1.0f);
    SetFloat(overlay, "_Intensity", 1.0f);
    struct Mode
    {
        int pass;
        std::array<float, 3> rgb;
    } modes[] = {
        {0, {1.0f, 1.0f, 1.0f}},                                      // added, clamped
        {1, {1.0f - 0.2f * 0.8f, 1.0f - 0.6f * 0.4f, 1.0f}},           // screen
        {2, {0.16f, 0.24f, 0.2f}},                                     // multiplied
        {3, {1.0f - 2.0f * 0.2f * 0.8f, 2.0f * 0.4f * 0.6f, 0.4f}},    // overlay: screen above half
        {4, {0.8f + (0.2f - 0.8f) * 0.502f, 0.4f + 0.2f * 0.502f, 0.2f + 0.8f * 0.502f}},  // by alpha
    };
    for (const Mode& m : modes)
    {
        SCOPED_TRACE(m.pass);
        ExpectNear(Draw(pixel, overlay, m.pass), {bytes(m.rgb[0]), bytes(m.rgb[1]), bytes(m.rgb[2]), 255});
    }
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;

    // A mode past the last pass is reported and draws nothing.
    ExpectNear(Draw(pixel, overlay, 7, Uniform({10, 20, 30, 255}), sepia), {
        bytes(std::fmin(1.0f, (10 * 0.393f + 20 * 0.769f + 30 * 0.189f) / 255.0f)),
        bytes((10 * 0.349f + 20 * 0.686f + 30 * 0.168f) / 255.0f), bytes((10 * 0.272f + 20 * 0.534f + 30 * 0.131f) / 255.0f),
        255});
    EXPECT_EQ(log.Count(LogType_Error, "Invalid pass number (7) for Graphics.Blit (Material "
                                       "\"Hidden/ImageEffects/ScreenOverlay\" with 5 passes)"),
              1u);
}

TEST_F(EffectShadersGLTest, TheDepthPassesReadTheDepthAsWorkedOutByHand)
{
    LogCapture log;
    Material* copy = EffectMaterial("Hidden/ImageEffects/BloomAndFlaresStreak");
    ASSERT_NE(copy, nullptr);
    Texture2D* image = Uniform({200, 100, 50, 255});
    // _ZBufferParams (0, 1 / 0.3): every depth reads as linear 0.3.
    Texture2D* depth = Uniform({128, 0, 0, 255});
    const float depth03 = 1.0f / 0.3f;

    // Crease shading's copy: 0.3 as 76 / 255 in red, the rest (0.5) in green.
    Material* creaseDepth = EffectMaterial("Hidden/ImageEffects/CreaseDepth");
    ASSERT_NE(creaseDepth, nullptr);
    SetTexture(creaseDepth, "_CameraDepthTexture", depth);
    SetVector(creaseDepth, "_ZBufferParams", 0.0f, depth03, 0.0f, 0.0f);
    ExpectNear(Draw(image, creaseDepth, -1), {76, 128, 0, 255});

    // The lens blur's circle into alpha only: focal depth 0.5, size 0.1,
    // aperture term 2: 2 x (0.2 - 0.05) / 0.5 = 0.6.
    Material* lens = EffectMaterial("Hidden/ImageEffects/DepthOfFieldLensBlur");
    ASSERT_NE(lens, nullptr);
    SetTexture(lens, "_CameraDepthTexture", depth);
    SetVector(lens, "_ZBufferParams", 0.0f, depth03, 0.0f, 0.0f);
    SetVector(lens, "_CurveParams", 1.0f, 0.1f, 2.0f, 0.5f);
    ExpectNear(Draw(image, lens, 0, image, copy), {200, 100, 50, 153});

    // The older depth of field: behind the focal depth 0.1 (range 0.01) by
    // 0.19, far curve 4: 0.76 into alpha; in front of it nothing.
    Material* focus = EffectMaterial("Hidden/ImageEffects/DepthOfFieldDeprecatedFocus");
    ASSERT_NE(focus, nullptr);
    SetTexture(focus, "_CameraDepthTexture", depth);
    SetVector(focus, "_ZBufferParams", 0.0f, depth03, 0.0f, 0.0f);
    SetVector(focus, "_CurveParams", 2.0f, 4.0f, 0.01f, 0.1f);
    ExpectNear(Draw(image, focus, 3, image, copy), {200, 100, 50, 194});
    ExpectNear(Draw(image, focus, 5), {200, 100, 50, 0});

    // Edges: depth 0.5 in the two left columns and 1 in the two right ones
    // (_ZBufferParams (-1, 2) over 0 and 255). The Sobel filter of modes 2
    // and 3 finds nothing at column 0 and the step at column 1.
    std::vector<ColorRGBA32> step(kEffectSize * kEffectSize, ColorRGBA32(0, 0, 0, 255));
    for (int y = 0; y < kEffectSize; ++y)
        for (int x = 2; x < kEffectSize; ++x)
            step[size_t(y * kEffectSize + x)] = ColorRGBA32(255, 0, 0, 255);
    Material* edges = EffectMaterial("Hidden/ImageEffects/EdgeDetection");
    ASSERT_NE(edges, nullptr);
    // Clamped at the edges (1), as the camera's depth texture is.
    Texture2D* stepTexture = Texels(step);
    stepTexture->SetWrapMode(1);
    SetTexture(edges, "_CameraDepthTexture", stepTexture);
    SetVector(edges, "_ZBufferParams", -1.0f, 2.0f, 0.0f, 0.0f);
    SetVector(edges, "_Sensitivity", 1.0f, 1.0f, 1.0f, 1.0f);
    SetFloat(edges, "_SampleDistance", 1.0f);
    SetFloat(edges, "_Threshold", 0.2f);
    for (int mode : {2, 3})
    {
        SCOPED_TRACE(mode);
        ExpectNear(Draw(image, edges, mode), {200, 100, 50, 255});
        ExpectNear(Draw(image, edges, mode, nullptr, nullptr, 1), {0, 0, 0, 255});
    }
    // Modes 0 and 1 on depth and normals: the right half's normals differ.
    std::vector<ColorRGBA32> normals(kEffectSize * kEffectSize, ColorRGBA32(128, 128, 128, 0));
    for (int y = 0; y < kEffectSize; ++y)
        for (int x = 2; x < kEffectSize; ++x)
            normals[size_t(y * kEffectSize + x)] = ColorRGBA32(230, 128, 128, 0);
    Texture2D* normalsTexture = Texels(normals);
    normalsTexture->SetWrapMode(1);
    SetTexture(edges, "_CameraDepthNormalsTexture", normalsTexture);
    for (int mode : {0, 1})
    {
        SCOPED_TRACE(mode);
        ExpectNear(Draw(image, edges, mode), {200, 100, 50, 255});
        ExpectNear(Draw(image, edges, mode, nullptr, nullptr, 1), {0, 0, 0, 255});
    }
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(EffectShadersGLTest, AccumulationAndNoiseMixAsWorkedOutByHand)
{
    LogCapture log;
    const auto bytes = [](float v) { return int(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    // The frame (0.8, 0.4, 0.2, 0.5) at a quarter over an accumulation of
    // (0.2, 0.4, 0.6, 1): 0.8/4 + 0.2 x 3/4 = 0.35, 0.4, 0.2/4 + 0.6 x 3/4 =
    // 0.5, and the frame's alpha.
    Material* accumulate = EffectMaterial("Hidden/ImageEffects/MotionBlurColorAccumulation");
    Material* copy = EffectMaterial("Hidden/ImageEffects/BloomAndFlaresStreak");
    ASSERT_NE(accumulate, nullptr);
    ASSERT_NE(copy, nullptr);
    SetFloat(accumulate, "_AccumOrig", 0.25f);
    ExpectNear(Draw(Uniform({204, 102, 51, 128}), accumulate, -1, Uniform({51, 102, 153, 255}), copy),
               {bytes(0.35f), 102, bytes(0.5f), 128});

    // Grain of 191 (0.498 once centred) at 0.2 and a scratch of 128
    // (0.0039) at 0.5 over 0.4 grey; the scales and offsets only move where
    // the uniform textures are read.
    const float grain = (191.0f / 255.0f * 2.0f - 1.0f) * 0.2f;
    const float scratch = (128.0f / 255.0f * 2.0f - 1.0f) * 0.5f;
    Material* mono = EffectMaterial("Hidden/ImageEffects/NoiseAndScratchesMono");
    Material* color = EffectMaterial("Hidden/ImageEffects/NoiseAndScratchesColor");
    ASSERT_NE(mono, nullptr);
    ASSERT_NE(color, nullptr);
    for (Material* m : {mono, color})
    {
        SetTexture(m, "_GrainTex", Uniform({191, 0, 255, 255}));
        SetTexture(m, "_ScratchTex", Uniform({128, 128, 128, 255}));
        SetVector(m, "_GrainOffsetScale", 0.3f, 0.7f, 5.0f, 2.5f);
        SetVector(m, "_ScratchOffsetScale", 0.1f, 0.2f, 2.0f, 1.0f);
        SetVector(m, "_Intensity", 0.2f, 0.5f, 0.0f, 0.0f);
    }
    const int g = bytes(0.4f + grain + scratch);
    ExpectNear(Draw(Uniform({102, 102, 102, 200}), mono, -1), {g, g, g, 200});
    // In colour each channel takes its own grain: -1 and +1 once centred.
    ExpectNear(Draw(Uniform({102, 102, 102, 200}), color, -1),
               {g, bytes(0.4f - 0.2f + scratch), bytes(0.4f + 0.2f + scratch), 200});
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(EffectShadersGLTest, FilmicGrainWeighsItsStrengthByTheLuminance)
{
    LogCapture log;
    const auto bytes = [](float v) { return int(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    // Mid grey 0.2 and amounts (0.125, 0.25, 0.25) as the effect sends them
    // by default. Over 0.4 grey (luminance 0.3992): white (0.3992 - 0.2) x
    // 1.25 = 0.249, black 0, mid 0.751, strength 0.15613. Over 0.1 grey
    // (0.0998): white 0, black 1 - 0.499 = 0.501, mid 0.499, strength
    // 0.18763. The noise (191, 0, 255) centres to (0.498, -1, 1).
    const float centred[3] = {191.0f / 255.0f * 2.0f - 1.0f, -1.0f, 1.0f};
    struct Case
    {
        const char* shader;
        int pass;
        bool mono;
    } cases[] = {{"Hidden/ImageEffects/NoiseAndGrain", 0, false},
                 {"Hidden/ImageEffects/NoiseAndGrain", 1, false},
                 {"Hidden/ImageEffects/NoiseAndGrainAnimated", 0, false},
                 {"Hidden/ImageEffects/NoiseAndGrainAnimated", 1, true},
                 {"Hidden/ImageEffects/NoiseAndGrainAnimated", 4, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.shader) + " " + std::to_string(c.pass));
        Material* grain = EffectMaterial(c.shader);
        ASSERT_NE(grain, nullptr);
        SetTexture(grain, "_NoiseTex", Uniform({191, 0, 255, 255}));
        SetVector(grain, "_NoisePerChannel", 1.0f, 1.0f, 1.0f, 0.0f);
        SetVector(grain, "_MidGrey", 0.2f, 1.25f, -5.0f, 0.0f);
        SetVector(grain, "_NoiseAmount", 0.125f, 0.25f, 0.25f, 0.0f);
        SetFloat(grain, "_NoiseTime", 7.0f);
        for (const auto& [grey, strength] : {std::pair<float, float>{0.4f, 0.15613f}, {0.1f, 0.18763f}})
        {
            std::array<int, 4> expected{};
            for (int ch = 0; ch < 3; ++ch)
                expected[size_t(ch)] = bytes(grey + (c.mono ? centred[0] : centred[ch]) * strength);
            expected[3] = 200;
            const uint8_t g = uint8_t(std::lround(grey * 255.0f));
            ExpectNear(Draw(Uniform({g, g, g, 200}), grain, c.pass), expected);
        }
    }
    // The grain alone, for the soft target.
    Material* alone = EffectMaterial("Hidden/ImageEffects/NoiseAndGrainAnimated");
    ASSERT_NE(alone, nullptr);
    SetTexture(alone, "_NoiseTex", Uniform({191, 0, 255, 255}));
    ExpectNear(Draw(Uniform({0, 0, 0, 0}), alone, 2), {191, 0, 255, 255});
    ExpectNear(Draw(Uniform({0, 0, 0, 0}), alone, 3), {191, 191, 191, 255});
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(EffectShadersGLTest, AmbientObscuranceAndOcclusionLeaveAFlatSurfaceLitAndComposeByHand)
{
    LogCapture log;
    const auto bytes = [](float v) { return int(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    // A wall facing the camera at one depth (hand-made depth and
    // depth-normals textures): nothing is obscured or occluded.
    Material* sao = EffectMaterial("Hidden/ImageEffects/AmbientObscurance");
    ASSERT_NE(sao, nullptr);
    SetTexture(sao, "_CameraDepthTexture", Uniform({128, 0, 0, 255}));
    SetTexture(sao, "_Rand", Uniform({77, 77, 77, 255}));
    SetVector(sao, "_ZBufferParams", 0.0f, 0.0f, 0.0f, 0.2f);
    SetVector(sao, "_ProjInfo", -2.0f, -2.0f, 1.0f, 1.0f);
    SetFloat(sao, "_Radius", 0.5f);
    SetFloat(sao, "_Radius2", 0.25f);
    SetFloat(sao, "_Intensity", 3.0f);
    ExpectNear(Draw(Uniform({0, 0, 0, 255}), sao, 0), {255, 255, 255, 255});
    // The blur keeps a uniform obscurance; the composition multiplies it
    // in (0.5 x (0.8, 0.4, 0.2)); the upsample copies.
    SetFloat(sao, "_BlurFilterDistance", 2.0f);
    SetVector(sao, "_Axis", 1.0f, 0.0f, 0.0f, 0.0f);
    ExpectNear(Draw(Uniform({128, 128, 128, 255}), sao, 1), {128, 128, 128, 255});
    SetTexture(sao, "_AOTex", Uniform({128, 128, 128, 255}));
    const float half = 128.0f / 255.0f;
    ExpectNear(Draw(Uniform({204, 102, 51, 200}), sao, 2),
               {bytes(0.8f * half), bytes(0.4f * half), bytes(0.2f * half), 200});
    ExpectNear(Draw(Uniform({204, 102, 51, 200}), sao, 4), {204, 102, 51, 200});

    // Depth 0.5 with the normal (0, 0, 1) (.xy of 0.5) at every quality.
    Material* ssao = EffectMaterial("Hidden/ImageEffects/AmbientOcclusion");
    ASSERT_NE(ssao, nullptr);
    SetTexture(ssao, "_CameraDepthNormalsTexture", Uniform({128, 128, 128, 0}));
    SetTexture(ssao, "_RandomTexture", Uniform({200, 60, 128, 255}));
    SetVector(ssao, "_FarCorner", 1.0f, 1.0f, 100.0f, 0.0f);
    SetVector(ssao, "_NoiseScale", 1.0f, 1.0f, 0.0f, 0.0f);
    SetVector(ssao, "_Params", 0.4f, 0.01f, 1.0f, 2.0f);
    for (int pass : {0, 1, 2})
    {
        SCOPED_TRACE(pass);
        ExpectNear(Draw(Uniform({0, 0, 0, 255}), ssao, pass), {255, 255, 255, 255});
    }
    SetVector(ssao, "_TexelOffsetScale", 0.25f, 0.0f, 0.0f, 0.0f);
    SetTexture(ssao, "_SSAO", Uniform({128, 128, 128, 255}));
    ExpectNear(Draw(Uniform({0, 0, 0, 255}), ssao, 3), {128, 128, 128, 255});
    // The composition raises the occlusion to the intensity 2: x 0.252.
    ExpectNear(Draw(Uniform({204, 102, 51, 200}), ssao, 4),
               {bytes(0.8f * half * half), bytes(0.4f * half * half), bytes(0.2f * half * half), 200});
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(EffectShadersGLTest, SunShaftsTakeTheSkyByDepthAndScreenOrAddTheShafts)
{
    LogCapture log;
    const auto bytes = [](float v) { return int(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    Material* shafts = EffectMaterial("Hidden/ImageEffects/SunShafts");
    ASSERT_NE(shafts, nullptr);
    // The sun on the first texel's centre (1/8, 1/8) with the falloff 0.75:
    // (0.949, 0.8, 0.702) over the threshold (0.87, 0.74, 0.65) by 0.0788 +
    // 0.06 + 0.0518 = 0.1906, times 0.75 = 0.143. A linear depth of 1 is
    // sky (hand-made depth texture, _ZBufferParams (0, 1)); 0.5 is not.
    SetVector(shafts, "_SunPosition", 0.125f, 0.125f, 0.0f, 0.75f);
    SetVector(shafts, "_SunThreshold", 0.87f, 0.74f, 0.65f, 1.0f);
    SetTexture(shafts, "_CameraDepthTexture", Uniform({128, 0, 0, 255}));
    Texture2D* sky = Uniform({242, 204, 179, 255});
    const float over = (242.0f / 255.0f - 0.87f) + (204.0f / 255.0f - 0.74f) + (179.0f / 255.0f - 0.65f);
    const int b = bytes(over * 0.75f);
    SetVector(shafts, "_ZBufferParams", 0.0f, 1.0f, 0.0f, 0.0f);
    ExpectNear(Draw(sky, shafts, 2), {b, b, b, b});
    SetVector(shafts, "_ZBufferParams", 0.0f, 2.0f, 0.0f, 0.0f);
    ExpectNear(Draw(sky, shafts, 2), {0, 0, 0, 0});
    // From a skybox render the same, with no depth test.
    SetTexture(shafts, "_Skybox", sky);
    ExpectNear(Draw(Uniform({0, 0, 0, 255}), shafts, 3), {b, b, b, b});
    // A uniform image stays itself through the radial blur.
    SetVector(shafts, "_BlurRadius4", 0.1f, 0.1f, 0.0f, 0.0f);
    ExpectNear(Draw(Uniform({90, 60, 30, 255}), shafts, 1), {90, 60, 30, 255});
    // Shafts of 0.4 at sun colour 1.15 (0.46): screened over (0.8, 0.4, 0.2)
    // 1 - 0.2 x 0.54 = 0.892, 1 - 0.6 x 0.54 = 0.676, 1 - 0.8 x 0.54 = 0.568;
    // added 1, 0.86, 0.66.
    SetTexture(shafts, "_ColorBuffer", Uniform({102, 102, 102, 102}));
    SetVector(shafts, "_SunColor", 1.15f, 1.15f, 1.15f, 1.15f);
    const float s = 0.4f * 1.15f;
    ExpectNear(Draw(Uniform({204, 102, 51, 200}), shafts, 0),
               {bytes(1.0f - 0.2f * (1.0f - s)), bytes(1.0f - 0.6f * (1.0f - s)), bytes(1.0f - 0.8f * (1.0f - s)), 200});
    ExpectNear(Draw(Uniform({204, 102, 51, 200}), shafts, 4), {255, bytes(0.4f + s), bytes(0.2f + s), 200});
    // A sun behind the camera sends a zero colour: the image is kept.
    SetVector(shafts, "_SunColor", 0.0f, 0.0f, 0.0f, 0.0f);
    ExpectNear(Draw(Uniform({204, 102, 51, 200}), shafts, 0), {204, 102, 51, 200});
    Material* clear = EffectMaterial("Hidden/ImageEffects/SunShaftsClear");
    ASSERT_NE(clear, nullptr);
    ExpectNear(Draw(Uniform({204, 102, 51, 200}), clear, 0), {0, 0, 0, 0});
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(EffectShadersGLTest, TheVignetteDarkensTheCornersAndTiltShiftBlursAwayFromTheBand)
{
    LogCapture log;
    const auto bytes = [](float v) { return int(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    // The corner texel's centre (1/8, 1/8): c = (-3/4, -3/4), d = 9/8. An
    // intensity of 1 (the field at 0.5) divides by 1 + 9/8; a blur of 0.5
    // first mixes 9/16 of the blurred image in.
    Material* vignette = EffectMaterial("Hidden/ImageEffects/Vignette");
    ASSERT_NE(vignette, nullptr);
    SetFloat(vignette, "_Intensity", 1.0f);
    SetFloat(vignette, "_Blur", 0.0f);
    const float dark = 1.0f / (1.0f + 1.125f);
    ExpectNear(Draw(Uniform({204, 102, 51, 200}), vignette, 0),
               {bytes(0.8f * dark), bytes(0.4f * dark), bytes(0.2f * dark), 200});
    SetFloat(vignette, "_Blur", 0.5f);
    SetTexture(vignette, "_VignetteTex", Uniform({0, 204, 0, 200}));
    const float t = 0.5625f;
    ExpectNear(Draw(Uniform({204, 102, 51, 200}), vignette, 0),
               {bytes(0.8f * (1.0f - t) * dark), bytes((0.4f * (1.0f - t) + 0.8f * t) * dark),
                bytes(0.2f * (1.0f - t) * dark), 200});
    // The aberrations move samples only: a uniform image stays itself.
    Material* aberration = EffectMaterial("Hidden/ImageEffects/ChromaticAberration");
    ASSERT_NE(aberration, nullptr);
    SetFloat(aberration, "_ChromaticAberration", 4.0f);
    SetVector(aberration, "_BlurDistance", -2.5f, 2.5f, 0.0f, 0.0f);
    for (int pass : {0, 1, 2})
    {
        SCOPED_TRACE(pass);
        ExpectNear(Draw(Uniform({204, 102, 51, 200}), aberration, pass), {204, 102, 51, 200});
    }

    // Tilt shift: a uniform image through every blur; the composition at
    // v = 1/8 is 3/4 of the way to the blurred image (area 1), all of it at
    // area 2.
    Material* tilt = EffectMaterial("Hidden/ImageEffects/TiltShift");
    ASSERT_NE(tilt, nullptr);
    SetFloat(tilt, "_BlurSize", 5.0f);
    SetFloat(tilt, "_BlurArea", 1.0f);
    for (int pass = 0; pass < 6; ++pass)
    {
        SCOPED_TRACE(pass);
        ExpectNear(Draw(Uniform({204, 102, 51, 200}), tilt, pass), {204, 102, 51, 200});
    }
    SetTexture(tilt, "_Blurred", Uniform({0, 0, 255, 0}));
    ExpectNear(Draw(Uniform({204, 102, 51, 200}), tilt, 8),
               {bytes(0.8f * 0.25f), bytes(0.4f * 0.25f), bytes(0.2f * 0.25f + 0.75f), bytes(200.0f / 255.0f * 0.25f)});
    SetFloat(tilt, "_BlurArea", 2.0f);
    ExpectNear(Draw(Uniform({204, 102, 51, 200}), tilt, 8), {0, 0, 255, 0});
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(EffectShadersGLTest, TheTonemappingCurvesMapAsWorkedOutByHand)
{
    LogCapture log;
    const auto bytes = [](float v) { return int(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    Material* tone = EffectMaterial("Hidden/ImageEffects/Tonemapping");
    ASSERT_NE(tone, nullptr);
    Texture2D* pixel = Uniform({204, 102, 51, 200});
    const float c[3] = {0.8f, 0.4f, 0.2f};
    struct Curve
    {
        int pass;
        float exposure;
        float (*map)(float x, float e);
    } curves[] = {
        {8, 1.5f, [](float x, float e) { return 1.0f - std::exp(-x * e); }},  // photographic
        {6, 1.5f, [](float x, float e) { return x * e / (1.0f + x * e); }},   // Reinhard
        {7, 0.75f,
         [](float x, float e) {
             const float y = std::fmax(x * e - 0.004f, 0.0f);
             return y * (6.2f * y + 0.5f) / (y * (6.2f * y + 1.7f) + 0.06f);
         }},
    };
    for (const Curve& k : curves)
    {
        SCOPED_TRACE(k.pass);
        SetFloat(tone, "_ExposureAdjustment", k.exposure);
        ExpectNear(Draw(pixel, tone, k.pass),
                   {bytes(k.map(c[0], k.exposure)), bytes(k.map(c[1], k.exposure)), bytes(k.map(c[2], k.exposure)),
                    200});
    }
    // The adaptive operators over an adapted mean of exp(0) = 1, grey 0.4,
    // white 2: L = 0.4706, s = 0.18824, s (1 + s / 4) / (1 + s) = 0.16587,
    // so c x 0.35247; and 1 - exp(-0.4 c).
    SetTexture(tone, "_SmallTex", Uniform({0, 0, 0, 255}));
    SetVector(tone, "_HdrParams", 0.4f, 0.4f, 0.4f, 4.0f);
    const float l = 0.2126f * 0.8f + 0.7152f * 0.4f + 0.0722f * 0.2f;
    const float s = 0.4f * l;
    const float k = s * (1.0f + s / 4.0f) / (1.0f + s) / l;
    ExpectNear(Draw(pixel, tone, 0), {bytes(0.8f * k), bytes(0.4f * k), bytes(0.2f * k), 200});
    ExpectNear(Draw(pixel, tone, 10), {bytes(1.0f - std::exp(-0.32f)), bytes(1.0f - std::exp(-0.16f)),
                                       bytes(1.0f - std::exp(-0.08f)), 200});
    // The chain's first step holds the luminance in green (the log in red
    // is negative and clamps in an 8-bit target).
    ExpectNear(Draw(pixel, tone, 1), {0, bytes(l), 0, 255});
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(EffectShadersGLTest, TonemappingMapsHalfFloatValuesAboveOneIntoRange)
{
    LogCapture log;
    const auto bytes = [](float v) { return int(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    // A half-float source of (2, 1, 0.5) and (6, 3, 1.5) (both exact in
    // binary16), point filtered.
    Texture2D* hdr = Make<Texture2D>();
    ASSERT_TRUE(hdr->InitTexture(kEffectSize, kEffectSize, kTexFormatRGBAHalf, 0));
    hdr->SetFilterMode(0);
    std::vector<ColorRGBAf> texels(kEffectSize * kEffectSize, ColorRGBAf(2.0f, 1.0f, 0.5f, 1.0f));
    texels[1] = ColorRGBAf(6.0f, 3.0f, 1.5f, 1.0f);
    hdr->SetPixels(0, 0, kEffectSize, kEffectSize, int64_t(texels.size()), texels.data());
    hdr->Apply(false, false);
    Material* tone = EffectMaterial("Hidden/ImageEffects/Tonemapping");
    ASSERT_NE(tone, nullptr);
    // Photographic at exposure 1.5: 1 - exp(-3), 1 - exp(-1.5), 1 - exp(-0.75).
    SetFloat(tone, "_ExposureAdjustment", 1.5f);
    ExpectNear(Draw(hdr, tone, 8), {bytes(1.0f - std::exp(-3.0f)), bytes(1.0f - std::exp(-1.5f)),
                                    bytes(1.0f - std::exp(-0.75f)), 255});
    ExpectNear(Draw(hdr, tone, 8, nullptr, nullptr, 1),
               {bytes(1.0f - std::exp(-9.0f)), bytes(1.0f - std::exp(-4.5f)), bytes(1.0f - std::exp(-2.25f)), 255});
    // Reinhard at 1.5: 3/4, 1.5/2.5, 0.75/1.75.
    ExpectNear(Draw(hdr, tone, 6), {bytes(0.75f), bytes(0.6f), bytes(0.75f / 1.75f), 255});
    // The adaptive Reinhard over a mean of 1 (grey 0.4, white 2): L = 1.1774
    // for (2, 1, 0.5), s = 0.47096, s (1 + s / 4) / (1 + s) = 0.35786, so
    // c x 0.30394.
    SetTexture(tone, "_SmallTex", Uniform({0, 0, 0, 255}));
    SetVector(tone, "_HdrParams", 0.4f, 0.4f, 0.4f, 4.0f);
    const float l = 0.2126f * 2.0f + 0.7152f * 1.0f + 0.0722f * 0.5f;
    const float s = 0.4f * l;
    const float k = s * (1.0f + s / 4.0f) / (1.0f + s) / l;
    ExpectNear(Draw(hdr, tone, 0), {bytes(2.0f * k), bytes(1.0f * k), bytes(0.5f * k), 255});
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}
