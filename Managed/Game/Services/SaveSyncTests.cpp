// The save synchronisation at start-up over the save file store and the
// cloud synchronisation, with the cloud-save bridge played by the test; the
// legacy records and the dated value beside it.
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Gameplay/SaveFile.h"
#include "Managed/Game/Gameplay/SaveSerializer.h"
#include "Managed/Game/Services/DatedValue.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/FileText.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/LegacyRecordKind2.h"
#include "Managed/Game/Services/LegacyRecordKind4.h"
#include "Managed/Game/Services/SaveSync.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include "Classes/Dorod/DorodShellServices.h"
#include "Managed/DorodEngine/JsonUtility.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Runtime/Files/DataPaths.h"
#include "Runtime/Mono/Serialization/JSONFieldTransfer.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace SpaceShooter
{
// The cloud-save bridge of the tests: answers a fetch with the scripted
// state at once, or keeps it for the test to answer; uploads succeed or fail
// as scripted and are counted.
VO_MANAGED_CLASS(TestCloudBridge, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_FIELD(Public, int32_t, s_State),
    STATIC_FIELD(Public, bool, s_AnswerAtOnce),
    STATIC_FIELD(Public, bool, s_UploadOk),
    STATIC_FIELD(Public, int32_t, s_Uploads),
    STATIC_FIELD(Public, vo::Vo2ZozString*, s_RecordText),
    STATIC_FIELD(Public, vo::Vo2ZozString*, s_Uploaded),
    STATIC_FIELD(Public, CloudSync_o*, s_Pending),
    METHOD(Public, void, Answer, (CloudSync_o * sync, bool upload)),
    STATIC_METHOD(Public, void, AnswerFetch, (CloudSync_o * sync)));
void TestCloudBridge_o::Answer(CloudSync_o* sync, bool upload)
{
    vo_Statics* statics = vo_GetStatics();
    if (upload)
    {
        ++statics->s_Uploads;
        statics->s_Uploaded = sync->recordText;
        sync->OnUploaded(statics->s_UploadOk ? 0 : 4, sync->recordName, VO_LITERAL(""));
        return;
    }
    if (statics->s_AnswerAtOnce)
        AnswerFetch(sync);
    else
        statics->s_Pending = sync;
}
void TestCloudBridge_o::AnswerFetch(CloudSync_o* sync)
{
    vo_Statics* statics = vo_GetStatics();
    statics->s_Pending = nullptr;
    const int32_t state = statics->s_State;
    sync->recordText = state == 1 ? statics->s_RecordText : nullptr;
    sync->OnFetched(state == 1 ? 0 : state == 2 ? 11 : 4, sync->recordName, VO_LITERAL(""));
}
VO_DEFINE_TYPE(SpaceShooter::TestCloudBridge_o);

// Counts the completions and keeps what the last one handed over.
VO_MANAGED_CLASS(SyncListener, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, calls),
    FIELD(Public, SaveRoot_o*, root),
    FIELD(Public, bool, fresh),
    METHOD(Public, void, Done, (SaveRoot_o * data, bool isFresh)));
void SyncListener_o::Done(SaveRoot_o* data, bool isFresh)
{
    ++calls;
    root = data;
    fresh = isFresh;
}
VO_DEFINE_TYPE(SpaceShooter::SyncListener_o);
} // namespace SpaceShooter

namespace
{
using namespace SpaceShooter;
using votesting::Utf8;

enum class Answer
{
    kBefore,  // inside the fetch, before the local load
    kDuring,  // from a log line of the local load
    kAfter,   // after Sync has returned
};

// The fetch that the log callback answers while the local load runs, and
// the text of the log line that answers it.
CloudSync_o* g_AnswerDuring = nullptr;
const char* g_AnswerAtLine = nullptr;

void AnswerFromLoadLog(const LogEntry& entry, LogType, bool)
{
    if (g_AnswerDuring != nullptr && entry.message != nullptr && std::strstr(entry.message, g_AnswerAtLine) != nullptr)
    {
        CloudSync_o* sync = g_AnswerDuring;
        g_AnswerDuring = nullptr;
        TestCloudBridge_o::AnswerFetch(sync);
    }
}

// A shell on a local area network.
class ReachableShell : public DorodShellServices
{
public:
    int32_t GetInternetReachability() override { return 2; }
};
ReachableShell g_ReachableShell;

std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SaveSyncTest : public gametest::GameTest
{
protected:
    // The JSON transfer's tables are made when the engine's are built, which
    // the suite's start did before the JSON bindings were installed.
    static void SetUpTestSuite()
    {
        GameTest::SetUpTestSuite();
        RegisterJSONSerializationCommands();
    }
    void SetUp() override
    {
        GameTest::SetUp();
        char pattern[] = "/tmp/savesync-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        SetPersistentDataPathOverride(core::string(folder.c_str()));
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        config->logEnabled = true;
        config->saveCipherKey = VO_LITERAL("899b1f83bf6ace66e45762115fc71ee1");
        GameConfig_o::vo_GetStatics()->s_Instance = config;
        TestCloudBridge_o::vo_Statics* bridge = TestCloudBridge_o::vo_GetStatics();
        *bridge = TestCloudBridge_o::vo_Statics{};
        bridge->s_UploadOk = true;
        CloudSync_o::vo_GetStatics()->bridge =
            CloudBridge_o::New(vo::New<TestCloudBridge_o>(), vo::ClassGetMethod(TestCloudBridge_o::vo_Class(), "Answer", 2));
        RegisterLogEntryCallback(&AnswerFromLoadLog);
        m_OldShell = &GetDorodShellServices();
        SetDorodShellServices(&g_ReachableShell);
    }
    void TearDown() override
    {
        UnregisterLogEntryCallback(&AnswerFromLoadLog);
        SetDorodShellServices(m_OldShell);
        g_AnswerDuring = nullptr;
        CloudSync_o::vo_GetStatics()->bridge = nullptr;
        *TestCloudBridge_o::vo_GetStatics() = TestCloudBridge_o::vo_Statics{};
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        // The game log reached the HUD through the director's singleton,
        // which made a director.
        if (Singleton<GameDirector_o>::get_Exists())
            DorodEngine::Object_o::DestroyImmediate(Singleton<GameDirector_o>::get_Instance()->get_gameObject());
        Singleton<GameDirector_o>::ResetForTests();
        SetPersistentDataPathOverride(core::string());
        std::filesystem::remove_all(folder);
        GameLog_o::ClearConsole();
        GameTest::TearDown();
        // The data services' end of life came with their objects.
        Singleton<GameDataService_o>::ResetForTests();
    }

    std::filesystem::path SavePath() const { return std::filesystem::path(folder) / "savedata.json"; }

    // A save text of a root with this counter and best score.
    static vo::Vo2ZozString* SaveText(int32_t syncCount, int32_t bestScore)
    {
        SaveRoot_o* root = SaveRoot_o::CreateDefault();
        root->play->startCount = syncCount;
        root->scores->AddEntry(bestScore, 0, -1, VO_LITERAL("01/02/2020 10:00:00"));
        vo::Vo2ZozString* text = nullptr;
        EXPECT_TRUE(SaveSerializer_o::Serialize(root, false, &text));
        return text;
    }
    void WriteSave(const std::string& text) const { std::ofstream(SavePath(), std::ios::binary) << text; }

    // Reads the counter of the save file back.
    int32_t SavedSyncCount() const
    {
        SaveRoot_o* root = SaveSerializer_o::Parse(vo::StringNew(ReadWhole(SavePath()).c_str()));
        return root->play->startCount;
    }

    SyncListener_o* StartSync(SaveSync_o* sync)
    {
        SyncListener_o* listener = vo::New<SyncListener_o>();
        sync->Sync(SaveSyncDone_o::New(listener, vo::ClassGetMethod(SyncListener_o::vo_Class(), "Done", 2)));
        return listener;
    }

    std::string folder;
    DorodShellServices* m_OldShell = nullptr;
};

// Local 1 (a save with counter 2 and best 9), 2 (none) or 3 (a read that
// fails) by cloud 1 (a record with counter 5 and best 7), 2 (no record) or 3
// (an error), the cloud answering before, during and after the local load.
TEST_F(SaveSyncTest, MergesLocalAndCloudOnEveryRoadAndCompletesOnce)
{
    for (int local = 1; local <= 3; ++local)
        for (int cloud = 1; cloud <= 3; ++cloud)
            for (Answer when : {Answer::kBefore, Answer::kDuring, Answer::kAfter})
            {
                SCOPED_TRACE("local " + std::to_string(local) + " cloud " + std::to_string(cloud) + " answer " +
                             std::to_string(static_cast<int>(when)));
                std::filesystem::remove_all(folder);
                std::filesystem::create_directories(folder);
                // The text written, kept: it carries the time it was made.
                const std::string localText = local != 2 ? Utf8(SaveText(2, 9)) : std::string();
                if (local != 2)
                    WriteSave(localText);
                if (local == 3)
                    FailNextFileReadForTests();
                TestCloudBridge_o::vo_Statics* bridge = TestCloudBridge_o::vo_GetStatics();
                bridge->s_State = cloud;
                bridge->s_RecordText = SaveText(5, 7);
                bridge->s_AnswerAtOnce = when == Answer::kBefore;
                bridge->s_Uploads = 0;

                SaveSync_o* sync = vo::New<SaveSync_o>();
                if (when == Answer::kDuring)
                {
                    // The last line the load logs: after its state is known
                    // when there is no file, before it otherwise.
                    g_AnswerDuring = sync->cloud;
                    g_AnswerAtLine = local == 2 ? "SaveFile: no save file" : "SaveFile: loading";
                }
                SyncListener_o* listener = StartSync(sync);
                if (when == Answer::kAfter)
                {
                    EXPECT_EQ(listener->calls, 0);
                    EXPECT_FALSE(std::filesystem::exists(SavePath()) && local == 2);
                    ASSERT_NE(bridge->s_Pending, nullptr);
                    TestCloudBridge_o::AnswerFetch(bridge->s_Pending);
                }
                EXPECT_EQ(g_AnswerDuring, nullptr);

                const int32_t expectedCount = cloud == 1 ? 6 : local == 1 ? 3 : 1;
                const int32_t expectedBest = local == 1 ? 9 : cloud == 1 ? 7 : 0;
                ASSERT_EQ(listener->calls, 1);
                ASSERT_NE(listener->root, nullptr);
                EXPECT_EQ(listener->fresh, local != 1 && cloud != 1);
                EXPECT_EQ(listener->root->play->startCount, expectedCount);
                EXPECT_EQ(listener->root->scores->get_TopScore(), expectedBest);
                if (cloud == 1)
                {
                    EXPECT_EQ(listener->root, sync->cloud->data);
                }
                EXPECT_FALSE(Utf8(listener->root->play->lastStart).empty());
                EXPECT_EQ(SavedSyncCount(), expectedCount);
                EXPECT_EQ(bridge->s_Uploads, cloud == 3 ? 0 : 1);
                EXPECT_EQ(sync->get_IsCloudReachable(), cloud != 3);
                // An unreadable file is kept beside the new one.
                const std::filesystem::path backup = SavePath().string() + ".unreadable";
                EXPECT_EQ(std::filesystem::exists(backup), local == 3);
                if (local == 3)
                {
                    EXPECT_EQ(ReadWhole(backup), localText);
                }
            }
}

TEST_F(SaveSyncTest, MergeThatThrowsCompletesWithoutWriting)
{
    TestCloudBridge_o::vo_GetStatics()->s_AnswerAtOnce = false;
    SaveSync_o* sync = vo::New<SaveSync_o>();
    SyncListener_o* listener = StartSync(sync);
    // The cloud's root lacks its play record: its merge fails.
    CloudSync_o* cloud = TestCloudBridge_o::vo_GetStatics()->s_Pending;
    ASSERT_NE(cloud, nullptr);
    cloud->state = 1;
    cloud->data = SaveRoot_o::CreateDefault();
    cloud->data->play = nullptr;
    LogCapture log;
    cloud->fetchCallback->Invoke(true);

    EXPECT_EQ(listener->calls, 1);
    EXPECT_TRUE(log.Contains(LogType_Exception, "NullReferenceException"));
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    EXPECT_EQ(TestCloudBridge_o::vo_GetStatics()->s_Uploads, 0);
}

TEST_F(SaveSyncTest, FailedUploadStillCompletesWithTheMergedData)
{
    TestCloudBridge_o::vo_Statics* bridge = TestCloudBridge_o::vo_GetStatics();
    bridge->s_AnswerAtOnce = true;
    bridge->s_State = 2;
    bridge->s_UploadOk = false;
    LogCapture log;
    SyncListener_o* listener = StartSync(vo::New<SaveSync_o>());

    ASSERT_EQ(listener->calls, 1);
    EXPECT_TRUE(listener->fresh);
    EXPECT_EQ(listener->root->play->startCount, 1);
    EXPECT_EQ(bridge->s_Uploads, 1);
    EXPECT_EQ(SavedSyncCount(), 1);
    EXPECT_TRUE(log.Contains(LogType_Log, "SaveSync: the cloud upload failed"));
    // The upload carried the same data as the file, both enciphered (each
    // under a vector of its own).
    std::string uploaded = Utf8(bridge->s_Uploaded);
    EXPECT_NE(uploaded.find("\"encrypted\":true"), std::string::npos) << uploaded;
    EXPECT_NE(ReadWhole(SavePath()).find("\"encrypted\":true"), std::string::npos);
    EXPECT_EQ(Utf8(DorodEngine::JsonUtility_o::ToJson(SaveSerializer_o::Parse(bridge->s_Uploaded))),
              Utf8(DorodEngine::JsonUtility_o::ToJson(
                  SaveSerializer_o::Parse(vo::StringNew(ReadWhole(SavePath()).c_str())))));
}

// Without a bridge the network counts as unreachable: the cloud answers at
// once with state 3, nothing is uploaded, and the data service keeps the
// result; a second run over the folder loads the first run's save.
TEST_F(SaveSyncTest, DataServiceSyncsOncePerRunWithoutNetwork)
{
    CloudSync_o::vo_GetStatics()->bridge = nullptr;
    SetDorodShellServices(m_OldShell);
    for (int run = 1; run <= 2; ++run)
    {
        SCOPED_TRACE(run);
        LogCapture log;
        GameDataService_o* data = Add<GameDataService_o>(MakeObject("Data"));
        data->Load(nullptr);
        data->Load(nullptr);
        ASSERT_TRUE(data->HasData());
        EXPECT_EQ(data->get_IsNew(), run == 1);
        EXPECT_EQ(data->data->play->startCount, run);
        EXPECT_EQ(log.Count(LogType_Log, run == 1 ? "SaveSync: no local save, cloud unreachable, defaults saved (sync 1)"
                                                  : "SaveSync: local save loaded, cloud unreachable, merged data saved (sync 2)"),
                  1u);
        EXPECT_EQ(SavedSyncCount(), run);
        DorodEngine::Object_o::DestroyImmediate(data->get_gameObject());
    }
}

// Envelope texts that are not saves, an unknown format among them: a
// default root, and the caller told that it fell back.
TEST_F(SaveSyncTest, UnreadableAndUnknownTextsReadAsDefaults)
{
    const char* const texts[] = {
        "not json", "{\"encrypted\":false,\"format\":\"other\",\"payload\":\"{}\"}",
        "{\"encrypted\":true,\"format\":\"save-v2\",\"payload\":\"x\"}", "[1,2]",
        "{\"encrypted\":false,\"format\":\"save-v2\",\"payload\":\"{\\\"play\\\":{\\\"startCount\\\":\"}",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        bool failed = false;
        SaveRoot_o* root = SaveSerializer_o::Parse(vo::StringNew(text), &failed);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->play->startCount, 0);
        EXPECT_TRUE(failed);
    }
}

TEST_F(SaveSyncTest, LegacyRecordsAndDatedValue)
{
    LegacyRecordKind2_o* record = vo::New<LegacyRecordKind2_o>();
    EXPECT_EQ(record->get_Kind(), 2);
    EXPECT_EQ(vo::New<LegacyRecordKind4_o>()->get_Kind(), 4);
    // Through the base's slot too.
    SaveRecord_o* base = record;
    EXPECT_EQ(base->get_Kind(), 2);

    EXPECT_EQ(Utf8(record->dateText), "0001-01-01 00:00:00");
    EXPECT_EQ(record->GetDate(), 0);
    record->dateText = VO_LITERAL("garbage");
    EXPECT_EQ(record->GetDate(), 0);
    vo::SetWallClockSource(
        [](void*) { return vo::WallClockReading{vo::DateTime::FromParts(2021, 6, 1, 12, 0, 0).Ticks(), 2 * 36000000000}; },
        nullptr);
    record->StampNow();
    EXPECT_EQ(Utf8(record->dateText), "2021-06-01 12:00:00");
    EXPECT_EQ(record->GetDate(), vo::DateTime::FromParts(2021, 6, 1, 12, 0, 0).Ticks());

    record->AddToCounter(3);
    record->AddToCounter(-1);
    EXPECT_EQ(record->get_Counter(), 2);
    for (int32_t number : {1, 2})
    {
        record->SetFlag(number, true);
        EXPECT_TRUE(record->GetFlag(number));
    }
    record->SetFlag(3, true);
    record->SetFlag(0, true);
    EXPECT_FALSE(record->GetFlag(0));
    EXPECT_FALSE(record->GetFlag(3));
    EXPECT_FALSE(record->get_Flag3());
    record->set_Flag3(true);
    EXPECT_TRUE(record->get_Flag3());

    const int64_t when = vo::DateTime::FromParts(2020, 2, 29, 23, 59, 58).Ticks();
    DatedValue_o* dated = vo::New<DatedValue_o>(VO_LITERAL("v"), when);
    EXPECT_EQ(Utf8(dated->dateText), "02/29/2020 23:59:58");
    EXPECT_EQ(dated->get_Date(), when);
    EXPECT_EQ(Utf8(static_cast<vo::Vo2ZozString*>(dated->get_Value())), "v");
    dated->dateText = VO_LITERAL("soon");
    // The current local time: UTC 12:00 two hours ahead.
    EXPECT_EQ(dated->get_Date(), vo::DateTime::FromParts(2021, 6, 1, 14, 0, 0).Ticks());
    vo::SetWallClockSource(nullptr, nullptr);
}
} // namespace
