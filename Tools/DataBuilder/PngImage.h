// The image files the builder reads for textures: PNG, decoded with libpng to
// 8-bit RGBA whatever the file's colour type (palette, grey, 16-bit channels
// and tRNS transparency are expanded), the rows turned to the engine's
// bottom-first order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace databuilder
{
// The largest side the builder takes (the engine's 2D texture limit).
const int kMaxPngSide = 16384;

struct PngImage
{
    int width = 0;
    int height = 0;
    // RGBA, 4 bytes a pixel, the bottom row first (the engine's image order);
    // images without alpha get 255.
    std::vector<uint8_t> rgba;
};

// Decodes a whole file's bytes. False, with error saying what is wrong and no
// pixels, for anything that is not a whole, valid PNG: a wrong signature,
// libpng's refusal of a chunk or of the compressed data (its message), sides
// outside 1 to kMaxPngSide, or more pixels than the file's bytes can hold
// (checked before the pixels are allocated).
bool ParsePngImage(const std::vector<uint8_t>& bytes, PngImage& image, std::string& error);

// Reads the file at path and decodes it; the path starts every error.
bool ReadPngImage(const std::string& path, PngImage& image, std::string& error);
} // namespace databuilder
