/*
 * Enciphers and deciphers byte arrays and text with a block cipher built like Blowfish, in ECB or
 * CBC mode. A constructor runs SetupKey, which fills the P-array and the four boxes that all block
 * work reads. Both modes work on a zero-padded copy of the input, and the leftHalf and rightHalf
 * fields carry state between steps, so concurrent calls on one instance would disturb each other.
 * CBC also needs an IV: EncryptText draws one if none is set and writes it ahead of the data,
 * where DecryptText finds it.
 */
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
// Both sizes are in bytes; a block is two 32-bit halves.
constexpr int32_t kCipherBlock = 8;
constexpr int32_t kCipherMaxKey = 56;

bool SystemCipherRandom(uint8_t* bytes, size_t count)
{
    size_t filled = 0;
    // getrandom may deliver fewer bytes than asked for, so the loop goes on from where the last
    // call stopped.
    while (filled < count)
    {
        ssize_t got = getrandom(bytes + filled, count - filled, 0);
        if (got < 0)
        {
            // A signal interrupted the call before it gave any bytes, so it is simply repeated.
            // Other errors end in false, with the buffer perhaps partly filled and not to be used.
            if (errno == EINTR)
                continue;
            return false;
        }
        filled += static_cast<size_t>(got);
    }
    return true;
}

// Atomic, so the source can be swapped while another thread draws an IV. It is never null, because
// the setter puts the system source in place of null.
std::atomic<SaveCipherRandomSource> g_CipherRandom{&SystemCipherRandom};

// a XOR F(b) XOR p, F over the four boxes.
inline uint32_t CipherRound(const uint32_t* s0, const uint32_t* s1, const uint32_t* s2, const uint32_t* s3,
                            uint32_t a, uint32_t b, uint32_t p)
{
    // Each byte of b picks from its own box: 0x01020304 reads s0[1], s1[2], s2[3] and s3[4]. The
    // additions wrap modulo 2^32, and their order with the XOR matters. Since a is only XORed in,
    // a second round with the same b and p restores it.
    return a ^ ((((s0[b >> 24] + s1[(b >> 16) & 0xFF]) ^ s2[(b >> 8) & 0xFF]) + s3[b & 0xFF])) ^ p;
}

// The key's tables read once for a run of blocks.
struct CipherTables
{
    // These point into the cipher's own arrays, so a set taken before SetupKey replaces those
    // arrays is out of date afterwards.
    const uint32_t* p;
    const uint32_t* s0;
    const uint32_t* s1;
    const uint32_t* s2;
    const uint32_t* s3;
};

// Sixteen rounds, two in each pass, so the halves take turns without being swapped. Word p[0] goes
// in first, p[1] to p[16] serve the rounds and p[17] comes last. The crossed assignment at the end
// is part of the cipher, and deciphering relies on it.
inline void CipherEncipherHalves(const CipherTables& t, uint32_t& leftHalf, uint32_t& rightHalf)
{
    uint32_t left = leftHalf ^ t.p[0];
    uint32_t right = rightHalf;
#pragma GCC unroll 8
    for (int32_t i = 0; i < 16; i += 2)
    {
        right = CipherRound(t.s0, t.s1, t.s2, t.s3, right, left, t.p[i + 1]);
        left = CipherRound(t.s0, t.s1, t.s2, t.s3, left, right, t.p[i + 2]);
    }
    leftHalf = right ^ t.p[17];
    rightHalf = left;
}

// The same steps with the words of p in reverse, from 17 down to 0. Because the halves were stored
// crossed, left here starts as the value that right had at the end of enciphering.
inline void CipherDecipherHalves(const CipherTables& t, uint32_t& leftHalf, uint32_t& rightHalf)
{
    uint32_t left = leftHalf ^ t.p[17];
    uint32_t right = rightHalf;
#pragma GCC unroll 8
    for (int32_t n = 16; n >= 2; n -= 2)
    {
        right = CipherRound(t.s0, t.s1, t.s2, t.s3, right, left, t.p[n]);
        left = CipherRound(t.s0, t.s1, t.s2, t.s3, left, right, t.p[n - 1]);
    }
    leftHalf = right ^ t.p[0];
    rightHalf = left;
}

inline uint32_t CipherLoadWord(const uint8_t* b)
{
    // Bytes 12 34 56 78 (hexadecimal) give 0x12345678. The casts come before the shifts so that a
    // high first byte is not shifted into the sign bit of an int.
    return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
           (static_cast<uint32_t>(b[2]) << 8) | b[3];
}

inline void CipherStoreWord(uint8_t* b, uint32_t word)
{
    b[0] = static_cast<uint8_t>(word >> 24);
    b[1] = static_cast<uint8_t>(word >> 16);
    b[2] = static_cast<uint8_t>(word >> 8);
    b[3] = static_cast<uint8_t>(word);
}

// A block's bytes as the two halves, and back; little-endian blocks hold
// each half's bytes reversed and the halves swapped.
inline void CipherLoadBlock(const uint8_t* b, bool littleEndian, uint32_t& leftHalf, uint32_t& rightHalf)
{
    uint32_t first = CipherLoadWord(b);
    uint32_t second = CipherLoadWord(b + 4);
    // Bytes 01 to 08 load as 0x01020304 and 0x05060708 in big-endian order, and as 0x08070605 and
    // 0x04030201 in little-endian order.
    leftHalf = littleEndian ? __builtin_bswap32(second) : first;
    rightHalf = littleEndian ? __builtin_bswap32(first) : second;
}

inline void CipherStoreBlock(uint8_t* b, bool littleEndian, uint32_t leftHalf, uint32_t rightHalf)
{
    // The exact reverse of the load, so storing unchanged halves gives back the same eight bytes.
    CipherStoreWord(b, littleEndian ? __builtin_bswap32(rightHalf) : leftHalf);
    CipherStoreWord(b + 4, littleEndian ? __builtin_bswap32(leftHalf) : rightHalf);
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
    // Codes from 128 up have no slot in the table and must not index it. Like other characters
    // that are no digit, they count as 0 and raise nothing.
    return c < 128 ? kCipherDigits.values[c] : 0;
}

vo::Array<uint32_t>* CipherTableCopy(const uint32_t* values, intptr_t count)
{
    // A new array for each call, because SetupKey overwrites its tables and the constants have to
    // stay as they are for the next key.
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
    // 13 bytes become 16, while 8 stay 8 and 0 stay 0. The original length is not recorded
    // anywhere.
    size_t padded = (length + kCipherBlock - 1) / kCipherBlock * kCipherBlock;
    vo::Array<uint8_t>* result = vo::Array<uint8_t>::New(static_cast<intptr_t>(padded));
    if (length > 0)
        std::memcpy(result->Data(), bytes->Data(), length);
    return result;
}

// The text as UTF-8 (an unpaired surrogate becomes U+FFFD). ASCII text
// gives the same bytes as US-ASCII did, so saves written before read alike.
vo::Array<uint8_t>* CipherUtf8Bytes(vo::Vo2ZozString* text)
{
    vo::NullCheck(text);
    const size_t length = static_cast<size_t>(text->length);
    // Three bytes for each UTF-16 unit are enough: a single unit takes at most three, and a
    // surrogate pair takes four for its two units.
    std::string utf8(3 * length, '\0');
    const size_t count = length > 0 ? vo::UTF16ToUTF8(text->chars, length, utf8.data()) : 0;
    vo::Array<uint8_t>* bytes = vo::Array<uint8_t>::New(static_cast<intptr_t>(count));
    if (count > 0)
        std::memcpy(bytes->Data(), utf8.data(), count);
    return bytes;
}

// The bytes as UTF-8 text (a malformed sequence becomes U+FFFD), the
// padding's zero characters dropped.
vo::Vo2ZozString* CipherUtf8Text(vo::Array<uint8_t>* bytes)
{
    const size_t length = static_cast<size_t>(bytes->maxLength);
    // UTF-8 never decodes to more UTF-16 units than it has bytes, so the byte length is enough
    // room.
    std::u16string text(length, u'\0');
    const size_t units =
        length > 0 ? vo::UTF8ToUTF16(reinterpret_cast<const char*>(bytes->Data()), length, text.data()) : 0;
    size_t o = 0;
    // Compacts in place: o moves on only past a non-zero character and never overtakes i. Zeros
    // inside the text are dropped too, not just those at its end.
    for (size_t i = 0; i < units; ++i)
    {
        text[o] = text[i];
        o += text[i] != 0 ? 1 : 0;
    }
    return vo::StringNewUTF16(text.data(), static_cast<int32_t>(o));
}

// Two lower-case hexadecimal digits a byte, high digit first.
void CipherAppendHex(std::u16string& text, vo::Array<uint8_t>* bytes)
{
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    size_t length = bytes->maxLength;
    // Writes after what the text already holds, which lets EncryptText join the IV and the data in
    // one string.
    size_t at = text.size();
    text.resize(at + 2 * length);
    const uint8_t* data = bytes->Data();
    for (size_t i = 0; i < length; ++i)
    {
        text[at + 2 * i] = kDigits[data[i] >> 4];
        text[at + 2 * i + 1] = kDigits[data[i] & 0x0F];
    }
}

// The bytes of the hexadecimal digits from start on (a last odd digit
// ignored), at most limit bytes.
vo::Array<uint8_t>* CipherHexRange(vo::Vo2ZozString* text, int32_t start, int32_t limit = INT32_MAX)
{
    // 21 characters from start 16 leave five digits, so two bytes. The start must not lie beyond
    // the end of the text: callers pass 0, or 16 after a length check.
    int32_t count = (text->length - start) / 2;
    if (count > limit)
        count = limit;
    vo::Array<uint8_t>* bytes = vo::Array<uint8_t>::New(count);
    uint8_t* out = bytes->Data();
    for (int32_t k = 0; k < count; ++k)
    {
        int32_t high = CipherDigit(text->chars[start + 2 * k]);
        int32_t low = CipherDigit(text->chars[start + 2 * k + 1]);
        // Letters past f count as well, so a pair can exceed a byte: "zz" is 16 * 35 + 35 = 595,
        // which the mask reduces to 83.
        out[k] = static_cast<uint8_t>((16 * high + low) & 0xFF);
    }
    return bytes;
}
} // namespace

SaveCipherRandomSource SetSaveCipherRandomSource(SaveCipherRandomSource source)
{
    // Gives back the source that was in use, so a caller can restore it later. Null selects the
    // system source again.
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
    // Starts from fresh copies of the initial tables, since the steps below mix the key into
    // whatever these arrays hold.
    pArray = InitialP();
    sbox0 = InitialS0();
    sbox1 = InitialS1();
    sbox2 = InitialS2();
    sbox3 = InitialS3();
    int32_t length = CipherLength(keyBytes);
    if (length > kCipherMaxKey)
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), "The key is longer than 56 bytes."));
    // The key bytes are read modulo the length, so a length of zero would divide by zero.
    if (length == 0)
        vo::RaiseIndexOutOfRangeException();
    // A private copy, so later changes to the caller's array do not reach this cipher.
    key = vo::Array<uint8_t>::New(length);
    std::memcpy(key->Data(), keyBytes->Data(), static_cast<size_t>(length));

    // The schedule depends on the key alone: the last one worked out on this
    // thread is kept, so a cipher made again for the same key copies it.
    struct KeySchedule
    {
        // Zero means nothing is stored yet. Lengths that reach the comparison are at least 1, so
        // the first call on a thread cannot match.
        int32_t length = 0;
        uint8_t key[kCipherMaxKey] = {};
        uint32_t p[18] = {};
        uint32_t s[4][256] = {};
        uint32_t left = 0;
        uint32_t right = 0;
    };
    static thread_local KeySchedule t_Last;
    vo::Array<uint32_t>* boxes[4] = {sbox0, sbox1, sbox2, sbox3};
    // The length has to match as well as the bytes, because the stored key may have leftovers of a
    // longer one behind its end.
    if (t_Last.length == length && std::memcmp(t_Last.key, key->Data(), static_cast<size_t>(length)) == 0)
    {
        std::memcpy(pArray->Data(), t_Last.p, sizeof(t_Last.p));
        for (int32_t b = 0; b < 4; ++b)
            std::memcpy(boxes[b]->Data(), t_Last.s[b], sizeof(t_Last.s[b]));
        // The halves are restored too, so this path leaves the same state as the full computation.
        leftHalf = t_Last.left;
        rightHalf = t_Last.right;
        return;
    }

    const uint8_t* k = key->Data();
    uint32_t* p = pArray->Data();
    int32_t j = 0;
    for (int32_t i = 0; i < 18; ++i)
    {
        // The key repeats for as long as needed: for key bytes A B C the first word is A B C A, j
        // becomes 1, and the next word is B C A B.
        uint32_t word = (static_cast<uint32_t>(k[j % length]) << 24) |
                        (static_cast<uint32_t>(k[(j + 1) % length]) << 16) |
                        (static_cast<uint32_t>(k[(j + 2) % length]) << 8) | k[(j + 3) % length];
        p[i] ^= word;
        j = (j + 4) % length;
    }

    // Both halves must start at zero, as each step enciphers the result of the one before.
    leftHalf = 0;
    rightHalf = 0;
    // The order is fixed: the P-array first, then the boxes. Encipher reads the same arrays that
    // the loop overwrites, so each new pair affects the ones after it. That makes 9 + 4 * 128 =
    // 521 steps, the cost that the stored schedule avoids.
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
    t_Last.length = length;
    std::memcpy(t_Last.key, key->Data(), static_cast<size_t>(length));
    std::memcpy(t_Last.p, pArray->Data(), sizeof(t_Last.p));
    for (int32_t b = 0; b < 4; ++b)
        std::memcpy(t_Last.s[b], boxes[b]->Data(), sizeof(t_Last.s[b]));
    t_Last.left = leftHalf;
    t_Last.right = rightHalf;
}

uint32_t SaveCipher_o::Round(uint32_t a, uint32_t b, int32_t n)
{
    return CipherRound(sbox0->Data(), sbox1->Data(), sbox2->Data(), sbox3->Data(), a, b, pArray->Data()[n]);
}

// Encipher and Decipher are Round's steps with the tables read once.
void SaveCipher_o::Encipher()
{
    CipherEncipherHalves(CipherTables{pArray->Data(), sbox0->Data(), sbox1->Data(), sbox2->Data(), sbox3->Data()},
                         leftHalf, rightHalf);
}

void SaveCipher_o::Decipher()
{
    CipherDecipherHalves(CipherTables{pArray->Data(), sbox0->Data(), sbox1->Data(), sbox2->Data(), sbox3->Data()},
                         leftHalf, rightHalf);
}

void SaveCipher_o::SetBlock(vo::Array<uint8_t>* block, int32_t offset)
{
    // Reads eight bytes from the offset, so the array must hold a whole block there.
    CipherLoadBlock(block->Data() + offset, littleEndianBlocks, leftHalf, rightHalf);
}

void SaveCipher_o::GetBlock(vo::Array<uint8_t>* block, int32_t offset)
{
    CipherStoreBlock(block->Data() + offset, littleEndianBlocks, leftHalf, rightHalf);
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
    // Working on the padded copy leaves the caller's array unchanged. Blocks do not affect one
    // another in this mode.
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
    // EncryptBlock and DecryptBlock chained, the halves kept in locals.
    const CipherTables tables{pArray->Data(), sbox0->Data(), sbox1->Data(), sbox2->Data(), sbox3->Data()};
    const bool little = littleEndianBlocks;
    uint8_t chain[kCipherBlock];
    // A copy, because the chain changes with each block while iv must keep its starting value for
    // EncryptText to write out.
    std::memcpy(chain, iv->Data(), kCipherBlock);
    uint8_t* data = work->Data();
    uint32_t left = leftHalf;
    uint32_t right = rightHalf;
    for (int32_t offset = 0; offset < length; offset += kCipherBlock)
    {
        uint8_t* block = data + offset;
        if (decrypt)
        {
            // Deciphering overwrites the block in place, but its enciphered bytes are needed to
            // unmask the next block, so they are saved first.
            uint8_t kept[kCipherBlock];
            std::memcpy(kept, block, kCipherBlock);
            CipherLoadBlock(block, little, left, right);
            CipherDecipherHalves(tables, left, right);
            CipherStoreBlock(block, little, left, right);
            for (int32_t i = 0; i < kCipherBlock; ++i)
                block[i] ^= chain[i];
            std::memcpy(chain, kept, kCipherBlock);
        }
        else
        {
            // The XOR comes before enciphering, and the enciphered block then becomes the chain
            // for the next one. Deciphering does the two steps the other way round.
            for (int32_t i = 0; i < kCipherBlock; ++i)
                block[i] ^= chain[i];
            CipherLoadBlock(block, little, left, right);
            CipherEncipherHalves(tables, left, right);
            CipherStoreBlock(block, little, left, right);
            std::memcpy(chain, block, kCipherBlock);
        }
    }
    // Written back so that the fields end as the single-block methods would have left them.
    leftHalf = left;
    rightHalf = right;
    return work;
}

vo::Array<uint8_t>* SaveCipher_o::EncryptBytes(vo::Array<uint8_t>* bytes)
{
    return CryptCbc(bytes, false);
}

vo::Array<uint8_t>* SaveCipher_o::DecryptBytes(vo::Array<uint8_t>* bytes)
{
    // The zero padding stays in the result: 13 bytes enciphered come back as 16, so a caller must
    // know the true length.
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
    vo::Array<uint8_t>* cipher = CryptCbc(CipherUtf8Bytes(text), false);
    // The vector's digits, then the enciphered bytes'.
    std::u16string hex;
    // Two digits a byte: 13 ASCII characters pad to 16 bytes, which with the 8 of the IV give 48
    // digits.
    hex.reserve(2 * (iv->maxLength + cipher->maxLength));
    CipherAppendHex(hex, iv);
    CipherAppendHex(hex, cipher);
    return vo::StringNewUTF16(hex.data(), static_cast<int32_t>(hex.size()));
}

vo::Vo2ZozString* SaveCipher_o::DecryptText(vo::Vo2ZozString* text)
{
    vo::NullCheck(text);
    if (text->length < 2 * kCipherBlock)
        vo::Raise(vo::CreateException(vo::corlib::ArgumentOutOfRangeException(),
                                      "The text is shorter than the 16 digits of its IV."));
    // The first 16 digits replace this cipher's IV, and the data is read from digit 16 on.
    // CryptCbc takes the vector from the field, so it has to be set first.
    set_Iv(CipherHexRange(text, 0, kCipherBlock));
    return CipherUtf8Text(CryptCbc(CipherHexRange(text, 2 * kCipherBlock), true));
}

vo::Vo2ZozString* SaveCipher_o::EncryptTextEcb(vo::Vo2ZozString* text)
{
    // No IV goes in front here, so this output must be read with DecryptTextEcb and not with
    // DecryptText.
    return BytesToHex(CryptEcb(CipherUtf8Bytes(text), false));
}

vo::Vo2ZozString* SaveCipher_o::DecryptTextEcb(vo::Vo2ZozString* text)
{
    return CipherUtf8Text(CryptEcb(HexToBytes(text), true));
}

vo::Array<uint8_t>* SaveCipher_o::get_Iv()
{
    return iv;
}

void SaveCipher_o::set_Iv(vo::Array<uint8_t>* value)
{
    if (CipherLength(value) != kCipherBlock)
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), "The IV must be 8 bytes."));
    // Keeps the caller's array itself, and get_Iv hands out the same one, so a change to its bytes
    // changes the IV.
    iv = value;
    ivSet = true;
}

vo::Array<uint8_t>* SaveCipher_o::SetRandomIv()
{
    vo::Array<uint8_t>* vector = vo::Array<uint8_t>::New(kCipherBlock);
    // The new vector is filled before it is stored, so a failure leaves the earlier IV and ivSet
    // as they were.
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
    // Must be the same for enciphering and deciphering, as the output does not record it. The key
    // setup works on the halves directly and does not depend on it.
    littleEndianBlocks = value;
}

vo::Vo2ZozString* SaveCipher_o::BytesToHex(vo::Array<uint8_t>* bytes)
{
    std::u16string text;
    CipherAppendHex(text, vo::NullCheck(bytes));
    return vo::StringNewUTF16(text.data(), static_cast<int32_t>(text.size()));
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
    // 0x12345678 gives 0x12 here, and 0x34, 0x56 and 0x78 from the three methods that follow.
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
    // Eighteen words: one for each of the sixteen rounds, one before them and one after.
    return CipherTableCopy(kCipherInitialP, 18);
}

vo::Array<uint32_t>* SaveCipher_o::InitialS0()
{
    // 256 words, one for each value of the byte that indexes the box.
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
