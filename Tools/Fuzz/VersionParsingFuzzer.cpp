// Fuzzes ParseVersion over the input as a NUL-terminated text; the record it
// gives must survive a round trip through its own canonical text.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Utilities/VersionParsing.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
bool SameVersion(const EngineVersion& a, const EngineVersion& b)
{
    return a.m_Major == b.m_Major && a.m_Minor == b.m_Minor && a.m_Build == b.m_Build &&
           a.m_ReleaseType == b.m_ReleaseType && a.m_ReleaseNumber == b.m_ReleaseNumber;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();

    char* text = static_cast<char*>(std::malloc(size + 1));
    if (size != 0)
        std::memcpy(text, data, size);
    text[size] = '\0';
    EngineVersion version = ParseVersion(text);
    std::free(text);

    // Digits only: the numbers cannot be negative, and they saturate.
    DOROD_FUZZ_CHECK(version.m_Major >= 0 && version.m_Minor >= 0 && version.m_Build >= 0);
    DOROD_FUZZ_CHECK(version.m_ReleaseNumber >= 0);
    DOROD_FUZZ_CHECK(version.m_ReleaseType >= kVersionReleaseAlpha && version.m_ReleaseType <= kVersionReleaseExperimental);
    DOROD_FUZZ_CHECK(!IsVersionLess(version, version));

    // 'x' ends the parse after the letter, so an experimental record carries
    // no release number to print.
    static const char kLetters[] = {'a', 'b', 'f', 'p', 'x'};
    char canonical[96];
    if (version.m_ReleaseType == kVersionReleaseExperimental)
        std::snprintf(canonical, sizeof(canonical), "%d.%d.%dx", version.m_Major, version.m_Minor, version.m_Build);
    else
        std::snprintf(canonical, sizeof(canonical), "%d.%d.%d%c%d", version.m_Major, version.m_Minor, version.m_Build,
                      kLetters[version.m_ReleaseType], version.m_ReleaseNumber);
    DOROD_FUZZ_CHECK(version.m_ReleaseType != kVersionReleaseExperimental || version.m_ReleaseNumber == 0);
    DOROD_FUZZ_CHECK(SameVersion(ParseVersion(canonical), version));
    return 0;
}
