#include "Plugins/CloudKit/CloudKitPlugin.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

namespace
{
const char kReceiver[] = "CloudKitDorod";

// Writes bytes to path through a temporary file renamed over it.
bool CloudKitWriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string temporary = path + ".part";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = true;
    size_t written = 0;
    while (ok && written < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        ok = n > 0;
        if (ok)
            written += static_cast<size_t>(n);
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
} // namespace

CloudKitPlugin& CloudKitPlugin::Instance()
{
    static CloudKitPlugin* s_Instance = new CloudKitPlugin();
    return *s_Instance;
}

void CloudKitPlugin::SendPrint(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    outbox.push_back({kReceiver, "Print", text});
}

void CloudKitPlugin::SendResult(const char* operation, long code, const std::string& name, const std::string& type)
{
    std::lock_guard<std::mutex> lock(mutex);
    outbox.push_back({kReceiver, "OnCloudResult", std::string(operation) + "," + std::to_string(code) + "," + name + "," + type});
}

std::vector<CloudKitMessage> CloudKitPlugin::TakeMessages()
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<CloudKitMessage> out;
    out.swap(outbox);
    return out;
}

void CloudKitPlugin::OpenPrivateDatabase()
{
    database = cloudkit::PrivateDatabase();
    std::puts(database != nullptr ? "privateDB OK." : "privateDB is Null !!!");
    std::fflush(stdout);
}

void CloudKitPlugin::PrintRecordSummary(const cloudkit::Record& record)
{
    auto name = record.fields.find("name");
    auto level = record.fields.find("level");
    if (name == record.fields.end() || level == record.fields.end())
        return;
    SendPrint(name->second.text);
    SendPrint(level->second.text);
}

void CloudKitPlugin::FetchRecord(const std::string& name)
{
    if (database == nullptr)
        return;
    SendPrint("Fetching Record ...");
    cloudkit::Record record;
    std::string error;
    const long code = database->Fetch(name, record, error);
    if (code == cloudkit::kNoError)
    {
        PrintRecordSummary(record);
        SendResult("FetchRecord", 0, record.name, record.type);
        records[record.name] = record;
        SendPrint("FetchRecord Done.");
        return;
    }
    SendPrint("FetchRecord Done.");
    SendPrint(error);
    SendResult("FetchRecord", code, name, "");
}

const char* CloudKitPlugin::GetString(const std::string& name, const std::string& key)
{
    if (database == nullptr)
        return nullptr;
    auto record = records.find(name);
    if (record == records.end())
        return nullptr;
    auto field = record->second.fields.find(key);
    if (field == record->second.fields.end() || field->second.isBytes)
        return nullptr;
    lastText = field->second.text;
    return lastText.c_str();
}

bool CloudKitPlugin::GetDataToFile(const std::string& name, const std::string& key, const std::string& path)
{
    if (database == nullptr)
        return false;
    auto record = records.find(name);
    if (record == records.end())
        return false;
    auto field = record->second.fields.find(key);
    if (field == record->second.fields.end() || !field->second.isBytes)
        return false;
    return CloudKitWriteFileAtomically(path, field->second.bytes);
}

bool CloudKitPlugin::CreateRecord(const std::string& name, const std::string& type)
{
    if (database == nullptr)
        return false;
    auto fetched = records.find(name);
    if (fetched != records.end())
    {
        stagedRecords[name] = fetched->second;
        return true;
    }
    cloudkit::Record record;
    record.name = name;
    record.type = type;
    stagedRecords[name] = record;
    return true;
}

void CloudKitPlugin::SetString(const std::string& name, const std::string& key, const std::string& value)
{
    auto staged = stagedRecords.find(name);
    if (database == nullptr || staged == stagedRecords.end())
        return;
    cloudkit::FieldValue field;
    field.text = value;
    staged->second.fields[key] = field;
}

void CloudKitPlugin::SetDataFromFile(const std::string& name, const std::string& key, const std::string& path)
{
    auto staged = stagedRecords.find(name);
    if (database == nullptr || staged == stagedRecords.end())
        return;
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        staged->second.fields.erase(key);
        return;
    }
    cloudkit::FieldValue field;
    field.isBytes = true;
    field.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    staged->second.fields[key] = field;
}

void CloudKitPlugin::SaveRecord(const std::string& name)
{
    auto staged = stagedRecords.find(name);
    if (database == nullptr || staged == stagedRecords.end())
        return;
    cloudkit::Record record = staged->second;
    stagedRecords.erase(staged);
    SendPrint("SaveRecord...");
    std::string error;
    const long code = database->Save(record, error);
    SendPrint("SaveRecord Done!");
    if (code != cloudkit::kNoError)
    {
        SendPrint(error);
        SendResult("SaveRecord", code, name, "");
        return;
    }
    records[record.name] = record;
    SendResult("SaveRecord", 0, record.name, record.type);
}

void CloudKitPlugin::ResetForTests()
{
    database.reset();
    records.clear();
    stagedRecords.clear();
    lastText.clear();
    std::lock_guard<std::mutex> lock(mutex);
    outbox.clear();
}

extern "C" {
void CloudKitInit()
{
    CloudKitPlugin::Instance().OpenPrivateDatabase();
}

void CloudKitFetchRecord(const char* recordName)
{
    CloudKitPlugin& plugin = CloudKitPlugin::Instance();
    if (recordName != nullptr)
        plugin.FetchRecord(recordName);
}

const char* CloudKitGetString(const char* recordName, const char* key)
{
    CloudKitPlugin& plugin = CloudKitPlugin::Instance();
    if (recordName == nullptr || key == nullptr)
        return nullptr;
    return plugin.GetString(recordName, key);
}

int32_t CloudKitGetDataToFile(const char* recordName, const char* key, const char* path)
{
    CloudKitPlugin& plugin = CloudKitPlugin::Instance();
    if (recordName == nullptr || key == nullptr || path == nullptr)
        return 0;
    return plugin.GetDataToFile(recordName, key, path) ? 1 : 0;
}

int32_t CloudKitCreateRecord(const char* recordName, const char* recordType)
{
    CloudKitPlugin& plugin = CloudKitPlugin::Instance();
    if (recordName == nullptr || recordType == nullptr)
        return 0;
    return plugin.CreateRecord(recordName, recordType) ? 1 : 0;
}

void CloudKitSetString(const char* recordName, const char* key, const char* value)
{
    CloudKitPlugin& plugin = CloudKitPlugin::Instance();
    if (recordName != nullptr && key != nullptr && value != nullptr)
        plugin.SetString(recordName, key, value);
}

void CloudKitSetDataFromFile(const char* recordName, const char* key, const char* path)
{
    CloudKitPlugin& plugin = CloudKitPlugin::Instance();
    if (recordName != nullptr && key != nullptr && path != nullptr)
        plugin.SetDataFromFile(recordName, key, path);
}

void CloudKitSaveRecord(const char* recordName)
{
    CloudKitPlugin& plugin = CloudKitPlugin::Instance();
    if (recordName != nullptr)
        plugin.SaveRecord(recordName);
}
}

std::vector<CloudKitMessage> CloudKitTakeMessages()
{
    return CloudKitPlugin::Instance().TakeMessages();
}
