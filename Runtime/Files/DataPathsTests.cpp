/*
 * Checks the standard folder functions against real directories, steering them through environment
 * variables, the bundle folder hook and the persistent folder override. All three are state of the
 * whole process, so each test has to put back what it changes: the environment through scoped
 * objects, the hook and the override by an explicit reset. Expected paths are built under a
 * temporary directory, or from the running executable's own location.
 */
#include "Runtime/Files/DataPaths.h"

#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Sets (or, with null, removes) an environment variable for one scope.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value) : m_Name(name)
    {
        const char* old = getenv(name);
        m_HadValue = old != nullptr;
        // The old value is copied before the variable is changed, because the pointer from getenv
        // may not outlive a setenv or unsetenv of that name.
        if (m_HadValue)
            m_OldValue = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_HadValue)
            setenv(m_Name.c_str(), m_OldValue.c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }

private:
    std::string m_Name;
    std::string m_OldValue;
    // Tells a variable that was set but empty from one that was unset; the saved string is empty
    // in both cases.
    bool m_HadValue;
};

bool IsDirectory(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The hook function takes no arguments, so the folder it reports is kept here, where a test can
// change it while the hook stays installed.
std::string s_BundleFolder;
const char* BundleFolder()
{
    return s_BundleFolder.c_str();
}
}

// Pairs each function with its variable and home default, and checks both the returned path and
// the directory on disk.
TEST(DataPaths, XDGFoldersFollowTheVariablesAndTheirHomeDefaults)
{
    TemporaryDirectory temp;
    ScopedEnvironment home("HOME", temp.Path().c_str());
    struct Case
    {
        const char* variable;
        core::string (*function)();
        const char* homeDefault;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME", &GetPersistentDataPath, ".local/share"},
        {"XDG_CACHE_HOME", &GetTemporaryCachePath, ".cache"},
        {"XDG_CONFIG_HOME", &GetUserConfigPath, ".config"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.variable);
        // Unset, empty and relative values all fall back to the home default;
        // the folder is made with its missing parents.
        for (const char* value : {static_cast<const char*>(nullptr), "", "relative/folder"})
        {
            // Restored at the end of each pass. The first pass has to create the folder; the later
            // two find it there and so cover the path for an existing directory.
            ScopedEnvironment variable(c.variable, value);
            std::string expected = temp.Path() + "/" + c.homeDefault + "/dorod3d";
            EXPECT_EQ(expected, std::string(c.function().c_str()));
            EXPECT_TRUE(IsDirectory(expected));
        }
        // The "explicit" parent does not exist for the first variable, so several levels have to
        // be made at once.
        std::string explicitFolder = temp / (std::string("explicit/") + c.variable);
        ScopedEnvironment variable(c.variable, explicitFolder.c_str());
        EXPECT_EQ(explicitFolder + "/dorod3d", std::string(c.function().c_str()));
        EXPECT_TRUE(IsDirectory(explicitFolder + "/dorod3d"));
    }
}

// Covers an unknown base folder, with no usable variable and a HOME that is missing or relative,
// and a known one that cannot be created.
TEST(DataPaths, UnknownOrUncreatableFoldersAreEmpty)
{
    {
        ScopedEnvironment home("HOME", nullptr);
        ScopedEnvironment data("XDG_DATA_HOME", nullptr);
        EXPECT_TRUE(GetPersistentDataPath().empty());
    }
    {
        ScopedEnvironment home("HOME", "not/absolute");
        ScopedEnvironment cache("XDG_CACHE_HOME", nullptr);
        EXPECT_TRUE(GetTemporaryCachePath().empty());
    }
    TemporaryDirectory temp;
    ASSERT_TRUE(WriteTestFile(temp / "file", "x"));
    // The value is absolute and therefore accepted, but no directory can be made below a regular
    // file. The result is empty; HOME is not tried as a second choice.
    ScopedEnvironment data("XDG_DATA_HOME", (temp / "file").c_str());
    EXPECT_TRUE(GetPersistentDataPath().empty());
    EXPECT_EQ("Shared", std::string(GetSharedCacheFolderName().c_str()));
}

TEST(DataPaths, DataFolderSitsInTheApplicationFolder)
{
    char executable[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    ASSERT_GT(length, 0);
    // readlink does not add a terminating zero, so the string is built from the returned length.
    std::string folder(executable, static_cast<size_t>(length));
    folder = folder.substr(0, folder.rfind('/'));
    EXPECT_EQ(folder + "/Data", std::string(GetDataPath().c_str()));
    EXPECT_EQ(folder + "/Data/Raw", std::string(GetStreamingAssetsPath().c_str()));

    s_BundleFolder = "/some/bundle";
    SetLocalFileSystemiPhonePlatform({&BundleFolder, nullptr, nullptr});
    EXPECT_EQ("/some/bundle/Data", std::string(GetDataPath().c_str()));
    EXPECT_EQ("/some/bundle/Data/Raw", std::string(GetStreamingAssetsPath().c_str()));
    // The installed hook is asked again on each call, so changing the string is enough. An empty
    // answer makes both paths empty and does not bring back the executable's folder.
    s_BundleFolder = "";
    EXPECT_TRUE(GetDataPath().empty());
    EXPECT_TRUE(GetStreamingAssetsPath().empty());
    // Removes the hook so that later tests in the process see the executable's folder again.
    SetLocalFileSystemiPhonePlatform({nullptr, nullptr, nullptr});
}

// The shell's folder takes the place of the XDG one and is made with its
// parents; a path at a file gives no folder; an empty one puts the XDG rule
// back.
TEST(DataPaths, TheShellsPersistentFolderTakesThePlaceOfTheXDGOne)
{
    TemporaryDirectory temp;
    ScopedEnvironment data("XDG_DATA_HOME", (temp / "xdg").c_str());
    const std::string shell = temp / "shell/saves";
    SetPersistentDataPathOverride(core::string(shell.c_str()));
    EXPECT_EQ(shell, std::string(GetPersistentDataPath().c_str()));
    EXPECT_TRUE(IsDirectory(shell));
    ASSERT_TRUE(WriteTestFile(temp / "file", "x"));
    SetPersistentDataPathOverride(core::string((temp / "file").c_str()));
    // An unusable override gives an empty path even though the XDG folder could be created.
    EXPECT_TRUE(GetPersistentDataPath().empty());
    // Clearing the override is checked by the next line and also keeps it from reaching other
    // tests.
    SetPersistentDataPathOverride(core::string());
    EXPECT_EQ(temp / "xdg/dorod3d", std::string(GetPersistentDataPath().c_str()));
}
