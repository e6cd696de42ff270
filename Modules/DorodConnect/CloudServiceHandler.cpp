/*
 * Runs one cloud service: it prepares the folders, connects producer, dispatcher and job
 * scheduler, forwards calls to them and works through a queue of downloads. Initialize has to come
 * before downloads, file access and Flush, which test m_Initialized and refuse otherwise. Update
 * then moves the first download, the producer's timer and the dispatcher forward. Shutdown undoes
 * this in a fixed order, so that no job or request still uses the read buffer or a downloader when
 * it is freed. The free functions at the end find a user id in the files of older folder layouts.
 */
#include "Modules/DorodConnect/CloudServiceHandler.h"

#include "Modules/DorodConnect/CloudWebServicesManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/DataPaths.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntryData.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>
#include <new>

namespace DorodEngine::CloudWebService
{
namespace
{
// The player settings from the game-manager table (null before they load).
PlayerSettings* FindPlayerSettings()
{
    return static_cast<PlayerSettings*>(GetManagerFromContext(kPlayerSettingsManager));
}

// Builds a T in memory taken under the cloud service label; when the allocation fails the
// constructor does not run and the result is null. Objects made here go back through CloudDelete,
// not through plain delete.
template<class T, class... Args>
T* CloudNew(Args&&... args)
{
    void* memory = MemoryAllocate(sizeof(T), 16, kMemCloudService, kAllocateOptionNone, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

// The counterpart of CloudNew: placement new needs the explicit destructor call, and the memory is
// returned under the label it was taken from. Null is ignored.
template<class T>
void CloudDelete(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    MemoryFree(object, kMemCloudService);
}

// The whole file as text; false when it cannot be opened. An empty file
// gives an empty text.
bool ReadWholeFile(const core::string& path, core::string& text)
{
    const core::string absolute = ToAbsolutePath(path);
    FileEntryData entry;
    if (!entry.SetPath(absolute.c_str()))
        return false;
    FileAccessor file;
    if (!file.Open(entry, kFilePermissionRead))
        return false;
    const uint64_t size = file.Size();
    // Cleared only once the file is open, so a path that cannot be opened leaves the caller's text
    // as it was.
    text.clear();
    if (size == 0)
        return true;
    text.resize(static_cast<size_t>(size));
    uint64_t read = 0;
    // A read that delivers fewer bytes than the size counts as a failure, and the text is emptied
    // so that no partial content gets out.
    const bool ok = file.Read(size, &text[0], read) && read == size;
    file.Close();
    if (!ok)
        text.clear();
    return ok;
}
} // namespace

// BuildFolders uses this text as the last level of the service folder, so changing one would leave
// files already stored under the old name unfound.
const char* GetCloudServiceKindName(int32_t kind)
{
    switch (kind)
    {
        case kCloudServiceUnknownType:
            return "UnknownType";
        case kCloudServiceAnalytics:
            return "Analytics";
        case kCloudServiceEditor:
            return "Editor";
        default:
            return "";
    }
}

// The result becomes one level of a path that BuildFolders may delete, so separators and ".." are
// refused: "a/../.." would lead out of the Dorod folder. The search for ".." is a plain substring
// test, which also refuses "v1..2".
core::string MakeSafeServiceId(const core::string& id)
{
    const bool safe = !id.empty() && id.find('/') == core::string::npos && id.find('\\') == core::string::npos &&
                      id.find("..") == core::string::npos;
    if (safe)
        return id;
    PlayerSettings* settings = FindPlayerSettings();
    // Without player settings the text of a default-constructed GUID is used, so the replacement
    // is the same on the next run and its files are found again.
    const core::string replacement =
        core::string("local.") + (settings != nullptr ? GUIDToString(settings->productGUID) : GUIDToString(GUID()));
    LogString(Format("The cloud service id '%s' cannot name a folder; using '%s' instead", id.c_str(),
                     replacement.c_str())
                  .c_str(),
              __FILE__, __LINE__, kLogModeError);
    return replacement;
}

// Placement new in labelled memory; Release destroys the object and frees it under the same label,
// so a handler must not be deleted directly.
CloudServiceHandler* CloudServiceHandler::Create(CloudWebServicesManager* manager, int32_t kind)
{
    void* memory =
        MemoryAllocate(sizeof(CloudServiceHandler), 16, kMemCloudService, kAllocateOptionNone, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) CloudServiceHandler(manager, kind) : nullptr;
}

// m_RestClient is declared after m_Dispatcher and so is constructed later: the dispatcher's
// constructor may keep the address it gets here but must not use the client yet.
CloudServiceHandler::CloudServiceHandler(CloudWebServicesManager* manager, int32_t kind)
    : m_Kind(kind)
    , m_KindName(GetCloudServiceKindName(kind))
    , m_Dispatcher(&m_RestClient)
    , m_Downloads(kMemCloudService)
    , m_Manager(manager)
{
}

// After Release the Shutdown here finds nothing to do and answers false. RemoveHandler takes the
// kind out of the manager's map, unless DetachFromManager has cleared the pointer.
CloudServiceHandler::~CloudServiceHandler()
{
    Shutdown();
    if (m_Manager != nullptr)
        m_Manager->RemoveHandler(m_Kind);
}

// fetch_sub gives the count before the subtraction, so 1 means this was the last reference; with 2
// the call just returns. The acquire-release order makes what other threads wrote before their own
// Release visible to the one that destroys the handler.
void CloudServiceHandler::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    Shutdown();
    this->~CloudServiceHandler();
    MemoryFree(this, kMemCloudService);
}

// Leaves the update list while the pointer is still set, then clears it, so a later Shutdown and
// the destructor no longer touch the manager.
void CloudServiceHandler::DetachFromManager()
{
    if (m_Manager != nullptr)
        m_Manager->RemoveFromUpdateList(this);
    m_Manager = nullptr;
}

// Answers false when already initialized and changes nothing then. The scheduler is started before
// the producer and the dispatcher receive it.
bool CloudServiceHandler::Initialize(const core::string& id, uint32_t folderFlags)
{
    if (m_Initialized.load())
        return false;
    m_Id = MakeSafeServiceId(id);
    BuildFolders(folderFlags);
    m_Scheduler.Start();
    m_ReadBuffer = static_cast<char*>(
        MemoryAllocate(kReadBufferSize, 16, kMemCloudService, kAllocateOptionNone, __FILE__, __LINE__));
    m_Producer.Initialize(m_ArchiveFolder, &m_Scheduler);
    // If the buffer could not be allocated, the dispatcher gets a null pointer with size 0 rather
    // than a size it cannot use.
    m_Dispatcher.Initialize(m_ArchiveFolder, m_ReadBuffer, m_ReadBuffer != nullptr ? kReadBufferSize : 0,
                            &m_Scheduler);
    // From here the dispatcher hears from the producer about its blocks.
    m_Producer.SetListener(&m_Dispatcher);
    if (m_Manager != nullptr)
        m_Manager->AddToUpdateList(this);
    // Set last, so the calls that test the flag are refused until everything above is in place.
    m_Initialized.store(true);
    return true;
}

// With root "/data", id "project" and kind Analytics the service folder is
// "/data/Dorod/project/Analytics", with the archive one level below. The cache folder stands in
// when there is no persistent path. Deleting comes before creating, so the archive folder is made
// anew whichever flags are set, and creating it recursively restores the service folder too.
void CloudServiceHandler::BuildFolders(uint32_t flags)
{
    core::string root = GetPersistentDataPath();
    if (root.empty())
        root = GetTemporaryCachePath();
    m_ServiceFolder = Format("%s%c%s%c%s%c%s", root.c_str(), '/', "Dorod", '/', m_Id.c_str(), '/', m_KindName.c_str());
    if ((flags & kCloudServiceDeleteServiceFolder) != 0)
        DeleteFileOrDirectory(m_ServiceFolder);
    m_ArchiveFolder = AppendPathName(m_ServiceFolder, core::string("ArchivedEvents"));
    if ((flags & kCloudServiceDeleteArchive) != 0)
        DeleteFileOrDirectory(m_ArchiveFolder);
    if (!IsDirectoryCreated(m_ArchiveFolder))
        CreateDirectoryRecursive(m_ArchiveFolder);
}

bool CloudServiceHandler::Shutdown()
{
    if (!m_Initialized.load())
        return false;
    // Cleared before the scheduler stops: a read job still queued tests this flag and returns
    // without calling the listener.
    m_Initialized.store(false);
    if (m_Manager != nullptr)
        m_Manager->RemoveFromUpdateList(this);
    m_Producer.Shutdown();
    m_Dispatcher.Shutdown();
    // The jobs still queued run first; none may outlive the buffer.
    m_Scheduler.Stop();
    MemoryFree(m_ReadBuffer, kMemCloudService);
    m_ReadBuffer = nullptr;
    // Abort detaches each download's handler (waiting for a call in
    // progress) before the downloader it forwards to is destroyed.
    for (WebFileDownloader* downloader : m_Downloads)
    {
        downloader->client.Abort();
        DestroyDownloader(downloader);
    }
    m_Downloads.clear();
    return true;
}

bool CloudServiceHandler::StartEventHandler(const core::string& sessionHeader, int32_t maxEventsPerBlock,
                                            int32_t blockTimeoutSeconds)
{
    return m_Producer.Start(sessionHeader, maxEventsPerBlock, blockTimeoutSeconds);
}

bool CloudServiceHandler::PauseEventHandler(bool flush)
{
    return m_Producer.Pause(flush);
}

bool CloudServiceHandler::StopEventHandler()
{
    return m_Producer.Stop();
}

bool CloudServiceHandler::QueueEvent(CloudServiceEventRecord* record)
{
    return m_Producer.QueueEvent(record);
}

// The dispatcher is started with a pointer to m_DispatchConfig, so the caller's config need not
// outlive the call. While it is running, the config and headers passed in are ignored and Start
// gets the unchanged copy.
bool CloudServiceHandler::StartEventDispatcher(const DispatchConfig& config, const WebRequestRestHeaderMap& headers)
{
    // A running dispatcher reads the copy and the client on the cloud job
    // thread: they change only while it is not running.
    if (m_Dispatcher.GetState() != DataDispatcher::kStateRunning)
    {
        m_DispatchConfig.format = config.format;
        m_DispatchConfig.maxEventsPerRequest = config.maxEventsPerRequest;
        m_DispatchConfig.archivedExpiry = config.archivedExpiry;
        m_DispatchConfig.maxContinuousRequests = config.maxContinuousRequests;
        m_DispatchConfig.continuousPause = config.continuousPause;
        m_DispatchConfig.headerKey = config.headerKey;
        m_DispatchConfig.commonKey = config.commonKey;
        m_DispatchConfig.eventsKey = config.eventsKey;
        m_DispatchConfig.format1Url = config.format1Url;
        m_DispatchConfig.format2Url = config.format2Url;
        m_DispatchConfig.retryDelays.assign(config.retryDelays.begin(), config.retryDelays.end());
        for (size_t i = 0; i < headers.Size(); ++i)
            m_RestClient.SetRequestHeader(headers[i].name, headers[i].value);
    }
    return m_Dispatcher.Start(&m_DispatchConfig);
}

bool CloudServiceHandler::StopEventDispatcher()
{
    return m_Dispatcher.Stop();
}

void CloudServiceHandler::ResetDispatchRetry()
{
    m_Dispatcher.ResetRetry();
}

// The dispatcher is flushed at once, but the open block is closed by a job on the cloud job
// thread, in turn with the other jobs. True means that this job was queued, not that events were
// sent. The answer can be false although the dispatcher was flushed.
bool CloudServiceHandler::Flush()
{
    if (!m_Initialized.load())
        return false;
    if (m_Dispatcher.GetState() != DataDispatcher::kStateNotInitialized)
        m_Dispatcher.Flush();
    if (m_Producer.GetState() == DataProducer::kStateNotInitialized)
        return false;
    return m_Scheduler.ScheduleJob([this] { m_Producer.FlushOpenBlock(); });
}

// The target file is opened on queuing, so a name that cannot be opened is refused here and not
// when its turn comes. Only a download that finds the queue empty starts at once; PollDownloads
// starts the others.
bool CloudServiceHandler::DownloadFile(const core::string& name, const core::string& url,
                                       const WebRequestRestHeaderMap& headers, const core::string& body)
{
    if (!m_Initialized.load())
        return false;
    WebFileDownloader* downloader = CloudNew<WebFileDownloader>();
    if (downloader == nullptr)
        return false;
    downloader->client.SetUrl(url);
    downloader->client.SetDownloader(downloader);
    downloader->name = name;
    if (!downloader->RestFileDownloader::Open(AppendPathName(m_ServiceFolder, name)))
    {
        DestroyDownloader(downloader);
        return false;
    }
    for (size_t i = 0; i < headers.Size(); ++i)
        downloader->client.SetRequestHeader(headers[i].name, headers[i].value);
    // Kept with the downloader because the request may start many frames later, when the caller's
    // text is gone.
    downloader->body = body;
    m_Downloads.push_back(downloader);
    if (m_Downloads.size() == 1)
        StartDownload(downloader);
    return true;
}

// An empty body means GET, anything else POST. The posted text belongs to the downloader, which is
// destroyed only after its request has ended or been aborted.
void CloudServiceHandler::StartDownload(WebFileDownloader* downloader)
{
    if (downloader->body.empty())
    {
        downloader->client.Get();
        return;
    }
    downloader->client.SetPostData(downloader->body.c_str(), downloader->body.size());
    downloader->client.Post();
}

void CloudServiceHandler::PollDownloads()
{
    if (m_Downloads.empty())
        return;
    WebFileDownloader* downloader = m_Downloads[0];
    if (downloader->client.NeedsPolling())
        downloader->client.Poll();
    // The body may be complete a moment before its request ends; the
    // response headers (the ETag) are there only once it has.
    if (!downloader->IsDone() || (downloader->client.GetRequest() != nullptr && !downloader->client.IsDone()))
        return;
    CheckETag(downloader);
    // Loaded once, so the null test and the call use the same pointer even if SetListener runs in
    // between.
    if (ICloudServiceHandlerListener* listener = m_Listener.load())
        listener->OnFileDownloaded(downloader->name, downloader->etag, downloader->modified,
                                   downloader->client.GetResponseCode());
    // The listener may have shut the handler down, which empties the queue.
    if (m_Downloads.empty() || m_Downloads[0] != downloader)
        return;
    // Removed only after the listener's call: a download queued from inside that call still finds
    // this one in front, so DownloadFile does not start it and the line below does.
    m_Downloads.erase(m_Downloads.begin());
    DestroyDownloader(downloader);
    if (!m_Downloads.empty())
        StartDownload(m_Downloads[0]);
}

// The file counts as unchanged only when the ETag received equals the If-None-Match sent, quotes
// included. Sent "v1" and received "v1" gives false; sent "v0", or nothing, gives true. Without an
// ETag in the response modified is true as well.
void CloudServiceHandler::CheckETag(WebFileDownloader* downloader)
{
    downloader->modified = true;
    const core::string* etag = downloader->client.GetResponseHeader("ETag");
    if (etag == nullptr)
        return;
    downloader->etag = *etag;
    const core::string* previous = downloader->client.GetRequestHeader("If-None-Match");
    if (previous != nullptr)
        downloader->modified = *previous != downloader->etag;
}

void CloudServiceHandler::DestroyDownloader(WebFileDownloader* downloader)
{
    CloudDelete(downloader);
}

// Goes through the same file writer as the downloads and judges success by the bytes written. An
// empty text still opens the file and succeeds, since 0 bytes were asked for and written.
bool CloudServiceHandler::SaveFile(const core::string& name, const void* bytes, size_t length)
{
    if (!m_Initialized.load())
        return false;
    RestFileDownloader file;
    if (!file.Open(AppendPathName(m_ServiceFolder, name)))
        return false;
    file.OnData(bytes, length);
    return file.GetBytesWritten() == length;
}

// Unlike ReadWholeFile, an empty file answers false. The text stays untouched when the file is
// missing or empty, but a failed read may leave it resized with partial content, so it counts only
// when the answer is true.
bool CloudServiceHandler::ReadFile(const core::string& name, core::string& text)
{
    if (!m_Initialized.load())
        return false;
    const core::string absolute = ToAbsolutePath(AppendPathName(m_ServiceFolder, name));
    FileEntryData entry;
    if (!entry.SetPath(absolute.c_str()))
        return false;
    FileAccessor file;
    if (!file.Open(entry, kFilePermissionRead))
        return false;
    const uint64_t size = file.Size();
    bool ok = false;
    if (size != 0)
    {
        text.resize(static_cast<size_t>(size));
        uint64_t read = 0;
        ok = file.Read(size, &text[0], read) && read == size;
    }
    file.Close();
    return ok;
}

// True means that the read was queued; its outcome reaches the listener only. The name is copied
// into the job because the caller's reference may be gone when it runs, and the flag is tested
// again there because Shutdown may have come in between.
bool CloudServiceHandler::ReadFileAsync(const core::string& name)
{
    if (!m_Initialized.load())
        return false;
    const core::string fileName = name;
    return m_Scheduler.ScheduleJob([this, fileName] {
        if (!m_Initialized.load())
            return;
        core::string text;
        const bool result = ReadFile(fileName, text);
        if (ICloudServiceHandlerListener* listener = m_Listener.load())
            listener->OnFileRead(fileName, text, result);
    });
}

// A handler not initialized and the Editor kind ask to be dropped, so neither gets its downloads
// polled here.
bool CloudServiceHandler::Update()
{
    if (!m_Initialized.load() || m_Kind == kCloudServiceEditor)
        return true;
    PollDownloads();
    m_Producer.UpdateTimer();
    m_Dispatcher.Update();
    return false;
}

// A plain byte search, not a JSON parse: the key must appear without spaces, and only its first
// occurrence counts. In "userid":"abc" the key takes 10 bytes, so start is 10, the closing quote
// is found at 13 and the id is the 3 bytes between.
core::string FindLegacyCloudUserId(const char* values, size_t length)
{
    static const char kKey[] = "\"userid\":\"";
    const size_t keyLength = sizeof(kKey) - 1;
    if (values == nullptr || length < keyLength)
        return core::string();
    for (size_t i = 0; i + keyLength <= length; ++i)
    {
        if (std::memcmp(values + i, kKey, keyLength) != 0)
            continue;
        const size_t start = i + keyLength;
        // When the key ends the text, start equals length and memchr looks at 0 bytes, which gives
        // the empty answer.
        const void* quote = std::memchr(values + start, '"', length - start);
        if (quote == nullptr)
            return core::string();
        core::string id;
        id.assign(values + start, static_cast<size_t>(static_cast<const char*>(quote) - (values + start)));
        return id;
    }
    return core::string();
}

// The first layout whose file can be read decides, even if that file is empty or holds no id; the
// second is tried only when the first cannot be read. The project id passes the same check as in
// Initialize, so both arrive at the same folder name.
core::string ReadLegacyCloudUserId(const core::string& persistentFolder, const core::string& projectId)
{
    const core::string id = MakeSafeServiceId(projectId);
    core::string text;
    const char* layouts[2] = {"%s/Dorod/%s/Analytics", "%s/Dorod/%s/Cloud/Analytics"};
    for (const char* layout : layouts)
    {
        const core::string folder = Format(layout, persistentFolder.c_str(), id.c_str());
        if (ReadWholeFile(AppendPathName(folder, core::string("values")), text))
            return FindLegacyCloudUserId(text.c_str(), text.size());
    }
    return core::string();
}

core::string ReadLegacyCloudUserId()
{
    // Older versions kept the id only under a cloud project's folder.
    PlayerSettings* settings = FindPlayerSettings();
    if (settings == nullptr || settings->cloudProjectId.empty())
        return core::string();
    return ReadLegacyCloudUserId(GetPersistentDataPath(), settings->cloudProjectId);
}
} // namespace DorodEngine::CloudWebService
