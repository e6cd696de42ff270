/*
 * Maps key codes to names and names back to codes through one table indexed by code. The table is
 * built on first use and kept from then on. An empty entry means the code has no name, and both
 * lookups skip such entries.
 */
#include "Managed/DorodEngine/KeyCode.h"

#include <array>
#include <string>

namespace DorodEngine
{
namespace
{
using KeyCodeNames = std::array<std::string, kKeyCodeMemberCount>;

// The highest index written is 350 + 15 * 20 + 19 = 669, so kKeyCodeMemberCount must be at least
// 670.
KeyCodeNames BuildKeyCodeNames()
{
    KeyCodeNames names;
    names[8] = "backspace";
    names[9] = "tab";
    names[12] = "clear";
    names[13] = "return";
    names[19] = "pause";
    names[27] = "escape";
    names[32] = "space";
    names[127] = "delete";
    // The printable keys are named by their character.
    for (int code = 33; code <= 64; ++code)
        if (code != 37)
            names[code] = std::string(1, char(code));
    // Starts at 91, so the capitals' codes 65 to 90 stay unnamed; 'a' is code 97.
    for (int code = 91; code <= 122; ++code)
        names[code] = std::string(1, char(code));
    for (int i = 0; i < 96; ++i)
        names[160 + i] = "world " + std::to_string(i);
    for (int i = 0; i < 10; ++i)
        names[256 + i] = "[" + std::to_string(i) + "]";
    const char* const keypadAndMore[] = {"[.]", "[/]",   "[*]",  "[-]",    "[+]",  "enter", "equals",  "up",
                                         "down", "right", "left", "insert", "home", "end",   "page up", "page down"};
    for (int i = 0; i < 16; ++i)
        names[266 + i] = keypadAndMore[i];
    // Counts from 1, so "f1" lands on 282, just after "page down" at 281, and "f15" on 296.
    for (int i = 1; i <= 15; ++i)
        names[281 + i] = "f" + std::to_string(i);
    const char* const modifiersAndMore[] = {
        "numlock",   "caps lock", "scroll lock", "right shift", "left shift", "right ctrl", "left ctrl", "right alt",
        "left alt",  "right cmd", "left cmd",    "left super",  "right super", "alt gr",    "compose",   "help",
        "print screen", "sys req", "break",      "menu",        "power",       "euro",      "undo"};
    // Position in the list decides the code: "numlock" is 300 and "undo" 322. Inserting a name
    // shifts all those after it.
    for (int i = 0; i < 23; ++i)
        names[300 + i] = modifiersAndMore[i];
    for (int i = 0; i < 7; ++i)
        names[323 + i] = "mouse " + std::to_string(i);
    for (int i = 0; i < 20; ++i)
        names[330 + i] = "joystick button " + std::to_string(i);
    // Joysticks count from 1 but buttons from 0: "joystick 3 button 5" is 350 + 2 * 20 + 5 = 395.
    for (int joystick = 1; joystick <= 16; ++joystick)
        for (int button = 0; button < 20; ++button)
            names[350 + (joystick - 1) * 20 + button] =
                "joystick " + std::to_string(joystick) + " button " + std::to_string(button);
    return names;
}

const KeyCodeNames& GetKeyCodeNames()
{
    // A function-local static is initialised once, even when several threads arrive together.
    static const KeyCodeNames s_Names = BuildKeyCodeNames();
    return s_Names;
}

char16_t KeyCodeFoldCase(char16_t c)
{
    // Folds ASCII capitals only: 'Q' (81) becomes 'q' (113), and other characters pass unchanged.
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

bool KeyCodeNameEquals(const std::string& member, const char16_t* name, size_t length, bool ignoreCase)
{
    if (member.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        // Going through unsigned char keeps a byte above 127 from being sign-extended.
        const char16_t a = char16_t(static_cast<unsigned char>(member[i]));
        const char16_t b = name[i];
        if (a != b && !(ignoreCase && KeyCodeFoldCase(a) == KeyCodeFoldCase(b)))
            return false;
    }
    return true;
}
} // namespace

const char* KeyCode_GetName(int32_t code)
{
    if (code < 0 || code >= kKeyCodeMemberCount)
        return nullptr;
    const std::string& name = GetKeyCodeNames()[size_t(code)];
    // The pointer refers into the static table, so callers must not free it.
    return name.empty() ? nullptr : name.c_str();
}

bool KeyCode_TryParse(const char16_t* name, size_t length, bool ignoreCase, int32_t* code)
{
    if (name == nullptr || length == 0)
        return false;
    const KeyCodeNames& names = GetKeyCodeNames();
    // Scans upward and takes the first match. With ignoreCase "A" gives 97; without it the search
    // fails. On failure *code is left as it was.
    for (int32_t i = 0; i < kKeyCodeMemberCount; ++i)
    {
        const std::string& member = names[size_t(i)];
        if (!member.empty() && KeyCodeNameEquals(member, name, length, ignoreCase))
        {
            *code = i;
            return true;
        }
    }
    return false;
}
} // namespace DorodEngine
