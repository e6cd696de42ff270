#include "Runtime/Serialize/FileCacherRead.h"

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const size_t kBlock = 7168;

// The byte at stream position p of every test file.
uint8_t PatternByte(uint64_t p)
{
    return static_cast<uint8_t>((p * 7 + p / 251) & 0xFF);
}

// A fresh directory with one pattern file of the given length; the file
// system and (optionally) the read manager exist while it lives, as they do
// in the player.
class CacherFixture
{
public:
    CacherFixture(size_t length, bool withManager)
    {
        if (GetFileSystem() == nullptr)
        {
            CreateFileSystem();
            m_MadeFileSystem = true;
        }
        if (withManager && GetAsyncReadManager() == nullptr)
        {
            CreateAsyncReadManager();
            m_MadeManager = true;
        }
        char pattern[] = "/tmp/dorod-cacher-XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        m_Directory = made != nullptr ? made : "/tmp";
        m_Path = m_Directory + "/data.bin";
        std::vector<uint8_t> bytes(length);
        for (size_t i = 0; i < length; ++i)
            bytes[i] = PatternByte(i);
        FILE* file = std::fopen(m_Path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file != nullptr)
        {
            if (length > 0)
            {
                EXPECT_EQ(std::fwrite(bytes.data(), 1, length, file), length);
            }
            std::fclose(file);
        }
    }
    ~CacherFixture()
    {
        std::remove(m_Path.c_str());
        rmdir(m_Directory.c_str());
        if (m_MadeManager)
            DestroyAsyncReadManager();
        if (m_MadeFileSystem)
            DestroyFileSystem();
    }
    const std::string& Path() const { return m_Path; }
    void Truncate(off_t length) { EXPECT_EQ(truncate(m_Path.c_str(), length), 0); }

private:
    std::string m_Directory;
    std::string m_Path;
    bool m_MadeFileSystem = false;
    bool m_MadeManager = false;
};

bool CacherMatchesPattern(const std::vector<uint8_t>& bytes, uint64_t from)
{
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] != PatternByte(from + i))
            return false;
    }
    return true;
}

std::string CorruptMessage(const std::string& path)
{
    return "The file '" + path + "' is corrupted! Remove it and launch dorod again!\n[Position out of bounds!]";
}
} // namespace

// Reads inside a block, across a boundary, of whole blocks and up to the
// object's end, each compared with the file's bytes; with and without the
// read manager and with read-ahead on and off.
TEST(FileCacherRead, ReadsMatchTheFileInEveryConfiguration)
{
    struct Read
    {
        uint64_t position;
        size_t count;
    };
    const Read reads[] = {
        {10, 4},                      // inside the first block
        {kBlock - 4, 10},             // 4 bytes before a block end into the next
        {kBlock, 3 * kBlock + 100},   // 3 whole blocks straight to the destination
        {5 * kBlock - 3, 2 * kBlock}, // a large read from inside a block
        {9 * kBlock - 8, 8},          // ends exactly at the object's end
    };
    const size_t fileLength = 10 * kBlock + 123;
    for (bool withManager : {false, true})
    {
        for (bool readAhead : {false, true})
        {
            CacherFixture fixture(fileLength, withManager);
            LogCapture log;
            FileCacherRead cacher(kMemSerialization, fixture.Path().c_str(), kBlock, readAhead);
            EXPECT_EQ(cacher.GetFileLength(), fileLength);
            EXPECT_EQ(cacher.GetBlockSize(), kBlock);
            for (const Read& r : reads)
            {
                CachedReader reader;
                reader.InitRead(cacher, 0, 9 * kBlock);
                reader.SetAbsolutePosition(r.position);
                std::vector<uint8_t> bytes(r.count);
                reader.Read(bytes.data(), r.count);
                EXPECT_TRUE(CacherMatchesPattern(bytes, r.position))
                    << r.position << " manager " << withManager << " read-ahead " << readAhead;
                EXPECT_EQ(reader.End(), r.position + r.count);
                EXPECT_FALSE(reader.HasOutOfBoundsError());
            }
            // Reading every byte in turn walks each block through the slots.
            CachedReader reader;
            reader.InitRead(cacher, 0, fileLength);
            bool same = true;
            for (uint64_t p = 0; p < fileLength; ++p)
            {
                uint8_t value = 0;
                reader.Read(value);
                same = same && value == PatternByte(p);
            }
            EXPECT_TRUE(same);
            reader.End();
            EXPECT_EQ(log.Count(), 0u);
        }
    }
}

TEST(FileCacherRead, ReadPastTheObjectEndIsRefusedWithZeros)
{
    CacherFixture fixture(3 * kBlock, true);
    FileCacherRead cacher(kMemSerialization, fixture.Path().c_str(), kBlock, false);
    LogCapture log;
    CachedReader reader;
    reader.InitRead(cacher, 100, kBlock);
    std::vector<uint8_t> bytes(kBlock + 1, 0xAA);
    reader.Read(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, std::vector<uint8_t>(kBlock + 1, 0));
    EXPECT_EQ(log.Count(LogType_Error, CorruptMessage(cacher.GetPathName().c_str())), 1u);
}

// A block that cannot be read (the file shrank after it was opened) is
// corruption: the reader logs the message and yields zeros, never the bytes
// the slot buffer held before.
TEST(FileCacherRead, FailedBlockReadIsCorruption)
{
    for (bool withManager : {false, true})
    {
        CacherFixture fixture(4 * kBlock, withManager);
        FileCacherRead cacher(kMemSerialization, fixture.Path().c_str(), kBlock, false);
        {
            // Blocks 0 and 1 fill both slots with real bytes first.
            CachedReader warm;
            warm.InitRead(cacher, 0, 4 * kBlock);
            std::vector<uint8_t> bytes(2 * kBlock);
            warm.Read(bytes.data(), bytes.size());
            EXPECT_TRUE(CacherMatchesPattern(bytes, 0));
            warm.End();
        }
        fixture.Truncate(2 * kBlock + 10);

        LogCapture log;
        CachedReader reader;
        reader.InitRead(cacher, 0, 4 * kBlock);
        reader.SetAbsolutePosition(3 * kBlock + 4);
        uint32_t value = 0xFFFFFFFF;
        reader.Read(value);
        EXPECT_EQ(value, 0u);
        EXPECT_TRUE(reader.HasOutOfBoundsError());
        EXPECT_EQ(log.Count(LogType_Error, CorruptMessage(cacher.GetPathName().c_str())), 1u);

        // The whole-block path too: its direct read comes up short.
        LogCapture directLog;
        CachedReader direct;
        direct.InitRead(cacher, 0, 4 * kBlock);
        std::vector<uint8_t> bytes(4 * kBlock, 0xAA);
        direct.Read(bytes.data(), bytes.size());
        EXPECT_TRUE(direct.HasOutOfBoundsError());
        EXPECT_EQ(directLog.Count(LogType_Error, CorruptMessage(cacher.GetPathName().c_str())), 1u);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 2 * kBlock + 10, bytes.end()),
                  std::vector<uint8_t>(2 * kBlock - 10, 0));

        // Reading through the blocks reports it as well, with zeros.
        std::vector<uint8_t> through(kBlock, 0xAA);
        EXPECT_FALSE(ReadThroughBlocks(cacher, through.data(), 3 * kBlock, kBlock));
        EXPECT_EQ(through, std::vector<uint8_t>(kBlock, 0));
    }
}

TEST(FileCacherRead, DirectReadPastTheEndLogsAndZeroFills)
{
    CacherFixture fixture(1000, true);
    FileCacherRead cacher(kMemSerialization, fixture.Path().c_str(), kBlock, false);
    LogCapture log;
    std::vector<uint8_t> bytes(100, 0xAA);
    cacher.DirectRead(bytes.data(), 950, bytes.size());
    EXPECT_FALSE(cacher.LastDirectReadSucceeded());
    EXPECT_EQ(log.Count(LogType_Error, "m_FileSize - position < size"), 1u);
    EXPECT_TRUE(CacherMatchesPattern(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 50), 950));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 50, bytes.end()), std::vector<uint8_t>(50, 0));
    cacher.DirectRead(bytes.data(), 0, 10);
    EXPECT_TRUE(cacher.LastDirectReadSucceeded());
    EXPECT_TRUE(CacherMatchesPattern(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10), 0));
}

TEST(FileCacherRead, MissingFileHasNoBytesAndNoAddress)
{
    CacherFixture fixture(0, false);
    LogCapture log;
    FileCacherRead cacher(kMemSerialization, (fixture.Path() + ".missing").c_str(), kBlock, true);
    EXPECT_EQ(cacher.GetFileLength(), 0u);
    EXPECT_EQ(cacher.FindOrLoadBlock(0), -1);
    EXPECT_EQ(cacher.GetAddressOfMemory(), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "GetAddressOfMemory called on CacheReaderBase which does not support it"), 1u);
    CachedReader reader;
    reader.InitRead(cacher, 0, 16);
    uint32_t value = 5;
    reader.Read(value);
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(reader.HasOutOfBoundsError());
}

// The slots: with both free a block goes into the second; with read-ahead
// the next block is already on its way into the first when the cursor
// asks for it, and the block before stays in the second.
TEST(FileCacherRead, ReadAheadFillsTheOtherSlot)
{
    for (bool readAhead : {false, true})
    {
        CacherFixture fixture(4 * kBlock, true);
        FileCacherRead cacher(kMemSerialization, fixture.Path().c_str(), kBlock, readAhead);
        uint8_t* start = nullptr;
        uint8_t* end = nullptr;
        cacher.LockBlock(0, &start, &end);
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(end - start, static_cast<ptrdiff_t>(kBlock));
        cacher.UnlockBlock(0);
        EXPECT_EQ(cacher.FindOrLoadBlock(0), 1) << readAhead;
        EXPECT_EQ(cacher.FindOrLoadBlock(1), readAhead ? 0 : 1) << readAhead;
        // Still there with read-ahead; without, read back into the second
        // slot, which block 1 had taken.
        EXPECT_EQ(cacher.FindOrLoadBlock(0), 1) << readAhead;
        cacher.LockBlock(1, &start, &end);
        ASSERT_NE(start, nullptr);
        EXPECT_TRUE(CacherMatchesPattern(std::vector<uint8_t>(start, end), kBlock)) << readAhead;
        cacher.UnlockBlock(1);
    }
}
