/*
 * Reads a handful of keys from a bundle's XML property list into a DorodBundleValues and keeps the
 * result for later requests. A path goes through a bounded file read, then size and nesting
 * checks, then libplist, and last through small typed readers that turn missing or wrongly typed
 * keys into defaults. The folder and the cached values are shared file-level state without a lock.
 * The folder has to be set before the first request for values, because that request fixes the
 * answer until the folder is set again or the state is reset.
 */
#include "Classes/Dorod/DorodBundleInfo.h"

#include "Runtime/Utilities/Log.h"

#include <plist/plist.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <optional>

namespace
{
// 1,048,576 bytes, enforced both while a file is read and again before parsing, since the parser
// can also be called directly with bytes.
constexpr size_t kMaxInfoListSize = 1u << 20;
// Information lists hold a few levels; deeper ones are refused before
// parsing.
constexpr int kMaxInfoListNesting = 64;

std::string g_BundleFolder;
// Empty means "not read yet". After a failed read it holds default values instead, so the two
// states stay distinct.
std::optional<DorodBundleValues> g_Values;

bool StartsWith(const char* data, size_t size, size_t at, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    // The length test comes first because the data need not end in a null character; it keeps
    // memcmp inside the buffer.
    return at + length <= size && std::memcmp(data + at, prefix, length) == 0;
}

// The deepest nesting of dictionaries and arrays the text opens.
int Nesting(const char* data, size_t size)
{
    // A plain text scan that builds no tree. For example, <dict><array><dict/></array></dict>
    // gives 2, as the self-closed dictionary opens no level.
    int depth = 0, deepest = 0;
    for (size_t at = 0; at < size; ++at)
    {
        if (data[at] != '<')
            continue;
        if (StartsWith(data, size, at, "<dict/>") || StartsWith(data, size, at, "<array/>"))
            continue;
        if (StartsWith(data, size, at, "<dict") || StartsWith(data, size, at, "<array"))
        {
            if (++depth > deepest)
                deepest = depth;
        }
        else if ((StartsWith(data, size, at, "</dict") || StartsWith(data, size, at, "</array")) && depth > 0)
        {
            --depth;
        }
    }
    return deepest;
}

// Leaves value as it was when the key is absent or holds another kind, so callers pass in the
// default they want.
void ReadString(plist_t root, const char* key, std::string& value)
{
    plist_t node = plist_dict_get_item(root, key);
    if (node == nullptr || plist_get_node_type(node) != PLIST_STRING)
        return;
    char* text = nullptr;
    plist_get_string_val(node, &text);
    if (text != nullptr)
        value = text;
    // libplist hands over an allocated copy, which the caller must free; freeing null does
    // nothing.
    std::free(text);
}

// NSNumber's and NSString's boolValue: a truth value, a number other than
// zero, or a text whose first non-blank character is Y, y, T, t or a digit
// other than 0 (after any sign and leading zeros); -1 when the key is absent
// or holds another kind.
int32_t ReadTruth(plist_t root, const char* key)
{
    plist_t node = plist_dict_get_item(root, key);
    if (node == nullptr)
        return -1;
    switch (plist_get_node_type(node))
    {
    case PLIST_BOOLEAN:
    {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value != 0 ? 1 : 0;
    }
    case PLIST_UINT:
    {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return value != 0 ? 1 : 0;
    }
    case PLIST_STRING:
    {
        std::string text;
        ReadString(root, key, text);
        // Blank text counts as 0, not as absent. "-007" skips the sign and both zeros, meets 7 and
        // gives 1; "0.5" stops at the point and gives 0.
        size_t i = text.find_first_not_of(" \t\n");
        if (i == std::string::npos)
            return 0;
        const char c = text[i];
        if (c == 'Y' || c == 'y' || c == 'T' || c == 't')
            return 1;
        if (c == '+' || c == '-')
            ++i;
        while (i < text.size() && text[i] == '0')
            ++i;
        return i < text.size() && text[i] >= '1' && text[i] <= '9' ? 1 : 0;
    }
    default:
        return -1;
    }
}

// An integer value (a number, or a text that is a whole number); fallback
// otherwise.
int64_t ReadInteger(plist_t root, const char* key, int64_t fallback)
{
    plist_t node = plist_dict_get_item(root, key);
    if (node == nullptr)
        return fallback;
    if (plist_get_node_type(node) == PLIST_UINT)
    {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // libplist keeps negative integers as their two's complement.
        return static_cast<int64_t>(value);
    }
    if (plist_get_node_type(node) == PLIST_STRING)
    {
        std::string text;
        ReadString(root, key, text);
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old error would
        // otherwise reject a good number.
        errno = 0;
        const long long value = std::strtoll(text.c_str(), &end, 10);
        // The whole text must be used up: "12" is taken, while "12px", an empty text and a number
        // out of range all give the fallback.
        if (end != text.c_str() && *end == '\0' && errno == 0)
            return value;
    }
    return fallback;
}

void LogInfoListError(const char* path, const char* what)
{
    char message[1024];
    std::snprintf(message, sizeof(message), "Information list '%s' %s; the bundle's identifier and version are empty.",
                  path, what);
    LogString(message, __FILE__, __LINE__, kLogModeError);
}
} // namespace

bool DorodBundleValuesFromPlist(const char* data, size_t size, DorodBundleValues& values)
{
    // These checks must stay ahead of the parse: the size limit also makes the narrowing to 32
    // bits below lossless.
    if (data == nullptr || size == 0 || size > kMaxInfoListSize || Nesting(data, size) > kMaxInfoListNesting)
        return false;
    plist_t root = nullptr;
    plist_from_xml(data, static_cast<uint32_t>(size), &root);
    if (root == nullptr)
        return false;
    const bool dictionary = plist_get_node_type(root) == PLIST_DICT;
    if (dictionary)
    {
        // Filled separately and assigned at the end, so the caller's old values, including earlier
        // orientations, are replaced as a whole or not at all.
        DorodBundleValues read;
        ReadString(root, "CFBundleIdentifier", read.identifier);
        ReadString(root, "CFBundleShortVersionString", read.shortVersion);
        ReadString(root, "CFBundleVersion", read.bundleVersion);
        read.statusBarHidden = ReadTruth(root, "UIStatusBarHidden");
        ReadString(root, "UIStatusBarStyle", read.statusBarStyle);
        read.loadingActivityIndicatorStyle = ReadInteger(root, "Dorod_LoadingActivityIndicatorStyle", -1);
        if (plist_t orientations = plist_dict_get_item(root, "UISupportedInterfaceOrientations"))
        {
            if (plist_get_node_type(orientations) == PLIST_ARRAY)
            {
                const uint32_t count = plist_array_get_size(orientations);
                for (uint32_t i = 0; i < count; ++i)
                {
                    plist_t entry = plist_array_get_item(orientations, i);
                    // Entries of another kind are skipped without failing the list; the remaining
                    // ones keep their order.
                    if (entry == nullptr || plist_get_node_type(entry) != PLIST_STRING)
                        continue;
                    char* text = nullptr;
                    plist_get_string_val(entry, &text);
                    if (text != nullptr)
                        read.supportedInterfaceOrientations.push_back(text);
                    std::free(text);
                }
            }
        }
        if (plist_t name = plist_dict_get_item(root, "UILaunchStoryboardName"))
        {
            if (plist_get_node_type(name) == PLIST_STRING)
            {
                // Set apart from the text so that a key holding an empty string can be told from
                // an absent one. A value of another kind counts as absent.
                read.hasLaunchStoryboardName = true;
                ReadString(root, "UILaunchStoryboardName", read.launchStoryboardName);
            }
        }
        values = read;
    }
    // Needed for a root of any kind. The texts were already copied into std::string, so nothing
    // kept points into the tree.
    plist_free(root);
    return dictionary;
}

bool DorodBundleValuesFromFile(const char* path, DorodBundleValues& values)
{
    if (path == nullptr)
        return false;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
    {
        if (errno != ENOENT)
            LogInfoListError(path, "cannot be read");
        return false;
    }
    std::string bytes;
    char buffer[16384];
    size_t read = 0;
    bool tooLarge = false;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    {
        // Checked before appending, so the buffer never grows past the limit. A file of exactly 1
        // MiB fills 64 chunks and passes; one more byte is refused.
        if (bytes.size() + read > kMaxInfoListSize)
        {
            tooLarge = true;
            break;
        }
        bytes.append(buffer, read);
    }
    // fread returns 0 both at the end and on an error, so the stream has to be asked, and before
    // it is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge || failed)
    {
        LogInfoListError(path, tooLarge ? "is over 1 MiB" : "cannot be read");
        return false;
    }
    if (!DorodBundleValuesFromPlist(bytes.data(), bytes.size(), values))
    {
        LogInfoListError(path, "is no XML property list of a dictionary");
        return false;
    }
    return true;
}

void DorodSetDataBundleDir(const char* folder)
{
    g_BundleFolder = folder != nullptr ? folder : "";
    // Drops the cached values so that the next request reads from the new folder. References and
    // pointers obtained earlier must not be used after this.
    g_Values.reset();
}

const char* DorodDataBundleDir()
{
    return g_BundleFolder.c_str();
}

const DorodBundleValues& DorodBundleInfoValues()
{
    if (!g_Values)
    {
        DorodBundleValues values;
        // A failed read leaves the defaults in place, and they are cached too, so the file is not
        // tried again on each request.
        if (!g_BundleFolder.empty())
            DorodBundleValuesFromFile((g_BundleFolder + "/Info.plist").c_str(), values);
        g_Values = values;
    }
    return *g_Values;
}

core::string DorodBundleIdentifier()
{
    return core::string(DorodBundleInfoValues().identifier.c_str());
}

core::string DorodApplicationVersion()
{
    const DorodBundleValues& values = DorodBundleInfoValues();
    // With "2.1" and "2104" this gives "2.1"; with an empty short version it gives "2104", and
    // with neither an empty string.
    return core::string(!values.shortVersion.empty() ? values.shortVersion.c_str() : values.bundleVersion.c_str());
}

void ResetDorodBundleInfo()
{
    // With the folder empty, the next request yields defaults without opening a file.
    g_BundleFolder.clear();
    g_Values.reset();
}
