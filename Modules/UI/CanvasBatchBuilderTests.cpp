// Canvas batch building: depths against the plain all-pairs rule over random
// canvases at every cell size, the order and the batches that follow, and the
// cases that decide merging (shared material and texture, touching edges,
// barriers, nested canvases, material ties, the vertex limit, clip
// rectangles, an empty canvas).
#include "Modules/UI/CanvasBatchBuilder.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace
{
// Six indices go with each group of four vertices, so 4 vertices give 6 indices and 40000 give
// 60000. The division is done first and in integers, so a count that is no multiple of four drops
// its remainder.
CanvasRenderInstruction MakeBatchTestElement(float x, float y, float w, float h, int32_t material, uint32_t texture,
                                             uint32_t vertices = 4)
{
    CanvasRenderInstruction in;
    in.material = material;
    in.mainTexture = texture;
    in.subMesh.vertexCount = vertices;
    in.subMesh.indexCount = vertices / 4 * 6;
    in.SetBounds(Vector3f(x, y, 0), Vector3f(x + w, y + h, 0));
    return in;
}

// Has neither vertices nor indices: a nested canvas enters the tests only through its rectangle,
// its place in the order and the placeholder flag.
CanvasRenderInstruction MakeBatchTestPlaceholder(float x, float y, float w, float h)
{
    CanvasRenderInstruction in = MakeBatchTestElement(x, y, w, h, 0, 0, 0);
    in.placeholder = 1;
    return in;
}

// Has to run before BuildTestBatches, which reads gatheredIndex from the sorted copies to learn
// where each element went.
void NumberGathered(std::vector<CanvasRenderInstruction>& instructions)
{
    for (size_t i = 0; i < instructions.size(); ++i)
        instructions[i].gatheredIndex = int32_t(i);
}

// The rule without any grid: every regular instruction against every earlier
// one since the last run of barriers.
std::vector<int32_t> BruteForceCanvasDepths(const std::vector<CanvasRenderInstruction>& in)
{
    std::vector<int32_t> depths(in.size());
    // Index and relative depth of the regular instructions since the last barrier. Depths are kept
    // relative to base so that they can be compared without regard to what came before the
    // segment.
    std::vector<std::pair<size_t, int32_t>> segment;
    // base is the absolute depth at which the current segment starts and maximum the largest depth
    // given out so far. For element, barrier, element the depths come out as 0, 1, 2: the barrier
    // takes maximum + 1, and the next segment starts one above it.
    int32_t base = 0, maximum = 0, lastBarrier = 0;
    bool inRun = false;
    for (size_t i = 0; i < in.size(); ++i)
    {
        if (!in[i].IsRegular())
        {
            // Barriers in a row each take a depth of their own. As the increment comes first, a
            // barrier that opens the canvas gets 1, not 0.
            depths[i] = ++maximum;
            lastBarrier = maximum;
            inRun = true;
            continue;
        }
        if (inRun)
        {
            // The segment is closed only when a regular instruction follows, so a run of barriers
            // costs one reset. Clearing it keeps later instructions from being compared with those
            // under the barrier, which base already places them above.
            segment.clear();
            base = lastBarrier + 1;
            maximum = base;
            inRun = false;
        }
        // -1 stands for nothing overlapped yet, and is below any relative depth.
        int32_t top = -1;
        bool compatible = true;
        for (const auto& [q, d] : segment)
        {
            // The comparisons are strict, so a rectangle ending at x = 10 does not overlap one
            // starting at x = 10. A NaN edge makes its comparison false, so such a rectangle
            // overlaps nothing.
            const bool overlap = in[i].boundsMax.x > in[q].boundsMin.x && in[q].boundsMax.x > in[i].boundsMin.x &&
                                 in[i].boundsMax.y > in[q].boundsMin.y && in[q].boundsMax.y > in[i].boundsMin.y;
            // Only the topmost depth found below this instruction counts, so anything lower is
            // passed over.
            if (!overlap || d < top)
                continue;
            if (d > top)
            {
                // A higher depth makes the verdict on lower ones irrelevant, so compatibility is
                // judged afresh from here.
                top = d;
                compatible = true;
            }
            // One incompatible instruction at the top depth is enough to rule out sharing it.
            // CanBatchInstructions returns 0 when the pair can share a draw.
            compatible = compatible && CanBatchInstructions(in[q], in[i]) == 0;
        }
        // With nothing underneath the depth is 0. Over depth 2 it is 2 if everything overlapped
        // there can share a draw, and 3 otherwise.
        const int32_t relative = top < 0 ? 0 : (compatible ? top : top + 1);
        segment.emplace_back(i, relative);
        depths[i] = base + relative;
        maximum = std::max(maximum, depths[i]);
    }
    return depths;
}

// What one build produced, copied out of the builder's own data so that two builds can be compared
// side by side. depths is in input order, while order, sorted and commands are in drawing order.
struct BuiltCanvasBatches
{
    std::vector<int32_t> depths;
    std::vector<int32_t> order;
    std::vector<CanvasRenderInstruction> sorted;
    std::vector<CanvasGeometryCommand> commands;
    std::vector<CanvasBatchGroup> groups;
    std::vector<CanvasDrawRange> ranges;
    AABB bounds;
};

// Runs the whole path: depths, sort, batches. The depths are computed separately only to be
// inspected; the sort is handed the bucket size, not these depths. Output arrays are sized first
// because the builder functions write through plain pointers.
BuiltCanvasBatches BuildTestBatches(const std::vector<CanvasRenderInstruction>& in, int32_t bucketSize)
{
    BuiltCanvasBatches built;
    built.depths.resize(in.size());
    AssignCanvasDepths(in.data(), in.size(), bucketSize, built.depths.data());
    built.sorted.resize(in.size());
    SortCanvasInstructions(in.data(), in.size(), built.sorted.data(), bucketSize);
    for (const CanvasRenderInstruction& s : built.sorted)
        built.order.push_back(s.gatheredIndex);
    built.commands.resize(in.size());
    CanvasBatchData data;
    const float white[4] = {1, 1, 1, 1};
    BuildCanvasBatches(data, built.sorted.data(), built.commands.data(), in.size(), white);
    built.groups = data.groups;
    // Only the first subBatchesInUse slots belong to this build, so the loop is bounded by that
    // count and not by the size of the container.
    for (uint32_t i = 0; i < data.subBatchesInUse; ++i)
        built.ranges.push_back(data.subBatches[i].range);
    built.bounds = data.bounds;
    return built;
}

// Compares the byte offset, both counts and the base vertex of each range, in order.
bool SameRanges(const std::vector<CanvasDrawRange>& a, const std::vector<CanvasDrawRange>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].firstIndexByte != b[i].firstIndexByte || a[i].indexCount != b[i].indexCount ||
            a[i].baseVertex != b[i].baseVertex || a[i].vertexCount != b[i].vertexCount)
            return false;
    return true;
}

// The tests compare two computations over the same canvas, so no particular rectangle matters,
// only that the mix reaches the different branches.
std::vector<CanvasRenderInstruction> RandomCanvas(std::mt19937& random, size_t count)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const int32_t materials[] = {-3, 1, 2, 7};
    std::vector<CanvasRenderInstruction> in;
    for (size_t i = 0; i < count; ++i)
    {
        // Widths run from 5 to 125, but about one element in ten may reach 905 and so spans many
        // cells of a small grid.
        const float w = 5.0f + unit(random) * (unit(random) < 0.1f ? 900.0f : 120.0f);
        const float h = 5.0f + unit(random) * 90.0f;
        // Left and top edges start as low as -100 and -50, which puts negative coordinates into
        // the grid.
        const float x = unit(random) * 1920.0f - 100.0f, y = unit(random) * 1080.0f - 50.0f;
        if (unit(random) < 0.02f)
        {
            in.push_back(MakeBatchTestPlaceholder(x, y, w, h));
            continue;
        }
        // About one in twenty has 20000 to 50000 vertices, so that a few of them together run into
        // the vertex limit; the rest have 4 to 36.
        const uint32_t vertices = unit(random) < 0.05f ? 20000u + uint32_t(unit(random) * 30000) : 4u * (1 + i % 9);
        CanvasRenderInstruction e =
            MakeBatchTestElement(x, y, w, h, materials[random() % 4], uint32_t(random() % 4), vertices);
        if (unit(random) < 0.1f)
        {
            e.clipEnabled = 1;
            // Two clip rectangles whose widths differ by about 1e-4. The difference survives in a
            // float, whose steps near 960 are about 6e-5.
            e.clipRect = Rectf(0, 0, 960.0f + float(random() % 2) * 1e-4f, 540);
        }
        e.format1Texture = unit(random) < 0.05f ? 1 : 0;
        e.drawable = unit(random) < 0.97f ? 1 : 0;
        if (unit(random) < 0.02f)
        {
            // The bounds are changed directly here and not through SetBounds, so flat is cleared
            // by hand to match.
            e.boundsMax.z = 0.5f;
            e.flat = 0;
        }
        in.push_back(e);
    }
    NumberGathered(in);
    return in;
}

TEST(CanvasBatchBuilderTest, DepthsAndBatchesMatchTheAllPairsRuleAtEveryCellSize)
{
    std::mt19937 random(20261218);
    // The generator runs on from one size to the next, so the canvases depend on the order of this
    // list. 0 and 1 cover the canvas without elements and the one without pairs.
    for (size_t count : {0u, 1u, 37u, 600u, 2000u})
    {
        SCOPED_TRACE(count);
        const std::vector<CanvasRenderInstruction> in = RandomCanvas(random, count);
        const std::vector<int32_t> expected = BruteForceCanvasDepths(in);
        // From the smallest cell to one cell covering the whole canvas.
        const BuiltCanvasBatches reference = BuildTestBatches(in, 1 << 30);
        EXPECT_EQ(reference.depths, expected);
        for (int32_t bucket : {1, 3, 16, 120, 700})
        {
            SCOPED_TRACE(bucket);
            const BuiltCanvasBatches built = BuildTestBatches(in, bucket);
            // Stops at a mismatch, since order and batches rest on the depths and would only
            // repeat the failure.
            ASSERT_EQ(built.depths, expected);
            EXPECT_EQ(built.order, reference.order);
            // The sizes have to agree before the loop indexes both lists with g.
            ASSERT_EQ(built.groups.size(), reference.groups.size());
            for (size_t g = 0; g < built.groups.size(); ++g)
            {
                EXPECT_EQ(built.groups[g].nested, reference.groups[g].nested);
                EXPECT_EQ(built.groups[g].subBatchCount, reference.groups[g].subBatchCount);
            }
            EXPECT_TRUE(SameRanges(built.ranges, reference.ranges));
        }

        // Every sub-batch holds batch-compatible elements within the limit:
        // the drawn commands of one sub-batch share its base vertex.
        const BuiltCanvasBatches& b = reference;
        // Drawn commands by the first vertex of their sub-batch, the key that ties a command to
        // its range.
        std::map<uint32_t, std::vector<size_t>> members;
        for (size_t i = 0; i < b.commands.size(); ++i)
            if (b.commands[i].active)
                members[b.commands[i].subBatchFirstVertex].push_back(i);
        for (const CanvasDrawRange& range : b.ranges)
        {
            EXPECT_LE(range.vertexCount, kCanvasMaxSubBatchVertices);
            // A range without vertices does not move the base vertex on, so it cannot be looked up
            // by it.
            if (range.vertexCount == 0)
                continue;
            const std::vector<size_t>& sub = members[range.baseVertex];
            ASSERT_FALSE(sub.empty());
            uint32_t vertices = 0;
            for (size_t i : sub)
            {
                vertices += b.sorted[i].subMesh.vertexCount;
                // Bit 0 of the result is let through here, while the depth rule asks for exactly
                // 0: a pair may need separate depths and still end up in one sub-batch.
                EXPECT_EQ(CanBatchInstructions(b.sorted[sub[0]], b.sorted[i]) & ~1u, 0u);
            }
            EXPECT_EQ(vertices, range.vertexCount);
        }

        // Overlapping elements that cannot share a draw keep their order.
        std::vector<size_t> position(in.size());
        // Inverts the order: {1, 3, 2, 0} gives the positions {3, 0, 2, 1}.
        for (size_t i = 0; i < b.order.size(); ++i)
            position[size_t(b.order[i])] = i;
        for (size_t i = 0; i < in.size(); ++i)
            for (size_t j = i + 1; j < in.size(); ++j)
            {
                // The earlier element supplies overlapB and the later one overlapA, so i and j
                // cannot be swapped freely.
                if (CanvasInstructionsOverlap(in[i].overlapB, in[j].overlapA) &&
                    CanBatchInstructions(in[i], in[j]) != 0)
                {
                    // An assertion that ends the test, as 2000 elements make 1999000 pairs and one
                    // mistake could report thousands of times.
                    ASSERT_LT(position[i], position[j]) << i << " before " << j;
                }
            }
    }
}

// One row of the table below. depths is indexed by input position, order lists input positions as
// they are drawn.
struct BatchCase
{
    const char* label;
    std::vector<CanvasRenderInstruction> instructions;
    std::vector<int32_t> depths;
    std::vector<int32_t> order;
    // Per group: material (0 for a nested canvas) and sub-batch count.
    std::vector<std::pair<int32_t, uint32_t>> groups;
};

TEST(CanvasBatchBuilderTest, MergingCases)
{
    CanvasRenderInstruction clipA = MakeBatchTestElement(0, 0, 10, 10, 1, 1);
    clipA.clipEnabled = 1;
    clipA.clipRect = Rectf(0, 0, 100, 100);
    CanvasRenderInstruction clipNear = MakeBatchTestElement(5, 5, 10, 10, 1, 1);
    clipNear.clipEnabled = 1;
    clipNear.clipRect = Rectf(5e-7f, 0, 100, 100);
    // Shares bounds, material and texture with clipNear, so only the clip rectangle can make the
    // two cases differ.
    CanvasRenderInstruction clipFar = clipNear;
    clipFar.clipRect = Rectf(1e-5f, 0, 100, 100);
    // Given the same material and texture as the first element of its case. It still gets its own
    // depth, yet the sort leaves the two adjacent and they share one sub-batch.
    CanvasRenderInstruction raised = MakeBatchTestElement(200, 0, 10, 10, 5, 1);
    raised.SetBounds(Vector3f(200, 0, 0), Vector3f(210, 10, 0.01f));
    raised.flat = 0;

    // A group covers a run of one material, and a change of texture or clip rectangle adds a
    // sub-batch within it. A nested canvas makes a group of its own without sub-batches and parts
    // its neighbours, even when both use material 2.
    const BatchCase cases[] = {
        {"overlapping texts with one material and texture",
         {MakeBatchTestElement(0, 0, 50, 20, 3, 9), MakeBatchTestElement(10, 5, 50, 20, 3, 9)},
         {0, 0},
         {0, 1},
         {{3, 1}}},
        {"overlapping texts with different textures",
         {MakeBatchTestElement(0, 0, 50, 20, 3, 9), MakeBatchTestElement(10, 5, 50, 20, 3, 8)},
         {0, 1},
         {0, 1},
         {{3, 2}}},
        {"touching edges do not overlap",
         {MakeBatchTestElement(0, 0, 10, 10, 3, 9), MakeBatchTestElement(10, 0, 10, 10, 4, 9)},
         {0, 0},
         {0, 1},
         {{3, 1}, {4, 1}}},
        {"an element out of the plane is a barrier",
         {MakeBatchTestElement(0, 0, 10, 10, 5, 1), raised, MakeBatchTestElement(400, 0, 10, 10, 1, 1)},
         {0, 1, 2},
         {0, 1, 2},
         {{5, 1}, {1, 1}}},
        {"a nested canvas between two elements",
         {MakeBatchTestElement(0, 0, 10, 10, 2, 1), MakeBatchTestPlaceholder(0, 0, 5, 5),
          MakeBatchTestElement(20, 0, 10, 10, 2, 1)},
         {0, 1, 2},
         {0, 1, 2},
         {{2, 1}, {0, 0}, {2, 1}}},
        {"ties go by material, negative first, then texture",
         {MakeBatchTestElement(0, 0, 10, 10, 3, 1), MakeBatchTestElement(20, 0, 10, 10, -2, 1),
          MakeBatchTestElement(40, 0, 10, 10, 1, 7), MakeBatchTestElement(60, 0, 10, 10, 1, 2)},
         {0, 0, 0, 0},
         {1, 3, 2, 0},
         {{-2, 1}, {1, 2}, {3, 1}}},
        {"the vertex limit splits a run",
         {MakeBatchTestElement(0, 0, 10, 10, 1, 1, 30000), MakeBatchTestElement(20, 0, 10, 10, 1, 1, 30000),
          MakeBatchTestElement(40, 0, 10, 10, 1, 1, 30000)},
         {0, 0, 0},
         {0, 1, 2},
         {{1, 2}}},
        {"clip rectangles within 1e-6 merge", {clipA, clipNear}, {0, 0}, {0, 1}, {{1, 1}}},
        {"clip rectangles further apart split", {clipA, clipFar}, {0, 1}, {0, 1}, {{1, 2}}},
        {"an empty canvas", {}, {}, {}, {}},
    };
    for (const BatchCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::vector<CanvasRenderInstruction> in = c.instructions;
        NumberGathered(in);
        // A cell size of one unit spreads even these small rectangles over many cells.
        const BuiltCanvasBatches built = BuildTestBatches(in, 1);
        EXPECT_EQ(built.depths, c.depths);
        EXPECT_EQ(built.order, c.order);
        std::vector<std::pair<int32_t, uint32_t>> groups;
        for (const CanvasBatchGroup& g : built.groups)
            groups.emplace_back(g.nested ? 0 : g.material, g.subBatchCount);
        EXPECT_EQ(groups, c.groups);
    }
}

// Calls BuildCanvasBatches directly on the input, without depths or sort, so the elements are
// batched in the order written here.
TEST(CanvasBatchBuilderTest, SubBatchRangesCommandsAndBounds)
{
    std::vector<CanvasRenderInstruction> in = {MakeBatchTestElement(0, 0, 10, 10, 1, 1, 40000),
                                               MakeBatchTestElement(20, 0, 10, 10, 1, 1, 30000),
                                               MakeBatchTestElement(40, 0, 10, 20, 1, 1, 8)};
    // With this element counted the sub-batch would hold 70008 vertices; without it 40000 + 8
    // remain, and 60000 + 12 indices.
    in[1].drawable = 0;
    // Element, inherited and canvas alpha are each 0.5. The expected value below is one of them
    // quantised, times 0.25 for the other two.
    in[2].colour[3] = 0.5f;
    in[2].inheritedAlpha = 0.5f;
    NumberGathered(in);
    std::vector<CanvasGeometryCommand> commands(in.size());
    CanvasBatchData data;
    const float canvasColour[4] = {1, 1, 1, 0.5f};
    BuildCanvasBatches(data, in.data(), commands.data(), in.size(), canvasColour);
    // The undrawable element takes no room: one sub-batch of 40008 vertices.
    ASSERT_EQ(data.subBatchesInUse, 1u);
    const CanvasDrawRange& range = data.subBatches[0].range;
    EXPECT_EQ(range.baseVertex, 0u);
    EXPECT_EQ(range.vertexCount, 40008u);
    EXPECT_EQ(range.indexCount, 60012u);
    EXPECT_EQ(commands[1].active, 0);
    EXPECT_EQ(commands[2].active, 1);
    // 0.5 quantises to 128 / 255.
    EXPECT_FLOAT_EQ(commands[2].colour[3], 128.0f / 255.0f * 0.25f);
    EXPECT_FLOAT_EQ(commands[2].colour[0], 1.0f);
    // Bounds of the drawn elements only: x 0 .. 50, y 0 .. 20.
    EXPECT_EQ(data.bounds.GetMin(), Vector3f(0, 0, 0));
    EXPECT_EQ(data.bounds.GetMax(), Vector3f(50, 20, 0));

    // Unclipped sheets open the clip rectangle to everything.
    ShaderPropertySheet* sheet = data.subBatches[0].sheet;
    ASSERT_NE(sheet, nullptr);
    FastPropertyName clipName;
    clipName.Init("_ClipRect");
    const int index = sheet->FindPropertyIndex(clipName.index, kShaderPropVector);
    // Checked before use, because a negative index means the property is not on the sheet.
    ASSERT_GE(index, 0);
    float clip[4];
    sheet->GetVectorAt(index, clip);
    EXPECT_EQ(clip[0], -INFINITY);
    EXPECT_EQ(clip[2], INFINITY);

    // A second build reuses the slot's sheet that no one else holds.
    BuildCanvasBatches(data, in.data(), commands.data(), in.size(), canvasColour);
    EXPECT_EQ(data.subBatches[0].sheet, sheet);
}

TEST(CanvasBatchBuilderTest, HostileBoundsStayWithinTheGrid)
{
    // Infinite and huge rectangles with a one-unit cell: the grid stays
    // bounded and the depths follow the rule.
    std::vector<CanvasRenderInstruction> in = {
        MakeBatchTestElement(-INFINITY, -INFINITY, INFINITY, INFINITY, 1, 1),
        MakeBatchTestElement(-1e30f, -1e30f, 2e30f, 2e30f, 2, 1),
        MakeBatchTestElement(0, 0, NAN, 10, 1, 1),
        MakeBatchTestElement(3, 3, 1, 1, 1, 2),
    };
    // The helper adds width to x, and -INFINITY + INFINITY is NaN, so the infinite rectangle has
    // to be set from its corners.
    in[0].SetBounds(Vector3f(-INFINITY, -INFINITY, 0), Vector3f(INFINITY, INFINITY, 0));
    NumberGathered(in);
    // The rule gives 0, 1, 0, 2: the second covers the first with another material, the NaN one
    // overlaps nothing, and the last lies on the second.
    EXPECT_EQ(BuildTestBatches(in, 1).depths, BruteForceCanvasDepths(in));
    // With no instructions to measure, the bucket size is 120.
    EXPECT_EQ(ComputeCanvasBucketSize(in.data(), 0, 0.1f, 1), 120);
}

} // namespace
