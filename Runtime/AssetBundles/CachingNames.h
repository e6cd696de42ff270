// The names of asset-bundle cache entries and the record the cache's index
// keeps for each entry folder.
//
// A cached bundle lives in "<cache>/<base>/<32 hex digits of its version
// hash>", where the base comes from the bundle's name or, without one, from
// its URL. Folders written under the older scheme are named by the SHA-1 of
// the URL's last component and the hash; they are still found and moved to
// their current names.
//
// The base becomes a folder name, and both the bundle name and the URL come
// from outside, so a base that could leave its folder is refused: one that is
// empty, holds '/', '\\' or a NUL, or holds "..". A refused base gives the
// empty name, which callers take as "do not cache".
//
// Every result is a new string under label 68 (String). Any thread.
#pragma once

#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>

// The entry folder name of a bundle: the bundle name without its extension
// when the name is not empty; otherwise the URL's last path component
// (backslashes counting as '/'), cut before its first '?', without its
// extension. Then '/' and the 32 lower-case hex digits of hash (all-zero
// hashes too). Empty when the base is refused (see above).
core::string GetCachedBundleFolderName(const core::string& url, const core::string& name, const Hash128& hash);

// The older entry name: the SHA-1 (40 lower-case hex digits) of the URL's
// last component (split at '/' only), cut before its first '?', with the
// hash's 32 digits appended when the hash is not all zero.
core::string GetLegacyCachedBundleFolderName(const core::string& url, const Hash128& hash);

// The names the caching manager uses for the same two rules.
inline core::string GetCacheFolderName(const core::string& url, const core::string& name, const Hash128& hash)
{
    return GetCachedBundleFolderName(url, name, hash);
}
// The cache path of a downloaded bundle, as the web download handler names it.
inline core::string GetCachedAssetBundlePath(const core::string& url, const core::string& name, const Hash128& hash)
{
    return GetCachedBundleFolderName(url, name, hash);
}
inline core::string GetLegacyCacheFolderName(const core::string& url, const Hash128& hash)
{
    return GetLegacyCachedBundleFolderName(url, hash);
}

// Whether text may stand as one folder name inside a cache: not empty, no
// '/', '\\' or NUL, and no "..".
bool IsValidCacheFolderComponent(const core::string& text);

// Whether name is a relative path inside a cache whose every component (split
// at '/') is valid as above. The empty name (the cache folder itself) is
// valid.
bool IsValidCacheEntryName(const core::string& name);

// One cached folder in a cache's index.
struct CachedFolderEntry
{
    // Copies path; the record owns its copy.
    CachedFolderEntry(const core::string& path, uint64_t size, int32_t version, int64_t time);

    core::string path;
    // Bytes of the files directly inside the folder.
    uint64_t size;
    // The decimal number after the last '@' of the folder's last path
    // component; 0 without one.
    int32_t version;
    // Last use, seconds since 1970, as the folder's "__info" records it; 0
    // when it has no valid one.
    int64_t time;
};

// The version number of a folder path as CachedFolderEntry keeps it.
int32_t GetCachedFolderVersion(const core::string& path);
