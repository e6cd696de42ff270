/*
 * Turns the analytics client's remembered values into JSON text and back, and chooses where that
 * text is kept. Saving runs ToJson, which calls the virtual Write, and hands the text to the
 * service handler or the user defaults; loading asks the same availability question, fetches the
 * text and passes it to FromJson, which calls the virtual Read.
 */
#include "Modules/DorodConnect/PersistentValues.h"

#include "Classes/Dorod/DorodShellServices.h"
#include "Modules/DorodConnect/CloudServiceHandler.h"
#include "Runtime/Files/DataPaths.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/JSONObjectWriter.h"

namespace DorodEngine::Connect
{
const char kPersistentValuesFileName[] = "values";
const char kPersistentValuesUserDefault[] = "dorod.analytics_values";

void BasePersistentValues::Reset()
{
    m_DeviceInfoHash = 0;
    m_Installed = false;
    m_ConfigETag.clear();
}

void BasePersistentValues::Read(JSONObjectReader& reader)
{
    // These keys must match the ones in Write: a key renamed on one side would leave its field
    // unchanged at load, with no error.
    reader.Transfer(m_ConfigETag, "config_etag");
    reader.Transfer(m_DeviceInfoHash, "app_info_hash");
    reader.Transfer(m_Installed, "app_installed");
    reader.Transfer(m_EngineVersion, "engine_ver");
    reader.Transfer(m_ApplicationVersion, "app_ver");
}

void BasePersistentValues::Write(JSONObjectWriter& writer)
{
    writer.Transfer(m_ConfigETag, "config_etag");
    writer.Transfer(m_DeviceInfoHash, "app_info_hash");
    writer.Transfer(m_Installed, "app_installed");
    writer.Transfer(m_EngineVersion, "engine_ver");
    writer.Transfer(m_ApplicationVersion, "app_ver");
}

core::string BasePersistentValues::ToJson()
{
    JSONObjectWriter writer(0);
    // The call is virtual, so a PersistentValues object passed as its base still writes its
    // custom-event members.
    Write(writer);
    core::string text;
    writer.OutputToString(text, false);
    return text;
}

bool BasePersistentValues::FromJson(const core::string& text)
{
    if (text.empty())
        return false;
    JSONObjectReader reader(text.c_str(), text.size(), 0, false);
    Read(reader);
    return true;
}

void PersistentValues::Reset()
{
    BasePersistentValues::Reset();
    m_CustomEventTime = 0;
    m_CustomEventCount = 0;
}

void PersistentValues::Read(JSONObjectReader& reader)
{
    BasePersistentValues::Read(reader);
    reader.Transfer(m_CustomEventTime, "custom_event_time");
    reader.Transfer(m_CustomEventCount, "custom_event_count");
}

void PersistentValues::Write(JSONObjectWriter& writer)
{
    BasePersistentValues::Write(writer);
    writer.Transfer(m_CustomEventTime, "custom_event_time");
    writer.Transfer(m_CustomEventCount, "custom_event_count");
}

namespace
{
// Save and load share this test so that they agree on the place. If its answer differs between a
// save and a later load, the load looks in the other place and does not find those values.
bool FilesAvailable(CloudWebService::CloudServiceHandler* handler)
{
    return handler != nullptr && !GetPersistentDataPath().empty();
}
} // namespace

void SavePersistentValues(BasePersistentValues& values, CloudWebService::CloudServiceHandler* handler)
{
    const core::string text = values.ToJson();
    if (FilesAvailable(handler))
        handler->SaveFile(kPersistentValuesFileName, text);
    else
        PlayerPrefsSetString(kPersistentValuesUserDefault, text.c_str());
}

void LoadPersistentValues(BasePersistentValues& values, CloudWebService::CloudServiceHandler* handler)
{
    core::string text;
    if (FilesAvailable(handler))
    {
        // A failed read does not fall back to the user default; the fields keep what they had.
        if (handler->ReadFile(kPersistentValuesFileName, text))
            values.FromJson(text);
        return;
    }
    text = PlayerPrefsGetString(kPersistentValuesUserDefault, "");
    if (!text.empty())
        values.FromJson(text);
}
} // namespace DorodEngine::Connect
