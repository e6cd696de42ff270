#include "Runtime/GfxDevice/GfxDeviceServices.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceAsyncCommand.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(GfxDeviceServices, TextureIdsStartAboveTenAndAreNeverReused)
{
    GfxDeviceNull device;
    const TextureID first = device.CreateTextureID();
    device.FreeTextureID(first);
    const TextureID second = device.CreateTextureID();
    // Ids up to 10 belong to no texture the counter made.
    EXPECT_GE(first.m_ID, 11u);
    EXPECT_EQ(second.m_ID, first.m_ID + 1);
}

TEST(GfxDeviceServices, RegisteringATextureTwiceKeepsTheSecondPointer)
{
    GfxDeviceNull device;
    CreateTextureIdMap();
    const TextureID id = device.CreateTextureID();
    int a = 0, b = 0;
    device.RegisterNativeTexture(id, &a);
    device.RegisterNativeTexture(id, &b);
    EXPECT_EQ(FindNativeTexture(id), &b);
    device.UnregisterNativeTexture(id);
    EXPECT_EQ(FindNativeTexture(id), nullptr);
    DestroyTextureIdMap();
}

// ---- Plug-in events ---------------------------------------------------------------

std::vector<std::string> g_Events;

class BracketDevice : public GfxDeviceNull
{
public:
    void BeginPluginRendering() override { g_Events.push_back("begin"); }
    void EndPluginRendering() override { g_Events.push_back("end"); }
};

void RecordIssued(int eventID)
{
    g_Events.push_back("event " + std::to_string(eventID));
}

void RecordCallback(int eventID, void* data)
{
    g_Events.push_back("callback " + std::to_string(eventID) + " " + static_cast<const char*>(data));
}

TEST(GfxDeviceServices, PluginRenderEventsNeedAMainDevice)
{
    g_Events.clear();
    BracketDevice device;
    SetPluginRenderEventIssuer(&RecordIssued);
    device.SendPluginRenderEvent(3);
    EXPECT_TRUE(g_Events.empty());
    SetGfxDevice(&device);
    device.SendPluginRenderEvent(4);
    SetGfxDevice(nullptr);
    SetPluginRenderEventIssuer(nullptr);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"event 4"}));
}

TEST(GfxDeviceServices, PluginCallbacksAreBracketedAndBlitsAreEventSix)
{
    g_Events.clear();
    BracketDevice device;
    char text[] = "data";
    device.RunPluginCallback(&RecordCallback, 9, text);
    device.InvokePluginCustomBlit(reinterpret_cast<void*>(&RecordCallback), text);
    device.RunPluginCallback(nullptr, 9, text);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"begin", "callback 9 data", "end", "callback 6 data"}));
}

// ---- Skinning ---------------------------------------------------------------------

TEST(GfxDeviceServices, SkinningKernelsCoverOneTwoAndFourBones)
{
    const uint32_t p = kSkinningChannelPosition, n = kSkinningChannelNormal, t = kSkinningChannelTangent;
    struct Case
    {
        int bones;
        uint32_t channels;
        int kernel;
    };
    const Case cases[] = {
        {1, p, 0},      {1, p | n, 1},  {1, p | t, 2},     {1, p | n | t, 3}, {2, p, 4},
        {2, p | n | t, 7}, {4, p, 8},   {4, p | n, 9},     {4, p | n | t, 11},
        // Three bones would land on the two-bone kernels, five and more past
        // the last kernel: refused.
        {3, p, -1},     {5, p, -1},     {8, p | n | t, -1}, {0, p, -1},       {-2, p, -1},
        // Colour (bit 2) or no position: no kernel.
        {1, p | 4u, -1}, {2, n, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSkinningComputeKernel(c.bones, c.channels), c.kernel) << c.bones << " " << c.channels;
}

struct SkinningLog
{
    int loads = 0;
    bool found = true;
    std::vector<std::string> calls;
};
SkinningLog g_Skinning;
int g_Shader;

void* LoadSkinningShader()
{
    ++g_Skinning.loads;
    return g_Skinning.found ? &g_Shader : nullptr;
}
void SkinningSetInt(void*, int kernel, int32_t nameId, int32_t value)
{
    g_Skinning.calls.push_back(std::string(FastPropertyName::GetName(nameId)) + "@" + std::to_string(kernel) + "=" +
                               std::to_string(value));
}
void SkinningSetBuffer(void*, int kernel, int32_t nameId, ComputeBufferID buffer)
{
    g_Skinning.calls.push_back(std::string(FastPropertyName::GetName(nameId)) + "@" + std::to_string(kernel) + "=#" +
                               std::to_string(buffer));
}
void SkinningDispatch(void*, int kernel, int x, int y, int z)
{
    g_Skinning.calls.push_back("dispatch " + std::to_string(kernel) + " " + std::to_string(x) + "x" +
                               std::to_string(y) + "x" + std::to_string(z));
}
const SkinningComputeServices kSkinningServices = {&LoadSkinningShader, &SkinningSetInt, &SkinningSetBuffer,
                                                   &SkinningDispatch};

TEST(GfxDeviceServices, SkinningBindsTheKernelAndDispatchesGroupsOfSixtyFour)
{
    g_Skinning = SkinningLog();
    SetSkinningComputeServices(&kSkinningServices);
    SkinOnGPUCompute(1, 2, 3, 4, 65, 2, kSkinningChannelPosition | kSkinningChannelNormal);
    EXPECT_EQ(g_Skinning.calls,
              (std::vector<std::string>{"g_VertCount@5=65", "g_mBones@5=#3", "g_SourceVBO@5=#1", "g_SourceSkin@5=#2",
                                        "g_MeshVertsOut@5=#4", "dispatch 5 2x1x1"}));
    g_Skinning.calls.clear();
    SkinOnGPUCompute(1, 2, 3, 4, 64, 1, kSkinningChannelPosition);
    ASSERT_FALSE(g_Skinning.calls.empty());
    EXPECT_EQ(g_Skinning.calls.back(), "dispatch 0 1x1x1");
    // The shader is loaded once.
    EXPECT_EQ(g_Skinning.loads, 1);
    SetSkinningComputeServices(nullptr);
}

TEST(GfxDeviceServices, SkinningSkipsWhatItCannotSkin)
{
    g_Skinning = SkinningLog();
    SetSkinningComputeServices(&kSkinningServices);
    LogCapture log;
    // A colour channel: nothing, silently.
    SkinOnGPUCompute(1, 2, 3, 4, 10, 1, kSkinningChannelPosition | 4u);
    // Three bones: logged and skipped.
    SkinOnGPUCompute(1, 2, 3, 4, 10, 3, kSkinningChannelPosition);
    SkinOnGPUCompute(1, 2, 3, 4, 10, 6, kSkinningChannelPosition);
    EXPECT_TRUE(g_Skinning.calls.empty());
    EXPECT_EQ(log.Count(LogType_Error, "GPU skinning: 3 bones per vertex is not supported (1, 2 or 4)"), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "GPU skinning: 6 bones per vertex is not supported (1, 2 or 4)"), 1u);

    // A shader that cannot be found is looked for again on the next call.
    g_Skinning = SkinningLog();
    SetSkinningComputeServices(&kSkinningServices);
    g_Skinning.found = false;
    SkinOnGPUCompute(1, 2, 3, 4, 10, 1, kSkinningChannelPosition);
    SkinOnGPUCompute(1, 2, 3, 4, 10, 1, kSkinningChannelPosition);
    EXPECT_EQ(g_Skinning.loads, 2);
    EXPECT_TRUE(g_Skinning.calls.empty());
    SetSkinningComputeServices(nullptr);
}

// ---- Lost context -------------------------------------------------------------------

TEST(GfxDeviceServices, ReloadRunsTexturesThenShadersThenRenderTextures)
{
    static std::vector<std::string> s_Steps;
    s_Steps.clear();
    GraphicsReloadHooks hooks;
    hooks.reloadTexturesAndMeshes = [] { s_Steps.push_back("textures and meshes"); };
    hooks.recreateRenderTextures = [] { s_Steps.push_back("render textures"); };
    SetGraphicsReloadHooks(&hooks);
    LogCapture log;
    ReloadGraphicsResources(kReloadRenderTextures | kReloadShaders | kReloadTexturesAndMeshes);
    EXPECT_EQ(s_Steps, (std::vector<std::string>{"textures and meshes", "render textures"}));
    EXPECT_EQ(log.Count(LogType_Error, "Cannot reload shaders on this platform"), 1u);
    s_Steps.clear();
    ReloadGraphicsResources(kReloadRenderTextures);
    EXPECT_EQ(s_Steps, (std::vector<std::string>{"render textures"}));
    SetGraphicsReloadHooks(nullptr);
    // Without hooks only the shader notice remains.
    ReloadGraphicsResources(kReloadRenderTextures | kReloadShaders | kReloadTexturesAndMeshes);
    EXPECT_EQ(log.Count(LogType_Error, "Cannot reload shaders on this platform"), 2u);
}

// ---- Rectangles ---------------------------------------------------------------------

TEST(GfxDeviceServices, FlipRectYKeepsTheFarEdgeAndNeverGoesNegative)
{
    struct Case
    {
        RectInt rect;
        int height;
        RectInt flipped;
    };
    const Case cases[] = {
        {{5, 10, 30, 20}, 100, {5, 70, 30, 20}},
        {{0, 0, 8, 100}, 100, {0, 0, 8, 100}},
        // Reaching past the top: starts at 0, the far edge stays at 10.
        {{0, 90, 8, 20}, 100, {0, 0, 8, 10}},
        // Wholly past the top: empty at 0.
        {{0, 120, 8, 10}, 100, {0, 0, 8, 0}},
        {{0, -10, 8, 20}, 100, {0, 90, 8, 20}},
    };
    for (const Case& c : cases)
    {
        const RectInt flipped = FlipRectY(c.rect, c.height);
        EXPECT_EQ(flipped, c.flipped) << c.rect.y << " " << c.rect.height << " -> " << flipped.y << " "
                                      << flipped.height;
    }
}
} // namespace

namespace
{
struct RecordedCommand : public GfxDeviceAsyncCommandArg
{
    RecordedCommand(MemLabel label, std::string name) : GfxDeviceAsyncCommandArg(label), name(std::move(name)) {}
    void ExecuteCompleted() override { g_Events.push_back(name + " completed"); }
    std::string name;
};

void RunCommand(GfxDeviceAsyncCommandArg* arg, GfxDevice& device)
{
    RecordedCommand& command = static_cast<RecordedCommand&>(*arg);
    g_Events.push_back(command.name + (arg->device == &device ? " on its device" : " elsewhere"));
}

TEST(GfxDeviceServices, ExecuteAsyncRunsEachArgumentThenItsCompletion)
{
    g_Events.clear();
    GfxDeviceNull device;
    RecordedCommand first(kMemTempAlloc, "forward"), second(kMemTempAlloc, "shadows");
    GfxDeviceAsyncCommandArg* args[] = {&first, nullptr, &second};
    device.ExecuteAsync(3, &RunCommand, args);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"forward on its device", "forward completed",
                                                  "shadows on its device", "shadows completed"}));
}
} // namespace
