// A path as the file-system chain carries it: at most 1039 characters with '/'
// separators in a fixed array, the handler that owns the path, the handler that
// serves the file once it is open, the open file's handle and the last error.
// The error codes and file flags that every handler shares are defined here.
#pragma once

#include <cstddef>
#include <cstdint>

class FileSystemHandler;
class FileAccessorHandler;

enum
{
    // The longest path an entry holds; its array has room for the NUL too.
    kMaxPathLength = 1039,
    kPathBufferSize = kMaxPathLength + 1
};

// The error code of an entry, set by the operations that fail.
enum FileSystemErrorCode : uint32_t
{
    kFileSystemErrorNone = 0,
    kFileSystemErrorNotFound = 1,
    kFileSystemErrorAccessDenied = 9,
    kFileSystemErrorDifferentFileSystems = 10,
    kFileSystemErrorFailure = 14,
    kFileSystemErrorNotSupported = 15
};

// The one mapping from a system error number: 0 none, ENOENT not found, EPERM
// and EACCES access refused, EXDEV different file systems, any other failure.
uint32_t FileSystemErrorFromErrno(int systemError);

// File flags, changed through SetFileFlags with a mask and a value.
enum FileFlags : uint32_t
{
    kFileFlagTemporary = 1,
    // Carried along with the others; no handler reads it.
    kFileFlagCarried = 2,
    kFileFlag4 = 4,
    kFileFlagDontBackup = 8
};

struct FileEntryData
{
    // An unbound entry with an empty path.
    FileEntryData();
    // An empty entry that then sets the path (see SetPath).
    explicit FileEntryData(const char* path);
    // A copy of other's path and handlers, bound again through other's owner;
    // the handle and the error code are not copied (they start cleared).
    FileEntryData(const FileEntryData& other);
    FileEntryData& operator=(const FileEntryData& other);
    // Releases the binding through the owner. An open handle is not closed:
    // closing belongs to the file's accessor.
    ~FileEntryData();

    // Releases the current binding, stores path with every '\\' replaced by
    // '/', and lets the handler that the global file system finds for it bind
    // the entry (unbound when no file system exists). A null path, or one of
    // more than 1039 characters, is refused: cutting it would name another
    // file. The entry is then left unbound with an empty path and error 14,
    // the refusal is logged as an error, and the answer is false. Any thread;
    // an entry is used by one thread at a time.
    bool SetPath(const char* path);

    bool IsBound() const { return m_OwningHandler != nullptr; }

    char m_Path[kPathBufferSize];
    FileSystemHandler* m_OwningHandler;
    FileAccessorHandler* m_FileHandler;
    // Belongs to the file handler: the C stream of the local file system, the
    // IFile of archive, memory and adapted files. Null while closed.
    void* m_Handle;
    uint32_t m_ErrorCode;

private:
    void ReleaseBinding();
    void CopyFrom(const FileEntryData& other);
};
