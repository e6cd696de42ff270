// A handler made of other handlers: every path is offered to the handlers
// from the last added to the first, so a handler added later shadows the
// ones before it. The file system's default handler becomes a chain of the
// local file system and the data-archive file system, so that files packed
// into the archive shadow loose files of the same name.
//
// The chain's rules, by operation: "any" (the first handler that answers
// true decides), "owner" (the first handler whose Exists is true answers),
// "first changed" (ToAbsolute), "first non-empty" (GetFileName), "first
// non-zero" (Reserved37), and "all" for Enumerate. An Open by a member binds
// the entry to that member, so the chain's own open-file operations answer
// false or 0 and its Close answers true.
//
// The chain does not own its handlers and has no lock: it is built under the
// file system's write lock and not changed afterwards.
#pragma once

#include "Runtime/Files/FileSystemHandler.h"

class HandlerChain : public FileSystemHandler
{
public:
    HandlerChain();
    // Appends handler; null is ignored. Not while the chain is in use.
    void AddHandler(FileSystemHandler* handler);
    size_t GetHandlerCount() const { return m_Handlers.size(); }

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
    // The owner's size: a path's size is asked before it is opened.
    uint64_t Size(FileEntryData& entry) override;

    bool CanHandle(const char* path) override;
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void Bind(FileEntryData& entry) override;
    void Release(FileEntryData& entry) override;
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
    bool Delete(FileEntryData& entry, bool recursive) override;
    bool DeleteRecursive(FileEntryData& entry) override;
    bool RealPath(FileEntryData& entry, FileEntryData& resolved) override;
    bool Lock(FileEntryData& entry, FileLockMode mode) override;
    bool CopyFile(FileEntryData& from, FileEntryData& to) override;
    bool Move(FileEntryData& from, FileEntryData& to) override;
    FileSystemReserved37Value Reserved37(FileEntryData& entry) override;
    bool ExistsWithFlags(FileEntryData& entry, uint32_t flags) override;
    bool Enumerate(FileEntryData& entry, FileSystemEntryList& list, bool recursive, void* opaque,
                   uint32_t filter) override;
    bool Touch(FileEntryData& entry) override;
    bool Exists(FileEntryData& entry) override;

private:
    // The first handler, from the last added, whose Exists is true; null
    // when none is.
    FileSystemHandler* FindOwner(FileEntryData& entry);
    template <class Call>
    bool Any(Call call);

    dynamic_array<FileSystemHandler*> m_Handlers;
};
