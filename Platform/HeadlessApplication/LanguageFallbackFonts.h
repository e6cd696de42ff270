// The shell's language fallback font families: the system families a dynamic
// font tries after its own names, with the Korean or Chinese families first
// when the first preferred language asks for them. The fonts find the list
// through the function this installs. Main thread.
#pragma once

#include <string>
#include <vector>

// The family names for a preferred language (its first entry of
// "AppleLanguages", e.g. "ko-KR"), in the order the fonts try them.
std::vector<std::string> MakeLanguageFallbackFontNames(const std::string& preferredLanguage);

// The null-terminated list, built once from the language installed below.
const char* const* DorodGetLanguageFallbackFonts();

// Installs the list for preferredLanguage as the fonts' fallback families,
// and removes it again.
void InstallLanguageFallbackFonts(const std::string& preferredLanguage);
void UninstallLanguageFallbackFonts();
