/*
 * Checks render target binding by looking at what arrives further down: raw surface binds are read
 * from a recording device, and binds from script buffers from a replaceable activator that
 * receives the finished setup. The exception raiser and the activator are plain function pointers,
 * so their recorders write to file-level vectors, which the fixture empties before a test and
 * whose hooks it takes out afterwards. Surfaces are local structs, so a test can also read whether
 * their pending actions were consumed. The last test removes the activator to follow a setup
 * through to the device.
 */
#include "Runtime/Graphics/RenderTargetBinding.h"

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Graphics/ImmediateGraphicsBindings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_RaisedArguments;

void RecordRaise(ScriptingExceptionKind kind, const char* message)
{
    // Other exception kinds are dropped, so a test that expects one message fails if the code
    // raises a different kind.
    if (kind == kScriptingArgumentException)
        g_RaisedArguments.push_back(message);
}

// Holds copies, because the setup and the texture array come in by reference and pointer and need
// not outlive the activator call.
struct ActivatedSetup
{
    RenderTargetSetup setup;
    std::vector<RenderTexture*> textures;
    uint32_t flags;
};
std::vector<ActivatedSetup> g_Activated;

void RecordSetup(const RenderTargetSetup& setup, RenderTexture* const* textures, uint32_t flags)
{
    // Reads colorCount entries from textures, so the array must be at least that long; null
    // entries are kept as they are.
    g_Activated.push_back({setup, std::vector<RenderTexture*>(textures, textures + setup.colorCount), flags});
}

// The recording device, keeping the last bound setup whole.
class SetupRecordingDevice : public GfxDeviceRecording
{
public:
    using GfxDeviceRecording::GfxDeviceRecording;
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override
    {
        // Kept as a list rather than a single setup, so that the tests can also check how many
        // binds took place.
        bound.push_back(setup);
        GfxDeviceRecording::SetRenderTargetsImpl(setup);
    }
    std::vector<RenderTargetSetup> bound;
};

// The 64 x 32 size matters to the viewport check in the last test. Fields without a parameter stay
// zero from the initialiser.
RenderSurfaceBase MakeSurface(bool backBuffer, bool color, uint8_t load, uint8_t store, uint32_t flags = 0)
{
    RenderSurfaceBase surface = {};
    surface.width = 64;
    surface.height = 32;
    surface.backBuffer = backBuffer;
    surface.colorSurface = color;
    surface.loadAction = load;
    surface.storeAction = store;
    surface.flags = flags;
    return surface;
}

class RenderTargetBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device, raiser and activator are process-wide, so they point into this fixture or
        // file until TearDown takes them out.
        SetGfxDevice(&m_Device);
        // Must be read before the next line replaces it, or TearDown would put the recorder back
        // instead of the earlier raiser.
        m_SavedRaiser = GetScriptingExceptionRaiser();
        SetScriptingExceptionRaiser(&RecordRaise);
        SetRenderTextureSetupActivator(&RecordSetup);
        g_RaisedArguments.clear();
        g_Activated.clear();
    }
    void TearDown() override
    {
        SetRenderTextureSetupActivator(nullptr);
        SetScriptingExceptionRaiser(m_SavedRaiser);
        // Done while m_Device still exists: the fixture's members are destroyed after TearDown,
        // and the global pointer would dangle.
        SetGfxDevice(nullptr);
    }

    // Declared before m_Device, which is constructed with a reference to it; members are built in
    // declaration order and destroyed in reverse.
    GfxDeviceNull m_Inner;
    SetupRecordingDevice m_Device{m_Inner};
    ScriptingExceptionRaiser m_SavedRaiser = nullptr;
};

TEST_F(RenderTargetBindingTest, RawSurfacesBindWithTheirPendingActionsWhichAreThenReset)
{
    // The two colour surfaces carry mirrored pairs, (1, 2) and (2, 1), so mixing up the index or
    // exchanging load with store shows in the checks.
    RenderSurfaceBase color0 = MakeSurface(false, true, 1, 2);
    RenderSurfaceBase color1 = MakeSurface(false, true, 2, 1);
    RenderSurfaceBase depth = MakeSurface(false, false, 2, 2);
    RenderSurfaceBase* colors[] = {&color0, &color1};
    SetRenderTargetsWithSurfaceActions(2, colors, &depth, 1, 3, 4, kRenderTargetReadOnlyDepth);
    ASSERT_EQ(m_Device.bound.size(), 1u);
    const RenderTargetSetup& first = m_Device.bound[0];
    EXPECT_EQ(first.colorCount, 2);
    EXPECT_EQ(first.color[1], &color1);
    EXPECT_EQ(first.depth, &depth);
    EXPECT_EQ(first.colorLoadAction[0], 1);
    EXPECT_EQ(first.colorStoreAction[0], 2);
    EXPECT_EQ(first.colorLoadAction[1], 2);
    EXPECT_EQ(first.colorStoreAction[1], 1);
    EXPECT_EQ(first.depthLoadAction, 2);
    EXPECT_EQ(first.depthStoreAction, 2);
    EXPECT_EQ(first.mipLevel, 1);
    EXPECT_EQ(first.cubemapFace, 3);
    EXPECT_EQ(first.depthSlice, 4);
    EXPECT_EQ(first.flags, int(kRenderTargetReadOnlyDepth));
    // The pending actions are one-shot: the bind moves them into the setup and leaves 0 behind on
    // the surfaces themselves.
    for (const RenderSurfaceBase* surface : {&color0, &color1, &depth})
    {
        EXPECT_EQ(surface->loadAction, 0);
        EXPECT_EQ(surface->storeAction, 0);
    }

    // A second bind without new actions binds 0.
    SetRenderTargetsWithSurfaceActions(2, colors, &depth, 0, -1, 0, 0);
    ASSERT_EQ(m_Device.bound.size(), 2u);
    EXPECT_EQ(m_Device.bound[1].colorLoadAction[0], 0);
    EXPECT_EQ(m_Device.bound[1].colorStoreAction[1], 0);
    EXPECT_EQ(m_Device.bound[1].depthStoreAction, 0);

    // Beyond 8 colour surfaces the rest is left alone; no depth surface.
    std::vector<RenderSurfaceBase> many(9, MakeSurface(false, true, 1, 1));
    RenderSurfaceBase* manyPointers[9];
    for (int i = 0; i < 9; ++i)
        manyPointers[i] = &many[size_t(i)];
    SetRenderTargetsWithSurfaceActions(9, manyPointers, nullptr, 0, -1, 0, 0);
    ASSERT_EQ(m_Device.bound.size(), 3u);
    EXPECT_EQ(m_Device.bound[2].colorCount, 8);
    EXPECT_EQ(m_Device.bound[2].depth, nullptr);
    // Index 7 is the last surface bound: its action 1 reaches the setup and drops to 0 on the
    // surface. Index 8 still holds 1, so it was not consumed.
    EXPECT_EQ(m_Device.bound[2].colorLoadAction[7], 1);
    EXPECT_EQ(many[7].loadAction, 0);
    EXPECT_EQ(many[8].loadAction, 1);
}

TEST_F(RenderTargetBindingTest, ValidationRaisesEachMessageInOrder)
{
    RenderSurfaceBase screenColor = MakeSurface(true, true, 0, 0);
    RenderSurfaceBase screenDepth = MakeSurface(true, false, 0, 0);
    RenderSurfaceBase textureColor = MakeSurface(false, true, 0, 0);
    RenderSurfaceBase textureDepth = MakeSurface(false, false, 0, 0);
    // Has a render texture ID but no surface, so a check that looked at the ID alone would miss
    // it.
    const RenderBuffer noSurface = {5, nullptr};
    // In the four complete buffers the ID (0 or 5) and the surface's backBuffer flag agree, so the
    // cases hold whichever of the two tells screen from texture.
    const RenderBuffer screenC = {0, &screenColor};
    const RenderBuffer screenD = {0, &screenDepth};
    const RenderBuffer textureC = {5, &textureColor};
    const RenderBuffer textureD = {5, &textureDepth};
    struct Case
    {
        int count;
        std::vector<RenderBuffer> colors;
        const RenderBuffer* depth;
        const char* message;
    };
    const std::string prefix = "Graphics.SetRenderTarget called with ";
    // In the two mixed arrays depth matches the first colour buffer, so a check that compared
    // depth with index 0 alone would let them through. The last case puts the bad buffer at index
    // 8, one past the limit.
    const Case cases[] = {
        {0, {textureC}, &textureD, "empty (or null) color RenderBuffer array."},
        {1, {textureC}, nullptr, "bad depth RenderBuffer."},
        {1, {textureC}, &noSurface, "bad depth RenderBuffer."},
        {1, {noSurface}, &textureD, "bad color RenderBuffer."},
        {2, {textureC, noSurface}, &textureD, "bad color RenderBuffer."},
        {2, {textureC, screenC}, &textureD,
         "the color RenderBuffer array having both from-RT and from-Screen RenderBuffers."},
        {2, {screenC, textureC}, &screenD,
         "the color RenderBuffer array having both from-RT and from-Screen RenderBuffers."},
        {1, {screenC}, &textureD, "color RenderBuffer from screen and depth RenderBuffer from RenderTexture"},
        {1, {textureC}, &screenD, "depth RenderBuffer from screen and color RenderBuffer from RenderTexture"},
        {1, {textureC}, &textureD, nullptr},
        {1, {screenC}, &screenD, nullptr},
        // Only the first 8 colour buffers are looked at.
        {9, {textureC, textureC, textureC, textureC, textureC, textureC, textureC, textureC, noSurface}, &textureD,
         nullptr},
    };
    for (const Case& c : cases)
    {
        g_RaisedArguments.clear();
        const bool valid = ValidateSetRenderTargetBuffers(c.count, c.colors.data(), c.depth);
        // A null message marks a combination that must pass without raising.
        if (c.message == nullptr)
        {
            EXPECT_TRUE(valid);
            EXPECT_TRUE(g_RaisedArguments.empty());
            continue;
        }
        EXPECT_FALSE(valid) << c.message;
        // Exactly one message: validation has to stop at the first failure rather than raise again
        // for a later check.
        ASSERT_EQ(g_RaisedArguments.size(), 1u) << c.message;
        EXPECT_EQ(g_RaisedArguments[0], prefix + c.message);
    }
    // A null array must be refused even though the count of 1 claims an entry; here just the
    // result is checked.
    EXPECT_FALSE(ValidateSetRenderTargetBuffers(1, nullptr, &textureD));
}

TEST_F(RenderTargetBindingTest, MemorylessSurfacesNeedBothActionsAndTheActionsAreConsumedEitherWay)
{
    struct Case
    {
        const char* name;
        uint8_t colorLoad, colorStore;
        bool colorMemoryless;
        uint8_t depthLoad, depthStore;
        bool depthMemoryless;
        const char* warning;
    };
    // The index in the text is 1 because the loop below makes the second colour surface memoryless
    // and leaves the first one plain.
    const char* colorWarning = "Memoryless color RenderBuffer with index 1 can't be used with load/store action.";
    const char* depthWarning = "Memoryless depth RenderBuffer can't be used with load/store action.";
    // One action of 0 is enough for a refusal, so load and store are tried separately. The first
    // and fourth rows show that 0 is accepted on surfaces that are not memoryless.
    const Case cases[] = {
        {"plain surfaces with actions 0", 0, 0, false, 0, 0, false, nullptr},
        {"memoryless colour, load 0", 0, 1, true, 1, 1, false, colorWarning},
        {"memoryless colour, store 0", 1, 0, true, 1, 1, false, colorWarning},
        {"memoryless colour, both set", 1, 2, true, 0, 0, false, nullptr},
        {"memoryless depth, store 0", 1, 1, false, 1, 0, true, depthWarning},
        {"memoryless depth, load 0", 1, 1, false, 0, 1, true, depthWarning},
        {"memoryless depth, both set", 1, 1, false, 2, 1, true, nullptr},
    };
    for (const Case& c : cases)
    {
        g_Activated.clear();
        RenderSurfaceBase color0 = MakeSurface(false, true, 1, 1);
        RenderSurfaceBase color1 =
            MakeSurface(false, true, c.colorLoad, c.colorStore, c.colorMemoryless ? uint32_t(kSurfaceCreateMemoryless) : 0u);
        RenderSurfaceBase depth =
            MakeSurface(false, false, c.depthLoad, c.depthStore, c.depthMemoryless ? uint32_t(kSurfaceCreateMemoryless) : 0u);
        const RenderBuffer colors[] = {{0, &color0}, {0, &color1}};
        LogCapture log;
        SetRenderTargetFromBuffers(2, colors, RenderBuffer{0, &depth}, 2, -1, 0);
        // The actions are unsigned, so the sum is 0 only if all four are. It stands before the
        // warning branch because a refused bind consumes the actions too.
        EXPECT_EQ(color1.loadAction + color1.storeAction + depth.loadAction + depth.storeAction, 0) << c.name;
        if (c.warning != nullptr)
        {
            EXPECT_TRUE(g_Activated.empty()) << c.name;
            EXPECT_EQ(log.Count(LogType_Warning, c.warning), 1u) << c.name;
            continue;
        }
        EXPECT_EQ(log.Count(), 0u) << c.name;
        ASSERT_EQ(g_Activated.size(), 1u) << c.name;
        const ActivatedSetup& activated = g_Activated[0];
        EXPECT_EQ(activated.setup.colorCount, 2);
        EXPECT_EQ(activated.setup.color[1], &color1);
        // The setup must carry the values from before the reset, so they are compared with the
        // case and not with the surface, which now holds 0.
        EXPECT_EQ(activated.setup.colorLoadAction[1], c.colorLoad);
        EXPECT_EQ(activated.setup.colorStoreAction[1], c.colorStore);
        EXPECT_EQ(activated.setup.depthLoadAction, c.depthLoad);
        EXPECT_EQ(activated.setup.depthStoreAction, c.depthStore);
        EXPECT_EQ(activated.setup.mipLevel, 2);
        EXPECT_EQ(activated.flags, 0u);
        // Both buffers have instance ID 0, which stands for no render texture, so the activator
        // gets a null for each of them.
        EXPECT_EQ(activated.textures, (std::vector<RenderTexture*>{nullptr, nullptr}));
    }
}

TEST_F(RenderTargetBindingTest, SetRenderTargetFromScriptsValidatesThenBindsOneColourBuffer)
{
    RegisterInternalCalls_ImmediateGraphics();
    using SetRTSimple = void (*)(const RenderBuffer*, const RenderBuffer*, int, int, int);
    // The resolver returns an untyped const pointer. The compiler cannot compare SetRTSimple with
    // the registered function, so the two signatures must be kept the same by hand.
    auto setRT = reinterpret_cast<SetRTSimple>(
        const_cast<void*>(ScriptingResolveInternalCall("DorodEngine.Graphics::Internal_SetRTSimple")));
    ASSERT_NE(setRT, nullptr);
    EXPECT_NE(ScriptingResolveInternalCall("DorodEngine.GL::INTERNAL_CALL_Internal_Clear"), nullptr);
    EXPECT_NE(ScriptingResolveInternalCall("DorodEngine.GL::PushMatrix"), nullptr);

    RenderSurfaceBase screenColor = MakeSurface(true, true, 2, 1);
    RenderSurfaceBase textureDepth = MakeSurface(false, false, 1, 1);
    const RenderBuffer color = {0, &screenColor};
    const RenderBuffer depth = {7, &textureDepth};
    // Screen colour with render texture depth is a mismatch, so validation refuses it and the
    // activator is not reached.
    setRT(&color, &depth, 0, -1, 0);
    ASSERT_EQ(g_RaisedArguments.size(), 1u);
    EXPECT_TRUE(g_Activated.empty());
    // Nothing was consumed by the refused call.
    EXPECT_EQ(screenColor.loadAction, 2);

    RenderSurfaceBase screenDepth = MakeSurface(true, false, 1, 2);
    const RenderBuffer goodDepth = {0, &screenDepth};
    // The same colour buffer again, now with a screen depth. Mip, face and slice are 1, 2 and 3,
    // so exchanged arguments would show.
    setRT(&color, &goodDepth, 1, 2, 3);
    ASSERT_EQ(g_Activated.size(), 1u);
    EXPECT_EQ(g_Activated[0].setup.colorCount, 1);
    EXPECT_EQ(g_Activated[0].setup.colorLoadAction[0], 2);
    EXPECT_EQ(g_Activated[0].setup.depthStoreAction, 2);
    EXPECT_EQ(g_Activated[0].setup.cubemapFace, 2);
    EXPECT_EQ(g_Activated[0].setup.depthSlice, 3);
    EXPECT_EQ(screenColor.loadAction, 0);
}

TEST_F(RenderTargetBindingTest, WithoutAnActivatorTheSetupIsBoundOnTheDeviceWithItsViewport)
{
    // Undoes the recorder from SetUp; with no activator the setup goes to the device itself.
    SetRenderTextureSetupActivator(nullptr);
    RenderSurfaceBase color = MakeSurface(false, true, 1, 1);
    RenderSurfaceBase depth = MakeSurface(false, false, 1, 1);
    const RenderBuffer colors[] = {{0, &color}};
    SetRenderTargetFromBuffers(1, colors, RenderBuffer{0, &depth}, 1, -1, 0);
    ASSERT_EQ(m_Device.bound.size(), 1u);
    EXPECT_EQ(m_Device.bound[0].color[0], &color);
    // Mip 1 halves the 64 x 32 surface, so the viewport is 32 x 16 from the origin.
    EXPECT_EQ(m_Device.GetViewport(), (RectInt{0, 0, 32, 16}));
}
} // namespace
