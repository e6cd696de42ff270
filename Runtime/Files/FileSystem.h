// The process-wide file system: the local file system, the handlers mounted
// over path prefixes ("res:", "mem:/", "archive:/") and the default handler for
// every path that no mounted handler claims. Once the player's data archive is
// mounted the default handler becomes a chain that offers each path to the
// archive first, so that packed files shadow loose files of the same name.
//
// The mounted list is guarded by a reader/writer lock: Mount and Unmount
// write, FindHandler, ToAbsolute and IsAbsolute read. The handlers themselves
// are used after the lock is released and guard their own state. The lock is
// not recursive: a handler's CanHandle, IsAbsolute, ResolvesRelativePaths and
// ToAbsolute run under it and must not call back into these lookups (a nested
// reader would wait behind a waiting writer that waits for the outer one).
#pragma once

#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/FileSystemLock.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class HandlerChain;
class LocalFileSystemHandler;

// How the file system makes the handlers that are built in their own files:
// the memory file system (made with the FileSystem, mounted while acquired)
// and the data-archive file system (made by MountPlayerDataArchive). Their
// modules register this before CreateFileSystem; a null member means that
// kind is not available. Each create function allocates under label 55 (File)
// with MemoryAllocate and placement new; DestroyFileSystem destroys through
// the virtual destructor and frees under label 55.
struct FileSystemHandlerFactory
{
    // A memory file system with the prefix "mem:/".
    FileSystemHandler* (*createMemoryFileSystem)();
    // An archive file system whose prefix is the data folder.
    FileSystemHandler* (*createArchiveFileSystem)(const char* prefix);
    // Mounts the archive file at archivePath into a file system made by
    // createArchiveFileSystem, without a mount name.
    bool (*mountArchive)(FileSystemHandler* archiveFileSystem, const char* archivePath);
};

// Replaces the registered factory (all null members by default). Main thread,
// before CreateFileSystem.
void SetFileSystemHandlerFactory(const FileSystemHandlerFactory& factory);

class FileSystem
{
public:
    // Creates the local file system and (when registered) the memory file
    // system, both under label 55; nothing is mounted.
    FileSystem();
    // Deletes the memory file system, the data-archive file system with its
    // chain and the local file system, in that order.
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // Appends handler to the mounted list under the write lock; false for a
    // null handler or one that is mounted already (the list keeps one copy).
    // The list does not own the handler. Any thread.
    bool Mount(FileSystemHandler* handler);
    // Removes handler from the list (closing the gap); false when it was not
    // mounted. Any thread.
    bool Unmount(FileSystemHandler* handler);

    // The last-mounted handler whose CanHandle accepts path, else the default
    // handler. A null path counts as empty. Any thread.
    FileSystemHandler* FindHandler(const char* path);

    // The path unchanged when a mounted handler calls it absolute; else the
    // ToAbsolute of the last-mounted handler that resolves relative paths;
    // else the local file system's answer (relative paths joined to the
    // current directory). Label 68. Any thread.
    core::string ToAbsolute(const char* path);
    core::string ToAbsolutePath(const core::string& path) { return ToAbsolute(path.c_str()); }
    // True when a mounted handler or the local file system calls it absolute.
    bool IsAbsolute(const char* path);

    // The owner's Delete on an entry for path; false when the path binds to no
    // handler (a refused path among them).
    bool Delete(const char* path, bool recursive);
    // The Enumerate of path's handler into list (opaque: a zero word); false
    // when the path binds to no handler.
    bool Enumerate(const char* path, FileSystemEntryList& list, bool recursive, uint32_t filter);

    // The process-wide current directory that relative paths resolve
    // against (empty at start). SetCurrentDirectory returns the previous one;
    // a null path or one of more than 1039 characters is refused with an
    // error logged and changes nothing. Set during start-up and shutdown only:
    // the directory has no lock.
    static core::string SetCurrentDirectory(const char* path);
    static core::string GetCurrentDirectory();

    // The memory file system, mounted by the first acquirer and unmounted by
    // the last release; null when none was registered. Any thread.
    FileSystemHandler* AcquireMemoryFileSystem();
    void ReleaseMemoryFileSystem();

    // Mounts the archive at archivePath over dataFolder and makes the chain
    // (archive first, then the local file system) the default handler. A
    // missing archive prints "Player data archive not found at `%s`, using
    // local filesystem\n" and answers false; a failed mount prints "Failed to
    // install Player data archive: %s!" and answers false. Main thread.
    bool MountPlayerDataArchive(const char* dataFolder, const char* archivePath);

    LocalFileSystemHandler* GetLocalFileSystem() const { return m_LocalFileSystem; }
    // The handler for unclaimed paths (the local file system or the chain).
    FileSystemHandler* GetDefaultHandler();
    // The data-archive file system, null until MountPlayerDataArchive made it.
    FileSystemHandler* GetDataArchiveFileSystem() const { return m_DataArchiveFileSystem; }

private:
    FileSystemHandler* m_DefaultHandler;
    LocalFileSystemHandler* m_LocalFileSystem;
    FileSystemHandler* m_DataArchiveFileSystem;
    HandlerChain* m_DataChain;
    FileSystemHandler* m_MemoryFileSystem;
    dynamic_array<FileSystemHandler*> m_Mounted;
    FileSystemLock m_Lock;
    Mutex m_MemoryFileSystemMutex;
    int32_t m_MemoryFileSystemUsers;
};

// Allocates the process-wide FileSystem (label 55, alignment 16) and makes it
// the global one; a second call while one exists does nothing. Main thread,
// during the runtime's start-up.
void CreateFileSystem();
// Deletes the global FileSystem and resets the current directory to empty.
// No entry bound to its handlers may outlive it. Main thread.
void DestroyFileSystem();
// The global FileSystem, null before CreateFileSystem.
FileSystem* GetFileSystem();

// A count that moves on whenever a path that could not be opened before may
// open now: a handler or an archive mounted or unmounted, the current
// directory changed, or a scene begins to load (NoteFilesMayHaveChanged).
// The lookups that remember a failure, so as to report it once instead of
// at every attempt, try again once it has moved. Any thread.
uint32_t GetFileSystemGeneration();
void NoteFilesMayHaveChanged();
