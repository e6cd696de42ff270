/*
 * Checks how cameras are grouped into stacks, which target a stack draws into and who owns its
 * temporary textures, without a graphics device. The fixture swaps in stack hooks that read
 * file-level variables and a pool that records requests and releases. The tests configure cameras,
 * build stacks from them, drive a rendering state through BeginStack, SetCurrentCamera and the
 * target queries, then compare what reached the pool and the blit list. The last test uses no
 * fixture and looks at the hooks the engine installs itself.
 */
#include "Runtime/Camera/CameraStack.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

namespace
{
// Stand-ins for render textures: distinct addresses that are never read.
// Their colour format and sample count are kept here.
struct FakeTextures
{
    // Each texture takes one byte, so a fixture can make at most 64 of them. Bytes are not reused,
    // which keeps every address distinct for the whole test.
    char storage[64] = {};
    int next = 0;
    std::map<const RenderTexture*, std::pair<int, int>> formats; // format, samples
    // Holds just the textures given to cameras as targets. Those made by the pool are not entered
    // here, so the resolve hook cannot find them by ID.
    std::map<InstanceID, RenderTexture*> byID;

    RenderTexture* Make(int format = 7, int samples = 1)
    {
        // The pointer is an identity and nothing more. Dereferencing it would read memory that
        // holds no RenderTexture, so format and sample count have to be asked for through the
        // hooks.
        RenderTexture* texture = reinterpret_cast<RenderTexture*>(&storage[next++]);
        formats[texture] = {format, samples};
        return texture;
    }
};
// The hook lambdas capture nothing, so they reach the running test through these file-level
// variables. SetUp points this one at the fixture's textures and TearDown clears it.
FakeTextures* s_Textures = nullptr;
RenderTexture* s_Active = nullptr;
// Source and destination of each blit in call order. A null destination is the screen.
std::vector<std::pair<RenderTexture*, RenderTexture*>> s_Blits;
// Read with operator[], so a camera that was never entered counts as having no image filters.
std::map<const Camera*, bool> s_ImageFilters;
// The last target set for each camera. An entry outlives the stack that set it, which lets a test
// compare it with what was released later.
std::map<const Camera*, RenderTexture*> s_CurrentTargets;

// A pool that hands out new fake textures, or nothing while failing is set,
// and counts what it was asked for and given back.
class CountingBufferManager : public RenderBufferManager
{
public:
    RenderTexture* GetTempBuffer(RenderTextureDescriptor& descriptor) override
    {
        // Recorded before the failure check, so a refused request is counted like a granted one.
        requests.push_back(descriptor);
        if (failing)
            return nullptr;
        // The new texture takes the requested format and sample count, so the format hooks later
        // report what the caller asked for.
        return s_Textures->Make(descriptor.colorFormat, descriptor.antiAliasing);
    }
    using RenderBufferManager::GetTempBuffer;
    // Nothing is freed or handed out again, so a released pointer can still be compared with the
    // one a test kept.
    void ReleaseTempBuffer(RenderTexture* texture) override { released.push_back(texture); }

    bool failing = false;
    std::vector<RenderTextureDescriptor> requests;
    std::vector<RenderTexture*> released;
};

// Replaces process-wide state for the length of one test: stack hooks, buffer manager, both
// settings managers and the multisample flag. A test that changes any other global has to restore
// it itself.
class CameraStackTest : public CameraTestBase
{
protected:
    void SetUp() override
    {
        CameraTestBase::SetUp();
        s_Textures = &m_Textures;
        s_Active = nullptr;
        // These containers outlive a test. A new camera may be allocated at the address of a
        // destroyed one and would then inherit its stale entry.
        s_Blits.clear();
        s_ImageFilters.clear();
        s_CurrentTargets.clear();
        m_SavedStackHooks = GetCameraStackHooks();
        CameraStackHooks hooks;
        hooks.resolveRenderTexture = [](InstanceID id) -> RenderTexture* {
            auto it = s_Textures->byID.find(id);
            return it != s_Textures->byID.end() ? it->second : nullptr;
        };
        // operator[] would add a {0, 0} entry for an address that Make did not hand out, so this
        // gives a meaningful answer only for fake textures.
        hooks.getColorFormat = [](const RenderTexture& t) { return s_Textures->formats[&t].first; };
        hooks.getAntiAliasing = [](const RenderTexture& t) { return s_Textures->formats[&t].second; };
        hooks.getActiveRenderTexture = []() { return s_Active; };
        hooks.hasImageFilters = [](const Camera& c) { return s_ImageFilters[&c]; };
        hooks.setCurrentTarget = [](Camera& c, RenderTexture* t) { s_CurrentTargets[&c] = t; };
        hooks.blitWithMaterial = [](RenderTexture* s, RenderTexture* d) { s_Blits.push_back({s, d}); };
        SetCameraStackHooks(&hooks);
        m_SavedManager = GetRenderBufferManagerPtr();
        SetRenderBufferManager(&m_Pool);
        // Only the manager pointers are kept. The helpers below put new settings objects into the
        // table and leave the original ones unmodified.
        m_SavedGraphics = GetGraphicsSettings();
        m_SavedQuality = GetQualitySettingsPtr();
        m_SavedMultiSample = GetGraphicsCaps().hasMultiSample;
    }

    void TearDown() override
    {
        // The pool is a member of this fixture, so it must be out of the global slot before the
        // fixture is destroyed.
        SetRenderBufferManager(m_SavedManager);
        SetCameraStackHooks(&m_SavedStackHooks);
        // The old managers go back into the table before the loop destroys the test's settings
        // objects. The other order would leave the table pointing at destroyed objects for a
        // while.
        SetGameManager(kGraphicsSettingsManager, m_SavedGraphics);
        SetGameManager(kQualitySettingsManager, m_SavedQuality);
        GetGraphicsCaps().hasMultiSample = m_SavedMultiSample;
        for (InstanceID id : m_Objects)
            DestroySingleObject(ResolveInstanceID(id));
        m_Objects.clear();
        s_Textures = nullptr;
        // Runs last, mirroring SetUp: the base destroys the cameras and removes the screen once
        // the stack's own globals are back.
        CameraTestBase::TearDown();
    }

    // Graphics settings in the manager table whose current tier has useHDR.
    void UseTierHDR(bool on, int hdrMode = 0)
    {
        GraphicsSettings& settings = *static_cast<GraphicsSettings*>(
            ObjectFactoryHelper<GraphicsSettings>::Create(kMemBaseObject, kCreateObjectDefault));
        // The object gets an instance ID here. TearDown finds the object again through that ID, so
        // the registration has to come before the ID is recorded.
        Object::AllocateInstanceIDAndRegister(&settings);
        m_Objects.push_back(settings.GetInstanceID());
        // All three tiers get the same values, so the result does not depend on which tier is
        // current.
        for (int tier = 0; tier < 3; ++tier)
        {
            settings.GetTierSettingsWritable(tier).useHDR = on;
            settings.GetTierSettingsWritable(tier).hdrMode = hdrMode;
        }
        // A failed ASSERT leaves this helper only. The calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(SetGameManager(kGraphicsSettingsManager, &settings));
    }

    // Quality settings whose current level asks for antiAliasing samples.
    void UseQualityAntiAliasing(int antiAliasing)
    {
        QualitySettings& settings = *static_cast<QualitySettings*>(
            ObjectFactoryHelper<QualitySettings>::Create(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceIDAndRegister(&settings);
        m_Objects.push_back(settings.GetInstanceID());
        // The current level is written just below, so an object without levels first gets the
        // default ones.
        if (settings.GetLevelCount() == 0)
            QualitySettings::InitializeDefaults(settings.GetLevelsWritable());
        settings.GetCurrentWritable().antiAliasing = antiAliasing;
        ASSERT_TRUE(SetGameManager(kQualitySettingsManager, &settings));
    }

    // A camera that draws into a new fake render texture.
    RenderTexture* GiveTargetTexture(Camera& camera, int format, int samples = 1)
    {
        RenderTexture* texture = m_Textures.Make(format, samples);
        // Make has already advanced the counter, so the first texture of a test gets ID 1001. The
        // counter only grows, so no two textures of a fixture share an ID.
        const InstanceID id = InstanceID(1000 + m_Textures.next);
        m_Textures.byID[id] = texture;
        // The camera is given the ID, not the pointer. The resolve hook turns it back into the
        // fake texture through byID.
        camera.SetTargetTexture(id);
        return texture;
    }

    // The list may contain null and disabled cameras, and its order is the order in which
    // BuildCameraStacks sees them. The result is copied into a standard vector so that tests can
    // return and index it freely.
    std::vector<CameraStack> Build(std::initializer_list<Camera*> cameras)
    {
        std::vector<Camera*> list(cameras);
        dynamic_array<CameraStack> stacks;
        BuildCameraStacks(list.data(), list.size(), stacks);
        return std::vector<CameraStack>(stacks.begin(), stacks.end());
    }

    FakeTextures m_Textures;
    CountingBufferManager m_Pool;
    CameraStackHooks m_SavedStackHooks;
    RenderBufferManager* m_SavedManager = nullptr;
    GraphicsSettings* m_SavedGraphics = nullptr;
    QualitySettings* m_SavedQuality = nullptr;
    bool m_SavedMultiSample = false;
    // Settings objects made by the helpers. A helper called repeatedly adds one object per call,
    // and all of them live until TearDown.
    std::vector<InstanceID> m_Objects;
};

TEST_F(CameraStackTest, CamerasGroupByTargetAndViewport)
{
    Camera* a = MakeCamera();
    Camera* b = MakeCamera();
    Camera* c = MakeCamera();
    Camera* disabled = MakeCamera();
    Camera* d = MakeCamera();
    disabled->SetEnabled(false);
    // Same target, other viewport: a stack of its own.
    c->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    GiveTargetTexture(*d, 0);

    // The null entry and the disabled camera are dropped. a and b share the screen and the full
    // viewport and form stack 0, c with its half-width viewport forms stack 1, and d with its own
    // texture forms stack 2.
    const std::vector<CameraStack> stacks = Build({a, b, nullptr, c, disabled, d});
    ASSERT_EQ(stacks.size(), 3u);
    ASSERT_EQ(stacks[0].cameras.size(), 2u);
    EXPECT_EQ(stacks[0].cameras[0], a->GetInstanceID());
    EXPECT_EQ(stacks[0].cameras[1], b->GetInstanceID());
    ASSERT_EQ(stacks[1].cameras.size(), 1u);
    EXPECT_EQ(stacks[1].cameras[0], c->GetInstanceID());
    EXPECT_EQ(stacks[1].descriptor.normalizedViewport.width, 0.5f);
    ASSERT_EQ(stacks[2].cameras.size(), 1u);
    EXPECT_EQ(stacks[2].descriptor.targetTexture, m_Textures.byID[d->GetTargetTexture()]);
}

TEST_F(CameraStackTest, OneImageEffectMakesTheWholeStackUseTheIntermediateAndOnlyTheLastResolves)
{
    Camera* cameras[3] = {MakeCamera(), MakeCamera(), MakeCamera()};
    // The middle camera has the effect, so the test shows that the need spreads both to the camera
    // before it and to the one after it.
    s_ImageFilters[cameras[1]] = true;
    const std::vector<CameraStack> stacks = Build({cameras[0], cameras[1], cameras[2]});
    ASSERT_EQ(stacks.size(), 1u);
    EXPECT_EQ(stacks[0].needsIntermediate, 1);

    CameraStackRenderingState state;
    state.BeginStack(stacks[0], true);
    EXPECT_TRUE(state.IsFirstStackOfFrame());
    EXPECT_EQ(state.GetTargetKind(), kCameraStackTargetIntermediate);
    EXPECT_EQ(state.GetFirstCamera(), cameras[0]);
    EXPECT_EQ(state.GetLastCamera(), cameras[2]);

    RenderTexture* intermediate = nullptr;
    for (Camera* camera : cameras)
    {
        // The target queries and IsLastCamera answer for the current camera, so it has to be set
        // before any of them in each round.
        state.SetCurrentCamera(camera);
        RenderTexture* target = state.GetTargetForCamera();
        ASSERT_NE(target, nullptr);
        if (intermediate == nullptr)
            intermediate = target;
        EXPECT_EQ(target, intermediate) << "one intermediate for the whole stack";
        EXPECT_EQ(state.IsLastCamera(), camera == cameras[2]);
        // Only the last camera's final pass writes to the real target (the
        // screen); every other pass stays in the intermediate.
        EXPECT_EQ(state.GetImageEffectTarget(false), intermediate);
        EXPECT_EQ(state.GetImageEffectTarget(true), camera == cameras[2] ? nullptr : intermediate);
        // Called for all three cameras, yet just one blit is expected below: the call has an
        // effect only while the last camera is current.
        state.ResolveLastCamera();
    }
    // Three cameras asked for a target and the pool was asked once, so the state keeps the
    // intermediate for the whole stack.
    ASSERT_EQ(m_Pool.requests.size(), 1u);
    // The intermediate's description: the camera's size, 24-bit depth, one
    // sample, the default colour format.
    EXPECT_EQ(m_Pool.requests[0].width, -1);
    EXPECT_EQ(m_Pool.requests[0].height, -1);
    EXPECT_EQ(m_Pool.requests[0].depthFormat, 2);
    EXPECT_EQ(m_Pool.requests[0].antiAliasing, 1);
    EXPECT_EQ(m_Pool.requests[0].colorFormat, 7);
    ASSERT_EQ(s_Blits.size(), 1u);
    EXPECT_EQ(s_Blits[0].first, intermediate);
    EXPECT_EQ(s_Blits[0].second, nullptr);

    state.EndStack();
    state.Release();
    // Checked after both calls: the intermediate goes back exactly once, and the test does not
    // tell which of the two calls returns it.
    ASSERT_EQ(m_Pool.released.size(), 1u);
    EXPECT_EQ(m_Pool.released[0], intermediate);
}

TEST_F(CameraStackTest, TargetKindsByTable)
{
    struct Case
    {
        const char* name;
        bool tierHDR;
        bool cameraHDR;
        int targetFormat; // -1: no target texture
        int targetSamples;
        bool forceIntoRT;
        int renderingPath;
        uint32_t kind;
    };
    // HDR counts only when tier and camera both have it. It then needs an intermediate on the
    // screen or over target format 0, while formats 1 and 2 are drawn into directly. Forcing into
    // a render texture matters only for a camera without a target texture.
    const Case cases[] = {
        {"HDR on a tier without HDR goes to the screen", false, true, -1, 1, false, 1, kCameraStackTargetBackBuffer},
        {"plain forward screen camera", true, false, -1, 1, false, 1, kCameraStackTargetBackBuffer},
        {"HDR screen camera", true, true, -1, 1, false, 1, kCameraStackTargetIntermediate},
        {"forced into a render texture", false, false, -1, 1, true, 1, kCameraStackTargetIntermediate},
        {"HDR into an 8-bit target texture", true, true, 0, 1, false, 1, kCameraStackTargetIntermediate},
        {"HDR into a half-float target texture", true, true, 2, 1, false, 1, kCameraStackTargetFixed},
        {"HDR into a depth target texture", true, true, 1, 1, false, 1, kCameraStackTargetFixed},
        {"target texture without needs", false, false, 0, 1, false, 1, kCameraStackTargetFixed},
        {"forced, but into a target texture", false, false, 0, 1, true, 1, kCameraStackTargetFixed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UseTierHDR(c.tierHDR);
        // Each row gets a new camera with default settings. Cameras of earlier rows still exist,
        // but only this one is passed to Build, so there is one stack.
        Camera* camera = MakeCamera();
        camera->SetHDR(c.cameraHDR);
        camera->SetForceIntoRenderTexture(c.forceIntoRT);
        camera->SetRenderingPath(c.renderingPath);
        RenderTexture* target = c.targetFormat >= 0 ? GiveTargetTexture(*camera, c.targetFormat, c.targetSamples)
                                                    : nullptr;
        // Built after all the setters, because the stack is made from the camera's settings at
        // this moment.
        const std::vector<CameraStack> stacks = Build({camera});
        ASSERT_EQ(stacks.size(), 1u);
        CameraStackRenderingState state;
        state.BeginStack(stacks[0], false);
        state.SetCurrentCamera(camera);
        EXPECT_EQ(state.GetTargetKind(), c.kind);
        // A fixed target must be the camera's own texture and the back buffer is null. For an
        // intermediate only the kind is checked here.
        if (c.kind == kCameraStackTargetFixed)
        {
            EXPECT_EQ(state.GetTargetForCamera(), target);
        }
        if (c.kind == kCameraStackTargetBackBuffer)
        {
            EXPECT_EQ(state.GetTargetForCamera(), nullptr);
        }
    }
}

TEST_F(CameraStackTest, MultisamplingFollowsTheDeviceAndTheQualityLevel)
{
    struct Case
    {
        bool deviceMSAA;
        int quality;
        int expected;
    };
    // Without device support the count is 1 whatever the quality level says. With it, 4 stays 4, 0
    // is raised to 1 and 16 is cut to 8.
    for (const Case& c : {Case{false, 4, 1}, Case{true, 4, 4}, Case{true, 0, 1}, Case{true, 16, 8}})
    {
        GetGraphicsCaps().hasMultiSample = c.deviceMSAA;
        UseQualityAntiAliasing(c.quality);
        EXPECT_EQ(GetQualityAntiAliasing(), c.expected) << c.deviceMSAA << " " << c.quality;
    }

    // A stack that allows MSAA keeps it only above one sample, and its
    // intermediate takes the quality level's count.
    GetGraphicsCaps().hasMultiSample = true;
    UseQualityAntiAliasing(4);
    Camera* camera = MakeCamera();
    camera->SetAllowMSAA(true);
    // Forces an intermediate, so that a request reaches the pool and its sample count can be read.
    camera->SetForceIntoRenderTexture(true);
    std::vector<CameraStack> stacks = Build({camera});
    ASSERT_EQ(stacks.size(), 1u);
    EXPECT_EQ(stacks[0].msaa, 1);
    CameraStackRenderingState state;
    state.BeginStack(stacks[0], true);
    state.SetCurrentCamera(camera);
    ASSERT_NE(state.GetTargetForCamera(), nullptr);
    ASSERT_EQ(m_Pool.requests.size(), 1u);
    EXPECT_EQ(m_Pool.requests[0].antiAliasing, 4);
    UseQualityAntiAliasing(1);
    // The stack is built again because the one above was made under the old quality level. With
    // one sample the camera's permission alone no longer sets msaa.
    stacks = Build({camera});
    EXPECT_EQ(stacks[0].msaa, 0);
}

TEST_F(CameraStackTest, HDRFormatFollowsTheTierAndTheDevice)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The fixture restores only the multisample flag, so these two entries are saved here. The
    // loop uses EXPECT and not ASSERT, so a failing row still reaches the restoring lines at the
    // end.
    const bool saved2 = caps.supportsRenderTextureFormat[2];
    const bool saved22 = caps.supportsRenderTextureFormat[22];
    struct Case
    {
        bool useHDR;
        int mode;
        bool hdr;
        bool has2;
        bool has22;
        int expected;
    };
    // Mode 1 gives format 2. Mode 2 gives 22 if the device has it, else 2, else 7. With HDR off on
    // the camera or on the tier the result is 7, even though both formats are supported.
    const Case cases[] = {
        {true, 1, true, true, true, 2},  {true, 2, true, true, true, 22}, {true, 2, true, true, false, 2},
        {true, 2, true, false, false, 7}, {true, 1, false, true, true, 7}, {false, 1, true, true, true, 7},
    };
    for (const Case& c : cases)
    {
        UseTierHDR(c.useHDR, c.mode);
        caps.supportsRenderTextureFormat[2] = c.has2;
        caps.supportsRenderTextureFormat[22] = c.has22;
        EXPECT_EQ(GetCameraHDRFormat(c.hdr, false), c.expected) << c.useHDR << c.mode << c.hdr << c.has2 << c.has22;
    }
    caps.supportsRenderTextureFormat[2] = saved2;
    caps.supportsRenderTextureFormat[22] = saved22;
}

TEST_F(CameraStackTest, BuiltinTemporariesAreCachedPerKindAndAFailureIsNotRetried)
{
    CameraStackRenderingState state;
    // The arguments after the state are kind, width, height, depth format and colour format, the
    // same values the warning further down prints.
    RenderTexture* first = GetTemporaryBuiltinRenderTexture(&state, 3, 64, 32, 2, 7, 0, 1, 0);
    ASSERT_NE(first, nullptr);
    // The second call for kind 3 must be answered from the state: the pool sees two requests in
    // all, one for kind 3 and one for kind 4.
    EXPECT_EQ(GetTemporaryBuiltinRenderTexture(&state, 3, 64, 32, 2, 7, 0, 1, 0), first);
    RenderTexture* other = GetTemporaryBuiltinRenderTexture(&state, 4, 64, 32, 0, 0, 0, 1, 0);
    EXPECT_NE(other, first);
    EXPECT_EQ(m_Pool.requests.size(), 2u);
    EXPECT_EQ(m_Pool.requests[0].width, 64);
    EXPECT_EQ(m_Pool.requests[0].height, 32);

    // Kind 1 is whatever is active, never a temporary.
    s_Active = m_Textures.Make();
    EXPECT_EQ(GetTemporaryBuiltinRenderTexture(&state, 1, 64, 32, 0, 0, 0, 1, 0), s_Active);
    // Kinds outside the table and a missing state give nothing.
    EXPECT_EQ(GetTemporaryBuiltinRenderTexture(&state, 20, 64, 32, 0, 0, 0, 1, 0), nullptr);
    EXPECT_EQ(GetTemporaryBuiltinRenderTexture(&state, -1, 64, 32, 0, 0, 0, 1, 0), nullptr);
    EXPECT_EQ(GetTemporaryBuiltinRenderTexture(nullptr, 3, 64, 32, 0, 0, 0, 1, 0), nullptr);
    // None of the four calls above, for kind 1, kinds 20 and -1 and the null state, reached the
    // pool.
    EXPECT_EQ(m_Pool.requests.size(), 2u);

    m_Pool.failing = true;
    {
        LogCapture log;
        EXPECT_EQ(GetTemporaryBuiltinRenderTexture(&state, 15, 100, 50, 2, 13, 0, 1, 0), nullptr);
        EXPECT_EQ(GetTemporaryBuiltinRenderTexture(&state, 15, 100, 50, 2, 13, 0, 1, 0), nullptr);
        EXPECT_EQ(log.Count(LogType_Warning, "Failed to create temporary builtin render texture (type 15 size 100x50 "
                                             "color format 13 depth format 2)"),
                  1u);
    }
    // Two earlier requests plus one for kind 15. The second call for it neither asks the pool nor
    // logs, so a lasting failure does not repeat its warning.
    EXPECT_EQ(m_Pool.requests.size(), 3u) << "the failed kind is asked for once";

    // Only the two textures that were really obtained go back. The failed kind has nothing to
    // return, but its failure is forgotten too.
    state.Release();
    ASSERT_EQ(m_Pool.released.size(), 2u);
    EXPECT_EQ(m_Pool.released[0], first);
    EXPECT_EQ(m_Pool.released[1], other);
    // After the release the kind is asked for again.
    m_Pool.failing = false;
    EXPECT_NE(GetTemporaryBuiltinRenderTexture(&state, 15, 100, 50, 2, 13, 0, 1, 0), nullptr);
}

TEST_F(CameraStackTest, SingleCameraScopeRestoresTheCurrentCameraAndStateAlsoOnUnwinding)
{
    Camera* outer = MakeCamera();
    Camera* explicitCamera = MakeCamera();
    GiveTargetTexture(*explicitCamera, 0);
    // No stack is begun on this state. Only its address matters, as the value the scopes have to
    // put back.
    CameraStackRenderingState outerState;
    SetCameraStackCurrent(outer, &outerState);
    {
        SingleCameraStackScope scope(*explicitCamera);
        EXPECT_EQ(GetCameraStackCurrentCamera(), explicitCamera);
        EXPECT_EQ(GetCameraStackCurrentState(), &scope.GetState());
        EXPECT_TRUE(scope.GetState().IsLastCamera());
        EXPECT_EQ(scope.GetState().GetTargetKind(), kCameraStackTargetFixed);
        // The camera's current target is the one its stack chooses.
        EXPECT_EQ(s_CurrentTargets[explicitCamera], m_Textures.byID[explicitCamera->GetTargetTexture()]);
    }
    EXPECT_EQ(GetCameraStackCurrentCamera(), outer);
    EXPECT_EQ(GetCameraStackCurrentState(), &outerState);

    explicitCamera->SetForceIntoRenderTexture(true);
    // Forcing has no effect while the camera has a target texture, so the texture is removed to
    // make the second scope need an intermediate.
    explicitCamera->SetTargetTexture(kInstanceIDNone);
    try
    {
        SingleCameraStackScope scope(*explicitCamera);
        EXPECT_EQ(scope.GetState().GetTargetKind(), kCameraStackTargetIntermediate);
        ASSERT_NE(s_CurrentTargets[explicitCamera], nullptr);
        // Thrown while the scope is alive, so its destructor runs before the handler is entered.
        // The checks after the handler therefore see what the destructor restored.
        throw std::runtime_error("a script failed");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(GetCameraStackCurrentCamera(), outer);
    EXPECT_EQ(GetCameraStackCurrentState(), &outerState);
    // The scope's intermediate went back to the pool.
    ASSERT_EQ(m_Pool.released.size(), 1u);
    // The single release belongs to the second scope, since the first one drew into the camera's
    // own texture and took nothing from the pool.
    EXPECT_EQ(m_Pool.released[0], s_CurrentTargets[explicitCamera]);
    // outerState is a local variable, so the global pointer to it has to be cleared before the
    // test returns.
    SetCameraStackCurrent(nullptr, nullptr);
}
} // namespace

#include "Runtime/Graphics/RenderTexture.h"

namespace
{
// A plain TEST, so the fixture's fake hooks are not installed. It relies on the earlier fixtures
// having put the real ones back.
TEST(CameraStackTextureHooks, TheRenderTexturesFillTheStacksHooksAtStartUp)
{
    StartEngineClassesForTests();
    const CameraStackHooks& hooks = GetCameraStackHooks();
    ASSERT_NE(hooks.resolveRenderTexture, nullptr);
    ASSERT_NE(hooks.getColorFormat, nullptr);
    ASSERT_NE(hooks.getAntiAliasing, nullptr);
    ASSERT_NE(hooks.getActiveRenderTexture, nullptr);

    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(
        TypeOf<RenderTexture>(), TypeOf<RenderTexture>(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(texture, nullptr);
    RenderTextureDescriptor desc;
    desc.width = 64;
    desc.height = 64;
    // Format and sample count differ, so two getters wired the wrong way round would fail the
    // checks below.
    desc.colorFormat = 2;
    desc.antiAliasing = 4;
    texture->SetRenderTextureDesc(desc);
    EXPECT_EQ(hooks.resolveRenderTexture(texture->GetInstanceID()), texture);
    EXPECT_EQ(hooks.getColorFormat(*texture), 2);
    EXPECT_EQ(hooks.getAntiAliasing(*texture), 4);
    EXPECT_EQ(hooks.resolveRenderTexture(kInstanceIDNone), nullptr);
    // Nothing is bound: the back buffer.
    EXPECT_EQ(hooks.getActiveRenderTexture(), nullptr);
    // There is no fixture to clean up, so the test destroys its texture itself.
    DestroySingleObject(texture);
}
} // namespace
