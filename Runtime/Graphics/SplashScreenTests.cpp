/*
 * Checks the splash screen's timing, layout, colours and shell gates against a clock and a screen
 * size that the tests control. The fixture installs its own clock, settings, size source and
 * engine-logo loader in the splash's process-global slots, together with a device that logs its
 * calls as text. A test fills in the settings, begins the splash, moves the time by assigning to
 * the clock, then reads the status or parses the log of one draw. Since those slots outlive a
 * test, the fixture resets the splash at both ends and takes its hooks out again before its
 * members go.
 */
#include "Runtime/Graphics/SplashScreen.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/SplashScreenSettings.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The user data is the fixture's clock value, so an assignment in a test is seen by the next time
// query and nothing advances by itself.
double FakeClock(void* userData)
{
    return *static_cast<double*>(userData);
}

void FourByThree(float& width, float& height)
{
    width = 400.0f;
    height = 300.0f;
}

// Borrowed from the fixture, which makes the sprite and destroys it with its other objects. The
// loader is a plain function without user data, so it has to find the sprite in a global.
Sprite* s_EngineLogo = nullptr;
Sprite* LoadTestEngineLogo()
{
    return s_EngineLogo;
}

// A first scene's load whose completion the test decides.
class FakeLoad : public AsyncOperation
{
public:
    explicit FakeLoad(MemLabel label) : AsyncOperation(label) {}
    bool IsDone() const override { return done; }
    float GetProgress() const override { return done ? 1.0f : 0.5f; }
    bool GetAllowSceneActivation() const override { return allow; }
    // Records the permission so that a test can see whether the gate gave it. Allowing activation
    // does not complete this load; the test sets that separately.
    void SetAllowSceneActivation(bool value) override { allow = value; }
    bool done = false;
    bool allow = false;
};

class SplashScreenTest : public testing::Test
{
protected:
    SplashScreenTest() : recording(null)
    {
        StartEngineClassesForTests();
        SetGfxDevice(&recording);
        CreateBuiltinTextures();
        SetTimeSinceStartupSource(&FakeClock, &now);
        settings.m_SplashScreenLogos.clear();
        settings.m_ShowDorodSplashScreen = true;
        settings.m_ShowDorodSplashLogo = false;
        settings.m_SplashScreenAnimation = 0;
        SetSplashScreenSettingsSource(&settings);
        SetSplashScreenSizeSource(&FourByThree);
        SetSplashEngineLogoLoader(&LoadTestEngineLogo);
        // The splash's state is process-global, so what an earlier user left behind has to go
        // before a test begins.
        ResetSplashScreen();
        engineTexture = Produce<Texture2D>();
        engineTexture->Reset();
        EXPECT_TRUE(engineTexture->InitTexture(128, 64, kTexFormatRGBA32, 0));
        // The sprite covers 128 x 32 of the 128 x 64 texture, which gives the 4:1 aspect the
        // layout test relies on.
        s_EngineLogo = NewSprite(engineTexture, Rectf(0, 0, 128, 32));
    }
    ~SplashScreenTest() override
    {
        // The splash lets go of its logo first, while the sprites and textures still exist. The
        // sources come out next, because they point at members of this fixture.
        ResetSplashScreen();
        s_EngineLogo = nullptr;
        SetSplashEngineLogoLoader(nullptr);
        SetSplashScreenSizeSource(nullptr);
        SetSplashScreenSettingsSource(nullptr);
        SetTimeSinceStartupSource(nullptr, nullptr);
        // Reverse order destroys a sprite before the texture it was cut from. Looking the object
        // up by ID skips one that has already left the registry.
        for (auto it = created.rbegin(); it != created.rend(); ++it)
            if (Object* object = FindObjectInRegistry(*it))
                DestroyObjectHighLevel(object);
        DestroyBuiltinTexturesForTests();
        SetGfxDevice(nullptr);
    }

    template<class T>
    T* Produce()
    {
        Object* object =
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        // The ID is kept rather than the pointer, so the destructor can ask whether the object
        // still exists.
        created.push_back(object->GetInstanceID());
        return static_cast<T*>(object);
    }

    Sprite* NewSprite(Texture2D* texture, const Rectf& rect)
    {
        Sprite* sprite = Produce<Sprite>();
        sprite->Reset();
        // Mode 4 marks an object made by code, for which Sprite::AwakeAfterLoad skips the atlas
        // search.
        sprite->AwakeAfterLoad(4);
        sprite->Initialize(texture, rect, Vector2f(0.5f, 0.5f), 0, kSpriteMeshTypeFullRect, Vector4f(0, 0, 0, 0),
                           false, 100.0f, -1.0f);
        return sprite;
    }

    void AddLogo(Sprite* sprite, float duration)
    {
        SplashScreenLogo logo;
        // The logo refers to its sprite by instance ID, so the sprite must stay alive for as long
        // as the splash may look it up.
        logo.logo.SetInstanceID(sprite->GetInstanceID());
        logo.duration = duration;
        settings.m_SplashScreenLogos.push_back(logo);
    }

    // The alpha of the last immediate colour (half the colour reaches the
    // device) among the draws of one DrawSplashScreen.
    std::vector<float> DrawnAlphas()
    {
        // Clearing first limits the log to this one draw, so the result has the background's alpha
        // at index 0 and the logo's, if drawn, at index 1.
        recording.ClearLog();
        DrawSplashScreen(true);
        std::vector<float> alphas;
        for (const std::string& line : recording.GetLog())
        {
            float r, g, b, a;
            // A result of 4 means that all four components were read, so other log lines are
            // passed over. An opaque colour is logged with alpha 0.5 and doubled back to 1.
            if (std::sscanf(line.c_str(), "ImmediateColor(%f, %f, %f, %f)", &r, &g, &b, &a) == 4)
                alphas.push_back(a * 2.0f);
        }
        return alphas;
    }

    // The order of these two matters: the recording device is constructed from the null device, so
    // that one must be built first and destroyed last.
    GfxDeviceNull null;
    GfxDeviceRecording recording;
    SplashScreenSettings settings;
    // Test times are absolute: a two-second phase begun at 10 ends at 12.
    double now = 10.0;
    Texture2D* engineTexture = nullptr;
    std::vector<InstanceID> created;
};

TEST_F(SplashScreenTest, OneLogoOfDurationOneShowsTwoSecondsWithFadesOfPointEight)
{
    Texture2D* logoTexture = Produce<Texture2D>();
    logoTexture->Reset();
    ASSERT_TRUE(logoTexture->InitTexture(64, 64, kTexFormatRGBA32, 0));
    AddLogo(NewSprite(logoTexture, Rectf(0, 0, 64, 32)), 1.0f);

    EXPECT_FALSE(IsSplashScreenFinished()); // on, not started
    BeginSplashScreen();
    SplashScreenStatus status = GetSplashScreenStatus();
    EXPECT_EQ(status.state, kSplashShowingLogos);
    EXPECT_DOUBLE_EQ(status.phaseDuration, 2.0);
    EXPECT_DOUBLE_EQ(status.totalDuration, 2.0);
    EXPECT_EQ(status.logoTexture, logoTexture);
    // The sprite's rect gives the aspect, 64 / 32 = 2, and its share of the 64-texel height gives
    // the UV height, 32 / 64 = 0.5.
    EXPECT_FLOAT_EQ(status.logoAspect, 2.0f);
    EXPECT_FLOAT_EQ(status.logoUVs.height, 0.5f);

    // The background quad (alpha 1), then the logo fading in and out.
    struct Case
    {
        // Seconds since the splash began. The alpha is the time from the nearer end over 0.8, at
        // most 1: 0.4 / 0.8 = 0.5 while rising, (2 - 1.6) / 0.8 = 0.5 while falling, and 0.01 /
        // 0.8 = 0.0125 just before the end.
        double at;
        float logoAlpha;
    } cases[] = {{0.0, 0.0f}, {0.4, 0.5f}, {0.8, 1.0f}, {1.0, 1.0f}, {1.6, 0.5f}, {1.99, 0.0125f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.at);
        now = 10.0 + c.at;
        const std::vector<float> alphas = DrawnAlphas();
        ASSERT_GE(alphas.size(), 1u);
        EXPECT_FLOAT_EQ(alphas[0], 1.0f);
        // A logo with alpha 0 is not drawn at all, so the background's colour is alone in the log.
        if (c.logoAlpha == 0.0f)
            EXPECT_EQ(alphas.size(), 1u);
        else
        {
            ASSERT_EQ(alphas.size(), 2u);
            EXPECT_NEAR(alphas[1], c.logoAlpha, 1e-4);
        }
    }
    now = 12.0;
    // At 10 + 2 the only logo's phase is over, and with no further logo the update goes on to the
    // fade-out.
    UpdateSplashScreen();
    EXPECT_EQ(GetSplashScreenStatus().state, kSplashFadingOut);
    EXPECT_TRUE(IsSplashScreenFadingOrDone());
    EXPECT_FALSE(IsSplashScreenFinished());
    // Half-way through the fade-out the background is transparent already
    // (t = 2 x 0.25 clamps at 1 past 0.5 s).
    now = 12.25;
    EXPECT_NEAR(DrawnAlphas()[0], 0.5f, 1e-5);
    now = 12.5;
    // Half a second after the fade began at 12. No explicit update comes first: the query has to
    // notice the elapsed time itself.
    EXPECT_TRUE(IsSplashScreenFinished());
    EXPECT_FALSE(GetEngineSplashScreen().IsShowing());
}

TEST_F(SplashScreenTest, TheEngineLogoAloneIsCentredAndPointTwentyOneOfTheSmallerSideHigh)
{
    settings.m_ShowDorodSplashLogo = true;
    settings.m_SplashScreenLogoStyle = 0;
    BeginSplashScreen();
    SplashScreenStatus status = GetSplashScreenStatus();
    // With no other logos the engine logo takes the place of a configured one, so it is reported
    // as the current logo and not as an extra beside it.
    EXPECT_FALSE(status.showEngineLogo);
    EXPECT_EQ(status.logoTexture, engineTexture);
    EXPECT_FLOAT_EQ(status.logoAspect, 4.0f);
    EXPECT_FLOAT_EQ(status.logoColor.r, 0.0f); // dark logo
    EXPECT_DOUBLE_EQ(status.phaseDuration, 2.0);

    // The rect (x, y + area height / 2 - 0.105 m, area width, 0.21 m) on
    // 400 x 300: m = 300, x = 25, y = 0, area 350 x 300; the logo keeps its
    // 4:1 aspect: 252 x 63 at (74, 118.5).
    now = 11.0;
    recording.ClearLog();
    // At 11 the logo is one second into its two, past the fade-in and before the fade-out, so it
    // is drawn at full alpha.
    DrawSplashScreen(true);
    std::vector<std::pair<float, float>> vertices;
    for (const std::string& line : recording.GetLog())
    {
        float x, y, z;
        if (std::sscanf(line.c_str(), "ImmediateVertex(%f, %f, %f)", &x, &y, &z) == 3)
            vertices.push_back({x, y});
    }
    // Two quads of four vertices: the background is 0 to 3 and the logo 4 to 7, with 4 and 6 at
    // opposite corners.
    ASSERT_EQ(vertices.size(), 8u);
    // The logo is centred in the area: 25 + (350 - 252) / 2 = 74, and 150 - 63 / 2 = 118.5.
    EXPECT_NEAR(vertices[4].first, 74.0f, 1e-3);
    EXPECT_NEAR(vertices[4].second, 118.5f, 1e-3);
    EXPECT_NEAR(vertices[6].first - vertices[4].first, 252.0f, 1e-3);
    EXPECT_NEAR(vertices[6].second - vertices[4].second, 63.0f, 1e-3);
}

TEST_F(SplashScreenTest, DollyZoomGrowsTheLogoToFullSizeOverItsPhase)
{
    const Rectf rect(0, 0, 100, 100);
    // Logo zoom 0.6 (dolly): from 1 / (2 x 0.6 x 0.05 + 1) to 1.
    const SplashLogoPlacement first = ComputeSplashLogoPlacement(rect, true, 0.6f, false, 1.0f, 1.0f, 0.0, 0.0, 2.0);
    const SplashLogoPlacement last = ComputeSplashLogoPlacement(rect, true, 0.6f, false, 1.0f, 1.0f, 2.0, 0.0, 2.0);
    EXPECT_NEAR(first.rect.width, 100.0f / 1.06f, 1e-3);
    EXPECT_FLOAT_EQ(last.rect.width, 100.0f);
    // Anchored at the rect's y, the box starts there.
    const SplashLogoPlacement anchored =
        ComputeSplashLogoPlacement(Rectf(0, 50, 100, 50), false, 0.0f, true, 1.0f, 0.8f, 1.0, 0.0, 2.0);
    EXPECT_FLOAT_EQ(anchored.rect.y, 50.0f);
    // Scale 0.8 of the rect's height 50 gives 40. Aspect 1 makes the width 40 too, centred at (100
    // - 40) / 2 = 30.
    EXPECT_FLOAT_EQ(anchored.rect.height, 40.0f);
    EXPECT_FLOAT_EQ(anchored.rect.x, 30.0f);
}

TEST_F(SplashScreenTest, TheOverlayLightensDarkAndDarkensLightBackgrounds)
{
    struct Case
    {
        const char* name;
        ColorRGBAf color;
        int style;
        float opacity;
        bool texture;
        ColorRGBAf expected;
    } cases[] = {
        // o = 0.2, k = 1 - 0.5 / 0.8 = 0.375: c -> 0.375 + 0.625 c.
        {"dark, dark logo", {0.2f, 0.3f, 0.4f, 1.0f}, 0, 1.0f, false, {0.5f, 0.5625f, 0.625f, 1.0f}},
        // o = 0.8, k = 1 - 0.5 / 0.8 = 0.375: rgb x 0.625, a = 0.375 + 0.625 a.
        {"light, light logo", {0.8f, 0.6f, 0.4f, 0.0f}, 1, 1.0f, false, {0.5f, 0.375f, 0.25f, 0.375f}},
        {"light, dark logo: unchanged", {0.8f, 0.6f, 0.6f, 1.0f}, 0, 1.0f, false, {0.8f, 0.6f, 0.6f, 1.0f}},
        {"no overlay", {0.2f, 0.3f, 0.4f, 1.0f}, 0, 0.0f, false, {0.2f, 0.3f, 0.4f, 1.0f}},
        {"a texture: white", {0.2f, 0.3f, 0.4f, 1.0f}, 0, 1.0f, true, {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Alpha is compared as well because darkening changes it: a transparent light colour comes
        // back with 0.375 + 0.625 x 0 = 0.375.
        const ColorRGBAf color = ComputeSplashBackgroundColor(c.color, c.style, c.opacity, c.texture);
        EXPECT_NEAR(color.r, c.expected.r, 1e-6);
        EXPECT_NEAR(color.g, c.expected.g, 1e-6);
        EXPECT_NEAR(color.b, c.expected.b, 1e-6);
        EXPECT_NEAR(color.a, c.expected.a, 1e-6);
    }
}

TEST_F(SplashScreenTest, ATwoByOneBackgroundOnAFourByThreeScreenKeepsTheHeightAndCropsTheWidth)
{
    // s h = 600 > w = 400: width fraction 1 - 200 / 600 = 2/3.
    const Rectf uvs = ComputeSplashBackgroundUVs(Rectf(0, 0, 1, 1), 2.0f, 400.0f, 300.0f);
    EXPECT_FLOAT_EQ(uvs.height, 1.0f);
    EXPECT_FLOAT_EQ(uvs.y, 0.0f);
    EXPECT_NEAR(uvs.width, 2.0f / 3.0f, 1e-6);
    // The cropped third is split evenly between both sides, (1 - 2/3) / 2 = 1/6.
    EXPECT_NEAR(uvs.x, 1.0f / 6.0f, 1e-6);
    // A screen wider than the background keeps the width instead.
    const Rectf wide = ComputeSplashBackgroundUVs(Rectf(0, 0, 1, 1), 1.0f, 400.0f, 200.0f);
    EXPECT_FLOAT_EQ(wide.width, 1.0f);
    // Here s h = 200 is less than w = 400, so the height is cropped to 200 / 400.
    EXPECT_FLOAT_EQ(wide.height, 0.5f);
}

TEST_F(SplashScreenTest, TheShellGatesInputAndTheFirstSceneOnTheSplash)
{
    settings.m_ShowDorodSplashScreen = false;
    EXPECT_TRUE(SplashScreenAllowsInput()); // off: finished from the first frame
    settings.m_ShowDorodSplashScreen = true;
    EXPECT_FALSE(SplashScreenAllowsInput());

    AddLogo(s_EngineLogo, 0.0f);
    BeginSplashScreen();
    // The test holds this reference until the Release at the end; the gate's true answer does not
    // drop it.
    FakeLoad& load = *NewSharedObject<FakeLoad>(kMemBaseObject);
    // One frame of the shell: the input gate, then the first scene's gate.
    bool input = false;
    auto frame = [&](double at) {
        now = at;
        input = SplashScreenAllowsInput();
        return UpdateSplashSceneActivation(load);
    };
    EXPECT_FALSE(frame(11.0));
    EXPECT_FALSE(load.allow); // still showing logos

    EXPECT_FALSE(frame(12.0)); // the logos end: fading, the scene activates
    // Permission comes as soon as the fade begins, though the load is not done, and the splash
    // pauses so that its last image covers the activation.
    EXPECT_TRUE(load.allow);
    EXPECT_TRUE(GetSplashScreenStatus().paused);
    EXPECT_DOUBLE_EQ(GetSplashScreenStatus().phaseStart, 12.0);

    // Held while the scene loads: no phase advances.
    EXPECT_FALSE(frame(20.0));
    // Eight seconds into a half-second fade, input is still refused because the pause holds the
    // phase.
    EXPECT_FALSE(input);

    load.done = true;
    EXPECT_TRUE(frame(20.0));
    EXPECT_FALSE(GetSplashScreenStatus().paused);
    // The fade starts afresh at the resume, so it ends at 20.5: input is refused at 20.4 and
    // allowed at 20.5.
    EXPECT_DOUBLE_EQ(GetSplashScreenStatus().phaseStart, 20.0);
    frame(20.4);
    EXPECT_FALSE(input);
    frame(20.5);
    EXPECT_TRUE(input);
    load.Release();
}

TEST_F(SplashScreenTest, TheRenderStepTurnsSRGBWritesOffAndRestoresThem)
{
    BeginSplashScreen();
    // Writes are on beforehand, so finding them on afterwards shows a restore. The log is cleared
    // next to keep this call out of the search.
    recording.SetSRGBWrite(true);
    recording.ClearLog();
    DrawSplashScreenStep(recording);
    EXPECT_TRUE(recording.GetSRGBWrite());
    const std::string log = recording.GetLogText();
    // The first switch off and the last switch on have to enclose the first drawing, whatever else
    // is logged between them.
    const size_t off = log.find("SetSRGBWrite(false)");
    const size_t clear = log.find("ImmediateBegin(");
    const size_t on = log.rfind("SetSRGBWrite(true)");
    ASSERT_NE(off, std::string::npos);
    ASSERT_NE(clear, std::string::npos);
    ASSERT_NE(on, std::string::npos);
    EXPECT_LT(off, clear);
    EXPECT_LT(clear, on);
}
} // namespace

TEST_F(SplashScreenTest, ASplashWithoutItsEngineLogoDoesNotHoldInputOrTheFirstScene)
{
    // The builtin resources lack the logo: the splash cannot show, and the
    // shell must go on at once instead of waiting for logos that never come.
    SetSplashEngineLogoLoader(nullptr);
    settings.m_ShowDorodSplashLogo = true;
    // Both cases matter: the missing engine logo has to end the splash whether or not a configured
    // logo could have been shown.
    for (bool withLogoList : {false, true})
    {
        ResetSplashScreen();
        settings.m_SplashScreenLogos.clear();
        if (withLogoList)
            AddLogo(s_EngineLogo, 1.0f);
        now = 10.0;
        BeginSplashScreen();
        FakeLoad& load = *NewSharedObject<FakeLoad>(kMemBaseObject);
        // The load is complete from the start, so the splash alone could hold the shell back.
        load.done = true;
        bool input = false, activated = false;
        // Steps of 0.25 s up to 40 bound the loop, so a splash that never finishes fails the
        // expectations instead of hanging the test.
        for (double at = 10.0; at < 40.0 && !(input && activated); at += 0.25)
        {
            now = at;
            input = SplashScreenAllowsInput();
            // The call stands before the or, so the gate still runs in frames after it has first
            // answered true.
            activated = UpdateSplashSceneActivation(load) || activated;
        }
        EXPECT_TRUE(input) << withLogoList;
        EXPECT_TRUE(IsSplashScreenFinished()) << withLogoList;
        load.Release();
    }
    SetSplashEngineLogoLoader(&LoadTestEngineLogo);
}
