#pragma once

// Row converters between ARGB32 and the float and half formats, and among
// the eight float and half formats (RFloat, RGFloat, RGBFloat, RGBAFloat,
// ARGBFloat, RHalf, RGHalf, RGBAHalf). Bytes become floats by the float
// nearest 1/255; floats become bytes as min(x, 1) x 255 + 0.5 truncated
// (negative and NaN give 0); between float and half formats each channel
// takes the source channel of its name, and a channel the source lacks is
// 1.0 (255 for a byte).

#include "Runtime/Graphics/BlitterFormat.h"

#include <cstdint>

typedef void (*BlitFunction)(const BlitSpan& span);

// The converter from source to destination, null when either is not
// ARGB32 or a float or half format, when both are ARGB32, or when they are
// the same format.
BlitFunction GetFloatBlitFunction(TextureFormat source, TextureFormat destination);

// Exact half to float, denormals, infinities and NaN payloads included.
float BlitHalfToFloat(uint16_t half);
