// The presentation pieces beside their baselines: CurveLine::Rebuild over 20
// nodes (19 spans of 20 samples written into the line) against a plain cubic
// Bezier loop computing the same handles and samples into an array; the
// gradient effect's recolouring of 1,000 vertices against the same
// arithmetic in a flat loop.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/LineRenderer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Levels/CurveLine.h"
#include "Managed/Game/Menus/GradientEffect.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

// 20 nodes make 19 spans, hence 380 samples. The 1,000 vertices are laid out below as 25 rows of
// 40.
constexpr int32_t kNodes = 20;
constexpr int32_t kSamples = 20;
constexpr int32_t kVertices = 1000;

struct BenchPoint
{
    float x, y, z;
};

BenchPoint operator+(BenchPoint a, BenchPoint b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
BenchPoint operator-(BenchPoint a, BenchPoint b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
BenchPoint operator*(BenchPoint a, float d) { return {a.x * d, a.y * d, a.z * d}; }
float BenchLength(BenchPoint a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

BenchPoint NodeAt(int32_t i)
{
    return {static_cast<float>(i), std::sin(static_cast<float>(i) * 0.7f) * 3.0f, 0.0f};
}

void BM_CurveLineRebuildVsBezierLoop(benchmark::State& state)
{
    if (!StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    GameObject_o* root = DorodEngine::NewGameObject(vo::StringNew("Bench Line"));
    // NodeAt(0) is the origin, where the new root stands, so only nodes 1 to 19 become children.
    // Each is parented first and then placed by its world position, which makes the engine's nodes
    // match the baseline's vector.
    for (int32_t i = 1; i < kNodes; ++i)
    {
        GameObject_o* child = DorodEngine::NewGameObject(vo::StringNew("Node"));
        child->get_transform()->SetParent(root->get_transform(), false);
        const BenchPoint p = NodeAt(i);
        child->get_transform()->set_position(DorodEngine::Vector3_v{p.x, p.y, p.z});
    }
    DorodEngine::GameObject_AddComponentOf<DorodEngine::LineRenderer_o>(root);
    CurveLine_o* line = DorodEngine::GameObject_AddComponentOf<CurveLine_o>(root);
    if (line == nullptr)
    {
        state.SkipWithError("no curve line");
        return;
    }
    // Start is called by hand because no frame loop runs here before the first Rebuild.
    line->Start();

    std::vector<BenchPoint> nodes;
    for (int32_t i = 0; i < kNodes; ++i)
        nodes.push_back(NodeAt(i));
    // Node i sits at slot 3i, with its arriving handle at 3i - 1 and its leaving handle at 3i + 1.
    // Span j therefore reads slots 3j to 3j + 3, and the last slot read is 57.
    std::vector<BenchPoint> control(3 * kNodes);
    std::vector<BenchPoint> samples(kSamples * (kNodes - 1));
    float sink = 0.0f;
    BenchmarkRatio::Run(
        state, 1, [&] { line->Rebuild(); },
        [&] {
            const int32_t n = static_cast<int32_t>(nodes.size());
            for (int32_t i = 0; i < n; ++i)
            {
                const BenchPoint p = nodes[i];
                control[3 * i] = p;
                // The end nodes have a neighbour on one side only, so their single handle lies on
                // the node itself. Testing them first also keeps nodes[i - 1] and nodes[i + 1]
                // within range below.
                if (i == 0)
                    control[1] = p;
                else if (i == n - 1)
                    control[3 * i - 1] = p;
                else
                {
                    const BenchPoint span = nodes[i + 1] - nodes[i - 1];
                    const float length = BenchLength(span);
                    // The tangent runs parallel to the line between the two neighbours. When they
                    // nearly coincide it becomes zero, which avoids a division by zero and puts
                    // both handles on the node.
                    const BenchPoint d = length > 1e-5f ? span * (1.0f / length) : BenchPoint{0, 0, 0};
                    control[3 * i + 1] = p + d * (BenchLength(p - nodes[i - 1]) * 0.3f);
                    control[3 * i - 1] = p - d * (BenchLength(nodes[i + 1] - p) * 0.3f);
                }
            }
            // Sampling waits until all handles are set, because span j also needs the arriving
            // handle of node j + 1.
            for (int32_t j = 0; j < n - 1; ++j)
                for (int32_t k = 0; k < kSamples; ++k)
                {
                    // t runs from 0 to 0.95 and never reaches 1: a span's end is the next span's
                    // first sample, and the last node itself is not sampled. At t = 0.5 the four
                    // weights are 0.125, 0.375, 0.375 and 0.125.
                    const float t = static_cast<float>(k) / static_cast<float>(kSamples);
                    const float u = 1.0f - t;
                    const BenchPoint q = control[3 * j] * (u * u * u) + control[3 * j + 1] * (3.0f * u * u * t) +
                                         control[3 * j + 2] * (3.0f * u * t * t) + control[3 * j + 3] * (t * t * t);
                    samples[k + j * kSamples] = {q.x, q.y, 0.5f};
                }
            sink += samples.back().x;
            benchmark::DoNotOptimize(sink);
        });
}
BENCHMARK(BM_CurveLineRebuildVsBezierLoop);

struct BenchVertex
{
    float x, y;
    uint8_t r, g, b, a;
};

// Wraps into 0 to 1 for negative input too, where a single fmod would keep the sign: -0.25 gives
// 0.75, and 1.6 gives 0.6.
float BenchWrap(float x)
{
    return std::fmod(std::fmod(x, 1.0f) + 1.0f, 1.0f);
}

// Truncates instead of rounding, so 254.9 gives 254. The negated test also sends NaN to 0, and the
// upper bound keeps the cast within a byte's range.
uint8_t BenchByte(float v)
{
    return !(v > 0.0f) ? 0 : v >= 255.0f ? 255 : static_cast<uint8_t>(v);
}

// Reads positions and writes colours only, so repeated calls on the same vertices give the same
// result. The vector must not be empty, as the bounds start from its first vertex.
void BenchRecolor(std::vector<BenchVertex>& vertices, const uint8_t (&colors)[3][4], float angle, float scale,
                  float offset)
{
    float xMin = vertices[0].x, xMax = xMin, yMin = vertices[0].y, yMax = yMin;
    for (const BenchVertex& v : vertices)
    {
        xMin = std::min(xMin, v.x);
        xMax = std::max(xMax, v.x);
        yMin = std::min(yMin, v.y);
        yMax = std::max(yMax, v.y);
    }
    const float width = xMax - xMin, height = yMax - yMin;
    // Turns the angle into a quarter-turn position above 0 and up to 4, for negative angles as
    // well: 45 degrees gives 3.5, 0 gives 4 and -90 gives 1. The whole part picks two neighbouring
    // directions across the box, and the fraction blends them.
    const float h = 4.0f - std::fmod(std::fmod(angle / 90.0f, 4.0f) + 4.0f, 4.0f);
    auto lerp = [](float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); };
    for (BenchVertex& v : vertices)
    {
        // A box without width or height would divide by zero, so that coordinate counts as 0.
        const float s = width != 0.0f ? (v.x - xMin) / width : 0.0f;
        const float u = height != 0.0f ? (v.y - yMin) / height : 0.0f;
        const float p = h < 1.0f   ? lerp(1.0f - s, u, h)
                        : h < 2.0f ? lerp(u, s, h - 1.0f)
                        : h < 3.0f ? lerp(s, 1.0f - u, h - 2.0f)
                                   : lerp(1.0f - u, 1.0f - s, h - 3.0f);
        const float t = BenchWrap(p * scale + offset);
        // t is split into thirds and k is the position within its third. The colours run from
        // third to second, second to first, then first back to third, so the cycle closes without
        // a jump. For t = 0.85, third is 2.55 and k about 0.55, between first and third.
        const float k = std::clamp(3.0f * std::fmod(t, 0.33333334f), 0.0f, 1.0f);
        const float third = 3.0f * t;
        const int from = third < 1.0f ? 2 : third < 2.0f ? 1 : 0;
        const int to = third < 1.0f ? 1 : third < 2.0f ? 0 : 2;
        uint8_t e[3];
        for (int c = 0; c < 3; ++c)
            e[c] = BenchByte(static_cast<float>(colors[from][c]) +
                             k * static_cast<float>(colors[to][c] - colors[from][c]));
        // Mixing two colours can darken the result, so red and green are scaled up by the
        // brightest channel of the two stops over the brightest of the mix. A black mix has
        // nothing to scale and would divide by zero.
        const uint8_t high = std::max({colors[from][0], colors[from][1], colors[from][2], colors[to][0],
                                       colors[to][1], colors[to][2]});
        const uint8_t low = std::max({e[0], e[1], e[2]});
        if (low == 0)
            v.r = v.g = v.b = 0;
        else
        {
            const float lift = static_cast<float>(high) / static_cast<float>(low);
            v.r = BenchByte(lift * e[0]);
            v.g = BenchByte(lift * e[1]);
            v.b = BenchByte(255.0f / static_cast<float>(low) * e[2]);
        }
        v.a = colors[2][3];
    }
}

void BM_GradientRecolorVsFlatLoop(benchmark::State& state)
{
    if (!StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew("Bench Label"));
    GradientEffect_o* effect = DorodEngine::GameObject_AddComponentOf<GradientEffect_o>(go);
    if (effect == nullptr)
    {
        state.SkipWithError("no gradient effect");
        return;
    }
    const uint8_t colors[3][4] = {{255, 40, 0, 255}, {0, 200, 90, 255}, {30, 60, 240, 128}};
    effect->firstColor = DorodEngine::Color32_v{colors[0][0], colors[0][1], colors[0][2], colors[0][3]};
    effect->secondColor = DorodEngine::Color32_v{colors[1][0], colors[1][1], colors[1][2], colors[1][3]};
    effect->thirdColor = DorodEngine::Color32_v{colors[2][0], colors[2][1], colors[2][2], colors[2][3]};
    effect->angle = 45.0f;
    effect->scale = 1.5f;
    effect->offset = 0.1f;

    DorodEngine::UIVertexList* list = DorodEngine::UIVertexList::New();
    // The strong handle keeps the list reachable for the garbage collector while both sides run.
    vo::GCHandleNew(list, vo::kGCHandleKindStrong);
    std::vector<BenchVertex> flat;
    for (int32_t i = 0; i < kVertices; ++i)
    {
        DorodEngine::UIVertex_v v{};
        // Vertex 333, the one compared below, lies at (65, 24) in a 195 x 72 box, a third of the
        // way along each axis. At 45 degrees that gives p = 2/3, and 2/3 * 1.5 + 0.1 wraps to
        // about 0.1, so its colour is about 0.3 of the way from third to second.
        v.position = DorodEngine::Vector3_v{static_cast<float>(i % 40) * 5.0f, static_cast<float>(i / 40) * 3.0f, 0.0f};
        list->Add(v);
        flat.push_back({v.position.x, v.position.y, 0, 0, 0, 0});
    }
    int64_t engineSum = 0, baselineSum = 0;
    BenchmarkRatio::Run(
        state, kVertices,
        [&] {
            effect->Recolor(list);
            engineSum += list->At(kVertices / 3).color.g;
            benchmark::DoNotOptimize(engineSum);
        },
        [&] {
            // Angle, scale and offset repeat the values set on the effect above and must change
            // together with them, or the sums will differ.
            BenchRecolor(flat, colors, 45.0f, 1.5f, 0.1f);
            baselineSum += flat[kVertices / 3].g;
            benchmark::DoNotOptimize(baselineSum);
        });
    // The sums cover the green byte of one vertex and can match only if both sides ran equally
    // often.
    if (engineSum != baselineSum)
        state.SkipWithError("the two sides gave different colours");
}
BENCHMARK(BM_GradientRecolorVsFlatLoop);
} // namespace

BENCHMARK_MAIN();
