// The OpenGL ES device's render targets on Mesa: framebuffers made once per
// attachment set, the attachment rules read back from GL, the lazy binding
// with its load and store actions, clears read back with glReadPixels,
// destroying the bound render texture, and the completeness check. The GL
// calls an operation makes are counted through the counting table. Render
// textures are made here from a texture upload and a hand-filled surface
// record.
#include "Platform/HeadlessApplication/HeadlessGLES.h"

#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/GLESShellHooks.h"
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/FramebufferCacheGLES.h"
#include "Runtime/GfxDevice/opengles/FunctionTableTestingGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <GLES3/gl32.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The tests that destroy a requested render texture look for this text under LogType_Error,
// although the message calls itself a warning.
const char kDestroyActiveWarningFbTest[] =
    "RenderTexture warning: Destroying active render texture. Switching to main context.";

// Holds room for a single integer, so it must not be asked for state with several values such as
// GL_VIEWPORT, which would write past the local. A name GL rejects leaves the 0 in place.
GLint GetIntegerFbTest(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Each test calls Start first, then makes targets that the fixture keeps in two lists for
// TearDown. SetRenderTargets mostly just records a request; a Clear, even with flags 0, carries it
// out. A test therefore clears before it asks GL what is bound, attached or drawn. The plain gl
// calls in the tests act on whichever context is current and bypass the device's function table.
class HeadlessGLESFramebufferTest : public ::testing::Test
{
protected:
    // The caps are global, so they are copied before a device exists and put back in TearDown. The
    // factory has to be in place before Start asks CreateRealGfxDevice for a device.
    void SetUp() override
    {
        PrepareGLESTestEnvironment();
        m_SavedCaps = std::make_unique<GraphicsCaps>(GetGraphicsCaps());
        CreateTextureIdMap();
        InstallGfxDeviceFactoryGLES();
    }
    // The order matters: surfaces and textures are released through the device, so they go before
    // it, and the device deletes its GL objects while the headless display still exists. A test
    // that destroyed the device itself leaves m_Device null and skips the first part.
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            // Entries emptied by Forget stay in the list, so this loop also passes handles whose
            // object is null.
            for (RenderSurfaceHandle& handle : m_Surfaces)
                m_Device->DestroyRenderSurface(handle);
            for (TextureID texture : m_Textures)
                m_Device->DeleteTexture(texture);
            // Destruction takes two steps, the destructor and then MemoryFree under the
            // kMemGfxDevice label, in place of a delete expression.
            m_Device->~GfxDeviceGLES();
            MemoryFree(m_Device, kMemGfxDevice);
            m_Device = nullptr;
        }
        RemoveGfxDeviceFactoryGLES();
        UninstallHeadlessGLES();
        SetRealGfxDevice(nullptr);
        GetGraphicsCaps() = *m_SavedCaps;
    }
    // The default display is 32 x 16, and tests depend on that size: (31, 15) is read as the far
    // corner of the back buffer. The options have to be installed before the device is created on
    // the display.
    GfxDeviceGLES& Start(int api = 6, int width = 32, int height = 16)
    {
        HeadlessGLESOptions options;
        options.selectedAPI = api;
        options.width = width;
        options.height = height;
        InstallHeadlessGLES(options);
        m_Device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        EXPECT_NE(m_Device, nullptr);
        return *m_Device;
    }
    // Looks up the cache of the device's current context on each call, so the result changes after
    // SetActiveContext. A test with two contexts keeps a reference to the one it wants to go on
    // inspecting.
    FramebufferCacheGLES& Cache() { return *m_Device->GetContextTable().GetCurrentFramebufferCache(); }

    // A colour render texture: an RGBA8 texture (2D, a cube for dimension
    // 4, four slices of a 2D array for 5) and a surface record naming it.
    SurfaceRecordGLES* MakeColorTarget(int size, int mipCount = 1, int dimension = 2)
    {
        // The uploads pass a null pointer and size 0: they give the texture its format, size and
        // mipCount levels without supplying pixels.
        const TextureID texture = m_Device->CreateTextureID();
        if (dimension == 4)
            m_Device->UploadTextureCube(texture, nullptr, 0, 0, size, kFormatR8G8B8A8_UNorm, mipCount, 0, 0);
        else if (dimension == 5)
            m_Device->UploadTexture2DArray(texture, nullptr, 0, size, size, 4, kFormatR8G8B8A8_UNorm, mipCount, 0, 0);
        else
            m_Device->UploadTexture2D(texture, kTexDim2D, nullptr, 0, size, size, kFormatR8G8B8A8_UNorm, mipCount, 0,
                                      0);
        // Texture and surface are listed apart. Forget empties just the surface's handle, so the
        // texture of a surface the test destroyed is still deleted in TearDown.
        m_Textures.push_back(texture);
        // The argument is true for a colour surface and false for a depth one. The renderbuffer
        // field is not filled in here, which is what the resolve test relies on for its source
        // without buffers.
        SurfaceRecordGLES* surface = static_cast<SurfaceRecordGLES*>(m_Device->AllocRenderSurface(true));
        surface->textureID = texture;
        surface->width = size;
        surface->height = size;
        // Must agree with the four slices uploaded for dimension 5. A cube keeps 1, its faces
        // being chosen through cubemapFace.
        surface->depth = dimension == 5 ? 4 : 1;
        surface->samples = 1;
        surface->format = kFormatR8G8B8A8_UNorm;
        surface->colorSurface = true;
        surface->dimension = dimension;
        m_Surfaces.emplace_back(surface);
        return surface;
    }
    // Forgets a surface the test destroyed itself.
    void Forget(RenderSurfaceBase* surface)
    {
        // Just the pointer's value is compared, so callers may pass a surface that has already
        // been destroyed. Emptying the handle keeps TearDown from destroying the same record a
        // second time.
        for (RenderSurfaceHandle& handle : m_Surfaces)
            if (handle.object == surface)
                handle.object = nullptr;
    }
    // A null colour gives colorCount 0, which makes a depth-only request. The slice of -1 means
    // all slices for a cube or an array, while a 2D texture still gets an ordinary attachment that
    // is not layered.
    static RenderTargetSetup Targets(RenderSurfaceBase* color, RenderSurfaceBase* depth = nullptr)
    {
        RenderTargetSetup setup;
        setup.color[0] = color;
        setup.colorCount = color != nullptr ? 1 : 0;
        setup.depth = depth;
        setup.depthSlice = -1;
        return setup;
    }
    // This is a request like any other: GL's binding changes at the next flush, which is why
    // several callers follow it with a Clear of flags 0. The store action of the targets being
    // left is carried out already here.
    void BindBackBuffer()
    {
        m_Device->SetRenderTargets(Targets(m_Device->GetBackBufferColorSurface(), m_Device->GetBackBufferDepthSurface()));
    }
    // The pixel at (x, y) of the framebuffer bound for drawing.
    std::array<int, 4> ReadPixel(int x, int y)
    {
        // glReadPixels reads from the read framebuffer, so the draw binding (0) is copied to the
        // read binding (1) first. Nothing is flushed here: after a bare SetRenderTargets this
        // would still read the previous target.
        CallWrapperGLES& api = m_Device->GetCallWrapper();
        api.BindFramebuffer(1, api.GetFramebufferBinding(0));
        uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    GLint AttachmentParameter(GLenum parameter)
    {
        // The -1 survives when GL rejects the query, so a failed query does not pass for level 0,
        // GL_FALSE or a face.
        GLint value = -1;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, parameter, &value);
        return value;
    }

    std::unique_ptr<GraphicsCaps> m_SavedCaps;
    // Owned by the fixture from Start on; null before that and after a test has destroyed the
    // device itself.
    GfxDeviceGLES* m_Device = nullptr;
    // Surfaces that TearDown destroys. A test that destroys one earlier has to call Forget for it.
    std::vector<RenderSurfaceHandle> m_Surfaces;
    std::vector<TextureID> m_Textures;
};

// The framebuffer is counted as soon as the targets are requested, while the GL binding follows at
// the Clear. The second request for equal targets has to be recognised before any GL call is made.
TEST_F(HeadlessGLESFramebufferTest, TheSameTargetsTwiceMakeOneFramebufferAndNoGLCallTheSecondTime)
{
    GfxDeviceGLES& device = Start();
    SurfaceRecordGLES* target = MakeColorTarget(64);
    // The cache may already hold entries, so the test compares differences and not absolute
    // counts.
    const size_t before = Cache().GetFramebufferCount();
    LogCapture log;
    device.SetRenderTargets(Targets(target));
    EXPECT_EQ(Cache().GetFramebufferCount(), before + 1);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), target);
    device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    const GLint bound = GetIntegerFbTest(GL_DRAW_FRAMEBUFFER_BINDING);
    EXPECT_NE(bound, 0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // An incomplete framebuffer would be logged when it is made, so an empty log also says that
    // the check passed.
    EXPECT_EQ(log.Count(), 0u);

    CallWrapperGLES& api = device.GetCallWrapper();
    // A copy of the real table, kept so that it can be put back. The counting table belongs to a
    // local object and must not stay installed once that object is gone. The test's own gl calls
    // do not pass through it.
    const FunctionTableGLES loaded = api.gl;
    CountingFunctionTableGLES counting(loaded);
    api.SetFunctionTable(counting.Table());
    device.SetRenderTargets(Targets(target));
    // Taken before the Clear below, so that it covers the request alone.
    const uint32_t secondRequest = counting.Total();
    // A clear after it binds nothing and sends no rectangle again.
    device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    const uint32_t binds = counting.Count(kGLESSlot_glBindFramebuffer) + counting.Count(kGLESSlot_glViewport) +
                           counting.Count(kGLESSlot_glScissor);
    api.SetFunctionTable(loaded);
    EXPECT_EQ(secondRequest, 0u);
    EXPECT_EQ(binds, 0u);
    EXPECT_EQ(Cache().GetFramebufferCount(), before + 1);
    EXPECT_EQ(GetIntegerFbTest(GL_DRAW_FRAMEBUFFER_BINDING), bound);

    // Another target of the same size: a framebuffer of its own, and the
    // unchanged rectangles are not sent again.
    SurfaceRecordGLES* other = MakeColorTarget(64);
    // The counter still holds the calls of the second request and its clear, so it is reset before
    // the next measurement.
    counting.Reset();
    api.SetFunctionTable(counting.Table());
    device.SetRenderTargets(Targets(other));
    device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    api.SetFunctionTable(loaded);
    // Counted over request and clear together. Both targets are 64 x 64, so the viewport GL
    // already has remains right for the new framebuffer.
    EXPECT_EQ(counting.Count(kGLESSlot_glGenFramebuffers), 1u);
    EXPECT_EQ(counting.Count(kGLESSlot_glViewport), 0u);
    EXPECT_EQ(Cache().GetFramebufferCount(), before + 2);
}

TEST_F(HeadlessGLESFramebufferTest, AttachmentsFollowTheLevelClampAndCubeFaceRules)
{
    GfxDeviceGLES& device = Start();
    // Out-of-range values are clamped. Level 3 of 2 levels becomes min(3, 2 - 1) = 1. Face 7
    // becomes 5 and face -1 becomes 0, and GL numbers the faces from +X, so 5 is -Z and 2 is +Y.
    // Face -1 picks +X when a slice is given; with slice -1 as well, the whole cube is attached as
    // layers.
    struct Row
    {
        const char* name;
        int dimension;
        int mipCount;
        int mipLevel;
        int face;
        int slice;
        GLint level;
        GLint cubeFace; // 0: not a cube attachment
        GLint layered;
        GLint layer; // -1: not a layer attachment
    } rows[] = {
        {"level 3 of a 2-level texture attaches level 1", 2, 2, 3, -1, -1, 1, 0, GL_FALSE, -1},
        {"level 1 of a 2-level texture", 2, 2, 1, -1, -1, 1, 0, GL_FALSE, -1},
        {"cube face 7 attaches -Z", 4, 1, 0, 7, 0, 0, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_FALSE, -1},
        {"cube face 2 attaches +Y", 4, 1, 0, 2, 0, 0, GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_FALSE, -1},
        {"cube face -1 attaches +X", 4, 1, 0, -1, 0, 0, GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_FALSE, -1},
        {"cube face and slice -1 attach all faces", 4, 1, 0, -1, -1, 0, 0, GL_TRUE, -1},
        {"slice 2 of a 2D array attaches layer 2", 5, 1, 0, -1, 2, 0, 0, GL_FALSE, 2},
        {"all slices of a 2D array are layered", 5, 1, 0, -1, -1, 0, 0, GL_TRUE, -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Layered attachments are made with glFramebufferTexture, which not all ES 3 contexts
        // have; where the entry point is missing, the layered rows are skipped.
        if (row.layered == GL_TRUE && device.GetCallWrapper().gl.glFramebufferTexture == nullptr)
            continue;
        SurfaceRecordGLES* target = MakeColorTarget(16, row.mipCount, row.dimension);
        RenderTargetSetup setup = Targets(target);
        setup.mipLevel = row.mipLevel;
        setup.cubemapFace = row.face;
        setup.depthSlice = row.slice;
        device.SetRenderTargets(setup);
        // Binds the new framebuffer, so that the attachment queries below address it and not the
        // one of the previous row.
        device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        EXPECT_EQ(AttachmentParameter(GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_TEXTURE);
        EXPECT_EQ(AttachmentParameter(GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL), row.level);
        if (row.cubeFace != 0)
        {
            EXPECT_EQ(AttachmentParameter(GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE), row.cubeFace);
        }
        EXPECT_EQ(AttachmentParameter(GL_FRAMEBUFFER_ATTACHMENT_LAYERED), row.layered);
        if (row.layer >= 0)
        {
            EXPECT_EQ(AttachmentParameter(GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LAYER), row.layer);
        }
        // Catches errors from the attachment calls as well as from the queries above.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(HeadlessGLESFramebufferTest, RenderingToOtherLevelsWhereTheDeviceCannotWarnsAndUsesLevelZero)
{
    GfxDeviceGLES& device = Start();
    // Options returns the cache's own settings, so this turns the ability off for the cache in
    // use. It has to happen before the request that depends on it.
    Cache().Options().renderToMipLevels = false;
    SurfaceRecordGLES* target = MakeColorTarget(16, 3);
    RenderTargetSetup setup = Targets(target);
    // Level 2 exists in a texture of 3 levels, so the clamp would leave it alone. The 0 read back
    // below can come only from the switched-off option.
    setup.mipLevel = 2;
    LogCapture log;
    device.SetRenderTargets(setup);
    device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // One warning for the request and its flush together, not one for each.
    EXPECT_EQ(log.Count(LogType_Warning,
                        "Warning: Rendering to mipmap levels other than zero is not supported on this device"),
              1u);
    EXPECT_EQ(AttachmentParameter(GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL), 0);
}

TEST_F(HeadlessGLESFramebufferTest, AClearReadsBackTheRoundedColourInTheBackBufferAndARenderTexture)
{
    GfxDeviceGLES& device = Start();
    SurfaceRecordGLES* target = MakeColorTarget(64);
    struct Row
    {
        const char* name;
        RenderSurfaceBase* color;
        RenderSurfaceBase* depth;
        int x;
        int y;
    } rows[] = {
        {"back buffer", device.GetBackBufferColorSurface(), device.GetBackBufferDepthSurface(), 31, 15},
        {"64 x 64 render texture", target, nullptr, 63, 63},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        device.SetRenderTargets(Targets(row.color, row.depth));
        // All buffers are asked for although the render texture has no depth surface; the buffers
        // it lacks are left out without a GL error.
        device.Clear(kGfxClearAll, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
        // 0.25 * 255 = 63.75, 0.5 * 255 = 127.5, 0.75 * 255 = 191.25.
        EXPECT_EQ(ReadPixel(0, 0), (std::array<int, 4>{64, 128, 191, 255}));
        EXPECT_EQ(ReadPixel(row.x, row.y), (std::array<int, 4>{64, 128, 191, 255}));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The back buffer's contents are the display framebuffer's.
    GLESDisplayFramebuffer display;
    ASSERT_TRUE(GetGLESDisplayFramebuffer(display));
    BindBackBuffer();
    device.Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    // The default binding is a framebuffer object the shell made, so the name is compared with the
    // display's and not with 0.
    EXPECT_EQ(static_cast<GLuint>(GetIntegerFbTest(GL_DRAW_FRAMEBUFFER_BINDING)), display.framebuffer);
}

// With discarding off and clearing on, a load action of 2 is carried out as a glClear at the
// flush. That clear is redundant when the requested clear covers the target anyway. A 32 x 32
// viewport on the 64 x 64 target leaves most of it uncovered, so both clears are sent: 2 instead
// of 1.
TEST_F(HeadlessGLESFramebufferTest, AFullViewportClearAfterSetRenderTargetsStandsInForTheLoadActionClear)
{
    GfxDeviceGLES& device = Start();
    struct Row
    {
        const char* name;
        bool fullViewport;
        uint32_t clears;
    } rows[] = {
        {"the whole target: one clear", true, 1},
        {"part of the target: the load action clears too", false, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        FramebufferOptionsGLES& options = Cache().Options();
        options.discardWhenNotNeeded = false;
        options.clearWhenNotNeeded = true;
        SurfaceRecordGLES* target = MakeColorTarget(64);
        RenderSurfaceHandle handle(target);
        // The target is not bound yet. The action is stored in the surface record and waits for
        // the next flush that binds it.
        device.DiscardContents(handle);
        EXPECT_EQ(target->loadAction, 2);

        CallWrapperGLES& api = device.GetCallWrapper();
        const FunctionTableGLES loaded = api.gl;
        CountingFunctionTableGLES counting(loaded);
        api.SetFunctionTable(counting.Table());
        device.SetRenderTargets(Targets(target));
        if (!row.fullViewport)
            device.SetViewport(RectInt{0, 0, 32, 32});
        device.Clear(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
        api.SetFunctionTable(loaded);
        EXPECT_EQ(counting.Count(kGLESSlot_glClear), row.clears);
        // Consumed in both rows, including the one where the requested clear took its place.
        // Otherwise a later binding would clear the contents again.
        EXPECT_EQ(target->loadAction, 0);
        // The asked clear is the last one either way.
        EXPECT_EQ(ReadPixel(1, 1), (std::array<int, 4>{0, 255, 0, 255}));
        // The viewport is set after the request, so each row ends with the back buffer requested
        // at its full 32 x 16.
        BindBackBuffer();
        device.SetViewport(RectInt{0, 0, 32, 16});
    }
}

// The counts are cumulative: 1 after the flush that takes up the load action, 2 once the target is
// left, and still 2 after a whole second round with no new DiscardContents.
TEST_F(HeadlessGLESFramebufferTest, LoadAndStoreActionsAreEachHonouredOnceByADiscard)
{
    GfxDeviceGLES& device = Start();
    FramebufferOptionsGLES& options = Cache().Options();
    if (!options.canDiscard)
        GTEST_SKIP() << "no framebuffer invalidation on this driver";
    SurfaceRecordGLES* target = MakeColorTarget(32);
    // Only a request at this point. The discard that follows still reaches it, because the actions
    // are read at the flush.
    device.SetRenderTargets(Targets(target));
    RenderSurfaceHandle handle(target);
    device.DiscardContents(handle);
    EXPECT_EQ(target->loadAction, 2);
    EXPECT_EQ(target->storeAction, 3);

    CallWrapperGLES& api = device.GetCallWrapper();
    const FunctionTableGLES loaded = api.gl;
    CountingFunctionTableGLES counting(loaded);
    api.SetFunctionTable(counting.Table());
    // Captures the counter by reference, so each call gives the tally at that moment.
    const auto invalidates = [&counting]() { return counting.Count(kGLESSlot_glInvalidateFramebuffer); };
    // Flags 0 clear nothing: the call serves to carry out the pending binding together with its
    // load action.
    device.Clear(0, ColorRGBAf(), 1.0f, 0);
    const uint32_t afterLoad = invalidates();
    BindBackBuffer();
    const uint32_t afterStore = invalidates();
    // Completes the switch to the back buffer, so that the next request for the target is a real
    // change of binding.
    device.Clear(0, ColorRGBAf(), 1.0f, 0);
    device.SetRenderTargets(Targets(target));
    device.Clear(0, ColorRGBAf(), 1.0f, 0);
    BindBackBuffer();
    const uint32_t afterAgain = invalidates();
    api.SetFunctionTable(loaded);
    // The load action at the flush, the store action when the next binding
    // is requested; neither again once consumed.
    EXPECT_EQ(afterLoad, 1u);
    EXPECT_EQ(afterStore, 2u);
    EXPECT_EQ(afterAgain, 2u);
    EXPECT_EQ(target->loadAction, 0);
    EXPECT_EQ(target->storeAction, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HeadlessGLESFramebufferTest, DestroyingTheActiveRenderTextureLogsOnceAndRequestsTheDefaultBinding)
{
    GfxDeviceGLES& device = Start();
    SurfaceRecordGLES* idle = MakeColorTarget(16);
    SurfaceRecordGLES* target = MakeColorTarget(16);
    device.SetRenderTargets(Targets(idle));
    device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    const GLuint idleFramebuffer = static_cast<GLuint>(GetIntegerFbTest(GL_DRAW_FRAMEBUFFER_BINDING));
    device.SetRenderTargets(Targets(target));
    device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    const GLuint framebuffer = static_cast<GLuint>(GetIntegerFbTest(GL_DRAW_FRAMEBUFFER_BINDING));
    // GL reports a name as a framebuffer only after it has been bound once, so this also confirms
    // that the Clear bound it.
    ASSERT_TRUE(glIsFramebuffer(framebuffer));
    // Counts the framebuffers of both surfaces, hence before - 2 at the end.
    const size_t before = Cache().GetFramebufferCount();

    LogCapture log;
    // A surface no binding uses goes quietly, with its framebuffer.
    RenderSurfaceHandle idleHandle(idle);
    device.DestroyRenderSurface(idleHandle);
    Forget(idle);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_FALSE(glIsFramebuffer(idleFramebuffer));
    // Destroying a surface outside the current request must leave that request as it is.
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), target);

    RenderSurfaceHandle handle(target);
    device.DestroyRenderSurface(handle);
    Forget(target);
    EXPECT_EQ(log.Count(LogType_Error, kDestroyActiveWarningFbTest), 1u);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(Cache().GetFramebufferCount(), before - 2);
    EXPECT_FALSE(glIsFramebuffer(framebuffer));
    // The request has changed but not yet the GL binding; the Clear below binds the display
    // framebuffer, and does so without a second message.
    EXPECT_TRUE(Cache().IsDefaultRequested());
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), device.GetBackBufferColorSurface());
    device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    GLESDisplayFramebuffer display;
    ASSERT_TRUE(GetGLESDisplayFramebuffer(display));
    EXPECT_EQ(static_cast<GLuint>(GetIntegerFbTest(GL_DRAW_FRAMEBUFFER_BINDING)), display.framebuffer);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HeadlessGLESFramebufferTest, AnIncompleteFramebufferIsReportedOnceByItsStatusAndStaysBound)
{
    GfxDeviceGLES& device = Start();
    // A renderbuffer without storage is an incomplete attachment.
    GLuint renderbuffer = 0;
    // glGenRenderbuffers only reserves a name; the first bind creates the object. With no
    // glRenderbufferStorage call it has no storage, which GL reports as an incomplete attachment.
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    SurfaceRecordGLES* surface = static_cast<SurfaceRecordGLES*>(device.AllocRenderSurface(true));
    m_Surfaces.emplace_back(surface);
    surface->width = 8;
    surface->height = 8;
    surface->samples = 1;
    surface->format = kFormatR8G8B8A8_UNorm;
    surface->colorSurface = true;
    // The surface names a renderbuffer and no texture, so the attachment takes the renderbuffer
    // path.
    surface->renderbuffer = renderbuffer;

    LogCapture log;
    device.SetRenderTargets(Targets(surface));
    device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogType_Error, "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT"));
    const GLint bound = GetIntegerFbTest(GL_DRAW_FRAMEBUFFER_BINDING);
    // The failed check does not fall back to another framebuffer: the cache and GL agree on the
    // incomplete one.
    EXPECT_EQ(bound, static_cast<GLint>(Cache().GetBoundFramebuffer().name));
    EXPECT_NE(bound, 0);
    // Checked when made, not at every binding.
    BindBackBuffer();
    device.SetRenderTargets(Targets(surface));
    device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(log.Count(), 1u);
    // Clearing an incomplete framebuffer raises a GL error. GL may hold more than one error flag,
    // so they are read until none is left.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    // Moves the binding away first, so that the surface is not an active target when it is
    // destroyed. The renderbuffer is the test's own and goes after the record that names it.
    BindBackBuffer();
    device.Clear(0, ColorRGBAf(), 1.0f, 0);
    RenderSurfaceHandle handle(surface);
    device.DestroyRenderSurface(handle);
    Forget(surface);
    glDeleteRenderbuffers(1, &renderbuffer);
}

// Level 0 is cleared to red, then level 1 is bound and read without being cleared. Red there can
// come only from generation; without the automatic flag the level is expected to read as zero.
TEST_F(HeadlessGLESFramebufferTest, MipLevelsOfARenderTextureAreGeneratedAtTheNextFlush)
{
    GfxDeviceGLES& device = Start();
    struct Row
    {
        const char* name;
        uint32_t flags;
        std::array<int, 4> level1;
    } rows[] = {
        {"mips generated automatically", kSurfaceMipsGLES | kSurfaceAutoMipsGLES, {255, 0, 0, 255}},
        {"mips without automatic generation", kSurfaceMipsGLES, {0, 0, 0, 0}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        SurfaceRecordGLES* target = MakeColorTarget(16, 3);
        // Set before the first request, because that binding is the one that queues the
        // generation.
        target->flags = row.flags;
        device.SetRenderTargets(Targets(target));
        device.Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
        // Binding level 1 flushes, and the flush generates the levels the
        // binding before queued.
        RenderTargetSetup level1 = Targets(target);
        level1.mipLevel = 1;
        device.SetRenderTargets(level1);
        // Flags 0 flush the binding without drawing, so that the pixel read is what generation
        // left in level 1.
        device.Clear(0, ColorRGBAf(), 1.0f, 0);
        EXPECT_EQ(ReadPixel(0, 0), row.level1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        BindBackBuffer();
    }
}
TEST_F(HeadlessGLESFramebufferTest, ADepthRenderbufferIsAttachedWithItsStencilAndADepthOnlyBindingDrawsNoColour)
{
    GfxDeviceGLES& device = Start();
    CallWrapperGLES& api = device.GetCallWrapper();
    SurfaceRecordGLES* color = MakeColorTarget(32);
    SurfaceRecordGLES* depth = static_cast<SurfaceRecordGLES*>(device.AllocRenderSurface(false));
    m_Surfaces.emplace_back(depth);
    depth->width = 32;
    depth->height = 32;
    depth->samples = 1;
    depth->format = kFormatD24S8;
    // Made at the colour target's size and sample count. The test creates this renderbuffer itself
    // and deletes it at the end.
    depth->renderbuffer = api.CreateRenderbuffer(1, kFormatD24S8, 32, 32);
    ASSERT_NE(depth->renderbuffer, 0u);
    const auto attached = [](GLenum attachment) {
        GLint name = -1;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                              &name);
        return name;
    };

    device.SetRenderTargets(Targets(color, depth));
    device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 0.5f, 7);
    EXPECT_EQ(attached(GL_DEPTH_ATTACHMENT), static_cast<GLint>(depth->renderbuffer));
    // D24S8 holds depth and stencil in one buffer, so both attachment points name the same
    // renderbuffer.
    EXPECT_EQ(attached(GL_STENCIL_ATTACHMENT), static_cast<GLint>(depth->renderbuffer));
    EXPECT_EQ(glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(ReadPixel(0, 0), (std::array<int, 4>{0, 0, 255, 255}));

    // Depth alone: no colour attachment, and GL_NONE as the draw buffer.
    device.SetRenderTargets(Targets(nullptr, depth));
    device.Clear(kGfxClearDepth, ColorRGBAf(), 1.0f, 0);
    EXPECT_EQ(attached(GL_DEPTH_ATTACHMENT), static_cast<GLint>(depth->renderbuffer));
    // The draw buffer is state of the framebuffer object, so this describes the depth-only
    // framebuffer bound by the Clear above.
    EXPECT_EQ(GetIntegerFbTest(GL_DRAW_BUFFER0), GL_NONE);
    EXPECT_EQ(glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Destroying the depth surface deletes both framebuffers that used it.
    const size_t before = Cache().GetFramebufferCount();
    BindBackBuffer();
    RenderSurfaceHandle handle(depth);
    // Copied out because the record must not be read after DestroyRenderSurface.
    uint32_t renderbuffer = depth->renderbuffer;
    device.DestroyRenderSurface(handle);
    Forget(depth);
    EXPECT_EQ(Cache().GetFramebufferCount(), before - 2);
    api.DeleteRenderbuffer(renderbuffer);
}

// The kind of surface is checked before its buffers: the depth record has no renderbuffer either,
// yet its rows get the non-colour message. The last row passes a colour texture without a
// renderbuffer. A refusal must come before the first GL call.
TEST_F(HeadlessGLESFramebufferTest, ResolvesRefuseDepthSurfacesAndSurfacesWithoutBuffers)
{
    GfxDeviceGLES& device = Start();
    SurfaceRecordGLES* color = MakeColorTarget(16);
    SurfaceRecordGLES* depth = static_cast<SurfaceRecordGLES*>(device.AllocRenderSurface(false));
    m_Surfaces.emplace_back(depth);
    struct Row
    {
        const char* name;
        RenderSurfaceBase* source;
        RenderSurfaceBase* destination;
        const char* warning;
    } rows[] = {
        {"depth source", depth, color, "RenderTexture: Resolving non-color surfaces."},
        {"depth destination", color, depth, "RenderTexture: Resolving non-color surfaces."},
        {"null source", nullptr, color, "RenderTexture: Resolving non-color surfaces."},
        {"source without renderbuffer", color, color, "RenderTexture: Resolving NULL buffers."},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        LogCapture log;
        CallWrapperGLES& api = device.GetCallWrapper();
        const FunctionTableGLES loaded = api.gl;
        CountingFunctionTableGLES counting(loaded);
        api.SetFunctionTable(counting.Table());
        device.ResolveColorSurface(RenderSurfaceHandle(row.source), RenderSurfaceHandle(row.destination));
        api.SetFunctionTable(loaded);
        EXPECT_EQ(log.Count(LogType_Warning, row.warning), 1u);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_EQ(counting.Total(), 0u);
    }
}

// Textures are shared within a sharegroup but framebuffer objects are not, so each context has a
// cache and a framebuffer of its own for the same surface. A framebuffer can be deleted only while
// its context is current, so the deletion for the other context is queued.
TEST_F(HeadlessGLESFramebufferTest, AnotherContextsFramebuffersOfADestroyedSurfaceGoWhenItIsNextCurrent)
{
    GfxDeviceGLES& device = Start(3);
    SurfaceRecordGLES* target = MakeColorTarget(16);
    EAGLContext* other = EAGLContext::Create(3, GetHeadlessGLESMainContext()->Sharegroup());
    ASSERT_NE(other, nullptr);
    // The context is made current on the thread first and then announced to the device, here and
    // at each later switch.
    ASSERT_TRUE(EAGLContext::SetCurrentContext(other));
    device.SetActiveContext(other);
    // Held as a reference because Cache() will return the main context's cache after the switch
    // back.
    FramebufferCacheGLES& otherCache = Cache();
    const size_t otherBefore = otherCache.GetFramebufferCount();
    device.SetRenderTargets(Targets(target));
    device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    const GLuint otherFramebuffer = static_cast<GLuint>(GetIntegerFbTest(GL_DRAW_FRAMEBUFFER_BINDING));
    EXPECT_EQ(otherCache.GetFramebufferCount(), otherBefore + 1);

    ASSERT_TRUE(EAGLContext::SetCurrentContext(GetHeadlessGLESMainContext()));
    // The main context is selected with the current-thread handle, not with its own pointer as the
    // other one is.
    device.SetActiveContext(reinterpret_cast<void*>(kCurrentThreadContextHandleGLES));
    device.SetRenderTargets(Targets(target));
    device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    LogCapture log;
    RenderSurfaceHandle handle(target);
    device.DestroyRenderSurface(handle);
    Forget(target);
    // The surface is requested in both contexts, yet the message comes once.
    EXPECT_EQ(log.Count(LogType_Error, kDestroyActiveWarningFbTest), 1u);
    // The other context's binding lost the surface at once; its
    // framebuffer waits for that context.
    EXPECT_EQ(otherCache.GetRequested().colorCount, 0);
    EXPECT_EQ(otherCache.GetFramebufferCount(), otherBefore + 1);
    EXPECT_EQ(otherCache.GetDeferredDeletionCount(), 1u);

    ASSERT_TRUE(EAGLContext::SetCurrentContext(other));
    device.SetActiveContext(other);
    // Making the context active again is enough to run its queued deletions; no request or clear
    // is needed.
    EXPECT_EQ(otherCache.GetFramebufferCount(), otherBefore);
    EXPECT_EQ(otherCache.GetDeferredDeletionCount(), 0u);
    EXPECT_FALSE(glIsFramebuffer(otherFramebuffer));
    EXPECT_TRUE(otherCache.IsDefaultRequested());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The other context must not be current when it is destroyed, and TearDown needs the main one
    // for the remaining GL objects.
    ASSERT_TRUE(EAGLContext::SetCurrentContext(GetHeadlessGLESMainContext()));
    device.SetActiveContext(reinterpret_cast<void*>(kCurrentThreadContextHandleGLES));
    EAGLContext::Destroy(other);
}

TEST_F(HeadlessGLESFramebufferTest, TheApplyAtOnceFlagBindsWithoutWaitingForAClear)
{
    GfxDeviceGLES& device = Start();
    SurfaceRecordGLES* target = MakeColorTarget(16);
    const GLint before = GetIntegerFbTest(GL_DRAW_FRAMEBUFFER_BINDING);
    device.SetRenderTargets(Targets(target));
    // A plain request leaves GL's binding as it was and the cache pending.
    EXPECT_EQ(GetIntegerFbTest(GL_DRAW_FRAMEBUFFER_BINDING), before);
    EXPECT_TRUE(Cache().IsPending());
    RenderTargetSetup now = Targets(target);
    // The flag applies the binding inside SetRenderTargets. The targets equal the pending request,
    // so this also shows that an equal request with the flag is not dropped.
    now.flags = 0x10;
    device.SetRenderTargets(now);
    EXPECT_FALSE(Cache().IsPending());
    EXPECT_EQ(GetIntegerFbTest(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(Cache().GetBoundFramebuffer().name));
    EXPECT_NE(GetIntegerFbTest(GL_DRAW_FRAMEBUFFER_BINDING), before);
    // Applying the request also sets the viewport to the whole 16 x 16 target, although the
    // display is 32 x 16.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 16, 16}));
}
TEST_F(HeadlessGLESFramebufferTest, AFramebufferTakesTheLabelItsAttachmentsShare)
{
    GfxDeviceGLES& device = Start();
    if (!GetGraphicsCaps().gles.hasDebugLabel || !Cache().Options().labels)
        GTEST_SKIP() << "no object labels on this driver";
    // Requests the targets, flushes them with an empty Clear and returns the label of the
    // framebuffer then bound. An unlabelled framebuffer gives length 0 and so an empty string.
    const auto framebufferLabel = [this](const RenderTargetSetup& setup) {
        m_Device->SetRenderTargets(setup);
        m_Device->Clear(0, ColorRGBAf(), 1.0f, 0);
        char label[128] = {};
        GLsizei length = 0;
        glGetObjectLabel(GL_FRAMEBUFFER, static_cast<GLuint>(GetIntegerFbTest(GL_DRAW_FRAMEBUFFER_BINDING)),
                         sizeof(label), &length, label);
        return std::string(label, static_cast<size_t>(length));
    };
    SurfaceRecordGLES* first = MakeColorTarget(8);
    SurfaceRecordGLES* second = MakeColorTarget(8);
    SurfaceRecordGLES* third = MakeColorTarget(8);
    // The textures are named before the first request, since the framebuffer takes its label from
    // them.
    device.SetTextureName(first->textureID, "Bloom");
    device.SetTextureName(second->textureID, "Bloom");
    device.SetTextureName(third->textureID, "Glow");
    RenderTargetSetup same = Targets(first);
    same.color[1] = second;
    same.colorCount = 2;
    RenderTargetSetup different = Targets(first);
    different.color[1] = third;
    different.colorCount = 2;
    // A single attachment passes on its own name, two called Bloom share it, and Bloom with Glow
    // have none in common, so that framebuffer stays unlabelled.
    EXPECT_EQ(framebufferLabel(Targets(first)), "Bloom");
    EXPECT_EQ(framebufferLabel(same), "Bloom");
    EXPECT_EQ(framebufferLabel(different), "");
    // Both colour attachments are drawn.
    EXPECT_EQ(GetIntegerFbTest(GL_DRAW_BUFFER1), GL_COLOR_ATTACHMENT1);
}

// The row for the back buffer requests nothing itself and uses the binding it finds after
// BeginFrame. The invalidation belongs to the default framebuffer, so a frame that ends on a
// render texture must send none.
TEST_F(HeadlessGLESFramebufferTest, TheFrameEndDiscardsTheDefaultFramebufferOnlyWhenItIsBound)
{
    GfxDeviceGLES& device = Start();
    if (!Cache().Options().discardDefaultAtFrameEnd)
        GTEST_SKIP() << "no framebuffer invalidation on this driver";
    SurfaceRecordGLES* target = MakeColorTarget(8);
    struct Row
    {
        const char* name;
        bool renderTexture;
        uint32_t discards;
    } rows[] = {
        {"back buffer bound", false, 1},
        {"render texture bound", true, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        device.BeginFrame();
        if (row.renderTexture)
            device.SetRenderTargets(Targets(target));
        // Flushes the binding before the counting table goes in, so that only the calls of
        // EndFrame are counted.
        device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        CallWrapperGLES& api = device.GetCallWrapper();
        const FunctionTableGLES loaded = api.gl;
        CountingFunctionTableGLES counting(loaded);
        api.SetFunctionTable(counting.Table());
        device.EndFrame();
        api.SetFunctionTable(loaded);
        EXPECT_EQ(counting.Count(kGLESSlot_glInvalidateFramebuffer), row.discards);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}
TEST_F(HeadlessGLESFramebufferTest, TheDeviceDeletesItsFramebuffersButNotTheShellsWhenItGoes)
{
    GfxDeviceGLES& device = Start();
    SurfaceRecordGLES* target = MakeColorTarget(8);
    device.SetRenderTargets(Targets(target));
    device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    const GLuint framebuffer = static_cast<GLuint>(GetIntegerFbTest(GL_DRAW_FRAMEBUFFER_BINDING));
    ASSERT_TRUE(glIsFramebuffer(framebuffer));
    // The surface record outlives the device here; only its texture goes.
    Forget(target);
    // The texture name is read from the record, so this comes before the record is released.
    device.DeleteTexture(target->textureID);
    m_Textures.clear();
    // Releases the record alone, without the clean-up of DestroyRenderSurface. The framebuffer is
    // therefore still the device's when the destructor runs, and that is the deletion being
    // tested.
    device.DeallocRenderSurface(target);
    m_Device->~GfxDeviceGLES();
    MemoryFree(m_Device, kMemGfxDevice);
    // Keeps TearDown from destroying the device a second time.
    m_Device = nullptr;
    EXPECT_FALSE(glIsFramebuffer(framebuffer));
    GLESDisplayFramebuffer display;
    ASSERT_TRUE(GetGLESDisplayFramebuffer(display));
    EXPECT_TRUE(glIsFramebuffer(display.framebuffer));
}
TEST_F(HeadlessGLESFramebufferTest, AClearSkipsBuffersTheBoundTargetsDoNotHave)
{
    GfxDeviceGLES& device = Start();
    CallWrapperGLES& api = device.GetCallWrapper();
    // Makes a 16 x 16 depth surface with a renderbuffer of its own. The fixture lists the surface,
    // but the renderbuffer is deleted by the test at its end.
    const auto makeDepth = [&](int format) {
        SurfaceRecordGLES* depth = static_cast<SurfaceRecordGLES*>(device.AllocRenderSurface(false));
        m_Surfaces.emplace_back(depth);
        depth->width = 16;
        depth->height = 16;
        depth->samples = 1;
        depth->format = format;
        depth->renderbuffer = api.CreateRenderbuffer(1, format, 16, 16);
        return depth;
    };
    SurfaceRecordGLES* color = MakeColorTarget(16);
    SurfaceRecordGLES* noBuffer = MakeColorTarget(16);
    // The surface still names a texture; the flag alone makes it count as having no colour buffer.
    noBuffer->flags |= kSurfaceNoStorageGLES;
    SurfaceRecordGLES* depth16 = makeDepth(kFormatD16);
    SurfaceRecordGLES* depth24S8 = makeDepth(kFormatD24S8);
    // Buffers the targets lack are dropped from the flags, and no glClear is sent when none
    // remain. In the last row colour is dropped while depth and stencil stay, which makes one
    // call.
    struct Row
    {
        const char* name;
        RenderSurfaceBase* color;
        RenderSurfaceBase* depth;
        uint32_t flags;
        uint32_t clears;
    } rows[] = {
        {"colour of a surface without buffer", noBuffer, depth16, kGfxClearColor, 0},
        {"stencil of a depth format without stencil", color, depth16, kGfxClearStencil, 0},
        {"stencil of a depth-stencil format", color, depth24S8, kGfxClearStencil, 1},
        {"depth without a depth surface", color, nullptr, kGfxClearDepth, 0},
        {"everything with no colour buffer", noBuffer, depth24S8, kGfxClearAll, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        device.SetRenderTargets(Targets(row.color, row.depth));
        // Carries out the binding before counting starts, so that the Clear below is measured on
        // targets already bound.
        device.Clear(0, ColorRGBAf(), 1.0f, 0);
        const FunctionTableGLES loaded = api.gl;
        CountingFunctionTableGLES counting(loaded);
        api.SetFunctionTable(counting.Table());
        device.Clear(row.flags, ColorRGBAf(1, 1, 1, 1), 1.0f, 3);
        api.SetFunctionTable(loaded);
        EXPECT_EQ(counting.Count(kGLESSlot_glClear), row.clears);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // Leaves the last row's targets, so that no depth surface is still bound when it is destroyed.
    BindBackBuffer();
    device.Clear(0, ColorRGBAf(), 1.0f, 0);
    for (SurfaceRecordGLES* depth : {depth16, depth24S8})
    {
        uint32_t renderbuffer = depth->renderbuffer;
        RenderSurfaceHandle handle(depth);
        device.DestroyRenderSurface(handle);
        Forget(depth);
        api.DeleteRenderbuffer(renderbuffer);
    }
}
TEST_F(HeadlessGLESFramebufferTest, ARegisteredFramebufferServesItsBindingAndStaysItsMakers)
{
    GfxDeviceGLES& device = Start();
    CallWrapperGLES& api = device.GetCallWrapper();
    SurfaceRecordGLES* target = MakeColorTarget(8);
    GLuint external = 0;
    glGenFramebuffers(1, &external);
    // A framebuffer name has meaning only in its own context, so it is registered together with
    // the context's id.
    const ContextObjectGLES registered{external, api.GetCurrentContextId()};
    Cache().RegisterFramebuffer(Targets(target), registered);

    const FunctionTableGLES loaded = api.gl;
    CountingFunctionTableGLES counting(loaded);
    api.SetFunctionTable(counting.Table());
    device.SetRenderTargets(Targets(target));
    // The external framebuffer has no attachments, so the flush is done with flags 0 and nothing
    // is cleared.
    device.Clear(0, ColorRGBAf(), 1.0f, 0);
    api.SetFunctionTable(loaded);
    EXPECT_EQ(counting.Count(kGLESSlot_glGenFramebuffers), 0u);
    EXPECT_EQ(static_cast<GLuint>(GetIntegerFbTest(GL_DRAW_FRAMEBUFFER_BINDING)), external);

    // Its surface going takes the entry, not the framebuffer.
    const size_t before = Cache().GetFramebufferCount();
    RenderSurfaceHandle handle(target);
    device.DestroyRenderSurface(handle);
    Forget(target);
    EXPECT_EQ(Cache().GetFramebufferCount(), before - 1);
    // The Clear above bound the framebuffer once, so GL knows it as an object; a name that was
    // merely generated would give false.
    EXPECT_TRUE(glIsFramebuffer(external));
    // Carries out the default binding requested by the destruction, so that the external
    // framebuffer is no longer bound when the test deletes it.
    device.Clear(0, ColorRGBAf(), 1.0f, 0);
    GLESDisplayFramebuffer display;
    ASSERT_TRUE(GetGLESDisplayFramebuffer(display));
    EXPECT_EQ(static_cast<GLuint>(GetIntegerFbTest(GL_DRAW_FRAMEBUFFER_BINDING)), display.framebuffer);
    glDeleteFramebuffers(1, &external);
}
// OpenGL ES 2.0 has no separate draw and read framebuffer targets, so attachments go through
// GL_FRAMEBUFFER. The clear is read back at the far corner of the 16 x 16 target, with the same
// rounding as on the newer contexts: 127.5 gives 128.
TEST_F(HeadlessGLESFramebufferTest, OnOpenGLES2ARenderTextureIsAttachedOnTheOneFramebufferTarget)
{
    GfxDeviceGLES& device = Start(2);
    // Stops here if the display gave another context level, since the rest would then not test the
    // path with a single target.
    ASSERT_EQ(device.GetContextLevel(), kContextLevelES20);
    EXPECT_EQ(Cache().Options().attachTarget, static_cast<uint32_t>(GL_FRAMEBUFFER));
    SurfaceRecordGLES* target = MakeColorTarget(16);
    LogCapture log;
    device.SetRenderTargets(Targets(target));
    device.Clear(kGfxClearColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
    EXPECT_EQ(ReadPixel(15, 15), (std::array<int, 4>{64, 128, 191, 255}));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
} // namespace
