// Test support: a small read-only file system in memory that claims the paths
// under one prefix, as a mounted archive does. Its files open as IFiles, and
// it answers LastModified with a fixed stamp so that tests see which handler
// of a chain answered. It counts its opens and can be told to fail them.
#pragma once

#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/IFile.h"

#include <map>
#include <string>

// An IFile over a copy of some bytes. Reports its destruction through the
// optional flag.
class TestMemoryFile : public IFile
{
public:
    explicit TestMemoryFile(std::string contents, bool* destroyed = nullptr);
    ~TestMemoryFile() override;

    bool IsValid() override { return true; }
    bool Close() override;
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Write(uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Seek(int64_t offset, FileOrigin origin) override;
    uint64_t Position() override { return m_Position; }
    bool SetLength(uint64_t length) override;
    uint64_t Size() override { return m_Contents.size(); }

    int m_CloseCount = 0;
    std::string m_Contents;

private:
    uint64_t m_Position = 0;
    bool* m_Destroyed;
};

class TestFileSystemHandler : public FileSystemHandler
{
public:
    static constexpr int64_t kLastModified = 42;

    // Claims every path that begins with prefix.
    explicit TestFileSystemHandler(std::string prefix);

    // path is the full path (prefix included).
    void AddFile(const std::string& path, const std::string& contents);
    void AddDirectory(const std::string& path);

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
    // Paths under the prefix unchanged; others joined to the prefix.
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void Bind(FileEntryData& entry) override;
    void Release(FileEntryData& entry) override;
    const char* GetName() override { return "Test"; }
    bool IsDirectory(FileEntryData& entry) override;
    int64_t LastModified(FileEntryData& entry) override;
    bool CreateDirectory(FileEntryData& entry) override { return false; }
    bool Delete(FileEntryData& entry, bool recursive) override { return false; }
    bool Lock(FileEntryData& entry, FileLockMode mode) override { return false; }
    bool Enumerate(FileEntryData& entry, FileSystemEntryList& list, bool recursive, void* opaque,
                   uint32_t filter) override;
    bool Exists(FileEntryData& entry) override;

    int m_OpenCount = 0;
    bool m_FailOpens = false;

private:
    struct Node
    {
        bool isDirectory;
        std::string contents;
    };
    const Node* Find(const char* path) const;

    std::string m_Prefix;
    std::map<std::string, Node> m_Nodes;
};
