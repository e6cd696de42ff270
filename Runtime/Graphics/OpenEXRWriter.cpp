/*
 * Turns separate channel planes in memory into one complete EXR file in a malloc buffer. The entry
 * function checks its arguments, writes the header, reserves an offset table, then gathers each
 * block of scan lines as raw bytes and packs it by the chosen method, falling back to the raw
 * bytes when packing fails or does not shrink them. RLE and ZIP share a byte reordering step,
 * while PIZ chains a lookup table, a wavelet and a Huffman coder over 16-bit words. Output goes to
 * growing byte vectors, so values known only later get reserved space that is addressed by index
 * and filled in afterwards.
 */
#include "Runtime/Graphics/OpenEXRWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using ExrBytes = std::vector<uint8_t>;

void ExrPutU8(ExrBytes& out, uint8_t v) { out.push_back(v); }

void ExrPutI32(ExrBytes& out, int32_t v)
{
    // Shifting the unsigned copy keeps negative values well defined; -2 is written as FE FF FF FF,
    // low byte first.
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(u >> (8 * i)));
}

void ExrPutF32(ExrBytes& out, float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    ExrPutI32(out, int32_t(u));
}

void ExrPutString(ExrBytes& out, const char* s)
{
    out.insert(out.end(), s, s + std::strlen(s));
    out.push_back(0);
}

// The caller must append exactly size bytes of value after this, because a reader uses size to
// find the next attribute.
void ExrPutAttributeHead(ExrBytes& out, const char* name, const char* type, int32_t size)
{
    ExrPutString(out, name);
    ExrPutString(out, type);
    ExrPutI32(out, size);
}

// Every type but half counts as 4 bytes, so types have to pass ExrConversionSupported first.
int ExrStoredSize(int type) { return type == kEXRPixelHalf ? 2 : 4; }

int ExrLinesPerBlock(int compression)
{
    switch (compression)
    {
        case kEXRCompressionZIP: return 16;
        case kEXRCompressionPIZ: return 32;
        default: return 1;
    }
}

float ExrHalfToFloat(uint16_t h)
{
    const uint32_t sign = uint32_t(h & 0x8000) << 16;
    uint32_t exponent = (h >> 10) & 0x1F;
    uint32_t mantissa = h & 0x3FF;
    uint32_t bits;
    if (exponent == 0)
    {
        if (mantissa == 0)
            bits = sign;
        else
        {
            // Subnormal: normalise.
            exponent = 127 - 15 + 1;
            while ((mantissa & 0x400) == 0)
            {
                mantissa <<= 1;
                --exponent;
            }
            mantissa &= 0x3FF;
            bits = sign | (exponent << 23) | (mantissa << 13);
        }
    }
    else if (exponent == 31)
        bits = sign | 0x7F800000u | (mantissa << 13);
    else
        bits = sign | ((exponent - 15 + 127) << 23) | (mantissa << 13);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Splits the bytes into the even-indexed ones followed by the odd-indexed
// ones, then replaces each byte after the first by its difference to the
// previous one (+128): the preprocessing of RLE and ZIP.
void ExrInterleaveAndPredict(const ExrBytes& in, ExrBytes& out)
{
    const size_t n = in.size();
    out.resize(n);
    uint8_t* t1 = out.data();
    // For an odd n the even-indexed half gets the extra byte: {10, 20, 12, 21, 14} is split into
    // 10, 12, 14 and 20, 21, and the differences then give 10, 130, 130, 134, 129.
    uint8_t* t2 = out.data() + (n + 1) / 2;
    for (size_t i = 0; i < n; ++i)
    {
        if ((i & 1) == 0)
            *t1++ = in[i];
        else
            *t2++ = in[i];
    }
    if (n == 0)
        return;
    // Holds the byte as it was before its replacement, since out[i - 1] has already become a
    // difference.
    int previous = out[0];
    for (size_t i = 1; i < n; ++i)
    {
        const int value = out[i];
        out[i] = uint8_t(value - previous + 128 + 256);
        previous = value;
    }
}

// Writes packets led by a signed count. A count of zero or more means the next byte repeats count
// + 1 times; a negative one means that many literal bytes follow. 7 7 7 7 1 2 becomes 3, 7, -2, 1,
// 2.
void ExrRunLengthCode(const ExrBytes& in, ExrBytes& out)
{
    const int kMinRun = 3;
    const int kMaxRun = 127;
    out.clear();
    out.reserve(in.size() + in.size() / 2 + 2);
    const uint8_t* inEnd = in.data() + in.size();
    const uint8_t* runStart = in.data();
    const uint8_t* runEnd = in.data() + 1;
    while (runStart < inEnd)
    {
        // The limit lets a run reach 128 bytes, stored as 127, the largest positive signed byte.
        while (runEnd < inEnd && *runStart == *runEnd && runEnd - runStart - 1 < kMaxRun)
            ++runEnd;
        if (runEnd - runStart >= kMinRun)
        {
            out.push_back(uint8_t((runEnd - runStart) - 1));
            out.push_back(*runStart);
            runStart = runEnd;
        }
        else
        {
            // Extends the literal packet until three equal bytes start at runEnd, which are better
            // sent as a run, or until it holds 127 bytes. Near the end of the input the
            // comparisons that would read past it are skipped.
            while (runEnd < inEnd &&
                   ((runEnd + 1 >= inEnd || *runEnd != *(runEnd + 1)) || (runEnd + 2 >= inEnd || *(runEnd + 1) != *(runEnd + 2))) &&
                   runEnd - runStart < kMaxRun)
                ++runEnd;
            out.push_back(uint8_t(int8_t(runStart - runEnd)));
            while (runStart < runEnd)
                out.push_back(*runStart++);
        }
        // Both branches leave runStart equal to runEnd; the next search needs runEnd one ahead.
        ++runEnd;
    }
}

bool ExrZip(const ExrBytes& in, ExrBytes& out)
{
    // size goes in as the capacity for the worst case and comes back as the length used, hence the
    // second resize. A false result makes the caller store the block raw.
    uLongf size = compressBound(uLong(in.size()));
    out.resize(size);
    if (compress(out.data(), &size, in.data(), uLong(in.size())) != Z_OK)
        return false;
    out.resize(size);
    return true;
}

// ---- PIZ: bitmap and lookup table, Haar wavelet, Huffman coding ----

const int kExrBitmapSize = 65536 >> 3;
const int kExrHufEncSize = (1 << 16) + 1;
const int kExrShortZeroRun = 59;
const int kExrLongZeroRun = 63;
// Works out to 6, and the longest run below to 261: zero runs of 2 to 5 fit the codes 59 to 62,
// longer ones use 63 and an 8-bit count.
const int kExrShortestLongRun = 2 + kExrLongZeroRun - kExrShortZeroRun;
const int kExrLongestLongRun = 255 + kExrShortestLongRun;
const int kExrMaxCodeLength = 58;

// Gives the floored average and the difference: 10 and 7 become 8 and 3. The bit lost by halving
// can be recovered, as a sum and a difference have the same parity. a and b are passed by value,
// so l and h may refer to the same storage as the inputs.
inline void ExrWenc14(uint16_t a, uint16_t b, uint16_t& l, uint16_t& h)
{
    const int16_t as = int16_t(a);
    const int16_t bs = int16_t(b);
    l = uint16_t(int16_t((as + bs) >> 1));
    h = uint16_t(int16_t(as - bs));
}

// The variant for the full 16-bit range, which works modulo 65536. For a = 40000 and b = 10000, ao
// wraps to 7232, m is 8616 and d is -2768; the negative d moves m to 41384, and h is stored as
// 62768.
inline void ExrWenc16(uint16_t a, uint16_t b, uint16_t& l, uint16_t& h)
{
    const int kOffset = 1 << 15;
    const int kMask = (1 << 16) - 1;
    const int ao = (a + kOffset) & kMask;
    int m = (ao + b) >> 1;
    int d = ao - b;
    if (d < 0)
        m = (m + kOffset) & kMask;
    d &= kMask;
    l = uint16_t(m);
    h = uint16_t(d);
}

inline void ExrWenc(bool w14, uint16_t a, uint16_t b, uint16_t& l, uint16_t& h)
{
    if (w14)
        ExrWenc14(a, b, l, h);
    else
        ExrWenc16(a, b, l, h);
}

// Transforms an nx by ny grid in place, with ox and oy as the distances between neighbouring
// columns and rows. Each pass leaves averages at multiples of p2 and differences in between, and
// the next pass works on those averages alone at twice the spacing. A grid with fewer than two
// rows or columns stays unchanged.
void ExrWaveletEncode(uint16_t* in, int nx, int ox, int ny, int oy, uint16_t mx)
{
    // Below 16384 the sums and differences fit signed 16-bit arithmetic; larger values need the
    // modular variant.
    const bool w14 = mx < (1 << 14);
    const int n = std::min(nx, ny);
    int p = 1;
    int p2 = 2;
    while (p2 <= n)
    {
        uint16_t* py = in;
        uint16_t* ey = in + ptrdiff_t(oy) * (ny - p2);
        const int oy1 = oy * p;
        const int oy2 = oy * p2;
        const int ox1 = ox * p;
        const int ox2 = ox * p2;
        uint16_t i00, i01, i10, i11;
        for (; py <= ey; py += oy2)
        {
            uint16_t* px = py;
            uint16_t* ex = py + ptrdiff_t(ox) * (nx - p2);
            for (; px <= ex; px += ox2)
            {
                uint16_t* p01 = px + ox1;
                uint16_t* p10 = px + oy1;
                uint16_t* p11 = p10 + ox1;
                // Pairs horizontally first, then vertically, so *px ends as the average of all
                // four and the other three cells hold differences.
                ExrWenc(w14, *px, *p01, i00, i01);
                ExrWenc(w14, *p10, *p11, i10, i11);
                ExrWenc(w14, i00, i10, *px, *p10);
                ExrWenc(w14, i01, i11, *p01, *p11);
            }
            // A column without a right-hand partner is paired vertically only. With nx = 3 and p =
            // 1 the loop above leaves px at column 2.
            if (nx & p)
            {
                uint16_t* p10 = px + oy1;
                ExrWenc(w14, *px, *p10, i00, *p10);
                *px = i00;
            }
        }
        // Likewise a row without a partner below is paired horizontally only; py already points to
        // it.
        if (ny & p)
        {
            uint16_t* px = py;
            uint16_t* ex = py + ptrdiff_t(ox) * (nx - p2);
            for (; px <= ex; px += ox2)
            {
                uint16_t* p01 = px + ox1;
                ExrWenc(w14, *px, *p01, i00, *p01);
                *px = i00;
            }
        }
        p = p2;
        p2 <<= 1;
    }
}

// Packs bit fields into bytes, highest bit first. Only the low lc bits of c are still pending;
// older bits may remain above them and are cut off by the cast to a byte. Writing 63 in 6 bits and
// then 0 in 8 bits emits 0xFC and keeps 6 bits pending.
struct ExrBitWriter
{
    ExrBytes& out;
    uint64_t c = 0;
    int lc = 0;

    // bits must not exceed nBits, because it is merged by OR into the pending bits.
    void Bits(int nBits, uint64_t bits)
    {
        c <<= nBits;
        lc += nBits;
        c |= bits;
        while (lc >= 8)
        {
            lc -= 8;
            out.push_back(uint8_t(c >> lc));
        }
    }
    // Takes a table entry: the length in the low 6 bits, the code itself above them.
    void Code(uint64_t code) { Bits(int(code & 63), code >> 6); }
    void Flush()
    {
        // Pads the last byte with zero bits on the right. lc is not reset, so Flush has to be the
        // last write.
        if (lc > 0)
            out.push_back(uint8_t(c << (8 - lc)));
    }
};

// Replaces the frequencies by canonical codes (length in the low 6 bits).
void ExrCanonicalCodes(uint64_t* hcode)
{
    // On entry hcode holds code lengths, with 0 for unused symbols. No length may exceed
    // kExrMaxCodeLength, since it indexes n.
    uint64_t n[kExrMaxCodeLength + 1] = {};
    for (int i = 0; i < kExrHufEncSize; ++i)
        n[hcode[i]] += 1;
    uint64_t c = 0;
    // Turns the count per length into the first code of that length, going from the longest to the
    // shortest. Lengths 1, 2, 2 give the two long codes 00 and 01 and the short code 1.
    for (int i = kExrMaxCodeLength; i > 0; --i)
    {
        const uint64_t nc = (c + n[i]) >> 1;
        n[i] = c;
        c = nc;
    }
    // Codes of equal length are handed out in symbol order, so the lengths alone are enough to
    // rebuild the table.
    for (int i = 0; i < kExrHufEncSize; ++i)
    {
        const uint64_t l = hcode[i];
        if (l > 0)
            hcode[i] = l | (n[l]++ << 6);
    }
}

// Builds the code table from the frequencies in place; false when a code
// would be longer than the format allows.
bool ExrBuildEncodingTable(uint64_t* frq, int& im, int& iM)
{
    // hlink chains together the symbols of one subtree; an element that links to itself ends its
    // chain.
    std::vector<int> hlink(kExrHufEncSize);
    std::vector<uint64_t*> heap;
    heap.reserve(kExrHufEncSize);
    im = 0;
    // Needs at least one nonzero frequency, or the scan would not stop inside the table.
    while (!frq[im])
        ++im;
    for (int i = im; i < kExrHufEncSize; ++i)
    {
        hlink[i] = i;
        if (frq[i])
        {
            heap.push_back(&frq[i]);
            iM = i;
        }
    }
    // The pseudo-symbol that codes runs.
    ++iM;
    // iM is now one past the largest symbol in use, at most 65536, which is still a valid index.
    // This entry also puts at least two items on the heap, so data made of a single value still
    // gets a code of length 1.
    frq[iM] = 1;
    heap.push_back(&frq[iM]);
    const auto greater = [](const uint64_t* a, const uint64_t* b) { return *a > *b; };
    std::make_heap(heap.begin(), heap.end(), greater);
    std::vector<uint64_t> scode(kExrHufEncSize, 0);
    while (heap.size() > 1)
    {
        const int mm = int(heap.front() - frq);
        std::pop_heap(heap.begin(), heap.end(), greater);
        heap.pop_back();
        const int m = int(heap.front() - frq);
        std::pop_heap(heap.begin(), heap.end(), greater);
        // pop_heap has moved m to the back without removing it, so its frequency can change before
        // push_heap puts it back as the merged subtree.
        frq[m] += frq[mm];
        std::push_heap(heap.begin(), heap.end(), greater);
        // Merging makes every code in both subtrees one bit longer. This walk also hooks the chain
        // of mm onto the end of the chain of m.
        for (int j = m;; j = hlink[j])
        {
            scode[j]++;
            if (hlink[j] == j)
            {
                hlink[j] = mm;
                break;
            }
        }
        for (int j = mm;; j = hlink[j])
        {
            scode[j]++;
            if (hlink[j] == j)
                break;
        }
    }
    for (int i = 0; i < kExrHufEncSize; ++i)
        if (scode[i] > uint64_t(kExrMaxCodeLength))
            return false;
    // Up to here scode holds lengths only; the frequencies are overwritten once the codes are
    // ready.
    ExrCanonicalCodes(scode.data());
    std::memcpy(frq, scode.data(), sizeof(uint64_t) * kExrHufEncSize);
    return true;
}

// Stores only the 6-bit lengths for symbols im to iM, as the codes follow from them.
void ExrPackEncodingTable(const uint64_t* hcode, int im, int iM, ExrBytes& out)
{
    ExrBitWriter w{out};
    for (; im <= iM; ++im)
    {
        const int l = int(hcode[im] & 63);
        if (l == 0)
        {
            // Counts the unused symbols from im on, moving im along. A run of 10 is written as 63
            // followed by 4, while a single one falls through and is written as a plain length 0.
            int zerun = 1;
            while (im < iM && zerun < kExrLongestLongRun)
            {
                if ((hcode[im + 1] & 63) > 0)
                    break;
                ++im;
                ++zerun;
            }
            if (zerun >= 2)
            {
                if (zerun >= kExrShortestLongRun)
                {
                    w.Bits(6, kExrLongZeroRun);
                    w.Bits(8, uint64_t(zerun - kExrShortestLongRun));
                }
                else
                    w.Bits(6, uint64_t(kExrShortZeroRun + zerun - 2));
                continue;
            }
        }
        w.Bits(6, uint64_t(l));
    }
    w.Flush();
}

// runCount is the number of repeats after the first occurrence. With a symbol code of 3 bits and a
// run code of 5, the run form costs 16 bits, so it is chosen from 6 repeats on.
void ExrSendCode(ExrBitWriter& w, uint64_t sCode, int runCount, uint64_t runCode)
{
    const int sLength = int(sCode & 63);
    if (sLength + int(runCode & 63) + 8 < sLength * runCount)
    {
        w.Code(sCode);
        w.Code(runCode);
        w.Bits(8, uint64_t(runCount));
    }
    else
    {
        // Sends runCount + 1 copies, so a count of 0 still sends the symbol once.
        while (runCount-- >= 0)
            w.Code(sCode);
    }
}

// Overwrites bytes that must already exist in out; it never grows the vector.
void ExrPutU32At(ExrBytes& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = uint8_t(v >> (8 * i));
}

// Appends a 20-byte head, the packed table and the coded bits to out. nRaw must be at least 1.
// After a failure out holds partial data that the caller has to ignore.
bool ExrHuffmanCompress(const uint16_t* raw, size_t nRaw, ExrBytes& out)
{
    std::vector<uint64_t> freq(kExrHufEncSize, 0);
    for (size_t i = 0; i < nRaw; ++i)
        freq[raw[i]]++;
    int im = 0, iM = 0;
    if (!ExrBuildEncodingTable(freq.data(), im, iM))
        return false;
    const size_t start = out.size();
    out.resize(start + 20, 0);
    ExrPackEncodingTable(freq.data(), im, iM, out);
    const size_t tableLength = out.size() - start - 20;
    const size_t dataStart = out.size();
    ExrBitWriter w{out};
    int s = raw[0];
    int cs = 0;
    for (size_t i = 1; i < nRaw; ++i)
    {
        // The repeat count is sent in 8 bits, so a longer run is split after 255 repeats.
        if (s == raw[i] && cs < 255)
            ++cs;
        else
        {
            ExrSendCode(w, freq[s], cs, freq[iM]);
            cs = 0;
        }
        s = raw[i];
    }
    ExrSendCode(w, freq[s], cs, freq[iM]);
    // Read before Flush, as the bit count must leave out the padding. Three bytes with 5 bits used
    // in the last one give 2 * 8 + 5 = 21.
    const int tail = w.lc;
    w.Flush();
    const uint64_t nBits = uint64_t(out.size() - dataStart - (tail ? 1 : 0)) * 8 + uint64_t(tail);
    if (nBits > 0xFFFFFFFFull)
        return false;
    ExrPutU32At(out, start, uint32_t(im));
    ExrPutU32At(out, start + 4, uint32_t(iM));
    ExrPutU32At(out, start + 8, uint32_t(tableLength));
    ExrPutU32At(out, start + 12, uint32_t(nBits));
    ExrPutU32At(out, start + 16, 0);
    return true;
}

// The block's uncompressed data is line by line, channel by channel; PIZ
// works on each channel's lines together.
bool ExrPiz(const ExrBytes& in, int width, int lines, const std::vector<int>& storedSizes, ExrBytes& out)
{
    // All later steps see 16-bit words, so a 4-byte sample counts as two.
    const size_t count = in.size() / 2;
    std::vector<uint16_t> planar(count);
    {
        std::vector<size_t> channelStart(storedSizes.size());
        size_t at = 0;
        for (size_t c = 0; c < storedSizes.size(); ++c)
        {
            channelStart[c] = at;
            at += size_t(width) * lines * storedSizes[c] / 2;
        }
        const uint8_t* src = in.data();
        for (int y = 0; y < lines; ++y)
            for (size_t c = 0; c < storedSizes.size(); ++c)
            {
                const size_t n = size_t(width) * storedSizes[c] / 2;
                for (size_t i = 0; i < n; ++i, src += 2)
                    planar[channelStart[c] + size_t(y) * n + i] = uint16_t(src[0] | (src[1] << 8));
            }
    }

    std::vector<uint8_t> bitmap(kExrBitmapSize, 0);
    for (uint16_t v : planar)
        bitmap[v >> 3] |= uint8_t(1 << (v & 7));
    // Value 0 always gets index 0 in the table below, so its bit need not be stored.
    bitmap[0] &= uint8_t(~1);  // zero is implied
    int minNonZero = kExrBitmapSize - 1;
    int maxNonZero = 0;
    for (int i = 0; i < kExrBitmapSize; ++i)
        if (bitmap[i])
        {
            minNonZero = std::min(minNonZero, i);
            maxNonZero = std::max(maxNonZero, i);
        }

    // Renumbers the values in use without gaps, so that 0, 5 and 9 become 0, 1 and 2. A smaller
    // range lets the wavelet use its 14-bit variant more often, so this has to come first.
    std::vector<uint16_t> lut(65536);
    int k = 0;
    for (int i = 0; i < 65536; ++i)
        lut[i] = (i == 0 || (bitmap[i >> 3] & (1 << (i & 7)))) ? uint16_t(k++) : 0;
    const uint16_t maxValue = uint16_t(k - 1);
    for (uint16_t& v : planar)
        v = lut[v];

    size_t at = 0;
    for (int size : storedSizes)
    {
        // The two words of a 4-byte sample are transformed as separate interleaved grids, each
        // with a column distance of words.
        const int words = size / 2;
        for (int j = 0; j < words; ++j)
            ExrWaveletEncode(planar.data() + at + j, width, words, lines, width * words, maxValue);
        at += size_t(width) * lines * words;
    }

    out.clear();
    out.push_back(uint8_t(minNonZero));
    out.push_back(uint8_t(minNonZero >> 8));
    out.push_back(uint8_t(maxNonZero));
    out.push_back(uint8_t(maxNonZero >> 8));
    // When all words are zero no bit is set, the range stays at 8191 to 0 and no bitmap bytes are
    // written.
    if (minNonZero <= maxNonZero)
        out.insert(out.end(), bitmap.begin() + minNonZero, bitmap.begin() + maxNonZero + 1);
    // Reserves the length field, which is filled in once the Huffman data has been appended.
    const size_t lengthAt = out.size();
    out.resize(lengthAt + 4);
    if (!ExrHuffmanCompress(planar.data(), planar.size(), out))
        return false;
    const size_t length = out.size() - lengthAt - 4;
    if (length > 0x7FFFFFFF)
        return false;
    ExrPutU32At(out, lengthAt, uint32_t(length));
    return true;
}

void ExrConvertSample(const uint8_t* src, int inType, int outType, ExrBytes& out)
{
    if (inType == outType)
    {
        out.insert(out.end(), src, src + ExrStoredSize(inType));
        return;
    }
    if (inType == kEXRPixelFloat)  // to half
    {
        float f;
        std::memcpy(&f, src, 4);
        const uint16_t h = EXRFloatToHalf(f);
        out.push_back(uint8_t(h));
        out.push_back(uint8_t(h >> 8));
        return;
    }
    // half to float
    uint16_t h;
    std::memcpy(&h, src, 2);
    ExrPutF32(out, ExrHalfToFloat(h));
}

// Half and float convert to each other, while unsigned integers can only be stored unchanged.
// ExrConvertSample relies on this check, as it treats whatever is left at its end as half to
// float.
bool ExrConversionSupported(int inType, int outType)
{
    if (inType < kEXRPixelUInt || inType > kEXRPixelFloat || outType < kEXRPixelUInt || outType > kEXRPixelFloat)
        return false;
    return inType == outType || (inType != kEXRPixelUInt && outType != kEXRPixelUInt);
}
}  // namespace

// Rounds to the nearest half, with ties going away from zero. Values too large become infinity and
// values below 2^-25 become a signed zero; 1.0 has field 127 and gives 15 << 10, or 0x3C00.
unsigned short EXRFloatToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint16_t sign = uint16_t((bits >> 16) & 0x8000);
    const int field = int((bits >> 23) & 0xFF);
    const uint32_t mantissa = bits & 0x7FFFFF;
    if (field == 0)
        return sign;
    // A NaN keeps its sign but not its payload.
    if (field == 255)
        return uint16_t(sign | (mantissa ? 0x7E00 : 0x7C00));
    if (field > 142)
        return uint16_t(sign | 0x7C00);
    if (field >= 113)
    {
        uint32_t h = (uint32_t(field - 127 + 15) << 10) | (mantissa >> 13);
        if (mantissa & 0x1000)
            ++h;  // a carry may raise the exponent, up to infinity
        return uint16_t(sign | h);
    }
    // Results below the smallest normal half. At field 102 the shift is 24, which leaves 0, and
    // the rounding bit raises it to 1; a carry out of the top gives the smallest normal half.
    if (field >= 102)
    {
        const uint32_t significand = mantissa | 0x800000;
        const int shift = 126 - field;
        uint32_t h = significand >> shift;
        if ((significand >> (shift - 1)) & 1)
            ++h;
        return uint16_t(sign | h);
    }
    return sign;
}

// Returns the file size and hands over a buffer that the caller must release with free. On failure
// it returns 0, leaves *memoryOut alone and, if err is given, points it at a static message that
// must not be freed.
size_t SaveEXRImageToMemory(const EXRImage* image, const EXRHeader* header, unsigned char** memoryOut, const char** err)
{
    static const char kInvalid[] = "Invalid argument.";
    const auto fail = [err](const char* message) -> size_t {
        if (err)
            *err = message;
        return 0;
    };
    if (image == nullptr || header == nullptr || memoryOut == nullptr || header->compression < 0)
        return fail(kInvalid);
    if (header->compression == kEXRCompressionZFP)
        return fail("ZFP compression is not supported in this build.");
    if (header->compression > kEXRCompressionPIZ)
        return fail(kInvalid);
    const int width = image->width;
    const int height = image->height;
    const int channels = header->numChannels;
    if (width <= 0 || height <= 0 || channels <= 0 || image->images == nullptr || header->channelNames == nullptr ||
        header->pixelTypes == nullptr || header->requestedPixelTypes == nullptr)
        return fail(kInvalid);
    if (header->numCustomAttributes < 0 || (header->numCustomAttributes > 0 && header->customAttributes == nullptr))
        return fail(kInvalid);

    std::vector<int> storedSizes(channels);
    size_t bytesPerPixel = 0;
    for (int c = 0; c < channels; ++c)
    {
        const char* name = header->channelNames[c];
        if (name == nullptr || name[0] == 0 || std::strlen(name) > 255 || image->images[c] == nullptr ||
            !ExrConversionSupported(header->pixelTypes[c], header->requestedPixelTypes[c]))
            return fail(kInvalid);
        storedSizes[c] = ExrStoredSize(header->requestedPixelTypes[c]);
        bytesPerPixel += size_t(storedSizes[c]);
    }
    // A block (at most 32 lines) must stay within the int32 byte count.
    const int linesPerBlock = ExrLinesPerBlock(header->compression);
    // Judged by a full block even when the image has fewer lines.
    if (bytesPerPixel * size_t(width) * size_t(linesPerBlock) > size_t(INT32_MAX / 2))
        return fail(kInvalid);
    for (int a = 0; a < header->numCustomAttributes; ++a)
    {
        const EXRAttribute& attr = header->customAttributes[a];
        // Both strings must end within 256 bytes, which the copies made for the header depend on.
        if (strnlen(attr.name, 256) > 255 || strnlen(attr.type, 256) > 255 || attr.name[0] == 0 || attr.size < 0 ||
            (attr.size > 0 && attr.value == nullptr))
            return fail(kInvalid);
    }

    ExrBytes file;
    file.insert(file.end(), {0x76, 0x2F, 0x31, 0x01});
    ExrPutI32(file, 2);

    // Starts with the byte that ends the list. Each channel adds its name and 17 bytes: the
    // terminator, 4 for the type, 4 single bytes and two 4-byte ones. Channels B, G and R make 1 +
    // 3 * 18 = 55.
    int32_t chlistSize = 1;
    for (int c = 0; c < channels; ++c)
        chlistSize += int32_t(std::strlen(header->channelNames[c]) + 17);
    ExrPutAttributeHead(file, "channels", "chlist", chlistSize);
    for (int c = 0; c < channels; ++c)
    {
        ExrPutString(file, header->channelNames[c]);
        ExrPutI32(file, header->requestedPixelTypes[c]);
        ExrPutU8(file, 0);
        file.insert(file.end(), {0, 0, 0});
        ExrPutI32(file, 1);
        ExrPutI32(file, 1);
    }
    ExrPutU8(file, 0);
    ExrPutAttributeHead(file, "compression", "compression", 1);
    ExrPutU8(file, uint8_t(header->compression));
    for (const char* window : {"dataWindow", "displayWindow"})
    {
        ExrPutAttributeHead(file, window, "box2i", 16);
        ExrPutI32(file, 0);
        ExrPutI32(file, 0);
        // The window corners are inclusive, so a width of 4 ends at 3.
        ExrPutI32(file, width - 1);
        ExrPutI32(file, height - 1);
    }
    ExrPutAttributeHead(file, "lineOrder", "lineOrder", 1);
    ExrPutU8(file, 0);
    ExrPutAttributeHead(file, "pixelAspectRatio", "float", 4);
    ExrPutF32(file, 1.0f);
    ExrPutAttributeHead(file, "screenWindowCenter", "v2f", 8);
    ExrPutF32(file, 0.0f);
    ExrPutF32(file, 0.0f);
    ExrPutAttributeHead(file, "screenWindowWidth", "float", 4);
    ExrPutF32(file, float(width));
    for (int a = 0; a < header->numCustomAttributes; ++a)
    {
        const EXRAttribute& attr = header->customAttributes[a];
        ExrPutAttributeHead(file, std::string(attr.name, strnlen(attr.name, 256)).c_str(),
                            std::string(attr.type, strnlen(attr.type, 256)).c_str(), attr.size);
        if (attr.size > 0)
            file.insert(file.end(), attr.value, attr.value + attr.size);
    }
    ExrPutU8(file, 0);

    // Rounds up: 33 lines in blocks of 16 make 3 blocks, the last with a single line.
    const int blockCount = (height + linesPerBlock - 1) / linesPerBlock;
    const size_t tableAt = file.size();
    // Each block fills its 8-byte entry with its offset from the start of the file.
    file.resize(tableAt + size_t(blockCount) * 8);

    ExrBytes raw;
    ExrBytes work;
    ExrBytes packed;
    for (int b = 0; b < blockCount; ++b)
    {
        const int firstLine = b * linesPerBlock;
        const int endLine = std::min(height, firstLine + linesPerBlock);
        raw.clear();
        raw.reserve(bytesPerPixel * size_t(width) * size_t(endLine - firstLine));
        for (int y = firstLine; y < endLine; ++y)
            for (int c = 0; c < channels; ++c)
            {
                const int inType = header->pixelTypes[c];
                const int inSize = ExrStoredSize(inType);
                // Each channel is a plane of its own, with rows packed without padding.
                const uint8_t* src = image->images[c] + (size_t(y) * size_t(width)) * size_t(inSize);
                for (int x = 0; x < width; ++x)
                    ExrConvertSample(src + size_t(x) * inSize, inType, header->requestedPixelTypes[c], raw);
            }

        bool compressed = false;
        switch (header->compression)
        {
            case kEXRCompressionRLE:
                ExrInterleaveAndPredict(raw, work);
                ExrRunLengthCode(work, packed);
                compressed = true;
                break;
            case kEXRCompressionZIPS:
            case kEXRCompressionZIP:
                ExrInterleaveAndPredict(raw, work);
                compressed = ExrZip(work, packed);
                break;
            case kEXRCompressionPIZ:
                compressed = ExrPiz(raw, width, endLine - firstLine, storedSizes, packed);
                break;
            default:
                break;
        }
        // Readers take a block of the raw size as raw data: a block that does
        // not shrink is stored raw.
        const ExrBytes& data = (compressed && packed.size() < raw.size()) ? packed : raw;

        const size_t offset = file.size();
        for (int i = 0; i < 8; ++i)
            file[tableAt + size_t(b) * 8 + i] = uint8_t(uint64_t(offset) >> (8 * i));
        ExrPutI32(file, firstLine);
        ExrPutI32(file, int32_t(data.size()));
        file.insert(file.end(), data.begin(), data.end());
    }

    unsigned char* memory = static_cast<unsigned char*>(std::malloc(file.size()));
    if (memory == nullptr)
        return fail("Out of memory.");
    std::memcpy(memory, file.data(), file.size());
    *memoryOut = memory;
    return file.size();
}
