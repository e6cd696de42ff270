// The game timer over stepped frames: the ticks each frame fires, against
// schedules worked out by hand from the intervals.
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Services/GameTimer.h"
#include "Managed/Game/Services/Testing/ServicesTestFixture.h"
#include "Runtime/Misc/TimeManager.h"

#include <string>
#include <vector>

namespace SpaceShooter
{
// Records each tick as "index@frame"; on a chosen tick restarts or stops the
// timer it is given.
VO_MANAGED_CLASS(TickRecorder, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, GameTimer_o*, timer),
    FIELD(Public, int32_t, restartOnTick, -1),
    FIELD(Public, int32_t, stopOnTick, -1),
    FIELD(Public, int32_t, frame),
    METHOD(Public, void, OnTick, (int32_t index)));
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::TickRecorder_o);

namespace
{
using namespace SpaceShooter;
std::vector<std::string> s_Ticks;
} // namespace

void SpaceShooter::TickRecorder_o::OnTick(int32_t index)
{
    s_Ticks.push_back(std::to_string(index) + "@" + std::to_string(frame));
    if (index == restartOnTick)
    {
        restartOnTick = -1;
        timer->Start(3, 1, static_cast<TimerCallback_o*>(vo::DelegateCreate(
                               TimerCallback_o::vo_Class(), this, vo::ClassGetMethod(TickRecorder_o::vo_Class(), "OnTick", 1))),
                     0.25f);
    }
    if (index == stopOnTick)
        timer->Stop();
}

namespace
{
class GameTimerTest : public servicestest::ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        s_Ticks.clear();
        m_Timer = Keep(vo::New<GameTimer_o>());
        m_Recorder = Keep(vo::New<TickRecorder_o>());
        m_Recorder->timer = m_Timer;
        // Game time to 0.125 s: from there on, steps that are binary fractions
        // keep it exact.
        Frame(0.105f);
    }
    void TearDown() override
    {
        s_Ticks.clear();
        ServicesTest::TearDown();
    }
    TimerCallback_o* Callback()
    {
        return static_cast<TimerCallback_o*>(vo::DelegateCreate(
            TimerCallback_o::vo_Class(), m_Recorder, vo::ClassGetMethod(TickRecorder_o::vo_Class(), "OnTick", 1)));
    }
    // count frames of dt, the timer updated in each as its owner would.
    void Run(int count, float dt)
    {
        for (int i = 0; i < count; ++i)
        {
            Frame(dt);
            ++m_Recorder->frame;
            m_Timer->Update();
        }
    }
    std::vector<std::string> Ticks() const { return s_Ticks; }

    GameTimer_o* m_Timer = nullptr;
    TickRecorder_o* m_Recorder = nullptr;
};

// Intervals of 0.125 s and frames of 0.0625 s are exact in binary, so the
// frames of each tick are known exactly: the first after the 0.125 s wait
// (frame 2), then every second frame.
TEST_F(GameTimerTest, RunsRepeatAfterTheirWait)
{
    m_Timer->Start(3, 2, Callback(), 0.125f);
    EXPECT_TRUE(m_Timer->get_IsRunning());
    Run(14, 0.0625f);
    EXPECT_EQ(Ticks(), (std::vector<std::string>{"0@2", "1@4", "2@6", "0@8", "1@10", "2@12"}));
    EXPECT_FALSE(m_Timer->get_IsRunning());
    EXPECT_EQ(m_Timer->callback, nullptr);
    Run(6, 0.0625f);
    EXPECT_EQ(Ticks().size(), 6u);
}

TEST_F(GameTimerTest, TenTicksATenthApartThenRepeatsForEver)
{
    m_Timer->Start(10, -1, Callback(), 0.1f);
    Run(52, 0.02f); // 1.04 s: the 0.1 s wait, then ten ticks 0.1 s apart.
    std::vector<std::string> ticks = Ticks();
    ASSERT_EQ(ticks.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ticks[i].substr(0, ticks[i].find('@')), std::to_string(i));
    Run(6, 0.02f); // a new run: its wait, then tick 0 again
    ticks = Ticks();
    ASSERT_EQ(ticks.size(), 11u);
    EXPECT_EQ(ticks[10].substr(0, 2), "0@");
    EXPECT_TRUE(m_Timer->get_IsRunning());
}

TEST_F(GameTimerTest, NoDelayTicksInsideTheStartCall)
{
    m_Timer->StartDelayed(2, 1, Callback(), 0.0f, 0.125f);
    EXPECT_EQ(Ticks(), (std::vector<std::string>{"0@0"}));
    Run(3, 0.0625f);
    EXPECT_EQ(Ticks(), (std::vector<std::string>{"0@0", "1@2"}));
    EXPECT_FALSE(m_Timer->get_IsRunning());
    // Runs of 0 stop at once, without a tick.
    m_Timer->StartDelayed(2, 0, Callback(), 0.0f, 0.125f);
    EXPECT_FALSE(m_Timer->get_IsRunning());
    EXPECT_EQ(Ticks().size(), 2u);
}

TEST_F(GameTimerTest, ALongFrameFiresOneTickAndTheMissedOnesFollow)
{
    m_Timer->StartDelayed(-1, 1, Callback(), 0.0f, 0.0625f);
    Run(1, 0.25f); // four intervals in one frame: one tick
    Run(4, 0.0078125f);
    EXPECT_EQ(Ticks(), (std::vector<std::string>{"0@0", "1@1", "2@2", "3@3", "4@4"}));
    Run(2, 0.0078125f); // caught up: lastTick is 0.25 s after the start
    EXPECT_EQ(Ticks().size(), 5u);
    EXPECT_TRUE(m_Timer->get_IsRunning());
}

TEST_F(GameTimerTest, ARestartInsideTheCallbackKeepsItsFirstTicks)
{
    // Tick 0 of the first run restarts the timer with 3 ticks 0.25 s apart:
    // the new run waits 0.25 s and ticks 0, 1, 2, none skipped.
    m_Recorder->restartOnTick = 0;
    m_Timer->StartDelayed(5, 1, Callback(), 0.0f, 0.125f);
    Run(16, 0.0625f);
    EXPECT_EQ(Ticks(), (std::vector<std::string>{"0@0", "0@4", "1@8", "2@12"}));
    EXPECT_FALSE(m_Timer->get_IsRunning());
}

TEST_F(GameTimerTest, StopInsideTheCallbackEndsTheRuns)
{
    m_Recorder->stopOnTick = 1;
    m_Timer->Start(5, -1, Callback(), 0.125f);
    Run(12, 0.0625f);
    EXPECT_EQ(Ticks(), (std::vector<std::string>{"0@2", "1@4"}));
    EXPECT_FALSE(m_Timer->get_IsRunning());
    m_Timer->Start(1, 1, Callback(), 0.125f);
    m_Timer->Reset();
    Run(4, 0.0625f);
    EXPECT_EQ(Ticks().size(), 2u);
}

// Paused game time holds the timer.
TEST_F(GameTimerTest, ScaledTimeZeroHoldsIt)
{
    m_Timer->Start(2, 1, Callback(), 0.125f);
    Time().SetTimeScale(0.0f);
    Run(8, 0.0625f);
    EXPECT_TRUE(Ticks().empty());
    Time().SetTimeScale(1.0f);
    Run(2, 0.0625f);
    EXPECT_EQ(Ticks().size(), 1u);
}
} // namespace
