/*
 * Builds small archives in memory for tests, along with repeatable text to put in them.
 * BuildTestArchive cuts the stream into blocks, stores or compresses each one, and collects the
 * results in data while their sizes go into a block table. The table and the node list form info,
 * which is written after the header and before the data, since the header needs the final sizes of
 * both.
 */
#include "Runtime/Files/Testing/ArchiveStreamBuilder.h"

#include <lz4.h>
#include <lzma.h>

#include <cstdlib>
#include <random>

namespace
{
void PutU16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

// Writes the high byte first, as the other integer helpers do: 0x00012345 becomes 00 01 23 45.
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

void PutU64(std::vector<uint8_t>& out, uint64_t value)
{
    PutU32(out, uint32_t(value >> 32));
    PutU32(out, uint32_t(value));
}

void PutString(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// liblzma's .lzma container without its 8-byte size field: the form the
// engine's LZMA decoder takes.
std::vector<uint8_t> EncodeLzma(const char* data, size_t size)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 1);
    options.dict_size = 1 << 20;
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
        std::abort();
    // The single lzma_code call must finish the stream, so the output needs room from the start:
    // 1000 input bytes get 2524. Too little room would end in the abort below.
    std::vector<uint8_t> out(size + size / 2 + 1024);
    stream.next_in = reinterpret_cast<const uint8_t*>(data);
    stream.avail_in = size;
    stream.next_out = out.data();
    stream.avail_out = out.size();
    if (lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END)
        std::abort();
    out.resize(stream.total_out);
    lzma_end(&stream);
    // The header starts with one properties byte and four bytes of dictionary size, so the size
    // field is bytes 5 to 12.
    out.erase(out.begin() + 5, out.begin() + 13);
    return out;
}

std::vector<uint8_t> EncodeLz4(const char* data, size_t size)
{
    // LZ4_compressBound gives the worst-case size, so data that does not compress still fits.
    std::vector<uint8_t> out(LZ4_compressBound(int(size)));
    int written = LZ4_compress_default(data, reinterpret_cast<char*>(out.data()), int(size), int(out.size()));
    if (written <= 0)
        std::abort();
    out.resize(size_t(written));
    return out;
}
}

// Kind 0 stores the bytes as they are, 1 uses LZMA and any other value LZ4, while the number
// itself goes into the block flags. Node offsets, sizes and flags are written as given, so the
// caller must keep them in step with stream.
std::vector<uint8_t> BuildTestArchive(const std::string& stream, uint32_t blockKind, bool streamed, uint32_t blockSize,
                                      const std::vector<TestArchiveNode>& nodes)
{
    struct Block
    {
        uint32_t uncompressed;
        uint32_t compressed;
        uint16_t flags;
    };
    std::vector<Block> blocks;
    std::vector<uint8_t> data;
    // A stream of 250 bytes with blockSize 100 gives blocks of 100, 100 and 50; streamed or
    // blockSize 0 gives a single block. An empty stream makes piece 0, but the loop then never
    // runs.
    size_t piece = streamed || blockSize == 0 ? stream.size() : blockSize;
    for (size_t start = 0; start < stream.size(); start += piece)
    {
        size_t length = std::min(piece, stream.size() - start);
        std::vector<uint8_t> stored;
        if (blockKind == 0)
        {
            // Through pointers of one type, so that the copy is one memmove
            // and not a loop over the bytes.
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(stream.data()) + start;
            stored.assign(bytes, bytes + length);
        }
        else if (blockKind == 1)
            stored = EncodeLzma(stream.data() + start, length);
        else
            stored = EncodeLz4(stream.data() + start, length);
        blocks.push_back({uint32_t(length), uint32_t(stored.size()), uint16_t(blockKind | (streamed ? 0x40 : 0))});
        data.insert(data.end(), stored.begin(), stored.end());
    }

    // The block count follows these 16 bytes. A block entry takes 10 bytes and a node 21 plus its
    // path, so two blocks and one node with a one-letter path make 16 + 4 + 20 + 4 + 22 = 66
    // bytes.
    std::vector<uint8_t> info(16, 0);
    PutU32(info, uint32_t(blocks.size()));
    for (const Block& block : blocks)
    {
        PutU32(info, block.uncompressed);
        PutU32(info, block.compressed);
        PutU16(info, block.flags);
    }
    PutU32(info, uint32_t(nodes.size()));
    for (const TestArchiveNode& node : nodes)
    {
        PutU64(info, node.offset);
        PutU64(info, node.size);
        PutU32(info, node.flags);
        PutString(info, node.path);
    }

    const std::string signature = "DorodFS", engine = "5.x.x", revision = "2017.2.3z3";
    // The 27 is three string terminators, four 4-byte fields and one 8-byte field; adding or
    // removing a header field must change it too.
    uint64_t headerSize = signature.size() + engine.size() + revision.size() + 27;
    std::vector<uint8_t> out;
    PutString(out, signature);
    PutU32(out, 6);
    PutString(out, engine);
    PutString(out, revision);
    PutU64(out, headerSize + info.size() + data.size());
    PutU32(out, uint32_t(info.size()));
    PutU32(out, uint32_t(info.size()));
    PutU32(out, 0x40);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The words come straight from the seeded generator, so the same size and seed give the same bytes
// on each run.
std::string MakeTestArchiveStream(size_t size, uint32_t seed)
{
    static const char* const kWords[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"};
    std::mt19937 rng(seed);
    // Each line is "line %06d %s\n", written in place a byte at a time: the
    // streams run to megabytes, and under the sanitizers a formatted print or
    // a copy call per line cost more than the archive code that the tests
    // check. The last line may run past size by less than 48 bytes.
    std::string out(size + 48, '\0');
    char* at = out.data();
    char* const end = at + size;
    for (unsigned i = 0; at < end; ++i)
    {
        for (const char* text = "line "; *text != '\0'; ++text)
            *at++ = *text;
        char digits[12];
        int count = 0;
        // Digits come out lowest first and are padded to six: 42 is stored as 2, 4, 0, 0, 0, 0,
        // and the loop below reverses it to 000042.
        for (unsigned rest = i; rest != 0 || count < 6; rest /= 10)
            digits[count++] = char('0' + rest % 10);
        while (count != 0)
            *at++ = digits[--count];
        *at++ = ' ';
        for (const char* word = kWords[rng() % 8]; *word != '\0'; ++word)
            *at++ = *word;
        *at++ = '\n';
    }
    // Cuts off the spare room and whatever the last line wrote past size, so the text may stop in
    // the middle of a line.
    out.resize(size);
    return out;
}
