/*
 * Routes each path to the handler that serves it and owns the built-in handlers behind that
 * choice. Lookups walk the mounted list from the newest to the oldest and then fall back to the
 * default handler, or to the local file system when resolving absolute paths. Mounting,
 * unmounting, a new current directory and an installed archive all advance the generation counter,
 * which tells callers that a remembered failure may be out of date.
 */
#include "Runtime/Files/FileSystem.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/HandlerChain.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <atomic>
#include <cstring>
#include <new>

namespace
{
// Stored with release and loaded with acquire, so a thread that sees the pointer also sees the
// finished object.
std::atomic<FileSystem*> s_FileSystem{nullptr};
std::atomic<uint32_t> s_FileSystemGeneration{0};
// Read without a lock by the FileSystem constructor and by MountPlayerDataArchive, so it has to be
// registered before either runs.
FileSystemHandlerFactory s_Factory = {nullptr, nullptr, nullptr};
char s_CurrentDirectory[kPathBufferSize] = {};

template <class T, class... Args>
T* NewFileObject(Args&&... args)
{
    // A failed allocation gives null and runs no constructor.
    void* memory = MemoryAllocate(sizeof(T), 16, kMemFile, kAllocateOptionNone, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

template <class T>
void DeleteFileObject(T*& object)
{
    if (object == nullptr)
        return;
    object->~T();
    // The block is freed through the pointer as typed here, so for a handler held as
    // FileSystemHandler* that base must lie at the start of the allocated object.
    MemoryFree(object, kMemFile);
    // The caller's own pointer is cleared, so a repeated call does nothing. The destructor relies
    // on this after MountPlayerDataArchive has dropped half-made objects.
    object = nullptr;
}
}

void SetFileSystemHandlerFactory(const FileSystemHandlerFactory& factory)
{
    s_Factory = factory;
}

FileSystem::FileSystem()
    : m_DefaultHandler(nullptr), m_LocalFileSystem(nullptr), m_DataArchiveFileSystem(nullptr), m_DataChain(nullptr),
      m_MemoryFileSystem(nullptr), m_Mounted(kMemFile), m_MemoryFileSystemUsers(0)
{
    m_LocalFileSystem = NewFileObject<LocalFileSystemiPhone>();
    m_DefaultHandler = m_LocalFileSystem;
    if (s_Factory.createMemoryFileSystem != nullptr)
        m_MemoryFileSystem = s_Factory.createMemoryFileSystem();
}

FileSystem::~FileSystem()
{
    DeleteFileObject(m_MemoryFileSystem);
    DeleteFileObject(m_DataArchiveFileSystem);
    DeleteFileObject(m_DataChain);
    DeleteFileObject(m_LocalFileSystem);
}

bool FileSystem::Mount(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return false;
    // Taken before the search, so that the duplicate check and the append are one step for other
    // threads.
    FileSystemWriteLock lock(m_Lock);
    for (FileSystemHandler* mounted : m_Mounted)
    {
        if (mounted == handler)
            return false;
    }
    m_Mounted.push_back(handler);
    NoteFilesMayHaveChanged();
    return true;
}

bool FileSystem::Unmount(FileSystemHandler* handler)
{
    FileSystemWriteLock lock(m_Lock);
    for (FileSystemHandler** it = m_Mounted.begin(); it != m_Mounted.end(); ++it)
    {
        if (*it == handler)
        {
            // Erasing invalidates the iterator, so the loop must end here. No second match can
            // exist, since Mount refuses duplicates.
            m_Mounted.erase(it);
            NoteFilesMayHaveChanged();
            return true;
        }
    }
    return false;
}

FileSystemHandler* FileSystem::FindHandler(const char* path)
{
    if (path == nullptr)
        path = "";
    FileSystemReadLock lock(m_Lock);
    // Counts down without wrapping the unsigned index: a size of 2 visits 1 and then 0, and a size
    // of 0 visits nothing. The newest mount therefore wins when two handlers accept the same path.
    for (size_t i = m_Mounted.size(); i-- > 0;)
    {
        if (m_Mounted[i]->CanHandle(path))
            return m_Mounted[i];
    }
    return m_DefaultHandler;
}

FileSystemHandler* FileSystem::GetDefaultHandler()
{
    FileSystemReadLock lock(m_Lock);
    return m_DefaultHandler;
}

core::string FileSystem::ToAbsolute(const char* path)
{
    if (path == nullptr)
        path = "";
    {
        FileSystemReadLock lock(m_Lock);
        // Both questions go to one handler before the next is asked, so a newer handler that
        // resolves relative paths answers before an older one can call the path absolute.
        for (size_t i = m_Mounted.size(); i-- > 0;)
        {
            FileSystemHandler* handler = m_Mounted[i];
            if (handler->IsAbsolute(path))
                return core::string(path, kMemString);
            if (handler->ResolvesRelativePaths(path))
                return handler->ToAbsolute(path);
        }
    }
    // Needs no lock, because m_LocalFileSystem is set in the constructor and stays the same until
    // destruction.
    return m_LocalFileSystem->ToAbsolute(path);
}

bool FileSystem::IsAbsolute(const char* path)
{
    if (path == nullptr)
        path = "";
    {
        FileSystemReadLock lock(m_Lock);
        for (size_t i = m_Mounted.size(); i-- > 0;)
        {
            if (m_Mounted[i]->IsAbsolute(path))
                return true;
        }
    }
    return m_LocalFileSystem->IsAbsolute(path);
}

bool FileSystem::Delete(const char* path, bool recursive)
{
    // The entry binds through the global file system, not through this object. It also ends with
    // the call, so its error code is lost and the caller learns only true or false.
    FileEntryData entry(path);
    if (entry.m_OwningHandler == nullptr)
        return false;
    return entry.m_OwningHandler->Delete(entry, recursive);
}

bool FileSystem::Enumerate(const char* path, FileSystemEntryList& list, bool recursive, uint32_t filter)
{
    FileEntryData entry(path);
    if (entry.m_OwningHandler == nullptr)
        return false;
    uint32_t opaque = 0;
    return entry.m_OwningHandler->Enumerate(entry, list, recursive, &opaque, filter);
}

core::string FileSystem::SetCurrentDirectory(const char* path)
{
    // Copied out before the buffer is overwritten, because the old directory is the return value.
    core::string previous(s_CurrentDirectory, kMemString);
    size_t length = path != nullptr ? strnlen(path, kPathBufferSize) : 0;
    if (path == nullptr || length > kMaxPathLength)
    {
        // Relative paths would resolve against a cut (so another) folder.
        LogString(path == nullptr
                      ? "The current directory is not changed: the path is null"
                      : Format("The current directory is not changed: the path is longer than %d characters",
                               kMaxPathLength)
                            .c_str(),
                  __FILE__, __LINE__, kLogModeError);
        return previous;
    }
    memcpy(s_CurrentDirectory, path, length);
    s_CurrentDirectory[length] = '\0';
    NoteFilesMayHaveChanged();
    return previous;
}

core::string FileSystem::GetCurrentDirectory()
{
    return core::string(s_CurrentDirectory, kMemString);
}

FileSystemHandler* FileSystem::AcquireMemoryFileSystem()
{
    // Held across both the count and the Mount, so a second acquirer cannot return before the
    // handler is mounted. Mount takes m_Lock inside it; code that needs both must keep this order.
    ScopedMutexLock lock(m_MemoryFileSystemMutex);
    if (m_MemoryFileSystem == nullptr)
        return nullptr;
    // The first acquirer moves the count from 0 to 1 and mounts; the next moves it from 1 to 2 and
    // only counts.
    if (m_MemoryFileSystemUsers++ <= 0)
        Mount(m_MemoryFileSystem);
    return m_MemoryFileSystem;
}

void FileSystem::ReleaseMemoryFileSystem()
{
    ScopedMutexLock lock(m_MemoryFileSystemMutex);
    if (m_MemoryFileSystem == nullptr)
        return;
    // Going from 2 to 1 leaves it mounted, and going from 1 to 0 unmounts it. Each successful
    // acquire needs one release.
    if (m_MemoryFileSystemUsers-- == 1)
        Unmount(m_MemoryFileSystem);
}

bool FileSystem::MountPlayerDataArchive(const char* dataFolder, const char* archivePath)
{
    if (dataFolder == nullptr)
        dataFolder = "";
    if (archivePath == nullptr)
        archivePath = "";
    {
        // The inner scope releases this entry's binding before the default handler can change.
        FileEntryData archive(archivePath);
        if (archive.m_OwningHandler == nullptr || !archive.m_OwningHandler->Exists(archive))
        {
            ConsolePrintf("Player data archive not found at `%s`, using local filesystem\n", archivePath);
            return false;
        }
    }

    bool haveArchiveFileSystem;
    {
        FileSystemWriteLock lock(m_Lock);
        // The archive file system is made once. Later calls add their archive to the same one, and
        // their dataFolder is then not used.
        if (m_DataArchiveFileSystem == nullptr && s_Factory.createArchiveFileSystem != nullptr &&
            s_Factory.mountArchive != nullptr)
        {
            m_DataArchiveFileSystem = s_Factory.createArchiveFileSystem(dataFolder);
            m_DataChain = NewFileObject<HandlerChain>();
            if (m_DataArchiveFileSystem != nullptr && m_DataChain != nullptr)
            {
                m_DataChain->AddHandler(m_LocalFileSystem);
                m_DataChain->AddHandler(m_DataArchiveFileSystem);
                // Switched only when both objects exist. Otherwise both are deleted and null
                // again, so the default stays as it was and a later call can retry.
                m_DefaultHandler = m_DataChain;
            }
            else
            {
                DeleteFileObject(m_DataArchiveFileSystem);
                DeleteFileObject(m_DataChain);
            }
        }
        haveArchiveFileSystem = m_DataArchiveFileSystem != nullptr;
    }

    // Runs after the write lock is released, since a path lookup inside mountArchive would
    // otherwise wait for a lock that its own thread holds.
    if (!haveArchiveFileSystem || !s_Factory.mountArchive(m_DataArchiveFileSystem, archivePath))
    {
        ConsolePrintf("Failed to install Player data archive: %s!", archivePath);
        return false;
    }
    NoteFilesMayHaveChanged();
    return true;
}

void CreateFileSystem()
{
    if (s_FileSystem.load(std::memory_order_acquire) != nullptr)
        return;
    s_FileSystem.store(NewFileObject<FileSystem>(), std::memory_order_release);
}

void DestroyFileSystem()
{
    // The global pointer is cleared before the destructor runs, so an entry made meanwhile finds
    // no file system and stays unbound.
    FileSystem* fileSystem = s_FileSystem.exchange(nullptr, std::memory_order_acq_rel);
    DeleteFileObject(fileSystem);
    s_CurrentDirectory[0] = '\0';
}

FileSystem* GetFileSystem()
{
    return s_FileSystem.load(std::memory_order_acquire);
}

uint32_t GetFileSystemGeneration()
{
    return s_FileSystemGeneration.load(std::memory_order_acquire);
}

void NoteFilesMayHaveChanged()
{
    // The counter wraps from 4294967295 to 0, so compare generations for being different, not for
    // being larger.
    s_FileSystemGeneration.fetch_add(1, std::memory_order_acq_rel);
}
