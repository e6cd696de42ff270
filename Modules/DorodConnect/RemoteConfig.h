// The analytics service's configuration document and its readers. The
// client reads the stored "config" document and hands each top-level section
// to the readers registered for it (RemoteConfigRegistry, in section-name
// order, so "connect" before "prefs"): "connect" fills the client's
// ConfigValue (switch, endpoints, protocol version, session and grouping
// limits), "prefs" refills the RemoteSettingsStore and tells scripts
// ("CallOnUpdate" of "RemoteSettings") on the main thread. The readers run
// on the cloud job thread; the store's map is changed under its mutex.
#pragma once

#include "Runtime/Threads/BackgroundWorker.h"
#include "Runtime/Utilities/CallbackArray.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

class JSONObjectReader;

namespace DorodEngine::Connect
{
// The default service addresses: a closed port of the loopback address, so
// that a run without test settings takes the offline path and sends nothing
// off the machine.
extern const char kDefaultEventsUrl[];
extern const char kDefaultNewEventsUrl[];
extern const char kDefaultConfigUrl[];

// Reads an integer array member: null gives an empty array, a value that is
// not an array logs "Unexpected node type." and gives an empty array, each
// element converts as an int32 (numbers truncated, strings through atol,
// other kinds 0). Then the first-20 rule: of the first 20 elements the
// non-zero ones replace stored, unless there are none.
void ReadConfigIntArray(JSONObjectReader& reader, const char* name, dynamic_array<int32_t>& stored);

struct GroupingConfig
{
    static const char* GetTypeString() { return "GroupingConfig"; }
    void Transfer(JSONObjectReader& reader);

    uint32_t maxNumInQueue = 300;
    uint32_t maxNumInGroup = 30;
    uint32_t minWaitNumInGroup = 1;
    uint32_t maxTimeoutInSec = 300;
    uint32_t archivedSessionExpiryTimeInSec = 2592000;
    uint32_t maxContinuousRequest = 20;
    uint32_t maxContinuousRequestTimeoutInSec = 60;
};

struct SessionConfig
{
    SessionConfig();
    static const char* GetTypeString() { return "SessionConfig"; }
    // "resume_timeout_in_sec" only when not 0, the retry delays by the
    // first-20 rule, then "grouping".
    void Transfer(JSONObjectReader& reader);

    int32_t resumeTimeoutInSec = 1800;
    dynamic_array<int32_t> dispatchRetryInSec;
    GroupingConfig grouping;
};

struct ConfigValue
{
    ConfigValue();
    static const char* GetTypeString() { return "ConfigValue"; }
    // Each key only when present, in the order of the fields.
    void Transfer(JSONObjectReader& reader);

    bool enabled = true;
    core::string eventsEndPoint;
    core::string eventsNewEndPoint;
    core::string configEndPoint;
    int32_t protocolVersion = -1;
    dynamic_array<int32_t> appRunningTimeoutInSec;
    SessionConfig session;
};

// A reader of one section: (user data, section name, the reader at the
// document's root).
typedef CallbackArray<const core::string&, JSONObjectReader&> RemoteConfigCallbackArray;

class RemoteConfigRegistry
{
public:
    // Made with one reference.
    static RemoteConfigRegistry* Create();
    void Retain() { m_References.fetch_add(1, std::memory_order_relaxed); }
    // Destroys the registry at the last release.
    void Release();

    // The section's readers, an empty list first when the name is new.
    RemoteConfigCallbackArray& GetOrCreate(const core::string& name);
    // Parses text and runs, section by section in name order, the readers
    // of each section the root object holds. A text that does not parse
    // runs none.
    void Dispatch(const core::string& text);

private:
    RemoteConfigRegistry() = default;
    std::atomic<int32_t> m_References{1};
    std::map<core::string, RemoteConfigCallbackArray> m_Sections;
};

// The "connect" reader: user data is the ConfigValue to fill.
void ReadConnectSection(const void* config, const core::string& name, JSONObjectReader& reader);

class RemoteSettingsStore
{
public:
    enum ValueType : int32_t
    {
        kInteger = 0,
        kFloat = 1,
        kBoolean = 2,
        kText = 3
    };
    struct Value
    {
        int32_t type = kInteger;
        int32_t integer = 0;
        double number = 0.0;
        bool boolean = false;
        core::string text;
    };
    // How the store reaches the main thread (the background worker's queue
    // unless given).
    typedef void (*MainThreadPost)(BackgroundCallbackFunc* function, void* userData);
    explicit RemoteSettingsStore(MainThreadPost post = nullptr) : m_Post(post) {}

    // Adds ReadPrefs as the "prefs" reader; nothing without a registry or
    // when already registered. Unregister removes it.
    void Register(RemoteConfigRegistry* registry);
    void Unregister(RemoteConfigRegistry* registry);

    // A "prefs" object refills the map (integers within 32 bits, other
    // numbers, booleans and strings; the first of two equal names kept;
    // other kinds skipped) and queues NotifyScripts; anything else changes
    // nothing. Any thread.
    static void ReadPrefs(const void* store, const core::string& name, JSONObjectReader& reader);
    // Runs "CallOnUpdate" of the managed "RemoteSettings". Main thread.
    static void NotifyScripts(void* userData);

    // A copy of the map. Any thread.
    std::map<core::string, Value> GetValues() const;

private:
    mutable std::mutex m_Mutex;
    bool m_Registered = false;
    std::map<core::string, Value> m_Values;
    MainThreadPost m_Post;
};
} // namespace DorodEngine::Connect
