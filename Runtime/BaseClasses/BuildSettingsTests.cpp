/*
 * Checks the build settings against byte streams assembled by hand, so a mistake in the transfer
 * code cannot cancel itself out in a round trip. Fields holds the values a test varies, Encode
 * lays them out in stream order, and the fixture's Read feeds them to a fresh object and then runs
 * AwakeAfterLoad, which the level names depend on. The getters and lookups are then compared with
 * the seeds and strings that went in. The path helpers are static and need no object, while the
 * closing tests cover the type tree and the version check that ends the process.
 */
#include "Runtime/BaseClasses/BuildSettings.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The streamed layout written out by hand, independently of the transfer
// code: little-endian numbers, strings as a 32-bit length, the bytes and
// padding to 4.
class Bytes
{
public:
    // The low byte goes first: 0x01020304 is stored as 04 03 02 01. Like the other appenders it
    // returns the object, so a layout reads as one chain.
    Bytes& U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    Bytes& Byte(uint8_t value)
    {
        data.push_back(value);
        return *this;
    }
    // Padding is counted from the start of the whole buffer, and a length that is already a
    // multiple of 4 gets none.
    Bytes& Align()
    {
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
    // "tag" takes 8 bytes: four for the length 3, three characters and one zero. An empty string
    // is just its four length bytes.
    Bytes& String(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        data.insert(data.end(), text.begin(), text.end());
        return Align();
    }
    Bytes& Strings(const std::vector<std::string>& texts)
    {
        U32(static_cast<uint32_t>(texts.size()));
        for (const std::string& text : texts)
            String(text);
        return *this;
    }
    // Writes the same sixteen bytes that MakeHash puts in memory for this seed, so a stored hash
    // can be compared with MakeHash of its seed.
    Bytes& Hash(uint8_t seed)
    {
        for (int i = 0; i < 16; ++i)
            Byte(static_cast<uint8_t>(seed + i));
        return *this;
    }
    std::vector<uint8_t> data;
};

// Seed 0 gives 00 01 02 up to 0f, which still differs from the zero hash a failed lookup returns.
Hash128 MakeHash(uint8_t seed)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.hashData.bytes[i] = static_cast<uint8_t>(seed + i);
    return hash;
}

struct Fields
{
    std::vector<std::string> scenes{"Assets/Menu.dorod", "Assets/Levels/Stage1.dorod"};
    std::string version = "2017.2.3f1";
    // {ClassID, hash seed} and {key seed, hash seed}, in stored order.
    std::vector<std::pair<int32_t, uint8_t>> classHashes;
    std::vector<std::pair<uint8_t, uint8_t>> scriptHashes;
};

// The order here must follow the field order the type tree test lists; a field added to the
// settings has to be added in both places.
std::vector<uint8_t> Encode(const Fields& fields)
{
    Bytes bytes;
    // In order: scenes, preloadedPlugins, enabledVRDevices (left empty) and buildTags.
    bytes.Strings(fields.scenes).Strings({"Plugin"}).Strings({}).Strings({"tag"});
    bytes.U32(1).U32(2).U32(3).U32(4);
    // hasShadows .. hasClusterRendering, then padding.
    bytes.Byte(0).Byte(1).Byte(0).Byte(1).Byte(0).Byte(0).Byte(1).Align();
    bytes.String(fields.version);
    // Each class entry is 4 + 16 = 20 bytes and each script entry 32, so neither table needs
    // padding.
    bytes.U32(static_cast<uint32_t>(fields.classHashes.size()));
    for (const auto& entry : fields.classHashes)
        bytes.U32(static_cast<uint32_t>(entry.first)).Hash(entry.second);
    bytes.U32(static_cast<uint32_t>(fields.scriptHashes.size()));
    for (const auto& entry : fields.scriptHashes)
        bytes.Hash(entry.first).Hash(entry.second);
    // The graphics APIs: a count of 2, then the values 16 and 8.
    bytes.U32(2).U32(16).U32(8);
    return bytes.data;
}

class BuildSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClassesForTests();
        m_Settings = static_cast<BuildSettings*>(Object::Produce(TypeOf<BuildSettings>(), TypeOf<BuildSettings>(),
                                                                 kInstanceIDNone, kMemBaseObject,
                                                                 kCreateObjectDefault));
        ASSERT_NE(m_Settings, nullptr);
    }
    void TearDown() override { DestroySingleObject(m_Settings); }

    // The read has to consume exactly the encoded length, so a field of the wrong size fails here
    // even if the values checked later happen to match.
    void Read(const Fields& fields)
    {
        std::vector<uint8_t> bytes = Encode(fields);
        EXPECT_EQ(ReadStreamed(*m_Settings, bytes), bytes.size());
        m_Settings->AwakeAfterLoad(0);
    }

    BuildSettings* m_Settings = nullptr;
};

TEST_F(BuildSettingsTest, DefaultsFromConstruction)
{
    EXPECT_EQ(m_Settings->GetVersion(), "1.6.0");
    EXPECT_TRUE(m_Settings->GetHasShadows() && m_Settings->GetHasSoftShadows() &&
                m_Settings->GetHasLocalLightShadows() && m_Settings->GetEnableDynamicBatching() &&
                m_Settings->GetIsDebugBuild() && m_Settings->GetUsesOnMouseEvents());
    EXPECT_FALSE(m_Settings->GetHasClusterRendering());
    EXPECT_FALSE(m_Settings->GetBuildGUID().IsValid());
    EXPECT_TRUE(m_Settings->GetScenes().empty());
}

TEST_F(BuildSettingsTest, ReadsTheStreamedLayout)
{
    Fields fields;
    // The ClassIDs are out of order as well, and ID 1 is left out so that a lookup of a known
    // class can miss.
    fields.classHashes = {{141, 0x10}, {99999, 0x20}, {4, 0x30}};
    // Stored out of key order: the lookups must still find each one.
    fields.scriptHashes = {{0x90, 0x01}, {0x30, 0x02}, {0x60, 0x03}, {0x00, 0x04}};
    Read(fields);

    ASSERT_EQ(m_Settings->GetScenes().size(), 2u);
    EXPECT_EQ(m_Settings->GetScenes()[1], "Assets/Levels/Stage1.dorod");
    EXPECT_EQ(m_Settings->GetBuildGUID(), GUID(1, 2, 3, 4));
    EXPECT_FALSE(m_Settings->GetHasShadows());
    EXPECT_TRUE(m_Settings->GetHasSoftShadows());
    EXPECT_FALSE(m_Settings->GetUsesOnMouseEvents());
    EXPECT_TRUE(m_Settings->GetHasClusterRendering());
    EXPECT_EQ(m_Settings->GetVersion(), "2017.2.3f1");
    ASSERT_EQ(m_Settings->GetGraphicsAPIs().size(), 2u);
    EXPECT_EQ(m_Settings->GetGraphicsAPIs()[0], 16);
    EXPECT_EQ(m_Settings->GetGraphicsAPIs()[1], 8);

    EXPECT_EQ(m_Settings->GetClassHash(TypeOf<BuildSettings>()), MakeHash(0x10));
    EXPECT_EQ(m_Settings->GetClassHash(FindTypeByClassID(4)), MakeHash(0x30));
    EXPECT_FALSE(m_Settings->GetClassHash(FindTypeByClassID(1)).IsValid());
    EXPECT_FALSE(m_Settings->GetClassHash(nullptr).IsValid());
    for (const auto& entry : fields.scriptHashes)
        EXPECT_EQ(m_Settings->GetScriptHash(MakeHash(entry.first)), MakeHash(entry.second)) << int(entry.first);
    // 0x50 lies between the stored keys 0x30 and 0x60: the search must report a miss and not
    // answer with a neighbour.
    EXPECT_FALSE(m_Settings->GetScriptHash(MakeHash(0x50)).IsValid());

    // The data-file names follow the build index, whatever the scenes' names.
    ASSERT_EQ(m_Settings->GetLevelNames().size(), 2u);
    EXPECT_EQ(m_Settings->GetLevelName(0), "level0");
    EXPECT_EQ(m_Settings->GetLevelName(1), "level1");
    EXPECT_EQ(m_Settings->GetLevelName(2), "");
}

// The script keys are given in ascending order because the settings keep their tables sorted; keys
// stored out of order would be written back in another order and the bytes would differ.
TEST_F(BuildSettingsTest, WritesWhatItRead)
{
    Fields fields;
    fields.classHashes = {{141, 0x10}};
    fields.scriptHashes = {{0x00, 0x04}, {0x30, 0x02}};
    std::vector<uint8_t> bytes = Encode(fields);
    ReadStreamed(*m_Settings, bytes);
    EXPECT_EQ(WriteStreamed(*m_Settings), bytes);
}

TEST_F(BuildSettingsTest, SceneLookups)
{
    Read(Fields());
    struct Case
    {
        const char* argument;
        int expected;
    };
    // An argument without '/' is compared with bare file names, so "Menu.dorod" misses although
    // "MENU" matches. "Levels/Stage" shows that the beginning of a path is not enough.
    const Case cases[] = {
        {"stage1", 1},
        {"Levels/Stage1", 1},
        {"assets/levels/stage1.dorod", 1},
        {"MENU", 0},
        {"Menu.dorod", -1},
        {"Stage2", -1},
        {"Levels/Stage", -1},
        {"", -1},
        {"/", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Settings->GetSceneIndex(core::string(c.argument)), c.expected) << c.argument;
    EXPECT_EQ(m_Settings->GetSceneIndexByName(core::string("Stage1")), 1);

    EXPECT_EQ(m_Settings->GetScenePath(1), "Assets/Levels/Stage1.dorod");
    EXPECT_EQ(m_Settings->GetScenePath(2), "");
    EXPECT_EQ(m_Settings->GetScenePath(-1), "");
}

TEST(BuildSettingsPaths, ShortAndAssetPaths)
{
    struct Case
    {
        const char* input;
        const char* shortPath;
        const char* assetPath;
    };
    // A prefix or extension that is already there keeps its own case, as in "assets/Menu.DOROD".
    // The dot in "My.Scene" belongs to a folder, so nothing is cut off there.
    const Case cases[] = {
        {"Assets/Levels/Main.dorod", "Levels/Main", "Assets/Levels/Main.dorod"},
        {"assets/Menu.DOROD", "Menu", "assets/Menu.DOROD"},
        {"Menu", "Menu", "Assets/Menu.dorod"},
        {"Other/My.Scene/Menu", "Other/My.Scene/Menu", "Assets/Other/My.Scene/Menu.dorod"},
        {"", "", "Assets/.dorod"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(BuildSettings::GetSceneShortPath(core::string(c.input)), c.shortPath) << c.input;
        EXPECT_EQ(BuildSettings::GetSceneAssetPath(core::string(c.input)), c.assetPath) << c.input;
    }
}

TEST_F(BuildSettingsTest, TypeTreeMarksAlignmentAndNamesTheMaps)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    m_Settings->VirtualRedirectTransfer(generator);

    TypeTreeIterator root(&tree, 0);
    EXPECT_EQ(root.GetNode().m_Version, 2);
    std::vector<std::string> names;
    for (TypeTreeIterator child = root.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        names.push_back(child.Name());
        std::string name = child.Name();
        bool aligned = (child.GetNode().m_MetaFlag & kAlignBytesFlag) != 0;
        // The seven one-byte switches need a padding byte after the last of them, and the version
        // text is padded after its characters; the test demands that no other top-level field
        // carries the flag.
        EXPECT_EQ(aligned, name == "hasClusterRendering" || name == "m_Version") << name;
        if (name == "hasShadows")
        {
            EXPECT_STREQ(child.Type(), "bool");
            EXPECT_EQ(child.GetNode().m_ByteSize, 1);
        }
        if (name == "runtimeClassHashes")
        {
            EXPECT_STREQ(child.Type(), "map");
            // Goes from the map to its array node, then past that node's first child to the pair
            // that describes one element.
            TypeTreeIterator pair = child.FirstChild().FirstChild().NextSibling();
            EXPECT_STREQ(pair.Type(), "pair");
            EXPECT_STREQ(pair.FirstChild().Type(), "Type*");
            EXPECT_EQ(pair.FirstChild().GetNode().m_ByteSize, 4);
            EXPECT_STREQ(pair.LastChild().Type(), "Hash128");
            EXPECT_EQ(pair.LastChild().GetNode().m_ByteSize, 16);
        }
    }
    const std::vector<std::string> expected = {
        "scenes",           "preloadedPlugins", "enabledVRDevices",      "buildTags",     "buildGUID",
        "hasShadows",       "hasSoftShadows",   "hasLocalLightShadows",  "enableDynamicBatching",
        "isDebugBuild",     "usesOnMouseEvents", "hasClusterRendering",  "m_Version",     "runtimeClassHashes",
        "scriptHashes",     "m_GraphicsAPIs"};
    EXPECT_EQ(names, expected);
}

// The first text is the oldest version accepted. One object is read three times, so each read must
// also replace what the previous one left.
TEST_F(BuildSettingsTest, AcceptsVersionsFromFiveOn)
{
    const char* accepted[] = {"5.0.0a1", "5.0.0f1", "2017.2.3f1"};
    for (const char* version : accepted)
    {
        Fields fields;
        fields.version = version;
        LogCapture log;
        Read(fields);
        EXPECT_EQ(m_Settings->GetVersion(), version);
        EXPECT_EQ(log.Count(), 0u) << version;
    }
}

TEST_F(BuildSettingsTest, OlderSettingsEndTheProcess)
{
    // In this style the child process runs the test program afresh instead of continuing from a
    // fork, which matters when other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Fields fields;
    fields.version = "4.7.2f1";
    std::vector<uint8_t> bytes = Encode(fields);
    // The death test matches its pattern against the child's stderr, so the log is sent there
    // first. The check runs during the read itself, hence no AwakeAfterLoad.
    EXPECT_EXIT(
        {
            SetConsoleStream(stderr);
            ReadStreamed(*m_Settings, bytes);
        },
        ::testing::ExitedWithCode(1), "Incompatible build settings\\.");
}
} // namespace
