// Procedural draws of the OpenGL ES device on Mesa and the frame statistics:
// a checked procedural draw is counted once, by the checked draw, as on every
// other device, and the device's own procedural draw counts nothing.
#include "Platform/HeadlessApplication/HeadlessGLES.h"

#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/DrawMeshRoutines.h"

#include <GLES3/gl3.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
class HeadlessGLESProceduralTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareGLESTestEnvironment();
        m_SavedCaps = std::make_unique<GraphicsCaps>(GetGraphicsCaps());
        CreateTextureIdMap();
        InstallGfxDeviceFactoryGLES();
        HeadlessGLESOptions options;
        options.selectedAPI = 3;
        options.width = 16;
        options.height = 16;
        InstallHeadlessGLES(options);
        m_Device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
        SetGfxDevice(m_Device);
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        if (m_Device != nullptr)
        {
            m_Device->~GfxDeviceGLES();
            MemoryFree(m_Device, kMemGfxDevice);
        }
        RemoveGfxDeviceFactoryGLES();
        UninstallHeadlessGLES();
        SetRealGfxDevice(nullptr);
        GetGraphicsCaps() = *m_SavedCaps;
    }

    std::unique_ptr<GraphicsCaps> m_SavedCaps;
    GfxDeviceGLES* m_Device = nullptr;
};
} // namespace

TEST_F(HeadlessGLESProceduralTest, ACheckedProceduralDrawIsCountedOnce)
{
    struct Case
    {
        int vertices;
        int instances;
    };
    // Instancing support: shader capability bit 0x800.
    const bool instancing = (GetGraphicsCaps().shaderCaps & 0x800u) != 0;
    for (const Case c : {Case{6, 1}, Case{3, 4}})
    {
        if (c.instances > 1 && !instancing)
            continue;
        m_Device->GetFrameStatsRecord().ResetCounters();
        DrawProceduralChecked(kPrimitiveTriangles, c.vertices, c.instances);
        const GfxDeviceStats::DrawStats& stats = m_Device->GetFrameStatsRecord().GetDrawStats();
        const uint32_t drawn = uint32_t(c.vertices * c.instances);
        EXPECT_EQ(stats.drawCalls, 1u) << c.instances;
        EXPECT_EQ(stats.batches, 1u);
        EXPECT_EQ(stats.vertices, drawn);
        EXPECT_EQ(stats.triangles, drawn);
    }
    // The device's own draw, as the custom render textures issue it.
    m_Device->GetFrameStatsRecord().ResetCounters();
    m_Device->DrawProceduralInstanced(kPrimitiveTriangles, 6, 1);
    EXPECT_EQ(m_Device->GetFrameStatsRecord().GetDrawStats().drawCalls, 0u);
    EXPECT_EQ(m_Device->GetFrameStatsRecord().GetDrawStats().vertices, 0u);
}
