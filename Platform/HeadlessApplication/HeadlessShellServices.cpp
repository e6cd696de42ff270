#include "Platform/HeadlessApplication/HeadlessShellServices.h"

#include "Runtime/Misc/PlatformInfo.h"
#include "Runtime/Utilities/Log.h"

#include <cctype>
#include <cstdlib>

namespace
{
constexpr int32_t kLanguageNotRead = -1;
constexpr int32_t kKnownLanguageCount = 40;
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
}

void HeadlessShellServices::Uninstall()
{
    if (&GetDorodShellServices() == this)
        SetDorodShellServices(nullptr);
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
    m_SystemLanguage = kSystemLanguageUnknown;
    const char* lang = std::getenv("LANG");
    if (lang != nullptr && std::isalpha(static_cast<unsigned char>(lang[0])) &&
        std::isalpha(static_cast<unsigned char>(lang[1])))
    {
        const char code[3] = {static_cast<char>(std::tolower(static_cast<unsigned char>(lang[0]))),
                              static_cast<char>(std::tolower(static_cast<unsigned char>(lang[1]))), '\0'};
        for (int32_t language = 0; language < kKnownLanguageCount; ++language)
        {
            if (SystemLanguageToISOCode(language) == code)
            {
                m_SystemLanguage = language;
                break;
            }
        }
    }
    return m_SystemLanguage;
}

bool HeadlessShellServices::GetSystemVersion(core::string& version)
{
    version = "11.0";
    return true;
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
