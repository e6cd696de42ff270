// The save root's records: the older format's score table and play data, the
// play record's readers and merge rules, the
// score history against a reference model, the dated record's keys, date
// rewrite, merge and log lines.
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/PlayRecord.h"
#include "Managed/Game/Gameplay/ScoreHistory.h"
#include "Managed/Game/Save/LegacyPlayData.h"
#include "Managed/Game/Save/ScoreTable.h"
#include "Managed/Game/Save/TimeSpanText.h"
#include "Managed/Game/Save/DatedRecord.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include "Managed/DorodEngine/JsonUtility.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Runtime/Mono/Serialization/JSONFieldTransfer.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace SpaceShooter
{
// The ranked walk's listener in the tests: each call as "rank:score:date".
std::vector<std::string> g_RankedWalk;
// A managed class, because the ranked walk calls back through a delegate bound to an object and a
// method. The test looks the method up as "Record" with 3 parameters, so its name and parameter
// count have to change together with that lookup. The object holds nothing itself; calls collect
// in the global list, which a test clears before a walk.
VO_MANAGED_CLASS(RankRecorder, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, Record, (int32_t rank, int32_t score, vo::Vo2ZozString* date)));
void RankRecorder_o::Record(int32_t rank, int32_t score, vo::Vo2ZozString* date)
{
    g_RankedWalk.push_back(std::to_string(rank) + ":" + std::to_string(score) + ":" + votesting::Utf8(date));
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::RankRecorder_o);

namespace
{
using namespace SpaceShooter;
using votesting::Utf8;

// Tests may install a configuration with the log switched on, and logging may bring a director
// into being. Both live in statics that outlast a test, so TearDown clears them, whether or not
// the test used them.
class SaveRecordsTest : public gametest::GameTest
{
protected:
    // The JSON transfer's tables are made when the engine's are built, which
    // the suite's start did before the JSON bindings were installed.
    static void SetUpTestSuite()
    {
        GameTest::SetUpTestSuite();
        RegisterJSONSerializationCommands();
    }
    void TearDown() override
    {
        // The configuration goes first, so nothing later in the teardown sees one with the log
        // enabled.
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        // The game log reaches the HUD through the director's singleton,
        // which makes a director.
        if (Singleton<GameDirector_o>::get_Exists())
            DorodEngine::Object_o::DestroyImmediate(Singleton<GameDirector_o>::get_Instance()->get_gameObject());
        // Reset only after the director's object is destroyed, since the destruction finds that
        // object through the singleton.
        Singleton<GameDirector_o>::ResetForTests();
        GameLog_o::ClearConsole();
        GameTest::TearDown();
    }
    // Installs a fresh configuration as the static instance. The caller need not undo it: TearDown
    // drops the instance after each test.
    static void EnableGameLog()
    {
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        config->logEnabled = true;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
    }
};

// Gives the four numbers consecutive values from one start, so a single number tells which record
// a field came from. A start of 10 gives 10, 11, 12, 13 and a start of 20 gives 20 to 23: no
// overlap, and two swapped fields show as well.
DatedRecord_o* Dated(const char* date, int32_t first)
{
    DatedRecord_o* record = vo::New<DatedRecord_o>();
    record->dateText = vo::StringNew(date);
    record->dayIndex = first;
    record->value = first + 1;
    record->countA = first + 2;
    record->countB = first + 3;
    return record;
}

TEST_F(SaveRecordsTest, DatedRecordKeysAndDateRewrite)
{
    // A leap day, in the year-first form. The JSON is compared whole, so the names and the order
    // of the keys are part of the check; renaming a field changes the saved format and fails here.
    DatedRecord_o* record = Dated("2020-02-29 23:59:58", 4);
    EXPECT_EQ(Utf8(DorodEngine::JsonUtility_o::ToJson(record)),
              R"({"dateText":"2020-02-29 23:59:58","dayIndex":4,"value":5,"countA":6,"countB":7})");
    record->NormalizeDate();
    EXPECT_EQ(Utf8(record->dateText), "02/29/2020 23:59:58");
    // What does not parse becomes the minimum date.
    record->dateText = vo::StringNew("not a date");
    record->NormalizeDate();
    EXPECT_EQ(Utf8(record->dateText), "01/01/0001 00:00:00");

    DatedRecord_o* read = vo::New<DatedRecord_o>();
    DorodEngine::JsonUtility_o::FromJsonOverwrite(
        vo::StringNew(R"({"dateText":"x","dayIndex":1,"value":2,"countA":3,"countB":4})"), read);
    EXPECT_EQ(read->countB, 4);
}

// The record with the later date wins as a unit: fields are never picked one by one. A date that
// does not parse takes part as the minimum date, so it loses to every date that parses to
// something later.
TEST_F(SaveRecordsTest, DatedRecordKeepsTheLaterWhole)
{
    // Here taken says whether the other record is expected to replace this one.
    struct Case
    {
        const char* mine;
        const char* other;
        bool taken;
    };
    const Case cases[] = {
        {"01/02/2020 10:00:00", "01/02/2020 10:00:01", true},
        {"01/02/2020 10:00:01", "01/02/2020 10:00:00", false},
        {"01/02/2020 10:00:00", "01/02/2020 10:00:00", false}, // equal: this record's
        {"junk", "also junk", false},                          // both the minimum date
        {"junk", "01/01/0001 00:00:01", true},
        {"01/02/2020 10:00:00", "junk", false},
    };
    for (const Case& c : cases)
    {
        // The row's two dates name the case, since the same four number checks fail alike for each
        // row.
        SCOPED_TRACE(std::string(c.mine) + " / " + c.other);
        DatedRecord_o* mine = Dated(c.mine, 10);
        mine->KeepLater(Dated(c.other, 20));
        // All five fields are expected from one source, 20 to 23 when the other is taken and 10 to
        // 13 when not, so a partial copy fails. The date is compared as text: a row that keeps
        // "junk" expects "junk", which means the comparison parses the dates without rewriting
        // them.
        int32_t first = c.taken ? 20 : 10;
        EXPECT_EQ(Utf8(mine->dateText), c.taken ? c.other : c.mine);
        EXPECT_EQ(mine->dayIndex, first);
        EXPECT_EQ(mine->value, first + 1);
        EXPECT_EQ(mine->countA, first + 2);
        EXPECT_EQ(mine->countB, first + 3);
    }
    // A null other leaves the record as it was and does not raise.
    DatedRecord_o* mine = Dated("01/02/2020 10:00:00", 10);
    mine->KeepLater(nullptr);
    EXPECT_EQ(mine->dayIndex, 10);
}

TEST_F(SaveRecordsTest, DatedRecordLogsFiveLines)
{
    // The configuration has to be in place before Log runs. The checks below ask that each line is
    // present, not in which order the lines came.
    EnableGameLog();
    LogCapture log;
    Dated("01/02/2020 10:00:00", 10)->Log();
    for (const char* line : {"DatedRecord date: 01/02/2020 10:00:00", "DatedRecord dayIndex: 10",
                             "DatedRecord value: 11", "DatedRecord countA: 12", "DatedRecord countB: 13"})
        EXPECT_TRUE(log.Contains(LogType_Log, line)) << line;
}

// The reference: entries as (score, first ship, second ship, second of the
// day), unique, best first; equal score and date in any order.
using RefEntry = std::tuple<int32_t, int32_t, int32_t, int32_t>;

// Writes a time counted from 10:00:00 on one fixed day: 75 gives "03/04/2021 10:01:15". Minutes
// and seconds are padded to two digits, which keeps them at the positions where Read cuts them
// out. The input has to stay below 3600, as the hour is fixed.
std::string DateOfSecond(int32_t second)
{
    char text[32];
    std::snprintf(text, sizeof(text), "03/04/2021 10:%02d:%02d", second / 60, second % 60);
    return text;
}

// A plain model of what ScoreHistory should hold after a rebuild (trim false) or a merge (trim
// true). keepSecond is the latest time among the input and matters only with trim.
std::vector<RefEntry> RefRebuild(const std::vector<RefEntry>& all, bool trim, int32_t keepSecond)
{
    // Only entries equal in all four parts collapse. Two runs with the same score and time but
    // another ship both stay.
    std::set<RefEntry> unique(all.begin(), all.end());
    std::vector<RefEntry> sorted(unique.begin(), unique.end());
    // Higher score first, then the earlier time. Ships take no part, so entries equal in score and
    // time come out in an order the model leaves open; Shape compares with that in mind.
    std::sort(sorted.begin(), sorted.end(), [](const RefEntry& a, const RefEntry& b) {
        if (std::get<0>(a) != std::get<0>(b))
            return std::get<0>(a) > std::get<0>(b);
        return std::get<3>(a) < std::get<3>(b);
    });
    // The best hundred stay, and the first dropped entry with the latest time is put back behind
    // them. With 130 unique entries, 30 are dropped; if one of these has the latest time the
    // result is 101 long, otherwise 100. The break keeps it from growing past 101.
    if (trim && sorted.size() > 100)
    {
        // Copied out before the resize, which destroys these entries.
        std::vector<RefEntry> dropped(sorted.begin() + 100, sorted.end());
        sorted.resize(100);
        for (const RefEntry& e : dropped)
            if (std::get<3>(e) == keepSecond)
            {
                sorted.push_back(e);
                break;
            }
    }
    return sorted;
}

// (score, second) in order, and the whole entries as a set.
std::pair<std::vector<std::pair<int32_t, int32_t>>, std::multiset<RefEntry>> Shape(const std::vector<RefEntry>& list)
{
    // Splits a list into what must match in order and what must match only in content. A swap of
    // two ships at the same score and time passes, a wrong ship or a lost entry does not. The
    // multiset keeps repeats, so a duplicate left in the list is not hidden.
    std::vector<std::pair<int32_t, int32_t>> order;
    for (const RefEntry& e : list)
        order.emplace_back(std::get<0>(e), std::get<3>(e));
    return {order, std::multiset<RefEntry>(list.begin(), list.end())};
}

// The inverse of HistoryOf, going through the history's own accessors.
std::vector<RefEntry> Read(ScoreHistory_o* history)
{
    std::vector<RefEntry> out;
    for (int32_t i = 0; i < history->get_Count(); ++i)
    {
        Records::ScoreEntry_o* e = history->GetAt(i);
        std::string date = Utf8(e->dateText);
        // Positions 14 and 17 are the minutes and seconds of "03/04/2021 10:01:15", giving 1 * 60
        // + 15 = 75. This holds only for dates in that form, as DateOfSecond writes them.
        int32_t second = std::stoi(date.substr(14, 2)) * 60 + std::stoi(date.substr(17, 2));
        out.emplace_back(e->score, e->firstShip, e->secondShip, second);
    }
    return out;
}

// The ranges are narrow on purpose of collision: 20 scores, 2 ships and 90 times make 3600
// possible entries, so equal scores are common and full duplicates turn up. Times up to 89 also
// cross a minute.
std::vector<RefEntry> RandomEntries(std::mt19937& random, int32_t count)
{
    std::vector<RefEntry> out;
    for (int32_t i = 0; i < count; ++i)
        out.emplace_back(static_cast<int32_t>(random() % 20), static_cast<int32_t>(random() % 2), -1,
                         static_cast<int32_t>(random() % 90));
    return out;
}

// Fills the entry list directly instead of through AddEntry, which would already put the entries
// in order. Rebuild and MergeFrom thus start from unsorted lists with duplicates.
ScoreHistory_o* HistoryOf(const std::vector<RefEntry>& list)
{
    ScoreHistory_o* history = vo::New<ScoreHistory_o>();
    for (const RefEntry& e : list)
        history->entries->Add([&] {
            Records::ScoreEntry_o* entry = vo::New<Records::ScoreEntry_o>();
            entry->score = std::get<0>(e);
            entry->firstShip = std::get<1>(e);
            entry->secondShip = std::get<2>(e);
            entry->dateText = vo::StringNew(DateOfSecond(std::get<3>(e)).c_str());
            return entry;
        }());
    return history;
}

TEST_F(SaveRecordsTest, ScoreHistoryRebuildAndMergeMatchTheReference)
{
    // A fixed seed: a round that fails can be run again with the same data.
    std::mt19937 random(77);
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE(round);
        // 0 to 159 entries each, so one list can be empty and the two together can go well past
        // the limit of 100.
        std::vector<RefEntry> a = RandomEntries(random, static_cast<int32_t>(random() % 160));
        std::vector<RefEntry> b = RandomEntries(random, static_cast<int32_t>(random() % 160));

        ScoreHistory_o* rebuilt = HistoryOf(a);
        // Rebuild sorts and drops duplicates but does not cut: a list with more than 100 unique
        // entries keeps them all, hence the model without trim.
        rebuilt->Rebuild();
        EXPECT_EQ(Shape(Read(rebuilt)), Shape(RefRebuild(a, false, -1)));

        ScoreHistory_o* merged = HistoryOf(a);
        merged->MergeFrom(HistoryOf(b));
        std::vector<RefEntry> both = a;
        both.insert(both.end(), b.begin(), b.end());
        // Stays -1 when both lists are empty. It is taken over both lists together, because the
        // entry that survives past the hundredth is the latest of the merged history, not of one
        // side.
        int32_t latest = -1;
        for (const RefEntry& e : both)
            latest = std::max(latest, std::get<3>(e));
        std::vector<RefEntry> expected = RefRebuild(both, true, latest);
        EXPECT_EQ(Shape(Read(merged)), Shape(expected));

        // Merging with itself changes nothing.
        std::vector<RefEntry> before = Read(merged);
        // The history is both source and target here. Each entry meets its own copy and collapses
        // with it, and a list of 101 has to stay 101, as its extra entry is again the latest one
        // dropped.
        merged->MergeFrom(merged);
        EXPECT_EQ(Shape(Read(merged)), Shape(before));
    }
}

// A hundred old scores from 100 to 199 fill the history. A new 50 ranks below them all and stays
// as entry 101, at index 100, so the player's last run can still be shown. A new 1000 goes to
// index 0 and pushes the lowest out, leaving 100.
TEST_F(SaveRecordsTest, ScoreHistoryKeepsTheNewRunPastTheHundredth)
{
    for (int32_t newScore : {50, 1000})
    {
        SCOPED_TRACE(newScore);
        ScoreHistory_o* history = vo::New<ScoreHistory_o>();
        for (int32_t i = 0; i < 100; ++i)
            history->AddEntry(100 + i, 0, -1, VO_LITERAL("01/01/2020 00:00:00"));
        // AddScore takes no date. The new entry is expected to be the latest, so its date must
        // fall after the one used for the hundred above.
        history->AddScore(newScore, 1, -1);
        ASSERT_EQ(history->get_Count(), newScore == 50 ? 101 : 100);
        int32_t at = history->IndexOfLatest();
        EXPECT_EQ(history->GetAt(at)->score, newScore);
        EXPECT_EQ(at, newScore == 50 ? 100 : 0);
        EXPECT_EQ(history->get_TopScore(), newScore == 50 ? 199 : 1000);
    }
    // Nothing for a score of 0 or less.
    ScoreHistory_o* history = vo::New<ScoreHistory_o>();
    // An empty history answers without raising: a top score of 0, a latest index of -1, and null
    // for an index outside the list, negative ones included.
    history->AddScore(0, 0, -1);
    history->AddScore(-5, 0, -1);
    EXPECT_EQ(history->get_Count(), 0);
    EXPECT_EQ(history->get_TopScore(), 0);
    EXPECT_EQ(history->IndexOfLatest(), -1);
    EXPECT_EQ(history->GetAt(0), nullptr);
    EXPECT_EQ(history->GetAt(-1), nullptr);
}

// Added out of order, the entries should stand as 7, then 5 from the first of January, then 5 from
// the second.
TEST_F(SaveRecordsTest, ScoreHistoryOrderLatestAndLoad)
{
    ScoreHistory_o* history = vo::New<ScoreHistory_o>();
    history->AddEntry(5, 0, -1, VO_LITERAL("01/02/2020 10:00:00"));
    history->AddEntry(5, 1, -1, VO_LITERAL("01/01/2020 10:00:00"));
    history->AddEntry(7, 2, 3, VO_LITERAL("01/02/2020 10:00:00"));
    // Equal scores: the earlier date first; the latest date's highest index.
    EXPECT_EQ(history->GetAt(1)->firstShip, 1);
    // The latest date is shared by index 0 and index 2; the higher index is the answer.
    EXPECT_EQ(history->IndexOfLatest(), 2);

    // Checks only how the text begins, which is enough to fix the key order and that the best
    // entry is saved first.
    std::string json = Utf8(DorodEngine::JsonUtility_o::ToJson(history));
    EXPECT_EQ(json.find(R"({"entries":[{"score":7,"firstShip":2,"secondShip":3,"dateText":"01/02/2020 10:00:00"})"),
              0u)
        << json;
    // A loaded list: dates rewritten, duplicates dropped, sorted.
    ScoreHistory_o* read = vo::New<ScoreHistory_o>();
    // The first and third entries are one entry written in two date forms, so they become
    // duplicates once the dates are rewritten. The second has a date that does not parse and
    // leaves out secondShip.
    DorodEngine::JsonUtility_o::FromJsonOverwrite(
        vo::StringNew(R"({"entries":[{"score":3,"dateText":"2020-01-05 08:00:00"},)"
                      R"({"score":9,"firstShip":1,"dateText":"bad"},)"
                      R"({"score":3,"dateText":"01/05/2020 08:00:00"}]})"),
        read);
    // Called by hand after the overwrite. Three entries become two: the 9, now at the minimum
    // date, and a single 3. The missing secondShip reads as -1, not 0.
    read->AfterLoad();
    ASSERT_EQ(read->get_Count(), 2);
    EXPECT_EQ(Utf8(read->GetAt(0)->dateText), "01/01/0001 00:00:00");
    EXPECT_EQ(read->GetAt(0)->secondShip, -1);
    EXPECT_EQ(Utf8(read->GetAt(1)->dateText), "01/05/2020 08:00:00");

    // The list is global, so it is emptied first; the comparison below is of the whole walk. Ranks
    // start at 1 while indexes start at 0.
    g_RankedWalk.clear();
    read->ForEachRanked(ScoreRankCallback_o::New(vo::New<RankRecorder_o>(),
                                                 vo::ClassGetMethod(RankRecorder_o::vo_Class(), "Record", 3)));
    EXPECT_EQ(g_RankedWalk, (std::vector<std::string>{"1:9:01/01/0001 00:00:00", "2:3:01/05/2020 08:00:00"}));
    g_RankedWalk.clear();
}

// Writes the pairs in list order, such as "(3,4)(1,1)", so the comparisons cover the order as well
// as the counts.
std::string CountsOf(LevelCounts* counts)
{
    std::string out;
    for (int32_t i = 0; i < counts->Count(); ++i)
        out += "(" + std::to_string(counts->At(i)->key) + "," + std::to_string(counts->At(i)->count) + ")";
    return out;
}

// Adds the pairs just as given, without looking for a key already there. The merge test needs this
// to build a list that holds one key twice.
LevelCounts* CountsList(std::initializer_list<std::pair<int32_t, int32_t>> pairs)
{
    LevelCounts* list = LevelCounts::New();
    for (const auto& [key, count] : pairs)
    {
        LevelCount_o* pair = vo::New<LevelCount_o>();
        pair->key = key;
        pair->count = count;
        list->Add(pair);
    }
    return list;
}

// The rules by field: the earlier firstStart, the later lastStart and lastReviewRequest, the
// longer playTime, and the larger of each number. Unlike the dated record, a merged play record
// can take fields from both sides.
TEST_F(SaveRecordsTest, PlayRecordMergeRulesPerField)
{
    // Each row: this record's text or number, the other's, the result.
    struct Case
    {
        const char* field;
        const char* mine;
        const char* theirs;
        const char* merged;
    };
    // Numbers are written as text, too, so one table serves both kinds of field. In the row of
    // "garbage" and "00:00:00" both count as zero, yet the result has to be the readable text.
    const Case cases[] = {
        {"firstStart", "01/02/2020 10:00:00", "01/01/2020 10:00:00", "01/01/2020 10:00:00"},
        {"firstStart", "01/01/2020 10:00:00", "01/02/2020 10:00:00", "01/01/2020 10:00:00"},
        {"lastStart", "01/01/2020 10:00:00", "01/02/2020 10:00:00", "01/02/2020 10:00:00"},
        {"lastStart", "01/02/2020 10:00:00", "01/01/2020 10:00:00", "01/02/2020 10:00:00"},
        {"playTime", "01:00:00", "1.00:00:00", "1.00:00:00"},
        {"playTime", "02:00:00", "garbage", "02:00:00"},       // unparsable counts as zero
        {"playTime", "garbage", "00:00:00", "00:00:00"},
        {"lastReviewRequest", "junk", "01/02/2020 10:00:00", "01/02/2020 10:00:00"},
        {"lastReviewRequest", "01/02/2020 10:00:00", "junk", "01/02/2020 10:00:00"},
        {"startCount", "3", "5", "5"},
        {"runCount", "7", "2", "7"},
        {"highestLevel", "-1", "4", "4"},
        {"tallyA", "10", "9", "10"},
        {"tallyB", "1", "2", "2"},
        {"reviewRequestCount", "0", "1", "1"},
        {"flag1", "2", "1", "2"},
        {"flag2", "0", "1", "1"},
        {"flag3", "1", "0", "1"},
    };
    // Returns the address of a text field, so the loop can both set and read it. The null for any
    // other name is what sends a row to the number branch.
    auto text = [](PlayRecord_o* r, const std::string& f) -> vo::Vo2ZozString** {
        if (f == "firstStart")
            return &r->firstStart;
        if (f == "lastStart")
            return &r->lastStart;
        if (f == "playTime")
            return &r->playTime;
        if (f == "lastReviewRequest")
            return &r->lastReviewRequest;
        return nullptr;
    };
    // The map holds addresses inside the given record, so it is built anew for each call. A name
    // in neither lookup makes at() throw, so a misspelt row fails instead of passing unnoticed.
    auto number = [](PlayRecord_o* r, const std::string& f) -> int32_t* {
        std::map<std::string, int32_t*> fields = {
            {"startCount", &r->startCount}, {"runCount", &r->runCount},     {"highestLevel", &r->highestLevel},
            {"tallyA", &r->tallyA},         {"tallyB", &r->tallyB},         {"reviewRequestCount", &r->reviewRequestCount},
            {"flag1", &r->flag1},           {"flag2", &r->flag2},           {"flag3", &r->flag3}};
        return fields.at(f);
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.field) + " " + c.mine + " / " + c.theirs);
        // Two fresh records per row: apart from the field under test, nothing carries over from
        // the row before.
        PlayRecord_o* mine = vo::New<PlayRecord_o>();
        PlayRecord_o* theirs = vo::New<PlayRecord_o>();
        if (vo::Vo2ZozString** field = text(mine, c.field))
        {
            *field = vo::StringNew(c.mine);
            *text(theirs, c.field) = vo::StringNew(c.theirs);
            mine->Merge(theirs);
            EXPECT_EQ(Utf8(*text(mine, c.field)), c.merged);
        }
        else
        {
            *number(mine, c.field) = std::stoi(c.mine);
            *number(theirs, c.field) = std::stoi(c.theirs);
            mine->Merge(theirs);
            EXPECT_EQ(*number(mine, c.field), std::stoi(c.merged));
        }
    }
    // Level counts: this record's keys first, then the other's new keys,
    // the larger count of each; pairs of one key inside a list collapse.
    EXPECT_EQ(CountsOf(PlayRecord_o::MergeCounts(CountsList({{3, 2}, {1, 5}}), CountsList({{1, 7}, {4, 1}}))),
              "(3,2)(1,7)(4,1)");
    // Inside the first list key 2 collapses to the larger 6, not to a sum of 7. The other list's 1
    // for key 5 and 4 for key 2 are both smaller and change nothing, and its order does not count.
    EXPECT_EQ(CountsOf(PlayRecord_o::MergeCounts(CountsList({{2, 1}, {2, 6}, {5, 3}}), CountsList({{5, 1}, {2, 4}}))),
              "(2,6)(5,3)");
    // A null other changes nothing.
    PlayRecord_o* mine = vo::New<PlayRecord_o>();
    mine->startCount = 4;
    mine->Merge(nullptr);
    EXPECT_EQ(mine->startCount, 4);
}

TEST_F(SaveRecordsTest, PlayRecordReadersParseWithoutStoring)
{
    PlayRecord_o* record = vo::New<PlayRecord_o>();
    EXPECT_EQ(record->highestLevel, -1);
    EXPECT_EQ(Utf8(record->playTime), "00:00:00");
    EXPECT_EQ(Utf8(record->lastReviewRequest), "01/01/0001 00:00:00");
    EXPECT_EQ(record->levelCounts->Count(), 0);

    record->firstStart = vo::StringNew("not a date");
    record->playTime = vo::StringNew("bad");
    // A first start that does not parse reads as the current time. The clock is read before the
    // call, and the second of slack allows for a result cut to whole seconds.
    int64_t before = vo::DateTime::UtcNow().Ticks();
    EXPECT_GE(record->get_FirstStart(), before - vo::kTicksPerSecond);
    EXPECT_EQ(record->get_PlayTime(), 0);
    // The getters only parse. The unreadable text stays until something writes the field, here
    // AddPlayTime and Normalize.
    EXPECT_EQ(Utf8(record->firstStart), "not a date");
    EXPECT_EQ(Utf8(record->playTime), "bad");
    // An unparsable play time counts as zero.
    record->AddPlayTime(5 * 60 * vo::kTicksPerSecond);
    EXPECT_EQ(Utf8(record->playTime), "00:05:00");
    // One day and one tick on top of five minutes. The fraction has seven digits and appears only
    // when it is not zero, so a single tick shows as .0000001.
    record->AddPlayTime(vo::kTicksPerDay + 1);
    EXPECT_EQ(Utf8(record->playTime), "1.00:05:00.0000001");
    // A tampered play time whose sum overflows: an error, the text kept.
    record->playTime = vo::StringNew("10675199.02:48:05.4775807");
    EXPECT_EQ(record->get_PlayTime(), INT64_MAX);
    EXPECT_EQ(votesting::Raised([&] { record->AddPlayTime(1); }).rfind("System.OverflowException", 0), 0u);
    EXPECT_EQ(Utf8(record->playTime), "10675199.02:48:05.4775807");

    record->lastStart = vo::StringNew("2021-06-01 12:00:00");
    record->lastReviewRequest = vo::StringNew("never");
    // Normalize does write: a date that parses gets the month-first form, and an unreadable
    // lastReviewRequest becomes the minimum date. For firstStart only the change is checked.
    record->Normalize();
    EXPECT_EQ(Utf8(record->lastStart), "06/01/2021 12:00:00");
    EXPECT_EQ(Utf8(record->lastReviewRequest), "01/01/0001 00:00:00");
    EXPECT_NE(Utf8(record->firstStart), "not a date");

    // Only flags 1, 2 and 3 exist. Setting 0 or 4 is ignored without raising, and reading them
    // gives false.
    for (int32_t which : {0, 1, 2, 3, 4})
    {
        record->SetFlag(which, 1);
        EXPECT_EQ(record->HasFlag(which), which >= 1 && which <= 3) << which;
    }
    // A flag is a number, and HasFlag holds for 1 but not for 2, so it is not a test for "not
    // zero".
    record->SetFlag(2, 2);
    EXPECT_FALSE(record->HasFlag(2));
    // A known key gets the amount added, 2 + 2 = 4, and a new key goes to the end. A key that is
    // absent counts as 0.
    record->AddLevelCount(3, 2);
    record->AddLevelCount(3, 2);
    record->AddLevelCount(1, 1);
    EXPECT_EQ(CountsOf(record->levelCounts), "(3,4)(1,1)");
    EXPECT_EQ(record->GetLevelCount(3), 4);
    EXPECT_EQ(record->GetLevelCount(9), 0);
}

// Reads each text and, when it parses, writes the ticks back. The written column can differ from
// the input: the short forms "3" and "12:30" come back in full.
TEST_F(SaveRecordsTest, TimeSpanTextForms)
{
    struct Case
    {
        const char* text;
        bool parses;
        int64_t ticks;
        const char* written;
    };
    const int64_t s = vo::kTicksPerSecond;
    // A lone number is days, two parts are hours and minutes: 12:30 is 43200 + 1800 = 45000
    // seconds. In the negative row 02:03:04 is 7384 seconds and the sign covers the day, the time
    // and the half second together; spaces around the text are skipped. Parts out of range are
    // refused, not carried over: 24 hours, 60 minutes, eight fraction digits, or more days than
    // 64-bit ticks can hold.
    const Case cases[] = {
        {"00:00:00", true, 0, "00:00:00"},
        {"01:02:03", true, 3723 * s, "01:02:03"},
        {"  -1.02:03:04.5  ", true, -(vo::kTicksPerDay + 7384 * s + s / 2), "-1.02:03:04.5000000"},
        {"3", true, 3 * vo::kTicksPerDay, "3.00:00:00"},
        {"12:30", true, 45000 * s, "12:30:00"},
        {"00:00:00.0000001", true, 1, "00:00:00.0000001"},
        {"24:00:00", false, 0, ""},
        {"00:60:00", false, 0, ""},
        {"00:00:00.12345678", false, 0, ""},
        {"10675200.00:00:00", false, 0, ""},
        {"1:2:3x", false, 0, ""},
        {"", false, 0, ""},
        {"-", false, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        int64_t ticks = 0;
        ASSERT_EQ(TryParseTimeSpanText(vo::StringNew(c.text), &ticks), c.parses);
        // A refused text has no ticks worth comparing, so its last two columns are placeholders.
        if (!c.parses)
            continue;
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(Utf8(TimeSpanText(ticks)), c.written);
    }
    // The smallest tick count has no positive counterpart in 64 bits, so the writer cannot simply
    // negate it. Its last digit is 8 where the largest value ends in 7.
    EXPECT_EQ(Utf8(TimeSpanText(INT64_MIN)), "-10675199.02:48:05.4775808");
}

std::string IdsOf(ScoreTable_o* table)
{
    std::string out;
    for (int32_t i = 0; i < table->get_Count(); ++i)
        out += (i ? "," : "") + std::to_string(table->GetAt(i)->id);
    return out;
}

// The table numbers its records from 1 and finds the last one added by that id. As in
// ScoreHistory, the newest record may stand past the hundredth place, but only until the next one
// is added.
TEST_F(SaveRecordsTest, ScoreTableKeepsItsNewestRecordPastTheHundredth)
{
    ScoreTable_o* table = vo::New<ScoreTable_o>();
    EXPECT_EQ(table->get_TopScore(), 0);
    EXPECT_EQ(table->get_LastAddedIndex(), -1);
    EXPECT_EQ(table->GetAt(0), nullptr);
    // Scores of 0 or less use up no id and do not count as the last added.
    table->Add(0, 1, -1);
    table->Add(-3, 1, -1);
    EXPECT_EQ(table->nextId, 1);
    EXPECT_EQ(table->lastAddedId, -1);

    // Scores 1000 down to 901 take ids 1 to 100, so the record at index i has id i + 1. The index
    // checks below rest on this.
    for (int32_t i = 0; i < 100; ++i)
        table->Add(1000 - i, 0, -1);
    ASSERT_EQ(table->get_Count(), 100);
    // Lower than all: kept at position 100; the next one replaces it.
    table->Add(5, 2, 3);
    ASSERT_EQ(table->get_Count(), 101);
    EXPECT_EQ(table->GetAt(100)->id, 101);
    EXPECT_EQ(table->get_LastAddedIndex(), 100);
    // The 4 is lower than the 5 it replaces: the extra place belongs to the newest record, not to
    // the better one.
    table->Add(4, 2, 3);
    ASSERT_EQ(table->get_Count(), 101);
    EXPECT_EQ(table->GetAt(100)->id, 102);
    EXPECT_EQ(table->GetAt(100)->secondShip, 3);
    // Equal to an existing score: after it (the lower id first).
    table->Add(990, 1, -1);
    // The 990 lands at index 11, behind id 11 with the same score. Being inside the hundred it
    // needs no extra place, so the 4 goes, and the 901 is pushed out too: 102 records are cut to
    // 100.
    EXPECT_EQ(table->get_Count(), 100);
    EXPECT_EQ(table->GetAt(10)->id, 11);
    EXPECT_EQ(table->GetAt(11)->id, 103);
    EXPECT_EQ(table->get_LastAddedIndex(), 11);
    EXPECT_EQ(table->get_TopScore(), 1000);
    // Sixteen characters cover the first eight ids with their commas.
    EXPECT_EQ(IdsOf(table).substr(0, 16), "1,2,3,4,5,6,7,8,");
    EXPECT_EQ(table->nextId, 104);
}

TEST_F(SaveRecordsTest, ScoreTableDefaultsThroughTheRecordBase)
{
    // The method is looked up on the base class and called virtually, so the call has to reach the
    // table's own version through a SaveRecord pointer.
    static const vo::MethodInfo* initDefaults =
        vo::FindMethod<void()>(SaveRecord_o::vo_Class(), "InitDefaults");
    // An empty table's next id becomes 2.
    ScoreTable_o* table = vo::New<ScoreTable_o>();
    vo::CallVirtual<void()>(static_cast<SaveRecord_o*>(table), initDefaults);
    EXPECT_EQ(table->nextId, 2);
    // Else past the largest id held.
    table->FromJson(vo::StringNew(R"({"records":[{"id":7,"score":3},{"id":2,"score":9}],"nextId":4})"));
    vo::CallVirtual<void()>(static_cast<SaveRecord_o*>(table), initDefaults);
    EXPECT_EQ(table->nextId, 8);
    EXPECT_EQ(table->records->At(0)->firstShip, -1);
    // The kind is the number under which the older save's reader files its records, 3 for the
    // score table and 0 for the play data.
    EXPECT_EQ(static_cast<SaveRecord_o*>(table)->get_Kind(), 3);

    // The play data: the base's defaults do nothing.
    LegacyPlayData_o* play = vo::New<LegacyPlayData_o>();
    vo::CallVirtual<void()>(static_cast<SaveRecord_o*>(play), initDefaults);
    EXPECT_EQ(static_cast<SaveRecord_o*>(play)->get_Kind(), 0);
    EXPECT_EQ(play->get_HighestLevel(), -1);
    // Dates and play time start as empty texts here, whereas a new PlayRecord starts its play time
    // at "00:00:00". The level starts at -1 in both.
    EXPECT_EQ(Utf8(play->ToJson(true)),
              R"({"firstStart":"","lastStart":"","flag":false,"startCount":0,"runCount":0,"playTime":"",)"
              R"("highestLevel":-1,"tallyA":0,"tallyB":0,"levelCounts":[]})");
}

TEST_F(SaveRecordsTest, LegacyPlayDataReaders)
{
    LegacyPlayData_o* play = vo::New<LegacyPlayData_o>();
    int64_t before = vo::DateTime::UtcNow().Ticks();
    // Empty dates read as the current time, and the check of firstStart after it shows that the
    // reading stored nothing.
    EXPECT_GE(play->get_FirstStart(), before - vo::kTicksPerSecond);
    EXPECT_GE(play->get_LastStart(), before - vo::kTicksPerSecond);
    EXPECT_EQ(Utf8(play->firstStart), "");
    play->AddLevelCount(3, 2);
    play->AddLevelCount(3, 2);
    EXPECT_EQ(CountsOf(play->levelCounts), "(3,4)");
    EXPECT_EQ(play->GetLevelCount(3), 4);
    EXPECT_EQ(play->GetLevelCount(1), 0);
    play->playTime = vo::StringNew("nonsense");
    play->AddPlayTime(5 * 60 * vo::kTicksPerSecond);
    EXPECT_EQ(Utf8(play->playTime), "00:05:00");
    play->firstStart = vo::StringNew("03/04/2021 10:00:00");
    // The text is month first: 03/04 is the fourth of March.
    EXPECT_EQ(play->get_FirstStart(), vo::DateTime::FromParts(2021, 3, 4, 10, 0, 0).Ticks());
    play->CountRun();
    play->SetFlag();
    play->AddTallyA(2);
    // A tally is not held at zero; a negative amount takes it below.
    play->AddTallyB(-1);
    EXPECT_EQ(play->get_RunCount(), 1);
    EXPECT_TRUE(play->flag);
    EXPECT_EQ(play->get_TallyA(), 2);
    EXPECT_EQ(play->get_TallyB(), -1);
}
} // namespace
