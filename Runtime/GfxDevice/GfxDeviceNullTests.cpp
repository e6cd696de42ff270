// The null device: its injected faults (surface creation, lost state), its
// configurable capabilities, and the bytes it keeps for buffers, textures and
// surfaces, with the out-of-range requests it refuses.
#include "Runtime/GfxDevice/GfxDeviceNull.h"

#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The failure count is shared by colour and depth surfaces: a count of 2 is used up by one of
// each, so the third creation gets real pixels again.
TEST(GfxDeviceNull, InjectedSurfaceFailuresMarkTheSurfacesAndThenStop)
{
    GfxDeviceNull device;
    device.SetFailSurfaceCreation(2);
    RenderSurfaceHandle failedColor = device.CreateRenderColorSurface(TextureID(1), 16, 16, 1, 1, 0, kTexDim2D, 0);
    RenderSurfaceHandle failedDepth = device.CreateRenderDepthSurface(TextureID(1), 16, 16, 1, 1, 0, kTexDim2D, 0);
    RenderSurfaceHandle good = device.CreateRenderColorSurface(TextureID(2), 16, 16, 1, 1, 0, kTexDim2D, 0);
    // A failure is recorded in the surface, which is still handed out.
    ASSERT_TRUE(failedColor.IsValid());
    ASSERT_TRUE(failedDepth.IsValid());
    EXPECT_NE(failedColor.object->flags & kSurfaceCreateFailed, 0u);
    EXPECT_NE(failedDepth.object->flags & kSurfaceCreateFailed, 0u);
    EXPECT_EQ(GfxDeviceNull::GetSurfaceBytes(failedColor.object), nullptr);
    EXPECT_EQ(good.object->flags & kSurfaceCreateFailed, 0u);
    size_t size = 0;
    EXPECT_NE(GfxDeviceNull::GetSurfaceBytes(good.object, &size), nullptr);
    // A 16 x 16 surface at 4 bytes per pixel holds 1024 bytes; the size is written only through
    // the optional second argument.
    EXPECT_EQ(size, 16u * 16u * 4u);

    // -1: every creation fails until told otherwise.
    device.SetFailSurfaceCreation(-1);
    RenderSurfaceHandle more[3];
    for (RenderSurfaceHandle& handle : more)
    {
        // Three creations in a row show that -1 does not count down to zero the way a positive
        // count does.
        handle = device.CreateRenderColorSurface(TextureID(3), 4, 4, 1, 1, 0, kTexDim2D, 0);
        EXPECT_NE(handle.object->flags & kSurfaceCreateFailed, 0u);
    }
    device.SetFailSurfaceCreation(0);
    RenderSurfaceHandle after = device.CreateRenderColorSurface(TextureID(3), 4, 4, 1, 1, 0, kTexDim2D, 0);
    EXPECT_EQ(after.object->flags & kSurfaceCreateFailed, 0u);

    // Failed surfaces are destroyed like the good ones: a failure still leaves an object behind
    // the handle, and whoever asked for it has to give it back.
    for (RenderSurfaceHandle* handle : {&failedColor, &failedDepth, &good, &more[0], &more[1], &more[2], &after})
        device.DestroyRenderSurface(*handle);
}

TEST(GfxDeviceNull, SurfacesOfUnsupportedSizeFailCleanly)
{
    GraphicsCaps caps = GfxDeviceNull::GetDefaultCaps();
    caps.maxRenderTextureSize = 256;
    GfxDeviceNull device(&caps);
    LogCapture log;
    // Zero, negative, one past the limit of 256, and far past it. The last would need 16 x 2^30 x
    // 4 = 2^36 bytes, which no longer fits a 32-bit size, so the request has to be refused before
    // a byte count is relied on.
    const int sizes[][2] = {{0, 16}, {16, -1}, {257, 16}, {16, 1 << 30}};
    for (const auto& s : sizes)
    {
        RenderSurfaceHandle handle = device.CreateRenderColorSurface(TextureID(1), s[0], s[1], 1, 1, 0, kTexDim2D, 0);
        ASSERT_TRUE(handle.IsValid());
        EXPECT_NE(handle.object->flags & kSurfaceCreateFailed, 0u) << s[0] << "x" << s[1];
        device.DestroyRenderSurface(handle);
    }
    EXPECT_EQ(log.Count(LogType_Error, "Render surface size is not supported by the device"), 4u);
}

TEST(GfxDeviceNull, AnInvalidStateRecoversOnlyWhenToldItCan)
{
    GfxDeviceNull device;
    EXPECT_TRUE(device.IsValidState());
    device.SetInvalidState(true, false);
    EXPECT_FALSE(device.IsValidState());
    EXPECT_FALSE(device.HandleInvalidState());
    EXPECT_FALSE(device.IsValidState());
    // The second call replaces both settings at once: the device was still invalid from the first
    // round, and only the recovers argument differs now.
    device.SetInvalidState(true, true);
    EXPECT_TRUE(device.HandleInvalidState());
    EXPECT_TRUE(device.IsValidState());
}

TEST(GfxDeviceNull, CapsGivenAtCreationAreTheProcessCaps)
{
    GraphicsCaps caps = GfxDeviceNull::GetDefaultCaps();
    // Both values differ from the defaults checked at the end (4096 and false), so the test cannot
    // pass unless the given capabilities really were taken over.
    caps.maxRenderTextureSize = 1024;
    caps.usesOpenGLDepth = true;
    GfxDeviceNull device(&caps);
    EXPECT_EQ(GetGraphicsCaps().maxRenderTextureSize, 1024);
    EXPECT_TRUE(GetGraphicsCaps().usesOpenGLDepth);
    // Capabilities are process-wide, so creating a second device resets them even though the first
    // is still alive. The device created last decides what GetGraphicsCaps returns.
    GfxDeviceNull defaults;
    EXPECT_EQ(GetGraphicsCaps().maxRenderTextureSize, 4096);
    EXPECT_FALSE(GetGraphicsCaps().usesOpenGLDepth);
}

TEST(GfxDeviceNull, BuffersKeepTheirBytesAndRefuseWritesOutsideThem)
{
    GfxDeviceNull device;
    GfxBufferDesc desc;
    desc.size = 8;
    desc.target = kGfxBufferTargetIndex;
    GfxBuffer* buffer = device.CreateBuffer(desc);
    ASSERT_NE(buffer, nullptr);
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    device.UpdateBuffer(buffer, data, sizeof(data));
    EXPECT_EQ(std::memcmp(GfxDeviceNull::GetBufferBytes(*buffer).data(), data, 8), 0);

    // Offset 6 plus size 2 ends exactly at byte 8, the last range that still fits. Bytes 6 and 7
    // become 60 and 70.
    uint8_t* write = static_cast<uint8_t*>(device.BeginBufferWrite(buffer, 6, 2));
    ASSERT_NE(write, nullptr);
    write[0] = 60;
    write[1] = 70;
    device.EndBufferWrite(buffer, 2);
    EXPECT_EQ(GfxDeviceNull::GetBufferBytes(*buffer)[7], 70);

    LogCapture log;
    const uint8_t tooMuch[9] = {};
    device.UpdateBuffer(buffer, tooMuch, sizeof(tooMuch));
    // The refused data is nine zero bytes, so a partial copy would have turned this 1 into 0.
    EXPECT_EQ(GfxDeviceNull::GetBufferBytes(*buffer)[0], 1) << "a refused update leaves the bytes";
    // 7 + 2 = 9 runs one byte past the end. In the next call SIZE_MAX + 2 wraps round to 1, so a
    // check that simply added offset and size would let it through.
    EXPECT_EQ(device.BeginBufferWrite(buffer, 7, 2), nullptr);
    EXPECT_EQ(device.BeginBufferWrite(buffer, SIZE_MAX, 2), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "UpdateBuffer: more data than the buffer holds; the buffer is left unchanged"),
              1u);
    EXPECT_EQ(log.Count(LogType_Error, "BeginBufferWrite: the range lies outside the buffer"), 2u);
    device.DeleteBuffer(buffer);
    EXPECT_EQ(device.GetLiveBufferCount(), 0);
}

TEST(GfxDeviceNull, TexturesKeepTheirBytesAndSubRectanglesLandInPlace)
{
    GfxDeviceNull device;
    const TextureID texture = device.CreateTextureID();
    // A 4 x 2 texture of one byte per pixel.
    const uint8_t pixels[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    device.UploadTexture2D(texture, kTexDim2D, pixels, sizeof(pixels), 4, 2, 1, 1, 0, 0);
    ASSERT_NE(device.GetTextureBytes(texture), nullptr);
    EXPECT_EQ(device.GetTextureBytes(texture)->size(), 8u);
    EXPECT_NE(device.GetNativeTexturePointer(texture), nullptr);
    EXPECT_EQ(FindNativeTexture(texture), device.GetNativeTexturePointer(texture));

    const uint8_t patch[4] = {90, 91, 92, 93};
    // A 2 x 2 patch at x 1, y 0 in rows of four pixels: its first row lands on bytes 1 and 2, its
    // second on bytes 5 and 6. The patch rows are packed without gaps.
    device.UploadTextureSubData2D(texture, patch, sizeof(patch), 0, 1, 0, 2, 2, 1, 0);
    const uint8_t expected[8] = {0, 90, 91, 3, 4, 92, 93, 7};
    EXPECT_EQ(std::memcmp(device.GetTextureBytes(texture)->data(), expected, 8), 0);

    LogCapture log;
    // Three refusals, one message each: x 3 + width 2 = 5 exceeds the width of 4, three bytes are
    // too few for four pixels, and the last id was never uploaded.
    device.UploadTextureSubData2D(texture, patch, sizeof(patch), 0, 3, 0, 2, 2, 1, 0);
    device.UploadTextureSubData2D(texture, patch, 3, 0, 0, 0, 2, 2, 1, 0);
    device.UploadTextureSubData2D(TextureID(0x7FFFFFF0), patch, sizeof(patch), 0, 0, 0, 1, 1, 1, 0);
    EXPECT_EQ(std::memcmp(device.GetTextureBytes(texture)->data(), expected, 8), 0);
    EXPECT_EQ(log.Count(), 3u);

    device.DeleteTexture(texture);
    EXPECT_EQ(device.GetTextureBytes(texture), nullptr);
    EXPECT_EQ(FindNativeTexture(texture), nullptr);
}

TEST(GfxDeviceNull, ClearFillsTheActiveTargetAndReadBacksReturnIt)
{
    GfxDeviceNull device(nullptr, 4, 2);
    ColorRGBAf red;
    red.r = 1.0f;
    red.g = 0.0f;
    red.b = 0.5f;
    red.a = 1.0f;
    device.Clear(kGfxClearColor | kGfxClearDepth, red, 1.0f, 0);
    std::vector<uint8_t> screen(4 * 2 * 4);
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, 4, 2, screen.data()));
    for (size_t p = 0; p < 8; ++p)
    {
        EXPECT_EQ(screen[p * 4 + 0], 255);
        EXPECT_EQ(screen[p * 4 + 1], 0);
        // 0.5 x 255 = 127.5, rounded to 128; plain truncation would give 127.
        EXPECT_EQ(screen[p * 4 + 2], 128);
        EXPECT_EQ(screen[p * 4 + 3], 255);
    }
    LogCapture log;
    // Left 1 + width 4 = 5 lies outside the 4 pixel wide back buffer. The next call offers 4 bytes
    // for a row that needs 4 x 4 = 16.
    EXPECT_FALSE(device.CaptureScreenshot(1, 0, 4, 2, screen.data()));
    EXPECT_FALSE(device.ReadbackImage(screen.data(), 4, 0, 0, 4, 2, 4)) << "a stride shorter than a row";
    EXPECT_FALSE(device.ReadbackImage(screen.data(), 16, 0, 0, 4, 2, 3)) << "RGB24 pixels are 3 bytes, not 4";
    EXPECT_EQ(log.Count(), 3u);
    ASSERT_TRUE(device.ReadbackImage(screen.data(), 16, 0, 0, 4, 2, 4));
    EXPECT_EQ(screen[2], 128);
}

TEST(GfxDeviceNull, FramesAndPresentsAreCountedAndDrawsGoToTheStatistics)
{
    GfxDeviceNull device;
    device.BeginFrame();
    EXPECT_TRUE(device.IsInsideFrame());
    // Two ranges of one request: one draw call, two batches; 3 instances of
    // a strip of 5 indices (3 triangles each) plus 8 quad indices (4).
    const DrawBuffersRange ranges[2] = {{kPrimitiveTriangleStrip, 0, 5, 0, 0, 5, 3},
                                        {kPrimitiveQuads, 0, 8, 0, 0, 8, 0}};
    device.DrawBuffers(nullptr, nullptr, 0, ranges, 2, nullptr);
    device.EndFrame();
    device.PresentFrame();
    EXPECT_FALSE(device.IsInsideFrame());
    EXPECT_EQ(device.GetFrameCount(), 1);
    EXPECT_EQ(device.GetPresentCount(), 1);
    const GfxDeviceStats::DrawStats& stats = device.GetFrameStatsRecord().GetDrawStats();
    EXPECT_EQ(stats.drawCalls, 1u);
    EXPECT_EQ(stats.batches, 2u);
    // The quad range has an instance count of 0 and still counts once: 8 indices are 2 quads, so 4
    // triangles and 13 in total. Vertices add up to 15 + 8 = 23.
    EXPECT_EQ(stats.triangles, 3u * 3u + 4u);
    EXPECT_EQ(stats.vertices, 3u * 5u + 8u);
    EXPECT_EQ(device.IsPresentDeferred(), 1);
}

TEST(GfxDeviceNull, StateObjectsAreCachedPerDescription)
{
    GfxDeviceNull device;
    GfxBlendState opaque;
    GfxBlendState additive;
    additive.dstBlend = 1;
    DeviceBlendState* a = device.CreateBlendState(opaque);
    // An equal description must give back the very same pointer, not merely an equal object, so
    // callers can compare states by address.
    EXPECT_EQ(device.CreateBlendState(opaque), a);
    EXPECT_NE(device.CreateBlendState(additive), a);
    GfxRasterState raster;
    EXPECT_EQ(device.CreateRasterState(raster), device.CreateRasterState(raster));
}
} // namespace
