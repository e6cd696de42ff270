// The analytics client's values kept across runs: the last configuration
// ETag, the engine and application versions and the device-information hash
// last reported, whether the application was installed before, and two
// counters of custom events. One compact JSON object, stored as the file
// "values" of the analytics service folder, or in the user defaults under
// "dorod.analytics_values" when there is no persistent data path. Not
// locked: the client touches them on one thread at a time.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstdint>

class JSONObjectReader;
class JSONObjectWriter;

namespace DorodEngine::CloudWebService
{
class CloudServiceHandler;
}

namespace DorodEngine::Connect
{
class BasePersistentValues
{
public:
    virtual ~BasePersistentValues() {}

    // The hash 0, not installed and no ETag; the versions stay.
    virtual void Reset();
    // Each member present in the reader's current object replaces its field
    // (converted as the reader converts); a missing one leaves it.
    virtual void Read(JSONObjectReader& reader);
    // "config_etag", "app_info_hash", "app_installed", "engine_ver",
    // "app_ver", in that order.
    virtual void Write(JSONObjectWriter& writer);

    // The compact JSON text of Write.
    core::string ToJson();
    // False for an empty text; else Read over it (a text that is not a JSON
    // object changes nothing) and true.
    bool FromJson(const core::string& text);

    core::string m_ConfigETag;
    core::string m_EngineVersion;
    core::string m_ApplicationVersion;
    uint32_t m_DeviceInfoHash = 0;
    bool m_Installed = false;
};

class PersistentValues : public BasePersistentValues
{
public:
    // Each runs the base's part first, then the custom-event fields
    // ("custom_event_time", 64-bit, and "custom_event_count").
    void Reset() override;
    void Read(JSONObjectReader& reader) override;
    void Write(JSONObjectWriter& writer) override;

    uint64_t m_CustomEventTime = 0;
    uint32_t m_CustomEventCount = 0;
};

// The file name inside the service folder and the user-default key.
extern const char kPersistentValuesFileName[];
extern const char kPersistentValuesUserDefault[];

// Where the values go: the handler's "values" file when files are available
// (a persistent data path and a handler), else the user default (not
// synchronised here: the shell does that on pause and at shutdown). A failed
// save is ignored (the next save writes again). The thread the handler's
// file calls allow.
void SavePersistentValues(BasePersistentValues& values, CloudWebService::CloudServiceHandler* handler);
// Reads them back from the same place; a missing file or an empty user
// default leaves every field as it is.
void LoadPersistentValues(BasePersistentValues& values, CloudWebService::CloudServiceHandler* handler);
} // namespace DorodEngine::Connect
