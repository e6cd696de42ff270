// One-call file operations over the file-system chain: does this exist,
// create this folder and its parents, read this file into a string, make a
// fresh unique folder. Each builds a FileEntryData for the path; unless a
// function says otherwise the path is first made absolute (ToAbsolutePath),
// so relative paths resolve against the engine's current directory.
//
// A path that binds to no handler (no file system yet, or a path of more
// than 1039 characters, which the entry refuses and logs) answers false, 0 or
// an empty string. Only CreateDirectoryAtPath and CreateUniqueDirectory
// report failures themselves. No locks of their own; any thread.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstdint>
#include <set>

// The file system's ToAbsolute (the path unchanged without a file system).
core::string ToAbsolutePath(const core::string& path);
bool IsAbsolutePath(const core::string& path);
// The final form of an absolute local path, the one the operating system
// opens: every symbolic link, "." and ".." resolved against the disk. A part
// that does not exist yet is kept as written after its existing parent;
// after such a part "." or ".." cannot be resolved, and a path that holds one
// there, or that is not absolute, gives the empty string.
core::string ResolveFinalLocalPath(const core::string& absolutePath);
// Whether path lies strictly below folder once both are in their final form
// (ResolveFinalLocalPath); false when either cannot be resolved.
bool IsFinalLocalPathInside(const core::string& path, const core::string& folder);

// False for an empty path; else the owner's Exists.
bool PathExists(const core::string& path);
// Exists and is not a directory (false for an empty path).
bool FileExists(const core::string& path);
// Exists and is a directory (false for an empty path).
bool DirectoryExists(const core::string& path);

// When the path exists, whether it is a directory; else the owner's
// CreateDirectory. A failure prints "CreateDirectory '%s' failed: %s (current
// dir: %s)\n" (the absolute path, the local file system's last error text,
// the current directory) and answers false. An empty path names the current
// directory.
bool CreateDirectoryAtPath(const core::string& path);
// Creates every missing level of path; true when path is a directory
// afterwards. False when a file stands where a directory is needed, and for a
// path of more than 1039 characters.
bool CreateDirectoryRecursive(const core::string& path);
// Exists: whether it is a directory; else CreateDirectoryRecursive when
// recursive, the owner's CreateDirectory otherwise.
bool CreateDirectoryIfNeeded(const core::string& path, bool recursive);
// Exists: whether it is not a directory; else the owner's CreateFile.
bool CreateFileIfNeeded(const core::string& path);

// The names the cloud services use for the three above and for the parent
// folder: EnsureDirectory is CreateDirectoryIfNeeded, EnsureFileExists is
// CreateFileIfNeeded, IsDirectoryCreated is DirectoryExists, and
// DeletingLastPathNameComponent is DeleteLastPathNameComponent with "/" ("/"
// for a path one component below the root, empty for a path without "/").
bool EnsureDirectory(const core::string& path, bool recursive);
bool EnsureFileExists(const core::string& path);
bool IsDirectoryCreated(const core::string& path);
core::string DeletingLastPathNameComponent(const core::string& path);

// The owner's Delete when the path exists; false otherwise.
bool DeleteIfExists(const core::string& path, bool recursive);
// The file system's Delete of the absolute path, recursive.
bool DeleteFileOrDirectory(const core::string& path);

// The entry's file handler's Size; 0 when unbound.
uint64_t GetFileLength(const core::string& path);
// The owner's SetFileFlags (flags = value plus flags without mask).
bool SetFileFlagsAtPath(const core::string& path, uint32_t mask, uint32_t value);
// The owner's IsLocked; the path is not made absolute first (the local file
// system resolves it against the current directory itself).
bool IsFileLocked(const core::string& path);

// Replaces out with the whole file. False, with out cleared, when fewer bytes
// than the file's size could be read or the string cannot hold them; false
// with out untouched when the file cannot be opened. An empty file gives true
// and an empty out.
bool ReadFileToString(core::string& out, const core::string& path);
// Reads size bytes at position into buffer; the ReadAt result (false when the
// file cannot be opened). The path is not made absolute first.
bool ReadFromFile(const core::string& path, void* buffer, uint64_t position, uint64_t size);
// Writes size bytes as the whole file (created or emptied first). True only
// when every byte was written and the file closed cleanly: a close that fails
// to flush (a full disk) is a failed write.
bool WriteBytesToFile(const void* data, uint64_t size, const core::string& path);

// How GetFolderContentsAtPath reports the listed paths.
enum FolderContentsMode
{
    // Paths that begin with the current directory are made relative to it.
    kFolderContentsRelativeToCurrentDirectory = 0,
    // Paths that begin with base are made relative to it.
    kFolderContentsRelativeToBase = 1,
    kFolderContentsAsListed = 2
};

// Inserts the paths of the directory's entries (not recursive, with the
// enumeration filter bits) into out; duplicates collapse. An empty current
// directory or base strips nothing. Always true.
bool GetFolderContentsAtPath(const core::string& path, uint32_t filter, std::set<core::string>& out, int mode,
                             const core::string& base);

// Up to attempts times: the candidate is base followed directly by the text
// of a new random GUID (callers end base with '/'); an existing candidate
// logs "Temporary cache directory '%s' exists" as a warning, a candidate that
// cannot be created "Failed to create temporary cache directory '%s'" as a
// warning, and the next attempt follows. The created folder's path, or the
// empty string after the last attempt. Callers use 100 attempts.
core::string CreateUniqueDirectory(const core::string& base, int attempts);
