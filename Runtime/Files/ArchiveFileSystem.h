// A read-only file system over the nodes of mounted archives. Each node is
// reachable under a key made of its reader's mount name and the node's path,
// below the file system's prefix (the player's data folder for the data
// archive, "archive:" for asset bundles) or below the folder that holds the
// archive. A node that a later mount also holds is served by the later one.
// An opened node is an ArchiveReadFile in the entry's handle.
//
// One lock guards the mounted readers, the archives mounted by path and the
// node map; reading an open node goes straight to its reader, which any
// number of threads may read at once. Paths that reach no node, opening for
// anything but reading and every write fail without a message.
#pragma once

#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/Internal/FileLabelAllocator.h"
#include "Runtime/Files/Internal/PathHashMap.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <functional>
#include <map>

class ArchiveReadFile;
class ArchiveStorageReader;
struct ArchiveNode;

class ArchiveFileSystem : public FileSystemHandler
{
public:
    // An empty file system; prefix loses one trailing '/' ("archive:/"
    // becomes "archive:"). A null prefix counts as empty.
    explicit ArchiveFileSystem(const char* prefix);
    // Releases the readers mounted by path. Readers added with AddArchive
    // belong to their owners. No node may still be open through it.
    ~ArchiveFileSystem() override;

    // Opens the archive file at archivePath (a reader under label 55, File,
    // that closes the file while no node is open), names its nodes after
    // mountName (null or empty: none) and mounts them. False, with the
    // reader's error in the log, for a file that is no valid archive; false
    // for a path mounted already or a null one. A failure changes nothing.
    // Any thread; not under the file-system chain's lock.
    bool MountArchive(const char* archivePath, const char* mountName = nullptr);
    // Mounts the nodes of an initialised reader under its mount name; the
    // owner keeps the reader alive until RemoveArchive. Adding a mounted
    // reader again only makes its nodes the newest. A null reader is refused
    // with an error logged. Any thread.
    bool AddArchive(ArchiveStorageReader* reader);
    // Unmounts reader: its nodes stop resolving, except where a later mount
    // holds the same key (those keep serving the later archive). Files open
    // already keep reading. True (also for a reader that is not mounted).
    bool RemoveArchive(ArchiveStorageReader* reader);
    // Whether any reader is mounted. Any thread.
    bool HasArchives();

    const core::string& GetPrefix() const { return m_Prefix; }

    // Read permission only.
    bool Open(FileEntryData& entry, FilePermission permission, uint32_t behaviour) override;
    bool ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(FileEntryData& entry, uint64_t position, uint64_t size, const void* data,
                 uint64_t& bytesWritten) override;
    bool Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    // Destroys the open node file and clears the entry's handle and error;
    // false when the entry holds none.
    bool Close(FileEntryData& entry) override;
    bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(FileEntryData& entry) override;
    bool Truncate(FileEntryData& entry, uint64_t length) override;
    // The open node's size, else the size of the node the path reaches (0
    // when none).
    uint64_t Size(FileEntryData& entry) override;

    // The path begins with the prefix or with the folder of a mounted
    // archive.
    bool CanHandle(const char* path) override;
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void Bind(FileEntryData& entry) override;
    void Release(FileEntryData& entry) override;
    // "Archive".
    const char* GetName() override;
    bool GetParentDirectory(FileEntryData& entry, core::string& parent) override;
    // The whole path.
    const char* GetFileName(FileEntryData& entry) override;
    bool IsDirectory(FileEntryData& entry) override;
    bool HasFlag4(FileEntryData& entry) override;
    bool IsSymLink(FileEntryData& entry) override;
    int64_t LastModified(FileEntryData& entry) override;
    bool IsLocked(FileEntryData& entry) override;
    bool Reserved26(FileEntryData& entry, uint32_t word) override;
    bool SetFileFlags(FileEntryData& entry, uint32_t mask, uint32_t value) override;
    bool CreateFile(FileEntryData& entry) override;
    bool CreateDirectory(FileEntryData& entry) override;
    bool Delete(FileEntryData& entry, bool recursive) override;
    bool DeleteRecursive(FileEntryData& entry) override;
    bool RealPath(FileEntryData& entry, FileEntryData& resolved) override;
    bool Lock(FileEntryData& entry, FileLockMode mode) override;
    bool CopyFile(FileEntryData& from, FileEntryData& to) override;
    FileSystemReserved37Value Reserved37(FileEntryData& entry) override;
    bool ExistsWithFlags(FileEntryData& entry, uint32_t flags) override;
    // The nodes below the entry's node (all nodes for the prefix itself),
    // direct children only unless recursive; absolute requests list paths
    // below the archive's folder. False for a path that is no node.
    bool Enumerate(FileEntryData& entry, FileSystemEntryList& list, bool recursive, void* opaque,
                   uint32_t filter) override;
    bool Touch(FileEntryData& entry) override;
    bool Exists(FileEntryData& entry) override;

private:
    struct NodeRef
    {
        ArchiveStorageReader* reader;
        const ArchiveNode* node;
    };
    typedef std::map<core::string, NodeRef, std::less<core::string>,
                     FileLabelAllocator<std::pair<const core::string, NodeRef>>>
        NodeMap;

    // The node-map key of path: the prefix or a mounted archive's folder
    // dropped, then one '/'. Lock held.
    core::string MakeKey(const char* path) const;
    // The node path reaches, null when none. Lock held.
    const NodeRef* FindNode(const char* path) const;
    // Appends reader (once) and maps its nodes over earlier ones. Lock held.
    void RegisterNodes(ArchiveStorageReader* reader);
    bool StartsWithMountDirectory(const char* path) const;
    static ArchiveReadFile* GetOpenFile(FileEntryData& entry);

    core::string m_Prefix;
    dynamic_array<ArchiveStorageReader*> m_Readers;
    PathHashMap<ArchiveStorageReader*> m_ArchivesByPath;
    Mutex m_Mutex;
    NodeMap m_Nodes;
};

// For the file system's handler factory: an archive file system over the
// data folder prefix (label 55, File), and the mount of the player's data
// archive into it without a mount name. Main thread.
FileSystemHandler* CreateArchiveFileSystemHandler(const char* prefix);
bool MountArchiveIntoFileSystemHandler(FileSystemHandler* archiveFileSystem, const char* archivePath);
