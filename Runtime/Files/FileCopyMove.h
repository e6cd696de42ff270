// Copying and moving a file or a directory tree between two entries that may
// belong to different file systems (local, memory, archive). Within one
// handler its own CopyFile or Move is used; across handlers the bytes are
// streamed through two accessors and a move becomes copy-then-delete. A move
// can keep a backup of the destination it replaces and put it back when the
// move fails.
//
// Every failure answers false and leaves the reason in the entries' error
// codes; only rollback and cleanup failures, and refused arguments, are
// logged. No locks of their own: the caller's thread, over the handlers' own
// guarding.
#pragma once

#include "Runtime/Files/FileSystemHandler.h"

class FileAccessor;

#include <cstdint>

enum FileCopyMoveFlags : uint32_t
{
    // An existing destination is deleted (recursively) before copying.
    kCopyMoveReplace = 1,
    // When the destination exists and kCopyMoveReplace is not set, it is
    // first moved aside to its path with the extension "bak", and moved back
    // if the move fails.
    kCopyMoveKeepBackup = 2,
    // A file whose destination exists is left unchanged and counts as copied.
    kCopyMoveKeepExisting = 4
};

// Copies from (a file or a tree) to to. False for an unbound entry, for a
// destination that is the source or lies inside it (logged), and for a
// replacing copy whose destination holds the source (logged), before anything
// is changed. Buffers up to 64 KiB under label 1 (TempAlloc).
bool CopyFileOrDirectory(FileEntryData& from, FileEntryData& to, uint32_t flags);

// Moves from to to: one handler's own Move when it can, else copy, then
// delete the source. A failed copy removes only what the move itself created,
// so a destination that existed before keeps what it held. Error 10 in from
// when the two lie on different file systems.
bool MoveFileOrDirectory(FileEntryData& from, FileEntryData& to, uint32_t flags);

// The owner's Lock (entry, mode); false for an unbound entry. When the lock
// is placed and an accessor is given, the accessor takes over the entry's
// open file (FileAccessor::Adopt), so that the locked file stays open
// through it: closing or destroying the accessor closes the file and with it
// drops the lock, and entry no longer holds the handle. Caller's thread.
bool LockFileEntry(FileEntryData& entry, FileLockMode mode, FileAccessor* accessor = nullptr);
