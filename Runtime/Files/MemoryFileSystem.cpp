/*
 * Keeps a tree of files in memory as one sorted map from normalized path to entry; an entry
 * without data is a directory, and a subtree is the run of keys that start with the directory's
 * key and a slash. Open finds or creates the entry under m_Mutex, records its state and stores a
 * MemoryFile in the caller's FileEntryData. Reads, writes and seeks then go straight to that file
 * without the mutex, and Close destroys it and may set the entry idle again. Files and entries
 * each hold their own reference to the bytes, so an open file outlives the removal of its entry.
 * Copies share bytes until one side is opened for writing.
 */
#include "Runtime/Files/MemoryFileSystem.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MultiBlocksMemoryFileData.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace
{
// Gives null when the allocation fails, so callers test the result. What it makes must be freed by
// DeleteUnderFileLabel, which uses the same label.
template <class T, class... Args>
T* NewUnderFileLabel(Args&&... args)
{
    void* memory = MemoryAllocate(sizeof(T), 16, kMemFile, kAllocateOptionNone, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

template <class T>
void DeleteUnderFileLabel(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    MemoryFree(object, kMemFile);
}

// Compares sizes first so that memcmp never reads past the end of the shorter text. An empty start
// matches every text, which Enumerate relies on for the root.
bool StartsWith(const core::string& text, const core::string& start)
{
    return text.size() >= start.size() && std::memcmp(text.data(), start.data(), start.size()) == 0;
}

// The path of an entry below the prefix: its cased path when it has one.
const core::string& EntryPath(const core::string& key, const MemoryFileEntry& entry)
{
    return entry.m_CasedPath.empty() ? key : entry.m_CasedPath;
}
}

// A new entry has no data and therefore counts as a directory until a caller gives it some.
MemoryFileEntry::MemoryFileEntry()
    : m_Data(nullptr), m_ModificationTime(0), m_State(kIdle), m_FileFlags(0), m_CopyOnWrite(false), m_CasedPath(kMemFile)
{
}

// Drops only the entry's own reference; files still open over the data keep it alive.
MemoryFileEntry::~MemoryFileEntry()
{
    if (m_Data != nullptr)
        m_Data->Release();
}

MemoryFileSystem::MemoryFileSystem(const char* prefix) : m_Prefix(prefix != nullptr ? prefix : "", kMemFile)
{
    // The prefix is held without its slash, so "mem:/" becomes "mem:"; Enumerate puts the slash
    // back when it builds absolute paths.
    if (!m_Prefix.empty() && m_Prefix.back() == '/')
        m_Prefix.resize(m_Prefix.size() - 1);
    // The root directory is an entry with the empty key. Delete and Move refuse that key, so it
    // stays for the life of the object.
    m_Entries.emplace(core::string(kMemFile), NewUnderFileLabel<MemoryFileEntry>());
}

MemoryFileSystem::~MemoryFileSystem()
{
    for (auto& pair : m_Entries)
        DeleteUnderFileLabel(pair.second);
}

// Builds the map key: the path without the prefix, without one trailing slash and with ASCII
// capitals lowered, so that "Data/A.txt" and "data/a.txt/" meet in one entry. Other bytes stay as
// they are. With keepCase the same steps run except the lowering, which gives a spelling of
// exactly the key's length; Move depends on that.
core::string MemoryFileSystem::MakeKey(const char* path, bool keepCase) const
{
    const char* rest = SkipPathPrefix(path, m_Prefix.c_str(), m_Prefix.size(), true);
    core::string key(rest, kMemFile);
    if (!key.empty() && key.back() == '/')
        key.resize(key.size() - 1);
    if (!keepCase)
    {
        for (char& c : key)
        {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

// The caller holds m_Mutex and uses the result only while holding it, since Delete and Move on
// another thread free entries.
MemoryFileEntry* MemoryFileSystem::FindEntry(const char* path)
{
    EntryMap::iterator it = m_Entries.find(MakeKey(path));
    return it != m_Entries.end() ? it->second : nullptr;
}

// Returns an existing entry whatever its kind, so asDirectory matters only for a new one and
// callers check m_Data themselves. Parent directories are neither required nor created. CopyFile
// and Move also pass true, to get an entry without data that they then fill. The caller holds
// m_Mutex.
MemoryFileEntry* MemoryFileSystem::FindOrCreateEntry(const char* path, bool asDirectory)
{
    core::string key = MakeKey(path);
    EntryMap::iterator it = m_Entries.find(key);
    if (it != m_Entries.end())
        return it->second;
    MemoryFileEntry* entry = NewUnderFileLabel<MemoryFileEntry>();
    if (entry == nullptr)
        return nullptr;
    if (!asDirectory)
    {
        entry->m_Data = NewSharedObject<MultiBlocksMemoryFileData>(
            kMemFile, MultiBlocksMemoryFileData::kDefaultBlockSize);
        // The entry is not in the map yet, so a failure here leaves no half-made file behind.
        if (entry->m_Data == nullptr)
        {
            DeleteUnderFileLabel(entry);
            return nullptr;
        }
    }
    // The spelling is stored only when it differs from the key; an empty m_CasedPath means that
    // the key itself is the spelling.
    core::string cased = MakeKey(path, true);
    if (cased != key)
        entry->m_CasedPath = cased;
    m_Entries.emplace(std::move(key), entry);
    return entry;
}

// Frees the entry before erasing its node, because the map holds plain pointers and would not free
// it.
void MemoryFileSystem::RemoveEntry(EntryMap::iterator it)
{
    DeleteUnderFileLabel(it->second);
    m_Entries.erase(it);
}

// The handle is null before Open and after Close, which is why the calls below answer false or 0
// on an entry that is not open. The cast is valid only for entries that this class opened.
MemoryFile* MemoryFileSystem::GetOpenFile(FileEntryData& entry)
{
    return static_cast<MemoryFile*>(entry.m_Handle);
}

bool MemoryFileSystem::Open(FileEntryData& entry, FilePermission permission, uint32_t)
{
    if (permission > kFilePermissionAppend)
        return false;
    MemoryFileData* data = nullptr;
    {
        ScopedMutexLock lock(m_Mutex);
        MemoryFileEntry* found;
        // Reading needs an existing entry without a writer, and several readers may be open
        // together. The other permissions create a missing file and are refused while a writer has
        // it open; readers do not stop them.
        if (permission == kFilePermissionRead)
        {
            found = FindEntry(entry.m_Path);
            if (found == nullptr || (found->m_Data != nullptr && found->m_State == MemoryFileEntry::kOpenedForWriting))
                return false;
            // A directory has no bytes to read; it is refused below with 14.
            if (found->m_Data != nullptr)
                found->m_State = MemoryFileEntry::kOpenedForReading;
        }
        else
        {
            found = FindOrCreateEntry(entry.m_Path, false);
            if (found == nullptr || found->m_Data == nullptr || found->m_State == MemoryFileEntry::kOpenedForWriting)
                return false;
            // The data is shared with a copied entry, so the writer gets its own clone first.
            // After copying A to B, opening A for writing clones the bytes and clears A's flag,
            // and B still sees the old ones. A failed clone leaves the entry unchanged.
            if (found->m_CopyOnWrite)
            {
                MemoryFileData* copy = found->m_Data->Clone();
                if (copy == nullptr)
                    return false;
                found->m_Data->Release();
                found->m_Data = copy;
                found->m_CopyOnWrite = false;
            }
            found->m_State = MemoryFileEntry::kOpenedForWriting;
        }
        data = found->m_Data;
        // Kept alive for the file made outside the lock.
        if (data != nullptr)
            data->AddRef();
    }

    MemoryFile* file = nullptr;
    // Null data means a directory. It must not reach the MemoryFile constructor, which would make
    // fresh data for it and let the open succeed.
    if (data != nullptr)
    {
        file = NewUnderFileLabel<MemoryFile>(kMemFile, data, permission);
        // The new file has its own reference by now, so the temporary one taken under the lock
        // goes.
        data->Release();
    }
    if (file != nullptr && file->IsValid())
    {
        // Write empties the file and append starts at its end, while read-write keeps the bytes
        // and starts at 0. When this step fails, closing the file makes IsValid false, which leads
        // into the common failure path below.
        bool prepared = true;
        if (permission == kFilePermissionWrite)
            prepared = file->SetLength(0);
        else if (permission == kFilePermissionAppend)
            prepared = file->Seek(0, kFileOriginEnd);
        if (!prepared)
            file->Close();
    }
    if (file == nullptr || !file->IsValid())
    {
        DeleteUnderFileLabel(file);
        entry.m_ErrorCode = kFileSystemErrorFailure;
        return false;
    }
    entry.m_OwningHandler = this;
    entry.m_FileHandler = this;
    entry.m_Handle = file;
    return true;
}

bool MemoryFileSystem::ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    MemoryFile* file = GetOpenFile(entry);
    return file != nullptr && file->ReadAt(position, size, buffer, bytesRead);
}

bool MemoryFileSystem::Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    MemoryFile* file = GetOpenFile(entry);
    return file != nullptr && file->Read(size, buffer, bytesRead);
}

bool MemoryFileSystem::WriteAt(FileEntryData& entry, uint64_t position, uint64_t size, const void* data,
                               uint64_t& bytesWritten)
{
    MemoryFile* file = GetOpenFile(entry);
    return file != nullptr && file->WriteAt(position, size, data, bytesWritten);
}

bool MemoryFileSystem::Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    MemoryFile* file = GetOpenFile(entry);
    return file != nullptr && file->Write(size, data, bytesWritten);
}

bool MemoryFileSystem::Close(FileEntryData& entry)
{
    // The file goes first so that its reference is no longer counted below. With two readers the
    // first Close sees a count of 2 (the entry and the other reader) and keeps the state; the
    // second sees 1 and sets the entry idle.
    DeleteUnderFileLabel(GetOpenFile(entry));
    entry.m_Handle = nullptr;
    entry.m_ErrorCode = kFileSystemErrorNone;
    ScopedMutexLock lock(m_Mutex);
    MemoryFileEntry* found = FindEntry(entry.m_Path);
    if (found != nullptr && (found->m_Data == nullptr || found->m_Data->GetRefCount() == 1))
        found->m_State = MemoryFileEntry::kIdle;
    return true;
}

bool MemoryFileSystem::Seek(FileEntryData& entry, int64_t offset, FileOrigin origin)
{
    MemoryFile* file = GetOpenFile(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t MemoryFileSystem::Position(FileEntryData& entry)
{
    MemoryFile* file = GetOpenFile(entry);
    return file != nullptr ? file->Position() : 0;
}

bool MemoryFileSystem::Truncate(FileEntryData& entry, uint64_t length)
{
    MemoryFile* file = GetOpenFile(entry);
    return file != nullptr && file->SetLength(length);
}

// An open entry is measured through its file, even if its path has since been deleted or moved;
// otherwise the path is looked up, and a directory or missing path gives 0.
uint64_t MemoryFileSystem::Size(FileEntryData& entry)
{
    MemoryFile* file = GetOpenFile(entry);
    if (file != nullptr)
        return file->Size();
    ScopedMutexLock lock(m_Mutex);
    MemoryFileEntry* found = FindEntry(entry.m_Path);
    return found != nullptr && found->m_Data != nullptr ? found->m_Data->Size() : 0;
}

// An empty prefix would match every path, so a file system without one claims none. The comparison
// is case-sensitive, although the keys are not.
bool MemoryFileSystem::CanHandle(const char* path)
{
    // Only a path that begins with the prefix is ours: "x/mem:/y" is a local
    // path that merely contains the text.
    return path != nullptr && !m_Prefix.empty() && std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

core::string MemoryFileSystem::ToAbsolute(const char* path)
{
    return AppendPathName(m_Prefix, core::string(path != nullptr ? path : "", kMemString));
}

bool MemoryFileSystem::IsAbsolute(const char* path)
{
    return CanHandle(path);
}

// Nothing is looked up, so an entry can be bound to a path that does not exist yet.
void MemoryFileSystem::Bind(FileEntryData& entry)
{
    entry.m_OwningHandler = this;
    entry.m_FileHandler = this;
}

void MemoryFileSystem::Release(FileEntryData&)
{
}

const char* MemoryFileSystem::GetName()
{
    return "Memory";
}

// parent is set in either case; the result tells only whether an entry exists at that path.
bool MemoryFileSystem::GetParentDirectory(FileEntryData& entry, core::string& parent)
{
    parent = DeleteLastPathNameComponent(core::string(entry.m_Path, kMemString));
    ScopedMutexLock lock(m_Mutex);
    return FindEntry(parent.c_str()) != nullptr;
}

// The result points into entry.m_Path and is not a copy. A backslash counts as separator only when
// the path has no forward slash, and a path ending in its separator gives an empty name.
const char* MemoryFileSystem::GetFileName(FileEntryData& entry)
{
    const char* slash = std::strrchr(entry.m_Path, '/');
    if (slash == nullptr)
        slash = std::strrchr(entry.m_Path, '\\');
    return slash != nullptr ? slash + 1 : entry.m_Path;
}

bool MemoryFileSystem::IsDirectory(FileEntryData& entry)
{
    ScopedMutexLock lock(m_Mutex);
    MemoryFileEntry* found = FindEntry(entry.m_Path);
    return found != nullptr && found->m_Data == nullptr;
}

bool MemoryFileSystem::HasFlag4(FileEntryData& entry)
{
    ScopedMutexLock lock(m_Mutex);
    MemoryFileEntry* found = FindEntry(entry.m_Path);
    return found != nullptr && (found->m_FileFlags & kFileFlag4) != 0;
}

bool MemoryFileSystem::IsSymLink(FileEntryData&)
{
    return false;
}

int64_t MemoryFileSystem::LastModified(FileEntryData& entry)
{
    ScopedMutexLock lock(m_Mutex);
    MemoryFileEntry* found = FindEntry(entry.m_Path);
    return found != nullptr ? static_cast<int64_t>(found->m_ModificationTime) : 0;
}

// Only a writer locks a file; one opened for reading is reported as not locked.
bool MemoryFileSystem::IsLocked(FileEntryData& entry)
{
    ScopedMutexLock lock(m_Mutex);
    MemoryFileEntry* found = FindEntry(entry.m_Path);
    return found != nullptr && found->m_Data != nullptr && found->m_State == MemoryFileEntry::kOpenedForWriting;
}

bool MemoryFileSystem::Reserved26(FileEntryData&, uint32_t)
{
    return false;
}

bool MemoryFileSystem::SetFileFlags(FileEntryData& entry, uint32_t mask, uint32_t value)
{
    ScopedMutexLock lock(m_Mutex);
    MemoryFileEntry* found = FindEntry(entry.m_Path);
    if (found == nullptr)
        return false;
    // Bits outside mask are kept: flags 3 with mask 6 and value 4 become 4 | (3 & ~6) = 5. value
    // is combined as given, without being masked.
    found->m_FileFlags = value | (found->m_FileFlags & ~mask);
    return true;
}

bool MemoryFileSystem::CreateFile(FileEntryData& entry)
{
    ScopedMutexLock lock(m_Mutex);
    // FindOrCreateEntry would report an existing entry as success, so existence is tested first,
    // under the same lock, and no other thread can create the path in between.
    if (FindEntry(entry.m_Path) != nullptr)
        return false;
    return FindOrCreateEntry(entry.m_Path, false) != nullptr;
}

bool MemoryFileSystem::CreateDirectory(FileEntryData& entry)
{
    core::string path = DeleteLeadingSlash(core::string(entry.m_Path, kMemString));
    ScopedMutexLock lock(m_Mutex);
    if (FindEntry(path.c_str()) != nullptr)
        return false;
    return FindOrCreateEntry(path.c_str(), true) != nullptr;
}

bool MemoryFileSystem::Delete(FileEntryData& entry, bool recursive)
{
    core::string key = MakeKey(entry.m_Path);
    if (key.empty())
        return false;
    ScopedMutexLock lock(m_Mutex);
    EntryMap::iterator it = m_Entries.find(key);
    if (it == m_Entries.end())
        return false;
    if (it->second->m_Data == nullptr)
    {
        core::string below = key;
        below.push_back('/');
        // The search starts at the key with its slash, not just after the directory's own entry:
        // "data.txt" sorts between "data" and "data/a", since '.' comes before '/'. The slash also
        // keeps "database" out of the range.
        EntryMap::iterator first = m_Entries.lower_bound(below);
        EntryMap::iterator last = first;
        while (last != m_Entries.end() && StartsWith(last->first, below))
            ++last;
        if (first != last && !recursive)
            return false;
        // The iterator steps on before its old node is erased, as erasing makes an iterator to
        // that node invalid.
        while (first != last)
            RemoveEntry(first++);
    }
    RemoveEntry(it);
    return true;
}

bool MemoryFileSystem::DeleteRecursive(FileEntryData&)
{
    return false;
}

bool MemoryFileSystem::RealPath(FileEntryData&, FileEntryData&)
{
    return false;
}

bool MemoryFileSystem::Lock(FileEntryData&, FileLockMode)
{
    ScopedMutexLock lock(m_Mutex);
    return false;
}

// Copies no bytes: both entries end up with the same data object and Open clones it when one of
// them is to be written. The source must have no writer, because a writer that is already open
// would change the shared bytes without passing that clone step.
bool MemoryFileSystem::CopyFile(FileEntryData& from, FileEntryData& to)
{
    ScopedMutexLock lock(m_Mutex);
    MemoryFileEntry* source = FindEntry(from.m_Path);
    if (source == nullptr || source->m_Data == nullptr || source->m_State == MemoryFileEntry::kOpenedForWriting)
        return false;
    // Copying over a directory would orphan what lies below it, and over a
    // file that is being written would lose the writer's bytes and leave the
    // file locked for good.
    MemoryFileEntry* existing = FindEntry(to.m_Path);
    if (existing != nullptr &&
        (existing->m_Data == nullptr || existing->m_State == MemoryFileEntry::kOpenedForWriting))
        return false;
    MemoryFileEntry* destination = existing != nullptr ? existing : FindOrCreateEntry(to.m_Path, true);
    if (destination == nullptr)
        return false;
    // The new reference comes first: source and destination may be one entry.
    source->m_Data->AddRef();
    if (destination->m_Data != nullptr)
        destination->m_Data->Release();
    destination->m_Data = source->m_Data;
    // Both sides are marked because either may be the first to be opened for writing.
    source->m_CopyOnWrite = true;
    destination->m_CopyOnWrite = true;
    return true;
}

// Moves a file or a whole directory by handing each entry's data to an entry under the new path.
// An existing file at the target is replaced, while an existing directory there refuses the move,
// and so the root can't be a target.
bool MemoryFileSystem::Move(FileEntryData& from, FileEntryData& to)
{
    const core::string fromKey = MakeKey(from.m_Path);
    if (fromKey.empty())
        return false;
    const core::string toKey = MakeKey(to.m_Path);
    core::string toPath(to.m_Path, kMemFile);
    if (!toPath.empty() && toPath.back() == '/')
        toPath.resize(toPath.size() - 1);

    ScopedMutexLock lock(m_Mutex);
    MemoryFileEntry* destination = FindEntry(to.m_Path);
    if (destination != nullptr && destination->m_Data == nullptr)
        return false;
    EntryMap::iterator source = m_Entries.find(fromKey);
    if (source == m_Entries.end())
        return false;
    // Source and target can be one entry, for instance when the paths differ only in case. The
    // loop below would then release the very data it is moving.
    if (destination == source->second ||
        (destination != nullptr && destination->m_State == MemoryFileEntry::kOpenedForWriting))
        return false;

    // The keys are collected first because the loop below inserts and erases entries, which would
    // disturb a walk over the map.
    dynamic_array<core::string> moving(kMemFile);
    moving.push_back(fromKey);
    if (source->second->m_Data == nullptr)
    {
        core::string below = fromKey;
        below.push_back('/');
        // A directory moved into its own subtree would overwrite entries that
        // are still to be moved.
        if (StartsWith(toKey, below))
            return false;
        for (EntryMap::iterator it = m_Entries.lower_bound(below); it != m_Entries.end() && StartsWith(it->first, below);
             ++it)
        {
            // A child with an open writer refuses the whole move, and as this pass changes
            // nothing, the tree is still as it was.
            if (it->second->m_Data != nullptr && it->second->m_State == MemoryFileEntry::kOpenedForWriting)
                return false;
            moving.push_back(it->first);
        }
    }

    // Length of the part to replace. Moving "mem:/Data" to "mem:/Old" gives 4, so the child
    // "Data/A.txt" keeps "/A.txt" and becomes "mem:/Old/A.txt"; the source itself keeps nothing
    // and becomes the target path. The cut also fits a child whose directory part is spelled in
    // another case, since lowering never changes the length.
    const size_t fromLength = EntryPath(source->first, *source->second).size();
    for (const core::string& key : moving)
    {
        EntryMap::iterator it = m_Entries.find(key);
        if (it == m_Entries.end())
            continue;
        MemoryFileEntry* entry = it->second;
        const core::string& path = EntryPath(it->first, *entry);
        core::string newPath = toPath;
        newPath.append(path.data() + fromLength, path.size() - fromLength);

        MemoryFileEntry* target = FindEntry(newPath.c_str());
        if (target != nullptr)
        {
            // A replaced file gives up its bytes here; files still open over them hold their own
            // references.
            if (target->m_Data != nullptr)
                target->m_Data->Release();
            target->m_Data = nullptr;
        }
        else
        {
            target = FindOrCreateEntry(newPath.c_str(), true);
            if (target == nullptr)
                return false;
        }
        // The reference changes hands without a change of count. Clearing the old pointer keeps
        // RemoveEntry from releasing it, and a directory's null data makes the target a directory
        // too.
        target->m_Data = entry->m_Data;
        entry->m_Data = nullptr;
        target->m_ModificationTime = entry->m_ModificationTime;
        target->m_FileFlags = entry->m_FileFlags;
        // The data may still be shared with a copy, so the flag has to travel with it, or a later
        // writer would change both files.
        target->m_CopyOnWrite = entry->m_CopyOnWrite;
        RemoveEntry(it);
    }
    return true;
}

FileSystemReserved37Value MemoryFileSystem::Reserved37(FileEntryData&)
{
    return FileSystemReserved37Value();
}

bool MemoryFileSystem::ExistsWithFlags(FileEntryData&, uint32_t)
{
    return false;
}

// Appends a record for the entries below a directory. Paths carry the prefix only if the request
// did. A missing path fails, while a file with nothing below it succeeds and adds nothing.
bool MemoryFileSystem::Enumerate(FileEntryData& entry, FileSystemEntryList& list, bool recursive, void*, uint32_t filter)
{
    const bool absolute = IsAbsolute(entry.m_Path);
    const core::string key = MakeKey(entry.m_Path);
    ScopedMutexLock lock(m_Mutex);
    EntryMap::iterator it;
    core::string below(kMemFile);
    if (key.empty())
    {
        // The root's empty key sorts first and is skipped so that the root does not list itself.
        // below stays empty, so every other entry matches.
        it = m_Entries.begin();
        if (it != m_Entries.end() && it->first.empty())
            ++it;
    }
    else
    {
        if (m_Entries.find(key) == m_Entries.end())
            return false;
        below = key;
        below.push_back('/');
        it = m_Entries.lower_bound(below);
    }
    for (; it != m_Entries.end() && StartsWith(it->first, below); ++it)
    {
        // A further slash after the directory's part means a deeper level: below "data/",
        // "data/a.txt" is listed, while "data/sub/b.txt" is left out for the slash at index 8.
        if (!recursive && it->first.find('/', below.size()) != core::string::npos)
            continue;
        const core::string& path = EntryPath(it->first, *it->second);
        core::string listed(kMemFile);
        if (absolute)
        {
            listed = m_Prefix;
            listed.push_back('/');
        }
        listed.append(path);

        FileSystemEntry record;
        // A path longer than kMaxPathLength is cut to that many bytes, and the terminator follows
        // them at m_Path[length].
        const size_t length = std::min<size_t>(listed.size(), kMaxPathLength);
        std::memcpy(record.m_Path, listed.data(), length);
        record.m_Path[length] = '\0';
        record.m_LastModified = static_cast<int64_t>(it->second->m_ModificationTime);
        record.m_IsDirectory = it->second->m_Data == nullptr;
        record.m_IsSymbolicLink = false;
        record.m_IsHidden = false;
        // The name is taken from the record's own, possibly cut, path and points into it, so it is
        // valid only as long as record is.
        const char* slash = std::strrchr(record.m_Path, '/');
        const char* name = slash != nullptr ? slash + 1 : record.m_Path;
        if (!IsRejectedByEnumerationFilter(record, name, filter))
            list.push_back(record);
    }
    return true;
}

bool MemoryFileSystem::Touch(FileEntryData&)
{
    ScopedMutexLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystem::Exists(FileEntryData& entry)
{
    ScopedMutexLock lock(m_Mutex);
    return FindEntry(entry.m_Path) != nullptr;
}

// The result is null when the allocation fails. The object lives under kMemFile, so it has to be
// freed under that label.
FileSystemHandler* CreateMemoryFileSystemHandler()
{
    return NewUnderFileLabel<MemoryFileSystem>("mem:/");
}
