/*
 * Gives callers a file object with a current position on top of the engine's file system. Opening
 * allocates an entry, which holds the path and handlers, and an accessor, which does the reading
 * and writing; closing frees both. The two pointers are null while no file is open, and the other
 * methods test them and answer with zero, false or an empty path.
 */
#include "Runtime/Files/File.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"

#include <new>

namespace
{
const int kOpenAttempts = 5;
const double kRetrySleepSeconds = 0.2;

template <class T>
T* NewResource()
{
    void* memory = MemoryAllocate(sizeof(T), 16, kMemResource, kAllocateOptionNone, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) T() : nullptr;
}

// Takes the pointer by reference and nulls it, which lets Close run repeatedly or after a
// half-finished Open.
template <class T>
void DeleteResource(T*& object)
{
    if (object == nullptr)
        return;
    object->~T();
    MemoryFree(object, kMemResource);
    object = nullptr;
}
}

File::File() : m_Entry(nullptr), m_Accessor(nullptr), m_Position(0)
{
}

File::~File()
{
    Close();
}

const char* File::GetPath() const
{
    return m_Entry != nullptr ? m_Entry->m_Path : "";
}

// The previous file is closed first, so a failed Open leaves no file open at all.
bool File::Open(const core::string& path, FilePermission permission, uint32_t flags)
{
    Close();
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return false;
    core::string absolute = fileSystem->ToAbsolutePath(path);

    m_Entry = NewResource<FileEntryData>();
    m_Accessor = NewResource<FileAccessor>();
    if (m_Entry == nullptr || m_Accessor == nullptr)
    {
        Close();
        return false;
    }
    m_Entry->SetPath(absolute.c_str());
    m_Position = 0;

    int attempts = (flags & kFileOpenRetry) != 0 ? kOpenAttempts : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt != 0)
            Thread::Sleep(kRetrySleepSeconds);
        if (m_Accessor->Open(*m_Entry, permission, 0))
            return true;
    }
    Close();
    return false;
}

bool File::Close()
{
    bool result = true;
    // A failed close is logged and reported, but the cleanup below still runs and the object can
    // be reused.
    if (m_Accessor != nullptr && !m_Accessor->Close())
    {
        core::string message("Closing file ");
        if (m_Entry != nullptr)
            message.append(m_Entry->m_Path);
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        result = false;
    }
    // A lock placed through the file's entry holds a stream of its own.
    if (m_Entry != nullptr && m_Entry->m_Handle != nullptr && m_Entry->m_FileHandler != nullptr)
        m_Entry->m_FileHandler->Close(*m_Entry);
    DeleteResource(m_Accessor);
    DeleteResource(m_Entry);
    m_Position = 0;
    return result;
}

// A failed read shows up only as a short count. The position follows what was really read: 20
// bytes from position 100 leave it at 120.
uint64_t File::Read(uint64_t position, void* buffer, uint64_t size)
{
    if (m_Accessor == nullptr)
        return 0;
    uint64_t bytesRead = 0;
    m_Accessor->ReadAt(position, size, buffer, bytesRead);
    m_Position = position + bytesRead;
    return bytesRead;
}

uint64_t File::Read(void* buffer, uint64_t size)
{
    return Read(m_Position, buffer, size);
}

// A partial write returns false, yet the position still advances by the bytes that were written.
bool File::Write(const void* data, uint64_t size)
{
    if (m_Accessor == nullptr)
        return false;
    uint64_t bytesWritten = 0;
    bool written = m_Accessor->Write(size, data, bytesWritten);
    m_Position += bytesWritten;
    return written && bytesWritten == size;
}

// Zero can mean an empty file or that none is open.
uint64_t File::GetFileLength()
{
    return m_Accessor != nullptr ? m_Accessor->Size() : 0;
}

bool File::Lock(FileLockMode mode)
{
    if (m_Entry == nullptr || m_Entry->m_OwningHandler == nullptr)
        return false;
    return m_Entry->m_OwningHandler->Lock(*m_Entry, mode);
}
