// The local file system of the iOS player: the POSIX handler whose folders
// come from the application shell (the bundle, the library and the caches
// folder) and whose file flags reach the shell, which keeps the files the
// flags name out of the device's backup. Without the shell's hook flags
// change nothing and every SetFileFlags answers true, as a successful change
// does.
#pragma once

#include "Runtime/Files/LocalFileSystemPosix.h"

#include <cstdint>

// The shell's change of a file's flags (the absolute path, the mask, the new
// values of the masked bits), whose answer SetFileFlags gives. Called on the
// thread that changes the flags.
using LocalFileFlagsHook = bool (*)(const char* path, uint32_t mask, uint32_t values);
// Installs the hook; null removes it. Any thread (the hook is read
// atomically), normally the shell's start-up and shut-down.
void SetLocalFileFlagsHook(LocalFileFlagsHook hook);

// The shell's folder services that the handler asks (each returns UTF-8 text
// that stays valid for the run, or null when the folder is unknown). The
// shell installs them at start-up; a null member falls back: the bundle is
// the folder that holds the executable, the library and caches folders are
// unknown (empty).
struct LocalFileSystemiPhonePlatform
{
    const char* (*dataBundleDirectory)();
    const char* (*libraryDirectory)();
    const char* (*cachesDirectory)();
};

// Replaces the installed services. Main thread, during start-up.
void SetLocalFileSystemiPhonePlatform(const LocalFileSystemiPhonePlatform& platform);

class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    bool SetFileFlags(FileEntryData& entry, uint32_t mask, uint32_t value) override;
    // The application bundle's folder.
    core::string GetApplicationPath() override;
    // The bundle itself holds the contents (its "Data" folder among them).
    core::string GetApplicationContentsPath() override;
    core::string GetCachesPath() override;
    core::string GetUserDataFolder() override;
};
