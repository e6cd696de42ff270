/*
 * Keeps each record as one text file and answers fetches and saves over those files with error
 * codes. A save compares the change tag it carries with the stored one, writes a temporary file
 * and renames it over the old. The async calls wrap the same two operations in jobs for one worker
 * thread, which sleeps for any scripted delay, runs the operation and calls the handler. Folder,
 * scripted errors, delays and the asynchronous switch sit in one state behind a mutex, and
 * PrivateDatabase answers null until SetContainerFolder has named a folder.
 */
#include "Platform/CloudKit/CloudKit.h"

#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace cloudkit
{
namespace
{
const char kRecordHeader[] = "dorod-cloud-record 1";
// A record file larger than this is not read.
const std::uintmax_t kMaxRecordBytes = 16u << 20;

// Shared by the free functions and the worker's jobs. The mutex is not recursive, so a function
// holding it must not call another one that locks it, nor wait for the worker.
struct ContainerState
{
    std::mutex mutex;
    std::string folder;
    bool refused = false;
    // Kept so that repeated PrivateDatabase calls give the same object; replaced when the folder
    // has changed since.
    std::shared_ptr<Database> database;
    // The four queues are taken from the front, one entry per operation; an empty queue means no
    // error or no delay.
    std::deque<long> fetchErrors;
    std::deque<long> saveErrors;
    std::deque<int> fetchDelays;
    std::deque<int> saveDelays;
    bool asynchronous = false;
};

// The stand-in's callback thread: jobs in order, one at a time. Started on
// the first job; stopped and joined when the process ends.
class CloudKitWorker
{
public:
    // The flag is set under the mutex so that Loop cannot miss it between testing its condition
    // and going to sleep. Loop returns only on an empty queue, so jobs still waiting are run
    // before the join ends.
    ~CloudKitWorker()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stopping = true;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable())
            m_Thread.join();
    }
    // Queues job; with wait, returns once it has run.
    void Run(std::function<void()> job, bool wait)
    {
        uint64_t ticket = 0;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // The thread starts while the mutex is held; Loop blocks on that mutex until this job
            // is in the queue.
            if (!m_Thread.joinable())
                m_Thread = std::thread([this] { Loop(); });
            m_Jobs.push_back(std::move(job));
            // The ticket is the number of jobs queued so far, this one included. Jobs run in
            // order, so the third job has finished once m_Finished reaches 3.
            ticket = ++m_Queued;
        }
        m_Wake.notify_all();
        // A job must not queue another with wait set: it would block the only thread that can run
        // the new one.
        if (wait)
            WaitFor(ticket);
    }
    // Waits for the jobs queued up to now, not for later ones. If none was ever queued the ticket
    // is 0 and the wait ends at once.
    void WaitForIdle()
    {
        uint64_t ticket = 0;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            ticket = m_Queued;
        }
        WaitFor(ticket);
    }

private:
    void WaitFor(uint64_t ticket)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Done.wait(lock, [&] { return m_Finished >= ticket; });
    }
    void Loop()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            // Testing the queue as well as the flag covers a notification sent while a job was
            // running and nobody waited.
            m_Wake.wait(lock, [&] { return m_Stopping || !m_Jobs.empty(); });
            // An empty queue here means the wait ended because of m_Stopping.
            if (m_Jobs.empty())
                return;
            std::function<void()> job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
            // The job runs unlocked, so other threads, and the job itself, can queue more
            // meanwhile.
            lock.unlock();
            job();
            lock.lock();
            // Counted after the job has returned, so a waiter also knows that its handler is done.
            // All waiters are woken, since each may hold a different ticket.
            ++m_Finished;
            m_Done.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::deque<std::function<void()>> m_Jobs;
    uint64_t m_Queued = 0;
    uint64_t m_Finished = 0;
    bool m_Stopping = false;
    std::thread m_Thread;
};

CloudKitWorker& Worker()
{
    static CloudKitWorker s_Worker;
    return s_Worker;
}

// Declared early because FetchAsync and SaveAsync use it before its definition further down.
int TakeScriptedDelay(Operation operation);

ContainerState& Container()
{
    static ContainerState state;
    return state;
}

// Two lower-case digits per byte, high half first: 'a' is 0x61 and becomes "61".
std::string ToHex(const uint8_t* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i)
    {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// Takes lower-case digits only, the form ToHex writes: 'c' gives 12, 'C' gives -1.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The reverse of ToHex: "61" gives 6 * 16 + 1 = 97. An empty text is valid and gives no bytes.
// After a bad digit, out holds the bytes decoded before it, so callers must drop it on false.
bool FromHex(const std::string& hex, std::vector<uint8_t>& out)
{
    if (hex.size() % 2 != 0)
        return false;
    out.clear();
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2)
    {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
}
} // namespace

// Without '/' and a leading '.', a name cannot step out of the folder in PathOf; "a..b" is still
// accepted. Barring spaces and line breaks also matters to the record text, which separates its
// words and lines with them.
bool IsValidName(const std::string& name)
{
    if (name.empty() || name.size() > 128 || name[0] == '.')
        return false;
    for (char c : name)
    {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

// Values go out as hexadecimal digits, so a line break or zero byte in one cannot upset the line
// format: a field "version" with the text "1.0" becomes "text version 312e30". An empty value
// leaves a space after the key, which the reader requires. Fields come in key order, as the map
// keeps them.
std::string WriteRecordText(const Record& record)
{
    std::string out;
    out.append(kRecordHeader);
    out.append("\ntype ");
    out.append(record.type);
    out.append("\n");
    if (!record.changeTag.empty())
    {
        out.append("tag ");
        out.append(ToHex(reinterpret_cast<const uint8_t*>(record.changeTag.data()), record.changeTag.size()));
        out.append("\n");
    }
    for (const auto& [key, value] : record.fields)
    {
        // isAsset is tested first, here and below, so a value with both flags set is written as an
        // asset.
        out.append(value.isAsset ? "asset " : value.isBytes ? "bytes " : "text ");
        out.append(key);
        out.append(" ");
        if (value.isAsset)
            out.append(ToHex(reinterpret_cast<const uint8_t*>(value.assetPath.data()), value.assetPath.size()));
        else if (value.isBytes)
            out.append(ToHex(value.bytes.data(), value.bytes.size()));
        else
            out.append(ToHex(reinterpret_cast<const uint8_t*>(value.text.data()), value.text.size()));
        out.append("\n");
    }
    return out;
}

// Parses into a local record and moves it out at the end, so a failure leaves the caller's record
// as it was. The name comes from the caller because the text does not hold it.
bool ReadRecordText(const std::string& text, const std::string& name, Record& record, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kRecordHeader)
    {
        error = "not a cloud record file";
        return false;
    }
    Record read;
    read.name = name;
    bool typed = false;
    bool tagged = false;
    int lineNumber = 1;
    while (std::getline(in, line))
    {
        ++lineNumber;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        // A line without a space is all word, with an empty rest.
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        // A second type line, or one with an invalid name, falls through to the "unexpected" error
        // below; so does a second tag.
        if (word == "type" && !typed && IsValidName(rest))
        {
            read.type = rest;
            typed = true;
            continue;
        }
        if (word == "tag" && !tagged)
        {
            std::vector<uint8_t> tag;
            // 64 digits are 32 bytes. The length is tested before decoding.
            if (rest.empty() || rest.size() > 64 || !FromHex(rest, tag))
            {
                error = where + "a change tag is 1 to 32 bytes in hexadecimal digits";
                return false;
            }
            read.changeTag.assign(tag.begin(), tag.end());
            tagged = true;
            continue;
        }
        if (word != "text" && word != "bytes" && word != "asset")
        {
            error = where + "unexpected \"" + word.substr(0, 32) + "\"";
            return false;
        }
        // For "text a 61" the rest is "a 61": key "a", digits "61".
        const size_t split = rest.find(' ');
        const std::string key = rest.substr(0, split);
        FieldValue value;
        value.isBytes = word == "bytes";
        // Each kind is decoded into bytes first and moved to its own member below. The npos test
        // must come first, as split + 1 would wrap to 0.
        if (split == std::string::npos || !IsValidName(key) || !FromHex(rest.substr(split + 1), value.bytes))
        {
            error = where + "a field is a key and hexadecimal digits";
            return false;
        }
        if (word == "asset")
        {
            value.isBytes = false;
            value.isAsset = true;
            value.assetPath.assign(value.bytes.begin(), value.bytes.end());
            value.bytes.clear();
        }
        else if (!value.isBytes)
        {
            value.text.assign(value.bytes.begin(), value.bytes.end());
            value.bytes.clear();
        }
        // A key that appears twice keeps its last value.
        read.fields[key] = std::move(value);
    }
    // Tested at the end because the type line may stand anywhere after the header.
    if (!typed)
    {
        error = "the record has no type";
        return false;
    }
    record = std::move(read);
    return true;
}

std::string Database::PathOf(const std::string& name) const
{
    return m_Folder + "/" + name + ".record";
}

// The name is checked before the script is asked, so an invalid name does not use up a scripted
// error.
long Database::Fetch(const std::string& name, Record& record, std::string& error)
{
    if (!IsValidName(name))
    {
        error = "invalid record name";
        return kInvalidArguments;
    }
    if (long code = TakeScriptedError(Operation::kFetch))
    {
        error = "scripted error " + std::to_string(code);
        return code;
    }
    return ReadStored(name, record, error);
}

// Fetch without the scripted errors. Save reads the stored tag through it, so a save never
// consumes an error meant for a fetch.
long Database::ReadStored(const std::string& name, Record& record, std::string& error) const
{
    const std::string path = PathOf(name);
    std::error_code failure;
    // The error_code overload reports instead of throwing; a path that cannot be examined counts
    // as not found.
    if (!std::filesystem::is_regular_file(path, failure))
    {
        error = "Record not found";
        return kUnknownItem;
    }
    // Measured before reading, so an oversized file never reaches memory. A file of exactly 16 *
    // 1048576 = 16777216 bytes is still read.
    const std::uintmax_t size = std::filesystem::file_size(path, failure);
    if (failure || size > kMaxRecordBytes)
    {
        error = "record file " + path + " is too large or cannot be measured";
        return kInternalError;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
    {
        error = "cannot read " + path;
        return kInternalError;
    }
    if (!ReadRecordText(text, name, record, error))
    {
        error = path + ": " + error;
        return kInternalError;
    }
    return kNoError;
}

// Checks names, then the scripted error, then the tag, and touches the disk only after all three
// pass. The error codes up to there leave the stored copy unchanged.
long Database::Save(const Record& record, std::string& error, Record* saved)
{
    if (!IsValidName(record.name) || !IsValidName(record.type))
    {
        error = "invalid record name or type";
        return kInvalidArguments;
    }
    for (const auto& field : record.fields)
    {
        if (!IsValidName(field.first))
        {
            error = "invalid field key";
            return kInvalidArguments;
        }
    }
    if (long code = TakeScriptedError(Operation::kSave))
    {
        error = "scripted error " + std::to_string(code);
        return code;
    }
    // The stored copy's tag: a save must carry it. A stored file that does
    // not read is replaced (its record is lost already).
    std::string storedTag;
    Record stored;
    std::string storedError;
    if (ReadStored(record.name, stored, storedError) == kNoError)
        storedTag = stored.changeTag;
    // With nothing readable stored, storedTag is empty: a record without a tag is then written,
    // but one that carries a tag is refused.
    if (storedTag != record.changeTag && !(storedTag.empty() && record.changeTag.empty()))
    {
        error = "Server record changed (" + record.name + ")";
        return kServerRecordChanged;
    }
    Record next = record;
    // Tags count up in decimal. An empty tag parses as 0, so a first save gets "1" and the next
    // "2".
    const unsigned long long previous = std::strtoull(storedTag.c_str(), nullptr, 10);
    next.changeTag = std::to_string(previous + 1);
    std::error_code failure;
    // A failure here is not examined; the open below then fails and reports it.
    std::filesystem::create_directories(m_Folder, failure);
    const std::string path = PathOf(record.name);
    const std::string temporary = path + ".tmp";
    const std::string text = WriteRecordText(next);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    size_t written = 0;
    // write may take fewer bytes than asked, so the loop goes on from where the last call stopped.
    while (ok && written < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0)
            ok = false;
        else
            written += static_cast<size_t>(n);
    }
    if (fd >= 0)
    {
        // Flushed before the rename, so the new name does not point at contents still unwritten.
        // The calls stand left of "&& ok" so that the descriptor is closed even after a failed
        // write.
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
    }
    // The temporary file is in the same folder, so the rename replaces the old record in one step;
    // on failure the old one stays.
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        error = "cannot write " + path;
        return kInternalError;
    }
    if (saved != nullptr)
        *saved = std::move(next);
    return kNoError;
}

// shared_from_this needs a Database owned by a shared_ptr, as PrivateDatabase makes it. The job
// holds that pointer and its own copy of the name, so both outlast the caller's when the call
// returns early.
void Database::FetchAsync(const std::string& name, Handler handler)
{
    std::shared_ptr<Database> self = shared_from_this();
    Worker().Run(
        [self, name, handler = std::move(handler)] {
            // Taken when the job starts, not when it is queued. Direct Fetch and Save calls take
            // no delays.
            if (int delay = TakeScriptedDelay(Operation::kFetch); delay > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            // Stays empty when the fetch fails, and the handler is then given it that way.
            Record record;
            std::string error;
            const long code = self->Fetch(name, record, error);
            handler(code, record, error);
        },
        !IsAsynchronous());
}

void Database::SaveAsync(const Record& record, Handler handler)
{
    std::shared_ptr<Database> self = shared_from_this();
    Worker().Run(
        [self, record, handler = std::move(handler)] {
            if (int delay = TakeScriptedDelay(Operation::kSave); delay > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            Record saved;
            std::string error;
            const long code = self->Save(record, error, &saved);
            // On success the handler gets the new tag, which the next save must carry; on failure
            // it gets the record as passed in, old tag included.
            handler(code, code == kNoError ? saved : record, error);
        },
        !IsAsynchronous());
}

std::shared_ptr<Database> PrivateDatabase()
{
    ContainerState& state = Container();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.refused || state.folder.empty())
        return nullptr;
    // A caller holding the earlier database keeps it, still working on the earlier folder.
    if (state.database == nullptr || state.database->Folder() != state.folder)
        state.database = std::make_shared<Database>(state.folder);
    return state.database;
}

void SetContainerFolder(const std::string& persistentFolder)
{
    ContainerState& state = Container();
    std::lock_guard<std::mutex> lock(state.mutex);
    // An empty folder stays empty rather than becoming "/cloud", and PrivateDatabase tests for
    // that.
    state.folder = persistentFolder.empty() ? std::string() : persistentFolder + "/cloud";
}

// Affects only later PrivateDatabase calls; databases already handed out go on working.
void SetDatabaseRefused(bool refused)
{
    ContainerState& state = Container();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.refused = refused;
}

// A code of kNoError uses up one operation without failing it, so scripting 0 and then 3 lets the
// first succeed and fails the second.
void ScriptError(Operation operation, long code)
{
    ContainerState& state = Container();
    std::lock_guard<std::mutex> lock(state.mutex);
    (operation == Operation::kFetch ? state.fetchErrors : state.saveErrors).push_back(code);
}

long TakeScriptedError(Operation operation)
{
    ContainerState& state = Container();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::deque<long>& errors = operation == Operation::kFetch ? state.fetchErrors : state.saveErrors;
    if (errors.empty())
        return kNoError;
    const long code = errors.front();
    errors.pop_front();
    return code;
}

void ScriptDelay(Operation operation, int milliseconds)
{
    ContainerState& state = Container();
    std::lock_guard<std::mutex> lock(state.mutex);
    (operation == Operation::kFetch ? state.fetchDelays : state.saveDelays).push_back(milliseconds);
}

namespace
{
int TakeScriptedDelay(Operation operation)
{
    ContainerState& state = Container();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::deque<int>& delays = operation == Operation::kFetch ? state.fetchDelays : state.saveDelays;
    if (delays.empty())
        return 0;
    const int delay = delays.front();
    delays.pop_front();
    return delay;
}

} // namespace

bool IsAsynchronous()
{
    ContainerState& state = Container();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.asynchronous;
}

// Read when a job is queued; calls already waiting are not released by a change.
void SetAsynchronous(bool asynchronous)
{
    ContainerState& state = Container();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.asynchronous = asynchronous;
}

void WaitForIdle()
{
    Worker().WaitForIdle();
}

void ResetForTests()
{
    // Must come before the lock: pending jobs take the same mutex for their scripts, so waiting
    // with it held would never end.
    Worker().WaitForIdle();
    ContainerState& state = Container();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.fetchDelays.clear();
    state.saveDelays.clear();
    state.asynchronous = false;
    state.folder.clear();
    state.refused = false;
    state.database.reset();
    state.fetchErrors.clear();
    state.saveErrors.clear();
}
} // namespace cloudkit
