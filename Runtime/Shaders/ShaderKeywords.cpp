#include "Runtime/Shaders/ShaderKeywords.h"

#include "Runtime/Threads/ReadWriteSpinLock.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

namespace
{
// Names compare by unsigned bytes (std::string's order); lookups by
// string_view take no allocation.
struct ShaderKeywordRegistry
{
    ReadWriteSpinLock lock;
    std::map<std::string, int, std::less<>> indices;
    // The name of each index, pointing into the map's keys (nodes never move).
    std::vector<const char*> names;
};

ShaderKeywordRegistry& KeywordRegistry()
{
    static ShaderKeywordRegistry registry;
    return registry;
}

// The limit messages already logged. The registry is written from the loading
// thread as well, so this keeps its own set rather than the main-thread-only
// once-log.
std::mutex gShaderKeywordLimitMutex;
std::set<std::string> gShaderKeywordLimitMessages;

const char* const kBuiltinShaderKeywords[] = {
    "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE", "SHADOWS_DEPTH", "SHADOWS_SCREEN",
    "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_SINGLE_CASCADE", "LIGHTMAP_ON",
    "DIRLIGHTMAP_COMBINED", "DYNAMICLIGHTMAP_ON", "LIGHTMAP_SHADOW_MIXING", "SHADOWS_SHADOWMASK", "FOG_LINEAR",
    "FOG_EXP", "FOG_EXP2", "_EMISSION", "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "DOROD_HDR_ON",
    "LOD_FADE_PERCENTAGE", "LOD_FADE_CROSSFADE", "INSTANCING_ON", "PROCEDURAL_INSTANCING_ON",
    "DOROD_SINGLE_PASS_STEREO", "ETC1_EXTERNAL_ALPHA", "STEREO_INSTANCING_ON", "STEREO_MULTIVIEW_ON",
    "EDITOR_VISUALIZATION",
};
static_assert(sizeof(kBuiltinShaderKeywords) / sizeof(kBuiltinShaderKeywords[0]) == 32);

// Called with the read lock held and the registry full.
void LogShaderKeywordLimit(ShaderKeywordRegistry& registry, const char* name)
{
    std::string message = "Maximum number (" + std::to_string(kMaxShaderKeywords) + ") of shader keywords exceeded, keyword " +
                          name +
                          " will be ignored.\nYou will have to delete some shaders or make them use less keywords.\n"
                          "Keywords used in project now:";
    for (const auto& entry : registry.indices)
    {
        message += ' ';
        message += entry.first;
    }
    {
        std::lock_guard<std::mutex> guard(gShaderKeywordLimitMutex);
        if (!gShaderKeywordLimitMessages.insert(message).second)
            return;
    }
    LogStringToConsole(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
}
} // namespace

int ShaderKeywordSet::Count() const
{
    return std::popcount(words[0]) + std::popcount(words[1]) + std::popcount(words[2]) + std::popcount(words[3]);
}

size_t ShaderKeywordSet::Hash() const
{
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint64_t w : words)
    {
        h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
    }
    return size_t(h ^ (h >> 33));
}

int ShaderKeywordMap::Create(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return kInvalidShaderKeyword;
    ShaderKeywordRegistry& registry = KeywordRegistry();
    const std::string_view key(name);
    {
        ReadSpinLockScope read(registry.lock);
        auto found = registry.indices.find(key);
        if (found != registry.indices.end())
            return found->second;
        if (registry.names.size() >= size_t(kMaxShaderKeywords))
        {
            LogShaderKeywordLimit(registry, name);
            return kInvalidShaderKeyword;
        }
    }
    std::string copy(key);
    bool full = false;
    {
        WriteSpinLockScope write(registry.lock);
        auto found = registry.indices.find(key);
        if (found != registry.indices.end())
            return found->second;
        // Another thread may have filled the registry since the read above.
        if (registry.names.size() < size_t(kMaxShaderKeywords))
        {
            const int index = int(registry.names.size());
            auto inserted = registry.indices.emplace(std::move(copy), index).first;
            registry.names.push_back(inserted->first.c_str());
            return index;
        }
        full = true;
    }
    if (full)
    {
        ReadSpinLockScope read(registry.lock);
        LogShaderKeywordLimit(registry, name);
    }
    return kInvalidShaderKeyword;
}

const char* ShaderKeywordMap::GetName(int index)
{
    ShaderKeywordRegistry& registry = KeywordRegistry();
    ReadSpinLockScope read(registry.lock);
    if (index < 0 || size_t(index) >= registry.names.size())
        return "";
    return registry.names[size_t(index)];
}

int ShaderKeywordMap::GetCount()
{
    ShaderKeywordRegistry& registry = KeywordRegistry();
    ReadSpinLockScope read(registry.lock);
    return int(registry.names.size());
}

void ShaderKeywordMap::Cleanup()
{
    ShaderKeywordRegistry& registry = KeywordRegistry();
    {
        WriteSpinLockScope write(registry.lock);
        registry.names.clear();
        registry.names.shrink_to_fit();
        registry.indices.clear();
    }
    std::lock_guard<std::mutex> guard(gShaderKeywordLimitMutex);
    gShaderKeywordLimitMessages.clear();
}

void RegisterBuiltinShaderKeywords()
{
    ShaderKeywordMap::Cleanup();
    for (const char* name : kBuiltinShaderKeywords)
        ShaderKeywordMap::Create(name);
}

void ParseShaderKeywords(const char* text, ShaderKeywordSet& set)
{
    set.Reset();
    if (text == nullptr)
        return;
    const size_t length = std::strlen(text);
    constexpr size_t kStackBytes = 2000;
    char stackBuffer[kStackBytes];
    std::unique_ptr<char[]> heapBuffer;
    char* buffer = stackBuffer;
    if (length + 1 >= kStackBytes)
    {
        heapBuffer.reset(new char[length + 1]);
        buffer = heapBuffer.get();
    }
    std::memcpy(buffer, text, length + 1);
    char* piece = buffer;
    char* const end = buffer + length;
    while (piece < end)
    {
        char* space = static_cast<char*>(std::memchr(piece, ' ', size_t(end - piece)));
        char* pieceEnd = space != nullptr ? space : end;
        if (pieceEnd != piece)
        {
            *pieceEnd = '\0';
            set.Enable(ShaderKeywordMap::Create(piece));
        }
        piece = pieceEnd + 1;
    }
}

void GetShaderKeywordNames(const ShaderKeywordSet& set, std::vector<std::string>& names)
{
    names.clear();
    names.reserve(size_t(set.Count()));
    for (int index = 0; index < kMaxShaderKeywords; ++index)
        if (set.IsEnabled(index))
            names.emplace_back(ShaderKeywordMap::GetName(index));
    std::sort(names.begin(), names.end());
}

void ShaderKeywordSetToString(const ShaderKeywordSet& set, std::string& text)
{
    std::vector<std::string> names;
    GetShaderKeywordNames(set, names);
    text.clear();
    for (const std::string& name : names)
    {
        if (!text.empty())
            text += ' ';
        text += name;
    }
}
