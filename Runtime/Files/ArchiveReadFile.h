// An open node of a mounted archive: reads the node's range of the archive's
// uncompressed data stream through its ArchiveStorageReader. The file holds a
// reference to the reader and keeps the reader's archive file taken, so that
// it keeps reading after the archive was removed from its file system.
// Read-only; used by one thread at a time (the reader itself is safe for any
// number of files at once).
#pragma once

#include "Runtime/Files/IFile.h"

#include <cstdint>

class ArchiveStorageReader;
struct ArchiveNode;

class ArchiveReadFile : public IFile
{
public:
    // Adds a reference to reader; node points into reader's node list. The
    // caller takes the reader's file (AcquireFile); Close gives it back.
    // Made by ArchiveFileSystem::Open under label 55 (File).
    ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNode* node);
    // Closes first.
    ~ArchiveReadFile() override;

    // The reader is present (not closed).
    bool IsValid() override;
    // Gives back the reader's file and the reference; true, also when closed
    // already.
    bool Close() override;
    // A position beyond the node's size reads nothing and fails; otherwise at
    // most the rest of the node is read, and the position moves past what was
    // read. False after Close.
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t& bytesRead) override;
    // Always false: archives are read-only.
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Write(uint64_t size, const void* data, uint64_t& bytesWritten) override;
    // From the end the target is size minus offset. A target at or past the
    // node's size (a negative one among them) fails and leaves the position.
    bool Seek(int64_t offset, FileOrigin origin) override;
    uint64_t Position() override;
    bool SetLength(uint64_t length) override;
    uint64_t Size() override;

private:
    ArchiveStorageReader* m_Reader;
    const ArchiveNode* m_Node;
    uint64_t m_Position;
};
