// The scene loader and the HUD's scene load over stand-ins of the engine's
// held-back scene load: a load that reaches 0.9 within 0.1 s is activated no
// earlier than 0.5 s of waiting, the frame that sees 0.9 and 0.02 s behind
// the fade; a done operation is not acted upon; the load routine yields its
// operation once. The HUD's load is allowed only after 1.0 s of game time,
// and not while the clock stands still.
#include "Managed/DorodEngine/AsyncOperation.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Menus/SceneLoader.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/ScriptingRuntime/VoApi.h"

#include <gtest/gtest.h>

#include <string>

namespace sceneloadertest
{
// The load the stand-ins answer for.
struct FakeLoad
{
    int loads = 0;
    int32_t buildIndex = -2;
    std::string name;
    bool additive = true;
    float progress = 0.0f;
    bool done = false;
    int allowCalls = 0;
    bool allowed = true;
    DorodEngine::AsyncOperation_o* operation = nullptr;
};
FakeLoad g_Load;

vo::Vo2ZozObject* FakeLoadScene(vo::Vo2ZozString* name, int32_t buildIndex, int32_t additive, int32_t)
{
    ++g_Load.loads;
    g_Load.name = name != nullptr ? votesting::Utf8(name) : std::string();
    g_Load.buildIndex = buildIndex;
    g_Load.additive = additive != 0;
    g_Load.operation = vo::New<DorodEngine::AsyncOperation_o>();
    return g_Load.operation;
}
int32_t FakeIsDone(vo::Vo2ZozObject*)
{
    return g_Load.done ? 1 : 0;
}
float FakeProgress(vo::Vo2ZozObject*)
{
    return g_Load.progress;
}
void FakeAllow(vo::Vo2ZozObject*, int32_t value)
{
    ++g_Load.allowCalls;
    g_Load.allowed = value != 0;
}
} // namespace sceneloadertest

namespace
{
using namespace SpaceShooter;
using sceneloadertest::g_Load;

constexpr const char* kLoadCall = "DorodEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal("
                                  "System.String,System.Int32,System.Boolean,System.Boolean)";
constexpr const char* kIsDoneCall = "DorodEngine.AsyncOperation::get_isDone()";
constexpr const char* kProgressCall = "DorodEngine.AsyncOperation::get_progress()";
constexpr const char* kAllowCall = "DorodEngine.AsyncOperation::set_allowSceneActivation(System.Boolean)";

class SceneLoaderTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        gametest::LevelsTest::SetUp();
        g_Load = {};
        m_Old[0] = vo::ResolveInternalCall(kLoadCall);
        m_Old[1] = vo::ResolveInternalCall(kIsDoneCall);
        m_Old[2] = vo::ResolveInternalCall(kProgressCall);
        m_Old[3] = vo::ResolveInternalCall(kAllowCall);
        vo::RegisterInternalCall(kLoadCall, reinterpret_cast<void*>(&sceneloadertest::FakeLoadScene));
        vo::RegisterInternalCall(kIsDoneCall, reinterpret_cast<void*>(&sceneloadertest::FakeIsDone));
        vo::RegisterInternalCall(kProgressCall, reinterpret_cast<void*>(&sceneloadertest::FakeProgress));
        vo::RegisterInternalCall(kAllowCall, reinterpret_cast<void*>(&sceneloadertest::FakeAllow));
        m_Hud = Add<HudController_o>(MakeObject("HUD"));
        m_Hud->overlay = Add<OverlayPanel_o>(MakeObject("Overlay"));
        Singleton<GameDirector_o>::get_Instance()->set_Hud(m_Hud);
    }
    void TearDown() override
    {
        vo::RegisterInternalCall(kLoadCall, m_Old[0]);
        vo::RegisterInternalCall(kIsDoneCall, m_Old[1]);
        vo::RegisterInternalCall(kProgressCall, m_Old[2]);
        vo::RegisterInternalCall(kAllowCall, m_Old[3]);
        if (Singleton<GameDataService_o>::get_Exists())
            DorodEngine::Object_o::DestroyImmediate(Singleton<GameDataService_o>::get_Instance()->get_gameObject());
        Singleton<GameDataService_o>::ResetForTests();
        gametest::LevelsTest::TearDown();
    }

    SceneLoader_o* Loader(int32_t index)
    {
        return Woken<SceneLoader_o>("Loader", [index](SceneLoader_o* l) { l->sceneIndex = index; });
    }

    void* m_Old[4] = {};
    HudController_o* m_Hud = nullptr;
};

TEST_F(SceneLoaderTest, AQuickLoadIsActivatedOnlyAfterTheWaitTheFrameThatSeesItAndTheFade)
{
    ASSERT_EQ(vo::ResolveInternalCall(kLoadCall), reinterpret_cast<void*>(&sceneloadertest::FakeLoadScene));
    SceneLoader_o* loader = Loader(3);
    const float start = DorodEngine::Time_o::get_time();
    float loadedAt = -1.0f;
    float activatedAt = -1.0f;
    float fadedAt = -1.0f;
    for (int frame = 0; frame < 60 && activatedAt < 0.0f; ++frame)
    {
        Frame(0.02f);
        const float t = DorodEngine::Time_o::get_time() - start;
        if (g_Load.loads == 1 && loadedAt < 0.0f)
            loadedAt = t;
        // The engine stops a held-back load at 0.9 within 0.1 s.
        if (loadedAt >= 0.0f && t - loadedAt >= 0.1f)
            g_Load.progress = 0.9f;
        if (fadedAt < 0.0f && m_Hud->get_OverlayShown())
            fadedAt = t;
        if (g_Load.allowed && g_Load.allowCalls >= 2)
            activatedAt = t;
    }
    ASSERT_EQ(g_Load.loads, 1);
    EXPECT_EQ(g_Load.buildIndex, 3);
    EXPECT_FALSE(g_Load.additive) << "the whole scene";
    EXPECT_GE(loadedAt, 0.5f - 1e-4f) << "the load starts after half a second";
    ASSERT_GE(fadedAt, 0.0f);
    ASSERT_GE(activatedAt, 0.0f);
    EXPECT_GE(fadedAt, loadedAt + 0.1f - 1e-4f);
    EXPECT_GE(activatedAt - fadedAt, 0.02f - 1e-4f) << "the fade is drawn first";
    EXPECT_GE(activatedAt, 0.52f + 0.1f - 1e-4f);
    EXPECT_EQ(g_Load.allowCalls, 2) << "held back once, allowed once";
    EXPECT_NE(loader->operation, nullptr);
}

TEST_F(SceneLoaderTest, HoldsBelowNinetyPercentAndOnADoneOperation)
{
    SceneLoader_o* loader = Loader(1);
    g_Load.progress = 0.8999f;
    Frames(60, 0.02f);
    ASSERT_EQ(g_Load.loads, 1);
    EXPECT_FALSE(m_Hud->get_OverlayShown()) << "0.8999 is below the held-back mark";
    g_Load.progress = 1.0f;
    g_Load.done = true;
    Frames(10, 0.02f);
    EXPECT_FALSE(m_Hud->get_OverlayShown()) << "a done operation is not acted upon";
    EXPECT_EQ(g_Load.allowCalls, 1);
    (void)loader;
}

TEST_F(SceneLoaderTest, TheLoadRoutineYieldsItsOperationOnceAndRefusesReset)
{
    SceneLoader_o* loader = Add<SceneLoader_o>(MakeObject("Loader", nullptr, false));
    auto* routine = static_cast<vo::CoroutineEnumerator_o*>(Keep(loader->LoadRoutine().Object()));
    EXPECT_EQ(g_Load.loads, 0) << "nothing runs before the first step";
    ASSERT_TRUE(vo::CoroutineEnumerator_MoveNext(routine));
    EXPECT_EQ(vo::CoroutineEnumerator_get_Current(routine), g_Load.operation);
    EXPECT_FALSE(g_Load.allowed) << "activation held back";
    EXPECT_FALSE(vo::CoroutineEnumerator_MoveNext(routine));
    EXPECT_FALSE(vo::CoroutineEnumerator_MoveNext(routine)) << "nothing after it finished";
    EXPECT_EQ(g_Load.loads, 1);
    EXPECT_EQ(votesting::Raised([&] { vo::CoroutineEnumerator_Reset(routine); }).rfind("System.NotSupportedException", 0),
              0u);
}

TEST_F(SceneLoaderTest, TheHudsLoadWaitsASecondOfGameTimeAndNotWhileTheClockStands)
{
    g_Load.progress = 0.9f;
    m_Hud->StartSceneLoad();
    ASSERT_EQ(g_Load.loads, 1);
    EXPECT_EQ(g_Load.name, "Run");
    EXPECT_FALSE(g_Load.allowed);
    const float start = m_Hud->loadStartTime;
    SetTimeScale(0.0f);
    Frames(100, 0.05f);
    EXPECT_EQ(g_Load.allowCalls, 1) << "no game time passed";
    SetTimeScale(1.0f);
    float allowedAt = -1.0f;
    for (int frame = 0; frame < 100 && allowedAt < 0.0f; ++frame)
    {
        Frame(0.05f);
        if (g_Load.allowed)
            allowedAt = DorodEngine::Time_o::get_time() - start;
    }
    ASSERT_GE(allowedAt, 0.0f);
    EXPECT_GE(allowedAt, 1.0f - 1e-4f);
    EXPECT_LE(allowedAt, 1.6f) << "checked every half second";
    g_Load.done = true;
    Frames(20, 0.05f);
    EXPECT_EQ(g_Load.allowCalls, 2);
}

TEST_F(SceneLoaderTest, TheHudMarksOnlyACounterValueOfZero)
{
    m_Hud->MarkCounterValue();
    EXPECT_EQ(m_Hud->get_Counters()->get_Value(), 1);
    m_Hud->get_Counters()->SetValue(5);
    m_Hud->MarkCounterValue();
    EXPECT_EQ(m_Hud->get_Counters()->get_Value(), 5);
    m_Hud->set_State(4);
    EXPECT_EQ(m_Hud->get_State(), 4);
}
} // namespace
