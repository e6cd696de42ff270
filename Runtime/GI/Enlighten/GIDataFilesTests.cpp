// GI data files: names and folders, the archive fallback and its message,
// the stream's block cache, direct reads, truncated files and ReadAll over
// real files, and the chart index map's loader against hand-written files,
// hostile ones among them (counts beyond the file, negative products, short
// values).
#include "Runtime/GI/Enlighten/GIDataFiles.h"

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntryData.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/GI/Enlighten/DorodGeoStream.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"
#include "Platform/RealtimeGI/GeoMemory.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/StringFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Byte 0 is 0x0a and bytes 1 to 15 are 0x11 to 0x1f. The small first byte makes the hex text begin
// with "0a", so a folder name that lost its leading zero would show.
Hash128 GIDataTestHash()
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.hashData.bytes[i] = uint8_t(i == 0 ? 0x0a : 0x10 + i);
    return hash;
}

// The i / 251 term keeps the pattern from repeating every 256 bytes. Bytes 4096 apart differ by 16
// or 17, so data served from the wrong block cannot pass for the right one.
std::string GIDataTestBytes(size_t count)
{
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// Packs the values as raw 4-byte integers in the host's own byte order, with no padding between
// them.
std::string GIDataTestInts(std::initializer_list<int32_t> values)
{
    std::string bytes;
    for (int32_t v : values)
        bytes.append(reinterpret_cast<const char*>(&v), 4);
    return bytes;
}

TEST(GIDataFiles, NamesFoldersAndSuffixes)
{
    const Hash128 hash = GIDataTestHash();
    const core::string hex = Hash128ToString(hash);
    ASSERT_EQ(hex.substr(0, 2), core::string("0a"));
    EXPECT_EQ(MakeGIDataRelativePath(hash, "iws.neo"), "0a/" + hex + ".iws.neo");
    EXPECT_EQ(MakeGIDataRelativePath(hash, "vis"), "0a/" + hex + ".vis");
    // Only -1 and 5 share a suffix. Numbers without a suffix of their own, negative ones such as
    // -2 included, give "nil" rather than a null pointer, so the result can be compared as a
    // string.
    const struct
    {
        int32_t platform;
        const char* suffix;
    } suffixes[] = {{-1, "neo"}, {0, "ref"}, {1, "sse"}, {2, "nil"}, {4, "nil"}, {5, "neo"}, {6, "nil"}, {-2, "nil"}};
    for (const auto& s : suffixes)
        EXPECT_STREQ(GIDataPlatformSuffix(s.platform), s.suffix) << s.platform;
}

TEST(GIDataFiles, AnArchiveFolderFallsBackToLightmapsBesideTheScene)
{
    // The file system is one for the whole process, so it is created only when no earlier test has
    // done so.
    if (GetFileSystem() == nullptr)
        CreateFileSystem();
    const core::string relative = MakeGIDataRelativePath(GIDataTestHash(), "ecm");
    {
        LogCapture log;
        FileAccessor accessor;
        // The fallback replaces the last two folders: archive:/CAB-scene/GI/Level becomes
        // archive:/CAB-scene/Lightmaps. Neither place has the file, yet exactly one message is
        // expected, and it names the fallback path.
        EXPECT_FALSE(OpenGIDataFile(accessor, "archive:/CAB-scene/GI/Level", relative, 0));
        ASSERT_EQ(log.Count(), 1u);
        const std::string message = log.Entries()[0].message;
        EXPECT_NE(message.find("Failed opening GI file at relative path: '" + std::string(relative.c_str()) + "'"),
                  std::string::npos);
        EXPECT_NE(message.find("archive:/CAB-scene/Lightmaps/" + std::string(relative.c_str())), std::string::npos)
            << message;
    }
    TemporaryDirectory temp;
    // Nothing is created under this folder, so the open fails on a real path outside any archive.
    const core::string folder = (temp / "GI/Level").c_str();
    {
        LogCapture log;
        FileAccessor accessor;
        EXPECT_FALSE(OpenGIDataFile(accessor, folder, relative, 0));
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message.find("Lightmaps"), std::string::npos) << "no fallback outside archives";
        EXPECT_NE(log.Entries()[0].message.find(std::string(folder.c_str()) + "/" + relative.c_str()),
                  std::string::npos);
    }
    // The same failing open with kGIDataQuiet still answers false; the flag takes away only the
    // message.
    LogCapture quiet;
    FileAccessor accessor;
    EXPECT_FALSE(OpenGIDataFile(accessor, folder, relative, kGIDataQuiet));
    EXPECT_EQ(quiet.Count(), 0u);
}

// Gives each test a real file read through a DorodGeoStream. Members are destroyed in reverse
// order, so the stream goes before the accessor it was built on, and the accessor before the
// directory that holds its file.
class GIDataStreamTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
    }
    // May be called more than once in a test: the accessor is opened on the new file first, then a
    // new stream replaces the old one, so no block cached from the earlier file is carried over.
    void Open(const std::string& name, const std::string& contents)
    {
        m_Path = m_Temp / name;
        ASSERT_TRUE(WriteTestFile(m_Path, contents));
        FileEntryData entry(m_Path.c_str());
        ASSERT_TRUE(m_Accessor.Open(entry, kFilePermissionRead));
        m_Stream = std::make_unique<DorodGeoStream>(m_Accessor);
    }
    TemporaryDirectory m_Temp;
    std::string m_Path;
    FileAccessor m_Accessor;
    std::unique_ptr<DorodGeoStream> m_Stream;
};

TEST_F(GIDataStreamTest, SmallReadsComeFromTheAlignedBlockAndOthersFromTheFile)
{
    const std::string bytes = GIDataTestBytes(10000);
    Open("data", bytes);
    char first[4];
    // Read takes an item size and an item count and answers whole items, as fread does: one item
    // of 4 bytes gives 1 here, four items of 1 byte give 4 further down. This first small read is
    // what fills the block at offset 0.
    ASSERT_EQ(m_Stream->Read(first, 4, 1), 1u);
    EXPECT_EQ(std::string(first, 4), bytes.substr(0, 4));
    // The file changes under the stream: what the block at offset 0 holds
    // is still served, what bypasses it is read anew.
    std::string changed = bytes;
    // The changed range covers both reads below, bytes 4092 to 4095 and 4090 to 4099. The old
    // bytes at 4092 onwards are 0xF4, 0xFB, 0x02 and 0x09, none of them 'x', so old and new data
    // cannot be confused.
    for (size_t i = 4080; i < 4110; ++i)
        changed[i] = 'x';
    ASSERT_TRUE(WriteTestFile(m_Path, changed));
    char cached[4];
    ASSERT_TRUE(m_Stream->Seek(4092));
    ASSERT_EQ(m_Stream->Read(cached, 1, 4), 4u);
    EXPECT_EQ(std::string(cached, 4), bytes.substr(4092, 4)) << "from the block at 0";
    char direct[10];
    // Bytes 4090 to 4099 cross offset 4096, so the block at 0 cannot supply them all. Even the
    // first six must come from the file, not from the stale block.
    ASSERT_TRUE(m_Stream->Seek(4090));
    ASSERT_EQ(m_Stream->Read(direct, 10, 1), 1u);
    EXPECT_EQ(std::string(direct, 10), changed.substr(4090, 10)) << "straight from the file";
    EXPECT_EQ(m_Stream->Tell(), 4100u);
    EXPECT_FALSE(m_Stream->IsEof()) << "far from the end";
    EXPECT_TRUE(m_Stream->IsOk());
}

TEST_F(GIDataStreamTest, ReadAllGivesTheWholeFileAndAReadAcrossTheEndFails)
{
    const std::string bytes = GIDataTestBytes(10000);
    Open("all", bytes);
    std::vector<uint8_t> all;
    EXPECT_TRUE(m_Stream->ReadAll(all));
    EXPECT_TRUE(m_Stream->IsEof());
    ASSERT_EQ(all.size(), bytes.size());
    EXPECT_EQ(std::memcmp(all.data(), bytes.data(), bytes.size()), 0);

    Open("short", bytes.substr(0, 100));
    char buffer[20];
    // Ten bytes are left after offset 90. One item of 20 does not fit, so no whole item is counted
    // and the stream stops being ok.
    ASSERT_TRUE(m_Stream->Seek(90));
    EXPECT_EQ(m_Stream->Read(buffer, 20, 1), 0u);
    EXPECT_FALSE(m_Stream->IsOk());
}

TEST_F(GIDataStreamTest, ChartIndexMapsFromHandWrittenFiles)
{
    const Hash128 hash = GIDataTestHash();
    const core::string folder = (m_Temp / "GI/Level").c_str();
    const std::string file = std::string(folder.c_str()) + "/" + MakeGIDataRelativePath(hash, "ecm").c_str();
    struct EcmCase
    {
        const char* name;
        std::string bytes;
        bool ok;
        int32_t width, height;
        std::vector<int32_t> values;
    };
    // A file is width, height, then width * height values, all 4-byte integers. A product of zero
    // or less is valid and has no values; -2 * 3 keeps both sizes and ignores the integers after
    // them. 0x7FFFFFFF squared wraps to 1 in 32 bits, and that file holds exactly one value, so a
    // product taken in 32 bits would wrongly load it.
    const EcmCase cases[] = {
        {"two by two", GIDataTestInts({2, 2, 5, 6, 7, 8}), true, 2, 2, {5, 6, 7, 8}},
        {"width 0", GIDataTestInts({0, 9}), true, 0, 9, {}},
        {"negative product", GIDataTestInts({-2, 3, 1, 1}), true, -2, 3, {}},
        {"three values promised, two given", GIDataTestInts({3, 1, 1, 2}), false, 0, 0, {}},
        {"a count far beyond the file", GIDataTestInts({0x7FFFFFFF, 0x7FFFFFFF, 1}), false, 0, 0, {}},
        {"no height", GIDataTestInts({2}), false, 0, 0, {}},
        {"empty", std::string(), false, 0, 0, {}},
    };
    // The sub-folder 0a comes from the hash's first byte. It is made once, and each case then
    // overwrites the same file in it.
    ASSERT_EQ(system(("mkdir -p '" + std::string(folder.c_str()) + "/0a'").c_str()), 0);
    for (const EcmCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteTestFile(file, c.bytes));
        // A non-null marker that is never dereferenced: finding null after a failed load proves
        // that the loader wrote the pointer itself.
        ChartIndexMap* map = reinterpret_cast<ChartIndexMap*>(uintptr_t(1));
        {
            // The inner scope ends this capture before the quiet load below starts its own, so
            // each count covers one load.
            LogCapture log;
            EXPECT_EQ(LoadChartIndexMap(&map, folder, hash, -1, 0), c.ok);
            EXPECT_EQ(log.Count(), c.ok ? 0u : 1u);
            if (!c.ok && log.Count() == 1)
            {
                EXPECT_EQ(log.Entries()[0].message,
                          "Failed reading from: '" + std::string(MakeGIDataRelativePath(hash, "ecm").c_str()) + "'.\n");
            }
        }
        if (!c.ok)
        {
            EXPECT_EQ(map, nullptr);
            ChartIndexMap* quiet = nullptr;
            LogCapture log;
            // With kGIDataQuiet a true result does not promise a map, so a caller has to test the
            // pointer as well.
            EXPECT_TRUE(LoadChartIndexMap(&quiet, folder, hash, -1, kGIDataQuiet)) << "quiet: true with null";
            EXPECT_EQ(quiet, nullptr);
            EXPECT_EQ(log.Count(), 0u);
            continue;
        }
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->width, c.width);
        EXPECT_EQ(map->height, c.height);
        if (c.values.empty())
            EXPECT_EQ(map->values, nullptr);
        else
            for (size_t i = 0; i < c.values.size(); ++i)
                EXPECT_EQ(map->values[i], c.values[i]);
        // A loaded map belongs to the caller and is given back through its own Destroy before the
        // next case.
        ChartIndexMap::Destroy(map);
    }
    // No file: false, out untouched.
    ASSERT_EQ(std::remove(file.c_str()), 0);
    // A missing file differs from a broken one: the broken ones above set the pointer to null,
    // while here the marker must survive.
    ChartIndexMap* untouched = reinterpret_cast<ChartIndexMap*>(uintptr_t(1));
    LogCapture log;
    EXPECT_FALSE(LoadChartIndexMap(&untouched, folder, hash, -1, 0));
    EXPECT_EQ(untouched, reinterpret_cast<ChartIndexMap*>(uintptr_t(1)));
}
TEST_F(GIDataStreamTest, ProbePositionsFromHandWrittenFilesGiveTheKitsMemoryBack)
{
    const Hash128 hash = GIDataTestHash();
    const core::string folder = (m_Temp / "GI/Level").c_str();
    const std::string file = std::string(folder.c_str()) + "/" + MakeGIDataRelativePath(hash, "pos").c_str();
    ASSERT_EQ(system(("mkdir -p '" + std::string(folder.c_str()) + "/0a'").c_str()), 0);
    // Installed before the first load, so that what the loader takes from the kit and what Destroy
    // gives back pass through the same counter.
    Geo::AnsiAllocator counting;
    Geo::SetMemoryAllocator(&counting);
    auto floats = [](std::initializer_list<float> values) {
        std::string bytes;
        for (float v : values)
            bytes.append(reinterpret_cast<const char*>(&v), 4);
        return bytes;
    };
    // Two records of four floats each. The second starts at the fifth float, so its y is 5, the
    // value checked below.
    const std::string two = floats({1, 2, 3, 0, 4, 5, 6, 0});
    struct PosCase
    {
        const char* name;
        std::string bytes;
        bool ok;
        size_t count;
    };
    // Three records need 48 bytes and only 32 follow the count. A count of -1 must fail rather
    // than pass as empty, and "ab" is too short to hold the 4-byte count.
    const PosCase cases[] = {
        {"two probes", GIDataTestInts({2}) + two, true, 2},
        {"none", GIDataTestInts({0}), true, 0},
        {"three promised, two given", GIDataTestInts({3}) + two, false, 0},
        {"a count beyond the file", GIDataTestInts({-1}) + two, false, 0},
        {"no count", std::string("ab"), false, 0},
    };
    for (const PosCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteTestFile(file, c.bytes));
        ProbeSetPositions* positions = nullptr;
        LogCapture log;
        EXPECT_EQ(LoadProbeSetPositions(&positions, folder, hash, -1, 0), c.ok);
        EXPECT_EQ(log.Count(), c.ok ? 0u : 1u);
        if (c.ok)
        {
            ASSERT_NE(positions, nullptr);
            ASSERT_EQ(positions->positions.size(), c.count);
            if (c.count == 2)
            {
                EXPECT_EQ(positions->positions[1].y, 5.0f);
            }
            EXPECT_EQ(counting.GetLiveAllocations(), 1) << "the record in the kit's memory";
            ProbeSetPositions::Destroy(positions);
        }
        else
            EXPECT_EQ(positions, nullptr);
        // Checked after good and bad files alike: a failed load must itself free whatever it had
        // taken, since the caller gets no pointer to destroy.
        EXPECT_EQ(counting.GetLiveBytes(), 0);
    }
    // The counter lives on this test's stack, so the kit must let go of it before the function
    // returns.
    Geo::SetMemoryAllocator(nullptr);
}
} // namespace
