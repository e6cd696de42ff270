#pragma once

// The direct row converters among the 8-bit and packed formats (Alpha8,
// Luminance8, RGB565, RGB24, BGR24, ARGB1555, ARGB4444, RGBA4444, ARGB32,
// ABGR32, BGRA32, RGBA32). Channels widen to 8 bits by bit replication (4
// bits x 17, 1 bit to 0 or 255) and narrow by keeping their top bits;
// luminance comes from the weight table, and a missing alpha is opaque.

#include "Runtime/Graphics/BlitterFloatConverters.h"

// The direct converter of the pair, null when the table has none.
BlitFunction GetDirectBlitConverter(TextureFormat source, TextureFormat destination);

// Entry i: {int(i x 0.299), int(i x 0.587), int(i x 0.114), 0}, single
// precision products truncated.
const uint8_t* GetLuminanceWeightTable();
