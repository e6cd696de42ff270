// The local file system's interface: the handler operations plus the
// operations that name the application's folders (slots 44 to 54). The global
// file system owns one for the whole run and reaches its folder operations
// through FileSystem::GetLocalFileSystem.
#pragma once

#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstdint>

class LocalFileSystemHandler : public FileSystemHandler
{
public:
    // Every folder is a string under label 68 (String); empty when unknown.
    virtual core::string GetApplicationPath() = 0;
    virtual core::string GetApplicationContentsPath() = 0;
    virtual core::string GetManagedPath() = 0;
    virtual core::string GetDataPath() = 0;
    virtual core::string GetApplicationFolder() = 0;
    virtual core::string GetCachesPath() = 0;
    virtual core::string GetUserDataFolder() = 0;
    virtual core::string GetUserConfigFolder() = 0;
    virtual core::string GetLastErrorText() = 0;
    virtual int32_t Reserved53() = 0;
    // The bytes available to unprivileged users on the file system that holds
    // path.
    virtual bool GetAvailableDiskSpace(const char* path, uint64_t& bytes) = 0;
};
