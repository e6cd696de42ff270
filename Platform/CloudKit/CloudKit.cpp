#include "Platform/CloudKit/CloudKit.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace cloudkit
{
namespace
{
const char kRecordHeader[] = "dorod-cloud-record 1";
// A record file larger than this is not read.
const std::uintmax_t kMaxRecordBytes = 16u << 20;

struct ContainerState
{
    std::mutex mutex;
    std::string folder;
    bool refused = false;
    std::shared_ptr<Database> database;
    std::deque<long> fetchErrors;
    std::deque<long> saveErrors;
};

ContainerState& Container()
{
    static ContainerState state;
    return state;
}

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

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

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

std::string WriteRecordText(const Record& record)
{
    std::string out;
    out.append(kRecordHeader);
    out.append("\ntype ");
    out.append(record.type);
    out.append("\n");
    for (const auto& [key, value] : record.fields)
    {
        out.append(value.isBytes ? "bytes " : "text ");
        out.append(key);
        out.append(" ");
        if (value.isBytes)
            out.append(ToHex(value.bytes.data(), value.bytes.size()));
        else
            out.append(ToHex(reinterpret_cast<const uint8_t*>(value.text.data()), value.text.size()));
        out.append("\n");
    }
    return out;
}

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
    int lineNumber = 1;
    while (std::getline(in, line))
    {
        ++lineNumber;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (word == "type" && !typed && IsValidName(rest))
        {
            read.type = rest;
            typed = true;
            continue;
        }
        if (word != "text" && word != "bytes")
        {
            error = where + "unexpected \"" + word.substr(0, 32) + "\"";
            return false;
        }
        const size_t split = rest.find(' ');
        const std::string key = rest.substr(0, split);
        FieldValue value;
        value.isBytes = word == "bytes";
        if (split == std::string::npos || !IsValidName(key) || !FromHex(rest.substr(split + 1), value.bytes))
        {
            error = where + "a field is a key and hexadecimal digits";
            return false;
        }
        if (!value.isBytes)
        {
            value.text.assign(value.bytes.begin(), value.bytes.end());
            value.bytes.clear();
        }
        read.fields[key] = std::move(value);
    }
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
    const std::string path = PathOf(name);
    std::error_code failure;
    if (!std::filesystem::is_regular_file(path, failure))
    {
        error = "Record not found";
        return kUnknownItem;
    }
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

long Database::Save(const Record& record, std::string& error)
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
    std::error_code failure;
    std::filesystem::create_directories(m_Folder, failure);
    const std::string path = PathOf(record.name);
    const std::string temporary = path + ".tmp";
    const std::string text = WriteRecordText(record);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    size_t written = 0;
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
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
    }
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        error = "cannot write " + path;
        return kInternalError;
    }
    return kNoError;
}

std::shared_ptr<Database> PrivateDatabase()
{
    ContainerState& state = Container();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.refused || state.folder.empty())
        return nullptr;
    if (state.database == nullptr || state.database->Folder() != state.folder)
        state.database = std::make_shared<Database>(state.folder);
    return state.database;
}

void SetContainerFolder(const std::string& persistentFolder)
{
    ContainerState& state = Container();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.folder = persistentFolder.empty() ? std::string() : persistentFolder + "/cloud";
}

void SetDatabaseRefused(bool refused)
{
    ContainerState& state = Container();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.refused = refused;
}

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

void ResetForTests()
{
    ContainerState& state = Container();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.folder.clear();
    state.refused = false;
    state.database.reset();
    state.fetchErrors.clear();
    state.saveErrors.clear();
}
} // namespace cloudkit
