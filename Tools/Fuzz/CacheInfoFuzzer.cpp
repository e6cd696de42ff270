// Fuzzes the readers of the asset-bundle cache's information files (an
// entry's "__info" and the cache's own), and the naming of cache entries from
// a bundle name or URL: whatever the text, a name either is refused (empty)
// or stays inside its cache.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/AssetBundles/CachingManager.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();

    core::string text(reinterpret_cast<const char*>(data), size, kMemString);
    core::string path("fuzz/__info");
    size_t lines = 0;
    for (size_t i = 0; i < size; ++i)
        lines += data[i] == '\n';

    int64_t time = 0;
    CacheFileList files;
    bool withFiles = ParseCacheEntryInfo(text, path, &time, &files);
    if (withFiles)
    {
        // Every name is one line of the text, after the three header lines.
        DOROD_FUZZ_CHECK(files.size() + 3 <= lines + 1);
        for (const core::string& name : files)
            DOROD_FUZZ_CHECK(name.find('\n') == core::string::npos);
    }
    else
    {
        DOROD_FUZZ_CHECK(files.empty());
    }
    // The list never decides whether the header reads.
    int64_t timeOnly = 0;
    bool header = ParseCacheEntryInfo(text, path, &timeOnly, nullptr);
    DOROD_FUZZ_CHECK(!withFiles || header);
    DOROD_FUZZ_CHECK(!withFiles || timeOnly == time);

    int64_t expiration = 0;
    int64_t leastRecentUse = 0;
    ParseCacheInfo(text, path, &expiration, &leastRecentUse);

    // The input cut at NUL: a bundle name and a URL.
    FuzzPieces pieces(data, size);
    core::string name(pieces.PieceOrEmpty(0), kMemString);
    core::string url(pieces.PieceOrEmpty(1), kMemString);
    Hash128 hash(static_cast<uint32_t>(size), 0, 0, 1);
    core::string entry = GetCachedBundleFolderName(url, name, hash);
    if (!entry.empty())
    {
        DOROD_FUZZ_CHECK(IsValidCacheEntryName(entry));
        DOROD_FUZZ_CHECK(entry.find('/') == entry.size() - 33);
    }
    DOROD_FUZZ_CHECK(GetLegacyCachedBundleFolderName(url, hash).size() == 40);
    return 0;
}
