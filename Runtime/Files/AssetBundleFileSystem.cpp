/*
 * Routes paths under "archive:/" to the file system that serves the mounted bundles. MountArchive
 * enters this object in the global file system and passes the reader on to an ArchiveFileSystem
 * made on first use; UnmountArchive reverses both steps. In between, the global file system
 * selects this handler through CanHandle, and Bind passes the entry on, so later calls on that
 * entry bypass this class. m_Mounted records whether the global file system holds a pointer to
 * this object, so it must change together with Mount and Unmount.
 */
#include "Runtime/Files/AssetBundleFileSystem.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/ArchiveFileSystem.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
const char kAssetBundlePrefix[] = "archive:/";

AssetBundleFileSystem* s_AssetBundleFileSystem = nullptr;

// Registered during static initialization, so the cleanup is known even when no instance is ever
// made; the function then returns at once.
RegisterRuntimeInitializeAndCleanup s_AssetBundleFileSystemCleanup(nullptr, &CleanupAssetBundleFileSystem, 0);
}

AssetBundleFileSystem::AssetBundleFileSystem()
    : m_ArchiveFileSystem(nullptr), m_Prefix(kAssetBundlePrefix, kMemFile), m_Mounted(false)
{
}

AssetBundleFileSystem::~AssetBundleFileSystem()
{
    FileSystem* fileSystem = GetFileSystem();
    // Unmounting comes first, because the global file system could otherwise still hand out this
    // handler while its members are being destroyed.
    if (m_Mounted && fileSystem != nullptr)
        fileSystem->Unmount(this);
    m_Mounted = false;
    if (m_ArchiveFileSystem != nullptr)
    {
        // The object was built with placement new in memory from MemoryAllocate, so it needs an
        // explicit destructor call and a MemoryFree with the same label; delete would not match.
        m_ArchiveFileSystem->~ArchiveFileSystem();
        MemoryFree(m_ArchiveFileSystem, kMemFile);
        m_ArchiveFileSystem = nullptr;
    }
}

bool AssetBundleFileSystem::MountArchive(ArchiveStorageReader* reader)
{
    if (reader == nullptr)
    {
        LogString("Unable to mount asset bundle: the reader is null", __FILE__, __LINE__, kLogModeError);
        return false;
    }
    if (!m_Mounted)
    {
        FileSystem* fileSystem = GetFileSystem();
        // Without a global file system m_Mounted stays false and the reader is still added below,
        // so the next MountArchive tries the mount again.
        if (fileSystem != nullptr)
        {
            fileSystem->Mount(this);
            m_Mounted = true;
        }
    }
    if (m_ArchiveFileSystem == nullptr)
    {
        void* memory = MemoryAllocate(sizeof(ArchiveFileSystem), 16, kMemFile, kAllocateOptionNone, __FILE__,
                                      __LINE__);
        if (memory == nullptr)
        {
            UnmountWhenIdle();
            return false;
        }
        m_ArchiveFileSystem = new (memory) ArchiveFileSystem(kAssetBundlePrefix);
    }
    return m_ArchiveFileSystem->AddArchive(reader);
}

bool AssetBundleFileSystem::UnmountArchive(ArchiveStorageReader* reader)
{
    if (m_ArchiveFileSystem == nullptr)
        return false;
    bool result = m_ArchiveFileSystem->RemoveArchive(reader);
    // Runs whether or not the reader was found, since only what remains counts. With two bundles,
    // removing the first leaves HasArchives true and the mount in place; removing the second ends
    // it.
    UnmountWhenIdle();
    return result;
}

void AssetBundleFileSystem::UnmountWhenIdle()
{
    // The null test has to stand before HasArchives. A redirect alone also keeps the mount,
    // because its path is rewritten only when Bind is reached.
    if (!m_Mounted || !m_Redirects.empty() || m_ArchiveFileSystem == nullptr || m_ArchiveFileSystem->HasArchives())
        return;
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem != nullptr)
        fileSystem->Unmount(this);
    m_Mounted = false;
}

bool AssetBundleFileSystem::Open(FileEntryData&, FilePermission, uint32_t)
{
    return false;
}

bool AssetBundleFileSystem::ReadAt(FileEntryData&, uint64_t, uint64_t, void*, uint64_t&)
{
    return false;
}

bool AssetBundleFileSystem::Read(FileEntryData&, uint64_t, void*, uint64_t&)
{
    return false;
}

bool AssetBundleFileSystem::WriteAt(FileEntryData&, uint64_t, uint64_t, const void*, uint64_t&)
{
    return false;
}

bool AssetBundleFileSystem::Write(FileEntryData&, uint64_t, const void*, uint64_t&)
{
    return false;
}

bool AssetBundleFileSystem::Close(FileEntryData&)
{
    return false;
}

bool AssetBundleFileSystem::Seek(FileEntryData&, int64_t, FileOrigin)
{
    return false;
}

uint64_t AssetBundleFileSystem::Position(FileEntryData&)
{
    return 0;
}

bool AssetBundleFileSystem::Truncate(FileEntryData&, uint64_t)
{
    return false;
}

uint64_t AssetBundleFileSystem::Size(FileEntryData&)
{
    return 0;
}

bool AssetBundleFileSystem::CanHandle(const char* path)
{
    // The prefix has 9 characters, so "archive:/x" matches while "archive:x" fails at the ninth.
    return path != nullptr && std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

core::string AssetBundleFileSystem::ToAbsolute(const char* path)
{
    if (IsAbsolute(path))
        return core::string(path, kMemString);
    return AppendPathName(m_Prefix, core::string(path != nullptr ? path : "", kMemString));
}

bool AssetBundleFileSystem::IsAbsolute(const char* path)
{
    return CanHandle(path);
}

void AssetBundleFileSystem::Bind(FileEntryData& entry)
{
    // rest points into entry.m_Path, so the lookup has to finish before a redirect overwrites that
    // buffer.
    const char* rest = SkipPathPrefix(entry.m_Path, m_Prefix.c_str(), m_Prefix.size(), true);
    FileSystemHandler* handler = nullptr;
    PathHashMap<core::string>::const_iterator redirect = m_Redirects.find(core::string(rest, kMemFile));
    FileSystem* fileSystem = GetFileSystem();
    if (redirect != m_Redirects.end())
    {
        const core::string& target = redirect->second;
        // A longer target is cut to kMaxPathLength characters; the terminator then lands at index
        // kMaxPathLength, so m_Path needs room for one more than that.
        size_t length = std::min<size_t>(target.size(), kMaxPathLength);
        std::memmove(entry.m_Path, target.data(), length);
        entry.m_Path[length] = '\0';
        if (fileSystem != nullptr)
            handler = fileSystem->FindHandler(entry.m_Path);
    }
    else if (m_ArchiveFileSystem != nullptr)
    {
        // The archive file system outlives the last unmount, so from the first mount on this
        // branch takes every entry without a redirect, even if its bundle is gone.
        handler = m_ArchiveFileSystem;
    }
    else if (fileSystem != nullptr)
    {
        handler = fileSystem->GetLocalFileSystem();
    }
    if (handler != nullptr)
        handler->Bind(entry);
}

void AssetBundleFileSystem::Release(FileEntryData&)
{
}

const char* AssetBundleFileSystem::GetName()
{
    return "ArchiveRedirect";
}

bool AssetBundleFileSystem::GetParentDirectory(FileEntryData&, core::string&)
{
    return false;
}

const char* AssetBundleFileSystem::GetFileName(FileEntryData&)
{
    return nullptr;
}

bool AssetBundleFileSystem::IsDirectory(FileEntryData&)
{
    return false;
}

bool AssetBundleFileSystem::CreateDirectory(FileEntryData&)
{
    return false;
}

bool AssetBundleFileSystem::Delete(FileEntryData&, bool)
{
    return false;
}

bool AssetBundleFileSystem::Lock(FileEntryData& entry, FileLockMode)
{
    // Of the refusing operations here, this one alone also stores an error code in the entry.
    entry.m_ErrorCode = kFileSystemErrorNotSupported;
    return false;
}

bool AssetBundleFileSystem::Enumerate(FileEntryData&, FileSystemEntryList&, bool, void*, uint32_t)
{
    return false;
}

bool AssetBundleFileSystem::Exists(FileEntryData&)
{
    return false;
}

AssetBundleFileSystem* GetAssetBundleFileSystem()
{
    // A failed allocation leaves the pointer null, so callers must check the result, and the next
    // call tries again.
    if (s_AssetBundleFileSystem == nullptr)
    {
        void* memory = MemoryAllocate(sizeof(AssetBundleFileSystem), 16, kMemFile, kAllocateOptionNone, __FILE__,
                                      __LINE__);
        if (memory != nullptr)
            s_AssetBundleFileSystem = new (memory) AssetBundleFileSystem();
    }
    return s_AssetBundleFileSystem;
}

void CleanupAssetBundleFileSystem(void*)
{
    if (s_AssetBundleFileSystem == nullptr)
        return;
    s_AssetBundleFileSystem->~AssetBundleFileSystem();
    MemoryFree(s_AssetBundleFileSystem, kMemFile);
    // Clearing the pointer makes a second cleanup harmless and lets GetAssetBundleFileSystem build
    // a fresh instance, which the tests rely on.
    s_AssetBundleFileSystem = nullptr;
}
