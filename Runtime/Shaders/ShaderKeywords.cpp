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
// FNV-1a over the bytes, measuring the name in the same pass.
inline uint32_t HashShaderKeyword(const char* name, uint32_t& length)
{
    uint32_t hash = 2166136261u;
    const char* p = name;
    for (; *p != '\0'; ++p)
        hash = (hash ^ uint8_t(*p)) * 16777619u;
    length = uint32_t(p - name);
    return hash;
}

// The same over at most size bytes: the name ends at its first NUL byte, as
// its NUL-terminated text would.
inline uint32_t HashShaderKeyword(const char* name, size_t size, uint32_t& length)
{
    uint32_t hash = 2166136261u;
    size_t i = 0;
    for (; i < size && name[i] != '\0'; ++i)
        hash = (hash ^ uint8_t(name[i])) * 16777619u;
    length = uint32_t(i);
    return hash;
}

// The names in byte order (std::string's order, that of the limit message),
// and beside them a fixed hash index by which a registered name is found with
// one hash and, as a rule, one comparison: the path every material and pass
// takes. Both are changed under the writer lock only.
struct ShaderKeywordRegistry
{
    // Twice the capacity, so that probe chains stay short when full.
    static constexpr uint32_t kSlotCount = 2 * kMaxShaderKeywords;

    // Every lookup writes the lock word; the names it reads lie on other
    // cache lines, so that readers on other cores do not lose them to each
    // lock and unlock.
    alignas(64) ReadWriteSpinLock lock;
    alignas(64) std::map<std::string, int, std::less<>> indices;
    // The name of each index, pointing into the map's keys (nodes never move).
    std::vector<const char*> names;
    // Index + 1 of the name in each slot (0: empty), and each index's hash
    // and length.
    uint16_t slots[kSlotCount] = {};
    uint32_t hashes[kMaxShaderKeywords] = {};
    uint32_t lengths[kMaxShaderKeywords] = {};

    // The index of a registered name, or -1. Under either lock.
    int Find(const char* name, uint32_t length, uint32_t hash) const
    {
        for (uint32_t slot = hash & (kSlotCount - 1);; slot = (slot + 1) & (kSlotCount - 1))
        {
            const int stored = slots[slot];
            if (stored == 0)
                return -1;
            const int index = stored - 1;
            if (hashes[index] == hash && lengths[index] == length &&
                std::memcmp(names[size_t(index)], name, length) == 0)
                return index;
        }
    }

    // Under the writer lock, with fewer than kMaxShaderKeywords names.
    int Add(std::string&& copy, uint32_t length, uint32_t hash)
    {
        const int index = int(names.size());
        auto inserted = indices.emplace(std::move(copy), index).first;
        names.push_back(inserted->first.c_str());
        hashes[index] = hash;
        lengths[index] = length;
        uint32_t slot = hash & (kSlotCount - 1);
        while (slots[slot] != 0)
            slot = (slot + 1) & (kSlotCount - 1);
        slots[slot] = uint16_t(index + 1);
        return index;
    }

    void Clear()
    {
        names.clear();
        names.shrink_to_fit();
        indices.clear();
        std::memset(slots, 0, sizeof(slots));
    }
};

[[gnu::always_inline]] inline ShaderKeywordRegistry& KeywordRegistry()
{
    static ShaderKeywordRegistry registry;
    return registry;
}

// The ignored keywords whose limit message was logged. The registry is
// written from the loading thread as well, so this keeps its own set rather
// than the main-thread-only once-log. Once the registry is full its name list
// no longer changes, so the message of a name is always the same text: the
// set keeps the names, not the messages (each holds all 256 names), and stops
// growing at kMaxShaderKeywordLimitReports, so that data naming endless
// distinct keywords cannot make it grow without bound.
constexpr size_t kMaxShaderKeywordLimitReports = 1024;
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
void LogShaderKeywordLimit(ShaderKeywordRegistry& registry, std::string_view name)
{
    {
        std::lock_guard<std::mutex> guard(gShaderKeywordLimitMutex);
        if (gShaderKeywordLimitMessages.size() >= kMaxShaderKeywordLimitReports ||
            !gShaderKeywordLimitMessages.insert(std::string(name)).second)
            return;
    }
    std::string message = "Maximum number (" + std::to_string(kMaxShaderKeywords) + ") of shader keywords exceeded, keyword " +
                          std::string(name) +
                          " will be ignored.\nYou will have to delete some shaders or make them use less keywords.\n"
                          "Keywords used in project now:";
    for (const auto& entry : registry.indices)
    {
        message += ' ';
        message += entry.first;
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

namespace
{
// The index of a measured, non-empty name that the registry may lack:
// registered when new, unless the registry is full.
[[gnu::noinline]] int RegisterShaderKeyword(const char* name, uint32_t length, uint32_t hash)
{
    ShaderKeywordRegistry& registry = KeywordRegistry();
    {
        ReadSpinLockScope read(registry.lock);
        const int found = registry.Find(name, length, hash);
        if (found >= 0)
            return found;
        if (registry.names.size() >= size_t(kMaxShaderKeywords))
        {
            LogShaderKeywordLimit(registry, std::string_view(name, length));
            return kInvalidShaderKeyword;
        }
    }
    std::string copy(name, length);
    bool full = false;
    {
        WriteSpinLockScope write(registry.lock);
        const int found = registry.Find(name, length, hash);
        if (found >= 0)
            return found;
        // Another thread may have filled the registry since the read above.
        if (registry.names.size() < size_t(kMaxShaderKeywords))
            return registry.Add(std::move(copy), length, hash);
        full = true;
    }
    if (full)
    {
        ReadSpinLockScope read(registry.lock);
        LogShaderKeywordLimit(registry, std::string_view(name, length));
    }
    return kInvalidShaderKeyword;
}

// The index of a measured, non-empty name: a registered one (the path of
// nearly every call) is found under the read lock alone.
inline int CreateShaderKeyword(const char* name, uint32_t length, uint32_t hash)
{
    ShaderKeywordRegistry& registry = KeywordRegistry();
    {
        ReadSpinLockScope read(registry.lock);
        const int found = registry.Find(name, length, hash);
        if (found >= 0)
            return found;
    }
    return RegisterShaderKeyword(name, length, hash);
}
} // namespace

int ShaderKeywordMap::Create(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return kInvalidShaderKeyword;
    uint32_t length = 0;
    const uint32_t hash = HashShaderKeyword(name, length);
    return CreateShaderKeyword(name, length, hash);
}

int ShaderKeywordMap::Create(const char* name, size_t size)
{
    if (name == nullptr || size == 0 || name[0] == '\0')
        return kInvalidShaderKeyword;
    // Lengths are kept in 32 bits, as every stored name's length is.
    uint32_t length = 0;
    const uint32_t hash = HashShaderKeyword(name, std::min<size_t>(size, UINT32_MAX), length);
    return CreateShaderKeyword(name, length, hash);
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
        registry.Clear();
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
