/*
 * Connects the game's save code to the cloud plug-in and matches answers to requests. Fetch and
 * Save enter the callback in a table and then call the plug-in; OnCloudResult splits the answer
 * text and resolves the entry in the table its operation names, while Update expires the rest.
 * Field reads and writes go straight to the plug-in without a callback, and data fields take a
 * detour through one temporary file. Init must run before that file is used, since it builds the
 * full path.
 */
#include "Managed/Game/Save/CloudSave.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/CloudKit/CloudKit.h"
#include "Platform/ScriptingRuntime/VoText.h"
#include "Plugins/CloudKit/CloudKitPlugin.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

namespace SpaceShooter
{
namespace
{
// Null becomes an empty string, so the c_str() calls below always have valid text to pass on.
std::string CloudSaveUtf8(vo::Vo2ZozString* text)
{
    return text == nullptr ? std::string() : DorodEngine::support::Utf8(text);
}

// The answer's code field as a whole decimal number; false for anything
// else.
bool CloudSaveCode(const std::string& text, int32_t& code)
{
    // The whole text must be used up: "6" passes, while "6x", an empty text and a number too large
    // for 32 bits all fail.
    const char* end = text.data() + text.size();
    auto [last, failure] = std::from_chars(text.data(), end, code);
    return failure == std::errc() && last == end;
}
} // namespace

// Tries the cached component, then the named object in the scene, then a new object, and
// initialises whichever it gets.
CloudSave_o* CloudSave_o::get_Instance()
{
    vo_Statics* statics = vo_GetStatics();
    if (DorodEngine::Object_o::op_Equality(statics->s_Instance, nullptr))
    {
        // The engine's comparison decided this, not the pointer, so the field is cleared in case
        // it still holds a stale one.
        statics->s_Instance = nullptr;
        DorodEngine::GameObject_o* found = DorodEngine::GameObject_o::Find(VO_LITERAL("CloudKitDorod"));
        if (found != nullptr)
            statics->s_Instance = DorodEngine::GameObject_GetComponentOf<CloudSave_o>(found);
    }
    // Also reached when an object of that name exists but lacks the component; a new object is
    // made then too.
    if (DorodEngine::Object_o::op_Equality(statics->s_Instance, nullptr))
    {
        DorodEngine::GameObject_o* go = DorodEngine::NewGameObject(VO_LITERAL("CloudKitDorod"));
        statics->s_Instance = DorodEngine::GameObject_AddComponentOf<CloudSave_o>(go);
        DorodEngine::Object_o::DontDestroyOnLoad(go);
    }
    // Awake may already have initialised the component; the flag keeps this from doing it twice.
    if (statics->s_Instance != nullptr && !statics->s_Instance->initialised)
        statics->s_Instance->Init();
    return statics->s_Instance;
}

void CloudSave_o::Awake()
{
    if (!initialised)
        Init();
}

void CloudSave_o::Init()
{
    // Init itself does not test the flag, its callers do. A second run would put another folder
    // and process id in front of the path.
    initialised = true;
    // The stand-in's records live under the persistent data folder.
    cloudkit::SetContainerFolder(CloudSaveUtf8(DorodEngine::Application_o::get_persistentDataPath()));
    CloudKitInit();
    // Without a temporary cache folder the file goes to the persistent one,
    // never to a folder the path would not name. The process's own name, so
    // that two players on one machine do not share it.
    vo::Vo2ZozString* cache = DorodEngine::Application_o::get_temporaryCachePath();
    if (cache == nullptr || cache->length == 0)
        cache = DorodEngine::Application_o::get_persistentDataPath();
    // The bare name is kept for the log because the field is overwritten next. With process id 42
    // and cache folder "/tmp", "cloudsave-field.tmp" becomes "/tmp/42-cloudsave-field.tmp".
    vo::Vo2ZozString* name = tempFilePath;
    tempFilePath = vo::Concat(cache, VO_LITERAL("/"),
                              vo::StringNew((std::to_string(::getpid()) + "-" + CloudSaveUtf8(name)).c_str()));
    // The folder and the name without the process id, so that two runs log
    // alike.
    GameLog_o::Log(vo::Format("CloudSave: data fields pass through {0}/<process id>-{1}", cache, name));
}

void CloudSave_o::Update()
{
    // Without these calls a request that is never answered would stay pending and block its record
    // name for good.
    vo::NullCheck(pendingFetches)->Tick();
    vo::NullCheck(pendingSaves)->Tick();
}

void CloudSave_o::Fetch(vo::Vo2ZozString* recordName, CloudSaveCallback_o* callback)
{
    // Entered before the plug-in is called, so the entry is there whenever the answer comes.
    vo::NullCheck(pendingFetches)->Add(recordName, callback, fetchTimeout);
    CloudKitFetchRecord(CloudSaveUtf8(recordName).c_str());
}

vo::Vo2ZozString* CloudSave_o::GetString(vo::Vo2ZozString* recordName, vo::Vo2ZozString* key)
{
    return PtrToText(CloudKitGetString(CloudSaveUtf8(recordName).c_str(), CloudSaveUtf8(key).c_str()));
}

vo::Vo2ZozString* CloudSave_o::GetDataText(vo::Vo2ZozString* recordName, vo::Vo2ZozString* key)
{
    const std::string path = CloudSaveUtf8(tempFilePath);
    // The plug-in writes the field to the file and returns 0 when it could not.
    if (CloudKitGetDataToFile(CloudSaveUtf8(recordName).c_str(), CloudSaveUtf8(key).c_str(), path.c_str()) == 0)
        return VO_LITERAL("");
    std::string text;
    {
        // The inner block closes the stream before the file is removed.
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::error_code error;
    // With an error code argument, a failed removal is reported there instead of being thrown, and
    // the text already read is still returned.
    std::filesystem::remove(path, error);
    return vo::StringNewLength(text.data(), text.size());
}

vo::Vo2ZozString* CloudSave_o::GetAssetPath(vo::Vo2ZozString* recordName, vo::Vo2ZozString* key)
{
    return PtrToText(CloudKitGetAssetPath(CloudSaveUtf8(recordName).c_str(), CloudSaveUtf8(key).c_str()));
}

bool CloudSave_o::CreateRecord(vo::Vo2ZozString* recordName, vo::Vo2ZozString* recordType)
{
    return CloudKitCreateRecord(CloudSaveUtf8(recordName).c_str(), CloudSaveUtf8(recordType).c_str()) != 0;
}

void CloudSave_o::SetString(vo::Vo2ZozString* recordName, vo::Vo2ZozString* key, vo::Vo2ZozString* value)
{
    CloudKitSetString(CloudSaveUtf8(recordName).c_str(), CloudSaveUtf8(key).c_str(), CloudSaveUtf8(value).c_str());
}

void CloudSave_o::SetDataText(vo::Vo2ZozString* recordName, vo::Vo2ZozString* key, vo::Vo2ZozString* data)
{
    const std::string path = CloudSaveUtf8(tempFilePath);
    std::error_code error;
    // The folder may not exist yet; a failure here is not thrown.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    {
        // Leaving this block flushes and closes the file, which has to happen before the plug-in
        // reads it by path.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const std::string text = CloudSaveUtf8(data);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    CloudKitSetDataFromFile(CloudSaveUtf8(recordName).c_str(), CloudSaveUtf8(key).c_str(), path.c_str());
    // The file is needed only during the call above; the next data field uses the same path.
    std::filesystem::remove(path, error);
}

void CloudSave_o::SetAssetFromFile(vo::Vo2ZozString* recordName, vo::Vo2ZozString* key, vo::Vo2ZozString* path)
{
    CloudKitSetAssetFromFile(CloudSaveUtf8(recordName).c_str(), CloudSaveUtf8(key).c_str(), CloudSaveUtf8(path).c_str());
}

void CloudSave_o::Save(vo::Vo2ZozString* recordName, CloudSaveCallback_o* callback)
{
    // Saves have their own table, so a fetch and a save of the same record can be pending
    // together.
    vo::NullCheck(pendingSaves)->Add(recordName, callback, saveTimeout);
    CloudKitSaveRecord(CloudSaveUtf8(recordName).c_str());
}

void CloudSave_o::OnFetchResult(int32_t code, vo::Vo2ZozString* recordName, vo::Vo2ZozString* recordType)
{
    // Takes an answer already split into its parts. A name no longer pending is ignored, since the
    // result of Resolve is not used.
    vo::NullCheck(pendingFetches)->Resolve(code, recordName, recordType);
}

void CloudSave_o::OnSaveResult(int32_t code, vo::Vo2ZozString* recordName, vo::Vo2ZozString* recordType)
{
    vo::NullCheck(pendingSaves)->Resolve(code, recordName, recordType);
}

// Gives one to four parts. "FetchRecord,0,Slot,Type,x" becomes "FetchRecord", "0", "Slot" and
// "Type,x"; an empty text becomes one empty part with codeIsNumber false.
CloudAnswerParts SplitCloudAnswer(const std::string& text)
{
    CloudAnswerParts answer;
    size_t start = 0;
    while (answer.parts.size() < 3)
    {
        const size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            break;
        answer.parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    answer.parts.push_back(text.substr(start));
    // The size test comes first because parts[1] exists only after at least one comma.
    answer.codeIsNumber = answer.parts.size() >= 2 && CloudSaveCode(answer.parts[1], answer.code);
    return answer;
}

void CloudSave_o::OnCloudResult(vo::Vo2ZozString* answer)
{
    if (answer == nullptr || answer->length == 0)
        return;
    GameLog_o::Log(answer);
    const CloudAnswerParts split = SplitCloudAnswer(CloudSaveUtf8(answer));
    const std::vector<std::string>& parts = split.parts;
    if (parts.size() < 2)
        return;
    // A code that is not a number is a malformed answer, not a success: it
    // is ignored (the answer is logged above), and the request's time-out
    // answers it once.
    if (!split.codeIsNumber)
    {
        GameLog_o::Log(VO_LITERAL("CloudSave: an answer whose code is not a number was ignored"));
        return;
    }
    CloudPendingRequests_o* table = nullptr;
    // Requiring exactly four parts makes parts[2] and parts[3] valid below. Any other operation
    // ends here, having only been logged.
    if (parts.size() == 4 && parts[0] == "FetchRecord")
        table = pendingFetches;
    else if (parts.size() == 4 && parts[0] == "SaveRecord")
        table = pendingSaves;
    else
        return;
    // The record type goes to the callback as its payload: "SaveRecord,6,Slot,Type" calls the save
    // callback for "Slot" with code 6 and "Type".
    vo::NullCheck(table)->Resolve(split.code, vo::StringNew(parts[2].c_str()), vo::StringNew(parts[3].c_str()));
}

void CloudSave_o::Print(vo::Vo2ZozString* text)
{
    GameLog_o::Log(text);
}

vo::Vo2ZozString* CloudSave_o::PtrToText(const char* text)
{
    return text == nullptr ? nullptr : vo::StringNew(text);
}

void CloudSave_o::ResetForTests()
{
    // Reads the field directly, because get_Instance would create an object just to destroy it.
    CloudSave_o* instance = vo_GetStatics()->s_Instance;
    // Destroyed at once rather than later, so that the next get_Instance does not find the old
    // object by name.
    if (DorodEngine::Object_o::op_Inequality(instance, nullptr))
        DorodEngine::Object_o::DestroyImmediate(instance->get_gameObject());
    vo_GetStatics()->s_Instance = nullptr;
    CloudKitPlugin::Instance().ResetForTests();
    cloudkit::ResetForTests();
}
} // namespace SpaceShooter
