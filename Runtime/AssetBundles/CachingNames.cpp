/*
 * Builds the folder names under which bundles are cached and reads a version number back out of a
 * folder path. The current rule picks a base from the bundle name or the URL, passes it through
 * the component check and puts the hash behind it as a second path component. The legacy rule
 * digests its text instead, so its result is plain hex and needs no check. The functions share no
 * state and may be called in any order.
 */
#include "Runtime/AssetBundles/CachingNames.h"

#include "Classes/Dorod/ComputeSHA1Hex.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <climits>

namespace
{
// text up to its first '?'.
core::string CutBeforeQuery(const core::string& text)
{
    size_t query = text.find('?');
    if (query == core::string::npos)
        return text;
    return core::string(text.c_str(), query, kMemString);
}
}

bool IsValidCacheFolderComponent(const core::string& text)
{
    if (text.empty())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c == '/' || c == '\\' || c == '\0')
            return false;
        // Two dots in a row are refused wherever they stand, so "a..b" fails while "a.b" passes.
        if (c == '.' && i + 1 < text.size() && text[i + 1] == '.')
            return false;
    }
    // A lone "." has no second dot for the loop to find, yet as a folder name it would mean the
    // cache folder itself.
    return !(text.size() == 1 && text[0] == '.');
}

bool IsValidCacheEntryName(const core::string& name)
{
    if (name.empty())
        return true;
    size_t start = 0;
    while (true)
    {
        size_t slash = name.find('/', start);
        size_t end = slash == core::string::npos ? name.size() : slash;
        if (!IsValidCacheFolderComponent(core::string(name.c_str() + start, end - start, kMemString)))
            return false;
        if (slash == core::string::npos)
            return true;
        // After a trailing '/' start equals the size, so the next round checks an empty component:
        // "a/" is refused.
        start = slash + 1;
    }
}

core::string GetCachedBundleFolderName(const core::string& url, const core::string& name, const Hash128& hash)
{
    core::string base(kMemString);
    if (!name.empty())
    {
        base = DeletePathNameExtension(name);
    }
    else
    {
        core::string copy(url.c_str(), url.size(), kMemString);
        ConvertBackslashesToSlashes(copy);
        base = DeletePathNameExtension(CutBeforeQuery(GetLastPathNameComponent(copy)));
    }
    // The check comes after the extension is cut, because the shortened text is what becomes the
    // folder.
    if (!IsValidCacheFolderComponent(base))
        return core::string(kMemString);
    return AppendPathName(base, Hash128ToString(hash));
}

core::string GetLegacyCachedBundleFolderName(const core::string& url, const Hash128& hash)
{
    core::string text = CutBeforeQuery(GetLastPathNameComponent(url));
    if (hash.IsValid())
        text += Hash128ToString(hash);
    return ComputeSHA1Hex(text.c_str(), text.size());
}

CachedFolderEntry::CachedFolderEntry(const core::string& path_, uint64_t size_, int32_t version_, int64_t time_)
    : path(path_.c_str(), path_.size(), kMemString), size(size_), version(version_), time(time_)
{
}

// Only the last path component counts: "/c/a@3/plain" gives 0, though a parent folder has a
// number.
int32_t GetCachedFolderVersion(const core::string& path)
{
    core::string last = GetLastPathNameComponent(path);
    size_t at = last.rfind('@');
    if (at == core::string::npos)
        return 0;
    // Decimal digits after the sign; anything else ends the number.
    size_t i = at + 1;
    bool negative = false;
    if (i < last.size() && (last[i] == '-' || last[i] == '+'))
    {
        negative = last[i] == '-';
        ++i;
    }
    // The limit is tested after each digit, so value is at most INT_MAX before it is multiplied
    // and cannot overflow 64 bits, however many digits follow. "-2147483648" passes the limit on
    // its last digit and returns INT_MIN, which is its exact value.
    int64_t value = 0;
    for (; i < last.size() && last[i] >= '0' && last[i] <= '9'; ++i)
    {
        value = value * 10 + (last[i] - '0');
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int32_t>(negative ? -value : value);
}
