// The special gauges: charge and overflow, the active time, the run-down on
// the smoothed frame time and the ring's front notices.
#include "Managed/Game/Services/Testing/ServicesTestFixture.h"
#include "Managed/Game/Units/ChargeGaugeSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SpaceShooter
{
// Writes each notice it receives to the test's list, with the gauge's state.
VO_MANAGED_CLASS(GaugeNoticeProbe, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, PowerSlot_o*, watched),
    METHOD(Public, void, OnFront, (PowerSlot_o* gauge)),
    METHOD(Public, void, OnActive, (PowerSlot_o* gauge)),
    METHOD(Public, void, OnValue, (PowerSlot_o* gauge)),
    CPP(PowerSlotHandler_o* Handler(const char* name);));
} // namespace SpaceShooter

namespace
{
std::vector<std::string> g_GaugeNotices;

std::string GaugeNoticeText(const char* what, SpaceShooter::PowerSlot_o* gauge, SpaceShooter::PowerSlot_o* watched)
{
    std::string text = what;
    text += gauge == watched ? " watched" : " other";
    text += gauge->get_Active() ? " on " : " off ";
    text += std::to_string(gauge->get_Time()).substr(0, 4);
    return text;
}
} // namespace

namespace SpaceShooter
{
void GaugeNoticeProbe_o::OnFront(PowerSlot_o* gauge)
{
    g_GaugeNotices.push_back(GaugeNoticeText("front", gauge, watched));
}
void GaugeNoticeProbe_o::OnActive(PowerSlot_o* gauge)
{
    g_GaugeNotices.push_back(GaugeNoticeText("active", gauge, watched));
}
void GaugeNoticeProbe_o::OnValue(PowerSlot_o* gauge)
{
    g_GaugeNotices.push_back(GaugeNoticeText("value", gauge, watched));
}
PowerSlotHandler_o* GaugeNoticeProbe_o::Handler(const char* name)
{
    return PowerSlotHandler_o::New(this, vo::ClassGetMethod(GaugeNoticeProbe_o::vo_Class(), name, 1));
}
VO_DEFINE_TYPE(SpaceShooter::GaugeNoticeProbe_o);
} // namespace SpaceShooter

namespace
{
using namespace SpaceShooter;

class PowerSlotTest : public servicestest::ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        g_GaugeNotices.clear();
    }
    void TearDown() override
    {
        g_GaugeNotices.clear();
        ServicesTest::TearDown();
    }
    GaugeNoticeProbe_o* Listen(PowerSlotList_o* set)
    {
        auto* probe = Keep(vo::New<GaugeNoticeProbe_o>());
        probe->watched = set->GetGauge(0);
        set->frontChanged = probe->Handler("OnFront");
        set->frontActiveChanged = probe->Handler("OnActive");
        set->frontValueChanged = probe->Handler("OnValue");
        return probe;
    }
};

// One gauge's Add: (charge, active, time before; amount) -> (charge, time
// after; overflow). An active gauge turns points into 3/20 s each.
TEST_F(PowerSlotTest, AddFillsChargeOrExtendsTheActiveTime)
{
    struct Case
    {
        int32_t charge;
        bool active;
        float time;
        int32_t amount;
        int32_t chargeAfter;
        float timeAfter;
        int32_t overflow;
    };
    const Case cases[] = {
        {0, false, 0.0f, 25, 20, 0.0f, 5},
        {18, false, 0.0f, 5, 20, 0.0f, 3},
        {7, false, 0.0f, 5, 12, 0.0f, 0},
        {4, false, 0.0f, -9, 0, 0.0f, 0},
        {0, false, 0.0f, 60, 20, 0.0f, 20},
        {0, false, 0.0f, INT32_MAX, 20, 0.0f, 20},
        {0, true, 1.0f, 20, 0, 3.0f, 0},
        {0, true, 1.0f, 4, 0, 1.6f, 0},
        {0, true, 0.25f, -20, 0, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        auto* gauge = Keep(vo::New<PowerSlot_o>());
        gauge->set_Charge(c.charge);
        gauge->set_Active(c.active);
        gauge->set_Time(c.time);
        EXPECT_EQ(gauge->Add(c.amount), c.overflow) << c.charge << " + " << c.amount;
        EXPECT_EQ(gauge->get_Charge(), c.chargeAfter) << c.charge << " + " << c.amount;
        EXPECT_NEAR(gauge->get_Time(), c.timeAfter, 1e-6f) << c.charge << " + " << c.amount;
    }
}

// 25 points over a ring of two fill the front gauge and put 5 into the next;
// only the front gauge's notices reach the set's listeners.
TEST_F(PowerSlotTest, ChargeGoesRoundTheRingAndOnlyTheFrontIsHeard)
{
    auto* set = Keep(vo::New<PowerSlotList_o>(2));
    Listen(set);
    set->Add(25);
    EXPECT_EQ(set->GetGauge(0)->get_Charge(), 20);
    EXPECT_EQ(set->GetGauge(1)->get_Charge(), 5);
    EXPECT_EQ(g_GaugeNotices, (std::vector<std::string>{"value watched off 0.00"}));
    set->GetGauge(1)->Add(3);
    EXPECT_EQ(g_GaugeNotices.size(), 1u);
    EXPECT_EQ(set->GetGauge(-1), nullptr);
    EXPECT_EQ(set->GetGauge(2), nullptr);
}

// A trigger needs a full, inactive front gauge and empties it; Activate needs
// no charge and keeps it.
TEST_F(PowerSlotTest, TriggerNeedsAFullGaugeAndActivateNone)
{
    auto* set = Keep(vo::New<PowerSlotList_o>(1));
    Listen(set);
    set->Add(19);
    set->TryTrigger();
    EXPECT_FALSE(set->get_IsFrontActive());
    set->Add(1);
    g_GaugeNotices.clear();
    set->TryTrigger();
    PowerSlot_o* front = set->GetGauge(0);
    EXPECT_TRUE(set->get_IsFrontActive());
    EXPECT_EQ(front->get_Charge(), 0);
    EXPECT_EQ(front->get_Time(), 3.0f);
    EXPECT_EQ(g_GaugeNotices, (std::vector<std::string>{"active watched on 3.00"}));

    auto* other = Keep(vo::New<PowerSlotList_o>(1));
    other->Add(7);
    other->Activate();
    EXPECT_TRUE(other->get_IsFrontActive());
    EXPECT_EQ(other->GetGauge(0)->get_Charge(), 7);
    EXPECT_EQ(other->GetGauge(0)->get_Time(), 3.0f);
}

// Frames of 0.25 s at time scale 1 (smoothed 0.25) run a triggered gauge down
// in 12 frames: the frame reaching 0 raises the value notice, then the
// deactivation, then the ring turns, with one gauge to the same gauge.
TEST_F(PowerSlotTest, RunningDownEndsTheGaugeAndTurnsTheRing)
{
    auto* set = Keep(vo::New<PowerSlotList_o>(1));
    Listen(set);
    set->Add(20);
    set->TryTrigger();
    for (int frame = 0; frame < 11; ++frame)
    {
        Frame(0.25f);
        set->UpdateAll();
    }
    EXPECT_NEAR(set->GetGauge(0)->get_Time(), 0.25f, 1e-5f);
    g_GaugeNotices.clear();
    Frame(0.25f);
    set->UpdateAll();
    EXPECT_EQ(g_GaugeNotices, (std::vector<std::string>{"value watched on 0.00", "active watched off 0.00",
                                                        "front watched off 0.00"}));
    EXPECT_FALSE(set->get_IsFrontActive());
    EXPECT_EQ(set->get_Offset(), 0);
    // Nothing more once it has ended.
    g_GaugeNotices.clear();
    Frame(0.25f);
    set->UpdateAll();
    EXPECT_TRUE(g_GaugeNotices.empty());
}

// Paused, the smoothed frame time is 0: an active gauge keeps its time.
TEST_F(PowerSlotTest, APausedGameKeepsTheTime)
{
    auto* set = Keep(vo::New<PowerSlotList_o>(2));
    set->Activate();
    SetTimeScale(0.0f);
    Frame(0.25f);
    set->UpdateAll();
    SetTimeScale(1.0f);
    EXPECT_EQ(set->GetGauge(0)->get_Time(), 3.0f);
}

// With two gauges the end of the front one brings the second to the front.
TEST_F(PowerSlotTest, TheNextGaugeComesToTheFront)
{
    auto* set = Keep(vo::New<PowerSlotList_o>(2));
    Listen(set);
    PowerSlot_o* second = set->GetGauge(1);
    set->Activate();
    set->GetGauge(0)->set_Time(0.1f);
    Frame(0.25f);
    set->UpdateAll();
    EXPECT_EQ(set->get_Offset(), 1);
    EXPECT_EQ(set->GetGauge(0), second);
    EXPECT_EQ(g_GaugeNotices.back(), "front other off 0.00");
}

// A set without gauges answers nothing and takes no charge.
TEST_F(PowerSlotTest, ASetWithoutGaugesIsInert)
{
    auto* set = Keep(vo::New<PowerSlotList_o>(0));
    set->Add(30);
    set->Activate();
    set->TryTrigger();
    set->UpdateAll();
    set->Rotate();
    EXPECT_EQ(set->GetGauge(0), nullptr);
    EXPECT_FALSE(set->get_IsFrontActive());
    EXPECT_EQ(set->get_Offset(), 1);
}
} // namespace
