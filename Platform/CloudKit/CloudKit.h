// The private cloud database's stand-in: the records of the default
// container's private database, one file per record under a folder of the
// persistent data path. Operations answer at once with the database's
// error codes; what would arrive on the platform's threads is left to the
// caller to deliver later.
#pragma once

#include <cstdint>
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
};

struct FieldValue
{
    bool isBytes = false;
    std::string text;
    std::vector<uint8_t> bytes;
};

struct Record
{
    std::string name;
    std::string type;
    std::map<std::string, FieldValue> fields;
};

// Record names, types and field keys the store accepts: 1 to 128 of
// A-Z a-z 0-9 _ - ., not beginning with '.' (they name files).
bool IsValidName(const std::string& name);

// The record file's text, and its reader: false with a message for a text
// that is not one (nothing is taken from it then).
std::string WriteRecordText(const Record& record);
bool ReadRecordText(const std::string& text, const std::string& name, Record& record, std::string& error);

class Database
{
public:
    explicit Database(std::string folder) : m_Folder(std::move(folder)) {}
    // kUnknownItem when there is no such record; kInternalError (and the
    // message) for a record file that cannot be read.
    long Fetch(const std::string& name, Record& record, std::string& error);
    // Writes the record (through a temporary file renamed over the old one).
    long Save(const Record& record, std::string& error);
    const std::string& Folder() const { return m_Folder; }
    std::string PathOf(const std::string& name) const;

private:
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
// The scripted error for the next operation of that kind, kNoError when none.
long TakeScriptedError(Operation operation);
void ResetForTests();
} // namespace cloudkit
