// The game's services: the singleton bases, the configuration, the game log,
// the debug overlay and the frame-rate counter.
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/DebugOverlay.h"
#include "Managed/Game/Services/FpsCounter.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include "Managed/DorodEngine/ScriptableObject.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace SpaceShooter
{
// A manager for the singleton tests: counts its wakes and its release.
VO_MANAGED_CLASS(TestManager, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_FIELD(Public, int32_t, s_Released),
    METHOD(Public, void, OnReleased, ()),
    METHOD(Private, void, OnApplicationQuit, ()));
void TestManager_o::OnReleased()
{
    ++vo_GetStatics()->s_Released;
}
void TestManager_o::OnApplicationQuit()
{
    Singleton<TestManager_o>::OnEndOfLife(this);
}
VO_DEFINE_TYPE(SpaceShooter::TestManager_o);

// Asks for its own singleton while it wakes, as a HUD logging from its wake
// reaches the director whose wake built it.
VO_MANAGED_CLASS(WakingManager, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_FIELD(Public, WakingManager_o*, s_Seen),
    METHOD(Private, void, Awake, ()));
void WakingManager_o::Awake()
{
    vo_GetStatics()->s_Seen = Singleton<WakingManager_o>::get_Instance();
}
VO_DEFINE_TYPE(SpaceShooter::WakingManager_o);

// Hears the HUD's state changes: what it was told, what the controller held
// then; the first call adds a second watcher, which hears from the next
// change on.
VO_MANAGED_CLASS(HudWatcher, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, HudController_o*, hud),
    FIELD(Public, HudWatcher_o*, added),
    FIELD(Public, int32_t, calls),
    FIELD(Public, int32_t, previous),
    FIELD(Public, int32_t, next),
    FIELD(Public, int32_t, seen),
    METHOD(Public, void, Hear, (int32_t from, int32_t to)));
void HudWatcher_o::Hear(int32_t from, int32_t to)
{
    ++calls;
    previous = from;
    next = to;
    seen = hud->state;
    if (added != nullptr && added->calls == 0 && calls == 1)
        hud->listener = HudListener_o::Combine(
            hud->listener, HudListener_o::New(added, vo::ClassGetMethod(HudWatcher_o::vo_Class(), "Hear", 2)));
}
VO_DEFINE_TYPE(SpaceShooter::HudWatcher_o);
} // namespace SpaceShooter

namespace
{
using namespace SpaceShooter;
using votesting::Utf8;

size_t CountOfType(const LogCapture& log, LogType type)
{
    size_t count = 0;
    for (const CapturedLogEntry& entry : log.Entries())
        count += entry.type == type ? 1 : 0;
    return count;
}
std::string AllText(const LogCapture& log)
{
    std::string text;
    for (const CapturedLogEntry& entry : log.Entries())
        text += entry.message + "\n";
    return text;
}

class ServicesTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Singleton<TestManager_o>::ResetForTests();
        TestManager_o::vo_GetStatics()->s_Released = 0;
    }
    void TearDown() override
    {
        Singleton<TestManager_o>::ResetForTests();
        Singleton<GameDirector_o>::ResetForTests();
        // The configuration the test made goes with it.
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        DebugOverlay_o::ResetForTests();
        FpsCounter_o::ResetForTests();
        GameLog_o::ClearConsole();
        vo::SetWallClockSource(nullptr, nullptr);
        GameTest::TearDown();
    }
    // A configuration in place of the resource, logging on or off.
    GameConfig_o* UseConfig(bool logEnabled)
    {
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        config->logEnabled = logEnabled;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
        return config;
    }
};

TEST_F(ServicesTest, ASingletonInTheSceneIsFoundElseMadeOnceAndPersistent)
{
    EXPECT_FALSE(Singleton<TestManager_o>::get_Exists());
    // In the scene: that component, nothing made.
    DorodEngine::GameObject_o* go = MakeObject("Manager");
    TestManager_o* placed = Add<TestManager_o>(go);
    EXPECT_EQ(Singleton<TestManager_o>::get_Instance(), placed);
    EXPECT_TRUE(Singleton<TestManager_o>::get_Exists());
    // Gone with its object: the next request makes one game object named
    // after the type, kept across scene loads.
    DorodEngine::Object_o::DestroyImmediate(go);
    EXPECT_FALSE(Singleton<TestManager_o>::get_Exists());
    TestManager_o* made = Singleton<TestManager_o>::get_Instance();
    ASSERT_NE(made, nullptr);
    Own(GetCachedPtrFromScriptingWrapper(made->get_gameObject()));
    EXPECT_EQ(Utf8(made->get_gameObject()->get_name()), "[SpaceShooter.TestManager]");
    EXPECT_EQ(Singleton<TestManager_o>::get_Instance(), made);
}

TEST_F(ServicesTest, ASingletonAskedForDuringItsOwnWakeIsThatComponent)
{
    WakingManager_o::vo_GetStatics()->s_Seen = nullptr;
    WakingManager_o* waking = Add<WakingManager_o>(MakeObject("Waking"));
    EXPECT_EQ(WakingManager_o::vo_GetStatics()->s_Seen, waking);
    EXPECT_EQ(Singleton<WakingManager_o>::get_Instance(), waking);
    WakingManager_o::vo_GetStatics()->s_Seen = nullptr;
    Singleton<WakingManager_o>::ResetForTests();
}

TEST_F(ServicesTest, AfterItsEndOfLifeASingletonGivesOutNothingAndWarns)
{
    TestManager_o* manager = Add<TestManager_o>(MakeObject("Manager"));
    ASSERT_EQ(Singleton<TestManager_o>::get_Instance(), manager);
    manager->OnApplicationQuit();
    EXPECT_EQ(TestManager_o::vo_GetStatics()->s_Released, 1);
    EXPECT_FALSE(Singleton<TestManager_o>::get_Exists());
    LogCapture log;
    EXPECT_EQ(Singleton<TestManager_o>::get_Instance(), nullptr);
    EXPECT_EQ(Singleton<TestManager_o>::get_Instance(), nullptr);
    EXPECT_EQ(CountOfType(log, LogType_Warning), 2u);
    EXPECT_NE(AllText(log).find("SpaceShooter.TestManager"), std::string::npos) << AllText(log);
    // The manager in the scene is not found again.
    EXPECT_FALSE(Singleton<TestManager_o>::get_Exists());
}

TEST_F(ServicesTest, SwapExchangesAndLeavesEqualValues)
{
    int32_t a = 1, b = 2;
    Swap(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    float c = 0.5f, d = 0.5f;
    Swap(c, d);
    EXPECT_EQ(c, 0.5f);
    EXPECT_EQ(d, 0.5f);
}

TEST_F(ServicesTest, TheConfigurationsTextsAndDebugSwitches)
{
    GameConfig_o* config = UseConfig(false);
    config->buildNumber = 7;
    EXPECT_EQ(GameConfig_o::get_Instance(), config);
    const std::string version = Utf8(config->GetVersionText());
    EXPECT_NE(version.find("(build 7)"), std::string::npos) << version;
    EXPECT_EQ(Utf8(config->GetAboutText()).rfind("Version ", 0), 0u);
    config->versionNote = VO_LITERAL("Beta");
    EXPECT_EQ(Utf8(config->GetAboutText()).rfind("Beta\nVersion ", 0), 0u);
    EXPECT_NE(Utf8(config->GetPlatformVersionText()).find(version), std::string::npos);
    // Only the first five of the nine switches count.
    EXPECT_FALSE(config->AnyDebugSwitch());
    config->audioDisabled = config->altSaveFile = config->setupOverride = config->unitAlternative = true;
    EXPECT_FALSE(config->AnyDebugSwitch());
    for (bool GameConfig_o::*flag : {&GameConfig_o::altSaveStore, &GameConfig_o::unlockAll,
                                     &GameConfig_o::debugObjectsVisible, &GameConfig_o::logEnabled,
                                     &GameConfig_o::hudDebugVisible})
    {
        config->*flag = true;
        EXPECT_TRUE(config->AnyDebugSwitch());
        config->*flag = false;
    }
}

TEST_F(ServicesTest, WithoutTheResourceTheConfigurationIsNullAndAskedForAgain)
{
    LogCapture log;
    EXPECT_EQ(GameConfig_o::get_Instance(), nullptr);
    EXPECT_EQ(GameConfig_o::get_Instance(), nullptr);
    GameConfig_o* config = UseConfig(true);
    EXPECT_EQ(GameConfig_o::get_Instance(), config);
}

TEST_F(ServicesTest, TheLogWritesOnlyWithLoggingOnAndKeepsTheNewest20Lines)
{
    struct Clock
    {
        static vo::WallClockReading Read(void*)
        {
            return vo::WallClockReading{vo::DateTime::FromParts(2021, 6, 1, 12, 0, 0).Ticks(), 0};
        }
    };
    vo::SetWallClockSource(&Clock::Read, nullptr);
    {
        // Off, or without a configuration: nothing, not even the engine log.
        LogCapture log;
        GameLog_o::Log(VO_LITERAL("hidden"));
        UseConfig(false);
        GameLog_o::LogError(VO_LITERAL("hidden"));
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(Utf8(GameLog_o::GetConsoleText()), "");
    }
    UseConfig(true);
    // The director in the scene with its HUD, which the log reaches.
    GameDirector_o* director = Add<GameDirector_o>(MakeObject("Director"));
    director->set_Hud(Add<HudController_o>(MakeObject("HUD")));
    LogCapture log;
    for (int i = 1; i <= 21; ++i)
        GameLog_o::Log(vo::Format("line {0}", i));
    GameLog_o::LogWarning(VO_LITERAL("careful"));
    GameLog_o::Log(nullptr);
    EXPECT_EQ(CountOfType(log, LogType_Log), 22u);
    EXPECT_EQ(CountOfType(log, LogType_Warning), 1u);
    // The 21st and 22nd lines dropped the two oldest; a null message
    // reached the engine log only.
    std::string expected;
    for (int i = 3; i <= 21; ++i)
        expected += "[06/01/2021 12:00:00] line " + std::to_string(i) + "\n";
    expected += "[06/01/2021 12:00:00] careful\n";
    EXPECT_EQ(Utf8(GameLog_o::GetConsoleText()), expected);
    GameLog_o::ClearConsole();
    EXPECT_EQ(Utf8(GameLog_o::GetConsoleText()), "");
}

TEST_F(ServicesTest, TheHudIsTheDirectorsAndItsStateIsToldBeforeItIsStored)
{
    GameDirector_o* director = Add<GameDirector_o>(MakeObject("Director"));
    // Before the director has its HUD there is none.
    EXPECT_EQ(HudController_o::get_Current(), nullptr);
    HudController_o* hud = Add<HudController_o>(MakeObject("HUD"));
    director->set_Hud(hud);
    EXPECT_EQ(HudController_o::get_Current(), hud);
    hud->SetState(3);
    // Without listeners the state is simply stored.
    EXPECT_EQ(hud->state, 3);

    // A listener hears (previous, new) while the controller still holds the
    // previous state, also for an unchanged value; one it adds during the
    // call hears from the next change on.
    HudWatcher_o* first = Keep(vo::New<HudWatcher_o>());
    HudWatcher_o* second = Keep(vo::New<HudWatcher_o>());
    first->hud = second->hud = hud;
    first->added = second;
    hud->listener = HudListener_o::New(first, vo::ClassGetMethod(HudWatcher_o::vo_Class(), "Hear", 2));
    hud->SetState(3);
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(first->previous, 3);
    EXPECT_EQ(first->next, 3);
    EXPECT_EQ(first->seen, 3);
    EXPECT_EQ(second->calls, 0);
    hud->SetState(8);
    EXPECT_EQ(first->calls, 2);
    EXPECT_EQ(first->seen, 3);
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(second->previous, 3);
    EXPECT_EQ(second->next, 8);
    EXPECT_EQ(hud->state, 8);
}

TEST_F(ServicesTest, TheOverlayAddsNumbersKeepsItsOrderAndIgnoresNullKeys)
{
    // The overlay starts empty: earlier tests' directors write values too.
    DebugOverlay_o::vo_Statics* overlay = DebugOverlay_o::vo_GetStatics();
    overlay->keys = nullptr;
    overlay->values = nullptr;
    overlay->dirty = true;
    DebugOverlay_o::SetValue(VO_LITERAL("score"), 0.0f);
    DebugOverlay_o::AddValue(VO_LITERAL("score"), 2.5f);
    DebugOverlay_o::AddValue(VO_LITERAL("score"), 1.0f);
    EXPECT_EQ(Utf8(DebugOverlay_o::GetText(VO_LITERAL("score"))), "3.5");
    DebugOverlay_o::SetText(VO_LITERAL("level"), VO_LITERAL("one"));
    DebugOverlay_o::AddValue(VO_LITERAL("level"), 2.0f);
    EXPECT_EQ(Utf8(DebugOverlay_o::GetText(VO_LITERAL("level"))), "2");
    DebugOverlay_o::AddValue(VO_LITERAL("new"), -0.25f);
    DebugOverlay_o::AddValue(nullptr, 1.0f);
    DebugOverlay_o::SetText(nullptr, VO_LITERAL("x"));
    EXPECT_EQ(Utf8(DebugOverlay_o::BuildText()), "score: 3.5\nlevel: 2\nnew: -0.25\n");
    // Not rebuilt without a change: the same text object.
    vo::Vo2ZozString* built = DebugOverlay_o::BuildText();
    EXPECT_EQ(DebugOverlay_o::BuildText(), built);
    DebugOverlay_o::SetValue(VO_LITERAL("score"), 1e6f);
    EXPECT_EQ(Utf8(DebugOverlay_o::BuildText()), "score: 1000000\nlevel: 2\nnew: -0.25\n");
}

TEST_F(ServicesTest, TheCounterShowsHundredthsAndSkipsPausedFrames)
{
    // The counter's window starts afresh: earlier tests' frames tick it too.
    FpsCounter_o::vo_Statics* counter = FpsCounter_o::vo_GetStatics();
    counter->timeLeft = 0.5f;
    counter->accumulated = 0.0f;
    counter->frames = 0;
    FpsCounter_o::Show(29.996f);
    EXPECT_EQ(FpsCounter_o::GetValue(), 3000);
    vo::Vo2ZozString* label = FpsCounter_o::GetLabel();
    EXPECT_EQ(Utf8(label), "30 FPS");
    FpsCounter_o::Show(30.004f);
    EXPECT_EQ(FpsCounter_o::GetValue(), 3000);
    EXPECT_EQ(FpsCounter_o::GetLabel(), label);
    // Half a second of 20 ms frames: 50 a second. A paused frame (delta 0)
    // in between counts for nothing.
    for (int i = 0; i < 25; ++i)
    {
        FpsCounter_o::TickWith(0.02f, 1.0f);
        if (i == 10)
            FpsCounter_o::TickWith(0.0f, 0.0f);
    }
    EXPECT_EQ(FpsCounter_o::GetValue(), 5000);
    EXPECT_EQ(Utf8(FpsCounter_o::GetLabel()), "50 FPS");
}
} // namespace
