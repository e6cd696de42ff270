/*
 * Keeps a pointer, a length and an ownership flag that change together: the units are either
 * allocated here under the object's label or borrowed from elsewhere. Converting UTF-8 and copying
 * give owned units, while assigning external units or a managed string borrows them. Release frees
 * held units only when they are owned and leaves the empty state, so assignments call it before
 * taking new units.
 */
#include "Runtime/Utilities/UTF16String.h"

#include "Platform/ScriptingRuntime/VoTypes.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/ConvertUTF.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>

UTF16String::UTF16String(const char* utf8, MemLabel label) : m_Text(nullptr), m_Length(0), m_Owns(false), m_Label(label)
{
    size_t byteCount = utf8 != nullptr ? strlen(utf8) : 0;
    if (byteCount == 0)
        return;
    // The unit count is 32 bits; longer text cannot be held.
    if (byteCount > UINT32_MAX)
    {
        LogStringToConsole("UTF16String: text too long to convert", 0, __FILE__, __LINE__, kLogModeErrorWithPlace, 0,
                           0, nullptr);
        return;
    }
    // One unit per input byte is enough, since no UTF-8 sequence gives more units than it has
    // bytes. A 1-byte, a 2-byte and a 4-byte character reserve 7 units and use 3; m_Length records
    // the 3.
    uint16_t* units = static_cast<uint16_t*>(
        MemoryAllocate(byteCount * sizeof(uint16_t), 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    if (units == nullptr)
        return;
    size_t unitCount = 0;
    if (!UTF8ToUTF16(utf8, byteCount, units, unitCount))
    {
        MemoryFree(units, m_Label);
        LogStringToConsole("UTF16String: the text is not valid UTF-8", 0, __FILE__, __LINE__, kLogModeErrorWithPlace,
                           0, 0, nullptr);
        return;
    }
    m_Text = units;
    m_Length = static_cast<uint32_t>(unitCount);
    m_Owns = true;
}

UTF16String::UTF16String(const UTF16String& other)
    : m_Text(nullptr), m_Length(0), m_Owns(false), m_Label(other.m_Label)
{
    CopyFrom(other.m_Text, other.m_Length);
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    if (this == &other)
        return *this;
    // Copy before freeing, in case other refers to the units this one owns.
    uint16_t* units = nullptr;
    if (other.m_Length != 0)
    {
        units = static_cast<uint16_t*>(
            MemoryAllocate(other.m_Length * sizeof(uint16_t), 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
        // The old text has not been touched yet, so a failed allocation leaves this string as it
        // was.
        if (units == nullptr)
            return *this;
        memcpy(units, other.m_Text, other.m_Length * sizeof(uint16_t));
    }
    uint32_t length = other.m_Length;
    Release();
    m_Text = units;
    m_Length = units != nullptr ? length : 0;
    m_Owns = units != nullptr;
    return *this;
}

UTF16String::~UTF16String()
{
    Release();
}

void UTF16String::AssignExternal(const uint16_t* units, uint32_t length)
{
    Release();
    if (units == nullptr || length == 0)
        return;
    m_Text = const_cast<uint16_t*>(units);
    m_Length = length;
    m_Owns = false;
}

void UTF16String::Release()
{
    if (m_Owns)
        MemoryFree(m_Text, m_Label);
    m_Text = nullptr;
    m_Length = 0;
    m_Owns = false;
}

// Overwrites the fields without freeing what they held, so it suits only an object that owns
// nothing yet, as in the copy constructor. If the allocation fails, the object stays empty.
void UTF16String::CopyFrom(const uint16_t* units, uint32_t length)
{
    if (units == nullptr || length == 0)
        return;
    uint16_t* copy = static_cast<uint16_t*>(
        MemoryAllocate(length * sizeof(uint16_t), 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    if (copy == nullptr)
        return;
    memcpy(copy, units, length * sizeof(uint16_t));
    m_Text = copy;
    m_Length = length;
    m_Owns = true;
}

UTF16String& UTF16String::operator=(const vo::Vo2ZozString* managed)
{
    // The managed length is signed and must be tested before the cast, which would turn -1 into
    // 4294967295.
    if (managed == nullptr || managed->length <= 0)
        AssignExternal(nullptr, 0);
    else
        AssignExternal(reinterpret_cast<const uint16_t*>(managed->chars), static_cast<uint32_t>(managed->length));
    return *this;
}
