// Colour of four bytes: vertex colours, the optimised gradient, rich-text colours.
#pragma once

#include <cstdint>

// Plain value type (4 bytes, r, g, b, a in memory order), copied by value.
// A default-constructed colour is uninitialised; ColorRGBA32{} is zero.
struct ColorRGBA32
{
    uint8_t r, g, b, a;

    ColorRGBA32() = default;
    constexpr ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}

    void Set(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA)
    {
        r = inR;
        g = inG;
        b = inB;
        a = inA;
    }

    bool operator==(const ColorRGBA32& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBA32& c) const { return !(*this == c); }
};

static_assert(sizeof(ColorRGBA32) == 4, "ColorRGBA32 is four packed bytes");
