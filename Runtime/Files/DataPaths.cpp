#include "Runtime/Files/DataPaths.h"

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kApplicationFolderName = "dorod3d";

bool IsAbsoluteValue(const char* value)
{
    return value != nullptr && value[0] == '/';
}

// An existing directory is the answer; else it is made with its parents, and
// is the answer when that worked. An empty folder stays empty.
core::string EnsureFolder(const core::string& folder)
{
    if (folder.empty())
        return folder;
    if (DirectoryExists(folder))
        return folder;
    if (CreateDirectoryRecursive(folder))
        return folder;
    return core::string(kMemString);
}

core::string ApplicationFolderUnder(const char* variable, const char* homeDefault)
{
    core::string base = GetXDGBaseFolder(variable, homeDefault);
    if (base.empty())
        return base;
    return AppendPathName(base, kApplicationFolderName);
}
}

core::string GetXDGBaseFolder(const char* variable, const char* homeDefault)
{
    const char* value = variable != nullptr ? getenv(variable) : nullptr;
    if (IsAbsoluteValue(value))
        return core::string(value, kMemString);
    const char* home = getenv("HOME");
    if (!IsAbsoluteValue(home))
        return core::string(kMemString);
    return AppendPathName(core::string(home, kMemString), homeDefault != nullptr ? homeDefault : "");
}

core::string GetDataPath()
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr || fileSystem->GetLocalFileSystem() == nullptr)
        return core::string(kMemString);
    core::string contents = fileSystem->GetLocalFileSystem()->GetApplicationContentsPath();
    if (contents.empty())
        return contents;
    return AppendPathName(contents, "Data");
}

core::string GetStreamingAssetsPath()
{
    core::string data = GetDataPath();
    if (data.empty())
        return data;
    return AppendPathName(data, "Raw");
}

namespace
{
// Plain storage, so that the setting holds no engine allocation past the
// engine's shutdown.
std::string& PersistentDataPathOverride()
{
    static std::string folder;
    return folder;
}
}

void SetPersistentDataPathOverride(const core::string& folder)
{
    PersistentDataPathOverride().assign(folder.c_str(), folder.size());
}

core::string GetPersistentDataPath()
{
    // The shell's folder is a plain local path, made before the engine's
    // file system may be up.
    const std::string& folder = PersistentDataPathOverride();
    if (!folder.empty())
    {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (!std::filesystem::is_directory(folder, error))
            return core::string(kMemString);
        return core::string(folder.c_str(), kMemString);
    }
    return EnsureFolder(ApplicationFolderUnder("XDG_DATA_HOME", ".local/share"));
}

core::string GetTemporaryCachePath()
{
    return EnsureFolder(ApplicationFolderUnder("XDG_CACHE_HOME", ".cache"));
}

core::string GetUserConfigPath()
{
    return EnsureFolder(ApplicationFolderUnder("XDG_CONFIG_HOME", ".config"));
}

core::string GetSharedCacheFolderName()
{
    // The probe of the folder relative to the current directory never
    // changed the answer, so it is left out.
    return core::string("Shared", kMemString);
}
