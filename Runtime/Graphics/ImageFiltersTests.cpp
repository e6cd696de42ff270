// Blits through materials on the recording device (passes, the pass check,
// restored state, the texture coordinates of flipped and padded sources, the
// built-in copy materials by name) and the cameras' filter lists.
#include "Runtime/Graphics/ImageFilters.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/BlitTestShaders.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/GraphicsBlitBindings.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// One record for each call of the apply hook. A pass that the hook goes on to refuse is recorded
// too, so the list counts attempts, not draws.
struct BlitAppliedPass
{
    Material* material;
    int pass;
};
// The hook is a plain function without a context argument, so its results go through globals. The
// fixture resets them, and a test that blits in stages clears them between stages.
std::vector<BlitAppliedPass> g_BlitAppliedPasses;
// The pass for which the hook reports failure. Pass indices start at 0, so -1 lets them all
// succeed.
int g_BlitFailingPass = -1;

// Stands in for the real pass application, since the test shaders have no program code. A negative
// result means the pass could not be applied; otherwise the result is the channel mask for the
// draw. The 0x11 returned here shows up in the device log as the 17 in "DrawChunk(17, 0)".
int RecordBlitPassApply(Material& material, int pass, ShaderPassContext&)
{
    g_BlitAppliedPasses.push_back({&material, pass});
    return pass == g_BlitFailingPass ? -1 : 0x11;
}

// Installs a recording device over a null one, so a test can blit and then read the calls back as
// text lines. The constructor replaces process-wide state (device, caps, apply hook, material
// cache) and the destructor puts it back or clears it, so tests do not depend on the order they
// run in.
class ImageBlitTest : public testing::Test
{
protected:
    ImageBlitTest()
    {
        StartEngineClassesForTests();
        // The caps are a global that the next lines, and some tests, overwrite. The copy must be
        // taken before the first change.
        m_SavedCaps = GetGraphicsCaps();
        std::fill(std::begin(GetGraphicsCaps().supportsRenderTextureFormat),
                  std::end(GetGraphicsCaps().supportsRenderTextureFormat), true);
        GetGraphicsCaps().npotRenderTextureSupport = 2;
        SetGfxDevice(&m_Device);
        SetBlitPassApplyFunc(&RecordBlitPassApply);
        g_BlitAppliedPasses.clear();
        g_BlitFailingPass = -1;
        // A copy material cached earlier would hide the shader lookup that the default copy tests
        // rely on.
        ClearBlitMaterialCache();
    }
    // The order matters. Whatever may still point at a test object (the script mapper slot, the
    // material cache, the active target) lets go first, then the objects are destroyed, and the
    // device is uninstalled last because it has to be there while textures and materials go away.
    ~ImageBlitTest() override
    {
        SetGameManager(kScriptMapper, nullptr);
        ClearBlitMaterialCache();
        SetBlitPassApplyFunc(nullptr);
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        // Newest first, so a material is destroyed before the shader it was made from.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // A shader with a runtime form of passCount passes (no program code:
    // the passes are applied through the recording seam above).
    Shader* MakeShader(const char* name, int passCount, bool withMainTex = false)
    {
        return MakeBlitTestShader(m_Objects, name, passCount, withMainTex);
    }
    Material* MakeMaterial(Shader* shader)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        m_Objects.push_back(material);
        return material;
    }
    // Sets only the size and format. A test that needs the texture to exist on the device
    // beforehand calls Create() itself.
    RenderTexture* MakeTexture(int width, int height, int format = kRTFormatARGB32)
    {
        RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(
            TypeOf<RenderTexture>(), TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->SetColorFormat(format);
        m_Objects.push_back(texture);
        return texture;
    }
    // Registers the two copy shaders under their built-in names.
    void RegisterCopyShaders(Shader*& copy, Shader*& copyDepth)
    {
        // Both references are filled before the registration below reads them, and the caller
        // keeps them to compare with a material's shader.
        copy = MakeShader("Hidden/BlitCopy", 1);
        copyDepth = MakeShader("Hidden/BlitCopyDepth", 1);
        RegisterBlitTestShaders(m_Objects, {{copy, "Hidden/BlitCopy"}, {copyDepth, "Hidden/BlitCopyDepth"}});
    }
    // Counts log lines by prefix, so a short prefix covers a family: "DynamicVBO" matches the
    // chunk requests, releases and draws alike. A line shorter than the prefix simply does not
    // match.
    int Count(const std::string& prefix) const
    {
        int count = 0;
        for (const std::string& line : m_Device.GetLog())
            if (line.compare(0, prefix.size(), prefix) == 0)
                ++count;
        return count;
    }
    // Like Count, but returns the matching lines in call order, for tests that check arguments or
    // sequence.
    std::vector<std::string> Lines(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_Device.GetLog())
            if (line.compare(0, prefix.size(), prefix) == 0)
                lines.push_back(line);
        return lines;
    }

    // Scale 1 and offset 0 leave the source coordinates as they are.
    const float m_Scale[2] = {1.0f, 1.0f};
    const float m_Offset[2] = {0.0f, 0.0f};
    // Must stay declared before m_Device, which is constructed around it and, members being
    // destroyed in reverse, goes away before it.
    GfxDeviceNull m_Inner;
    GfxDeviceRecording m_Device{m_Inner};
    GlobalShaderState m_Context{kMemShader};
    GraphicsCaps m_SavedCaps;
    // Every object the fixture must destroy, in creation order. The shader helpers are handed this
    // list as well.
    std::vector<Object*> m_Objects;
};

TEST_F(ImageBlitTest, AllPassesOrOneValidPassAreDrawnAndABadPassDrawsNothing)
{
    Material* material = MakeMaterial(MakeShader("Test/ThreePasses", 3));
    RenderTexture* target = MakeTexture(8, 8);

    // Pass -1 asks for all passes, in ascending order.
    BlitWithMaterial(m_Context, nullptr, target, 0, material, -1, kBlitBindDestination, -1, m_Scale, m_Offset);
    ASSERT_EQ(g_BlitAppliedPasses.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(g_BlitAppliedPasses[size_t(i)].pass, i);
    EXPECT_EQ(Count("DynamicVBO::DrawChunk"), 3);
    EXPECT_EQ(Count("ApplyShaderProperties"), 3);

    g_BlitAppliedPasses.clear();
    m_Device.ClearLog();
    BlitWithMaterial(m_Context, nullptr, target, 0, material, 1, 0, -1, m_Scale, m_Offset);
    ASSERT_EQ(g_BlitAppliedPasses.size(), 1u);
    EXPECT_EQ(g_BlitAppliedPasses[0].pass, 1);
    EXPECT_EQ(Count("DynamicVBO::DrawChunk"), 1);

    // A pass that cannot be applied is skipped; the others are drawn.
    g_BlitAppliedPasses.clear();
    m_Device.ClearLog();
    // The refused pass still reaches the hook, so three attempts are recorded but only passes 0
    // and 2 are drawn.
    g_BlitFailingPass = 1;
    BlitWithMaterial(m_Context, nullptr, target, 0, material, -1, 0, -1, m_Scale, m_Offset);
    EXPECT_EQ(g_BlitAppliedPasses.size(), 3u);
    EXPECT_EQ(Count("DynamicVBO::DrawChunk"), 2);

    g_BlitAppliedPasses.clear();
    m_Device.ClearLog();
    LogCapture log;
    // The two values just outside the accepted range: 3 is one past the last pass of a three-pass
    // shader, and -2 is one below the -1 that means all passes.
    for (int bad : {3, -2})
        BlitWithMaterial(m_Context, nullptr, target, 0, material, bad, kBlitBindDestination, -1, m_Scale, m_Offset);
    EXPECT_EQ(log.Count(LogType_Error,
                        "Invalid pass number (3) for Graphics.Blit (Material \"Test/ThreePasses\" with 3 passes)"),
              1u);
    EXPECT_EQ(log.Count(LogType_Error,
                        "Invalid pass number (-2) for Graphics.Blit (Material \"Test/ThreePasses\" with 3 passes)"),
              1u);
    EXPECT_TRUE(g_BlitAppliedPasses.empty());
    // Nothing at all reached the device.
    EXPECT_EQ(Count("Set"), 0);
    EXPECT_EQ(Count("DynamicVBO"), 0);
}

TEST_F(ImageBlitTest, MatricesAndWireframeAreRestoredAndTheQuadUsesTheBlitProjection)
{
    Material* material = MakeMaterial(MakeShader("Test/One", 1));
    Matrix4x4f world, view, projection;
    // Three different matrices, none of them the identity, so a restore that mixed them up or
    // reset them would show.
    world.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    view.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    m_Device.SetWorldMatrix(world);
    m_Device.SetViewMatrix(view);
    m_Device.SetProjectionMatrix(projection);
    m_Device.SetWireframe(true);
    // Read back what the device holds instead of comparing with the values set, so the check does
    // not depend on how the device stores a matrix.
    world = m_Device.GetWorldMatrix();
    view = m_Device.GetViewMatrix();
    projection = m_Device.GetProjectionMatrix();
    m_Device.ClearLog();

    BlitWithMaterial(m_Context, nullptr, nullptr, 0, material, -1, 0, -1, m_Scale, m_Offset);

    // A bytewise comparison: the state has to come back exactly, not merely close.
    EXPECT_EQ(std::memcmp(m_Device.GetWorldMatrix().m_Data, world.m_Data, sizeof(world.m_Data)), 0);
    EXPECT_EQ(std::memcmp(m_Device.GetViewMatrix().m_Data, view.m_Data, sizeof(view.m_Data)), 0);
    EXPECT_EQ(std::memcmp(m_Device.GetProjectionMatrix().m_Data, projection.m_Data, sizeof(projection.m_Data)), 0);
    EXPECT_TRUE(m_Device.GetWireframe());
    const std::vector<std::string> wireframe = Lines("SetWireframe");
    // Exactly two changes: off before the quad is drawn, and on again because it was on at the
    // start.
    ASSERT_EQ(wireframe.size(), 2u);
    EXPECT_EQ(wireframe[0], "SetWireframe(false)");
    EXPECT_EQ(wireframe[1], "SetWireframe(true)");
    // One quad of four position-and-uv vertices in the dynamic buffer,
    // drawn with the pass's channels.
    EXPECT_EQ(Lines("DynamicVBO::GetChunk"),
              std::vector<std::string>{"DynamicVBO::GetChunk(20, 4, 0, " + std::to_string(kPrimitiveQuads) +
                                       " -> true)"});
    EXPECT_EQ(Lines("DynamicVBO::ReleaseChunk"), std::vector<std::string>{"DynamicVBO::ReleaseChunk(4, 0)"});
    // 17 is the 0x11 returned by the apply hook, which shows that the mask of the applied pass is
    // passed on to the draw.
    EXPECT_EQ(Lines("DynamicVBO::DrawChunk"), std::vector<std::string>{"DynamicVBO::DrawChunk(17, 0)"});
    EXPECT_EQ(Count("Immediate"), 0);
}

namespace
{
// A null device whose dynamic vertex buffer never has room.
class FullVertexBufferDevice : public GfxDeviceNull
{
public:
    // Makes every chunk request fail, which is the case the blit has to get through without
    // drawing.
    DynamicVBO* CreateDynamicVBO() override { return new EmptyDynamicVBO(); }
};
} // namespace

TEST_F(ImageBlitTest, WithNoRoomInTheVertexBufferNothingIsDrawnAndTheStateIsRestored)
{
    Material* material = MakeMaterial(MakeShader("Test/Two", 2));
    FullVertexBufferDevice inner;
    // Needs its own recorder, because the fixture's m_Device is already bound to the ordinary null
    // device. It wraps inner, so inner has to be declared first.
    GfxDeviceRecording device(inner);
    SetGfxDevice(&device);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    device.SetWorldMatrix(world);
    world = device.GetWorldMatrix();
    device.ClearLog();

    BlitWithMaterial(m_Context, nullptr, nullptr, 0, material, -1, 0, -1, m_Scale, m_Offset);
    // The local device dies at the end of the test, so the fixture's device is reinstalled before
    // any check runs.
    SetGfxDevice(&m_Device);

    size_t asked = 0;
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    for (const std::string& line : device.GetLog())
        asked += line.rfind("DynamicVBO::GetChunk", 0) == 0 ? 1 : 0;
    // One request although the material has two passes: after the failure the blit does not try
    // again for the second pass.
    EXPECT_EQ(asked, 1u);
    for (const std::string& line : device.GetLog())
        EXPECT_EQ(line.find("DrawChunk"), std::string::npos) << line;
    EXPECT_EQ(std::memcmp(device.GetWorldMatrix().m_Data, world.m_Data, sizeof(world.m_Data)), 0);
}

TEST_F(ImageBlitTest, TheQuadCoversTheUnitSquareWithItsSourceFlippedOrPadded)
{
    // Position x, y, z then u, v at the corners (0,0), (0,1), (1,1), (1,0).
    using Quad = std::vector<std::array<float, 5>>;
    // Flattens the four vertices into arrays, which can be compared with == and are printed by the
    // test framework on a mismatch.
    const auto quadOf = [](const ShaderTextureSource* source) {
        BlitQuadVertex quad[4];
        MakeBlitQuad(source, quad);
        Quad result;
        for (const BlitQuadVertex& v : quad)
            result.push_back({v.position[0], v.position[1], v.position[2], v.uv[0], v.uv[1]});
        return result;
    };
    // For an unflipped, unpadded source the uv equals the x and y of the corner. A null source
    // gives the same quad.
    const Quad plain = {{0, 0, 0.1f, 0, 0}, {0, 1, 0.1f, 0, 1}, {1, 1, 0.1f, 1, 1}, {1, 0, 0.1f, 1, 0}};
    EXPECT_EQ(quadOf(nullptr), plain);

    RenderTexture* source = MakeTexture(4, 4);
    ASSERT_TRUE(source->Create());
    ShaderTextureSource info;
    source->FillShaderTextureSource(info);
    EXPECT_EQ(quadOf(&info), plain);

    // A negative texel height flips v.
    GetGraphicsCaps().usesOpenGLTextureCoords = false;
    source->SetFlippedState(true);
    ASSERT_TRUE(source->IsFlipped());
    source->FillShaderTextureSource(info);
    // Each v becomes 1 - v, so corner (0,0) now reads v 1 and corner (0,1) reads v 0. Positions
    // and u do not change.
    EXPECT_EQ(quadOf(&info),
              (Quad{{0, 0, 0.1f, 0, 1}, {0, 1, 0.1f, 0, 0}, {1, 1, 0.1f, 1, 0}, {1, 0, 0.1f, 1, 1}}));

    // A padded image: 3 x 1 of a 4 x 4 texture.
    ShaderTextureSource padded;
    padded.usageMode = 6;
    padded.dataWidth = 3;
    padded.dataHeight = 1;
    padded.gpuWidth = 4;
    padded.gpuHeight = 4;
    // Positive, so the padding is tested without a flip.
    padded.texelSizeY = 0.25f;
    // The uv stops at the edge of the data: 3/4 = 0.75 across and 1/4 = 0.25 up. The positions
    // still cover the whole unit square, so the padding is never shown.
    EXPECT_EQ(quadOf(&padded),
              (Quad{{0, 0, 0.1f, 0, 0}, {0, 1, 0.1f, 0, 0.25f}, {1, 1, 0.1f, 0.75f, 0.25f}, {1, 0, 0.1f, 0.75f, 0}}));
}

TEST_F(ImageBlitTest, TheDefaultCopyPicksItsMaterialByTheSourceFormat)
{
    RenderTexture* colour = MakeTexture(4, 4);
    RenderTexture* depth = MakeTexture(4, 4, kRTFormatDepth);
    RenderTexture* target = MakeTexture(4, 4);

    // Without the built-in shaders: the error, nothing drawn; asked again
    // on the next call.
    {
        // The scope ends the log capture before the shaders are registered.
        LogCapture log;
        ImageFilters::Blit(m_Context, colour, target, 0, m_Scale, m_Offset, false);
        EXPECT_EQ(log.Count(LogType_Error, "Unable to blit. Shader is not yet initialized!"), 1u);
        EXPECT_TRUE(g_BlitAppliedPasses.empty());
    }

    Shader* copy = nullptr;
    Shader* copyDepth = nullptr;
    RegisterCopyShaders(copy, copyDepth);
    // The colour source is blitted first, so record 0 belongs to it and record 1 to the depth
    // source.
    ImageFilters::Blit(m_Context, colour, target, 0, m_Scale, m_Offset, false);
    ImageFilters::Blit(m_Context, depth, target, 0, m_Scale, m_Offset, false);
    ASSERT_EQ(g_BlitAppliedPasses.size(), 2u);
    EXPECT_EQ(g_BlitAppliedPasses[0].material->GetShader(), copy);
    EXPECT_EQ(g_BlitAppliedPasses[1].material->GetShader(), copyDepth);
    EXPECT_EQ(g_BlitAppliedPasses[0].material->GetHideFlags(), 61);
    // The cache hands out the same material again.
    EXPECT_EQ(GetBlitMaterial(kBlitMaterialCopy), g_BlitAppliedPasses[0].material);
    // Kinds run from 0 up to this count, so the count itself and -1 are the nearest invalid
    // values. Both give null.
    EXPECT_EQ(GetBlitMaterial(kBlitMaterialKindCount), nullptr);
    EXPECT_EQ(GetBlitMaterial(-1), nullptr);

    // Source equal to destination does nothing.
    g_BlitAppliedPasses.clear();
    m_Device.ClearLog();
    ImageFilters::Blit(m_Context, target, target, 0, m_Scale, m_Offset, false);
    EXPECT_TRUE(g_BlitAppliedPasses.empty());
    EXPECT_EQ(Count("DynamicVBO"), 0);
}

TEST_F(ImageBlitTest, TheStackResolveCopiesTheIntermediateIntoTheTarget)
{
    // The camera stack resolves through a hook, so the test calls the installed function pointer
    // just as the stack would.
    auto resolve = GetCameraStackHooks().blitWithMaterial;
    ASSERT_NE(resolve, nullptr);
    Shader* copy = nullptr;
    Shader* copyDepth = nullptr;
    RegisterCopyShaders(copy, copyDepth);
    RenderTexture* intermediate = MakeTexture(8, 8);
    RenderTexture* target = MakeTexture(8, 8);
    resolve(intermediate, target);
    ASSERT_EQ(g_BlitAppliedPasses.size(), 1u);
    EXPECT_EQ(g_BlitAppliedPasses[0].material->GetShader(), copy);
    // The target stays bound after the resolve.
    EXPECT_EQ(RenderTexture::GetActive(0), target);
    EXPECT_EQ(Count("DynamicVBO::DrawChunk"), 1);
    // Nothing to resolve without an intermediate.
    resolve(nullptr, target);
    // The list was not cleared, so a size still at 1 means the second call drew nothing.
    EXPECT_EQ(g_BlitAppliedPasses.size(), 1u);
}

TEST_F(ImageBlitTest, MultiTapDrawsEveryPassWithATapPerUnitAndEmptiesMainTex)
{
    Material* material = MakeMaterial(MakeShader("Test/Blur", 2, true));
    // Width and height differ, so a tap offset divided by the wrong dimension would give a wrong
    // coordinate.
    RenderTexture* source = MakeTexture(4, 8);
    RenderTexture* target = MakeTexture(4, 8);
    const int mainTex = ShaderLab_Property("_MainTex").index;
    // Assigned beforehand so that the check for an empty slot after the blit means something.
    material->SetTexture(mainTex, source->GetInstanceID());
    const Vector2f taps[2] = {Vector2f(2.0f, 4.0f), Vector2f(-1.0f, 0.0f)};

    ImageFilters::BlitMultiTap(m_Context, source, target, 0, material, 2, taps, -1);

    EXPECT_EQ(g_BlitAppliedPasses.size(), 2u);
    EXPECT_EQ(Count("ImmediateEnd"), 2);
    EXPECT_EQ(material->GetTextureInstanceID(mainTex), kInstanceIDNone);
    const ColorRGBAf blur = material->GetColor(ShaderLab_Property("_BlurOffsets").index);
    // The colour property carries the first tap, unscaled: x in r and y in g.
    EXPECT_EQ(blur.r, 2.0f);
    EXPECT_EQ(blur.g, 4.0f);
    EXPECT_EQ(blur.a, 0.0f);
    // Tap 0 at (2/4, 4/8) from each corner, tap 1 at (-1/4, 0), per vertex.
    const std::vector<std::string> coords = Lines("ImmediateTexCoord(");
    // 2 passes of 4 vertices with 2 taps each make 16 calls, the taps of one vertex next to each
    // other.
    ASSERT_EQ(coords.size(), 16u);
    EXPECT_EQ(coords[0], "ImmediateTexCoord(0, 0.5, 0.5, 0)");
    EXPECT_EQ(coords[1], "ImmediateTexCoord(1, -0.25, 0, 0)");
    // Entry 4 is the first tap of the third vertex, at corner (1,1): 1 + 2/4 = 1.5 and 1 + 4/8 =
    // 1.5. Its second tap gives 1 - 1/4 = 0.75 and 1 + 0 = 1.
    EXPECT_EQ(coords[4], "ImmediateTexCoord(0, 1.5, 1.5, 0)");
    EXPECT_EQ(coords[5], "ImmediateTexCoord(1, 0.75, 1, 0)");
}

// One call of a filter: which filter, its input and output, and the
// output's colour format.
struct FilterCall
{
    int filter;
    RenderTexture* source;
    RenderTexture* destination;
    // Copied during the call, so the check does not depend on what happens to a temporary once it
    // is returned to the pool. -1 stands for a null destination.
    int destinationFormat;
};
std::vector<FilterCall> g_FilterCalls;
// The address of an element serves as a filter's component pointer, and its value tells the
// recorder which filter was called.
int g_FilterIds[4] = {0, 1, 2, 3};

void RecordFilterCall(void* component, RenderTexture* source, RenderTexture* destination)
{
    g_FilterCalls.push_back({*static_cast<int*>(component), source, destination,
                             destination != nullptr ? destination->GetColorFormat() : -1});
}

// Adds a pool for temporaries and the copy shaders to the blit fixture. The base constructor runs
// first, so the recording device is already installed here.
class ImageFilterChainTest : public ImageBlitTest
{
protected:
    ImageFilterChainTest()
    {
        m_PreviousPool = GetRenderBufferManagerPtr();
        SetRenderBufferManager(&m_Pool);
        g_FilterCalls.clear();
        RegisterCopyShaders(m_Copy, m_CopyDepth);
    }
    // Runs before the base destructor. The active target may be one of the pool's temporaries, so
    // it is unbound before the pool is emptied, and the earlier manager returns only after that.
    ~ImageFilterChainTest() override
    {
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        m_Pool.Cleanup();
        SetRenderBufferManager(m_PreviousPool);
    }
    static RenderImageFilter Filter(int id, bool toLDR = false)
    {
        // The component index equals the id. The last two fields are the low dynamic range flag
        // and the after-opaque flag, which is off here.
        return {&g_FilterIds[id], &RecordFilterCall, id, uint8_t(toLDR ? 1 : 0), 0};
    }

    RenderBufferPool m_Pool;
    RenderBufferManager* m_PreviousPool = nullptr;
    Shader* m_Copy = nullptr;
    Shader* m_CopyDepth = nullptr;
};

TEST_F(ImageFilterChainTest, OneFilterInPlaceDrawsIntoATemporaryThatIsCopiedBack)
{
    RenderTexture* target = MakeTexture(16, 16);
    // Source and destination are the same texture, so the filter cannot write straight to its
    // destination.
    ImageFilters::DoRender(m_Context, target, target, {Filter(0)});
    ASSERT_EQ(g_FilterCalls.size(), 1u);
    EXPECT_EQ(g_FilterCalls[0].source, target);
    RenderTexture* temporary = g_FilterCalls[0].destination;
    ASSERT_NE(temporary, nullptr);
    // Read after the chain has given the temporary back, which relies on the pool keeping returned
    // textures alive.
    EXPECT_STREQ(temporary->GetName(), "ImageEffects Temp");
    EXPECT_EQ(temporary->GetAntiAliasing(), 1);
    // The copy back with the default copy, and the temporary returned.
    ASSERT_EQ(g_BlitAppliedPasses.size(), 1u);
    EXPECT_EQ(g_BlitAppliedPasses[0].material->GetShader(), m_Copy);
    EXPECT_EQ(m_Pool.GetTakenCount(), 0u);
}

TEST_F(ImageFilterChainTest, ALowDynamicRangeFilterMidChainTurnsEveryLaterTemporaryLow)
{
    // Kept to be reinstalled, since the settings made below are destroyed together with the
    // fixture's objects.
    GraphicsSettings* saved = GetGraphicsSettings();
    GraphicsSettings& settings = *static_cast<GraphicsSettings*>(
        ObjectFactoryHelper<GraphicsSettings>::Create(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceIDAndRegister(&settings);
    m_Objects.push_back(&settings);
    // All three tiers are set, so the result does not depend on which tier is active.
    for (int tier = 0; tier < 3; ++tier)
        settings.GetTierSettingsWritable(tier).useHDR = true;
    ASSERT_TRUE(SetGameManager(kGraphicsSettingsManager, &settings));
    RenderTexture* source = MakeTexture(16, 16, 2);
    RenderTexture* destination = MakeTexture(16, 16);
    ImageFilters::DoRender(m_Context, source, destination, {Filter(0), Filter(1, true), Filter(2), Filter(3)});
    // Restored before the assertions, because a failing ASSERT leaves the test at once and would
    // keep the manager slot pointing at an object about to be destroyed.
    SetGameManager(kGraphicsSettingsManager, saved);
    ASSERT_EQ(g_FilterCalls.size(), 4u);
    // ARGBHalf while HDR lasts; then the default format, which the pool
    // resolves to ARGB32.
    const int hdrFormat = 2;
    const int ldrFormat = 0;
    EXPECT_EQ(g_FilterCalls[0].source, source);
    EXPECT_EQ(g_FilterCalls[0].destinationFormat, hdrFormat);
    // The change starts with the flagged filter's own output, not with the one after it.
    EXPECT_EQ(g_FilterCalls[1].destinationFormat, ldrFormat);
    EXPECT_EQ(g_FilterCalls[2].destinationFormat, ldrFormat);
    // The chain is linked: each filter reads what the previous one wrote. The last writes directly
    // into the destination, which is why no copy is expected below.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(g_FilterCalls[i].source, g_FilterCalls[i - 1].destination) << i;
    EXPECT_EQ(g_FilterCalls[3].destination, destination);
    EXPECT_TRUE(g_BlitAppliedPasses.empty());
    EXPECT_EQ(m_Pool.GetTakenCount(), 0u);
}

TEST_F(ImageFilterChainTest, WithoutFiltersTheSourceIsCopiedAndWithoutTemporariesTheChainStops)
{
    RenderTexture* source = MakeTexture(16, 16);
    RenderTexture* destination = MakeTexture(16, 16);
    ImageFilters::DoRender(m_Context, source, destination, {});
    EXPECT_EQ(g_BlitAppliedPasses.size(), 1u);
    g_BlitAppliedPasses.clear();
    ImageFilters::DoRender(m_Context, source, source, {});
    EXPECT_TRUE(g_BlitAppliedPasses.empty());

    // A pool that hands out nothing: no filter runs into whatever is bound;
    // the error, and the input copied to the destination.
    RenderBufferManager empty;
    SetRenderBufferManager(&empty);
    LogCapture log;
    ImageFilters::DoRender(m_Context, source, destination, {Filter(0), Filter(1)});
    // Source and destination are both null and therefore equal, so even a single filter needs a
    // temporary. The error is logged again, but there is nothing to copy.
    ImageFilters::DoRender(m_Context, nullptr, nullptr, {Filter(0)});
    SetRenderBufferManager(&m_Pool);
    EXPECT_TRUE(g_FilterCalls.empty());
    // Two errors for two calls: the first chain has two filters but stops at the first temporary
    // it cannot get.
    EXPECT_EQ(log.Count(LogType_Error, "Image effects: a temporary render texture could not be made; the remaining "
                                       "effects are skipped."),
              2u);
    // Just the copy from the first of the two failing calls; the list was cleared before them.
    EXPECT_EQ(g_BlitAppliedPasses.size(), 1u);
}

TEST_F(ImageFilterChainTest, ADeviceWithoutImageEffectsRunsNoFilterAndCopiesNothing)
{
    // Without this support the filter chain counts image effects as unavailable. The fixture
    // restores the value.
    GetGraphicsCaps().npotRenderTextureSupport = 0;
    RenderTexture* source = MakeTexture(16, 16);
    RenderTexture* destination = MakeTexture(16, 16);
    m_Device.ClearLog();
    ImageFilters::DoRender(m_Context, source, destination, {Filter(0)});
    // On a capable device an empty list still copies the source; here even that must not happen.
    ImageFilters::DoRender(m_Context, source, destination, {});
    EXPECT_TRUE(g_FilterCalls.empty());
    EXPECT_TRUE(g_BlitAppliedPasses.empty());
    EXPECT_TRUE(m_Device.GetLog().empty());
    EXPECT_EQ(m_Pool.GetTakenCount(), 0u);
}

// With no source the bound target's pixels are grabbed into the
// destination, over the whole destination without a current camera.
TEST_F(ImageBlitTest, ANullSourceGrabsTheBoundTargetIntoTheDestination)
{
    RenderTexture* destination = MakeTexture(64, 32);
    m_Device.ClearLog();
    ImageFilters::Blit(m_Context, nullptr, destination, 0, m_Scale, m_Offset, false);
    const std::vector<std::string> grabs = Lines("GrabIntoRenderTexture");
    ASSERT_EQ(grabs.size(), 1u);
    // The rectangle starts at 0, 0 and has the destination's full size, 64 by 32.
    EXPECT_NE(grabs[0].find(", 0, 0, 64, 32"), std::string::npos) << grabs[0];
    EXPECT_TRUE(g_BlitAppliedPasses.empty());
}

TEST(GraphicsBlitBindings, RegistrationAddsTheThreeNatives)
{
    RegisterInternalCalls_GraphicsBlit();
    // The names must match the registered strings exactly, since they are the lookup keys.
    for (const char* name : {"DorodEngine.Graphics::Blit", "DorodEngine.Graphics::INTERNAL_CALL_Internal_BlitMaterial",
                             "DorodEngine.Graphics::Internal_BlitMultiTap"})
        EXPECT_NE(ScriptingResolveInternalCall(name), nullptr) << name;
}

// Empty bodies, because the lists never call them here. An entry is identified by its component
// and function together, so two functions are needed to tell entries of one component apart.
void FilterA(void*, RenderTexture*, RenderTexture*) {}
void FilterB(void*, RenderTexture*, RenderTexture*) {}

TEST(ImageFilterLists, EntriesFollowComponentOrderAndReplaceTheirEqual)
{
    // Only the addresses are used, as component identities.
    int components[4] = {};
    struct Case
    {
        const char* name;
        std::vector<int> addedIndices; // component index of each addition
        std::vector<int> expected;     // component indices in list order
    };
    const Case cases[] = {
        {"in order", {0, 1, 2}, {0, 1, 2}},
        {"reversed", {2, 1, 0}, {0, 1, 2}},
        {"mixed", {1, 3, 0, 2}, {0, 1, 2, 3}},
        {"added twice", {1, 1, 0}, {0, 1}},
    };
    // Each case starts with a fresh list. The entry's order key is the component index, so
    // additions in the order 2, 1, 0 must come out as 0, 1, 2, and adding 1 twice must leave one
    // entry.
    for (const Case& c : cases)
    {
        ImageFilters filters;
        for (int index : c.addedIndices)
            filters.AddImageFilter({&components[index], &FilterA, index, 0, 0});
        std::vector<int> order;
        for (const RenderImageFilter& entry : filters.GetFinalFilters())
            order.push_back(entry.componentIndex);
        EXPECT_EQ(order, c.expected) << c.name;
        EXPECT_TRUE(filters.GetAfterOpaqueFilters().empty()) << c.name;
    }

    // Same component, another function: two entries; re-added as an
    // after-opaque filter the entry moves lists.
    ImageFilters filters;
    filters.AddImageFilter({&components[0], &FilterA, 0, 0, 0});
    filters.AddImageFilter({&components[0], &FilterB, 0, 0, 0});
    EXPECT_EQ(filters.GetFinalFilters().size(), 2u);
    // The same component and function as the first entry, now flagged after-opaque: it leaves the
    // final list, and its new low dynamic range flag replaces the old one.
    filters.AddImageFilter({&components[0], &FilterA, 0, 1, 1});
    ASSERT_EQ(filters.GetFinalFilters().size(), 1u);
    EXPECT_EQ(filters.GetFinalFilters()[0].renderFunc, &FilterB);
    ASSERT_EQ(filters.GetAfterOpaqueFilters().size(), 1u);
    EXPECT_EQ(filters.GetAfterOpaqueFilters()[0].transformsToLDR, 1);

    filters.RemoveImageFilter(&components[0], &FilterA);
    EXPECT_TRUE(filters.GetAfterOpaqueFilters().empty());
    EXPECT_EQ(filters.GetFinalFilters().size(), 1u);
    // Component 1 was never added. A matching function alone is not enough, so nothing is removed.
    filters.RemoveImageFilter(&components[1], &FilterB);
    EXPECT_EQ(filters.GetFinalFilters().size(), 1u);
    filters.RemoveImageFilter(&components[0], &FilterB);
    EXPECT_FALSE(filters.HasFilters());
}
} // namespace
