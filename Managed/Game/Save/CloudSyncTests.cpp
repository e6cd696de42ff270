// The cloud save task over the real bridge, plug-in and database stand-in in
// a folder of the test's own: what is kept, written and uploaded for each
// answer of the cloud, and exactly one completion on every road.
#include "Classes/Dorod/DorodShellServices.h"
#include "Managed/DorodEngine/JsonUtility.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/SaveSerializer.h"
#include "Managed/Game/Save/CloudSave.h"
#include "Managed/Game/Save/CloudSaveTask.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/CloudKit/CloudKit.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Plugins/CloudKit/CloudKitPlugin.h"
#include "Runtime/Files/DataPaths.h"
#include "Runtime/Mono/Serialization/JSONFieldTransfer.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace SpaceShooter
{
// Counts the task's completions and keeps the root it handed over.
VO_MANAGED_CLASS(CloudTaskListener, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, calls),
    FIELD(Public, SaveRoot_o*, root),
    METHOD(Public, void, Done, (SaveRoot_o * saved)));
void CloudTaskListener_o::Done(SaveRoot_o* saved)
{
    ++calls;
    root = saved;
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::CloudTaskListener_o);

namespace
{
using namespace SpaceShooter;
using votesting::Utf8;

// Lets a test choose the network state: 0 takes it away, and 2, the default, makes the cloud
// reachable.
class CloudReachableShell : public DorodShellServices
{
public:
    int32_t GetInternetReachability() override { return reachability; }
    int32_t reachability = 2;
};
CloudReachableShell g_CloudShell;

std::string CloudReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CloudSaveTaskTest : public gametest::GameTest
{
protected:
    static void SetUpTestSuite()
    {
        GameTest::SetUpTestSuite();
        RegisterJSONSerializationCommands();
    }
    void SetUp() override
    {
        GameTest::SetUp();
        char pattern[] = "/tmp/cloudtask-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        // Both savedata.json and the cloud folder lie under this path, so each test starts with
        // neither a local save nor a record.
        SetPersistentDataPathOverride(core::string(folder.c_str()));
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        config->saveCipherKey = VO_LITERAL("899b1f83bf6ace66e45762115fc71ee1");
        GameConfig_o::vo_GetStatics()->s_Instance = config;
        // The previous shell is remembered before the replacement is installed, so that TearDown
        // can put it back.
        m_OldShell = &GetDorodShellServices();
        g_CloudShell.reachability = 2;
        SetDorodShellServices(&g_CloudShell);
        CloudSave_o::get_Instance()->tempFilePath = vo::StringNew((folder / "field.tmp").c_str());
    }
    void TearDown() override
    {
        SetDorodShellServices(m_OldShell);
        CloudSave_o::ResetForTests();
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        // The director's object is reached through the singleton, so it has to be destroyed before
        // ResetForTests makes the singleton forget it.
        if (Singleton<GameDirector_o>::get_Exists())
            DorodEngine::Object_o::DestroyImmediate(Singleton<GameDirector_o>::get_Instance()->get_gameObject());
        Singleton<GameDirector_o>::ResetForTests();
        SetPersistentDataPathOverride(core::string());
        std::filesystem::remove_all(folder);
        GameTest::TearDown();
    }
    static SaveRoot_o* Root(int32_t runs, const char* language)
    {
        SaveRoot_o* root = SaveRoot_o::CreateDefault();
        root->play->runCount = runs;
        root->settings->languageKey = vo::StringNew(language);
        return root;
    }
    // Puts a record of root (or of raw data text) into the cloud, as an
    // earlier run's upload would have.
    void PutCloudRecord(SaveRoot_o* root, const char* rawData = nullptr)
    {
        // A root, when given, replaces the raw text; rawData counts only when root is null.
        std::string data = rawData != nullptr ? rawData : "";
        if (root != nullptr)
        {
            vo::Vo2ZozString* text = nullptr;
            ASSERT_TRUE(SaveSerializer_o::Serialize(root, true, &text));
            data = Utf8(text);
        }
        cloudkit::Record record;
        record.name = "SaveData";
        record.type = "PlayerSave";
        record.fields["format"].text = "save-v2";
        record.fields["data"].isBytes = true;
        record.fields["data"].bytes.assign(data.begin(), data.end());
        std::string error;
        // Over the stored copy, as that device would have fetched it.
        cloudkit::Record stored;
        // When nothing is stored yet the tag keeps its default, so the same helper makes a first
        // record or replaces an existing one.
        if (cloudkit::PrivateDatabase()->Fetch("SaveData", stored, error) == cloudkit::kNoError)
            record.changeTag = stored.changeTag;
        ASSERT_EQ(cloudkit::PrivateDatabase()->Save(record, error), cloudkit::kNoError) << error;
    }
    // Asks the database directly, past the bridge and the plug-in, so a test sees what was really
    // stored. Null when the fetch fails, which is how a test shows that no record was made.
    SaveRoot_o* CloudRoot()
    {
        cloudkit::Record record;
        std::string error;
        if (cloudkit::PrivateDatabase()->Fetch("SaveData", record, error) != cloudkit::kNoError)
            return nullptr;
        const std::vector<uint8_t>& bytes = record.fields["data"].bytes;
        return SaveSerializer_o::Parse(vo::StringNewLength(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // Parses the file anew on each call, so expectations are checked against what was written and
    // not against a root still held in memory. Null when no file exists.
    SaveRoot_o* LocalRoot()
    {
        const std::filesystem::path path = folder / "savedata.json";
        if (!std::filesystem::exists(path))
            return nullptr;
        return SaveSerializer_o::Parse(vo::StringNew(CloudReadWhole(path).c_str()));
    }
    // The task is not handed back; a test watches it only through the listener, whose calls
    // counter starts at 0.
    CloudTaskListener_o* Start(SaveRoot_o* root)
    {
        auto* listener = vo::New<CloudTaskListener_o>();
        vo::New<CloudSaveTask_o>()->Start(
            root, SaveTaskDone_o::New(listener, vo::ClassGetMethod(CloudTaskListener_o::vo_Class(), "Done", 1)));
        return listener;
    }
    std::filesystem::path folder;
    DorodShellServices* m_OldShell = nullptr;
};

TEST_F(CloudSaveTaskTest, WithoutNetworkTheFileIsWrittenAndTheCallbackRunsBeforeStartReturns)
{
    // With no network there is no answer to wait for, so the whole chain runs inside Start and
    // calls is 1 before any frame.
    g_CloudShell.reachability = 0;
    SaveRoot_o* root = Root(4, "German");
    CloudTaskListener_o* listener = Start(root);
    EXPECT_EQ(listener->calls, 1);
    // The very same object comes back, which shows that no merge put the cloud's root in its
    // place.
    EXPECT_EQ(listener->root, root);
    ASSERT_NE(LocalRoot(), nullptr);
    EXPECT_EQ(LocalRoot()->play->runCount, 4);
    EXPECT_FALSE(std::filesystem::exists(folder / "cloud" / "SaveData.record"));
    // Extra frames would deliver a late answer if one were queued; the count must stay at 1.
    Frames(3);
    EXPECT_EQ(listener->calls, 1);
}

TEST_F(CloudSaveTaskTest, AMissingRecordIsCreatedAndAFetchedOneWinsItsSettings)
{
    CloudTaskListener_o* first = Start(Root(4, "German"));
    // With a network the answer is heard only in a frame's message pass, so nothing has completed
    // when Start returns.
    EXPECT_EQ(first->calls, 0);
    // Three frames leave room for the fetch's answer and then for the upload's, which is sent only
    // after the first has been heard.
    Frames(3);
    ASSERT_EQ(first->calls, 1);
    ASSERT_NE(CloudRoot(), nullptr);
    EXPECT_EQ(CloudRoot()->play->runCount, 4);

    // Another device raised the runs and chose French; locally German.
    SaveRoot_o* other = Root(9, "French");
    PutCloudRecord(other);
    CloudTaskListener_o* second = Start(Root(5, "German"));
    Frames(3);
    ASSERT_EQ(second->calls, 1);
    // The cloud copy (9 runs, French) absorbs the local root (5 runs, German): the receiver's
    // settings stay, and the run count is 9 and not 5. The same result must reach the listener,
    // the file and the cloud.
    EXPECT_EQ(Utf8(second->root->settings->languageKey), "French");
    EXPECT_EQ(second->root->play->runCount, 9);
    EXPECT_EQ(Utf8(LocalRoot()->settings->languageKey), "French");
    EXPECT_EQ(Utf8(CloudRoot()->settings->languageKey), "French");
    Frames(3);
    EXPECT_EQ(second->calls, 1);
}

// An answer that is neither a fetched record nor a missing one leaves CloudUsable false, so Merge
// goes straight to Finish, which saves the local root and skips the upload.
TEST_F(CloudSaveTaskTest, FailedFetchesKeepTheLocalRootAndUploadNothing)
{
    const long codes[] = {3, 6, 9};
    for (long code : codes)
    {
        // The cloud has 1 run and French, the local root 6 runs and German, so a merge or an
        // upload by mistake would show in the language, the count or the record's bytes.
        PutCloudRecord(Root(1, "French"));
        const std::string before = CloudReadWhole(folder / "cloud" / "SaveData.record");
        // Set after PutCloudRecord, which fetches too and would otherwise meet the scripted error
        // itself.
        cloudkit::ScriptError(cloudkit::Operation::kFetch, code);
        CloudTaskListener_o* listener = Start(Root(6, "German"));
        Frames(3);
        ASSERT_EQ(listener->calls, 1) << code;
        EXPECT_EQ(Utf8(listener->root->settings->languageKey), "German") << code;
        EXPECT_EQ(LocalRoot()->play->runCount, 6) << code;
        EXPECT_EQ(CloudReadWhole(folder / "cloud" / "SaveData.record"), before) << code;
    }
}

TEST_F(CloudSaveTaskTest, UnreadableCloudDataIsAFailedFetchAndIsNotOverwritten)
{
    // The text is valid JSON but no save, so the database answers with success and the failure
    // arises only when the data is read.
    PutCloudRecord(nullptr, "{\"not\": \"a save\"}");
    const std::string before = CloudReadWhole(folder / "cloud" / "SaveData.record");
    CloudTaskListener_o* listener = Start(Root(6, "German"));
    Frames(3);
    ASSERT_EQ(listener->calls, 1);
    EXPECT_EQ(listener->root->play->runCount, 6);
    // Comparing whole files also catches an upload that would have written an equal root again.
    EXPECT_EQ(CloudReadWhole(folder / "cloud" / "SaveData.record"), before);
}

TEST_F(CloudSaveTaskTest, AMergeThatThrowsCompletesOnceWithoutUploading)
{
    PutCloudRecord(Root(1, "French"));
    const std::string before = CloudReadWhole(folder / "cloud" / "SaveData.record");
    SaveRoot_o* broken = Root(2, "German");
    // MergeFrom meets the missing record and raises inside Merge, which catches it, sets
    // uploadDisabled and goes on to Finish; hence one completion and an untouched cloud record.
    broken->scores = nullptr;
    // The capture must exist before the task starts, or the exception logged during the frames
    // could be missed.
    LogCapture log;
    CloudTaskListener_o* listener = Start(broken);
    Frames(3);
    EXPECT_EQ(listener->calls, 1);
    EXPECT_TRUE(log.Contains(LogType_Exception, "NullReferenceException"));
    EXPECT_EQ(CloudReadWhole(folder / "cloud" / "SaveData.record"), before);
}

TEST_F(CloudSaveTaskTest, AFailedUploadStillCompletesWithTheMergedRoot)
{
    // Only the save is made to fail. The fetch still answers that no record exists, which allows
    // the upload, so the task reaches OnUploaded with false.
    cloudkit::ScriptError(cloudkit::Operation::kSave, cloudkit::kNotAuthenticated);
    CloudTaskListener_o* listener = Start(Root(3, "German"));
    Frames(3);
    ASSERT_EQ(listener->calls, 1);
    // Finish writes the file before it sends the upload, so the local save does not depend on the
    // upload's answer.
    EXPECT_EQ(LocalRoot()->play->runCount, 3);
    EXPECT_EQ(CloudRoot(), nullptr);
}
} // namespace
