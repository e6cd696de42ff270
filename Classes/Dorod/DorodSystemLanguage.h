// The device language as the engine's system-language value.
#pragma once

#include <cstdint>

// The system-language value of a language code (a BCP 47-like tag such as
// "en-GB" or "zh-Hans-CN"): first the Chinese script and region prefixes,
// then the code's first two letters, compared byte for byte and with case;
// 42 (unknown) for anything else, a code shorter than two letters and null.
int32_t DorodSystemLanguageFromCode(const char* code);
