// GUID: the engine's 128-bit identifier, four 32-bit words. A cleared GUID is
// all zero. Its text form is GUIDToString (StringFormat.h).
#pragma once

#include <cstdint>

struct GUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    GUID() = default;
    GUID(uint32_t a, uint32_t b, uint32_t c, uint32_t d) : data{a, b, c, d} {}

    bool IsValid() const { return (data[0] | data[1] | data[2] | data[3]) != 0; }
    void Init() { data[0] = data[1] = data[2] = data[3] = 0; }

    friend bool operator==(const GUID& a, const GUID& b)
    {
        return a.data[0] == b.data[0] && a.data[1] == b.data[1] && a.data[2] == b.data[2] && a.data[3] == b.data[3];
    }
    friend bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
    friend bool operator<(const GUID& a, const GUID& b)
    {
        for (int i = 0; i < 4; ++i)
            if (a.data[i] != b.data[i])
                return a.data[i] < b.data[i];
        return false;
    }
};

static_assert(sizeof(GUID) == 16, "GUID is four 32-bit words");

// A new GUID of 16 random bytes from the system's random source (getrandom).
// Should the source fail, an error is logged and the cleared GUID returned.
// Any thread.
GUID CreateGUID();

// The exclusive-or of the four words, for hash tables.
inline uint32_t GUIDHash(const GUID& guid)
{
    return guid.data[0] ^ guid.data[1] ^ guid.data[2] ^ guid.data[3];
}
