// Fuzzes the headless user-defaults reader: the input is the defaults file,
// written to a temporary file and loaded; every key then reads as an integer
// or not, and the preferred language is a part of one line.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Platform/HeadlessApplication/HeadlessShellServices.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    static const std::string path = "/tmp/dorod_user_defaults_fuzz_" + std::to_string(getpid()) + ".txt";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written)
        return 0;

    HeadlessShellServices services;
    services.LoadUserDefaults(path.c_str());
    std::remove(path.c_str());
    // A part of one line, else the locale's language.
    const char* locale = std::getenv("LANG");
    DOROD_FUZZ_CHECK(services.GetPreferredLanguage().size() <= size + (locale != nullptr ? std::strlen(locale) : 0));
    int32_t value = 0;
    services.GetUserDefaultInt("DorodGraphicsQuality", value);
    const int32_t language = services.GetSystemLanguage();
    DOROD_FUZZ_CHECK(language >= 0 && language <= 42);
    return 0;
}
