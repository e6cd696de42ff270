// BuildSettings (ClassID 141, game manager 10): what the build decided — the
// scenes in build order and their data-file names, a few feature switches,
// the graphics APIs to try and the layout hashes that loaded asset bundles
// are checked against.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>

class BuildSettings : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(BuildSettings, GlobalGameManager)
    DOROD_DECLARE_SERIALIZE(BuildSettings)
public:
    // One engine class and the hash of its serialized layout.
    struct ClassHashEntry
    {
        const TypeRecord* type;
        Hash128 hash;
    };
    // One script (keyed by a hash) and the hash of its serialized layout.
    struct ScriptHashEntry
    {
        Hash128 key;
        Hash128 hash;
    };

    // The construction defaults (every switch on except cluster rendering,
    // version "1.6.0"), containers under label. Main thread, or the loading
    // thread for mode 1.
    BuildSettings(MemLabel label, ObjectCreationMode mode);

    // Names the scenes' data files: m_LevelNames[i] = "level<i>" for every
    // scene. Main thread.
    void AwakeAfterLoad(int awakeMode) override;

    // A copy of the scene path at buildIndex; empty for an index outside the
    // list. Main thread.
    core::string GetScenePath(int buildIndex) const;
    // The build index of a scene named by its file name without extension
    // (no '/' in the argument), or by its full path or short path; ASCII case
    // is ignored; the first match wins; -1 when nothing matches.
    int GetSceneIndex(const core::string& nameOrPath) const;
    int GetSceneIndexByName(const core::string& nameOrPath) const { return GetSceneIndex(nameOrPath); }
    // The data-file name of the scene at buildIndex ("level3"); empty for an
    // index outside the list or before AwakeAfterLoad.
    core::string GetLevelName(int buildIndex) const;

    // The stored hash of the class's layout, or the zero hash (also for
    // null). Halving search. Main thread.
    Hash128 GetClassHash(const TypeRecord* type) const;
    // The stored hash for the script key, or the zero hash.
    Hash128 GetScriptHash(const Hash128& key) const;

    // The path without extension; a leading "Assets/" (any case) is removed
    // with it ("Assets/Levels/Main.dorod" gives "Levels/Main"). Pure.
    static core::string GetSceneShortPath(const core::string& path);
    // "Assets/" put in front and ".dorod" appended unless already there (any
    // case). Pure.
    static core::string GetSceneAssetPath(const core::string& name);

    // For tools that build data folders: the scene list in build order and
    // the engine version the data was built for (what CheckBuildSettingsVersion
    // tests when the settings are read). Main thread.
    void SetScenes(const dynamic_array<core::string>& paths) { scenes = paths; }
    void SetVersion(const core::string& version) { m_Version = version; }
    void SetGraphicsAPIs(const dynamic_array<int32_t>& apis) { m_GraphicsAPIs = apis; }
    // The shadow features the build has (tools and tests).
    void SetShadowFeatures(bool shadows, bool softShadows, bool localLightShadows)
    {
        hasShadows = shadows;
        hasSoftShadows = softShadows;
        hasLocalLightShadows = localLightShadows;
    }

    const dynamic_array<core::string>& GetScenes() const { return scenes; }
    const dynamic_array<core::string>& GetLevelNames() const { return m_LevelNames; }
    const dynamic_array<int32_t>& GetGraphicsAPIs() const { return m_GraphicsAPIs; }
    const core::string& GetVersion() const { return m_Version; }
    const GUID& GetBuildGUID() const { return buildGUID; }
    bool GetHasShadows() const { return hasShadows; }
    bool GetHasSoftShadows() const { return hasSoftShadows; }
    bool GetHasLocalLightShadows() const { return hasLocalLightShadows; }
    bool GetEnableDynamicBatching() const { return enableDynamicBatching; }
    bool GetIsDebugBuild() const { return isDebugBuild; }
    const dynamic_array<core::string>& GetEnabledVRDevices() const { return enabledVRDevices; }
    const dynamic_array<core::string>& GetBuildTags() const { return buildTags; }
    bool GetUsesOnMouseEvents() const { return usesOnMouseEvents; }
    bool GetHasClusterRendering() const { return hasClusterRendering; }
    // The hash tables, each sorted by its key.
    const dynamic_array<ClassHashEntry>& GetRuntimeClassHashes() const { return runtimeClassHashes; }
    const dynamic_array<ScriptHashEntry>& GetScriptHashes() const { return scriptHashes; }

private:
    dynamic_array<core::string> scenes;
    dynamic_array<core::string> preloadedPlugins;
    dynamic_array<core::string> enabledVRDevices;
    dynamic_array<core::string> buildTags;
    GUID buildGUID;
    bool hasShadows;
    bool hasSoftShadows;
    bool hasLocalLightShadows;
    bool enableDynamicBatching;
    bool isDebugBuild;
    bool usesOnMouseEvents;
    bool hasClusterRendering;
    core::string m_Version;
    dynamic_array<ClassHashEntry> runtimeClassHashes;
    dynamic_array<ScriptHashEntry> scriptHashes;
    dynamic_array<int32_t> m_GraphicsAPIs;

    // Not serialized: derived from scenes by AwakeAfterLoad.
    dynamic_array<core::string> m_LevelNames;
};

// The build settings from the game-manager table; null before the global
// game managers are loaded. Main thread.
BuildSettings* GetBuildSettings();

// Ends the process with status 1 after logging "Incompatible build
// settings." when version (an engine version text) is older than 5.0.0a1.
// Run on every read of the settings. Any thread.
void CheckBuildSettingsVersion(const core::string& version);
