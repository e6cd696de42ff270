/*
 * Checks ComputeSHA1Hex against known digests and against the SHA1 class fed in pieces, with
 * Sha1HexString held to the same known answers. The known digests cover input lengths around a
 * 64-byte block. A log capture shows that null bytes with a length are refused with an error.
 */
#include "Classes/Dorod/ComputeSHA1Hex.h"

#include "Classes/Dorod/SHA1.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

TEST(ComputeSHA1Hex, KnownDigests)
{
    // Digests as sha1sum prints them for the same bytes.
    struct Case
    {
        std::string input;
        const char* digest;
    };
    // SHA-1 padding needs at least 9 bytes: 55 bytes fill one 64-byte block exactly, while 56 (the
    // third case) and 64 need a second.
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"The quick brown fox jumps over the lazy dog", "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
        {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases)
    {
        core::string hex = ComputeSHA1Hex(c.input.data(), c.input.size());
        EXPECT_EQ(c.digest, std::string(hex.c_str())) << c.input.size() << " bytes";
        EXPECT_EQ(c.digest, std::string(Sha1HexString(c.input.data(), c.input.size()).c_str()))
            << c.input.size() << " bytes";
    }
}

TEST(ComputeSHA1Hex, StepwiseEqualsOneCallAndNullIsRefused)
{
    std::string text(1000, 'x');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(i * 7);
    SHA1 sha1;
    // 37 does not divide 64, so pieces straddle blocks; 1000 bytes make 27 full pieces and one of
    // 1 byte.
    for (size_t offset = 0; offset < text.size(); offset += 37)
        sha1.Update(text.data() + offset, std::min<size_t>(37, text.size() - offset));
    uint8_t digest[SHA1::kDigestLength];
    sha1.Final(digest);
    // Room for 40 digits and a terminator; each snprintf overwrites the terminator of the one
    // before.
    char hex[41];
    for (int i = 0; i < 20; ++i)
        snprintf(hex + i * 2, 3, "%02x", digest[i]);
    EXPECT_EQ(std::string(ComputeSHA1Hex(text.data(), text.size()).c_str()), std::string(hex));

    LogCapture capture;
    EXPECT_TRUE(ComputeSHA1Hex(nullptr, 4).empty());
    EXPECT_TRUE(capture.Contains(LogType_Error, "ComputeSHA1Hex"));
    EXPECT_EQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", std::string(ComputeSHA1Hex(nullptr, 0).c_str()));
}
