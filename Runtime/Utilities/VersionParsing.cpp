#include "Runtime/Utilities/VersionParsing.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <climits>

namespace
{
const char kCurrentEngineVersionText[] = "2017.2.3z3";

void ReportUnexpected(const char* expected, char got)
{
    core::string message = Format("Invalid version provided - %s or end of string expected, got %c", expected, got);
    LogStringToConsole(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads decimal digits into field. At the end of the text the field stays 0;
// a character that is not a digit is an error (false).
bool ReadNumber(const char*& p, int32_t& field)
{
    if (*p == '\0')
        return true;
    if (!IsDigit(*p))
    {
        ReportUnexpected("number digit(0 - 9)", *p);
        return false;
    }
    int64_t value = 0;
    while (IsDigit(*p))
    {
        value = value * 10 + (*p - '0');
        if (value > INT32_MAX)
            value = INT32_MAX;
        ++p;
    }
    field = static_cast<int32_t>(value);
    return true;
}

// A '.' then a number, unless the text has ended.
bool ReadSeparatedNumber(const char*& p, int32_t& field)
{
    if (*p == '\0')
        return true;
    if (*p != '.')
    {
        ReportUnexpected("separator (.)", *p);
        return false;
    }
    ++p;
    return ReadNumber(p, field);
}

// Built before main so that the version is there before any engine code runs.
[[maybe_unused]] const EngineVersion& s_CurrentEngineVersionAtStartup = GetCurrentEngineVersion();
}

EngineVersion ParseVersion(const char* text)
{
    EngineVersion version;
    const char* p = text != nullptr ? text : "";
    if (!ReadNumber(p, version.m_Major))
        return version;
    if (!ReadSeparatedNumber(p, version.m_Minor))
        return version;
    if (!ReadSeparatedNumber(p, version.m_Build))
        return version;

    if (*p == '\0')
    {
        version.m_ReleaseType = kVersionReleaseFinal;
        return version;
    }
    char letter = *p;
    if (letter >= 'A' && letter <= 'Z')
        letter = static_cast<char>(letter - 'A' + 'a');
    switch (letter)
    {
        case 'a': version.m_ReleaseType = kVersionReleaseAlpha; break;
        case 'b': version.m_ReleaseType = kVersionReleaseBeta; break;
        case 'f': version.m_ReleaseType = kVersionReleaseFinal; break;
        case 'p': version.m_ReleaseType = kVersionReleasePatch; break;
        // The engine's own version text carries 'z'; it orders as a patch.
        case 'z': version.m_ReleaseType = kVersionReleasePatch; break;
        case 'x': version.m_ReleaseType = kVersionReleaseExperimental; return version;
        default: ReportUnexpected("release type(a|b|f|p|x)", *p); return version;
    }
    ++p;
    ReadNumber(p, version.m_ReleaseNumber);
    return version;
}

bool IsVersionLess(const EngineVersion& a, const EngineVersion& b)
{
    const int32_t fa[5] = {a.m_Major, a.m_Minor, a.m_Build, a.m_ReleaseType, a.m_ReleaseNumber};
    const int32_t fb[5] = {b.m_Major, b.m_Minor, b.m_Build, b.m_ReleaseType, b.m_ReleaseNumber};
    for (int i = 0; i < 5; ++i)
        if (fa[i] != fb[i])
            return fa[i] < fb[i];
    return false;
}

const EngineVersion& GetCurrentEngineVersion()
{
    static const EngineVersion s_Version = ParseVersion(kCurrentEngineVersionText);
    return s_Version;
}
