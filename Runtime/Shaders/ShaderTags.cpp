/*
 * Interns shader tag names as small integer ids, so that tags can be compared as numbers. A single
 * registry maps names, ignoring ASCII case, to ids, and a reader-writer spin lock guards it.
 * InitializeShaderTags refills the registry and stores the well-known ids in the globals;
 * CleanupShaderTags empties the registry and zeroes them. Ids are only meaningful between two
 * cleanups, since numbering starts over afterwards.
 */
#include "Runtime/Shaders/ShaderTags.h"

#include "Runtime/Threads/ReadWriteSpinLock.h"

#include <map>
#include <string>
#include <string_view>

// These globals hold 0, meaning no tag, until InitializeShaderTags runs and again after
// CleanupShaderTags.
ShaderTagID gShaderTagLightMode = 0;
ShaderTagID gShaderTagShadowCaster = 0;
ShaderTagID gShaderTagShadowCollector = 0;
ShaderTagID gShaderTagVertex = 0;
ShaderTagID gShaderTagVertexLM = 0;
ShaderTagID gShaderTagVertexLMRGBM = 0;
ShaderTagID gShaderTagTrue = 0;
ShaderTagID gShaderTagQueue = 0;
ShaderTagID gShaderTagRequireOptions = 0;
ShaderTagID gShaderTagForceNoShadowCasting = 0;
ShaderTagID gShaderTagIgnoreProjector = 0;
ShaderTagID gShaderTagShadowSupport = 0;
ShaderTagID gShaderTagPassFlags = 0;
ShaderTagID gShaderTagRenderType = 0;
ShaderTagID gShaderTagDisableBatching = 0;
ShaderTagID gShaderTagLodFading = 0;
ShaderTagID gShaderTagRenderPipeline = 0;
// Indexed by pass light mode, in the order of kLightModeNames.
ShaderTagID gShaderLightModeTags[kPassLightModeCount] = {};

namespace
{
// Each byte as it compares: 'A'..'Z' folded to lower case, every other byte
// itself.
struct ShaderTagFoldTable
{
    unsigned char folded[256];
    constexpr ShaderTagFoldTable() : folded()
    {
        for (int c = 0; c < 256; ++c)
            folded[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
};
// Computed at compile time, so lookups made during static initialization already see a filled
// table.
constexpr ShaderTagFoldTable kShaderTagFold;

// ASCII case-insensitive byte order; only 'A'..'Z' fold. Every tag read
// from a pass is looked up through it, so a byte is folded by one table
// read.
struct ShaderTagLess
{
    using is_transparent = void;
    // Two names are the same key when neither sorts before the other, as with "LIGHTMODE" and
    // "LightMode". The transparent comparison lets find take a string_view without building a
    // std::string.
    bool operator()(std::string_view a, std::string_view b) const
    {
        const size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; ++i)
        {
            // The cast to unsigned char keeps bytes from 0x80 up from becoming negative indices
            // where char is signed.
            const unsigned char x = kShaderTagFold.folded[static_cast<unsigned char>(a[i])];
            const unsigned char y = kShaderTagFold.folded[static_cast<unsigned char>(b[i])];
            if (x != y)
                return x < y;
        }
        // With an equal common prefix the shorter name sorts first, so "Vertex" and "VertexLM"
        // remain different tags.
        return a.size() < b.size();
    }
};

struct ShaderTagRegistry
{
    ReadWriteSpinLock lock;
    // The next id is the map's size, so entries must never be erased singly: a later tag would
    // then receive an id already in use.
    std::map<std::string, ShaderTagID, ShaderTagLess> ids;
};

ShaderTagRegistry& TagRegistry()
{
    static ShaderTagRegistry registry;
    return registry;
}
} // namespace

// Known names need only the shared lock; a new name is added under the exclusive one. Null and
// empty names give 0 and are not stored.
ShaderTagID GetShaderTagID(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    ShaderTagRegistry& registry = TagRegistry();
    const std::string_view key(name);
    {
        ReadSpinLockScope read(registry.lock);
        auto found = registry.ids.find(key);
        if (found != registry.ids.end())
            return found->second;
    }
    // Copied before the write lock is taken, to keep this work out of the time other threads spin.
    std::string copy(key);
    WriteSpinLockScope write(registry.lock);
    // Id 0 stays "no tag" even for tags interned while the registry is
    // empty (before InitializeShaderTags or after CleanupShaderTags).
    if (registry.ids.empty())
        registry.ids.emplace("<invalid>", kInvalidShaderTagID);
    // Another thread may have added the name between the two locks. Without this second search,
    // emplace would keep that entry while the id returned here belonged to no tag.
    auto found = registry.ids.find(key);
    if (found != registry.ids.end())
        return found->second;
    // Taken before the insertion: with only the "<invalid>" entry present the size is 1, so the
    // first real tag gets id 1.
    const ShaderTagID id = ShaderTagID(registry.ids.size());
    registry.ids.emplace(std::move(copy), id);
    return id;
}

core::string GetShaderTagName(ShaderTagID id)
{
    if (id == 0)
        return core::string();
    ShaderTagRegistry& registry = TagRegistry();
    ReadSpinLockScope read(registry.lock);
    // The map is ordered by name, so finding an id is a linear scan. The result has the spelling
    // that was interned first, whatever the case of later lookups.
    for (const auto& entry : registry.ids)
        if (entry.second == id)
            return core::string(entry.first.c_str());
    return core::string("<unknown tag>");
}

void InitializeShaderTags()
{
    // Clearing first makes a repeated call number the tags afresh.
    CleanupShaderTags();
    GetShaderTagID("<invalid>");
    gShaderTagLightMode = GetShaderTagID("LIGHTMODE");
    gShaderTagShadowCaster = GetShaderTagID("SHADOWCASTER");
    gShaderTagShadowCollector = GetShaderTagID("SHADOWCOLLECTOR");
    gShaderTagVertex = GetShaderTagID("Vertex");
    gShaderTagVertexLM = GetShaderTagID("VertexLM");
    gShaderTagVertexLMRGBM = GetShaderTagID("VertexLMRGBM");
    gShaderTagTrue = GetShaderTagID("true");
    gShaderTagQueue = GetShaderTagID("QUEUE");
    gShaderTagRequireOptions = GetShaderTagID("REQUIREOPTIONS");
    gShaderTagForceNoShadowCasting = GetShaderTagID("FORCENOSHADOWCASTING");
    gShaderTagIgnoreProjector = GetShaderTagID("IGNOREPROJECTOR");
    gShaderTagShadowSupport = GetShaderTagID("SHADOWSUPPORT");
    gShaderTagPassFlags = GetShaderTagID("PASSFLAGS");
    gShaderTagRenderType = GetShaderTagID("RenderType");
    gShaderTagDisableBatching = GetShaderTagID("DisableBatching");
    gShaderTagLodFading = GetShaderTagID("LodFading");
    gShaderTagRenderPipeline = GetShaderTagID("RenderPipeline");
    // Must follow the order of the pass light modes. Names that match an earlier tag apart from
    // case share its id: "VERTEX" gets the id of "Vertex".
    static const char* const kLightModeNames[kPassLightModeCount] = {
        "ALWAYS",          "VERTEX",       "VERTEXLM",      "VERTEXLMRGBM", "FORWARDBASE",
        "FORWARDADD",      "PREPASSBASE",  "PREPASSFINAL",  "SHADOWCASTER", "SHADOWCOLLECTOR",
        "DEFERRED",        "META",         "MOTIONVECTORS", "NEVEREXECUTED"};
    for (int mode = 0; mode < kPassLightModeCount; ++mode)
        gShaderLightModeTags[mode] = GetShaderTagID(kLightModeNames[mode]);
}

void CleanupShaderTags()
{
    ShaderTagRegistry& registry = TagRegistry();
    {
        WriteSpinLockScope write(registry.lock);
        registry.ids.clear();
    }
    // A new global tag must be listed here too, or it would keep an id from the emptied registry
    // that may later belong to another tag.
    ShaderTagID* const globals[] = {
        &gShaderTagLightMode,        &gShaderTagShadowCaster,   &gShaderTagShadowCollector,
        &gShaderTagVertex,           &gShaderTagVertexLM,       &gShaderTagVertexLMRGBM,
        &gShaderTagTrue,             &gShaderTagQueue,          &gShaderTagRequireOptions,
        &gShaderTagForceNoShadowCasting, &gShaderTagIgnoreProjector, &gShaderTagShadowSupport,
        &gShaderTagPassFlags,        &gShaderTagRenderType,     &gShaderTagDisableBatching,
        &gShaderTagLodFading,        &gShaderTagRenderPipeline};
    for (ShaderTagID* global : globals)
        *global = 0;
    for (ShaderTagID& tag : gShaderLightModeTags)
        tag = 0;
}
