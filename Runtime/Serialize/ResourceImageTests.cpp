/*
 * Tests the image against real files in a temporary directory. The fixture writes a known pattern
 * and keeps a copy in bytes; each test then loads the file by path and compares contents, range
 * answers and the number of log messages. The fixture has to outlive the use of its path, since
 * its destructor deletes the file and the directory.
 */
#include "Runtime/Serialize/ResourceImage.h"

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A pattern file of the given length in a fresh directory, with the file
// system in place.
class ImageFixture
{
public:
    explicit ImageFixture(size_t length)
    {
        // A file system that already exists is used and left in place; the flag makes the
        // destructor destroy only one created here.
        if (GetFileSystem() == nullptr)
        {
            CreateFileSystem();
            m_MadeFileSystem = true;
        }
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char pattern[] = "/tmp/dorod-image-XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        m_Directory = made != nullptr ? made : "/tmp";
        m_Path = m_Directory + "/level0.resS";
        bytes.resize(length);
        // As 13 is odd, the pattern repeats only after 256 bytes, so a read that is off by a few
        // bytes shows up. Byte 20 is 261 cut to 8 bits, which is 5.
        for (size_t i = 0; i < length; ++i)
            bytes[i] = static_cast<uint8_t>(i * 13 + 1);
        FILE* file = std::fopen(m_Path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file != nullptr)
        {
            if (!bytes.empty())
            {
                EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
            }
            std::fclose(file);
        }
    }
    ~ImageFixture()
    {
        // The file goes first because rmdir removes only an empty directory.
        std::remove(m_Path.c_str());
        rmdir(m_Directory.c_str());
        if (m_MadeFileSystem)
            DestroyFileSystem();
    }
    const std::string& Path() const { return m_Path; }
    std::vector<uint8_t> bytes;

private:
    std::string m_Directory;
    std::string m_Path;
    bool m_MadeFileSystem = false;
};
} // namespace

TEST(ResourceImage, HoldsTheWholeFileAndRefusesRangesOutsideIt)
{
    ImageFixture fixture(5000);
    LogCapture log;
    ResourceImage image(fixture.Path().c_str());
    EXPECT_TRUE(image.IsLoaded());
    ASSERT_EQ(image.GetSize(), 5000u);
    EXPECT_EQ(std::vector<uint8_t>(image.GetData(), image.GetData() + 5000), fixture.bytes);

    struct Case
    {
        uint64_t offset;
        uint64_t size;
        bool inside;
    };
    // In the last row 16 + (UINT64_MAX - 8) wraps to 7, which a plain offset + size test would
    // accept. {5000, 0} is the empty range at the very end and still counts as inside.
    const Case cases[] = {
        {0, 5000, true}, {4990, 10, true}, {5000, 0, true}, {4990, 11, false}, {5001, 0, false},
        // A size that wraps the end around must not pass.
        {16, UINT64_MAX - 8, false},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> out(c.inside ? static_cast<size_t>(c.size) : 4, 0xAA);
        EXPECT_EQ(image.Read(c.offset, c.size, out.data()), c.inside) << c.offset << "+" << c.size;
        EXPECT_EQ(image.GetRange(c.offset, c.size) != nullptr, c.inside) << c.offset << "+" << c.size;
        if (c.inside && c.size > 0)
        {
            EXPECT_EQ(out, std::vector<uint8_t>(fixture.bytes.begin() + c.offset,
                                                fixture.bytes.begin() + c.offset + c.size));
        }
        if (!c.inside)
        {
            EXPECT_EQ(out, std::vector<uint8_t>(4, 0xAA));
        }
    }
    EXPECT_EQ(log.Count(), 0u);
}

TEST(ResourceImage, MissingOrEmptyFileHoldsNothing)
{
    ImageFixture fixture(0);
    LogCapture log;
    ResourceImage empty(fixture.Path().c_str());
    EXPECT_TRUE(empty.IsLoaded());
    EXPECT_EQ(empty.GetSize(), 0u);
    ResourceImage missing((fixture.Path() + ".gone").c_str());
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(missing.GetSize(), 0u);
    EXPECT_EQ(missing.GetData(), nullptr);
    uint8_t byte = 0;
    EXPECT_FALSE(missing.Read(0, 1, &byte));
    // Neither load logs: the missing file returns before the length check, and the empty one reads
    // 0 of 0 bytes.
    EXPECT_EQ(log.Count(), 0u);
}
