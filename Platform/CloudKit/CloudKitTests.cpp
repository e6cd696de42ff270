// The cloud database's stand-in over a folder of its own: records written and
// fetched back, the error codes, and the reader of outside record files.
#include "Platform/CloudKit/CloudKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
using namespace cloudkit;

// The container's state is global to the process, so each test points it at a fresh folder and
// puts it back afterwards.
class CloudKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // literal.
        char pattern[] = "/tmp/cloudkit-XXXXXX";
        m_Folder = mkdtemp(pattern);
        SetContainerFolder(m_Folder.string());
    }
    void TearDown() override
    {
        // Comes before the removal because it waits for the worker, so no queued job can still
        // write into the folder.
        ResetForTests();
        std::filesystem::remove_all(m_Folder);
    }
    // Holds one field of each kind, with a line break, a zero byte and 0xff, which a plain text
    // format would mangle. It carries no change tag, like a record never saved.
    static Record Sample()
    {
        Record record;
        record.name = "SaveData";
        record.type = "PlayerSave";
        record.fields["version"].text = "1.0, with a comma\nand a line";
        record.fields["data"].isBytes = true;
        record.fields["data"].bytes = {0, 0xff, 'a', '\n'};
        record.fields["picture"].isAsset = true;
        record.fields["picture"].assetPath = "/tmp/a picture.png";
        return record;
    }
    std::filesystem::path m_Folder;
};

// Follows one record from missing, through saved and fetched, to two refused saves, each step
// depending on the one before.
TEST_F(CloudKitTest, ASavedRecordIsOneFileAndFetchesBackWhole)
{
    std::shared_ptr<Database> database = PrivateDatabase();
    ASSERT_NE(database, nullptr);
    std::string error;
    Record missing;
    // Nothing has created the "cloud" folder yet; a missing folder reads as a missing record.
    EXPECT_EQ(database->Fetch("SaveData", missing, error), kUnknownItem);
    ASSERT_EQ(database->Save(Sample(), error), kNoError) << error;
    EXPECT_TRUE(std::filesystem::is_regular_file(m_Folder / "cloud" / "SaveData.record"));
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "cloud" / "SaveData.record.tmp"));
    Record back;
    ASSERT_EQ(database->Fetch("SaveData", back, error), kNoError) << error;
    EXPECT_EQ(back.name, "SaveData");
    EXPECT_EQ(back.type, "PlayerSave");
    EXPECT_EQ(back.fields["version"].text, Sample().fields["version"].text);
    EXPECT_FALSE(back.fields["version"].isBytes);
    EXPECT_EQ(back.fields["data"].bytes, Sample().fields["data"].bytes);
    EXPECT_TRUE(back.fields["data"].isBytes);
    EXPECT_TRUE(back.fields["picture"].isAsset);
    EXPECT_EQ(back.fields["picture"].assetPath, "/tmp/a picture.png");
    // Each save gives the stored copy a new tag; a save must carry the
    // stored one (a new record over it has none).
    EXPECT_EQ(back.changeTag, "1");
    // The sample has no tag while the stored copy has "1".
    EXPECT_EQ(database->Save(Sample(), error), kServerRecordChanged);
    Record saved;
    ASSERT_EQ(database->Save(back, error, &saved), kNoError) << error;
    EXPECT_EQ(saved.changeTag, "2");
    // back still carries "1", but the save above moved the stored copy to "2".
    EXPECT_EQ(database->Save(back, error), kServerRecordChanged);
    EXPECT_NE(error.find("SaveData"), std::string::npos);
}

// Each name breaks one rule of IsValidName, and both operations must refuse it before any path is
// built from it.
TEST_F(CloudKitTest, NamesThatWouldLeaveTheFolderAreRefused)
{
    std::shared_ptr<Database> database = PrivateDatabase();
    std::string error;
    for (const char* name : {"../escape", "", ".hidden", "a/b", "with space"})
    {
        Record record = Sample();
        record.name = name;
        EXPECT_EQ(database->Save(record, error), kInvalidArguments) << name;
        EXPECT_EQ(database->Fetch(name, record, error), kInvalidArguments) << name;
    }
    // A space in a key would split the field's line in the wrong place when read back.
    Record badKey = Sample();
    badKey.fields["two words"].text = "x";
    EXPECT_EQ(database->Save(badKey, error), kInvalidArguments);
    EXPECT_FALSE(std::filesystem::exists(m_Folder.parent_path() / "escape.record"));
}

// Each scripted error is used up by one operation of its own kind: the save does not take the
// fetch's error, though both are queued before it.
TEST_F(CloudKitTest, ScriptedErrorsAndARefusedDatabase)
{
    std::shared_ptr<Database> database = PrivateDatabase();
    std::string error;
    ScriptError(Operation::kSave, kNotAuthenticated);
    ScriptError(Operation::kFetch, kServiceUnavailable);
    EXPECT_EQ(database->Save(Sample(), error), kNotAuthenticated);
    // Succeeds without a tag, which also shows that the failed save before it stored nothing.
    EXPECT_EQ(database->Save(Sample(), error), kNoError);
    Record record;
    EXPECT_EQ(database->Fetch("SaveData", record, error), kServiceUnavailable);
    EXPECT_EQ(database->Fetch("SaveData", record, error), kNoError);
    SetDatabaseRefused(true);
    EXPECT_EQ(PrivateDatabase(), nullptr);
    SetDatabaseRefused(false);
    // The refusal has been lifted, so the null below comes from the empty folder alone.
    SetContainerFolder("");
    EXPECT_EQ(PrivateDatabase(), nullptr);
}

// Feeds the reader texts that each break one rule of the format, then has Fetch meet such a file
// on disk.
TEST_F(CloudKitTest, AnUnreadableRecordFileIsAnErrorAndTakesNothing)
{
    // Its last line is the "version" field, the last key in order. Cutting four characters removes
    // the line break and three digits, which leaves an odd number of digits.
    const std::string valid = WriteRecordText(Sample());
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"another header", "dorod-cloud-record 2\ntype T\n"},
        {"no type", "dorod-cloud-record 1\ntext a 61\n"},
        {"two types", "dorod-cloud-record 1\ntype T\ntype U\n"},
        {"odd digits", "dorod-cloud-record 1\ntype T\ntext a 616\n"},
        {"not digits", "dorod-cloud-record 1\ntype T\nbytes a zz\n"},
        {"capital digits", "dorod-cloud-record 1\ntype T\nbytes a FF\n"},
        {"no value", "dorod-cloud-record 1\ntype T\ntext a\n"},
        {"unknown line", "dorod-cloud-record 1\ntype T\nlink a 61\n"},
        {"two tags", "dorod-cloud-record 1\ntype T\ntag 31\ntag 32\n"},
        {"empty tag", "dorod-cloud-record 1\ntype T\ntag \n"},
        {"cut short", valid.substr(0, valid.size() - 4)},
    };
    for (const auto& c : cases)
    {
        // Filled beforehand, and the reader is given the name "X", so a name still "SaveData"
        // shows that the failed read left the record alone.
        Record record = Sample();
        std::string error;
        EXPECT_FALSE(ReadRecordText(c.text, "X", record, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(record.name, "SaveData") << c.what;
        std::ofstream(m_Folder / "cloud" / "Bad.record", std::ios::binary) << c.text;
    }
    std::filesystem::create_directories(m_Folder / "cloud");
    // A header alone is refused for its missing type. Fetch turns that into kInternalError and
    // puts the file's path in the message.
    std::ofstream(m_Folder / "cloud" / "Bad.record", std::ios::binary) << "dorod-cloud-record 1\n";
    Record record;
    std::string error;
    EXPECT_EQ(PrivateDatabase()->Fetch("Bad", record, error), kInternalError);
    EXPECT_NE(error.find("Bad.record"), std::string::npos);
}
} // namespace
