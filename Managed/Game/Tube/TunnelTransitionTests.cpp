// The tunnel transition on a stepped clock of 1/8 s: when each phase begins
// (seen by an event hub listener), when the units are taken, released and
// flagged, the warp's speed, the time-scale reset, the request switches'
// order, and a one-ship game.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Tube/TunnelTransition.h"
#include "Managed/Game/Audio/GameAudio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SpaceShooter::TransitionTesting
{
namespace
{
// The begun phases in order, each as "phase@seconds". It lives at file scope because the listener
// writes it while the fixture clears it and reads it.
std::vector<std::string> g_Begun;

// Implements the event hub's listener interface and turns its eight phase calls into notes through
// ClockNote. The other three methods only complete the interface: two do nothing, and
// IsReadyToContinue answers true.
VO_MANAGED_CLASS(PhaseClock, vo::Object_o, kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    INTERFACES(IEventHubListener_o),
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
} // namespace
} // namespace SpaceShooter::TransitionTesting
VO_DEFINE_TYPE(SpaceShooter::TransitionTesting::PhaseClock_o);

namespace SpaceShooter::TransitionTesting
{
namespace
{
// The clock reading that notes and Elapsed count from. The fixture has already run a frame before
// a test body starts, so the raw clock is no use as a sequence time.
float g_Origin = 0.0f;

void ClockNote(int phase, bool begun)
{
    if (!begun)
        return;
    char text[32];
    snprintf(text, sizeof text, "%d@%.3f", phase, DorodEngine::Time_o::get_time() - g_Origin);
    g_Begun.push_back(text);
}
} // namespace

void PhaseClock_o::OnTransitionPhase1(bool begun, float) { ClockNote(1, begun); }
void PhaseClock_o::OnTransitionPhase2(bool begun, float) { ClockNote(2, begun); }
void PhaseClock_o::OnTransitionPhase3(bool begun, float) { ClockNote(3, begun); }
void PhaseClock_o::OnTransitionPhase4(bool begun, float) { ClockNote(4, begun); }
void PhaseClock_o::OnTransitionPhase5(bool begun, float) { ClockNote(5, begun); }
void PhaseClock_o::OnTransitionPhase6(bool begun, float) { ClockNote(6, begun); }
void PhaseClock_o::OnTransitionPhase7(bool begun, float) { ClockNote(7, begun); }
void PhaseClock_o::OnTransitionPhase8(bool begun, float) { ClockNote(8, begun); }
void PhaseClock_o::OnStageStarted(float) {}
void PhaseClock_o::OnValuePopupShown(float) {}
bool PhaseClock_o::IsReadyToContinue() { return true; }

namespace
{
using DorodEngine::Object_o;
// An eighth is exact in binary, and so are sums of eighths. That is why the tests can compare
// times such as 8.25 with EXPECT_EQ.
constexpr float kStep = 0.125f;

// Puts one space between notes, so a single string comparison checks which phases began, in what
// order and when. An unexpected extra phase fails it too.
std::string Joined()
{
    std::string text;
    for (const std::string& s : g_Begun)
        text += (text.empty() ? "" : " ") + s;
    return text;
}

// Sets up one ship, an idle tunnel with one child object, a speed holder and the listening clock.
// Each test then starts a sequence and steps frames until some state changes.
class TunnelTransitionTest : public gametest::ArenaTest
{
protected:
    void SetUp() override
    {
        gametest::ArenaTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // lines below would run on a half-built arena.
        if (HasFatalFailure())
            return;
        g_Begun.clear();
        UseRegistry();
        m_Unit0 = MakeUnit(0, 0.0f);
        // A depth other than 0, so that the settle test can tell how far the ship was moved.
        m_Unit0->orbit.depth = 5.0f;
        DorodEngine::GameObject_o* go = MakeObject("Tunnel");
        m_Child = MakeObject("Tunnel Wall", go);
        m_Tunnel = Add<TunnelTransition_o>(go);
        m_Tunnel->speedHolder = Add<TunnelSpeedHolder_o>(MakeObject("Speed"));
        // The interface is given in the class's INTERFACES list and not as a C++ base, hence the
        // reinterpret_cast.
        Hub()->Register(reinterpret_cast<IEventHubListener_o*>(vo::New<PhaseClock_o>()));
        Frame(kStep); // Start
    }
    void TearDown() override
    {
        // The hub is a singleton, so this test's listener is dropped before the base fixture is
        // taken down.
        Hub()->Clear();
        gametest::ArenaTest::TearDown();
    }
    static EventHub_o* Hub() { return PlainSingleton<EventHub_o>::get_Instance(); }
    // The origin is set before the call because the first phase is announced from inside it: the
    // first note then reads 0.000.
    void Begin(void (TunnelTransition_o::*begin)())
    {
        g_Origin = DorodEngine::Time_o::get_time();
        (m_Tunnel->*begin)();
    }
    float Elapsed() const { return DorodEngine::Time_o::get_time() - g_Origin; }
    // Steps until the condition holds (at most 15 s); the time it held at.
    template <class F> float Until(F condition)
    {
        // The condition is tested before each frame, so one that already holds costs no step. 120
        // steps of 1/8 s make the 15 s limit.
        for (int i = 0; i < 120 && !condition(); ++i)
            Frame(kStep);
        // A timeout gives -1, which equals no expected time, so comparing the result also proves
        // that the condition was met.
        return condition() ? Elapsed() : -1.0f;
    }

    GameUnit_o* m_Unit0 = nullptr;
    DorodEngine::GameObject_o* m_Child = nullptr;
    TunnelTransition_o* m_Tunnel = nullptr;
};

// Phase 1 runs for 3 s and phase 2 for 5 s. Phase 8 begins as the ship is released, and the tunnel
// goes idle 1 s later.
TEST_F(TunnelTransitionTest, ArrivalHoldsTheShipsUntilItsReleaseAndHidesAtNineSeconds)
{
    EXPECT_FALSE(m_Child->get_activeSelf()) << "hidden while idle";
    EXPECT_FLOAT_EQ(m_Tunnel->ownPlace.depth, -10.0f);
    Begin(&TunnelTransition_o::BeginArrival);
    EXPECT_TRUE(m_Child->get_activeSelf());
    EXPECT_TRUE(m_Unit0->heldByTransition);
    EXPECT_EQ(Until([&] { return !m_Unit0->heldByTransition; }), 8.0f);
    EXPECT_FLOAT_EQ(m_Unit0->orbit.radius, 2.7f);
    // Still counted from Begin, not from the release, since only Begin moves the origin.
    EXPECT_EQ(Until([&] { return !m_Tunnel->running; }), 9.0f);
    EXPECT_FALSE(m_Child->get_activeSelf());
    EXPECT_EQ(Joined(), "1@0.000 2@3.000 8@8.000");
    // Without an arrival curve the tunnel stays at -10, so the ships rode at
    // -11 and came 2 per second for 5 s towards the rim.
    EXPECT_FLOAT_EQ(m_Unit0->orbit.depth, -1.0f);
    EXPECT_FLOAT_EQ(m_Unit0->orbit.angle, m_Unit0->startAngle);
}

// A settle is an arrival without phase 1: phase 2 starts at once and phase 8 follows 5 s later.
// The ship is taken at 0.8 * 5 = 4 s.
TEST_F(TunnelTransitionTest, SettleTakesTheShipsAtEightyPercentOfItsFiveSeconds)
{
    m_Tunnel->Prepare(); // a settle keeps the units an earlier sequence took
    Begin(&TunnelTransition_o::BeginSettle);
    EXPECT_FALSE(m_Unit0->heldByTransition);
    EXPECT_EQ(Until([&] { return m_Unit0->heldByTransition; }), 4.0f);
    // One step at 2 per second for 1/8 s is 0.25, which leaves the depth at 4.75.
    EXPECT_FLOAT_EQ(m_Unit0->orbit.depth, 5.0f - 2.0f * kStep) << "moved in the frame that took it";
    EXPECT_EQ(Until([&] { return !m_Tunnel->running; }), 6.0f);
    EXPECT_EQ(Joined(), "2@0.000 8@5.000");
}

// A departure runs phases 4, 5, 6 and 7 and then stays in phase 3. The ship's warp flag is raised
// during phase 4, at 4 s, and falls when phase 3 begins.
TEST_F(TunnelTransitionTest, DepartureWarpsFlashesCalmsAndHolds)
{
    // Doubled first so that the reset can be seen. At a scale of 1 the wait for it below would be
    // over at once.
    TunnelTransition_o::SetDoubleTimeScale();
    ASSERT_FLOAT_EQ(DorodEngine::Time_o::get_timeScale(), 2.0f);
    Begin(&TunnelTransition_o::BeginDeparture);
    EXPECT_EQ(Until([&] { return m_Unit0->warpFlag; }), 4.0f);
    EXPECT_FLOAT_EQ(m_Tunnel->speedHolder->velocity.z, 641.08f);
    EXPECT_EQ(Until([&] { return DorodEngine::Time_o::get_timeScale() == 1.0f; }), 8.25f)
        << "the wind-down resets it on entry, at 8.2 s, seen at the next whole step";
    EXPECT_EQ(Until([&] { return !m_Unit0->warpFlag; }), 9.75f);
    EXPECT_TRUE(m_Tunnel->running) << "the hold lasts until the next begin";
    EXPECT_FLOAT_EQ(m_Tunnel->speedHolder->velocity.z, 3.0f);
    // One more second in the hold, so that the list below also shows that no further phase begins
    // by itself.
    Frames(8, kStep);
    EXPECT_EQ(Joined(), "4@0.000 5@5.000 6@5.250 7@8.250 3@9.750");
}

// Each frame takes one switch, clears it and starts its sequence, leaving the others for later
// frames. A newly started sequence replaces the one before it.
TEST_F(TunnelTransitionTest, RequestSwitchesStartOnePerFrameArrivalFirst)
{
    // Set in the reverse of the expected order, so the result can't come from the order of
    // setting.
    m_Tunnel->requestDeparture = true;
    m_Tunnel->requestSettle = true;
    m_Tunnel->requestArrival = true;
    g_Origin = DorodEngine::Time_o::get_time();
    Frame(kStep);
    EXPECT_FALSE(m_Tunnel->requestArrival);
    EXPECT_TRUE(m_Tunnel->requestSettle);
    Frame(kStep);
    EXPECT_FALSE(m_Tunnel->requestSettle);
    EXPECT_TRUE(m_Tunnel->requestDeparture);
    Frame(kStep);
    EXPECT_FALSE(m_Tunnel->requestDeparture);
    EXPECT_EQ(Joined(), "1@0.125 2@0.250 4@0.375");
}

TEST_F(TunnelTransitionTest, TheSoundsFollowTheDeparturesPhasesAndTheLoopRunsFromArrivalToCalm)
{
    // Made inactive so that the paths are in place before SetActive(true) lets the component start
    // its work.
    TransitionSounds_o* sounds = Add<TransitionSounds_o>(MakeObject("Sounds", nullptr, false));
    sounds->sound1Path = vo::StringNew("event:/in");
    sounds->sound2Path = vo::StringNew("event:/warp");
    sounds->sound3Path = vo::StringNew("event:/flash");
    sounds->sound4Path = vo::StringNew("event:/calm");
    sounds->loopPath = vo::StringNew("event:/hum");
    sounds->get_gameObject()->SetActive(true);
    ASSERT_NE(sounds->loop, nullptr);
    StartedSoundList* started = GameAudio_o::GetStartedSounds();
    // Drops sounds started earlier, so the checks below see only what the two sequences start.
    started->Clear();
    // Searches everything started since the Clear. A name stays found once it has been started, so
    // false means not started so far.
    const auto played = [&](const char* name) {
        for (int32_t i = 0; i < started->Count(); ++i)
            if (vo::StringTextEquals(started->At(i), vo::StringNew(name)))
                return true;
        return false;
    };
    Begin(&TunnelTransition_o::BeginArrival);
    EXPECT_TRUE(played("event:/in"));
    EXPECT_TRUE(sounds->loop->isPlaying);
    // No frame passes between the two begins, so both phase 1 and phase 4 are noted at 0.000.
    Begin(&TunnelTransition_o::BeginDeparture);
    EXPECT_TRUE(played("event:/warp"));
    EXPECT_FALSE(played("event:/flash"));
    Until([&] { return played("event:/flash"); });
    EXPECT_TRUE(sounds->loop->isPlaying) << "until the calm";
    Until([&] { return !sounds->loop->isPlaying; });
    // When the loop stops, phase 6 has begun and phase 7 has not. The calm sound comes later, at
    // 8.25 s, the time at which the departure test sees phase 7 begin.
    EXPECT_EQ(Joined(), "1@0.000 4@0.000 5@5.000 6@5.250");
    Until([&] { return played("event:/calm"); });
    EXPECT_EQ(Elapsed(), 8.25f);
    // Deactivating the object must also let go of the loop, not merely stop it.
    sounds->get_gameObject()->SetActive(false);
    EXPECT_EQ(sounds->loop, nullptr) << "released";
}
} // namespace
} // namespace SpaceShooter::TransitionTesting
