// For the outline simplification's tests and benchmark: a maze-like RGBA32
// image (long walls with a corner every few pixels, the worst case for the
// simplifier's crossing tests), and the simplification step by step through
// TracedOutline's public members (a linear scan for the cheapest vertex, a
// removal from the vertex list and a crossing test against every edge per
// collapse), the oracle that TracedOutline::Simplify must match.
#pragma once

#include "Runtime/Graphics/OutlineTracer.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

// The walls of a perfect maze (a depth-first carve from seed) drawn in blocks
// of block × block pixels, opaque (alpha 255) on transparent, size × size.
inline std::vector<uint8_t> OutlineMazeImage(int32_t size, uint32_t seed, int32_t block = 4)
{
    const int32_t grid = std::max(size / block, 3) | 1;
    const int32_t cells = (grid - 1) / 2;
    std::vector<uint8_t> wall(size_t(grid) * size_t(grid), 1);
    std::mt19937 rng(seed);
    std::vector<std::pair<int32_t, int32_t>> stack = {{0, 0}};
    wall[size_t(grid + 1)] = 0;
    while (!stack.empty())
    {
        const auto [cx, cy] = stack.back();
        std::pair<int32_t, int32_t> options[4];
        int32_t count = 0;
        const int32_t steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : steps)
        {
            const int32_t nx = cx + s[0], ny = cy + s[1];
            if (nx >= 0 && ny >= 0 && nx < cells && ny < cells && wall[size_t((ny * 2 + 1) * grid + nx * 2 + 1)])
                options[count++] = {nx, ny};
        }
        if (count == 0)
        {
            stack.pop_back();
            continue;
        }
        const auto [nx, ny] = options[rng() % uint32_t(count)];
        wall[size_t((ny * 2 + 1) * grid + nx * 2 + 1)] = 0;
        wall[size_t((cy + ny + 1) * grid + cx + nx + 1)] = 0;
        stack.emplace_back(nx, ny);
    }
    std::vector<uint8_t> pixels(size_t(size) * size_t(size) * 4, 0);
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
        {
            const int32_t gx = x / block, gy = y / block;
            const bool opaque = gx < grid && gy < grid && wall[size_t(gy * grid + gx)];
            pixels[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] = opaque ? 255 : 0;
        }
    return pixels;
}

// TracedOutline::Simplify read step by step.
inline void OutlineSimplifyStepwise(TracedOutline& o, float reduction)
{
    o.vertices = o.fittedVertices;
    const int32_t n = int32_t(o.vertices.size());
    if (n >= 5)
    {
        const float r = reduction < 0.0f ? 0.0f : std::min(reduction, 1.0f);
        const int32_t target = std::max(int32_t((1.0f - r) * float(n)), 5);
        o.reevaluate.clear();
        for (int32_t i = 0; i < n; ++i)
            o.reevaluate.push_back(i);
        for (;;)
        {
            const int32_t m = int32_t(o.vertices.size());
            for (int32_t index : o.reevaluate)
            {
                o.ComputeVertexNormal(index);
                o.ComputeTurn(index);
            }
            for (int32_t index : o.reevaluate)
            {
                if (o.vertices[size_t(((index % m) + m) % m)].turn == 1)
                    o.ComputeCutCost(index);
                else
                    o.ComputeSlideCost(index);
            }
            o.reevaluate.clear();
            const bool collapsed = o.CollapseCheapestVertex();
            if (m <= target || !collapsed)
                break;
        }
        o.reevaluate.clear();
    }
    if (o.sign == '+')
        o.ClipToBounds();
}
