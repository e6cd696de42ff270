/*
 * Turns the JSON text of a game description into a GameDescription, or into one message that names
 * the source and the key at fault. LoadGameDescription reads the file and gives its text to
 * ParseGameDescription, which builds a rapidjson tree and has ParseDocument walk it section by
 * section. One Checker is passed by reference through the walk and keeps the first fault, while
 * the answer false, handed up from level to level, ends the walk. Sections are read in an order
 * that puts names before the entries that refer to them.
 */
#include "Tools/DataBuilder/GameDescription.h"

#include "Tools/DataBuilder/SettingsFields.h"

#include "Runtime/Engine/ManagedAssemblyList.h"

#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <memory_resource>
#include <set>
#include <string_view>
#include <unordered_map>

namespace databuilder
{
// Reserved for objects that survive scene loads: ParseDocument puts it into the set of tags
// already taken, so a description that lists it under "tags" is refused, and ParseGameObject
// refuses a tag of its own on such an object.
const char kSurvivorTagName[] = "DontDestroyOnLoad";

// The list macro is expanded with a helper that turns each of its entries into one push_back, so
// the names follow the list without a second copy to maintain. ParseScriptComponent accepts just
// these names as a script's assembly, in exactly this spelling.
std::vector<std::string> CompiledAssemblyNames()
{
    std::vector<std::string> names;
// The list passes two arguments for each entry; the registration is dropped here, as only the file
// name is wanted. The helper is undefined again after its one use.
#define DOROD_LIST_MANAGED_ASSEMBLY(FILE_NAME, REGISTRATION) names.push_back(FILE_NAME);
    DOROD_MANAGED_ASSEMBLY_LIST(DOROD_LIST_MANAGED_ASSEMBLY)
#undef DOROD_LIST_MANAGED_ASSEMBLY
    return names;
}

namespace
{
using Value = rapidjson::Value;

// A description error: the path of the key it is about and what is wrong.
struct Failure
{
    // Keys are joined by dots and array positions stand in brackets, counted from 0, as in
    // scenes[0].objects[3].name.
    std::string path;
    std::string what;
};

// The checker walks the document and stops at the first fault; every
// accessor answers false once a fault is recorded.
class Checker
{
public:
    // Answers false in every case, so that a caller can record a fault and leave with a single
    // return statement. The first fault stays: a later call changes neither its path nor its text,
    // so the message shows where the walk first went wrong.
    bool Fail(const std::string& path, const std::string& what)
    {
        if (!m_Failed)
        {
            m_Failed = true;
            m_Failure = Failure{path, what};
        }
        return false;
    }
    bool Failed() const { return m_Failed; }
    const Failure& GetFailure() const { return m_Failure; }

    // Only the given keys, each at most once. A repeat is looked for among
    // the members before it: the walk stops at the first unknown key, so it
    // compares at most as many keys as are allowed. The key's path is built
    // only for a fault.
    bool CheckKeys(const Value& object, const std::string& path, std::initializer_list<const char*> allowed)
    {
        // The value must be known to be a JSON object before this is called. rapidjson keeps
        // repeated members and FindMember finds the first of them, so without the test for repeats
        // a second value for a key would be dropped unnoticed.
        for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
        {
            // The view takes the stored length, so a key with a NUL inside is compared whole and
            // cannot pass for the allowed name that stands before the NUL.
            const std::string_view key(it->name.GetString(), it->name.GetStringLength());
            for (auto earlier = object.MemberBegin(); earlier != it; ++earlier)
            {
                if (std::string_view(earlier->name.GetString(), earlier->name.GetStringLength()) == key)
                    return Fail(Join(path, key), "the key is given twice");
            }
            bool known = false;
            for (const char* name : allowed)
                known = known || key == name;
            if (!known)
                return Fail(Join(path, key), "unknown key (expected one of: " + List(allowed) + ")");
        }
        return true;
    }

    // ReadString writes out before its last tests, so after the answer false out may hold the
    // refused text. A caller must not use it then. The path is needed for the message alone.
    bool GetString(const Value& value, const std::string& path, std::string& out, bool allowEmpty)
    {
        const char* fault = ReadString(value, out, allowEmpty);
        return fault == nullptr || Fail(path, fault);
    }
    // The same for the member key of the object at objectPath, whose path is
    // joined only for a fault: a large scene reads its objects' names by
    // the hundred thousand.
    bool GetString(const Value& value, const std::string& objectPath, std::string_view key, std::string& out,
                   bool allowEmpty)
    {
        const char* fault = ReadString(value, out, allowEmpty);
        return fault == nullptr || Fail(Join(objectPath, key), fault);
    }

    // Only the JSON words true and false count. The numbers 0 and 1 and the string "true" are
    // refused, and out keeps its value in that case.
    bool GetBool(const Value& value, const std::string& path, bool& out)
    {
        if (!value.IsBool())
            return Fail(path, "expected true or false");
        out = value.GetBool();
        return true;
    }

    // Accepts what fits a 32-bit integer and was written without fraction or exponent: 3.0 and
    // 3000000000 are both refused as no integer. The limits are doubles, which hold each 32-bit
    // value exactly, and both belong to the range: with 0 to 31, the value 31 passes and 32 is
    // refused.
    bool GetInt(const Value& value, const std::string& path, int32_t& out, double minimum, double maximum)
    {
        if (!value.IsInt())
            return Fail(path, "expected an integer");
        const int v = value.GetInt();
        if (v < minimum || v > maximum)
            return Fail(path, "the value " + std::to_string(v) + " is outside " + Range(minimum, maximum));
        out = v;
        return true;
    }

    // The range is tested on the double, before narrowing, so limits within a float's range keep
    // the cast from overflowing. A tiny value can still become 0 in the cast: 1e-60 lies within 0
    // to 3e38 and yields 0.0f, which is why callers that need a positive number test the float
    // again. Whole numbers are accepted as well.
    bool GetFloat(const Value& value, const std::string& path, float& out, double minimum, double maximum)
    {
        if (!value.IsNumber())
            return Fail(path, "expected a number");
        const double v = value.GetDouble();
        if (!std::isfinite(v) || v < minimum || v > maximum)
            return Fail(path, "the value " + FormatNumber(v) + " is outside " + Range(minimum, maximum));
        out = static_cast<float>(v);
        return true;
    }

    // An array of exactly count finite numbers that fit a float.
    bool GetFloats(const Value& value, const std::string& path, float* out, size_t count)
    {
        // The size is tested first, so out needs room for count floats and no more. Elements are
        // stored as they are read: when the third is at fault, the first two have been written
        // already.
        if (!value.IsArray() || value.Size() != count)
            return Fail(path, "expected an array of " + std::to_string(count) + " numbers");
        for (size_t i = 0; i < count; ++i)
        {
            // The bounds stay a little under the largest float, about 3.4e38, so that narrowing
            // cannot yield an infinity.
            if (!GetFloat(value[static_cast<rapidjson::SizeType>(i)], path + "[" + std::to_string(i) + "]", out[i],
                          -3.0e38, 3.0e38))
                return false;
        }
        return true;
    }

    // Each path is made in one allocation: a scene of many objects makes
    // several for every object.
    static std::string Join(const std::string& path, std::string_view key)
    {
        std::string joined;
        // One more byte is reserved for the dot, which an empty path does not get: scenes[0] and
        // name give scenes[0].name, while an empty path and tags give tags.
        joined.reserve(path.size() + 1 + key.size());
        joined += path;
        if (!path.empty())
            joined += '.';
        joined += key;
        return joined;
    }
    static std::string Index(const std::string& path, size_t index)
    {
        // Enough for the longest 64-bit index: twenty digits, two brackets and the closing NUL
        // make 23 characters. The length that snprintf answers leaves out the NUL, so it is also
        // the number of characters to append.
        char digits[24];
        const int length = std::snprintf(digits, sizeof(digits), "[%zu]", index);
        std::string indexed;
        indexed.reserve(path.size() + static_cast<size_t>(length));
        indexed += path;
        indexed.append(digits, static_cast<size_t>(length));
        return indexed;
    }

private:
    // Reads a string value into out; answers what is wrong with it, or null.
    static const char* ReadString(const Value& value, std::string& out, bool allowEmpty)
    {
        // The answers are string literals, so a good value costs no message and the caller adds
        // the path only for a bad one. The NUL test covers the full stored length, since JSON can
        // write that character as an escape in the middle of a string.
        if (!value.IsString())
            return "expected a string";
        out.assign(value.GetString(), value.GetStringLength());
        if (out.find('\0') != std::string::npos)
            return "the string contains a NUL character";
        if (!allowEmpty && out.empty())
            return "expected a non-empty string";
        return nullptr;
    }
    static std::string List(std::initializer_list<const char*> names)
    {
        std::string text;
        for (const char* name : names)
            text += (text.empty() ? "" : ", ") + std::string(name);
        return text;
    }
    static std::string FormatNumber(double v)
    {
        // %g prints at most six significant digits, so 64 bytes are ample. Values and limits are
        // rounded by it in the messages: 2147483647 is shown as 2.14748e+09.
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%g", v);
        return buffer;
    }
    static std::string Range(double minimum, double maximum)
    {
        return FormatNumber(minimum) + " to " + FormatNumber(maximum);
    }

    bool m_Failed = false;
    Failure m_Failure;
};

// Reads a section by a field table instead of a fixed key list: player picks the table, that of
// the player or that of the time settings, and the field found there fixes the kind and the limits
// of the value. Settings are stored in the order given, and a key that is left out adds nothing.
bool ParseSettings(Checker& c, const Value& object, const std::string& path, bool player,
                   std::vector<SettingValue>& out)
{
    if (!object.IsObject())
        return c.Fail(path, "expected an object");
    // CheckKeys is not used here, as the keys come from a table, so this set catches the repeats.
    std::set<std::string> seen;
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
    {
        SettingValue setting;
        setting.key.assign(it->name.GetString(), it->name.GetStringLength());
        const std::string keyPath = Checker::Join(path, setting.key);
        if (!seen.insert(setting.key).second)
            return c.Fail(keyPath, "the key is given twice");
        // A null answer means that the chosen table has no such key. The message then lists the
        // keys of that same table, so a time setting put under the player's settings is reported
        // with the player's keys.
        const SettingField* field = player ? FindPlayerSettingField(setting.key) : FindTimeSettingField(setting.key);
        if (field == nullptr)
        {
            std::string known;
            for (const std::string& key : SettingKeys(player))
                known += (known.empty() ? "" : ", ") + key;
            return c.Fail(keyPath, "unknown key (expected one of: " + known + ")");
        }
        // The kind comes from the table, not from the JSON value: a number given for a boolean
        // field is refused and not converted.
        setting.kind = field->kind;
        bool ok = false;
        // Each kind fills its own member of setting, and a reader must look at kind to know which
        // one counts. The limits of the field apply to the two number kinds alone, and a string
        // may be empty.
        switch (field->kind)
        {
            case SettingValue::kBool:
                ok = c.GetBool(it->value, keyPath, setting.boolValue);
                break;
            case SettingValue::kInt:
                ok = c.GetInt(it->value, keyPath, setting.intValue, field->minimum, field->maximum);
                break;
            case SettingValue::kFloat:
                ok = c.GetFloat(it->value, keyPath, setting.floatValue, field->minimum, field->maximum);
                break;
            case SettingValue::kString:
                ok = c.GetString(it->value, keyPath, setting.stringValue, true);
                break;
        }
        if (!ok)
            return false;
        out.push_back(setting);
    }
    return true;
}

// boot.config holds one "key=value" line per option: a key may not hold '=',
// blanks or line breaks, a value no line break.
bool ParseBootConfig(Checker& c, const Value& object, const std::string& path,
                     std::vector<std::pair<std::string, std::string>>& out)
{
    // Unlike the settings, option names are free here: a key is tested for its characters alone,
    // and each value ends up as text. The options keep the order in which they are given.
    if (!object.IsObject())
        return c.Fail(path, "expected an object");
    std::set<std::string> seen;
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
    {
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        const std::string keyPath = Checker::Join(path, key);
        if (!seen.insert(key).second)
            return c.Fail(keyPath, "the key is given twice");
        // With '=' allowed in a key, the line a=b=c could stand for the key a=b as well as for the
        // key a. A key with a line break would fall apart into two lines.
        if (key.empty() || key.find_first_of("= \t\r\n\v\f") != std::string::npos || key.find('\0') != std::string::npos)
            return c.Fail(keyPath, "a boot option key must be non-empty, without '=', blanks or line breaks");
        // A string is taken as it is, true and false become 1 and 0, and an integer becomes its
        // decimal digits. A number such as 1.5, null, an array or an object is refused, and so is
        // an integer beyond the signed 64-bit range.
        std::string value;
        if (it->value.IsString())
        {
            if (!c.GetString(it->value, keyPath, value, true))
                return false;
        }
        else if (it->value.IsBool())
            value = it->value.GetBool() ? "1" : "0";
        else if (it->value.IsInt64())
            value = std::to_string(it->value.GetInt64());
        else
            return c.Fail(keyPath, "expected a string, an integer or true or false");
        // Tested on the finished text. A line break would start a further option line, while
        // blanks and '=' are allowed in a value, as is an empty one.
        if (value.find_first_of("\r\n\v\f") != std::string::npos)
            return c.Fail(keyPath, "a boot option value must not hold line breaks");
        out.emplace_back(key, value);
    }
    return true;
}

// "audioBanks": [{"name", "buses": [{"path", "effects": [names]}]}]. Names
// and paths are written one bank a line, tab separated: they hold no tab or
// line break, and bank names are unique.
bool ParseAudioBankText(Checker& c, const Value& value, const std::string& path, std::string& out)
{
    // A tab would read as the separator within a written line and a line break as its end, so both
    // are refused after the usual string checks. The names reach out with their other characters
    // unchanged.
    if (!c.GetString(value, path, out, false))
        return false;
    if (out.find_first_of("\t\r\n\v\f") != std::string::npos)
        return c.Fail(path, "a bank, bus or effect name must not hold tabs or line breaks");
    return true;
}

// Goes three levels deep, through banks, buses and effects, and adds the position at each level to
// the path of a fault, as in audioBanks[0].buses[1].effects[2]. A bank without "buses" and a bus
// without "effects" are accepted and get empty lists, whereas the name of a bank and the path of a
// bus are required.
bool ParseAudioBanks(Checker& c, const Value& array, std::vector<AudioBankDescription>& out)
{
    if (!array.IsArray())
        return c.Fail("audioBanks", "expected an array of banks");
    std::set<std::string> seen;
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i)
    {
        const std::string path = Checker::Index("audioBanks", i);
        const Value& bank = array[i];
        if (!bank.IsObject())
            return c.Fail(path, "expected an object with a name and buses");
        if (!c.CheckKeys(bank, path, {"name", "buses"}))
            return false;
        // Built apart and moved into out once it is whole, so out holds no half-read bank.
        AudioBankDescription made;
        auto name = bank.FindMember("name");
        if (name == bank.MemberEnd())
            return c.Fail(path, "a bank needs a name");
        if (!ParseAudioBankText(c, name->value, Checker::Join(path, "name"), made.name))
            return false;
        // The second part of insert's answer is false when the set holds the name already. Bank
        // names alone are compared here: bus paths and effect names may repeat.
        if (!seen.insert(made.name).second)
            return c.Fail(Checker::Join(path, "name"), "the bank '" + made.name + "' is listed twice");
        auto buses = bank.FindMember("buses");
        if (buses != bank.MemberEnd())
        {
            const std::string busesPath = Checker::Join(path, "buses");
            if (!buses->value.IsArray())
                return c.Fail(busesPath, "expected an array of buses");
            for (rapidjson::SizeType j = 0; j < buses->value.Size(); ++j)
            {
                const std::string busPath = Checker::Index(busesPath, j);
                const Value& bus = buses->value[j];
                if (!bus.IsObject())
                    return c.Fail(busPath, "expected an object with a path and effects");
                if (!c.CheckKeys(bus, busPath, {"path", "effects"}))
                    return false;
                AudioBusDescription madeBus;
                auto busName = bus.FindMember("path");
                if (busName == bus.MemberEnd())
                    return c.Fail(busPath, "a bus needs a path");
                if (!ParseAudioBankText(c, busName->value, Checker::Join(busPath, "path"), madeBus.path))
                    return false;
                auto effects = bus.FindMember("effects");
                if (effects != bus.MemberEnd())
                {
                    const std::string effectsPath = Checker::Join(busPath, "effects");
                    if (!effects->value.IsArray())
                        return c.Fail(effectsPath, "expected an array of effect names");
                    for (rapidjson::SizeType k = 0; k < effects->value.Size(); ++k)
                    {
                        std::string effect;
                        if (!ParseAudioBankText(c, effects->value[k], Checker::Index(effectsPath, k), effect))
                            return false;
                        madeBus.effects.push_back(effect);
                    }
                }
                made.buses.push_back(std::move(madeBus));
            }
        }
        out.push_back(std::move(made));
    }
    return true;
}

// "audio": [{"file", "buses": [{"path", "volume"}], "samples": [files],
// "events": [{"path", "guid" (32 hexadecimal digits), "bus" (a path of the
// bank's buses; none: the master bus), "length" (none: sustained),
// "fadeOut", "minDistance", "maxDistance" (none: 2D), "instruments":
// [{"sample" (index), "offset", "gain", "loop"}], "parameters": [{"name",
// "minimum", "maximum", "default", "target" ("gain" or "pitch"),
// "atMinimum", "atMaximum"}]}]}]. A file name is one plain name (it is
// written under "Raw"), unique among the banks.
bool ParseAudioFloat(Checker& c, const Value& object, const std::string& path, const char* key, float& out, double minimum,
                     double maximum)
{
    // A missing key is a success and leaves out as it was, so the number that the caller's
    // structure starts with is the default. A key that is present must hold a number within the
    // limits.
    auto member = object.FindMember(key);
    return member == object.MemberEnd() || c.GetFloat(member->value, Checker::Join(path, key), out, minimum, maximum);
}

// The counterpart of ParseAudioFloat for required text: a missing key is a fault, reported at the
// path of the object, and an empty string is one too, reported at the path of the key.
bool ParseAudioText(Checker& c, const Value& object, const std::string& path, const char* key, std::string& out)
{
    auto member = object.FindMember(key);
    if (member == object.MemberEnd())
        return c.Fail(path, std::string("needs a \"") + key + "\"");
    return c.GetString(member->value, Checker::Join(path, key), out, false);
}

// Takes two digits for each of the 16 bytes, in the order written and in either case: a text that
// starts with 0aF3 gives 0x0a and 0xf3 as its first two bytes. Dashes and braces are not accepted.
bool ParseAudioGuid(Checker& c, const Value& value, const std::string& path, audiostudio::Guid& out)
{
    std::string text;
    if (!c.GetString(value, path, text, false))
        return false;
    // std::stoi throws on text that does not start with a number, and a short text would leave
    // bytes without digits, so both cases are excluded before the conversion.
    if (text.size() != 32 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return c.Fail(path, "a GUID is 32 hexadecimal digits");
    for (size_t i = 0; i < 16; ++i)
        out.bytes[i] = static_cast<uint8_t>(std::stoi(text.substr(i * 2, 2), nullptr, 16));
    return true;
}

// Needs the buses and the sample files of the bank to be read already, because an event names its
// bus by path and its instruments name their samples by index. The bus is stored as an index into
// the bank's list, not as the path.
bool ParseAudioEvent(Checker& c, const Value& event, const std::string& path, const AudioBankFileDescription& bank,
                     audiostudio::EventData& out)
{
    if (!event.IsObject())
        return c.Fail(path, "expected an event object");
    if (!c.CheckKeys(event, path,
                     {"path", "guid", "bus", "length", "fadeOut", "minDistance", "maxDistance", "instruments", "parameters"}))
        return false;
    if (!ParseAudioText(c, event, path, "path", out.path))
        return false;
    // rfind limited to position 0 can match at the start alone, which makes this a test of the
    // prefix.
    if (out.path.rfind("event:/", 0) != 0)
        return c.Fail(Checker::Join(path, "path"), "an event path starts with \"event:/\"");
    auto guid = event.FindMember("guid");
    if (guid == event.MemberEnd())
        return c.Fail(path, "an event needs a guid");
    if (!ParseAudioGuid(c, guid->value, Checker::Join(path, "guid"), out.id))
        return false;
    auto bus = event.FindMember("bus");
    if (bus != event.MemberEnd())
    {
        std::string busPath;
        if (!c.GetString(bus->value, Checker::Join(path, "bus"), busPath, false))
            return false;
        // The master bus value serves as the mark for "not found": if no path matches, it is still
        // there after the loop and the event is refused. An event without the key skips this block
        // and keeps the bus it starts with.
        out.bus = audiostudio::kMasterBus;
        for (size_t i = 0; i < bank.data.buses.size(); ++i)
            if (bank.data.buses[i].path == busPath)
                out.bus = static_cast<uint32_t>(i);
        if (out.bus == audiostudio::kMasterBus)
            return c.Fail(Checker::Join(path, "bus"), "the bank has no bus '" + busPath + "'");
    }
    if (!ParseAudioFloat(c, event, path, "length", out.length, 0.0, 3600.0) ||
        !ParseAudioFloat(c, event, path, "fadeOut", out.fadeOut, 0.0, 3600.0) ||
        !ParseAudioFloat(c, event, path, "minDistance", out.minDistance, 0.0, 1e6) ||
        !ParseAudioFloat(c, event, path, "maxDistance", out.maxDistance, 0.0, 1e6))
        return false;
    // An event without instruments or without parameters is accepted, and the list concerned stays
    // empty.
    auto instruments = event.FindMember("instruments");
    if (instruments != event.MemberEnd())
    {
        const std::string listPath = Checker::Join(path, "instruments");
        if (!instruments->value.IsArray())
            return c.Fail(listPath, "expected an array of instruments");
        for (rapidjson::SizeType i = 0; i < instruments->value.Size(); ++i)
        {
            const std::string at = Checker::Index(listPath, i);
            const Value& instrument = instruments->value[i];
            if (!instrument.IsObject())
                return c.Fail(at, "expected an instrument object");
            if (!c.CheckKeys(instrument, at, {"sample", "offset", "gain", "loop"}))
                return false;
            audiostudio::InstrumentData made;
            auto sample = instrument.FindMember("sample");
            int32_t index = 0;
            if (sample == instrument.MemberEnd())
                return c.Fail(at, "an instrument needs a sample");
            // The highest index is worked out in double, where an empty sample list gives -1 and
            // so no index fits. In size_t, 0 - 1 would wrap to a huge limit. With three samples,
            // the indices 0 to 2 are accepted.
            if (!c.GetInt(sample->value, Checker::Join(at, "sample"), index, 0,
                          static_cast<double>(bank.sampleFiles.size()) - 1.0))
                return false;
            // The lower limit of 0 was tested above, so the conversion to unsigned cannot turn a
            // negative number into a large one.
            made.sample = static_cast<uint32_t>(index);
            if (!ParseAudioFloat(c, instrument, at, "offset", made.offset, 0.0, 3600.0) ||
                !ParseAudioFloat(c, instrument, at, "gain", made.gain, 0.0, 16.0))
                return false;
            auto loop = instrument.FindMember("loop");
            if (loop != instrument.MemberEnd() && !c.GetBool(loop->value, Checker::Join(at, "loop"), made.loop))
                return false;
            out.instruments.push_back(made);
        }
    }
    auto parameters = event.FindMember("parameters");
    if (parameters != event.MemberEnd())
    {
        const std::string listPath = Checker::Join(path, "parameters");
        if (!parameters->value.IsArray())
            return c.Fail(listPath, "expected an array of parameters");
        for (rapidjson::SizeType i = 0; i < parameters->value.Size(); ++i)
        {
            const std::string at = Checker::Index(listPath, i);
            const Value& parameter = parameters->value[i];
            if (!parameter.IsObject())
                return c.Fail(at, "expected a parameter object");
            if (!c.CheckKeys(parameter, at, {"name", "minimum", "maximum", "default", "target", "atMinimum", "atMaximum"}))
                return false;
            audiostudio::ParameterData made;
            if (!ParseAudioText(c, parameter, at, "name", made.name))
                return false;
            if (!ParseAudioFloat(c, parameter, at, "minimum", made.minimum, -1e6, 1e6) ||
                !ParseAudioFloat(c, parameter, at, "maximum", made.maximum, -1e6, 1e6) ||
                !ParseAudioFloat(c, parameter, at, "default", made.defaultValue, -1e6, 1e6) ||
                !ParseAudioFloat(c, parameter, at, "atMinimum", made.atMinimum, 0.0, 16.0) ||
                !ParseAudioFloat(c, parameter, at, "atMaximum", made.atMaximum, 0.0, 16.0))
                return false;
            // Tested on the finished values, whether given or not: a parameter that sets only its
            // minimum and maximum must still have the starting default between them. The default
            // may equal either end, but the ends must differ, so a range from 1 to 1 is refused.
            if (!(made.minimum < made.maximum) || made.defaultValue < made.minimum || made.defaultValue > made.maximum)
                return c.Fail(at, "a parameter needs minimum < maximum and its default between them");
            // Without the key the target stays as ParameterData sets it. The words are compared
            // with their case, so "Gain" is refused.
            auto target = parameter.FindMember("target");
            if (target != parameter.MemberEnd())
            {
                std::string name;
                if (!c.GetString(target->value, Checker::Join(at, "target"), name, false))
                    return false;
                if (name != "gain" && name != "pitch")
                    return c.Fail(Checker::Join(at, "target"), "a parameter drives \"gain\" or \"pitch\"");
                made.target = name == "gain" ? audiostudio::kParameterTargetGain : audiostudio::kParameterTargetPitch;
            }
            out.parameters.push_back(made);
        }
    }
    return true;
}

// Reads the parts of a bank in the order in which they depend on one another: the file name, the
// buses, the samples and last the events, which refer to the two lists before them. The half-built
// bank is handed to ParseAudioEvent, so moving the events up would make its lookups fail.
bool ParseAudio(Checker& c, const Value& array, std::vector<AudioBankFileDescription>& out)
{
    if (!array.IsArray())
        return c.Fail("audio", "expected an array of bank files");
    std::set<std::string> seen;
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i)
    {
        const std::string path = Checker::Index("audio", i);
        const Value& bank = array[i];
        if (!bank.IsObject())
            return c.Fail(path, "expected a bank object");
        if (!c.CheckKeys(bank, path, {"file", "buses", "samples", "events"}))
            return false;
        AudioBankFileDescription made;
        if (!ParseAudioText(c, bank, path, "file", made.file))
            return false;
        // The name is used as one entry of a folder, so separators of either kind are refused, and
        // with them the two names that stand for a folder itself.
        if (made.file.find_first_of("/\\") != std::string::npos || made.file == "." || made.file == "..")
            return c.Fail(Checker::Join(path, "file"), "a bank file is a plain file name");
        // File names are compared with their case. Two banks of the same name would be written to
        // the same place.
        if (!seen.insert(made.file).second)
            return c.Fail(Checker::Join(path, "file"), "the bank file '" + made.file + "' is listed twice");
        auto buses = bank.FindMember("buses");
        if (buses != bank.MemberEnd())
        {
            const std::string listPath = Checker::Join(path, "buses");
            if (!buses->value.IsArray())
                return c.Fail(listPath, "expected an array of buses");
            for (rapidjson::SizeType j = 0; j < buses->value.Size(); ++j)
            {
                const std::string at = Checker::Index(listPath, j);
                const Value& bus = buses->value[j];
                if (!bus.IsObject())
                    return c.Fail(at, "expected a bus object");
                if (!c.CheckKeys(bus, at, {"path", "volume"}))
                    return false;
                audiostudio::BusData madeBus;
                if (!ParseAudioText(c, bus, at, "path", madeBus.path))
                    return false;
                // The path is stored with this prefix, and ParseAudioEvent compares it whole, so
                // the "bus" of an event must carry the prefix as well.
                if (madeBus.path.rfind("bus:/", 0) != 0)
                    return c.Fail(Checker::Join(at, "path"), "a bus path starts with \"bus:/\"");
                if (!ParseAudioFloat(c, bus, at, "volume", madeBus.volume, 0.0, 16.0))
                    return false;
                made.data.buses.push_back(madeBus);
            }
        }
        auto samples = bank.FindMember("samples");
        if (samples != bank.MemberEnd())
        {
            const std::string listPath = Checker::Join(path, "samples");
            if (!samples->value.IsArray())
                return c.Fail(listPath, "expected an array of sample files");
            for (rapidjson::SizeType j = 0; j < samples->value.Size(); ++j)
            {
                std::string file;
                if (!c.GetString(samples->value[j], Checker::Index(listPath, j), file, false))
                    return false;
                // Appended in the order given, because an instrument's sample index is a position
                // in this list.
                made.sampleFiles.push_back(file);
            }
        }
        auto events = bank.FindMember("events");
        if (events != bank.MemberEnd())
        {
            const std::string listPath = Checker::Join(path, "events");
            if (!events->value.IsArray())
                return c.Fail(listPath, "expected an array of events");
            for (rapidjson::SizeType j = 0; j < events->value.Size(); ++j)
            {
                audiostudio::EventData event;
                if (!ParseAudioEvent(c, events->value[j], Checker::Index(listPath, j), made, event))
                    return false;
                made.data.events.push_back(std::move(event));
            }
        }
        out.push_back(std::move(made));
    }
    return true;
}

// Declared ahead because this and ParseScriptFieldValue call each other: an object's members hold
// values, and a value can be an object again.
bool ParseScriptFieldMembers(Checker& c, const Value& object, const std::string& path, int depth,
                             std::vector<ScriptFieldMember>& out);

// Any JSON value for a script field, nested at most kMaxScriptFieldValueDepth
// deep; the names of an object's members are unique and hold no NUL.
bool ParseScriptFieldValue(Checker& c, const Value& value, const std::string& path, int depth, ScriptFieldValue& out)
{
    // Tested before the value is looked at, which bounds the recursion of the two functions. The
    // values of a component's fields start at depth 1, and each array or object around a value
    // adds one: for a field set to [[5]], the outer array is at depth 1, the inner one at 2 and
    // the 5 at 3.
    if (depth > kMaxScriptFieldValueDepth)
        return c.Fail(path, "the value is nested deeper than " + std::to_string(kMaxScriptFieldValueDepth) + " levels");
    if (value.IsNull())
        out.kind = ScriptFieldValue::kNull;
    else if (value.IsBool())
    {
        out.kind = ScriptFieldValue::kBool;
        out.boolValue = value.GetBool();
    }
    else if (value.IsNumber())
    {
        out.kind = ScriptFieldValue::kNumber;
        out.number = value.GetDouble();
        if (!std::isfinite(out.number))
            return c.Fail(path, "expected a finite number");
        // The exact integer is kept beside the double, which holds all whole numbers only up to
        // 2^53: 9007199254740993 would come back from it as 9007199254740992. A number written
        // with a fraction, even 2.0, takes neither branch, so it is not marked as an integer.
        if (value.IsInt64())
        {
            out.isInteger = true;
            out.integer = value.GetInt64();
        }
        else if (value.IsUint64())
        {
            // Beyond the signed range: only an unsigned 64-bit field takes it.
            out.isInteger = true;
            // The bits are kept in a signed variable, so 18446744073709551615 is stored as -1. The
            // double beside it is positive, which tells this case apart from a real -1.
            out.integer = static_cast<int64_t>(value.GetUint64());
            out.number = static_cast<double>(value.GetUint64());
        }
    }
    else if (value.IsString())
    {
        out.kind = ScriptFieldValue::kString;
        if (!c.GetString(value, path, out.text, true))
            return false;
    }
    else if (value.IsArray())
    {
        out.kind = ScriptFieldValue::kArray;
        // Sized once before the loop, so the elements do not move while the recursion fills them
        // through references.
        out.elements.resize(value.Size());
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
            if (!ParseScriptFieldValue(c, value[i], Checker::Index(path, i), depth + 1, out.elements[i]))
                return false;
    }
    else
    {
        // What is left can only be an object, as the other JSON kinds have been tested above.
        out.kind = ScriptFieldValue::kObject;
        if (!ParseScriptFieldMembers(c, value, path, depth + 1, out.members))
            return false;
    }
    return true;
}

// Field names are tested only for being usable names and for repeats; whether the script class has
// such a field is not asked here. The depth given is that of the values themselves: the caller has
// counted the level of this object already. The order of the fields is kept.
bool ParseScriptFieldMembers(Checker& c, const Value& object, const std::string& path, int depth,
                             std::vector<ScriptFieldMember>& out)
{
    if (!object.IsObject())
        return c.Fail(path, "expected an object of field names and values");
    std::set<std::string> seen;
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
    {
        std::string name(it->name.GetString(), it->name.GetStringLength());
        const std::string fieldPath = Checker::Join(path, name);
        if (name.empty() || name.find('\0') != std::string::npos)
            return c.Fail(fieldPath, "a field name must be non-empty and hold no NUL character");
        if (!seen.insert(name).second)
            return c.Fail(fieldPath, "the key is given twice");
        ScriptFieldValue value;
        if (!ParseScriptFieldValue(c, it->value, fieldPath, depth, value))
            return false;
        out.push_back(ScriptFieldMember{std::move(name), std::move(value)});
    }
    return true;
}

// { "assembly": "Assembly-CSharp.dll", "namespace": "Game", "class": "Mover" }:
// the assembly one that the player compiles in, the namespace optional, the
// class name without dots (a nested class follows its outer one after "/");
// "enabled" (a boolean, true when not given) the component's stored state.
bool ParseScriptComponent(Checker& c, const Value& object, const std::string& path, ScriptComponentDescription& out,
                          bool component = true)
{
    // With component false, as for script assets, "enabled" is an unknown key, and the lookup of
    // it below then finds nothing. The value must already be a JSON object, which both callers see
    // to before the call.
    if (component ? !c.CheckKeys(object, path, {"assembly", "namespace", "class", "fields", "enabled"})
                  : !c.CheckKeys(object, path, {"assembly", "namespace", "class", "fields"}))
        return false;
    auto enabled = object.FindMember("enabled");
    if (enabled != object.MemberEnd() && !c.GetBool(enabled->value, Checker::Join(path, "enabled"), out.enabled))
        return false;
    auto assembly = object.FindMember("assembly");
    if (assembly == object.MemberEnd())
        return c.Fail(Checker::Join(path, "assembly"), "the key is required for a script component");
    if (!c.GetString(assembly->value, Checker::Join(path, "assembly"), out.assembly, false))
        return false;
    const std::vector<std::string> known = CompiledAssemblyNames();
    // The comparison is exact, so the case and the ending of the file name count. On a miss the
    // message lists the names that would have been accepted.
    if (std::find(known.begin(), known.end(), out.assembly) == known.end())
    {
        std::string list;
        for (const std::string& name : known)
            list += (list.empty() ? "\"" : ", \"") + name + "\"";
        return c.Fail(Checker::Join(path, "assembly"),
                      "the player compiles in no assembly named \"" + out.assembly + "\" (it has " + list + ")");
    }
    auto namespaze = object.FindMember("namespace");
    if (namespaze != object.MemberEnd() &&
        !c.GetString(namespaze->value, Checker::Join(path, "namespace"), out.namespaze, true))
        return false;
    auto klass = object.FindMember("class");
    if (klass == object.MemberEnd())
        return c.Fail(Checker::Join(path, "class"), "the key is required for a script component");
    if (!c.GetString(klass->value, Checker::Join(path, "class"), out.className, false))
        return false;
    // Game.Mover has to be split into the namespace Game and the class Mover. A nested class has
    // no dot either and is written Outer/Inner.
    if (out.className.find('.') != std::string::npos)
        return c.Fail(Checker::Join(path, "class"),
                      "a class name holds no '.' (give the namespace under \"namespace\")");
    auto fields = object.FindMember("fields");
    if (fields != object.MemberEnd() &&
        !ParseScriptFieldMembers(c, fields->value, Checker::Join(path, "fields"), 1, out.fields))
        return false;
    return true;
}

// Declared ahead for ParseSpriteRenderer, which needs it for the draw mode.
bool GetNamedValue(Checker& c, const Value& value, const std::string& path,
                   const std::vector<std::pair<const char*, int32_t>>& names, int32_t& out);

// Tests the form of the values only: whether the sprite and the material exist is found out by
// CheckSpriteRendererReferences at the end of the walk. The key "sprite" is required, and the
// others, when left out, keep the values that out starts with.
bool ParseSpriteRenderer(Checker& c, const Value& object, const std::string& path,
                         GameObjectDescription::SpriteRendererDescription& out)
{
    if (!object.IsObject())
        return c.Fail(path, "expected an object");
    if (!c.CheckKeys(object, path,
                     {"sprite", "color", "flipX", "flipY", "sortingLayer", "sortingOrder", "drawMode", "size",
                      "material"}))
        return false;
    auto sprite = object.FindMember("sprite");
    if (sprite == object.MemberEnd())
        return c.Fail(Checker::Join(path, "sprite"), "the key is required");
    if (!c.GetString(sprite->value, Checker::Join(path, "sprite"), out.sprite, false))
        return false;
    auto color = object.FindMember("color");
    if (color != object.MemberEnd() && !c.GetFloats(color->value, Checker::Join(path, "color"), out.color, 4))
        return false;
    // Pairs each key with the place its value goes to, so that one loop reads both flags and a
    // further flag needs only a further pair.
    const std::pair<const char*, bool*> flags[] = {{"flipX", &out.flipX}, {"flipY", &out.flipY}};
    for (const auto& [key, target] : flags)
    {
        auto found = object.FindMember(key);
        if (found != object.MemberEnd() && !c.GetBool(found->value, Checker::Join(path, key), *target))
            return false;
    }
    // The limits are those of the whole 32-bit range, so for this key only the test for an integer
    // can fail. "sortingOrder" below is held to the signed 16-bit range.
    auto layer = object.FindMember("sortingLayer");
    if (layer != object.MemberEnd() &&
        !c.GetInt(layer->value, Checker::Join(path, "sortingLayer"), out.sortingLayer, -2147483648.0, 2147483647.0))
        return false;
    auto order = object.FindMember("sortingOrder");
    if (order != object.MemberEnd() &&
        !c.GetInt(order->value, Checker::Join(path, "sortingOrder"), out.sortingOrder, -32768, 32767))
        return false;
    auto mode = object.FindMember("drawMode");
    if (mode != object.MemberEnd() &&
        !GetNamedValue(c, mode->value, Checker::Join(path, "drawMode"), {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}},
                       out.drawMode))
        return false;
    auto size = object.FindMember("size");
    if (size != object.MemberEnd())
    {
        if (!c.GetFloats(size->value, Checker::Join(path, "size"), out.size, 2))
            return false;
        if (!(out.size[0] >= 0.0f && out.size[1] >= 0.0f))
            return c.Fail(Checker::Join(path, "size"), "expected two sizes of 0 or more");
    }
    // An empty name is accepted here and is not looked up later, so it has the same effect as
    // leaving the key at an empty name.
    auto material = object.FindMember("material");
    if (material != object.MemberEnd() &&
        !c.GetString(material->value, Checker::Join(path, "material"), out.material, true))
        return false;
    return true;
}

// A JSON value as compact text.
std::string JSONText(const Value& value)
{
    // The text is written anew from the tree, so comments and spacing of the source are gone from
    // it. Even an empty object gives the two characters {}, and ParseGameObject relies on that to
    // tell it from a key that was not given.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// A member by a literal key, whose length is known when compiled:
// FindMember(const char*) measures its key at every call, and each object of
// a scene looks up its fourteen keys.
template<size_t N>
Value::ConstMemberIterator FindKey(const Value& object, const char (&key)[N])
{
    // GenericStringRef points at the literal instead of copying it, so the temporary needs no
    // allocator. The length it carries is N - 1, without the closing NUL.
    return object.FindMember(Value(rapidjson::GenericStringRef<char>(key)));
}

// Reads one object of a scene or a prefab. An optional key that is missing leaves the value that
// out starts with. Whatever needs the other objects, such as whether the parent exists, is left to
// CheckHierarchy, which runs when the list is complete.
bool ParseGameObject(Checker& c, const Value& object, const std::string& path, GameObjectDescription& out)
{
    if (!object.IsObject())
        return c.Fail(path, "expected an object");
    if (!c.CheckKeys(object, path,
                     {"name", "parent", "position", "rotation", "eulerAngles", "scale", "active", "layer", "tag",
                      "dontDestroyOnLoad", "components", "camera", "spriteRenderer",
                      "rectTransform", "realtimeGI", "giSystem", "giTexelsPerUnit"}))
        return false;
    auto name = FindKey(object, "name");
    if (name == object.MemberEnd())
        return c.Fail(Checker::Join(path, "name"), "the key is required");
    if (!c.GetString(name->value, path, "name", out.name, false))
        return false;
    // null means the same as no parent. An empty string is refused, so that an empty out.parent
    // can stand for a root in CheckHierarchy and ParsePrefabs.
    auto parent = FindKey(object, "parent");
    if (parent != object.MemberEnd() && !parent->value.IsNull() &&
        !c.GetString(parent->value, path, "parent", out.parent, false))
        return false;
    auto position = FindKey(object, "position");
    if (position != object.MemberEnd() && !c.GetFloats(position->value, Checker::Join(path, "position"), out.position, 3))
        return false;
    auto rotation = FindKey(object, "rotation");
    auto euler = FindKey(object, "eulerAngles");
    // Both keys write out.rotation. As having both is refused here, at most one of the two blocks
    // below runs and neither can overwrite the other.
    if (rotation != object.MemberEnd() && euler != object.MemberEnd())
        return c.Fail(Checker::Join(path, "eulerAngles"), "give either \"rotation\" or \"eulerAngles\", not both");
    if (rotation != object.MemberEnd())
    {
        const std::string rotationPath = Checker::Join(path, "rotation");
        if (!c.GetFloats(rotation->value, rotationPath, out.rotation, 4))
            return false;
        // Summed in double, because the square of a component near 3e38 would overflow a float.
        const double length = std::sqrt(double(out.rotation[0]) * out.rotation[0] +
                                        double(out.rotation[1]) * out.rotation[1] +
                                        double(out.rotation[2]) * out.rotation[2] +
                                        double(out.rotation[3]) * out.rotation[3]);
        if (!(length > 1e-6) || !std::isfinite(length))
            return c.Fail(rotationPath, "a rotation quaternion must not be zero");
        // A quaternion of another length is accepted and scaled to length 1: [0, 0, 0, 2] has the
        // length 2 and becomes [0, 0, 0, 1]. The test above keeps this from dividing by a length
        // of 0 or close to it.
        for (float& component : out.rotation)
            component = static_cast<float>(component / length);
    }
    if (euler != object.MemberEnd())
    {
        // Degrees, turned in the engine's own Euler order.
        float degrees[3];
        if (!c.GetFloats(euler->value, Checker::Join(path, "eulerAngles"), degrees, 3))
            return false;
        // 90 degrees become about 1.5708 radians. The quaternion made from them is stored as it
        // comes, in the order x, y, z, w that "rotation" uses too.
        const float toRadians = 3.14159265358979323846f / 180.0f;
        const Quaternionf q =
            EulerToQuaternion(Vector3f(degrees[0] * toRadians, degrees[1] * toRadians, degrees[2] * toRadians));
        out.rotation[0] = q.x;
        out.rotation[1] = q.y;
        out.rotation[2] = q.z;
        out.rotation[3] = q.w;
    }
    auto scale = FindKey(object, "scale");
    if (scale != object.MemberEnd() && !c.GetFloats(scale->value, Checker::Join(path, "scale"), out.scale, 3))
        return false;
    auto active = FindKey(object, "active");
    if (active != object.MemberEnd() && !c.GetBool(active->value, Checker::Join(path, "active"), out.active))
        return false;
    auto layer = FindKey(object, "layer");
    if (layer != object.MemberEnd() && !c.GetInt(layer->value, Checker::Join(path, "layer"), out.layer, 0, 31))
        return false;
    auto tag = FindKey(object, "tag");
    if (tag != object.MemberEnd() && !c.GetString(tag->value, Checker::Join(path, "tag"), out.tag, false))
        return false;
    // Read after the tag, because the test further down needs both values: an object that survives
    // may give no tag of its own. That it must also be a root is tested in CheckHierarchy.
    auto survivor = FindKey(object, "dontDestroyOnLoad");
    if (survivor != object.MemberEnd() &&
        !c.GetBool(survivor->value, Checker::Join(path, "dontDestroyOnLoad"), out.dontDestroyOnLoad))
        return false;
    auto realtimeGI = FindKey(object, "realtimeGI");
    if (realtimeGI != object.MemberEnd() &&
        !c.GetBool(realtimeGI->value, Checker::Join(path, "realtimeGI"), out.realtimeGI))
        return false;
    auto giSystem = FindKey(object, "giSystem");
    if (giSystem != object.MemberEnd() && !c.GetString(giSystem->value, Checker::Join(path, "giSystem"), out.giSystem, false))
        return false;
    // The lower limit lies well above 0, so the value is still positive as a float and needs no
    // second test after the conversion.
    auto giTexels = FindKey(object, "giTexelsPerUnit");
    if (giTexels != object.MemberEnd() &&
        !c.GetFloat(giTexels->value, Checker::Join(path, "giTexelsPerUnit"), out.giTexelsPerUnit, 0.01, 64.0))
        return false;
    // Survivors are told apart by their tag.
    if (out.dontDestroyOnLoad && !out.tag.empty())
        return c.Fail(Checker::Join(path, "tag"), "an object that survives scene loads carries the tag \"" +
                                                       std::string(kSurvivorTagName) + "\" and no other");
    // An entry takes one of three forms: a string names an engine component, an object with
    // "class" and perhaps "fields" is an engine component with values, and an object with
    // "assembly" or "namespace" is a script.
    auto components = FindKey(object, "components");
    if (components != object.MemberEnd())
    {
        const std::string listPath = Checker::Join(path, "components");
        if (!components->value.IsArray())
            return c.Fail(listPath, "expected an array of component class names");
        for (rapidjson::SizeType i = 0; i < components->value.Size(); ++i)
        {
            // "namespace" alone is enough to count as a script. Such an entry goes to
            // ParseScriptComponent, which reports the missing assembly, instead of failing here on
            // an unknown key.
            if (components->value[i].IsObject() && !components->value[i].HasMember("assembly") &&
                !components->value[i].HasMember("namespace"))
            {
                // An engine component with field values.
                const std::string entryPath = Checker::Index(listPath, i);
                const Value& entry = components->value[i];
                // Only two keys are allowed in this form, so "enabled", which a script may have,
                // is refused for an engine component.
                if (!c.CheckKeys(entry, entryPath, {"class", "fields"}))
                    return false;
                GameObjectDescription::EngineComponentFields fields;
                auto klass = entry.FindMember("class");
                if (klass == entry.MemberEnd())
                    return c.Fail(Checker::Join(entryPath, "class"),
                                  "the key is required (give \"assembly\" as well for a script component)");
                if (!c.GetString(klass->value, Checker::Join(entryPath, "class"), fields.className, false))
                    return false;
                if (fields.className == "Transform")
                    return c.Fail(Checker::Join(entryPath, "class"), "every game object has its Transform already");
                auto values = entry.FindMember("fields");
                if (values != entry.MemberEnd())
                {
                    if (!values->value.IsObject())
                        return c.Fail(Checker::Join(entryPath, "fields"),
                                      "expected an object of serialized field names and values");
                    fields.fieldsJSON = JSONText(values->value);
                }
                // The class joins the same list as the components given by a plain string, so
                // engine components keep their order whichever form they take. Scripts go to a
                // list of their own.
                out.components.push_back(fields.className);
                // The text is empty only when "fields" was not given, since an empty object yields
                // {}. An entry with an empty object is therefore still recorded.
                if (!fields.fieldsJSON.empty())
                    out.componentFields.push_back(fields);
                continue;
            }
            if (components->value[i].IsObject())
            {
                ScriptComponentDescription script;
                if (!ParseScriptComponent(c, components->value[i], Checker::Index(listPath, i), script))
                    return false;
                out.scripts.push_back(script);
                continue;
            }
            std::string component;
            if (!c.GetString(components->value[i], Checker::Index(listPath, i), component, false))
                return false;
            if (component == "Transform")
                return c.Fail(Checker::Index(listPath, i), "every game object has its Transform already");
            out.components.push_back(component);
        }
    }
    // The camera's fields are kept as text: the builder checks them against
    // the Camera's serialized fields.
    auto camera = FindKey(object, "camera");
    // Must follow the reading of "components", since it looks for the Camera among those collected
    // there. The key gives values to a Camera and does not add one.
    if (camera != object.MemberEnd())
    {
        const std::string cameraPath = Checker::Join(path, "camera");
        if (!camera->value.IsObject())
            return c.Fail(cameraPath, "expected an object of serialized Camera field names and values");
        if (std::find(out.components.begin(), out.components.end(), "Camera") == out.components.end())
            return c.Fail(cameraPath, "the object has no Camera component");
        // Two sets of values for the same component would leave open which of them counts, so the
        // fields may come from one place only.
        for (const GameObjectDescription::EngineComponentFields& fields : out.componentFields)
            if (fields.className == "Camera")
                return c.Fail(cameraPath, "the Camera's fields are given in \"components\" already");
        out.componentFields.push_back({"Camera", JSONText(camera->value)});
    }
    auto rect = FindKey(object, "rectTransform");
    if (rect != object.MemberEnd())
    {
        const std::string rectPath = Checker::Join(path, "rectTransform");
        if (!rect->value.IsObject())
            return c.Fail(rectPath, "expected an object of anchors, pivot, size delta and anchored position");
        if (!c.CheckKeys(rect->value, rectPath, {"anchorMin", "anchorMax", "pivot", "sizeDelta", "anchoredPosition"}))
            return false;
        GameObjectDescription::RectTransformDescription& r = out.rectTransform;
        // Each key is paired with an array of two floats inside out, which GetFloats fills
        // directly. A key that is left out keeps the numbers already there.
        const std::pair<const char*, float*> fields[] = {{"anchorMin", r.anchorMin},
                                                         {"anchorMax", r.anchorMax},
                                                         {"pivot", r.pivot},
                                                         {"sizeDelta", r.sizeDelta},
                                                         {"anchoredPosition", r.anchoredPosition}};
        for (const auto& [key, target] : fields)
        {
            auto member = rect->value.FindMember(key);
            if (member != rect->value.MemberEnd() &&
                !c.GetFloats(member->value, Checker::Join(rectPath, key), target, 2))
                return false;
        }
        // Set even when the object is empty, as it is the presence of the key that counts.
        out.hasRectTransform = true;
    }
    auto sprite = FindKey(object, "spriteRenderer");
    if (sprite != object.MemberEnd())
    {
        if (std::find(out.components.begin(), out.components.end(), "SpriteRenderer") != out.components.end())
            return c.Fail(Checker::Join(path, "spriteRenderer"),
                          "the key adds the SpriteRenderer: leave it out of \"components\"");
        if (!ParseSpriteRenderer(c, sprite->value, Checker::Join(path, "spriteRenderer"), out.spriteRenderer))
            return false;
        out.hasSpriteRenderer = true;
    }
    return true;
}

// Names are unique within a scene, parents exist, the parent links form no
// loop, and only roots survive scene loads (the engine refuses the others).
// Each name is looked up once, in a hash table over the objects' own names;
// the paths are built for a fault only.
bool CheckHierarchy(Checker& c, const std::vector<GameObjectDescription>& objects, const std::string& path,
                    const char* owner)
{
    // Builds the path of an object, and is called for a fault only. The word in owner, "scene" or
    // "prefab", goes into the messages and has no other effect.
    const auto objectPath = [&path](size_t i) { return Checker::Index(Checker::Join(path, "objects"), i); };
    // The table's nodes come from one arena, released at once: a node
    // allocated and freed for each of a large scene's objects costs more than
    // the lookups.
    std::pmr::monotonic_buffer_resource arena;
    // The keys are views of the objects' own names, so the objects must neither change nor move
    // while the table is in use. The arena is declared first because locals are destroyed in
    // reverse order, and the table has to go before the memory it uses.
    std::pmr::unordered_map<std::string_view, size_t> byName(&arena);
    byName.reserve(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
    {
        // For a name already in the table emplace adds nothing and answers false, so the fault is
        // reported at the later of the two objects.
        if (!byName.emplace(objects[i].name, i).second)
            return c.Fail(Checker::Join(objectPath(i), "name"),
                          "the name '" + objects[i].name + "' is used by an earlier object of this " + owner);
    }
    // Every parent exists before any chain is walked.
    constexpr size_t kRoot = static_cast<size_t>(-1);
    // Holds for each object the index of its parent. kRoot, the largest size_t, marks an object
    // without one, as it cannot be an index of the list.
    std::vector<size_t> parentOf(objects.size(), kRoot);
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const GameObjectDescription& object = objects[i];
        if (object.parent.empty())
            continue;
        // Reached only by objects that have a parent, so a root may carry the flag.
        if (object.dontDestroyOnLoad)
            return c.Fail(Checker::Join(objectPath(i), "dontDestroyOnLoad"),
                          "only a root object (one without parent) can survive scene loads");
        // The table holds the names of the whole list by now, so a parent may stand after its
        // child.
        const auto parent = byName.find(object.parent);
        if (parent == byName.end())
            return c.Fail(Checker::Join(objectPath(i), "parent"),
                          "no object of this " + std::string(owner) + " is named '" + object.parent + "'");
        parentOf[i] = parent->second;
    }
    // Each chain of parents is walked once: objects already known to reach a
    // root end a walk, an object met again within the same walk closes a
    // loop. Linear in the number of objects, however long the chains.
    enum : uint8_t
    {
        kUnvisited,
        kOnWalk,
        kReachesRoot
    };
    // An object moves from kUnvisited to kOnWalk when a walk takes it up, and to kReachesRoot when
    // that walk has ended well. No object is taken up a second time, which keeps the total work
    // linear.
    std::vector<uint8_t> state(objects.size(), kUnvisited);
    std::vector<size_t> walk;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        walk.clear();
        size_t at = i;
        // Take A as a root, B under C and C under A, in this order. The walk from A marks A. The
        // walk from B takes B and C and stops at A, which is known to reach a root, so both are
        // marked as well. The walk from C then has nothing left to do.
        while (state[at] == kUnvisited)
        {
            state[at] = kOnWalk;
            walk.push_back(at);
            // A root ends the walk while at still points to it, so its mark is kOnWalk when the
            // test below looks at it.
            if (parentOf[at] == kRoot)
                break;
            at = parentOf[at];
        }
        // A walk ends on an object marked kOnWalk in two cases: at a root, told by its missing
        // parent, and on coming back to an object of the same walk. With X under Y and Y under X
        // it takes X and Y and then meets X again, which has a parent: a loop. An object that
        // names itself as its parent is caught the same way.
        if (state[at] == kOnWalk && parentOf[at] != kRoot)
            return c.Fail(Checker::Join(objectPath(i), "parent"),
                          "the chain of parents from '" + objects[i].name + "' loops");
        // Comes after the test for a loop, so that only objects whose chain is known to end at a
        // root get this mark.
        for (size_t visited : walk)
            state[visited] = kReachesRoot;
    }
    return true;
}

// Fills one scene and then checks the links between its objects. Only "path" is required: without
// "objects" the scene is accepted and stays empty, and without "lightProbes" the grid is not
// marked as present.
bool ParseScene(Checker& c, const Value& object, const std::string& path, SceneDescription& out)
{
    if (!object.IsObject())
        return c.Fail(path, "expected an object");
    if (!c.CheckKeys(object, path, {"path", "objects", "renderSettings", "lightProbes"}))
        return false;
    auto lightProbes = object.FindMember("lightProbes");
    if (lightProbes != object.MemberEnd())
    {
        const std::string probesPath = Checker::Join(path, "lightProbes");
        const Value& grid = lightProbes->value;
        if (!grid.IsObject())
            return c.Fail(probesPath, "expected an object with origin, spacing and counts");
        if (!c.CheckKeys(grid, probesPath, {"origin", "spacing", "counts"}))
            return false;
        SceneDescription::LightProbeGrid& out3 = out.lightProbes;
        out3.present = true;
        // rapidjson's operator[] requires the key to be there, so all three are looked for before
        // it is used below.
        for (const char* key : {"origin", "spacing", "counts"})
            if (grid.FindMember(key) == grid.MemberEnd())
                return c.Fail(Checker::Join(probesPath, key), "the key is required");
        if (!c.GetFloats(grid["origin"], Checker::Join(probesPath, "origin"), out3.origin, 3) ||
            !c.GetFloats(grid["spacing"], Checker::Join(probesPath, "spacing"), out3.spacing, 3))
            return false;
        // Tested on the floats and not on the JSON numbers, as a positive number too small for a
        // float has become 0 by now.
        for (int axis = 0; axis < 3; ++axis)
            if (!(out3.spacing[axis] > 0.0f))
                return c.Fail(Checker::Index(Checker::Join(probesPath, "spacing"), rapidjson::SizeType(axis)),
                              "a spacing is positive");
        const Value& counts = grid["counts"];
        const std::string countsPath = Checker::Join(probesPath, "counts");
        if (!counts.IsArray() || counts.Size() != 3)
            return c.Fail(countsPath, "expected an array of 3 integers");
        // With each count at most 65536, the product is at most 2^48, which 64 bits hold, so the
        // limit on the total can wait until after the loop. The smallest grid has 2 x 2 x 2 = 8
        // probes, and 64 x 32 x 32 = 65536 is just allowed.
        int64_t total = 1;
        for (rapidjson::SizeType axis = 0; axis < 3; ++axis)
        {
            if (!c.GetInt(counts[axis], Checker::Index(countsPath, axis), out3.counts[axis], 2, 65536))
                return false;
            total *= out3.counts[axis];
        }
        if (total > 65536)
            return c.Fail(countsPath, "a grid holds at most 65536 probes");
    }
    auto renderSettings = object.FindMember("renderSettings");
    if (renderSettings != object.MemberEnd())
    {
        if (!renderSettings->value.IsObject())
            return c.Fail(Checker::Join(path, "renderSettings"), "expected an object of serialized field names and values");
        // Kept as compact text: only the fact that it is an object has been tested, not the names
        // or the values in it.
        out.renderSettingsJSON = JSONText(renderSettings->value);
    }
    auto scenePath = object.FindMember("path");
    if (scenePath == object.MemberEnd())
        return c.Fail(Checker::Join(path, "path"), "the key is required");
    if (!c.GetString(scenePath->value, Checker::Join(path, "path"), out.path, false))
        return false;
    auto objects = object.FindMember("objects");
    if (objects != object.MemberEnd())
    {
        const std::string listPath = Checker::Join(path, "objects");
        if (!objects->value.IsArray())
            return c.Fail(listPath, "expected an array of game objects");
        // With the room reserved, adding an object does not move those already read, which hold
        // strings and lists of their own.
        out.objects.reserve(objects->value.Size());
        for (rapidjson::SizeType i = 0; i < objects->value.Size(); ++i)
        {
            out.objects.emplace_back();
            if (!ParseGameObject(c, objects->value[i], Checker::Index(listPath, i), out.objects.back()))
                return false;
        }
    }
    return CheckHierarchy(c, out.objects, path, "scene");
}

// One of names by its text: the index is the value.
bool GetNamedValue(Checker& c, const Value& value, const std::string& path,
                   const std::vector<std::pair<const char*, int32_t>>& names, int32_t& out)
{
    // Compares the text with each name, case included, and stores the number paired with it, which
    // need not be its position: among the texture formats RGB565 stands sixth and has the number
    // 7. The list for the message grows during the search and is complete exactly when no name has
    // matched. On a fault out is left alone.
    std::string text;
    if (!c.GetString(value, path, text, false))
        return false;
    std::string list;
    for (const auto& [name, number] : names)
    {
        if (text == name)
        {
            out = number;
            return true;
        }
        list += std::string(list.empty() ? "" : ", ") + name;
    }
    return c.Fail(path, "unknown value '" + text + "' (expected one of: " + list + ")");
}

// A relative path of plain components: no root, no "..", no empty part.
bool IsPlainRelativePath(const std::string& path)
{
    // Works on the text alone and does not ask the file system. A single dot as a part is
    // accepted, while a backslash is refused wherever it stands, so that it cannot act as a second
    // separator.
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos)
        return false;
    size_t start = 0;
    // Takes the parts between the slashes. For tex/a.png, nine characters long, they are tex and
    // a.png, after which start is 10 and the loop ends. For tex/ the loop runs again with start
    // equal to the size of 4, finds an empty part and refuses it. With < instead of <= that slash
    // at the end would pass.
    while (start <= path.size())
    {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// Reads one texture entry, of which only "name" and "file" are required. The image file is named
// here but not opened. ParseDocument, which sees the whole list, tests that the name is unique.
bool ParseTexture(Checker& c, const Value& object, const std::string& path, TextureDescription& out)
{
    if (!object.IsObject())
        return c.Fail(path, "expected an object");
    if (!c.CheckKeys(object, path,
                     {"name", "file", "format", "mipMaps", "readable", "filterMode", "wrapMode", "stream"}))
        return false;
    // The required keys are looked for first, because operator[] below must not be used for a key
    // that is missing.
    for (const char* required : {"name", "file"})
    {
        if (!object.HasMember(required))
            return c.Fail(Checker::Join(path, required), "the key is required");
    }
    if (!c.GetString(object["name"], Checker::Join(path, "name"), out.name, false) ||
        !c.GetString(object["file"], Checker::Join(path, "file"), out.file, false))
        return false;
    if (!IsPlainRelativePath(out.file))
        return c.Fail(Checker::Join(path, "file"),
                      "expected a path relative to the description's folder, without \"..\"");
    auto format = object.FindMember("format");
    if (format != object.MemberEnd() &&
        !GetNamedValue(c, format->value, Checker::Join(path, "format"),
                       {{"Alpha8", 1}, {"ARGB4444", 2}, {"RGB24", 3}, {"RGBA32", 4}, {"ARGB32", 5}, {"RGB565", 7},
                        {"RGBA4444", 13}},
                       out.format))
        return false;
    auto filter = object.FindMember("filterMode");
    if (filter != object.MemberEnd() &&
        !GetNamedValue(c, filter->value, Checker::Join(path, "filterMode"),
                       {{"Point", 0}, {"Bilinear", 1}, {"Trilinear", 2}}, out.filterMode))
        return false;
    auto wrap = object.FindMember("wrapMode");
    if (wrap != object.MemberEnd() &&
        !GetNamedValue(c, wrap->value, Checker::Join(path, "wrapMode"),
                       {{"Repeat", 0}, {"Clamp", 1}, {"Mirror", 2}, {"MirrorOnce", 3}}, out.wrapMode))
        return false;
    const std::pair<const char*, bool*> flags[] = {
        {"mipMaps", &out.mipMaps}, {"readable", &out.readable}, {"stream", &out.stream}};
    for (const auto& [key, target] : flags)
    {
        auto found = object.FindMember(key);
        if (found != object.MemberEnd() && !c.GetBool(found->value, Checker::Join(path, key), *target))
            return false;
    }
    return true;
}

// The properties of one value kind of a material: an object of property
// names, each value read by read.
template<class Read>
bool ParseMaterialProperties(Checker& c, const Value& object, const std::string& key, const std::string& path,
                             Read read)
{
    // A kind that is not given is no fault. Property names are free, so CheckKeys cannot serve and
    // a set catches the repeats. read gets the name, the value and the path, and stores the value
    // itself. When it answers false it must have recorded a fault in the Checker, as none is added
    // here.
    auto found = object.FindMember(key.c_str());
    if (found == object.MemberEnd())
        return true;
    const std::string kindPath = Checker::Join(path, key);
    if (!found->value.IsObject())
        return c.Fail(kindPath, "expected an object of property names and values");
    std::set<std::string> seen;
    for (auto member = found->value.MemberBegin(); member != found->value.MemberEnd(); ++member)
    {
        const std::string name(member->name.GetString(), member->name.GetStringLength());
        if (name.empty())
            return c.Fail(kindPath, "a property name is empty");
        if (!seen.insert(name).second)
            return c.Fail(Checker::Join(kindPath, name), "the property is listed twice");
        if (!read(name, member->value, Checker::Join(kindPath, name)))
            return false;
    }
    return true;
}

// Reads one material. The three kinds of properties share ParseMaterialProperties, which goes
// through the entries, while a lambda for each kind checks and stores one value. The textures
// named here are looked up afterwards, by ParseMaterials.
bool ParseMaterial(Checker& c, const Value& object, const std::string& path, MaterialDescription& out)
{
    if (!object.IsObject())
        return c.Fail(path, "expected an object");
    if (!c.CheckKeys(object, path, {"name", "shader", "floats", "colors", "textures", "keywords", "renderQueue", "lightmapFlags"}))
        return false;
    for (const char* required : {"name", "shader"})
    {
        if (!object.HasMember(required))
            return c.Fail(Checker::Join(path, required), "the key is required");
    }
    if (!c.GetString(object["name"], Checker::Join(path, "name"), out.name, false) ||
        !c.GetString(object["shader"], Checker::Join(path, "shader"), out.shader, false))
        return false;
    if (!ParseMaterialProperties(c, object, "floats", path,
                                 [&](const std::string& name, const Value& value, const std::string& where) {
                                     // A local takes the number first, so that the property joins
                                     // the list only with an accepted value.
                                     float v = 0;
                                     if (!c.GetFloat(value, where, v, -3.0e38, 3.0e38))
                                         return false;
                                     out.floats.emplace_back(name, v);
                                     return true;
                                 }) ||
        !ParseMaterialProperties(c, object, "colors", path,
                                 [&](const std::string& name, const Value& value, const std::string& where) {
                                     // Exactly four numbers are needed, and they are not held to
                                     // the range from 0 to 1.
                                     std::array<float, 4> v{};
                                     if (!c.GetFloats(value, where, v.data(), 4))
                                         return false;
                                     out.colors.emplace_back(name, v);
                                     return true;
                                 }) ||
        !ParseMaterialProperties(c, object, "textures", path,
                                 [&](const std::string& name, const Value& value, const std::string& where) {
                                     // The three keys are optional: a missing or empty texture
                                     // name is accepted, and scale and offset keep the values that
                                     // MaterialTextureValue starts with.
                                     MaterialTextureValue v;
                                     v.property = name;
                                     if (!value.IsObject())
                                         return c.Fail(where, "expected an object");
                                     if (!c.CheckKeys(value, where, {"texture", "scale", "offset"}))
                                         return false;
                                     auto texture = value.FindMember("texture");
                                     if (texture != value.MemberEnd() &&
                                         !c.GetString(texture->value, Checker::Join(where, "texture"), v.texture, true))
                                         return false;
                                     auto scale = value.FindMember("scale");
                                     if (scale != value.MemberEnd() &&
                                         !c.GetFloats(scale->value, Checker::Join(where, "scale"), v.scale, 2))
                                         return false;
                                     auto offset = value.FindMember("offset");
                                     if (offset != value.MemberEnd() &&
                                         !c.GetFloats(offset->value, Checker::Join(where, "offset"), v.offset, 2))
                                         return false;
                                     out.textures.push_back(v);
                                     return true;
                                 }))
        return false;
    auto keywords = object.FindMember("keywords");
    if (keywords != object.MemberEnd())
    {
        const std::string where = Checker::Join(path, "keywords");
        if (!keywords->value.IsArray())
            return c.Fail(where, "expected an array of keyword names");
        for (rapidjson::SizeType i = 0; i < keywords->value.Size(); ++i)
        {
            std::string keyword;
            if (!c.GetString(keywords->value[i], Checker::Index(where, i), keyword, false))
                return false;
            if (keyword.find(' ') != std::string::npos)
                return c.Fail(Checker::Index(where, i), "a keyword name holds no spaces");
            out.keywords.push_back(keyword);
        }
    }
    auto queue = object.FindMember("renderQueue");
    if (queue != object.MemberEnd() &&
        !c.GetInt(queue->value, Checker::Join(path, "renderQueue"), out.renderQueue, -1, 5000))
        return false;
    auto giFlags = object.FindMember("lightmapFlags");
    if (giFlags != object.MemberEnd() &&
        !c.GetInt(giFlags->value, Checker::Join(path, "lightmapFlags"), out.lightmapFlags, 0, 7))
        return false;
    return true;
}

// Reads one sprite, whose "rect" holds the position and then the width and height. The name and
// the texture are only read here: ParseSprites compares them with the other entries.
bool ParseSprite(Checker& c, const Value& object, const std::string& path, SpriteDescription& out)
{
    if (!object.IsObject())
        return c.Fail(path, "expected an object");
    if (!c.CheckKeys(object, path, {"name", "texture", "rect", "pivot", "pixelsPerUnit", "border", "meshType"}))
        return false;
    for (const char* required : {"name", "texture", "rect"})
    {
        if (!object.HasMember(required))
            return c.Fail(Checker::Join(path, required), "the key is required");
    }
    if (!c.GetString(object["name"], Checker::Join(path, "name"), out.name, false) ||
        !c.GetString(object["texture"], Checker::Join(path, "texture"), out.texture, false) ||
        !c.GetFloats(object["rect"], Checker::Join(path, "rect"), out.rect, 4))
        return false;
    // The position may be 0, but a width or height of 0 is refused: [0, 0, 16, 16] passes and [0,
    // 0, 16, 0] does not. As the test is on floats, a width that became 0 in the conversion is
    // refused too.
    if (!(out.rect[0] >= 0.0f && out.rect[1] >= 0.0f && out.rect[2] > 0.0f && out.rect[3] > 0.0f))
        return c.Fail(Checker::Join(path, "rect"), "expected a position of 0 or more and a width and height above 0");
    auto pivot = object.FindMember("pivot");
    if (pivot != object.MemberEnd() && !c.GetFloats(pivot->value, Checker::Join(path, "pivot"), out.pivot, 2))
        return false;
    auto ppu = object.FindMember("pixelsPerUnit");
    if (ppu != object.MemberEnd())
    {
        // The range of GetFloat includes its limit of 0, so 0 itself and numbers that turn into 0
        // as a float, such as 1e-60, pass here and are caught by the next test.
        if (!c.GetFloat(ppu->value, Checker::Join(path, "pixelsPerUnit"), out.pixelsPerUnit, 0.0, 3.0e38))
            return false;
        if (!(out.pixelsPerUnit > 0.0f))
            return c.Fail(Checker::Join(path, "pixelsPerUnit"), "expected a number above 0");
    }
    auto border = object.FindMember("border");
    if (border != object.MemberEnd())
    {
        if (!c.GetFloats(border->value, Checker::Join(path, "border"), out.border, 4))
            return false;
        for (float b : out.border)
        {
            if (!(b >= 0.0f))
                return c.Fail(Checker::Join(path, "border"), "expected four borders of 0 or more");
        }
    }
    auto type = object.FindMember("meshType");
    if (type != object.MemberEnd() &&
        !GetNamedValue(c, type->value, Checker::Join(path, "meshType"), {{"FullRect", 0}, {"Tight", 1}}, out.meshType))
        return false;
    return true;
}

// The sprites: names unique, and every texture one of the description's.
bool ParseSprites(Checker& c, const Value& root, GameDescription& out)
{
    // Relies on out.textures being filled already. With the textures read later, each sprite would
    // be refused for naming an unknown one.
    auto sprites = root.FindMember("sprites");
    if (sprites == root.MemberEnd())
        return true;
    if (!sprites->value.IsArray())
        return c.Fail("sprites", "expected an array of sprites");
    std::set<std::string> textures;
    for (const TextureDescription& texture : out.textures)
        textures.insert(texture.name);
    std::set<std::string> names;
    for (rapidjson::SizeType i = 0; i < sprites->value.Size(); ++i)
    {
        // The entry is added first and then filled in place. The reference to it holds until the
        // next entry is added, which may move the list.
        out.sprites.emplace_back();
        SpriteDescription& sprite = out.sprites.back();
        const std::string path = Checker::Index("sprites", i);
        if (!ParseSprite(c, sprites->value[i], path, sprite))
            return false;
        if (!names.insert(sprite.name).second)
            return c.Fail(Checker::Join(path, "name"), "the name '" + sprite.name + "' is used by an earlier sprite");
        if (textures.count(sprite.texture) == 0)
            return c.Fail(Checker::Join(path, "texture"), "no texture is named '" + sprite.texture + "'");
    }
    return true;
}

// Every sprite renderer names a sprite and a material of the description.
bool CheckSpriteRendererReferences(Checker& c, const GameDescription& out)
{
    // Needs sprites, materials, scenes and prefabs to be complete and so runs at the end of the
    // walk. The names go into sets, so that a renderer costs two lookups and not two searches
    // through the lists.
    std::set<std::string> sprites, materials;
    for (const SpriteDescription& sprite : out.sprites)
        sprites.insert(sprite.name);
    for (const MaterialDescription& material : out.materials)
        materials.insert(material.name);
    // Scenes and prefabs keep their objects in lists of the same type, so one loop serves both.
    // Each pair holds the start of the path for a fault and a pointer into out, which is not
    // changed here.
    std::vector<std::pair<std::string, const std::vector<GameObjectDescription>*>> lists;
    for (size_t s = 0; s < out.scenes.size(); ++s)
        lists.emplace_back(Checker::Index("scenes", s), &out.scenes[s].objects);
    for (size_t p = 0; p < out.prefabs.size(); ++p)
        lists.emplace_back(Checker::Index("prefabs", p), &out.prefabs[p].objects);
    for (const auto& [owner, objects] : lists)
    {
        for (size_t o = 0; o < objects->size(); ++o)
        {
            const GameObjectDescription& object = (*objects)[o];
            if (!object.hasSpriteRenderer)
                continue;
            const std::string path =
                Checker::Join(Checker::Index(Checker::Join(owner, "objects"), o), "spriteRenderer");
            if (sprites.count(object.spriteRenderer.sprite) == 0)
                return c.Fail(Checker::Join(path, "sprite"),
                              "no sprite is named '" + object.spriteRenderer.sprite + "'");
            // An empty material name is passed over, as a renderer need not name one. The sprite
            // has no such exception, because its name cannot be empty.
            if (!object.spriteRenderer.material.empty() && materials.count(object.spriteRenderer.material) == 0)
                return c.Fail(Checker::Join(path, "material"),
                              "no material is named '" + object.spriteRenderer.material + "'");
        }
    }
    return true;
}

// The materials: names unique, and every texture named one of the
// description's.
bool ParseMaterials(Checker& c, const Value& root, GameDescription& out)
{
    auto materials = root.FindMember("materials");
    if (materials == root.MemberEnd())
        return true;
    if (!materials->value.IsArray())
        return c.Fail("materials", "expected an array of materials");
    // Collected before the loop, so that the textures of a material can be looked up as soon as it
    // is read. Like the sprites, this needs the textures section to be read first.
    std::set<std::string> textures;
    for (const TextureDescription& texture : out.textures)
        textures.insert(texture.name);
    std::set<std::string> names;
    for (rapidjson::SizeType i = 0; i < materials->value.Size(); ++i)
    {
        out.materials.emplace_back();
        MaterialDescription& material = out.materials.back();
        const std::string path = Checker::Index("materials", i);
        if (!ParseMaterial(c, materials->value[i], path, material))
            return false;
        if (!names.insert(material.name).second)
            return c.Fail(Checker::Join(path, "name"), "the name '" + material.name + "' is used by an earlier material");
        for (const MaterialTextureValue& value : material.textures)
        {
            // An empty name stands for no texture and passes. For an unknown one the path leads to
            // the property, as in materials[0].textures.Main.texture.
            if (!value.texture.empty() && textures.count(value.texture) == 0)
                return c.Fail(Checker::Join(Checker::Join(Checker::Join(path, "textures"), value.property), "texture"),
                              "no texture is named '" + value.texture + "'");
        }
    }
    return true;
}

// The "fonts" key: each font's keys, a file under the system font folder,
// unique names and fallbacks that name other fonts.
bool ParseFonts(Checker& c, const Value& root, GameDescription& out)
{
    // Works in two passes: the first reads the fonts and collects their names, the second looks up
    // the fallbacks. A font can therefore name a fallback that stands after it in the list.
    auto fonts = root.FindMember("fonts");
    if (fonts == root.MemberEnd())
        return true;
    if (!fonts->value.IsArray())
        return c.Fail("fonts", "expected an array of fonts");
    std::set<std::string> names;
    for (rapidjson::SizeType i = 0; i < fonts->value.Size(); ++i)
    {
        const Value& object = fonts->value[i];
        const std::string path = Checker::Index("fonts", i);
        out.fonts.emplace_back();
        FontDescription& font = out.fonts.back();
        if (!object.IsObject())
            return c.Fail(path, "expected an object");
        if (!c.CheckKeys(object, path, {"name", "file", "size", "dynamic", "fallbacks"}))
            return false;
        for (const char* required : {"name", "file"})
        {
            if (!object.HasMember(required))
                return c.Fail(Checker::Join(path, required), "the key is required");
        }
        if (!c.GetString(object["name"], Checker::Join(path, "name"), font.name, false) ||
            !c.GetString(object["file"], Checker::Join(path, "file"), font.file, false))
            return false;
        // compare looks at the first characters only, so files in subfolders are accepted. Two
        // dots in a row are refused wherever they stand, even inside a file name such as a..b.ttf.
        const std::string folder = "/usr/share/fonts/";
        if (font.file.compare(0, folder.size(), folder) != 0 || font.file.find("..") != std::string::npos)
            return c.Fail(Checker::Join(path, "file"), "expected a font file under \"/usr/share/fonts/\", without \"..\"");
        auto size = object.FindMember("size");
        if (size != object.MemberEnd() && !c.GetInt(size->value, Checker::Join(path, "size"), font.size, 1, 500))
            return false;
        auto dynamic = object.FindMember("dynamic");
        if (dynamic != object.MemberEnd() && !c.GetBool(dynamic->value, Checker::Join(path, "dynamic"), font.dynamic))
            return false;
        auto fallbacks = object.FindMember("fallbacks");
        if (fallbacks != object.MemberEnd())
        {
            if (!fallbacks->value.IsArray())
                return c.Fail(Checker::Join(path, "fallbacks"), "expected an array of font names");
            for (rapidjson::SizeType j = 0; j < fallbacks->value.Size(); ++j)
            {
                font.fallbacks.emplace_back();
                if (!c.GetString(fallbacks->value[j], Checker::Index(Checker::Join(path, "fallbacks"), j),
                                 font.fallbacks.back(), false))
                    return false;
            }
        }
        if (!names.insert(font.name).second)
            return c.Fail(Checker::Join(path, "name"), "the name '" + font.name + "' is used by an earlier font");
    }
    // A fallback must be the name of another font, so an unknown name and the font's own name give
    // the same fault. The names are complete only after the loop above.
    for (size_t i = 0; i < out.fonts.size(); ++i)
        for (size_t j = 0; j < out.fonts[i].fallbacks.size(); ++j)
            if (names.count(out.fonts[i].fallbacks[j]) == 0 || out.fonts[i].fallbacks[j] == out.fonts[i].name)
                return c.Fail(Checker::Index(Checker::Join(Checker::Index("fonts", rapidjson::SizeType(i)), "fallbacks"),
                                             rapidjson::SizeType(j)),
                              "no other font is named '" + out.fonts[i].fallbacks[j] + "'");
    return true;
}

// A list of at most limit vertices of width numbers each, flattened.
bool ParseVertexList(Checker& c, const Value& value, const std::string& path, size_t width, size_t limit,
                     std::vector<float>& out)
{
    // The count is tested before the list is sized, so the limit also bounds the memory asked for.
    // An empty array is accepted.
    if (!value.IsArray() || value.Size() > limit)
        return c.Fail(path, "expected an array of at most " + std::to_string(limit) + " vertices");
    // The numbers of the vertices stand one after another: with a width of 3, vertex 2 takes the
    // places 6, 7 and 8. GetFloats refuses a vertex with more or fewer numbers, so none can run
    // into the next.
    out.resize(size_t(value.Size()) * width);
    for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
    {
        if (!c.GetFloats(value[i], Checker::Index(path, i), &out[size_t(i) * width], width))
            return false;
    }
    return true;
}

// The index count of each topology must be a whole number of primitives.
const size_t kTopologyIndexMultiple[] = {3, 1, 4, 2, 1, 1};

// Declared ahead for ParseMesh, which chooses between this and BuildPrimitiveMesh.
bool ParseMeshVertices(Checker& c, const Value& object, const std::string& path, MeshDescription& out);

// The geometry of a built primitive, one triangle sub-mesh. Triangles (a, b,
// c) face where (b - a) x (c - a) points, as the normals do.
struct PrimitiveBuilder
{
    // Written to but not owned, so the mesh must outlive the builder.
    MeshDescription& out;

    // Adds one entry to each of the four lists, which keeps them in step, and answers the index of
    // the new vertex: when positions holds 12 numbers afterwards, the answer is 12 / 3 - 1 = 3.
    uint32_t Vertex(const Vector3f& p, const Vector3f& n, float u, float v, float u2, float v2)
    {
        out.positions.insert(out.positions.end(), {p.x, p.y, p.z});
        out.normals.insert(out.normals.end(), {n.x, n.y, n.z});
        out.uv.insert(out.uv.end(), {u, v});
        out.uv2.insert(out.uv2.end(), {u2, v2});
        return uint32_t(out.positions.size() / 3 - 1);
    }
    // The indices go to the last sub-mesh, so there must be one before the first call. The order
    // of the corners decides which side the triangle faces.
    void Triangle(uint32_t a, uint32_t b, uint32_t c)
    {
        out.subMeshes.back().indices.insert(out.subMeshes.back().indices.end(), {a, b, c});
    }
    // A face of corner, corner + u, corner + u + v, corner + v (normal n =
    // u x v, normalised), its second coordinates in the region at (x, y) of
    // size w x h.
    void Quad(const Vector3f& corner, const Vector3f& u, const Vector3f& v, const Vector3f& n, float x,
              float y, float w, float h)
    {
        // The corners go round the face from a to d, and the two triangles share the diagonal from
        // a to c. The first faces along u x (u + v) and the second along (u + v) x v, both of
        // which equal u x v = n. The four vertices belong to this face alone, so faces that meet
        // at an edge keep their own normals.
        const uint32_t a = Vertex(corner, n, 0, 0, x, y);
        const uint32_t b = Vertex(corner + u, n, 1, 0, x + w, y);
        const uint32_t c = Vertex(corner + u + v, n, 1, 1, x + w, y + h);
        const uint32_t d = Vertex(corner + v, n, 0, 1, x, y + h);
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
};

// "plane": the unit square in x and z facing +y; "box": the cube of +-0.5,
// its six faces in a 3 x 2 grid of the second coordinates (each region
// inset by a 64th); "sphere": radius 0.5, 24 segments around y and 16
// rings, the second coordinates equal to the first.
void BuildPrimitiveMesh(int32_t primitive, MeshDescription& out)
{
    // Replaces whatever was there by a single sub-mesh, which Triangle needs before it can add
    // indices.
    out.subMeshes.assign(1, MeshSubMeshDescription());
    PrimitiveBuilder build{out};
    if (primitive == 0)
    {
        // u runs along +z and v along +x, because the cross product of z and x is +y. The other
        // order would turn the square to face down.
        build.Quad({-0.5f, 0, -0.5f}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0, 0, 1, 1);
        return;
    }
    if (primitive == 1)
    {
        const float inset = 1.0f / 64.0f;
        // Leaves a margin of 1/64 on each side of a region: w is 1/3 - 2/64, about 0.302, and h is
        // 1/2 - 2/64, about 0.469.
        const float w = 1.0f / 3.0f - 2 * inset, h = 0.5f - 2 * inset;
        // Counts the faces in the order +x, -x, +y, -y, +z, -z. The column in the grid is face % 3
        // and the row face / 3, so face 4, the +z one, gets column 1 and row 1 and starts at about
        // 0.349 and 0.516.
        int face = 0;
        for (int axis = 0; axis < 3; ++axis)
            for (float sign : {1.0f, -1.0f})
            {
                Vector3f n{0, 0, 0}, u{0, 0, 0}, v{0, 0, 0};
                n[axis] = sign;
                // u x v = n: u along the next axis, v along the one after,
                // swapped on the negative side.
                u[(axis + 1) % 3] = 1;
                // For +x, u is the y axis and v the z axis, whose cross product is +x. For -x the
                // two are swapped, which turns the product to -x. The remainder by 3 leads from z
                // back to x.
                v[(axis + 2) % 3] = 1;
                if (sign < 0)
                    std::swap(u, v);
                // Goes from the middle of the face half a side back along u and along v, which
                // centres the face: for +x the corner is (0.5, -0.5, -0.5).
                const Vector3f corner = n * 0.5f - u * 0.5f - v * 0.5f;
                build.Quad(corner, u, v, n, float(face % 3) / 3.0f + inset, float(face / 3) * 0.5f + inset, w, h);
                ++face;
            }
        return;
    }
    const int segments = 24, rings = 16;
    const float pi = 3.14159265358979f;
    for (int r = 0; r <= rings; ++r)
    {
        const float theta = pi * float(r) / float(rings);
        // Runs up to and including segments: the last vertex of a row has the place of the first
        // but u = 1 instead of 0, so that the texture coordinates need not jump back within the
        // last strip. With the rows from 0 to 16 this makes 17 x 25 = 425 vertices.
        for (int s = 0; s <= segments; ++s)
        {
            const float phi = 2 * pi * float(s) / float(segments);
            // From the north pole down, turning from +z towards +x.
            const Vector3f n{std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
            // v falls from 1 at the north pole to 0 at the south pole. The vertices of a pole row
            // share one point but differ in u.
            const float u = float(s) / float(segments), v = 1.0f - float(r) / float(rings);
            build.Vertex(n * 0.5f, n, u, v, u, v);
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
        {
            // a and b are neighbours in one row, c and d the vertices below them. With 25 vertices
            // in a row, r = 1 and s = 2 give a = 27, b = 28, c = 52 and d = 53. The extra column
            // makes b and d valid in the last segment too.
            const uint32_t a = uint32_t(r) * row + uint32_t(s), b = a + 1, c = a + row, d = c + 1;
            // In the first row a and b meet in the pole, so the triangle a, c, b would have no
            // area, and in the last row the same holds for c and d in the other triangle. Without
            // those 2 x 24 there remain 768 - 48 = 720 triangles.
            if (r != 0)
                build.Triangle(a, c, b);
            if (r != rings - 1)
                build.Triangle(b, c, d);
        }
}

// A mesh either names a primitive, which is built here, or gives its own vertices, which
// ParseMeshVertices reads. The keys that follow the choice, "compression", "readable" and
// "cookCollision", apply to both kinds.
bool ParseMesh(Checker& c, const Value& object, const std::string& path, MeshDescription& out)
{
    if (!object.IsObject())
        return c.Fail(path, "expected an object");
    if (!c.CheckKeys(object, path,
                     {"name", "primitive", "positions", "normals", "uv", "colors", "subMeshes", "compression",
                      "readable", "cookCollision"}))
        return false;
    auto primitive = object.FindMember("primitive");
    if (primitive != object.MemberEnd())
    {
        // A built primitive takes no vertices of its own.
        for (const char* own : {"positions", "normals", "uv", "colors", "subMeshes"})
            if (object.HasMember(own))
                return c.Fail(Checker::Join(path, own), "a primitive mesh builds its own vertices");
        int32_t kind = 0;
        // The name is read in this branch as well, because ParseMeshVertices, which reads it for
        // other meshes, is not called for a primitive.
        if (!object.HasMember("name"))
            return c.Fail(Checker::Join(path, "name"), "the key is required");
        if (!c.GetString(object["name"], Checker::Join(path, "name"), out.name, false) ||
            !GetNamedValue(c, primitive->value, Checker::Join(path, "primitive"),
                           {{"plane", 0}, {"box", 1}, {"sphere", 2}}, kind))
            return false;
        BuildPrimitiveMesh(kind, out);
    }
    else
    {
        if (!ParseMeshVertices(c, object, path, out))
            return false;
    }
    auto compression = object.FindMember("compression");
    if (compression != object.MemberEnd() &&
        !c.GetInt(compression->value, Checker::Join(path, "compression"), out.compression, 0, 3))
        return false;
    auto readable = object.FindMember("readable");
    if (readable != object.MemberEnd() && !c.GetBool(readable->value, Checker::Join(path, "readable"), out.readable))
        return false;
    auto cook = object.FindMember("cookCollision");
    if (cook != object.MemberEnd())
    {
        const std::string cookPath = Checker::Join(path, "cookCollision");
        if (!cook->value.IsArray())
            return c.Fail(cookPath, "expected an array");
        for (rapidjson::SizeType i = 0; i < cook->value.Size(); ++i)
        {
            int32_t flag = 0;
            if (!GetNamedValue(c, cook->value[i], cookPath + "[" + std::to_string(i) + "]",
                               {{"Convex", 0x2}, {"Triangles", 0x4}}, flag))
                return false;
            // The names are combined as bits: "Convex" and "Triangles" together give 0x2 | 0x4 =
            // 0x6. A name given twice changes nothing, and bits that were set before stay set.
            out.usageFlags |= flag;
        }
    }
    return true;
}

// A mesh's own vertices and sub-meshes.
bool ParseMeshVertices(Checker& c, const Value& object, const std::string& path, MeshDescription& out)
{
    for (const char* required : {"name", "positions"})
    {
        if (!object.HasMember(required))
            return c.Fail(Checker::Join(path, required), "the key is required");
    }
    // The 16-bit index buffer addresses 65,535 vertices.
    const size_t kMaxVertices = 65535;
    if (!c.GetString(object["name"], Checker::Join(path, "name"), out.name, false) ||
        !ParseVertexList(c, object["positions"], Checker::Join(path, "positions"), 3, kMaxVertices, out.positions))
        return false;
    // The positions come first because their number is the measure for the lists and the indices
    // below: 12 numbers make 4 vertices.
    const size_t vertices = out.positions.size() / 3;
    // One row for each optional list: its key, how many numbers a vertex has in it and where they
    // go.
    const struct
    {
        const char* key;
        size_t width;
        std::vector<float>* list;
    } lists[] = {{"normals", 3, &out.normals}, {"uv", 2, &out.uv}, {"colors", 4, &out.colors}};
    for (const auto& list : lists)
    {
        auto found = object.FindMember(list.key);
        if (found == object.MemberEnd())
            continue;
        const std::string listPath = Checker::Join(path, list.key);
        if (!ParseVertexList(c, found->value, listPath, list.width, kMaxVertices, *list.list))
            return false;
        // A vertex has the same number in each list, so a list must cover all the positions or be
        // missing altogether. For 4 vertices, "uv" needs 4 entries, which are 8 numbers once
        // flattened.
        if (list.list->size() != vertices * list.width)
            return c.Fail(listPath, "expected one entry per position (" + std::to_string(vertices) + ")");
    }
    auto subMeshes = object.FindMember("subMeshes");
    if (subMeshes != object.MemberEnd())
    {
        const std::string listPath = Checker::Join(path, "subMeshes");
        if (!subMeshes->value.IsArray())
            return c.Fail(listPath, "expected an array of sub-meshes");
        for (rapidjson::SizeType i = 0; i < subMeshes->value.Size(); ++i)
        {
            const Value& subMesh = subMeshes->value[i];
            const std::string subPath = Checker::Index(listPath, i);
            if (!subMesh.IsObject())
                return c.Fail(subPath, "expected an object");
            if (!c.CheckKeys(subMesh, subPath, {"topology", "indices"}))
                return false;
            out.subMeshes.emplace_back();
            // Valid until the next sub-mesh is added, as the growing list may move its entries.
            MeshSubMeshDescription& d = out.subMeshes.back();
            auto topology = subMesh.FindMember("topology");
            if (topology != subMesh.MemberEnd() &&
                !GetNamedValue(c, topology->value, Checker::Join(subPath, "topology"),
                               {{"Triangles", 0}, {"Quads", 2}, {"Lines", 3}, {"LineStrip", 4}, {"Points", 5}},
                               d.topology))
                return false;
            auto indices = subMesh.FindMember("indices");
            const std::string indicesPath = Checker::Join(subPath, "indices");
            if (indices == subMesh.MemberEnd())
                return c.Fail(indicesPath, "the key is required");
            if (!indices->value.IsArray())
                return c.Fail(indicesPath, "expected an array of vertex indices");
            for (rapidjson::SizeType k = 0; k < indices->value.Size(); ++k)
            {
                int32_t index = 0;
                // The highest index is worked out in double: with 4 vertices it is 3, and with
                // none it is -1, so that no index is accepted, where an unsigned count would wrap
                // round.
                if (!c.GetInt(indices->value[k], Checker::Index(indicesPath, k), index, 0, double(vertices) - 1))
                    return false;
                d.indices.push_back(uint32_t(index));
            }
            // The number of the topology is the position in the table, which therefore has an
            // entry for 1 although no name here leads to it. Seven indices for "Triangles" leave 7
            // % 3 = 1 and are refused. An empty list leaves 0 and passes.
            if (d.indices.size() % kTopologyIndexMultiple[d.topology] != 0)
                return c.Fail(indicesPath, "expected a multiple of " +
                                               std::to_string(kTopologyIndexMultiple[d.topology]) +
                                               " indices for the topology");
        }
    }
    return true;
}

// The meshes: names unique.
bool ParseMeshes(Checker& c, const Value& root, GameDescription& out)
{
    auto meshes = root.FindMember("meshes");
    if (meshes == root.MemberEnd())
        return true;
    if (!meshes->value.IsArray())
        return c.Fail("meshes", "expected an array of meshes");
    std::set<std::string> names;
    for (rapidjson::SizeType i = 0; i < meshes->value.Size(); ++i)
    {
        out.meshes.emplace_back();
        const std::string path = Checker::Index("meshes", i);
        if (!ParseMesh(c, meshes->value[i], path, out.meshes.back()))
            return false;
        // Compared after ParseMesh, which has set the name for primitives as well as for meshes
        // with vertices of their own.
        if (!names.insert(out.meshes.back().name).second)
            return c.Fail(Checker::Join(path, "name"),
                          "the name '" + out.meshes.back().name + "' is used by an earlier mesh");
    }
    return true;
}

// Assets made from one file each (text assets, animation clips): names
// unique, each file a relative path in the description's folder.
template <class Asset>
bool ParseFileAssets(Checker& c, const Value& root, const char* key, const char* what, std::vector<Asset>& out)
{
    // Asset needs a name and a file, both strings. key is the section, used for the lookup and for
    // the paths, and what is the word for one entry, which gets an s for the list: "text asset"
    // gives "expected an array of text assets".
    auto list = root.FindMember(key);
    if (list == root.MemberEnd())
        return true;
    if (!list->value.IsArray())
        return c.Fail(key, std::string("expected an array of ") + what + "s");
    std::set<std::string> names;
    for (rapidjson::SizeType i = 0; i < list->value.Size(); ++i)
    {
        const Value& object = list->value[i];
        const std::string path = Checker::Index(key, i);
        if (!object.IsObject())
            return c.Fail(path, "expected an object");
        if (!c.CheckKeys(object, path, {"name", "file"}))
            return false;
        for (const char* required : {"name", "file"})
            if (!object.HasMember(required))
                return c.Fail(Checker::Join(path, required), "the key is required");
        Asset& asset = out.emplace_back();
        if (!c.GetString(object["name"], Checker::Join(path, "name"), asset.name, false) ||
            !c.GetString(object["file"], Checker::Join(path, "file"), asset.file, false))
            return false;
        // Tests the path but does not open the file, so a file that does not exist passes here.
        if (!IsPlainRelativePath(asset.file))
            return c.Fail(Checker::Join(path, "file"),
                          "expected a path relative to the description's folder, without \"..\"");
        // Names are compared within this one list. The same name in another section is no fault
        // here.
        if (!names.insert(asset.name).second)
            return c.Fail(Checker::Join(path, "name"),
                          "the name '" + asset.name + "' is used by an earlier " + what);
    }
    return true;
}

// Declared ahead because ParseTextAssets, which stands before the definition, calls it.
bool ParseAudioClips(Checker& c, const Value& root, GameDescription& out);

// Entries with a unique name kept as text (the avatars, the audio mixers),
// read and checked where they are built (AvatarAssets.h, AudioMixerAssets.h).
bool ParseNamedEntries(Checker& c, const Value& root, const char* key, const char* what, std::vector<AvatarAssetDescription>& entries)
{
    // Only "name" is looked at: CheckKeys is not called, so unknown or repeated keys pass through
    // here and stay in the text.
    auto list = root.FindMember(key);
    if (list == root.MemberEnd())
        return true;
    if (!list->value.IsArray())
        return c.Fail(key, std::string("expected an array of ") + what + "s");
    std::set<std::string> names;
    for (rapidjson::SizeType i = 0; i < list->value.Size(); ++i)
    {
        const Value& object = list->value[i];
        const std::string path = Checker::Index(key, i);
        if (!object.IsObject())
            return c.Fail(path, "expected an object");
        if (!object.HasMember("name"))
            return c.Fail(Checker::Join(path, "name"), "the key is required");
        AvatarAssetDescription& entry = entries.emplace_back();
        if (!c.GetString(object["name"], Checker::Join(path, "name"), entry.name, false))
            return false;
        if (!names.insert(entry.name).second)
            return c.Fail(Checker::Join(path, "name"), "the name '" + entry.name + "' is used by an earlier " + what);
        // The whole entry is written, its name included, so the text can be read without the name
        // kept beside it.
        entry.json = JSONText(object);
    }
    return true;
}

bool ParseAvatars(Checker& c, const Value& root, GameDescription& out)
{
    return ParseNamedEntries(c, root, "avatars", "avatar", out.avatars);
}

// Reads six sections and not the text assets alone: the audio clips, animation clips, animator
// controllers, avatars and audio mixers follow. The && stops at the first one that fails, so its
// fault is the one reported. ParseResources looks up names from the first four, so this call must
// come before it.
bool ParseTextAssets(Checker& c, const Value& root, GameDescription& out)
{
    return ParseFileAssets(c, root, "textAssets", "text asset", out.textAssets) && ParseAudioClips(c, root, out) &&
           ParseFileAssets(c, root, "animationClips", "animation clip", out.animationClips) &&
           ParseFileAssets(c, root, "animatorControllers", "animator controller", out.animatorControllers) &&
           ParseAvatars(c, root, out) && ParseNamedEntries(c, root, "audioMixers", "audio mixer", out.audioMixers);
}

// The audio clips: a name, unique, a file and the load options.
bool ParseAudioClips(Checker& c, const Value& root, GameDescription& out)
{
    // ParseFileAssets cannot serve for the clips, as it refuses any key but "name" and "file". The
    // tests of the name and the file are otherwise the same as there.
    auto list = root.FindMember("audioClips");
    if (list == root.MemberEnd())
        return true;
    if (!list->value.IsArray())
        return c.Fail("audioClips", "expected an array of audio clips");
    std::set<std::string> names;
    for (rapidjson::SizeType i = 0; i < list->value.Size(); ++i)
    {
        const Value& object = list->value[i];
        const std::string path = Checker::Index("audioClips", i);
        if (!object.IsObject())
            return c.Fail(path, "expected an object");
        if (!c.CheckKeys(object, path, {"name", "file", "loadType", "preload", "background", "legacy3D"}))
            return false;
        for (const char* required : {"name", "file"})
            if (!object.HasMember(required))
                return c.Fail(Checker::Join(path, required), "the key is required");
        AudioClipDescription& clip = out.audioClips.emplace_back();
        if (!c.GetString(object["name"], Checker::Join(path, "name"), clip.name, false) ||
            !c.GetString(object["file"], Checker::Join(path, "file"), clip.file, false))
            return false;
        if (!IsPlainRelativePath(clip.file))
            return c.Fail(Checker::Join(path, "file"), "expected a path relative to the description's folder, without \"..\"");
        if (!names.insert(clip.name).second)
            return c.Fail(Checker::Join(path, "name"), "the name '" + clip.name + "' is used by an earlier audio clip");
        auto loadType = object.FindMember("loadType");
        if (loadType != object.MemberEnd())
        {
            // Type and range are tested together, so 1.0, "1" and 3 all get the same message.
            // Without the key the clip keeps the load type it starts with.
            if (!loadType->value.IsInt() || loadType->value.GetInt() < 0 || loadType->value.GetInt() > 2)
                return c.Fail(Checker::Join(path, "loadType"), "expected 0 (decompress on load), 1 (compressed in memory) or 2 (streaming)");
            clip.loadType = loadType->value.GetInt();
        }
        const std::pair<const char*, bool*> flags[] = {{"preload", &clip.preload}, {"background", &clip.background}, {"legacy3D", &clip.legacy3D}};
        for (const auto& [key, flag] : flags)
        {
            auto found = object.FindMember(key);
            if (found == object.MemberEnd())
                continue;
            if (!found->value.IsBool())
                return c.Fail(Checker::Join(path, key), "expected true or false");
            *flag = found->value.GetBool();
        }
    }
    return true;
}

// The script assets: a name, unique, and the script class with its fields.
bool ParseScriptAssets(Checker& c, const Value& root, GameDescription& out)
{
    // An entry is a script component without "enabled" but with a name, so this reads the name and
    // leaves the rest to ParseScriptComponent.
    auto list = root.FindMember("scriptAssets");
    if (list == root.MemberEnd())
        return true;
    if (!list->value.IsArray())
        return c.Fail("scriptAssets", "expected an array of script assets");
    std::set<std::string> names;
    for (rapidjson::SizeType i = 0; i < list->value.Size(); ++i)
    {
        const Value& object = list->value[i];
        const std::string path = Checker::Index("scriptAssets", i);
        if (!object.IsObject())
            return c.Fail(path, "expected an object");
        if (!c.CheckKeys(object, path, {"name", "assembly", "namespace", "class", "fields"}))
            return false;
        auto name = object.FindMember("name");
        if (name == object.MemberEnd())
            return c.Fail(Checker::Join(path, "name"), "the key is required");
        ScriptAssetDescription& asset = out.scriptAssets.emplace_back();
        if (!c.GetString(name->value, Checker::Join(path, "name"), asset.name, false))
            return false;
        // The script's keys are read as a script component's, without the name.
        rapidjson::Document::AllocatorType allocator;
        // A copy of the entry without "name", which ParseScriptComponent would refuse as an
        // unknown key. The allocator owns the memory of the copy and is declared before it, so it
        // is destroyed after it.
        Value script(rapidjson::kObjectType);
        // The constructor that takes an allocator makes a deep copy. AddMember takes over the
        // values it is given, so handing it the originals would empty them in the parsed document.
        for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
            if (std::string_view(it->name.GetString(), it->name.GetStringLength()) != "name")
                script.AddMember(Value(it->name, allocator), Value(it->value, allocator), allocator);
        // path is that of the original entry, so a fault found in the copy still points to the
        // right place in the description.
        if (!ParseScriptComponent(c, script, path, asset.script, false))
            return false;
        if (!names.insert(asset.name).second)
            return c.Fail(Checker::Join(path, "name"), "the name '" + asset.name + "' is used by an earlier script asset");
    }
    return true;
}

// The prefabs: each a hierarchy with one root, whose name is unique among
// the prefabs.
bool ParsePrefabs(Checker& c, const Value& root, GameDescription& out)
{
    // The objects are read and linked by the same functions as those of a scene. What is added
    // here is the rule of a single root, which gives the prefab its name.
    auto list = root.FindMember("prefabs");
    if (list == root.MemberEnd())
        return true;
    if (!list->value.IsArray())
        return c.Fail("prefabs", "expected an array of prefabs");
    std::set<std::string> names;
    for (rapidjson::SizeType i = 0; i < list->value.Size(); ++i)
    {
        const Value& object = list->value[i];
        const std::string path = Checker::Index("prefabs", i);
        if (!object.IsObject())
            return c.Fail(path, "expected an object");
        if (!c.CheckKeys(object, path, {"objects"}))
            return false;
        auto objects = object.FindMember("objects");
        const std::string listPath = Checker::Join(path, "objects");
        if (objects == object.MemberEnd())
            return c.Fail(listPath, "the key is required");
        // A prefab without objects would have no root, so here, unlike in a scene, the key is
        // required and the list must not be empty.
        if (!objects->value.IsArray() || objects->value.Empty())
            return c.Fail(listPath, "expected an array of game objects, the root among them");
        PrefabDescription& prefab = out.prefabs.emplace_back();
        for (rapidjson::SizeType o = 0; o < objects->value.Size(); ++o)
        {
            prefab.objects.emplace_back();
            if (!ParseGameObject(c, objects->value[o], Checker::Index(listPath, o), prefab.objects.back()))
                return false;
        }
        if (!CheckHierarchy(c, prefab.objects, path, "prefab"))
            return false;
        // CheckHierarchy must have passed before this: each chain of parents is then known to end
        // at a root, so a list that is not empty has at least one, and only a second root is left
        // to test for.
        size_t roots = 0;
        for (size_t o = 0; o < prefab.objects.size(); ++o)
        {
            if (!prefab.objects[o].parent.empty())
                continue;
            // prefab.root holds the first root when a second is met, so the message can name it.
            if (++roots > 1)
                return c.Fail(Checker::Join(Checker::Index(listPath, o), "parent"),
                              "a prefab has one root: '" + prefab.objects[prefab.root].name + "' is already its root");
            prefab.root = o;
        }
        if (!names.insert(prefab.GetName()).second)
            return c.Fail(Checker::Join(Checker::Index(listPath, prefab.root), "name"),
                          "the name '" + prefab.GetName() + "' is used by an earlier prefab");
    }
    return true;
}

// The resource table: paths to the names of assets or prefabs.
bool ParseResources(Checker& c, const Value& root, GameDescription& out)
{
    // The keys of this table are free paths and its values the names of entries read before. An
    // asset may stand under several paths, as only the paths have to differ.
    auto table = root.FindMember("resources");
    if (table == root.MemberEnd())
        return true;
    if (!table->value.IsObject())
        return c.Fail("resources", "expected an object of resource paths and asset names");
    // A name found in one of these lists is enough, whichever kind it is. Avatars and audio mixers
    // are not collected, so a name that only one of those has is refused.
    std::set<std::string> known;
    for (const TextureDescription& asset : out.textures)
        known.insert(asset.name);
    for (const MaterialDescription& asset : out.materials)
        known.insert(asset.name);
    for (const SpriteDescription& asset : out.sprites)
        known.insert(asset.name);
    for (const FontDescription& asset : out.fonts)
        known.insert(asset.name);
    for (const MeshDescription& asset : out.meshes)
        known.insert(asset.name);
    for (const TextAssetDescription& asset : out.textAssets)
        known.insert(asset.name);
    for (const AudioClipDescription& asset : out.audioClips)
        known.insert(asset.name);
    for (const AnimationClipAssetDescription& asset : out.animationClips)
        known.insert(asset.name);
    for (const AnimationClipAssetDescription& asset : out.animatorControllers)
        known.insert(asset.name);
    for (const ScriptAssetDescription& asset : out.scriptAssets)
        known.insert(asset.name);
    for (const PrefabDescription& prefab : out.prefabs)
        known.insert(prefab.GetName());
    std::set<std::string> paths;
    for (auto it = table->value.MemberBegin(); it != table->value.MemberEnd(); ++it)
    {
        ResourceDescription& entry = out.resources.emplace_back();
        entry.path.assign(it->name.GetString(), it->name.GetStringLength());
        const std::string path = Checker::Join("resources", entry.path);
        if (entry.path.empty() || entry.path.find('\0') != std::string::npos || entry.path.find('\\') != std::string::npos)
            return c.Fail(path, "a resource path is not empty and holds no NUL or backslash");
        // Only the letters A to Z are changed, other bytes stay as they are. Icons/Coin and
        // icons/coin therefore count as one path, while entry.path keeps the spelling that was
        // given.
        std::string lowered = entry.path;
        for (char& ch : lowered)
            if (ch >= 'A' && ch <= 'Z')
                ch = static_cast<char>(ch - 'A' + 'a');
        if (!paths.insert(lowered).second)
            return c.Fail(path, "the path is given twice (paths are told apart without case)");
        if (!c.GetString(it->value, path, entry.asset, false))
            return false;
        if (known.count(entry.asset) == 0)
            return c.Fail(path, "no asset or prefab of the description is named '" + entry.asset + "'");
    }
    return true;
}

// Only "scenes" is required; the other sections may be missing. A new section needs its key in the
// list below besides the code that reads it, or CheckKeys refuses it as unknown.
bool ParseDocument(Checker& c, const Value& root, GameDescription& out)
{
    if (!root.IsObject())
        return c.Fail("(document)", "expected an object at the top");
    if (!c.CheckKeys(root, "",
                     {"playerSettings", "time", "bootConfig", "audioBanks", "tags", "layers", "typeTrees", "graphicsSettings", "qualitySettings",
                      "physics2DSettings", "physicsSettings", "audioSettings", "connectSettings", "audioClips", "textures", "materials", "sprites", "fonts", "meshes", "textAssets",
                      "animationClips", "animatorControllers", "scriptAssets", "prefabs", "resources", "scenes", "avatars", "networkSettings", "audioMixers",
                      "graphicsAPIs", "audio"}))
        return false;
    // The two settings sections are kept as text: the builder checks their
    // fields against the classes' serialized fields.
    const std::pair<const char*, std::string*> sections[] = {{"graphicsSettings", &out.graphicsSettingsJSON},
                                                             {"qualitySettings", &out.qualitySettingsJSON},
                                                             {"physics2DSettings", &out.physics2DSettingsJSON},
                                                             {"physicsSettings", &out.physicsSettingsJSON},
                                                             {"audioSettings", &out.audioSettingsJSON},
                                                             {"connectSettings", &out.connectSettingsJSON},
                                                             {"networkSettings", &out.networkSettingsJSON}};
    // A text is set only when its section is given, and an empty section yields {}. The section's
    // name serves as the path of the fault too, since these keys stand at the top level.
    for (const auto& [section, text] : sections)
    {
        auto found = root.FindMember(section);
        if (found == root.MemberEnd())
            continue;
        if (!found->value.IsObject())
            return c.Fail(section, "expected an object of serialized field names and values");
        *text = JSONText(found->value);
    }
    auto tags = root.FindMember("tags");
    if (tags != root.MemberEnd())
    {
        if (!tags->value.IsArray())
            return c.Fail("tags", "expected an array of tag names");
        // User tags are numbered from 20001 (after the survivor tag) to
        // 30000, the last number the tag manager stores.
        if (tags->value.Size() > 9999)
            return c.Fail("tags", "at most 9999 tags");
        // Starts with the reserved tag, so that listing it is caught by the same test as a repeat.
        std::set<std::string> seen{kSurvivorTagName};
        for (rapidjson::SizeType i = 0; i < tags->value.Size(); ++i)
        {
            std::string name;
            if (!c.GetString(tags->value[i], Checker::Index("tags", i), name, false))
                return false;
            if (!seen.insert(name).second)
                return c.Fail(Checker::Index("tags", i), "the tag '" + name + "' is listed twice or is reserved");
            out.tags.push_back(name);
        }
    }
    // Without a list the game runs on the APIs whose shader programs the
    // builder compiles: Metal where the device has it, else OpenGL ES 3.
    auto apis = root.FindMember("graphicsAPIs");
    // The numbers of the default are those of the table below: 16 for Metal, then 11 for OpenGL ES
    // 3. A list that is given is stored in its own order.
    if (apis == root.MemberEnd())
        out.graphicsAPIs = {16, 11};
    else
    {
        if (!apis->value.IsArray())
            return c.Fail("graphicsAPIs", "expected an array of rendering API names");
        if (apis->value.Size() > 16)
            return c.Fail("graphicsAPIs", "at most 16 rendering APIs");
        const std::pair<const char*, int32_t> known[] = {{"OpenGLES2", 8}, {"OpenGLES3", 11}, {"Metal", 16}};
        for (rapidjson::SizeType i = 0; i < apis->value.Size(); ++i)
        {
            std::string name;
            if (!c.GetString(apis->value[i], Checker::Index("graphicsAPIs", i), name, false))
                return false;
            // 0 stands for a name that was not found, as no entry of the table has that number.
            int32_t value = 0;
            for (const auto& [knownName, knownValue] : known)
                if (name == knownName)
                    value = knownValue;
            if (value == 0)
                return c.Fail(Checker::Index("graphicsAPIs", i),
                              "unknown rendering API '" + name + "' (expected one of: OpenGLES2, OpenGLES3, Metal)");
            out.graphicsAPIs.push_back(value);
        }
    }
    auto layers = root.FindMember("layers");
    if (layers != root.MemberEnd())
    {
        if (!layers->value.IsArray())
            return c.Fail("layers", "expected an array of layer names");
        // User layers are 8 to 31; the built-in layers keep their names.
        if (layers->value.Size() > 24)
            return c.Fail("layers", "at most 24 layers (8 to 31)");
        // The built-in names count as taken from the start. The comparison is exact, so "water" is
        // not a repeat of "Water".
        std::set<std::string> seen{"Default", "TransparentFX", "Ignore Raycast", "Water", "UI"};
        for (rapidjson::SizeType i = 0; i < layers->value.Size(); ++i)
        {
            std::string name;
            // An empty name is allowed and keeps its place, so that the names after it keep their
            // numbers: counted from 8, the second entry is layer 9 whether or not the first one
            // has a name. Empty names are left out of the test for repeats, so there may be
            // several.
            if (!c.GetString(layers->value[i], Checker::Index("layers", i), name, true))
                return false;
            if (!name.empty() && !seen.insert(name).second)
                return c.Fail(Checker::Index("layers", i),
                              "the layer '" + name + "' is listed twice or is a built-in layer");
            out.layers.push_back(name);
        }
    }
    // The flag has to agree with the section, as it picks the field table: true for the player's
    // settings, false for the time settings below.
    auto player = root.FindMember("playerSettings");
    if (player != root.MemberEnd() && !ParseSettings(c, player->value, "playerSettings", true, out.playerSettings))
        return false;
    auto time = root.FindMember("time");
    if (time != root.MemberEnd() && !ParseSettings(c, time->value, "time", false, out.timeSettings))
        return false;
    auto boot = root.FindMember("bootConfig");
    if (boot != root.MemberEnd() && !ParseBootConfig(c, boot->value, "bootConfig", out.bootConfig))
        return false;
    auto banks = root.FindMember("audioBanks");
    if (banks != root.MemberEnd() && !ParseAudioBanks(c, banks->value, out.audioBanks))
        return false;
    auto audio = root.FindMember("audio");
    if (audio != root.MemberEnd() && !ParseAudio(c, audio->value, out.audio))
        return false;
    auto typeTrees = root.FindMember("typeTrees");
    if (typeTrees != root.MemberEnd() && !c.GetBool(typeTrees->value, "typeTrees", out.typeTrees))
        return false;
    // Read ahead of the materials and the sprites, whose texture names are looked up among these.
    auto textures = root.FindMember("textures");
    if (textures != root.MemberEnd())
    {
        if (!textures->value.IsArray())
            return c.Fail("textures", "expected an array of textures");
        std::set<std::string> names;
        for (rapidjson::SizeType i = 0; i < textures->value.Size(); ++i)
        {
            out.textures.emplace_back();
            const std::string texturePath = Checker::Index("textures", i);
            if (!ParseTexture(c, textures->value[i], texturePath, out.textures.back()))
                return false;
            if (!names.insert(out.textures.back().name).second)
                return c.Fail(Checker::Join(texturePath, "name"),
                              "the name '" + out.textures.back().name + "' is used by an earlier texture");
        }
    }
    if (!ParseMaterials(c, root, out))
        return false;
    if (!ParseSprites(c, root, out))
        return false;
    if (!ParseFonts(c, root, out))
        return false;
    if (!ParseMeshes(c, root, out))
        return false;
    // The resources stand last in this chain, and || goes from left to right, so the assets and
    // prefabs they may name are known by then.
    if (!ParseTextAssets(c, root, out) || !ParseScriptAssets(c, root, out) || !ParsePrefabs(c, root, out) ||
        !ParseResources(c, root, out))
        return false;
    auto scenes = root.FindMember("scenes");
    if (scenes == root.MemberEnd())
        return c.Fail("scenes", "the key is required");
    if (!scenes->value.IsArray() || scenes->value.Empty())
        return c.Fail("scenes", "expected an array of at least one scene (the first is loaded at start-up)");
    std::set<std::string> paths;
    for (rapidjson::SizeType i = 0; i < scenes->value.Size(); ++i)
    {
        out.scenes.emplace_back();
        const std::string scenePath = Checker::Index("scenes", i);
        if (!ParseScene(c, scenes->value[i], scenePath, out.scenes.back()))
            return false;
        // Scene paths are compared as text, case included, so two spellings of one path count as
        // two scenes.
        if (!paths.insert(out.scenes.back().path).second)
            return c.Fail(Checker::Join(scenePath, "path"),
                          "the scene '" + out.scenes.back().path + "' is listed twice in the build");
    }
    return CheckSpriteRendererReferences(c, out);
}

// 1-based line and column of a byte offset.
void LineAndColumn(const std::string& text, size_t offset, size_t& line, size_t& column)
{
    line = 1;
    column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
    {
        if (text[i] == '\n')
        {
            ++line;
            column = 1;
        }
        else
            ++column;
    }
}
} // namespace

// Answers true with description filled, or false with error set and description reset. A syntax
// error is placed by line, column and offset, a fault in the content by the path of its key, as in
// "game.json: scenes: the key is required". sourceName only starts the message, and on success
// error is left as it was.
bool ParseGameDescription(const std::string& text, const std::string& sourceName, GameDescription& description,
                          std::string& error)
{
    // Whatever the caller's object held is dropped, so that keys missing from the text leave
    // starting values and not those of an earlier description.
    description = GameDescription();
    // The flags given below also let the text hold comments, which plain JSON does not have.
    rapidjson::Document document;
    // Iterative parsing: a deeply nested document cannot exhaust the stack.
    // The text is given with its length, so an embedded NUL is an error, not
    // the end of the document.
    document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseCommentsFlag>(text.data(), text.size());
    if (document.HasParseError())
    {
        size_t line, column;
        const size_t offset = document.GetErrorOffset();
        LineAndColumn(text, offset, line, column);
        error = sourceName + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                rapidjson::GetParseError_En(document.GetParseError()) + " (offset " + std::to_string(offset) + ")";
        return false;
    }
    Checker checker;
    if (!ParseDocument(checker, document, description))
    {
        error = sourceName + ": " + checker.GetFailure().path + ": " + checker.GetFailure().what;
        // The walk fills description as it goes, so after a fault it is filled in part. The reset
        // keeps that from the caller.
        description = GameDescription();
        return false;
    }
    return true;
}

// Reads the file within the size limit, has the text parsed and adds the folder of the file. When
// the file cannot be opened or read or is too large, error is set and description stays reset,
// just as after a fault in the text.
bool LoadGameDescription(const std::string& path, GameDescription& description, std::string& error)
{
    description = GameDescription();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        error = path + ": the description cannot be opened";
        return false;
    }
    // Read at most one block past the limit, so that a huge file (or an
    // endless one) is refused without being held in memory. The blocks are
    // joined once at the end: one growing string would copy all it holds at
    // every doubling, tens of megabytes for a file near the limit.
    constexpr size_t kBlockSize = 65536;
    std::vector<std::unique_ptr<char[]>> blocks;
    size_t size = 0;
    // The number of bytes in the last block. Only that one can be partly filled, because a short
    // read ends the loop, so the others count as full when the text is put together.
    size_t lastCount = 0;
    // A file of 70000 bytes fills one block and 4464 bytes of a second, whose short read ends the
    // loop. One of exactly 65536 bytes needs a second read, which gives 0 bytes. A larger file
    // than allowed ends the loop through this condition, with size already past the limit.
    while (size <= kMaxDescriptionSize)
    {
        // The block is not set to zero first, as fread writes it and only the bytes counted are
        // used.
        blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
        lastCount = std::fread(blocks.back().get(), 1, kBlockSize, file);
        size += lastCount;
        // A short read is the end of the file or an error.
        if (lastCount < kBlockSize)
            break;
    }
    // Asked before fclose, after which the stream may no longer be used. The short count of fread
    // alone does not tell an error from the end of the file.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
    {
        error = path + ": the description cannot be read";
        return false;
    }
    if (size > kMaxDescriptionSize)
    {
        error = path + ": the description is larger than " + std::to_string(kMaxDescriptionSize) + " bytes";
        return false;
    }
    std::string text;
    // Room for the whole text is taken at once, so the appends below do not move what is already
    // joined.
    text.reserve(size);
    for (size_t i = 0; i < blocks.size(); ++i)
        text.append(blocks[i].get(), i + 1 < blocks.size() ? kBlockSize : lastCount);
    if (!ParseGameDescription(text, path, description, error))
        return false;
    const size_t slash = path.find_last_of('/');
    // Set after parsing, because ParseGameDescription replaces the whole description and would
    // clear it. data/game.json gives data, /game.json gives / and game.json, which has no slash,
    // gives an empty folder.
    description.baseFolder = slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : path.substr(0, slash);
    return true;
}

// The same list that ParseSettings prints for an unknown key under "playerSettings", as true picks
// the player's table in both places.
std::vector<std::string> PlayerSettingsKeys()
{
    return SettingKeys(true);
}

// The same for "time": false picks the table of the time settings, as in the call that
// ParseDocument makes for that section.
std::vector<std::string> TimeSettingsKeys()
{
    return SettingKeys(false);
}
} // namespace databuilder
