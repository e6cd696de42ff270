#pragma once

// Software decoders of single ETC1, ETC2 and EAC blocks. Each block covers
// 4 x 4 pixels and is decoded into 16 RGBA pixels of 4 bytes (R, G, B, A),
// row by row (pixel x, y at byte (y * 4 + x) * 4). Pure functions: any
// thread, any bytes.

#include <cstdint>

enum
{
    kETCColorBlockBytes = 8,
    kETCRGBABlockBytes = 16,
    kETCBlockPixels = 4,
};

// ETC1 or ETC2 RGB (individual, differential, T, H and planar modes; ETC1 data
// only ever uses the first two). Alpha is 255.
void DecodeETC2RGBBlock(const uint8_t* block, uint8_t* rgba);

// ETC2 RGB with punch-through alpha: in a block whose opaque bit is clear the
// pixels selected for transparency become 0, 0, 0, 0; all others have alpha
// 255.
void DecodeETC2PunchThroughBlock(const uint8_t* block, uint8_t* rgba);

// The 8-byte EAC alpha block: writes only the alpha bytes of rgba.
void DecodeEACAlphaBlock(const uint8_t* block, uint8_t* rgba);

// ETC2 RGBA: 16 bytes, the EAC alpha block then the ETC2 RGB block.
void DecodeETC2RGBABlock(const uint8_t* block, uint8_t* rgba);
