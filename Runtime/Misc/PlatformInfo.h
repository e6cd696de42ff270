// The constant answers that describe the platform the player runs on, and the
// two-letter code of the device language. The headless Linux player stands in
// for the device and answers as the device does.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstdint>

// The device language as the shell reports it: 0 to 39 the languages of
// SystemLanguageToISOCode, 40 Chinese in simplified script, 41 Chinese in
// traditional script, 42 no match.
enum SystemLanguage : int32_t
{
    kSystemLanguageAfrikaans = 0,
    kSystemLanguageEnglish = 10,
    kSystemLanguageCroatian = 31,
    kSystemLanguageVietnamese = 39,
    kSystemLanguageChineseSimplified = 40,
    kSystemLanguageChineseTraditional = 41,
    kSystemLanguageUnknown = 42,
};

// The runtime platform value: always 8 ("DorodEngine.Application::get_platform").
int32_t GetRuntimePlatform();
// "iPhonePlayer", in a new string.
core::string GetPlatformName();
// Always 0 ("DorodEngine.SystemInfo::get_operatingSystemFamily").
int32_t GetOperatingSystemFamily();
// The two device capabilities this player always has; the analytics client
// reports them as bits 1 and 2 of its sensor flags.
bool SupportsAccelerometer();
bool SupportsVibration();

// The ISO 639-1 code of language, or "" for every value outside 0..39
// (negative values included; both Chinese variants give ""). Pure.
core::string SystemLanguageToISOCode(int32_t language);
