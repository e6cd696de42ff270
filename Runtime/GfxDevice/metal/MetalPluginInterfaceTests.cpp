/*
 * Checks the plug-in table as a plug-in sees it: fetched from the registry by identifier and
 * called through its function pointers. The fixture installs a test Metal device as both the real
 * and the current device, then restores the earlier ones. One test follows a command buffer and an
 * encoder through opening and closing a pass; the other compares texture answers for a colour and
 * a depth surface.
 */
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"

#include "Runtime/GfxDevice/PluginInterfaceRegistry.h"
#include "Runtime/GfxDevice/metal/MetalDeviceTestFixture.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"

#include <gtest/gtest.h>

namespace
{
class MetalPluginInterfaceTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        // The base fixture must be set up before MakeDevice, and the old globals must be saved
        // before they are overwritten below.
        MetalDeviceTest::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
        m_PreviousReal = GetRealGfxDevice();
        m_Previous = GetGfxDevice();
        SetRealGfxDevice(m_Device);
        SetGfxDevice(m_Device);
        RegisterMetalPluginInterface();
        // The identifier is written out instead of using the header's constants, so a change to
        // those constants alone makes this lookup miss.
        m_Interface = static_cast<const MetalPluginInterface*>(GetPluginInterfaceTable()->FindInterfaceByWords(
            0x992C8EAEA95811E5ull, 0x9A62C4B5B9876117ull));
        ASSERT_NE(m_Interface, nullptr);
    }
    void TearDown() override
    {
        // Restored before the base TearDown, so the globals no longer name the test's device while
        // the base cleans up.
        SetGfxDevice(m_Previous);
        SetRealGfxDevice(m_PreviousReal);
        MetalDeviceTest::TearDown();
    }
    mtl::Ref<mtl::Texture> NewTexture(mtl::PixelFormat format)
    {
        // Adopt takes over the reference that new created, so the descriptor is freed when d goes
        // out of scope.
        mtl::Ref<mtl::TextureDescriptor> d = mtl::Ref<mtl::TextureDescriptor>::Adopt(new mtl::TextureDescriptor);
        d->pixelFormat = format;
        d->usage = mtl::kTextureUsageRenderTarget;
        return GetMetalDevice()->NewTexture(d.Get());
    }
    GfxDevice* m_PreviousReal = nullptr;
    GfxDevice* m_Previous = nullptr;
    const MetalPluginInterface* m_Interface = nullptr;
};

TEST_F(MetalPluginInterfaceTest, TheRegisteredTableAnswersTheDeviceAndItsEncoders)
{
    EXPECT_EQ(m_Interface->GetMetalBundle(), DorodGetMetalBundle());
    EXPECT_EQ(m_Interface->GetMetalDevice(), GetMetalDevice());
    MetalCommandContext& context = m_Device->GetCommandContext();
    context.AcquireCommandBuffer();
    EXPECT_EQ(m_Interface->GetCurrentCommandBuffer(), context.GetCommandBuffer());
    EXPECT_EQ(m_Interface->GetCurrentCommandEncoder(), nullptr) << "between passes";

    mtl::Ref<mtl::Texture> target = NewTexture(mtl::kPixelFormatBGRA8Unorm);
    mtl::Ref<mtl::RenderPassDescriptor> pass = mtl::Ref<mtl::RenderPassDescriptor>::Adopt(new mtl::RenderPassDescriptor);
    pass->ColorAttachment(0)->texture = target;
    mtl::RenderCommandEncoder* encoder = context.BeginRenderEncoder(pass.Get(), false);
    ASSERT_NE(encoder, nullptr);
    EXPECT_EQ(m_Interface->GetCurrentCommandEncoder(), encoder);
    m_Interface->EndCurrentCommandEncoder();
    EXPECT_EQ(m_Interface->GetCurrentCommandEncoder(), nullptr);
    // The encoder is read after its pass was closed. The table call that returned it also retained
    // and autoreleased it, which keeps it alive until the pool drains.
    EXPECT_TRUE(encoder->IsEnded());

    // Without a Metal device the device entries answer null.
    SetRealGfxDevice(nullptr);
    // Only the real device is cleared; GetGfxDevice still answers m_Device. The null results
    // therefore show that these entries ask for the real device on each call.
    EXPECT_EQ(m_Interface->GetMetalDevice(), nullptr);
    EXPECT_EQ(m_Interface->GetCurrentCommandBuffer(), nullptr);
}

TEST_F(MetalPluginInterfaceTest, SurfaceTextureQueries)
{
    mtl::Ref<mtl::Texture> main = NewTexture(mtl::kPixelFormatBGRA8Unorm);
    mtl::Ref<mtl::Texture> second = NewTexture(mtl::kPixelFormatBGRA8Unorm);
    RenderSurfaceMetal color = {};
    color.colorSurface = true;
    color.mainTexture = main.Get();
    RenderSurfaceMetalDepth depth = {};
    depth.mainTexture = main.Get();
    depth.depthFormat = 1;

    EXPECT_EQ(m_Interface->GetRenderSurfaceFromHandle(&color), &color);
    EXPECT_EQ(m_Interface->GetTextureFromRenderSurface(&color), main.Get());
    EXPECT_EQ(m_Interface->GetResolvedTextureFromRenderSurface(&color), nullptr) << "single-sampled";
    EXPECT_EQ(m_Interface->GetResolvedTextureFromRenderSurface(&depth), nullptr);
    EXPECT_EQ(m_Interface->GetStencilTextureFromRenderSurface(&depth), nullptr) << "depth format 1";

    // Only secondTexture changes between the two groups of checks. The same field answers as the
    // resolve texture of a colour surface and as the stencil texture of a depth surface, and the
    // opposite query stays null.
    color.secondTexture = second.Get();
    depth.secondTexture = second.Get();
    EXPECT_EQ(m_Interface->GetResolvedTextureFromRenderSurface(&color), second.Get());
    EXPECT_EQ(m_Interface->GetStencilTextureFromRenderSurface(&color), nullptr);
    EXPECT_EQ(m_Interface->GetStencilTextureFromRenderSurface(&depth), second.Get());
    EXPECT_EQ(m_Interface->GetResolvedTextureFromRenderSurface(&depth), nullptr);
}
} // namespace
