// The recording device over a null device: the log of a scripted frame, line
// by line with the arguments resolved, and the state it forwards and mirrors.
#include "Runtime/GfxDevice/GfxDeviceRecording.h"

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Stacks a recording device on a fresh null device in each test, makes calls through the recorder
// and compares the entire log, so an extra, missing or reordered line fails as surely as a wrong
// argument. Checks on the inner device then show that the calls arrived there. Because names count
// up from 1 per recorder, the expected numbers follow from the order of creation within one test.
// Where setup calls would be noise, the log is cleared first, which leaves the names in place.
// LogCapture collects the errors of calls that validation rejects and that therefore have no line.
TEST(GfxDeviceRecording, LogsAScriptedFrameWithItsResolvedArguments)
{
    GfxDeviceNull inner;
    GfxDeviceRecording device(inner);

    device.BeginFrame();
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1, 2, 3));
    device.SetWorldMatrix(world);
    Matrix4x4f view;
    view.SetScale(Vector3f(2, 2, 2));
    device.SetViewMatrix(view);
    Matrix4x4f projection;
    // The box is centred, so the offset of each axis is a negated zero and is printed as -0. The
    // expected text keeps that sign, since the log is compared as strings.
    projection.SetOrtho(-1, 1, -1, 1, -1, 1);
    device.SetProjectionMatrix(projection);

    GfxBufferDesc desc;
    desc.size = 12;
    desc.target = kGfxBufferTargetIndex;
    desc.stride = 2;
    GfxBuffer* indices = device.CreateBuffer(desc);
    const uint16_t data[6] = {0, 1, 2, 2, 1, 3};
    device.UpdateBuffer(indices, data, sizeof(data));
    // Six indices starting at 0; the highest index in the data is 3, hence 4 vertices.
    const DrawBuffersRange range = {kPrimitiveTriangles, 0, 6, 0, 0, 4, 0};
    device.DrawBuffers(indices, nullptr, 0, &range, 1, nullptr);

    // Makes just the next creation fail: texture 7 gets the failed surface, texture 8 a good one.
    inner.SetFailSurfaceCreation(1);
    RenderSurfaceHandle failed = device.CreateRenderColorSurface(TextureID(7), 32, 16, 1, 1, 0, kTexDim2D, 0);
    RenderSurfaceHandle surface = device.CreateRenderColorSurface(TextureID(8), 32, 16, 1, 1, 0, kTexDim2D, 0);
    // A failed surface still has an object to release, and its line repeats the mark from its
    // creation.
    device.DestroyRenderSurface(failed);
    device.DeleteBuffer(indices);
    device.EndFrame();
    device.PresentFrame(-1);

    // Worked out by hand: the translation in column 3, the uniform scale on
    // the diagonal, the ortho box -1..1 is the identity except z flipped.
    const std::vector<std::string> expected = {
        "BeginFrame()",
        "SetWorldMatrix([1 0 0 1; 0 1 0 2; 0 0 1 3; 0 0 0 1])",
        "SetViewMatrix([2 0 0 0; 0 2 0 0; 0 0 2 0; 0 0 0 1])",
        "SetProjectionMatrix([1 0 0 -0; 0 1 0 -0; 0 0 -1 -0; 0 0 0 1])",
        "CreateBuffer(index 12 bytes, stride 2, mode 0 -> buffer#1)",
        "UpdateBuffer(buffer#1, ptr, 12)",
        "DrawBuffers(buffer#1, 0 streams, triangles first 0 indices 6 vertices 4)",
        "CreateRenderColorSurface(tex 7, 32, 16, 1, 1, 0, 2, 0 -> surface#1 (failed))",
        "CreateRenderColorSurface(tex 8, 32, 16, 1, 1, 0, 2, 0 -> surface#2)",
        "DestroyRenderSurface(surface#1 (failed))",
        "DeleteBuffer(buffer#1)",
        "EndFrame()",
        "PresentFrame(-1)",
    };
    EXPECT_EQ(device.GetLog(), expected) << device.GetLogText();

    // The calls reached the inner device, and the wrapper answers from the
    // state they left there.
    EXPECT_EQ(inner.GetPresentCount(), 1);
    // Six indices in a triangle list are 6 / 3 = 2 triangles. The same figure from the wrapper on
    // the next line shows that the statistics were copied back.
    EXPECT_EQ(inner.GetFrameStatsRecord().GetDrawStats().triangles, 2u);
    EXPECT_EQ(device.GetFrameStatsRecord().GetDrawStats().triangles, 2u);
    EXPECT_FALSE(device.IsInsideFrame());
    EXPECT_TRUE(CompareApproximately(device.GetBuiltinParamValues().matrices[kShaderMatView], view));
    EXPECT_EQ(inner.GetLiveBufferCount(), 0);
    EXPECT_EQ(surface.object->flags & kSurfaceCreateFailed, 0u);
    // Destroyed after the comparison, so the expected log has no line for it.
    device.DestroyRenderSurface(surface);
}

TEST(GfxDeviceRecording, QueriesAreLoggedWithTheirAnswersAndPausedCallsAreNot)
{
    GfxDeviceNull inner;
    GfxDeviceRecording device(inner);
    // Sets up the two answers expected below: the state is invalid, and handling it succeeds.
    inner.SetInvalidState(true, true);
    EXPECT_FALSE(device.IsValidState());
    EXPECT_TRUE(device.HandleInvalidState());
    // The write made during the pause must reach the inner device, as the getters show, yet leave
    // no line.
    device.SetRecording(false);
    device.SetSRGBWrite(true);
    device.SetRecording(true);
    EXPECT_TRUE(device.GetSRGBWrite());
    // Asked of the inner device directly, so the log holds a single GetSRGBWrite line and not two.
    EXPECT_TRUE(inner.GetSRGBWrite());
    const std::vector<std::string> expected = {
        "IsValidState() -> false",
        "HandleInvalidState() -> true",
        "GetSRGBWrite() -> true",
    };
    EXPECT_EQ(device.GetLog(), expected) << device.GetLogText();
}

TEST(GfxDeviceRecording, RenderTargetsAreValidatedBeforeTheyAreForwarded)
{
    GfxDeviceNull inner;
    GfxDeviceRecording device(inner);
    RenderSurfaceHandle color = device.CreateRenderColorSurface(TextureID(1), 8, 8, 1, 1, 0, kTexDim2D, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(TextureID(1), 8, 8, 1, 1, 0, kTexDim2D, 0);
    device.ClearLog();
    RenderTargetSetup setup;
    setup.colorCount = 1;
    // A depth surface in a colour slot is rejected by the base, so the first SetRenderTargets adds
    // nothing to the expected log.
    setup.color[0] = depth.object;
    device.SetRenderTargets(setup);
    setup.color[0] = color.object;
    setup.depth = depth.object;
    // Face and slice keep their defaults, which appear in the line as face -1 and slice 0.
    setup.mipLevel = 1;
    device.SetRenderTargets(setup);
    const std::vector<std::string> expected = {
        "SetRenderTargetsImpl(surface#1, depth surface#2, mip 1, face -1, slice 0)",
    };
    EXPECT_EQ(device.GetLog(), expected) << device.GetLogText();
    // Same pointer on both sides: the recorder hands out the inner device's surfaces themselves.
    EXPECT_EQ(inner.GetActiveRenderColorSurface(0), color.object);
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
}

TEST(GfxDeviceRecording, RenderPassSequenceForwardsOnlyWhatPassesValidation)
{
    GfxDeviceNull inner;
    GfxDeviceRecording device(inner);
    RenderSurfaceHandle a = device.CreateRenderColorSurface(TextureID(1), 512, 512, 1, 1, 0, kTexDim2D, 0);
    RenderSurfaceHandle b = device.CreateRenderColorSurface(TextureID(2), 512, 512, 1, 1, 0, kTexDim2D, 0);
    RenderSurfaceHandle small = device.CreateRenderColorSurface(TextureID(3), 256, 256, 1, 1, 0, kTexDim2D, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(TextureID(4), 512, 512, 1, 1, 0, kTexDim2D, 0);
    device.ClearLog();
    LogCapture log;

    RenderPassAttachment attachment;
    attachment.surface = a.object;
    RenderPassSetup mismatched;
    mismatched.attachments = {attachment, attachment};
    // 512x512 against 256x256 makes BeginRenderPass fail. No pass is open afterwards, so the
    // NextSubPass and EndRenderPass that follow each report an error and aren't forwarded.
    mismatched.attachments[1].surface = small.object;
    mismatched.subpasses.resize(1);
    mismatched.subpasses[0].colorAttachments = {0};
    device.BeginRenderPass(mismatched);
    device.NextSubPass();
    device.EndRenderPass();

    RenderPassSetup pass;
    pass.attachments = {attachment, attachment, attachment};
    pass.attachments[0].loadAction = kRenderPassClear;
    pass.attachments[1].surface = b.object;
    pass.attachments[2].surface = depth.object;
    // An index into the attachments, like the numbers in the subpasses: attachment 2 is the depth
    // surface.
    pass.depthAttachment = 2;
    pass.subpasses.resize(2);
    pass.subpasses[0].colorAttachments = {0};
    pass.subpasses[1].colorAttachments = {1};
    // The second subpass reads what the first one rendered into attachment 0.
    pass.subpasses[1].inputAttachments = {0};
    device.BeginRenderPass(pass);
    device.NextSubPass();
    // With two subpasses the first step enters subpass 1; this second one has nowhere to go and
    // only logs an error.
    device.NextSubPass();
    device.EndRenderPass();
    device.EndRenderPass();

    const std::vector<std::string> expected = {
        "BeginRenderPassImpl(3 attachments, 2 subpasses, depth 2)",
        "NextSubPassImpl(1)",
        "EndRenderPassImpl()",
    };
    EXPECT_EQ(device.GetLog(), expected) << device.GetLogText();
    const char* const errors[] = {
        "BeginRenderPass: Attachment resolutions must match: (512x512) vs (256x256) in attachment 1",
        "NextSubPass: Not inside a renderpass",
        "NextSubPass: Already at the last subpass",
    };
    for (const char* error : errors)
        EXPECT_EQ(log.Count(LogType_Error, error), 1u) << error;
    // Two reports: one from ending the rejected pass, one from the surplus EndRenderPass after the
    // valid pass.
    EXPECT_EQ(log.Count(LogType_Error, "EndRenderPass: Not inside a renderpass"), 2u);
    // -1 stands for no open pass, and has to hold for both devices as each keeps its own count.
    EXPECT_EQ(device.GetCurrentSubpass(), -1);
    EXPECT_EQ(inner.GetCurrentSubpass(), -1);
    // The inner device ran the emulation: subpass 1 left b bound over the
    // shared depth.
    EXPECT_EQ(inner.GetActiveRenderTargetCount(), 1);
    EXPECT_EQ(inner.GetActiveRenderColorSurface(0), b.object);
    EXPECT_EQ(inner.GetActiveRenderDepthSurface(), depth.object);
    for (RenderSurfaceHandle* handle : {&a, &b, &small, &depth})
        device.DestroyRenderSurface(*handle);
}

TEST(GfxDeviceRecording, AnAliasCopiesItsSourceAndSharesItsPixels)
{
    GfxDeviceNull inner;
    GfxDeviceRecording device(inner);
    RenderSurfaceHandle source = device.CreateRenderColorSurface(TextureID(8), 4, 2, 1, 1, 5, kTexDim2D, 0);
    device.ClearLog();
    // The alias gets texture id 9 of its own, while its pixels are those of texture 8, as the
    // third expected line shows.
    RenderSurfaceHandle alias = CreateRenderSurfaceAlias(device, TextureID(9), source.object);
    ASSERT_TRUE(alias.IsValid());
    const std::vector<std::string> expected = {
        "AllocRenderSurface(true -> surface#2)",
        "CopyRenderSurfaceDesc(surface#2, surface#1)",
        "AliasRenderSurfacePlatform(surface#2, tex 8)",
    };
    EXPECT_EQ(device.GetLog(), expected) << device.GetLogText();
    EXPECT_EQ(alias.object->textureID.m_ID, 9u);
    EXPECT_EQ(alias.object->width, 4);
    EXPECT_EQ(alias.object->format, 5);
    EXPECT_TRUE(alias.object->colorSurface);
    size_t bytes = 0;
    // Equal addresses prove that the pixels are shared and not copied. The size is 4 x 2 pixels at
    // 4 bytes each, 32 bytes.
    EXPECT_EQ(GfxDeviceNull::GetSurfaceBytes(alias.object, &bytes), GfxDeviceNull::GetSurfaceBytes(source.object));
    EXPECT_EQ(bytes, 4u * 2u * 4u);

    // Either may go first; the pixels stay until the last is destroyed.
    device.DestroyRenderSurface(source);
    EXPECT_NE(GfxDeviceNull::GetSurfaceBytes(alias.object), nullptr);
    device.DestroyRenderSurface(alias);
    EXPECT_FALSE(alias.IsValid());

    LogCapture log;
    // A null source gives an invalid handle and one error, not a crash.
    EXPECT_FALSE(CreateRenderSurfaceAlias(device, TextureID(10), nullptr).IsValid());
    EXPECT_EQ(log.Count(LogType_Error, "CreateRenderSurfaceAlias: source surface is NULL"), 1u);
}
} // namespace
