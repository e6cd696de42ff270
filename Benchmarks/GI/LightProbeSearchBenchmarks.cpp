// The probe-cell walk over about 10,000 probes (a 22 x 22 x 21 grid, each
// grid cube split into six cells along its diagonal): coherent queries, each
// starting from the cell the previous one found, and cold ones from cell 0,
// against a brute-force test of every cell in order until one holds the
// position (the same weights from the same matrices).
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Camera/LightProbeSampling.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <vector>

namespace
{
// Probes along x, y and z: 22 * 22 * 21 = 10,164 probes, and 21 * 21 * 20 cubes of six cells,
// 52,920 cells.
constexpr int kGrid[3] = {22, 22, 21};
constexpr int kQueriesPerRound = 1000;

struct ProbeGrid
{
    std::vector<Vector3f> positions;
    std::vector<LightProbeTetrahedron> cells;

    // The returned data points into the two vectors, so it holds only while this grid lives and
    // neither vector is resized.
    LightProbeData Data() const
    {
        LightProbeData data;
        data.positions = positions.data();
        data.probeCount = uint32_t(positions.size());
        data.tetrahedra = cells.data();
        data.tetrahedronCount = uint32_t(cells.size());
        return data;
    }
};

int ProbeAt(int x, int y, int z)
{
    // x runs fastest, then y, then z, which has to match the order in which MakeGrid appends
    // positions. ProbeAt(1, 2, 3) is (3 * 22 + 2) * 22 + 1 = 1497.
    return (z * kGrid[1] + y) * kGrid[0] + x;
}

ProbeGrid MakeGrid()
{
    ProbeGrid grid;
    for (int z = 0; z < kGrid[2]; ++z)
        for (int y = 0; y < kGrid[1]; ++y)
            for (int x = 0; x < kGrid[0]; ++x)
                grid.positions.emplace_back(float(x), float(y), float(z));
    // Each order of the axes is one path along cube edges from the low corner to the high one, and
    // so one cell. The order {1, 0, 2} in the first cube visits (0,0,0), (0,1,0), (1,1,0) and
    // (1,1,1), which are probes 0, 22, 23 and 507.
    const int permutations[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int z = 0; z + 1 < kGrid[2]; ++z)
        for (int y = 0; y + 1 < kGrid[1]; ++y)
            for (int x = 0; x + 1 < kGrid[0]; ++x)
                for (const auto& axes : permutations)
                {
                    int corner[3] = {x, y, z};
                    LightProbeTetrahedron cell = {};
                    cell.indices[0] = ProbeAt(corner[0], corner[1], corner[2]);
                    // Two steps suffice: the third, along the axis left over, ends at the high
                    // corner for every order, so that index is set directly below.
                    for (int k = 0; k < 2; ++k)
                    {
                        ++corner[axes[k]];
                        cell.indices[k + 1] = ProbeAt(corner[0], corner[1], corner[2]);
                    }
                    cell.indices[3] = ProbeAt(x + 1, y + 1, z + 1);
                    Vector3f corners[4];
                    // The corners go in the same order as the indices, because the weights that
                    // come out of the matrix are matched to corners by position.
                    for (int k = 0; k < 4; ++k)
                        corners[k] = grid.positions[size_t(cell.indices[k])];
                    SetInnerCellMatrix(cell, corners);
                    grid.cells.push_back(cell);
                }
    // Neighbours across the face opposite each corner, by the face's sorted
    // corners; hull faces keep -1.
    std::map<std::array<int32_t, 3>, std::vector<std::pair<int32_t, int>>> faces;
    // Cells that share a face may list its corners in different orders, so the sorted triple
    // serves as the key. As all cubes are split along the same diagonal, the triangles on touching
    // cube sides coincide and find each other here too.
    for (size_t c = 0; c < grid.cells.size(); ++c)
        for (int opposite = 0; opposite < 4; ++opposite)
        {
            std::array<int32_t, 3> face;
            // n advances only when a corner is kept: for opposite = 1 the face takes corners 0, 2
            // and 3.
            for (int k = 0, n = 0; k < 4; ++k)
                if (k != opposite)
                    face[size_t(n++)] = grid.cells[c].indices[k];
            std::sort(face.begin(), face.end());
            faces[face].emplace_back(int32_t(c), opposite);
        }
    for (LightProbeTetrahedron& cell : grid.cells)
        std::fill(cell.neighbours, cell.neighbours + 4, -1);
    for (const auto& entry : faces)
        if (entry.second.size() == 2)
        {
            const auto& a = entry.second[0];
            const auto& b = entry.second[1];
            grid.cells[size_t(a.first)].neighbours[a.second] = b.first;
            grid.cells[size_t(b.first)].neighbours[b.second] = a.first;
        }
    return grid;
}

// The first cell whose weights are all >= 0, testing every cell in order.
int32_t BruteForceCell(const ProbeGrid& grid, const Vector3f& p)
{
    for (size_t c = 0; c < grid.cells.size(); ++c)
    {
        const LightProbeTetrahedron& cell = grid.cells[c];
        // Weights are computed relative to the fourth corner. At that corner d is zero, so the
        // three computed weights are 0 and the fourth, one minus their sum, is 1.
        const Vector3f d = p - grid.positions[size_t(cell.indices[3])];
        float w[3];
        for (int r = 0; r < 3; ++r)
            w[r] = cell.matrix[r] * d.x + cell.matrix[3 + r] * d.y + cell.matrix[6 + r] * d.z;
        // Zero is accepted, so a position on a shared face fits the cells on both sides and the
        // lower index wins.
        if (w[0] >= 0 && w[1] >= 0 && w[2] >= 0 && 1.0f - w[0] - w[1] - w[2] >= 0)
            return int32_t(c);
    }
    return -1;
}

std::vector<Vector3f> Queries(bool coherent)
{
    std::mt19937 random(coherent ? 11 : 12);
    // The z axis ends at 20, the shortest of the three, so 19.5 keeps every query half a unit
    // inside the hull and some cell holds it.
    std::uniform_real_distribution<float> inside(0.5f, 19.5f);
    // At most 0.08 per axis against a cube edge of 1, so a coherent query lands in the same cube
    // as the last or in one touching it.
    std::uniform_real_distribution<float> step(-0.08f, 0.08f);
    std::vector<Vector3f> queries;
    Vector3f p(inside(random), inside(random), inside(random));
    for (int i = 0; i < kQueriesPerRound; ++i)
    {
        if (coherent)
            p = Vector3f(std::clamp(p.x + step(random), 0.5f, 19.5f), std::clamp(p.y + step(random), 0.5f, 19.5f),
                         std::clamp(p.z + step(random), 0.5f, 19.5f));
        else
            p = Vector3f(inside(random), inside(random), inside(random));
        queries.push_back(p);
    }
    return queries;
}

void BM_ProbeWalkAgainstBruteForce(benchmark::State& state)
{
    const bool coherent = state.range(0) != 0;
    // Built on first use and kept for both the coherent and the cold run, since linking the faces
    // of this many cells is slow.
    static const ProbeGrid grid = MakeGrid();
    const LightProbeData data = grid.Data();
    const std::vector<Vector3f> queries = Queries(coherent);
    auto engine = [&] {
        // The index starts at cell 0 in each round, so even a coherent round opens with one cold
        // walk; later queries reuse what the previous one left in it.
        int32_t index = 0;
        for (const Vector3f& p : queries)
        {
            if (!coherent)
                index = 0;
            float weights[4];
            float ray = 0.0f;
            FindTetrahedron(data, p, index, weights, ray);
            benchmark::DoNotOptimize(weights);
        }
        benchmark::DoNotOptimize(index);
    };
    auto baseline = [&] {
        for (const Vector3f& p : queries)
        {
            int32_t found = BruteForceCell(grid, p);
            benchmark::DoNotOptimize(found);
        }
    };
    BenchmarkRatio::Run(state, kQueriesPerRound, engine, baseline);
    state.counters["cells"] = double(grid.cells.size());
}
BENCHMARK(BM_ProbeWalkAgainstBruteForce)->ArgName("coherent")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
