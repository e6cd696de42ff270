// Test support: a writable file system in memory under one prefix, standing
// in for the memory file system when copies and moves cross file systems. It
// can be told to fail its writes after a number of bytes, to refuse deletes
// and to refuse moves, so that tests reach every rollback path.
#pragma once

#include "Runtime/Files/FileSystemHandler.h"

#include <cstdint>
#include <map>
#include <string>

class WritableTestFileSystem : public FileSystemHandler
{
public:
    explicit WritableTestFileSystem(std::string prefix);
    ~WritableTestFileSystem() override;

    // path is the full path (prefix included); parents are made as needed.
    void AddFile(const std::string& path, const std::string& contents);
    void AddDirectory(const std::string& path);
    bool HasFile(const std::string& path) const;
    bool HasDirectory(const std::string& path) const;
    // The file's bytes, empty when there is no such file.
    std::string Contents(const std::string& path) const;
    // Every path held, in order, one a line ("d " or "f " before each).
    std::string Listing() const;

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

    bool CanHandle(const char* path) override;
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void Bind(FileEntryData& entry) override;
    void Release(FileEntryData& entry) override;
    const char* GetName() override { return "WritableTest"; }
    bool IsDirectory(FileEntryData& entry) override;
    bool SetFileFlags(FileEntryData& entry, uint32_t mask, uint32_t value) override;
    bool CreateDirectory(FileEntryData& entry) override;
    bool Delete(FileEntryData& entry, bool recursive) override;
    bool Lock(FileEntryData& entry, FileLockMode mode) override { return true; }
    // Renames a file or a tree; a destination that exists is refused with
    // error 14, as is a move into itself. With m_FailMoves error 15.
    bool Move(FileEntryData& from, FileEntryData& to) override;
    bool Enumerate(FileEntryData& entry, FileSystemEntryList& list, bool recursive, void* opaque,
                   uint32_t filter) override;
    bool Exists(FileEntryData& entry) override;

    // Bytes that writes may still add in all; a write past it stores what fits
    // and fails. Negative: no limit.
    int64_t m_WriteBudget = -1;
    bool m_FailDeletes = false;
    bool m_FailMoves = false;
    // The flags set through SetFileFlags, by path.
    std::map<std::string, uint32_t> m_Flags;

private:
    struct Node
    {
        bool isDirectory;
        std::string contents;
    };
    struct OpenFile
    {
        std::string path;
        uint64_t position;
    };
    Node* Find(const std::string& path);
    bool ParentExists(const std::string& path) const;

    std::string m_Prefix;
    std::map<std::string, Node> m_Nodes;
};
