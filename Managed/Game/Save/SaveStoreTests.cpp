// The save file store with the cipher on: the envelope's forms, the key, and
// files written and read back in a folder of the test's own.
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/SaveEnvelope.h"
#include "Managed/Game/Gameplay/SaveFile.h"
#include "Managed/Game/Gameplay/SaveSerializer.h"
#include "Managed/Game/Save/SaveCipher.h"
#include "Managed/Game/Save/SaveTask.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Runtime/Testing/LogCapture.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include "Managed/DorodEngine/JsonUtility.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Runtime/Files/DataPaths.h"
#include "Runtime/Mono/Serialization/JSONFieldTransfer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace SpaceShooter
{
// The save task's listener in the tests: counts its calls, keeps the root.
VO_MANAGED_CLASS(SaveTaskListener, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, calls),
    FIELD(Public, SaveRoot_o*, root),
    METHOD(Public, void, Done, (SaveRoot_o * saved)));
// Bound by the name "Done" and its one parameter when the tests make the delegate, so a new name
// or signature has to be carried over there.
void SaveTaskListener_o::Done(SaveRoot_o* saved)
{
    ++calls;
    root = saved;
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::SaveTaskListener_o);

namespace
{
using namespace SpaceShooter;
using votesting::Utf8;

// Each test gets a new folder and a configuration with a cipher key. Both are set as process-wide
// state, which is how the serializer and the save file find them without being passed anything, so
// TearDown has to take both back.
class SaveStoreTest : public gametest::GameTest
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
        // An array, not a pointer to a literal: mkdtemp writes the folder's real name over the
        // X's. The name is copied to the member because the array ends with this method.
        char pattern[] = "/tmp/savestore-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        SetPersistentDataPathOverride(core::string(folder.c_str()));
        // The key comes from the configuration, as the sample's does.
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        // The key test compares BuildKey with this same text, and the OpenSSL sample was
        // enciphered with it. A change here has to be made in both places.
        config->saveCipherKey = VO_LITERAL("899b1f83bf6ace66e45762115fc71ee1");
        GameConfig_o::vo_GetStatics()->s_Instance = config;
    }
    void TearDown() override
    {
        // The error notice looks for the HUD through the director's
        // singleton, which makes a director.
        if (Singleton<GameDirector_o>::get_Exists())
            DorodEngine::Object_o::DestroyImmediate(Singleton<GameDirector_o>::get_Instance()->get_gameObject());
        Singleton<GameDirector_o>::ResetForTests();
        // The path override is lifted before the folder is removed, so it never points at a folder
        // that is gone.
        SetPersistentDataPathOverride(core::string());
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        std::filesystem::remove_all(folder);
        GameTest::TearDown();
    }
    // Reads the bytes as they are on disk. A file that is missing gives an empty text rather than
    // an error, so the content check in the test is what fails.
    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(std::filesystem::path(folder) / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string folder;
};

TEST_F(SaveStoreTest, EnvelopeIsCompactWhenEnciphered)
{
    SaveRoot_o* root = SaveRoot_o::CreateDefault();
    root->play->startCount = 7;
    // The compact form, as this is the text that gets enciphered; the indented form would not
    // match below.
    std::string payload = Utf8(DorodEngine::JsonUtility_o::ToJson(root, false));

    vo::Vo2ZozString* plain = nullptr;
    ASSERT_TRUE(SaveSerializer_o::Serialize(root, false, &plain));
    std::string plainText = Utf8(plain);
    // In the clear the envelope is indented for reading, and the payload is still a JSON text
    // inside a JSON string, hence the escaped quotes.
    EXPECT_EQ(plainText.find("{\n    \"encrypted\": false,\n    \"version\": "), 0u) << plainText;
    EXPECT_NE(plainText.find("\"payload\": \"{\\\"settings\\\":{"), std::string::npos) << plainText;

    vo::Vo2ZozString* sealed = nullptr;
    ASSERT_TRUE(SaveSerializer_o::Serialize(root, true, &sealed));
    std::string sealedText = Utf8(sealed);
    EXPECT_EQ(sealedText.find("{\"encrypted\":true,\"version\":"), 0u) << sealedText;
    EXPECT_EQ(sealedText.find('\n'), std::string::npos);
    EXPECT_EQ(sealedText.find("startCount"), std::string::npos);
    // The payload is the cipher text of the compact root JSON.
    auto* envelope = vo::New<SaveEnvelope_o>();
    DorodEngine::JsonUtility_o::FromJsonOverwrite(sealed, envelope);
    EXPECT_EQ(Utf8(SaveSerializer_o::Decrypt(envelope->payload)), payload);
    auto* cipher = vo::New<SaveCipher_o>(SaveSerializer_o::BuildKey());
    EXPECT_EQ(Utf8(cipher->DecryptText(envelope->payload)), payload);
    // The payload is hexadecimal: 16 digits for the 8-byte vector, then two digits for each byte
    // of the text filled up to whole blocks of 8. A text of 20 bytes fills 24 and gives 16 + 48 =
    // 64 digits; a text of exactly 24 gives 64 too, as no extra block is added.
    EXPECT_EQ(envelope->payload->length, 16 + 2 * ((static_cast<int32_t>(payload.size()) + 7) / 8 * 8));

    // Starts as true, so the false expected below has to come from Parse.
    bool failed = true;
    EXPECT_EQ(SaveSerializer_o::Parse(sealed, &failed)->play->startCount, 7);
    EXPECT_FALSE(failed);

    // The key: 32 hexadecimal digits, the same on every call.
    std::string key = Utf8(SaveSerializer_o::BuildKey());
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(Utf8(SaveSerializer_o::BuildKey()), key);
}

TEST_F(SaveStoreTest, TheKeyIsTheConfigurationsAndWithoutItSavesAreWrittenInTheClear)
{
    SaveRoot_o* root = SaveRoot_o::CreateDefault();
    root->play->startCount = 5;
    vo::Vo2ZozString* sealed = nullptr;
    // Enciphered while the key is still there; the end of the test reads it again without one.
    ASSERT_TRUE(SaveSerializer_o::Serialize(root, true, &sealed));
    EXPECT_EQ(Utf8(SaveSerializer_o::BuildKey()), "899b1f83bf6ace66e45762115fc71ee1");

    GameConfig_o* config = GameConfig_o::get_Instance();
    // A key must be 32 hexadecimal digits. The second has 31, and the third has the right length
    // but ends in a letter that is no such digit. The answer is null, not a shortened or padded
    // key.
    for (const char* bad : {"", "899b1f83bf6ace66e45762115fc71ee", "899b1f83bf6ace66e45762115fc71eeg"})
    {
        config->saveCipherKey = vo::StringNew(bad);
        EXPECT_EQ(SaveSerializer_o::BuildKey(), nullptr) << bad;
    }
    config->saveCipherKey = nullptr;
    LogCapture log;
    vo::Vo2ZozString* clear = nullptr;
    // Encipherment is asked for, but without a key the save is still written, and its envelope
    // says "encrypted": false, so Parse can read it back without a key.
    ASSERT_TRUE(SaveSerializer_o::Serialize(root, true, &clear));
    EXPECT_EQ(Utf8(clear).find("\"encrypted\": false"), Utf8(clear).find("\"encrypted\""));
    EXPECT_NE(Utf8(clear).find("startCount"), std::string::npos);
    // Written a second time only to count the warnings: two saves may give one at most. None
    // passes as well, so the test does not depend on whether the warning was given earlier.
    ASSERT_TRUE(SaveSerializer_o::Serialize(root, true, &clear));
    size_t warnings = 0;
    for (const CapturedLogEntry& entry : log.Entries())
        warnings += entry.message.find("saves are written unenciphered") != std::string::npos;
    EXPECT_LE(warnings, 1u);
    bool failed = false;
    EXPECT_EQ(SaveSerializer_o::Parse(clear, &failed)->play->startCount, 5);
    EXPECT_FALSE(failed);
    // An enciphered save does not read without the key (and loses nothing:
    // the caller keeps the file aside).
    EXPECT_EQ(SaveSerializer_o::Parse(sealed, &failed)->play->startCount, 0);
    EXPECT_TRUE(failed);
}

TEST_F(SaveStoreTest, DamagedCipherTextReadsAsAFailedDefault)
{
    // Too short for the vector; hexadecimal that deciphers to noise.
    for (const char* payload : {"abc", "00112233445566778899aabbccddeeff"})
    {
        SCOPED_TRACE(payload);
        std::ostringstream text;
        text << R"({"encrypted":true,"format":"save-v2","payload":")" << payload << "\"}";
        // Set back to false for each payload, so the true has to come from this Parse.
        bool failed = false;
        SaveRoot_o* root = SaveSerializer_o::Parse(vo::StringNew(text.str().c_str()), &failed);
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(failed);
        EXPECT_EQ(root->play->startCount, 0);
    }
}

TEST_F(SaveStoreTest, FileRoundTripsEncipheredInThePersistentFolder)
{
    SaveFile_o* file = vo::New<SaveFile_o>();
    EXPECT_TRUE(file->store->encrypted);
    // Nothing is in the new folder yet: Load returns false and leaves state 2, where a load that
    // succeeds leaves 1. The caller supplies the data itself before saving.
    EXPECT_FALSE(file->Load());
    EXPECT_EQ(file->state, 2);
    file->data = SaveRoot_o::CreateDefault();
    file->data->play->startCount = 3;
    file->data->scores->AddEntry(40, 1, -1, VO_LITERAL("01/02/2020 10:00:00"));
    file->Save();
    std::string written = ReadFile("savedata.json");
    EXPECT_EQ(written.find("{\"encrypted\":true,"), 0u) << written;

    // A second object, so the values come from the file and not from memory.
    SaveFile_o* again = vo::New<SaveFile_o>();
    ASSERT_TRUE(again->Load());
    EXPECT_EQ(again->state, 1);
    EXPECT_EQ(again->data->play->startCount, 3);
    EXPECT_EQ(again->data->scores->get_TopScore(), 40);
    // Each save draws a new vector: the same data, another text.
    again->Save();
    EXPECT_NE(ReadFile("savedata.json"), written);

    // The alternative store: a file of its own, enciphered as well.
    GameConfig_o::get_Instance()->altSaveStore = true;
    SaveFile_o* alternative = vo::New<SaveFile_o>();
    GameConfig_o::get_Instance()->altSaveStore = false;
    EXPECT_EQ(alternative->store->klass, AltJsonStore_o::vo_Class());
    EXPECT_TRUE(alternative->store->encrypted);
    // False although savedata.json exists by now: the alternative store looks only at its own
    // file.
    EXPECT_FALSE(alternative->Load());
    alternative->data = SaveRoot_o::CreateDefault();
    alternative->Save();
    EXPECT_EQ(ReadFile("savedata-alt.json").find("{\"encrypted\":true,"), 0u);
}

// A save whose payload OpenSSL enciphered (Blowfish CBC, the game's key, a
// fixed vector, zero padding) reads back.
TEST_F(SaveStoreTest, ReadsASaveEncipheredByOpenssl)
{
    std::ostringstream path;
    path << DOROD_GAME_SAVE_CORPUS << "/enciphered.json";
    std::ifstream in(path.str(), std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    bool failed = true;
    // This text was not made by the code under test, so it catches a change in the cipher, the
    // vector's place or the padding that writing and reading would share and so hide in a round
    // trip.
    SaveRoot_o* root = SaveSerializer_o::Parse(vo::StringNew(text.str().c_str()), &failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(root->play->startCount, 2);
    EXPECT_EQ(root->play->GetLevelCount(1), 2);
    EXPECT_EQ(root->scores->get_TopScore(), 10);
    EXPECT_EQ(root->dated->countB, 4);
}

TEST_F(SaveStoreTest, SaveTaskWritesThenCallsBackOnce)
{
    SaveRoot_o* root = SaveRoot_o::CreateDefault();
    root->play->startCount = 5;
    auto* listener = vo::New<SaveTaskListener_o>();
    auto* task = vo::New<SaveTask_o>();
    // The write and the callback are both over when Start returns, so the checks can follow
    // without waiting. The listener gets the same root object that was handed in.
    task->Start(root, SaveTaskDone_o::New(listener, vo::ClassGetMethod(SaveTaskListener_o::vo_Class(), "Done", 1)));
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(listener->root, root);
    EXPECT_EQ(task->file->state, 1);
    SaveFile_o* read = vo::New<SaveFile_o>();
    ASSERT_TRUE(read->Load());
    EXPECT_EQ(read->data->play->startCount, 5);
    // Without data nothing is written, and the callback still runs.
    std::filesystem::remove(std::filesystem::path(folder) / "savedata.json");
    auto* empty = vo::New<SaveTask_o>();
    empty->Start(nullptr, SaveTaskDone_o::New(listener, vo::ClassGetMethod(SaveTaskListener_o::vo_Class(), "Done", 1)));
    // The listener is shared by both tasks, so 2 means one call from each. Its root is now null,
    // as that is what the second task was given.
    EXPECT_EQ(listener->calls, 2);
    EXPECT_EQ(listener->root, nullptr);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / "savedata.json"));
}
} // namespace
