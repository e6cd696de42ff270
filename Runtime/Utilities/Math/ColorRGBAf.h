// Colour of four floats: light colours, gradient keys, shader colours.
#pragma once

// Plain value type (16 bytes, r, g, b, a), copied by value. Channels are not
// clamped: values outside [0, 1] (HDR colours, unclamped alpha) are kept.
// A default-constructed colour is uninitialised; ColorRGBAf{} is zero.
struct ColorRGBAf
{
    float r, g, b, a;

    ColorRGBAf() = default;
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}

    void Set(float inR, float inG, float inB, float inA)
    {
        r = inR;
        g = inG;
        b = inB;
        a = inA;
    }

    float* GetPtr() { return &r; }
    const float* GetPtr() const { return &r; }

    ColorRGBAf& operator+=(const ColorRGBAf& c)
    {
        r += c.r;
        g += c.g;
        b += c.b;
        a += c.a;
        return *this;
    }
    ColorRGBAf& operator*=(float s)
    {
        r *= s;
        g *= s;
        b *= s;
        a *= s;
        return *this;
    }

    bool operator==(const ColorRGBAf& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBAf& c) const { return !(*this == c); }
};

static_assert(sizeof(ColorRGBAf) == 16, "ColorRGBAf is four packed floats");

inline ColorRGBAf operator+(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return ColorRGBAf(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a);
}
inline ColorRGBAf operator-(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return ColorRGBAf(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a);
}
inline ColorRGBAf operator*(const ColorRGBAf& x, float s)
{
    return ColorRGBAf(x.r * s, x.g * s, x.b * s, x.a * s);
}
inline ColorRGBAf operator*(float s, const ColorRGBAf& x)
{
    return x * s;
}
