// The older save format's migration into a save root, from hand-written
// files of that format; the root's hooks and the envelope's route to it.
#include "Managed/Game/Gameplay/SaveRoot.h"
#include "Managed/Game/Gameplay/SaveSerializer.h"
#include "Managed/Game/Save/LegacySaveReader.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include "Managed/DorodEngine/JsonUtility.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Runtime/Mono/Serialization/JSONFieldTransfer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
using namespace SpaceShooter;
using votesting::Utf8;

class SaveMigrationTest : public gametest::GameTest
{
protected:
    // The JSON transfer's tables are made when the engine's are built, which
    // the suite's start did before the JSON bindings were installed.
    static void SetUpTestSuite()
    {
        GameTest::SetUpTestSuite();
        RegisterJSONSerializationCommands();
    }
    static vo::Vo2ZozString* Fixture(const char* name)
    {
        std::ostringstream path;
        path << DOROD_GAME_SAVE_TESTDATA << '/' << name;
        std::ifstream in(path.str(), std::ios::binary);
        EXPECT_TRUE(in.good()) << name;
        std::stringstream text;
        text << in.rdbuf();
        return vo::StringNew(text.str().c_str());
    }
    static SaveRoot_o* Convert(const char* name)
    {
        return vo::New<LegacySaveReader_o>()->Convert(Fixture(name), VO_LITERAL("1.0"), LegacySaveReader_o::vo_GetStatics()->tag);
    }
};

TEST_F(SaveMigrationTest, FlagsFollowTheHighestLevel)
{
    struct Case
    {
        const char* file;
        int32_t highestLevel;
        int32_t flag1;
        int32_t flag2;
        int32_t startCount;
    };
    const Case cases[] = {
        {"legacy-empty.json", -1, 0, 0, 0},   // defaults: no level, no flags
        {"legacy-level0.json", 0, 1, 0, 3},   // level 0: the first flag only
        {"legacy-unknown.json", 2, 2, 2, 0},  // unknown names skipped; review defaults
        {"legacy-twice.json", 3, 2, 2, 9},    // the later entry of a kind
        {"legacy-full.json", 6, 2, 1, 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        SaveRoot_o* root = Convert(c.file);
        EXPECT_EQ(root->play->highestLevel, c.highestLevel);
        EXPECT_EQ(root->play->flag1, c.flag1);
        EXPECT_EQ(root->play->flag2, c.flag2);
        EXPECT_EQ(root->play->startCount, c.startCount);
    }
    // The later play data replaced the earlier whole: its tally is gone.
    EXPECT_EQ(Convert("legacy-twice.json")->play->tallyA, 0);
    EXPECT_EQ(Convert("legacy-twice.json")->scores->get_TopScore(), 50);
    EXPECT_EQ(Convert("legacy-unknown.json")->play->runCount, 4);
    SaveRoot_o* empty = Convert("legacy-empty.json");
    EXPECT_EQ(Utf8(empty->play->lastReviewRequest), "01/01/0001 00:00:00");
    EXPECT_EQ(empty->scores->get_Count(), 0);
    EXPECT_EQ(Utf8(empty->settings->languageKey), "English");
}

TEST_F(SaveMigrationTest, FullFileCopiesEveryField)
{
    LegacySaveReader_o* reader = vo::New<LegacySaveReader_o>();
    SaveRoot_o* root = reader->Convert(Fixture("legacy-full.json"), VO_LITERAL("1.0"), VO_LITERAL("records-v1"));
    PlayRecord_o* play = root->play;
    EXPECT_EQ(Utf8(play->firstStart), "01/02/2018 03:04:05");
    EXPECT_EQ(Utf8(play->lastStart), "02/03/2019 04:05:06");
    EXPECT_EQ(play->runCount, 30);
    EXPECT_EQ(Utf8(play->playTime), "1.02:03:04");
    EXPECT_EQ(play->tallyA, 100);
    EXPECT_EQ(play->tallyB, 200);
    EXPECT_EQ(play->GetLevelCount(1), 5);
    EXPECT_EQ(play->GetLevelCount(2), 3);
    EXPECT_EQ(Utf8(play->lastReviewRequest), "05/06/2019 07:08:09");
    EXPECT_EQ(play->reviewRequestCount, 2);
    EXPECT_EQ(root->settings->volume1, 40);
    EXPECT_EQ(root->settings->volume2, 60);
    EXPECT_TRUE(root->settings->muted);
    EXPECT_EQ(Utf8(root->settings->languageKey), "French");
    ASSERT_EQ(root->scores->get_Count(), 2);
    EXPECT_EQ(root->scores->GetAt(0)->score, 900);
    EXPECT_EQ(root->scores->GetAt(0)->secondShip, 2);
    EXPECT_EQ(Utf8(root->scores->GetAt(1)->dateText), "02/01/2019 10:00:00");
    // All five kinds are filed, the typed getters cast them.
    EXPECT_EQ(reader->records->Count(), 5);
    EXPECT_EQ(reader->GetScoreTable()->nextId, 3);
    EXPECT_EQ(vo::New<LegacySaveReader_o>()->Convert(Fixture("legacy-empty.json"), nullptr, nullptr)->play->startCount, 0);

    // A missing kind, or another class under a kind, raises.
    LegacySaveReader_o* bare = vo::New<LegacySaveReader_o>();
    EXPECT_EQ(votesting::Raised([&] { bare->GetPlayData(); }).rfind("System.Collections.Generic.KeyNotFoundException", 0), 0u);
    bare->records->Set(0, vo::New<ScoreTable_o>());
    EXPECT_EQ(votesting::Raised([&] { bare->GetPlayData(); }).rfind("System.InvalidCastException", 0), 0u);
    EXPECT_EQ(LegacySaveReader_o::CreateByName(VO_LITERAL("Nothing")), nullptr);
    EXPECT_EQ(Utf8(LegacySaveReader_o::KindName(3)), "ScoreTable");
}

TEST_F(SaveMigrationTest, EnvelopeOfTheOlderFormatIsMigrated)
{
    std::string payload = Utf8(Fixture("legacy-level0.json"));
    std::string escaped;
    for (char c : payload)
    {
        if (c == '"' || c == '\\')
            escaped.push_back('\\');
        if (c != '\n')
            escaped.push_back(c);
    }
    std::ostringstream envelope;
    envelope << R"({"encrypted":false,"version":"1.0","format":"records-v1","payload":")" << escaped << "\"}";
    bool failed = true;
    SaveRoot_o* root = SaveSerializer_o::Parse(vo::StringNew(envelope.str().c_str()), &failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(root->play->startCount, 3);
    EXPECT_EQ(root->play->flag1, 1);

    // A null root merges nothing.
    std::string before = Utf8(DorodEngine::JsonUtility_o::ToJson(root));
    root->MergeFrom(nullptr);
    EXPECT_EQ(Utf8(DorodEngine::JsonUtility_o::ToJson(root)), before);
}
} // namespace
