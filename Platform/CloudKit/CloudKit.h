// The private cloud database's stand-in: the records of the default
// container's private database, one file per record under a folder of the
// persistent data path. Fetch and Save answer at once with the database's
// error codes; FetchAsync and SaveAsync run them on the stand-in's worker
// thread and call their handlers there, as the platform's callback threads
// would.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace cloudkit
{
// The database's error codes that the stand-in gives.
enum ErrorCode : long
{
    kNoError = 0,
    kInternalError = 1,
    kNetworkUnavailable = 3,
    kServiceUnavailable = 6,
    kNotAuthenticated = 9,
    kUnknownItem = 11,
    kInvalidArguments = 12,
    kServerRecordChanged = 14,
};

struct FieldValue
{
    bool isBytes = false;
    // An asset: the local file it was made from (bytes and text unused).
    bool isAsset = false;
    std::string text;
    std::vector<uint8_t> bytes;
    std::string assetPath;
};

struct Record
{
    std::string name;
    std::string type;
    // The stored copy's version; empty for a record never saved. A save
    // over a stored record must carry that record's tag (else 14).
    std::string changeTag;
    std::map<std::string, FieldValue> fields;
};

// Record names, types and field keys the store accepts: 1 to 128 of
// A-Z a-z 0-9 _ - ., not beginning with '.' (they name files).
bool IsValidName(const std::string& name);

// The record file's text, and its reader: false with a message for a text
// that is not one (nothing is taken from it then).
std::string WriteRecordText(const Record& record);
bool ReadRecordText(const std::string& text, const std::string& name, Record& record, std::string& error);

class Database : public std::enable_shared_from_this<Database>
{
public:
    explicit Database(std::string folder) : m_Folder(std::move(folder)) {}
    // kUnknownItem when there is no such record; kInternalError (and the
    // message) for a record file that cannot be read.
    long Fetch(const std::string& name, Record& record, std::string& error);
    // Writes the record (through a temporary file renamed over the old one)
    // with a new change tag, which saved gets with the rest of the record.
    // kServerRecordChanged when a stored copy exists whose tag differs.
    long Save(const Record& record, std::string& error, Record* saved = nullptr);

    // The same on the worker thread: the handler runs there with the code,
    // the record (the fetched or saved one) and the error text. Unless the
    // container is asynchronous (SetAsynchronous), the call returns once the
    // handler has run.
    using Handler = std::function<void(long code, const Record& record, const std::string& error)>;
    void FetchAsync(const std::string& name, Handler handler);
    void SaveAsync(const Record& record, Handler handler);
    const std::string& Folder() const { return m_Folder; }
    std::string PathOf(const std::string& name) const;

private:
    long ReadStored(const std::string& name, Record& record, std::string& error) const;

    std::string m_Folder;
};

enum class Operation
{
    kFetch,
    kSave
};

// The private database of the default container, or null when it is not
// available (no folder chosen, or refused by a test).
std::shared_ptr<Database> PrivateDatabase();
// The folder the records live in ("<folder>/cloud"); the next
// PrivateDatabase answers over it.
void SetContainerFolder(const std::string& persistentFolder);

// Seams for tests: the database refused; the next operation of a kind
// failing with a code (scripted in order); back to the start.
void SetDatabaseRefused(bool refused);
void ScriptError(Operation operation, long code);
// The next operation of that kind waits this long on the worker first.
void ScriptDelay(Operation operation, int milliseconds);
// Asynchronous: FetchAsync and SaveAsync return at once (tests; the player's
// runs keep the default, answering before the call returns, so that two runs
// deliver their answers in the same frames).
void SetAsynchronous(bool asynchronous);
bool IsAsynchronous();
// Waits until the worker has run every queued operation and its handler.
void WaitForIdle();
// The scripted error for the next operation of that kind, kNoError when none.
long TakeScriptedError(Operation operation);
void ResetForTests();
} // namespace cloudkit
