/*
 * Serves files inside mounted archives through the file system's handler interface, for reading
 * only. Mounting an archive enters each of its nodes into one sorted table, keyed by mount name
 * plus node path; lookups reduce a path to such a key by stripping the prefix or a mount
 * directory. Open turns a found node into a read file kept in the entry's handle, which the read,
 * seek and close calls then use. One mutex guards the tables, and it is released before an
 * archive's own file is opened or closed, because that may come back into this file system.
 */
#include "Runtime/Files/ArchiveFileSystem.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/ArchiveReadFile.h"
#include "Runtime/Files/ArchiveStorageReader.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace
{
// Answers null when the allocation fails. The object must go back through
// DeleteArchiveUnderFileLabel, which frees under the same label.
template <class T, class... Args>
T* NewArchiveUnderFileLabel(Args&&... args)
{
    void* memory = MemoryAllocate(sizeof(T), 16, kMemFile, kAllocateOptionNone, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

template <class T>
void DeleteArchiveUnderFileLabel(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    MemoryFree(object, kMemFile);
}

// The comparison stops at the text's terminator, so a text shorter than the start does not match.
// An empty start matches every text.
bool ArchivePathStartsWith(const char* text, const core::string& start)
{
    return std::strncmp(text, start.c_str(), start.size()) == 0;
}

bool ArchivePathStartsWith(const core::string& text, const core::string& start)
{
    // The size is checked first, so the comparison cannot read past the end of a shorter text.
    return text.size() >= start.size() && std::memcmp(text.data(), start.data(), start.size()) == 0;
}

void CopyPath(char (&out)[kPathBufferSize], const core::string& path)
{
    // A path longer than kMaxPathLength is cut there without an error.
    size_t length = std::min<size_t>(path.size(), kMaxPathLength);
    std::memcpy(out, path.data(), length);
    out[length] = '\0';
}
}

ArchiveFileSystem::ArchiveFileSystem(const char* prefix)
    : m_Prefix(prefix != nullptr ? prefix : "", kMemFile), m_Readers(kMemDynamicArray)
{
    // Kept without its trailing slash: "archive:/" becomes "archive:", and MakeKey drops the slash
    // that follows the prefix in a path.
    if (!m_Prefix.empty() && m_Prefix.back() == '/')
        m_Prefix.resize(m_Prefix.size() - 1);
}

ArchiveFileSystem::~ArchiveFileSystem()
{
    // The nodes point into the readers' own lists, so they go before the readers are released.
    // Only archives from MountArchive hold a reference to give back here; AddArchive takes none.
    m_Nodes.clear();
    m_Readers.clear();
    for (auto& pair : m_ArchivesByPath)
        pair.second->Release();
}

bool ArchiveFileSystem::MountArchive(const char* archivePath, const char* mountName)
{
    // The map's reserved keys can name no archive; inserting one would break
    // the table.
    if (archivePath == nullptr || archivePath[0] == '\0' || std::strcmp(archivePath, "<>") == 0)
    {
        LogString("Unable to mount archive: the path is empty or reserved", __FILE__, __LINE__, kLogModeError);
        return false;
    }
    ArchiveStorageReader* reader = NewSharedObject<ArchiveStorageReader>(kMemFile);
    if (reader == nullptr)
        return false;
    {
        FileEntryData entry(archivePath);
        // Zero means success here; any other result drops the new reader and fails the mount.
        if (reader->Initialize(entry, 0, true) != 0)
        {
            reader->Release();
            return false;
        }
    }
    reader->SetMountName(core::string(mountName != nullptr ? mountName : "", kMemFile));

    core::string key(archivePath, kMemFile);
    bool inserted;
    {
        ScopedMutexLock lock(m_Mutex);
        m_ArchivesByPath.resize(m_ArchivesByPath.size() + 1);
        // An archive path already in the map keeps its first reader, and the second mount
        // registers no nodes and answers false. On success the map owns the reference the reader
        // was created with.
        inserted = m_ArchivesByPath.insert(std::make_pair(key, reader)).second;
        if (inserted)
        {
            // Set before the reader joins the list, because lookups compare paths with the mount
            // directory of every listed reader.
            reader->SetMountDirectory(DeleteLastPathNameComponent(key));
            RegisterNodes(reader);
        }
    }
    if (!inserted)
    {
        // The duplicate's reader was never shared. Released outside the
        // lock, since closing its file may go through this file system.
        reader->Release();
        return false;
    }
    // The file stays closed until a node is opened.
    reader->ReleaseFile();
    return true;
}

// Takes no reference, so the caller must keep the reader alive until RemoveArchive has taken its
// nodes out.
bool ArchiveFileSystem::AddArchive(ArchiveStorageReader* reader)
{
    if (reader == nullptr)
    {
        LogString("Unable to add archive: the reader is null", __FILE__, __LINE__, kLogModeError);
        return false;
    }
    ScopedMutexLock lock(m_Mutex);
    RegisterNodes(reader);
    return true;
}

// The caller holds the mutex. A reader is listed once however often it is registered, while its
// nodes are entered again each time.
void ArchiveFileSystem::RegisterNodes(ArchiveStorageReader* reader)
{
    if (std::find(m_Readers.begin(), m_Readers.end(), reader) == m_Readers.end())
        m_Readers.push_back(reader);
    const core::string& mountName = reader->GetMountName();
    for (const ArchiveNode& node : reader->GetNodes())
    {
        core::string key(mountName.c_str(), mountName.size(), kMemFile);
        // Nothing is put between the two parts, so a mount name has to bring its own slash: "ui/"
        // and "icons" give "ui/icons".
        key.append(node.path);
        // Overwrites an existing key, so the latest mount wins. The stored node pointer is good
        // only while the reader lives and its node list stays as it is.
        m_Nodes[key] = NodeRef{reader, &node};
    }
    NoteFilesMayHaveChanged();
}

bool ArchiveFileSystem::RemoveArchive(ArchiveStorageReader* reader)
{
    ScopedMutexLock lock(m_Mutex);
    ArchiveStorageReader** found = std::find(m_Readers.begin(), m_Readers.end(), reader);
    // A reader that is not listed counts as removed already, so a repeated call succeeds.
    if (found == m_Readers.end())
        return true;
    const core::string& mountName = reader->GetMountName();
    for (const ArchiveNode& node : reader->GetNodes())
    {
        core::string key(mountName.c_str(), mountName.size(), kMemFile);
        key.append(node.path);
        // A key that a later mount took over (a newer version of the same
        // bundle) belongs to that mount now and stays.
        NodeMap::iterator it = m_Nodes.find(key);
        if (it != m_Nodes.end() && it->second.reader == reader)
            m_Nodes.erase(it);
    }
    m_Readers.erase(found);
    NoteFilesMayHaveChanged();
    return true;
}

bool ArchiveFileSystem::HasArchives()
{
    ScopedMutexLock lock(m_Mutex);
    return !m_Readers.empty();
}

// Reduces a path to a key of the node table. With the prefix "archive:", the path
// "archive:/ui/icons" leaves "/ui/icons" and then "ui/icons"; with a mount directory "data", the
// path "data/ui/icons" gives the same key. A path that matches neither is used as it stands, less
// one leading slash. The caller holds the mutex, since the reader list is walked.
core::string ArchiveFileSystem::MakeKey(const char* path) const
{
    if (path == nullptr)
        path = "";
    const char* rest = path;
    if (ArchivePathStartsWith(path, m_Prefix))
    {
        rest = path + m_Prefix.size();
    }
    else
    {
        for (ArchiveStorageReader* reader : m_Readers)
        {
            const core::string& directory = reader->GetMountDirectory();
            if (ArchivePathStartsWith(path, directory))
            {
                rest = path + directory.size();
                // The first matching reader in mount order decides; later ones are not compared.
                break;
            }
        }
    }
    if (*rest == '/')
        ++rest;
    return core::string(rest, kMemFile);
}

// The result points into the table, so it may be used only while the caller still holds the mutex.
const ArchiveFileSystem::NodeRef* ArchiveFileSystem::FindNode(const char* path) const
{
    NodeMap::const_iterator it = m_Nodes.find(MakeKey(path));
    return it != m_Nodes.end() ? &it->second : nullptr;
}

bool ArchiveFileSystem::StartsWithMountDirectory(const char* path) const
{
    for (ArchiveStorageReader* reader : m_Readers)
    {
        if (ArchivePathStartsWith(path, reader->GetMountDirectory()))
            return true;
    }
    return false;
}

// Null when the entry has no open file; the callers below test for that and answer false or zero.
ArchiveReadFile* ArchiveFileSystem::GetOpenFile(FileEntryData& entry)
{
    return static_cast<ArchiveReadFile*>(entry.m_Handle);
}

bool ArchiveFileSystem::Open(FileEntryData& entry, FilePermission permission, uint32_t)
{
    // Any permission other than plain reading is refused before the table is consulted.
    if (permission != kFilePermissionRead)
        return false;
    ArchiveStorageReader* reader;
    const ArchiveNode* node;
    {
        ScopedMutexLock lock(m_Mutex);
        const NodeRef* found = FindNode(entry.m_Path);
        if (found == nullptr)
            return false;
        // Both pointers are copied out because the table entry may be erased once the lock is
        // gone.
        reader = found->reader;
        node = found->node;
        // Alive until the file holds its own reference, whatever a removal
        // on another thread does meanwhile.
        reader->AddRef();
    }
    ArchiveReadFile* file = NewArchiveUnderFileLabel<ArchiveReadFile>(reader, node);
    // Outside the lock: opening the archive file may ask this file system
    // whether it holds the archive's own path.
    if (file != nullptr)
        reader->AcquireFile();
    // Gives back the reference taken under the lock. If the file could not be created, this was
    // the only one Open held.
    reader->Release();
    if (file == nullptr || !file->IsValid())
    {
        DeleteArchiveUnderFileLabel(file);
        // Set only when a node was found but could not be opened; an unknown path or a refused
        // permission returns with the error code untouched.
        entry.m_ErrorCode = kFileSystemErrorFailure;
        return false;
    }
    // The entry is filled in only after everything has succeeded, so a failed Open leaves its
    // handle as it was.
    entry.m_OwningHandler = this;
    entry.m_FileHandler = this;
    entry.m_Handle = file;
    return true;
}

bool ArchiveFileSystem::ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer,
                               uint64_t& bytesRead)
{
    ArchiveReadFile* file = GetOpenFile(entry);
    return file != nullptr && file->ReadAt(position, size, buffer, bytesRead);
}

bool ArchiveFileSystem::Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    ArchiveReadFile* file = GetOpenFile(entry);
    return file != nullptr && file->Read(size, buffer, bytesRead);
}

bool ArchiveFileSystem::WriteAt(FileEntryData& entry, uint64_t position, uint64_t size, const void* data,
                                uint64_t& bytesWritten)
{
    ArchiveReadFile* file = GetOpenFile(entry);
    return file != nullptr && file->WriteAt(position, size, data, bytesWritten);
}

bool ArchiveFileSystem::Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    ArchiveReadFile* file = GetOpenFile(entry);
    return file != nullptr && file->Write(size, data, bytesWritten);
}

bool ArchiveFileSystem::Close(FileEntryData& entry)
{
    ArchiveReadFile* file = GetOpenFile(entry);
    if (file == nullptr)
        return false;
    DeleteArchiveUnderFileLabel(file);
    entry.m_ErrorCode = kFileSystemErrorNone;
    // Cleared so that a second Close answers false instead of deleting the file again.
    entry.m_Handle = nullptr;
    return true;
}

bool ArchiveFileSystem::Seek(FileEntryData& entry, int64_t offset, FileOrigin origin)
{
    ArchiveReadFile* file = GetOpenFile(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t ArchiveFileSystem::Position(FileEntryData& entry)
{
    ArchiveReadFile* file = GetOpenFile(entry);
    return file != nullptr ? file->Position() : 0;
}

// Archive contents cannot be changed through this handler, so this and the other modifying
// operations below refuse every request.
bool ArchiveFileSystem::Truncate(FileEntryData&, uint64_t)
{
    return false;
}

uint64_t ArchiveFileSystem::Size(FileEntryData& entry)
{
    ArchiveReadFile* file = GetOpenFile(entry);
    if (file != nullptr)
        return file->Size();
    // Without an open file the size comes from the node table. An unknown path gives zero, the
    // same as an empty file, so Exists is needed to tell them apart.
    ScopedMutexLock lock(m_Mutex);
    const NodeRef* found = FindNode(entry.m_Path);
    return found != nullptr ? found->node->size : 0;
}

bool ArchiveFileSystem::CanHandle(const char* path)
{
    if (path == nullptr)
        path = "";
    ScopedMutexLock lock(m_Mutex);
    // Judged by the start of the path alone: a path can be handled here and still name no node.
    return ArchivePathStartsWith(path, m_Prefix) || StartsWithMountDirectory(path);
}

core::string ArchiveFileSystem::ToAbsolute(const char* path)
{
    return AppendPathName(m_Prefix, core::string(path != nullptr ? path : "", kMemString));
}

bool ArchiveFileSystem::IsAbsolute(const char* path)
{
    // A path below a mount directory counts as absolute too, even when that directory is itself
    // relative.
    return CanHandle(path);
}

void ArchiveFileSystem::Bind(FileEntryData& entry)
{
    entry.m_OwningHandler = this;
    entry.m_FileHandler = this;
}

// Bind only sets the two handler pointers, so there is nothing to undo.
void ArchiveFileSystem::Release(FileEntryData&)
{
}

const char* ArchiveFileSystem::GetName()
{
    return "Archive";
}

bool ArchiveFileSystem::GetParentDirectory(FileEntryData& entry, core::string& parent)
{
    parent = DeleteLastPathNameComponent(core::string(entry.m_Path, kMemString));
    ScopedMutexLock lock(m_Mutex);
    // The parent is written either way; the answer says whether it is a node itself. For
    // "archive:/ui/icons" the parent's key is "ui".
    return FindNode(parent.c_str()) != nullptr;
}

const char* ArchiveFileSystem::GetFileName(FileEntryData& entry)
{
    return entry.m_Path;
}

bool ArchiveFileSystem::IsDirectory(FileEntryData& entry)
{
    ScopedMutexLock lock(m_Mutex);
    const NodeRef* found = FindNode(entry.m_Path);
    // An unknown path answers false, just as a plain file does.
    return found != nullptr && (found->node->flags & kArchiveNodeDirectory) != 0;
}

bool ArchiveFileSystem::HasFlag4(FileEntryData&)
{
    return false;
}

bool ArchiveFileSystem::IsSymLink(FileEntryData&)
{
    return false;
}

// Zero for every entry, whether or not it exists.
int64_t ArchiveFileSystem::LastModified(FileEntryData&)
{
    return 0;
}

bool ArchiveFileSystem::IsLocked(FileEntryData&)
{
    return false;
}

bool ArchiveFileSystem::Reserved26(FileEntryData&, uint32_t)
{
    return false;
}

bool ArchiveFileSystem::SetFileFlags(FileEntryData&, uint32_t, uint32_t)
{
    return false;
}

bool ArchiveFileSystem::CreateFile(FileEntryData&)
{
    return false;
}

bool ArchiveFileSystem::CreateDirectory(FileEntryData&)
{
    return false;
}

bool ArchiveFileSystem::Delete(FileEntryData&, bool)
{
    return false;
}

bool ArchiveFileSystem::DeleteRecursive(FileEntryData&)
{
    return false;
}

bool ArchiveFileSystem::RealPath(FileEntryData&, FileEntryData&)
{
    return false;
}

bool ArchiveFileSystem::Lock(FileEntryData&, FileLockMode)
{
    return false;
}

bool ArchiveFileSystem::CopyFile(FileEntryData&, FileEntryData&)
{
    return false;
}

FileSystemReserved37Value ArchiveFileSystem::Reserved37(FileEntryData&)
{
    return FileSystemReserved37Value();
}

bool ArchiveFileSystem::ExistsWithFlags(FileEntryData&, uint32_t)
{
    return false;
}

// Lists the nodes below a path by walking the sorted table from the first key that starts with the
// path and a slash. Such keys lie next to each other, so the walk ends at the first one that does
// not match.
bool ArchiveFileSystem::Enumerate(FileEntryData& entry, FileSystemEntryList& list, bool recursive, void*,
                                  uint32_t filter)
{
    // Asked before the lock is taken: IsAbsolute takes it too.
    bool absolute = IsAbsolute(entry.m_Path);
    ScopedMutexLock lock(m_Mutex);
    core::string relative = MakeKey(entry.m_Path);
    if (!relative.empty() && relative.back() == '/')
        relative.resize(relative.size() - 1);
    core::string start(kMemFile);
    if (!relative.empty())
    {
        // The path must be a node itself, unless it reduces to nothing, which lists from the top.
        // A directory without children answers true and adds nothing.
        if (m_Nodes.find(relative) == m_Nodes.end())
            return false;
        start = relative;
        // The slash keeps "ui" itself and neighbours such as "uikit" out of the listing of "ui".
        start += '/';
    }
    for (NodeMap::const_iterator it = m_Nodes.lower_bound(start);
         it != m_Nodes.end() && ArchivePathStartsWith(it->first, start); ++it)
    {
        const core::string& key = it->first;
        // A further slash means a deeper level. Listing "ui" without recursion keeps "ui/icons"
        // and skips "ui/icons/a", whose next slash lies past the start.
        if (!recursive && key.find('/', start.size()) != core::string::npos)
            continue;
        FileSystemEntry record;
        std::memset(&record, 0, sizeof(record));
        if (absolute)
        {
            // Built from the mount directory even when the query used the prefix: with the
            // directory "data", asking for "archive:/ui" yields "data/ui/icons". MakeKey can turn
            // that back into the key.
            core::string path(it->second.reader->GetMountDirectory().c_str(), kMemString);
            path += '/';
            path.append(key);
            CopyPath(record.m_Path, path);
        }
        else
        {
            CopyPath(record.m_Path, key);
        }
        record.m_IsDirectory = (it->second.node->flags & kArchiveNodeDirectory) != 0;
        list.push_back(record);
        const char* slash = std::strrchr(record.m_Path, '/');
        // The filter is given the last path component, or the whole path when it has no slash; a
        // rejected record is taken off the list again.
        if (IsRejectedByEnumerationFilter(record, slash != nullptr ? slash + 1 : record.m_Path, filter))
            list.pop_back();
    }
    return true;
}

bool ArchiveFileSystem::Touch(FileEntryData&)
{
    return false;
}

bool ArchiveFileSystem::Exists(FileEntryData& entry)
{
    ScopedMutexLock lock(m_Mutex);
    return FindNode(entry.m_Path) != nullptr;
}

FileSystemHandler* CreateArchiveFileSystemHandler(const char* prefix)
{
    return NewArchiveUnderFileLabel<ArchiveFileSystem>(prefix);
}

bool MountArchiveIntoFileSystemHandler(FileSystemHandler* archiveFileSystem, const char* archivePath)
{
    if (archiveFileSystem == nullptr)
        return false;
    // The cast is unchecked, so the handler must be one made by CreateArchiveFileSystemHandler.
    // The null mount name becomes empty, which makes the keys the bare node paths.
    return static_cast<ArchiveFileSystem*>(archiveFileSystem)->MountArchive(archivePath, nullptr);
}
