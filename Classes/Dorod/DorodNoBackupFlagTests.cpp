#include "Classes/Dorod/DorodNoBackupFlag.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>

TEST(DorodNoBackupFlag, SetsAndRemovesTheAttributeOnAFile)
{
    char dir[] = "/tmp/dorod-nobackup-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/7.cache";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);

    const bool set = DorodUpdateNoBackupFlag(path.c_str(), 1);
    if (!set && errno == ENOTSUP)
    {
        unlink(path.c_str());
        rmdir(dir);
        GTEST_SKIP() << "the temporary file system keeps no user attributes";
    }
    EXPECT_TRUE(set);
    // Read back with the plain system call, not our own reader.
    char value[4] = {};
    EXPECT_EQ(getxattr(path.c_str(), "user.dorod.nobackup", value, sizeof(value)), 1);
    EXPECT_EQ(value[0], '1');
    EXPECT_TRUE(DorodHasNoBackupFlag(path.c_str()));

    EXPECT_TRUE(DorodUpdateNoBackupFlag(path.c_str(), 0));
    EXPECT_FALSE(DorodHasNoBackupFlag(path.c_str()));
    // Removing it again is no failure; a missing path or none is.
    EXPECT_TRUE(DorodUpdateNoBackupFlag(path.c_str(), 0));
    EXPECT_FALSE(DorodUpdateNoBackupFlag((std::string(dir) + "/missing").c_str(), 1));
    EXPECT_FALSE(DorodUpdateNoBackupFlag((std::string(dir) + "/missing").c_str(), 0));
    EXPECT_FALSE(DorodUpdateNoBackupFlag(nullptr, 1));

    unlink(path.c_str());
    rmdir(dir);
}
