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
// either end, \e for "=" in a key and \# for a key's leading "#"; the empty
// key is \0. Reading, a backslash before any other character stays as it is
// written, so a hand-written line with a lone backslash reads as typed.
std::string EscapeUserDefaultText(const std::string& text, bool isKey)
{
    if (isKey && text.empty())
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
            default: escaped.push_back(c); break;
        }
    }
    return escaped;
}

std::string UnescapeUserDefaultText(const std::string& text, bool isKey)
{
    if (isKey && text == "\\0")
        return std::string();
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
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
            default: break;
        }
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
    , m_Recording(false)
    , m_PreviewAvailable(false)
    , m_KeyboardShown(false)
    , m_KeyboardActive(false)
    , m_KeyboardDone(false)
    , m_KeyboardCanceled(false)
    , m_KeyboardInputHidden(false)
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

int32_t HeadlessShellServices::GetSystemLanguage()
{
    if (m_SystemLanguage != kLanguageNotRead)
        return m_SystemLanguage;
    std::string code = GetPreferredLanguage();
    if (code.empty())
        code = LanguageCodeFromLocale(std::getenv("LANG"));
    m_SystemLanguage = DorodSystemLanguageFromCode(code.c_str());
    return m_SystemLanguage;
}

bool HeadlessShellServices::LoadUserDefaults(const char* path)
{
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
    for (int lineNumber = 1; lineStart <= text.size(); ++lineNumber)
    {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        const std::string line = TrimSpaces(text.substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        if (line.empty() || line[0] == '#')
            continue;
        const size_t equals = line.find('=');
        const std::string key = equals == std::string::npos ? std::string() : TrimSpaces(line.substr(0, equals));
        if (key.empty())
        {
            core::string message =
                Format("User defaults '%s' line %d is not \"key=value\" and is skipped.", path, lineNumber);
            LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
            continue;
        }
        m_UserDefaults[UnescapeUserDefaultText(key, true)] =
            UnescapeUserDefaultText(TrimSpaces(line.substr(equals + 1)), false);
    }
    m_UserDefaultsPath = path;
    return true;
}

bool HeadlessShellServices::GetUserDefaultString(const char* key, core::string& value)
{
    if (key == nullptr)
        return false;
    const auto found = m_UserDefaults.find(key);
    if (found == m_UserDefaults.end())
        return false;
    value = found->second.c_str();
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
    if (found != m_UserDefaults.end() && found->second == valueText)
        return true;
    m_UserDefaults[keyText] = valueText;
    m_UserDefaultsChanged = true;
    return true;
}

void HeadlessShellServices::SetUserDefaultsFile(const char* path, const char* folder)
{
    m_UserDefaultsPath = path != nullptr ? path : "";
    m_UserDefaultsFolder = folder != nullptr ? folder : "";
}

bool HeadlessShellServices::SynchronizeUserDefaults()
{
    if (!m_UserDefaultsChanged || m_UserDefaultsPath.empty())
        return true;
    // The folder and its missing parents.
    for (size_t end = 1; !m_UserDefaultsFolder.empty() && end <= m_UserDefaultsFolder.size(); ++end)
    {
        if (end == m_UserDefaultsFolder.size() || m_UserDefaultsFolder[end] == '/')
            mkdir(m_UserDefaultsFolder.substr(0, end).c_str(), 0777);
    }
    std::string text;
    for (const auto& entry : m_UserDefaults)
        text += EscapeUserDefaultText(entry.first, true) + "=" + EscapeUserDefaultText(entry.second, false) + "\n";
    const std::string temporary = m_UserDefaultsPath + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file != nullptr)
        written = std::fclose(file) == 0 && written;
    if (written)
        written = std::rename(temporary.c_str(), m_UserDefaultsPath.c_str()) == 0;
    if (!written)
    {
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
    if (found == m_UserDefaults.end() || found->second.empty())
        return false;
    const char* text = found->second.c_str();
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || number < INT32_MIN || number > INT32_MAX ||
        std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    value = static_cast<int32_t>(number);
    return true;
}

std::string HeadlessShellServices::GetPreferredLanguage() const
{
    const auto found = m_UserDefaults.find("AppleLanguages");
    if (found == m_UserDefaults.end())
        return std::string();
    return TrimSpaces(found->second.substr(0, found->second.find(',')));
}

core::string HeadlessShellServices::GetDeviceModel()
{
    return core::string(m_DeviceProfile != nullptr ? m_DeviceProfile->model.c_str() : "Headless");
}

bool HeadlessShellServices::GetSystemVersion(core::string& version)
{
    version = m_DeviceProfile != nullptr ? m_DeviceProfile->systemVersion.c_str() : "11.0";
    return true;
}

int32_t HeadlessShellServices::GetDeviceGeneration()
{
    return m_DeviceProfile != nullptr ? DorodDeviceGenerationFromModel(m_DeviceProfile->model.c_str()) : 0;
}

void HeadlessShellServices::GetJoystickNames(dynamic_array<core::string>& names)
{
    for (const core::string& name : m_JoystickNames)
        names.push_back(name);
}

bool HeadlessShellServices::ReplayKitStartRecording(bool microphone, bool camera)
{
    (void)microphone;
    (void)camera;
    if (m_Recording)
        return false;
    m_Recording = true;
    m_PreviewAvailable = false;
    return true;
}

bool HeadlessShellServices::ReplayKitStopRecording()
{
    if (!m_Recording)
        return false;
    m_Recording = false;
    m_PreviewAvailable = true;
    return true;
}

bool HeadlessShellServices::ReplayKitDiscardPreview()
{
    if (!m_PreviewAvailable)
        return false;
    m_PreviewAvailable = false;
    return true;
}

void HeadlessShellServices::KeyboardShowWithParams(const DorodKeyboardShowParams& params)
{
    m_KeyboardParams = params;
    m_KeyboardText = params.text;
    m_KeyboardShown = true;
    m_KeyboardActive = true;
    m_KeyboardDone = false;
    m_KeyboardCanceled = false;
}

void HeadlessShellServices::KeyboardShow()
{
    if (!m_KeyboardShown)
        return;
    m_KeyboardActive = true;
    m_KeyboardDone = false;
    m_KeyboardCanceled = false;
}

void HeadlessShellServices::KeyboardGetSelection(int32_t& start, int32_t& length)
{
    start = m_KeyboardShown ? static_cast<int32_t>(m_KeyboardText.size()) : 0;
    length = 0;
}

void HeadlessShellServices::KeyboardType(const char* text)
{
    if (m_KeyboardActive && text != nullptr)
        m_KeyboardText.append(text);
}

void HeadlessShellServices::KeyboardSubmit()
{
    if (!m_KeyboardActive)
        return;
    m_KeyboardActive = false;
    m_KeyboardDone = true;
}

void HeadlessShellServices::KeyboardCancel()
{
    if (!m_KeyboardActive)
        return;
    m_KeyboardActive = false;
    m_KeyboardDone = true;
    m_KeyboardCanceled = true;
}
