/*
 * Sends archived event blocks to a server, one request at a time, and deletes each block when its
 * events are done with. DispatchNext finds a folder through ScanArchive, TakeBlock puts it in
 * flight and SendNext builds and posts a body. When the download ends, OnDownloadDone either sets
 * a wait, after which Update schedules RetryPost, or schedules OnPostSucceeded, which drops the
 * sent events and goes on with the block or the next folder. m_InFlight names the block being
 * sent, m_Idle tells that a new one may be taken, and m_Reporting marks a request that belongs to
 * no block.
 */
#include "Modules/DorodConnect/DataDispatcher.h"

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/SpookyHash.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <cstdlib>

namespace DorodEngine::CloudWebService
{
namespace
{
// Folders only: hidden and visible files are skipped.
constexpr uint32_t kFoldersOnly = kFilterSkipHiddenFiles | kFilterSkipVisibleFiles;

uint32_t SecondsSinceStartup()
{
    return static_cast<uint32_t>(GetTimeSinceStartup());
}

// Looks only at the first and last characters. Texts go into the body unparsed, so a cut-off line
// let through here would spoil the whole request.
bool IsValidEvent(const core::string& text)
{
    return !text.empty() && text[0] == '{' && text[text.size() - 1] == '}';
}

// The header is inserted raw and so must be JSON itself. Key "k" with header {"a":1} gives the
// line {"k":{"a":1}}, followed by one event a line.
void AppendFormat2Header(core::string& body, const DispatchConfig& config, const core::string& header)
{
    if (header.empty())
        return;
    body += "{\"";
    body += config.commonKey;
    body += "\":";
    body += header;
    body += "}\n";
}

// Leaves the array and the object open; the caller adds the events and then "]}".
void AppendFormat1Opening(core::string& body, const DispatchConfig& config, const core::string& header)
{
    body += "{";
    if (!header.empty())
    {
        body += "\"";
        body += config.headerKey;
        body += "\":";
        body += header;
        body += ",";
    }
    body += "\"";
    body += config.eventsKey;
    body += "\":[";
}
} // namespace

DataDispatcher::DataDispatcher(IRestClient* client) : m_Client(client)
{
    m_Receiver.SetListener(this);
}

DataDispatcher::~DataDispatcher()
{
    // Keeps a download that ends late from calling into a dispatcher that is being destroyed.
    m_Receiver.SetListener(nullptr);
}

bool DataDispatcher::Initialize(const core::string& archiveFolder, char* readBuffer, uint64_t bufferSize,
                                ICloudJobScheduler* scheduler)
{
    if (m_State.load() != kStateNotInitialized)
        return false;
    m_ArchiveFolder = archiveFolder;
    // Borrowed, not copied: the buffer must outlive the scans that load blocks through it.
    m_ReadBuffer = readBuffer;
    m_BufferSize = bufferSize;
    m_Scheduler.store(scheduler);
    m_InFlight.store(nullptr);
    m_OwnBlock.Reset();
    m_OwnBlock.Initialize(archiveFolder, nullptr, 0);
    m_OpenBlockName.clear();
    if (m_Client != nullptr)
        m_Client->SetDownloader(&m_Receiver);
    // Stored last, since the other entry points test the state before they use the fields set
    // above.
    m_State.store(kStateStopped);
    return true;
}

bool DataDispatcher::Shutdown()
{
    if (m_State.load() == kStateNotInitialized)
        return false;
    // Jobs already queued may still run; they find the state changed and post nothing.
    m_State.store(kStateNotInitialized);
    m_Scheduler.store(nullptr);
    return true;
}

bool DataDispatcher::Start(const DispatchConfig* configuration)
{
    const int32_t state = m_State.load();
    if (state == kStateNotInitialized)
        return false;
    if (state == kStateRunning)
        return true;
    if (configuration == nullptr)
        return false;
    // Only the pointer is kept, so the configuration must stay alive while the dispatcher uses it.
    // It is stored before the state, so that a running dispatcher has one.
    m_Config.store(configuration);
    m_State.store(kStateRunning);
    if (m_InFlight.load() == nullptr)
        Schedule(&DataDispatcher::DispatchNext);
    return true;
}

bool DataDispatcher::Stop()
{
    // The exchange changes running to stopped and nothing else, so it cannot revive a dispatcher
    // that was shut down. A request under way is not cancelled.
    int32_t expected = kStateRunning;
    return m_State.compare_exchange_strong(expected, kStateStopped);
}

void DataDispatcher::Flush()
{
    if (m_State.load() != kStateNotInitialized)
        Schedule(&DataDispatcher::DispatchNext);
}

void DataDispatcher::ResetRetry()
{
    m_RetryIndex.store(0);
    const DispatchConfig* config = m_Config.load();
    uint64_t pair = m_WaitPair.load();
    // The low half is the wait in seconds; 0 means none is pending and there is nothing to
    // shorten. A failed exchange reloads pair, so a wait cleared meanwhile ends the loop instead
    // of being set again.
    while (static_cast<uint32_t>(pair) != 0)
    {
        const uint32_t first =
            config != nullptr && !config->retryDelays.empty() ? config->retryDelays[0] : kDefaultRetryDelay;
        const uint64_t changed = (pair & 0xFFFFFFFF00000000ull) | first;
        if (m_WaitPair.compare_exchange_weak(pair, changed))
            break;
    }
}

void DataDispatcher::SetWait(uint32_t start, uint32_t wait)
{
    // Both values share one atomic so that a reader never pairs a new start with an old wait.
    // Start 100 with wait 30 is stored as 0x000000640000001E.
    m_WaitPair.store((static_cast<uint64_t>(start) << 32) | wait);
}

void DataDispatcher::Schedule(void (DataDispatcher::*job)())
{
    ICloudJobScheduler* scheduler = m_Scheduler.load();
    // Without a scheduler the job is dropped. The job captures this, so the dispatcher must
    // outlive the jobs it has queued.
    if (scheduler != nullptr)
        scheduler->ScheduleJob([this, job] { (this->*job)(); });
}

void DataDispatcher::Update()
{
    if (m_State.load() != kStateRunning)
        return;
    if (m_Client != nullptr && m_Client->NeedsPolling())
        m_Client->Poll();
    uint64_t pair = m_WaitPair.load();
    const uint32_t wait = static_cast<uint32_t>(pair);
    if (wait == 0)
        return;
    const uint32_t start = static_cast<uint32_t>(pair >> 32);
    // Start 100 with wait 30 is still waiting at 129 and due at 130. Taking the difference first
    // keeps the test right if the seconds counter wraps.
    if (static_cast<int32_t>(SecondsSinceStartup() - start) < static_cast<int32_t>(wait))
        return;
    // A wait set again meanwhile by the worker keeps its own turn.
    if (m_WaitPair.compare_exchange_strong(pair, pair & 0xFFFFFFFF00000000ull))
        Schedule(&DataDispatcher::RetryPost);
}

void DataDispatcher::OnBlockOpened(DataBlock* block)
{
    // ScanArchive ends when it meets this name, so a folder that is still being filled is not
    // loaded. The block must already have its name.
    m_OpenBlockName = block->GetName();
}

void DataDispatcher::OnBlockReady(DataBlock* block)
{
    m_OpenBlockName.clear();
    // When a request is under way the block is not taken here and is left to a later scan of the
    // archive.
    if (m_Idle.load() && !IsReportInFlight())
        TakeBlock(block);
}

bool DataDispatcher::IsReportInFlight()
{
    // The report's body is read in place by its request: no other request
    // may replace it before it ends.
    if (m_Reporting.load() && (m_Client == nullptr || m_Client->IsDone()))
        m_Reporting.store(false);
    return m_Reporting.load();
}

uint32_t DataDispatcher::BlockFormat(const DataBlock& block) const
{
    const DispatchConfig* config = m_Config.load();
    uint32_t format = config != nullptr ? config->format : 1;
    // The key's leading number overrides the configured format. A key without one gives 0, which
    // the senders treat like format 2, as they test only for 1.
    if (!block.GetGroupKey().empty())
        format = static_cast<uint32_t>(std::strtoul(block.GetGroupKey().c_str(), nullptr, 10));
    return format;
}

bool DataDispatcher::IsExpired(uint32_t created, uint32_t now) const
{
    const DispatchConfig* config = m_Config.load();
    const uint32_t expiry = config != nullptr ? config->archivedExpiry : 0;
    // Created at 1000 with expiry 600, a block is kept at 1599 and expired at 1600. A creation
    // time of 0 or in the future never expires, which also keeps the subtraction from wrapping;
    // expiry 0 turns the test off.
    return created != 0 && created <= now && expiry != 0 && now - created >= expiry;
}

void DataDispatcher::DispatchNext()
{
    if (IsReportInFlight())
        return; // its end runs the pass
    // TakeBlock may finish a block with nothing to send on the spot, leaving m_InFlight null; the
    // loop then moves on to the next folder.
    while (m_InFlight.load() == nullptr)
    {
        DataBlock* block = m_State.load() == kStateRunning ? ScanArchive() : nullptr;
        if (block == nullptr)
        {
            m_Idle.store(true);
            m_ContinuousRequests = 0;
            return;
        }
        TakeBlock(block);
    }
}

void DataDispatcher::DeleteArchivedFolder(const core::string& name)
{
    // The value counts failed deletions. DeleteFolder does not touch this map, so the iterator is
    // still valid afterwards.
    auto found = m_Undeletable.find(name);
    if (m_OwnBlock.DeleteFolder(name))
    {
        if (found != m_Undeletable.end())
            m_Undeletable.erase(found);
    }
    else if (found != m_Undeletable.end())
        ++found->second;
    else
        m_Undeletable[name] = 1;
}

// Loads into m_OwnBlock, so it may run only while no block is in flight. The first usable folder
// is returned and unusable ones met before it are deleted; the second listing gives what is left
// another try.
DataBlock* DataDispatcher::ScanArchive()
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return nullptr;
    const uint32_t now = GetDataBlockTime();
    for (int listing = 0; listing < 2; ++listing)
    {
        FileSystemEntryList entries(kMemDynamicArray);
        if (!fileSystem->Enumerate(m_ArchiveFolder.c_str(), entries, false, kFoldersOnly) || entries.empty())
            return nullptr;
        for (const FileSystemEntry& entry : entries)
        {
            if (!entry.m_IsDirectory)
                continue;
            const core::string name = GetLastPathNameComponent(core::string(entry.m_Path));
            if (name == m_OpenBlockName)
                return nullptr;
            // A folder that could not be deleted goes straight to another deletion: loading it
            // could send events that were already sent.
            if (m_Undeletable.find(name) == m_Undeletable.end())
            {
                uint64_t id = 0;
                // A name without an id leaves id at 0, which never expires; Load then refuses the
                // name and the folder is deleted below.
                DataBlock::ParseFolderId(name.c_str(), id);
                if (IsExpired(static_cast<uint32_t>(id / 100000u), now))
                    ++m_ExpiredDropped;
                else if (!m_OwnBlock.HasDeleteMarker(name) &&
                         m_OwnBlock.Load(name, m_ReadBuffer, static_cast<size_t>(m_BufferSize)))
                    return &m_OwnBlock;
            }
            DeleteArchivedFolder(name);
        }
    }
    return nullptr;
}

void DataDispatcher::TakeBlock(DataBlock* block)
{
    if (m_State.load() != kStateRunning)
        return;
    m_Idle.store(false);
    block->inUse = true;
    block->retained = true;
    // Set before the request goes out, because OnPostSucceeded finds its block here.
    m_InFlight.store(block);
    // Not 0 means a request was posted or is held back by the pause; either way the block stays in
    // flight.
    if (SendNext(block) != 0)
        return;
    // Nothing to send. A folder that cannot be deleted is remembered, so that
    // the scan passes it over instead of loading it again and again.
    const core::string name = block->GetName();
    if (!block->DeleteFolder(name) && !name.empty())
    {
        auto found = m_Undeletable.find(name);
        if (found != m_Undeletable.end())
            ++found->second;
        else
            m_Undeletable[name] = 1;
    }
    block->Reset();
    m_InFlight.store(nullptr);
    m_Idle.store(true);
}

uint64_t DataDispatcher::SendNext(DataBlock* block)
{
    const DispatchConfig* config = m_Config.load();
    if (config == nullptr || m_Client == nullptr)
        return 0;
    for (;;)
    {
        const dynamic_array<CloudServiceEventRecord*>& events = block->GetEvents();
        size_t n = events.size();
        // A limit of 0 means no limit. With a limit of 100, a block of 250 events goes out as 100,
        // 100 and 50.
        if (config->maxEventsPerRequest != 0 && config->maxEventsPerRequest < n)
            n = config->maxEventsPerRequest;
        if (n == 0)
            return 0;
        const uint32_t format = BlockFormat(*block);
        const core::string& header = block->GetHeader();
        m_Body.clear();
        uint64_t valid = 0;
        if (format == 1)
        {
            m_Client->SetUrl(config->format1Url);
            AppendFormat1Opening(m_Body, *config, header);
            for (size_t i = 0; i < n; ++i)
            {
                const core::string& text = events[i]->text;
                if (!IsValidEvent(text))
                    continue;
                if (valid != 0)
                    m_Body += ",";
                m_Body += text;
                ++valid;
            }
            m_Body += "]}";
        }
        else
        {
            m_Client->SetUrl(config->format2Url);
            AppendFormat2Header(m_Body, *config, header);
            for (size_t i = 0; i < n; ++i)
            {
                const core::string& text = events[i]->text;
                if (!IsValidEvent(text))
                    continue;
                m_Body += text;
                m_Body += "\n";
                ++valid;
            }
        }
        m_EventsInRequest = valid;
        // With n 100 and 3 invalid events this is 97 and 3. OnPostSucceeded removes their sum from
        // the front, so the invalid ones leave with the batch they stood in.
        m_InvalidEvents = n - valid;
        if (valid == 0)
        {
            // A batch with no valid event is dropped without a request, and the loop tries the
            // next one.
            block->RemoveFirstEvents(n);
            continue;
        }
        PrepareRequest();
        ++m_ContinuousRequests;
        // With a limit of 5, the sixth request in a row is prepared but not posted; RetryPost
        // sends it after the pause. The count restarts at 1 because that request is the first of
        // the new run.
        if (config->maxContinuousRequests != 0 && m_ContinuousRequests > config->maxContinuousRequests &&
            config->continuousPause != 0)
        {
            SetWait(SecondsSinceStartup(), config->continuousPause);
            m_ContinuousRequests = 1;
            return m_EventsInRequest;
        }
        PostRequest();
        return m_EventsInRequest;
    }
}

// Runs once for each body, whereas PostRequest runs for each attempt, so a retry repeats the same
// body, id and event count.
void DataDispatcher::PrepareRequest()
{
    m_Attempts = 0;
    m_Client->SetRequestHeader(core::string("Accept"), core::string("*/*"));
    m_Client->SetRequestHeader(core::string("Content-Type"), core::string("application/json"));
    m_Client->SetRequestHeader(core::string("event_count"), Format("%u", static_cast<uint32_t>(m_EventsInRequest)));
    // The request reads m_Body in place, so the string must not change until the request has
    // ended.
    m_Client->SetPostData(m_Body.c_str(), m_Body.size());
    uint64_t seed1 = 0;
    uint64_t seed2 = 0;
    // The id is a hash of the body, so equal bodies get equal ids.
    SpookyHash::Hash128(m_Body.c_str(), m_Body.size(), &seed1, &seed2);
    Hash128 hash;
    hash.hashData.u64[0] = seed1;
    hash.hashData.u64[1] = seed2;
    m_Client->SetRequestHeader(core::string("data_block_id"), Hash128ToString(hash));
    m_Client->SetRequestHeader(core::string("expired_session_dropped"), Format("%u", m_ExpiredDropped));
    // The count has been handed to this request; blocks that expire from now on are told with the
    // next one.
    m_ExpiredDropped = 0;
}

void DataDispatcher::PostRequest()
{
    ++m_Attempts;
    m_Client->SetRequestHeader(core::string("data_retry_count"), Format("%u", static_cast<uint32_t>(m_Attempts)));
    m_Client->SetRequestHeader(core::string("continuous_request"), Format("%u", m_ContinuousRequests));
    // Clears what the previous attempt left, so that an old error is not taken for this one's.
    m_Receiver.Reset();
    m_Client->Post();
}

void DataDispatcher::OnDownloadDone(RestDownloader* downloader)
{
    if (m_State.load() != kStateRunning)
        return;
    const uint32_t code = m_Client != nullptr ? m_Client->GetResponseCode() : 0;
    // An error with a code from 400 to 499 counts as finished: the events are dropped, not sent
    // again. Other errors, such as 500, set a wait and keep the block.
    if (downloader->HasError() && (code < 400 || code > 499))
    {
        const DispatchConfig* config = m_Config.load();
        if (config == nullptr)
            return;
        const dynamic_array<uint32_t>& delays = config->retryDelays;
        uint64_t index = m_RetryIndex.load();
        // The index moves on before it is used and stops at the last entry: delays of 10, 20 and
        // 60 give waits of 20, 60 and 60. A successful end puts it back to 0.
        if (index + 1 < delays.size())
            ++index;
        m_RetryIndex.store(index);
        const uint32_t wait = delays.empty() ? kDefaultRetryDelay : delays[static_cast<size_t>(index)];
        SetWait(SecondsSinceStartup(), wait);
        return;
    }
    // No wait may stay behind, or Update would schedule a RetryPost for a request that has ended.
    SetWait(0, 0);
    m_RetryIndex.store(0);
    Schedule(&DataDispatcher::OnPostSucceeded);
}

void DataDispatcher::OnPostSucceeded()
{
    m_Reporting.store(false);
    DataBlock* block = m_InFlight.load();
    if (block != nullptr)
    {
        // Done before the state test, so that a stop writes back only the events that were not
        // sent yet.
        block->RemoveFirstEvents(static_cast<size_t>(m_EventsInRequest + m_InvalidEvents));
        if (m_State.load() != kStateRunning)
        {
            StopWithBlock(block);
            return;
        }
        if (SendNext(block) != 0)
            return;
        // False means a failure report was posted instead; the end of that request resumes the
        // pass.
        if (!FinishBlock(block, true))
            return;
    }
    DispatchNext();
}

// Serves both failed requests and those held back by the pause. The body and headers are still
// those of PrepareRequest, so posting again is enough.
void DataDispatcher::RetryPost()
{
    DataBlock* block = m_InFlight.load();
    if (m_State.load() != kStateRunning)
        return;
    if (block == nullptr)
    {
        // A failed report is not repeated; the pass it held back goes on.
        if (m_Reporting.load())
        {
            m_Reporting.store(false);
            DispatchNext();
        }
        return;
    }
    if (!IsExpired(block->GetCreationTime(), GetDataBlockTime()))
    {
        PostRequest();
        return;
    }
    // The block grew too old while waiting, so it is given up with its unsent events and counted
    // for the next request.
    ++m_ExpiredDropped;
    if (FinishBlock(block, true))
        DispatchNext();
}

bool DataDispatcher::FinishBlock(DataBlock* block, bool report)
{
    if (!block->DeleteFolder(block->GetName()) && report)
    {
        // m_Undeletable lives in memory only; the marker keeps the folder from being loaded after
        // a restart. It has to be made before the report, which resets the block and with it the
        // name.
        block->CreateDeleteMarker(block->GetName());
        ReportDeleteFailure(block);
        return false;
    }
    block->Reset();
    m_InFlight.store(nullptr);
    m_Idle.store(true);
    return true;
}

void DataDispatcher::ReportDeleteFailure(DataBlock* block)
{
    const DispatchConfig* config = m_Config.load();
    // Read now, because the Reset further down clears the group key that decides the format.
    const uint32_t format = BlockFormat(*block);
    m_Undeletable[block->GetName()] = 1;
    if (config == nullptr)
    {
        block->Reset();
        m_InFlight.store(nullptr);
        m_Idle.store(true);
        return;
    }

    DataErrorEvent event;
    event.params.path = block->GetFolder();
    event.params.folder = block->GetName();
    const uint8_t* diagnostics = block->GetDeletionDiagnostics();
    const char* files[2] = {"e", "s"};
    for (int i = 0; i < 2; ++i)
    {
        // The order "e", "s" and the pairs of result and locked must match how DeleteFolder fills
        // the diagnostics.
        event.params.files[i].name = files[i];
        event.params.files[i].result = diagnostics[i * 2];
        event.params.files[i].locked = diagnostics[i * 2 + 1];
    }
    core::string text;
    CloudServiceEvent::ToJson(event, text, 0, nullptr);

    m_Body.clear();
    if (format == 1)
    {
        m_Client->SetUrl(config->format1Url);
        AppendFormat1Opening(m_Body, *config, block->GetHeader());
        m_Body += text;
        m_Body += "]}";
    }
    else
    {
        m_Client->SetUrl(config->format2Url);
        AppendFormat2Header(m_Body, *config, block->GetHeader());
        m_Body += text;
    }
    m_EventsInRequest = 1;
    m_InvalidEvents = 0;
    block->Reset();
    // With no block in flight, the end of the report leads OnPostSucceeded straight to
    // DispatchNext, with no events to remove.
    m_InFlight.store(nullptr);
    m_Idle.store(true);
    PrepareRequest();
    // Set before posting, so that other passes are held back from the moment the request uses
    // m_Body.
    m_Reporting.store(true);
    PostRequest();
}

void DataDispatcher::StopWithBlock(DataBlock* block)
{
    // Saves the rest for a later scan: if 100 of 250 events were sent, "e" is written again with
    // the other 150. With none left the folder is deleted instead.
    if (block->eventsDirty)
    {
        if (block->GetEvents().empty())
            block->DeleteFolder(block->GetName());
        else
            block->RewriteEvents();
    }
    // Only memory is released here; a folder that still holds events stays in the archive.
    block->Reset();
    m_InFlight.store(nullptr);
    m_Idle.store(true);
}
} // namespace DorodEngine::CloudWebService
