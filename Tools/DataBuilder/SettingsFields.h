// The settings fields that a game description may set: their keys, kinds and
// ranges, and how a checked value is stored in the engine's settings object.
#pragma once

#include "Tools/DataBuilder/GameDescription.h"

#include <string>
#include <vector>

class PlayerSettings;
class TimeManager;

namespace databuilder
{
struct SettingField
{
    const char* key;
    SettingValue::Kind kind;
    // Inclusive range of an int or float value.
    double minimum;
    double maximum;
};

// The field of key, or null when the table has none.
const SettingField* FindPlayerSettingField(const std::string& key);
const SettingField* FindTimeSettingField(const std::string& key);
std::vector<std::string> SettingKeys(bool playerSettings);

// Stores a value that the parser checked against its field.
void ApplyPlayerSetting(PlayerSettings& settings, const SettingValue& value);
void ApplyTimeSetting(TimeManager& time, const SettingValue& value);
} // namespace databuilder
