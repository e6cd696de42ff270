// Tracing, simplifying and triangulating the outlines of a 256 x 256 and a
// 1024 x 1024 alpha image (a disc with two holes and a ragged rim) beside
// one pass reading every pixel's alpha (the floor of any tracer); and the
// triangulation step alone beside CGAL's constrained triangulation of the
// same outlines with its domain marking. Ratios reported.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Graphics/OutlineTracer.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <benchmark/benchmark.h>

#include <list>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// Only alpha is written; the colour bytes stay 0. The rim waves twelve times by 5 percent and
// reaches at most 0.441 of the size from the centre, so the shape never touches the image border:
// at 256 pixels about 15 remain on each side.
std::vector<uint8_t> OutlineBenchImage(int32_t size)
{
    std::vector<uint8_t> pixels(size_t(size) * size_t(size) * 4, 0);
    const double c = size * 0.5, r = size * 0.42;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
        {
            // Distances are taken from pixel centres, hence the half.
            const double dx = x + 0.5 - c, dy = y + 0.5 - c;
            const double rim = r * (1.0 + 0.05 * std::sin(std::atan2(dy, dx) * 12.0));
            // The holes lie 0.4 r to either side, with radii of 0.2 r and 0.15 r. They neither
            // meet each other nor reach the rim, so the disc keeps two separate holes.
            const double h1 = std::hypot(dx - r * 0.4, dy), h2 = std::hypot(dx + r * 0.4, dy - r * 0.2);
            const bool opaque = std::hypot(dx, dy) <= rim && h1 > r * 0.2 && h2 > r * 0.15;
            pixels[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] = opaque ? 255 : 0;
        }
    return pixels;
}

void BM_OutlineTracer_TraceAndSimplify(benchmark::State& state)
{
    const int32_t size = int32_t(state.range(0));
    const std::vector<uint8_t> pixels = OutlineBenchImage(size);
    size_t opaque = 0;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            // A fresh tracer for each call puts its allocations into the timing and carries no
            // outlines over.
            OutlineTracer tracer;
            tracer.Trace(pixels.data(), size, size, 0, true, 0, -1.0f, 1.0f);
            dynamic_array<Vector2f> vertices;
            // Indices are 16 bits wide, so the simplified outlines together must stay within
            // 65,536 vertices.
            dynamic_array<uint16_t> indices;
            tracer.Triangulate(vertices, indices, true);
            benchmark::DoNotOptimize(indices.data());
        },
        [&] {
            size_t count = 0;
            // Starts at byte 3 and steps by 4, so it touches just the alpha of each pixel.
            for (size_t i = 3; i < pixels.size(); i += 4)
                count += pixels[i] > 0 ? 1 : 0;
            opaque = count;
            benchmark::DoNotOptimize(opaque);
        });
}
using BenchKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
struct BenchFaceInfo
{
    // -1 means not visited yet. After marking, the value is the number of constraints crossed from
    // the outside: even is outside, odd is inside.
    int nesting = -1;
};
using BenchTds = CGAL::Triangulation_data_structure_2<
    CGAL::Triangulation_vertex_base_2<BenchKernel>,
    CGAL::Constrained_triangulation_face_base_2<BenchKernel,
                                                CGAL::Triangulation_face_base_with_info_2<BenchFaceInfo, BenchKernel>>>;
using BenchCdt = CGAL::Constrained_Delaunay_triangulation_2<BenchKernel, BenchTds, CGAL::Exact_predicates_tag>;

// CGAL's domain marking: faces reached from the outside across an odd
// number of constraints are inside.
size_t BenchCgalTriangulate(const std::vector<TracedOutline>& outlines)
{
    BenchCdt cdt;
    for (const TracedOutline& o : outlines)
    {
        std::vector<BenchKernel::Point_2> points;
        for (const OutlineVertex& v : o.vertices)
            points.emplace_back(v.x, v.y);
        // The final true closes the polygon from its last point to its first. Rims and holes go in
        // alike; the marking tells them apart.
        cdt.insert_constraint(points.begin(), points.end(), true);
    }
    std::list<BenchCdt::Edge> border;
    // Floods one region with a single number. Constrained edges stop the flood and are put on
    // border, from where the loop below starts the neighbouring regions.
    const auto mark = [&](BenchCdt::Face_handle start, int index) {
        if (start->info().nesting != -1)
            return;
        std::list<BenchCdt::Face_handle> queue{start};
        while (!queue.empty())
        {
            BenchCdt::Face_handle f = queue.front();
            queue.pop_front();
            // Two neighbours can queue the same face before it is visited, so the second visit is
            // skipped here.
            if (f->info().nesting != -1)
                continue;
            f->info().nesting = index;
            for (int i = 0; i < 3; ++i)
            {
                // CGAL numbers a neighbour and the edge shared with it by the opposite vertex, so
                // i serves for both.
                BenchCdt::Face_handle n = f->neighbor(i);
                if (n->info().nesting != -1)
                    continue;
                if (cdt.is_constrained(BenchCdt::Edge(f, i)))
                    border.push_back(BenchCdt::Edge(f, i));
                else
                    queue.push_back(n);
            }
        }
    };
    // The infinite face is surely outside, so it seeds level 0 and the first border edges; the
    // loop needs both.
    mark(cdt.infinite_face(), 0);
    while (!border.empty())
    {
        const BenchCdt::Edge e = border.front();
        border.pop_front();
        BenchCdt::Face_handle n = e.first->neighbor(e.second);
        // A region bordered by many edges is listed many times, and only the first edge marks it.
        // Here the outside gets 0, the disc 1 and its holes 2, so the holes are not counted.
        if (n->info().nesting == -1)
            mark(n, e.first->info().nesting + 1);
    }
    size_t inside = 0;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
        inside += f->info().nesting % 2 == 1 ? 1 : 0;
    // The count gives the caller a result to keep, so that the work cannot be optimised away.
    return inside;
}

void BM_OutlineTracer_TriangulateBesideCgal(benchmark::State& state)
{
    const int32_t size = int32_t(state.range(0));
    const std::vector<uint8_t> pixels = OutlineBenchImage(size);
    OutlineTracer tracer;
    // Traced once outside the timing; CGAL gets copies of the same simplified outlines, so only
    // the triangulation is compared.
    tracer.Trace(pixels.data(), size, size, 0, true, 0, -1.0f, 1.0f);
    std::vector<TracedOutline> outlines;
    for (size_t i = 0; i < tracer.GetOutlines().size(); ++i)
        outlines.push_back(tracer.GetOutline(i));
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            // New arrays on each call, so the engine pays for growing them, just as the CGAL side
            // builds its triangulation anew.
            dynamic_array<Vector2f> vertices;
            dynamic_array<uint16_t> indices;
            tracer.Triangulate(vertices, indices, true);
            benchmark::DoNotOptimize(indices.data());
        },
        [&] { benchmark::DoNotOptimize(BenchCgalTriangulate(outlines)); });
}
} // namespace

// The argument is the side length: 1024 has 16 times the pixels of 256.
BENCHMARK(BM_OutlineTracer_TraceAndSimplify)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutlineTracer_TriangulateBesideCgal)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

// The start-up callback is empty because these benchmarks create no engine objects.
int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, [] {});
}
