#pragma once

// Builds a mip chain on the CPU in the buffer layout every texture kind
// shares: level 0 (width x height x depth pixels, rows and slices packed),
// then each smaller level right after the one before. Each level is made
// from the level above it by a bilinear blit (for even sizes a 2 x 2 box with
// truncation); volumes also average pairs of slices per format kind.

#include "Runtime/Graphics/TextureFormat.h"

#include <cstdint>

// Overwrites levels 1 and above of data, which the caller sized for the
// whole chain of CalculateMipMapCount (width, height, depth) levels. 2D
// images pass depth 1. A width or height below 1 logs the warning "Invalid
// width (%d) or height (%d) used for creating mipmaps." and writes nothing;
// so do formats the image layer does not handle (without a warning).
void CreateMipMap(uint8_t* data, int width, int height, int depth, TextureFormat format);
