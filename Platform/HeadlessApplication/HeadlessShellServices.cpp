/*
 * Answers the shell's questions about the device, its language and its user defaults without a
 * real device behind them. Defaults are read from a text file into a map of typed entries, looked
 * up and changed there, and written back only when a string was set and a path is known. Each
 * entry remembers whether it came from an untyped line, which decides if its text may also be read
 * as a number or as a language list. Device answers come from the device profile, with fixed
 * fallbacks when there is none.
 */
#include "Platform/HeadlessApplication/HeadlessShellServices.h"

#include "Platform/HeadlessApplication/SmallFile.h"

#include "Classes/Dorod/DorodDeviceInfo.h"
#include "Classes/Dorod/DorodNoBackupFlag.h"
#include "Classes/Dorod/DorodSystemLanguage.h"
#include "Platform/HeadlessApplication/HeadlessDeviceProfile.h"

#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cctype>
#include <cmath>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace
{
constexpr int32_t kLanguageNotRead = -1;
constexpr uint64_t kMaxUserDefaultsSize = 1u << 20;

// Text that is all white space gives an empty string. The casts matter for bytes above 127, as in
// UTF-8 text: isspace is undefined for negative values.
std::string TrimSpaces(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

// The file keeps one "key=value" line a default. Any text can be a key or a
// value, as on the device, so what a line cannot hold raw is written as a
// backslash escape: a backslash doubled, \n, \r, \t, \v and \f for the
// control characters that would end or trim a line, \s for a space at
// either end, \e for "=" in a key, \# for a key's leading "#" and \@ for
// its leading "@" (which starts a typed line), \c for "," in an array's
// entry; the empty key and an empty array entry are \0. Reading, a backslash
// before any other character stays as it is written, so a hand-written line
// with a lone backslash reads as typed.
enum EscapeRole
{
    kEscapeValue,
    kEscapeKey,
    kEscapeEntry,
};

// The role decides which characters count as special. An "=" may stay raw in a value because the
// reader splits a line at its first "=", and a "#" matters only where it would start the line.
// Spaces inside the text stay as they are: three spaces become "\s \s".
std::string EscapeUserDefaultText(const std::string& text, EscapeRole role)
{
    const bool isKey = role == kEscapeKey;
    // Without this mark an empty key would look like a malformed line, and an array with one empty
    // entry would read back as an empty array.
    if (role != kEscapeValue && text.empty())
        return "\\0";
    std::string escaped;
    escaped.reserve(text.size() + 2);
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        switch (c)
        {
            case '\\': escaped += "\\\\"; break;
            case '\n': escaped += "\\n"; break;
            case '\r': escaped += "\\r"; break;
            case '\t': escaped += "\\t"; break;
            case '\v': escaped += "\\v"; break;
            case '\f': escaped += "\\f"; break;
            case ' ': escaped += (i == 0 || i + 1 == text.size()) ? "\\s" : " "; break;
            case '=': escaped += isKey ? "\\e" : "="; break;
            case '#': escaped += (isKey && i == 0) ? "\\#" : "#"; break;
            case '@': escaped += (isKey && i == 0) ? "\\@" : "@"; break;
            case ',': escaped += role == kEscapeEntry ? "\\c" : ","; break;
            default: escaped.push_back(c); break;
        }
    }
    return escaped;
}

std::string UnescapeUserDefaultText(const std::string& text, EscapeRole role)
{
    const bool isKey = role == kEscapeKey;
    if (role != kEscapeValue && text == "\\0")
        return std::string();
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A backslash at the very end has nothing to escape and is kept.
        if (text[i] != '\\' || i + 1 == text.size())
        {
            plain.push_back(text[i]);
            continue;
        }
        char c = 0;
        switch (text[i + 1])
        {
            case '\\': c = '\\'; break;
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            case 'v': c = '\v'; break;
            case 'f': c = '\f'; break;
            case 's': c = ' '; break;
            case 'e': c = '='; break;
            case '#': c = '#'; break;
            case '@': c = isKey ? '@' : 0; break;
            case 'c': c = role == kEscapeEntry ? ',' : 0; break;
            default: break;
        }
        // Only the backslash is consumed here; the character after it goes through the loop as
        // ordinary text, so "\q" stays "\q".
        if (c == 0)
        {
            plain.push_back('\\');
            continue;
        }
        plain.push_back(c);
        ++i;
    }
    return plain;
}

// A POSIX locale name ("fr_FR.UTF-8", "de_DE@euro") as a language code
// ("fr-FR", "de-DE"): the language in lower case, '_' as '-', without the
// encoding and modifier. Empty for null.
std::string LanguageCodeFromLocale(const char* locale)
{
    std::string code;
    if (locale == nullptr)
        return code;
    bool inLanguage = true;
    // Copying stops at the encoding or modifier, and at 64 characters. Only the part before the
    // first '_' is lowered, so "FR_CA.UTF-8" gives "fr-CA".
    for (const char* c = locale; *c != '\0' && *c != '.' && *c != '@' && code.size() < 64; ++c)
    {
        if (*c == '_')
        {
            inLanguage = false;
            code.push_back('-');
        }
        else
        {
            code.push_back(inLanguage ? static_cast<char>(std::tolower(static_cast<unsigned char>(*c))) : *c);
        }
    }
    return code;
}
} // namespace

HeadlessShellServices::HeadlessShellServices()
    : m_SystemLanguage(kLanguageNotRead)
{
}

void HeadlessShellServices::Install()
{
    SetDorodShellServices(this);
    // The local file system's no-backup flag becomes the device's attribute.
    SetLocalFileFlagsHook(&DorodApplyNoBackupFlag);
}

void HeadlessShellServices::Uninstall()
{
    // If other services were installed since, they and their hook are left in place.
    if (&GetDorodShellServices() == this)
    {
        SetDorodShellServices(nullptr);
        SetLocalFileFlagsHook(nullptr);
    }
}

void HeadlessShellServices::OpenURL(const char* url)
{
    m_OpenedURLs.push_back(core::string(url));
    ConsolePrintf("Open URL: %s\n", url);
}

// Worked out once and then kept. LoadUserDefaults does not clear the kept value, so defaults that
// choose the language must be loaded before the first call.
int32_t HeadlessShellServices::GetSystemLanguage()
{
    if (m_SystemLanguage != kLanguageNotRead)
        return m_SystemLanguage;
    const std::string code = GetPreferredLanguage();
    m_SystemLanguage = DorodSystemLanguageFromCode(code.c_str());
    return m_SystemLanguage;
}

bool HeadlessShellServices::LoadUserDefaults(const char* path)
{
    // The old entries and path go first. After a failed load the path stays empty, so
    // SynchronizeUserDefaults has nowhere to write until a path is set again.
    m_UserDefaults.clear();
    m_UserDefaultsPath.clear();
    m_UserDefaultsChanged = false;
    std::string text;
    if (ReadSmallFile(path, kMaxUserDefaultsSize, text) != kSmallFileRead)
    {
        core::string message = Format("User defaults '%s' could not be read (a file of at most 1 MiB).",
                                      path != nullptr ? path : "");
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        return false;
    }

    size_t lineStart = 0;
    // The bound is inclusive so that a last line without a newline is still read; its end is the
    // text's size, which moves lineStart past the bound and ends the loop.
    for (int lineNumber = 1; lineStart <= text.size(); ++lineNumber)
    {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        std::string line = TrimSpaces(text.substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        if (line.empty() || line[0] == '#')
            continue;
        // Only logs; each caller follows it with continue, which leaves the switch as well and
        // goes on to the next line. One bad line does not fail the load.
        auto skip = [&](const char* why) {
            core::string message = Format("User defaults '%s' line %d %s and is skipped.", path, lineNumber, why);
            LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        };
        UserDefault entry;
        entry.plainLine = line[0] != '@';
        if (!entry.plainLine)
        {
            // "@kind key=value": the kind ends at the first space.
            const size_t space = line.find_first_of(" \t");
            // For "@integer lives=3" the space is at 8, so the 7 characters from position 1 give
            // "integer".
            const std::string kind = line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
            static const struct
            {
                const char* name;
                UserDefault::Kind kind;
            } kKinds[] = {{"string", UserDefault::kString},   {"integer", UserDefault::kInteger},
                          {"boolean", UserDefault::kBoolean}, {"double", UserDefault::kDouble},
                          {"array", UserDefault::kArray}};
            bool known = false;
            for (const auto& k : kKinds)
            {
                if (kind == k.name)
                {
                    entry.kind = k.kind;
                    known = true;
                }
            }
            if (!known || space == std::string::npos)
            {
                skip("has no known kind (string, integer, boolean, double or array)");
                continue;
            }
            line = TrimSpaces(line.substr(space));
        }
        const size_t equals = line.find('=');
        // The key is still escaped here, so an empty key written as "\0" passes the test below
        // while a bare "=5" is refused.
        const std::string key = equals == std::string::npos ? std::string() : TrimSpaces(line.substr(0, equals));
        if (key.empty())
        {
            skip("is not \"key=value\"");
            continue;
        }
        // Trimming comes before unescaping, so an escaped space at either end of the text
        // survives.
        const std::string value = TrimSpaces(line.substr(equals + 1));
        const char* begin = value.c_str();
        char* end = nullptr;
        errno = 0;
        switch (entry.kind)
        {
            case UserDefault::kString: entry.text = UnescapeUserDefaultText(value, kEscapeValue); break;
            case UserDefault::kInteger:
                entry.integer = std::strtoll(begin, &end, 10);
                // The test for an empty value is needed because strtoll stops at once on it, with
                // no error and with end at the terminator, which would pass as 0. The test on end
                // refuses text such as "12x".
                if (value.empty() || errno != 0 || *end != '\0')
                {
                    skip("holds no whole number within 64 bits");
                    continue;
                }
                break;
            case UserDefault::kBoolean:
                if (value != "true" && value != "false" && value != "1" && value != "0")
                {
                    skip("holds no boolean (true, false, 1 or 0)");
                    continue;
                }
                entry.integer = value == "true" || value == "1" ? 1 : 0;
                break;
            case UserDefault::kDouble:
                entry.real = std::strtod(begin, &end);
                // strtod also accepts "inf" and "nan", which the isfinite test turns away.
                if (value.empty() || errno != 0 || *end != '\0' || !std::isfinite(entry.real))
                {
                    skip("holds no finite number");
                    continue;
                }
                break;
            case UserDefault::kArray:
                // Entries between the commas, each trimmed; an empty value is
                // the empty array.
                for (size_t start = 0; !value.empty() && start <= value.size();)
                {
                    size_t comma = value.find(',', start);
                    if (comma == std::string::npos)
                        comma = value.size();
                    entry.entries.push_back(
                        UnescapeUserDefaultText(TrimSpaces(value.substr(start, comma - start)), kEscapeEntry));
                    start = comma + 1;
                }
                break;
        }
        // When a key appears twice, the later line wins.
        m_UserDefaults[UnescapeUserDefaultText(key, kEscapeKey)] = std::move(entry);
    }
    m_UserDefaultsPath = path;
    return true;
}

bool HeadlessShellServices::GetUserDefaultString(const char* key, core::string& value)
{
    if (key == nullptr)
        return false;
    const auto found = m_UserDefaults.find(key);
    // A default of another kind gives no answer here; its value is not turned into text, and the
    // caller's string is left unchanged.
    if (found == m_UserDefaults.end() || found->second.kind != UserDefault::kString)
        return false;
    value = found->second.text.c_str();
    return true;
}

bool HeadlessShellServices::SetUserDefaultString(const char* key, const char* value)
{
    if (key == nullptr || value == nullptr)
        return false;
    // Any key and value can be kept: the file escapes what a line cannot
    // hold raw.
    const std::string keyText(key), valueText(value);
    auto found = m_UserDefaults.find(keyText);
    // Setting the same text again saves a rewrite only if the entry did not come from a plain
    // line. Over a plain line the entry is replaced even when the text is equal, since that origin
    // affects how GetUserDefaultInt reads it.
    if (found != m_UserDefaults.end() && found->second.kind == UserDefault::kString && !found->second.plainLine &&
        found->second.text == valueText)
        return true;
    UserDefault entry;
    entry.text = valueText;
    m_UserDefaults[keyText] = std::move(entry);
    m_UserDefaultsChanged = true;
    return true;
}

// Only says where to write: nothing is read, and the entries and the changed mark stay as they
// are. A null path counts as empty, which turns writing off.
void HeadlessShellServices::SetUserDefaultsFile(const char* path, const char* folder)
{
    m_UserDefaultsPath = path != nullptr ? path : "";
    m_UserDefaultsFolder = folder != nullptr ? folder : "";
}

namespace
{
// The whole number a text spells (decimal, no spaces); false when it spells
// none or one beyond 64 bits.
bool ParseWholeNumber(const std::string& text, int64_t& number)
{
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    errno = 0;
    char* end = nullptr;
    number = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end != text.c_str() && *end == '\0';
}
} // namespace

bool HeadlessShellServices::SynchronizeUserDefaults()
{
    // Nothing to write, or nowhere to write it, counts as success.
    if (!m_UserDefaultsChanged || m_UserDefaultsPath.empty())
        return true;
    // The folder and its missing parents.
    for (size_t end = 1; !m_UserDefaultsFolder.empty() && end <= m_UserDefaultsFolder.size(); ++end)
    {
        if (end == m_UserDefaultsFolder.size() || m_UserDefaultsFolder[end] == '/')
            mkdir(m_UserDefaultsFolder.substr(0, end).c_str(), 0777);
    }
    // The text is built from the entries alone, so comments and lines skipped while loading are
    // not carried over.
    std::string text;
    for (const auto& [key, entry] : m_UserDefaults)
    {
        const std::string line = EscapeUserDefaultText(key, kEscapeKey) + "=";
        int64_t number = 0;
        switch (entry.kind)
        {
            case UserDefault::kString:
                // A plain line keeps its text; a text set since that would
                // read as a number on a plain line says its kind.
                if (!entry.plainLine && ParseWholeNumber(entry.text, number))
                    text += "@string ";
                text += line + EscapeUserDefaultText(entry.text, kEscapeValue);
                break;
            case UserDefault::kInteger: text += "@integer " + line + std::to_string(entry.integer); break;
            case UserDefault::kBoolean: text += "@boolean " + line + (entry.integer != 0 ? "true" : "false"); break;
            case UserDefault::kDouble:
            {
                char buffer[32];
                // 17 significant digits are enough for a double to read back as exactly the same
                // value.
                std::snprintf(buffer, sizeof(buffer), "%.17g", entry.real);
                text += "@double " + line + buffer;
                break;
            }
            case UserDefault::kArray:
            {
                text += "@array " + line;
                for (size_t i = 0; i < entry.entries.size(); ++i)
                {
                    text += (i > 0 ? "," : "") + EscapeUserDefaultText(entry.entries[i], kEscapeEntry);
                }
                break;
            }
        }
        text += "\n";
    }
    // The new text goes to a neighbouring file that then replaces the old one by rename, so a
    // write that fails halfway leaves the earlier defaults intact.
    const std::string temporary = m_UserDefaultsPath + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file != nullptr)
        written = std::fclose(file) == 0 && written;
    if (written)
        written = std::rename(temporary.c_str(), m_UserDefaultsPath.c_str()) == 0;
    if (!written)
    {
        // The changed mark stays set on this path, so the next call tries again.
        std::remove(temporary.c_str());
        const core::string message =
            Format("User defaults '%s' could not be written: %s.", m_UserDefaultsPath.c_str(), std::strerror(errno));
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        return false;
    }
    m_UserDefaultsChanged = false;
    return true;
}

bool HeadlessShellServices::GetUserDefaultInt(const char* key, int32_t& value)
{
    if (key == nullptr)
        return false;
    const auto found = m_UserDefaults.find(key);
    if (found == m_UserDefaults.end())
        return false;
    const UserDefault& entry = found->second;
    // Right for integers and also for booleans, which are kept in the same field as 0 or 1; for
    // strings it is replaced by the parsed number.
    int64_t number = entry.integer;
    switch (entry.kind)
    {
        case UserDefault::kInteger:
        case UserDefault::kBoolean: break;
        case UserDefault::kString:
            // Text counts as a number only on a plain line, where the file had no way to tell the
            // two apart; an "@string" entry does not.
            if (!entry.plainLine || !ParseWholeNumber(entry.text, number))
                return false;
            break;
        default: return false;
    }
    // A number beyond 32 bits would come back cut: it is no answer.
    if (number < INT32_MIN || number > INT32_MAX)
        return false;
    value = static_cast<int32_t>(number);
    return true;
}

// The first language in the defaults wins over the environment. An array gives its first entry,
// and a plain line the text before its first comma, so "en-US, fr" gives "en-US". An empty array,
// a typed string or any other kind falls through to LANG.
std::string HeadlessShellServices::GetPreferredLanguage() const
{
    const auto found = m_UserDefaults.find("AppleLanguages");
    if (found != m_UserDefaults.end())
    {
        const UserDefault& entry = found->second;
        if (entry.kind == UserDefault::kArray && !entry.entries.empty())
            return entry.entries[0];
        if (entry.kind == UserDefault::kString && entry.plainLine)
            return TrimSpaces(entry.text.substr(0, entry.text.find(',')));
    }
    return LanguageCodeFromLocale(std::getenv("LANG"));
}

namespace
{
// The pointer to member lets the text getters share one rule: a missing profile or an empty field
// gives false and leaves the caller's text unchanged.
bool ProfileText(const HeadlessDeviceProfile* profile, std::string HeadlessDeviceProfile::*member, core::string& text)
{
    if (profile == nullptr || (profile->*member).empty())
        return false;
    text = (profile->*member).c_str();
    return true;
}
} // namespace

bool HeadlessShellServices::GetDeviceName(core::string& name)
{
    return ProfileText(m_DeviceProfile, &HeadlessDeviceProfile::name, name);
}

bool HeadlessShellServices::GetSystemName(core::string& name)
{
    return ProfileText(m_DeviceProfile, &HeadlessDeviceProfile::systemName, name);
}

bool HeadlessShellServices::GetVendorIdentifier(core::string& identifier)
{
    return ProfileText(m_DeviceProfile, &HeadlessDeviceProfile::vendorIdentifier, identifier);
}

bool HeadlessShellServices::GetAdvertisingIdentifier(core::string& identifier, bool& trackingEnabled)
{
    // Tracking counts as enabled exactly when the profile names an advertising identifier; there
    // is no separate setting for it here.
    trackingEnabled = ProfileText(m_DeviceProfile, &HeadlessDeviceProfile::advertisingIdentifier, identifier);
    return trackingEnabled;
}

int64_t HeadlessShellServices::GetPhysicalMemoryMB()
{
    // Without a profile the numeric answers are 0.
    return m_DeviceProfile != nullptr ? m_DeviceProfile->memoryMB : 0;
}

int32_t HeadlessShellServices::GetProcessorCount()
{
    return m_DeviceProfile != nullptr ? m_DeviceProfile->GetProcessorCount() : 0;
}

bool HeadlessShellServices::IsWideGamutScreen()
{
    return m_DeviceProfile != nullptr && m_DeviceProfile->p3;
}

core::string HeadlessShellServices::GetDeviceModel()
{
    return core::string(m_DeviceProfile != nullptr ? m_DeviceProfile->model.c_str() : "Headless");
}

bool HeadlessShellServices::GetSystemVersion(core::string& version)
{
    // Has an answer with or without a profile, so it returns true either way, unlike the getters
    // built on ProfileText.
    version = m_DeviceProfile != nullptr ? m_DeviceProfile->systemVersion.c_str() : "11.0";
    return true;
}

int32_t HeadlessShellServices::GetDeviceGeneration()
{
    // Derived from the model name, so the generation follows whatever GetDeviceModel reports from
    // the profile; the "Headless" fallback name is not looked up, and 0 is returned instead.
    return m_DeviceProfile != nullptr ? DorodDeviceGenerationFromModel(m_DeviceProfile->model.c_str()) : 0;
}

