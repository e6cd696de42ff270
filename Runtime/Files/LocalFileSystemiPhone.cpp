#include "Runtime/Files/LocalFileSystemiPhone.h"

#include "Runtime/Utilities/PathNameUtility.h"

#include <climits>
#include <unistd.h>

namespace
{
LocalFileSystemiPhonePlatform s_Platform = {nullptr, nullptr, nullptr};

core::string FolderFrom(const char* (*service)())
{
    const char* folder = service != nullptr ? service() : nullptr;
    return core::string(folder != nullptr ? folder : "", kMemString);
}

core::string ExecutableFolder()
{
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return core::string(kMemString);
    return DeleteLastPathNameComponent(core::string(buffer, static_cast<size_t>(length), kMemString));
}
}

void SetLocalFileSystemiPhonePlatform(const LocalFileSystemiPhonePlatform& platform)
{
    s_Platform = platform;
}

bool LocalFileSystemiPhone::SetFileFlags(FileEntryData&, uint32_t, uint32_t)
{
    // Flags 1 and 8 would set or remove the exclude-from-backup attribute,
    // which this platform does not have: nothing to change, and success.
    return true;
}

core::string LocalFileSystemiPhone::GetApplicationPath()
{
    if (s_Platform.dataBundleDirectory == nullptr)
        return ExecutableFolder();
    return FolderFrom(s_Platform.dataBundleDirectory);
}

core::string LocalFileSystemiPhone::GetApplicationContentsPath()
{
    return GetApplicationPath();
}

core::string LocalFileSystemiPhone::GetCachesPath()
{
    return FolderFrom(s_Platform.cachesDirectory);
}

core::string LocalFileSystemiPhone::GetUserDataFolder()
{
    return FolderFrom(s_Platform.libraryDirectory);
}
