// Shader keywords: a process-wide registry giving each keyword name a small
// index, and the 256-bit sets of active keywords that materials, passes and
// the global shader state combine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Returned by ShaderKeywordMap::Create for a keyword that could not be
// registered (the registry is full). Every ShaderKeywordSet operation ignores it.
constexpr int kInvalidShaderKeyword = -1;

constexpr int kMaxShaderKeywords = 256;

struct ShaderKeywordSet
{
    uint64_t words[4] = {0, 0, 0, 0};

    static bool IsValidIndex(int index) { return index >= 0 && index < kMaxShaderKeywords; }

    void Enable(int index)
    {
        if (IsValidIndex(index))
            words[index >> 6] |= uint64_t(1) << (index & 63);
    }
    void Disable(int index)
    {
        if (IsValidIndex(index))
            words[index >> 6] &= ~(uint64_t(1) << (index & 63));
    }
    bool IsEnabled(int index) const
    {
        return IsValidIndex(index) && (words[index >> 6] >> (index & 63)) & 1u;
    }
    void Reset() { words[0] = words[1] = words[2] = words[3] = 0; }
    bool IsEmpty() const { return (words[0] | words[1] | words[2] | words[3]) == 0; }
    int Count() const;

    ShaderKeywordSet& operator|=(const ShaderKeywordSet& other)
    {
        for (int i = 0; i < 4; ++i)
            words[i] |= other.words[i];
        return *this;
    }
    friend ShaderKeywordSet operator|(ShaderKeywordSet a, const ShaderKeywordSet& b) { return a |= b; }
    friend bool operator==(const ShaderKeywordSet& a, const ShaderKeywordSet& b)
    {
        return a.words[0] == b.words[0] && a.words[1] == b.words[1] && a.words[2] == b.words[2] &&
               a.words[3] == b.words[3];
    }
    friend bool operator!=(const ShaderKeywordSet& a, const ShaderKeywordSet& b) { return !(a == b); }
    // Word-wise order, for ordered containers of sets.
    friend bool operator<(const ShaderKeywordSet& a, const ShaderKeywordSet& b)
    {
        for (int i = 0; i < 4; ++i)
            if (a.words[i] != b.words[i])
                return a.words[i] < b.words[i];
        return false;
    }
    size_t Hash() const;
};

struct ShaderKeywordSetHasher
{
    size_t operator()(const ShaderKeywordSet& set) const { return set.Hash(); }
};

namespace ShaderKeywordMap
{
// The index of a keyword name, registering it when new; any thread. A full
// registry logs the limit error once and returns kInvalidShaderKeyword. A null
// or empty name is not a keyword and gives kInvalidShaderKeyword silently.
int Create(const char* name);
// The same for a name given as size bytes, not NUL-terminated (read in place
// from stored data): the name ends at its first NUL byte, if any, exactly as
// Create of its NUL-terminated copy would read it.
int Create(const char* name, size_t size);
// The registered name of an index, or "" when no name has it. The text lives
// until Cleanup.
const char* GetName(int index);
// The number of registered names.
int GetCount();
// Frees every name; the registry is empty afterwards.
void Cleanup();
} // namespace ShaderKeywordMap

// Creates the registry with the 32 built-in keywords at their fixed indices.
void RegisterBuiltinShaderKeywords();

// Clears set, then enables every space-separated keyword of text (empty pieces
// are skipped). A null text gives the empty set.
void ParseShaderKeywords(const char* text, ShaderKeywordSet& set);
// The names of the set's keywords in ascending byte order.
void GetShaderKeywordNames(const ShaderKeywordSet& set, std::vector<std::string>& names);
// The sorted names joined by single spaces.
void ShaderKeywordSetToString(const ShaderKeywordSet& set, std::string& text);
