// Writes one image as a single-part scan-line OpenEXR file (version 2) into
// memory: channels stored as HALF, FLOAT or UINT, compressed with none, RLE,
// ZIPS, ZIP or PIZ. The back end of the EXR encoder; pure, any thread.
#pragma once

#include <cstddef>

enum EXRPixelType
{
    kEXRPixelUInt = 0,
    kEXRPixelHalf = 1,
    kEXRPixelFloat = 2,
};

enum EXRCompression
{
    kEXRCompressionNone = 0,
    kEXRCompressionRLE = 1,
    kEXRCompressionZIPS = 2,
    kEXRCompressionZIP = 3,
    kEXRCompressionPIZ = 4,
    kEXRCompressionZFP = 128,
};

struct EXRAttribute
{
    char name[256];
    char type[256];
    const unsigned char* value;
    int size;
};

struct EXRImage
{
    // One pointer per channel to width x height samples of the channel's
    // input type, row by row from the top row of the picture.
    const unsigned char* const* images;
    int width;
    int height;
};

struct EXRHeader
{
    int numChannels;
    const char* const* channelNames;  // at most 255 characters each
    const int* pixelTypes;            // input sample types (EXRPixelType)
    const int* requestedPixelTypes;   // stored sample types (EXRPixelType)
    int compression;                  // EXRCompression
    int numCustomAttributes;
    const EXRAttribute* customAttributes;
};

// Answers the file size and stores the file (allocated with malloc; the caller
// frees it with free) through memoryOut, or answers 0 with a message in *err.
size_t SaveEXRImageToMemory(const EXRImage* image, const EXRHeader* header, unsigned char** memoryOut, const char** err);

// The float to half conversion the writer uses (NaN becomes 0x7E00 with the
// sign kept, overflow infinity, rounding by the first dropped bit).
unsigned short EXRFloatToHalf(float value);
