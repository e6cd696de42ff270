// PNG files made by hand for the builder's tests: the chunks laid out and
// their CRCs computed here, the rows compressed with zlib, so that the
// reader is checked against bytes libpng did not write.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace databuilder_testing
{
struct TestPng
{
    uint32_t width = 1;
    uint32_t height = 1;
    int bitDepth = 8;
    // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA.
    int colorType = 6;
    int interlace = 0;
    // The scanlines in file order (each pass's in turn when interlaced),
    // without their filter byte (filter "None" is added to each).
    std::vector<std::vector<uint8_t>> scanlines;
    // Chunks between IHDR and IDAT (PLTE, tRNS): type and body.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> chunks;
};

// One chunk: length, type, body and CRC.
std::vector<uint8_t> TestPngChunk(const std::string& type, const std::vector<uint8_t>& body);

// The signature, IHDR, the extra chunks, one IDAT and IEND.
std::vector<uint8_t> EncodeTestPng(const TestPng& png);

void WriteTestFile(const std::string& path, const std::vector<uint8_t>& bytes);
} // namespace databuilder_testing
