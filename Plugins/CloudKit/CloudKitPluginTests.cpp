// The cloud-save plug-in's entries over the database stand-in: the messages
// each request sends, in order, and the staging rules.
#include "Plugins/CloudKit/CloudKitPlugin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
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
        std::filesystem::remove_all(m_Folder);
    }
    // The messages since the last call, each "method: text".
    static std::vector<std::string> Sent()
    {
        std::vector<std::string> out;
        for (const CloudKitMessage& m : CloudKitTakeMessages())
        {
            EXPECT_EQ(m.object, "CloudKitDorod");
            out.push_back(m.method + ": " + m.text);
        }
        return out;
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
} // namespace
