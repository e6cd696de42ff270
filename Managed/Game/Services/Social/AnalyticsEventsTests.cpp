// The analytics events: the labels of counts and durations, the events each
// method sends (read back from the SDK stand-in's events file) and the
// notice flag that holds them back.
#include "Managed/Game/Services/Social/AnalyticsEvents.h"
#include "Managed/Game/Services/Social/SocialTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Services/Social/SocialSdk.h"
#include "Platform/SocialSdk/SocialSdk.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace SpaceShooter;
using votesting::Utf8;

// Starts every test with an initialised SDK, so that events can be delivered as soon as a test
// asks for them.
class AnalyticsEventsTest : public socialtest::SocialTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, as InitSdk and the events object build on it.
        SocialTest::SetUp();
        InitSdk();
        m_Events = vo::New<AnalyticsEvents_o>();
    }
    // The events sent since the SDK's activation line.
    std::string Sent()
    {
        // Sending is deferred, so outstanding deliveries must run before the file is read;
        // otherwise an event just logged could be missing.
        DeliverAll();
        return ReadSocialFile("events.txt");
    }
    // Makes a table of exactly the listed values; an empty list gives the zero-length table that
    // BucketLabel answers with none.
    static AnalyticsThresholds* Table(std::initializer_list<int32_t> values)
    {
        auto* table = AnalyticsThresholds::New(static_cast<intptr_t>(values.size()));
        std::copy(values.begin(), values.end(), table->Data());
        return table;
    }
    AnalyticsEvents_o* m_Events = nullptr;
};

TEST_F(AnalyticsEventsTest, BucketLabels)
{
    struct Case
    {
        // The listed values live as long as the cases array because they are written directly in
        // its braces; a Case built elsewhere and returned would lose them.
        std::initializer_list<int32_t> table;
        int32_t n;
        const char* label;
    };
    // Covers both sides of each threshold, neighbouring thresholds that make a one-number range,
    // and the largest 32-bit number, where adding 1 in 32 bits would overflow.
    const Case cases[] = {
        {{5, 10, 20}, 3, "5"},      {{5, 10, 20}, 5, "5"},       {{5, 10, 20}, 6, "6-10"},
        {{5, 10, 20}, 11, "11-20"}, {{5, 10, 20}, 20, "11-20"},  {{5, 10, 20}, 21, "21+"},
        {{5, 6}, 6, "6"},           {{5, 6}, 7, "7+"},           {{}, 3, "none"},
        {{2147483647}, 2147483647, "2147483647"},
        {{5, 2147483647}, 2147483647, "6-2147483647"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(AnalyticsEvents_o::BucketLabel(c.n, Table(c.table))), c.label) << c.n;
    EXPECT_EQ(Utf8(AnalyticsEvents_o::BucketLabel(1, nullptr)), "none");
    // The build's tables ascend strictly and have their sizes.
    for (auto [table, size] : {std::pair{AnalyticsEvents_o::Table15(), 15}, std::pair{AnalyticsEvents_o::Table10(), 10},
                               std::pair{AnalyticsEvents_o::Table17(), 17}})
    {
        // Asserted rather than expected, so that a table of the wrong size ends the test before
        // the loop reads past its end.
        ASSERT_EQ(table->maxLength, static_cast<uintptr_t>(size));
        for (int i = 1; i < size; ++i)
            EXPECT_LT(table->Data()[i - 1], table->Data()[i]);
    }
}

TEST_F(AnalyticsEventsTest, ElapsedLabels)
{
    const int64_t hour = 3600 * vo::kTicksPerSecond;
    const int64_t day = vo::kTicksPerDay;
    struct Case
    {
        int64_t span;
        const char* label;
    };
    // Pairs the last span of one label with the first of the next: 6 days 23 hours is still in
    // days, 7 days is in weeks, and 29 and 30 days part weeks from months. The negative span must
    // read like a very short one.
    const Case cases[] = {
        {0, "<1h"},       {59 * 60 * vo::kTicksPerSecond, "<1h"}, {3 * hour + 59 * 60 * vo::kTicksPerSecond, "1-3h"},
        {4 * hour, "4-7h"}, {11 * hour, "8-11h"}, {12 * hour, "12-17h"}, {23 * hour, "18-23h"},
        {day, "1-2d"},    {6 * day + 23 * hour, "6-7d"}, {7 * day, "1-2w"}, {13 * day, "1-2w"},
        {29 * day, "4-5w"}, {30 * day, "1-2mo"}, {45 * day, "1-2mo"}, {364 * day, "12-13mo"},
        {365 * day, "1y+"}, {-5 * hour, "<1h"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(AnalyticsEvents_o::ElapsedLabel(c.span)), c.label) << c.span;
}

// Runs each event method and compares the whole file text, so a missing, extra or reordered event
// fails as well as a wrong parameter.
TEST_F(AnalyticsEventsTest, EachMethodSendsItsEventsInOrder)
{
    struct Case
    {
        const char* what;
        std::function<void(AnalyticsEvents_o*)> call;
        const char* events;
    };
    // The expected lines list their keys alphabetically, not in the order the builders add them.
    // The cases include values that must leave a key out, such as grade for the number 3, and
    // calls that send no event or one without parameters.
    const Case cases[] = {
        {"play end, once", [](AnalyticsEvents_o* e) { e->LogPlayEnd(false, 1, 1, 0, 4, 2, 1); },
         "play_end_first flag=no kind=Arcade mode=single slot=P1\n"
         "play_end count=1 kind=Arcade mode=single number=#3 slot=P1\n"},
        {"play end, flagged, two players",
         [](AnalyticsEvents_o* e) { e->LogPlayEnd(true, 7, 2, 0, 1, 0, 9); },
         "play_end_flagged kind=9 mode=multi number=#1 second_slot=P2 slot=P1\n"
         "play_end count=7-8 kind=9 mode=multi number=#1 second_slot=P2 slot=P1\n"},
        {"level end", [](AnalyticsEvents_o* e) { e->LogPlayEndExtended(true, 1, 2, 3, 0, 4, 1, 3, 2); },
         "level_end_flagged amount=4-5 kind=Classic pair=3-4 side=south tier=one\n"
         "level_end_first amount=4-5 flag=yes kind=Classic pair=3-4 side=south tier=one\n"
         "level_end amount=4-5 count=1 kind=Classic pair=3-4 side=south tier=one\n"},
        {"no units", [](AnalyticsEvents_o* e) { e->LogUnitEvent(0, 1, 2, 0, nullptr); }, ""},
        {"two units", [](AnalyticsEvents_o* e) { e->LogUnitEvent(2, 0, 0, 3, vo::StringNew("v")); },
         "unit_multi kind=Boss pair_b=1-1 value=v\n"},
        {"new best stage",
         [](AnalyticsEvents_o* e) { e->LogNewBestStage(4, 2, 2 * vo::kTicksPerDay, 200); },
         "stage_5_best count=101+ elapsed=2-3d kind=Survival\n"},
        {"stage result", [](AnalyticsEvents_o* e) { e->LogStageResult(0, 1, false, 95, true); },
         "stage_1_2_lost_multi seconds=91-120\n"},
        {"review prompts", [](AnalyticsEvents_o* e) { e->LogCountEvent(3); e->LogCountEvent(4); },
         "review_prompt prompts=3\nreview_prompt prompts=4+\n"},
        {"named", [](AnalyticsEvents_o* e) { e->LogNamedEvent(vo::StringNew("login")); }, "tap_login\n"},
        {"counters",
         [](AnalyticsEvents_o* e) { e->LogCountersEvent(0, -1); e->LogCountersEvent(1, 2); e->LogCountersEvent(-1, 2); },
         "hud_counters single=P1\nhud_counters multi=P2+P3\nhud_counters\n"},
        {"pick", [](AnalyticsEvents_o* e) { e->LogPickEvent(2, true); e->LogPickEvent(-1, false); },
         "touch_pick multi=#3\ntouch_pick\n"},
    };
    for (const Case& c : cases)
    {
        // The file collects the events of successive calls, so it is removed to let each case see
        // only its own.
        std::filesystem::remove(m_Folder / "social" / "events.txt");
        c.call(m_Events);
        EXPECT_EQ(Sent(), c.events) << c.what;
    }
}

TEST_F(AnalyticsEventsTest, BuildersStoreOnlyWhatTheirValueNames)
{
    SocialDictionary* p = SocialDictionary::New();
    // None of these three numbers has a text, so nothing may be stored for them.
    AnalyticsEvents_o::AddKind3(p, 3);
    AnalyticsEvents_o::AddKind3(p, -1);
    AnalyticsEvents_o::AddKind4(p, 4);
    // One player, so the 5 is ignored; the largest 32-bit index checks that adding 1 does not
    // wrap.
    AnalyticsEvents_o::AddMode(p, 1, 2147483647, 5);
    // Just mode and slot: no grade, side or second_slot.
    EXPECT_EQ(p->Count(), 2);
    EXPECT_EQ(Utf8(static_cast<vo::Vo2ZozString*>(p->Get(vo::StringNew("slot")))), "P2147483648");
    AnalyticsEvents_o::AddTier(p, -3);
    // The same key again: many must replace the none stored for -3.
    AnalyticsEvents_o::AddTier(p, 5);
    EXPECT_EQ(Utf8(static_cast<vo::Vo2ZozString*>(p->Get(vo::StringNew("tier")))), "many");
}

TEST_F(AnalyticsEventsTest, APendingNoticeDropsEventsAndNoHudSendsThem)
{
    std::filesystem::remove(m_Folder / "social" / "events.txt");
    // The event named a is logged while the notice is pending. It must not turn up after the flag
    // is cleared, which shows it was dropped and not held back.
    m_Hud->noticePending = true;
    m_Events->LogNamedEvent(vo::StringNew("a"));
    m_Hud->noticePending = false;
    m_Events->LogNamedEvent(vo::StringNew("b"));
    // With no HUD there is no flag to read, and the event must still go out.
    Singleton<GameDirector_o>::get_Instance()->set_Hud(nullptr);
    m_Events->LogNamedEvent(vo::StringNew("c"));
    EXPECT_EQ(Sent(), "tap_b\ntap_c\n");
}

TEST_F(AnalyticsEventsTest, EventsWaitForTheSdk)
{
    // Undoes the initialisation made in SetUp, so the next event finds an SDK that is not ready.
    SocialSdk_o::ResetForTests(vo::StringNew(m_Folder.string().c_str()));
    std::filesystem::remove(m_Folder / "social" / "events.txt");
    m_Events->LogCountEvent(1);
    // Logging alone must write nothing; the event appears once Sent runs the deliveries.
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "social" / "events.txt"));
    EXPECT_EQ(Sent(), "review_prompt prompts=1\n");
    // Hidden at its initialisation: dropped.
    SocialSdk_o::ResetForTests(vo::StringNew(m_Folder.string().c_str()));
    socialsdk::TheSocialSdk().ScriptHiddenInit();
    m_Events->LogCountEvent(2);
    // The file was not removed since the first half, so its old line remains, and the event with 2
    // prompts must not have joined it.
    EXPECT_EQ(Sent(), "review_prompt prompts=1\n");
}
} // namespace
