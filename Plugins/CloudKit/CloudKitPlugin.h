// The game's cloud-save plug-in: C entries over the private cloud database
// (Platform/CloudKit) that fetch a record by name, read its fields, stage a
// record, set its fields and save it. Results and progress notes go back as
// messages to the game object "CloudKitDorod": method "OnCloudResult" with
// "operation,code,record name,record type" and "Print" for everything else.
// The messages wait in the plug-in's outbox, in the order they were sent,
// until the game takes them (CloudKitTakeMessages) and delivers them on
// the main thread in a later frame.
#pragma once

#include "Platform/CloudKit/CloudKit.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct CloudKitMessage
{
    std::string object;
    std::string method;
    std::string text;
};

class CloudKitPlugin
{
public:
    virtual ~CloudKitPlugin() = default;
    static CloudKitPlugin& Instance();

    void OpenPrivateDatabase();
    void FetchRecord(const std::string& name);
    const char* GetString(const std::string& name, const std::string& key);
    bool GetDataToFile(const std::string& name, const std::string& key, const std::string& path);
    bool CreateRecord(const std::string& name, const std::string& type);
    void SetString(const std::string& name, const std::string& key, const std::string& value);
    void SetDataFromFile(const std::string& name, const std::string& key, const std::string& path);
    void SaveRecord(const std::string& name);

    // The messages sent since the last call, oldest first.
    std::vector<CloudKitMessage> TakeMessages();
    // Tests: no database, no records, no messages.
    void ResetForTests();

private:
    void SendPrint(const std::string& text);
    void SendResult(const char* operation, long code, const std::string& name, const std::string& type);
    void PrintRecordSummary(const cloudkit::Record& record);

    std::shared_ptr<cloudkit::Database> database;
    std::map<std::string, cloudkit::Record> records;
    std::map<std::string, cloudkit::Record> stagedRecords;
    std::mutex mutex;
    std::vector<CloudKitMessage> outbox;
    // The text the last GetString answered: valid until the next call.
    std::string lastText;
};

extern "C" {
void CloudKitInit();
void CloudKitFetchRecord(const char* recordName);
const char* CloudKitGetString(const char* recordName, const char* key);
int32_t CloudKitGetDataToFile(const char* recordName, const char* key, const char* path);
int32_t CloudKitCreateRecord(const char* recordName, const char* recordType);
void CloudKitSetString(const char* recordName, const char* key, const char* value);
void CloudKitSetDataFromFile(const char* recordName, const char* key, const char* path);
void CloudKitSaveRecord(const char* recordName);
}

// The messages for "CloudKitDorod" sent since the last call, oldest first.
std::vector<CloudKitMessage> CloudKitTakeMessages();
