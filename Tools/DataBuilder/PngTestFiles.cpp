/*
 * Builds PNG files in memory from plain field values and can write bytes to disk. EncodeTestPng
 * gathers the signature, header fields, extra chunks and zlib-compressed rows, passing each chunk
 * through TestPngChunk, which adds its length and CRC. Field values are not checked against each
 * other or the rows, so a test can claim a wrong size or depth and still get correct CRCs.
 */
#include "Tools/DataBuilder/PngTestFiles.h"

#include <zlib.h>

#include <fstream>

namespace databuilder_testing
{
namespace
{
void AppendBigEndian32(std::vector<uint8_t>& out, uint32_t value)
{
    // Highest byte first, as PNG stores integers: 16385 (0x4001) becomes 00 00 40 01. The shift is
    // signed so that the loop can end at -8.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}
} // namespace

std::vector<uint8_t> TestPngChunk(const std::string& type, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> out;
    AppendBigEndian32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), body.begin(), body.end());
    // The CRC covers type and body but not the length field.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), static_cast<uInt>(type.size()));
    // zlib answers a null buffer with its initial value: no call for an
    // empty body.
    if (!body.empty())
        crc = crc32(crc, body.data(), static_cast<uInt>(body.size()));
    AppendBigEndian32(out, static_cast<uint32_t>(crc));
    return out;
}

std::vector<uint8_t> EncodeTestPng(const TestPng& png)
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    AppendBigEndian32(header, png.width);
    AppendBigEndian32(header, png.height);
    header.push_back(static_cast<uint8_t>(png.bitDepth));
    header.push_back(static_cast<uint8_t>(png.colorType));
    // Compression and filter method: 0 is the only value PNG defines for each.
    header.push_back(0);
    header.push_back(0);
    header.push_back(static_cast<uint8_t>(png.interlace));
    const std::vector<uint8_t> ihdr = TestPngChunk("IHDR", header);
    out.insert(out.end(), ihdr.begin(), ihdr.end());
    for (const auto& chunk : png.chunks)
    {
        const std::vector<uint8_t> bytes = TestPngChunk(chunk.first, chunk.second);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    std::vector<uint8_t> raw;
    for (const std::vector<uint8_t>& line : png.scanlines)
    {
        raw.push_back(0);
        raw.insert(raw.end(), line.begin(), line.end());
    }
    // Room for the worst case; compress then sets compressedSize to the bytes really used. One
    // RGBA pixel is 5 raw bytes with its filter byte and 13 compressed, making a 70-byte file.
    std::vector<uint8_t> compressed(compressBound(static_cast<uLong>(raw.size())));
    uLongf compressedSize = static_cast<uLongf>(compressed.size());
    compress(compressed.data(), &compressedSize, raw.data(), static_cast<uLong>(raw.size()));
    compressed.resize(compressedSize);
    const std::vector<uint8_t> idat = TestPngChunk("IDAT", compressed);
    out.insert(out.end(), idat.begin(), idat.end());
    const std::vector<uint8_t> iend = TestPngChunk("IEND", {});
    out.insert(out.end(), iend.begin(), iend.end());
    return out;
}

void WriteTestFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Binary mode keeps the signature's line-ending bytes from being translated.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
} // namespace databuilder_testing
