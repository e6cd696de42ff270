/*
 * Keeps a batch of event records in memory and mirrors it in a folder of small files, so that it
 * can be saved, read back, trimmed and deleted. Initialize comes first, since the paths are built
 * from the parent folder it sets. The first AppendEvent, or else Save, assigns the id; Save then
 * fixes the folder name, which RewriteEvents relies on. Load replaces the contents with those of a
 * named folder. The block owns one reference on each listed record, and the dirty flags tell what
 * memory holds that the disk does not.
 */
#include "Modules/DorodConnect/DataBlock.h"

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntryData.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/XXHash.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace DorodEngine::CloudWebService
{
namespace
{
// Wraps from 65535 to 0. It stays below the 100000 used as multiplier in AssignId, so it cannot
// spill into the seconds part of an id.
std::atomic<uint16_t> s_BlockSequence{0};
std::atomic<DataBlockClock> s_BlockClock{nullptr};

// Flags 2 and 8: excluded from device backup.
constexpr uint32_t kBlockNoBackupFlags = kFileFlagCarried | kFileFlagDontBackup;

// Creates path when missing, flags it no-backup and writes size bytes from
// its start, leaving exactly those bytes in it.
bool WriteBlockFile(const core::string& path, const void* data, uint64_t size)
{
    if (!EnsureFileExists(path))
        return false;
    SetFileFlagsAtPath(path, kBlockNoBackupFlags, kBlockNoBackupFlags);
    const core::string absolute = ToAbsolutePath(path);
    FileEntryData entry;
    if (!entry.SetPath(absolute.c_str()))
        return false;
    FileAccessor file;
    if (!file.Open(entry, kFilePermissionReadWrite))
        return false;
    uint64_t written = 0;
    // With size 0 nothing is written and written stays 0, so the Truncate below empties the file.
    bool ok = size == 0 || (file.Write(size, data, written) && written == size);
    // Truncate stands left of the && so that it runs after a failed write too. It cuts off the
    // tail of a longer earlier content, which would otherwise be read back as events.
    ok = file.Truncate(written) && ok;
    // Close is called first for the same reason: the file gets closed whatever ok says.
    return file.Close() && ok;
}

// The whole file, or false when it is missing or cannot be read.
bool ReadBlockFile(const core::string& path, core::string& out)
{
    out.clear();
    if (!FileExists(path))
        return false;
    return ReadFileToString(out, path);
}

// Load tells these apart: absent events are acceptable when the header can be read, while a failed
// read rejects the folder.
enum BlockEventsRead
{
    kBlockEventsRead,
    kBlockEventsAbsent, // no buffer, missing, unopenable or empty
    kBlockEventsFailed  // a read failed after the first piece
};
} // namespace

void SetDataBlockClock(DataBlockClock clock)
{
    s_BlockClock.store(clock);
}

uint32_t GetDataBlockTime()
{
    // Read once into a local, so a clock replaced between the test and the call cannot turn into a
    // null call.
    DataBlockClock clock = s_BlockClock.load();
    return clock != nullptr ? clock() : static_cast<uint32_t>(time(nullptr));
}

void DataBlock::Initialize(const core::string& folder, DataProducer* owner, uint16_t index)
{
    m_Folder = folder;
    m_Owner = owner;
    m_Index = index;
}

void DataBlock::AssignId()
{
    m_CreationTime = GetDataBlockTime();
    m_Sequence = s_BlockSequence.fetch_add(1, std::memory_order_relaxed);
    // Widened before multiplying, as 32 bits would overflow. Time 1000 with sequence 42 gives
    // 100000042; Load splits it again by division and remainder.
    m_Id = static_cast<uint64_t>(m_CreationTime) * 100000u + m_Sequence;
}

core::string DataBlock::MakeFolderName(uint64_t id, const core::string& header)
{
    const uint32_t hash = ComputeXXHash32(header.c_str(), header.size(), kFolderHashSeed);
    // Id 100000042 with hash 0x2a gives "100000042.0000002a". ParseFolderId reads back only the
    // part before the dot.
    return Format("%llu.%08x", static_cast<unsigned long long>(id), hash);
}

bool DataBlock::ParseFolderId(const char* name, uint64_t& id)
{
    id = 0;
    if (name == nullptr || name[0] < '0' || name[0] > '9')
        return false;
    uint64_t value = 0;
    size_t i = 0;
    for (; name[i] >= '0' && name[i] <= '9'; ++i)
    {
        const uint64_t digit = static_cast<uint64_t>(name[i] - '0');
        // Checked before multiplying, so value never wraps. 1844674407370955161 may still take a
        // 5, which gives UINT64_MAX, but not a 6.
        if (value > (UINT64_MAX - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    // "12.ab" and "12" both give 12; "12x" is refused and leaves id at 0.
    if (name[i] != '\0' && name[i] != '.')
        return false;
    id = value;
    return true;
}

void DataBlock::AppendEvent(CloudServiceEventRecord* record)
{
    // This reference belongs to the list and is given back by RemoveFirstEvents, Load or Reset.
    record->Retain();
    m_Events.push_back(record);
    if (m_Id == 0)
        AssignId();
    eventsDirty = true;
}

bool DataBlock::WriteEvents(const core::string& blockFolder)
{
    core::string text;
    for (CloudServiceEventRecord* record : m_Events)
    {
        // Flags 3 put "(3)" in front of the text; AddLoadedLine takes it off again. The line feed
        // ends the record, so a text must not contain one.
        if (record->flags != 0)
            text += Format("(%u)", record->flags);
        text += record->text;
        text += "\n";
    }
    const bool written = WriteBlockFile(AppendPathName(blockFolder, core::string("e")), text.c_str(), text.size());
    // An empty list still rewrites "e" as an empty file but answers false. Save allows for that
    // with its own test for an empty list.
    return written && !m_Events.empty();
}

bool DataBlock::Save()
{
    // The name is made once and kept by later saves, even if the header changes. The header
    // therefore has to be set before the first Save for the hash in the name to match it.
    if (m_Name.empty())
    {
        if (m_Id == 0)
            AssignId();
        m_Name = MakeFolderName(m_Id, m_Header);
    }
    const core::string blockFolder = AppendPathName(m_Folder, m_Name);
    if (!EnsureDirectory(blockFolder, false))
        return false;
    bool headerWritten = true;
    // The group key has no flag of its own: it is written only along with a changed header.
    if (headerDirty)
    {
        headerWritten = WriteBlockFile(AppendPathName(blockFolder, core::string("s")), m_Header.c_str(), m_Header.size());
        if (!m_GroupKey.empty())
            WriteBlockFile(AppendPathName(blockFolder, core::string("g")), m_GroupKey.c_str(), m_GroupKey.size());
    }
    // An empty list has nothing to lose; otherwise "e" must be on disk.
    const bool eventsWritten = WriteEvents(blockFolder) || m_Events.empty();
    // Both flags stay set on failure, so the next Save writes everything again.
    if (!headerWritten || !eventsWritten)
        return false;
    eventsDirty = false;
    headerDirty = false;
    return true;
}

bool DataBlock::RewriteEvents()
{
    if (!eventsDirty)
        return true;
    if (!WriteEvents(AppendPathName(m_Folder, m_Name)))
        return false;
    eventsDirty = false;
    return true;
}

namespace
{
void AddLoadedLine(dynamic_array<CloudServiceEventRecord*>& events, const core::string& line)
{
    if (line.empty())
        return;
    CloudServiceEventRecord* record = CloudServiceEventRecord::Create();
    if (record == nullptr)
        return;
    // "(flags)" as the writer puts it: decimal digits that fit 32 bits.
    uint64_t flags = 0;
    // The loop stops once flags exceeds 32 bits, so the 64-bit sum cannot overflow. "(12){...}"
    // yields flags 12 and the text "{...}"; a line with no digits after the bracket, or with too
    // large a number, is kept whole as text.
    size_t digits = 0;
    if (line[0] == '(')
        for (size_t i = 1; i < line.size() && line[i] >= '0' && line[i] <= '9' && flags <= UINT32_MAX; ++i, ++digits)
            flags = flags * 10 + static_cast<uint64_t>(line[i] - '0');
    const size_t close = line.find(')');
    if (digits != 0 && flags <= UINT32_MAX && close != core::string::npos)
    {
        record->flags = static_cast<uint32_t>(flags);
        record->text.assign(line.c_str() + close + 1, line.size() - close - 1);
    }
    else
        record->text = line;
    // There is no Retain here, unlike in AppendEvent: the record was created for this list, which
    // releases it once.
    events.push_back(record);
}

BlockEventsRead ReadEvents(const core::string& path, char* buffer, size_t bufferSize,
                           dynamic_array<CloudServiceEventRecord*>& events)
{
    if (buffer == nullptr || bufferSize == 0 || !FileExists(path))
        return kBlockEventsAbsent;
    const core::string absolute = ToAbsolutePath(path);
    FileEntryData entry;
    if (!entry.SetPath(absolute.c_str()))
        return kBlockEventsAbsent;
    FileAccessor file;
    if (!file.Open(entry, kFilePermissionRead))
        return kBlockEventsAbsent;
    // Read up to the size the file had when opened: a file that grows
    // meanwhile cannot keep the loop going.
    const uint64_t size = file.Size();
    if (size == 0)
        return kBlockEventsAbsent;
    // Holds the start of a line cut by the end of the buffer. With a 4-byte buffer, "abcdef\n"
    // arrives as "abcd" and "ef\n" and is joined here before it becomes a record.
    core::string carried;
    uint64_t total = 0;
    while (total < size)
    {
        uint64_t got = 0;
        const uint64_t wanted = size - total < bufferSize ? size - total : bufferSize;
        file.Read(wanted, buffer, got);
        // Nothing read at all counts as absent, so the header can still save the folder. After a
        // later failure, the records already added stay in the list until the next Load or Reset
        // releases them.
        if (got == 0 || got > wanted)
            return total == 0 ? kBlockEventsAbsent : kBlockEventsFailed;
        total += got;
        size_t start = 0;
        for (size_t i = 0; i < got; ++i)
        {
            if (buffer[i] != '\n')
                continue;
            carried.append(buffer + start, i - start);
            AddLoadedLine(events, carried);
            carried.clear();
            start = i + 1;
        }
        carried.append(buffer + start, static_cast<size_t>(got) - start);
    }
    // The text after the last line feed is an unfinished line: dropped.
    return kBlockEventsRead;
}
} // namespace

bool DataBlock::Load(const core::string& name, char* buffer, size_t bufferSize)
{
    uint64_t id = 0;
    if (!ParseFolderId(name.c_str(), id))
    {
        LogString(Format("Skipping the analytics block folder '%s': its name holds no block id", name.c_str()).c_str(),
                  __FILE__, __LINE__, kLogModeError);
        return false;
    }
    m_Id = id;
    m_CreationTime = static_cast<uint32_t>(id / 100000u);
    m_Sequence = static_cast<uint16_t>(id % 100000u);
    m_Name = name;
    // The same block object is loaded again and again, so the records of the previous folder are
    // released first.
    for (CloudServiceEventRecord* record : m_Events)
        record->Release();
    m_Events.clear();
    const core::string blockFolder = AppendPathName(m_Folder, name);
    const BlockEventsRead events = ReadEvents(AppendPathName(blockFolder, core::string("e")), buffer, bufferSize, m_Events);
    if (events == kBlockEventsFailed)
    {
        LogString(Format("Cannot read the events of the analytics block folder '%s'", name.c_str()).c_str(), __FILE__,
                  __LINE__, kLogModeError);
        return false;
    }
    const bool headerRead = ReadBlockFile(AppendPathName(blockFolder, core::string("s")), m_Header);
    ReadBlockFile(AppendPathName(blockFolder, core::string("g")), m_GroupKey);
    // Either file is enough: events without a header load with an empty header, and a header alone
    // loads with no events.
    if (events != kBlockEventsRead && !headerRead)
        return false;
    eventsDirty = false;
    headerDirty = false;
    return true;
}

void DataBlock::RemoveFirstEvents(size_t count)
{
    if (m_Events.empty())
        return;
    // A count beyond the list is cut down: 8 asked of 5 removes 5. Only memory changes; "e" keeps
    // the old lines until RewriteEvents or Save.
    const size_t n = count < m_Events.size() ? count : m_Events.size();
    for (size_t i = 0; i < n; ++i)
        m_Events[i]->Release();
    m_Events.erase(m_Events.begin(), m_Events.begin() + n);
    eventsDirty = true;
}

bool DataBlock::DeleteFolder(const core::string& name)
{
    const core::string path = AppendPathName(m_Folder, name);
    std::memset(m_Diagnostics, 0, sizeof(m_Diagnostics));
    // Success is judged by the folder being gone, not by the delete call's answer, so a folder
    // that never existed counts as deleted.
    auto attempt = [&path] {
        DeleteFileOrDirectory(path);
        return !IsDirectoryCreated(path);
    };
    if (attempt() || attempt())
        return true;
    if (IsDirectoryCreated(path))
    {
        const char* files[2] = {"e", "s"};
        for (int i = 0; i < 2; ++i)
        {
            const core::string file = AppendPathName(path, core::string(files[i]));
            // Two bytes a file, deleted then locked: bytes 0 and 1 for "e", 2 and 3 for "s". They
            // stay 0 when one of the first two attempts succeeds.
            uint8_t& deleted = m_Diagnostics[i * 2];
            uint8_t& locked = m_Diagnostics[i * 2 + 1];
            locked = 0;
            if (!FileExists(file) || (DeleteFileOrDirectory(file) && !FileExists(file)))
            {
                deleted = 1;
                continue;
            }
            locked = IsFileLocked(file) ? 1 : 0;
            FileEntryData entry;
            const core::string absolute = ToAbsolutePath(file);
            if (entry.SetPath(absolute.c_str()))
            {
                FileAccessor accessor;
                uint64_t written = 0;
                if (accessor.Open(entry, kFilePermissionReadWrite))
                {
                    accessor.Write(1, "\n", written);
                    accessor.Close();
                }
            }
            deleted = DeleteFileOrDirectory(file) && !FileExists(file) ? 1 : 0;
        }
    }
    // The last attempt alone decides the result, whatever the single files reported.
    return attempt();
}

bool DataBlock::CreateDeleteMarker(const core::string& name) const
{
    const core::string marker = AppendPathName(AppendPathName(m_Folder, name), core::string("d"));
    if (!EnsureFileExists(marker))
        return false;
    SetFileFlagsAtPath(marker, kBlockNoBackupFlags, kBlockNoBackupFlags);
    return FileExists(marker);
}

bool DataBlock::HasDeleteMarker(const core::string& name) const
{
    return FileExists(AppendPathName(AppendPathName(m_Folder, name), core::string("d")));
}

// Clears memory only; the folder on disk stays. The parent folder, owner, index and diagnostics
// are kept, so the block can be used again without Initialize.
void DataBlock::Reset()
{
    m_Name.clear();
    m_Header.clear();
    m_GroupKey.clear();
    for (CloudServiceEventRecord* record : m_Events)
        record->Release();
    m_Events.clear();
    m_Id = 0;
    m_CreationTime = 0;
    m_Sequence = 0;
    inUse = false;
    eventsDirty = false;
    headerDirty = false;
    retained = false;
    timerArmed.store(false);
    timerFired.store(false);
}
} // namespace DorodEngine::CloudWebService
