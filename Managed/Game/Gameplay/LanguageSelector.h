// SpaceShooter.LanguageSelector: the save root's settings record: the two
// volumes (percent), the mute flag and the language key ("en" until the
// player or the device picks another; the UI root's table has one per key).
// A new save data object's step and the merge step do nothing (after a merge
// the base record's settings win); the save store applies the values after a
// load (GameDataService).
// SpaceShooter.SettingsEntry: the same values as a JSON data entry (read and
// written by the JSON utility), with the HUD flag, and the upgrade of a
// retired language key.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
// The language keys the game stores.
inline constexpr const char* kLanguageKeyDefault = "en";
inline constexpr const char* kLanguageKeyTraditionalChinese = "zh-Hant";
inline constexpr const char* kLanguageKeySimplifiedChinese = "zh-Hans";
inline constexpr const char* kLanguageKeyFrench = "fr";
inline constexpr const char* kLanguageKeyGerman = "de";
inline constexpr const char* kLanguageKeyItalian = "it";
inline constexpr const char* kLanguageKeyJapanese = "ja";
inline constexpr const char* kLanguageKeyKorean = "ko";
inline constexpr const char* kLanguageKeySpanish = "es";
// Keys older builds stored for the two Chinese scripts.
inline constexpr const char* kLanguageKeyRetiredTaiwan = "zh-TW";
inline constexpr const char* kLanguageKeyRetiredChina = "zh-CN";

// The key of an engine system-language value: the table of the settings
// (6 and 41 Traditional Chinese, 40 Simplified, 14 French, 15 German,
// 21 Italian, 22 Japanese, 23 Korean, 34 Spanish, anything else the default).
const char* LanguageKeyForSystemLanguage(int32_t systemLanguage);

VO_MANAGED_CLASS(LanguageSelector, vo::Object_o, kGameAssembly, "SpaceShooter",
                 vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, int32_t, volume1, 100),
    FIELD(Public, int32_t, volume2, 100),
    FIELD(Public, bool, muted),
    FIELD(Public, vo::Vo2ZozString*, languageKey, VO_LITERAL("en")),
    METHOD(Public, void, AfterLoad, ()),
    METHOD(Public, void, OnNew, ()),
    METHOD(Public, void, CopyFrom, (LanguageSelector_o* other)),
    // Four log lines: the volumes, the mute flag and the language key.
    METHOD(Public, void, LogValues, ()),
    METHOD(Public, void, UseSystemLanguage, ()),
    STATIC_METHOD(Public, vo::Vo2ZozString*, GetSystemLanguageKey, ()));

VO_MANAGED_CLASS(SettingsEntry, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, int32_t, volume1, 100),
    FIELD(Public, int32_t, volume2, 100),
    FIELD(Public, bool, muted),
    FIELD(Public, bool, hudFlag),
    FIELD(Public, vo::Vo2ZozString*, languageKey, VO_LITERAL("en")),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_LanguageKey, ()),
    METHOD(Public | SpecialName, void, set_LanguageKey, (vo::Vo2ZozString * value)),
    METHOD(Public, void, SetAudio, (bool mute, int32_t first, int32_t second)),
    METHOD(Public, void, UseSystemLanguage, ()),
    STATIC_METHOD(Public, vo::Vo2ZozString*, GetSystemLanguageKey, ()),
    // Only for a none or empty text, a retired key becomes the device's.
    METHOD(Public, void, UpgradeLanguage, (vo::Vo2ZozString * text)),
    METHOD(Public, void, CaptureHudFlag, ()),
    // Always true.
    METHOD(Public, bool, IsValid, ()));
} // namespace SpaceShooter
