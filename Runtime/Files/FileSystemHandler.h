// The interface of every file system in the chain. FileAccessorHandler holds
// the operations on an open file (slots 2 to 11), FileSystemHandler continues
// with the operations on paths (slots 12 to 43). Every operation takes the
// FileEntryData it acts on; failures answer false (or 0, or an unchanged path)
// and, where a handler says so, set the entry's error code. An operation that
// a handler does not support sets error 15 and answers false.
//
// Handlers guard their own state; an entry is used by one thread at a time.
#pragma once

#include "Runtime/Files/FileEntryData.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

enum FilePermission : uint32_t
{
    kFilePermissionRead = 0,
    kFilePermissionWrite = 1,
    kFilePermissionReadWrite = 2,
    kFilePermissionAppend = 3
};

enum FileOrigin : uint32_t
{
    kFileOriginBegin = 1,
    kFileOriginCurrent = 2,
    kFileOriginEnd = 3
};

enum FileLockMode : uint32_t
{
    kFileLockShared = 1,
    kFileLockExclusive = 2,
    kFileLockUnlock = 8
};

// Enumeration filter bits; a filter of 0 keeps every record.
enum FileEnumerationFilter : uint32_t
{
    kFilterSkipHiddenFiles = 2,
    kFilterSkipHiddenDirectories = 4,
    kFilterSkipVisibleFiles = 8,
    kFilterSkipVisibleDirectories = 16,
    // Names that begin with '.', equal "cvs" in any case or end with '~'.
    kFilterSkipIgnoredNames = 0x20,
    // Files (not directories) whose names end with ".tmp" in any case.
    kFilterSkipTemporaryFiles = 0x40
};

// One record of an enumeration. Times are 100-nanosecond ticks since
// 0001-01-01, 0 when unknown.
struct FileSystemEntry
{
    char m_Path[kPathBufferSize];
    int64_t m_LastModified;
    bool m_IsDirectory;
    bool m_IsSymbolicLink;
    // The name begins with '.'.
    bool m_IsHidden;
};

// Callers create enumeration lists under label 70 (DynamicArray).
typedef dynamic_array<FileSystemEntry> FileSystemEntryList;

// Whether filter rejects the record whose last path component is name.
bool IsRejectedByEnumerationFilter(const FileSystemEntry& entry, const char* name, uint32_t filter);

// Unix seconds as file ticks: seconds * 10,000,000 + 621,355,968,000,000,000.
int64_t UnixSecondsToFileTicks(int64_t seconds);

// The value of slot 37: four 32-bit words, all zero from every handler here.
struct FileSystemReserved37Value
{
    uint32_t m_Words[4] = {0, 0, 0, 0};
    bool IsZero() const { return (m_Words[0] | m_Words[1] | m_Words[2] | m_Words[3]) == 0; }
};

class FileAccessorHandler
{
public:
    FileAccessorHandler() = default;
    FileAccessorHandler(const FileAccessorHandler&) = delete;
    FileAccessorHandler& operator=(const FileAccessorHandler&) = delete;
    virtual ~FileAccessorHandler();

    // Opens the entry's path with permission (0 read, 1 write, 2 read-write, 3
    // append); on success the entry's handle and both handler pointers are set.
    // No handler of this system looks at the behaviour word.
    virtual bool Open(FileEntryData& entry, FilePermission permission, uint32_t behaviour) = 0;
    virtual bool ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) = 0;
    // At the current position.
    virtual bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t& bytesRead) = 0;
    virtual bool WriteAt(FileEntryData& entry, uint64_t position, uint64_t size, const void* data,
                         uint64_t& bytesWritten) = 0;
    virtual bool Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t& bytesWritten) = 0;
    virtual bool Close(FileEntryData& entry) = 0;
    // origin 1 from the start, 2 from the current position, 3 from the end.
    virtual bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) = 0;
    virtual uint64_t Position(FileEntryData& entry) = 0;
    virtual bool Truncate(FileEntryData& entry, uint64_t length) = 0;
    virtual uint64_t Size(FileEntryData& entry) = 0;
};

class FileSystemHandler : public FileAccessorHandler
{
public:
    // Whether this handler claims the path (the chain asks the last-mounted
    // handler first).
    virtual bool CanHandle(const char* path) = 0;
    virtual core::string ToAbsolute(const char* path) = 0;
    virtual bool IsAbsolute(const char* path) = 0;
    // Makes this handler the entry's owning and file handler.
    virtual void Bind(FileEntryData& entry) = 0;
    // The entry drops its binding.
    virtual void Release(FileEntryData& entry) = 0;
    virtual const char* GetName() = 0;

    // Defaults say what a handler gets when it does not override the slot.
    virtual bool GetParentDirectory(FileEntryData& entry, core::string& parent);
    // A pointer into the entry's path after its last separator, or the whole
    // path; null by default.
    virtual const char* GetFileName(FileEntryData& entry);
    virtual bool IsDirectory(FileEntryData& entry) = 0;
    virtual bool HasFlag4(FileEntryData& entry);
    virtual bool IsSymLink(FileEntryData& entry);
    virtual bool IsReadOnly(FileEntryData& entry);
    // 100-nanosecond ticks since 0001-01-01; 0 when unknown.
    virtual int64_t LastModified(FileEntryData& entry);
    // In use by a writer or a lock.
    virtual bool IsLocked(FileEntryData& entry);
    virtual bool Reserved26(FileEntryData& entry, uint32_t word);
    // flags = value plus (flags without mask).
    virtual bool SetFileFlags(FileEntryData& entry, uint32_t mask, uint32_t value);
    // Creates an empty file that did not exist.
    virtual bool CreateFile(FileEntryData& entry);
    // One level.
    virtual bool CreateDirectory(FileEntryData& entry) = 0;
    virtual bool Delete(FileEntryData& entry, bool recursive) = 0;
    // Delete (entry, true), and its real result.
    virtual bool DeleteRecursive(FileEntryData& entry);
    // resolved gets the resolved path.
    virtual bool RealPath(FileEntryData& entry, FileEntryData& resolved);
    // mode 1 shared, 2 exclusive, 8 unlock.
    virtual bool Lock(FileEntryData& entry, FileLockMode mode) = 0;
    virtual bool SetReadOnly(FileEntryData& entry, bool readOnly);
    // Both entries owned by this handler. The default sets error 15 on from.
    virtual bool CopyFile(FileEntryData& from, FileEntryData& to);
    virtual bool Move(FileEntryData& from, FileEntryData& to);
    virtual FileSystemReserved37Value Reserved37(FileEntryData& entry);
    virtual bool ExistsWithFlags(FileEntryData& entry, uint32_t flags);
    // Appends the records of the entry's directory to list; opaque is passed
    // on unchanged.
    virtual bool Enumerate(FileEntryData& entry, FileSystemEntryList& list, bool recursive, void* opaque,
                           uint32_t filter) = 0;
    // Sets the times to now.
    virtual bool Touch(FileEntryData& entry);
    virtual bool Exists(FileEntryData& entry) = 0;
    virtual void* Reserved42(FileEntryData& entry);
    // Whether this handler's ToAbsolute resolves relative paths (only the
    // local file system does).
    virtual bool ResolvesRelativePaths(const char* path);
};
