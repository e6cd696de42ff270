// The game's cloud-save plug-in: C entries over the private cloud database
// (Platform/CloudKit) that fetch a record by name, read its fields, stage a
// record, set its fields and save it. Fetches and saves complete on the
// database's worker thread; their results and progress notes go to the game
// object "CloudKitDorod" through DorodSendMessage: method "OnCloudResult"
// with "operation,code,record name,record type", and "Print" for everything
// else, delivered on the main thread in the order sent.
#pragma once

#include "Platform/CloudKit/CloudKit.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CloudKitPlugin
{
public:
    virtual ~CloudKitPlugin() = default;
    static CloudKitPlugin& Instance();

    void OpenPrivateDatabase();
    void FetchRecord(const std::string& name);
    const char* GetString(const std::string& name, const std::string& key);
    bool GetDataToFile(const std::string& name, const std::string& key, const std::string& path);
    const char* GetAssetPath(const std::string& name, const std::string& key);
    bool CreateRecord(const std::string& name, const std::string& type);
    void SetString(const std::string& name, const std::string& key, const std::string& value);
    void SetDataFromFile(const std::string& name, const std::string& key, const std::string& path);
    void SetAssetFromFile(const std::string& name, const std::string& key, const std::string& path);
    void SaveRecord(const std::string& name);

    // Tests: waits for the worker, then no database, no records.
    void ResetForTests();

    // Texts handed out stay valid for this many later ones.
    enum { kKeptTexts = 64 };

private:
    // A handler's messages, sent in order once it is done.
    struct Outbox
    {
        std::vector<std::pair<const char*, std::string>> messages;
        void Print(const std::string& text);
        void Result(const char* operation, long code, const std::string& name, const std::string& type);
        void Send();
    };
    static void SendPrint(const std::string& text);
    static void PrintRecordSummary(Outbox& out, const cloudkit::Record& record);
    static void Complete(const std::shared_ptr<Outbox>& out, bool waited);
    // The field of a fetched or saved record, copied under the lock; false
    // when there is none.
    bool FindField(const std::string& name, const std::string& key, cloudkit::FieldValue& field);
    const char* Keep(std::string text);
    void StoreRecord(const cloudkit::Record& record);

    std::shared_ptr<cloudkit::Database> database;
    // Written by the handlers on the worker thread: every access under
    // recordsMutex.
    std::mutex recordsMutex;
    std::map<std::string, cloudkit::Record> records;
    // The entries' own (main thread).
    std::map<std::string, cloudkit::Record> stagedRecords;
    std::deque<std::string> keptTexts;
};

extern "C" {
void CloudKitInit();
void CloudKitFetchRecord(const char* recordName);
const char* CloudKitGetString(const char* recordName, const char* key);
int32_t CloudKitGetDataToFile(const char* recordName, const char* key, const char* path);
const char* CloudKitGetAssetPath(const char* recordName, const char* key);
int32_t CloudKitCreateRecord(const char* recordName, const char* recordType);
void CloudKitSetString(const char* recordName, const char* key, const char* value);
void CloudKitSetDataFromFile(const char* recordName, const char* key, const char* path);
void CloudKitSetAssetFromFile(const char* recordName, const char* key, const char* path);
void CloudKitSaveRecord(const char* recordName);
}
