/*
 * Answers folder queries by calling function pointers the shell installed, and passes file flag
 * changes on to a hook. The services sit in a plain static struct while the hook is atomic, so the
 * services must be in place before other threads ask for folders. Nothing is cached: each query
 * calls its service again and copies the text into a new string.
 */
#include "Runtime/Files/LocalFileSystemiPhone.h"

#include "Runtime/Utilities/PathNameUtility.h"

#include <atomic>
#include <climits>
#include <unistd.h>

namespace
{
LocalFileSystemiPhonePlatform s_Platform = {nullptr, nullptr, nullptr};
std::atomic<LocalFileFlagsHook> s_FileFlagsHook{nullptr};

core::string FolderFrom(const char* (*service)())
{
    const char* folder = service != nullptr ? service() : nullptr;
    return core::string(folder != nullptr ? folder : "", kMemString);
}

core::string ExecutableFolder()
{
    char buffer[PATH_MAX];
    // readlink writes no terminating null, so the string is built from the returned length.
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

void SetLocalFileFlagsHook(LocalFileFlagsHook hook)
{
    s_FileFlagsHook.store(hook, std::memory_order_release);
}

bool LocalFileSystemiPhone::SetFileFlags(FileEntryData& entry, uint32_t mask, uint32_t value)
{
    // The shell decides which bits it acts on (the exclude-from-backup ones);
    // without it there is nothing to change, and that is a success.
    LocalFileFlagsHook hook = s_FileFlagsHook.load(std::memory_order_acquire);
    // The pointer tested here is the local copy called below, so a hook removed in between cannot
    // turn into a null call.
    if (hook == nullptr)
        return true;
    return hook(entry.m_Path, mask, value);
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
