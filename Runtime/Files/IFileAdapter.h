// Lets a FileAccessor read and write an IFile: the adapter is the file
// handler of an entry without a path or owner, and its handle is the file.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Files/FileEntryData.h"
#include "Runtime/Files/FileSystemHandler.h"

class IFile;

class IFileAdapter : public FileAccessorHandler
{
public:
    IFileAdapter(IFile* file, MemLabel label, bool ownsFile);

    // The entry's handle becomes the file; true.
    bool Open(FileEntryData& entry, FilePermission permission, uint32_t behaviour) override;
    bool ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(FileEntryData& entry, uint64_t position, uint64_t size, const void* data,
                 uint64_t& bytesWritten) override;
    bool Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    // Ends the adapter: an owned file is closed, destroyed and freed under the
    // adapter's label; the adapter then destroys and frees itself, and the
    // entry's handle and file handler are cleared. The owned file's Close
    // result, true for a file not owned.
    bool Close(FileEntryData& entry) override;
    bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(FileEntryData& entry) override;
    // The file's SetLength.
    bool Truncate(FileEntryData& entry, uint64_t length) override;
    uint64_t Size(FileEntryData& entry) override;

private:
    IFile* m_File;
    MemLabel m_Label;
    bool m_OwnsFile;
};

// An entry that serves one open of file: a new adapter (under label,
// alignment 16) as its file handler, no path and no owner. Closing the opened
// file ends the adapter, so neither this entry nor a copy of it may be opened
// again afterwards. An owned file must have been allocated with
// MemoryAllocate under label and placement new. An entry that is never opened keeps its adapter (and an
// owned file) alive. A null file gives an entry without a file handler, which
// fails to open. Any thread.
FileEntryData MakeIFileEntry(MemLabel label, IFile* file, bool ownsFile);
