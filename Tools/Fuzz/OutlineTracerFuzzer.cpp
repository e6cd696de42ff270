// Fuzzes the outline tracer over arbitrary RGBA32 images: the first bytes
// give the width and height (1 .. 64), the alpha threshold, the dilation
// (0 .. 3), hole detection and an automatic or a fixed reduction; the rest
// are the pixels (missing ones transparent). Every outline's bounds must lie
// in the image and every vertex be a whole number; the triangulation's
// indices must name its vertices.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Graphics/OutlineTracer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    if (size < 5)
        return 0;
    const int32_t width = 1 + data[0] % 64, height = 1 + data[1] % 64;
    const uint32_t threshold = data[2];
    const int32_t dilation = data[3] % 4;
    const bool holes = (data[4] & 1) != 0;
    const float reduction = (data[4] & 2) != 0 ? -1.0f : 0.0f;
    // An exact-size buffer: a read past the image lands outside it.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
    std::memcpy(pixels.data(), data + 5, std::min(pixels.size(), size - 5));

    OutlineTracer tracer;
    tracer.Trace(pixels.data(), width, height, threshold, holes, dilation, reduction, 1.0f);
    for (const TracedOutline& outline : tracer.GetOutlines())
    {
        if (outline.minX < 0 || outline.minY < 0 || outline.maxX > width || outline.maxY > height)
            std::abort();
        for (const OutlineVertex& v : outline.vertices)
            if (v.x != std::floor(v.x) || v.y != std::floor(v.y))
                std::abort();
    }
    dynamic_array<Vector2f> vertices;
    dynamic_array<uint16_t> indices;
    tracer.Triangulate(vertices, indices, (data[4] & 4) != 0);
    if (indices.size() % 3 != 0)
        std::abort();
    for (uint16_t i : indices)
        if (i >= vertices.size())
            std::abort();
    return 0;
}
