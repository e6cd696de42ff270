// The system's version text as one number, as the graphics back ends and
// the shell compare it.
#pragma once

#include <cstdint>

// A "major.minor.patch" system version as major * 10000 + minor * 100 +
// patch (missing parts 0); 0 for a text that starts with no number or null.
int32_t DorodIOSVersionNumberFromString(const char* version);
