// The audio mixers of a game description: each entry of "audioMixers" (its
// name and JSON text, kept by GameDescription.h) read and checked, and
// compiled into the mixer's constant, which the player only reads.
//
// An entry is {"name", "master": group, "snapshots": [...], "startSnapshot",
// "exposed": {name: parameter}, "output": "Mixer/Group", "suspendThreshold",
// "enableSuspend", "updateMode"}. A group is {"name", "volume" (dB, 0),
// "pitch" (1), "mute", "solo", "bypassEffects", "effects": [...],
// "children": [groups]}; group names are unique in the mixer. An effect is
// {"type": "Duck Volume", "Receive", "Send", "EmbeddedFader" or "plugin",
// "plugin": name (type "plugin"), "name" (unique in its group, the type
// by default), "wet" (dB), "bypass", "send": "Group/Effect" (a Duck Volume
// or Receive, for a Send), "parameters"}. A Duck Volume's parameters are an
// object of its parameter names ("Threshold", "Ratio", "Attack Time",
// "Release Time", "Make-up Gain", "Knee", "Sidechain Mix") with values in
// their ranges; a plug-in's an array of numbers in the plug-in's order.
//
// A parameter is named "Group/volume", "Group/pitch", "Group/Effect/wet" or
// "Group/Effect/Parameter". A snapshot is {"name", "values": {parameter:
// value}, "transitions": {parameter: kind 0 to 5}}; the values it does not
// give are those of the groups and effects. There is at least one snapshot;
// the start snapshot is the first unless named.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AudioMixerConstant;

struct AudioMixerEffectDescription
{
    std::string name;
    int32_t type = 0;
    std::string plugin;
    bool bypass = false;
    bool hasWet = false;
    float wet = 0.0f;
    // A Send's target, as the index of the effect in the mixer's list.
    int32_t sendTarget = -1;
    // The unit's parameter values in its own order.
    std::vector<float> parameters;
};

struct AudioMixerGroupDescription
{
    std::string name;
    // Index of the parent among the groups before this one; -1 for the master.
    int32_t parent = -1;
    float volume = 0.0f;
    float pitch = 1.0f;
    bool mute = false;
    bool solo = false;
    bool bypassEffects = false;
    // Indices of the group's effects in the mixer's list, in order.
    std::vector<uint32_t> effects;
};

struct AudioMixerSnapshotDescription
{
    std::string name;
    // Parameter index and value, and parameter index and kind.
    std::vector<std::pair<uint32_t, float>> values;
    std::vector<std::pair<uint32_t, uint32_t>> transitions;
};

struct AudioMixerDescription
{
    std::string name;
    // The master first, each group after its parent.
    std::vector<AudioMixerGroupDescription> groups;
    std::vector<AudioMixerEffectDescription> effects;
    std::vector<AudioMixerSnapshotDescription> snapshots;
    size_t startSnapshot = 0;
    // Exposed name and parameter index.
    std::vector<std::pair<std::string, uint32_t>> exposed;
    // "Mixer/Group" of another mixer, or empty for the device.
    std::string output;
    float suspendThreshold = -80.0f;
    bool enableSuspend = true;
    int32_t updateMode = 0;

    // The parameters in index order: the groups' volume and pitch (2g,
    // 2g + 1), then each effect's wet level and parameters.
    std::vector<std::string> parameterNames;
    std::vector<float> parameterDefaults;
};

// Parses one entry of "audioMixers" (JSON object text); path names the entry
// in errors ("audioMixers[0]"). On failure error is one line naming the key.
bool ParseAudioMixerDescription(const std::string& text, const std::string& path, AudioMixerDescription& out,
                                std::string& error);

// Fills constant (empty, over the mixer's allocator) from description; the
// GUIDs of groups, effects and snapshots are made from the names, so two
// builds write the same bytes. The result passes the constant's own check.
bool FillAudioMixerConstant(const AudioMixerDescription& description, AudioMixerConstant& constant, std::string& error);
