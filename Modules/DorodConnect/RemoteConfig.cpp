/*
 * Holds the default remote configuration, applies a downloaded JSON text over it and passes
 * preference values on to scripts. Listeners register under a section name; Dispatch parses the
 * text once and invokes those whose section is present, with the reader at the root object.
 * ReadConnectSection updates a ConfigValue this way, and RemoteSettingsStore rebuilds its map from
 * "prefs" and then posts a script notification. The store's map is shared between threads under
 * its mutex.
 */
#include "Modules/DorodConnect/RemoteConfig.h"

#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Threads/JobSystem.h"

#include <cstring>
#include <utility>

namespace DorodEngine::Connect
{
const char kDefaultEventsUrl[] = "https://127.0.0.1:1/v1/events";
const char kDefaultNewEventsUrl[] = "https://127.0.0.1:1/v1/events";
const char kDefaultConfigUrl[] = "https://127.0.0.1:1";

namespace
{
const size_t kMaxConfigListLength = 20;

// Without a background worker the callback is dropped, not run in place.
void PostToMainThread(BackgroundCallbackFunc* function, void* userData)
{
    BackgroundWorker* worker = GetBackgroundWorker();
    if (worker != nullptr)
        worker->QueueMainThreadCallback(function, userData);
}
} // namespace

// Replaces stored with the non-zero entries among the first 20 read: [0, 5, 0, 10] becomes 5, 10.
// A missing, empty or all-zero array leaves stored as it was. The limit applies before zeros are
// dropped, so an entry after the twentieth is ignored even if earlier ones were zero.
void ReadConfigIntArray(JSONObjectReader& reader, const char* name, dynamic_array<int32_t>& stored)
{
    dynamic_array<int32_t> read(kMemTempAlloc);
    reader.Transfer(read, name);
    dynamic_array<int32_t> kept(kMemTempAlloc);
    const size_t count = read.size() < kMaxConfigListLength ? read.size() : kMaxConfigListLength;
    for (size_t i = 0; i < count; ++i)
    {
        if (read[i] != 0)
            kept.push_back(read[i]);
    }
    if (!kept.empty())
        stored.assign(kept.begin(), kept.end());
}

void GroupingConfig::Transfer(JSONObjectReader& reader)
{
    reader.Transfer(maxNumInQueue, "max_num_in_queue");
    reader.Transfer(maxNumInGroup, "max_num_in_group");
    reader.Transfer(minWaitNumInGroup, "min_wait_num_in_group");
    reader.Transfer(maxTimeoutInSec, "max_timeout_in_sec");
    reader.Transfer(archivedSessionExpiryTimeInSec, "archived_session_expiry_time_in_sec");
    reader.Transfer(maxContinuousRequest, "max_continuous_request");
    reader.Transfer(maxContinuousRequestTimeoutInSec, "max_continuous_request_timeout_in_sec");
}

SessionConfig::SessionConfig()
{
    // The element count is repeated in the assign call, so both must change together.
    const int32_t delays[] = {1, 2, 30, 60, 120, 300};
    dispatchRetryInSec.assign(delays, delays + 6);
}

void SessionConfig::Transfer(JSONObjectReader& reader)
{
    // Zero stands for missing here, so an absent or zero timeout keeps the current value; a
    // negative one is taken.
    int32_t resume = 0;
    reader.Transfer(resume, "resume_timeout_in_sec");
    if (resume != 0)
        resumeTimeoutInSec = resume;
    ReadConfigIntArray(reader, "dispatch_retry_in_sec", dispatchRetryInSec);
    reader.Transfer(grouping, "grouping");
}

ConfigValue::ConfigValue()
    : eventsEndPoint(kDefaultEventsUrl), eventsNewEndPoint(kDefaultNewEventsUrl), configEndPoint(kDefaultConfigUrl)
{
    const int32_t intervals[] = {60, 120, 120, 300, 600, 900};
    appRunningTimeoutInSec.assign(intervals, intervals + 6);
}

void ConfigValue::Transfer(JSONObjectReader& reader)
{
    // Reads over the current values, so a section that carries just "enabled" leaves the end
    // points and intervals as they are.
    reader.Transfer(enabled, "enabled");
    reader.Transfer(eventsEndPoint, "events_end_point");
    reader.Transfer(eventsNewEndPoint, "events_new_end_point");
    reader.Transfer(protocolVersion, "protocol_version");
    ReadConfigIntArray(reader, "app_running_timeout_in_sec", appRunningTimeoutInSec);
    reader.Transfer(session, "session");
}

RemoteConfigRegistry* RemoteConfigRegistry::Create()
{
    return new RemoteConfigRegistry();
}

void RemoteConfigRegistry::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes other threads' earlier writes visible before the delete.
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

RemoteConfigCallbackArray& RemoteConfigRegistry::GetOrCreate(const core::string& name)
{
    // Asking for an unknown name adds an empty entry, which Dispatch then looks for as well.
    return m_Sections[name];
}

void RemoteConfigRegistry::Dispatch(const core::string& text)
{
    JSONObjectReader reader(text.c_str(), text.size(), 0, false);
    const JSONValue* root = reader.GetCurrentNode();
    if (root == nullptr || !root->IsObject())
        return;
    for (auto& section : m_Sections)
    {
        // A section absent from the text is skipped, so its listeners keep their state: a text
        // with just "connect" does not clear the stored preferences.
        if (reader.FindMemberInNode(root, section.first.c_str()) == nullptr)
            continue;
        section.second.Invoke(section.first, reader);
    }
}

void ReadConnectSection(const void* config, const core::string&, JSONObjectReader& reader)
{
    // The cast removes const and writes through the pointer, so the registered user data must be a
    // modifiable ConfigValue.
    reader.Transfer(*static_cast<ConfigValue*>(const_cast<void*>(config)), "connect");
}

void RemoteSettingsStore::Register(RemoteConfigRegistry* registry)
{
    if (registry == nullptr || m_Registered)
        return;
    m_Registered = registry->GetOrCreate(core::string("prefs")).Register(nullptr, &ReadPrefs, this);
}

void RemoteSettingsStore::Unregister(RemoteConfigRegistry* registry)
{
    if (registry == nullptr || !m_Registered)
        return;
    // The function and user data must be the same pair that Register passed.
    registry->GetOrCreate(core::string("prefs")).Unregister(&ReadPrefs, this);
    m_Registered = false;
}

void RemoteSettingsStore::ReadPrefs(const void* userData, const core::string&, JSONObjectReader& reader)
{
    RemoteSettingsStore& store = *static_cast<RemoteSettingsStore*>(const_cast<void*>(userData));
    const JSONValue* root = reader.GetCurrentNode();
    if (root == nullptr || !root->IsObject())
        return;
    const JSONValue* prefs = reader.FindMemberInNode(root, "prefs");
    if (prefs == nullptr || !prefs->IsObject())
        return;
    {
        // The lock ends with this block, before the notification is posted, so a post function
        // that runs the callback at once does not meet a held mutex.
        std::lock_guard<std::mutex> lock(store.m_Mutex);
        // Each section replaces the whole map, so a key no longer sent disappears.
        store.m_Values.clear();
        for (auto member = prefs->MemberBegin(); member != prefs->MemberEnd(); ++member)
        {
            const JSONValue& node = member->value;
            Value value;
            // Integers are tested before doubles, so 5 is stored as kInteger and 2.5 as kFloat.
            // Null, arrays and nested objects match no branch and are skipped.
            if (node.IsInt())
            {
                value.type = kInteger;
                value.integer = node.GetInt();
            }
            else if (node.IsDouble())
            {
                value.type = kFloat;
                value.number = node.GetDouble();
            }
            else if (node.IsBool())
            {
                value.type = kBoolean;
                value.boolean = node.GetBool();
            }
            else if (node.IsString())
            {
                value.type = kText;
                value.text.assign(node.GetString(), node.GetStringLength());
            }
            else
                continue;
            core::string key;
            key.assign(member->name.GetString(), member->name.GetStringLength());
            // try_emplace keeps the first value if a key occurs twice.
            store.m_Values.try_emplace(std::move(key), std::move(value));
        }
    }
    (store.m_Post != nullptr ? store.m_Post : &PostToMainThread)(&NotifyScripts, &store);
}

void RemoteSettingsStore::NotifyScripts(void*)
{
    ScriptingMethodPtr method = GetDorodConnectScriptingClasses().remoteSettingsCallOnUpdate;
    if (method == nullptr)
        return;
    ScriptingMethodCall call(method);
    // A script exception is logged and caught in the local below, so it does not reach the caller.
    call.SetLogExceptions(true);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}

std::map<core::string, RemoteSettingsStore::Value> RemoteSettingsStore::GetValues() const
{
    // Returns a copy made under the lock, so the caller can walk it while a new section is being
    // read.
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Values;
}
} // namespace DorodEngine::Connect
