// The load operations of asset bundles. Bytes arrive all at once (a load
// from memory) or piece by piece (a download); either way the incoming
// archive is converted into a local archive file "__data" in a folder of its
// own (a temporary folder of the cache, or a "mem:/" folder when nothing is
// cached), its CRC is tested once over the decompressed data, and the main
// thread then integrates it: the archive is mounted, its serialized files
// are opened as external streams and tested, and the AssetBundle object is
// found or created and registered.
//
// Every failure ends in one result code, the first one set; its message is
// logged once, as an error, when integration fails.
//
// References: an operation starts with two, the creator's and the
// integration's. IntegrateNow (or Cancel, whichever comes first) gives up
// the integration's; the creator releases its own.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Files/ArchiveStorageConverter.h"
#include "Runtime/Files/File.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/Hash128.h"

#include <atomic>
#include <cstdint>
#include <vector>

class AssetBundle;
class ArchiveStorageReader;
class Cache;
struct FileEntryData;

class AssetBundleLoadFromAsyncOperation : public PreloadManagerOperation
{
public:
    enum Result : int32_t
    {
        kResultNone = 0,
        kResultCancelled = 1,
        kResultCRCMismatch = 2,
        kResultCacheFailure = 3,
        kResultNotAnAssetBundle = 4,
        kResultNoSerializedData = 5,
        kResultIncompatible = 6,
        kResultAlreadyLoaded = 7,
        kResultReadFailure = 8,
        kResultConversionFailure = 9
    };

    // Empty path, display name "<no name>", no archive, no result; two
    // references (the creator's and the integration's).
    explicit AssetBundleLoadFromAsyncOperation(MemLabel label);
    // Destroys an archive still held and gives the folder back: a cached
    // folder's in-use mark is released, a private one deleted.
    ~AssetBundleLoadFromAsyncOperation() override;

    bool IsDone() const override;
    void Perform() override {}
    void Integrate() override;

    // The first non-zero code stays; later calls do nothing. text replaces
    // the code's own message. Any thread.
    void SetResult(int32_t code, const core::string* text = nullptr);
    int32_t GetResult() const { return m_Result.load(std::memory_order_acquire); }
    core::string GetResultMessage(int32_t code) const;
    // A copy of the error text. Any thread.
    core::string GetErrorMessage() const;

    // Opens the local archive as the operation's archive and tests its CRC:
    // 0 open and tested, 1 not readable in place (its directory unread after
    // the header, or a block compressed as one stream), -1 not openable or
    // parseable, or a failed CRC test (its result is set).
    int32_t InitializeArchive(const core::string& path, uint64_t offset);
    int32_t InitializeArchive(const FileEntryData& entry, uint64_t offset, bool closeWhenIdle);
    // The CRC-32 of the archive's decompressed data against the expected
    // one (0: no test). A failed read sets the read-failure result; a
    // different CRC the mismatch result.
    bool CheckCRC();

    // Main-thread integration; false when nothing was loaded (the result
    // says why, unless nothing has arrived yet).
    bool LoadBundleObjects();
    bool CreateAssetBundle(const std::vector<core::string>& files);
    // Logs the error text unless the result is 0 or 1.
    void ReportError();
    // LoadBundleObjects, ReportError when it failed, then the integration
    // reference goes (once). Main thread.
    void IntegrateNow();
    // Sets the cancelled result and gives up the integration reference when
    // it is still held.
    virtual void Cancel();

    // The created bundle, 0 until then. Any thread.
    InstanceID GetBundleInstanceID() const { return m_Bundle.load(std::memory_order_acquire); }
    void SetExpectedCRC(uint32_t crc) { m_ExpectedCRC = crc; }
    uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }
    void SetDisplayName(const core::string& name) { m_DisplayName = name; }
    const core::string& GetDisplayName() const { return m_DisplayName; }
    ArchiveStorageReader* GetArchive() const { return m_Archive; }
    const core::string& GetPath() const { return m_Path; }
    bool HoldsIntegrationReference() const { return m_IntegrationReferenceHeld.load(); }

protected:
    // Gives up the integration reference when it is still held; exactly one
    // caller wins. May destroy the operation: touch nothing after it.
    void ReleaseIntegrationReference();
    void DestroyArchive();

    core::string m_Path;
    bool m_Cached;
    ArchiveStorageReader* m_Archive;
    std::atomic<InstanceID> m_Bundle;
    uint32_t m_ExpectedCRC;
    std::atomic<int32_t> m_Result;
    core::string m_ErrorText;
    mutable Mutex m_Mutex;
    core::string m_DisplayName;
    // Whether the integration reference is still held.
    std::atomic<bool> m_IntegrationReferenceHeld;
    // The folder was made in "mem:/", which keeps a user for it.
    bool m_HoldsMemoryFileSystem;
};

class AssetBundleLoadFromStreamAsyncOperation : public AssetBundleLoadFromAsyncOperation,
                                                public IArchiveStorageConverterListener
{
public:
    // The local archive's block size.
    static constexpr uint32_t kOutputBlockSize = 131072;

    explicit AssetBundleLoadFromStreamAsyncOperation(MemLabel label);
    // Destroys a converter still present and closes the lock file.
    ~AssetBundleLoadFromStreamAsyncOperation() override;

    float GetProgress() const override;
    void SetPriority(int32_t priority) override;
    void Cancel() override;

    // Hands received bytes to the conversion; false once the operation
    // takes no more (a result is set, the archive is open, or the
    // conversion failed). Driver's thread.
    bool FeedData(const void* bytes, size_t size);
    // Ends the input: finishes the conversion, tests the CRC once, stores
    // in the cache and opens the local archive. Driver's thread.
    bool FinishData();
    // The incoming archive's total size once its header is known, else 0.
    uint64_t GetExpectedSize() const;
    // False: nothing here is served from the cache.
    virtual bool TryLoadFromCache() { return false; }

    // The converter's listener (its worker thread).
    bool OnHeaderKnown(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override;
    bool OnDirectoryKnown(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override;
    bool PrepareOutput(ArchiveStorageConverter& converter);
    bool ValidateDirectory(ArchiveStorageReader& reader);

    void SetCacheFolderName(const core::string& name) { m_CacheFolderName = name; }
    const core::string& GetCacheFolderName() const { return m_CacheFolderName; }
    void SetThreadedConversion(bool threaded) { m_ThreadedConversion = threaded; }
    // The compression of the local archive: 2 (LZ4) by default, 0 stored.
    void SetOutputCompression(uint32_t compression) { m_OutputCompression = compression; }

protected:
    // A temporary folder of the current cache for the output; false (with
    // a warning for a cache that cannot take it) to fall back to memory.
    // Without a cache folder name nothing is cached.
    bool PrepareCacheOutput(ArchiveStorageConverter& converter);
    bool PrepareMemoryOutput(ArchiveStorageConverter& converter);
    // Moves a cached output into place, writes its "__info", marks it in use
    // and indexes it; true at once for a memory output.
    bool StoreInCache();
    bool FinishStream();
    void CloseLockFile();
    void ReleaseCache();

    // Held from PrepareCacheOutput until StoreInCache (or destruction).
    Cache* m_Cache;
    ArchiveStorageConverter* m_Converter;
    // Serialises the driver's calls with Cancel from another thread.
    Mutex m_ConverterMutex;
    std::atomic<float> m_ConversionProgress;
    File m_LockFile;
    core::string m_CacheFolderName;
    bool m_ThreadedConversion;
    uint32_t m_OutputCompression;
};

// A download that may be served from, or stored into, the bundle cache.
class AssetBundleLoadFromCacheAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    // url becomes the display name; threaded conversion.
    AssetBundleLoadFromCacheAsyncOperation(MemLabel label, const core::string& url);

    // The download's identity; the cache folder name follows from it
    // (empty, so nothing is cached, when the name is refused).
    void Setup(const core::string& bundleName, const Hash128& hash, uint32_t crc);
    // The cached entry of this URL, name and version, opened and tested
    // against the expected CRC: true when the bundle is ready without data.
    // A cached copy that fails the CRC test is deleted and the load fails;
    // one that cannot be opened is deleted and the download proceeds.
    bool TryLoadFromCache() override;

private:
    core::string m_BundleName;
    Hash128 m_Hash;
    core::string m_URL;
};

class AssetBundleLoadFromMemoryAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    // Display name "Memory", threaded conversion.
    explicit AssetBundleLoadFromMemoryAsyncOperation(MemLabel label);
};

// The memory load of scripts: null bytes give null without an operation;
// otherwise the whole array is converted, tested against crc (0: no test)
// and integrated. The bundle, or null with the error logged; result (when
// given) receives the operation's result code. Main thread.
AssetBundle* LoadAssetBundleFromMemory(const void* bytes, size_t size, uint32_t crc, int32_t* result = nullptr);

// A cached bundle download done at once: the
// bundle of (url, bundleName, hash) from the bundle cache when it holds a
// copy that opens and passes the CRC test (data is then not wanted);
// otherwise, with data, the bytes are converted, tested against crc (0: no
// test), stored in the cache and loaded. Without data and without a cached
// copy nothing is loaded or logged and *wantsData is set: the caller fetches
// the bytes and calls again with them. The bundle, or null with the error
// logged (zero bytes are no bundle). Main thread.
AssetBundle* LoadCachedAssetBundle(const core::string& url, const core::string& bundleName, const Hash128& hash,
                                   uint32_t crc, const void* data, size_t size, bool* wantsData);
