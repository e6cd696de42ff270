#include "Runtime/AssetBundles/CachingManager.h"

#include "Runtime/Files/DataPaths.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileCopyMove.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/StringUtilities.h"

#include <atomic>
#include <cstring>
#include <ctime>
#include <map>

namespace
{
const char* const kCacheRootName = "DorodCache";
const char* const kTempFolderName = "Temp";
const char* const kInfoFileName = "__info";
const char* const kLockFileName = "__lock";
const uint64_t kMaxInfoFileBytes = 16 * 1024 * 1024;

// The flags of an information file: excluded from device backup.
const uint32_t kInfoFileFlags = kFileFlagCarried | kFileFlagDontBackup;

std::atomic<CachingClockSource> s_ClockSource{nullptr};
std::atomic<void*> s_ClockUserData{nullptr};

void LogCachingWarning(const core::string& message)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning);
}

void LogCachingError(const core::string& message)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}

// The process-wide mutex of folder creation, made on first use.
Mutex& GetCacheDirectoryMutex()
{
    static Mutex* s_Mutex = new Mutex();
    return *s_Mutex;
}

// The lines of text split at '\n'; a last line without its '\n' counts, the
// empty remainder after a final '\n' does not.
void SplitLines(const core::string& text, std::vector<core::string>& lines)
{
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == core::string::npos)
            end = text.size();
        lines.emplace_back(text.c_str() + start, end - start, kMemString);
        start = end + 1;
    }
}

// Reads path whole. False, without a message, when there is no such file;
// false with a warning when it cannot be read.
bool ReadInfoText(const core::string& path, core::string& text)
{
    if (!FileExists(path))
        return false;
    // Information files are a few lines; a huge one is not read into memory.
    if (GetFileLength(path) > kMaxInfoFileBytes)
    {
        LogCachingWarning(Format("Cache information file '%s' is invalid (it is too large); the entry is ignored.",
                          path.c_str()));
        return false;
    }
    if (!ReadFileToString(text, path))
    {
        LogCachingWarning(Format("Could not read cache information file '%s'.", path.c_str()));
        return false;
    }
    return true;
}

void WarnInvalidInfo(const core::string& path, const char* reason)
{
    LogCachingWarning(Format("Cache information file '%s' is invalid (%s); the entry is ignored.", path.c_str(), reason));
}

// The index thread reads information files while uses rewrite them: the
// text goes into a file of its own beside path, which then takes path's
// place in one rename, so that a reader finds the old text or the new one
// and never a file half written.
bool WriteInfoText(const core::string& path, const core::string& text)
{
    static std::atomic<uint64_t> s_TemporaryCount{0};
    const core::string temporary =
        Format("%s.%llu.tmp", path.c_str(), static_cast<unsigned long long>(++s_TemporaryCount));
    if (!WriteBytesToFile(text.c_str(), text.size(), temporary))
    {
        if (PathExists(temporary))
            DeleteFileOrDirectory(temporary);
        return false;
    }
    SetFileFlagsAtPath(temporary, kInfoFileFlags, kInfoFileFlags);
    FileEntryData from(ToAbsolutePath(temporary).c_str());
    FileEntryData to(ToAbsolutePath(path).c_str());
    if (!MoveFileOrDirectory(from, to, 0))
    {
        LogCachingError(Format("Unable to replace cache information file '%s': error code - %d", path.c_str(),
                        static_cast<int>(from.m_ErrorCode)));
        DeleteFileOrDirectory(temporary);
        return false;
    }
    return true;
}

// Whether path is folder or lies below it.
bool IsSameOrInside(const core::string& path, const core::string& folder)
{
    if (folder.empty() || path.size() < folder.size() || memcmp(path.c_str(), folder.c_str(), folder.size()) != 0)
        return false;
    return path.size() == folder.size() || path[folder.size()] == '/';
}

// Every folder under folder that directly holds files, with the bytes of
// those files. At the top level files are skipped (the cache's own "__info"
// is no entry). Links are not followed: an entry never reaches outside the
// cache.
bool ScanCacheFolder(const core::string& folder, std::map<core::string, uint64_t>& entries, bool topLevel,
                     Thread& thread)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return false;
    FileSystemEntryList list(kMemDynamicArray);
    uint32_t filter = topLevel ? (kFilterSkipHiddenFiles | kFilterSkipVisibleFiles) : 0;
    if (!fileSystem->Enumerate(folder.c_str(), list, false, filter))
        return false;
    uint64_t sum = 0;
    for (const FileSystemEntry& record : list)
    {
        if (thread.IsQuitSignaled())
            return false;
        if (record.m_IsSymbolicLink)
            continue;
        core::string path(record.m_Path, kMemString);
        if (record.m_IsDirectory)
            ScanCacheFolder(path, entries, false, thread);
        else
            sum += GetFileLength(path);
    }
    if (sum > 0)
        entries[folder] = sum;
    return true;
}
}

// ---------------------------------------------------------------------------

void SetCachingClockSource(CachingClockSource source, void* userData)
{
    s_ClockUserData.store(userData, std::memory_order_relaxed);
    s_ClockSource.store(source, std::memory_order_release);
}

int64_t GetCachingTime()
{
    CachingClockSource source = s_ClockSource.load(std::memory_order_acquire);
    if (source != nullptr)
        return source(s_ClockUserData.load(std::memory_order_relaxed));
    return static_cast<int64_t>(::time(nullptr));
}

core::string GetCacheRoot()
{
    core::string persistent = GetPersistentDataPath();
    if (persistent.empty())
        return persistent;
    return AppendPathName(persistent, kCacheRootName);
}

core::string GetCachingPath(const core::string& subPath, bool create)
{
    core::string root = GetCacheRoot();
    if (root.empty())
        return root;
    if (subPath.empty() && !create)
        return root;
    core::string path = AppendPathName(root, subPath);
    if (create)
        return EnsureCacheDirectory(path);
    return path;
}

core::string EnsureCacheDirectory(const core::string& path)
{
    if (path.empty())
        return path;
    if (DirectoryExists(path))
        return path;
    Mutex& mutex = GetCacheDirectoryMutex();
    mutex.Lock();
    bool created = CreateDirectoryRecursive(path);
    mutex.Unlock();
    return created ? path : core::string(kMemString);
}

core::string GetCachingTempDirectory()
{
    core::string temp = GetCachingPath(kTempFolderName, true);
    if (temp.empty())
    {
        LogCachingError(core::string("Failed to get Caching Temp directory!"));
        return temp;
    }
    temp.push_back('/');
    return CreateUniqueDirectory(temp, 100);
}

// ---------------------------------------------------------------------------

bool ParseCacheEntryInfo(const core::string& text, const core::string& path, int64_t* time, CacheFileList* files)
{
    if (files != nullptr)
        files->clear();
    std::vector<core::string> lines;
    SplitLines(text, lines);
    if (lines.empty() || StringToInt(lines[0].c_str()) >= 0)
    {
        WarnInvalidInfo(path, "it does not start with a negative number");
        return false;
    }
    if (lines.size() < 3)
    {
        WarnInvalidInfo(path, "it is truncated");
        return false;
    }
    if (time != nullptr)
        *time = StringToInt(lines[1].c_str());
    if (files == nullptr)
        return true;

    int64_t count = StringToInt(lines[2].c_str());
    if (count <= 0)
        return true;
    // The count is checked against the lines there are before anything is
    // sized by it.
    if (static_cast<uint64_t>(count) > lines.size() - 3)
    {
        WarnInvalidInfo(path, "it lists fewer files than it counts");
        return false;
    }
    files->reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
        files->push_back(lines[static_cast<size_t>(3 + i)]);
    return true;
}

bool ReadCacheEntryInfo(const core::string& folder, int64_t* time, CacheFileList* files)
{
    core::string path = AppendPathName(folder, kInfoFileName);
    core::string text(kMemString);
    if (!ReadInfoText(path, text))
        return false;
    return ParseCacheEntryInfo(text, path, time, files);
}

uint64_t WriteCacheEntryInfo(const core::string& folder, const CacheFileList& files, int64_t time)
{
    core::string text = Format("-1\n%lld\n%llu\n", static_cast<long long>(time),
                               static_cast<unsigned long long>(files.size()));
    for (const core::string& name : files)
    {
        if (name.find('\n') != core::string::npos)
        {
            LogCachingError(Format("Cache file name '%s' holds a line break; not written into '%s'.", name.c_str(),
                            folder.c_str()));
            return 0;
        }
        text += name;
        text.push_back('\n');
    }
    if (!WriteInfoText(AppendPathName(folder, kInfoFileName), text))
        return 0;
    return text.size();
}

uint64_t WriteCacheEntryInfoNow(const core::string& folder, const CacheFileList& files)
{
    return WriteCacheEntryInfo(folder, files, GetCachingTime());
}

bool ParseCacheInfo(const core::string& text, const core::string& path, int64_t* expiration,
                    int64_t* leastRecentUse)
{
    std::vector<core::string> lines;
    SplitLines(text, lines);
    if (lines.size() < 3 || StringToInt(lines[1].c_str()) <= 0)
    {
        WarnInvalidInfo(path, "it is not a cache information file");
        return false;
    }
    if (expiration != nullptr)
        *expiration = StringToInt(lines[0].c_str());
    if (leastRecentUse != nullptr)
        *leastRecentUse = StringToInt(lines[2].c_str());
    return true;
}

bool ReadCacheInfo(const core::string& cacheFolder, int64_t* expiration, int64_t* leastRecentUse)
{
    core::string path = AppendPathName(cacheFolder, kInfoFileName);
    core::string text(kMemString);
    if (!ReadInfoText(path, text))
        return false;
    return ParseCacheInfo(text, path, expiration, leastRecentUse);
}

bool MoveCacheFolder(const core::string& source, const core::string& destination)
{
    if (PathExists(destination))
    {
        LogCachingError(Format("Unable to move cache file '%s' to '%s': destination exists", source.c_str(),
                        destination.c_str()));
        return false;
    }
    FileEntryData from(ToAbsolutePath(source).c_str());
    FileEntryData to(ToAbsolutePath(destination).c_str());
    if (!MoveFileOrDirectory(from, to, 0))
    {
        LogCachingError(Format("Unable to move cache file '%s' to '%s': error code - %d", source.c_str(),
                        destination.c_str(), static_cast<int>(from.m_ErrorCode)));
        return false;
    }
    SetFileFlagsAtPath(destination, kFileFlagTemporary, 0);
    return true;
}

bool MoveCacheFolderIntoPlace(const core::string& source, const core::string& destination)
{
    if (DirectoryExists(destination) && !DeleteFileOrDirectory(destination))
        return false;
    core::string parent = DeleteLastPathNameComponent(destination);
    if (!parent.empty() && !DirectoryExists(parent) && !CreateDirectoryRecursive(parent))
        return false;
    return MoveCacheFolder(source, destination);
}

bool LockCacheFolder(const core::string& folder, File& lockFile)
{
    if (folder.empty())
        return false;
    if (!lockFile.Open(AppendPathName(folder, kLockFileName), kFilePermissionWrite))
        return false;
    if (!lockFile.Lock(kFileLockExclusive))
    {
        lockFile.Close();
        return false;
    }
    return true;
}

void UnlockCacheFolder(const core::string& folder, File& lockFile)
{
    if (lockFile.IsValid())
    {
        lockFile.Lock(kFileLockUnlock);
        lockFile.Close();
    }
    if (!folder.empty())
    {
        core::string path = AppendPathName(folder, kLockFileName);
        if (FileExists(path))
            DeleteFileOrDirectory(path);
    }
}

// ---------------------------------------------------------------------------

Cache::Cache(MemLabel label, const core::string& name, const core::string& path, uint64_t maximumBytes)
    : ThreadSharedObject<Cache>(label),
      m_Name(name.c_str(), name.size(), kMemString),
      m_Path(path.c_str(), path.size(), kMemString),
      m_ExpirationTime(0x7fffffff),
      m_UsedBytes(0),
      m_MaximumBytes(maximumBytes),
      m_ExpirationDelay(kDefaultExpirationDelay),
      m_IndexReady(false)
{
}

Cache::~Cache()
{
    m_IndexReady.store(true, std::memory_order_release);
    m_IndexThread.WaitForExit(true);
}

core::string Cache::GetFolderPath(const core::string& name, bool create) const
{
    // Without a root there is no cache: a bare name would be a path relative
    // to the current directory.
    if (m_Path.empty() || !IsValidCacheEntryName(name))
        return core::string(kMemString);
    core::string path = AppendPathName(m_Path, name);
    if (create)
        return EnsureCacheDirectory(path);
    return path;
}

bool Cache::FindFolder(const core::string& name, core::string& folder, CacheFileList* files) const
{
    folder = GetFolderPath(name, false);
    if (folder.empty() || name.empty())
        return false;
    return ReadCacheEntryInfo(folder, nullptr, files);
}

bool Cache::IsInsideCache(const core::string& folder) const
{
    if (m_Path.empty() || folder.size() <= m_Path.size() + 1 || !IsSameOrInside(folder, m_Path))
        return false;
    return IsValidCacheEntryName(core::string(folder.c_str() + m_Path.size() + 1, kMemString));
}

bool Cache::CanDeleteFolderLocked(const core::string& folder) const
{
    // An entry in use, or a folder holding one, stays.
    for (const auto& used : m_InUse)
    {
        if (IsSameOrInside(used.first, folder))
            return false;
    }
    return !IsFileLocked(folder);
}

void Cache::AddEntry(const core::string& folder, uint64_t size)
{
    // The time is read under the mutex: a use that rewrites the file and
    // then updates the index (UpdateEntryTime) either comes before, and its
    // time is read here, or after, and finds the entry indexed.
    m_Mutex.Lock();
    int64_t time = 0;
    if (!ReadCacheEntryInfo(folder, &time, nullptr))
        time = 0;
    int64_t now = GetCachingTime();
    if (time >= 1 && time < now - m_ExpirationDelay && CanDeleteFolderLocked(folder))
    {
        DeleteFileOrDirectory(folder);
        m_Mutex.Unlock();
        return;
    }
    // A folder indexed twice (stored by a download while the scan runs) is
    // counted once.
    for (Index::iterator it = m_Index.begin(); it != m_Index.end(); ++it)
    {
        if (it->path == folder)
        {
            m_UsedBytes.fetch_sub(it->size, std::memory_order_relaxed);
            m_Index.erase(it);
            break;
        }
    }
    m_UsedBytes.fetch_add(size, std::memory_order_relaxed);
    m_Index.insert(CachedFolderEntry(folder, size, GetCachedFolderVersion(folder), time));
    m_Mutex.Unlock();
}

void Cache::UpdateEntryTime(const core::string& folder, int64_t time)
{
    m_Mutex.Lock();
    for (Index::iterator it = m_Index.begin(); it != m_Index.end(); ++it)
    {
        if (it->path == folder)
        {
            CachedFolderEntry entry = *it;
            entry.time = time;
            m_Index.erase(it);
            m_Index.insert(entry);
            break;
        }
    }
    m_Mutex.Unlock();
}

void Cache::MarkInUse(const core::string& folder)
{
    m_Mutex.Lock();
    ++m_InUse[core::string(folder.c_str(), folder.size(), kMemString)];
    m_Mutex.Unlock();
}

bool Cache::ReleaseInUse(const core::string& folder)
{
    m_Mutex.Lock();
    auto it = m_InUse.find(folder);
    const bool had = it != m_InUse.end();
    if (had && --it->second == 0)
        m_InUse.erase(it);
    m_Mutex.Unlock();
    return had;
}

bool Cache::IsInUse(const core::string& folder) const
{
    m_Mutex.Lock();
    bool inUse = m_InUse.count(folder) != 0;
    m_Mutex.Unlock();
    return inUse;
}

uint64_t Cache::GetAvailableSpace()
{
    uint64_t used = m_UsedBytes.load(std::memory_order_relaxed);
    uint64_t budget = used >= m_MaximumBytes ? 0 : m_MaximumBytes - used;
    core::string root = GetCachingPath(core::string(kMemString), true);
    FileSystem* fileSystem = GetFileSystem();
    if (root.empty() || fileSystem == nullptr || fileSystem->GetLocalFileSystem() == nullptr)
        return budget;
    uint64_t free = 0;
    if (!fileSystem->GetLocalFileSystem()->GetAvailableDiskSpace(root.c_str(), free))
        return budget;
    return free < budget ? free : budget;
}

bool Cache::EvictUntil(uint64_t bytes, bool considerDisk)
{
    uint64_t available;
    if (considerDisk)
    {
        available = GetAvailableSpace();
    }
    else
    {
        uint64_t used = m_UsedBytes.load(std::memory_order_relaxed);
        available = used >= m_MaximumBytes ? 0 : m_MaximumBytes - used;
    }
    Index::iterator it = m_Index.begin();
    while (available < bytes && it != m_Index.end())
    {
        if (!PathExists(it->path))
        {
            // Removed behind the cache's back: its bytes are free already.
            m_UsedBytes.fetch_sub(it->size, std::memory_order_relaxed);
            available += it->size;
            it = m_Index.erase(it);
            continue;
        }
        if (DirectoryExists(it->path) && CanDeleteFolderLocked(it->path) && DeleteFileOrDirectory(it->path))
        {
            m_UsedBytes.fetch_sub(it->size, std::memory_order_relaxed);
            available += it->size;
            it = m_Index.erase(it);
            continue;
        }
        ++it;
    }
    return available >= bytes;
}

bool Cache::MakeSpace(uint64_t bytes)
{
    m_Mutex.Lock();
    bool enough = EvictUntil(bytes, true);
    m_Mutex.Unlock();
    return enough;
}

bool Cache::FreeSpace(uint64_t bytes)
{
    m_Mutex.Lock();
    bool enough = EvictUntil(bytes, false);
    m_Mutex.Unlock();
    return enough;
}

bool Cache::DeleteEntryFolder(const core::string& folder)
{
    if (!IsInsideCache(folder))
    {
        LogCachingWarning(Format("Refusing to delete '%s': it is not an entry of the cache '%s'.", folder.c_str(),
                          m_Path.c_str()));
        return false;
    }
    m_Mutex.Lock();
    bool gone;
    if (!PathExists(folder))
        gone = true;
    else if (!CanDeleteFolderLocked(folder))
        gone = false;
    else
        gone = DeleteFileOrDirectory(folder);
    if (gone)
    {
        for (Index::iterator it = m_Index.begin(); it != m_Index.end();)
        {
            if (IsSameOrInside(it->path, folder))
            {
                m_UsedBytes.fetch_sub(it->size, std::memory_order_relaxed);
                it = m_Index.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    m_Mutex.Unlock();
    return gone;
}

void Cache::StartReadingIndex(bool scan)
{
    // A scan still running from an earlier start ends first.
    if (m_IndexThread.IsRunning() || !IsIndexReady())
    {
        m_IndexReady.store(true, std::memory_order_release);
        m_IndexThread.WaitForExit(true);
    }

    int64_t expiration = GetCachingTime() + m_ExpirationDelay;
    int64_t stored = 0;
    if (!m_Path.empty() && ReadCacheInfo(m_Path, &stored, nullptr))
        expiration = stored;
    m_ExpirationTime.store(expiration, std::memory_order_relaxed);

    // Without a folder there is nothing to scan.
    if (!scan || m_Path.empty())
    {
        m_IndexReady.store(true, std::memory_order_release);
        return;
    }
    m_IndexReady.store(false, std::memory_order_release);
    m_Mutex.Lock();
    m_UsedBytes.store(0, std::memory_order_relaxed);
    m_Index.clear();
    m_Mutex.Unlock();

    m_IndexThread.SetName("ReadCacheIndex");
    if (!m_IndexThread.Run(&Cache::IndexThreadEntry, this))
    {
        LogCachingError(Format("Could not start the index thread of the cache '%s'.", m_Path.c_str()));
        m_IndexReady.store(true, std::memory_order_release);
    }
}

void* Cache::IndexThreadEntry(void* cache)
{
    static_cast<Cache*>(cache)->RunIndexScan();
    return nullptr;
}

void Cache::RunIndexScan()
{
    std::map<core::string, uint64_t> entries;
    ScanCacheFolder(m_Path, entries, true, m_IndexThread);
    for (const auto& entry : entries)
    {
        if (IsIndexReady() || m_IndexThread.IsQuitSignaled())
            break;
        AddEntry(entry.first, entry.second);
    }
    m_Mutex.Lock();
    WriteCacheInfo(false);
    m_IndexReady.store(true, std::memory_order_release);
    m_Mutex.Unlock();
}

void Cache::WriteCacheInfo(bool renew)
{
    if (m_Path.empty() || !DirectoryExists(m_Path))
        return;
    m_Mutex.Lock();
    if (renew)
        m_ExpirationTime.store(GetCachingTime() + m_ExpirationDelay, std::memory_order_relaxed);
    int64_t leastRecentUse = m_Index.empty() ? 0 : m_Index.begin()->time;
    core::string text = Format("%lld\n%d\n%lld\n", static_cast<long long>(GetExpirationTime()), 1,
                               static_cast<long long>(leastRecentUse));
    m_Mutex.Unlock();
    WriteInfoText(AppendPathName(m_Path, kInfoFileName), text);
}

void Cache::WaitForIndex()
{
    m_IndexThread.WaitForExit(false);
}

std::vector<CachedFolderEntry> Cache::GetIndexSnapshot() const
{
    m_Mutex.Lock();
    std::vector<CachedFolderEntry> copy(m_Index.begin(), m_Index.end());
    m_Mutex.Unlock();
    return copy;
}

// ---------------------------------------------------------------------------

CachingManager::CachingManager() : m_CurrentCache(nullptr), m_DefaultCache(nullptr), m_Compression(true)
{
}

CachingManager::~CachingManager()
{
    ClearCaches();
}

void CachingManager::Initialize()
{
    ClearCaches();
    AddCache(GetSharedCacheFolderName(), Cache::kUnlimitedBytes);
    CleanupTempFolder();
    m_Compression.store(true, std::memory_order_relaxed);
}

void CachingManager::ClearCaches()
{
    for (Cache* cache : m_Caches)
        cache->Release();
    m_Caches.clear();
    m_CurrentCache = nullptr;
    m_DefaultCache = nullptr;
}

Cache* CachingManager::AddCache(const core::string& name, uint64_t maximumBytes)
{
    if (name.empty() || !IsValidCacheEntryName(name) || name == kTempFolderName)
    {
        LogCachingError(Format("Invalid cache name '%s'.", name.c_str()));
        return nullptr;
    }
    Cache* cache = NewSharedObject<Cache>(kMemFile, name, GetCachingPath(name, false), maximumBytes);
    if (cache == nullptr)
        return nullptr;
    m_Caches.push_back(cache);
    m_DefaultCache = cache;
    cache->StartReadingIndex(true);
    m_CurrentCache = cache;
    return cache;
}

void CachingManager::CleanupTempFolder()
{
    core::string temp = GetCachingPath(kTempFolderName, false);
    if (temp.empty() || !DirectoryExists(temp))
        return;
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return;
    FileSystemEntryList list(kMemDynamicArray);
    if (!fileSystem->Enumerate(temp.c_str(), list, false, 0))
        return;
    for (const FileSystemEntry& record : list)
    {
        core::string path(record.m_Path, kMemString);
        // A folder whose "__lock" a running download holds stays.
        if (!IsFileLocked(path))
            DeleteFileOrDirectory(path);
    }
}

bool CachingManager::FindCachedBundle(const core::string& url, const core::string& bundleName, const Hash128& hash,
                                      Cache*& cache, core::string& folder, CacheFileList& files)
{
    cache = nullptr;
    folder.clear();
    core::string name = GetCacheFolderName(url, bundleName, hash);
    if (name.empty())
        return false;
    for (Cache* candidate : m_Caches)
    {
        if (candidate->FindFolder(name, folder, &files))
        {
            cache = candidate;
            return true;
        }
    }
    if (url.empty() || m_DefaultCache == nullptr || m_CurrentCache == nullptr)
        return false;

    core::string legacyFolder(kMemString);
    CacheFileList legacyFiles;
    if (!m_DefaultCache->FindFolder(GetLegacyCacheFolderName(url, hash), legacyFolder, &legacyFiles))
        return false;
    folder = m_CurrentCache->GetFolderPath(name, false);
    if (folder.empty())
        return false;
    // What stands at the current name (a folder without a valid "__info") is
    // removed only when nothing uses it.
    if (DirectoryExists(folder) && !m_CurrentCache->DeleteEntryFolder(folder))
        return false;
    if (!MoveCacheFolderIntoPlace(legacyFolder, folder))
        return false;
    cache = m_CurrentCache;
    files = legacyFiles;
    return true;
}

bool CachingManager::ReleaseInUse(const core::string& folder)
{
    for (Cache* cache : m_Caches)
    {
        if (cache->ReleaseInUse(folder))
            return true;
    }
    return false;
}

bool CachingManager::DeleteCachedFolder(const core::string& folder)
{
    if (folder.empty())
        return false;
    for (Cache* cache : m_Caches)
    {
        if (cache->IsInUse(folder))
            return false;
    }
    for (Cache* cache : m_Caches)
    {
        if (IsSameOrInside(folder, cache->GetPath()) && folder != cache->GetPath())
            return cache->DeleteEntryFolder(folder);
    }
    LogCachingWarning(Format("Refusing to delete '%s': it lies in no cache.", folder.c_str()));
    return false;
}

// ---------------------------------------------------------------------------

namespace
{
std::atomic<CachingManager*> s_CachingManager{nullptr};

Mutex& GetCachingManagerMutex()
{
    static Mutex* s_Mutex = new Mutex();
    return *s_Mutex;
}

// The runtime's shutdown stops the index threads before the file system goes.
void CleanupCachingManager(void*)
{
    DestroyCachingManager();
}

RegisterRuntimeInitializeAndCleanup s_CachingManagerCleanup(nullptr, &CleanupCachingManager, 0);
}

CachingManager& GetCachingManager()
{
    CachingManager* manager = s_CachingManager.load(std::memory_order_acquire);
    if (manager != nullptr)
        return *manager;
    Mutex& mutex = GetCachingManagerMutex();
    mutex.Lock();
    manager = s_CachingManager.load(std::memory_order_relaxed);
    if (manager == nullptr)
    {
        void* memory = MemoryAllocate(sizeof(CachingManager), 16, kMemFile, kAllocateOptionNone, __FILE__, __LINE__);
        manager = new (memory) CachingManager();
        manager->Initialize();
        s_CachingManager.store(manager, std::memory_order_release);
    }
    mutex.Unlock();
    return *manager;
}

void DestroyCachingManager()
{
    Mutex& mutex = GetCachingManagerMutex();
    mutex.Lock();
    CachingManager* manager = s_CachingManager.exchange(nullptr, std::memory_order_acq_rel);
    mutex.Unlock();
    if (manager != nullptr)
    {
        manager->~CachingManager();
        MemoryFree(manager, kMemFile);
    }
}
