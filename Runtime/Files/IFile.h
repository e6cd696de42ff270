// The interface of a file that a file system keeps open in memory (archive
// nodes, memory files). A FileAccessor reaches one through an IFileAdapter
// (MakeIFileEntry). Used by one thread at a time.
#pragma once

#include "Runtime/Files/FileSystemHandler.h"

#include <cstdint>

class IFile
{
public:
    IFile() = default;
    IFile(const IFile&) = delete;
    IFile& operator=(const IFile&) = delete;
    virtual ~IFile();

    virtual bool IsValid() = 0;
    virtual bool Close() = 0;
    virtual bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) = 0;
    virtual bool Read(uint64_t size, void* buffer, uint64_t& bytesRead) = 0;
    virtual bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten) = 0;
    virtual bool Write(uint64_t size, const void* data, uint64_t& bytesWritten) = 0;
    // origin 1 from the start, 2 from the current position, 3 from the end.
    virtual bool Seek(int64_t offset, FileOrigin origin) = 0;
    virtual uint64_t Position() = 0;
    virtual bool SetLength(uint64_t length) = 0;
    virtual uint64_t Size() = 0;
    // A query that every file answers with true.
    virtual bool Reserved12() { return true; }
};
