/*
 * Turns plain C calls into requests on a cloud database and keeps local copies of what comes back.
 * Fetched and saved records land in one map, which the getters read under a lock; edits build up
 * in a second map of staged records and reach the first only after a successful save. Each request
 * collects its handler's messages in an outbox that is sent as a block once the handler is done.
 * CloudKitInit has to run first, then a create before any setter, and the save last.
 */
#include "Plugins/CloudKit/CloudKitPlugin.h"

#include "Classes/Dorod/NativeMessageQueue.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <new>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
const char kReceiver[] = "CloudKitDorod";

// Writes bytes to path through a temporary file renamed over it.
bool CloudKitWriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The temporary file sits beside the target, so the rename stays within one file system and
    // replaces the old file in one step. Empty bytes skip the loop and leave an empty file.
    const std::string temporary = path + ".part";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = true;
    size_t written = 0;
    while (ok && written < bytes.size())
    {
        // write may take fewer bytes than asked, so each pass resumes at the count already
        // written.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        ok = n > 0;
        if (ok)
            written += static_cast<size_t>(n);
    }
    // The calls stand before "&& ok" so that both still run after a failed write; otherwise the
    // descriptor would leak. Syncing before the rename keeps the new name from pointing at data
    // not yet stored.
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
    // Never deleted, so the "this" captured by handlers on the worker stays valid even during
    // process exit.
    static CloudKitPlugin* s_Instance = new CloudKitPlugin();
    return *s_Instance;
}

void CloudKitPlugin::Outbox::Print(const std::string& text)
{
    messages.emplace_back("Print", text);
}

void CloudKitPlugin::Outbox::Result(const char* operation, long code, const std::string& name, const std::string& type)
{
    // The longest 64-bit long takes 20 characters plus the terminator, so 24 is enough. A failure
    // passes an empty type, which leaves a trailing comma: "FetchRecord,11,Missing,".
    char number[24];
    std::snprintf(number, sizeof(number), "%ld", code);
    messages.emplace_back("OnCloudResult", std::string(operation) + "," + number + "," + name + "," + type);
}

void CloudKitPlugin::Outbox::Send()
{
    for (const auto& [method, text] : messages)
        DorodSendMessage(kReceiver, method, text.c_str());
    messages.clear();
}

void CloudKitPlugin::SendPrint(const std::string& text)
{
    DorodSendMessage(kReceiver, "Print", text.c_str());
}

void CloudKitPlugin::OpenPrivateDatabase()
{
    database = cloudkit::PrivateDatabase();
    std::puts(database != nullptr ? "privateDB OK." : "privateDB is Null !!!");
    std::fflush(stdout);
}

void CloudKitPlugin::PrintRecordSummary(Outbox& out, const cloudkit::Record& record)
{
    auto name = record.fields.find("name");
    auto level = record.fields.find("level");
    // Prints both fields or neither: a record that has a name but no level adds no lines.
    if (name == record.fields.end() || level == record.fields.end())
        return;
    out.Print(name->second.text);
    out.Print(level->second.text);
}

// Counterpart of the handlers' "if (!wait)": exactly one of the two sides sends the outbox.
void CloudKitPlugin::Complete(const std::shared_ptr<Outbox>& out, bool waited)
{
    // A waiting entry sends the handler's messages itself, on the main
    // thread: the worker must not block on the message queue, which the main
    // thread holds while it delivers (an answer's callback may be what
    // made this request).
    if (waited)
        out->Send();
}

void CloudKitPlugin::StoreRecord(const cloudkit::Record& record)
{
    // Runs on the worker when requests are asynchronous, while the main thread may be reading the
    // map. The whole earlier copy is replaced, not merged field by field.
    std::lock_guard<std::mutex> lock(recordsMutex);
    records[record.name] = record;
}

void CloudKitPlugin::FetchRecord(const std::string& name)
{
    if (database == nullptr)
        return;
    SendPrint("Fetching Record ...");
    // On the worker: the record's own handler first (only for a record that
    // came), then the operation's completion.
    const bool wait = !cloudkit::IsAsynchronous();
    // Shared between this call and the handler, since an asynchronous handler can run after this
    // method has returned. The name and the wait flag are captured by value for the same reason.
    auto out = std::make_shared<Outbox>();
    database->FetchAsync(name, [this, name, out, wait](long code, const cloudkit::Record& record,
                                                       const std::string& error) {
        if (code == cloudkit::kNoError)
        {
            // Stored before the outbox is sent, so a receiver reacting to OnCloudResult can
            // already read the new fields.
            StoreRecord(record);
            PrintRecordSummary(*out, record);
            out->Result("FetchRecord", 0, record.name, record.type);
        }
        out->Print("FetchRecord Done.");
        // On failure the result comes after the "Done" line, on success before it. The requested
        // name is reported here, and an older local copy of the record stays readable.
        if (code != cloudkit::kNoError)
        {
            out->Print(error);
            out->Result("FetchRecord", code, name, "");
        }
        if (!wait)
            out->Send();
    });
    Complete(out, wait);
}

bool CloudKitPlugin::FindField(const std::string& name, const std::string& key, cloudkit::FieldValue& field)
{
    if (database == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(recordsMutex);
    auto record = records.find(name);
    if (record == records.end())
        return false;
    auto found = record->second.fields.find(key);
    if (found == record->second.fields.end())
        return false;
    // A copy, because the worker may replace the record as soon as the lock is released.
    field = found->second;
    return true;
}

const char* CloudKitPlugin::Keep(std::string text)
{
    // A deque leaves its other elements in place when one is added at the back or dropped at the
    // front, so pointers handed out earlier stay good. A vector could move short strings and break
    // them.
    keptTexts.push_back(std::move(text));
    // The 65th text pushes out the first, so a pointer survives 63 later ones. GetString and
    // GetAssetPath share this limit.
    if (keptTexts.size() > kKeptTexts)
        keptTexts.pop_front();
    return keptTexts.back().c_str();
}

const char* CloudKitPlugin::GetString(const std::string& name, const std::string& key)
{
    cloudkit::FieldValue field;
    // Null means no such text field; a field holding empty text returns a valid pointer to "".
    if (!FindField(name, key, field) || field.isBytes || field.isAsset)
        return nullptr;
    return Keep(std::move(field.text));
}

bool CloudKitPlugin::GetDataToFile(const std::string& name, const std::string& key, const std::string& path)
{
    cloudkit::FieldValue field;
    // When the field is missing or is not bytes, the file at path is left untouched.
    if (!FindField(name, key, field) || !field.isBytes)
        return false;
    return CloudKitWriteFileAtomically(path, field.bytes);
}

const char* CloudKitPlugin::GetAssetPath(const std::string& name, const std::string& key)
{
    cloudkit::FieldValue field;
    if (!FindField(name, key, field) || !field.isAsset)
        return nullptr;
    return Keep(std::move(field.assetPath));
}

bool CloudKitPlugin::CreateRecord(const std::string& name, const std::string& type)
{
    if (database == nullptr)
        return false;
    {
        // A fetched or saved record is staged itself: its fields and change
        // tag kept, the type not used.
        std::lock_guard<std::mutex> lock(recordsMutex);
        auto fetched = records.find(name);
        if (fetched != records.end())
        {
            // Replaces anything staged earlier under this name, dropping its unsaved fields.
            // Asking for "OtherType" on a fetched "PlayerSave" record still saves a "PlayerSave".
            stagedRecords[name] = fetched->second;
            return true;
        }
    }
    // A record made new has no change tag, so saving it over one already stored is refused with
    // code 14.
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
    // Starts from a fresh value, so a key that held bytes or an asset becomes plain text.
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
        // An unreadable file removes the field from the staged record, so the save will not carry
        // the earlier bytes. An empty file that opens gives a field of zero bytes instead.
        staged->second.fields.erase(key);
        return;
    }
    cloudkit::FieldValue field;
    field.isBytes = true;
    field.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    staged->second.fields[key] = field;
}

void CloudKitPlugin::SetAssetFromFile(const std::string& name, const std::string& key, const std::string& path)
{
    auto staged = stagedRecords.find(name);
    // No file URL from an empty path.
    if (database == nullptr || staged == stagedRecords.end() || path.empty())
        return;
    cloudkit::FieldValue field;
    field.isAsset = true;
    // Only the path is recorded; the file is not opened here.
    field.assetPath = path;
    staged->second.fields[key] = field;
}

void CloudKitPlugin::SaveRecord(const std::string& name)
{
    auto staged = stagedRecords.find(name);
    if (database == nullptr || staged == stagedRecords.end())
        return;
    // Moved out before the erase, which invalidates the iterator. The record leaves staging
    // whatever the outcome, so a second save sends nothing and a retry must create and fill it
    // again.
    cloudkit::Record record = std::move(staged->second);
    stagedRecords.erase(staged);
    SendPrint("SaveRecord...");
    const bool wait = !cloudkit::IsAsynchronous();
    auto out = std::make_shared<Outbox>();
    database->SaveAsync(record, [this, name, out, wait](long code, const cloudkit::Record& saved,
                                                        const std::string& error) {
        out->Print("SaveRecord Done!");
        if (code != cloudkit::kNoError)
        {
            out->Print(error);
            out->Result("SaveRecord", code, name, "");
        }
        else
        {
            // Keeps the record the database returned, so the next CreateRecord starts from its
            // current change tag. A failed save leaves the earlier local copy as it was.
            StoreRecord(saved);
            out->Result("SaveRecord", 0, saved.name, saved.type);
        }
        if (!wait)
            out->Send();
    });
    Complete(out, wait);
}

void CloudKitPlugin::ResetForTests()
{
    // Must come first: a pending handler would otherwise store its record after the map is
    // cleared.
    cloudkit::WaitForIdle();
    database.reset();
    {
        std::lock_guard<std::mutex> lock(recordsMutex);
        records.clear();
    }
    stagedRecords.clear();
    keptTexts.clear();
}

extern "C" {
void CloudKitInit()
{
    CloudKitPlugin::Instance().OpenPrivateDatabase();
}

void CloudKitFetchRecord(const char* recordName)
{
    CloudKitPlugin& plugin = CloudKitPlugin::Instance();
    // The null checks in these entries come before the conversion to std::string, which is
    // undefined for a null pointer.
    if (recordName != nullptr)
        plugin.FetchRecord(recordName);
}

// The plug-in owns the returned text; the caller must not free it and should copy it for longer
// use.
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
    // 0 covers null arguments, a missing field, one that is not bytes and a failed write alike.
    return plugin.GetDataToFile(recordName, key, path) ? 1 : 0;
}

const char* CloudKitGetAssetPath(const char* recordName, const char* key)
{
    CloudKitPlugin& plugin = CloudKitPlugin::Instance();
    if (recordName == nullptr || key == nullptr)
        return nullptr;
    return plugin.GetAssetPath(recordName, key);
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

void CloudKitSetAssetFromFile(const char* recordName, const char* key, const char* path)
{
    CloudKitPlugin& plugin = CloudKitPlugin::Instance();
    if (recordName != nullptr && key != nullptr && path != nullptr)
        plugin.SetAssetFromFile(recordName, key, path);
}

void CloudKitSaveRecord(const char* recordName)
{
    CloudKitPlugin& plugin = CloudKitPlugin::Instance();
    if (recordName != nullptr)
        plugin.SaveRecord(recordName);
}
}
