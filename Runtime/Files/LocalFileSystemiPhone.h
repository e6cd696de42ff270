// The local file system of the iOS player: the POSIX handler whose folders
// come from the application shell (the bundle, the library and the caches
// folder) and whose file flags would set the platform's exclude-from-backup
// attribute. Linux has no such attribute, so flags change nothing and every
// SetFileFlags answers true, as a successful change does.
#pragma once

#include "Runtime/Files/LocalFileSystemPosix.h"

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
