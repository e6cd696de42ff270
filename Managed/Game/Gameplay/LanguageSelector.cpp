/*
 * Holds the audio and language settings in two record types and picks a language key from the
 * device's system language. Both types reach LanguageKeyForSystemLanguage, SettingsEntry by way of
 * LanguageSelector's static method, so a change to the mapping affects both. Nothing here applies
 * a setting; the methods only store, log or derive values.
 */
#include "Managed/Game/Gameplay/LanguageSelector.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
// Returns one of the header's constants and never null, so the result can go straight into
// StringNew.
const char* LanguageKeyForSystemLanguage(int32_t systemLanguage)
{
    switch (systemLanguage)
    {
        case 6: // Chinese, undivided: the traditional script
        case 41:
            return kLanguageKeyTraditionalChinese;
        case 40:
            return kLanguageKeySimplifiedChinese;
        case 14:
            return kLanguageKeyFrench;
        case 15:
            return kLanguageKeyGerman;
        case 21:
            return kLanguageKeyItalian;
        case 22:
            return kLanguageKeyJapanese;
        case 23:
            return kLanguageKeyKorean;
        case 34:
            return kLanguageKeySpanish;
        default:
            return kLanguageKeyDefault;
    }
}

void LanguageSelector_o::AfterLoad() {}

void LanguageSelector_o::OnNew() {}

void LanguageSelector_o::CopyFrom(LanguageSelector_o*) {}

void LanguageSelector_o::LogValues()
{
    GameLog_o::Log(vo::Format("Settings volume1: {0}", volume1));
    GameLog_o::Log(vo::Format("Settings volume2: {0}", volume2));
    GameLog_o::Log(vo::Format("Settings muted: {0}", muted));
    GameLog_o::Log(vo::Format("Settings languageKey: {0}", languageKey));
}

void LanguageSelector_o::UseSystemLanguage()
{
    languageKey = GetSystemLanguageKey();
}

vo::Vo2ZozString* LanguageSelector_o::GetSystemLanguageKey()
{
    return vo::StringNew(LanguageKeyForSystemLanguage(DorodEngine::Application_o::get_systemLanguage()));
}

vo::Vo2ZozString* SettingsEntry_o::get_LanguageKey()
{
    return languageKey;
}

void SettingsEntry_o::set_LanguageKey(vo::Vo2ZozString* value)
{
    languageKey = value;
}

// The volumes are stored as given, without clamping, so the caller has to keep them within percent
// range.
void SettingsEntry_o::SetAudio(bool mute, int32_t first, int32_t second)
{
    muted = mute;
    volume1 = first;
    volume2 = second;
}

void SettingsEntry_o::UseSystemLanguage()
{
    languageKey = GetSystemLanguageKey();
}

vo::Vo2ZozString* SettingsEntry_o::GetSystemLanguageKey()
{
    return LanguageSelector_o::GetSystemLanguageKey();
}

void SettingsEntry_o::UpgradeLanguage(vo::Vo2ZozString* text)
{
    // Any non-empty text ends the upgrade, whatever it says, and even a retired key is then kept.
    if (text != nullptr && text->length > 0)
        return;
    // Compares the text, since the stored key and the newly made strings are separate objects. The
    // device decides the new key, not the old one: a stored "zh-CN" on a device reporting 41
    // becomes "zh-Hant".
    if (vo::StringTextEquals(languageKey, vo::StringNew(kLanguageKeyRetiredTaiwan)) ||
        vo::StringTextEquals(languageKey, vo::StringNew(kLanguageKeyRetiredChina)))
        languageKey = GetSystemLanguageKey();
}

void SettingsEntry_o::CaptureHudFlag()
{
    HudController_o* hud = HudController_o::get_Current();
    // Without a live HUD the flag becomes false instead of keeping its earlier value, and the
    // overlay is not queried.
    hudFlag = DorodEngine::Object_o::op_Implicit(hud) && hud->get_OverlayShown();
}

bool SettingsEntry_o::IsValid()
{
    return true;
}
} // namespace SpaceShooter
