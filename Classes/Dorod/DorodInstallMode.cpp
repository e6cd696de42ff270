/*
 * Finds the install mode by reading the provisioning profile and turning its property list into
 * one of four values. DorodInstallMode builds the profile's path and keeps the first answer for
 * the process; the file reader collects the bytes up to a limit and hands them to the text reader,
 * which cuts out the XML list and asks libplist for the deciding entries. Whatever is missing, too
 * large or unreadable on the way ends in the store mode, so callers get a valid mode and no error.
 */
#include "Classes/Dorod/DorodInstallMode.h"

#include "Runtime/Utilities/Log.h"

#include <plist/plist.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace
{
// 1,048,576 bytes; a profile of exactly this size is still accepted. The limit also keeps the
// list's size within the 32 bits that plist_from_xml takes.
constexpr size_t kMaxProfileSize = 1u << 20;
// Deeper property lists than any profile holds are refused before parsing.
constexpr int kMaxProfileNesting = 64;

// A missing entry (null) and one of another type both count as false, so the string "true" does
// not switch anything on and lookups can be passed in unchecked.
bool IsTrue(plist_t node)
{
    if (node == nullptr || plist_get_node_type(node) != PLIST_BOOLEAN)
        return false;
    uint8_t value = 0;
    plist_get_bool_val(node, &value);
    return value != 0;
}

// Near the end of the text compare sees fewer characters and reports a difference. The position
// must not lie past the end, or compare throws; callers pass the result of a find.
bool StartsWith(const std::string& text, size_t at, const char* prefix)
{
    return text.compare(at, std::strlen(prefix), prefix) == 0;
}

// The deepest nesting of dictionaries and arrays the text opens.
int Nesting(const std::string& text)
{
    int depth = 0, deepest = 0;
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1))
    {
        // Must be tested before the opening tags, whose shorter prefixes match the self-closed
        // forms too; those would then raise the depth without ever lowering it.
        if (StartsWith(text, at, "<dict/>") || StartsWith(text, at, "<array/>"))
            continue;
        if (StartsWith(text, at, "<dict") || StartsWith(text, at, "<array"))
        {
            if (++depth > deepest)
                deepest = depth;
        }
        else if ((StartsWith(text, at, "</dict") || StartsWith(text, at, "</array")) && depth > 0)
        {
            // A stray closing tag at depth 0 is ignored, so it cannot offset a later opening one.
            --depth;
        }
    }
    return deepest;
}

void LogProfileError(const char* path, const char* what)
{
    char message[1024];
    // A long path is cut to the buffer, which then loses the end of the sentence but stays
    // terminated.
    std::snprintf(message, sizeof(message), "Provisioning profile '%s' %s; the install mode is the store's.", path,
                  what);
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

// The mode is written only inside call_once, which also makes it visible to every later caller
// without a lock.
std::once_flag s_InstallModeOnce;
int s_InstallMode = 0;
} // namespace

int DorodInstallModeFromProfileText(const char* text, size_t size)
{
    if (text == nullptr || size == 0 || size > kMaxProfileSize)
        return kDorodInstallStore;
    // Latin-1 maps each byte to one character, so the bytes are the text.
    const std::string whole(text, size);
    const size_t begin = whole.find("<plist");
    if (begin == std::string::npos)
        return kDorodInstallStore;
    const size_t end = whole.find("</plist>", begin);
    // The closing tag is left out of the cut and added again below, so a list that lacks it is
    // parsed in the same way as a complete one.
    std::string list = whole.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    list += "</plist>";
    if (Nesting(list) > kMaxProfileNesting)
        return kDorodInstallStore;

    plist_t root = nullptr;
    plist_from_xml(list.data(), static_cast<uint32_t>(list.size()), &root);
    if (root == nullptr)
        return kDorodInstallStore;
    int mode = kDorodInstallStore;
    if (plist_get_node_type(root) == PLIST_DICT)
    {
        // Nodes looked up here belong to root: they are not freed one by one and must not be used
        // after plist_free.
        plist_t devices = plist_dict_get_item(root, "ProvisionedDevices");
        // Asked first, so a profile that provisions all devices is an enterprise one even if it
        // lists devices as well.
        if (IsTrue(plist_dict_get_item(root, "ProvisionsAllDevices")))
        {
            mode = kDorodInstallEnterprise;
        }
        else if (devices != nullptr && plist_get_node_type(devices) == PLIST_ARRAY && plist_array_get_size(devices) > 0)
        {
            plist_t entitlements = plist_dict_get_item(root, "Entitlements");
            const bool debuggable = entitlements != nullptr && plist_get_node_type(entitlements) == PLIST_DICT &&
                                    IsTrue(plist_dict_get_item(entitlements, "get-task-allow"));
            mode = debuggable ? kDorodInstallDevelopment : kDorodInstallAdHoc;
        }
    }
    plist_free(root);
    return mode;
}

int DorodInstallModeFromProfileFile(const char* path)
{
    if (path == nullptr)
        return kDorodInstallStore;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
    {
        // errno has to be read before any other call can change it. A missing profile is the
        // ordinary store case and stays quiet.
        if (errno != ENOENT)
            LogProfileError(path, "cannot be read");
        return kDorodInstallStore;
    }
    std::string bytes;
    char buffer[16384];
    size_t read = 0;
    bool tooLarge = false;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    {
        // Checked before appending, so bytes never grows past the limit even when the file does.
        if (bytes.size() + read > kMaxProfileSize)
        {
            tooLarge = true;
            break;
        }
        bytes.append(buffer, read);
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must
    // be asked before the file is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge)
    {
        LogProfileError(path, "is over 1 MiB");
        return kDorodInstallStore;
    }
    if (failed)
    {
        LogProfileError(path, "cannot be read");
        return kDorodInstallStore;
    }
    return DorodInstallModeFromProfileText(bytes.data(), bytes.size());
}

int DorodInstallMode(const char* applicationFolder)
{
    // Later callers get the stored mode whatever folder they pass. A null folder stands for the
    // current directory.
    std::call_once(s_InstallModeOnce, [applicationFolder] {
        const std::string path = std::string(applicationFolder != nullptr ? applicationFolder : ".") +
                                 "/embedded.mobileprovision";
        s_InstallMode = DorodInstallModeFromProfileFile(path.c_str());
    });
    return s_InstallMode;
}

const char* DorodInstallerNameForMode(int installMode)
{
    return installMode == kDorodInstallStore ? "Apple Store" : "";
}
