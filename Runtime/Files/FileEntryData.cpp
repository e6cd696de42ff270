/*
 * Turns a raw path into an entry bound to the handler that owns it. Construction, assignment and
 * SetPath all drop the old binding first, then store a path and have the owner bind the entry
 * again. SetPath asks the global file system for the owner, while a copy takes over the owner of
 * its source without a new lookup.
 */
#include "Runtime/Files/FileEntryData.h"

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cerrno>
#include <cstring>

uint32_t FileSystemErrorFromErrno(int systemError)
{
    switch (systemError)
    {
        case 0:
            return kFileSystemErrorNone;
        case ENOENT:
            return kFileSystemErrorNotFound;
        case EPERM:
        case EACCES:
            return kFileSystemErrorAccessDenied;
        case EXDEV:
            return kFileSystemErrorDifferentFileSystems;
        // EEXIST and ENOSPC, for example, both end here as 14, so the code alone cannot tell them
        // apart.
        default:
            return kFileSystemErrorFailure;
    }
}

// The other constructors delegate here because SetPath and CopyFrom begin with ReleaseBinding,
// which reads m_OwningHandler and needs it null in a new entry.
FileEntryData::FileEntryData()
    : m_OwningHandler(nullptr), m_FileHandler(nullptr), m_Handle(nullptr), m_ErrorCode(kFileSystemErrorNone)
{
    m_Path[0] = '\0';
}

FileEntryData::FileEntryData(const char* path) : FileEntryData()
{
    SetPath(path);
}

FileEntryData::FileEntryData(const FileEntryData& other) : FileEntryData()
{
    CopyFrom(other);
}

FileEntryData& FileEntryData::operator=(const FileEntryData& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

FileEntryData::~FileEntryData()
{
    ReleaseBinding();
}

void FileEntryData::ReleaseBinding()
{
    if (m_OwningHandler != nullptr)
        m_OwningHandler->Release(*this);
    m_OwningHandler = nullptr;
    m_FileHandler = nullptr;
}

void FileEntryData::CopyFrom(const FileEntryData& other)
{
    // Released before anything is overwritten, so the old owner still sees its own path and handle
    // in the entry.
    ReleaseBinding();
    // The source's path already fits: entries never hold more than 1039.
    size_t length = strnlen(other.m_Path, kMaxPathLength);
    memcpy(m_Path, other.m_Path, length);
    m_Path[length] = '\0';
    m_OwningHandler = other.m_OwningHandler;
    m_FileHandler = other.m_FileHandler;
    m_Handle = nullptr;
    m_ErrorCode = kFileSystemErrorNone;
    if (m_OwningHandler != nullptr)
        m_OwningHandler->Bind(*this);
}

bool FileEntryData::SetPath(const char* path)
{
    ReleaseBinding();
    // The scan stops after 1040 bytes, so a result of 1040 means "too long", whatever the real
    // length. A path of 1039 still fits, with its NUL at index 1039.
    size_t length = path != nullptr ? strnlen(path, kPathBufferSize) : 0;
    if (path == nullptr || length > kMaxPathLength)
    {
        // A cut path names another file (a recursive delete would remove
        // another tree), so the entry takes no path at all.
        m_Path[0] = '\0';
        m_ErrorCode = kFileSystemErrorFailure;
        if (path == nullptr)
            LogString("File path refused: the path is null", __FILE__, __LINE__, kLogModeError);
        else
            LogString(Format("File path refused: it is longer than %d characters ('%.80s...')", kMaxPathLength, path)
                          .c_str(),
                      __FILE__, __LINE__, kLogModeError);
        return false;
    }
    memcpy(m_Path, path, length);
    m_Path[length] = '\0';
    // Done before the lookup, so handlers are matched against the '/' form: "C:\\a" is looked up
    // as "C:/a".
    for (size_t i = 0; i < length; ++i)
    {
        if (m_Path[i] == '\\')
            m_Path[i] = '/';
    }

    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem != nullptr)
    {
        FileSystemHandler* handler = fileSystem->FindHandler(m_Path);
        if (handler != nullptr)
            handler->Bind(*this);
    }
    // True means that the path was stored; without a file system the entry is still unbound.
    return true;
}
