/*
 * Answers platform queries with constants and turns a language number into its two-letter code
 * through a table indexed by that number. No state is kept, so the calls may come in any order.
 */
#include "Runtime/Misc/PlatformInfo.h"

namespace
{
// By SystemLanguage value 0..39.
const char* const kLanguageCodes[40] = {"af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl",
                                        "en", "et", "fo", "fi", "fr", "de", "el", "he", "hu", "is",
                                        "id", "it", "ja", "ko", "lv", "lt", "no", "pl", "pt", "ro",
                                        "ru", "hr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi"};
} // namespace

int32_t GetRuntimePlatform()
{
    return 8;
}

core::string GetPlatformName()
{
    return core::string("iPhonePlayer");
}

int32_t GetOperatingSystemFamily()
{
    return 0;
}

bool SupportsAccelerometer()
{
    return true;
}

bool SupportsVibration()
{
    return true;
}

core::string SystemLanguageToISOCode(int32_t language)
{
    // Unsigned, so that negative values fall outside the table too.
    const uint32_t index = static_cast<uint32_t>(language);
    // The value -1 becomes 4294967295 and is refused here just as 40 is, while 39 passes and gives
    // "vi".
    if (index >= sizeof(kLanguageCodes) / sizeof(kLanguageCodes[0]))
        return core::string();
    return core::string(kLanguageCodes[index]);
}
