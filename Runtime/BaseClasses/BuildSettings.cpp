/*
 * Loads and stores the settings of a player build and answers lookups on them: scene by index,
 * name or path, and hash by class or script. Transfer carries the fields in their stored layout;
 * when reading, it checks the version and then rebuilds both hash tables sorted, which the binary
 * searches in GetClassHash and GetScriptHash depend on. AwakeAfterLoad must follow a load, because
 * it derives the level names from the scene list. Scene lookups ignore ASCII case and compare
 * string views cut from the stored paths, so they copy no text. A failed lookup returns an empty
 * string, -1 or a default Hash128.
 */
#include "Runtime/BaseClasses/BuildSettings.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/VersionParsing.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string_view>

DOROD_IMPLEMENT_OBJECT(BuildSettings)

namespace
{
const char kAssetsPrefix[] = "Assets/";
// sizeof counts the terminating zero, hence the minus one: 7 for "Assets/", 6 for ".dorod".
const size_t kAssetsPrefixLength = sizeof(kAssetsPrefix) - 1;
const char kSceneExtension[] = ".dorod";
const size_t kSceneExtensionLength = sizeof(kSceneExtension) - 1;

// Changes A to Z only and ignores the locale; the bytes of non-ASCII characters pass unchanged, so
// those must match exactly.
char ToLowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // Equal sizes are what allow the loop to index b with a's bounds.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i]))
            return false;
    }
    return true;
}

bool BeginsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix)
{
    // The size test must come first: with a suffix longer than text the subtraction would wrap and
    // substr would throw.
    return text.size() >= suffix.size() && EqualsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

// The path without the extension of its last component: cut at the last '.'
// that follows the last '/'.
std::string_view WithoutExtension(std::string_view path)
{
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory: "a.b/c" has its dot at 1 and its slash
    // at 3, so it comes back whole.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return path;
    return path.substr(0, dot);
}

std::string_view FileNameWithoutExtension(std::string_view path)
{
    size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return WithoutExtension(name);
}

// "Assets/Scenes/Main.dorod" becomes "Scenes/Main". The result is a view into path and is valid
// only as long as path's characters are.
std::string_view ShortPath(std::string_view path)
{
    std::string_view shortPath = WithoutExtension(path);
    // The matched prefix ends in its only slash, so the first '/' found is the prefix's own and
    // the cut falls right behind it.
    if (BeginsWithIgnoringCase(shortPath, kAssetsPrefix))
        shortPath = shortPath.substr(shortPath.find('/') + 1);
    return shortPath;
}

// The oldest settings this engine reads.
const EngineVersion& MinimumBuildSettingsVersion()
{
    // Parsed once, on the first call, and kept for the rest of the process.
    static const EngineVersion version = ParseVersion("5.0.0a1");
    return version;
}

// Serialized forms of the fields whose memory form differs from the stored
// one. Each is transferred through a temporary so that every transfer kind
// sees the stored layout.

// A class stored by its ClassID (-1 for none): a 4-byte "Type*" node.
struct SerializedClassID
{
    int32_t classID = -1;

    static const char* GetTypeString() { return "Type*"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferBasicData(classID);
    }
};

struct SerializedClassHashPair
{
    SerializedClassID first;
    Hash128 second;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
    }
};

// Both halves are already in their stored form; this type only supplies the "pair" node with the
// names first and second, where ScriptHashEntry has key and hash.
struct SerializedScriptHashPair
{
    Hash128 first;
    Hash128 second;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
    }
};

// A map stored as an array of pairs under a "map" node.
template<class Pair>
struct SerializedMap
{
    explicit SerializedMap(MemLabel label) : pairs(label) {}
    dynamic_array<Pair> pairs;

    static const char* GetTypeString() { return "map"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // A type tree describes the layout, not the contents: one default element named "data"
        // stands for all, so an empty map still gets its full element layout.
        if constexpr (TransferFunction::IsTypeTreeGenerator())
        {
            transfer.BeginArrayTransfer("Array", "Array", nullptr, kNoTransferFlags);
            Pair element;
            transfer.Transfer(element, "data");
            transfer.EndArrayTransfer();
        }
        else
            transfer.TransferSTLStyleArray(pairs);
    }
};

bool ClassHashLess(const BuildSettings::ClassHashEntry& a, const BuildSettings::ClassHashEntry& b)
{
    // std::less gives a total order even for pointers to unrelated objects, which the built-in <
    // does not promise. The order is by address, not by class ID.
    return std::less<const TypeRecord*>()(a.type, b.type);
}

bool ScriptHashLess(const BuildSettings::ScriptHashEntry& a, const BuildSettings::ScriptHashEntry& b)
{
    return a.key < b.key;
}
} // namespace

// These values hold until stored ones are read over them. The level names start empty and are
// filled by AwakeAfterLoad.
BuildSettings::BuildSettings(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , scenes(label)
    , preloadedPlugins(label)
    , enabledVRDevices(label)
    , buildTags(label)
    , hasShadows(true)
    , hasSoftShadows(true)
    , hasLocalLightShadows(true)
    , enableDynamicBatching(true)
    , isDebugBuild(true)
    , usesOnMouseEvents(true)
    , hasClusterRendering(false)
    , m_Version("1.6.0", label)
    , runtimeClassHashes(label)
    , scriptHashes(label)
    , m_GraphicsAPIs(label)
    , m_LevelNames(label)
{
}

// The same body serves every transfer kind, so the order of the calls is the stored order; moving,
// renaming or inserting one changes the format.
template<class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(scenes);
    TRANSFER(preloadedPlugins);
    TRANSFER(enabledVRDevices);
    TRANSFER(buildTags);

    transfer.Transfer(buildGUID, "buildGUID");

    TRANSFER(hasShadows);
    TRANSFER(hasSoftShadows);
    TRANSFER(hasLocalLightShadows);
    TRANSFER(enableDynamicBatching);
    TRANSFER(isDebugBuild);
    TRANSFER(usesOnMouseEvents);
    // The alignment flag is on the last of the seven flags, so padding comes once, after the
    // group.
    transfer.Transfer(hasClusterRendering, "hasClusterRendering", kAlignBytesFlag);

    transfer.Transfer(m_Version, "m_Version", kAlignBytesFlag);
    // Checked as soon as the version is known: settings that are too old end the process here,
    // before their hash tables are read.
    if constexpr (TransferFunction::IsReading())
        CheckBuildSettingsVersion(m_Version);

    SerializedMap<SerializedClassHashPair> classHashes(kMemTempAlloc);
    SerializedMap<SerializedScriptHashPair> scriptHashPairs(kMemTempAlloc);
    // Filled from memory also when reading: the tolerant reader keeps what
    // the stored data lacks.
    classHashes.pairs.reserve(runtimeClassHashes.size());
    for (const ClassHashEntry& entry : runtimeClassHashes)
    {
        SerializedClassHashPair pair;
        // An entry without a type is stored as -1, the mark for no class.
        pair.first.classID = entry.type != nullptr ? entry.type->classID : -1;
        pair.second = entry.hash;
        classHashes.pairs.push_back(pair);
    }
    scriptHashPairs.pairs.reserve(scriptHashes.size());
    for (const ScriptHashEntry& entry : scriptHashes)
    {
        SerializedScriptHashPair pair;
        pair.first = entry.key;
        pair.second = entry.hash;
        scriptHashPairs.pairs.push_back(pair);
    }
    transfer.Transfer(classHashes, "runtimeClassHashes");
    transfer.Transfer(scriptHashPairs, "scriptHashes");
    if constexpr (TransferFunction::IsReading())
    {
        // Clearing loses nothing, since the old entries were copied into the temporary above and
        // are still there if the read left them alone.
        runtimeClassHashes.clear();
        runtimeClassHashes.reserve(classHashes.pairs.size());
        for (const SerializedClassHashPair& pair : classHashes.pairs)
        {
            ClassHashEntry entry;
            // An ID with no registered class gives a null type. The entry stays in the table, but
            // GetClassHash never returns it.
            entry.type = FindTypeByClassID(pair.first.classID);
            entry.hash = pair.second;
            runtimeClassHashes.push_back(entry);
        }
        // The file's order says nothing about record addresses in this process, so the table is
        // sorted after every read. Being stable, the sort leaves the first stored of two equal
        // entries in front, and that is the one lower_bound finds.
        std::stable_sort(runtimeClassHashes.begin(), runtimeClassHashes.end(), ClassHashLess);

        scriptHashes.clear();
        scriptHashes.reserve(scriptHashPairs.pairs.size());
        for (const SerializedScriptHashPair& pair : scriptHashPairs.pairs)
        {
            ScriptHashEntry entry;
            entry.key = pair.first;
            entry.hash = pair.second;
            scriptHashes.push_back(entry);
        }
        // The lookups are halving searches, so the table must be sorted by
        // key whatever order the file stored it in.
        std::stable_sort(scriptHashes.begin(), scriptHashes.end(), ScriptHashLess);
    }

    TRANSFER(m_GraphicsAPIs);
}
DOROD_IMPLEMENT_SERIALIZE(BuildSettings)

void BuildSettings::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // The names are not serialized but derived from the scene count: three scenes give level0,
    // level1 and level2. Clearing first keeps a repeated awake from appending a second set.
    m_LevelNames.clear();
    m_LevelNames.reserve(scenes.size());
    for (size_t i = 0; i < scenes.size(); ++i)
        m_LevelNames.push_back(Format("level%d", static_cast<int>(i)));
}

// Any index outside 0 to scenes.size() - 1, negative ones included, gives an empty string.
core::string BuildSettings::GetScenePath(int buildIndex) const
{
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= scenes.size())
        return core::string();
    return scenes[static_cast<size_t>(buildIndex)];
}

// Bounded by the derived names, not by the scenes, so before AwakeAfterLoad every index gives an
// empty string.
core::string BuildSettings::GetLevelName(int buildIndex) const
{
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= m_LevelNames.size())
        return core::string();
    return m_LevelNames[static_cast<size_t>(buildIndex)];
}

// Without a slash the argument is compared with bare file names: "main" finds
// "Assets/Scenes/Main.dorod", while "Main.dorod" does not, as only the scene's side loses its
// extension. If several scenes share a name, the lowest index wins.
int BuildSettings::GetSceneIndex(const core::string& nameOrPath) const
{
    std::string_view argument = nameOrPath.view();
    const int count = static_cast<int>(scenes.size());
    if (argument.find('/') == std::string_view::npos)
    {
        for (int i = 0; i < count; ++i)
        {
            if (EqualsIgnoringCase(FileNameWithoutExtension(scenes[static_cast<size_t>(i)].view()), argument))
                return i;
        }
        return -1;
    }
    // Full paths are tried over the whole list before any short path, so a full match at a later
    // index beats a short match at an earlier one.
    for (int i = 0; i < count; ++i)
    {
        if (EqualsIgnoringCase(scenes[static_cast<size_t>(i)].view(), argument))
            return i;
    }
    for (int i = 0; i < count; ++i)
    {
        if (EqualsIgnoringCase(ShortPath(scenes[static_cast<size_t>(i)].view()), argument))
            return i;
    }
    return -1;
}

core::string BuildSettings::GetSceneShortPath(const core::string& path)
{
    std::string_view shortPath = ShortPath(path.view());
    return core::string(shortPath.data(), shortPath.size(), path.get_memory_label());
}

// "Scenes/Main" becomes "Assets/Scenes/Main.dorod". Each end is tested on its own and ignoring
// case, so "assets/Main.DOROD" comes back as it was and nothing is added twice.
core::string BuildSettings::GetSceneAssetPath(const core::string& name)
{
    core::string result(name.get_memory_label());
    if (!BeginsWithIgnoringCase(name.view(), kAssetsPrefix))
        result.append(kAssetsPrefix, kAssetsPrefixLength);
    result.append(name);
    if (!EndsWithIgnoringCase(name.view(), kSceneExtension))
        result.append(kSceneExtension, kSceneExtensionLength);
    return result;
}

Hash128 BuildSettings::GetClassHash(const TypeRecord* type) const
{
    // Entries of unknown classes have a null type, so a null probe could match one of them and
    // return a hash that belongs to another class.
    if (type == nullptr)
        return Hash128();
    ClassHashEntry probe;
    probe.type = type;
    auto found = std::lower_bound(runtimeClassHashes.begin(), runtimeClassHashes.end(), probe, ClassHashLess);
    // lower_bound gives the first entry not below the probe, which may be a different type or the
    // end, so both must be ruled out.
    if (found != runtimeClassHashes.end() && found->type == type)
        return found->hash;
    return Hash128();
}

// A missing key gives a default Hash128, which a caller cannot tell from a stored hash of that
// value.
Hash128 BuildSettings::GetScriptHash(const Hash128& key) const
{
    ScriptHashEntry probe;
    probe.key = key;
    auto found = std::lower_bound(scriptHashes.begin(), scriptHashes.end(), probe, ScriptHashLess);
    if (found != scriptHashes.end() && found->key == key)
        return found->hash;
    return Hash128();
}

BuildSettings* GetBuildSettings()
{
    // The cast is unchecked and relies on that slot holding a BuildSettings; a null manager stays
    // null.
    return static_cast<BuildSettings*>(GetGameManager(kBuildSettingsManager));
}

// Returns only if the version is at least the minimum; 5.0.0a1 itself passes. Otherwise it logs
// and exits the process with status 1, so code after the call can rely on a readable version.
void CheckBuildSettingsVersion(const core::string& version)
{
    if (!IsVersionLess(ParseVersion(version.c_str()), MinimumBuildSettingsVersion()))
        return;
    LogString("Incompatible build settings.", __FILE__, __LINE__, kLogModeError);
    std::exit(1);
}

void RegisterClass_BuildSettings()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<BuildSettings>(141, "BuildSettings", "");
    RegisterEngineClass(desc);
}
