#include "Runtime/Utilities/CityHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The data of the hash's published test program: a 1 MiB buffer filled by its
// own little generator. Row i of its table hashes the i bytes at offset i·i.
const std::vector<uint8_t>& PublishedTestData()
{
    static const std::vector<uint8_t> data = [] {
        const uint64_t k0 = 0xc3a5c85c97cb3127ULL;
        std::vector<uint8_t> bytes(1 << 20);
        uint64_t a = 9;
        uint64_t b = 777;
        for (size_t i = 0; i < bytes.size(); ++i)
        {
            a += b;
            b += a;
            a = (a ^ (a >> 41)) * k0;
            b = (b ^ (b >> 41)) * k0 + i;
            bytes[i] = static_cast<uint8_t>(b >> 37);
        }
        return bytes;
    }();
    return data;
}

struct CityCase
{
    size_t length;
    uint64_t hash;
};

// Lengths 0 to 32 (the 0-16 and 17-32 classes, with every boundary): values
// worked out with the FarmHash library's Fingerprint64, which shares this
// hash's code for keys of up to 32 bytes. Length 0 is the published k2.
const CityCase kShortCases[] = {
    {0, 0x9ae16a3b2f90404fULL}, {1, 0x541150e87f415e96ULL}, {2, 0x0f3786a4b25827c1ULL},
    {3, 0xef923a7a1af78eabULL}, {4, 0x11df592596f41d88ULL}, {7, 0x1b5a063fb4c7f9f1ULL},
    {8, 0xa0f10149a0e538d6ULL}, {9, 0xfb8d9c70660b910bULL}, {15, 0x44473e03be306c88ULL},
    {16, 0x03ead5f21d344056ULL}, {17, 0x6abbfde37ee03b5bULL}, {24, 0x36a097aa49519d97ULL},
    {31, 0x55bdb0e71e3edebdULL}, {32, 0x0782fa1b08b475e7ULL},
};

// The 33-64 class and the long path, at their boundaries. No second
// implementation of this version is at hand for these classes, so these are
// this implementation's own values, kept to catch any change.
const CityCase kLongCases[] = {
    {33, 0xc5dc19b876d37a80ULL}, {48, 0x584f28543864844fULL}, {64, 0xe88419922b87176fULL},
    {65, 0x105191e0ec8f7f60ULL}, {128, 0xb2e23e8116c2ba9fULL}, {129, 0x8aa77f52d7868eb9ULL},
    {299, 0x76a01ca05ae918b5ULL},
};
}

TEST(CityHash, ShortKeysMatchTheReferenceAcrossBothLengthClasses)
{
    const std::vector<uint8_t>& data = PublishedTestData();
    for (const CityCase& c : kShortCases)
        EXPECT_EQ(CityHash64(data.data() + c.length * c.length, c.length), c.hash) << "length " << c.length;
}

TEST(CityHash, LongerKeysKeepTheirValuesAcrossTheLastTwoClasses)
{
    const std::vector<uint8_t>& data = PublishedTestData();
    for (const CityCase& c : kLongCases)
        EXPECT_EQ(CityHash64(data.data() + c.length * c.length, c.length), c.hash) << "length " << c.length;
    EXPECT_EQ(CityHash64(data.data(), data.size()), 0x5fb5e48ac7b7fa4fULL);
}

TEST(CityHash, EmptyKeyIsK2AndUnalignedKeysHashLikeAlignedCopies)
{
    EXPECT_EQ(CityHash64(nullptr, 0), 0x9ae16a3b2f90404fULL);

    const std::vector<uint8_t>& data = PublishedTestData();
    for (size_t length : {size_t(5), size_t(20), size_t(40), size_t(100)})
    {
        alignas(16) uint8_t aligned[128];
        memcpy(aligned, data.data() + 3, length);
        EXPECT_EQ(CityHash64(data.data() + 3, length), CityHash64(aligned, length)) << "length " << length;
    }
}
