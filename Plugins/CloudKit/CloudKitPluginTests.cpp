// The cloud-save plug-in's entries over the database stand-in: the messages
// each request sends through the native message queue, in order, the staging
// rules, change tags, assets, and answers from the worker thread while the
// main thread reads.
#include "Plugins/CloudKit/CloudKitPlugin.h"

#include "Classes/Dorod/NativeMessageQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Every delivered message as "object method: text".
struct CloudKitMessageLog : NativeMessageReceiver
{
    std::vector<std::string> lines;
    void* FindTarget(const char* objectName) override
    {
        m_Object = objectName;
        return this;
    }
    bool Send(void*, const char* methodName, const NativeMessageArgument& argument) override
    {
        const std::string prefix = m_Object == "CloudKitDorod" ? "" : m_Object + " ";
        lines.push_back(prefix + methodName + ": " + argument.GetString().GetText());
        return true;
    }

private:
    std::string m_Object;
};

class CloudKitPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/cloudkit-plugin-XXXXXX";
        m_Folder = mkdtemp(pattern);
        cloudkit::SetContainerFolder(m_Folder.string());
        CloudKitInit();
    }
    void TearDown() override
    {
        CloudKitPlugin::Instance().ResetForTests();
        cloudkit::ResetForTests();
        Sent();
        std::filesystem::remove_all(m_Folder);
    }
    // The messages delivered by one pass of the queue, each "method: text"
    // (another receiver's name in front).
    static std::vector<std::string> Sent()
    {
        CloudKitMessageLog log;
        GetNativeMessageQueue().Deliver(log);
        return log.lines;
    }
    std::string File(const char* name, const std::string& text)
    {
        const std::string path = (m_Folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::filesystem::path m_Folder;
};

using Lines = std::vector<std::string>;

TEST_F(CloudKitPluginTest, AStagedRecordIsSavedOnceAndFetchedBackWithItsFields)
{
    // Nothing staged: nothing sent.
    CloudKitSaveRecord("SaveData");
    EXPECT_EQ(Sent(), Lines{});
    ASSERT_EQ(CloudKitCreateRecord("SaveData", "PlayerSave"), 1);
    CloudKitSetString("SaveData", "version", "1.0");
    CloudKitSetDataFromFile("SaveData", "data", File("in.txt", "payload, with commas").c_str());
    CloudKitSaveRecord("SaveData");
    CloudKitSaveRecord("SaveData");
    EXPECT_EQ(Sent(), (Lines{"Print: SaveRecord...", "Print: SaveRecord Done!",
                             "OnCloudResult: SaveRecord,0,SaveData,PlayerSave"}));

    // A fresh plug-in state (a second run) fetches what the file holds.
    CloudKitPlugin::Instance().ResetForTests();
    CloudKitInit();
    EXPECT_EQ(CloudKitGetString("SaveData", "version"), nullptr);
    CloudKitFetchRecord("SaveData");
    EXPECT_EQ(Sent(), (Lines{"Print: Fetching Record ...", "OnCloudResult: FetchRecord,0,SaveData,PlayerSave",
                             "Print: FetchRecord Done."}));
    // Texts handed out stay valid while later ones are read.
    const char* first = CloudKitGetString("SaveData", "version");
    for (int i = 0; i < CloudKitPlugin::kKeptTexts - 1; ++i)
        CloudKitGetString("SaveData", "version");
    EXPECT_STREQ(first, "1.0");
    ASSERT_NE(CloudKitGetString("SaveData", "version"), nullptr);
    EXPECT_STREQ(CloudKitGetString("SaveData", "version"), "1.0");
    EXPECT_EQ(CloudKitGetString("SaveData", "data"), nullptr); // bytes, not text
    const std::string out = (m_Folder / "out.txt").string();
    ASSERT_EQ(CloudKitGetDataToFile("SaveData", "data", out.c_str()), 1);
    std::ifstream in(out, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "payload, with commas");
    EXPECT_EQ(CloudKitGetDataToFile("SaveData", "version", out.c_str()), 0);

    // Staging a fetched name keeps its fields and its type.
    ASSERT_EQ(CloudKitCreateRecord("SaveData", "OtherType"), 1);
    CloudKitSetString("SaveData", "version", "2.0");
    CloudKitSaveRecord("SaveData");
    EXPECT_EQ(Sent().back(), "OnCloudResult: SaveRecord,0,SaveData,PlayerSave");
    ASSERT_EQ(CloudKitGetDataToFile("SaveData", "data", out.c_str()), 1);
    EXPECT_STREQ(CloudKitGetString("SaveData", "version"), "2.0");
}

TEST_F(CloudKitPluginTest, FailuresSendTheErrorCodeWithTheRequestedName)
{
    CloudKitFetchRecord("Missing");
    Lines sent = Sent();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[1], "Print: FetchRecord Done.");
    EXPECT_EQ(sent[3], "OnCloudResult: FetchRecord,11,Missing,");
    // A staged-but-never-saved record reads as nothing.
    CloudKitCreateRecord("Fresh", "PlayerSave");
    CloudKitSetString("Fresh", "version", "1");
    EXPECT_EQ(CloudKitGetString("Fresh", "version"), nullptr);
    cloudkit::ScriptError(cloudkit::Operation::kSave, cloudkit::kNotAuthenticated);
    CloudKitSaveRecord("Fresh");
    EXPECT_EQ(Sent().back(), "OnCloudResult: SaveRecord,9,Fresh,");
    // Unstaged by the failed save: a retry stages again.
    CloudKitSaveRecord("Fresh");
    EXPECT_EQ(Sent(), Lines{});
    // Null arguments do nothing.
    CloudKitFetchRecord(nullptr);
    EXPECT_EQ(CloudKitCreateRecord(nullptr, "T"), 0);
    EXPECT_EQ(CloudKitGetString("Fresh", nullptr), nullptr);
    EXPECT_EQ(Sent(), Lines{});
}

TEST_F(CloudKitPluginTest, WithoutADatabaseNothingIsSentAndNothingStaged)
{
    CloudKitPlugin::Instance().ResetForTests();
    cloudkit::SetDatabaseRefused(true);
    CloudKitInit();
    CloudKitFetchRecord("SaveData");
    EXPECT_EQ(CloudKitCreateRecord("SaveData", "PlayerSave"), 0);
    CloudKitSaveRecord("SaveData");
    EXPECT_EQ(Sent(), Lines{});
}
TEST_F(CloudKitPluginTest, ASaveOverAChangedRecordFailsWithFourteenAndKeepsTheGoodCopy)
{
    ASSERT_EQ(CloudKitCreateRecord("SaveData", "PlayerSave"), 1);
    CloudKitSetString("SaveData", "name", "Ann");
    CloudKitSetString("SaveData", "level", "3");
    CloudKitSaveRecord("SaveData");
    Sent();
    // Another device saves over the record: this copy's tag is stale.
    {
        cloudkit::Record other;
        std::string error;
        auto database = cloudkit::PrivateDatabase();
        ASSERT_EQ(database->Fetch("SaveData", other, error), cloudkit::kNoError);
        other.fields["level"].text = "9";
        ASSERT_EQ(database->Save(other, error), cloudkit::kNoError) << error;
    }
    ASSERT_EQ(CloudKitCreateRecord("SaveData", "PlayerSave"), 1);
    CloudKitSetString("SaveData", "level", "4");
    CloudKitSaveRecord("SaveData");
    Lines sent = Sent();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent.back(), "OnCloudResult: SaveRecord,14,SaveData,");
    EXPECT_STREQ(CloudKitGetString("SaveData", "level"), "3");
    // Fetching again takes the other device's copy (and its tag), whose
    // name and level are printed; a save over it then succeeds.
    CloudKitFetchRecord("SaveData");
    EXPECT_EQ(Sent(), (Lines{"Print: Fetching Record ...", "Print: Ann", "Print: 9",
                             "OnCloudResult: FetchRecord,0,SaveData,PlayerSave", "Print: FetchRecord Done."}));
    ASSERT_EQ(CloudKitCreateRecord("SaveData", "PlayerSave"), 1);
    CloudKitSetString("SaveData", "level", "4");
    CloudKitSaveRecord("SaveData");
    EXPECT_EQ(Sent().back(), "OnCloudResult: SaveRecord,0,SaveData,PlayerSave");
    // A record made new over a stored one has no tag: refused as well.
    CloudKitPlugin::Instance().ResetForTests();
    CloudKitInit();
    ASSERT_EQ(CloudKitCreateRecord("SaveData", "PlayerSave"), 1);
    CloudKitSaveRecord("SaveData");
    EXPECT_EQ(Sent().back(), "OnCloudResult: SaveRecord,14,SaveData,");
}

TEST_F(CloudKitPluginTest, AssetsKeepTheirFilePathAndReadOnlyAsAssets)
{
    const std::string picture = File("picture.png", "png bytes");
    ASSERT_EQ(CloudKitCreateRecord("Shot", "Picture"), 1);
    CloudKitSetAssetFromFile("Shot", "image", picture.c_str());
    CloudKitSetAssetFromFile("Shot", "empty", "");
    CloudKitSetAssetFromFile("Unstaged", "image", picture.c_str());
    EXPECT_EQ(CloudKitGetAssetPath("Shot", "image"), nullptr); // staged only
    CloudKitSaveRecord("Shot");
    EXPECT_EQ(Sent().back(), "OnCloudResult: SaveRecord,0,Shot,Picture");
    CloudKitPlugin::Instance().ResetForTests();
    CloudKitInit();
    CloudKitFetchRecord("Shot");
    Sent();
    ASSERT_NE(CloudKitGetAssetPath("Shot", "image"), nullptr);
    EXPECT_EQ(std::string(CloudKitGetAssetPath("Shot", "image")), picture);
    EXPECT_EQ(CloudKitGetAssetPath("Shot", "empty"), nullptr);
    EXPECT_EQ(CloudKitGetString("Shot", "image"), nullptr);
    EXPECT_EQ(CloudKitGetDataToFile("Shot", "image", (m_Folder / "x").c_str()), 0);
    EXPECT_EQ(CloudKitGetAssetPath("Shot", nullptr), nullptr);
}

TEST_F(CloudKitPluginTest, AnswersFromTheWorkerArriveInOrderWhileTheMainThreadReads)
{
    ASSERT_EQ(CloudKitCreateRecord("SaveData", "PlayerSave"), 1);
    CloudKitSetString("SaveData", "version", "1");
    CloudKitSaveRecord("SaveData");
    Sent();
    cloudkit::SetAsynchronous(true);
    cloudkit::ScriptDelay(cloudkit::Operation::kFetch, 30);
    cloudkit::ScriptError(cloudkit::Operation::kFetch, cloudkit::kNetworkUnavailable);
    CloudKitFetchRecord("SaveData"); // waits 30 ms on the worker, then fails
    CloudKitFetchRecord("SaveData");
    ASSERT_EQ(CloudKitCreateRecord("Other", "PlayerSave"), 1);
    CloudKitSaveRecord("Other");
    // The main thread keeps reading the record the handlers replace.
    for (int i = 0; i < 200; ++i)
        CloudKitGetString("SaveData", "version");
    cloudkit::WaitForIdle();
    // The entries' notes in their order; the worker's answers in theirs
    // (the two threads' lines may interleave).
    Lines fromWorker = Sent();
    for (const char* line : {"Print: Fetching Record ...", "Print: Fetching Record ...", "Print: SaveRecord..."})
    {
        auto found = std::find(fromWorker.begin(), fromWorker.end(), line);
        ASSERT_NE(found, fromWorker.end()) << line;
        fromWorker.erase(found);
    }
    EXPECT_EQ(fromWorker, (Lines{"Print: FetchRecord Done.", "Print: scripted error 3",
                                 "OnCloudResult: FetchRecord,3,SaveData,",
                                 "OnCloudResult: FetchRecord,0,SaveData,PlayerSave", "Print: FetchRecord Done.",
                                 "Print: SaveRecord Done!", "OnCloudResult: SaveRecord,0,Other,PlayerSave"}));
    EXPECT_STREQ(CloudKitGetString("SaveData", "version"), "1");
}
} // namespace
