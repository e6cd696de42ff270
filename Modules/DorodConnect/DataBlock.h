// A group of queued analytics events sharing one session header and one
// dispatch format, and its folder under the archive folder:
//   "<id>.<xxh32 of the header, 8 hex digits>"
// holding "s" (the header), "g" (the group key, when not empty), "e" (one
// event a line, "(flags)" before the JSON when the flags are not 0) and "d"
// (an empty marker: the folder could not be deleted and is never loaded
// again). The id is the creation time in seconds times 100000 plus a
// process-wide 16-bit sequence.
//
// Used on the cloud job thread, except the timer flags, which the main
// thread's UpdateTimer reads and sets.
#pragma once

#include "Modules/DorodConnect/CloudServiceEvent.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>
#include <cstdint>

namespace DorodEngine::CloudWebService
{
class DataProducer;

// Seconds since 1970 for new block ids; tests install a clock of their own
// (null restores time()). Before any block takes an id.
typedef uint32_t (*DataBlockClock)();
void SetDataBlockClock(DataBlockClock clock);
// The installed clock's answer, else time(): new block ids and the
// dispatcher's expiry test read it.
uint32_t GetDataBlockTime();

class DataBlock
{
public:
    static constexpr uint32_t kFolderHashSeed = 0x8F37154Bu;

    DataBlock() = default;
    DataBlock(const DataBlock&) = delete;
    DataBlock& operator=(const DataBlock&) = delete;
    ~DataBlock() { Reset(); }

    // Once, by the producer.
    void Initialize(const core::string& folder, DataProducer* owner, uint16_t index);

    // Creates the folder when needed and writes "s" (and "g") when the header
    // changed and "e". True only when the header (if it changed) and the
    // events (unless there are none) were written.
    bool Save();
    // Writes "e" again when the events changed.
    bool RewriteEvents();
    // Reads the folder name's block back through the lent buffer. False for
    // a name without a leading id, a read failure part way through "e", or
    // when neither "e" nor "s" gave anything.
    bool Load(const core::string& name, char* buffer, size_t bufferSize);
    // Deletes the folder (three attempts), gathering the diagnostics bytes
    // between the second and the third.
    bool DeleteFolder(const core::string& name);
    void RemoveFirstEvents(size_t count);
    // Takes one more reference on record and appends it; the first event
    // gives the block its id.
    void AppendEvent(CloudServiceEventRecord* record);
    void Reset();

    // The "d" marker inside the named block folder.
    bool CreateDeleteMarker(const core::string& name) const;
    bool HasDeleteMarker(const core::string& name) const;

    // The folder name "%llu.%08x" for an id and a header.
    static core::string MakeFolderName(uint64_t id, const core::string& header);
    // The id at the start of a folder name: its leading decimal digits, up
    // to a '.' or the end. False for anything else (no digits, other
    // characters, a number beyond 64 bits).
    static bool ParseFolderId(const char* name, uint64_t& id);

    const core::string& GetFolder() const { return m_Folder; }
    const core::string& GetName() const { return m_Name; }
    const core::string& GetGroupKey() const { return m_GroupKey; }
    void SetGroupKey(const core::string& key) { m_GroupKey = key; }
    const core::string& GetHeader() const { return m_Header; }
    void SetHeader(const core::string& header) { m_Header = header; }
    const dynamic_array<CloudServiceEventRecord*>& GetEvents() const { return m_Events; }
    DataProducer* GetOwner() const { return m_Owner; }
    uint64_t GetId() const { return m_Id; }
    uint16_t GetIndex() const { return m_Index; }
    uint32_t GetCreationTime() const { return m_CreationTime; }
    uint16_t GetSequence() const { return m_Sequence; }
    const uint8_t* GetDeletionDiagnostics() const { return m_Diagnostics; }

    bool inUse = false;
    bool eventsDirty = false;
    bool headerDirty = false;
    bool retained = false;
    std::atomic<bool> timerArmed{false};
    std::atomic<bool> timerFired{false};

private:
    friend class DataProducer;
    void AssignId();
    bool WriteEvents(const core::string& blockFolder);

    core::string m_Folder;
    core::string m_Name;
    DataProducer* m_Owner = nullptr;
    core::string m_GroupKey;
    core::string m_Header;
    dynamic_array<CloudServiceEventRecord*> m_Events;
    uint64_t m_Id = 0;
    uint16_t m_Index = 0;
    uint32_t m_CreationTime = 0;
    uint16_t m_Sequence = 0;
    uint8_t m_Diagnostics[4] = {};
};
} // namespace DorodEngine::CloudWebService
