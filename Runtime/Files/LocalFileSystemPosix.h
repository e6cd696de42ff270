// The local file system over the POSIX and C stream calls: it serves every
// path that no mounted handler claims. An open file's handle is its C stream.
// Relative paths resolve against the engine's current directory (the data
// folder), never against the process's working directory.
//
// The handler keeps no shared state besides the home-directory cache, which
// is filled once under its own lock; callers serialise their use of an entry.
// File locks are the platform's advisory whole-file locks (flock), always
// non-blocking.
#pragma once

#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/CoreString.h"

class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    LocalFileSystemPosix();

    // Permission 0 "rb", 1 "wb", 2 "r+b" (creating a missing file with
    // "w+b"), 3 "ab" positioned at the end; any other permission fails with
    // error 14. Binds the entry to this handler even on failure; the error
    // code is 0 on success, else the mapped system error.
    bool Open(FileEntryData& entry, FilePermission permission, uint32_t behaviour) override;
    // True when the stream reported no error, even with fewer (or 0) bytes.
    bool ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    // True only when at least one byte was read; the end of the file is no
    // error (false, error code 0).
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(FileEntryData& entry, uint64_t position, uint64_t size, const void* data,
                 uint64_t& bytesWritten) override;
    bool Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    // True without a stream; a failing close sets the mapped error.
    bool Close(FileEntryData& entry) override;
    // Any origin other than 2 and 3 counts from the start.
    bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(FileEntryData& entry) override;
    bool Truncate(FileEntryData& entry, uint64_t length) override;
    // The size from the file's status (an open stream is flushed first); 0
    // when the status cannot be read.
    uint64_t Size(FileEntryData& entry) override;

    bool CanHandle(const char* path) override;
    // Absolute paths unchanged; "~" followed by the rest becomes the home
    // directory followed by the rest; anything else is joined to the current
    // directory.
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void Bind(FileEntryData& entry) override;
    void Release(FileEntryData& entry) override;
    const char* GetName() override;
    bool GetParentDirectory(FileEntryData& entry, core::string& parent) override;
    const char* GetFileName(FileEntryData& entry) override;
    bool IsDirectory(FileEntryData& entry) override;
    bool HasFlag4(FileEntryData& entry) override;
    bool IsSymLink(FileEntryData& entry) override;
    bool IsReadOnly(FileEntryData& entry) override;
    int64_t LastModified(FileEntryData& entry) override;
    // A directory is locked when one of its files is; a file when it cannot
    // be opened for reading or an exclusive lock cannot be placed on it. A
    // relative path resolves against the current directory.
    bool IsLocked(FileEntryData& entry) override;
    bool SetFileFlags(FileEntryData& entry, uint32_t mask, uint32_t value) override;
    bool CreateFile(FileEntryData& entry) override;
    bool CreateDirectory(FileEntryData& entry) override;
    // A directory (not a link to one) is removed, with its contents when
    // recursive; anything else, links included, is unlinked. The real result.
    bool Delete(FileEntryData& entry, bool recursive) override;
    bool RealPath(FileEntryData& entry, FileEntryData& resolved) override;
    // Modes 1 and 2 open the file read-write when it is not open yet (which
    // creates a missing file) and place the lock without blocking; a lock
    // that cannot be placed closes the stream. Mode 8 removes the lock and
    // closes.
    bool Lock(FileEntryData& entry, FileLockMode mode) override;
    bool SetReadOnly(FileEntryData& entry, bool readOnly) override;
    // Copies through two accessors. Copying a file onto itself (the same
    // device and inode, hard links included) is refused with error 14 on
    // from and an error logged, before anything is opened.
    bool CopyFile(FileEntryData& from, FileEntryData& to) override;
    // Renames the absolute form of from to that of to; from's error code is
    // the mapped result (10 across file systems).
    bool Move(FileEntryData& from, FileEntryData& to) override;
    bool ExistsWithFlags(FileEntryData& entry, uint32_t flags) override;
    // Lists the directory. Links are reported with their own status and never
    // descended; a name whose path would pass 1039 characters is left out
    // with an error logged, and the answer is then false.
    bool Enumerate(FileEntryData& entry, FileSystemEntryList& list, bool recursive, void* opaque,
                   uint32_t filter) override;
    bool Touch(FileEntryData& entry) override;
    bool Exists(FileEntryData& entry) override;
    bool ResolvesRelativePaths(const char* path) override;

    core::string GetApplicationPath() override;
    core::string GetApplicationContentsPath() override;
    core::string GetManagedPath() override;
    core::string GetDataPath() override;
    core::string GetApplicationFolder() override;
    // GetUserDataFolder joined with "Caches", created when missing.
    core::string GetCachesPath() override;
    core::string GetUserDataFolder() override;
    // "HOME" joined with ".config/dorod3d", created (0700) when missing;
    // empty without "HOME".
    core::string GetUserConfigFolder() override;
    core::string GetLastErrorText() override;
    int32_t Reserved53() override;
    // Prints "statvfs failed with errno=%d; path was %s\n" on failure.
    bool GetAvailableDiskSpace(const char* path, uint64_t& bytes) override;

    // "HOME", else the user database's home of the current user; cached.
    core::string GetHomeDirectory();

private:
    bool EnumerateDirectory(const char* path, FileSystemEntryList& list, bool recursive, void* opaque,
                            uint32_t filter);
    bool IsLockedAt(const core::string& absolutePath);

    Mutex m_HomeDirectoryMutex;
    core::string m_HomeDirectory;
};
