/*
 * Functions that carry out one file operation on a path: existence tests, creation, deletion,
 * whole-file reads and writes, folder listing and a containment check that follows links. Many of
 * them make the path absolute, bind a FileEntryData to it and call the handler that claimed it;
 * contents pass through a FileAccessor that lives for the one call. ResolveFinalLocalPath is
 * different: it asks the operating system directly and passes by the handlers.
 */
#include "Runtime/Files/FileUtilities.h"

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
// Binds entry to the absolute form of path; false when it binds to nothing.
bool BindAbsolute(FileEntryData& entry, const core::string& path)
{
    core::string absolute = ToAbsolutePath(path);
    // Callers use m_OwningHandler unchecked after a true answer, so a path that was accepted but
    // found no handler has to count as a failure too.
    return entry.SetPath(absolute.c_str()) && entry.m_OwningHandler != nullptr;
}

// The entry must be bound, since its handler is used unchecked; callers test that first. An empty
// path counts as missing without asking the handler.
bool EntryExists(FileEntryData& entry)
{
    return entry.m_Path[0] != '\0' && entry.m_OwningHandler->Exists(entry);
}
}

core::string ToAbsolutePath(const core::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    // With no file system to resolve against, the path comes back as it was, copied under
    // kMemString.
    if (fileSystem == nullptr)
        return core::string(path.c_str(), path.size(), kMemString);
    return fileSystem->ToAbsolutePath(path);
}

// Gives the path with its links followed, even if its last parts do not exist yet; an empty string
// means the final form cannot be told. Say "/tmp/link" points to "/data" and "/tmp/link/new/file"
// is asked for: two rounds move "file" and then "new" into rest, realpath turns "/tmp/link" into
// "/data", and the result is "/data/new/file".
core::string ResolveFinalLocalPath(const core::string& absolutePath)
{
    if (absolutePath.empty() || absolutePath[0] != '/')
        return core::string(kMemString);
    // The longest prefix that exists is resolved by the system itself, which
    // follows links and ".." exactly as an open would.
    core::string prefix(absolutePath.c_str(), absolutePath.size(), kMemString);
    core::string rest(kMemString);
    // realpath writes up to PATH_MAX bytes into a buffer it is given, so a smaller one could
    // overflow.
    char resolved[PATH_MAX];
    for (;;)
    {
        if (realpath(prefix.c_str(), resolved) != nullptr)
            break;
        // Something is there but does not resolve (a dangling or looping
        // link, a folder we may not enter): its final form is unknown.
        struct stat status;
        if (lstat(prefix.c_str(), &status) == 0)
            return core::string(kMemString);
        const size_t slash = prefix.rfind('/');
        if (slash == core::string::npos)
            return core::string(kMemString);
        core::string name(prefix.c_str() + slash + 1, prefix.size() - slash - 1, kMemString);
        // Past a part that does not exist nothing can be resolved.
        if (name == "." || name == "..")
            return core::string(kMemString);
        // A doubled or trailing slash gives an empty name, which is dropped. Names are found from
        // last to first, so each new one goes in front of rest.
        if (!name.empty())
            rest = rest.empty() ? name : name + "/" + rest;
        // Cutting at slash 0 would leave an empty prefix. Keeping "/" gives realpath something it
        // can resolve, which ends the loop.
        prefix.resize(slash == 0 ? 1 : slash);
    }
    core::string result(resolved, kMemString);
    if (!rest.empty())
    {
        // A result of one character is "/", which already brings the slash.
        if (result.size() != 1)
            result += "/";
        result += rest;
    }
    return result;
}

// Compares the final forms, so a link inside the folder that leads out of it does not count as
// inside. The folder itself is not inside either, and a path that cannot be resolved gives false.
bool IsFinalLocalPathInside(const core::string& path, const core::string& folder)
{
    const core::string finalPath = ResolveFinalLocalPath(path);
    const core::string finalFolder = ResolveFinalLocalPath(folder);
    if (finalPath.empty() || finalFolder.empty())
        return false;
    // The root ends with its own slash, so the separator test below would fail for it: in "/x" the
    // character at index 1 is 'x'.
    if (finalFolder == "/")
        return finalPath.size() > 1;
    // The separator test keeps siblings out: for the folder "/data/a", "/data/abc" matches all 7
    // characters but has 'b' at index 7, while "/data/a/x" has the slash there.
    return finalPath.size() > finalFolder.size() + 1 &&
           std::strncmp(finalPath.c_str(), finalFolder.c_str(), finalFolder.size()) == 0 &&
           finalPath[finalFolder.size()] == '/';
}

bool IsAbsolutePath(const core::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr && fileSystem->IsAbsolute(path.c_str());
}

bool PathExists(const core::string& path)
{
    if (path.empty())
        return false;
    FileEntryData entry;
    return BindAbsolute(entry, path) && EntryExists(entry);
}

bool FileExists(const core::string& path)
{
    if (path.empty())
        return false;
    FileEntryData entry;
    // The order matters: the handler may be used only after the binding succeeded, and IsDirectory
    // is asked only about something that exists.
    return BindAbsolute(entry, path) && EntryExists(entry) && !entry.m_OwningHandler->IsDirectory(entry);
}

bool DirectoryExists(const core::string& path)
{
    if (path.empty())
        return false;
    FileEntryData entry;
    return BindAbsolute(entry, path) && EntryExists(entry) && entry.m_OwningHandler->IsDirectory(entry);
}

bool CreateDirectoryAtPath(const core::string& path)
{
    core::string absolute = ToAbsolutePath(path);
    FileEntryData entry;
    if (entry.SetPath(absolute.c_str()) && entry.m_OwningHandler != nullptr)
    {
        // Whatever already exists is answered here without a message: true for a directory, false
        // for a file of that name.
        if (EntryExists(entry))
            return entry.m_OwningHandler->IsDirectory(entry);
        if (entry.m_OwningHandler->CreateDirectory(entry))
            return true;
    }
    FileSystem* fileSystem = GetFileSystem();
    // This point is also reached without a file system, in which case the error text stays empty.
    core::string lastError(kMemString);
    if (fileSystem != nullptr && fileSystem->GetLocalFileSystem() != nullptr)
        lastError = fileSystem->GetLocalFileSystem()->GetLastErrorText();
    core::string currentDirectory = FileSystem::GetCurrentDirectory();
    ConsolePrintf("CreateDirectory '%s' failed: %s (current dir: %s)\n", absolute.c_str(), lastError.c_str(),
                  currentDirectory.c_str());
    return false;
}

bool CreateDirectoryRecursive(const core::string& path)
{
    if (path.empty())
        return CreateDirectoryAtPath(path);
    // Each level is one call deeper; a path that no entry can hold would only
    // go deeper without end of messages.
    if (path.size() > kMaxPathLength)
    {
        LogString(Format("CreateDirectoryRecursive: the path is longer than %d characters ('%.80s...')",
                         kMaxPathLength, path.c_str())
                      .c_str(),
                  __FILE__, __LINE__, kLogModeError);
        return false;
    }
    if (DirectoryExists(path))
        return true;
    core::string parent = DeleteLastPathNameComponent(path);
    // A path of one level (parent empty) is created in the current directory.
    if (parent.empty() || DirectoryExists(parent))
    {
        // DirectoryExists was false above, so whatever exists under this name is a file and blocks
        // the directory.
        if (FileExists(path))
            return false;
        return CreateDirectoryAtPath(path);
    }
    // Creates the parents first. For "/a/b/c" with only "/a" present, the first call creates
    // "/a/b"; the second then finds that parent and creates "c". If the first fails, the second is
    // not tried.
    return CreateDirectoryRecursive(parent) && CreateDirectoryRecursive(path);
}

bool CreateDirectoryIfNeeded(const core::string& path, bool recursive)
{
    FileEntryData entry;
    if (!BindAbsolute(entry, path))
        return false;
    if (EntryExists(entry))
        return entry.m_OwningHandler->IsDirectory(entry);
    // Gets the path as passed, since the recursive function makes it absolute itself. Without
    // recursive only the last level is created.
    if (recursive)
        return CreateDirectoryRecursive(path);
    return entry.m_OwningHandler->CreateDirectory(entry);
}

bool CreateFileIfNeeded(const core::string& path)
{
    FileEntryData entry;
    if (!BindAbsolute(entry, path))
        return false;
    // An existing file is left as it is, contents included; a directory of that name is a failure.
    if (EntryExists(entry))
        return !entry.m_OwningHandler->IsDirectory(entry);
    return entry.m_OwningHandler->CreateFile(entry);
}

// False means either that nothing was there or that the deletion failed.
bool DeleteIfExists(const core::string& path, bool recursive)
{
    FileEntryData entry;
    if (!BindAbsolute(entry, path) || !EntryExists(entry))
        return false;
    return entry.m_OwningHandler->Delete(entry, recursive);
}

bool DeleteFileOrDirectory(const core::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return false;
    core::string absolute = ToAbsolutePath(path);
    // Deletion is recursive here, so a folder goes together with its contents.
    return fileSystem->Delete(absolute.c_str(), true);
}

uint64_t GetFileLength(const core::string& path)
{
    FileEntryData entry;
    // The answer 0 can mean an empty file as well as a path that did not bind.
    if (!BindAbsolute(entry, path) || entry.m_FileHandler == nullptr)
        return 0;
    return entry.m_FileHandler->Size(entry);
}

bool EnsureDirectory(const core::string& path, bool recursive)
{
    return CreateDirectoryIfNeeded(path, recursive);
}

bool EnsureFileExists(const core::string& path)
{
    return CreateFileIfNeeded(path);
}

bool IsDirectoryCreated(const core::string& path)
{
    return DirectoryExists(path);
}

core::string DeletingLastPathNameComponent(const core::string& path)
{
    return DeleteLastPathNameComponent(path);
}

// mask picks the bits to change and value gives their new state: flags 0x6 with mask 0x4 and value
// 0 become 0x2.
bool SetFileFlagsAtPath(const core::string& path, uint32_t mask, uint32_t value)
{
    FileEntryData entry;
    if (!BindAbsolute(entry, path))
        return false;
    return entry.m_OwningHandler->SetFileFlags(entry, mask, value);
}

bool IsFileLocked(const core::string& path)
{
    FileEntryData entry(path.c_str());
    if (entry.m_OwningHandler == nullptr)
        return false;
    return entry.m_OwningHandler->IsLocked(entry);
}

bool ReadFileToString(core::string& out, const core::string& path)
{
    FileEntryData entry;
    if (!BindAbsolute(entry, path) || entry.m_FileHandler == nullptr)
        return false;
    uint64_t size = entry.m_FileHandler->Size(entry);
    FileAccessor accessor;
    if (!accessor.Open(entry, kFilePermissionRead, 0) || size == UINT64_MAX)
        return false;

    // The limit is checked on the 64-bit size, before the cast to size_t, which could cut it where
    // size_t is narrower.
    bool ok = size <= core::string::max_size();
    if (ok)
    {
        out.resize(static_cast<size_t>(size));
        // A size the memory manager could not serve leaves the string short.
        ok = out.size() == size;
    }
    uint64_t bytesRead = 0;
    // An empty file needs no read and gives an empty string and true. A read that returns fewer
    // bytes than the size counts as a failure.
    if (ok && size != 0)
        ok = accessor.Read(size, out.begin(), bytesRead) && bytesRead == size;
    accessor.Close();
    if (!ok)
    {
        out.clear();
        return false;
    }
    return true;
}

// The buffer must have room for size bytes; position counts from the start of the file.
bool ReadFromFile(const core::string& path, void* buffer, uint64_t position, uint64_t size)
{
    FileEntryData entry(path.c_str());
    FileAccessor accessor;
    if (!accessor.Open(entry, kFilePermissionRead, 0))
        return false;
    uint64_t bytesRead = 0;
    bool result = accessor.ReadAt(position, size, buffer, bytesRead);
    accessor.Close();
    return result;
}

bool WriteBytesToFile(const void* data, uint64_t size, const core::string& path)
{
    FileEntryData entry;
    if (!BindAbsolute(entry, path))
        return false;
    FileAccessor accessor;
    if (!accessor.Open(entry, kFilePermissionWrite, 0))
        return false;
    uint64_t bytesWritten = 0;
    bool written = accessor.Write(size, data, bytesWritten) && bytesWritten == size;
    // The bytes reach the file when the stream is flushed on close.
    bool closed = accessor.Close();
    // A write can succeed into the buffer and still fail on the flush, so both results count. The
    // close runs even after a failed write.
    return written && closed;
}

bool GetFolderContentsAtPath(const core::string& path, uint32_t filter, std::set<core::string>& out, int mode,
                             const core::string& base)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return true;
    core::string absolute = ToAbsolutePath(path);
    FileSystemEntryList list(kMemDynamicArray);
    fileSystem->Enumerate(absolute.c_str(), list, false, filter);

    // Stays empty for kFolderContentsAsListed, where the records go out unchanged.
    core::string prefix(kMemString);
    if (mode == kFolderContentsRelativeToCurrentDirectory)
        prefix = FileSystem::GetCurrentDirectory();
    else if (mode == kFolderContentsRelativeToBase)
        prefix = base;
    for (const FileSystemEntry& record : list)
    {
        const char* listed = record.m_Path;
        if (mode != kFolderContentsAsListed)
            listed = SkipPathPrefix(listed, prefix.c_str(), prefix.size(), true);
        // The set keeps the paths sorted and without duplicates, and what the caller already had
        // in it stays.
        out.insert(core::string(listed, kMemString));
    }
    return true;
}

// The GUID follows base directly, with no separator, so base has to end with a slash if the
// directory is to lie inside it. The result is empty when the attempts run out, or at once when
// attempts is 0.
core::string CreateUniqueDirectory(const core::string& base, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        core::string candidate(kMemString);
        candidate.append(base);
        candidate.append(GUIDToString(CreateGUID()));

        FileEntryData entry;
        if (BindAbsolute(entry, candidate) && EntryExists(entry))
        {
            LogString(Format("Temporary cache directory '%s' exists", candidate.c_str()).c_str(), __FILE__, __LINE__,
                      kLogModeWarning);
            continue;
        }
        // The handler is tested again because a failed binding also arrives here. Only one level
        // is created, so the parent must exist.
        if (entry.m_OwningHandler != nullptr && entry.m_OwningHandler->CreateDirectory(entry))
            return candidate;
        LogString(Format("Failed to create temporary cache directory '%s'", candidate.c_str()).c_str(), __FILE__,
                  __LINE__, kLogModeWarning);
    }
    return core::string(kMemString);
}
