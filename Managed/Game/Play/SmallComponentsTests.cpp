// The small components: the state sound's stop removing its object after
// 3 s of unscaled time (paused, and restarted by a second stop), its start
// and levels; the child spread's scales (worked by hand from the Lerp); the
// sound toggle refreshed before it is ready (no click, still muting and
// asking for the data); the level's part switches; the object relay.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/IObjectListener.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Play/SmallComponents.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/RemoteContent.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace smalltest
{
// The last object told and the number of calls. Being globals they outlive a test, so the relay
// test resets the count first and clears the pointer last.
DorodEngine::GameObject_o* g_Told = nullptr;
int32_t g_Tells = 0;

// Declared through the runtime's class macro so that the relay's interface call can be dispatched
// to OnObject.
VO_MANAGED_CLASS(ListenerProbe, vo::Object_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    INTERFACES(SpaceShooter::IObjectListener_o),
    METHOD(Public, void, OnObject, (DorodEngine::GameObject_o * go)));
void ListenerProbe_o::OnObject(DorodEngine::GameObject_o* go)
{
    g_Told = go;
    ++g_Tells;
}
} // namespace smalltest
VO_DEFINE_TYPE(smalltest::ListenerProbe_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

class SmallComponentsTest : public gametest::LevelsTest
{
protected:
    // Undoes the global changes of these tests before the base fixture goes: the time scale of 0,
    // the config made by LogGame and the toggle's data request. Left in place, they could reach
    // the next test.
    void TearDown() override
    {
        SetTimeScale(1.0f);
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        RemoteContent_o::ResetForTests();
        LevelsTest::TearDown();
    }
    // The toggle test counts clicks by their log lines, so it needs a config with logging on in
    // the static slot.
    void LogGame()
    {
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        config->logEnabled = true;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
    }
    // Counts entries, not occurrences: a message holding the text twice adds one.
    static size_t Lines(const LogCapture& log, const std::string& text)
    {
        size_t n = 0;
        for (const CapturedLogEntry& e : log.Entries())
            n += e.message.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(SmallComponentsTest, TheStateSoundFollowsItsStateAndGoesThreeUnscaledSecondsAfterItsStop)
{
    // Built inactive so that soundPath is in place before Start creates the sound from it.
    GameObject_o* go = MakeObject("Hum", nullptr, false);
    StateSound_o* hum = Add<StateSound_o>(go);
    hum->soundPath = VO_LITERAL("event:/hum");
    go->SetActive(true);
    Frame(0.25f);
    GameSound_o* sound = hum->sound;
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->isPlaying) << "state 0 at the start applies nothing";
    // The rows run in order on one sound. State 7 has no case in Apply, so the sound has to keep
    // the 0.2 that state 3 set.
    const struct
    {
        int32_t state;
        bool playing;
        float value;
    } rows[] = {{1, true, 0.0f}, {2, true, 0.1f}, {3, true, 0.2f}, {7, true, 0.2f}};
    for (const auto& row : rows)
    {
        hum->requestedState = row.state;
        Frame(0.25f);
        EXPECT_EQ(sound->isPlaying, row.playing) << row.state;
        EXPECT_FLOAT_EQ(sound->GetParameterValue(hum->parameterName), row.value) << row.state;
    }
    // None of the states 1, 2, 3 and 7 may arm the removal.
    EXPECT_FLOAT_EQ(hum->destroyTimer, 0.0f);

    // Stopped while the game is paused: gone 3 s later all the same; a
    // second stop after 2 s starts the 3 s again.
    SetTimeScale(0.0f);
    hum->requestedState = 0;
    Frame(0.25f);
    EXPECT_FALSE(sound->isPlaying);
    // The frame that applied the stop has already taken 0.25 from the 3 s; these eight take 2 s
    // more and leave 0.75.
    Frames(8, 0.25f);
    // Called directly because requestedState and appliedState are both 0 already, so a new request
    // for 0 would change nothing.
    hum->StopSound();
    // From 3 s again, eleven frames leave 0.25 and the twelfth reaches 0. Steps of 0.25 are exact
    // in binary, so rounding does not shift the last frame.
    Frames(11, 0.25f);
    ASSERT_TRUE(DorodEngine::Object_o::op_Implicit(go)) << "2.75 s after the second stop";
    Frame(0.25f);
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(go)) << "3 s after the second stop";
    EXPECT_TRUE(sound->instance == 0) << "released while the audio manager exists";
}

TEST_F(SmallComponentsTest, TheChildSpreadScalesItsDescendantsFromHalfUpToTwice)
{
    // Descendants, factor, scales: Lerp(0.5, 2, clamp01(k / (m - 1) x f)).
    const struct
    {
        int descendants;
        float factor;
        // One per descendant, outermost first. With two, the shares are 0 and 1: factor 0.5 gives
        // the second Lerp(0.5, 2, 0.5) = 1.25, and factor 3 is clamped to 1, which gives 2.
        std::vector<float> scales;
    } rows[] = {
        {2, 0.5f, {0.5f, 1.25f}},
        {2, 0.0f, {0.5f, 0.5f}},
        {2, 3.0f, {0.5f, 2.0f}},
        {3, 1.0f, {0.5f, 1.25f, 2.0f}},
        {1, 1.0f, {0.5f}}, // 0 / 0: the start of the range
        {0, 1.0f, {}},
    };
    for (const auto& row : rows)
    {
        GameObject_o* root = MakeObject("Spread", nullptr, false);
        std::vector<GameObject_o*> kids;
        GameObject_o* parent = root;
        for (int k = 0; k < row.descendants; ++k)
        {
            parent = MakeObject("Piece", parent); // nested: descendants, not only children
            // A non-zero position, so that the reset to the origin shows.
            parent->get_transform()->set_localPosition(Vector3_v{1.0f, 2.0f, 3.0f});
            kids.push_back(parent);
        }
        ChildSpread_o* spread = Add<ChildSpread_o>(root);
        spread->spreadFactor = row.factor;
        // Activated only once the whole chain exists, since Awake collects the descendants a
        // single time.
        root->SetActive(true);
        Frame(0.02f);
        for (size_t k = 0; k < kids.size(); ++k)
        {
            DorodEngine::Transform_o* t = kids[k]->get_transform();
            // Local scales are compared; along a nested chain the world scales would multiply.
            EXPECT_FLOAT_EQ(t->localScale().x, row.scales[k]) << row.descendants << " at " << row.factor << " #" << k;
            EXPECT_FLOAT_EQ(t->localPosition().x, 0.0f);
        }
        EXPECT_FLOAT_EQ(root->get_transform()->localScale().x, 1.0f) << "its own transform is left";
        if (row.descendants == 2)
        {
            spread->spreadFactor = 1.0f; // a change is applied in the next frame
            Frame(0.02f);
            EXPECT_FLOAT_EQ(kids[1]->get_transform()->localScale().x, 2.0f);
        }
        DorodEngine::Object_o::DestroyImmediate(root);
    }
}

TEST_F(SmallComponentsTest, TheSoundToggleShowsTheSettingAndItsFirstChangeIsSilent)
{
    LogGame();
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    audio->SetMuted(true);
    GameObject_o* go = MakeObject("Sound", nullptr, false);
    auto* toggle = Add<DorodEngine::UI::Toggle_o>(go);
    // Off while the game is muted, so the refresh has to change the toggle and fire OnChanged.
    toggle->set_isOn(false);
    SoundToggle_o* sound = Add<SoundToggle_o>(go);
    // The toggle's event takes a one-argument delegate, so the generic action is closed over
    // Boolean before OnChanged is bound to it.
    vo::ClassInfo* klass = vo::GenericClassGet(DorodEngine::DorodAction1_o::vo_Class(), vo::corlib::Boolean());
    toggle->onValueChanged->AddListener(static_cast<DorodEngine::DorodAction1_o*>(
        vo::DelegateCreate(klass, sound, vo::ClassGetMethod(SoundToggle_o::vo_Class(), "OnChanged", 1))));
    go->SetActive(true);
    LogCapture log;
    Frame(0.02f);
    // Lets the Refresh that Start handed to WhenReady run.
    Singleton<GameDirector_o>::get_Instance()->FinishLoading();
    Frame(0.02f);
    ASSERT_TRUE(sound->ready);
    EXPECT_TRUE(toggle->get_isOn()) << "muted shows as on";
    EXPECT_EQ(Lines(log, "preset sound 2"), 0u) << "the refresh's change makes no click";
    EXPECT_TRUE(audio->get_IsMuted());
    // The request comes from OnChanged, which shows that it ran during the refresh even though no
    // click was logged.
    EXPECT_TRUE(RemoteContent_o::get_DataRequested());

    toggle->set_isOn(false);
    EXPECT_EQ(Lines(log, "preset sound 2"), 1u) << "a change once ready clicks";
    EXPECT_FALSE(audio->get_IsMuted());

    // Inverted: on means sound.
    sound->invert = true;
    // OnChanged works out true != true, so unmuted; Refresh then maps false != true back to on.
    toggle->set_isOn(true);
    EXPECT_FALSE(audio->get_IsMuted());
    sound->Refresh();
    EXPECT_TRUE(toggle->get_isOn());
}

TEST_F(SmallComponentsTest, TheLevelsPartsFollowTheSwitchesAndTheRelayTellsItsListener)
{
    smalltest::g_Tells = 0;
    LevelController_o* controller = Add<LevelController_o>(MakeObject("Level"));
    controller->firstPart = MakeObject("First");
    controller->secondPart = MakeObject("Second");
    controller->thirdPart = nullptr; // missing: skipped
    GameObject_o* go = MakeObject("Switches", nullptr, false);
    MakeObject("ChildA", go);
    MakeObject("ChildB", go);
    LevelSwitches_o* switches = Add<LevelSwitches_o>(go);
    switches->showFirst = false;
    switches->showSecond = true;
    switches->showThird = false;
    go->SetActive(true);
    Frame(0.02f);
    EXPECT_FALSE(controller->firstPart->get_activeSelf());
    EXPECT_TRUE(controller->secondPart->get_activeSelf());
    switches->SetChildrenActive(false);
    for (int32_t i = 0; i < go->get_transform()->get_childCount(); ++i)
        EXPECT_FALSE(go->get_transform()->GetChild(i)->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(go->get_activeSelf());

    ObjectRelay_o* relay = Add<ObjectRelay_o>(go);
    relay->Relay();
    EXPECT_EQ(smalltest::g_Tells, 0) << "no listener, nothing told";
    relay->set_Listener(Keep(vo::New<smalltest::ListenerProbe_o>()));
    relay->Relay();
    EXPECT_EQ(smalltest::g_Tells, 1);
    EXPECT_EQ(smalltest::g_Told, go);
    smalltest::g_Told = nullptr;
}
} // namespace
