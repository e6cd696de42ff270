#pragma once
// Encoders of images into PNG, JPEG and OpenEXR files in memory, and of
// textures by file kind. Every call builds and frees its own library state;
// the image encoders run on any thread.
#include "Runtime/Graphics/TextureFormat.h"

#include <cstdint>
#include <string>
#include <vector>

class ImageReference;
class Texture2D;

// File kinds of Texture2DEncodeTo.
enum ImageFileKind
{
    kImageFilePNG = 0,
    kImageFileJPG = 1,
    kImageFileEXR = 2,
};

// Flags of the EXR kind: 32-bit float channels (else half), then the
// compression: the first of ZIP, RLE, PIZ that is set, else none.
enum
{
    kEXRFlagFloat = 1 << 0,
    kEXRFlagZIP = 1 << 1,
    kEXRFlagRLE = 1 << 2,
    kEXRFlagPIZ = 1 << 3,
};

// Appends count bytes to output (the writers' append function).
using ImageAppendFunction = void (*)(std::vector<uint8_t>& output, const uint8_t* data, size_t count);
void AppendImageBytes(std::vector<uint8_t>& output, const uint8_t* data, size_t count);

// 8-bit RGB (RGB24) or RGBA (anything else) at zlib level 1, no chunks but
// the image's own, the last row in memory first. False (output as before)
// on any library error.
bool WritePNG(const uint8_t* pixels, int width, int height, int rowBytes, TextureFormat format,
              std::vector<uint8_t>& output, ImageAppendFunction append);
// RGB24 pixels as a baseline-or-better JPEG of quality (clamped to 1..100
// by the library), the last row in memory first. False (output as before)
// on any library error.
bool WriteJPEG(const uint8_t* pixels, int width, int height, int rowBytes, int quality,
               std::vector<uint8_t>& output, ImageAppendFunction append);

// RGBA32 when the image's format has alpha, else RGB24, converted first when
// needed; false when there is no converter for the image's format.
bool EncodeImageToPNG(const ImageReference& image, std::vector<uint8_t>& output);
bool EncodeImageToJPG(const ImageReference& image, std::vector<uint8_t>& output, int quality);
// The channels the OpenEXR writer takes from an image: one plane of width x
// height floats per channel, top row first, in the order A, B, G, R (B, G, R
// when the image's format has no alpha). The image is converted to RGBAFloat
// or RGBFloat first unless it is one of them; false without a converter.
struct EXRChannelPlanes
{
    int channelCount = 0;
    const char* names[4] = {};
    std::vector<float> planes[4];
};
bool SplitImageIntoEXRPlanes(const ImageReference& image, EXRChannelPlanes& channels);
// The image's planes as an OpenEXR file: float channels when flags bit 0 is
// set, else half; ZIP for bit 1, else RLE for bit 2, else PIZ for bit 3, else
// none. False (output unchanged) when the writer refuses.
bool EncodeImageToEXR(const ImageReference& image, std::vector<uint8_t>& output, int flags);
// The PNG written to path; false when encoding or writing fails.
bool EncodeImageToPNGFile(const ImageReference& image, const std::string& path);

// The texture's level 0 of image 0 as a file of kind, with value the JPEG
// quality or the EXR flags. Errors are logged; false then.
bool Texture2DEncodeTo(Texture2D& texture, std::vector<uint8_t>& output, int kind, int value);
