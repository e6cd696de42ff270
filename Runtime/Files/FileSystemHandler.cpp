/*
 * Holds the filter that decides which entries an enumeration leaves out, a time conversion, and
 * the fallback answers of a handler for operations it does not provide. Some fallbacks record the
 * "not supported" error in the entry, while others only return false or null and leave its error
 * code untouched. A caller should therefore not read m_ErrorCode after every failure as if it were
 * fresh.
 */
#include "Runtime/Files/FileSystemHandler.h"

#include "Runtime/Utilities/StringUtilities.h"

#include <cstring>

// Returns true when the entry is to be left out. The checks add up, so one matching bit is enough,
// whatever the others say.
bool IsRejectedByEnumerationFilter(const FileSystemEntry& entry, const char* name, uint32_t filter)
{
    if (filter == 0)
        return false;
    if (name == nullptr)
        name = "";
    size_t length = strlen(name);
    if (entry.m_IsDirectory)
    {
        if (entry.m_IsHidden && (filter & kFilterSkipHiddenDirectories) != 0)
            return true;
        if (!entry.m_IsHidden && (filter & kFilterSkipVisibleDirectories) != 0)
            return true;
    }
    else
    {
        if (entry.m_IsHidden && (filter & kFilterSkipHiddenFiles) != 0)
            return true;
        if (!entry.m_IsHidden && (filter & kFilterSkipVisibleFiles) != 0)
            return true;
    }
    if ((filter & kFilterSkipIgnoredNames) != 0)
    {
        // Applies to directories as well as files: ".git", "CVS" and "notes.txt~" are all
        // rejected. The length test keeps an empty name from being read at index -1.
        if (name[0] == '.' || StrICmp(name, "cvs") == 0 || (length != 0 && name[length - 1] == '~'))
            return true;
    }
    // Only files are tested, in any letter case: "A.TMP" is rejected, but a directory of that name
    // stays.
    if ((filter & kFilterSkipTemporaryFiles) != 0 && !entry.m_IsDirectory &&
        EndsWithCaseInsensitive(name, length, ".tmp", 4))
        return true;
    return false;
}

int64_t UnixSecondsToFileTicks(int64_t seconds)
{
    // One second is 10000000 ticks: 0 gives 621355968000000000 and 1 gives 621355968010000000.
    // Negative seconds work too, but above 860201606885 the sum no longer fits in int64_t.
    return seconds * 10000000LL + 621355968000000000LL;
}

FileAccessorHandler::~FileAccessorHandler() = default;

bool FileSystemHandler::GetParentDirectory(FileEntryData&, core::string&)
{
    return false;
}

const char* FileSystemHandler::GetFileName(FileEntryData&)
{
    return nullptr;
}

bool FileSystemHandler::HasFlag4(FileEntryData& entry)
{
    // The false answer alone could mean that the flag is not set; the error code tells the two
    // apart.
    entry.m_ErrorCode = kFileSystemErrorNotSupported;
    return false;
}

bool FileSystemHandler::IsSymLink(FileEntryData& entry)
{
    entry.m_ErrorCode = kFileSystemErrorNotSupported;
    return false;
}

bool FileSystemHandler::IsReadOnly(FileEntryData& entry)
{
    entry.m_ErrorCode = kFileSystemErrorNotSupported;
    return false;
}

int64_t FileSystemHandler::LastModified(FileEntryData& entry)
{
    entry.m_ErrorCode = kFileSystemErrorNotSupported;
    // Zero is also a possible time, so check the error code before using it.
    return 0;
}

bool FileSystemHandler::IsLocked(FileEntryData& entry)
{
    entry.m_ErrorCode = kFileSystemErrorNotSupported;
    return false;
}

bool FileSystemHandler::Reserved26(FileEntryData&, uint32_t)
{
    return false;
}

bool FileSystemHandler::SetFileFlags(FileEntryData&, uint32_t, uint32_t)
{
    return false;
}

bool FileSystemHandler::CreateFile(FileEntryData&)
{
    return false;
}

bool FileSystemHandler::DeleteRecursive(FileEntryData& entry)
{
    // Success and error code are whatever Delete leaves behind.
    return Delete(entry, true);
}

bool FileSystemHandler::RealPath(FileEntryData& entry, FileEntryData&)
{
    entry.m_ErrorCode = kFileSystemErrorNotSupported;
    return false;
}

bool FileSystemHandler::SetReadOnly(FileEntryData& entry, bool)
{
    entry.m_ErrorCode = kFileSystemErrorNotSupported;
    return false;
}

bool FileSystemHandler::CopyFile(FileEntryData& from, FileEntryData&)
{
    // The error is recorded on the source only; the destination entry is not changed.
    from.m_ErrorCode = kFileSystemErrorNotSupported;
    return false;
}

bool FileSystemHandler::Move(FileEntryData& from, FileEntryData&)
{
    from.m_ErrorCode = kFileSystemErrorNotSupported;
    return false;
}

FileSystemReserved37Value FileSystemHandler::Reserved37(FileEntryData&)
{
    return FileSystemReserved37Value();
}

bool FileSystemHandler::ExistsWithFlags(FileEntryData& entry, uint32_t)
{
    entry.m_ErrorCode = kFileSystemErrorNotSupported;
    return false;
}

bool FileSystemHandler::Touch(FileEntryData& entry)
{
    entry.m_ErrorCode = kFileSystemErrorNotSupported;
    return false;
}

void* FileSystemHandler::Reserved42(FileEntryData& entry)
{
    entry.m_ErrorCode = kFileSystemErrorNotSupported;
    return nullptr;
}

bool FileSystemHandler::ResolvesRelativePaths(const char*)
{
    // With this answer FileSystem::ToAbsolute passes over the handler for paths that it does not
    // call absolute.
    return false;
}
