// The engine's convenience file: an entry and an accessor on the heap (label
// 52, Resource), the tracked position, retries on open. Used by one thread at
// a time.
#pragma once

#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstdint>

class FileAccessor;

enum FileOpenFlags : uint32_t
{
    // A failed open is tried again: five attempts in all, 0.2 seconds apart.
    kFileOpenRetry = 2
};

class File
{
public:
    File();
    // Closes.
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes what is open, then opens the absolute form of path (the file
    // system's ToAbsolute) with permission. With flag 2 a failed open is
    // retried up to five attempts in all, sleeping 0.2 seconds before each
    // retry. When every attempt fails the file is closed and the answer is
    // false.
    bool Open(const core::string& path, FilePermission permission, uint32_t flags = 0);
    // Closes the accessor and frees the entry and the accessor. A failing
    // close logs "Closing file " and the path as an error and answers false.
    // True when nothing was open.
    bool Close();

    // Reads up to size bytes at position into buffer; the position becomes
    // position plus the bytes read. Returns the bytes read (0 when closed).
    uint64_t Read(uint64_t position, void* buffer, uint64_t size);
    // The same at the current position.
    uint64_t Read(void* buffer, uint64_t size);
    // Writes size bytes at the current position, which advances by the bytes
    // written; true when every byte was written.
    bool Write(const void* data, uint64_t size);
    // The open file's size; 0 when closed.
    uint64_t GetFileLength();
    // The owner's Lock on the file's entry (mode 1 shared, 2 exclusive, 8
    // unlock); false when closed.
    bool Lock(FileLockMode mode);
    // An entry and an accessor exist.
    bool IsValid() const { return m_Entry != nullptr && m_Accessor != nullptr; }
    uint64_t GetPosition() const { return m_Position; }
    // The path the file was opened with, empty when closed.
    const char* GetPath() const;

private:
    FileEntryData* m_Entry;
    FileAccessor* m_Accessor;
    uint64_t m_Position;
};
