// The animation tests' hand-laid stored bytes: little-endian numbers,
// strings with their padding, and references outside a serialized file.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct Bytes
{
    std::vector<uint8_t> data;
    Bytes& U8(uint8_t v)
    {
        data.push_back(v);
        return *this;
    }
    Bytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    Bytes& F32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    Bytes& Floats(std::initializer_list<float> values)
    {
        for (float v : values)
            F32(v);
        return *this;
    }
    // Zero bytes up to the next multiple of 4.
    Bytes& Align()
    {
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
    // Count, bytes, padding.
    Bytes& Str(const std::string& text)
    {
        I32(static_cast<int32_t>(text.size()));
        data.insert(data.end(), text.begin(), text.end());
        return Align();
    }
    // A reference outside a serialized file: the ID, then path ID 0.
    Bytes& Reference(int32_t id) { return I32(id).U32(0).U32(0); }
    Bytes& Append(const Bytes& other)
    {
        data.insert(data.end(), other.data.begin(), other.data.end());
        return *this;
    }
};
