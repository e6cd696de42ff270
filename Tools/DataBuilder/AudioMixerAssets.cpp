/*
 * Turns the JSON text of an audio mixer into a checked description, then compiles that description
 * into the mixer constant. Parsing walks the group tree depth first, gathering groups and effects
 * into flat arrays, and numbers the parameters and resolves the sends only once the whole tree is
 * known. Snapshots and exposed names refer to parameters by name, so they are read after that
 * numbering. The compiling half counts the parameter indices afresh instead of looking them up by
 * name, so both halves must keep to one order: volume and pitch of each group, then the effects'
 * values group by group. A failure in either half ends the work with false and a message.
 */
#include "Tools/DataBuilder/AudioMixerAssets.h"

#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"
#include "Modules/Audio/Public/mixer/audiomixerruntime.h"
#include "Runtime/Utilities/Crc32.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstring>
#include <map>

namespace audiomixerassets
{
using Value = rapidjson::Value;

// The limits are tested before an entry is added, so the 1024th group is still accepted and the
// 1025th refused. As ParseGroup adds its group before it descends into the children, this limit
// also bounds the depth of its recursion.
constexpr size_t kMaxMixerGroups = 1024;
constexpr size_t kMaxMixerEffects = 4096;
constexpr size_t kMaxMixerSnapshots = 1024;

// The state of a single parse. The maps and the list of sends fill up while the group tree is read
// and serve the steps after it, so a parser is made anew for each mixer text.
struct MixerParser
{
    // The caller's description, filled in place; a failed parse leaves in it whatever was read
    // before the failure.
    AudioMixerDescription& out;
    std::string error;
    // Full parameter name, such as "Music/volume", to its index in out.parameterNames. Empty until
    // FinishGroups has run.
    std::map<std::string, uint32_t> parameters;
    // "Group/Effect" to the effect's index.
    std::map<std::string, uint32_t> effectNames;
    // Sends with the path of their "send" key, resolved once every group is read.
    std::vector<std::pair<uint32_t, std::pair<std::string, std::string>>> sends;

    // Returns false in all cases, so that a check can report and leave in one return statement.
    // The first message is kept and later ones are dropped, since the first names the place where
    // reading stopped.
    bool Fail(const std::string& path, const std::string& what)
    {
        if (error.empty())
            error = path + ": " + what;
        return false;
    }

    // Refuses misspelt keys, which would otherwise pass for absent optional ones and silently
    // leave a default in place. It also establishes that the value is an object, which the
    // FindMember calls after it depend on.
    bool CheckKeys(const Value& object, const std::string& path, std::initializer_list<const char*> allowed)
    {
        if (!object.IsObject())
            return Fail(path, "expected an object");
        for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
        {
            // Built with its length, so a key containing a NUL character is compared whole and
            // does not match an allowed key that is merely its beginning.
            const std::string key(it->name.GetString(), it->name.GetStringLength());
            bool known = false;
            for (const char* name : allowed)
                known = known || key == name;
            if (!known)
                return Fail(path + "." + key, "unknown key");
        }
        return true;
    }

    // Reads the required "name" key. The '/' is refused because it joins group, effect and
    // parameter into one path: were it allowed, a group "A/B" with effect "C" and a group "A" with
    // effect "B/C" would both give "A/B/C". A NUL is refused because the name buffers use it as
    // the terminator.
    bool GetName(const Value& object, const std::string& path, std::string& name)
    {
        auto found = object.FindMember("name");
        if (found == object.MemberEnd())
            return Fail(path + ".name", "the key is required");
        if (!found->value.IsString() || found->value.GetStringLength() == 0)
            return Fail(path + ".name", "expected a non-empty string");
        name.assign(found->value.GetString(), found->value.GetStringLength());
        if (name.find('\0') != std::string::npos || name.find('/') != std::string::npos)
            return Fail(path + ".name", "a name holds no '/' and no NUL character");
        return true;
    }

    // An absent key is no failure: value keeps what the caller put there, which is how the
    // defaults of the description structs survive. GetBool works the same way.
    bool GetNumber(const Value& object, const char* key, const std::string& path, float minimum, float maximum, float& value)
    {
        auto found = object.FindMember(key);
        if (found == object.MemberEnd())
            return true;
        return CheckNumber(found->value, path + "." + key, minimum, maximum, value);
    }

    // Here out is the caller's float and hides the member of that name. It is written only when
    // the check succeeds.
    bool CheckNumber(const Value& value, const std::string& path, float minimum, float maximum, float& out)
    {
        // Compares as double, before narrowing, so a number too large for a float is refused
        // instead of converted. The limits are floats widened to double: 0.01f becomes about
        // 0.00999999978, so a pitch written as 0.01 in the JSON still passes.
        if (!value.IsNumber() || !std::isfinite(value.GetDouble()) || value.GetDouble() < minimum || value.GetDouble() > maximum)
            return Fail(path, "expected a number from " + Number(minimum) + " to " + Number(maximum));
        out = static_cast<float>(value.GetDouble());
        return true;
    }

    bool GetBool(const Value& object, const char* key, const std::string& path, bool& value)
    {
        auto found = object.FindMember(key);
        if (found == object.MemberEnd())
            return true;
        if (!found->value.IsBool())
            return Fail(path + "." + key, "expected true or false");
        value = found->value.GetBool();
        return true;
    }

    static std::string Number(float value)
    {
        char text[32];
        // Prints limits in their short form, "-80" and "0.01", where std::to_string would give
        // "-80.000000" and "0.010000".
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return text;
    }

    // Appends to the names and the defaults together, so one index serves both arrays. The index
    // is the position in the order of calls, which makes the order of calls in FinishGroups part
    // of the result.
    uint32_t AddParameter(const std::string& name, float value)
    {
        const uint32_t index = static_cast<uint32_t>(out.parameterNames.size());
        out.parameterNames.push_back(name);
        out.parameterDefaults.push_back(value);
        parameters[name] = index;
        return index;
    }

    // Reads one group, then its effects, then its children. A parent therefore has a lower index
    // than its children, and the effects of one group get consecutive indices. The parent is -1
    // for the master group; groups holds the names used so far in the whole tree, as names must be
    // unique across it and not just among siblings.
    bool ParseGroup(const Value& object, const std::string& path, int32_t parent, std::map<std::string, int32_t>& groups)
    {
        if (!CheckKeys(object, path, {"name", "volume", "pitch", "mute", "solo", "bypassEffects", "effects", "children"}))
            return false;
        if (out.groups.size() >= kMaxMixerGroups)
            return Fail(path, "a mixer holds at most " + std::to_string(kMaxMixerGroups) + " groups");
        AudioMixerGroupDescription group;
        group.parent = parent;
        if (!GetName(object, path, group.name))
            return false;
        if (groups.count(group.name) != 0)
            return Fail(path + ".name", "the name '" + group.name + "' is used by an earlier group");
        if (!GetNumber(object, "volume", path, -80.0f, 20.0f, group.volume) || !GetNumber(object, "pitch", path, 0.01f, 10.0f, group.pitch) ||
            !GetBool(object, "mute", path, group.mute) || !GetBool(object, "solo", path, group.solo) ||
            !GetBool(object, "bypassEffects", path, group.bypassEffects))
            return false;
        const int32_t index = static_cast<int32_t>(out.groups.size());
        groups[group.name] = index;
        // The group is stored before its effects are read, because ParseEffect looks up the
        // group's name and appends to its effect list through the index. From here on the local
        // copy is out of date.
        out.groups.push_back(group);
        // The groups' parameters come first, so they are added once the
        // tree is read (FinishGroups); the effects' follow in order.
        if (auto effects = object.FindMember("effects"); effects != object.MemberEnd())
        {
            if (!effects->value.IsArray())
                return Fail(path + ".effects", "expected an array of effects");
            for (rapidjson::SizeType e = 0; e < effects->value.Size(); ++e)
                if (!ParseEffect(effects->value[e], path + ".effects[" + std::to_string(e) + "]", index))
                    return false;
        }
        if (auto children = object.FindMember("children"); children != object.MemberEnd())
        {
            if (!children->value.IsArray())
                return Fail(path + ".children", "expected an array of groups");
            for (rapidjson::SizeType g = 0; g < children->value.Size(); ++g)
                if (!ParseGroup(children->value[g], path + ".children[" + std::to_string(g) + "]", index, groups))
                    return false;
        }
        return true;
    }

    // Reads one effect and appends it to both the mixer's flat effect array and its group's chain.
    // The chain keeps the order of the JSON array, from which FillAudioMixerConstant later derives
    // each effect's predecessor.
    bool ParseEffect(const Value& object, const std::string& path, int32_t groupIndex)
    {
        if (!CheckKeys(object, path, {"type", "plugin", "name", "wet", "bypass", "send", "parameters"}))
            return false;
        if (out.effects.size() >= kMaxMixerEffects)
            return Fail(path, "a mixer holds at most " + std::to_string(kMaxMixerEffects) + " effects");
        AudioMixerEffectDescription effect;
        auto type = object.FindMember("type");
        if (type == object.MemberEnd())
            return Fail(path + ".type", "the key is required");
        // A type that is no string becomes an empty text, which matches none of the kinds and ends
        // in the same error as an unknown type.
        const std::string typeName = type->value.IsString() ? std::string(type->value.GetString(), type->value.GetStringLength()) : "";
        // All plug-ins get the first plug-in type for now. FillAudioMixerConstant adds the offset
        // that tells different plug-ins apart.
        const std::pair<const char*, int32_t> kinds[] = {{"Duck Volume", kAudioMixerEffectDuckVolume},
                                                          {"Receive", kAudioMixerEffectReceive},
                                                          {"Send", kAudioMixerEffectSend},
                                                          {"EmbeddedFader", kAudioMixerEffectEmbeddedFader},
                                                          {"plugin", kAudioMixerEffectFirstPlugin}};
        bool known = false;
        for (const auto& [name, kind] : kinds)
            if (typeName == name)
            {
                effect.type = kind;
                known = true;
            }
        if (!known)
            return Fail(path + ".type", "expected \"Duck Volume\", \"Receive\", \"Send\", \"EmbeddedFader\" or \"plugin\"");
        auto plugin = object.FindMember("plugin");
        if ((plugin != object.MemberEnd()) != (effect.type == kAudioMixerEffectFirstPlugin))
            return Fail(path + ".plugin", "a plug-in's name is given for type \"plugin\" only, and there always");
        if (plugin != object.MemberEnd())
        {
            // The length comparison refuses an embedded NUL, which would cut the name short in the
            // constant's buffer of NUL-terminated names.
            if (!plugin->value.IsString() || plugin->value.GetStringLength() == 0 || plugin->value.GetStringLength() > 31 ||
                std::strlen(plugin->value.GetString()) != plugin->value.GetStringLength())
                return Fail(path + ".plugin", "expected the plug-in's name (1 to 31 characters)");
            effect.plugin = plugin->value.GetString();
        }
        // Without a "name" key an effect is called after its plug-in or its type. A group with two
        // unnamed Sends is thus refused as a duplicate, "Music/Send" twice for instance, and one
        // of them has to be given a name.
        effect.name = effect.type == kAudioMixerEffectFirstPlugin ? effect.plugin : typeName;
        if (object.HasMember("name") && !GetName(object, path, effect.name))
            return false;
        // A reference into out.groups, valid because no group is added while an effect is read.
        const std::string& groupName = out.groups[static_cast<size_t>(groupIndex)].name;
        const std::string full = groupName + "/" + effect.name;
        if (effectNames.count(full) != 0)
            return Fail(path + ".name", "the group '" + groupName + "' has an earlier effect named '" + effect.name + "'");
        if (!GetBool(object, "bypass", path, effect.bypass))
            return false;
        if (auto wet = object.FindMember("wet"); wet != object.MemberEnd())
        {
            if (!CheckNumber(wet->value, path + ".wet", -80.0f, 20.0f, effect.wet))
                return false;
            effect.hasWet = true;
        }
        // A send without a level would never be heard: it sends at 0 dB.
        effect.hasWet = effect.hasWet || effect.type == kAudioMixerEffectSend;

        auto send = object.FindMember("send");
        // Both sides are truth values, so the test fails in either mismatch: a Send without a
        // target, and a target on some other type.
        if ((send != object.MemberEnd()) != (effect.type == kAudioMixerEffectSend))
            return Fail(path + ".send", "a send names its target, and only a send does");
        const uint32_t index = static_cast<uint32_t>(out.effects.size());
        if (send != object.MemberEnd())
        {
            if (!send->value.IsString())
                return Fail(path + ".send", "expected \"Group/Effect\"");
            // The target may belong to a group further on in the tree, so only its text is kept
            // here, along with the JSON path for a later error message.
            sends.push_back({index, {path + ".send", send->value.GetString()}});
        }

        auto values = object.FindMember("parameters");
        if (effect.type == kAudioMixerEffectDuckVolume)
        {
            // Starts from the unit's own defaults and lets the JSON replace single values by name.
            // The list is therefore complete and in the unit's order whatever keys are given, and
            // FinishGroups relies on this when it names the values by position.
            const AudioEffectDefinition& unit = GetAudioMixerUnitDefinition("Duck Volume");
            for (uint32_t p = 0; p < unit.numParameters; ++p)
                effect.parameters.push_back(unit.parameterDefinitions[p].defaultValue);
            if (values != object.MemberEnd())
            {
                if (!values->value.IsObject())
                    return Fail(path + ".parameters", "expected an object of parameter names and values");
                for (auto it = values->value.MemberBegin(); it != values->value.MemberEnd(); ++it)
                {
                    const std::string key(it->name.GetString(), it->name.GetStringLength());
                    const std::string where = path + ".parameters." + key;
                    uint32_t p = 0;
                    while (p < unit.numParameters && key != unit.parameterDefinitions[p].name)
                        ++p;
                    if (p == unit.numParameters)
                        return Fail(where, "the Duck Volume has no such parameter");
                    if (!CheckNumber(it->value, where, unit.parameterDefinitions[p].min, unit.parameterDefinitions[p].max,
                                     effect.parameters[p]))
                        return false;
                }
            }
        }
        else if (values != object.MemberEnd())
        {
            if (effect.type != kAudioMixerEffectFirstPlugin)
                return Fail(path + ".parameters", "only a Duck Volume and a plug-in have parameters");
            // A plug-in's parameters are known by position alone, so they come as an array and are
            // later named by number, as in "Music/Echo/0".
            if (!values->value.IsArray() || values->value.Size() > 64)
                return Fail(path + ".parameters", "expected an array of up to 64 numbers");
            for (rapidjson::SizeType p = 0; p < values->value.Size(); ++p)
            {
                float value = 0.0f;
                if (!CheckNumber(values->value[p], path + ".parameters[" + std::to_string(p) + "]", -1e30f, 1e30f, value))
                    return false;
                effect.parameters.push_back(value);
            }
        }
        // The effect is registered only after its checks have passed. The index taken earlier
        // still equals the array's size here, since nothing was added in between.
        effectNames[full] = index;
        out.effects.push_back(effect);
        out.groups[static_cast<size_t>(groupIndex)].effects.push_back(index);
        return true;
    }

    // The parameters in index order, and the sends' targets.
    bool FinishGroups()
    {
        // Numbers the parameters. With two groups, indices 0 and 1 are the first group's volume
        // and pitch, 2 and 3 the second's. If the first effect has a wet level and two parameters,
        // these become 4, 5 and 6, and the next effect goes on from 7. FillAudioMixerConstant
        // repeats this count, so a change of order here must be made there too.
        for (const AudioMixerGroupDescription& group : out.groups)
        {
            AddParameter(group.name + "/volume", group.volume);
            AddParameter(group.name + "/pitch", group.pitch);
        }
        for (const AudioMixerGroupDescription& group : out.groups)
            for (uint32_t e : group.effects)
            {
                const AudioMixerEffectDescription& effect = out.effects[e];
                const std::string prefix = group.name + "/" + effect.name + "/";
                if (effect.hasWet)
                    AddParameter(prefix + "wet", effect.wet);
                // Null for the other effect types, whose parameters, if they have some, are named
                // by their position.
                const AudioEffectDefinition* unit =
                    effect.type == kAudioMixerEffectDuckVolume ? &GetAudioMixerUnitDefinition("Duck Volume") : nullptr;
                for (size_t p = 0; p < effect.parameters.size(); ++p)
                    AddParameter(prefix + (unit != nullptr ? std::string(unit->parameterDefinitions[p].name) : std::to_string(p)), effect.parameters[p]);
            }
        // The names of all effects are known by now, so a send may point forward or backward in
        // the tree. Only a Duck Volume or a Receive is accepted as its target.
        for (const auto& [index, target] : sends)
        {
            auto found = effectNames.find(target.second);
            if (found == effectNames.end())
                return Fail(target.first, "no effect of the mixer is named '" + target.second + "' (\"Group/Effect\")");
            const int32_t type = out.effects[found->second].type;
            if (type != kAudioMixerEffectDuckVolume && type != kAudioMixerEffectReceive)
                return Fail(target.first, "'" + target.second + "' is no Duck Volume or Receive");
            out.effects[index].sendTarget = static_cast<int32_t>(found->second);
        }
        return true;
    }

    // Gives a result only after FinishGroups. On failure index is left alone and the error carries
    // the path of the key that held the name.
    bool FindParameter(const std::string& name, const std::string& path, uint32_t& index)
    {
        auto found = parameters.find(name);
        if (found == parameters.end())
            return Fail(path, "no parameter of the mixer is named '" + name + "'");
        index = found->second;
        return true;
    }

    // Stores just the values and transitions the JSON gives, as pairs of parameter index and value
    // or kind. The full value list is made when the constant is filled.
    bool ParseSnapshot(const Value& object, const std::string& path)
    {
        if (!CheckKeys(object, path, {"name", "values", "transitions"}))
            return false;
        AudioMixerSnapshotDescription snapshot;
        if (!GetName(object, path, snapshot.name))
            return false;
        for (const AudioMixerSnapshotDescription& earlier : out.snapshots)
            if (earlier.name == snapshot.name)
                return Fail(path + ".name", "the name '" + snapshot.name + "' is used by an earlier snapshot");
        if (auto values = object.FindMember("values"); values != object.MemberEnd())
        {
            if (!values->value.IsObject())
                return Fail(path + ".values", "expected an object of parameter names and values");
            for (auto it = values->value.MemberBegin(); it != values->value.MemberEnd(); ++it)
            {
                const std::string where = path + ".values." + it->name.GetString();
                uint32_t index = 0;
                float value = 0.0f;
                if (!FindParameter(it->name.GetString(), where, index) || !CheckNumber(it->value, where, -1e30f, 1e30f, value))
                    return false;
                // A parameter that appears twice in the object is listed twice, and the later
                // value wins when the constant is filled.
                snapshot.values.push_back({index, value});
            }
        }
        if (auto transitions = object.FindMember("transitions"); transitions != object.MemberEnd())
        {
            if (!transitions->value.IsObject())
                return Fail(path + ".transitions", "expected an object of parameter names and kinds");
            for (auto it = transitions->value.MemberBegin(); it != transitions->value.MemberEnd(); ++it)
            {
                const std::string where = path + ".transitions." + it->name.GetString();
                uint32_t index = 0;
                if (!FindParameter(it->name.GetString(), where, index))
                    return false;
                if (!it->value.IsInt() || it->value.GetInt() < 0 || it->value.GetInt() > 5)
                    return Fail(where, "expected a kind from 0 to 5 (linear, smooth step, squared, square root, at the start, at the end)");
                snapshot.transitions.push_back({index, static_cast<uint32_t>(it->value.GetInt())});
            }
        }
        out.snapshots.push_back(snapshot);
        return true;
    }
};

// Reads the mixer's top level. The order of steps matters: the master tree and FinishGroups must
// come before the snapshots and the exposed names, which look parameters up by name, and the
// snapshots before startSnapshot, which looks for one of them.
bool ParseMixer(MixerParser& p, const Value& root, const std::string& path)
{
    AudioMixerDescription& out = p.out;
    if (!p.CheckKeys(root, path, {"name", "master", "snapshots", "startSnapshot", "exposed", "output", "suspendThreshold", "enableSuspend", "updateMode"}))
        return false;
    if (!p.GetName(root, path, out.name))
        return false;
    auto master = root.FindMember("master");
    if (master == root.MemberEnd())
        return p.Fail(path + ".master", "the key is required");
    std::map<std::string, int32_t> groups;
    if (!p.ParseGroup(master->value, path + ".master", -1, groups) || !p.FinishGroups())
        return false;

    auto snapshots = root.FindMember("snapshots");
    // At least one snapshot is required.
    if (snapshots == root.MemberEnd() || !snapshots->value.IsArray() || snapshots->value.Size() == 0 ||
        snapshots->value.Size() > kMaxMixerSnapshots)
        return p.Fail(path + ".snapshots", "expected an array of 1 to " + std::to_string(kMaxMixerSnapshots) + " snapshots");
    for (rapidjson::SizeType s = 0; s < snapshots->value.Size(); ++s)
        if (!p.ParseSnapshot(snapshots->value[s], path + ".snapshots[" + std::to_string(s) + "]"))
            return false;
    if (auto start = root.FindMember("startSnapshot"); start != root.MemberEnd())
    {
        // A value that is no string becomes an empty name, which no snapshot can have, so it fails
        // as an unknown name does.
        const std::string name = start->value.IsString() ? start->value.GetString() : "";
        // The number of snapshots stands for "not found" until the loop meets the name. With three
        // snapshots, a 3 left after the loop is the error case.
        out.startSnapshot = out.snapshots.size();
        for (size_t s = 0; s < out.snapshots.size(); ++s)
            if (out.snapshots[s].name == name)
                out.startSnapshot = s;
        if (out.startSnapshot == out.snapshots.size())
            return p.Fail(path + ".startSnapshot", "expected the name of one of the mixer's snapshots");
    }
    if (auto exposed = root.FindMember("exposed"); exposed != root.MemberEnd())
    {
        if (!exposed->value.IsObject())
            return p.Fail(path + ".exposed", "expected an object of exposed names and parameter names");
        for (auto it = exposed->value.MemberBegin(); it != exposed->value.MemberEnd(); ++it)
        {
            const std::string where = path + ".exposed." + it->name.GetString();
            if (it->name.GetStringLength() == 0 || !it->value.IsString())
                return p.Fail(where, "expected a parameter name");
            uint32_t index = 0;
            if (!p.FindParameter(it->value.GetString(), where, index))
                return false;
            out.exposed.push_back({it->name.GetString(), index});
        }
    }
    if (auto output = root.FindMember("output"); output != root.MemberEnd())
    {
        if (!output->value.IsString() || output->value.GetStringLength() == 0)
            return p.Fail(path + ".output", "expected \"Mixer/Group\" of another mixer");
        // Only checked to be a non-empty string; the other mixer is not looked up here.
        out.output = output->value.GetString();
    }
    if (!p.GetNumber(root, "suspendThreshold", path, -80.0f, 0.0f, out.suspendThreshold) ||
        !p.GetBool(root, "enableSuspend", path, out.enableSuspend))
        return false;
    if (auto mode = root.FindMember("updateMode"); mode != root.MemberEnd())
    {
        if (!mode->value.IsInt() || mode->value.GetInt() < 0 || mode->value.GetInt() > 1)
            return p.Fail(path + ".updateMode", "expected 0 (the game's time) or 1 (unscaled time)");
        out.updateMode = mode->value.GetInt();
    }
    return true;
}

// The CRC-32 of the name's bytes without a terminator. Snapshot names, exposed names and the parts
// of the GUIDs all go through it, so equal texts give equal hashes.
uint32_t MixerNameCrc(const std::string& text)
{
    return ComputeCRC32(text.data(), text.size());
}

// Names lie back to back, each closed by a NUL, in the order of the entries they belong to:
// "Master" and "Music" take 7 + 6 = 13 bytes. Finding a name by its index means counting
// terminators, so an entry without a name would shift the ones after it.
void AppendMixerName(AudioMixerArray<char>& buffer, const std::string& name)
{
    buffer.insert(buffer.end(), name.begin(), name.end());
    buffer.push_back('\0');
}
} // namespace audiomixerassets

bool ParseAudioMixerDescription(const std::string& text, const std::string& path, AudioMixerDescription& out, std::string& error)
{
    using namespace audiomixerassets;
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    if (document.HasParseError() || !document.IsObject())
    {
        error = path + ": expected an object";
        return false;
    }
    // Clears what the caller's description held before, since the indices handed out while parsing
    // are array sizes and must start from zero. Text that fails as JSON returns earlier and leaves
    // out as it was.
    out = AudioMixerDescription();
    MixerParser parser{out, {}, {}, {}, {}};
    if (!ParseMixer(parser, document, path))
    {
        error = parser.error;
        return false;
    }
    return true;
}

// Expects a description as ParseAudioMixerDescription leaves it: the parameter and effect indices
// in it are used directly. On failure the constant may be partly or wholly filled. The start
// snapshot, output, suspend settings and update mode are not put into the constant here.
bool FillAudioMixerConstant(const AudioMixerDescription& description, AudioMixerConstant& constant, std::string& error)
{
    using namespace audiomixerassets;
    constant.Clear();
    const uint32_t mixerHash = MixerNameCrc(description.name);
    // Every effect's parameters in the order ParseAudioMixerDescription
    // numbered them: after the groups' volume and pitch, group by group.
    std::vector<uint32_t> wet(description.effects.size(), kAudioMixerNoIndex);
    std::vector<std::vector<uint32_t>> parameters(description.effects.size());
    // Effect values begin after two entries for each group. With three groups the count starts at
    // 6; an effect with a wet level and two parameters takes 6, 7 and 8.
    uint32_t next = static_cast<uint32_t>(description.groups.size() * 2);
    for (const AudioMixerGroupDescription& group : description.groups)
        for (uint32_t e : group.effects)
        {
            if (description.effects[e].hasWet)
                wet[e] = next++;
            for (size_t p = 0; p < description.effects[e].parameters.size(); ++p)
                parameters[e].push_back(next++);
        }
    // Catches a count that has drifted from the parser's numbering in length. A change of order
    // alone keeps the total and goes unnoticed here.
    if (next != description.parameterDefaults.size())
    {
        error = description.name + ": the mixer's parameters do not add up";
        return false;
    }

    for (size_t g = 0; g < description.groups.size(); ++g)
    {
        const AudioMixerGroupDescription& source = description.groups[g];
        GroupConstant group;
        group.parentConstantIndex = source.parent;
        // The same numbering that FinishGroups gives: the group at index 2 has its volume at 4 and
        // its pitch at 5.
        group.volumeIndex = static_cast<uint32_t>(2 * g);
        group.pitchIndex = static_cast<uint32_t>(2 * g + 1);
        group.mute = source.mute;
        group.solo = source.solo;
        group.bypassEffects = source.bypassEffects;
        constant.groups.push_back(group);
        // The GUID is computed from the mixer's name, the entry's name, its index and a number for
        // the kind of entry (1 group, 2 effect, 3 snapshot), so building the same description
        // again gives the same GUIDs. Renaming the mixer or moving an entry to another index
        // changes them.
        constant.groupGUIDs.push_back(GUID(mixerHash, MixerNameCrc("group/" + source.name), static_cast<uint32_t>(g), 1u));
        AppendMixerName(constant.groupNameBuffer, source.name);
    }
    std::vector<std::string> plugins;
    for (size_t e = 0; e < description.effects.size(); ++e)
    {
        const AudioMixerEffectDescription& source = description.effects[e];
        EffectConstant effect;
        effect.type = source.type;
        if (source.type == kAudioMixerEffectFirstPlugin)
        {
            // Each distinct plug-in name gets a number in order of first use, and its name is
            // stored once. Effects using "Echo", "Gate" and "Echo" get the first plug-in type plus
            // 0, 1 and 0, and the buffer holds the two names in that order.
            size_t p = 0;
            while (p < plugins.size() && plugins[p] != source.plugin)
                ++p;
            if (p == plugins.size())
            {
                plugins.push_back(source.plugin);
                AppendMixerName(constant.pluginEffectNameBuffer, source.plugin);
            }
            effect.type = kAudioMixerEffectFirstPlugin + static_cast<int32_t>(p);
        }
        effect.bypass = source.bypass;
        effect.wetMixLevelIndex = wet[e];
        // A negative target means that the effect sends nowhere.
        effect.sendTargetEffectIndex = source.sendTarget >= 0 ? static_cast<uint32_t>(source.sendTarget) : kAudioMixerNoIndex;
        effect.parameterIndices.assign(parameters[e].begin(), parameters[e].end());
        // Finds the effect's group and its predecessor by searching the chains; its index occurs
        // in just one of them. In a chain of 4, 5, 6, effect 5 has predecessor 4, while effect 4,
        // being first, has none.
        for (size_t g = 0; g < description.groups.size(); ++g)
        {
            const std::vector<uint32_t>& chain = description.groups[g].effects;
            for (size_t k = 0; k < chain.size(); ++k)
                if (chain[k] == e)
                {
                    effect.groupConstantIndex = static_cast<uint32_t>(g);
                    effect.prevEffectIndex = k == 0 ? kAudioMixerNoIndex : chain[k - 1];
                }
        }
        // One side-chain buffer for each effect of the two types a send can target, whether or not
        // a send uses it. These must stay the types FinishGroups accepts.
        if (source.type == kAudioMixerEffectDuckVolume || source.type == kAudioMixerEffectReceive)
            ++constant.numSideChainBuffers;
        constant.effects.push_back(effect);
        constant.effectGUIDs.push_back(GUID(mixerHash, MixerNameCrc("effect/" + source.name), static_cast<uint32_t>(e), 2u));
    }
    for (size_t s = 0; s < description.snapshots.size(); ++s)
    {
        const AudioMixerSnapshotDescription& source = description.snapshots[s];
        SnapshotConstant snapshot;
        snapshot.nameHash = MixerNameCrc(source.name);
        // A snapshot in the constant holds a value for each parameter of the mixer: first the
        // defaults, then the snapshot's own values over them. Defaults 0, 1, 0, 1 with the pair
        // (2, -10) give 0, 1, -10, 1.
        snapshot.values.assign(description.parameterDefaults.begin(), description.parameterDefaults.end());
        for (const auto& [index, value] : source.values)
            snapshot.values[index] = value;
        for (const auto& [index, kind] : source.transitions)
        {
            // Index and kind are kept in two parallel arrays, with entries only for the parameters
            // that name a transition.
            snapshot.transitionIndices.push_back(index);
            snapshot.transitionTypes.push_back(kind);
        }
        constant.snapshots.push_back(snapshot);
        constant.snapshotGUIDs.push_back(GUID(mixerHash, MixerNameCrc("snapshot/" + source.name), static_cast<uint32_t>(s), 3u));
        AppendMixerName(constant.snapshotNameBuffer, source.name);
    }
    for (const auto& [name, index] : description.exposed)
    {
        // Exposed names are kept only as hashes, parallel to the indices of the parameters they
        // stand for.
        constant.exposedParameterNames.push_back(MixerNameCrc(name));
        constant.exposedParameterIndices.push_back(index);
    }
    core::string check;
    // The check runs last because it needs the finished constant. Its message is passed on with
    // the mixer's name in front.
    if (!constant.Validate(check))
    {
        error = description.name + ": " + check.c_str();
        return false;
    }
    return true;
}
