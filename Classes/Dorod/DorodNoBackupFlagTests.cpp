// The do-not-back-up attribute: set and removed with the system's answer
// reported, and the file-flag hook's mask rules.
#include "Classes/Dorod/DorodNoBackupFlag.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
class DorodNoBackupFlagTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(mkdtemp(m_Dir), nullptr);
        m_Path = std::string(m_Dir) + "/7.cache";
        std::FILE* file = std::fopen(m_Path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
        if (!DorodUpdateNoBackupFlag(m_Path.c_str(), 1) && errno == ENOTSUP)
            GTEST_SKIP() << "the temporary file system keeps no user attributes";
        ASSERT_TRUE(DorodUpdateNoBackupFlag(m_Path.c_str(), 0));
    }
    void TearDown() override
    {
        unlink(m_Path.c_str());
        rmdir(m_Dir);
    }

    char m_Dir[32] = "/tmp/dorod-nobackup-XXXXXX";
    std::string m_Path;
};

TEST_F(DorodNoBackupFlagTest, SetsAndRemovesTheAttributeReportingTheSystemsAnswer)
{
    EXPECT_TRUE(DorodUpdateNoBackupFlag(m_Path.c_str(), 1));
    // Read back with the plain system call, not our own reader.
    unsigned char value[4] = {};
    EXPECT_EQ(getxattr(m_Path.c_str(), "user.com.apple.MobileBackup", value, sizeof(value)), 1);
    EXPECT_EQ(value[0], 1);
    EXPECT_TRUE(DorodHasNoBackupFlag(m_Path.c_str()));

    EXPECT_TRUE(DorodUpdateNoBackupFlag(m_Path.c_str(), 0));
    EXPECT_FALSE(DorodHasNoBackupFlag(m_Path.c_str()));
    // Removing it again fails, as the system call does; so do a missing path
    // and none.
    EXPECT_FALSE(DorodUpdateNoBackupFlag(m_Path.c_str(), 0));
    EXPECT_FALSE(DorodUpdateNoBackupFlag((std::string(m_Dir) + "/missing").c_str(), 1));
    EXPECT_FALSE(DorodUpdateNoBackupFlag(nullptr, 1));
}

TEST_F(DorodNoBackupFlagTest, TheFlagHookActsOnlyOnTheBackupBits)
{
    struct Case
    {
        unsigned mask, values;
        bool flaggedBefore;
        bool answer;
        bool flaggedAfter;
    };
    const Case cases[] = {
        {0, 9, false, true, false},  // neither bit in the mask: nothing
        {2, 2, true, true, true},    // other bits: nothing
        {1, 0, true, true, true},    // bit 1 clear without bit 8: left alone
        {1, 1, false, true, true},   // bit 1 set: set
        {8, 0, true, true, false},   // bit 8 clear: removed
        {8, 8, false, true, true},   // bit 8 set: set
        {9, 0, true, true, false},   // both clear: removed
        {8, 0, false, false, false}, // removing what is not there: the system's failure
    };
    for (const Case& c : cases)
    {
        DorodUpdateNoBackupFlag(m_Path.c_str(), c.flaggedBefore ? 1 : 0);
        ASSERT_EQ(DorodHasNoBackupFlag(m_Path.c_str()), c.flaggedBefore);
        EXPECT_EQ(DorodApplyNoBackupFlag(m_Path.c_str(), c.mask, c.values), c.answer) << c.mask << " " << c.values;
        EXPECT_EQ(DorodHasNoBackupFlag(m_Path.c_str()), c.flaggedAfter) << c.mask << " " << c.values;
    }
}
} // namespace
