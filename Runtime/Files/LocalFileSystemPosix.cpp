/*
 * Serves files and folders of the local disk through stdio and POSIX calls. Open keeps a stream in
 * the entry's handle, which the read, write, seek and lock methods use until Close clears it;
 * operations such as Delete, Move or Enumerate work on paths alone. Positioned reads bypass the
 * stream's buffer, so pending writes are flushed before them, as they are before a size is taken
 * or a file is cut. Folder tests and walks look at a link and its target separately to avoid
 * running in circles. The folder queries build on the application path or on HOME, and the home
 * directory is cached under a mutex.
 */
#include "Runtime/Files/LocalFileSystemPosix.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdio_ext.h>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace
{
const uint64_t kLocalCopyBufferSize = 65536;
// File offsets are signed, so a larger position or length would turn negative in the cast to
// off_t; ReadAt, WriteAt and Truncate test against this before they cast.
const uint64_t kLargestOffset = static_cast<uint64_t>(INT64_MAX);
// One pread asks for at most this much; a larger request loops.
const uint64_t kLargestReadChunk = uint64_t(1) << 30;

FILE* Stream(const FileEntryData& entry)
{
    // Open puts the FILE* there; it is null after a failed Open and after Close.
    return static_cast<FILE*>(entry.m_Handle);
}

bool StatPath(const char* path, struct stat& status)
{
    // Follows links: a link to a folder counts as a folder, and a link whose target is gone fails.
    return stat(path, &status) == 0;
}

bool LinkStatPath(const char* path, struct stat& status)
{
    // Describes the link itself, which is how callers tell a link from what it points to.
    return lstat(path, &status) == 0;
}

// Reports a bad argument (a null buffer with a size) as a failure of the
// entry rather than handing it to the C library.
bool RefuseNullBuffer(FileEntryData& entry, const void* buffer, uint64_t size)
{
    // The result true means refused, so callers stop on it. A null buffer with size 0 passes,
    // because Read and Write then skip the C call.
    if (buffer != nullptr || size == 0)
        return false;
    entry.m_ErrorCode = kFileSystemErrorFailure;
    LogString(Format("File '%s': null buffer for %llu bytes", entry.m_Path, static_cast<unsigned long long>(size))
                  .c_str(),
              __FILE__, __LINE__, kLogModeError);
    return true;
}
}

LocalFileSystemPosix::LocalFileSystemPosix() : m_HomeDirectory(kMemString)
{
}

bool LocalFileSystemPosix::Open(FileEntryData& entry, FilePermission permission, uint32_t)
{
    // Binding the entry and clearing its handle come before anything that can fail, so a failed
    // Open leaves no stale stream behind.
    Bind(entry);
    entry.m_Handle = nullptr;
    const char* mode;
    // Read needs an existing file. Write creates a missing file and empties an existing one;
    // append creates too but keeps the contents. Read-write starts with "r+b", which keeps the
    // contents but fails on a missing file, hence the second try below.
    switch (permission)
    {
        case kFilePermissionRead:
            mode = "rb";
            break;
        case kFilePermissionWrite:
            mode = "wb";
            break;
        case kFilePermissionReadWrite:
            mode = "r+b";
            break;
        case kFilePermissionAppend:
            mode = "ab";
            break;
        default:
            entry.m_ErrorCode = kFileSystemErrorFailure;
            return false;
    }
    FILE* stream = fopen(entry.m_Path, mode);
    // Read-write creates a file that is missing; only a missing one, since
    // "w+b" empties whatever it opens.
    if (stream == nullptr && permission == kFilePermissionReadWrite && errno == ENOENT)
        stream = fopen(entry.m_Path, "w+b");
    // errno is saved at once, since the seek below may change it.
    int openError = errno;
    // C leaves it to the library where an append stream stands before its first write; the seek
    // makes Position report the end of the file from the start.
    if (stream != nullptr && permission == kFilePermissionAppend)
        fseeko(stream, 0, SEEK_END);
    entry.m_Handle = stream;
    entry.m_ErrorCode = stream != nullptr ? kFileSystemErrorNone : FileSystemErrorFromErrno(openError);
    return stream != nullptr;
}

// Reads up to size bytes at position and moves the stream behind them. Meeting the end early is no
// error: with 100 bytes in the file, position 90 and size 20, the first pread gives 10 and the
// second 0, so bytesRead is 10, the stream stands at 100 and the result is true. At the very end
// the result is still true, with 0 bytes, where Read would give false.
bool LocalFileSystemPosix::ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer,
                                  uint64_t& bytesRead)
{
    bytesRead = 0;
    FILE* stream = Stream(entry);
    if (stream == nullptr || RefuseNullBuffer(entry, buffer, size))
        return false;
    if (position > kLargestOffset)
    {
        entry.m_ErrorCode = kFileSystemErrorFailure;
        return false;
    }
    // A positioned read goes straight to the descriptor: reading through the
    // stream would copy every byte twice, once into its buffer and once out.
    // Bytes the stream still holds for writing are not in the file yet, so
    // they go out first.
    if (__fpending(stream) != 0 && fflush(stream) != 0)
    {
        entry.m_ErrorCode = FileSystemErrorFromErrno(errno);
        return false;
    }
    int descriptor = fileno(stream);
    uint64_t done = 0;
    while (done < size)
    {
        // A request for 2.5 GiB goes out as 1, 1 and 0.5 GiB if each pread delivers in full; after
        // a shorter answer the loop asks again from the new position.
        uint64_t chunk = size - done < kLargestReadChunk ? size - done : kLargestReadChunk;
        ssize_t got = pread(descriptor, static_cast<char*>(buffer) + done, static_cast<size_t>(chunk),
                            static_cast<off_t>(position + done));
        if (got < 0)
        {
            // A signal interrupted the call before any byte arrived, so the same chunk is asked
            // for again.
            if (errno == EINTR)
                continue;
            entry.m_ErrorCode = FileSystemErrorFromErrno(errno);
            // Bytes from earlier rounds are reported although the call fails; the stream has not
            // been moved.
            bytesRead = done;
            return false;
        }
        if (got == 0)
            break;
        done += static_cast<uint64_t>(got);
    }
    bytesRead = done;
    // The stream ends up where a seek and a read through it would have left
    // it, so that a later Read continues after these bytes.
    if (fseeko(stream, static_cast<off_t>(position + done), SEEK_SET) != 0)
    {
        entry.m_ErrorCode = FileSystemErrorFromErrno(errno);
        return false;
    }
    entry.m_ErrorCode = kFileSystemErrorNone;
    return true;
}

// Reads on from the stream's position. The result says whether any byte arrived, so the end of the
// file gives false with kFileSystemErrorNone, and so does a size of 0; a read error stores the
// code made from errno instead.
bool LocalFileSystemPosix::Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    FILE* stream = Stream(entry);
    if (stream == nullptr || RefuseNullBuffer(entry, buffer, size))
        return false;
    // The error and end flags of a stream stick. Clearing them keeps an old failure from being
    // taken for one of this call, and lets a file that has grown since be read on.
    clearerr(stream);
    size_t read = size != 0 ? fread(buffer, 1, static_cast<size_t>(size), stream) : 0;
    bytesRead = read;
    if (ferror(stream))
    {
        entry.m_ErrorCode = FileSystemErrorFromErrno(errno);
        return false;
    }
    entry.m_ErrorCode = kFileSystemErrorNone;
    return read != 0;
}

// Moves the stream and leaves the rest, the null buffer check included, to Write. The seek is also
// the positioning call that C asks for between a read and a write on one stream. Writing at 100 in
// a file of 40 bytes makes bytes 40 to 99 read as zero.
bool LocalFileSystemPosix::WriteAt(FileEntryData& entry, uint64_t position, uint64_t size, const void* data,
                                   uint64_t& bytesWritten)
{
    bytesWritten = 0;
    FILE* stream = Stream(entry);
    if (stream == nullptr)
        return false;
    if (position > kLargestOffset)
    {
        entry.m_ErrorCode = kFileSystemErrorFailure;
        return false;
    }
    if (fseeko(stream, static_cast<off_t>(position), SEEK_SET) != 0)
    {
        entry.m_ErrorCode = FileSystemErrorFromErrno(errno);
        return false;
    }
    return Write(entry, size, data, bytesWritten);
}

// True means that the stream took the bytes, perhaps only into its buffer; a full disk may show up
// first in a later flush or in Close. A size of 0 succeeds, unlike in Read.
bool LocalFileSystemPosix::Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    FILE* stream = Stream(entry);
    if (stream == nullptr || RefuseNullBuffer(entry, data, size))
        return false;
    clearerr(stream);
    size_t written = size != 0 ? fwrite(data, 1, static_cast<size_t>(size), stream) : 0;
    bytesWritten = written;
    if (ferror(stream))
    {
        entry.m_ErrorCode = FileSystemErrorFromErrno(errno);
        return false;
    }
    entry.m_ErrorCode = kFileSystemErrorNone;
    return true;
}

bool LocalFileSystemPosix::Close(FileEntryData& entry)
{
    FILE* stream = Stream(entry);
    // Closing an entry that is not open, or closing it twice, succeeds.
    if (stream == nullptr)
        return true;
    // The handle is cleared before fclose, because the stream is gone afterwards even when fclose
    // reports an error.
    entry.m_Handle = nullptr;
    entry.m_ErrorCode = kFileSystemErrorNone;
    // fclose writes out what is still buffered, so an earlier Write that seemed to succeed can
    // fail here.
    if (fclose(stream) != 0)
        entry.m_ErrorCode = FileSystemErrorFromErrno(errno);
    return entry.m_ErrorCode == kFileSystemErrorNone;
}

bool LocalFileSystemPosix::Seek(FileEntryData& entry, int64_t offset, FileOrigin origin)
{
    FILE* stream = Stream(entry);
    if (stream == nullptr)
        return false;
    // Any origin other than current or end counts from the start.
    int whence = origin == kFileOriginCurrent ? SEEK_CUR : origin == kFileOriginEnd ? SEEK_END : SEEK_SET;
    return fseeko(stream, static_cast<off_t>(offset), whence) == 0;
}

uint64_t LocalFileSystemPosix::Position(FileEntryData& entry)
{
    FILE* stream = Stream(entry);
    if (stream == nullptr)
        return 0;
    // The result 0 stands for the start of the file, but also for a closed entry and a failed
    // query.
    off_t position = ftello(stream);
    return position < 0 ? 0 : static_cast<uint64_t>(position);
}

// Cuts by path, so the entry need not be open. A length beyond the end extends the file with
// zeros. The position of an open stream stays where it was.
bool LocalFileSystemPosix::Truncate(FileEntryData& entry, uint64_t length)
{
    if (length > kLargestOffset)
        return false;
    // Buffered bytes written after the cut would extend the file again.
    if (FILE* stream = Stream(entry))
        fflush(stream);
    return truncate(entry.m_Path, static_cast<off_t>(length)) == 0;
}

// An open stream is asked through its descriptor, which still finds the file after a rename;
// otherwise, or if that fails, the path is asked. A file that cannot be found gives 0, just like
// an empty one.
uint64_t LocalFileSystemPosix::Size(FileEntryData& entry)
{
    struct stat status;
    if (FILE* stream = Stream(entry))
    {
        // Bytes still in the stream's buffer belong to the size too.
        fflush(stream);
        if (fstat(fileno(stream), &status) == 0)
            return static_cast<uint64_t>(status.st_size);
    }
    if (!StatPath(entry.m_Path, status))
        return 0;
    return static_cast<uint64_t>(status.st_size);
}

bool LocalFileSystemPosix::CanHandle(const char*)
{
    return true;
}

// "/a" is kept; "~/a" becomes the home directory followed by "/a", so with the home "/home/u" it
// is "/home/u/a"; anything else is put behind the engine's current directory. Null counts as the
// empty path.
core::string LocalFileSystemPosix::ToAbsolute(const char* path)
{
    if (path == nullptr)
        path = "";
    if (path[0] == '/')
        return core::string(path, kMemString);
    if (path[0] == '~')
    {
        core::string result = GetHomeDirectory();
        result.append(path + 1);
        return result;
    }
    return AppendPathName(FileSystem::GetCurrentDirectory(), core::string(path, kMemString));
}

bool LocalFileSystemPosix::IsAbsolute(const char* path)
{
    // "~/a" is not absolute by this test, although ToAbsolute expands it without the current
    // directory.
    return path != nullptr && path[0] == '/';
}

void LocalFileSystemPosix::Bind(FileEntryData& entry)
{
    entry.m_OwningHandler = this;
    entry.m_FileHandler = this;
}

// Bind only stores two pointers to this handler, so there is nothing to give back; an open stream
// is left to Close.
void LocalFileSystemPosix::Release(FileEntryData&)
{
}

const char* LocalFileSystemPosix::GetName()
{
    return "Local";
}

// Separators at the end are skipped before the last slash is sought: "a/b/" shrinks from length 4
// to 3, the slash is found at 1 and the parent is "a". A name without a slash gives false and
// leaves parent as it was.
bool LocalFileSystemPosix::GetParentDirectory(FileEntryData& entry, core::string& parent)
{
    core::string path(entry.m_Path, kMemString);
    ConvertBackslashesToSlashes(path);
    size_t length = path.size();
    while (length != 0 && (path[length - 1] == '/' || path[length - 1] == '\\'))
        --length;
    size_t slash = path.view().substr(0, length).rfind('/');
    if (slash == std::string_view::npos)
        return false;
    parent.assign(path.c_str(), slash);
    return slash < length;
}

// The result points into the entry's own path and lives no longer than that. A backslash separates
// only where there is no slash at all: "a/b\c" gives "b\c". A path that ends in a slash gives an
// empty name.
const char* LocalFileSystemPosix::GetFileName(FileEntryData& entry)
{
    const char* slash = strrchr(entry.m_Path, '/');
    if (slash == nullptr)
        slash = strrchr(entry.m_Path, '\\');
    return slash != nullptr ? slash + 1 : entry.m_Path;
}

bool LocalFileSystemPosix::IsDirectory(FileEntryData& entry)
{
    struct stat status;
    return StatPath(entry.m_Path, status) && S_ISDIR(status.st_mode);
}

bool LocalFileSystemPosix::HasFlag4(FileEntryData&)
{
    return false;
}

bool LocalFileSystemPosix::IsSymLink(FileEntryData& entry)
{
    struct stat status;
    return LinkStatPath(entry.m_Path, status) && S_ISLNK(status.st_mode);
}

bool LocalFileSystemPosix::IsReadOnly(FileEntryData& entry)
{
    struct stat status;
    // The owner's write bit alone decides: mode 0464 is read-only although the group may write. A
    // missing file gives false.
    return LinkStatPath(entry.m_Path, status) && (status.st_mode & S_IWUSR) == 0;
}

int64_t LocalFileSystemPosix::LastModified(FileEntryData& entry)
{
    struct stat status;
    if (!StatPath(entry.m_Path, status))
        return 0;
    return UnixSecondsToFileTicks(status.st_mtime);
}

bool LocalFileSystemPosix::IsLocked(FileEntryData& entry)
{
    // Paths listed relative to the current directory reach here too; the
    // process's working directory is not the engine's.
    return IsLockedAt(ToAbsolute(entry.m_Path));
}

// A folder counts as locked as soon as one entry below it does. Each child is passed to the
// handler that owns its path, so a local subfolder comes back here through IsLocked and the walk
// goes down the tree.
bool LocalFileSystemPosix::IsLockedAt(const core::string& absolutePath)
{
    if (DirectoryExists(absolutePath))
    {
        std::set<core::string> contents;
        GetFolderContentsAtPath(absolutePath, 0, contents, kFolderContentsAsListed, core::string());
        for (const core::string& path : contents)
        {
            // A link to a directory may lead back up the tree.
            struct stat status;
            if (LinkStatPath(path.c_str(), status) && S_ISLNK(status.st_mode) && DirectoryExists(path))
                continue;
            FileEntryData child(path.c_str());
            if (child.m_OwningHandler != nullptr && child.m_OwningHandler->IsLocked(child))
                return true;
        }
        return false;
    }
    if (!FileExists(absolutePath))
        return false;

    // The memcpy below checks nothing, so a path that would not fit into the entry has to stop
    // here.
    if (absolutePath.size() > kMaxPathLength)
        return false;
    // The file is opened a second time for the test. flock ties a lock to the open file and not to
    // the process, so a lock this process holds through another entry is noticed too.
    FileEntryData copy;
    Bind(copy);
    memcpy(copy.m_Path, absolutePath.c_str(), absolutePath.size() + 1);
    // A file that exists but cannot be opened is reported as locked.
    if (!Open(copy, kFilePermissionRead, 0))
        return true;
    // An exclusive request fails beside a shared lock as well as beside an exclusive one, and
    // LOCK_NB makes it fail at once instead of waiting.
    bool locked = flock(fileno(Stream(copy)), LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        flock(fileno(Stream(copy)), LOCK_UN);
    Close(copy);
    return locked;
}

// Accepts any flags and stores none of them.
bool LocalFileSystemPosix::SetFileFlags(FileEntryData&, uint32_t, uint32_t)
{
    return true;
}

bool LocalFileSystemPosix::CreateFile(FileEntryData& entry)
{
    if (Exists(entry))
        return false;
    // Exclusive creation: a file that appears meanwhile is not emptied.
    int descriptor = open(entry.m_Path, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (descriptor < 0)
        return false;
    close(descriptor);
    return true;
}

bool LocalFileSystemPosix::CreateDirectory(FileEntryData& entry)
{
    // Makes one level only: the parent must exist, and a folder that is already there gives false.
    // The process's umask may take bits away from 0755.
    return mkdir(entry.m_Path, 0755) == 0;
}

// A link is removed itself and its target is left alone, even if that is a folder. Results for the
// children are not collected, because rmdir fails by itself on a folder that still holds
// something; for the same reason a filled folder needs recursive.
bool LocalFileSystemPosix::Delete(FileEntryData& entry, bool recursive)
{
    struct stat status;
    bool isDirectory = StatPath(entry.m_Path, status) && S_ISDIR(status.st_mode);
    bool isLink = LinkStatPath(entry.m_Path, status) && S_ISLNK(status.st_mode);
    if (isDirectory && !isLink)
    {
        if (recursive)
        {
            FileSystemEntryList list(kMemDynamicArray);
            // Only one level is listed, and completely, before the first entry is removed; deeper
            // levels follow as Delete is called for each child.
            Enumerate(entry, list, false, nullptr, 0);
            for (const FileSystemEntry& record : list)
            {
                FileEntryData child(record.m_Path);
                if (child.m_OwningHandler != nullptr)
                    child.m_OwningHandler->Delete(child, true);
            }
        }
        return rmdir(entry.m_Path) == 0;
    }
    return unlink(entry.m_Path) == 0;
}

bool LocalFileSystemPosix::RealPath(FileEntryData& entry, FileEntryData& resolved)
{
    char buffer[PATH_MAX];
    // realpath fails on a path that does not exist, and resolved is then left unchanged.
    if (realpath(entry.m_Path, buffer) == nullptr)
        return false;
    return resolved.SetPath(buffer);
}

// Takes a lock without waiting. Locking opens the entry if need be, which creates a missing file,
// and success leaves the stream open because the lock ends with it. Unlocking closes the stream,
// so reading on needs another Open.
bool LocalFileSystemPosix::Lock(FileEntryData& entry, FileLockMode mode)
{
    if (mode == kFileLockUnlock)
    {
        FILE* stream = Stream(entry);
        if (stream == nullptr)
            return false;
        if (flock(fileno(stream), LOCK_UN) != 0)
            return false;
        return Close(entry);
    }
    if (Stream(entry) == nullptr && !Open(entry, kFilePermissionReadWrite, 1))
        return false;
    // A mode that is neither shared nor exclusive gives 0, which skips flock and ends in the
    // failure path.
    int operation = mode == kFileLockShared ? LOCK_SH : mode == kFileLockExclusive ? LOCK_EX : 0;
    if (operation != 0 && flock(fileno(Stream(entry)), operation | LOCK_NB) == 0)
        return true;
    // Failure closes the stream, including one that was already open before the call.
    Close(entry);
    return false;
}

bool LocalFileSystemPosix::SetReadOnly(FileEntryData& entry, bool readOnly)
{
    struct stat status;
    if (!LinkStatPath(entry.m_Path, status))
        return false;
    mode_t permissions = status.st_mode & 07777;
    // Write access is taken from owner, group and others, but given back to the owner alone: 0664
    // becomes 0444, and from there 0644.
    permissions = readOnly ? (permissions & ~static_cast<mode_t>(0222)) : (permissions | S_IWUSR);
    return chmod(entry.m_Path, permissions) == 0;
}

bool LocalFileSystemPosix::CopyFile(FileEntryData& from, FileEntryData& to)
{
    // Opening the destination for writing empties it, and with it the source
    // when both are one file.
    struct stat fromStatus;
    struct stat toStatus;
    // Device and inode together identify a file, so links and different spellings of one path are
    // caught as well. A destination that does not exist yet fails its stat and passes.
    if (StatPath(from.m_Path, fromStatus) && StatPath(to.m_Path, toStatus) && fromStatus.st_dev == toStatus.st_dev &&
        fromStatus.st_ino == toStatus.st_ino)
    {
        from.m_ErrorCode = kFileSystemErrorFailure;
        LogString(Format("Cannot copy '%s' onto '%s': they are the same file", from.m_Path, to.m_Path).c_str(),
                  __FILE__, __LINE__, kLogModeError);
        return false;
    }

    FileAccessor source;
    FileAccessor destination;
    if (!source.Open(from, kFilePermissionRead, 0))
    {
        from.m_ErrorCode = source.GetEntry().m_ErrorCode;
        return false;
    }
    if (!destination.Open(to, kFilePermissionWrite, 0))
    {
        to.m_ErrorCode = destination.GetEntry().m_ErrorCode;
        return false;
    }
    // The size is taken once, so bytes added to the source during the copy are left out.
    uint64_t size = source.Size();
    if (size == 0)
        return true;

    // A file of 150000 bytes is copied with a buffer of 65536 in rounds of 65536, 65536 and 18928;
    // a file of 100 bytes gets a buffer of just 100.
    uint64_t bufferSize = size < kLocalCopyBufferSize ? size : kLocalCopyBufferSize;
    void* buffer = MemoryAllocate(static_cast<size_t>(bufferSize), 16, kMemTempAlloc, kAllocateOptionNone, __FILE__,
                                  __LINE__);
    if (buffer == nullptr)
        return false;
    bool result = true;
    uint64_t copied = 0;
    while (copied < size)
    {
        // A read may deliver less than wanted: the loop advances by what was written and asks for
        // the rest in the next round.
        uint64_t wanted = size - copied < bufferSize ? size - copied : bufferSize;
        uint64_t bytesRead = 0;
        if (!source.Read(wanted, buffer, bytesRead))
        {
            result = false;
            break;
        }
        uint64_t bytesWritten = 0;
        if (!destination.Write(bytesRead, buffer, bytesWritten) || bytesWritten != bytesRead)
        {
            result = false;
            break;
        }
        copied += bytesWritten;
    }
    MemoryFree(buffer, kMemTempAlloc);
    // The last buffered bytes may be written only now, so the copy can still fail here and the
    // result has to be looked at.
    if (!destination.Close())
        result = false;
    return result;
}

// rename resolves a relative path against the process's working directory, which need not be the
// engine's, so both paths are made absolute first. An existing file at the destination is
// replaced, while a move to another file system fails. The error code goes to the source entry
// alone.
bool LocalFileSystemPosix::Move(FileEntryData& from, FileEntryData& to)
{
    core::string source = ToAbsolute(from.m_Path);
    core::string destination = ToAbsolute(to.m_Path);
    int error = rename(source.c_str(), destination.c_str()) == 0 ? 0 : errno;
    from.m_ErrorCode = FileSystemErrorFromErrno(error);
    return from.m_ErrorCode == kFileSystemErrorNone;
}

bool LocalFileSystemPosix::ExistsWithFlags(FileEntryData& entry, uint32_t flags)
{
    // With bit 0 set the answer is false without asking the disk; the other bits change nothing.
    if ((flags & 1) != 0)
        return false;
    return Exists(entry);
}

bool LocalFileSystemPosix::Enumerate(FileEntryData& entry, FileSystemEntryList& list, bool recursive, void* opaque,
                                     uint32_t filter)
{
    return EnumerateDirectory(entry.m_Path, list, recursive, opaque, filter);
}

// Appends to list without clearing it, each folder ahead of its contents. A folder that cannot be
// opened gives false; below the top this ends the whole walk, and the entries found so far stay in
// the list.
bool LocalFileSystemPosix::EnumerateDirectory(const char* path, FileSystemEntryList& list, bool recursive,
                                              void* opaque, uint32_t filter)
{
    DIR* directory = opendir(path);
    if (directory == nullptr)
        return false;

    // With the slash added where it is missing, "a" and "a/" both turn the name "x" into "a/x".
    core::string prefix(path, kMemString);
    if (prefix.empty() || prefix.back() != '/')
        prefix.push_back('/');

    bool result = true;
    while (dirent* record = readdir(directory))
    {
        const char* name = record->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            continue;
        size_t nameLength = strlen(name);
        if (prefix.size() + nameLength > kMaxPathLength)
        {
            // A cut path would name another file; whoever acts on the list
            // must not see one.
            LogString(Format("Enumerating '%s': '%s' is left out, its path is longer than %d characters", path, name,
                             kMaxPathLength)
                          .c_str(),
                      __FILE__, __LINE__, kLogModeError);
            // The remaining names of this folder are still listed, but the result stays false;
            // when this is a subfolder, that stops the walk of the folder above.
            result = false;
            continue;
        }

        FileSystemEntry& item = list.emplace_back();
        memcpy(item.m_Path, prefix.c_str(), prefix.size());
        memcpy(item.m_Path + prefix.size(), name, nameLength + 1);
        // This status follows links. It fails for a link whose target is gone; such an entry is
        // listed all the same, with its folder flag and time as emplace_back left them.
        struct stat status;
        if (StatPath(item.m_Path, status))
        {
            item.m_IsDirectory = S_ISDIR(status.st_mode);
            item.m_LastModified = UnixSecondsToFileTicks(status.st_mtime);
        }
        // The link flag comes from the link itself: a status that follows
        // links would let a walk loop through a link to a parent.
        item.m_IsSymbolicLink = LinkStatPath(item.m_Path, status) && S_ISLNK(status.st_mode);
        item.m_IsHidden = name[0] == '.';

        // The filter looks at the finished record, so the entry is filled in first and taken off
        // again if rejected, while it is still the last one. A rejected folder is not entered
        // either.
        if (IsRejectedByEnumerationFilter(item, name, filter))
        {
            list.pop_back();
            continue;
        }
        if (recursive && item.m_IsDirectory && !item.m_IsSymbolicLink)
        {
            // The list may grow (and move) below, so the path travels as a
            // copy.
            core::string child(item.m_Path, kMemString);
            if (!EnumerateDirectory(child.c_str(), list, true, opaque, filter))
            {
                closedir(directory);
                return false;
            }
        }
    }
    closedir(directory);
    return result;
}

bool LocalFileSystemPosix::Touch(FileEntryData& entry)
{
    // Null times set both the access and the modification time to now; a missing file is not
    // created.
    return utimensat(AT_FDCWD, entry.m_Path, nullptr, 0) == 0;
}

bool LocalFileSystemPosix::Exists(FileEntryData& entry)
{
    // access follows links, so a link without a target does not exist here, although Enumerate
    // lists it.
    return access(entry.m_Path, F_OK) == 0;
}

bool LocalFileSystemPosix::ResolvesRelativePaths(const char*)
{
    return true;
}

core::string LocalFileSystemPosix::GetApplicationPath()
{
    // Nothing sets the application path of the plain POSIX handler.
    return core::string(kMemString);
}

core::string LocalFileSystemPosix::GetApplicationContentsPath()
{
    // The contents, data and managed folders are each derived from the one before, so all three
    // depend on what GetApplicationPath returns.
    return DeleteLastPathNameComponent(GetApplicationPath());
}

core::string LocalFileSystemPosix::GetManagedPath()
{
    return AppendPathName(GetDataPath(), "Managed");
}

core::string LocalFileSystemPosix::GetDataPath()
{
    return AppendPathName(GetApplicationContentsPath(), "Data");
}

core::string LocalFileSystemPosix::GetApplicationFolder()
{
    return GetApplicationPath();
}

core::string LocalFileSystemPosix::GetCachesPath()
{
    // Asking for the path has the folder created as a side effect, unless the path is empty.
    core::string path = AppendPathName(GetUserDataFolder(), "Caches");
    if (!path.empty())
        CreateDirectoryAtPath(path);
    return path;
}

core::string LocalFileSystemPosix::GetUserDataFolder()
{
    return GetUserConfigFolder();
}

core::string LocalFileSystemPosix::GetUserConfigFolder()
{
    const char* home = getenv("HOME");
    // A missing or empty HOME makes the folder unknown; unlike GetHomeDirectory, this does not
    // turn to the user database.
    if (home == nullptr || home[0] == '\0')
        return core::string(kMemString);
    core::string folder = AppendPathName(home, ".config/dorod3d");
    if (!DirectoryExists(folder))
    {
        ConsolePrintf("Creating user config folder: %s\n", folder.c_str());
        // Mode 0700 keeps other users out of the folder.
        mkdir(folder.c_str(), 0700);
    }
    return folder;
}

core::string LocalFileSystemPosix::GetLastErrorText()
{
    return core::string(kMemString);
}

int32_t LocalFileSystemPosix::Reserved53()
{
    return 0;
}

bool LocalFileSystemPosix::GetAvailableDiskSpace(const char* path, uint64_t& bytes)
{
    struct statvfs statistics;
    if (path == nullptr || statvfs(path, &statistics) != 0)
    {
        // With a null path statvfs is not called and errno says nothing, so EINVAL is printed
        // instead. bytes keeps its old value on failure.
        ConsolePrintf("statvfs failed with errno=%d; path was %s\n", path == nullptr ? EINVAL : errno,
                      path == nullptr ? "" : path);
        return false;
    }
    // f_bavail counts units of f_frsize bytes. Both are widened before the product: 2000000 units
    // of 4096 bytes are 8192000000, more than 32 bits hold.
    bytes = static_cast<uint64_t>(statistics.f_bavail) * static_cast<uint64_t>(statistics.f_frsize);
    return true;
}

// The first call that finds a directory fills the cache, and later changes of HOME go unnoticed.
// While nothing is found, each call tries again. HOME goes before the user database.
core::string LocalFileSystemPosix::GetHomeDirectory()
{
    ScopedMutexLock lock(m_HomeDirectoryMutex);
    if (m_HomeDirectory.empty())
    {
        const char* home = getenv("HOME");
        if (home != nullptr)
        {
            m_HomeDirectory.assign(home);
        }
        else
        {
            struct passwd record;
            struct passwd* found = nullptr;
            char buffer[4096];
            // getpwuid_r keeps its strings in the buffer above, so the directory has to be copied
            // before the block ends. It also returns 0 for a user without a record, which shows
            // only in found being null.
            if (getpwuid_r(getuid(), &record, buffer, sizeof(buffer), &found) == 0 && found != nullptr &&
                found->pw_dir != nullptr)
                m_HomeDirectory.assign(found->pw_dir);
        }
    }
    // The copy is built from the characters while the mutex is still held, so callers do not touch
    // the cached string itself.
    return core::string(m_HomeDirectory.c_str(), m_HomeDirectory.size(), kMemString);
}
