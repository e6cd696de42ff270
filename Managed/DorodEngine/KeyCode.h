// DorodEngine.KeyCode: the engine's key codes, 0 to 669. The members are
// named as the engine names its keys ("backspace", "[0]", "left shift",
// "mouse 0", "joystick 2 button 5"); parsing a name gives the member of that
// name, as Enum.Parse does for the enum.
#pragma once

#include <cstddef>
#include <cstdint>

namespace DorodEngine
{
constexpr int32_t kKeyCodeMemberCount = 670;

// The name of the member with that code, or null when no member has it.
const char* KeyCode_GetName(int32_t code);

// True with *code set when name (length UTF-16 units) names a member,
// compared exactly or, with ignoreCase, ignoring the case of ASCII letters;
// false (the parse's argument error) otherwise, *code then unchanged.
bool KeyCode_TryParse(const char16_t* name, size_t length, bool ignoreCase, int32_t* code);
} // namespace DorodEngine
