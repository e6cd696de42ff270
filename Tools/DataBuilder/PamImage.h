// The image files the builder reads for textures: binary PAM ("P7", the
// Netpbm arbitrary map) with depth 3 (RGB) or 4 (RGB_ALPHA) and maximum value
// 255, rows top first as the format stores them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace databuilder
{
// The largest side the builder takes (the engine's 2D texture limit).
const int kMaxPamSide = 16384;

struct PamImage
{
    int width = 0;
    int height = 0;
    // RGBA, 4 bytes a pixel, the bottom row first (the engine's image order);
    // RGB files get alpha 255.
    std::vector<uint8_t> rgba;
};

// Parses a whole file's bytes. False, with error saying what is wrong, for
// anything but the form above: a header without "ENDHDR" in its first 4096
// bytes, a missing or repeated field, sides outside 1 to kMaxPamSide, a pixel
// byte count that is not exactly width x height x depth.
bool ParsePamImage(const std::vector<uint8_t>& bytes, PamImage& image, std::string& error);

// Reads the file at path and parses it; the path starts every error.
bool ReadPamImage(const std::string& path, PamImage& image, std::string& error);
} // namespace databuilder
