// The stage sequence's value popups on a stepped clock: the colour fade and
// its stored colour, the fade with no tunnel, the ready wait, the audio
// value's truncation and the flags of a reused popup.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Audio/IAudioTarget.h"
#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/Core/IEventHubListener.h"
#include "Managed/Game/Effects/ValuePopups.h"
#include "Managed/Game/Entity/PooledTasks.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Tube/TubeWallSection.h"
#include "Managed/Game/Tube/TunnelScroller.h"
#include "Managed/Game/Testing/GameAudioTesting.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <gtest/gtest.h>

#include <utility>

namespace SpaceShooter
{
// A hub listener whose ready answer the test sets.
VO_MANAGED_CLASS(ReadyProbe, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IEventHubListener_o),
    FIELD(Public, bool, ready),
    FIELD(Public, int32_t, asked),
    METHOD(Public, void, OnTransitionPhase1, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase2, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase3, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase4, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase5, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase6, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase7, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase8, (bool begun, float progress)),
    METHOD(Public, void, OnStageStarted, (float value)),
    METHOD(Public, void, OnValuePopupShown, (float value)),
    METHOD(Public, bool, IsReadyToContinue, ()));
} // namespace SpaceShooter

// The type declares every listener event, so each needs a body; these tests look only at the ready
// question.
void SpaceShooter::ReadyProbe_o::OnTransitionPhase1(bool, float) {}
void SpaceShooter::ReadyProbe_o::OnTransitionPhase2(bool, float) {}
void SpaceShooter::ReadyProbe_o::OnTransitionPhase3(bool, float) {}
void SpaceShooter::ReadyProbe_o::OnTransitionPhase4(bool, float) {}
void SpaceShooter::ReadyProbe_o::OnTransitionPhase5(bool, float) {}
void SpaceShooter::ReadyProbe_o::OnTransitionPhase6(bool, float) {}
void SpaceShooter::ReadyProbe_o::OnTransitionPhase7(bool, float) {}
void SpaceShooter::ReadyProbe_o::OnTransitionPhase8(bool, float) {}
void SpaceShooter::ReadyProbe_o::OnStageStarted(float) {}
void SpaceShooter::ReadyProbe_o::OnValuePopupShown(float) {}
// Counts the question before answering, so a refusal is counted like a yes. The wait test relies
// on that: three refusals and one yes make 4.
bool SpaceShooter::ReadyProbe_o::IsReadyToContinue()
{
    ++asked;
    return ready;
}
VO_DEFINE_TYPE(SpaceShooter::ReadyProbe_o);

namespace
{
// Starts at -1, which truncating 2.9 cannot give, so a target that was not called is told apart
// from one that was.
int g_AudioValue = -1;
} // namespace

namespace SpaceShooter
{
// An audio target that keeps the value it is given.
VO_MANAGED_CLASS(PopupAudioTarget, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    INTERFACES(IAudioTarget_o),
    METHOD(Public, void, ApplyValue, (int32_t code)),
    METHOD(Public, void, Signal, ()),
    METHOD(Public, void, SetFlagA, (bool flag)),
    METHOD(Public, void, SetFlagB, (bool flag)));
void PopupAudioTarget_o::ApplyValue(int32_t code)
{
    g_AudioValue = code;
}
void PopupAudioTarget_o::Signal() {}
void PopupAudioTarget_o::SetFlagA(bool) {}
void PopupAudioTarget_o::SetFlagB(bool) {}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::PopupAudioTarget_o);

namespace
{
// One number for all counters, as Open gives each popup its own ContinueCounter. SetUp zeroes it,
// and a test that opens two popups sees the sum of both.
int g_Continued = 0;
} // namespace

namespace SpaceShooter
{
// Counts the popup's continues.
VO_MANAGED_CLASS(ContinueCounter, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, Count, (UiPopup_o * popup)));
} // namespace SpaceShooter
void SpaceShooter::ContinueCounter_o::Count(UiPopup_o*)
{
    ++g_Continued;
}
VO_DEFINE_TYPE(SpaceShooter::ContinueCounter_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::Color_v;
using DorodEngine::GameObject_o;

// Supplies a tag manager that knows the Tunnel tag, a tunnel on request, and popups wired to the
// shared continue count. The tests then step frames and read the fields.
class ValuePopupsTest : public gametest::ArenaTest
{
protected:
    void SetUp() override
    {
        gametest::ArenaTest::SetUp();
        g_Continued = 0;
        // A tag manager may already be in place. One is made only when there is none, and m_Tags
        // then marks it as the fixture's own to take down.
        if (GetTagManager() == nullptr)
        {
            m_Tags = static_cast<TagManager*>(Object::Produce(TypeOf<TagManager>(), TypeOf<TagManager>(),
                                                              kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
            SetGameManager(kTagManager, m_Tags);
        }
        // -1 means the tag is not known yet. Asking first keeps a second test on the same manager
        // from registering it twice.
        if (GetTagManager()->StringToTag("Tunnel") == -1)
            GetTagManager()->RegisterDefaultTag(TagManager::kFirstUserTag + 7, core::string("Tunnel"));
        // The stored colour is static and outlives a test. Grey 0.5 is unlike the tunnel's red of
        // 1.0, so a test can tell whether a fade wrote it.
        TunnelColorPopup_o::vo_GetStatics()->storedTunnelColor = Color_v{0.5f, 0.5f, 0.5f, 1.0f};
    }
    void TearDown() override
    {
        // The hub outlives the test too, so a probe left registered could still be asked during
        // later ones.
        PlainSingleton<EventHub_o>::get_Instance()->Clear();
        gametest::ArenaTest::TearDown();
        if (m_Tags != nullptr)
        {
            // The slot is emptied before the manager is destroyed, so it does not point at a dead
            // object, and only after the base teardown, which thus still runs with tags in place.
            SetGameManager(kTagManager, nullptr);
            DestroySingleObject(m_Tags);
        }
    }
    // Makes a tagged tunnel of one 10-unit section, simple enough to reckon by hand; the limit of
    // 10 in the last test comes from this length.
    TunnelScroller_o* MakeTunnel()
    {
        GameObject_o* go = MakeObject("Tunnel");
        // The tag is a number on the native object, which is reached through the pointer held by
        // the managed wrapper.
        dynamic_cast<::GameObject*>(GetCachedPtrFromScriptingWrapper(go))
            ->SetTag(static_cast<uint16_t>(GetTagManager()->StringToTag("Tunnel")));
        TunnelScroller_o* tunnel = Add<TunnelScroller_o>(go);
        tunnel->copyCount = 1;
        GameObject_o* first = MakeObject("Section", go);
        TubeWallSection_o* section = Add<TubeWallSection_o>(first);
        section->sectionLength = 10.0f;
        section->ringCount = 2;
        section->sideCount = 6;
        tunnel->firstSection = first;
        return tunnel;
    }
    // The object stays inactive until its value and its continue handler are set, so the popup's
    // first update already finds both. Were it active from the start, whatever it does on
    // activation would run without them.
    template <class T> T* Open(float value)
    {
        GameObject_o* go = MakeObject("Popup", nullptr, false);
        T* popup = Add<T>(go);
        auto* record = vo::New<PopupValue_o>();
        record->value = value;
        popup->Open(0, record);
        static_cast<UiPopup_o*>(popup)->continued = UiPopupClosed_o::New(Keep(vo::New<ContinueCounter_o>()),
                                                vo::ClassGetMethod(ContinueCounter_o::vo_Class(), "Count", 1));
        go->SetActive(true);
        return popup;
    }
    TagManager* m_Tags = nullptr;
};
} // namespace

namespace
{
// The tunnel goes from red to blue over 2 s, so red falls from 1 to 0 while blue rises. The frame
// after opening only begins the fade; four more make 1 s, where red is 0.5, and three more make
// 1.75 s, still short of the end.
TEST_F(ValuePopupsTest, AColourFadeContinuesAtItsEndAndRemembersTheColourBeforeIt)
{
    TunnelScroller_o* tunnel = MakeTunnel();
    Frame(0.1f);
    tunnel->SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    auto* fade = Open<TunnelColorPopup_o>(2.0f);
    fade->targetColor = Color_v{0.0f, 0.0f, 1.0f, 1.0f};
    Frame(0.25f);  // begins; the fade starts with the first update
    EXPECT_TRUE(fade->active);
    Frames(4, 0.25f);
    EXPECT_NEAR(tunnel->GetColor().r, 0.5f, 1e-4f) << "half way at 1 s";
    EXPECT_EQ(g_Continued, 0);
    Frames(3, 0.25f);  // 1.75 s
    EXPECT_EQ(g_Continued, 0);
    Frames(2, 0.25f);  // past 2 s
    // At least 1 and not exactly 1, because the popup continues on each update past its end and
    // these two frames reach 2 s and 2.25 s.
    EXPECT_GE(g_Continued, 1);
    g_Continued = 0;
    Frame(0.25f);
    EXPECT_EQ(g_Continued, 1) << "it goes on continuing until it is marked done";
    EXPECT_EQ(tunnel->GetColor().b, 1.0f) << "clamped at the target";
    EXPECT_EQ(TunnelColorPopup_o::vo_GetStatics()->storedTunnelColor.r, 1.0f) << "the colour before the fade";

    // Closing is only asked for here; active changes on the popup's next update, hence the extra
    // frame.
    fade->RequestClose();
    Frame(0.1f);
    EXPECT_FALSE(fade->active);
}

// The popup asks for 2 s, but one 0.1-s frame is enough when there is nothing to fade. The stored
// red still reads the 0.5 from SetUp, which shows that nothing was written.
TEST_F(ValuePopupsTest, WithoutATunnelAFadeContinuesAtOnceAndRemembersNothing)
{
    auto* fade = Open<TunnelColorPopup_o>(2.0f);
    Frame(0.1f);
    EXPECT_EQ(g_Continued, 1);
    EXPECT_EQ(TunnelColorPopup_o::vo_GetStatics()->storedTunnelColor.r, 0.5f);
    fade->RequestClose();
    Frame(0.1f);
    EXPECT_FALSE(fade->active);
}

TEST_F(ValuePopupsTest, TheReadyWaitHoldsForItsDelayAndWhileAListenerIsNotReady)
{
    auto* probe = Keep(vo::New<ReadyProbe_o>());
    // Empties the hub so that the probe's answer alone decides the wait.
    PlainSingleton<EventHub_o>::get_Instance()->Clear();
    PlainSingleton<EventHub_o>::get_Instance()->Register(reinterpret_cast<IEventHubListener_o*>(probe));
    auto* wait = Open<WaitReadyPopup_o>(0.0f);
    // Sixteen frames of 0.25 s reach the 4-s delay, so fifteen stop one short. 0.25 is exact in
    // binary, so adding it up brings in no rounding of its own.
    Frames(15, 0.25f);  // 3.75 s
    EXPECT_EQ(g_Continued, 0);
    EXPECT_EQ(probe->asked, 0) << "nobody is asked before the delay";
    Frame(0.25f);  // 4 s, but not ready
    // With the frame at 4 s these make three questions, at 4, 4.25 and 4.5 s, each refused.
    Frames(2, 0.25f);
    EXPECT_EQ(g_Continued, 0);
    EXPECT_EQ(probe->asked, 3) << "asked every frame";
    probe->ready = true;
    Frame(0.25f);
    EXPECT_EQ(probe->asked, 4);
    EXPECT_EQ(g_Continued, 1);
    // Unlike the colour fade, this popup does not continue again while it waits to be closed.
    Frame(0.25f);
    EXPECT_EQ(g_Continued, 1) << "once";
    wait->RequestClose();
    Frame(0.1f);
    EXPECT_FALSE(wait->active);
}

TEST_F(ValuePopupsTest, TheSpeedGoesToTheTaggedTunnelAndAReusedPopupStartsAfresh)
{
    TunnelScroller_o* tunnel = MakeTunnel();
    auto* popup = Open<TunnelSpeedPopup_o>(-7.5f);
    Frame(0.1f);
    EXPECT_EQ(tunnel->speed, -7.5f);
    EXPECT_EQ(g_Continued, 1);
    // The close request and the new start fall between two frames, so no update sees the request
    // alone. If Begin left it standing, the next frame would close the popup and active would be
    // false.
    popup->RequestClose();
    popup->Begin();  // used again before its close came round
    Frame(0.1f);
    EXPECT_TRUE(popup->active) << "a new start clears the last use's done flag";
    EXPECT_FALSE(popup->QueryFlag());
}
TEST_F(ValuePopupsTest, TheAudioValueIsTruncatedAndAFadeOfNoLengthIsOverAtOnce)
{
    g_AudioValue = -1;
    gametest::UseAudioTarget(Singleton<GameAudio_o>::get_Instance(), Add<PopupAudioTarget_o>(MakeObject("Audio Target")));
    // 2.9 tells truncation from rounding, which would give 3.
    auto* audio = Open<AudioValuePopup_o>(2.9f);
    Frame(0.1f);
    EXPECT_EQ(g_AudioValue, 2);
    EXPECT_EQ(g_Continued, 1);

    TunnelScroller_o* tunnel = MakeTunnel();
    Frame(0.1f);
    tunnel->SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    // The value is the fade's length, and with 0 a plain division for the progress would be 0/0.
    // With useStoredColor the target is the 0.5 grey from SetUp, while the tunnel's red becomes
    // the new stored colour: the two change places, so the old stored colour has to be read before
    // it is overwritten.
    auto* fade = Open<TunnelColorPopup_o>(0.0f);
    fade->useStoredColor = true;
    Frame(0.1f);
    // One from each popup; the audio popup stayed open for two more frames and did not continue
    // again.
    EXPECT_EQ(g_Continued, 2);
    const Color_v c = tunnel->GetColor();
    EXPECT_EQ(c.r, 0.5f) << "straight to the stored colour, no NaN";
    EXPECT_EQ(c.g, 0.5f);
    EXPECT_EQ(TunnelColorPopup_o::vo_GetStatics()->storedTunnelColor.r, 1.0f);
    audio->RequestClose();
    fade->RequestClose();
    Frame(0.1f);
    EXPECT_FALSE(audio->active);
    EXPECT_FALSE(fade->active);
}
} // namespace

namespace
{
// The stage sequence opens a speed popup, a 2-s colour fade and the ready
// wait in turn, each from a copy of its prefab, and moves on as each
// continues. On 0.25-s frames: the speed is set on the first frame, the
// fade runs 2 s from its start, the wait holds 4 s from its own and then
// while a listener is not ready.
TEST_F(ValuePopupsTest, TheStageSequenceOpensItsPopupsInTurnAsEachContinues)
{
    TunnelScroller_o* tunnel = MakeTunnel();
    Frame(0.1f);
    tunnel->SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    auto* probe = Keep(vo::New<ReadyProbe_o>());
    PlainSingleton<EventHub_o>::get_Instance()->Clear();
    PlainSingleton<EventHub_o>::get_Instance()->Register(reinterpret_cast<IEventHubListener_o*>(probe));

    // The prefabs are inactive so that they do not act themselves; the sequence runs copies of
    // them.
    GameObject_o* speedPrefab = MakeObject("Speed", nullptr, false);
    Add<TunnelSpeedPopup_o>(speedPrefab);
    GameObject_o* fadePrefab = MakeObject("Fade", nullptr, false);
    Add<TunnelColorPopup_o>(fadePrefab)->targetColor = Color_v{0.0f, 0.0f, 1.0f, 1.0f};
    GameObject_o* waitPrefab = MakeObject("Wait", nullptr, false);
    Add<WaitReadyPopup_o>(waitPrefab);
    auto* sequence = Add<StageSequence_o>(MakeObject("Sequence"));
    // The two lists are matched by index, so the step with no prefab still needs a value. Without
    // its 1.0 the fade, at index 2, would get 0 instead of 2.
    for (auto [prefab, value] : {std::pair{speedPrefab, -25.0f}, {nullptr, 1.0f}, {fadePrefab, 2.0f}, {waitPrefab, 0.0f}})
    {
        sequence->popups->Add(prefab);
        sequence->values->Add(value);
    }
    sequence->Play();
    ASSERT_TRUE(sequence->running);
    EXPECT_EQ(vo::As<TunnelSpeedPopup_o>(sequence->current)->value, -25.0f);
    Frames(2, 0.25f);
    EXPECT_EQ(tunnel->speed, -25.0f);
    auto* fade = vo::As<TunnelColorPopup_o>(sequence->current);
    ASSERT_NE(fade, nullptr) << "the missing step is passed over";
    EXPECT_EQ(fade->fadeDuration, 2.0f);
    // Half way through the fade, then its end: the wait is opened.
    int frames = 0;
    // The limit of 20 frames ends the loop if the wait does not open. The range checked below
    // allows up to two frames over the fade's 8 for starting and handing over.
    while (vo::As<WaitReadyPopup_o>(sequence->current) == nullptr && frames < 20)
    {
        Frame(0.25f);
        ++frames;
    }
    EXPECT_GE(frames, 8) << "a 2-s fade is 8 frames";
    EXPECT_LE(frames, 10);
    EXPECT_EQ(tunnel->GetColor().b, 1.0f);
    EXPECT_EQ(tunnel->GetColor().r, 0.0f);
    auto* wait = vo::As<WaitReadyPopup_o>(sequence->current);
    ASSERT_NE(wait, nullptr);
    Frames(24, 0.25f);  // 6 s: past the delay, but the listener is not ready
    EXPECT_TRUE(sequence->running);
    EXPECT_EQ(sequence->current, static_cast<UiPopup_o*>(wait));
    EXPECT_GT(probe->asked, 0);
    probe->ready = true;
    Frames(2, 0.25f);
    EXPECT_FALSE(sequence->running);
    EXPECT_EQ(sequence->current, nullptr);
    Frame(0.25f);
    EXPECT_FALSE(wait->active) << "the wait closed after it was marked done";
    // Either outcome counts: a destroyed copy makes the conversion false, and one kept for reuse
    // is merely switched off.
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(wait) && wait->get_gameObject()->get_activeSelf()) << "given back";
}

// A ValuePopup step: opened with the number as its x, it announces it on the
// event hub, where the tunnel's listener takes it as the flight's speed and
// gives the tunnel its end (a 10-unit section passing the viewer: limit 10);
// the sequence confirms it as it continues, so it closes on its next update,
// and the next step opens.
TEST_F(ValuePopupsTest, AValuePopupStepGivesTheTunnelItsSpeedAndEndAndClosesOnceConfirmed)
{
    TunnelScroller_o* tunnel = MakeTunnel();
    Add<TunnelTransitionListener_o>(tunnel->get_gameObject());
    Frame(0.1f);
    ASSERT_EQ(tunnel->limit, -1.0f) << "endless until the number is shown";

    GameObject_o* valuePrefab = MakeObject("Value", nullptr, false);
    Add<ValuePopup_o>(valuePrefab);
    GameObject_o* speedPrefab = MakeObject("Speed", nullptr, false);
    Add<TunnelSpeedPopup_o>(speedPrefab);
    auto* sequence = Add<StageSequence_o>(MakeObject("Sequence"));
    for (auto [prefab, value] : {std::pair{valuePrefab, -40.0f}, {speedPrefab, -7.0f}})
    {
        sequence->popups->Add(prefab);
        sequence->values->Add(value);
    }
    sequence->Play();
    // Kept because current moves on to the next step while this popup still has to close.
    auto* shown = vo::As<ValuePopup_o>(sequence->current);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->value, -40.0f) << "the x of its arguments";
    // This one frame carries the whole exchange: the popup announces -40, the listener sets the
    // limit, and the sequence confirms the popup and opens the next step.
    Frame(0.1f);
    EXPECT_TRUE(shown->confirmed) << "confirmed by the sequence as it continued";
    EXPECT_NE(tunnel->limit, -1.0f);
    EXPECT_EQ(tunnel->limit, 10.0f);
    EXPECT_NE(sequence->current, static_cast<UiPopup_o*>(shown)) << "moved on to the next step";
    Frames(3, 0.1f);
    EXPECT_FALSE(sequence->running);
    EXPECT_EQ(tunnel->speed, -7.0f);
    EXPECT_FALSE(shown->shown) << "closed once confirmed";
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(shown) && shown->get_gameObject()->get_activeSelf());
}
} // namespace
