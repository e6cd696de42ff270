#pragma once

// A separable resampler of float images with the sample mapping, weight
// normalisation and clamped edges of stb_image_resize (version 1), for the
// kernels that library does not carry. Filters are numbered as that
// library's: 3 cubic B-spline, 4 Catmull-Rom, 5 Mitchell, and 6 the Mitchell
// kernel lifted to have no negative lobe, (Mitchell(x) + 2/27) x 27/35 for
// |x| < 2 and 0 beyond. All have support 2.

enum ImageResampleFilter
{
    kImageResampleCubicBSpline = 3,
    kImageResampleCatmullRom = 4,
    kImageResampleMitchell = 5,
    kImageResampleLiftedMitchell = 6
};

// The kernel of filter at x; 0 for a filter not listed above.
float EvaluateImageResampleKernel(int filter, float x);

// Resizes input (channels floats a pixel, rows strideBytes apart) into
// output with filterHorizontal and filterVertical. Working memory comes from
// the temporary allocator. Returns false, writing nothing, for an unknown
// filter, a size below 1, channels outside 1..4 or null buffers.
bool ResampleFloatImage(const float* input, int inputWidth, int inputHeight, int inputStrideBytes, float* output,
                        int outputWidth, int outputHeight, int outputStrideBytes, int channels, int filterHorizontal,
                        int filterVertical);
