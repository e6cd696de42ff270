/*
 * Exercises the asset bundle cache against real files in a temporary folder, with a stepped clock
 * in place of the system's. The fixture points XDG_DATA_HOME at that folder and installs the clock
 * before a test makes a manager, then undoes both afterwards. A typical test writes entries
 * straight to disk, hands them to the index through AddEntry or through a second manager that
 * scans the same folder, and compares the index, the used bytes and the files left. The scan runs
 * on its own thread, so a test waits for it with WaitForIndex before it relies on the index. Log
 * texts are captured to check the refusals that give a message.
 */
#include "Runtime/AssetBundles/CachingManager.h"

#include "Runtime/Files/File.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
const int64_t kDay = 24 * 60 * 60;
// 2040-01-01: past the reach of a signed 32-bit time.
const int64_t kStartTime = 2208988800;

// Atomic because the test thread sets it while an index thread may read it through FakeClock. It
// outlives a single test, so SetUp puts it back to kStartTime.
std::atomic<int64_t> s_FakeNow{kStartTime};

int64_t FakeClock(void*)
{
    return s_FakeNow.load();
}

// Every log text, from any thread.
class LogRecorder
{
public:
    // Registers this object's address, so the recorder holds only what is logged during its own
    // lifetime. It has to be constructed before the action whose message is expected.
    LogRecorder() { AddLogListener(&Record, this); }
    ~LogRecorder() { RemoveLogListener(&Record, this); }

    bool Contains(const std::string& text)
    {
        // Messages can arrive from an index thread while the test searches, so reading and
        // appending share the mutex.
        m_Mutex.Lock();
        bool found = m_Text.find(text) != std::string::npos;
        m_Mutex.Unlock();
        return found;
    }

private:
    // Static because the listener is a plain function pointer; the recorder comes back through the
    // user data. Texts are appended with no separator, so a search sees one continuous string.
    static void Record(LogType, const char* text, void* self)
    {
        LogRecorder& recorder = *static_cast<LogRecorder*>(self);
        recorder.m_Mutex.Lock();
        recorder.m_Text += text;
        recorder.m_Mutex.Unlock();
    }

    Mutex m_Mutex;
    std::string m_Text;
};

uint64_t SizeOnDisk(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
}

// The names in folder, sorted, without "." and "..".
std::vector<std::string> FileNamesIn(const std::string& folder)
{
    // A folder that cannot be opened gives an empty list. readdir promises no order, hence the
    // sort before the names are compared.
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Str(const core::string& text)
{
    // Takes the length from size(), so a NUL inside the text does not cut it short.
    return std::string(text.c_str(), text.size());
}

// The persistent data folder points into a fresh temporary folder, and the
// cache reads a clock the test steps.
class CachingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The old value is copied into m_OldDataHome before setenv, which may invalidate the
        // pointer getenv returned. The flag keeps "was unset" apart from "was empty", so that
        // TearDown can restore either.
        const char* old = getenv("XDG_DATA_HOME");
        m_HadDataHome = old != nullptr;
        if (m_HadDataHome)
            m_OldDataHome = old;
        setenv("XDG_DATA_HOME", m_Temp.Path().c_str(), 1);
        s_FakeNow = kStartTime;
        SetCachingClockSource(&FakeClock, nullptr);
    }

    void TearDown() override
    {
        // The manager goes first: destroying its caches waits for their index threads, and the
        // clock source may only be changed while no other thread reads it.
        DestroyCachingManager();
        SetCachingClockSource(nullptr, nullptr);
        if (m_HadDataHome)
            setenv("XDG_DATA_HOME", m_OldDataHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    // The persistent data folder is "dorod3d" under XDG_DATA_HOME, and the cache root lies inside
    // it.
    std::string Root() const { return m_Temp.Path() + "/dorod3d/DorodCache"; }
    std::string SharedFolder() const { return Root() + "/Shared"; }

    // An entry as a download leaves it: "__data" of dataBytes and "__info"
    // with time. Returns the folder; size gets the bytes of both files.
    std::string WriteEntry(const Cache& cache, const char* name, size_t dataBytes, int64_t time,
                           uint64_t* size = nullptr)
    {
        // Only the disk is touched here: the cache's index learns of the entry through AddEntry or
        // a later manager's scan. The checks are EXPECT_ because the ASSERT_ forms return without
        // a value and cannot be used in a function that returns one.
        core::string folder = cache.GetFolderPath(core::string(name), true);
        EXPECT_FALSE(folder.empty()) << name;
        std::string path = Str(folder);
        EXPECT_TRUE(WriteTestFile(path + "/__data", std::string(dataBytes, 'd')));
        CacheFileList files;
        files.push_back(core::string("__data"));
        EXPECT_GT(WriteCacheEntryInfo(folder, files, time), 0u);
        if (size != nullptr)
            *size = SizeOnDisk(path + "/__data") + SizeOnDisk(path + "/__info");
        return path;
    }

    static std::vector<std::string> IndexedPaths(const Cache& cache)
    {
        std::vector<std::string> paths;
        for (const CachedFolderEntry& entry : cache.GetIndexSnapshot())
            paths.push_back(Str(entry.path));
        return paths;
    }

    TemporaryDirectory m_Temp;

private:
    bool m_HadDataHome = false;
    std::string m_OldDataHome;
};

Hash128 HashOf(uint32_t word)
{
    return Hash128(word, 0, 0, 0);
}
}

// The first manager is destroyed before the second starts, so what the second knows can only come
// from the disk.
TEST_F(CachingTest, EntriesAreIndexedByAFreshManagerAndFoundOnTheSecondRun)
{
    uint64_t v1Size = 0;
    uint64_t v2Size = 0;
    std::string v1;
    std::string v2;
    {
        // First run: two versions of one bundle land side by side.
        CachingManager first;
        first.Initialize();
        Cache* cache = first.GetCurrentCache();
        ASSERT_NE(cache, nullptr);
        // The scan of the still empty cache has to end before entries are written, otherwise it
        // could meet one that has "__data" but no "__info" yet.
        cache->WaitForIndex();
        EXPECT_EQ(Str(cache->GetPath()), SharedFolder());
        v1 = WriteEntry(*cache, Str(GetCacheFolderName(core::string(""), core::string("level1.bundle"), HashOf(1))).c_str(),
                        100, kStartTime - kDay, &v1Size);
        v2 = WriteEntry(*cache, Str(GetCacheFolderName(core::string(""), core::string("level1.bundle"), HashOf(2))).c_str(),
                        300, kStartTime, &v2Size);
        // Cutting at the last '/' drops the hash part, so both versions must share one base folder
        // and differ only in the hash folder below it.
        EXPECT_EQ(v1.substr(0, v1.rfind('/')), v2.substr(0, v2.rfind('/')));
    }

    // Second run: the index thread finds both with their sizes and times, the
    // least recently used first, and writes the cache's own "__info".
    CachingManager second;
    second.Initialize();
    Cache* cache = second.GetCurrentCache();
    ASSERT_NE(cache, nullptr);
    cache->WaitForIndex();
    ASSERT_TRUE(cache->IsIndexReady());
    std::vector<CachedFolderEntry> index = cache->GetIndexSnapshot();
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(Str(index[0].path), v1);
    EXPECT_EQ(index[0].size, v1Size);
    EXPECT_EQ(index[0].time, kStartTime - kDay);
    EXPECT_EQ(Str(index[1].path), v2);
    EXPECT_EQ(index[1].size, v2Size);
    EXPECT_EQ(cache->GetUsedBytes(), v1Size + v2Size);

    int64_t expiration = 0;
    int64_t leastRecentUse = 0;
    ASSERT_TRUE(ReadCacheInfo(cache->GetPath(), &expiration, &leastRecentUse));
    // The expiration time is the clock plus 150 days: 2208988800 + 12960000 = 2221948800. The
    // least recent use is v1's time, 2208988800 - 86400 = 2208902400, so the file reads
    // "2221948800", "1", "2208902400", each on its own line.
    EXPECT_EQ(expiration, kStartTime + Cache::kDefaultExpirationDelay);
    EXPECT_EQ(leastRecentUse, kStartTime - kDay);
    EXPECT_EQ(ReadTestFile(SharedFolder() + "/__info"),
              Format("%lld\n1\n%lld\n", (long long)(kStartTime + Cache::kDefaultExpirationDelay),
                     (long long)(kStartTime - kDay)).c_str());

    Cache* found = nullptr;
    core::string folder;
    CacheFileList files;
    // The URL ends in a different name, so a hit shows that a given bundle name takes precedence
    // over the URL. The lookup after it passes no name and relies on the URL's last part without
    // its query.
    ASSERT_TRUE(second.FindCachedBundle(core::string("http://host/other.name"), core::string("level1.bundle"),
                                        HashOf(2), found, folder, files));
    EXPECT_EQ(found, cache);
    EXPECT_EQ(Str(folder), v2);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_STREQ(files[0].c_str(), "__data");
    // The same bundle name from the URL alone.
    EXPECT_TRUE(second.FindCachedBundle(core::string("http://host/level1.bundle?v=3"), core::string(""), HashOf(1),
                                        found, folder, files));
    EXPECT_FALSE(second.FindCachedBundle(core::string(""), core::string("level1.bundle"), HashOf(3), found, folder,
                                         files));
}

TEST_F(CachingTest, TheProcessManagerStartsWithTheSharedCache)
{
    CachingManager& manager = GetCachingManager();
    EXPECT_EQ(&manager, &GetCachingManager());
    ASSERT_EQ(manager.GetCacheCount(), 1);
    EXPECT_EQ(manager.GetDefaultCache(), manager.GetCurrentCache());
    EXPECT_STREQ(manager.GetCurrentCache()->GetName().c_str(), "Shared");
    EXPECT_EQ(manager.GetCurrentCache()->GetMaximumBytes(), 0x7fffffffffffffffULL);
    EXPECT_TRUE(manager.GetCompressionEnabled());

    // With no budget the available space is the volume's free space.
    core::string temp = GetCachingTempDirectory();
    ASSERT_FALSE(temp.empty());
    // "/Temp/" is 6 characters long, and the unique folder name after it has 32 hex digits.
    EXPECT_EQ(Str(temp).substr(0, Root().size() + 6), Root() + "/Temp/");
    EXPECT_EQ(Str(temp).size(), Root().size() + 6 + 32);
    struct statvfs volume;
    ASSERT_EQ(statvfs(Root().c_str(), &volume), 0);
    double free = static_cast<double>(volume.f_bavail) * volume.f_frsize;
    double available = static_cast<double>(manager.GetCurrentCache()->GetAvailableSpace());
    // Free space is read twice at different moments, and other processes may write in between, so
    // the two values may differ by up to 256 MiB.
    EXPECT_NEAR(available, free, 256.0 * 1024 * 1024);
}

// The first manager only provides the folders. Expiry is decided when the second manager's scan
// indexes them.
TEST_F(CachingTest, ExpiredEntriesAreDeletedWhenIndexedAndEntriesWithoutValidInfoComeFirst)
{
    std::string old;
    std::string edge;
    std::string fresh;
    std::string broken;
    {
        CachingManager first;
        first.Initialize();
        Cache& cache = *first.GetCurrentCache();
        cache.WaitForIndex();
        // With a delay of 12960000 seconds, this entry is 12960001 seconds old and is deleted. The
        // next one is exactly 12960000 old, which is not older than the delay, so it stays.
        old = WriteEntry(cache, "old/00", 10, kStartTime - Cache::kDefaultExpirationDelay - 1);
        edge = WriteEntry(cache, "edge/00", 10, kStartTime - Cache::kDefaultExpirationDelay);
        fresh = WriteEntry(cache, "fresh/00", 10, kStartTime - 5);
        broken = WriteEntry(cache, "broken/00", 10, kStartTime);
        // The first line must be negative, so "0" makes the file invalid and the entry is indexed
        // at time 0. It is still kept rather than taken for expired, and it sorts first, making it
        // the first candidate for eviction.
        ASSERT_TRUE(WriteTestFile(broken + "/__info", "0\n5\n1\n__data\n"));
    }

    // Listening has to begin before Initialize, because the warning comes from the scan that
    // Initialize starts.
    LogRecorder log;
    CachingManager second;
    second.Initialize();
    Cache& cache = *second.GetCurrentCache();
    cache.WaitForIndex();
    EXPECT_FALSE(TestPathExists(old));
    EXPECT_TRUE(TestPathExists(edge));
    std::vector<std::string> expected = {broken, edge, fresh};
    EXPECT_EQ(IndexedPaths(cache), expected);
    EXPECT_EQ(cache.GetIndexSnapshot()[0].time, 0);
    EXPECT_TRUE(log.Contains(broken + "/__info"));
}

TEST_F(CachingTest, EvictionFollowsLastUseAndSkipsEntriesInUseOrLocked)
{
    // Early enough that the small times below have not expired.
    s_FakeNow = 1000;
    CachingManager manager;
    manager.Initialize();
    manager.GetCurrentCache()->WaitForIndex();
    // A cache with a small budget: its available space is the budget.
    Cache* cache = manager.AddCache(core::string("Small"), 4000);
    ASSERT_NE(cache, nullptr);
    cache->WaitForIndex();
    EXPECT_EQ(manager.GetCurrentCache(), cache);

    const char* names[] = {"a/00", "b/00", "c/00", "d/00", "e/00"};
    // Last use: a oldest; b and c tie and keep the order they were indexed in.
    const int64_t times[] = {100, 200, 200, 300, 400};
    std::vector<std::string> folders;
    uint64_t size = 0;
    for (int i = 0; i < 5; ++i)
    {
        folders.push_back(WriteEntry(*cache, names[i], 500, times[i], &size));
        // The index counts the size it is given, not the bytes on disk, so 700 each gives round
        // sums: 5 * 700 = 3500 used and 4000 - 3500 = 500 left of the budget.
        cache->AddEntry(core::string(folders.back().c_str()), 700);
    }
    EXPECT_EQ(cache->GetUsedBytes(), 3500u);
    EXPECT_EQ(cache->GetAvailableSpace(), 500u);

    // b is in use; c holds a locked file (a writer in another process).
    cache->MarkInUse(core::string(folders[1].c_str()));
    File lock;
    ASSERT_TRUE(LockCacheFolder(core::string(folders[2].c_str()), lock));

    // 1,900 bytes: a (700) goes, b and c are skipped, d (700) goes, and
    // that is enough: e stays.
    EXPECT_TRUE(cache->MakeSpace(1900));
    EXPECT_FALSE(TestPathExists(folders[0]));
    EXPECT_TRUE(TestPathExists(folders[1]));
    EXPECT_TRUE(TestPathExists(folders[2]));
    EXPECT_FALSE(TestPathExists(folders[3]));
    EXPECT_TRUE(TestPathExists(folders[4]));
    EXPECT_EQ(cache->GetUsedBytes(), 2100u);
    std::vector<std::string> left = {folders[1], folders[2], folders[4]};
    EXPECT_EQ(IndexedPaths(*cache), left);

    // Against the budget alone: e goes, and still not enough while b is in
    // use and c is locked.
    EXPECT_FALSE(cache->FreeSpace(3000));
    left.pop_back();
    EXPECT_EQ(IndexedPaths(*cache), left);

    // Released and unlocked, they go too, in index order.
    UnlockCacheFolder(core::string(folders[2].c_str()), lock);
    // The first release gives back the single mark and answers true; the second finds no mark and
    // answers false.
    EXPECT_TRUE(manager.ReleaseInUse(core::string(folders[1].c_str())));
    EXPECT_FALSE(manager.ReleaseInUse(core::string(folders[1].c_str())));
    // 2600 + 700 = 3300, so b alone is enough and c stays. Asking for 4000, the whole budget, then
    // takes c as well and leaves the index empty.
    EXPECT_TRUE(cache->FreeSpace(3300));
    EXPECT_FALSE(TestPathExists(folders[1]));
    EXPECT_TRUE(TestPathExists(folders[2]));
    EXPECT_TRUE(cache->FreeSpace(4000));
    EXPECT_TRUE(IndexedPaths(*cache).empty());
    EXPECT_EQ(cache->GetUsedBytes(), 0u);
}

TEST_F(CachingTest, EntryTimesMoveEntriesInTheIndexButAddNone)
{
    // Early enough that the small times below have not expired.
    s_FakeNow = 1000;
    CachingManager manager;
    manager.Initialize();
    Cache* cache = manager.AddCache(core::string("Small"), 10000);
    cache->WaitForIndex();
    std::string a = WriteEntry(*cache, "a/00", 10, 100);
    std::string b = WriteEntry(*cache, "b/00", 10, 200);
    cache->AddEntry(core::string(a.c_str()), 100);
    cache->AddEntry(core::string(b.c_str()), 100);
    // The same folder indexed again is counted once.
    cache->AddEntry(core::string(b.c_str()), 100);
    // Adding b a second time replaces its entry instead of adding its 100 bytes again. Counted
    // twice, the total would be 300 and entries would be evicted too early.
    EXPECT_EQ(cache->GetUsedBytes(), 200u);

    cache->UpdateEntryTime(core::string(a.c_str()), 300);
    std::vector<std::string> order = {b, a};
    EXPECT_EQ(IndexedPaths(*cache), order);
    // Time 50 would put this folder at the front if it were added. An entry without a known size
    // must not enter the index this way, so the order stays the same.
    cache->UpdateEntryTime(core::string((Str(cache->GetPath()) + "/unknown/00").c_str()), 50);
    EXPECT_EQ(IndexedPaths(*cache), order);
}

TEST_F(CachingTest, TraversalNamesNeverReachOutsideTheCache)
{
    CachingManager manager;
    manager.Initialize();
    Cache& cache = *manager.GetCurrentCache();
    cache.WaitForIndex();

    // A folder beside the cache, and one inside it in use by a loaded bundle.
    std::string outside = m_Temp.Path() + "/dorod3d/victim";
    // mkdir makes a single level, so "dorod3d" must already exist; that is why the manager is
    // initialised first. From "Shared", the name "../../victim" would resolve to this folder.
    ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
    ASSERT_TRUE(WriteTestFile(outside + "/keep", "x"));
    std::string used = WriteEntry(cache, "used/00", 10, kStartTime);
    cache.MarkInUse(core::string(used.c_str()));

    const char* names[] = {"../../victim", "../victim", "/abs/olute", "a/../../victim", "a\\..\\victim", ".."};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(cache.GetFolderPath(core::string(name), false).empty());
        EXPECT_TRUE(cache.GetFolderPath(core::string(name), true).empty());
        core::string folder;
        EXPECT_FALSE(cache.FindFolder(core::string(name), folder, nullptr));
        Cache* found = nullptr;
        CacheFileList files;
        // The folder output stays empty because no candidate was even looked at. A caller may pass
        // that output on to DeleteCachedFolder, so a rejected name must not leave a path in it.
        EXPECT_FALSE(manager.FindCachedBundle(core::string(""), core::string(name), HashOf(1), found, folder, files));
        EXPECT_TRUE(folder.empty());
    }
    // The explicit length of 3 keeps the NUL and the 'y'. Built from a C string, the name would
    // end at "x" and the NUL would not be tested.
    core::string withNul("x\0y", 3, kMemString);
    EXPECT_TRUE(cache.GetFolderPath(withNul, false).empty());

    // Deleting by path: outside the cache, the cache folder itself and an
    // entry in use are refused.
    {
        LogRecorder log;
        // This path begins with the cache's own path and only leaves it through "..", so comparing
        // prefixes would not be enough. Deleting a missing folder inside the cache answers true,
        // so false here means refused, not absent.
        EXPECT_FALSE(cache.DeleteEntryFolder(core::string((Str(cache.GetPath()) + "/../victim").c_str())));
        EXPECT_FALSE(cache.DeleteEntryFolder(core::string(outside.c_str())));
        EXPECT_FALSE(manager.DeleteCachedFolder(core::string(outside.c_str())));
        EXPECT_FALSE(manager.DeleteCachedFolder(cache.GetPath()));
        EXPECT_TRUE(log.Contains("Refusing to delete"));
    }
    EXPECT_FALSE(manager.DeleteCachedFolder(core::string(used.c_str())));
    // The parent of the entry in use is not marked itself, but deleting it would take the loaded
    // bundle's files with it, so a mark also protects the folders above it.
    EXPECT_FALSE(cache.DeleteEntryFolder(core::string(used.substr(0, used.rfind('/')).c_str())));
    EXPECT_TRUE(TestPathExists(outside + "/keep"));
    EXPECT_TRUE(TestPathExists(used + "/__data"));

    cache.ReleaseInUse(core::string(used.c_str()));
    EXPECT_TRUE(manager.DeleteCachedFolder(core::string(used.c_str())));
    EXPECT_FALSE(TestPathExists(used));
}

TEST_F(CachingTest, ALockedTemporaryFolderSurvivesAnotherManagersCleanup)
{
    CachingManager writer;
    writer.Initialize();
    core::string busy = GetCachingTempDirectory();
    core::string stale = GetCachingTempDirectory();
    ASSERT_FALSE(busy.empty());
    ASSERT_FALSE(stale.empty());
    File lock;
    ASSERT_TRUE(LockCacheFolder(busy, lock));
    ASSERT_TRUE(WriteTestFile(Str(busy) + "/__data", "partial"));
    // A folder left by an interrupted download: its "__lock" is not held.
    ASSERT_TRUE(WriteTestFile(Str(stale) + "/__lock", ""));
    ASSERT_TRUE(WriteTestFile(Str(stale) + "/__data", "partial"));
    // The second writer cannot take the lock either.
    File second;
    // A second File fails to get the lock even within one process, which lets this test play both
    // writers.
    EXPECT_FALSE(LockCacheFolder(busy, second));

    CachingManager other;
    other.Initialize();
    EXPECT_TRUE(TestPathExists(Str(busy) + "/__data"));
    EXPECT_FALSE(TestPathExists(Str(stale)));

    // Once unlocked, the folder counts as abandoned even though it still holds "__data", so the
    // next cleanup removes it. A writer must therefore move its result out of "Temp" before it
    // gives up the lock.
    UnlockCacheFolder(busy, lock);
    EXPECT_FALSE(TestPathExists(Str(busy) + "/__lock"));
    other.CleanupTempFolder();
    EXPECT_FALSE(TestPathExists(Str(busy)));
}

TEST_F(CachingTest, MovingIntoPlaceRefusesAnExistingDestination)
{
    CachingManager manager;
    manager.Initialize();
    Cache& cache = *manager.GetCurrentCache();
    cache.WaitForIndex();
    core::string temp = GetCachingTempDirectory();
    ASSERT_TRUE(WriteTestFile(Str(temp) + "/__data", "bundle"));
    // Asked for without creation, so "b" does not exist yet and MoveCacheFolderIntoPlace has to
    // make it before the rename.
    core::string destination = cache.GetFolderPath(core::string("b/00"), false);
    ASSERT_TRUE(MoveCacheFolderIntoPlace(temp, destination));
    EXPECT_EQ(ReadTestFile(Str(destination) + "/__data"), "bundle");

    LogRecorder log;
    core::string another = GetCachingTempDirectory();
    // MoveCacheFolder does not replace an entry. Only MoveCacheFolderIntoPlace deletes an existing
    // destination first.
    EXPECT_FALSE(MoveCacheFolder(another, destination));
    EXPECT_TRUE(log.Contains("Unable to move cache file '" + Str(another) + "' to '" + Str(destination) +
                             "': destination exists"));
    // Here the destination is free but the source does not exist, so the existence check passes
    // and the rename itself fails, giving the other message.
    EXPECT_FALSE(MoveCacheFolder(cache.GetFolderPath(core::string("missing/00"), false),
                                 cache.GetFolderPath(core::string("new/00"), false)));
    EXPECT_TRUE(log.Contains("error code - 1"));
}

TEST_F(CachingTest, ALegacyEntryIsMovedToItsCurrentName)
{
    CachingManager manager;
    manager.Initialize();
    Cache& cache = *manager.GetCurrentCache();
    cache.WaitForIndex();
    core::string url("http://host/dir/Bundle.pak?v=2");
    std::string legacy = WriteEntry(cache, Str(GetLegacyCacheFolderName(url, HashOf(7))).c_str(), 10, kStartTime);

    Cache* found = nullptr;
    core::string folder;
    CacheFileList files;
    // The current name has no entry, so the lookup goes on to the legacy name in the default
    // cache. The folder it returns is the one after the move, and the old folder is gone, so later
    // lookups hit the current name directly.
    ASSERT_TRUE(manager.FindCachedBundle(url, core::string(""), HashOf(7), found, folder, files));
    EXPECT_EQ(found, &cache);
    EXPECT_EQ(Str(folder), Str(cache.GetFolderPath(GetCacheFolderName(url, core::string(""), HashOf(7)), false)));
    EXPECT_FALSE(TestPathExists(legacy));
    EXPECT_TRUE(TestPathExists(Str(folder) + "/__data"));
    ASSERT_EQ(files.size(), 1u);
}

TEST_F(CachingTest, CorruptOrTruncatedInformationFilesAreRefusedWithAMessage)
{
    CachingManager manager;
    manager.Initialize();
    Cache& cache = *manager.GetCurrentCache();
    cache.WaitForIndex();
    core::string folder = cache.GetFolderPath(core::string("entry/00"), true);
    ASSERT_FALSE(folder.empty());
    std::string info = Str(folder) + "/__info";

    struct Case
    {
        const char* text;
        size_t length;
    };
    // In order: no lines at all, a first line that is not negative (twice), no time, no file
    // count, fewer names than the count of 3, a count far beyond the lines there are, and binary
    // data. Lengths are explicit because the last text has a NUL inside.
    const Case refused[] = {
        {"", 0},
        {"0\n5\n1\n__data\n", 14},
        {"7\n5\n1\n__data\n", 14},
        {"-1\n", 3},
        {"-1\n5\n", 5},
        {"-1\n5\n3\n__data\n", 15},
        {"-1\n5\n99999999999999\n__data\n", 28},
        {"\xff\xfe\x00garbage", 10},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(std::string(c.text, c.length));
        ASSERT_TRUE(WriteTestFile(info, std::string(c.text, c.length)));
        LogRecorder log;
        int64_t time = 123;
        CacheFileList files;
        EXPECT_FALSE(ReadCacheEntryInfo(folder, &time, &files));
        EXPECT_TRUE(log.Contains("Cache information file '" + info + "' is invalid"));
        core::string found;
        EXPECT_FALSE(cache.FindFolder(core::string("entry/00"), found, &files));
    }

    // A huge file is refused without being read.
    {
        ASSERT_TRUE(WriteTestFile(info, "-1\n5\n1\n__data\n"));
        // Growing the file to 64 GiB leaves its first lines valid, so only the size can cause the
        // refusal. On a file system with sparse files the added part takes up almost no disk
        // space.
        ASSERT_EQ(truncate(info.c_str(), 64LL * 1024 * 1024 * 1024), 0);
        LogRecorder log;
        EXPECT_FALSE(ReadCacheEntryInfo(folder, nullptr, nullptr));
        EXPECT_TRUE(log.Contains("Cache information file '" + info + "' is invalid (it is too large)"));
    }

    // A time past 2038 and a file list longer than needed.
    ASSERT_TRUE(WriteTestFile(info, "-1\n4102444800\n2\n__data\nextra\nignored\n"));
    int64_t time = 0;
    CacheFileList files;
    ASSERT_TRUE(ReadCacheEntryInfo(folder, &time, &files));
    EXPECT_EQ(time, 4102444800LL);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_STREQ(files[1].c_str(), "extra");
    // What the writer writes reads back.
    files.clear();
    files.push_back(core::string("__data"));
    // The bytes per line, newlines included, are 3 + 11 + 2 + 7 = 23.
    EXPECT_EQ(WriteCacheEntryInfo(folder, files, 4102444800LL), 23u);
    EXPECT_EQ(ReadTestFile(info), "-1\n4102444800\n1\n__data\n");
    // A missing file is no error.
    LogRecorder log;
    EXPECT_FALSE(ReadCacheEntryInfo(cache.GetFolderPath(core::string("none/00"), false), nullptr, nullptr));
    EXPECT_FALSE(log.Contains("invalid"));

    // A corrupt cache information file is reported and replaced.
    ASSERT_TRUE(WriteTestFile(SharedFolder() + "/__info", "garbage"));
    LogRecorder cacheLog;
    CachingManager again;
    again.Initialize();
    // The replacement file is looked at only after the scan has ended. Since the old expiration
    // time could not be read, the new one is the clock plus the full delay.
    again.GetCurrentCache()->WaitForIndex();
    EXPECT_TRUE(cacheLog.Contains("Cache information file '" + SharedFolder() + "/__info' is invalid"));
    EXPECT_EQ(again.GetCurrentCache()->GetExpirationTime(), kStartTime + Cache::kDefaultExpirationDelay);
    EXPECT_TRUE(ReadCacheInfo(again.GetCurrentCache()->GetPath(), nullptr, nullptr));
}

TEST_F(CachingTest, WithoutAPersistentFolderThereIsNoCache)
{
    // A relative XDG_DATA_HOME is not accepted as a data folder, and with HOME unset there is
    // nothing to fall back on. TearDown restores only XDG_DATA_HOME, so this test puts HOME back
    // itself.
    setenv("XDG_DATA_HOME", "relative", 1);
    const char* home = getenv("HOME");
    std::string oldHome = home != nullptr ? home : "";
    unsetenv("HOME");
    {
        LogRecorder log;
        CachingManager manager;
        manager.Initialize();
        Cache* cache = manager.GetCurrentCache();
        // Callers still get a cache object rather than null. Its index is ready without waiting,
        // and path requests answer with the empty string.
        ASSERT_NE(cache, nullptr);
        EXPECT_TRUE(cache->IsIndexReady());
        EXPECT_TRUE(cache->GetFolderPath(core::string("a/00"), true).empty());
        EXPECT_TRUE(GetCachingTempDirectory().empty());
        EXPECT_TRUE(log.Contains("Failed to get Caching Temp directory!"));
        Cache* found = nullptr;
        core::string folder;
        CacheFileList files;
        EXPECT_FALSE(manager.FindCachedBundle(core::string("http://h/x.bundle"), core::string(""), HashOf(1), found,
                                              folder, files));
    }
    if (!oldHome.empty())
        setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(CachingTest, UsesDuringTheIndexScanKeepTheirTimesAndAStopRequestEndsTheScan)
{
    const int kEntries = 150;
    std::vector<std::string> folders;
    {
        CachingManager first;
        first.Initialize();
        Cache& cache = *first.GetCurrentCache();
        cache.WaitForIndex();
        for (int i = 0; i < kEntries; ++i)
            folders.push_back(WriteEntry(cache, Format("b%03d/00", i).c_str(), 64, kStartTime - 1000 + i));
    }

    // While the fresh manager's scan runs, bundles are used as a load from
    // the cache uses them: the file is rewritten, then the index updated.
    const int64_t kUsed = kStartTime + 50;
    CachingManager second;
    // WaitForIndex is deliberately not called here: the loop below has to run while the scan is
    // still adding entries.
    second.Initialize();
    Cache& cache = *second.GetCurrentCache();
    CacheFileList files;
    files.push_back(core::string("__data"));
    for (int i = 0; i < kEntries; i += 10)
    {
        core::string folder(folders[i].c_str());
        // The file must be written before the index is updated. An entry not indexed yet is
        // skipped by UpdateEntryTime and gets its time when the scan reads the file. In the
        // opposite order, the scan could index the old time between the two calls and keep it.
        WriteCacheEntryInfo(folder, files, kUsed);
        cache.UpdateEntryTime(folder, kUsed);
        cache.MarkInUse(folder);
        // One byte is available already, so nothing is evicted; this call and the snapshot only
        // use the index while the scan fills it.
        EXPECT_TRUE(cache.MakeSpace(1));
        cache.GetIndexSnapshot();
    }
    cache.WaitForIndex();
    std::vector<CachedFolderEntry> index = cache.GetIndexSnapshot();
    ASSERT_EQ(index.size(), static_cast<size_t>(kEntries));
    for (const CachedFolderEntry& entry : index)
    {
        // Skips the cache path, the '/' and the 'b', and atoi stops at the next '/': ".../b073/00"
        // gives 73. That one was not used, so its time must be kStartTime - 927, while 70 must
        // have kUsed.
        size_t number = static_cast<size_t>(atoi(Str(entry.path).c_str() + SharedFolder().size() + 2));
        EXPECT_EQ(entry.time, number % 10 == 0 ? kUsed : kStartTime - 1000 + static_cast<int64_t>(number))
            << Str(entry.path);
    }
    // The used ones are the most recent, in the order they were used.
    EXPECT_EQ(Str(index.back().path), folders[140]);

    // A manager that goes away mid-scan stops its thread and keeps every
    // entry on disk.
    {
        // Destroyed straight after Initialize, so the destructor has to stop the scan and wait for
        // its thread. Wherever the scan had got to, no entry may be lost.
        CachingManager third;
        third.Initialize();
    }
    for (const std::string& folder : folders)
        EXPECT_TRUE(TestPathExists(folder + "/__data"));
}

// The index thread reads an entry's information while a use rewrites it: a
// reader sees the old text or the new one, never a half-written file, and the
// rewrites leave no file of their own behind.
TEST_F(CachingTest, AnEntryInfoRewrittenWhileItIsReadIsNeverSeenHalfWritten)
{
    const std::string folder = m_Temp.Path() + "/entry";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    CacheFileList files;
    // 200 names of 28 characters and a newline make the file over 5800 bytes long, which gives a
    // reader a real chance to catch a partial write.
    for (int i = 0; i < 200; ++i)
        files.push_back(Format("file-with-a-longer-name-%04d", i));
    ASSERT_GT(WriteCacheEntryInfo(core::string(folder.c_str()), files, kStartTime), 0u);

    LogRecorder log;
    std::atomic<bool> writing{true};
    std::atomic<int> reads{0};
    std::atomic<int> failures{0};
    std::thread reader([&] {
        // Reads go on until the writer has finished and at least 100 were made, so a reader that
        // starts late still does real work.
        while (writing.load() || reads.load() < 100)
        {
            int64_t time = 0;
            CacheFileList read;
            // A missing file gives false without a warning, so counting failures also catches a
            // moment with no "__info" at all. A time cut off after some digits would be smaller
            // than kStartTime.
            if (!ReadCacheEntryInfo(core::string(folder.c_str()), &time, &read) || read.size() != files.size() ||
                time < kStartTime)
                ++failures;
            ++reads;
        }
    });
    // EXPECT_ rather than ASSERT_: leaving the test here would destroy a thread that was not
    // joined, which ends the process.
    for (int i = 0; i < 2000; ++i)
        EXPECT_GT(WriteCacheEntryInfo(core::string(folder.c_str()), files, kStartTime + i), 0u);
    // Cleared before the join, since the reader loops as long as it is set. The counters are
    // checked only after the thread has ended.
    writing = false;
    reader.join();

    EXPECT_EQ(failures.load(), 0) << "of " << reads.load() << " reads";
    EXPECT_FALSE(log.Contains("is invalid"));
    EXPECT_EQ(FileNamesIn(folder), std::vector<std::string>{"__info"});
}
