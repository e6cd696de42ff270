// The on-disk cache of downloaded asset bundles.
//
// Layout under the persistent data folder (GetPersistentDataPath):
//
//   DorodCache/                     the cache root
//     Shared/                       the default cache
//       __info                      the cache's information file
//       <base>/<hash>/__data        one entry: the bundle's local archive
//       <base>/<hash>/__info        the entry's information file
//     Temp/<32 hex digits>/         a download in progress
//       __lock                      held exclusively while it is written
//       __data                      the archive being written
//
// An entry's "__info" is text, each line ended by '\n': -1, the last-use time
// in seconds since 1970, the number of files N, then N file names. The
// cache's "__info" holds the expiration time, 1 and the last-use time of the
// least recently used entry. Times are written in full 64 bits; files from
// writers that kept them in 32 bits read back unchanged.
//
// A CachingManager owns its caches (one, "Shared"). Each Cache keeps an index
// of its entries, least recently used first, that the thread
// "ReadCacheIndex" builds when the cache is added and then ends; the set of
// entries in use by loaded bundles; and a byte budget. Eviction deletes the
// least recently used entries that are neither in use nor locked.
//
// Threads: the main thread, the download's callback thread or the archive
// converter's worker, and the index thread. Each cache's mutex guards its
// used bytes, index and in-use set; folder creation is serialised by one
// process-wide mutex. Caches are reference counted (atomic).
#pragma once

#include "Runtime/AssetBundles/CachingNames.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/Hash128.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

class File;

typedef std::vector<core::string> CacheFileList;

// ---------------------------------------------------------------------------
// The clock of expiry and last use: seconds since 1970. The system's wall
// clock unless a source is installed (tests install one they step).

typedef int64_t (*CachingClockSource)(void* userData);
// Installs source (null restores the system clock). While nothing reads the
// clock from another thread.
void SetCachingClockSource(CachingClockSource source, void* userData);
// Now, from the installed source or the system. Any thread.
int64_t GetCachingTime();

// ---------------------------------------------------------------------------
// Folders.

// "DorodCache" in the persistent data folder; empty when that is unknown.
core::string GetCacheRoot();
// The root when subPath is empty and create is false; otherwise the root
// joined with subPath, made with its parents when create is set (empty when
// that fails, or when the root is unknown).
core::string GetCachingPath(const core::string& subPath, bool create);
// path when it is a directory; else, under the process-wide folder mutex,
// creates it with its parents: path on success, empty on failure.
core::string EnsureCacheDirectory(const core::string& path);
// A new, empty, uniquely named folder under "Temp"; empty (with the error
// "Failed to get Caching Temp directory!" when "Temp" cannot be made) when
// none could be made.
core::string GetCachingTempDirectory();

// ---------------------------------------------------------------------------
// Information files.

// Reads folder's "__info". time and files may be null. False, without
// touching the outputs further, when the file is missing; false with a
// warning naming the file when it is present but malformed (first line not
// negative, lines missing, a file count past the lines there are).
bool ReadCacheEntryInfo(const core::string& folder, int64_t* time, CacheFileList* files);
// Writes folder's "__info" whole (created or emptied), excluded from device
// backup. The bytes written, 0 on failure.
uint64_t WriteCacheEntryInfo(const core::string& folder, const CacheFileList& files, int64_t time);
// The same at GetCachingTime().
uint64_t WriteCacheEntryInfoNow(const core::string& folder, const CacheFileList& files);
// Reads a cache folder's own "__info": expiration time, a positive second
// line, the least recent use. Outputs may be null. False (with a warning
// when the file is present) when it is missing or malformed.
bool ReadCacheInfo(const core::string& cacheFolder, int64_t* expiration, int64_t* leastRecentUse);

// The parsers under the two readers, over text already read; path only
// names the file in the warnings. ParseCacheEntryInfo leaves files cleared
// on failure.
bool ParseCacheEntryInfo(const core::string& text, const core::string& path, int64_t* time, CacheFileList* files);
bool ParseCacheInfo(const core::string& text, const core::string& path, int64_t* expiration,
                    int64_t* leastRecentUse);

// Renames source to destination. An existing destination logs the error
// "Unable to move cache file '%s' to '%s': destination exists"; a failed
// rename "Unable to move cache file '%s' to '%s': error code - %d".
bool MoveCacheFolder(const core::string& source, const core::string& destination);
// Deletes an existing destination directory first (false when that fails),
// makes the destination's parent when missing, then MoveCacheFolder.
bool MoveCacheFolderIntoPlace(const core::string& source, const core::string& destination);

// The "__lock" protocol of a folder being written: opens folder's "__lock"
// for writing and locks it exclusively without waiting. True when the lock is
// held; lockFile then keeps it until UnlockCacheFolder (or its close). Other
// processes and other caching managers leave a locked folder alone.
bool LockCacheFolder(const core::string& folder, File& lockFile);
// Unlocks and closes lockFile and deletes folder's "__lock".
void UnlockCacheFolder(const core::string& folder, File& lockFile);

// ---------------------------------------------------------------------------

class Cache : public ThreadSharedObject<Cache>
{
public:
    // 150 days, in seconds.
    static constexpr int32_t kDefaultExpirationDelay = 12960000;
    // The default cache's budget: no limit beyond the volume's free space.
    static constexpr uint64_t kUnlimitedBytes = 0x7fffffffffffffffULL;

    // A cache named name over the folder path, nothing indexed, index not
    // ready. Reference count 1.
    Cache(MemLabel label, const core::string& name, const core::string& path, uint64_t maximumBytes);
    // Asks the index thread to stop and waits for it.
    ~Cache() override;

    const core::string& GetName() const { return m_Name; }
    const core::string& GetPath() const { return m_Path; }

    // The cache path joined with name; with create the folder is made (empty
    // on failure). Empty for a name that is not a valid entry name
    // (IsValidCacheEntryName): an absolute name, "..", backslashes or NUL.
    // The empty name is the cache folder itself.
    core::string GetFolderPath(const core::string& name, bool create) const;
    // folder = GetFolderPath (name, no creation); true when it is not empty
    // and its "__info" reads (with files when given).
    bool FindFolder(const core::string& name, core::string& folder, CacheFileList* files) const;

    // Indexes folder with size bytes at the last-use time of its "__info" (0
    // without a valid one). A folder whose time is older than the expiration
    // delay is deleted instead, unless it is in use or locked.
    void AddEntry(const core::string& folder, uint64_t size);
    // Moves folder's index entry to time; an entry not indexed yet is left
    // out.
    void UpdateEntryTime(const core::string& folder, int64_t time);
    // The in-use marks: entries of loaded bundles (and of loads that hold
    // them), never deleted. Each holder adds its own mark and gives back only
    // that one, so a folder stays in use while any holder is left. Release
    // answers whether the folder had a mark.
    void MarkInUse(const core::string& folder);
    bool ReleaseInUse(const core::string& folder);
    bool IsInUse(const core::string& folder) const;

    // min (budget left, the volume's free space); the budget alone when the
    // volume cannot be asked.
    uint64_t GetAvailableSpace();
    // Evicts least recently used entries (not in use, not locked) until
    // GetAvailableSpace reaches bytes; whether it does. For asset bundles.
    bool MakeSpace(uint64_t bytes);
    // The same against the budget alone (free disk space not considered).
    bool FreeSpace(uint64_t bytes);

    // Deletes an entry folder of this cache unless it is in use or holds a
    // locked file; true when the folder is gone afterwards (also when it did
    // not exist). A folder outside this cache is refused. Use this, never a
    // plain delete, for an entry found stale or invalid.
    bool DeleteEntryFolder(const core::string& folder);

    // With scan, starts "ReadCacheIndex" (after a previous one ended);
    // without, marks the index ready. Reads the expiration time from the
    // cache's "__info" first.
    void StartReadingIndex(bool scan);
    // Writes the cache's "__info" when its folder exists; with renew the
    // expiration time becomes now + the expiration delay.
    void WriteCacheInfo(bool renew);
    bool IsIndexReady() const { return m_IndexReady.load(std::memory_order_acquire); }
    // Waits for the index thread to end. Not from the index thread.
    void WaitForIndex();

    uint64_t GetUsedBytes() const { return m_UsedBytes.load(std::memory_order_relaxed); }
    uint64_t GetMaximumBytes() const { return m_MaximumBytes; }
    int32_t GetExpirationDelay() const { return m_ExpirationDelay; }
    int64_t GetExpirationTime() const { return m_ExpirationTime.load(std::memory_order_relaxed); }
    // A copy of the index, least recently used first.
    std::vector<CachedFolderEntry> GetIndexSnapshot() const;

private:
    struct EntryOrder
    {
        bool operator()(const CachedFolderEntry& a, const CachedFolderEntry& b) const { return a.time < b.time; }
    };
    typedef std::multiset<CachedFolderEntry, EntryOrder> Index;

    static void* IndexThreadEntry(void* cache);
    void RunIndexScan();
    // Under m_Mutex.
    bool EvictUntil(uint64_t bytes, bool considerDisk);
    bool CanDeleteFolderLocked(const core::string& folder) const;
    bool IsInsideCache(const core::string& folder) const;

    core::string m_Name;
    core::string m_Path;
    std::atomic<int64_t> m_ExpirationTime;
    std::atomic<uint64_t> m_UsedBytes;
    uint64_t m_MaximumBytes;
    int32_t m_ExpirationDelay;
    Thread m_IndexThread;
    mutable Mutex m_Mutex;
    std::atomic<bool> m_IndexReady;
    Index m_Index;
    // Folder -> number of holders' marks (at least 1).
    std::map<core::string, uint32_t> m_InUse;
};

class CachingManager
{
public:
    CachingManager();
    // Releases every cache (each waits for its index thread).
    ~CachingManager();
    CachingManager(const CachingManager&) = delete;
    CachingManager& operator=(const CachingManager&) = delete;

    // Clears the caches, adds "Shared" without a budget, removes stale
    // temporary folders, compression on. GetCachingManager calls it once.
    void Initialize();
    void ClearCaches();
    // A new cache over GetCachingPath (name), its index thread started; it
    // becomes the default and the current cache. Null for an invalid name.
    Cache* AddCache(const core::string& name, uint64_t maximumBytes);
    // Deletes every folder of "Temp" in which nothing is locked.
    void CleanupTempFolder();

    // The cache new downloads go to, and the one legacy entries are looked
    // for in. Take a reference (AddRef) to keep one past the manager's next
    // ClearCaches.
    Cache* GetCurrentCache() const { return m_CurrentCache; }
    Cache* GetDefaultCache() const { return m_DefaultCache; }

    // Looks for the bundle's entry in each cache, then for a legacy entry in
    // the default cache, which is moved to the current name. On success cache,
    // folder and files are set. On failure folder holds the last folder
    // looked at (empty when none), which the caller may pass to
    // DeleteCachedFolder.
    bool FindCachedBundle(const core::string& url, const core::string& bundleName, const Hash128& hash,
                          Cache*& cache, core::string& folder, CacheFileList& files);
    // Asks each cache to release folder until one had it.
    bool ReleaseInUse(const core::string& folder);
    // Deletes folder through the cache that contains it (Cache::DeleteEntryFolder):
    // refused when it is in use in any cache, locked, or in no cache.
    bool DeleteCachedFolder(const core::string& folder);

    // True: downloads are stored LZ4-compressed; false: uncompressed.
    bool GetCompressionEnabled() const { return m_Compression.load(std::memory_order_relaxed); }
    void SetCompressionEnabled(bool enabled) { m_Compression.store(enabled, std::memory_order_relaxed); }

    int GetCacheCount() const { return static_cast<int>(m_Caches.size()); }
    Cache* GetCache(int index) const { return m_Caches[index]; }

private:
    std::vector<Cache*> m_Caches;
    Cache* m_CurrentCache;
    Cache* m_DefaultCache;
    std::atomic<bool> m_Compression;
};

// The process's caching manager, created and initialised on first call. Any
// thread.
CachingManager& GetCachingManager();
// Destroys it (the next GetCachingManager makes a new one). Shutdown and
// tests; nothing may hold its caches' pointers without a reference.
void DestroyCachingManager();
