/*
 * Looks up settings by key in two constant tables and stores checked values in the engine's
 * settings objects. A lookup gives the row holding a key's kind and range, which a value must
 * already satisfy when it reaches the apply functions, since these test neither. They compare the
 * key again, in an if chain of their own, and store one value per call. Table and chain are
 * therefore joined only by the spelling of the key: a new setting needs a row in the one and a
 * branch in the other.
 */
#include "Tools/DataBuilder/SettingsFields.h"

#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/TimeManager.h"

#include <cstring>

namespace databuilder
{
namespace
{
// Screen sizes and rates far beyond any device are refused rather than
// stored: the player sizes its screen buffers from them.
const SettingField kPlayerSettingFields[] = {
    {"productName", SettingValue::kString, 0, 0},
    {"companyName", SettingValue::kString, 0, 0},
    {"bundleVersion", SettingValue::kString, 0, 0},
    // Written to the application folder's Info.plist only.
    {"bundleIdentifier", SettingValue::kString, 0, 0},
    {"defaultScreenWidth", SettingValue::kInt, 1, 16384},
    {"defaultScreenHeight", SettingValue::kInt, 1, 16384},
    // 0 to 3 a fixed orientation, 4 auto-rotation.
    {"defaultScreenOrientation", SettingValue::kInt, 0, 4},
    {"accelerometerFrequency", SettingValue::kInt, 0, 1000},
    {"iosAppInBackgroundBehavior", SettingValue::kInt, 0, 2},
    {"activeColorSpace", SettingValue::kInt, 0, 1},
    {"runInBackground", SettingValue::kBool, 0, 0},
    {"useOSAutorotation", SettingValue::kBool, 0, 0},
    {"allowedAutorotateToPortrait", SettingValue::kBool, 0, 0},
    {"allowedAutorotateToPortraitUpsideDown", SettingValue::kBool, 0, 0},
    {"allowedAutorotateToLandscapeRight", SettingValue::kBool, 0, 0},
    {"allowedAutorotateToLandscapeLeft", SettingValue::kBool, 0, 0},
    {"defaultIsFullScreen", SettingValue::kBool, 0, 0},
    {"muteOtherAudioSources", SettingValue::kBool, 0, 0},
    {"mtRendering", SettingValue::kBool, 0, 0},
    {"showSplashScreen", SettingValue::kBool, 0, 0},
    // Written to the application folder's Info.plist only: the launch
    // storyboard the shell's launch screen copies.
    {"launchStoryboardName", SettingValue::kString, 0, 0},
};

// A zero or negative step would leave the fixed-step loop nothing to count.
const SettingField kTimeSettingFields[] = {
    {"fixedDeltaTime", SettingValue::kFloat, 0.0001, 10.0},
    {"maximumDeltaTime", SettingValue::kFloat, 0.0001, 10.0},
    {"timeScale", SettingValue::kFloat, 0.0, 100.0},
    {"maximumParticleDeltaTime", SettingValue::kFloat, 0.0001, 10.0},
};

// Scans the rows in order and returns the first match. N is deduced from the array, so a table can
// grow without a count to keep in step. For "timeScale" in the time table it passes two rows and
// returns the third, with the range 0 to 100.
template<size_t N>
const SettingField* Find(const SettingField (&table)[N], const std::string& key)
{
    for (const SettingField& field : table)
    {
        // Compares characters, not pointers, since key is a std::string; case matters.
        if (key == field.key)
            return &field;
    }
    // Null is the sole sign of an unknown key, so callers test for it before reading a kind or
    // range.
    return nullptr;
}
} // namespace

// The row returned lies in a static table: it stays valid for the whole run and is not to be
// freed.
const SettingField* FindPlayerSettingField(const std::string& key)
{
    return Find(kPlayerSettingFields, key);
}

// Searches the time table alone, so a player key such as "productName" gives null here.
const SettingField* FindTimeSettingField(const std::string& key)
{
    return Find(kTimeSettingFields, key);
}

// Returns copies of the keys in table order; true picks the player table, false the time table.
std::vector<std::string> SettingKeys(bool playerSettings)
{
    std::vector<std::string> keys;
    if (playerSettings)
    {
        for (const SettingField& field : kPlayerSettingFields)
            keys.push_back(field.key);
    }
    else
    {
        for (const SettingField& field : kTimeSettingFields)
            keys.push_back(field.key);
    }
    return keys;
}

// Reads only the member of v that fits the field's kind. A key without a branch changes nothing
// and raises no error, as with "bundleIdentifier" and "launchStoryboardName", which have rows but
// are not stored here.
void ApplyPlayerSetting(PlayerSettings& s, const SettingValue& v)
{
    const std::string& k = v.key;
    if (k == "productName")
        s.productName = v.stringValue.c_str();
    else if (k == "companyName")
        s.companyName = v.stringValue.c_str();
    else if (k == "bundleVersion")
        s.bundleVersion = v.stringValue.c_str();
    else if (k == "defaultScreenWidth")
        s.defaultScreenWidth = v.intValue;
    else if (k == "defaultScreenHeight")
        s.defaultScreenHeight = v.intValue;
    else if (k == "defaultScreenOrientation")
        s.defaultScreenOrientation = v.intValue;
    else if (k == "accelerometerFrequency")
        s.accelerometerFrequency = v.intValue;
    else if (k == "iosAppInBackgroundBehavior")
        s.iosAppInBackgroundBehavior = v.intValue;
    else if (k == "activeColorSpace")
        s.SetActiveColorSpace(v.intValue);
    else if (k == "runInBackground")
        s.runInBackground = v.boolValue;
    else if (k == "useOSAutorotation")
        s.useOSAutorotation = v.boolValue;
    else if (k == "allowedAutorotateToPortrait")
        s.allowedAutorotateToPortrait = v.boolValue;
    else if (k == "allowedAutorotateToPortraitUpsideDown")
        s.allowedAutorotateToPortraitUpsideDown = v.boolValue;
    else if (k == "allowedAutorotateToLandscapeRight")
        s.allowedAutorotateToLandscapeRight = v.boolValue;
    else if (k == "allowedAutorotateToLandscapeLeft")
        s.allowedAutorotateToLandscapeLeft = v.boolValue;
    else if (k == "defaultIsFullScreen")
        s.defaultIsFullScreen = v.boolValue;
    else if (k == "muteOtherAudioSources")
        s.muteOtherAudioSources = v.boolValue;
    else if (k == "mtRendering")
    {
        // The build bakes the choice in for the player.
        s.m_MTRendering = v.boolValue;
        s.mobileMTRenderingBaked = v.boolValue;
        // Set for false as well as true: a value of false leaves both fields above false and this
        // flag true.
        s.m_WriteBakedMTRendering = true;
    }
    else if (k == "showSplashScreen")
        s.GetSplashScreenSettings().m_ShowDorodSplashScreen = v.boolValue;
}

// Stores through the manager's setters, not its fields, so whatever a setter does besides storing
// happens at this call, in the order the caller applies the values. An unknown key is ignored.
void ApplyTimeSetting(TimeManager& t, const SettingValue& v)
{
    const std::string& k = v.key;
    if (k == "fixedDeltaTime")
        t.SetFixedDeltaTime(v.floatValue);
    else if (k == "maximumDeltaTime")
        t.SetMaximumTimestep(v.floatValue);
    else if (k == "timeScale")
        t.SetTimeScale(v.floatValue);
    else if (k == "maximumParticleDeltaTime")
        t.SetMaximumParticleTimestep(v.floatValue);
}
} // namespace databuilder
