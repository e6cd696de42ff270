// An open file over a FileEntryData: a copy of the entry, bound to the
// handler that serves the open file, and whether it was opened. Used by one
// thread at a time.
#pragma once

#include "Runtime/Files/FileEntryData.h"
#include "Runtime/Files/FileSystemHandler.h"

class FileAccessor
{
public:
    FileAccessor();
    // Closes the file when it is open and a file handler is present.
    ~FileAccessor();
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    // Copies entry into the accessor's own, clears its handle, counts as open
    // whatever the outcome, and asks the entry's file handler to open it.
    // False when the entry has no file handler (an unbound or refused path)
    // or the handler fails; the entry's error code then tells why. A file
    // that is still open is closed first.
    bool Open(const FileEntryData& entry, FilePermission permission, uint32_t behaviour = 0);

    // Takes over a file that entry already holds open: the accessor's entry
    // becomes a copy of entry, the open handle moves into it (entry's is
    // cleared, so that only the accessor closes the file) and the accessor
    // counts as open. A file that the accessor still holds open is closed
    // first. An entry without a handle or without a file handler gives an
    // accessor that is not open, and false. Caller's thread.
    bool Adopt(FileEntryData& entry);

    // Forwarded to the file handler with the accessor's entry; false or 0
    // without a file handler.
    bool Read(uint64_t size, void* buffer, uint64_t& bytesRead);
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead);
    bool Write(uint64_t size, const void* data, uint64_t& bytesWritten);
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten);
    bool Seek(int64_t offset, FileOrigin origin);
    uint64_t Position();
    bool Truncate(uint64_t length);
    uint64_t Size();

    // True when not open; else the file handler's Close. The accessor then
    // counts as closed.
    bool Close();

    bool IsOpen() const { return m_IsOpen; }
    FileEntryData& GetEntry() { return m_Entry; }
    const FileEntryData& GetEntry() const { return m_Entry; }

private:
    FileEntryData m_Entry;
    bool m_IsOpen;
};
