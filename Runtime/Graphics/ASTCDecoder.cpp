/*
 * Decodes square 2D ASTC blocks to four bytes per texel on the CPU. InitializeASTCDecoder fills
 * one global set of lookup tables, and both decompressing entry points call it before
 * ASTCDecodeBlock reads them. A block is taken apart into its mode, the endpoint modes and colour
 * values read upwards from the low bits, and the weights read downwards from the top bit; then
 * each texel blends two endpoints by its weight. A block that cannot be decoded is filled with the
 * error colour and reported as false, which the image path counts and logs without failing.
 */
#include "Runtime/Graphics/ASTCDecoder.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

// Reports an internal inconsistency of the decoder and goes on.
#define DOROD_ASTC_CHECK(condition)                                                                                    \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
            ASTCErrorHook(__FILE__, __LINE__);                                                                         \
    } while (0)

namespace
{
// The 21 ranges of the integer sequence encoding, smallest first: each value
// is a number of plain bits, optionally below one trit or one quint.
struct ASTCRange
{
    // The number of values in the range: 1 << bits for bits alone, 3 << bits with a trit, 5 <<
    // bits with a quint. The entry {24, 1, 0, 3} is 3 * 8.
    uint16_t levels;
    uint8_t trits;
    uint8_t quints;
    uint8_t bits;
};

// The position in this array is the range number used all through the decoder. The weight ranges
// are its first 12 entries, and the colour range search walks it from the end, so the order must
// stay.
constexpr ASTCRange kASTCRanges[21] = {
    {2, 0, 0, 1},   {3, 1, 0, 0},   {4, 0, 0, 2},   {5, 0, 1, 0},   {6, 1, 0, 1},   {8, 0, 0, 3},
    {10, 0, 1, 1},  {12, 1, 0, 2},  {16, 0, 0, 4},  {20, 0, 1, 2},  {24, 1, 0, 3},  {32, 0, 0, 5},
    {40, 0, 1, 3},  {48, 1, 0, 4},  {64, 0, 0, 6},  {80, 0, 1, 4},  {96, 1, 0, 5},  {128, 0, 0, 7},
    {160, 0, 1, 5}, {192, 1, 0, 6}, {256, 0, 0, 8}};
constexpr int kASTCRangeCount = 21;
// The lowest range colour endpoints may use (0..5).
constexpr int kASTCMinColourRange = 4;
// Weight ranges go up to 0..31.
constexpr int kASTCWeightRangeCount = 12;

// Block edges in texels. A size's position here also selects its entry in kASTCTexelOffsets, so
// the two arrays must keep the same order.
constexpr int kASTCBlockSizes[6] = {4, 5, 6, 8, 10, 12};
// Where each block size's texels start in a row of the partition table.
constexpr int kASTCTexelOffsets[6] = {0, 16, 41, 77, 141, 241};
// The last offset plus the last block, 241 + 12 * 12 = 385. The partition table therefore takes 3
// * 1024 * 385 = 1182720 bytes.
constexpr int kASTCTexelsPerSeed = 385;
constexpr int kASTCSeedCount = 1024;

constexpr uint8_t kASTCErrorColour[4] = {255, 0, 255, 255};
// Texels of a partition with HDR endpoints, which the LDR profile does not
// decode: the error colour as 16-bit endpoints of 0xFF00, 0, 0xFF00, 0xFF00
// (as the reference decoder gives them).
constexpr uint8_t kASTCHDREndpointColour[4] = {254, 0, 254, 254};

struct ASTCTables
{
    // The trits and quints packed in 8 and 7 bits.
    uint8_t trits[256][5];
    uint8_t quints[128][3];
    // Colour values by range and encoded value, unquantised to 0..255.
    uint8_t colour[kASTCRangeCount][256];
    // Weights by range and encoded value, unquantised to 0..64.
    uint8_t weight[kASTCWeightRangeCount][32];
    // The partition of each texel, by partition count (2 to 4), seed and
    // block size.
    uint8_t partition[3][kASTCSeedCount][kASTCTexelsPerSeed];
};

// Written only under g_ASTCTablesMutex before the ready flag is set and not changed afterwards, so
// decoding threads read the tables without a lock.
ASTCTables g_ASTCTables;
std::atomic<bool> g_ASTCTablesReady{false};
std::mutex g_ASTCTablesMutex;

// Gives -1 for an unsupported size; callers test for that before they index with the result.
int ASTCBlockSizeIndex(int blockSize)
{
    for (int i = 0; i < 6; ++i)
        if (kASTCBlockSizes[i] == blockSize)
            return i;
    return -1;
}

uint32_t ASTCBit(uint32_t value, int bit)
{
    return (value >> bit) & 1u;
}

// Expands each 8-bit code to five trits of 0 to 2. Five trits have 243 combinations, so some of
// the 256 codes repeat one and none is invalid. T = 5 gives C = 5, and from it t0 = 1, t1 = 1 and
// zeros for the rest.
void BuildASTCTritTable(ASTCTables& t)
{
    for (uint32_t T = 0; T < 256; ++T)
    {
        uint32_t C, t0, t1, t2, t3, t4;
        // Three set bits here are an escape: both upper trits are 2, and the bits they no longer
        // need go into C for the lower three.
        if (((T >> 2) & 7) == 7)
        {
            C = (((T >> 5) & 7) << 2) | (T & 3);
            t4 = t3 = 2;
        }
        else
        {
            C = T & 0x1F;
            if (((T >> 5) & 3) == 3)
            {
                t4 = 2;
                t3 = ASTCBit(T, 7);
            }
            else
            {
                t4 = ASTCBit(T, 7);
                t3 = (T >> 5) & 3;
            }
        }
        // C holds three trits in five bits. Where t0 is built from two bits, the low one is masked
        // off when the high one is set, so t0 cannot become 3.
        if ((C & 3) == 3)
        {
            t2 = 2;
            t1 = ASTCBit(C, 4);
            t0 = (ASTCBit(C, 3) << 1) | (ASTCBit(C, 2) & ~ASTCBit(C, 3) & 1u);
        }
        else if (((C >> 2) & 3) == 3)
        {
            t2 = 2;
            t1 = 2;
            t0 = C & 3;
        }
        else
        {
            t2 = ASTCBit(C, 4);
            t1 = (C >> 2) & 3;
            t0 = (ASTCBit(C, 1) << 1) | (ASTCBit(C, 0) & ~ASTCBit(C, 1) & 1u);
        }
        const uint32_t values[5] = {t0, t1, t2, t3, t4};
        for (int i = 0; i < 5; ++i)
            t.trits[T][i] = static_cast<uint8_t>(values[i]);
    }
}

// Expands each 7-bit code to three quints of 0 to 4, 125 combinations in 128 codes. Q = 10 gives
// q2 = 0 and C = 10; the low three bits of C make q0 = 2 and the next two make q1 = 1.
void BuildASTCQuintTable(ASTCTables& t)
{
    for (uint32_t Q = 0; Q < 128; ++Q)
    {
        uint32_t q0, q1, q2;
        if (((Q >> 1) & 3) == 3 && ((Q >> 5) & 3) == 0)
        {
            q2 = (ASTCBit(Q, 0) << 2) | ((ASTCBit(Q, 4) & ~ASTCBit(Q, 0) & 1u) << 1) |
                 (ASTCBit(Q, 3) & ~ASTCBit(Q, 0) & 1u);
            q1 = q0 = 4;
        }
        else
        {
            uint32_t C;
            if (((Q >> 1) & 3) == 3)
            {
                q2 = 4;
                C = (((Q >> 3) & 3) << 3) | ((~(Q >> 5) & 3) << 1) | ASTCBit(Q, 0);
            }
            else
            {
                q2 = (Q >> 5) & 3;
                C = Q & 0x1F;
            }
            // A low group of 5 is no digit but marks q1 = 4, which leaves q0 two bits. Groups of 6
            // and 7 cannot reach this point, because the tests above have taken the codes that
            // would give them.
            if ((C & 7) == 5)
            {
                q1 = 4;
                q0 = (C >> 3) & 3;
            }
            else
            {
                q1 = (C >> 3) & 3;
                q0 = C & 7;
            }
        }
        t.quints[Q][0] = static_cast<uint8_t>(q0);
        t.quints[Q][1] = static_cast<uint8_t>(q1);
        t.quints[Q][2] = static_cast<uint8_t>(q2);
    }
}

// Replicates the low 'bits' bits of value until 'width' bits are filled.
uint32_t ASTCReplicate(uint32_t value, int bits, int width)
{
    uint32_t result = 0;
    int filled = 0;
    while (filled < width)
    {
        // The last copy may not fit. The shift then turns negative and only the copy's upper bits
        // are kept: the bits 101 widened to 8 become 10110110, or 182.
        int shift = width - filled - bits;
        result |= shift >= 0 ? value << shift : value >> -shift;
        filled += bits;
    }
    return result & ((1u << width) - 1u);
}

void BuildASTCColourTable(ASTCTables& t)
{
    for (int r = 0; r < kASTCRangeCount; ++r)
    {
        const ASTCRange& range = kASTCRanges[r];
        const int n = range.bits;
        for (uint32_t value = 0; value < 256; ++value)
        {
            uint32_t result = 0;
            // Slots at or past the range's level count are filled with 0. ASTCDecodeSequence
            // cannot produce them, since its digits stop at 2 or 4.
            if (value < range.levels)
            {
                if (range.trits == 0 && range.quints == 0)
                    result = ASTCReplicate(value, n, 8);
                else
                {
                    // Undoes the packing of ASTCDecodeSequence, which puts the digit above the n
                    // plain bits. A is all ones for odd m and mirrors the result, so odd codes
                    // count down from 255 while even ones count up from 0.
                    const uint32_t m = value & ((1u << n) - 1u);
                    const uint32_t D = value >> n;
                    const uint32_t A = (m & 1u) ? 0x1FFu : 0u;
                    const uint32_t b = ASTCBit(m, 1), c = ASTCBit(m, 2);
                    uint32_t B = 0, C = 0;
                    if (range.trits)
                    {
                        switch (n)
                        {
                        case 1: C = 204; break;
                        case 2: B = b * 0x116u; C = 93; break;
                        case 3: B = c * 0x10Au + b * 0x85u; C = 44; break;
                        case 4: B = ((m >> 1) << 6) | (m >> 1); C = 22; break;
                        case 5: B = ((m >> 1) << 5) | (m >> 3); C = 11; break;
                        default: B = (m >> 1) << 4; C = 5; break;
                        }
                    }
                    else
                    {
                        switch (n)
                        {
                        case 1: C = 113; break;
                        case 2: B = b * 0x10Cu; C = 54; break;
                        case 3: B = c * 0x105u + b * 0x82u; C = 26; break;
                        case 4: B = ((m >> 1) << 6) | (m >> 2); C = 13; break;
                        default: B = ((m >> 1) << 5) | (m >> 4); C = 6; break;
                        }
                    }
                    // T has nine bits. Dropping two leaves seven, and A supplies the top bit of
                    // the result. In the range of 6 levels, code 4 has D = 2 and m = 0: T = 408,
                    // giving 102. Code 5 has m = 1: T = 408 ^ 511 = 103, giving 128 | 25 = 153,
                    // which is 255 - 102.
                    uint32_t T = D * C + B;
                    T ^= A;
                    result = (A & 0x80u) | (T >> 2);
                }
            }
            t.colour[r][value] = static_cast<uint8_t>(result);
        }
    }
}

void BuildASTCWeightTable(ASTCTables& t)
{
    for (int r = 0; r < kASTCWeightRangeCount; ++r)
    {
        const ASTCRange& range = kASTCRanges[r];
        const int n = range.bits;
        for (uint32_t value = 0; value < 32; ++value)
        {
            uint32_t result = 0;
            if (value < range.levels)
            {
                if (range.trits == 0 && range.quints == 0)
                    result = ASTCReplicate(value, n, 6);
                else if (n == 0)
                {
                    // With no plain bits there is no lowest bit to mirror on, so the values are
                    // listed. They still pass the step below, which turns 47 into 48 and 63 into
                    // 64.
                    static const uint8_t kTritOnly[3] = {0, 32, 63};
                    static const uint8_t kQuintOnly[5] = {0, 16, 32, 47, 63};
                    result = range.trits ? kTritOnly[value] : kQuintOnly[value];
                }
                else
                {
                    const uint32_t m = value & ((1u << n) - 1u);
                    const uint32_t D = value >> n;
                    const uint32_t A = (m & 1u) ? 0x7Fu : 0u;
                    const uint32_t b = ASTCBit(m, 1);
                    uint32_t B = 0, C = 0;
                    if (range.trits)
                    {
                        switch (n)
                        {
                        case 1: C = 50; break;
                        case 2: B = b * 0x45u; C = 23; break;
                        default: B = ((m >> 1) << 5) | (m >> 1); C = 11; break;
                        }
                    }
                    else
                    {
                        switch (n)
                        {
                        case 1: C = 28; break;
                        default: B = b * 0x42u; C = 13; break;
                        }
                    }
                    uint32_t T = D * C + B;
                    T ^= A;
                    result = (A & 0x20u) | (T >> 2);
                }
                // Up to here weights run from 0 to 63. Moving the upper half up by one makes the
                // full weight 64, so the blend can divide by a shift: two plain bits give 0, 21,
                // 43 and 64.
                if (result > 32)
                    result += 1;
            }
            t.weight[r][value] = static_cast<uint8_t>(result);
        }
    }
}

// Relies on unsigned arithmetic wrapping at 32 bits. The hash decides which texels belong to which
// partition, so a change to any step would scramble blocks encoded for these patterns.
uint32_t ASTCHash52(uint32_t p)
{
    p ^= p >> 15;
    p *= 0xEEDE0891u;
    p ^= p >> 5;
    p += p << 16;
    p ^= p >> 7;
    p ^= p >> 3;
    p ^= p << 6;
    p ^= p >> 17;
    return p;
}

// Gives the partition, 0 to partitionCount - 1, of texel (x, y). The hash of the seed supplies
// slopes and offsets for four linear functions of the position; each is taken modulo 64, the
// largest one wins and a tie goes to the lower number.
int ASTCSelectPartition(int seed, int x, int y, int partitionCount, bool smallBlock)
{
    // Doubling the coordinates lets the texels of a small block step through the pattern twice as
    // fast.
    if (smallBlock)
    {
        x <<= 1;
        y <<= 1;
    }
    // Gives each partition count its own run of hash inputs: seed 5 with three partitions becomes
    // 2053. The bits of seed tested further down do not change, as multiples of 1024 are added.
    seed += (partitionCount - 1) * 1024;
    const uint32_t rnum = ASTCHash52(static_cast<uint32_t>(seed));
    uint8_t s[12];
    s[0] = rnum & 0xF;
    s[1] = (rnum >> 4) & 0xF;
    s[2] = (rnum >> 8) & 0xF;
    s[3] = (rnum >> 12) & 0xF;
    s[4] = (rnum >> 16) & 0xF;
    s[5] = (rnum >> 20) & 0xF;
    s[6] = (rnum >> 24) & 0xF;
    s[7] = (rnum >> 28) & 0xF;
    s[8] = (rnum >> 18) & 0xF;
    s[9] = (rnum >> 22) & 0xF;
    s[10] = (rnum >> 26) & 0xF;
    s[11] = ((rnum >> 30) | (rnum << 2)) & 0xF;
    // The values are at most 15, so their squares, at most 225, still fit a byte.
    for (uint8_t& v : s)
        v = static_cast<uint8_t>(v * v);
    int sh1, sh2;
    if (seed & 1)
    {
        sh1 = (seed & 2) ? 4 : 5;
        sh2 = partitionCount == 3 ? 6 : 5;
    }
    else
    {
        sh1 = partitionCount == 3 ? 6 : 5;
        sh2 = (seed & 2) ? 4 : 5;
    }
    const int sh3 = (seed & 0x10) ? sh1 : sh2;
    for (int i = 0; i < 8; ++i)
        s[i] = static_cast<uint8_t>(s[i] >> ((i & 1) ? sh2 : sh1));
    for (int i = 8; i < 12; ++i)
        s[i] = static_cast<uint8_t>(s[i] >> sh3);
    // z is 0 for 2D blocks, so seeds 9 to 12 drop out.
    int a = s[0] * x + s[1] * y + static_cast<int>(rnum >> 14);
    int b = s[2] * x + s[3] * y + static_cast<int>(rnum >> 10);
    int c = s[4] * x + s[5] * y + static_cast<int>(rnum >> 6);
    int d = s[6] * x + s[7] * y + static_cast<int>(rnum >> 2);
    a &= 0x3F;
    b &= 0x3F;
    c &= 0x3F;
    d &= 0x3F;
    // Functions that have no partition are set to 0 after the mask. The comparisons below use >=,
    // so a zeroed one cannot beat a lower number and the result stays under partitionCount.
    if (partitionCount < 4)
        d = 0;
    if (partitionCount < 3)
        c = 0;
    if (a >= b && a >= c && a >= d)
        return 0;
    if (b >= c && b >= d)
        return 1;
    if (c >= d)
        return 2;
    return 3;
}

void BuildASTCPartitionTable(ASTCTables& t)
{
    for (int count = 2; count <= 4; ++count)
        for (int seed = 0; seed < kASTCSeedCount; ++seed)
            for (int size = 0; size < 6; ++size)
            {
                const int b = kASTCBlockSizes[size];
                // Blocks with one partition need no table, so two partitions are stored at index
                // 0. The small-block test b * b < 31 holds for 4 and 5 (16 and 25) and no longer
                // for 6 (36).
                uint8_t* row = t.partition[count - 2][seed] + kASTCTexelOffsets[size];
                for (int y = 0; y < b; ++y)
                    for (int x = 0; x < b; ++x)
                        row[y * b + x] = static_cast<uint8_t>(ASTCSelectPartition(seed, x, y, count, b * b < 31));
            }
}

// ---------------------------------------------------------------------------
// Block decoding

// The 128 bits of a block, bit 0 the lowest bit of the first byte.
struct ASTCBits
{
    uint64_t lo;
    uint64_t hi;
};

// Builds the number byte by byte, lowest first, so neither the alignment of p nor the host's byte
// order matters.
uint64_t ASTCLoad64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Swaps neighbouring bits, then pairs, then nibbles, and last the bytes, so that bit 0 ends up as
// bit 63.
uint64_t ASTCReverse64(uint64_t v)
{
    v = ((v >> 1) & 0x5555555555555555ull) | ((v & 0x5555555555555555ull) << 1);
    v = ((v >> 2) & 0x3333333333333333ull) | ((v & 0x3333333333333333ull) << 2);
    v = ((v >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((v & 0x0F0F0F0F0F0F0F0Full) << 4);
    return __builtin_bswap64(v);
}

// count (0 to 32) bits from position start; bits at or past 'end' (and past
// the block) read as zero.
uint32_t ASTCReadBits(const ASTCBits& bits, int start, int count, int end)
{
    // Ranges without plain bits ask for 0 bits, so a count of 0 is an ordinary call.
    if (count <= 0 || start >= end)
        return 0;
    // Shortening the read leaves the missing upper bits zero. The last group of a sequence depends
    // on this when it is incomplete, because its code is stored without the bits it does not need.
    if (start + count > end)
        count = end - start;
    uint64_t value;
    // The general form would shift hi by 64 when start is 0, which the language leaves undefined,
    // hence the case of its own.
    if (start >= 64)
        value = bits.hi >> (start - 64);
    else if (start == 0)
        value = bits.lo;
    else
        value = (bits.lo >> start) | (bits.hi << (64 - start));
    return static_cast<uint32_t>(value & ((count >= 32) ? 0xFFFFFFFFull : ((1ull << count) - 1ull)));
}

// Adds the plain bits and the digits' share, 8 bits for five trits or 7 for three quints, rounded
// up. Seven values in the range of 6 levels take 7 + (8 * 7 + 4) / 5 = 7 + 12 = 19 bits.
int ASTCSequenceBits(int count, int range)
{
    const ASTCRange& r = kASTCRanges[range];
    int bits = count * r.bits;
    if (r.trits)
        bits += (8 * count + 4) / 5;
    else if (r.quints)
        bits += (7 * count + 2) / 3;
    return bits;
}

// Decodes count values of the given range from the sequence that starts at
// bit 'start' and ends before bit 'end'. Values come out in encoded form.
void ASTCDecodeSequence(const ASTCTables& t, const ASTCBits& bits, int start, int end, int range, int count,
                        uint8_t* out)
{
    const ASTCRange& r = kASTCRanges[range];
    const int n = r.bits;
    int pos = start;
    if (r.trits)
    {
        // Five values share one trit code, whose bits lie scattered as 2, 2, 1, 2 and 1 behind the
        // values' plain bits. The reads follow the stored layout, so moving one would misplace all
        // that come after it.
        for (int i = 0; i < count; i += 5)
        {
            uint32_t m[5];
            uint32_t T;
            m[0] = ASTCReadBits(bits, pos, n, end);
            pos += n;
            T = ASTCReadBits(bits, pos, 2, end);
            pos += 2;
            m[1] = ASTCReadBits(bits, pos, n, end);
            pos += n;
            T |= ASTCReadBits(bits, pos, 2, end) << 2;
            pos += 2;
            m[2] = ASTCReadBits(bits, pos, n, end);
            pos += n;
            T |= ASTCReadBits(bits, pos, 1, end) << 4;
            pos += 1;
            m[3] = ASTCReadBits(bits, pos, n, end);
            pos += n;
            T |= ASTCReadBits(bits, pos, 2, end) << 5;
            pos += 2;
            m[4] = ASTCReadBits(bits, pos, n, end);
            pos += n;
            T |= ASTCReadBits(bits, pos, 1, end) << 7;
            pos += 1;
            // The second limit keeps a partial group from writing past count: with seven values
            // the second round stores only two.
            for (int k = 0; k < 5 && i + k < count; ++k)
                out[i + k] = static_cast<uint8_t>((t.trits[T][k] << n) | m[k]);
        }
    }
    else if (r.quints)
    {
        for (int i = 0; i < count; i += 3)
        {
            // The same scheme with three values to a code, whose bits are split as 3, 2 and 2.
            uint32_t m[3];
            uint32_t Q;
            m[0] = ASTCReadBits(bits, pos, n, end);
            pos += n;
            Q = ASTCReadBits(bits, pos, 3, end);
            pos += 3;
            m[1] = ASTCReadBits(bits, pos, n, end);
            pos += n;
            Q |= ASTCReadBits(bits, pos, 2, end) << 3;
            pos += 2;
            m[2] = ASTCReadBits(bits, pos, n, end);
            pos += n;
            Q |= ASTCReadBits(bits, pos, 2, end) << 5;
            pos += 2;
            for (int k = 0; k < 3 && i + k < count; ++k)
                out[i + k] = static_cast<uint8_t>((t.quints[Q][k] << n) | m[k]);
        }
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            out[i] = static_cast<uint8_t>(ASTCReadBits(bits, pos, n, end));
            pos += n;
        }
    }
}

// Where and how a block stores its weights. weightRange indexes kASTCRanges, weightCount includes
// both planes, and weightBits is the space taken at the top of the block. The values count only
// when ASTCDecodeBlockMode returned true.
struct ASTCBlockMode
{
    int gridWidth;
    int gridHeight;
    bool dualPlane;
    int weightRange;
    int weightCount;
    int weightBits;
};

// Reads the 11-bit block mode; false for reserved modes and for weight grids
// the block cannot hold.
bool ASTCDecodeBlockMode(uint32_t mode, int blockSize, ASTCBlockMode& out)
{
    // These are the usual places of the two flags. One form below needs bits 9 and 10 for the grid
    // height and resets both.
    uint32_t high = ASTCBit(mode, 9);
    bool dual = ASTCBit(mode, 10) != 0;
    const uint32_t a = (mode >> 5) & 3;
    uint32_t r;
    int w, h;
    if (mode & 3)
    {
        r = ASTCBit(mode, 4) | ((mode & 3) << 1);
        const uint32_t b = (mode >> 7) & 3;
        switch ((mode >> 2) & 3)
        {
        case 0: w = static_cast<int>(b + 4); h = static_cast<int>(a + 2); break;
        case 1: w = static_cast<int>(b + 8); h = static_cast<int>(a + 2); break;
        case 2: w = static_cast<int>(a + 2); h = static_cast<int>(b + 8); break;
        default:
            // Bit 8 selects the form here, so only the low bit of b is left for the size.
            if (mode & 0x100)
            {
                w = static_cast<int>((b & 1) + 2);
                h = static_cast<int>(a + 2);
            }
            else
            {
                w = static_cast<int>(a + 2);
                h = static_cast<int>((b & 1) + 6);
            }
            break;
        }
    }
    else
    {
        if (((mode >> 2) & 3) == 0)
            return false;
        r = ASTCBit(mode, 4) | (((mode >> 2) & 3) << 1);
        switch ((mode >> 7) & 3)
        {
        case 0: w = 12; h = static_cast<int>(a + 2); break;
        case 1: w = static_cast<int>(a + 2); h = 12; break;
        case 2:
            w = static_cast<int>(a + 6);
            h = static_cast<int>(((mode >> 9) & 3) + 6);
            dual = false;
            high = 0;
            break;
        default:
            if (mode & 0x40)
                return false;
            w = (mode & 0x20) ? 10 : 6;
            h = (mode & 0x20) ? 6 : 10;
            break;
        }
    }
    out.gridWidth = w;
    out.gridHeight = h;
    out.dualPlane = dual;
    // The upper two bits of r are not both zero on either path, so r is 2 to 7 and the range comes
    // out as 0 to 11, within the weight table.
    out.weightRange = static_cast<int>(r - 2 + 6 * high);
    out.weightCount = w * h * (dual ? 2 : 1);
    // The weight array of ASTCDecodeBlock is sized for at most 64 weights plus padding. A 6 x 6
    // grid with two planes would need 72 and is refused.
    if (w > blockSize || h > blockSize || out.weightCount > 64)
        return false;
    out.weightBits = ASTCSequenceBits(out.weightCount, out.weightRange);
    // These bounds keep the start of the weights, 128 - weightBits, between bit 32 and bit 104.
    return out.weightBits >= 24 && out.weightBits <= 96;
}

int ASTCClamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// (a, b) <- the signed offset and the base of a base+offset pair.
void ASTCBitTransferSigned(int& a, int& b)
{
    // Moves the top bit of a into b and leaves a as a signed number from -32 to 31. b comes first
    // because the next step overwrites a. With a = 0xC0 and b = 0x10, b becomes 8 + 128 = 136 and
    // a becomes 0x20, then -32.
    b = (b >> 1) | (a & 0x80);
    a = (a >> 1) & 0x3F;
    if (a & 0x20)
        a -= 0x40;
}

void ASTCSetEndpoint(int* e, int r, int g, int b, int a)
{
    e[0] = r;
    e[1] = g;
    e[2] = b;
    e[3] = a;
}

// Averages red and green with blue, so r = 200 and b = 100 give 150. The inputs can lie outside 0
// to 255 when offsets were added; ASTCUnpackEndpoints clamps the results afterwards.
void ASTCBlueContract(int* e, int r, int g, int b, int a)
{
    ASTCSetEndpoint(e, (r + b) >> 1, (g + b) >> 1, b, a);
}

// The two endpoints of one partition from its colour values; false for the
// HDR modes, which this profile does not decode.
bool ASTCUnpackEndpoints(int mode, const uint8_t* values, int* e0, int* e1)
{
    // Copies eight values even for modes that use two, so values must have eight readable entries;
    // the caller pads its array for that. The copy also lets the signed modes change the values in
    // place.
    int v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = values[i];
    switch (mode)
    {
    case 0:
        ASTCSetEndpoint(e0, v[0], v[0], v[0], 255);
        ASTCSetEndpoint(e1, v[1], v[1], v[1], 255);
        break;
    case 1:
    {
        // v[1] gives the two top bits of the base and, in its low six bits, the distance to the
        // second endpoint. v[0] = 0x80 and v[1] = 0x45 give l0 = 32 + 64 = 96 and l1 = 101.
        const int l0 = (v[0] >> 2) | (v[1] & 0xC0);
        const int l1 = std::min(l0 + (v[1] & 0x3F), 255);
        ASTCSetEndpoint(e0, l0, l0, l0, 255);
        ASTCSetEndpoint(e1, l1, l1, l1, 255);
        break;
    }
    case 4:
        ASTCSetEndpoint(e0, v[0], v[0], v[0], v[2]);
        ASTCSetEndpoint(e1, v[1], v[1], v[1], v[3]);
        break;
    case 5:
        ASTCBitTransferSigned(v[1], v[0]);
        ASTCBitTransferSigned(v[3], v[2]);
        ASTCSetEndpoint(e0, v[0], v[0], v[0], v[2]);
        ASTCSetEndpoint(e1, v[0] + v[1], v[0] + v[1], v[0] + v[1], v[2] + v[3]);
        break;
    case 6:
        // The first endpoint is the second one scaled by v[3] / 256: a channel of 200 with v[3] =
        // 128 becomes 100.
        ASTCSetEndpoint(e0, (v[0] * v[3]) >> 8, (v[1] * v[3]) >> 8, (v[2] * v[3]) >> 8, 255);
        ASTCSetEndpoint(e1, v[0], v[1], v[2], 255);
        break;
    case 8:
        // The order of the two sums carries one more bit of information. When the second colour
        // has the smaller sum, the endpoints trade places and are blue-contracted. The weights
        // stay as they are, so the swap must not be dropped.
        if (v[1] + v[3] + v[5] >= v[0] + v[2] + v[4])
        {
            ASTCSetEndpoint(e0, v[0], v[2], v[4], 255);
            ASTCSetEndpoint(e1, v[1], v[3], v[5], 255);
        }
        else
        {
            ASTCBlueContract(e0, v[1], v[3], v[5], 255);
            ASTCBlueContract(e1, v[0], v[2], v[4], 255);
        }
        break;
    case 9:
        ASTCBitTransferSigned(v[1], v[0]);
        ASTCBitTransferSigned(v[3], v[2]);
        ASTCBitTransferSigned(v[5], v[4]);
        // With base and offset pairs, the sign of the summed offsets plays the part that the order
        // of the two sums plays in mode 8.
        if (v[1] + v[3] + v[5] >= 0)
        {
            ASTCSetEndpoint(e0, v[0], v[2], v[4], 255);
            ASTCSetEndpoint(e1, v[0] + v[1], v[2] + v[3], v[4] + v[5], 255);
        }
        else
        {
            ASTCBlueContract(e0, v[0] + v[1], v[2] + v[3], v[4] + v[5], 255);
            ASTCBlueContract(e1, v[0], v[2], v[4], 255);
        }
        break;
    case 10:
        ASTCSetEndpoint(e0, (v[0] * v[3]) >> 8, (v[1] * v[3]) >> 8, (v[2] * v[3]) >> 8, v[4]);
        ASTCSetEndpoint(e1, v[0], v[1], v[2], v[5]);
        break;
    case 12:
        if (v[1] + v[3] + v[5] >= v[0] + v[2] + v[4])
        {
            ASTCSetEndpoint(e0, v[0], v[2], v[4], v[6]);
            ASTCSetEndpoint(e1, v[1], v[3], v[5], v[7]);
        }
        else
        {
            ASTCBlueContract(e0, v[1], v[3], v[5], v[7]);
            ASTCBlueContract(e1, v[0], v[2], v[4], v[6]);
        }
        break;
    case 13:
        ASTCBitTransferSigned(v[1], v[0]);
        ASTCBitTransferSigned(v[3], v[2]);
        ASTCBitTransferSigned(v[5], v[4]);
        ASTCBitTransferSigned(v[7], v[6]);
        if (v[1] + v[3] + v[5] >= 0)
        {
            ASTCSetEndpoint(e0, v[0], v[2], v[4], v[6]);
            ASTCSetEndpoint(e1, v[0] + v[1], v[2] + v[3], v[4] + v[5], v[6] + v[7]);
        }
        else
        {
            ASTCBlueContract(e0, v[0] + v[1], v[2] + v[3], v[4] + v[5], v[6] + v[7]);
            ASTCBlueContract(e1, v[0], v[2], v[4], v[6]);
        }
        break;
    default:
        // 2, 3, 7, 11, 14 and 15 are the HDR modes.
        return false;
    }
    // Offsets can push a channel below 0 or above 255, and the blend later casts it to unsigned,
    // so the clamp has to come before that.
    for (int c = 0; c < 4; ++c)
    {
        e0[c] = ASTCClamp255(e0[c]);
        e1[c] = ASTCClamp255(e1[c]);
    }
    return true;
}

// A decoded 16-bit channel value as 8 bits. The decoder's result is the
// half float of value / 65536 with the significand truncated to 11 bits (and
// exactly 1 for 0xFFFF); that, times 255, rounded to nearest.
uint8_t ASTCToUnorm8(uint32_t value16)
{
    if (value16 >= 0xFFFF)
        return 255;
    // Smaller values have at most 11 significant bits and lose nothing. 25700 has 15 bits, so the
    // shift is 4 and it becomes 25696; times 255, rounded, that gives 100.
    if (value16 >= 2048)
    {
        const int shift = 31 - __builtin_clz(value16) - 10;
        value16 = (value16 >> shift) << shift;
    }
    return static_cast<uint8_t>((value16 * 255u + 32768u) >> 16);
}

void ASTCFillBlock(const uint8_t* colour, int blockSize, uint8_t* dest, size_t destRowBytes)
{
    for (int y = 0; y < blockSize; ++y)
    {
        uint8_t* row = dest + static_cast<size_t>(y) * destRowBytes;
        for (int x = 0; x < blockSize; ++x)
            std::memcpy(row + 4 * x, colour, 4);
    }
}

bool ASTCDecodeVoidExtent(const ASTCBits& bits, int blockSize, uint8_t* dest, size_t destRowBytes)
{
    // Bit 9 marks an HDR colour, which this profile does not decode; bits 10
    // and 11 are reserved ones.
    if (ASTCBit(static_cast<uint32_t>(bits.lo), 9) != 0 || ((bits.lo >> 10) & 3) != 3)
    {
        ASTCFillBlock(kASTCErrorColour, blockSize, dest, destRowBytes);
        return false;
    }
    // Four 13-bit bounds of the area that shares this colour. They are only checked: each low
    // bound must lie below its high one, unless all four are all ones. The decoded texels do not
    // depend on them.
    const uint32_t sLow = static_cast<uint32_t>((bits.lo >> 12) & 0x1FFF);
    const uint32_t sHigh = static_cast<uint32_t>((bits.lo >> 25) & 0x1FFF);
    const uint32_t tLow = static_cast<uint32_t>((bits.lo >> 38) & 0x1FFF);
    const uint32_t tHigh = static_cast<uint32_t>((bits.lo >> 51) & 0x1FFF);
    const bool allOnes = sLow == 0x1FFF && sHigh == 0x1FFF && tLow == 0x1FFF && tHigh == 0x1FFF;
    if (!allOnes && (sLow >= sHigh || tLow >= tHigh))
    {
        ASTCFillBlock(kASTCErrorColour, blockSize, dest, destRowBytes);
        return false;
    }
    uint8_t colour[4];
    // The upper half of the block holds the colour as four 16-bit channels, the first in the
    // lowest bits.
    for (int c = 0; c < 4; ++c)
        colour[c] = ASTCToUnorm8(static_cast<uint32_t>((bits.hi >> (16 * c)) & 0xFFFF));
    ASTCFillBlock(colour, blockSize, dest, destRowBytes);
    return true;
}

// Writes blockSize rows of blockSize texels at dest, on failure too, when they hold the error
// colour. The tables must be built and sizeIndex must be valid before the call. A block with HDR
// endpoints still counts as decoded; only the texels of those partitions get the substitute
// colour.
bool ASTCDecodeBlock(const ASTCTables& t, const uint8_t* block, int sizeIndex, uint8_t* dest, size_t destRowBytes)
{
    const int blockSize = kASTCBlockSizes[sizeIndex];
    ASTCBits bits;
    bits.lo = ASTCLoad64(block);
    bits.hi = ASTCLoad64(block + 8);

    // Tested before the block mode, which would refuse this bit pattern as a reserved one.
    if ((bits.lo & 0x1FF) == 0x1FC)
        return ASTCDecodeVoidExtent(bits, blockSize, dest, destRowBytes);

    ASTCBlockMode mode;
    if (!ASTCDecodeBlockMode(static_cast<uint32_t>(bits.lo & 0x7FF), blockSize, mode))
    {
        ASTCFillBlock(kASTCErrorColour, blockSize, dest, destRowBytes);
        return false;
    }
    const int partitionCount = static_cast<int>((bits.lo >> 11) & 3) + 1;
    if (mode.dualPlane && partitionCount == 4)
    {
        ASTCFillBlock(kASTCErrorColour, blockSize, dest, destRowBytes);
        return false;
    }

    // Everything below the weights, from the top: the extra endpoint mode
    // bits, the plane selector of dual-plane blocks, then the colour data.
    const int weightsStart = 128 - mode.weightBits;
    int endpointModes[4];
    int colourStart;
    int extraBits = 0;
    int seed = 0;
    uint32_t modeField = 0;
    if (partitionCount == 1)
    {
        endpointModes[0] = static_cast<int>((bits.lo >> 13) & 0xF);
        colourStart = 17;
    }
    else
    {
        seed = static_cast<int>((bits.lo >> 13) & 0x3FF);
        modeField = static_cast<uint32_t>((bits.lo >> 23) & 0x3F);
        colourStart = 29;
        // Low bits of 0 mean one mode shared by the partitions. Otherwise a partition needs one
        // class bit and two mode bits, 3 * partitionCount in all; four of them sit in modeField
        // and the other 2, 5 or 8 lie just below the weights.
        if ((modeField & 3) != 0)
            extraBits = 3 * partitionCount - 4;
    }
    const int extraStart = weightsStart - extraBits;
    const int selectorStart = extraStart - (mode.dualPlane ? 2 : 0);
    if (partitionCount > 1)
    {
        if ((modeField & 3) == 0)
        {
            for (int p = 0; p < partitionCount; ++p)
                endpointModes[p] = static_cast<int>(modeField >> 2);
        }
        else
        {
            const uint32_t base = (modeField & 3) - 1;
            // Joins the two pieces: first a class bit per partition, then two mode bits per
            // partition. With two partitions, modeField = 22 has low bits 2, so base is 1, and its
            // upper bits are 5. Extra bits of 2 make field 5 + 32 = 37. Partition 0 gets class 2
            // and m = 1, mode 9; partition 1 gets class 1 and m = 2, mode 6.
            const uint32_t field = (modeField >> 2) | (ASTCReadBits(bits, extraStart, extraBits, 128) << 4);
            for (int p = 0; p < partitionCount; ++p)
            {
                const uint32_t cls = base + ASTCBit(field, p);
                const uint32_t m = (field >> (partitionCount + 2 * p)) & 3;
                endpointModes[p] = static_cast<int>((cls << 2) | m);
            }
        }
    }
    // The upper two bits of a mode tell how many pairs of values it takes: mode 9 needs 2 * (2 +
    // 1) = 6 and mode 6 needs 4.
    int colourCount = 0;
    for (int p = 0; p < partitionCount; ++p)
        colourCount += 2 * ((endpointModes[p] >> 2) + 1);
    const int colourBits = selectorStart - colourStart;
    // (13 * colourCount + 4) / 5 is the space the values take in the lowest allowed range, so the
    // search below has a range to fall back on. colourBits may be negative when the weights reach
    // far down, and that is refused here as well. The limit of 18 matches the size of
    // colourValues.
    if (colourCount > 18 || colourBits < (13 * colourCount + 4) / 5)
    {
        ASTCFillBlock(kASTCErrorColour, blockSize, dest, destRowBytes);
        return false;
    }
    int colourRange = kASTCMinColourRange;
    // The block does not store the colour range; it is the largest one whose sequence fits the
    // free bits. Six values in 39 bits: 96 levels would need 40, 80 levels need 24 + 14 = 38, so
    // the range of 80 levels is taken.
    for (int r = kASTCRangeCount - 1; r > kASTCMinColourRange; --r)
        if (ASTCSequenceBits(colourCount, r) <= colourBits)
        {
            colourRange = r;
            break;
        }
    // -1 matches no channel, so blocks with one plane use the first weight throughout.
    const int selector = mode.dualPlane ? static_cast<int>(ASTCReadBits(bits, selectorStart, 2, 128)) : -1;

    // Endpoints.
    uint8_t colourValues[18 + 8] = {};
    ASTCDecodeSequence(t, bits, colourStart, colourStart + ASTCSequenceBits(colourCount, colourRange), colourRange,
                       colourCount, colourValues);
    // Replaces the encoded values by their 0 to 255 form in place. The entries past colourCount
    // stay zero as padding for ASTCUnpackEndpoints.
    for (int i = 0; i < colourCount; ++i)
        colourValues[i] = t.colour[colourRange][colourValues[i]];
    int endpoints[4][2][4];
    bool ldr[4];
    const uint8_t* next = colourValues;
    for (int p = 0; p < partitionCount; ++p)
    {
        ldr[p] = ASTCUnpackEndpoints(endpointModes[p], next, endpoints[p][0], endpoints[p][1]);
        // Moves on by the same amount that was counted above, for HDR modes too, so that the next
        // partition finds its own values.
        next += 2 * ((endpointModes[p] >> 2) + 1);
    }
    DOROD_ASTC_CHECK(next == colourValues + colourCount);

    // Weights, read from the top of the block down.
    ASTCBits reversed;
    // The halves trade places as well as being reversed, so bit 127 becomes bit 0 and the sequence
    // decoder can read the weights forwards.
    reversed.lo = ASTCReverse64(bits.hi);
    reversed.hi = ASTCReverse64(bits.lo);
    uint8_t weights[64 + 2 * kASTCMaxBlockSize + 2] = {};
    ASTCDecodeSequence(t, reversed, 0, mode.weightBits, mode.weightRange, mode.weightCount, weights);
    DOROD_ASTC_CHECK(mode.weightRange < kASTCWeightRangeCount);
    const uint8_t* weightTable = t.weight[std::min(mode.weightRange, kASTCWeightRangeCount - 1)];
    for (int i = 0; i < mode.weightCount; ++i)
        weights[i] = weightTable[weights[i] & 31];

    const uint8_t* partitionOf =
        partitionCount > 1 ? t.partition[partitionCount - 2][seed] + kASTCTexelOffsets[sizeIndex] : nullptr;
    const int planes = mode.dualPlane ? 2 : 1;
    // A grid as large as the block has a weight for each texel, so the interpolation is skipped.
    const bool direct = mode.gridWidth == blockSize && mode.gridHeight == blockSize;
    // Stretches texel positions to about 0 to 1024, so grid positions come out in sixteenths. For
    // block size 8 the scale is 1028 / 7 = 146. On a grid 5 wide, texel 7 gives gs = 64, column 4
    // with no fraction, and texel 3 gives gs = 27, column 1 and 11 sixteenths.
    const int scale = (1024 + blockSize / 2) / (blockSize - 1);
    for (int y = 0; y < blockSize; ++y)
    {
        uint8_t* row = dest + static_cast<size_t>(y) * destRowBytes;
        int gt = 0, jt = 0, ft = 0;
        if (!direct)
        {
            gt = (scale * y * (mode.gridHeight - 1) + 32) >> 6;
            jt = gt >> 4;
            ft = gt & 0xF;
        }
        for (int x = 0; x < blockSize; ++x)
        {
            const int texel = y * blockSize + x;
            int w[2];
            if (direct)
            {
                // The weights of two planes alternate in the array. With one plane, planes - 1 is
                // 0 and w[1] repeats w[0].
                w[0] = weights[texel * planes];
                w[1] = weights[texel * planes + planes - 1];
            }
            else
            {
                const int gs = (scale * x * (mode.gridWidth - 1) + 32) >> 6;
                const int js = gs >> 4, fs = gs & 0xF;
                const int v0 = js + jt * mode.gridWidth;
                // The four factors are derived from w11 so that they add up to 16 in spite of its
                // rounding. fs = 11 and ft = 8 give w11 = 6, w10 = 2, w01 = 5 and w00 = 3.
                const int w11 = (fs * ft + 8) >> 4;
                const int w10 = ft - w11;
                const int w01 = fs - w11;
                const int w00 = 16 - fs - ft + w11;
                // Neighbours past the grid's edge have a zero factor; their
                // indices stay inside the padded weight array.
                for (int plane = 0; plane < planes; ++plane)
                {
                    const int p00 = weights[v0 * planes + plane];
                    const int p01 = weights[(v0 + 1) * planes + plane];
                    const int p10 = weights[(v0 + mode.gridWidth) * planes + plane];
                    const int p11 = weights[(v0 + mode.gridWidth + 1) * planes + plane];
                    w[plane] = (p00 * w00 + p01 * w01 + p10 * w10 + p11 * w11 + 8) >> 4;
                }
                if (planes == 1)
                    w[1] = w[0];
            }
            const int p = partitionOf ? partitionOf[texel] : 0;
            uint8_t* out = row + 4 * x;
            if (!ldr[p])
            {
                std::memcpy(out, kASTCHDREndpointColour, 4);
                continue;
            }
            for (int c = 0; c < 4; ++c)
            {
                // In a dual-plane block the selected channel follows the second plane and the
                // other three follow the first.
                const int weight = c == selector ? w[1] : w[0];
                // Multiplying by 257 repeats the byte in both halves, so 255 becomes 65535 and the
                // blend runs at 16 bits. Halfway between 0 and 255, with weight 32, the value is
                // 32768 and the result 128.
                const uint32_t c0 = static_cast<uint32_t>(endpoints[p][0][c]) * 257u;
                const uint32_t c1 = static_cast<uint32_t>(endpoints[p][1][c]) * 257u;
                const uint32_t value =
                    (c0 * static_cast<uint32_t>(64 - weight) + c1 * static_cast<uint32_t>(weight) + 32u) >> 6;
                out[c] = ASTCToUnorm8(value);
            }
        }
    }
    return true;
}

void ASTCLogError(const core::string& message)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}
} // namespace

void InitializeASTCDecoder()
{
    if (g_ASTCTablesReady.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(g_ASTCTablesMutex);
    // Checked again under the lock, because another thread may have built the tables while this
    // one waited.
    if (g_ASTCTablesReady.load(std::memory_order_relaxed))
        return;
    BuildASTCTritTable(g_ASTCTables);
    BuildASTCQuintTable(g_ASTCTables);
    BuildASTCColourTable(g_ASTCTables);
    BuildASTCWeightTable(g_ASTCTables);
    BuildASTCPartitionTable(g_ASTCTables);
    // Must come after the last table. The release store pairs with the acquire load above, so a
    // thread that sees true also sees the filled tables.
    g_ASTCTablesReady.store(true, std::memory_order_release);
}

void ASTCErrorHook(const char* file, int line)
{
    ConsolePrintf("ASTCenc: Internal error: File=%s Line=%d\n", file != nullptr ? file : "", line);
}

bool IsSupportedASTCBlockSize(int blockSize)
{
    return ASTCBlockSizeIndex(blockSize) >= 0;
}

// Partial blocks at the right and bottom edges count as whole ones: 10 x 10 texels at block size 8
// need 2 * 2 blocks. An unsupported block size or a negative dimension gives 0.
size_t ComputeASTCImageBytes(int width, int height, int blockSize)
{
    if (!IsSupportedASTCBlockSize(blockSize) || width < 0 || height < 0)
        return 0;
    const size_t across = (static_cast<size_t>(width) + blockSize - 1) / blockSize;
    const size_t down = (static_cast<size_t>(height) + blockSize - 1) / blockSize;
    return across * down * kASTCBlockBytes;
}

// dest must have room for blockSize rows that lie destRowBytes apart. False has two meanings: bad
// arguments, which are logged and leave dest untouched, or an illegal block, which is not logged
// and leaves the error colour in dest.
bool DecompressASTCBlock(const uint8_t* block, int blockSize, uint8_t* dest, size_t destRowBytes)
{
    const int sizeIndex = ASTCBlockSizeIndex(blockSize);
    if (sizeIndex < 0)
    {
        ASTCLogError(Format("ASTC block size %d x %d is not supported", blockSize, blockSize));
        return false;
    }
    if (block == nullptr || dest == nullptr)
    {
        ASTCLogError("ASTC block decoding was given no source or destination");
        return false;
    }
    InitializeASTCDecoder();
    return ASTCDecodeBlock(g_ASTCTables, block, sizeIndex, dest, destRowBytes);
}

// Decodes the top left area that the image and the destination have in common; destination pixels
// outside it are not written. Illegal blocks do not make it fail: the result is false only for bad
// arguments or too little data, before a pixel is written.
bool DecompressASTCImage(const uint8_t* source, size_t sourceBytes, int width, int height, int blockSize,
                         uint8_t* dest, int destWidth, int destHeight)
{
    const int sizeIndex = ASTCBlockSizeIndex(blockSize);
    if (sizeIndex < 0)
    {
        ASTCLogError(Format("ASTC block size %d x %d is not supported", blockSize, blockSize));
        return false;
    }
    if (width < 0 || height < 0 || destWidth < 0 || destHeight < 0)
    {
        ASTCLogError(Format("ASTC image of %d x %d into %d x %d pixels: negative size", width, height, destWidth,
                            destHeight));
        return false;
    }
    const size_t needed = ComputeASTCImageBytes(width, height, blockSize);
    if (sourceBytes < needed)
    {
        ASTCLogError(Format("ASTC image of %d x %d in %d x %d blocks needs %zu bytes of data, got %zu", width, height,
                            blockSize, blockSize, needed, sourceBytes));
        return false;
    }
    const int outWidth = std::min(width, destWidth);
    const int outHeight = std::min(height, destHeight);
    // Comes before the null test, so an empty image or destination succeeds without any buffers.
    if (outWidth == 0 || outHeight == 0)
        return true;
    if (source == nullptr || dest == nullptr)
    {
        ASTCLogError("ASTC image decoding was given no source or destination");
        return false;
    }
    InitializeASTCDecoder();

    const size_t destRowBytes = static_cast<size_t>(destWidth) * 4;
    // Counts the blocks in a source row from the full width, even when the destination is
    // narrower. With width 20, destWidth 10 and block size 8, two blocks of a row are decoded, but
    // the next row starts three blocks on.
    const size_t across = (static_cast<size_t>(width) + blockSize - 1) / blockSize;
    // Added in 64 bits, since outHeight plus the rounding could pass the largest int.
    const int down = static_cast<int>((static_cast<int64_t>(outHeight) + blockSize - 1) / blockSize);
    const int usedAcross = static_cast<int>((static_cast<int64_t>(outWidth) + blockSize - 1) / blockSize);
    uint8_t scratch[kASTCMaxBlockSize * kASTCMaxBlockSize * 4];
    size_t illegal = 0;
    for (int by = 0; by < down; ++by)
    {
        const int y0 = by * blockSize;
        const int rows = std::min(blockSize, outHeight - y0);
        for (int bx = 0; bx < usedAcross; ++bx)
        {
            const uint8_t* block =
                source + (static_cast<size_t>(by) * across + static_cast<size_t>(bx)) * kASTCBlockBytes;
            const int x0 = bx * blockSize;
            const int columns = std::min(blockSize, outWidth - x0);
            uint8_t* target = dest + static_cast<size_t>(y0) * destRowBytes + static_cast<size_t>(x0) * 4;
            bool legal;
            // ASTCDecodeBlock writes a full block, so one that sticks out at the right or bottom
            // goes through scratch and only its visible part is copied. Written directly, it would
            // overrun the row or the buffer.
            if (rows == blockSize && columns == blockSize)
                legal = ASTCDecodeBlock(g_ASTCTables, block, sizeIndex, target, destRowBytes);
            else
            {
                const size_t scratchRowBytes = static_cast<size_t>(blockSize) * 4;
                legal = ASTCDecodeBlock(g_ASTCTables, block, sizeIndex, scratch, scratchRowBytes);
                for (int y = 0; y < rows; ++y)
                    std::memcpy(target + static_cast<size_t>(y) * destRowBytes, scratch + y * scratchRowBytes,
                                static_cast<size_t>(columns) * 4);
            }
            if (!legal)
                ++illegal;
        }
    }
    // One warning with the total, so that a damaged image does not log once per block.
    if (illegal != 0)
        LogString(Format("ASTC image of %d x %d: %zu illegal block(s) decoded as the error colour", width, height,
                         illegal)
                      .c_str(),
                  __FILE__, __LINE__, kLogModeWarning);
    return true;
}

#undef DOROD_ASTC_CHECK
