/*
 * Copies and moves files and trees between entries, undoing a move that fails. Both public calls
 * check that the entries are bound and refuse overlapping paths before CopyTree recurses through
 * folders and copies each file, by the handler's CopyFile or by StreamFile. A move first tries the
 * handler's own Move; otherwise MoveByCopying copies, then deletes the source. The list of created
 * paths and the backup entry carry what the undo steps need, so both must be recorded before the
 * step they protect against.
 */
#include "Runtime/Files/FileCopyMove.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
const uint64_t kCopyBufferSize = 65536;

// The paths a copy made that were not there before, in the order it made
// them (a folder before what it holds).
typedef dynamic_array<core::string> CreatedPaths;

const char* const kCleanupFailed = "Unable to cleanup copied data after failed file move operation from '%s' to '%s'.";
// The third path tells where the data survives: the destination when the source could not be
// restored, the backup when the destination could not be.
const char* const kRollbackFailed =
    "Error while rolling data back after failed file move operation from '%s' to '%s'. Backup is located at '%s'";

// Both handlers must match, because the owner's Move and CopyFile are given the two entries
// together; a pair that shares only the owner is streamed instead.
bool SameHandlers(const FileEntryData& a, const FileEntryData& b)
{
    return a.m_OwningHandler == b.m_OwningHandler && a.m_FileHandler == b.m_FileHandler;
}

bool Exists(FileEntryData& entry)
{
    return entry.IsBound() && entry.m_OwningHandler->Exists(entry);
}

bool IsDirectory(FileEntryData& entry)
{
    return entry.IsBound() && entry.m_OwningHandler->IsDirectory(entry);
}

bool DeleteEntry(FileEntryData& entry, bool recursive)
{
    return entry.IsBound() && entry.m_OwningHandler->Delete(entry, recursive);
}

void LogError(const core::string& message, int32_t mode = kLogModeError)
{
    LogString(message.c_str(), __FILE__, __LINE__, mode);
}

// The listed path's last component: after the last '/', else after the last
// '\\', else the whole.
const char* LastComponent(const char* path)
{
    // A slash wins even when a backslash follows it: "dir/a\b" gives "a\b". A path that ends in a
    // slash gives an empty string.
    const char* slash = strrchr(path, '/');
    if (slash != nullptr)
        return slash + 1;
    const char* backslash = strrchr(path, '\\');
    return backslash != nullptr ? backslash + 1 : path;
}

// Whether inner names the same place as outer or one inside it, as the
// owning handler spells them absolutely.
bool IsSameOrInside(FileEntryData& inner, FileEntryData& outer)
{
    // Both entries must be bound, since the owner is used without a check. Different owners count
    // as no overlap.
    if (inner.m_OwningHandler != outer.m_OwningHandler)
        return false;
    core::string innerPath = inner.m_OwningHandler->ToAbsolute(inner.m_Path);
    core::string outerPath = outer.m_OwningHandler->ToAbsolute(outer.m_Path);
    // Trailing slashes go, so that "/a/b/" compares as "/a/b"; a lone "/" is kept, as it would
    // otherwise become empty.
    while (outerPath.size() > 1 && outerPath.back() == '/')
        outerPath.resize(outerPath.size() - 1);
    if (innerPath.size() < outerPath.size() || memcmp(innerPath.c_str(), outerPath.c_str(), outerPath.size()) != 0)
        return false;
    // A shared prefix is not enough. With outer "/a/b", the inner path "/a/bc" has 'c' at index 4
    // and is outside, while "/a/b/c" has '/' there and is inside. The last test covers outer "/",
    // which holds every path that starts with it.
    return innerPath.size() == outerPath.size() || innerPath[outerPath.size()] == '/' || outerPath.back() == '/';
}

// A copy into itself would list its own output as input, and a replacing copy
// onto a folder that holds the source would delete the source first.
bool RefuseOverlap(FileEntryData& from, FileEntryData& to, uint32_t flags)
{
    if (IsDirectory(from) && IsSameOrInside(to, from))
    {
        from.m_ErrorCode = kFileSystemErrorFailure;
        LogError(Format("Cannot copy '%s' to '%s': the destination lies inside the source", from.m_Path, to.m_Path));
        return true;
    }
    // Only a replacing copy deletes the destination, so only then does a source inside it matter.
    // Equal paths are caught here too, which covers a file replaced by itself.
    if ((flags & kCopyMoveReplace) != 0 && IsSameOrInside(from, to))
    {
        from.m_ErrorCode = kFileSystemErrorFailure;
        LogError(Format("Cannot replace '%s' with '%s': the destination holds the source", to.m_Path, from.m_Path));
        return true;
    }
    return false;
}

// The caller must ask for existedBefore ahead of the creating call. Checking again afterwards
// lists a path even when that call failed but left something behind, and omits one that never
// appeared. A null list means that no cleanup will follow.
void NoteCreated(CreatedPaths* created, bool existedBefore, FileEntryData& entry)
{
    if (created != nullptr && !existedBefore && Exists(entry))
        created->push_back(core::string(entry.m_Path, kMemString));
}

// Copies one file's bytes through a buffer of at most 64 KiB. The accessors close their files on
// every return, and because they work on their own copies of the entries, each error code has to
// be carried back to the caller's entry.
bool StreamFile(FileEntryData& from, FileEntryData& to, CreatedPaths* created)
{
    FileAccessor source;
    FileAccessor destination;
    if (!source.Open(from, kFilePermissionRead, 0))
    {
        from.m_ErrorCode = source.GetEntry().m_ErrorCode;
        return false;
    }
    bool existed = Exists(to);
    bool opened = destination.Open(to, kFilePermissionWrite, 0);
    // Noted before the result is looked at, so a failed open that still made the file gets cleaned
    // up.
    NoteCreated(created, existed, to);
    if (!opened)
    {
        to.m_ErrorCode = destination.GetEntry().m_ErrorCode;
        return false;
    }

    // The size is taken once, so bytes added to the source later are not copied. An empty source
    // skips the buffer and the loop, as opening the destination is all it needs.
    uint64_t size = source.Size();
    if (size != 0)
    {
        uint64_t bufferSize = size < kCopyBufferSize ? size : kCopyBufferSize;
        void* buffer = MemoryAllocate(static_cast<size_t>(bufferSize), 16, kMemTempAlloc, kAllocateOptionNone,
                                      __FILE__, __LINE__);
        if (buffer == nullptr)
            return false;
        uint64_t written = 0;
        bool ok = true;
        while (ok && written < size)
        {
            // The last pass asks only for the remainder: 200003 bytes take three passes of 65536
            // and one of 3395.
            uint64_t wanted = size - written < bufferSize ? size - written : bufferSize;
            uint64_t bytesRead = 0;
            uint64_t bytesWritten = 0;
            // A read that brings nothing (a file that shrank) ends the copy
            // as a failure instead of looping; so does a short write.
            if (!source.Read(wanted, buffer, bytesRead) || bytesRead == 0)
            {
                from.m_ErrorCode = source.GetEntry().m_ErrorCode;
                ok = false;
            }
            else if (!destination.Write(bytesRead, buffer, bytesWritten) || bytesWritten != bytesRead)
            {
                to.m_ErrorCode = destination.GetEntry().m_ErrorCode;
                ok = false;
            }
            written += bytesWritten;
        }
        MemoryFree(buffer, kMemTempAlloc);
        if (!ok)
            return false;
    }
    // Closed by hand because the destructor would drop the result, and a failing close must count
    // as a failed copy; otherwise a move would go on to delete the source.
    if (!destination.Close())
    {
        to.m_ErrorCode = destination.GetEntry().m_ErrorCode;
        return false;
    }
    return true;
}

// Copies a file, or a folder level by level, calling itself for each listed child. It stops at the
// first failure and leaves what it has copied; removing that is the caller's task, through
// created.
bool CopyTree(FileEntryData& from, FileEntryData& to, uint32_t flags, CreatedPaths* created)
{
    if (!from.IsBound() || !to.IsBound())
        return false;
    // The answer is not needed, since the destination may simply not exist. This comes before the
    // existence checks below, so a path that was deleted and made again is listed as created.
    if ((flags & kCopyMoveReplace) != 0)
        DeleteEntry(to, true);

    if (IsDirectory(from))
    {
        FileSystemEntryList list(kMemDynamicArray);
        uint32_t opaque = 0;
        if (!from.m_OwningHandler->Enumerate(from, list, false, &opaque, 0))
        {
            // A listing that failed would copy a tree short and call it done.
            LogError(Format("Unable to list '%s' for copying", from.m_Path));
            return false;
        }
        bool existed = Exists(to);
        // Success is judged by the folder being there afterwards, not by this call's answer. An
        // existing folder is thus merged into, while a file in its place ends the copy.
        to.m_OwningHandler->CreateDirectory(to);
        NoteCreated(created, existed, to);
        if (!IsDirectory(to))
            return false;
        core::string base(to.m_Path, kMemString);
        for (const FileSystemEntry& record : list)
        {
            FileEntryData childFrom(record.m_Path);
            // The child keeps its last component under the new base: "src/sub/b.txt" copied into
            // "dst/sub" becomes "dst/sub/b.txt". If the joined path is too long for an entry, the
            // child is unbound and the copy fails at the check above.
            FileEntryData childTo(AppendPathName(base, LastComponent(record.m_Path)).c_str());
            if (!CopyTree(childFrom, childTo, flags, created))
            {
                from.m_ErrorCode = childFrom.m_ErrorCode;
                to.m_ErrorCode = childTo.m_ErrorCode;
                return false;
            }
        }
        return true;
    }

    // Reached only for files, so existing folders are still entered and their missing files filled
    // in.
    if ((flags & kCopyMoveKeepExisting) != 0 && Exists(to))
        return true;
    if (SameHandlers(from, to))
    {
        bool existed = Exists(to);
        bool copied = from.m_OwningHandler->CopyFile(from, to);
        NoteCreated(created, existed, to);
        return copied;
    }
    return StreamFile(from, to, created);
}

// Removes what a failed move copied: the whole destination when the move
// made it, else only the paths it added, the innermost first.
void CleanupCopy(FileEntryData& from, FileEntryData& to, bool toExisted, const CreatedPaths& created)
{
    bool removed = true;
    if (!toExisted)
        removed = !Exists(to) || DeleteEntry(to, true);
    else
    {
        // Counting down removes children before the folder that holds them. A path that is already
        // gone is no failure.
        for (size_t i = created.size(); i-- > 0;)
        {
            FileEntryData entry(created[i].c_str());
            if (Exists(entry) && !DeleteEntry(entry, true))
                removed = false;
        }
    }
    if (!removed)
        LogError(Format(kCleanupFailed, from.m_Path, to.m_Path));
}

bool MoveByCopying(FileEntryData& from, FileEntryData& to, uint32_t flags)
{
    // Must be asked before copying, since afterwards the destination exists either way and cleanup
    // could not tell whether it may delete the whole of it.
    bool toExisted = Exists(to);
    CreatedPaths created(kMemFile);
    if (!CopyTree(from, to, flags, &created))
    {
        CleanupCopy(from, to, toExisted, created);
        return false;
    }

    if (IsDirectory(from))
    {
        // The source folder is renamed first, for example "dir" to "dir.tmp", so that its name
        // disappears in one step rather than while its contents are being deleted. If the rename
        // is not possible between these places or not supported, the folder is deleted under its
        // own name; after any other error the source is still whole, so the copy is removed and
        // the move fails.
        FileEntryData temporary(AppendPathNameExtension(core::string(from.m_Path, kMemString), "tmp").c_str());
        FileEntryData* doomed = &from;
        if (!SameHandlers(temporary, from))
            from.m_ErrorCode = kFileSystemErrorDifferentFileSystems;
        else if (from.m_OwningHandler->Move(from, temporary))
            doomed = &temporary;
        else if (from.m_ErrorCode != kFileSystemErrorDifferentFileSystems &&
                 from.m_ErrorCode != kFileSystemErrorNotSupported)
        {
            CleanupCopy(from, to, toExisted, created);
            return false;
        }
        if (DeleteEntry(*doomed, true))
            return true;
        from.m_ErrorCode = doomed->m_ErrorCode;
        // Bring back what the failed delete removed of the source.
        FileEntryData restored(from.m_Path);
        // Only missing files are copied back, so what survived of the source is not rewritten. The
        // destination stays in place, because it may now be the only complete copy.
        if (!CopyTree(to, restored, kCopyMoveKeepExisting, nullptr))
            LogError(Format(kRollbackFailed, from.m_Path, to.m_Path, to.m_Path), kLogModeErrorWithPlace);
        return false;
    }

    if (DeleteEntry(from, false))
        return true;
    // The source stays; a destination that the move made goes again, one
    // that existed before keeps the complete copy.
    if (!toExisted && !DeleteEntry(to, false))
        LogError(Format(kCleanupFailed, from.m_Path, to.m_Path));
    return false;
}
}

bool CopyFileOrDirectory(FileEntryData& from, FileEntryData& to, uint32_t flags)
{
    if (!from.IsBound() || !to.IsBound())
        return false;
    if (RefuseOverlap(from, to, flags))
        return false;
    return CopyTree(from, to, flags, nullptr);
}

bool MoveFileOrDirectory(FileEntryData& from, FileEntryData& to, uint32_t flags)
{
    if (!from.IsBound() || !to.IsBound())
        return false;
    if (SameHandlers(from, to))
    {
        if (from.m_OwningHandler->Move(from, to))
            return true;
        // Only these two errors mean that copying may work where the handler's Move did not; any
        // other failure is final.
        if (from.m_ErrorCode != kFileSystemErrorDifferentFileSystems &&
            from.m_ErrorCode != kFileSystemErrorNotSupported)
            return false;
    }
    else
        from.m_ErrorCode = kFileSystemErrorDifferentFileSystems;

    // Checked before the backup step, so a refused move has not put the destination aside.
    if (RefuseOverlap(from, to, flags))
        return false;

    FileEntryData backup;
    bool hasBackup = false;
    // Replace wins over the backup: flags 2 pass this test, while flags 3 give 3 and do not.
    if ((flags & (kCopyMoveReplace | kCopyMoveKeepBackup)) == kCopyMoveKeepBackup && Exists(to))
    {
        backup.SetPath(AppendPathNameExtension(core::string(to.m_Path, kMemString), "bak").c_str());
        // The backup is made and restored by a plain Move, which needs both names on the same
        // handlers.
        if (!SameHandlers(backup, to))
        {
            to.m_ErrorCode = kFileSystemErrorDifferentFileSystems;
            return false;
        }
        if (!to.m_OwningHandler->Move(to, backup))
            return false;
        backup.m_OwningHandler->SetFileFlags(backup, kFileFlagTemporary | kFileFlagCarried | kFileFlagDontBackup,
                                             kFileFlagTemporary | kFileFlagCarried);
        hasBackup = true;
    }

    // With the old destination moved aside, this call finds none and so removes the whole of a
    // failed copy, which frees the name for the backup to return to.
    if (MoveByCopying(from, to, flags))
    {
        // The move itself is complete by now, so a backup that cannot be deleted is logged and
        // does not change the answer.
        if (hasBackup && !DeleteEntry(backup, true))
            LogError(Format("Unable to delete backup after file move operation from '%s' to '%s'.", from.m_Path,
                            to.m_Path));
        return true;
    }

    if (hasBackup)
    {
        if (!SameHandlers(backup, to))
        {
            backup.m_ErrorCode = kFileSystemErrorDifferentFileSystems;
            LogError(Format(kRollbackFailed, from.m_Path, to.m_Path, backup.m_Path), kLogModeErrorWithPlace);
        }
        else if (!backup.m_OwningHandler->Move(backup, to))
            LogError(Format(kRollbackFailed, from.m_Path, to.m_Path, backup.m_Path), kLogModeErrorWithPlace);
    }
    return false;
}

bool LockFileEntry(FileEntryData& entry, FileLockMode mode, FileAccessor* accessor)
{
    if (!entry.IsBound() || !entry.m_OwningHandler->Lock(entry, mode))
        return false;
    // Adopt's answer is ignored because the lock call has already succeeded. After an unlock the
    // entry has no handle, and Adopt then just leaves the accessor closed.
    if (accessor != nullptr)
        accessor->Adopt(entry);
    return true;
}
