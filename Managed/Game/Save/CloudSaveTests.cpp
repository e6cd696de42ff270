// The pending cloud request table on the test clock, and the cloud-save
// bridge over the plug-in, the native message queue and the database
// stand-in in a folder of the test's own: answers delivered by the frame's
// message pass, from the stand-in's worker thread too, the time-outs, the
// answer parsing.
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Save/CloudPendingRequests.h"
#include "Managed/Game/Save/CloudSave.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/CloudKit/CloudKit.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Plugins/CloudKit/CloudKitPlugin.h"
#include "Runtime/Files/DataPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace SpaceShooter
{
// Records every answer as "code name type"; with retryTable set, the first
// answer sends the same request again from inside the callback.
VO_MANAGED_CLASS(CloudAnswerProbe, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, CloudPendingRequests_o*, retryTable),
    METHOD(Public, void, OnAnswer, (int32_t code, vo::Vo2ZozString* name, vo::Vo2ZozString* type)),
    CPP(CloudSaveCallback_o* Callback()
        { return CloudSaveCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnAnswer", 3)); }));
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::CloudAnswerProbe_o);

namespace SpaceShooter
{
std::vector<std::string>& CloudAnswers()
{
    static std::vector<std::string> s_Answers;
    return s_Answers;
}

void CloudAnswerProbe_o::OnAnswer(int32_t code, vo::Vo2ZozString* name, vo::Vo2ZozString* type)
{
    CloudAnswers().push_back(std::to_string(code) + " " + votesting::Utf8(name) + " " + votesting::Utf8(type));
    if (retryTable != nullptr)
    {
        CloudPendingRequests_o* table = retryTable;
        retryTable = nullptr;
        table->Add(name, Callback(), 1.0f);
    }
}
} // namespace SpaceShooter

namespace
{
using namespace SpaceShooter;
using Answers = std::vector<std::string>;

vo::Vo2ZozString* Text(const char* s)
{
    return vo::StringNew(s);
}

Answers TakeAnswers()
{
    Answers out;
    out.swap(CloudAnswers());
    return out;
}

class CloudPendingRequestsTest : public gametest::GameTest
{
protected:
    void TearDown() override
    {
        CloudAnswers().clear();
        GameTest::TearDown();
    }
};

TEST_F(CloudPendingRequestsTest, DeadlinesExpireInDictionaryOrderWithCodeSix)
{
    auto* table = vo::New<CloudPendingRequests_o>();
    auto* probe = vo::New<CloudAnswerProbe_o>();
    table->Add(Text("b"), probe->Callback(), 0.1f);
    table->Add(Text("a"), probe->Callback(), 0.1f);
    table->Add(Text("never"), probe->Callback(), std::numeric_limits<float>::infinity());
    table->Add(Text("largest"), probe->Callback(), std::numeric_limits<float>::max());
    table->Add(Text("late"), probe->Callback(), 0.1f);
    Frames(3, 0.02f);
    table->Tick();
    EXPECT_EQ(TakeAnswers(), Answers{});
    Frames(5, 0.02f);
    // The reply that comes after the deadline but before the tick wins.
    EXPECT_TRUE(table->Resolve(0, Text("late"), Text("PlayerSave")));
    table->Tick();
    EXPECT_EQ(TakeAnswers(), (Answers{"0 late PlayerSave", "6 b ", "6 a "}));
    // A reply after the time-out finds nothing.
    EXPECT_FALSE(table->Resolve(0, Text("a"), Text("PlayerSave")));
    EXPECT_EQ(TakeAnswers(), Answers{});
    Frames(10, 0.3f);
    table->Tick();
    EXPECT_EQ(TakeAnswers(), Answers{});
    EXPECT_EQ(table->get_Count(), 2);
    EXPECT_EQ(CloudPendingRequests_o::SaturatingAdd(std::numeric_limits<float>::max() - 1.0f, 2.0f),
              std::numeric_limits<float>::max());
}

TEST_F(CloudPendingRequestsTest, ANameIsPendingOnceAndACallbackMaySendAgain)
{
    auto* table = vo::New<CloudPendingRequests_o>();
    auto* first = vo::New<CloudAnswerProbe_o>();
    table->Add(Text("SaveData"), first->Callback(), 0.1f);
    EXPECT_EQ(votesting::Raised([&] { table->Add(Text("SaveData"), nullptr, 5.0f); }).rfind("System.ArgumentException", 0), 0u);
    // The first entry is kept, with its callback and deadline; the retry
    // from inside its own time-out is a new pending entry.
    first->retryTable = table;
    Frames(10, 0.02f);
    table->Tick();
    EXPECT_EQ(TakeAnswers(), Answers{"6 SaveData "});
    EXPECT_EQ(table->get_Count(), 1);
    EXPECT_TRUE(table->Resolve(0, Text("SaveData"), Text("T")));
    EXPECT_EQ(TakeAnswers(), Answers{"0 SaveData T"});
    EXPECT_FALSE(table->Remove(Text("SaveData")));
}

class CloudSaveTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        char pattern[] = "/tmp/cloudsave-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        SetPersistentDataPathOverride(core::string(m_Folder.c_str()));
        m_Cloud = CloudSave_o::get_Instance();
        ASSERT_NE(m_Cloud, nullptr);
        m_Cloud->tempFilePath = vo::StringNew((m_Folder / "field.tmp").c_str());
        m_Probe = vo::New<CloudAnswerProbe_o>();
    }
    void TearDown() override
    {
        CloudSave_o::ResetForTests();
        Frame(); // delivers what is left
        CloudAnswers().clear();
        SetPersistentDataPathOverride(core::string());
        std::filesystem::remove_all(m_Folder);
        GameTest::TearDown();
    }
    void Upload(const char* name, const char* data)
    {
        ASSERT_TRUE(m_Cloud->CreateRecord(Text(name), Text("PlayerSave")));
        m_Cloud->SetString(Text(name), Text("version"), Text("1.0"));
        m_Cloud->SetDataText(Text(name), Text("data"), Text(data));
        m_Cloud->Save(Text(name), m_Probe->Callback());
    }
    std::filesystem::path m_Folder;
    CloudSave_o* m_Cloud = nullptr;
    CloudAnswerProbe_o* m_Probe = nullptr;
};

TEST_F(CloudSaveTest, ARecordIsCreatedSavedAndFetchedBackAFrameAfterEachRequest)
{
    EXPECT_EQ(CloudSave_o::get_Instance(), m_Cloud);
    m_Cloud->Fetch(Text("SaveData"), m_Probe->Callback());
    EXPECT_EQ(TakeAnswers(), Answers{});
    Frame();
    EXPECT_EQ(TakeAnswers(), Answers{"11 SaveData "});

    Upload("SaveData", "{\"envelope\": \"text, with commas\"}");
    EXPECT_EQ(TakeAnswers(), Answers{});
    Frame();
    EXPECT_EQ(TakeAnswers(), Answers{"0 SaveData PlayerSave"});
    EXPECT_TRUE(std::filesystem::is_regular_file(m_Folder / "cloud" / "SaveData.record"));

    // A later run: the plug-in knows nothing until it fetches.
    CloudKitPlugin::Instance().ResetForTests();
    CloudKitInit();
    EXPECT_EQ(m_Cloud->GetString(Text("SaveData"), Text("version")), nullptr);
    m_Cloud->Fetch(Text("SaveData"), m_Probe->Callback());
    Frame();
    EXPECT_EQ(TakeAnswers(), Answers{"0 SaveData PlayerSave"});
    EXPECT_EQ(votesting::Utf8(m_Cloud->GetString(Text("SaveData"), Text("version"))), "1.0");
    EXPECT_EQ(votesting::Utf8(m_Cloud->GetDataText(Text("SaveData"), Text("data"))),
              "{\"envelope\": \"text, with commas\"}");
    EXPECT_EQ(votesting::Utf8(m_Cloud->GetDataText(Text("SaveData"), Text("missing"))), "");
}

TEST_F(CloudSaveTest, UnansweredRequestsTimeOutWithSix)
{
    // No database: the plug-in sends nothing and the bridge answers by time-out.
    CloudKitPlugin::Instance().ResetForTests();
    cloudkit::SetDatabaseRefused(true);
    CloudKitInit();
    EXPECT_FALSE(m_Cloud->CreateRecord(Text("SaveData"), Text("PlayerSave")));
    m_Cloud->Fetch(Text("SaveData"), m_Probe->Callback());
    m_Cloud->Save(Text("SaveData"), m_Probe->Callback()); // the other table: allowed
    EXPECT_EQ(votesting::Raised([&] { m_Cloud->Fetch(Text("SaveData"), m_Probe->Callback()); })
                  .rfind("System.ArgumentException", 0),
              0u);
    Frames(24, 0.3f); // 7.2 s
    EXPECT_EQ(TakeAnswers(), Answers{});
    Frames(10, 0.3f); // 10.2 s
    EXPECT_EQ(TakeAnswers(), Answers{"6 SaveData "});
    Frames(65, 0.3f); // 29.7 s
    EXPECT_EQ(TakeAnswers(), Answers{});
    Frames(2, 0.3f);
    EXPECT_EQ(TakeAnswers(), Answers{"6 SaveData "});
}

TEST_F(CloudSaveTest, AnswersAreParsedIntoFourFields)
{
    const struct
    {
        const char* answer;
        bool fetch; // which table holds "R"
        const char* heard; // nullptr: nothing
    } cases[] = {
        {"FetchRecord,0,R,PlayerSave", true, "0 R PlayerSave"},
        {"SaveRecord,14,R,", false, "14 R "},
        {"FetchRecord,x1,R,T", true, nullptr}, // a code that is not a number: ignored
        {"FetchRecord,,R,T", true, nullptr},
        {"FetchRecord,-7,R,a,b,c", true, "-7 R a,b,c"},
        {"FetchRecord,0,R", true, nullptr},
        {"SaveRecord,0,R,T", true, nullptr},
        {"Other,0,R,T", true, nullptr},
        {"FetchRecord,0,S,T", true, nullptr},
        {"", true, nullptr},
    };
    for (const auto& c : cases)
    {
        CloudPendingRequests_o* table = c.fetch ? m_Cloud->pendingFetches : m_Cloud->pendingSaves;
        table->Add(Text("R"), m_Probe->Callback(), 100.0f);
        m_Cloud->OnCloudResult(Text(c.answer));
        EXPECT_EQ(TakeAnswers(), c.heard != nullptr ? Answers{c.heard} : Answers{}) << c.answer;
        // Unanswered, the request waits for its time-out.
        EXPECT_EQ(table->get_Count(), c.heard != nullptr ? 0 : 1) << c.answer;
        table->Remove(Text("R"));
    }
}
TEST_F(CloudSaveTest, AnswersFromTheWorkerThreadArriveOnlyThroughTheFramesMessagePass)
{
    Upload("SaveData", "{}");
    Frame();
    EXPECT_EQ(TakeAnswers(), Answers{"0 SaveData PlayerSave"});
    cloudkit::SetAsynchronous(true);
    cloudkit::ScriptDelay(cloudkit::Operation::kFetch, 20);
    m_Cloud->Fetch(Text("SaveData"), m_Probe->Callback());
    Upload("Second", "{\"a\": 1}");
    cloudkit::WaitForIdle();
    // Answered on the worker, but heard only in the frame's message pass.
    EXPECT_EQ(TakeAnswers(), Answers{});
    EXPECT_EQ(m_Cloud->pendingFetches->get_Count(), 1);
    Frame();
    EXPECT_EQ(TakeAnswers(), (Answers{"0 SaveData PlayerSave", "0 Second PlayerSave"}));
    EXPECT_EQ(votesting::Utf8(m_Cloud->GetDataText(Text("SaveData"), Text("data"))), "{}");
    // A record's asset keeps the path it was made from.
    ASSERT_TRUE(m_Cloud->CreateRecord(Text("Second"), Text("PlayerSave")));
    m_Cloud->SetAssetFromFile(Text("Second"), Text("picture"), Text("/tmp/picture.png"));
    m_Cloud->Save(Text("Second"), m_Probe->Callback());
    cloudkit::WaitForIdle();
    Frame();
    EXPECT_EQ(TakeAnswers(), Answers{"0 Second PlayerSave"});
    EXPECT_EQ(votesting::Utf8(m_Cloud->GetAssetPath(Text("Second"), Text("picture"))), "/tmp/picture.png");
    EXPECT_EQ(m_Cloud->GetAssetPath(Text("Second"), Text("data")), nullptr);
}
} // namespace
