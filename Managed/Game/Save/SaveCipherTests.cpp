// The save cipher against the published Blowfish test vectors, against
// nettle's Blowfish and CBC (keys of every length from 1 to 56 bytes) and
// against OpenSSL's command line (Blowfish in CBC mode, no padding, from the
// legacy provider) as independent oracles; its text front ends and its
// errors.
#include "Managed/Game/Save/SaveCipher.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <gtest/gtest.h>
#include <nettle/blowfish.h>
#include <nettle/cbc.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{
using SpaceShooter::SaveCipher_o;
using Bytes = std::vector<uint8_t>;

class SaveCipherTest : public gametest::GameTest
{
};

// Written apart from the cipher's own HexToBytes, so that expected values do not come from the
// code under test. Digits are taken in pairs and a last odd one is dropped; std::stoi throws when
// a pair starts with no hexadecimal digit.
Bytes BytesOfHex(const std::string& hex)
{
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Gives two lower-case digits a byte, high half first, so 0xa0 becomes "a0". Comparing these texts
// instead of the vectors makes a failed check print readable bytes.
std::string HexOf(const Bytes& bytes)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes)
    {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
    }
    return out;
}

vo::Array<uint8_t>* ArrayOf(const Bytes& bytes)
{
    auto* array = vo::Array<uint8_t>::New(static_cast<intptr_t>(bytes.size()));
    // The data pointer of an empty vector may be null, and memcpy must not be given a null pointer
    // even for a count of zero.
    if (!bytes.empty())
        std::memcpy(array->Data(), bytes.data(), bytes.size());
    return array;
}

// Copies the elements out, so the result stays as it was if the array changes later. The array
// must not be null.
Bytes BytesOf(vo::Array<uint8_t>* array)
{
    return Bytes(array->Data(), array->Data() + array->maxLength);
}

// The length is passed along, so the text is not measured up to a first zero byte.
vo::Vo2ZozString* Text(const std::string& utf8)
{
    return vo::StringNewLength(utf8.data(), utf8.size());
}

// A random source that counts up from a seed byte, so that a test knows
// the vectors it gets.
uint8_t g_NextIvByte = 0;
// The counter runs on across calls and objects and wraps from 255 to 0. Seeded with 0x10, the
// first vector of 8 bytes is 10 to 17 and the next is 18 to 1f, so a test that names vectors must
// set the seed first.
bool CountingRandom(uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        bytes[i] = g_NextIvByte++;
    return true;
}
bool FailingRandom(uint8_t*, size_t)
{
    return false;
}

// Installs a random source for the length of a block. The destructor puts the former one back
// however the block is left, including the early return of a failed ASSERT, so later tests do not
// inherit the replacement. Nested scopes undo themselves in reverse order.
class CipherRandomScope
{
public:
    explicit CipherRandomScope(SpaceShooter::SaveCipherRandomSource source)
        : m_Old(SpaceShooter::SetSaveCipherRandomSource(source))
    {
    }
    ~CipherRandomScope() { SpaceShooter::SetSaveCipherRandomSource(m_Old); }

private:
    SpaceShooter::SaveCipherRandomSource m_Old;
};

// "openssl enc -bf-cbc -nopad" over the bytes, or nothing when the command
// or its legacy provider is missing.
bool OpensslCbc(const Bytes& key, const Bytes& iv, const Bytes& input, Bytes* output)
{
    // The process id keeps test processes that run at the same time out of each other's files.
    // Calls within one process follow one another and can share the name, since each removes the
    // directory at its end.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("dorod-cipher-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::path in = dir / "in.bin";
    std::filesystem::path out = dir / "out.bin";
    {
        // The stream lives in its own block so that it is closed, and its bytes are written out,
        // before the command reads the file.
        std::ofstream file(in, std::ios::binary);
        file.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
    }
    // With -nopad the command takes whole blocks only, so callers pass input already padded to a
    // multiple of 8. Its error output is discarded; the exit status alone tells whether it worked.
    std::string command = "openssl enc -bf-cbc -nopad -provider legacy -provider default -K " + HexOf(key) +
                          " -iv " + HexOf(iv) + " -in " + in.string() + " -out " + out.string() +
                          " 2>/dev/null";
    bool ok = std::system(command.c_str()) == 0;
    if (ok)
    {
        std::ifstream file(out, std::ios::binary);
        output->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // Removed only after the output has been read into memory.
    std::filesystem::remove_all(dir);
    // CBC without padding keeps the length, so output of another size counts as a failed run and
    // not as an oracle's answer.
    return ok && output->size() == input.size();
}

// Each vector is a single 8-byte block in ECB mode, so neither chaining nor padding plays a part
// and a failure points to the key setup or the rounds.
TEST_F(SaveCipherTest, BlockCipherGivesThePublishedVectors)
{
    struct Vector
    {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Vector vectors[] = {
        {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
        {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
        {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
        {"1111111111111111", "1111111111111111", "2466dd878b963c9d"},
        {"0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
        {"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"},
    };
    for (const Vector& v : vectors)
    {
        SCOPED_TRACE(v.key);
        // The key goes in as text, so the constructor's hexadecimal reading is covered as well.
        auto* cipher = vo::New<SaveCipher_o>(Text(v.key));
        vo::Array<uint8_t>* enciphered = cipher->EncryptBytesEcb(ArrayOf(BytesOfHex(v.plain)));
        EXPECT_EQ(HexOf(BytesOf(enciphered)), v.cipher);
        EXPECT_EQ(HexOf(BytesOf(cipher->DecryptBytesEcb(enciphered))), v.plain);
        // The text front end: the hexadecimal digits of the ASCII bytes.
        EXPECT_EQ(votesting::Utf8(cipher->EncryptTextEcb(Text("\x01"))),
                  HexOf(BytesOf(cipher->EncryptBytesEcb(ArrayOf(Bytes{1})))));
    }
}

TEST_F(SaveCipherTest, CbcMatchesNettleForRandomKeysOfEveryLengthVectorsAndTexts)
{
    // A fixed seed makes the run repeatable: the standard defines the output of mt19937 exactly.
    // The trace below prints key, vector and text length of a failing round.
    std::mt19937 random(4321);
    for (size_t keyLength = 1; keyLength <= 56; ++keyLength)
    {
        // Text lengths run from 0 to 99 bytes, which takes in the empty text, whole blocks and
        // partly filled last blocks.
        Bytes key(keyLength), iv(8), text(static_cast<size_t>(random() % 100));
        for (uint8_t& b : key)
            b = static_cast<uint8_t>(random());
        for (uint8_t& b : iv)
            b = static_cast<uint8_t>(random());
        for (uint8_t& b : text)
            b = static_cast<uint8_t>(random());
        Bytes padded = text;
        // Rounds up to whole blocks and fills with zeros: 0 stays 0, 8 stays 8, and 13 gives (13 +
        // 7) / 8 * 8 = 16.
        padded.resize((text.size() + 7) / 8 * 8, 0);
        blowfish_ctx context;
        blowfish_set_key(&context, key.size(), key.data());
        // cbc_encrypt overwrites the vector it is given with the last cipher block. It works on a
        // copy, because iv is still needed for the trace and for both cipher objects.
        Bytes chain = iv, expected(padded.size());
        if (!padded.empty())
            cbc_encrypt(&context, reinterpret_cast<nettle_cipher_func*>(&blowfish_encrypt), BLOWFISH_BLOCK_SIZE,
                        chain.data(), padded.size(), expected.data(), padded.data());
        SCOPED_TRACE(HexOf(key) + " " + HexOf(iv) + " " + std::to_string(text.size()));

        auto* cipher = vo::New<SaveCipher_o>(ArrayOf(key));
        cipher->set_Iv(ArrayOf(iv));
        // The cipher gets the unpadded text, so a match also proves that it pads with zeros as
        // above.
        EXPECT_EQ(HexOf(BytesOf(cipher->EncryptBytes(ArrayOf(text)))), HexOf(expected));
        // A second object deciphers, so the result cannot lean on state left behind by
        // enciphering.
        auto* reader = vo::New<SaveCipher_o>(ArrayOf(key));
        reader->set_Iv(ArrayOf(iv));
        // The byte form does not record the text's length, so the padding zeros come back with the
        // data.
        EXPECT_EQ(HexOf(BytesOf(reader->DecryptBytes(ArrayOf(expected)))), HexOf(padded));
    }
}

TEST_F(SaveCipherTest, CbcMatchesOpensslForRandomKeysVectorsAndTexts)
{
    std::mt19937 random(1234);
    for (int round = 0; round < 12; ++round)
    {
        // OpenSSL's Blowfish takes 16-byte keys.
        Bytes key(16), iv(8), text(static_cast<size_t>(random() % 70));
        for (uint8_t& b : key)
            b = static_cast<uint8_t>(random());
        for (uint8_t& b : iv)
            b = static_cast<uint8_t>(random());
        // Codes 32 to 126 are printable ASCII. They are one byte each in UTF-8, and none is 0, so
        // DecryptText drops padding only and the plain text can be compared whole.
        for (uint8_t& b : text)
            b = static_cast<uint8_t>(32 + random() % 95);
        Bytes padded = text;
        padded.resize((text.size() + 7) / 8 * 8, 0);
        Bytes expected;
        // GTEST_SKIP returns from the whole test, so the first failed command ends all rounds.
        if (!OpensslCbc(key, iv, padded, &expected))
            GTEST_SKIP() << "openssl with Blowfish (legacy provider) is not available";
        SCOPED_TRACE(HexOf(key) + " " + HexOf(iv) + " " + std::to_string(text.size()));

        auto* cipher = vo::New<SaveCipher_o>(ArrayOf(key));
        cipher->set_Iv(ArrayOf(iv));
        // EncryptBytes and EncryptText follow each other on one object and must give the same
        // cipher bytes. Each call therefore has to start from the set vector and not from the last
        // block of the call before.
        EXPECT_EQ(HexOf(BytesOf(cipher->EncryptBytes(ArrayOf(text)))), HexOf(expected));
        // The text form: the IV's digits, then the cipher bytes'; and back.
        std::string plain(text.begin(), text.end());
        vo::Vo2ZozString* sealed = cipher->EncryptText(Text(plain));
        EXPECT_EQ(votesting::Utf8(sealed), HexOf(iv) + HexOf(expected));
        // 32 is the digit count of a 16-byte key. The temporary text lives until the end of the
        // full expression, so its data is valid during the call.
        auto* reader = vo::New<SaveCipher_o>(vo::StringNewLength(HexOf(key).data(), 32));
        EXPECT_EQ(votesting::Utf8(reader->DecryptText(sealed)), plain);
        // The reader was given no vector. DecryptText takes it from the front of the text and
        // leaves it set in the object, which is what lets DecryptBytes on the next line work; the
        // order of these checks matters.
        EXPECT_EQ(HexOf(BytesOf(reader->get_Iv())), HexOf(iv));
        EXPECT_EQ(HexOf(BytesOf(reader->DecryptBytes(ArrayOf(expected)))), HexOf(padded));
    }
}

TEST_F(SaveCipherTest, TextFrontEndsPadAndDrawAVectorPerObject)
{
    // In place before the first EncryptText, since that call draws the object's vector.
    CipherRandomScope scope(&CountingRandom);
    g_NextIvByte = 0x10;
    auto* cipher = vo::New<SaveCipher_o>(Text("00112233445566778899aabbccddeeff"));
    // The empty text is the IV alone, and reads back empty.
    vo::Vo2ZozString* empty = cipher->EncryptText(Text(""));
    EXPECT_EQ(votesting::Utf8(empty), "1011121314151617");
    EXPECT_EQ(votesting::Utf8(vo::New<SaveCipher_o>(Text("00112233445566778899aabbccddeeff"))->DecryptText(empty)),
              "");
    // One object keeps its vector; 8 characters are one block, 9 are two.
    EXPECT_EQ(cipher->EncryptText(Text("12345678"))->length, 16 + 16);
    // 9 bytes are padded to 16, which makes 32 digits after the vector's 16.
    vo::Vo2ZozString* nine = cipher->EncryptText(Text("123456789"));
    EXPECT_EQ(nine->length, 16 + 32);
    EXPECT_EQ(votesting::Utf8(nine).substr(0, 16), "1011121314151617");
    // A new object draws a new vector: another text, the same plain text.
    auto* other = vo::New<SaveCipher_o>(Text("00112233445566778899aabbccddeeff"));
    vo::Vo2ZozString* again = other->EncryptText(Text("123456789"));
    EXPECT_EQ(votesting::Utf8(again).substr(0, 16), "18191a1b1c1d1e1f");
    EXPECT_NE(votesting::Utf8(again), votesting::Utf8(nine));
    // The same key in upper-case digits must give the same key bytes.
    auto* reader = vo::New<SaveCipher_o>(Text("00112233445566778899AABBCCDDEEFF"));
    EXPECT_EQ(votesting::Utf8(reader->DecryptText(nine)), "123456789");
    // One reader deciphers texts with different vectors in turn, so the vector of each text has to
    // replace the one before it.
    EXPECT_EQ(votesting::Utf8(reader->DecryptText(again)), "123456789");
    // Upper-case digits read alike.
    std::string upper = votesting::Utf8(again);
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(votesting::Utf8(reader->DecryptText(Text(upper))), "123456789");
    // Text outside ASCII crosses as UTF-8 and reads back whole: "é" is C3 A9,
    // the emoji (a surrogate pair) F0 9F 98 80; a lone surrogate becomes
    // U+FFFD (EF BF BD).
    const std::string wide = "a\xC3\xA9\xF0\x9F\x98\x80z";
    EXPECT_EQ(votesting::Utf8(reader->DecryptText(reader->EncryptText(Text(wide)))), wide);
    // Deciphering to bytes shows what the text front end really enciphered: the two UTF-8 bytes,
    // then six zeros to fill the block.
    EXPECT_EQ(HexOf(BytesOf(cipher->DecryptBytesEcb(SaveCipher_o::HexToBytes(cipher->EncryptTextEcb(Text("\xC3\xA9")))))),
              "c3a9000000000000");
    // The array has no terminating zero, so its length of 3 is passed explicitly.
    const char16_t lone[] = {u'a', 0xD800, u'b'};
    EXPECT_EQ(votesting::Utf8(reader->DecryptTextEcb(reader->EncryptTextEcb(vo::StringNewUTF16(lone, 3)))),
              "a\xEF\xBF\xBD"
              "b");
    // An odd last digit after the vector is ignored.
    EXPECT_EQ(votesting::Utf8(reader->DecryptText(vo::Concat(nine, "f"))), "123456789");
    // The ECB front end has no vector and pads the same way.
    vo::Vo2ZozString* ecb = cipher->EncryptTextEcb(Text("123456789"));
    EXPECT_EQ(ecb->length, 32);
    EXPECT_EQ(votesting::Utf8(cipher->DecryptTextEcb(ecb)), "123456789");
}

// Installs no replacement source, so the vectors come from the default one. Key and text are
// equal, so only the vectors can make the two results differ.
TEST_F(SaveCipherTest, SystemSourceGivesEachObjectItsOwnVector)
{
    const char* json = "{\"a\":1}";
    auto* first = vo::New<SaveCipher_o>(Text("0123456789abcdef"));
    auto* second = vo::New<SaveCipher_o>(Text("0123456789abcdef"));
    vo::Vo2ZozString* one = first->EncryptText(Text(json));
    vo::Vo2ZozString* two = second->EncryptText(Text(json));
    EXPECT_NE(votesting::Utf8(one), votesting::Utf8(two));
    auto* reader = vo::New<SaveCipher_o>(Text("0123456789abcdef"));
    EXPECT_EQ(votesting::Utf8(reader->DecryptText(one)), json);
    EXPECT_EQ(votesting::Utf8(reader->DecryptText(two)), json);
}

TEST_F(SaveCipherTest, HexDigitRule)
{
    struct Case
    {
        const char* text;
        const char* bytes;
    };
    const Case cases[] = {
        {"", ""},
        {"a", ""},                   // a last odd digit is ignored
        {"0aFf", "0aff"},            // either case
        {"0g", "10"},                // 'g' is 16
        {"zZ", "53"},                // (16 * 35 + 35) mod 256
        {"G0", "00"},                // (16 * 16) mod 256
        {"-!", "00"},                // anything else is 0
        {"1-", "10"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HexOf(BytesOf(SaveCipher_o::HexToBytes(Text(c.text)))), c.bytes);
    }
    EXPECT_EQ(votesting::Utf8(SaveCipher_o::BytesToHex(ArrayOf(Bytes{0x00, 0x0f, 0xa0, 0xff}))), "000fa0ff");
    // Every byte value, against xxd's plain hexadecimal dump, and back.
    Bytes all(512);
    // 7 is odd, so the first 256 steps reach each byte value exactly once. The second 256 add 1 to
    // each, which gives every value a second place in the data.
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<uint8_t>(i * 7 + i / 256);
    const std::string file = testing::TempDir() + "save_cipher_hex_" + std::to_string(getpid());
    // The temporary stream is destroyed at the end of this statement, so the file is complete
    // before xxd opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(all.data()), all.size());
    std::string dumped;
    // xxd -p breaks its dump into lines; tr removes the breaks so that the text can be compared as
    // a whole.
    if (FILE* pipe = popen(("xxd -p '" + file + "' | tr -d '\\n'").c_str(), "r"))
    {
        char buffer[256];
        // Each read brings at most 255 characters, so the dump of 1024 digits is gathered over
        // several.
        while (fgets(buffer, sizeof(buffer), pipe) != nullptr)
            dumped += buffer;
        pclose(pipe);
    }
    std::remove(file.c_str());
    // Stops here when xxd gave nothing usable, since the comparisons below would have no oracle.
    // The file is already removed by then.
    ASSERT_EQ(dumped.size(), 2 * all.size()) << "xxd -p gave no dump";
    EXPECT_EQ(votesting::Utf8(SaveCipher_o::BytesToHex(ArrayOf(all))), dumped);
    EXPECT_EQ(HexOf(BytesOf(SaveCipher_o::HexToBytes(Text(dumped)))), dumped);
    // The four bytes differ from one another, so a mixed-up shift in any of the functions shows.
    EXPECT_EQ(SaveCipher_o::ByteOfWord(0x11223344u), 0x11);
    EXPECT_EQ(SaveCipher_o::Byte2OfWord(0x11223344u), 0x22);
    EXPECT_EQ(SaveCipher_o::Byte1OfWord(0x11223344u), 0x33);
    EXPECT_EQ(SaveCipher_o::Byte0OfWord(0x11223344u), 0x44);
}

// The flag must equal reversing all 8 bytes before and after the standard cipher, with the key
// left as it is. For this block the standard cipher gets 7766554433221100, so the halves change
// places too; reversing the bytes within each half alone would not match.
TEST_F(SaveCipherTest, LittleEndianBlocksReverseTheBytesAroundTheStandardCipher)
{
    Bytes key = BytesOfHex("0123456789abcdef");
    Bytes block = BytesOfHex("0011223344556677");
    auto* standard = vo::New<SaveCipher_o>(ArrayOf(key));
    auto* little = vo::New<SaveCipher_o>(ArrayOf(key));
    little->set_LittleEndianBlocks(true);
    EXPECT_TRUE(little->get_LittleEndianBlocks());
    Bytes reversed(block.rbegin(), block.rend());
    Bytes expected = BytesOf(standard->EncryptBytesEcb(ArrayOf(reversed)));
    std::reverse(expected.begin(), expected.end());
    Bytes got = BytesOf(little->EncryptBytesEcb(ArrayOf(block)));
    EXPECT_EQ(HexOf(got), HexOf(expected));
    EXPECT_EQ(HexOf(BytesOf(little->DecryptBytesEcb(ArrayOf(got)))), HexOf(block));
}

TEST_F(SaveCipherTest, KeysVectorsAndTextsAreChecked)
{
    // 56 bytes is the longest key.
    EXPECT_EQ(votesting::Raised([] { vo::New<SaveCipher_o>(ArrayOf(Bytes(56, 7))); }), "");
    EXPECT_EQ(votesting::Raised([] { vo::New<SaveCipher_o>(ArrayOf(Bytes(57, 7))); }),
              "System.ArgumentException: The key is longer than 56 bytes.");
    // rfind with position 0 tests for a prefix, so the exception's type is checked and its message
    // is left open.
    EXPECT_EQ(votesting::Raised([] { vo::New<SaveCipher_o>(Text("")); }).rfind("System.IndexOutOfRangeException", 0),
              0u);
    // The cast picks the byte array constructor; a bare nullptr would fit the text constructor
    // equally well and not compile.
    EXPECT_EQ(votesting::Raised([] { vo::New<SaveCipher_o>(static_cast<vo::Array<uint8_t>*>(nullptr)); })
                  .rfind("System.NullReferenceException", 0),
              0u);

    // This object must stay without a vector until the failing source has been tried, so the order
    // of the checks below matters. EncryptBytes and DecryptBytes raise instead of drawing one,
    // unlike EncryptText.
    auto* cipher = vo::New<SaveCipher_o>(Text("0011223344556677"));
    EXPECT_EQ(votesting::Raised([&] { cipher->EncryptBytes(ArrayOf(Bytes(8))); }),
              "System.InvalidOperationException: The IV is not set.");
    EXPECT_EQ(votesting::Raised([&] { cipher->DecryptBytes(ArrayOf(Bytes(8))); }),
              "System.InvalidOperationException: The IV is not set.");
    EXPECT_EQ(cipher->get_Iv(), nullptr);
    EXPECT_EQ(votesting::Raised([&] { cipher->set_Iv(ArrayOf(Bytes(7))); }),
              "System.ArgumentException: The IV must be 8 bytes.");
    // A refused vector leaves the property as it was, here null.
    EXPECT_EQ(cipher->get_Iv(), nullptr);
    // 15 digits, one fewer than the vector needs.
    EXPECT_EQ(votesting::Raised([&] { cipher->DecryptText(Text("012345678901234")); }),
              "System.ArgumentOutOfRangeException: The text is shorter than the 16 digits of its IV.");
    EXPECT_EQ(votesting::Raised([&] { cipher->EncryptText(nullptr); }).rfind("System.NullReferenceException", 0),
              0u);
    {
        CipherRandomScope scope(&FailingRandom);
        // The source is asked only while no vector is set, so this also shows that the null text
        // above was refused before a vector was drawn.
        EXPECT_EQ(votesting::Raised([&] { cipher->EncryptText(Text("x")); }),
                  "System.InvalidOperationException: The system's random source failed.");
    }
    // A wrong key or damaged text is no error, only other text.
    cipher->set_Iv(ArrayOf(Bytes(8, 1)));
    vo::Vo2ZozString* sealed = cipher->EncryptText(Text("{\"score\":10}"));
    auto* wrong = vo::New<SaveCipher_o>(Text("7766554433221100"));
    // A wrong key yields arbitrary bytes, which need not be valid UTF-8; turning them into text
    // must not raise either. The empty result of Raised means that nothing was thrown.
    EXPECT_EQ(votesting::Raised([&] { wrong->DecryptText(sealed); }), "");
    // A length that is not whole blocks still deciphers.
    EXPECT_EQ(cipher->DecryptBytes(ArrayOf(Bytes(5)))->maxLength, 8u);
}
} // namespace
