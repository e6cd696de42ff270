#include "Managed/Game/Save/SaveCipher.h"

#include "Managed/Game/Save/SaveCipherTables.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <atomic>
#include <climits>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/random.h>

namespace SpaceShooter
{
namespace
{
constexpr int32_t kCipherBlock = 8;
constexpr int32_t kCipherMaxKey = 56;

bool SystemCipherRandom(uint8_t* bytes, size_t count)
{
    size_t filled = 0;
    while (filled < count)
    {
        ssize_t got = getrandom(bytes + filled, count - filled, 0);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        filled += static_cast<size_t>(got);
    }
    return true;
}

std::atomic<SaveCipherRandomSource> g_CipherRandom{&SystemCipherRandom};

// a XOR F(b) XOR p, F over the four boxes.
inline uint32_t CipherRound(const uint32_t* s0, const uint32_t* s1, const uint32_t* s2, const uint32_t* s3,
                            uint32_t a, uint32_t b, uint32_t p)
{
    return a ^ ((((s0[b >> 24] + s1[(b >> 16) & 0xFF]) ^ s2[(b >> 8) & 0xFF]) + s3[b & 0xFF])) ^ p;
}

// The digit rule as a table: '0'-'9' 0 to 9, letters of either case 10 to
// 35, anything else 0.
struct CipherDigitTable
{
    uint8_t values[128] = {};
    constexpr CipherDigitTable()
    {
        for (int c = '0'; c <= '9'; ++c)
            values[c] = static_cast<uint8_t>(c - '0');
        for (int c = 'a'; c <= 'z'; ++c)
            values[c] = static_cast<uint8_t>(c - 'a' + 10);
        for (int c = 'A'; c <= 'Z'; ++c)
            values[c] = static_cast<uint8_t>(c - 'A' + 10);
    }
};
constexpr CipherDigitTable kCipherDigits;

inline int32_t CipherDigit(char16_t c)
{
    return c < 128 ? kCipherDigits.values[c] : 0;
}

vo::Array<uint32_t>* CipherTableCopy(const uint32_t* values, intptr_t count)
{
    vo::Array<uint32_t>* table = vo::Array<uint32_t>::New(count);
    std::memcpy(table->Data(), values, sizeof(uint32_t) * static_cast<size_t>(count));
    return table;
}

int32_t CipherLength(vo::Vo2ZozArray* bytes)
{
    return static_cast<int32_t>(vo::NullCheck(bytes)->maxLength);
}

// A new array of the bytes' length rounded up to whole blocks, the bytes at
// its front and zeros after them.
vo::Array<uint8_t>* CipherPadded(vo::Array<uint8_t>* bytes)
{
    size_t length = vo::NullCheck(bytes)->maxLength;
    size_t padded = (length + kCipherBlock - 1) / kCipherBlock * kCipherBlock;
    vo::Array<uint8_t>* result = vo::Array<uint8_t>::New(static_cast<intptr_t>(padded));
    if (length > 0)
        std::memcpy(result->Data(), bytes->Data(), length);
    return result;
}

// US-ASCII: a character outside 7 bits becomes '?' (a surrogate pair, one
// character, one '?').
vo::Array<uint8_t>* CipherAsciiBytes(vo::Vo2ZozString* text)
{
    vo::NullCheck(text);
    std::string ascii;
    ascii.reserve(static_cast<size_t>(text->length));
    for (int32_t i = 0; i < text->length; ++i)
    {
        char16_t c = text->chars[i];
        if (c < 0x80)
        {
            ascii.push_back(static_cast<char>(c));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text->length && text->chars[i + 1] >= 0xDC00 &&
            text->chars[i + 1] <= 0xDFFF)
            ++i;
        ascii.push_back('?');
    }
    vo::Array<uint8_t>* bytes = vo::Array<uint8_t>::New(static_cast<intptr_t>(ascii.size()));
    if (!ascii.empty())
        std::memcpy(bytes->Data(), ascii.data(), ascii.size());
    return bytes;
}

// The bytes as US-ASCII text (above 127 '?'), the padding's zero characters
// dropped.
vo::Vo2ZozString* CipherAsciiText(vo::Array<uint8_t>* bytes)
{
    std::string text;
    size_t length = bytes->maxLength;
    text.reserve(length);
    const uint8_t* data = bytes->Data();
    for (size_t i = 0; i < length; ++i)
    {
        if (data[i] == 0)
            continue;
        text.push_back(data[i] < 0x80 ? static_cast<char>(data[i]) : '?');
    }
    return vo::StringNewLength(text.data(), text.size());
}

// The bytes of the hexadecimal digits from start on (a last odd digit
// ignored), at most limit bytes.
vo::Array<uint8_t>* CipherHexRange(vo::Vo2ZozString* text, int32_t start, int32_t limit = INT32_MAX)
{
    int32_t count = (text->length - start) / 2;
    if (count > limit)
        count = limit;
    vo::Array<uint8_t>* bytes = vo::Array<uint8_t>::New(count);
    uint8_t* out = bytes->Data();
    for (int32_t k = 0; k < count; ++k)
    {
        int32_t high = CipherDigit(text->chars[start + 2 * k]);
        int32_t low = CipherDigit(text->chars[start + 2 * k + 1]);
        out[k] = static_cast<uint8_t>((16 * high + low) & 0xFF);
    }
    return bytes;
}
} // namespace

SaveCipherRandomSource SetSaveCipherRandomSource(SaveCipherRandomSource source)
{
    return g_CipherRandom.exchange(source != nullptr ? source : &SystemCipherRandom);
}

void SaveCipher_o::Constructor(vo::Vo2ZozString* keyText)
{
    SetupKey(HexToBytes(keyText));
}

void SaveCipher_o::Constructor(vo::Array<uint8_t>* keyBytes)
{
    SetupKey(keyBytes);
}

void SaveCipher_o::SetupKey(vo::Array<uint8_t>* keyBytes)
{
    pArray = InitialP();
    sbox0 = InitialS0();
    sbox1 = InitialS1();
    sbox2 = InitialS2();
    sbox3 = InitialS3();
    int32_t length = CipherLength(keyBytes);
    if (length > kCipherMaxKey)
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), "The key is longer than 56 bytes."));
    if (length == 0)
        vo::RaiseIndexOutOfRangeException();
    key = vo::Array<uint8_t>::New(length);
    std::memcpy(key->Data(), keyBytes->Data(), static_cast<size_t>(length));

    const uint8_t* k = key->Data();
    uint32_t* p = pArray->Data();
    int32_t j = 0;
    for (int32_t i = 0; i < 18; ++i)
    {
        uint32_t word = (static_cast<uint32_t>(k[j % length]) << 24) |
                        (static_cast<uint32_t>(k[(j + 1) % length]) << 16) |
                        (static_cast<uint32_t>(k[(j + 2) % length]) << 8) | k[(j + 3) % length];
        p[i] ^= word;
        j = (j + 4) % length;
    }

    leftHalf = 0;
    rightHalf = 0;
    vo::Array<uint32_t>* tables[5] = {pArray, sbox0, sbox1, sbox2, sbox3};
    for (vo::Array<uint32_t>* table : tables)
    {
        uint32_t* words = table->Data();
        size_t count = table->maxLength;
        for (size_t i = 0; i + 1 < count; i += 2)
        {
            Encipher();
            words[i] = leftHalf;
            words[i + 1] = rightHalf;
        }
    }
}

uint32_t SaveCipher_o::Round(uint32_t a, uint32_t b, int32_t n)
{
    return CipherRound(sbox0->Data(), sbox1->Data(), sbox2->Data(), sbox3->Data(), a, b, pArray->Data()[n]);
}

// Encipher and Decipher are Round's steps with the tables read once.
void SaveCipher_o::Encipher()
{
    const uint32_t* p = pArray->Data();
    const uint32_t* s0 = sbox0->Data();
    const uint32_t* s1 = sbox1->Data();
    const uint32_t* s2 = sbox2->Data();
    const uint32_t* s3 = sbox3->Data();
    uint32_t left = leftHalf ^ p[0];
    uint32_t right = rightHalf;
    for (int32_t i = 0; i < 16; i += 2)
    {
        right = CipherRound(s0, s1, s2, s3, right, left, p[i + 1]);
        left = CipherRound(s0, s1, s2, s3, left, right, p[i + 2]);
    }
    leftHalf = right ^ p[17];
    rightHalf = left;
}

void SaveCipher_o::Decipher()
{
    const uint32_t* p = pArray->Data();
    const uint32_t* s0 = sbox0->Data();
    const uint32_t* s1 = sbox1->Data();
    const uint32_t* s2 = sbox2->Data();
    const uint32_t* s3 = sbox3->Data();
    uint32_t left = leftHalf ^ p[17];
    uint32_t right = rightHalf;
    for (int32_t n = 16; n >= 2; n -= 2)
    {
        right = CipherRound(s0, s1, s2, s3, right, left, p[n]);
        left = CipherRound(s0, s1, s2, s3, left, right, p[n - 1]);
    }
    leftHalf = right ^ p[0];
    rightHalf = left;
}

void SaveCipher_o::SetBlock(vo::Array<uint8_t>* block, int32_t offset)
{
    const uint8_t* b = block->Data() + offset;
    uint32_t first = (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
                     (static_cast<uint32_t>(b[2]) << 8) | b[3];
    uint32_t second = (static_cast<uint32_t>(b[4]) << 24) | (static_cast<uint32_t>(b[5]) << 16) |
                      (static_cast<uint32_t>(b[6]) << 8) | b[7];
    if (!littleEndianBlocks)
    {
        leftHalf = first;
        rightHalf = second;
        return;
    }
    rightHalf = __builtin_bswap32(first);
    leftHalf = __builtin_bswap32(second);
}

void SaveCipher_o::GetBlock(vo::Array<uint8_t>* block, int32_t offset)
{
    uint8_t* b = block->Data() + offset;
    uint32_t first = littleEndianBlocks ? __builtin_bswap32(rightHalf) : leftHalf;
    uint32_t second = littleEndianBlocks ? __builtin_bswap32(leftHalf) : rightHalf;
    b[0] = ByteOfWord(first);
    b[1] = Byte2OfWord(first);
    b[2] = Byte1OfWord(first);
    b[3] = Byte0OfWord(first);
    b[4] = ByteOfWord(second);
    b[5] = Byte2OfWord(second);
    b[6] = Byte1OfWord(second);
    b[7] = Byte0OfWord(second);
}

void SaveCipher_o::EncryptBlock(vo::Array<uint8_t>* block, int32_t offset)
{
    SetBlock(block, offset);
    Encipher();
    GetBlock(block, offset);
}

void SaveCipher_o::DecryptBlock(vo::Array<uint8_t>* block, int32_t offset)
{
    SetBlock(block, offset);
    Decipher();
    GetBlock(block, offset);
}

void SaveCipher_o::XorBlock(vo::Array<uint8_t>* block, int32_t offset, vo::Array<uint8_t>* with)
{
    uint8_t* b = block->Data() + offset;
    const uint8_t* w = with->Data();
    for (int32_t i = 0; i < kCipherBlock; ++i)
        b[i] ^= w[i];
}

vo::Array<uint8_t>* SaveCipher_o::CryptEcb(vo::Array<uint8_t>* bytes, bool decrypt)
{
    vo::Array<uint8_t>* work = CipherPadded(bytes);
    int32_t length = CipherLength(work);
    for (int32_t offset = 0; offset < length; offset += kCipherBlock)
    {
        if (decrypt)
            DecryptBlock(work, offset);
        else
            EncryptBlock(work, offset);
    }
    return work;
}

vo::Array<uint8_t>* SaveCipher_o::CryptCbc(vo::Array<uint8_t>* bytes, bool decrypt)
{
    if (!ivSet)
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "The IV is not set."));
    vo::Array<uint8_t>* work = CipherPadded(bytes);
    int32_t length = CipherLength(work);
    vo::Array<uint8_t>* chain = vo::Array<uint8_t>::New(kCipherBlock);
    std::memcpy(chain->Data(), iv->Data(), kCipherBlock);
    vo::Array<uint8_t>* kept = vo::Array<uint8_t>::New(kCipherBlock);
    for (int32_t offset = 0; offset < length; offset += kCipherBlock)
    {
        if (decrypt)
        {
            std::memcpy(kept->Data(), work->Data() + offset, kCipherBlock);
            DecryptBlock(work, offset);
            XorBlock(work, offset, chain);
            std::memcpy(chain->Data(), kept->Data(), kCipherBlock);
        }
        else
        {
            XorBlock(work, offset, chain);
            EncryptBlock(work, offset);
            std::memcpy(chain->Data(), work->Data() + offset, kCipherBlock);
        }
    }
    return work;
}

vo::Array<uint8_t>* SaveCipher_o::EncryptBytes(vo::Array<uint8_t>* bytes)
{
    return CryptCbc(bytes, false);
}

vo::Array<uint8_t>* SaveCipher_o::DecryptBytes(vo::Array<uint8_t>* bytes)
{
    return CryptCbc(bytes, true);
}

vo::Array<uint8_t>* SaveCipher_o::EncryptBytesEcb(vo::Array<uint8_t>* bytes)
{
    return CryptEcb(bytes, false);
}

vo::Array<uint8_t>* SaveCipher_o::DecryptBytesEcb(vo::Array<uint8_t>* bytes)
{
    return CryptEcb(bytes, true);
}

vo::Vo2ZozString* SaveCipher_o::EncryptText(vo::Vo2ZozString* text)
{
    vo::NullCheck(text);
    if (!ivSet)
        SetRandomIv();
    vo::Array<uint8_t>* cipher = CryptCbc(CipherAsciiBytes(text), false);
    return vo::StringConcat(BytesToHex(iv), BytesToHex(cipher));
}

vo::Vo2ZozString* SaveCipher_o::DecryptText(vo::Vo2ZozString* text)
{
    vo::NullCheck(text);
    if (text->length < 2 * kCipherBlock)
        vo::Raise(vo::CreateException(vo::corlib::ArgumentOutOfRangeException(),
                                      "The text is shorter than the 16 digits of its IV."));
    set_Iv(CipherHexRange(text, 0, kCipherBlock));
    return CipherAsciiText(CryptCbc(CipherHexRange(text, 2 * kCipherBlock), true));
}

vo::Vo2ZozString* SaveCipher_o::EncryptTextEcb(vo::Vo2ZozString* text)
{
    return BytesToHex(CryptEcb(CipherAsciiBytes(text), false));
}

vo::Vo2ZozString* SaveCipher_o::DecryptTextEcb(vo::Vo2ZozString* text)
{
    return CipherAsciiText(CryptEcb(HexToBytes(text), true));
}

vo::Array<uint8_t>* SaveCipher_o::get_Iv()
{
    return iv;
}

void SaveCipher_o::set_Iv(vo::Array<uint8_t>* value)
{
    if (CipherLength(value) != kCipherBlock)
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), "The IV must be 8 bytes."));
    iv = value;
    ivSet = true;
}

vo::Array<uint8_t>* SaveCipher_o::SetRandomIv()
{
    vo::Array<uint8_t>* vector = vo::Array<uint8_t>::New(kCipherBlock);
    if (!g_CipherRandom.load()(vector->Data(), kCipherBlock))
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(),
                                      "The system's random source failed."));
    iv = vector;
    ivSet = true;
    return iv;
}

bool SaveCipher_o::get_LittleEndianBlocks()
{
    return littleEndianBlocks;
}

void SaveCipher_o::set_LittleEndianBlocks(bool value)
{
    littleEndianBlocks = value;
}

vo::Vo2ZozString* SaveCipher_o::BytesToHex(vo::Array<uint8_t>* bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    size_t length = vo::NullCheck(bytes)->maxLength;
    std::string text(length * 2, '0');
    const uint8_t* data = bytes->Data();
    for (size_t i = 0; i < length; ++i)
    {
        text[2 * i] = kDigits[data[i] >> 4];
        text[2 * i + 1] = kDigits[data[i] & 0x0F];
    }
    return vo::StringNewLength(text.data(), text.size());
}

vo::Array<uint8_t>* SaveCipher_o::HexToBytes(vo::Vo2ZozString* text)
{
    return CipherHexRange(vo::NullCheck(text), 0);
}

int32_t SaveCipher_o::HexDigitValue(char16_t c)
{
    return CipherDigit(c);
}

uint8_t SaveCipher_o::ByteOfWord(uint32_t word)
{
    return static_cast<uint8_t>(word >> 24);
}

uint8_t SaveCipher_o::Byte2OfWord(uint32_t word)
{
    return static_cast<uint8_t>(word >> 16);
}

uint8_t SaveCipher_o::Byte1OfWord(uint32_t word)
{
    return static_cast<uint8_t>(word >> 8);
}

uint8_t SaveCipher_o::Byte0OfWord(uint32_t word)
{
    return static_cast<uint8_t>(word);
}

vo::Array<uint32_t>* SaveCipher_o::InitialP()
{
    return CipherTableCopy(kCipherInitialP, 18);
}

vo::Array<uint32_t>* SaveCipher_o::InitialS0()
{
    return CipherTableCopy(kCipherInitialS0, 256);
}

vo::Array<uint32_t>* SaveCipher_o::InitialS1()
{
    return CipherTableCopy(kCipherInitialS1, 256);
}

vo::Array<uint32_t>* SaveCipher_o::InitialS2()
{
    return CipherTableCopy(kCipherInitialS2, 256);
}

vo::Array<uint32_t>* SaveCipher_o::InitialS3()
{
    return CipherTableCopy(kCipherInitialS3, 256);
}
} // namespace SpaceShooter
