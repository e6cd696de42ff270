// The device base's render passes (validation and their emulation over
// render-target changes), its threading options and its creation at start-up.
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Testing/GfxDeviceTest.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Captures what the render-pass emulation asks of the back end.
class PassDevice : public GfxDeviceNull
{
public:
    // Each override records the request and then forwards it, so the null device still behaves
    // normally. One entry is added per bind, which lets the tests count binds by the size of the
    // list.
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override
    {
        m_Targets.push_back(setup);
        GfxDeviceNull::SetRenderTargetsImpl(setup);
    }
    void Clear(uint32_t flags, const ColorRGBAf& color, float depth, uint32_t stencil) override
    {
        // Red is the only colour channel kept. The emulation test sets just clearColor[0], so that
        // channel is enough to show that the attachment's colour arrived.
        m_Clears.push_back({flags, color.r, depth, stencil});
        GfxDeviceNull::Clear(flags, color, depth, stencil);
    }
    void NextSubPassImpl() override
    {
        // The emulation test expects a total of 2 for its whole run: the begin, one NextSubPass
        // that moves on and one that is refused.
        ++m_NextSubPassImpls;
        GfxDeviceNull::NextSubPassImpl();
    }
    struct ClearCall
    {
        uint32_t flags;
        float red;
        float depth;
        uint32_t stencil;
    };
    std::vector<RenderTargetSetup> m_Targets;
    std::vector<ClearCall> m_Clears;
    int m_NextSubPassImpls = 0;
};

// Owns a device and four surfaces made on it. The destructor body runs before the members are
// destroyed, so the surfaces go back while the device still exists.
struct PassFixture
{
    PassDevice device;
    RenderSurfaceHandle a, b, empty, depth;
    PassFixture()
    {
        // a, b and depth share one size and sample count, so they can be combined in a pass
        // without tripping the matching checks. The id 11 comes back later as the texture handed
        // to the input binder.
        a = device.CreateRenderColorSurface(TextureID(11), 512, 512, 1, 1, 0, kTexDim2D, 0);
        b = device.CreateRenderColorSurface(TextureID(12), 512, 512, 1, 1, 0, kTexDim2D, 0);
        // This record is allocated directly and gets no texture or size here. It serves as the 0 x
        // 0 attachment.
        RenderSurfaceBase* record = device.AllocRenderSurface(true);
        empty = RenderSurfaceHandle(record);
        depth = device.CreateRenderDepthSurface(TextureID(13), 512, 512, 1, 1, 0, kTexDim2D, 0);
    }
    ~PassFixture()
    {
        // The loop goes over addresses so that DestroyRenderSurface gets the members themselves
        // and not copies. empty is left out because it was allocated rather than created, and so
        // has its own way back below.
        for (RenderSurfaceHandle* handle : {&a, &b, &depth})
            device.DestroyRenderSurface(*handle);
        device.DeallocRenderSurface(empty.object);
    }
    static RenderPassAttachment Attachment(RenderSurfaceHandle handle, int32_t load, int32_t store)
    {
        // Clear values and target keep their defaults. A test that needs others changes the
        // returned copy.
        RenderPassAttachment attachment;
        attachment.surface = handle.object;
        attachment.loadAction = load;
        attachment.storeAction = store;
        return attachment;
    }
};

TEST_F(GfxDeviceTest, RenderPassValidationNamesTheFaultAndLeavesTheDeviceOutsideAPass)
{
    PassFixture f;
    // Each of these two surfaces departs from f.a in one property, 256 against 512 pixels or 4
    // samples against 1, so a row using it breaks one matching rule and not both.
    RenderSurfaceHandle small = f.device.CreateRenderColorSurface(TextureID(14), 256, 256, 1, 1, 0, kTexDim2D, 0);
    RenderSurfaceHandle multisampled = f.device.CreateRenderColorSurface(TextureID(15), 512, 512, 4, 1, 0, kTexDim2D, 0);
    RenderPassSubpass colorA;
    // Subpasses name attachments by their position in the pass's list, not by surface. Index 0 is
    // f.a in each row that has attachments.
    colorA.colorAttachments = {0};
    struct Case
    {
        const char* name;
        std::vector<RenderPassAttachment> attachments;
        std::vector<RenderPassSubpass> subpasses;
        int32_t depth;
        std::string message;
    };
    RenderPassSubpass usesDepthAsColor;
    // Index 1 is f.depth in the row that uses this subpass.
    usesDepthAsColor.colorAttachments = {1};
    RenderPassSubpass outOfRange;
    // Input indices are range-checked like colour indices: 5 is refused when the pass has one
    // attachment.
    outOfRange.inputAttachments = {5};
    // Rows differ in where the fault sits. The null, size and sample rows put it in attachment 1,
    // which colorA never uses, so attachments are checked even when no subpass refers to them.
    const Case cases[] = {
        {"no attachments", {}, {colorA}, -1, "BeginRenderPass: No attachments specified"},
        {"no subpasses", {PassFixture::Attachment(f.a, 0, 0)}, {}, -1, "BeginRenderPass: No subpasses specified"},
        {"null surface", {PassFixture::Attachment(f.a, 0, 0), RenderPassAttachment()}, {colorA}, -1,
         "BeginRenderPass: Attachment surface == NULL"},
        {"sizes differ", {PassFixture::Attachment(f.a, 0, 0), PassFixture::Attachment(small, 0, 0)}, {colorA}, -1,
         "BeginRenderPass: Attachment resolutions must match: (512x512) vs (256x256) in attachment 1"},
        {"samples differ", {PassFixture::Attachment(f.a, 0, 0), PassFixture::Attachment(multisampled, 0, 0)},
         {colorA}, -1, "BeginRenderPass: Attachment AA sample counts must match"},
        {"colour as depth", {PassFixture::Attachment(f.a, 0, 0), PassFixture::Attachment(f.b, 0, 0)}, {colorA}, 1,
         "BeginRenderPass: Cannot use color surface as depth attachment"},
        {"depth as colour", {PassFixture::Attachment(f.a, 0, 0), PassFixture::Attachment(f.depth, 0, 0)},
         {usesDepthAsColor}, -1, "BeginRenderPass: Cannot use depth surface as color attachment"},
        {"index out of range", {PassFixture::Attachment(f.a, 0, 0)}, {outOfRange}, -1,
         "BeginRenderPass: Attachment index out of range"},
        {"depth index out of range", {PassFixture::Attachment(f.a, 0, 0)}, {colorA}, 3,
         "BeginRenderPass: Attachment index out of range"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh capture per row keeps the count honest, since two rows expect the same
        // out-of-range message.
        LogCapture log;
        RenderPassSetup setup;
        setup.attachments = c.attachments;
        setup.subpasses = c.subpasses;
        setup.depthAttachment = c.depth;
        f.device.BeginRenderPass(setup);
        EXPECT_EQ(log.Count(LogType_Error, c.message), 1u);
        EXPECT_EQ(f.device.GetCurrentSubpass(), -1);
        // The device is shared by all rows and m_Targets is never cleared, so this also shows that
        // no earlier row bound a target. No EndRenderPass is needed because a refused begin opens
        // no pass.
        EXPECT_TRUE(f.device.m_Targets.empty());
    }
    // A 0 x 0 attachment first does not set the size the others must match.
    RenderPassSetup setup;
    setup.attachments = {PassFixture::Attachment(f.empty, 0, 0), PassFixture::Attachment(f.a, 0, 0),
                         PassFixture::Attachment(f.b, 0, 0)};
    RenderPassSubpass both;
    // Indices 1 and 2 are f.a and f.b. The empty surface at 0 is part of the pass but is not drawn
    // to.
    both.colorAttachments = {1, 2};
    setup.subpasses = {both};
    LogCapture log;
    f.device.BeginRenderPass(setup);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(f.device.GetCurrentSubpass(), 0);
    f.device.EndRenderPass();
    f.device.DestroyRenderSurface(small);
    f.device.DestroyRenderSurface(multisampled);
}

TEST_F(GfxDeviceTest, EmulatedPassesClearOnFirstUseAndStoreWhatIsReadLater)
{
    PassFixture f;
    std::vector<std::pair<int, uint32_t>> bound;
    // The binder lambda captures nothing, so it reaches the local vector through this static
    // pointer. The binder has to be removed before the vector goes out of scope.
    static std::vector<std::pair<int, uint32_t>>* s_Bound;
    s_Bound = &bound;
    SetRenderPassInputBinder([](int index, const char* name, TextureID texture) {
        EXPECT_EQ(std::string(name), "_DorodFBInput" + std::to_string(index));
        s_Bound->push_back({index, texture.m_ID});
    });

    RenderPassSetup setup;
    // Attachment 0 asks not to be stored, yet the second subpass reads it as an input. That
    // conflict is what the store check on the first bind is about.
    RenderPassAttachment clearedA = PassFixture::Attachment(f.a, kRenderPassClear, kRenderPassDontStore);
    clearedA.clearColor[0] = 0.25f;
    // The packed value is 2097157. The pass has to split it into the mipLevel, depthSlice and
    // cubemapFace checked on the first bind.
    clearedA.target = (2u << 20) | 5u; // mip 2, slice 5, face 0
    RenderPassAttachment clearedDepth = PassFixture::Attachment(f.depth, kRenderPassClear, kRenderPassDontStore);
    clearedDepth.clearDepth = 0.5f;
    clearedDepth.clearStencil = 7;
    setup.attachments = {clearedA, PassFixture::Attachment(f.b, kRenderPassLoad, kRenderPassDontStore),
                         clearedDepth};
    // Depth is chosen once for the whole pass, as an index into the attachments. Both subpasses
    // bind it without naming it.
    setup.depthAttachment = 2;
    RenderPassSubpass first;
    first.colorAttachments = {0};
    RenderPassSubpass second;
    // Attachment 0 is both a colour target and an input here, while f.b is used for the first
    // time.
    second.colorAttachments = {0, 1};
    second.inputAttachments = {0};
    second.readOnlyDepth = true;
    setup.subpasses = {first, second};

    f.device.BeginRenderPass(setup);
    ASSERT_EQ(f.device.m_Targets.size(), 1u);
    // This reference points into m_Targets, which may reallocate when the next bind is appended.
    // All checks through it therefore come before NextSubPass.
    const RenderTargetSetup& t0 = f.device.m_Targets[0];
    EXPECT_EQ(t0.colorCount, 1);
    EXPECT_EQ(t0.color[0], f.a.object);
    EXPECT_EQ(t0.colorLoadAction[0], kRenderPassClear);
    // Read as an input later: stored although its own action says not to.
    EXPECT_EQ(t0.colorStoreAction[0], kRenderPassStore);
    EXPECT_EQ(t0.depth, f.depth.object);
    EXPECT_EQ(t0.depthLoadAction, kRenderPassClear);
    // Depth keeps its own store action, since no subpass lists it as an input.
    EXPECT_EQ(t0.depthStoreAction, kRenderPassDontStore);
    EXPECT_EQ(t0.mipLevel, 2);
    EXPECT_EQ(t0.depthSlice, 5);
    EXPECT_EQ(t0.cubemapFace, 0);
    // Colour, depth and stencil are cleared by a single call with combined flags, not by one call
    // per attachment.
    ASSERT_EQ(f.device.m_Clears.size(), 1u);
    EXPECT_EQ(f.device.m_Clears[0].flags, kGfxClearColor | kGfxClearDepth | kGfxClearStencil);
    EXPECT_EQ(f.device.m_Clears[0].red, 0.25f);
    EXPECT_EQ(f.device.m_Clears[0].depth, 0.5f);
    EXPECT_EQ(f.device.m_Clears[0].stencil, 7u);
    // The first subpass has no inputs, so the binder must not have been called yet.
    EXPECT_TRUE(bound.empty());

    f.device.NextSubPass();
    ASSERT_EQ(f.device.m_Targets.size(), 2u);
    const RenderTargetSetup& t1 = f.device.m_Targets[1];
    EXPECT_EQ(t1.colorCount, 2);
    // Cleared by subpass 0, so loaded now; nothing clears in this subpass.
    EXPECT_EQ(t1.colorLoadAction[0], kRenderPassLoad);
    EXPECT_EQ(t1.colorLoadAction[1], kRenderPassLoad);
    EXPECT_EQ(t1.colorStoreAction[1], kRenderPassDontStore);
    EXPECT_EQ(t1.depthLoadAction, kRenderPassLoad);
    EXPECT_EQ(t1.flags & kRenderTargetReadOnlyDepth, kRenderTargetReadOnlyDepth);
    EXPECT_EQ(f.device.m_Clears.size(), 1u);
    ASSERT_EQ(bound.size(), 1u);
    // The pair holds the input index and the texture id. 11 is the id f.a was created with.
    EXPECT_EQ(bound[0], std::make_pair(0, 11u));
    SetRenderPassInputBinder(nullptr);

    LogCapture log;
    // Moving past the last subpass is refused without ending the pass: the current subpass stays 1
    // until EndRenderPass sets it to -1.
    f.device.NextSubPass();
    EXPECT_EQ(log.Count(LogType_Error, "NextSubPass: Already at the last subpass"), 1u);
    EXPECT_EQ(f.device.GetCurrentSubpass(), 1);
    EXPECT_EQ(f.device.m_NextSubPassImpls, 2);
    f.device.EndRenderPass();
    EXPECT_EQ(f.device.GetCurrentSubpass(), -1);
    // Both calls come after the pass has ended. Each one logs its own error and changes nothing
    // that a later pass would see as open.
    f.device.EndRenderPass();
    f.device.NextSubPass();
    EXPECT_EQ(log.Count(LogType_Error, "EndRenderPass: Not inside a renderpass"), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "NextSubPass: Not inside a renderpass"), 1u);
}

TEST_F(GfxDeviceTest, ThreadingOptionsAreReadInTheirFixedOrderIgnoringCase)
{
    struct Case
    {
        std::vector<const char*> arguments;
        // 0 stands for direct, 1 for mt and 2 for st; 3 is the result when none of the options is
        // given.
        int mode;
    };
    const Case cases[] = {
        {{"player"}, 3},
        {{"player", "-force-gfx-mt"}, 1},
        {{"player", "-force-gfx-st"}, 2},
        {{"player", "-FORCE-GFX-DIRECT"}, 0},
        {{"player", "-force-gfx-mt", "-force-gfx-direct"}, 0},
        {{"player", "-force-gfx-mt", "-force-gfx-st"}, 2},
    };
    for (const Case& c : cases)
    {
        SetupArgv(static_cast<int>(c.arguments.size()), c.arguments.data());
        ParseGfxThreadingOptions();
        EXPECT_EQ(GetGfxThreadingModeOverride(), c.mode) << c.arguments.back();
    }
    // The stored command line is used in place: it must outlive the test.
    static const char* const none[] = {"player"};
    SetupArgv(1, none);
    // Parsing the bare command line brings the override back to 3, as in the first row, so later
    // tests do not inherit the last row's 2.
    ParseGfxThreadingOptions();
}

// Device creation as far as start-up needs it: batch mode gets the null
// device, installed in both slots with its player-loop step; without batch
// mode renderer 4 has no back end, and creation fails with nothing installed.
TEST_F(GfxDeviceTest, CreateGfxDeviceMakesTheNullDeviceInBatchModeOnly)
{
    // Batch mode and the player-loop step are process-wide. Both are saved here and put back at
    // the end.
    const bool wasBatchmode = IsBatchmode();
    const PlayerLoopStep savedStep = g_PlayerLoopCallbacks.deviceBufferFrameEnd;
    SetSelectedRenderingAPI(0);

    SetIsBatchmode(false);
    EXPECT_EQ(CreateGfxDevice(0), nullptr);
    EXPECT_FALSE(IsGfxDevice());
    EXPECT_EQ(GetRealGfxDevice(), nullptr);
    EXPECT_EQ(GetGfxDeviceCreationMode(), 0);

    SetIsBatchmode(true);
    static int s_CapsAnnouncements;
    // The counter is static so that the captureless lambda can reach it, and is reset by
    // assignment because a static is initialised only once even if the test runs again.
    s_CapsAnnouncements = 0;
    // Kept in a variable so that Register and Unregister are given the same callback.
    auto countAnnouncement = [] { ++s_CapsAnnouncements; };
    GlobalCallbacks::Get().didChangeGraphicsCaps.Register(countAnnouncement);
    GfxDevice* device = CreateGfxDevice(0);
    // Unregistered before the first assertion that could leave the test early, so the callback
    // cannot stay behind.
    GlobalCallbacks::Get().didChangeGraphicsCaps.Unregister(countAnnouncement);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(s_CapsAnnouncements, 1);
    EXPECT_EQ(GetGraphicsCaps().rendererString, core::string("Null Device"));
    EXPECT_EQ(device->GetRenderer(), kGfxRendererNull);
    EXPECT_EQ(GetGfxDevice(), device);
    // Both slots hold the same pointer: nothing wraps the null device.
    EXPECT_EQ(GetRealGfxDevice(), device);
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    EXPECT_EQ(g_PlayerLoopCallbacks.deviceBufferFrameEnd, &PlayerLoopFinishGfxDeviceFrame);
    // Cleanup undoes everything creation installed: the caps, both slots and the player-loop step.
    // The device pointer is not used after this.
    CleanupGfxDevice();
    EXPECT_TRUE(GetGraphicsCaps().rendererString.empty());
    EXPECT_FALSE(IsGfxDevice());
    EXPECT_EQ(GetRealGfxDevice(), nullptr);
    EXPECT_EQ(g_PlayerLoopCallbacks.deviceBufferFrameEnd, nullptr);

    // The selected APIs map to their renderers; none of their back ends is
    // linked yet.
    EXPECT_EQ(RendererForSelectedAPI(2), kGfxRendererOpenGLES20);
    EXPECT_EQ(RendererForSelectedAPI(3), kGfxRendererOpenGLES3x);
    EXPECT_EQ(RendererForSelectedAPI(4), kGfxRendererMetal);
    EXPECT_EQ(RendererForSelectedAPI(7), kGfxRendererNull);
    // Batch mode is still on here, so this shows that a selected API takes precedence over the
    // null device: 4 maps to Metal, and creation fails.
    SetSelectedRenderingAPI(4);
    EXPECT_EQ(CreateGfxDevice(0), nullptr);
    SetSelectedRenderingAPI(0);

    SetIsBatchmode(wasBatchmode);
    g_PlayerLoopCallbacks.deviceBufferFrameEnd = savedStep;
}
} // namespace
