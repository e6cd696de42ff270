// Halos worked out by hand: handles after removals, culling by distance and
// layer, the fade in integer lanes, job blocks of 64, and the 21 strip
// vertices of one halo.
#include "Runtime/Camera/HaloManager.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/BlitTestShaders.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

TEST(HaloManagerTests, HandlesFollowTheLastRecordAndRemovalKeepsTheOrder)
{
    HaloManager manager;
    EXPECT_EQ(manager.AddHalo(), 1);
    EXPECT_EQ(manager.AddHalo(), 2);
    EXPECT_EQ(manager.AddHalo(), 3);
    // A removed last handle comes back.
    manager.RemoveHalo(3);
    EXPECT_EQ(manager.AddHalo(), 3);
    manager.RemoveHalo(2);
    EXPECT_EQ(manager.AddHalo(), 4);
    ASSERT_EQ(manager.GetHalos().size(), 3u);
    EXPECT_EQ(manager.GetHalos()[0].handle, 1);
    EXPECT_EQ(manager.GetHalos()[1].handle, 3);
    EXPECT_EQ(manager.GetHalos()[2].handle, 4);

    // New records: black opaque, size 1, layer mask 1; an unknown handle
    // changes nothing.
    const Halo& fresh = manager.GetHalos()[2];
    EXPECT_EQ(fresh.color, ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(fresh.size, 1.0f);
    EXPECT_EQ(fresh.layerMask, 1u);
    manager.UpdateHalo(9, nullptr, ColorRGBA32(1, 2, 3, 4), 8, 5.0f);
    manager.UpdateHalo(3, nullptr, ColorRGBA32(1, 2, 3, 4), 8, 5.0f);
    EXPECT_EQ(manager.GetHalos()[1].color, ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(manager.GetHalos()[1].layerMask, 8u);
    EXPECT_EQ(manager.GetHalos()[1].size, 5.0f);
    EXPECT_EQ(manager.GetHalos()[2].size, 1.0f);

    // Halos are drawn unless the camera renders with a replacement shader.
    CullResults results;
    EXPECT_TRUE(manager.HasHalos(results));
    results.replacementShader = reinterpret_cast<Shader*>(uintptr_t(64));
    EXPECT_FALSE(manager.HasHalos(results));
    results.replacementShader = nullptr;
    EXPECT_FALSE(HaloManager().HasHalos(results));
}

TEST(HaloManagerTests, CulledAtTheirSizeInFrontAndFadedUpToTwiceIt)
{
    // Size 2 in front of an identity camera (looking down -z).
    const struct
    {
        float z;
        bool drawn;
        ColorRGBA32 color;
    } cases[] = {
        {-1.0f, false, {}},
        {-2.0f, false, {}},
        // k = floor(255 * 1.5 - 255 + 0.5) + 1 = 129: c * 129 >> 8.
        {-3.0f, true, ColorRGBA32(100, 50, 25, 128)},
        {-4.0f, true, ColorRGBA32(200, 100, 50, 255)},
        {-40.0f, true, ColorRGBA32(200, 100, 50, 255)},
    };
    for (const auto& c : cases)
    {
        dynamic_array<Halo> halos;
        Halo halo;
        halo.size = 2.0f;
        halo.color = ColorRGBA32(200, 100, 50, 255);
        halos.push_back(halo);
        HaloJobBlock block;
        Matrix4x4f toCamera;
        toCamera.SetTranslate(Vector3f(0.0f, 0.0f, c.z));
        const int used = CullHalosIntoBlocks(halos, toCamera, ~0u, &block);
        EXPECT_EQ(used, c.drawn ? 1 : 0) << c.z;
        if (used == 1)
        {
            EXPECT_EQ(FadeHaloColor(block.halos[0].color, block.halos[0].viewPosition.z, 2.0f), c.color) << c.z;
        }
    }
    // Just inside the near edge: k = 1 leaves almost nothing.
    EXPECT_EQ(FadeHaloColor(ColorRGBA32(255, 255, 255, 255), -2.0f, 2.0f), ColorRGBA32(0, 0, 0, 0));

    // A halo on a layer the camera does not render is left out.
    dynamic_array<Halo> halos;
    Halo onLayer;
    onLayer.layerMask = 1u << 4;
    halos.push_back(onLayer);
    HaloJobBlock block;
    Matrix4x4f toCamera;
    toCamera.SetTranslate(Vector3f(0.0f, 0.0f, -10.0f));
    EXPECT_EQ(CullHalosIntoBlocks(halos, toCamera, ~(1u << 4), &block), 0);
    EXPECT_EQ(CullHalosIntoBlocks(halos, toCamera, 1u << 4, &block), 1);
}

TEST(HaloManagerTests, SixtyFiveVisibleHalosMakeTwoJobBlocks)
{
    dynamic_array<Halo> halos;
    for (int i = 0; i < 66; ++i)
    {
        Halo halo;
        halo.handle = i + 1;
        // The last one is behind the camera.
        halo.size = i == 65 ? 100.0f : 1.0f;
        halos.push_back(halo);
    }
    HaloJobBlock blocks[2];
    Matrix4x4f toCamera;
    toCamera.SetTranslate(Vector3f(0.0f, 0.0f, -10.0f));
    ASSERT_EQ(CullHalosIntoBlocks(halos, toCamera, ~0u, blocks), 2);
    EXPECT_EQ(blocks[0].count * kHaloVertexCount, 1344);
    EXPECT_EQ(blocks[1].count * kHaloVertexCount, 21);
    EXPECT_EQ(blocks[1].halos[0].handle, 65);
}

TEST(HaloManagerTests, OneHaloIsAStripOfTwentyOneVertices)
{
    Halo halo;
    halo.size = 0.5f;
    halo.viewPosition = Vector3f(1.0f, 2.0f, -10.0f);
    halo.position = halo.viewPosition;
    const ColorRGBA32 color(10, 20, 30, 40);
    HaloVertex mono[kHaloVertexCount];
    WriteHaloVertices(halo, color, false, Vector3f(0, 0, 0), mono);

    // C = (1, 2, -10 + 0.5 * 0.333); ring points at the halo's own z.
    const float cz = -10.0f + 0.1665f;
    const float expected[kHaloVertexCount][5] = {
        {1, 2, cz, 0.5f, 0.5f},       {1, 2, cz, 0.5f, 0.5f},  {0.5f, 2, -10, 0, 0.5f},   {1, 2, cz, 0.5f, 0.5f},
        {0.5f, 1.5f, -10, 0, 0},      {1, 2, cz, 0.5f, 0.5f},  {1, 1.5f, -10, 0.5f, 0},   {1, 2, cz, 0.5f, 0.5f},
        {1.5f, 1.5f, -10, 1, 0},      {1, 2, cz, 0.5f, 0.5f},  {1.5f, 2, -10, 1, 0.5f},   {1, 2, cz, 0.5f, 0.5f},
        {1.5f, 2.5f, -10, 1, 1},      {1, 2, cz, 0.5f, 0.5f},  {1, 2.5f, -10, 0.5f, 1},   {1, 2, cz, 0.5f, 0.5f},
        {0.5f, 2.5f, -10, 0, 1},      {1, 2, cz, 0.5f, 0.5f},  {0.5f, 2, -10, 0, 0.5f},   {1, 2, cz, 0.5f, 0.5f},
        {1, 2, cz, 0.5f, 0.5f}};
    for (int i = 0; i < kHaloVertexCount; ++i)
    {
        EXPECT_NEAR(mono[i].position.x, expected[i][0], 1e-6f) << i;
        EXPECT_NEAR(mono[i].position.y, expected[i][1], 1e-6f) << i;
        EXPECT_NEAR(mono[i].position.z, expected[i][2], 1e-5f) << i;
        EXPECT_EQ(mono[i].uv.x, expected[i][3]) << i;
        EXPECT_EQ(mono[i].uv.y, expected[i][4]) << i;
        EXPECT_EQ(mono[i].color, color) << i;
    }

    // In stereo the strip is built in world space facing the camera: from
    // the origin looking at the halo down -z it is the same strip.
    HaloVertex stereo[kHaloVertexCount];
    WriteHaloVertices(halo, color, true, Vector3f(1.0f, 2.0f, 0.0f), stereo);
    for (int i = 0; i < kHaloVertexCount; ++i)
    {
        EXPECT_NEAR(stereo[i].position.x, expected[i][0], 1e-5f) << i;
        EXPECT_NEAR(stereo[i].position.y, expected[i][1], 1e-5f) << i;
        EXPECT_NEAR(stereo[i].position.z, expected[i][2], 1e-5f) << i;
    }
    // Seen from the side (+x), the ring turns to face the camera.
    WriteHaloVertices(halo, color, true, Vector3f(11.0f, 2.0f, -10.0f), stereo);
    EXPECT_NEAR(stereo[0].position.x, 1.0f + 0.1665f, 1e-5f);
    EXPECT_NEAR(stereo[2].position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(std::abs(stereo[2].position.z + 10.0f), 0.5f, 1e-5f);
}

// The whole draw on the recording device: the light-halo material of the
// graphics settings, one geometry job schedule, one strip of 21 vertices a
// halo, and the view and world matrices put back afterwards.
TEST(HaloManagerTests, RenderHalosDrawsEveryVisibleHaloInOneChunk)
{
    StartEngineClassesForTests();
    GfxDeviceNull inner;
    GfxDeviceRecording device(inner);
    SetGfxDevice(&device);
    std::vector<Object*> objects;
    Shader* shader = MakeBlitTestShader(objects, "Hidden/Internal-Halo", 1);
    GraphicsSettings* saved = GetGraphicsSettings();
    GraphicsSettings& settings = *static_cast<GraphicsSettings*>(
        ObjectFactoryHelper<GraphicsSettings>::Create(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceIDAndRegister(&settings);
    objects.push_back(&settings);
    settings.GetBuiltinShaderSettingsWritable(kBuiltinShaderLightHalo).m_Mode = 1;
    settings.GetBuiltinShaderSettingsWritable(kBuiltinShaderLightHalo).m_Shader = PPtr<Shader>(shader);
    ASSERT_TRUE(SetGameManager(kGraphicsSettingsManager, &settings));
    SetBuiltinShaderPassCountFunction([](const Shader&) { return 1; });

    // No camera of an earlier test is current: its culling mask would apply.
    if (RenderManager* renderManager = GetRenderManagerPtr())
        renderManager->SetCurrentCamera(nullptr, nullptr);
    HaloManager manager;
    for (int i = 0; i < 3; ++i)
        manager.UpdateHalo(manager.AddHalo(), nullptr, ColorRGBA32(255, 255, 255, 255), ~0u, 1.0f);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    Matrix4x4f world;
    world.SetTranslate(Vector3f(4.0f, 5.0f, 6.0f));
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    Matrix4x4f toCamera;
    toCamera.SetTranslate(Vector3f(0.0f, 0.0f, -10.0f));
    device.ClearLog();
    CullResults results;
    GlobalShaderState context(kMemShader);
    manager.RenderHalos(results, context, toCamera);

    int schedules = 0;
    int draws = 0;
    for (const std::string& line : device.GetLog())
    {
        schedules += line.rfind("ScheduleDynamicVBOGeometryJobs", 0) == 0 ? 1 : 0;
        draws += line.rfind("DynamicVBO::DrawChunk", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(schedules, 1);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(std::memcmp(&device.GetViewMatrix(), &view, sizeof(view)), 0);
    EXPECT_EQ(std::memcmp(&device.GetWorldMatrix(), &world, sizeof(world)), 0);

    SetBuiltinShaderPassCountFunction(nullptr);
    SetGameManager(kGraphicsSettingsManager, saved);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        DestroySingleObject(*it);
    SetGfxDevice(nullptr);
}
