// The benchmarks' baseline decoder of the binary skeleton form: every field
// decoded in order into flat arrays, with no objects made, no checks and no
// allocation beyond the arrays. Both binary-reader benchmarks measure the
// runtime's reader beside it; p is where decoding stopped.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace skelbench
{
// Walks the byte stream once from front to back, since the form holds no offsets to jump by.
// Decode drives the walk; Skin and Attachment take the nested parts, and all of them lean on the
// small readers, which share p and move it past what they consumed. Values land in floats, ints
// and texts in stream order, with no record of the field each came from, so one wrong length
// shifts everything decoded after it.
struct FlatSkeletonDecoder
{
    // Has to stay the first member: callers start a decoder with one braced value, the address of
    // the first byte. The buffer stays the caller's and must outlive the decode.
    const uint8_t* p;
    std::vector<float> floats;
    std::vector<int32_t> ints;
    std::vector<std::string> texts;
    int32_t slotCount = 0;

    uint8_t Byte() { return *p++; }
    float Float()
    {
        // The highest byte comes first, so 3F 80 00 00 gives 1.0. Shifting makes the result
        // independent of the machine's own byte order.
        const uint32_t v = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        p += 4;
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    void Floats(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            floats.push_back(Float());
    }
    // Seven bits a byte, lowest group first, with the top bit set while more follow: AC 02 gives
    // 0x2C + (2 << 7) = 300. The shift limit ends the loop after five bytes, which is enough for
    // 32 bits.
    int32_t Var()
    {
        uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7)
        {
            const uint8_t b = Byte();
            v |= uint32_t(b & 0x7F) << shift;
            if ((b & 0x80) == 0)
                break;
        }
        return static_cast<int32_t>(v);
    }
    void Text()
    {
        // The length is stored plus one: 0 is no string and adds nothing to texts, 1 is an empty
        // string and adds an entry, 5 is followed by four characters.
        const int32_t n = Var();
        if (n == 0)
            return;
        texts.emplace_back(reinterpret_cast<const char*>(p), static_cast<size_t>(n - 1));
        p += n - 1;
    }
    void Curve()
    {
        // Type 2 alone carries data, four floats; for other types the type byte is the whole
        // curve.
        if (Byte() == 2)
            Floats(4);
    }
    void Attachment(bool editor)
    {
        Text(); // the name; the key came before
        const int kind = Byte();
        // Kind 1 has no second string, so it must branch off before the next Text call.
        if (kind == 1)
            return Floats(Var());
        Text();
        // The comma fixes the order: seven floats first, then an eighth that holds a whole number.
        if (kind == 0)
            return Floats(7), ints.push_back(static_cast<int32_t>(Float()));
        // Every kind besides 0 and 1 shares this layout. The count is of floats, not of pairs.
        Floats(Var()); // UVs
        // Each index is two bytes, high byte first, so 01 02 gives 258; the loop moves p itself.
        for (int32_t n = Var(); n > 0; --n, p += 2)
            ints.push_back((p[0] << 8) | p[1]);
        Floats(Var()); // vertices or weighted data
        ints.push_back(static_cast<int32_t>(Float())); // colour
        ints.push_back(Var());
        if (editor)
        {
            for (int32_t n = Var(); n > 0; --n)
                ints.push_back(Var());
            Floats(2);
        }
    }
    // The caller reads a skin's name, because the default skin has none.
    void Skin(bool editor)
    {
        for (int32_t slots = Var(); slots > 0; --slots)
        {
            ints.push_back(Var());
            for (int32_t n = Var(); n > 0; --n)
            {
                Text();
                Attachment(editor);
            }
        }
    }
    void Decode()
    {
        Text();
        Text();
        Floats(2);
        // Changes the layout from here on: another string, four more bytes a bone and the extra
        // mesh fields.
        const bool editor = Byte() != 0;
        if (editor)
            Text();
        for (int32_t bones = Var(); bones > 0; --bones)
        {
            Text();
            ints.push_back(Var());
            Floats(6);
            p += 4;
            if (editor)
                p += 4;
        }
        for (int32_t iks = Var(); iks > 0; --iks)
        {
            Text();
            for (int32_t n = Var(); n > 0; --n)
                ints.push_back(Var());
            ints.push_back(Var());
            Floats(1);
            // The byte is signed: FF is stored as -1, not 255.
            ints.push_back(static_cast<int8_t>(Byte()));
        }
        slotCount = Var();
        for (int32_t i = 0; i < slotCount; ++i)
        {
            Text();
            ints.push_back(Var());
            p += 4;
            Text();
            ints.push_back(Var());
        }
        Skin(editor);
        for (int32_t skins = Var(); skins > 0; --skins)
        {
            Text();
            Skin(editor);
        }
        for (int32_t events = Var(); events > 0; --events)
        {
            Text();
            ints.push_back(Var());
            Floats(1);
            Text();
        }
        for (int32_t animations = Var(); animations > 0; --animations)
        {
            Text();
            for (int32_t slots = Var(); slots > 0; --slots)
            {
                ints.push_back(Var());
                for (int32_t timelines = Var(); timelines > 0; --timelines)
                {
                    const int type = Byte();
                    const int32_t keys = Var();
                    for (int32_t k = 0; k < keys; ++k)
                    {
                        Floats(1);
                        // Keys of type 3 hold a string and never a curve.
                        if (type == 3)
                            Text();
                        else
                        {
                            p += 4;
                            // The last key has no following key to ease towards, so ten keys carry
                            // nine curves.
                            if (k < keys - 1)
                                Curve();
                        }
                    }
                }
            }
            for (int32_t bones = Var(); bones > 0; --bones)
            {
                ints.push_back(Var());
                for (int32_t timelines = Var(); timelines > 0; --timelines)
                {
                    const int type = Byte();
                    const int32_t keys = Var();
                    for (int32_t k = 0; k < keys; ++k)
                    {
                        // Types from 5 up hold one float and one byte a key; continue passes over
                        // the curve, which they lack.
                        if (type >= 5)
                        {
                            Floats(1);
                            ints.push_back(Byte());
                            continue;
                        }
                        Floats(type == 1 ? 2 : 3);
                        if (k < keys - 1)
                            Curve();
                    }
                }
            }
            for (int32_t iks = Var(); iks > 0; --iks)
            {
                ints.push_back(Var());
                const int32_t keys = Var();
                for (int32_t k = 0; k < keys; ++k)
                {
                    Floats(2);
                    ints.push_back(static_cast<int8_t>(Byte()));
                    if (k < keys - 1)
                        Curve();
                }
            }
            for (int32_t skins = Var(); skins > 0; --skins)
            {
                ints.push_back(Var());
                for (int32_t slots = Var(); slots > 0; --slots)
                {
                    ints.push_back(Var());
                    for (int32_t attachments = Var(); attachments > 0; --attachments)
                    {
                        Text();
                        const int32_t keys = Var();
                        for (int32_t k = 0; k < keys; ++k)
                        {
                            Floats(1);
                            // A count of 0 leaves out both the integer and the floats, but the
                            // curve below is still read.
                            if (const int32_t count = Var(); count > 0)
                            {
                                ints.push_back(Var());
                                Floats(count);
                            }
                            if (k < keys - 1)
                                Curve();
                        }
                    }
                }
            }
            for (int32_t keys = Var(); keys > 0; --keys)
            {
                for (int32_t changes = Var(); changes > 0; --changes)
                {
                    ints.push_back(Var());
                    ints.push_back(Var());
                }
                // Here the float follows the key's changes instead of leading the key.
                Floats(1);
            }
            for (int32_t keys = Var(); keys > 0; --keys)
            {
                Floats(1);
                ints.push_back(Var());
                ints.push_back(Var());
                Floats(1);
                if (Byte() != 0)
                    Text();
            }
        }
    }
};
} // namespace skelbench
