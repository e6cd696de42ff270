/*
 * Passes the calls a FileAccessor makes on an entry on to one IFile. MakeIFileEntry builds the
 * adapter in labelled memory and stores it as the entry's file handler; from then on reads, writes
 * and seeks use the adapter's own file pointer, not the entry's handle. Close destroys the adapter
 * itself, so it has to be the last call.
 */
#include "Runtime/Files/IFileAdapter.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/IFile.h"

#include <new>

IFile::~IFile() = default;

IFileAdapter::IFileAdapter(IFile* file, MemLabel label, bool ownsFile)
    : m_File(file), m_Label(label), m_OwnsFile(ownsFile)
{
}

bool IFileAdapter::Open(FileEntryData& entry, FilePermission, uint32_t)
{
    entry.m_Handle = m_File;
    return true;
}

bool IFileAdapter::ReadAt(FileEntryData&, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    return m_File->ReadAt(position, size, buffer, bytesRead);
}

bool IFileAdapter::Read(FileEntryData&, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    return m_File->Read(size, buffer, bytesRead);
}

bool IFileAdapter::WriteAt(FileEntryData&, uint64_t position, uint64_t size, const void* data,
                           uint64_t& bytesWritten)
{
    return m_File->WriteAt(position, size, data, bytesWritten);
}

bool IFileAdapter::Write(FileEntryData&, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    return m_File->Write(size, data, bytesWritten);
}

bool IFileAdapter::Close(FileEntryData& entry)
{
    bool result = true;
    // File and label are copied out first, since the second MemoryFree still needs the label when
    // the adapter's members are already destroyed.
    IFile* file = m_File;
    MemLabel label = m_Label;
    if (m_OwnsFile)
    {
        result = file->Close();
        // An owned file was built by placement new, so running its destructor and freeing its
        // memory are two steps, in this order; a plain delete would hand the block to the wrong
        // allocator.
        file->~IFile();
        MemoryFree(file, label);
    }
    entry.m_Handle = nullptr;
    entry.m_FileHandler = nullptr;
    // Nothing of the adapter may be touched after this.
    this->~IFileAdapter();
    MemoryFree(this, label);
    return result;
}

bool IFileAdapter::Seek(FileEntryData&, int64_t offset, FileOrigin origin)
{
    return m_File->Seek(offset, origin);
}

uint64_t IFileAdapter::Position(FileEntryData&)
{
    return m_File->Position();
}

bool IFileAdapter::Truncate(FileEntryData&, uint64_t length)
{
    return m_File->SetLength(length);
}

uint64_t IFileAdapter::Size(FileEntryData&)
{
    return m_File->Size();
}

FileEntryData MakeIFileEntry(MemLabel label, IFile* file, bool ownsFile)
{
    FileEntryData entry;
    if (file == nullptr)
        return entry;
    void* memory = MemoryAllocate(sizeof(IFileAdapter), 16, label, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory != nullptr)
        entry.m_FileHandler = new (memory) IFileAdapter(file, label, ownsFile);
    return entry;
}
