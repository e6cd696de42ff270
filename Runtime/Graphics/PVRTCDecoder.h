#pragma once

// Software decoder of PVRTC 1 images at 2 and 4 bits per pixel. Pure
// functions over caller-owned buffers: any thread, any bytes.
//
// An image is at least 2 x 2 blocks of 8 x 4 (2 bpp) or 4 x 4 (4 bpp)
// pixels, each block a 64-bit word pair (modulation word, colour word, both
// little-endian) stored in twiddled order. Every pixel blends the two
// colours of the four nearest blocks bilinearly (wrapping around the image)
// and mixes the pair by its modulation weight.

#include <cstddef>
#include <cstdint>

// Blocks across and down of a width x height image.
void GetPVRTCBlockCounts(int width, int height, bool twoBitsPerPixel, int& blocksAcross, int& blocksDown);

// The storage index of the block at column x, row y of an image of the
// given block counts.
uint64_t GetPVRTCTwiddledBlockIndex(int x, int y, int blocksAcross, int blocksDown);

// The bytes the decoder reads for a width x height image: up to the last
// block the twiddled order addresses. 0 for sides below 1.
int64_t GetPVRTCImageBytes(int width, int height, bool twoBitsPerPixel);

// Decodes into RGBA (4 bytes a pixel, rows of dstWidth pixels, first row
// first); writes the pixels inside both the image and the destination.
// Returns false without writing when srcBytes is below GetPVRTCImageBytes or
// a size is negative.
bool DecompressPVRTCImage(const uint8_t* src, size_t srcBytes, int width, int height, bool twoBitsPerPixel,
                          uint8_t* dst, int dstWidth, int dstHeight);
