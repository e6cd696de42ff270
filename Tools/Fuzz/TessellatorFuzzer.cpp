// Fuzzes the polygon tessellator over arbitrary contour sets: each contour
// is a point count byte (0 .. 63) followed by that many points; the low bit
// of the first byte chooses raw float coordinates (NaN and infinities
// included) or small whole ones from signed bytes; bit 2 chooses the odd
// winding rule. Every triangle must name existing vertices and be
// counter-clockwise, a failure must leave nothing behind, and the merged
// convex pieces (at most 8 corners) must name existing vertices too.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Platform/Tessellator/Tessellator.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    if (size < 1)
        return 0;
    const bool raw = (data[0] & 1) != 0;
    const size_t pointSize = raw ? 8 : 2;
    tess::Tessellator tessellator;
    tessellator.SetMergeTolerance((data[0] & 2) != 0 ? 0.00001 : 0.0);
    if ((data[0] & 4) != 0)
        tessellator.SetWindingRule(tess::WindingRule::kOdd);
    size_t at = 1;
    std::vector<float> xy;
    while (at < size)
    {
        const size_t count = data[at++] % 64;
        xy.clear();
        for (size_t i = 0; i < count && at + pointSize <= size; ++i, at += pointSize)
        {
            float x, y;
            if (raw)
            {
                std::memcpy(&x, data + at, 4);
                std::memcpy(&y, data + at + 4, 4);
            }
            else
            {
                x = float(int8_t(data[at]));
                y = float(int8_t(data[at + 1]));
            }
            xy.push_back(x);
            xy.push_back(y);
        }
        tessellator.AddContour(xy.data(), xy.size() / 2);
        if (xy.size() / 2 < count)
            break;
    }
    const tess::TessResult result = tessellator.Tessellate();
    const std::vector<float>& v = tessellator.GetVertices();
    const std::vector<uint32_t>& e = tessellator.GetElements();
    if (result != tess::TessResult::kOk && (!v.empty() || !e.empty()))
        std::abort();
    if (e.size() % 3 != 0)
        std::abort();
    for (size_t i = 0; i < e.size(); i += 3)
    {
        for (size_t k = 0; k < 3; ++k)
            if (e[i + k] >= v.size() / 2)
                std::abort();
        const double ax = v[e[i] * 2], ay = v[e[i] * 2 + 1];
        const double bx = v[e[i + 1] * 2], by = v[e[i + 1] * 2 + 1];
        const double cx = v[e[i + 2] * 2], cy = v[e[i + 2] * 2 + 1];
        if ((bx - ax) * (cy - ay) - (cx - ax) * (by - ay) < 0.0)
            std::abort();
    }
    const size_t pieces = tessellator.MergeConvexPolygons(8);
    const std::vector<int32_t>& polygons = tessellator.GetPolygons();
    if (polygons.size() != pieces * 8 || pieces > e.size() / 3)
        std::abort();
    for (int32_t index : polygons)
        if (index < -1 || (index >= 0 && size_t(index) >= v.size() / 2))
            std::abort();
    return 0;
}
