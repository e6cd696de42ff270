/*
 * Serves single files from one flat folder as read-only assets addressed by a prefix and a name.
 * Open, Size and Exists all go through OpenAsset, which turns the path into a checked file name
 * and opens a descriptor. Open keeps that descriptor in an AssetHolder stored in the entry's
 * m_Handle, which the reading and seeking methods use until Close frees it. A null m_Handle
 * therefore means that the entry is not open. The handler itself holds no state for each file.
 */
#include "Runtime/Files/AssetCatalogFileSystemHandler.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The handle of an open entry: the asset (an open descriptor standing in
// for the platform's data object), its length and the read position.
struct AssetHolder
{
    int descriptor;
    // Taken once when the asset is opened and not refreshed; reads and seeks are bounded by it.
    uint64_t length;
    // The only read position there is: pread does not move the descriptor's own offset.
    uint64_t position;
};

// The cast is valid only for entries opened by this handler, since m_Handle carries no type. Null
// for an entry that is not open.
AssetHolder* Holder(FileEntryData& entry)
{
    return static_cast<AssetHolder*>(entry.m_Handle);
}
}

AssetCatalogFileSystemHandler::AssetCatalogFileSystemHandler(const char* prefix, const char* assetFolder)
    : m_Prefix(prefix != nullptr ? prefix : "", kMemString),
      m_AssetFolder(assetFolder != nullptr ? assetFolder : "", kMemString)
{
}

AssetCatalogFileSystemHandler::~AssetCatalogFileSystemHandler() = default;

// Returns a pointer into path, so the name lives only as long as path does. With the prefix
// "res:", "res:/icon" shares 4 characters, then the '/' is skipped and "icon" remains.
const char* AssetCatalogFileSystemHandler::GetAssetName(const char* path) const
{
    if (path == nullptr)
        return "";
    // Only the characters shared with the prefix from the start are skipped.
    size_t shared = 0;
    while (shared < m_Prefix.size() && path[shared] != '\0' && path[shared] == m_Prefix[shared])
        ++shared;
    const char* name = path + shared;
    while (*name == '/')
        ++name;
    return name;
}

core::string AssetCatalogFileSystemHandler::AssetFilePath(const char* path) const
{
    const char* name = GetAssetName(path);
    // Leading slashes are already gone, so "res:/icon" passes while "res:a/b" is refused. The ".."
    // test looks anywhere in the name, so "a..b" is refused too.
    if (name[0] == '\0' || strchr(name, '/') != nullptr || strstr(name, "..") != nullptr)
    {
        LogString(Format("Asset catalog name refused: '%s' (names hold no '/' or \"..\")", name).c_str(), __FILE__,
                  __LINE__, kLogModeError);
        // An empty string is the failure mark that OpenAsset tests for.
        return core::string(kMemString);
    }
    core::string folder = m_AssetFolder;
    if (folder.empty())
    {
        FileSystem* fileSystem = GetFileSystem();
        core::string contents = fileSystem != nullptr && fileSystem->GetLocalFileSystem() != nullptr
                                    ? fileSystem->GetLocalFileSystem()->GetApplicationContentsPath()
                                    : core::string(kMemString);
        if (contents.empty())
        {
            // The platform's catalog is not available.
            ConsolePrintf("Asset catalog file system is since iOS9 (path: \"%s\")", name);
            return core::string(kMemString);
        }
        folder = AppendPathName(contents, "DataAssets");
    }
    return AppendPathName(folder, name);
}

// On success the caller owns the descriptor and must close it or store it in a holder.
int AssetCatalogFileSystemHandler::OpenAsset(const char* path, uint64_t& length) const
{
    // Set before anything can fail, because Size returns this value for a missing asset.
    length = 0;
    core::string file = AssetFilePath(path);
    if (file.empty())
        return -1;
    // O_CLOEXEC keeps the descriptor from being inherited by a program started with exec.
    int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    struct stat status;
    // Opening a directory read-only succeeds, so the type has to be checked as well. Asking the
    // descriptor instead of the path makes the answer apply to the very file that was opened.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
    {
        close(descriptor);
        return -1;
    }
    length = static_cast<uint64_t>(status.st_size);
    return descriptor;
}

bool AssetCatalogFileSystemHandler::Open(FileEntryData& entry, FilePermission permission, uint32_t)
{
    if (permission != kFilePermissionRead)
        return false;
    uint64_t length = 0;
    int descriptor = OpenAsset(entry.m_Path, length);
    if (descriptor < 0)
        return false;
    void* memory = MemoryAllocate(sizeof(AssetHolder), 16, kMemFile, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
    {
        // No holder exists yet to own the descriptor, so it has to be closed here.
        close(descriptor);
        return false;
    }
    // The entry is changed only after every step that can fail, so a failed open leaves it as it
    // was.
    Bind(entry);
    entry.m_Handle = new (memory) AssetHolder{descriptor, length, 0};
    return true;
}

// Also moves the position that Read continues from, to the end of the bytes delivered.
bool AssetCatalogFileSystemHandler::ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer,
                                           uint64_t& bytesRead)
{
    bytesRead = 0;
    AssetHolder* holder = Holder(entry);
    if (holder == nullptr || holder->descriptor < 0)
        return false;
    uint64_t count = 0;
    // This test keeps the subtraction below from wrapping. With a length of 100, position 90 and
    // size 20 give 10 wanted bytes; position 100 gives none, and the call still succeeds.
    if (position <= holder->length)
    {
        uint64_t wanted = size < holder->length - position ? size : holder->length - position;
        // A null buffer is accepted when there is nothing to copy. This refusal leaves the read
        // position unchanged.
        if (wanted != 0 && buffer == nullptr)
            return false;
        // The file may have shrunk since it was opened: only the bytes that
        // really arrive count.
        while (count < wanted)
        {
            // pread may deliver fewer bytes than asked for, so each pass continues at the offset
            // reached so far.
            ssize_t got = pread(holder->descriptor, static_cast<char*>(buffer) + count,
                                static_cast<size_t>(wanted - count), static_cast<off_t>(position + count));
            // A signal interrupted the call before any data arrived, so the same range is asked
            // for again.
            if (got < 0 && errno == EINTR)
                continue;
            // End of file and other errors both stop the loop, and the result is still true, so
            // callers must go by bytesRead.
            if (got <= 0)
                break;
            count += static_cast<uint64_t>(got);
        }
    }
    bytesRead = count;
    holder->position = position + count;
    return true;
}

bool AssetCatalogFileSystemHandler::Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    AssetHolder* holder = Holder(entry);
    if (holder == nullptr)
    {
        bytesRead = 0;
        return false;
    }
    // ReadAt advances the stored position, so consecutive calls read consecutive ranges.
    return ReadAt(entry, holder->position, size, buffer, bytesRead);
}

bool AssetCatalogFileSystemHandler::WriteAt(FileEntryData&, uint64_t, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool AssetCatalogFileSystemHandler::Write(FileEntryData&, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool AssetCatalogFileSystemHandler::Close(FileEntryData& entry)
{
    AssetHolder* holder = Holder(entry);
    if (holder == nullptr)
        return false;
    if (holder->descriptor >= 0)
        close(holder->descriptor);
    holder->~AssetHolder();
    MemoryFree(holder, kMemFile);
    // Clearing the handle makes a second Close return false instead of freeing the holder twice.
    entry.m_Handle = nullptr;
    entry.m_ErrorCode = kFileSystemErrorNone;
    return true;
}

// Works in unsigned arithmetic, so that one comparison at the end catches positions both before
// the start and past the end. A refused seek keeps the old position.
bool AssetCatalogFileSystemHandler::Seek(FileEntryData& entry, int64_t offset, FileOrigin origin)
{
    AssetHolder* holder = Holder(entry);
    if (holder == nullptr || holder->descriptor < 0)
        return false;
    uint64_t position;
    switch (origin)
    {
        case kFileOriginBegin:
            // An offset of -1 becomes the largest 64-bit value and fails the length check.
            position = static_cast<uint64_t>(offset);
            break;
        case kFileOriginCurrent:
            // Adding a negative offset wraps around to the right result: from position 10, -4
            // gives 6, while -11 wraps to a huge value and is refused.
            position = holder->position + static_cast<uint64_t>(offset);
            break;
        case kFileOriginEnd:
            // An offset beyond the length wraps below zero and is refused.
            position = holder->length - static_cast<uint64_t>(offset);
            break;
        default:
            // Any other origin rewinds to the start and ignores the offset.
            holder->position = 0;
            return true;
    }
    // A position equal to the length is allowed; reads from there return 0 bytes.
    if (position > holder->length)
        return false;
    holder->position = position;
    return true;
}

uint64_t AssetCatalogFileSystemHandler::Position(FileEntryData& entry)
{
    AssetHolder* holder = Holder(entry);
    return holder != nullptr ? holder->position : 0;
}

bool AssetCatalogFileSystemHandler::Truncate(FileEntryData&, uint64_t)
{
    return false;
}

uint64_t AssetCatalogFileSystemHandler::Size(FileEntryData& entry)
{
    AssetHolder* holder = Holder(entry);
    // An open entry answers from its holder without touching the file; otherwise the asset is
    // opened just to learn its length.
    if (holder != nullptr)
        return holder->length;
    uint64_t length = 0;
    int descriptor = OpenAsset(entry.m_Path, length);
    if (descriptor >= 0)
        close(descriptor);
    return length;
}

bool AssetCatalogFileSystemHandler::CanHandle(const char* path)
{
    return path != nullptr && strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

core::string AssetCatalogFileSystemHandler::ToAbsolute(const char* path)
{
    return AppendPathName(m_Prefix, core::string(path != nullptr ? path : "", kMemString));
}

bool AssetCatalogFileSystemHandler::IsAbsolute(const char* path)
{
    return CanHandle(path);
}

// Open calls this too, so an entry opened directly on this handler is bound to it. The open handle
// is not touched.
void AssetCatalogFileSystemHandler::Bind(FileEntryData& entry)
{
    entry.m_OwningHandler = this;
    entry.m_FileHandler = this;
}

void AssetCatalogFileSystemHandler::Release(FileEntryData&)
{
}

const char* AssetCatalogFileSystemHandler::GetName()
{
    return "AssetCatalog";
}

bool AssetCatalogFileSystemHandler::IsDirectory(FileEntryData&)
{
    return false;
}

bool AssetCatalogFileSystemHandler::CreateDirectory(FileEntryData&)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Delete(FileEntryData&, bool)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Lock(FileEntryData&, FileLockMode)
{
    // Reports success without taking a lock; this handler offers no way to write.
    return true;
}

bool AssetCatalogFileSystemHandler::Enumerate(FileEntryData&, FileSystemEntryList&, bool, void*, uint32_t)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Exists(FileEntryData& entry)
{
    uint64_t length = 0;
    // Existing means that the asset can be opened as a regular file, so a folder of that name
    // counts as missing, and a refused name logs an error here as well.
    int descriptor = OpenAsset(entry.m_Path, length);
    if (descriptor < 0)
        return false;
    close(descriptor);
    return true;
}
