// The "archive:/" file system of loaded asset bundles. It does no file work
// itself: it binds each entry under its prefix to the archive file system it
// owns, to which every mounted bundle's reader is added, so that a bundle's
// nodes are reachable as "archive:/" followed by the reader's mount name and
// the node's path. It is in the global file system only while bundles are
// mounted; without any, "archive:/" paths go to the handlers behind it.
//
// Mounting and unmounting happen on one thread at a time (the bundle
// loader's); the archive file system and the global file system guard their
// own state.
#pragma once

#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/Internal/PathHashMap.h"
#include "Runtime/Utilities/CoreString.h"

class ArchiveFileSystem;
class ArchiveStorageReader;

class AssetBundleFileSystem : public FileSystemHandler
{
public:
    // Not mounted, without an archive file system yet.
    AssetBundleFileSystem();
    // Leaves the global file system when it is still mounted and destroys
    // the archive file system. No entry may still be bound to either.
    ~AssetBundleFileSystem() override;

    // Mounts this file system in the global one when it is not (when a global
    // one exists), makes the archive file system on first use (label 55,
    // File) and adds reader, whose mount name the caller set. The caller keeps
    // the reader alive until UnmountArchive. A null reader is refused with an
    // error logged. Bundle-loader thread.
    bool MountArchive(ArchiveStorageReader* reader);
    // Removes reader from the archive file system and leaves the global file
    // system once no bundle is left. False before the first MountArchive.
    // Bundle-loader thread.
    bool UnmountArchive(ArchiveStorageReader* reader);

    bool IsMounted() const { return m_Mounted; }
    // Null before the first MountArchive.
    ArchiveFileSystem* GetArchiveFileSystem() const { return m_ArchiveFileSystem; }

    // The open-file and path operations below all fail: entries are bound to
    // the archive file system, never to this one.
    bool Open(FileEntryData& entry, FilePermission permission, uint32_t behaviour) override;
    bool ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(FileEntryData& entry, uint64_t position, uint64_t size, const void* data,
                 uint64_t& bytesWritten) override;
    bool Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Close(FileEntryData& entry) override;
    bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(FileEntryData& entry) override;
    bool Truncate(FileEntryData& entry, uint64_t length) override;
    uint64_t Size(FileEntryData& entry) override;

    // The path begins with "archive:/".
    bool CanHandle(const char* path) override;
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    // Hands the entry to the archive file system (to the local file system
    // while there is none).
    void Bind(FileEntryData& entry) override;
    void Release(FileEntryData& entry) override;
    // "ArchiveRedirect".
    const char* GetName() override;
    bool GetParentDirectory(FileEntryData& entry, core::string& parent) override;
    const char* GetFileName(FileEntryData& entry) override;
    bool IsDirectory(FileEntryData& entry) override;
    bool CreateDirectory(FileEntryData& entry) override;
    bool Delete(FileEntryData& entry, bool recursive) override;
    // Error 15.
    bool Lock(FileEntryData& entry, FileLockMode mode) override;
    bool Enumerate(FileEntryData& entry, FileSystemEntryList& list, bool recursive, void* opaque,
                   uint32_t filter) override;
    bool Exists(FileEntryData& entry) override;

private:
    // Leaves the global file system once no bundle and no redirect is left.
    void UnmountWhenIdle();

    // Paths below the prefix that stand for other paths. Nothing adds to
    // it yet, so every lookup misses.
    PathHashMap<core::string> m_Redirects;
    ArchiveFileSystem* m_ArchiveFileSystem;
    core::string m_Prefix;
    bool m_Mounted;
};

// The single instance, made on the first call (label 55, File). Bundle-loader
// thread or main thread.
AssetBundleFileSystem* GetAssetBundleFileSystem();
// Destroys the single instance, if any; the runtime cleanup calls it at
// shutdown (before the file system goes away). Main thread.
void CleanupAssetBundleFileSystem(void* userData);
