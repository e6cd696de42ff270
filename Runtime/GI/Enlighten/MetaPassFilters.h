// The filters of the GI meta pass's read-back: dilation (an uncovered texel,
// alpha 0, takes the alpha-weighted average of its covered 3x3 neighbours,
// within its chart when a chart index map is given) and downsampling (each
// output texel the average of a 2x2 block), for 8-bit RGBA texels and for
// half-float RGBA texels (covered when alpha is not 0). Images of odd size
// downsample to the ceiling of half, samples clamped to the image. Any
// thread.
#pragma once

#include <cstdint>

struct ChartIndexMap;

// One dilation pass from in to out (w x h, rows of stride texels); a texel
// without a contributor leaves out as it was.
void DilateRGBA8(const uint8_t* in, uint8_t* out, int32_t w, int32_t h, int32_t stride, const ChartIndexMap* chartMap);
void DilateRGBAHalf(const uint16_t* in, uint16_t* out, int32_t w, int32_t h, int32_t stride,
                    const ChartIndexMap* chartMap);
// Halves the image in place; the result has ceil(w/2) x ceil(h/2) texels in
// rows of that width.
void DownsampleRGBA8(uint8_t* texels, int32_t w, int32_t h, int32_t stride);
void DownsampleRGBAHalf(uint16_t* texels, int32_t w, int32_t h, int32_t stride);
// passes dilations, then steps halvings, of the w x h texels into out (which
// holds the final size). False for an empty image or when the work buffers
// cannot be had.
bool DilateAndDownsampleRGBA8(const uint8_t* texels, int32_t w, int32_t h, int32_t steps, int32_t passes, void* out,
                              const ChartIndexMap* chartMap);
bool DilateAndDownsampleRGBAHalf(const uint16_t* texels, int32_t w, int32_t h, int32_t steps, int32_t passes,
                                 void* out, const ChartIndexMap* chartMap);
// The size after steps halvings (the ceiling each time).
int32_t MetaPassDownsampledSize(int32_t size, int32_t steps);
