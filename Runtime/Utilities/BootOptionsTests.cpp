/*
 * Feeds the option store through its file, text and argument entry points and compares the values
 * it holds, in order. The store is shared by the whole process, so the fixture empties it before
 * and after each test to keep keys from leaking between them.
 */
#include "Runtime/Utilities/BootOptions.h"

#include "Runtime/Utilities/UtilitiesTestData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// An empty result means either no key or a key without values, so tests that care also ask HasKey.
std::vector<std::string> Values(const char* key)
{
    std::vector<std::string> values;
    for (int i = 0; i < BootOptions::GetValueCount(key); ++i)
        values.push_back(BootOptions::GetValue(key, i));
    return values;
}

typedef std::vector<std::string> Texts;

class BootOptionsTest : public testing::Test
{
protected:
    void SetUp() override { BootOptions::Clear(); }
    void TearDown() override { BootOptions::Clear(); }
};
}

TEST_F(BootOptionsTest, ReadsTheFixtureThenTheArguments)
{
    const char* argv[] = {"/app/player", "loose", "-5", "-player-connection-debug", "3",
                          "-flag", "-", "-7.5", "-x"};
    ASSERT_TRUE(BootOptions::ReadFileAndArguments(argv, 9, "%s/%s", DOROD_UTILITIES_TESTDATA, "boot.config"));

    EXPECT_EQ(Texts{"1"}, Values("gfx-enable-gfx-jobs"));
    EXPECT_EQ(Texts{"0"}, Values("wait-for-native-debugger"));
    EXPECT_EQ(Texts{"legacy"}, Values("scripting-runtime-version"));
    EXPECT_EQ(Texts{"0"}, Values("vr-enabled"));
    EXPECT_EQ(Texts{"a=b"}, Values("equation"));
    // One value with no characters, unlike "flag-only" below, which has no value at all.
    EXPECT_EQ(Texts{""}, Values("empty-value"));
    EXPECT_EQ(Texts{"yes"}, Values("last-line-no-newline"));
    // A key without "=" exists with no values.
    EXPECT_TRUE(BootOptions::HasKey("flag-only"));
    EXPECT_EQ(0, BootOptions::GetValueCount("flag-only"));
    // The key given twice in the file kept both values, and the command line
    // option then replaced them.
    EXPECT_EQ(Texts{"3"}, Values("player-connection-debug"));
    // Arguments before the first option belong to the empty key; negative
    // numbers and a lone "-" are values.
    EXPECT_EQ((Texts{"loose", "-5"}), Values(""));
    EXPECT_EQ((Texts{"-", "-7.5"}), Values("flag"));
    EXPECT_TRUE(BootOptions::HasKey("x"));
    EXPECT_FALSE(BootOptions::HasKey("/app/player"));
    // Blanks before the '=' are not part of the key, and lookup compares exact bytes.
    EXPECT_FALSE(BootOptions::HasKey("vr-enabled\t"));
    EXPECT_EQ(nullptr, BootOptions::GetValue("vr-enabled", 1));
}

TEST_F(BootOptionsTest, RepeatedKeysInTextKeepFileOrder)
{
    // Covers LF, CR LF and vertical tab as line ends. The bare "k" in the middle adds no value and
    // leaves the two earlier ones alone.
    char text[] = "k=one\nk = two\r\nk\nother=1\vk=three";
    BootOptions::ParseText(text);
    EXPECT_EQ((Texts{"one", "two", "three"}), Values("k"));
    EXPECT_EQ(Texts{"1"}, Values("other"));
}

TEST_F(BootOptionsTest, UnreadableFileAddsNothing)
{
    const char* argv[] = {"player", "-key", "value"};
    EXPECT_FALSE(BootOptions::ReadFileAndArguments(argv, 3, "%s/no-such-file-%d", DOROD_UTILITIES_TESTDATA, 17));
    // The path is a directory here: it may open, but the regular-file check rejects it.
    EXPECT_FALSE(BootOptions::ReadFileAndArguments(argv, 3, "%s", DOROD_UTILITIES_TESTDATA));
    EXPECT_FALSE(BootOptions::HasKey("key"));

    // The same arguments are accepted when passed directly, so the missing key above came from the
    // failed read.
    BootOptions::AddArguments(argv, 3);
    EXPECT_EQ(Texts{"value"}, Values("key"));
    // Bad argument vectors are ignored.
    BootOptions::AddArguments(nullptr, 4);
    // The null entry is skipped without ending the loop, so "-k2" is still reached.
    const char* withNull[] = {"player", nullptr, "-k2"};
    BootOptions::AddArguments(withNull, 3);
    EXPECT_TRUE(BootOptions::HasKey("k2"));
}

TEST_F(BootOptionsTest, LargeFileIsReadWhole)
{
    char path[] = "/tmp/dorod-boot-config-XXXXXX";
    // mkstemp writes the final name into path, which is why path is a writable array.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    std::string content;
    for (int i = 0; i < 300; ++i)
        content += "key" + std::to_string(i) + "=value" + std::to_string(i) + "\n";
    // The text comes to 4589 bytes, well past the stack buffer. Without a final newline, the last
    // value ends at the terminator added after reading.
    content += "final=end";
    ASSERT_EQ(static_cast<ssize_t>(content.size()), write(fd, content.data(), content.size()));
    close(fd);
    ASSERT_GT(content.size(), 1998u);

    const char* argv[] = {"player"};
    EXPECT_TRUE(BootOptions::ReadFileAndArguments(argv, 1, "%s", path));
    // The expectation above does not stop the test on failure, so the file is removed either way.
    unlink(path);
    EXPECT_EQ(Texts{"value0"}, Values("key0"));
    EXPECT_EQ(Texts{"value299"}, Values("key299"));
    EXPECT_EQ(Texts{"end"}, Values("final"));
}
