/*
 * Loads an asset bundle from memory, a byte stream or the cache, in two stages. First an archive
 * is opened: fed bytes pass through a converter into a folder that may then move into the cache,
 * while a cached copy is opened in place. Integration then mounts the archive, loads its
 * serialized files, finds or creates the bundle object and hands it the archive and folder. Both
 * stages share a result code that keeps the first failure; success leaves it at kResultNone.
 * Feeding must end before integration starts, and the destructors release what was not handed
 * over.
 */
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Files/ArchiveStorageReader.h"
#include "Runtime/Files/AssetBundleFileSystem.h"
#include "Runtime/Files/FileEntryData.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/Crc32.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
// Bounds the buffer of CheckCRC, so a bundle is summed piece by piece instead of being held in
// memory whole.
const uint64_t kCRCChunkSize = 32768;
const uint32_t kExternalStreamOpenFlags = 0x100;
const int kAwakeCreated = 4;

void LogLoadFromError(const core::string& message)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}
} // namespace

// ---- The base operation --------------------------------------------------------

AssetBundleLoadFromAsyncOperation::AssetBundleLoadFromAsyncOperation(MemLabel label)
    : PreloadManagerOperation(label)
    , m_Cached(false)
    , m_Archive(nullptr)
    , m_Bundle(kInstanceIDNone)
    , m_ExpectedCRC(0)
    , m_Result(kResultNone)
    , m_DisplayName("<no name>")
    , m_IntegrationReferenceHeld(true)
    , m_HoldsMemoryFileSystem(false)
{
    // The integration's reference, beside the creator's.
    AddRef();
}

// Releases what no bundle has taken over. After the handover in CreateAssetBundle the archive is
// null, the path empty and the memory file system flag false, so the bundle's folder is left
// alone. The order matters: the archive goes before the folder it reads from, and the memory file
// system's user goes last because a private folder may live in it.
AssetBundleLoadFromAsyncOperation::~AssetBundleLoadFromAsyncOperation()
{
    DestroyArchive();
    if (!m_Path.empty())
    {
        // A cached folder gives up its in-use mark (a temporary folder of a
        // failed download stays for the next clean-up); a private one goes.
        if (m_Cached)
            GetCachingManager().ReleaseInUse(m_Path);
        else
            DeleteFileOrDirectory(m_Path);
        m_Path.clear();
    }
    if (m_HoldsMemoryFileSystem)
    {
        if (FileSystem* fileSystem = GetFileSystem())
            fileSystem->ReleaseMemoryFileSystem();
        m_HoldsMemoryFileSystem = false;
    }
}

// Drops the operation's reference and clears the pointer, so a repeated call does nothing.
void AssetBundleLoadFromAsyncOperation::DestroyArchive()
{
    if (m_Archive != nullptr)
    {
        m_Archive->Release();
        m_Archive = nullptr;
    }
}

// A failure or cancellation counts as done at once, without waiting for integration. A successful
// load sets no result, so there the base class decides.
bool AssetBundleLoadFromAsyncOperation::IsDone() const
{
    return GetResult() != kResultNone || PreloadManagerOperation::IsDone();
}

// Does the same work as IntegrateNow but leaves the integration's reference in place.
void AssetBundleLoadFromAsyncOperation::Integrate()
{
    if (!LoadBundleObjects())
        ReportError();
}

// Keeps the first failure and drops later ones. Callers rely on this when they add a general code
// after a specific one: once CheckCRC has set kResultCRCMismatch, the kResultConversionFailure
// that FinishData sets next changes nothing. kResultNone is ignored, so a result cannot be reset.
void AssetBundleLoadFromAsyncOperation::SetResult(int32_t code, const core::string* text)
{
    if (code == kResultNone)
        return;
    int32_t expected = kResultNone;
    // First wins, also between threads.
    if (!m_Result.compare_exchange_strong(expected, code, std::memory_order_seq_cst))
        return;
    const core::string message = text != nullptr ? *text : GetResultMessage(code);
    ScopedMutexLock lock(m_Mutex);
    m_ErrorText = message;
}

// Supplies the text when SetResult gets none. A code without a case of its own yields the
// internal-error text.
core::string AssetBundleLoadFromAsyncOperation::GetResultMessage(int32_t code) const
{
    const char* name = m_DisplayName.c_str();
    switch (code)
    {
    case kResultNone:
        return core::string();
    case kResultCancelled:
        return Format("Cancelled loading AssetBundle '%s'.", name);
    case kResultCRCMismatch:
        return Format("AssetBundle '%s' has invalid crc!", name);
    case kResultCacheFailure:
        return Format("Failed to initialize cache for the AssetBundle '%s'.", name);
    case kResultNotAnAssetBundle:
        return Format("The '%s' file is not a valid AssetBundle.", name);
    case kResultNoSerializedData:
        return Format("The AssetBundle '%s' can't be loaded because it doesn't have serialized data.", name);
    case kResultIncompatible:
        return Format("The AssetBundle '%s' can't be loaded because it was not built with the right version or "
                      "build target.",
                      name);
    case kResultAlreadyLoaded:
        return Format("The AssetBundle '%s' can't be loaded because another AssetBundle with the same files is "
                      "already loaded.",
                      name);
    case kResultReadFailure:
        return Format("Failed to read data for the AssetBundle '%s'.", name);
    case kResultConversionFailure:
        return Format("Failed to decompress data for the AssetBundle '%s'.", name);
    default:
        return Format("The AssetBundle '%s' can't be loaded because of internal error.", name);
    }
}

// Copies the text under the mutex, since SetResult may be writing it on another thread.
core::string AssetBundleLoadFromAsyncOperation::GetErrorMessage() const
{
    ScopedMutexLock lock(m_Mutex);
    return m_ErrorText;
}

int32_t AssetBundleLoadFromAsyncOperation::InitializeArchive(const core::string& path, uint64_t offset)
{
    FileEntryData entry(path.c_str());
    return InitializeArchive(entry, offset, true);
}

// Replaces any archive held before. Returns 0 with m_Archive open, -1 when it cannot be opened or
// fails the CRC test, and 1 when it opens but its directory was not read or it has streamed
// compressed blocks. For any value but 0, m_Archive is null again. Only the CRC test sets a result
// here; for the other failures the caller chooses the code.
int32_t AssetBundleLoadFromAsyncOperation::InitializeArchive(const FileEntryData& entry, uint64_t offset,
                                                             bool closeWhenIdle)
{
    DestroyArchive();
    m_Archive = NewSharedObject<ArchiveStorageReader>(kMemFile);
    if (m_Archive == nullptr)
        return -1;
    if (m_Archive->Initialize(entry, offset, closeWhenIdle) != 0)
    {
        DestroyArchive();
        return -1;
    }
    if (!m_Archive->IsDirectoryRead() || m_Archive->HasStreamedCompressedBlocks())
    {
        DestroyArchive();
        return 1;
    }
    if (!CheckCRC())
    {
        DestroyArchive();
        return -1;
    }
    m_Archive->ReleaseFile();
    return 0;
}

// Sums the uncompressed contents of all blocks, so the expected value must be that of the unpacked
// data. An expected CRC of 0 means no test and reads nothing.
bool AssetBundleLoadFromAsyncOperation::CheckCRC()
{
    if (m_Archive == nullptr)
        return false;
    if (m_ExpectedCRC == 0)
        return true;
    uint64_t total = 0;
    for (const ArchiveBlock& block : m_Archive->GetBlocks())
        total += block.uncompressedSize;

    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    buffer.resize_uninitialized(static_cast<size_t>(std::min(total, kCRCChunkSize)));
    uint32_t crc = CRC32Begin();
    uint64_t offset = 0;
    while (offset < total)
    {
        // A total of 70000 bytes is read as 32768, 32768 and 4464. A shorter read is fine, as the
        // offset advances by what was really read.
        const uint64_t wanted = std::min(total - offset, kCRCChunkSize);
        uint64_t read = 0;
        // Zero bytes must count as a failure too: the offset would stop moving and the loop would
        // never end.
        if (!m_Archive->Read(offset, wanted, buffer.data(), read) || read == 0)
        {
            // A read that fails is not a CRC that differs.
            SetResult(kResultReadFailure);
            return false;
        }
        crc = CRC32Update(crc, buffer.data(), static_cast<size_t>(read));
        offset += read;
    }
    crc = CRC32End(crc);
    if (crc == m_ExpectedCRC)
        return true;
    const core::string message =
        Format("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'", m_ExpectedCRC, crc,
               m_DisplayName.c_str());
    SetResult(kResultCRCMismatch, &message);
    return false;
}

// Mounts the opened archive, loads every serialized file in it as a stream and lets
// CreateAssetBundle finish. A failure while loading or checking the files undoes the mount and the
// streams, so the same bundle can be tried again.
bool AssetBundleLoadFromAsyncOperation::LoadBundleObjects()
{
    // An earlier failure or a cancellation ends the load here, so callers may integrate without
    // testing the result first.
    if (GetResult() != kResultNone)
    {
        DestroyArchive();
        return false;
    }
    if (m_Archive == nullptr || m_Archive->GetNodes().empty())
    {
        if (m_Archive != nullptr)
            SetResult(kResultNoSerializedData);
        return false;
    }
    PathNamePersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
    {
        SetResult(-1);
        return false;
    }
    // Mount name and mount point both come from the first node's path and must stay in step,
    // because the file paths below are built on the mount point. The name has to be set before the
    // archive is mounted.
    const core::string& firstNode = m_Archive->GetNodes()[0].path;
    m_Archive->SetMountName(GetAssetBundleMountDirectory(firstNode));
    const core::string mountPoint = GetAssetBundleMountPoint(firstNode);

    std::vector<core::string> files;
    for (const ArchiveNode& node : m_Archive->GetNodes())
    {
        if ((node.flags & kArchiveNodeSerializedFile) != 0)
            files.push_back(AppendPathName(mountPoint, node.path));
    }
    if (files.empty())
    {
        SetResult(kResultNoSerializedData);
        return false;
    }

    // Held from the already-loaded test until the last file is checked, so the test still holds
    // when the streams are loaded. Each early return in between must unlock by itself.
    manager->Lock();
    // All files are tested before anything is mounted. The undo step below unloads streams by
    // path, so running it for a clash would take away the streams of the bundle that is already
    // loaded.
    for (const core::string& file : files)
    {
        if (manager->IsStreamLoaded(file.c_str()))
        {
            manager->Unlock();
            SetResult(kResultAlreadyLoaded);
            return false;
        }
    }
    AssetBundleFileSystem* bundles = GetAssetBundleFileSystem();
    bundles->MountArchive(m_Archive);
    // Unloads the streams before unmounting the archive they read from. It uses m_Archive, so it
    // must not run after CreateAssetBundle has given the archive away.
    auto undo = [&]() {
        for (const core::string& file : files)
            manager->UnloadStream(file.c_str(), true);
        bundles->UnmountArchive(m_Archive);
    };
    for (const core::string& file : files)
    {
        if (!manager->LoadExternalStream(file, file, kExternalStreamOpenFlags, 0, -1))
        {
            manager->Unlock();
            SetResult(kResultIncompatible);
            undo();
            return false;
        }
    }
    for (const core::string& file : files)
    {
        core::string message;
        // The check's own message goes along with the code and takes the place of the standard
        // text.
        if (!CheckAssetBundleFileCompatibility(file, m_DisplayName, message))
        {
            manager->Unlock();
            SetResult(kResultIncompatible, &message);
            undo();
            return false;
        }
    }
    manager->Unlock();
    return CreateAssetBundle(files);
}

// Takes the bundle object stored in the first file or makes an empty one, then passes ownership of
// archive and folder to it. The bundle's ID is published only when the compatibility check
// succeeds.
bool AssetBundleLoadFromAsyncOperation::CreateAssetBundle(const std::vector<core::string>& files)
{
    PathNamePersistentManager* manager = GetPersistentManager();
    const TypeRecord* bundleType = TypeOf<AssetBundle>();
    AssetBundle* bundle = nullptr;
    if (manager != nullptr && !files.empty())
    {
        // The stored bundle object is looked for under path ID 1, then 2, of the first file only.
        // The type is compared first, so an object of another class is not loaded just to be
        // rejected.
        const char* first = files[0].c_str();
        int64_t pathID = 0;
        if (manager->GetSerializedTypeAtPath(first, 1) == bundleType)
            pathID = 1;
        else if (manager->GetSerializedTypeAtPath(first, 2) == bundleType)
            pathID = 2;
        if (pathID != 0)
            bundle = ObjectCast<AssetBundle>(ResolveInstanceID(manager->GetInstanceIDFromPath(first, pathID)));
    }
    // Also reached when the stored object does not resolve to a bundle. The constructor's
    // compatibility marker of 1 is set to 0 here, before the check below gets the bundle.
    if (bundle == nullptr)
    {
        bundle = static_cast<AssetBundle*>(
            Object::Produce(bundleType, bundleType, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        if (bundle == nullptr)
        {
            SetResult(-1);
            return false;
        }
        bundle->Reset();
        bundle->AwakeAfterLoad(kAwakeCreated);
        bundle->m_RuntimeCompatibility = 0;
    }

    // From here on the bundle owns archive, folder and memory file system user. Clearing the
    // operation's own fields keeps its destructor from releasing them a second time.
    bundle->SetArchive(m_Archive);
    bundle->SetPath(m_Path);
    bundle->SetCached(m_Cached);
    m_Archive = nullptr;
    m_Path.clear();
    if (m_HoldsMemoryFileSystem)
    {
        // The bundle's folder keeps the memory file system's user.
        bundle->SetHoldsMemoryFileSystem(true);
        m_HoldsMemoryFileSystem = false;
    }

    core::string message;
    // Checked after the handover, so that unloading the rejected bundle also takes back its
    // archive and folder.
    if (!CheckAssetBundleRuntimeCompatibility(*bundle, m_DisplayName, message))
    {
        SetResult(kResultIncompatible, &message);
        UnloadAssetBundle(bundle, true);
        return false;
    }
    // Registered before the ID is stored, so whoever sees the ID finds a bundle the manager
    // already knows.
    GetAssetBundleManager().RegisterAssetBundle(bundle);
    m_Bundle.store(bundle->GetInstanceID(), std::memory_order_seq_cst);
    SetProgress(1.0f);
    return true;
}

// Cancelling is the caller's wish and is not logged; other failures are logged as errors.
void AssetBundleLoadFromAsyncOperation::ReportError()
{
    const int32_t result = GetResult();
    if (result == kResultNone || result == kResultCancelled)
        return;
    LogLoadFromError(GetErrorMessage());
}

// The exchange lets just one caller drop the reference, even if cancelling and integrating meet.
// The release may destroy the operation, so callers do it as their last step.
void AssetBundleLoadFromAsyncOperation::ReleaseIntegrationReference()
{
    if (m_IntegrationReferenceHeld.exchange(false))
        Release();
}

// Integrates on the calling thread. The caller needs a reference of its own to read the bundle ID
// or the result afterwards.
void AssetBundleLoadFromAsyncOperation::IntegrateNow()
{
    if (!LoadBundleObjects())
        ReportError();
    ReleaseIntegrationReference();
}

void AssetBundleLoadFromAsyncOperation::Cancel()
{
    SetResult(kResultCancelled);
    ReleaseIntegrationReference();
}

// ---- Streams -------------------------------------------------------------------

AssetBundleLoadFromStreamAsyncOperation::AssetBundleLoadFromStreamAsyncOperation(MemLabel label)
    : AssetBundleLoadFromAsyncOperation(label)
    , m_Cache(nullptr)
    , m_Converter(nullptr)
    , m_ConversionProgress(0.0f)
    , m_ThreadedConversion(false)
    , m_OutputCompression(2)
{
}

// Runs before the base destructor, so the converter has stopped writing and the lock file is
// closed by the time the base class deletes the folder.
AssetBundleLoadFromStreamAsyncOperation::~AssetBundleLoadFromStreamAsyncOperation()
{
    {
        ScopedMutexLock lock(m_ConverterMutex);
        delete m_Converter;
        m_Converter = nullptr;
    }
    CloseLockFile();
    ReleaseCache();
}

void AssetBundleLoadFromStreamAsyncOperation::ReleaseCache()
{
    if (m_Cache != nullptr)
    {
        m_Cache->Release();
        m_Cache = nullptr;
    }
}

// Does nothing once the file is closed, so the destructor may call it after StoreInCache has done
// so.
void AssetBundleLoadFromStreamAsyncOperation::CloseLockFile()
{
    if (m_LockFile.IsValid())
    {
        m_LockFile.Lock(kFileLockUnlock);
        m_LockFile.Close();
    }
}

// Conversion makes up nine tenths of the progress: half converted with a base progress of 0 gives
// 0.45. A published bundle ID reports 1 whatever the two parts say.
float AssetBundleLoadFromStreamAsyncOperation::GetProgress() const
{
    if (GetBundleInstanceID() != kInstanceIDNone)
        return 1.0f;
    return 0.1f * PreloadManagerOperation::GetProgress() + 0.9f * m_ConversionProgress.load();
}

// Before the first data there is no converter to tell; FeedData passes the stored priority on when
// it creates one.
void AssetBundleLoadFromStreamAsyncOperation::SetPriority(int32_t priority)
{
    PreloadManagerOperation::SetPriority(priority);
    ScopedMutexLock lock(m_ConverterMutex);
    if (m_Converter != nullptr)
        m_Converter->SetWorkerPriority(priority);
}

// Creates the converter on the first call and feeds it under the mutex, so pieces must arrive in
// stream order. Data is refused once a result is set or an archive is open. Null or empty input
// feeds nothing but still creates the converter and returns true.
bool AssetBundleLoadFromStreamAsyncOperation::FeedData(const void* bytes, size_t size)
{
    ScopedMutexLock lock(m_ConverterMutex);
    if (GetResult() != kResultNone || m_Archive != nullptr)
        return false;
    if (m_Converter == nullptr)
    {
        m_Converter = new ArchiveStorageConverter(this, m_ThreadedConversion);
        m_Converter->SetWorkerPriority(GetPriority());
    }
    if (bytes != nullptr && size != 0 && m_Converter->Feed(bytes, size) < 0)
    {
        // Takes effect only if no more exact code, such as a cache failure from PrepareOutput, was
        // set before.
        SetResult(kResultConversionFailure);
        return false;
    }
    m_ConversionProgress.store(m_Converter->GetProgress());
    return true;
}

// Called once after the last piece. On success the archive is open and ready for integration; a
// second call then returns false without setting a result.
bool AssetBundleLoadFromStreamAsyncOperation::FinishData()
{
    ScopedMutexLock lock(m_ConverterMutex);
    if (GetResult() != kResultNone || m_Archive != nullptr)
        return false;
    if (FinishStream())
    {
        m_ConversionProgress.store(1.0f);
        return true;
    }
    SetResult(kResultConversionFailure);
    return false;
}

// Returns 0 both before the first data and after the converter has been deleted by finishing or
// cancelling.
uint64_t AssetBundleLoadFromStreamAsyncOperation::GetExpectedSize() const
{
    ScopedMutexLock lock(const_cast<Mutex&>(m_ConverterMutex));
    return m_Converter != nullptr ? m_Converter->GetSourceArchiveSize() : 0;
}

// Expects the converter mutex to be held by the caller. Ends the conversion, tests the CRC, stores
// the folder and opens the written archive, in that order, so data with a wrong CRC never reaches
// the cache.
bool AssetBundleLoadFromStreamAsyncOperation::FinishStream()
{
    if (m_Converter == nullptr)
        return false;
    uint32_t computed = 0;
    const bool finished = m_Converter->Finish(&computed);
    delete m_Converter;
    m_Converter = nullptr;
    if (!finished || m_Path.empty())
        return false;
    const core::string data = AppendPathName(m_Path, "__data");
    if (m_ExpectedCRC != 0)
    {
        // A computed value of 0 is taken as no value from the converter. The written file is then
        // opened and read back, which makes InitializeArchive run CheckCRC on it.
        if (computed != 0)
        {
            if (computed != m_ExpectedCRC)
            {
                const core::string message =
                    Format("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'",
                           m_ExpectedCRC, computed, m_DisplayName.c_str());
                SetResult(kResultCRCMismatch, &message);
                return false;
            }
        }
        else
        {
            if (InitializeArchive(data, 0) != 0)
                return false;
            // The folder may be moved next, so the archive opened for the test is closed and
            // opened again at the final path.
            DestroyArchive();
        }
        // Tested once.
        m_ExpectedCRC = 0;
    }
    if (!StoreInCache())
        return false;
    // Storing moved the folder into the cache.
    return InitializeArchive(AppendPathName(m_Path, "__data"), 0) == 0;
}

bool AssetBundleLoadFromStreamAsyncOperation::OnHeaderKnown(ArchiveStorageConverter& converter, ArchiveStorageReader&)
{
    return PrepareOutput(converter);
}

bool AssetBundleLoadFromStreamAsyncOperation::OnDirectoryKnown(ArchiveStorageConverter&, ArchiveStorageReader& reader)
{
    return ValidateDirectory(reader);
}

// Picks the folder for the converted data: the cache's temporary folder if possible, otherwise a
// private one in memory. Then locks the folder and starts the output in it.
bool AssetBundleLoadFromStreamAsyncOperation::PrepareOutput(ArchiveStorageConverter& converter)
{
    if (!PrepareCacheOutput(converter) && !PrepareMemoryOutput(converter))
    {
        SetResult(kResultCacheFailure);
        return false;
    }
    SetFileFlagsAtPath(m_Path, 3, 3);
    if (!m_LockFile.Open(AppendPathName(m_Path, "__lock"), kFilePermissionWrite))
    {
        SetResult(kResultCacheFailure);
        return false;
    }
    // Held until the folder is stored; a clean-up leaves a locked folder.
    m_LockFile.Lock(kFileLockExclusive);
    // A download stored in the cache follows the cache's compression flag;
    // a load from memory keeps the default without creating the cache.
    uint32_t compression = m_OutputCompression;
    if (m_Cached)
        compression = GetCachingManager().GetCompressionEnabled() ? 2 : 0;
    if (!converter.StartOutput(AppendPathName(m_Path, "__data"), compression, kOutputBlockSize))
    {
        SetResult(kResultConversionFailure);
        return false;
    }
    return true;
}

// Each false return makes PrepareOutput fall back to memory, which is why problems here are logged
// as warnings and set no result.
bool AssetBundleLoadFromStreamAsyncOperation::PrepareCacheOutput(ArchiveStorageConverter& converter)
{
    if (m_CacheFolderName.empty())
        return false;
    Cache* cache = GetCachingManager().GetCurrentCache();
    if (cache == nullptr)
        return false;
    ReleaseCache();
    cache->AddRef();
    m_Cache = cache;
    const core::string final = cache->GetFolderPath(m_CacheFolderName, false);
    if (final.empty())
        return false;
    // An entry in use by a loaded bundle is never deleted under it.
    if (DirectoryExists(final) && (cache->IsInUse(final) || !cache->DeleteEntryFolder(final)))
    {
        LogString(Format("Couldn't remove existing cached file '%s'.", final.c_str()).c_str(), __FILE__, __LINE__,
                  kLogModeWarning);
        return false;
    }
    const uint64_t needed = converter.GetExpectedOutputSize();
    // MakeSpace is asked for the full size, not the shortfall: with 30 MB available and 50 MB
    // needed it gets 50 MB.
    if (cache->GetAvailableSpace() < needed && !cache->MakeSpace(needed))
    {
        LogString(Format("Not enough space in cache to write file '%s'.", final.c_str()).c_str(), __FILE__, __LINE__,
                  kLogModeWarning);
        return false;
    }
    // The data is written to a temporary folder and moved into place by StoreInCache, so an
    // unfinished download never appears under the entry's final name.
    const core::string temp = GetCachingTempDirectory();
    if (temp.empty() || !DirectoryExists(temp))
    {
        LogString(Format("Couldn't create temporary cache directory '%s'!", temp.c_str()).c_str(), __FILE__, __LINE__,
                  kLogModeWarning);
        return false;
    }
    m_Path = temp;
    m_Cached = true;
    return true;
}

// Clearing the cache folder name and the cache makes StoreInCache leave the folder where it is.
bool AssetBundleLoadFromStreamAsyncOperation::PrepareMemoryOutput(ArchiveStorageConverter& converter)
{
    m_CacheFolderName.clear();
    ReleaseCache();
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return false;
    // Takes one user of the memory file system per operation. When acquiring gives null, the user
    // is given back here and the flag stays false, so the destructor does not release it again.
    if (!m_HoldsMemoryFileSystem)
    {
        if (fileSystem->AcquireMemoryFileSystem() == nullptr)
        {
            fileSystem->ReleaseMemoryFileSystem();
            return false;
        }
        m_HoldsMemoryFileSystem = true;
    }
    core::string name("DorodAssetBundle");
    // The folder is named after the first node when the directory is known; CreateUniqueDirectory
    // keeps bundles with equal names apart.
    if (const dynamic_array<ArchiveNode>* nodes = converter.GetNodes(); nodes != nullptr && !nodes->empty())
        name = GetLastPathNameComponent((*nodes)[0].path);
    const core::string path = CreateUniqueDirectory(AppendPathName("mem:/", name), 100);
    if (path.empty())
        return false;
    m_Path = path;
    m_Cached = false;
    return true;
}

// One serialized file among the nodes is enough. An archive without any could not be integrated,
// so it is refused as soon as its directory is known.
bool AssetBundleLoadFromStreamAsyncOperation::ValidateDirectory(ArchiveStorageReader& reader)
{
    for (const ArchiveNode& node : reader.GetNodes())
    {
        if ((node.flags & kArchiveNodeSerializedFile) != 0)
            return true;
    }
    SetResult(kResultNotAnAssetBundle);
    return false;
}

// Moves the finished folder from its temporary place to the entry's final one and records it in
// the cache. Without a cache or folder name it only closes the lock file and succeeds.
bool AssetBundleLoadFromStreamAsyncOperation::StoreInCache()
{
    if (m_CacheFolderName.empty() || m_Cache == nullptr)
    {
        // A private folder needs no lock once written.
        CloseLockFile();
        return true;
    }
    // The lock file lies inside the folder, so it is let go before the folder is moved.
    UnlockCacheFolder(m_Path, m_LockFile);
    if (m_Cache->GetFolderPath(core::string(), true).empty())
    {
        const core::string message = Format("Couldn't create cache folder '%s' when caching AssetBundle '%s'.",
                                            m_Path.c_str(), m_DisplayName.c_str());
        SetResult(kResultCacheFailure, &message);
        return false;
    }
    const core::string destination = m_Cache->GetFolderPath(m_CacheFolderName, false);
    const core::string parent = DeleteLastPathNameComponent(destination);
    if (!DirectoryExists(parent) && !CreateDirectoryRecursive(parent))
        return false;
    if (!MoveCacheFolder(m_Path, destination))
    {
        const core::string message =
            Format("Couldn't move cache data '%s' into place '%s' when caching AssetBundle '%s'.", m_Path.c_str(),
                   destination.c_str(), m_DisplayName.c_str());
        SetResult(kResultCacheFailure, &message);
        return false;
    }
    // Set right after the move, because the old path no longer exists and later steps, including
    // clean-up after a failure, must use the new one.
    m_Path = destination;
    CacheFileList files;
    files.push_back(core::string("__data"));
    // Returns the size of the written info file, with 0 meaning failure. The entry is booked with
    // both files: 60 bytes of info and 1000 of data count as 1060.
    const uint64_t info = WriteCacheEntryInfo(destination, files, GetCachingTime());
    if (info == 0)
    {
        const core::string message =
            Format("Couldn't write cache header file when caching AssetBundle '%s'.", m_DisplayName.c_str());
        SetResult(kResultCacheFailure, &message);
        return false;
    }
    const uint64_t data = GetFileLength(AppendPathName(destination, "__data"));
    // Marked before the entry is added, so the cache never lists it as free to remove while this
    // load uses it.
    m_Cache->MarkInUse(destination);
    m_Cache->AddEntry(destination, info + data);
    m_Cached = true;
    ReleaseCache();
    return true;
}

// The result is set before waiting for the mutex, so a feed that gets the mutex later is refused.
// The reference is released after the inner scope, since that may destroy the operation and the
// mutex with it.
void AssetBundleLoadFromStreamAsyncOperation::Cancel()
{
    SetResult(kResultCancelled);
    {
        ScopedMutexLock lock(m_ConverterMutex);
        if (m_Converter != nullptr)
        {
            m_Converter->Finish(nullptr);
            delete m_Converter;
            m_Converter = nullptr;
        }
    }
    ReleaseIntegrationReference();
}

AssetBundleLoadFromCacheAsyncOperation::AssetBundleLoadFromCacheAsyncOperation(MemLabel label, const core::string& url)
    : AssetBundleLoadFromStreamAsyncOperation(label)
    , m_URL(url)
{
    m_DisplayName = url;
    m_ThreadedConversion = true;
}

// Must run before TryLoadFromCache or any data: without the folder name the cache is not searched
// and a download is kept only in memory.
void AssetBundleLoadFromCacheAsyncOperation::Setup(const core::string& bundleName, const Hash128& hash, uint32_t crc)
{
    m_BundleName = bundleName;
    m_Hash = hash;
    SetExpectedCRC(crc);
    m_CacheFolderName = ::GetCacheFolderName(m_URL, m_BundleName, m_Hash);
}

// Returns true with the archive open and the folder marked in use. On false the caller must look
// at the result: kResultNone means the data has to be supplied, anything else that the load has
// failed.
bool AssetBundleLoadFromCacheAsyncOperation::TryLoadFromCache()
{
    if (m_CacheFolderName.empty() || GetResult() != kResultNone)
        return false;
    CachingManager& caching = GetCachingManager();
    Cache* cache = nullptr;
    core::string folder;
    CacheFileList files;
    if (!caching.FindCachedBundle(m_URL, m_BundleName, m_Hash, cache, folder, files) || cache == nullptr)
    {
        if (!folder.empty())
            caching.DeleteCachedFolder(folder);
        return false;
    }
    const int64_t now = GetCachingTime();
    // Renews the entry's time both on disk and in the cache's own record, so the two agree.
    WriteCacheEntryInfo(folder, files, now);
    cache->UpdateEntryTime(folder, now);
    if (InitializeArchive(AppendPathName(folder, "__data"), 0) != 0)
    {
        // A copy that fails its CRC test fails the load (its result is
        // set); one that cannot be read is downloaded again.
        caching.DeleteCachedFolder(folder);
        return false;
    }
    // Marked only after the archive has opened, so a broken copy can be deleted above. The path
    // and the cached flag set below make the destructor give the mark back if no bundle takes the
    // folder.
    cache->MarkInUse(folder);
    m_Path = folder;
    m_Cached = true;
    return true;
}

AssetBundleLoadFromMemoryAsyncOperation::AssetBundleLoadFromMemoryAsyncOperation(MemLabel label)
    : AssetBundleLoadFromStreamAsyncOperation(label)
{
    m_DisplayName = "Memory";
    m_ThreadedConversion = true;
}

// Runs the whole load on the calling thread. Null bytes return null with kResultNone and no log; a
// size of 0 with a valid pointer goes through the converter like other data.
AssetBundle* LoadAssetBundleFromMemory(const void* bytes, size_t size, uint32_t crc, int32_t* result)
{
    if (result != nullptr)
        *result = AssetBundleLoadFromAsyncOperation::kResultNone;
    if (bytes == nullptr)
        return nullptr;
    AssetBundleLoadFromMemoryAsyncOperation* operation =
        NewSharedObject<AssetBundleLoadFromMemoryAsyncOperation>(kMemFile);
    if (operation == nullptr)
        return nullptr;
    operation->SetExpectedCRC(crc);
    if (operation->FeedData(bytes, size))
        operation->FinishData();
    // Called even after a failed feed, since this is where the error is logged and the
    // integration's reference dropped.
    operation->IntegrateNow();
    AssetBundle* bundle = ObjectCast<AssetBundle>(ResolveInstanceID(operation->GetBundleInstanceID()));
    // Read before the release below, which gives up the last reference held here.
    if (result != nullptr)
        *result = operation->GetResult();
    operation->Release();
    return bundle;
}

// Can be called in two steps: first without data, which either loads the cached copy or sets
// wantsData, then with the downloaded bytes. Both calls need the same URL, name and hash to reach
// the same cache entry.
AssetBundle* LoadCachedAssetBundle(const core::string& url, const core::string& bundleName, const Hash128& hash,
                                   uint32_t crc, const void* data, size_t size, bool* wantsData)
{
    if (wantsData != nullptr)
        *wantsData = false;
    AssetBundleLoadFromCacheAsyncOperation* operation =
        NewSharedObject<AssetBundleLoadFromCacheAsyncOperation>(kMemFile, url);
    if (operation == nullptr)
        return nullptr;
    operation->Setup(bundleName, hash, crc);
    // A cached copy that failed its CRC test has set a result, so no data is requested and the
    // failure goes on to be logged.
    if (!operation->TryLoadFromCache() &&
        operation->GetResult() == AssetBundleLoadFromAsyncOperation::kResultNone)
    {
        if (data == nullptr)
        {
            if (wantsData != nullptr)
                *wantsData = true;
            // Cancelling drops the integration's reference and the release drops the creator's.
            // Nothing is logged, as a missing copy is not an error.
            operation->Cancel();
            operation->Release();
            return nullptr;
        }
        // Null data means nothing was downloaded yet, while a size of 0 means an empty download
        // and fails the load.
        if (size == 0)
            operation->SetResult(AssetBundleLoadFromAsyncOperation::kResultNotAnAssetBundle);
        else if (operation->FeedData(data, size))
            operation->FinishData();
    }
    operation->IntegrateNow();
    AssetBundle* bundle = ObjectCast<AssetBundle>(ResolveInstanceID(operation->GetBundleInstanceID()));
    operation->Release();
    return bundle;
}
