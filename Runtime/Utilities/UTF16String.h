// UTF16String: text as 16-bit units for the text and GUI code, converted from
// UTF-8, or referring to a managed string's own characters without owning them.
#pragma once

#include "Runtime/Allocator/MemLabel.h"

#include <cstddef>
#include <cstdint>

namespace vo
{
struct Vo2ZozString;
}

class UTF16String
{
public:
    // The empty text: no units, not owning.
    explicit UTF16String(MemLabel label = kMemUTF16String) : m_Text(nullptr), m_Length(0), m_Owns(false), m_Label(label)
    {
    }

    // Converts UTF-8 text into newly allocated units under label (room for one
    // unit per input byte, alignment 16), owning them. Empty or null text gives
    // no units. Code points above U+FFFF become U+FFFD (the units never hold
    // surrogate pairs), and a sequence cut off by the end of the text is
    // dropped. An illegal sequence is logged as an error and gives the empty
    // text. Any thread.
    UTF16String(const char* utf8, MemLabel label = kMemUTF16String);

    // A copy of other's units under this string's label, owning them.
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String();

    // Frees owned units, then refers to length units at units without copying
    // and without owning them (the scripting bridge assigns a managed string's
    // characters this way; they must outlive the reference). Null or a length
    // of 0 gives the empty text.
    void AssignExternal(const uint16_t* units, uint32_t length);

    // Refers to a managed string's own characters without copying them (the
    // string must stay alive, on the stack or behind a handle, while this
    // text is used); owned units are freed first. A null or empty managed
    // string gives the empty text.
    UTF16String& operator=(const vo::Vo2ZozString* managed);

    const uint16_t* GetText() const { return m_Text; }
    uint32_t GetLength() const { return m_Length; }
    bool OwnsText() const { return m_Owns; }
    MemLabel GetLabel() const { return m_Label; }

private:
    void Release();
    void CopyFrom(const uint16_t* units, uint32_t length);

    uint16_t* m_Text;
    uint32_t m_Length;
    bool m_Owns;
    MemLabel m_Label;
};
