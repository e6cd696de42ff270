/*
 * Keeps one file open through its handler: Open or Adopt fills the accessor's own entry, the
 * reads, writes and seeks hand that entry on, and Close or the destructor ends it. m_IsOpen
 * decides whether a close is due, while the forwarding calls test only for a handler, so a
 * successful Open or Adopt has to come before them.
 */
#include "Runtime/Files/FileAccessor.h"

FileAccessor::FileAccessor() : m_IsOpen(false)
{
}

FileAccessor::~FileAccessor()
{
    if (m_IsOpen && m_Entry.m_FileHandler != nullptr)
        m_Entry.m_FileHandler->Close(m_Entry);
}

bool FileAccessor::Open(const FileEntryData& entry, FilePermission permission, uint32_t behaviour)
{
    // Copying over an entry that still holds a handle would lose the handle
    // and leave its file open for the rest of the run.
    if (m_IsOpen)
        Close();
    m_Entry = entry;
    m_Entry.m_Handle = nullptr;
    // Set before the handler is asked, so even after a failed open the next Close or the
    // destructor still reaches the handler's Close.
    m_IsOpen = true;
    if (m_Entry.m_FileHandler == nullptr)
    {
        m_Entry.m_ErrorCode = kFileSystemErrorFailure;
        return false;
    }
    return m_Entry.m_FileHandler->Open(m_Entry, permission, behaviour);
}

bool FileAccessor::Adopt(FileEntryData& entry)
{
    // The accessor's own entry must stop here: going on would close the very file it is meant to
    // keep.
    if (&entry == &m_Entry)
        return m_IsOpen && m_Entry.m_Handle != nullptr;
    if (m_IsOpen)
        Close();
    m_Entry = entry;
    // m_IsOpen is false by now, so this early return leaves the destructor nothing to close.
    if (entry.m_Handle == nullptr || entry.m_FileHandler == nullptr)
        return false;
    m_Entry.m_Handle = entry.m_Handle;
    m_Entry.m_ErrorCode = entry.m_ErrorCode;
    entry.m_Handle = nullptr;
    m_IsOpen = true;
    return true;
}

bool FileAccessor::Read(uint64_t size, void* buffer, uint64_t& bytesRead)
{
    // Gives the caller a defined count even when there is no handler to call.
    bytesRead = 0;
    return m_Entry.m_FileHandler != nullptr && m_Entry.m_FileHandler->Read(m_Entry, size, buffer, bytesRead);
}

bool FileAccessor::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    return m_Entry.m_FileHandler != nullptr &&
           m_Entry.m_FileHandler->ReadAt(m_Entry, position, size, buffer, bytesRead);
}

bool FileAccessor::Write(uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return m_Entry.m_FileHandler != nullptr && m_Entry.m_FileHandler->Write(m_Entry, size, data, bytesWritten);
}

bool FileAccessor::WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return m_Entry.m_FileHandler != nullptr &&
           m_Entry.m_FileHandler->WriteAt(m_Entry, position, size, data, bytesWritten);
}

bool FileAccessor::Seek(int64_t offset, FileOrigin origin)
{
    return m_Entry.m_FileHandler != nullptr && m_Entry.m_FileHandler->Seek(m_Entry, offset, origin);
}

uint64_t FileAccessor::Position()
{
    return m_Entry.m_FileHandler != nullptr ? m_Entry.m_FileHandler->Position(m_Entry) : 0;
}

bool FileAccessor::Truncate(uint64_t length)
{
    return m_Entry.m_FileHandler != nullptr && m_Entry.m_FileHandler->Truncate(m_Entry, length);
}

uint64_t FileAccessor::Size()
{
    return m_Entry.m_FileHandler != nullptr ? m_Entry.m_FileHandler->Size(m_Entry) : 0;
}

bool FileAccessor::Close()
{
    if (!m_IsOpen)
        return true;
    // Cleared first, so that a close that fails is not repeated by the destructor.
    m_IsOpen = false;
    if (m_Entry.m_FileHandler == nullptr)
        return true;
    return m_Entry.m_FileHandler->Close(m_Entry);
}
