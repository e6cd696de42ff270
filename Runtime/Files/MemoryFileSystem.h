// The "mem:/" file system: files and directories that exist only in memory.
// Each file's bytes are a MultiBlocksMemoryFileData; an open file is a
// MemoryFile over them, kept in the entry's handle. Paths are matched without
// regard to ASCII letter case and keep the case of their creation for
// listings.
//
// One lock guards the entry map and every entry. Open and Close take it only
// for the entry bookkeeping; reading and writing an open file goes to the
// data, whose own lock serialises the bytes. Failures answer false (or 0);
// the only error code set is 14, for an opened file that is not valid (a
// directory opened for reading).
#pragma once

#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/Internal/FileLabelAllocator.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/CoreString.h"

#include <functional>
#include <map>

class MemoryFile;
class MemoryFileData;

// One file or directory of the memory file system (label 55, File).
struct MemoryFileEntry
{
    enum State : uint32_t
    {
        kOpenedForReading = 1,
        kOpenedForWriting = 2,
        kIdle = 8
    };

    MemoryFileEntry();
    // Drops the data reference.
    ~MemoryFileEntry();
    MemoryFileEntry(const MemoryFileEntry&) = delete;
    MemoryFileEntry& operator=(const MemoryFileEntry&) = delete;

    // One reference; null for a directory.
    MemoryFileData* m_Data;
    // Stays 0: the memory file system keeps no times.
    uint64_t m_ModificationTime;
    uint32_t m_State;
    uint32_t m_FileFlags;
    // The data is shared with another entry and is copied before this entry
    // is written.
    bool m_CopyOnWrite;
    // The path below the prefix in the case of its creation, stored only when
    // it differs from the key.
    core::string m_CasedPath;
};

class MemoryFileSystem : public FileSystemHandler
{
public:
    // prefix loses one trailing '/' ("mem:/" becomes "mem:"). Starts with the
    // root directory under the empty key.
    explicit MemoryFileSystem(const char* prefix);
    // Releases every entry's data and frees every entry. No file may still
    // be open through it.
    ~MemoryFileSystem() override;

    // The entry for path's key, made when missing: a directory without data,
    // or a file with new multi-block data (label 55, 8192-byte blocks). Lock
    // held by the caller.
    MemoryFileEntry* FindOrCreateEntry(const char* path, bool asDirectory);

    // The key of path: the prefix at its start and every '/' after it
    // skipped, one trailing '/' removed, 'A'-'Z' lowered. With keepCase the
    // letters stay as they are (the cased path). Label 55.
    core::string MakeKey(const char* path, bool keepCase = false) const;
    const core::string& GetPrefix() const { return m_Prefix; }

    // Permission 0 needs an existing entry not opened for writing; 1, 2 and 3
    // make a missing file, refuse a directory or a file opened for writing,
    // and give a file that is shared by a copy its own bytes first. 1 empties
    // the file, 3 starts at its end.
    bool Open(FileEntryData& entry, FilePermission permission, uint32_t behaviour) override;
    bool ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(FileEntryData& entry, uint64_t position, uint64_t size, const void* data,
                 uint64_t& bytesWritten) override;
    bool Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    // Destroys the open file; the path's entry turns idle once no other file
    // holds its data. True.
    bool Close(FileEntryData& entry) override;
    bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(FileEntryData& entry) override;
    bool Truncate(FileEntryData& entry, uint64_t length) override;
    // The open file's size, else the path's (0 for a directory or nothing).
    uint64_t Size(FileEntryData& entry) override;

    // The path begins with the prefix.
    bool CanHandle(const char* path) override;
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void Bind(FileEntryData& entry) override;
    void Release(FileEntryData& entry) override;
    // "Memory".
    const char* GetName() override;
    bool GetParentDirectory(FileEntryData& entry, core::string& parent) override;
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
    // The root is never deleted; a directory with entries below it only with
    // recursive.
    bool Delete(FileEntryData& entry, bool recursive) override;
    bool DeleteRecursive(FileEntryData& entry) override;
    bool RealPath(FileEntryData& entry, FileEntryData& resolved) override;
    bool Lock(FileEntryData& entry, FileLockMode mode) override;
    // The destination shares the source's bytes until either is written.
    bool CopyFile(FileEntryData& from, FileEntryData& to) override;
    // Moves a file, or a directory with everything below it. Refused onto an
    // existing directory, onto itself, into its own subtree, and while a
    // moving file is opened for writing.
    bool Move(FileEntryData& from, FileEntryData& to) override;
    FileSystemReserved37Value Reserved37(FileEntryData& entry) override;
    bool ExistsWithFlags(FileEntryData& entry, uint32_t flags) override;
    bool Enumerate(FileEntryData& entry, FileSystemEntryList& list, bool recursive, void* opaque,
                   uint32_t filter) override;
    bool Touch(FileEntryData& entry) override;
    bool Exists(FileEntryData& entry) override;

private:
    typedef std::map<core::string, MemoryFileEntry*, std::less<core::string>,
                     FileLabelAllocator<std::pair<const core::string, MemoryFileEntry*>>>
        EntryMap;

    // The entry for path, null when there is none. Lock held.
    MemoryFileEntry* FindEntry(const char* path);
    // Frees the entry and erases its key. Lock held.
    void RemoveEntry(EntryMap::iterator it);
    static MemoryFile* GetOpenFile(FileEntryData& entry);

    EntryMap m_Entries;
    Mutex m_Mutex;
    core::string m_Prefix;
};

// A memory file system with the prefix "mem:/" under label 55, for the file
// system's handler factory (createMemoryFileSystem). Main thread.
FileSystemHandler* CreateMemoryFileSystemHandler();
