/*
 * Pins the naming rules with fixed inputs and expected texts, since a changed name would no longer
 * match folders already in a cache. Two helpers turn results into std::string, and a hash of
 * counting bytes makes the digits' order visible. The tests cover the current names, the refused
 * bases, the check of relative paths, the legacy digests and the version number in turn, and none
 * depends on another.
 */
#include "Runtime/AssetBundles/CachingNames.h"

#include "Runtime/Utilities/StringFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const char* const kZeros = "00000000000000000000000000000000";
const char* const kDigits = "0102030405060708090a0b0c0d0e0f10";

// Bytes 1 to 16 in order, whose text is kDigits; a swapped or dropped byte would change the
// digits.
Hash128 CountingHash()
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.hashData.bytes[i] = static_cast<uint8_t>(i + 1);
    return hash;
}

// The characters are copied before the temporary result goes. Having std::string on one side also
// makes EXPECT_EQ compare text with a const char* instead of comparing two pointers.
std::string Name(const char* url, const char* name, const Hash128& hash)
{
    return GetCachedBundleFolderName(core::string(url), core::string(name), hash).c_str();
}

std::string LegacyName(const char* url, const Hash128& hash)
{
    return GetLegacyCachedBundleFolderName(core::string(url), hash).c_str();
}
}

TEST(CachingNames, FolderNameComesFromTheBundleNameElseFromTheUrl)
{
    struct Case
    {
        const char* url;
        const char* name;
        bool zeroHash;
        const char* base;
    };
    // The first row shows that an all-zero hash still adds its 32 zeros. The second shows that a
    // given name wins over the URL, and "a.b.c" that only the last extension is cut.
    const Case cases[] = {
        {"http://host/dir/Bundle.pak?v=2", "", true, "Bundle"},
        {"http://host/dir/Bundle.pak?v=2", "level1.bundle", false, "level1"},
        {"http://host/level1.bundle?v=3", "", false, "level1"},
        {"http://host/a.b.c", "", false, "a.b"},
        // Backslashes separate components of the current name.
        {"c:\\files\\x.bundle", "", false, "x"},
        // The last component is taken before the query is cut.
        {"http://host/real.bundle?path=a/b.c", "", false, "b"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.url) + " | " + c.name);
        core::string expected = Format("%s/%s", c.base, c.zeroHash ? kZeros : kDigits);
        EXPECT_EQ(Name(c.url, c.name, c.zeroHash ? Hash128() : CountingHash()), expected.c_str());
    }
}

TEST(CachingNames, BasesThatCouldLeaveTheCacheAreRefused)
{
    struct Case
    {
        const char* url;
        const char* name;
        // The length is given apart because one name holds a NUL: measured as a C string,
        // "x\0y.bundle" would end after one character and pass as "x".
        size_t nameLength;
    };
    // Rows with a name length of 0 fall back on the URL, so they test the base taken from there.
    const Case cases[] = {
        {"", "../evil", 7},
        {"", "../../etc/passwd", 16},
        {"", "a/b.bundle", 10},
        {"", "a\\b.bundle", 10},
        {"", "..", 2},
        {"", "..bundle", 8},
        {"", ".", 1},
        {"", "x\0y.bundle", 10},
        {"http://host/dir/", "", 0}, // no last component
        {"http://host/..", "", 0},
        {"http://host/..?q", "", 0},
        {"", "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.url) + " | " + std::string(c.name, c.nameLength));
        core::string name(c.name, c.nameLength, kMemString);
        core::string result = GetCachedBundleFolderName(core::string(c.url), name, CountingHash());
        EXPECT_TRUE(result.empty()) << result.c_str();
    }
    // Once backslashes count as separators only the last component is left.
    EXPECT_EQ(Name("http://host/..\\..\\x", "", CountingHash()), Format("x/%s", kDigits).c_str());
}

TEST(CachingNames, EntryNamesAreCheckedComponentByComponent)
{
    EXPECT_TRUE(IsValidCacheEntryName(core::string("")));
    EXPECT_TRUE(IsValidCacheEntryName(core::string("level1/0102")));
    EXPECT_TRUE(IsValidCacheEntryName(core::string("Shared")));
    // "/abs", "a//b" and "a/" have an empty component at the start, in the middle and at the end.
    // "a\\b" is a single component, as only '/' splits, and fails for the backslash in it.
    const char* refused[] = {"/abs", "a//b", "a/", "a/../b", "..", "a/./b", "a\\b"};
    for (const char* name : refused)
        EXPECT_FALSE(IsValidCacheEntryName(core::string(name))) << name;
}

TEST(CachingNames, LegacyNameIsTheSha1OfTheLastComponentAndHash)
{
    // Digests worked out with Python's hashlib.
    EXPECT_EQ(LegacyName("http://host/dir/Bundle.pak", Hash128()), "e635e17b0390492babef6ddb0ce60e3bcaa364d3");
    // The digested text is "Bundle.pak" followed directly by the 32 digits; the query is cut first
    // and no separator is put between.
    EXPECT_EQ(LegacyName("http://host/dir/Bundle.pak?v=2", CountingHash()),
              "36572464c96030cdbf152c6fba6de74bc49f5d85");
    // The legacy rule splits at '/' only.
    EXPECT_EQ(LegacyName("http://host/c\\d.bundle", Hash128()), "2fedb108e9454dbc363b03c18d339c092d6dd0e0");
}

TEST(CachingNames, EntryRecordKeepsItsVersionFromTheLastAtSign)
{
    // The constructor stores the version it is handed and does not parse the path, so the caller
    // works it out. The "a@1" parent must not win over "name@42".
    CachedFolderEntry entry(core::string("/c/Shared/a@1/name@42"), 10, GetCachedFolderVersion(core::string("/c/Shared/a@1/name@42")), 7);
    EXPECT_EQ(entry.version, 42);
    EXPECT_EQ(entry.size, 10u);
    EXPECT_EQ(entry.time, 7);
    EXPECT_EQ(GetCachedFolderVersion(core::string("/c/a@3/plain")), 0);
    // A sign without digits leaves the value at 0, the same result as having no '@'.
    EXPECT_EQ(GetCachedFolderVersion(core::string("x@")), 0);
    // The tenth digit makes 9999999999, which is over INT_MAX, so the result is clamped there and
    // the last digit is not read.
    EXPECT_EQ(GetCachedFolderVersion(core::string("x@99999999999")), 2147483647);
}
