// An open file whose bytes live in memory, in a MemoryFileData that it holds
// one reference to. Closing drops the reference; every later operation fails
// (Size answers 0). Used by one thread at a time; the data's own lock lets
// several files over the same data run on several threads.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Files/FileEntryData.h"
#include "Runtime/Files/IFile.h"

class MemoryFileData;

class MemoryFile : public IFile
{
public:
    // Adds a reference to data; a null data makes new multi-block data (8192-
    // byte blocks) under label. permission 0 read, 1 write, 2 read-write, 3
    // append.
    MemoryFile(MemLabel label, MemoryFileData* data, FilePermission permission);
    ~MemoryFile() override;

    bool IsValid() override;
    bool Close() override;
    // Needs permission 0 or 2. A position at or past the size reads nothing
    // and succeeds. The file position ends after the bytes read.
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t& bytesRead) override;
    // Refused with permission 0, and when the data refuses the write outright
    // (AcceptsWrite). The file position ends after the bytes taken.
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Write(uint64_t size, const void* data, uint64_t& bytesWritten) override;
    // Origin 3 counts back from the end (size - offset), 2 from the position,
    // anything else from the start. A target before the start or beyond the
    // size is refused and the position kept.
    bool Seek(int64_t offset, FileOrigin origin) override;
    uint64_t Position() override;
    // Refused with permission 0.
    bool SetLength(uint64_t length) override;
    uint64_t Size() override;

    MemoryFileData* GetData() const { return m_Data; }

private:
    MemoryFileData* m_Data;
    FilePermission m_Permission;
    [[maybe_unused]] MemLabel m_Label;
    uint64_t m_Position;
};

// An entry that opens (once, through a FileAccessor) as file access to length
// bytes at bytes: single-block data over them (owned when takeOwnership, see
// SingleBlockMemoryFileData) and a MemoryFile with permission, both under
// label, the entry's adapter owning the file. Any thread.
FileEntryData MakeMemoryFileEntry(MemLabel label, FilePermission permission, void* bytes, uint64_t length,
                                  bool takeOwnership);
