// A block source over a file on disk, read through two block buffers.
//
// Two slots each hold one block: a value that crosses a block boundary has
// both blocks resident, and with read-ahead on, the next block is read into
// the other slot by the asynchronous read manager while the cursor works on
// the current one. Serialized files are opened with 7168-byte blocks and
// read-ahead off.
//
// The reads go through the process's AsyncReadManager, whose open-file cache
// keeps the file open between blocks; without a manager (tools, tests that
// do not start one) every read is made synchronously on the calling thread.
//
// A block that cannot be read (the file shrank, vanished or failed) is handed
// out as null pointers; the cursor reports that as corruption, so nothing is
// ever read from a buffer that the read did not fill.
//
// One thread at a time uses the reader (the read manager's thread fills the
// slots in the background).
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Serialize/CacheReaderBase.h"

// The record handed to the asynchronous read manager: path, destination,
// byte count, file offset, status (0 done, 1 pending, 2 failed), waiting
// flag and semaphore.
typedef AsyncReadCommand FileReadCommand;

class FileCacherRead : public CacheReaderBase
{
public:
    enum
    {
        kSlotCount = 2
    };

    // Reads path (made absolute through the file system) in blocks of
    // blockSize bytes (rounded up to a multiple of 4; 0 is taken as 7168),
    // both buffers allocated under label. The file's length is read once,
    // here: a missing file has length 0, and every read of it fails its
    // bounds check.
    FileCacherRead(MemLabel label, const core::string& path, size_t blockSize, bool readAhead);
    // Waits for both slots' reads, frees the buffers and closes the read
    // manager's cached handle of the file.
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    // Reads synchronously with the third command. Logs
    // "m_FileSize - position < size" when fewer than count bytes remain and
    // still reads what is there; bytes that did not arrive are zeros, and
    // LastDirectReadSucceeded answers false.
    void DirectRead(void* destination, uint64_t position, size_t count) override;
    bool LastDirectReadSucceeded() const override { return m_DirectReadSucceeded; }
    // Finds or loads block index, waits for its read and marks its slot
    // locked; start/end null for a block beyond the file or one whose read
    // failed.
    void LockBlock(size_t index, uint8_t** start, uint8_t** end) override;
    void UnlockBlock(size_t index) override;
    uint64_t GetBlockSize() const override { return m_BlockSize; }
    core::string GetPathName() const override { return m_Path; }
    uint64_t GetFileLength() const override { return m_FileSize; }

    // The slot holding block index, loading it into a free slot when none
    // does; -1 for a block at or beyond the file's end.
    int FindOrLoadBlock(size_t index);

private:
    struct Slot
    {
        uint8_t* buffer = nullptr;
        // The block it holds or is reading, -1 for none.
        int64_t block = -1;
        bool locked = false;
        // Set when a read was issued for the block it holds (cleared with
        // the block): a slot whose command never ran holds no bytes.
        bool issued = false;
        // The read was queued in the background (a read-ahead).
        bool readAhead = false;
        FileReadCommand command;
    };

    // Starts (or, synchronous, performs) the read of block index into slot;
    // nothing for a block at or beyond the file's end.
    void IssueBlockRead(size_t index, int slot, bool synchronous);
    void Run(FileReadCommand& command, bool synchronous);
    void Wait(FileReadCommand& command);
    bool IsPending(const Slot& slot) const;

    MemLabel m_Label;
    uint64_t m_BlockSize;
    uint64_t m_FileSize;
    core::string m_Path;
    bool m_ReadAhead;
    Slot m_Slots[kSlotCount];
    FileReadCommand m_DirectCommand;
    bool m_DirectReadSucceeded;
};
