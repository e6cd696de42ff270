// Engine version texts ("2017.2.3f1"): the parsed record and its ordering.
#pragma once

#include <cstdint>

// The release letters in the order they sort: 'a' alpha, 'b' beta, 'f' final,
// 'p' patch, 'x' experimental.
enum VersionReleaseType : int32_t
{
    kVersionReleaseAlpha = 0,
    kVersionReleaseBeta = 1,
    kVersionReleaseFinal = 2,
    kVersionReleasePatch = 3,
    kVersionReleaseExperimental = 4
};

struct EngineVersion
{
    int32_t m_Major = 0;
    int32_t m_Minor = 0;
    int32_t m_Build = 0;
    int32_t m_ReleaseType = 0;
    int32_t m_ReleaseNumber = 0;
};

// Parses "major.minor.build" + release letter + release number. Every part may
// be missing from the end (a missing release letter means final). The first
// character that does not fit is logged as an error ("Invalid version provided
// - ... or end of string expected, got ...") and ends the parse; the fields
// read before it keep their values, the rest stay 0. 'x' ends the parse after
// the letter. The letter 'z' reads as a patch release, since the engine's own
// version carries it. Numbers beyond the 32-bit range saturate. Null parses
// as the empty text. Any thread.
EngineVersion ParseVersion(const char* text);

// True when a comes before b, comparing the five fields in order.
bool IsVersionLess(const EngineVersion& a, const EngineVersion& b);

// The version of this engine, parsed from "2017.2.3z3" during static
// initialisation. Any thread.
const EngineVersion& GetCurrentEngineVersion();
