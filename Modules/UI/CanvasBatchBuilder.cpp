/*
 * Turns a canvas' render instructions into draw-ready batches in two stages.
 * SortCanvasInstructions first assigns depths with the help of a temporary grid of cells, then
 * orders copies of the instructions by them. BuildCanvasBatches walks that sorted array once,
 * cutting it into groups and sub-batches and writing one geometry command per instruction. The
 * second stage relies on the first, because it merges only neighbours in the array and never looks
 * back for an earlier match. The state that outlives a build is in CanvasBatchData, whose slots
 * and property sheets are reused.
 */
#include "Modules/UI/CanvasBatchBuilder.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <algorithm>
#include <cmath>

namespace
{
// The grid never has more than this many cells on a side of the
// instructions' extent (plus one for the far edge).
constexpr int kCanvasGridCellsPerSide = 256;
constexpr int kCanvasGridSide = kCanvasGridCellsPerSide + 1;

struct CanvasBatchPropertyNames
{
    FastPropertyName mainTex, alphaTex, mainTexTexelSize, textureSampleAdd, useClipRect, clipRect;
    CanvasBatchPropertyNames()
    {
        mainTex.Init("_MainTex");
        alphaTex.Init("_AlphaTex");
        mainTexTexelSize.Init("_MainTex_TexelSize");
        textureSampleAdd.Init("_TextureSampleAdd");
        useClipRect.Init("_UseClipRect");
        clipRect.Init("_ClipRect");
    }
};

const CanvasBatchPropertyNames& GetCanvasBatchPropertyNames()
{
    // A function-local static is built on the first call, and the language makes other threads
    // wait for it, so the names are initialised once even when several jobs get here together.
    static const CanvasBatchPropertyNames names;
    return names;
}

// Compares each component with a small tolerance. A NaN component never matches, and neither do
// two equal infinities, since their difference is NaN. The tolerance does not chain: a may match b
// and b match c while a and c differ.
bool ClipRectsWithin(const Rectf& a, const Rectf& b)
{
    return std::fabs(a.x - b.x) <= 1e-6f && std::fabs(a.y - b.y) <= 1e-6f && std::fabs(a.width - b.width) <= 1e-6f &&
           std::fabs(a.height - b.height) <= 1e-6f;
}

// One instruction recorded in a cell.
struct CanvasGridEntry
{
    uint32_t instruction;
    // Counted from the base of the current run of regular instructions, not the final depth.
    int32_t depth;
};

// The depth grid: a fixed square of cells over the regular instructions'
// extent, so that an instruction never covers more than 257 x 257 cells.
class CanvasDepthGrid
{
public:
    CanvasDepthGrid(const CanvasRenderInstruction* instructions, size_t count, int32_t bucketSize)
        : m_Slots(size_t(kCanvasGridSide) * kCanvasGridSide, -1)
    {
        float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (size_t i = 0; i < count; ++i)
        {
            const CanvasRenderInstruction& in = instructions[i];
            if (!in.IsRegular())
                continue;
            // overlapA holds the maxima negated, so its last two parts are negated back here.
            const float values[4] = {in.overlapA.x, in.overlapA.y, -in.overlapA.z, -in.overlapA.w};
            // Infinite and NaN edges are left out of the extent, as a single one would make the
            // cell size useless for all the others.
            if (std::isfinite(values[0]))
                minX = std::min(minX, values[0]);
            if (std::isfinite(values[1]))
                minY = std::min(minY, values[1]);
            if (std::isfinite(values[2]))
                maxX = std::max(maxX, values[2]);
            if (std::isfinite(values[3]))
                maxY = std::max(maxY, values[3]);
        }
        m_OriginX = std::isfinite(minX) ? double(minX) : 0.0;
        m_OriginY = std::isfinite(minY) ? double(minY) : 0.0;
        double extent = 0.0;
        if (std::isfinite(maxX) && std::isfinite(minX))
            extent = std::max(extent, double(maxX) - double(minX));
        if (std::isfinite(maxY) && std::isfinite(minY))
            extent = std::max(extent, double(maxY) - double(minY));
        // One cell size serves both axes, taken from the longer one. With a bucket size of 120, an
        // extent of 10000 keeps cells of 120, while an extent of 100000 needs 100000 / 256 =
        // 390.625. The floor of 1 keeps the divisions in AxisRange away from zero.
        m_Cell = std::max({double(bucketSize), extent / kCanvasGridCellsPerSide, 1.0});
    }

    // The cells of a rectangle: false when it covers none (empty or NaN).
    bool CellRange(const Vector4f& a, int& x0, int& x1, int& y0, int& y1) const
    {
        return AxisRange(a.x, -a.z, m_OriginX, x0, x1) && AxisRange(a.y, -a.w, m_OriginY, y0, y1);
    }

    // Hands out the list of a cell, claiming one from the pool on first use, even when the caller
    // only reads. The reference holds only until the next call, which may grow m_Cells and move
    // the lists.
    std::vector<CanvasGridEntry>& Cell(int x, int y)
    {
        int32_t& slot = m_Slots[size_t(x) * kCanvasGridSide + size_t(y)];
        if (slot < 0)
        {
            slot = int32_t(m_Used);
            m_Touched.push_back(size_t(x) * kCanvasGridSide + size_t(y));
            // Lists left over from before the last Clear are taken first, with the memory they
            // already own.
            if (m_Used == m_Cells.size())
                m_Cells.emplace_back();
            ++m_Used;
        }
        return m_Cells[size_t(slot)];
    }

    // Resets just the slots that were used, so a canvas with many barriers does not pay for all
    // 66,049 slots at each one. The lists are emptied but stay in the pool.
    void Clear()
    {
        for (size_t key : m_Touched)
            m_Slots[key] = -1;
        m_Touched.clear();
        for (size_t i = 0; i < m_Used; ++i)
            m_Cells[i].clear();
        m_Used = 0;
    }

private:
    bool AxisRange(float lo, float hi, double origin, int& first, int& last) const
    {
        if (std::isnan(lo) || std::isnan(hi))
            return false;
        const double a = std::floor((double(lo) - origin) / m_Cell);
        // The far edge is exclusive, in line with the strict overlap test. With cells of 120 and
        // the origin at 0, a span of 0 to 120 takes cell 0 only, and 120 to 240 takes cell 1 only.
        double b = std::ceil((double(hi) - origin) / m_Cell) - 1.0;
        // A rectangle with width keeps a cell even when it is too small to
        // show at this distance from the origin; one more member changes
        // nothing.
        if (b < a)
        {
            if (!(hi > lo))
                return false;
            b = a;
        }
        // Clamping keeps overlapping ranges overlapping, so what lies past
        // the grid shares its edge cells and nothing is missed.
        first = int(std::clamp(a, 0.0, double(kCanvasGridCellsPerSide)));
        // Both clamps work on doubles before the conversion, so an infinite edge ends in cell 0 or
        // 256 instead of overflowing the int.
        last = int(std::clamp(b, 0.0, double(kCanvasGridCellsPerSide)));
        return true;
    }

    double m_OriginX = 0.0, m_OriginY = 0.0, m_Cell = 1.0;
    // For each cell, its index in m_Cells, or -1 while the cell is unclaimed.
    std::vector<int32_t> m_Slots;
    std::vector<size_t> m_Touched;
    std::vector<std::vector<CanvasGridEntry>> m_Cells;
    // Lists of m_Cells in use; those from here on are empty and wait for reuse.
    size_t m_Used = 0;
};

// Follows the sRGB curve up to 1 and a plain 2.2 power above it, so values over 1 stay over 1. For
// example 0.5 gives about 0.214. Negative input takes the straight-line part and never reaches
// pow.
float GammaToLinearChannel(float x)
{
    if (x <= 0.04045f)
        return x / 12.92f;
    if (x < 1.0f)
        return std::pow((x + 0.055f) / 1.055f, 2.4f);
    if (x == 1.0f)
        return 1.0f;
    return std::pow(x, 2.2f);
}

// Clamps to 0..1 and rounds to the nearest of 256 levels: 0.5 becomes 128 / 255, about 0.502.
float QuantiseColourChannel(float value)
{
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return float(uint8_t(clamped * 255.0f + 0.5f)) / 255.0f;
}

// Writes the state all members of a sub-batch share, read from its first instruction.
void FillSubBatchSheet(ShaderPropertySheet& sheet, const CanvasRenderInstruction& q)
{
    const CanvasBatchPropertyNames& names = GetCanvasBatchPropertyNames();
    sheet.Reserve(6);
    sheet.SetTextureID(names.mainTex.index, TextureID(q.mainTexture), kTexDim2D);
    const float texel[4] = {q.texelSize.x, q.texelSize.y, q.texelSize.z, q.texelSize.w};
    sheet.SetVector(names.mainTexTexelSize.index, texel);
    sheet.SetTextureID(names.alphaTex.index, TextureID(q.alphaTexture), kTexDim2D);
    const float sampleAdd[4] = {q.format1Texture ? 1.0f : 0.0f, q.format1Texture ? 1.0f : 0.0f,
                                q.format1Texture ? 1.0f : 0.0f, 0.0f};
    sheet.SetVector(names.textureSampleAdd.index, sampleAdd);
    sheet.SetFloat(names.useClipRect.index, 0, q.clipEnabled ? 1.0f : 0.0f);
    const Rectf& c = q.clipRect;
    // The rectangle is passed as two corners, so x 10, y 20, width 100, height 50 becomes (10, 20,
    // 110, 70). Without clipping the corners are infinite and enclose every finite point.
    const float clip[4] = {q.clipEnabled ? c.x : -INFINITY, q.clipEnabled ? c.y : -INFINITY,
                           q.clipEnabled ? c.x + c.width : INFINITY, q.clipEnabled ? c.y + c.height : INFINITY};
    sheet.SetVector(names.clipRect.index, clip);
}

// The next sub-batch slot with a sheet of its own that no one else holds.
CanvasSubBatch& TakeSubBatchSlot(CanvasBatchData& batches)
{
    if (batches.subBatchesInUse == batches.subBatches.size())
        batches.subBatches.emplace_back();
    // The returned reference is good until the next call, which may reallocate the array.
    CanvasSubBatch& slot = batches.subBatches[batches.subBatchesInUse++];
    // A count of one means this slot is the sole holder and the sheet can be rewritten in place. A
    // sheet still held elsewhere must keep its contents, so the slot gives up its reference and
    // takes a new sheet.
    if (slot.sheet != nullptr && slot.sheet->GetRefCount() <= 1)
        slot.sheet->Clear();
    else
    {
        if (slot.sheet != nullptr)
            slot.sheet->Release();
        slot.sheet = NewSharedObject<ShaderPropertySheet>(kMemShader);
    }
    slot.range = CanvasDrawRange();
    return slot;
}
} // namespace

// The bounds are stored twice with opposite signs so that an overlap test comes down to four
// greater-than comparisons. Setting boundsMin or boundsMax directly would leave both vectors
// stale.
void CanvasRenderInstruction::SetBounds(const Vector3f& min, const Vector3f& max)
{
    boundsMin = min;
    boundsMax = max;
    overlapA = Vector4f(min.x, min.y, -max.x, -max.y);
    overlapB = Vector4f(max.x, max.y, -min.x, -min.y);
}

// Takes overlapB of one instruction and overlapA of the other; the last two comparisons read as
// P's minimum lying below Q's maximum. With P from 0 to 10 and Q from 10 to 20, 10 > 10 fails and
// they do not overlap.
bool CanvasInstructionsOverlap(const Vector4f& negatedP, const Vector4f& rectQ)
{
    return negatedP.x > rectQ.x && negatedP.y > rectQ.y && negatedP.z > rectQ.z && negatedP.w > rectQ.w;
}

uint32_t CanBatchInstructions(const CanvasRenderInstruction& earlier, const CanvasRenderInstruction& later)
{
    if (later.flat == 0)
        return 1;
    if (later.placeholder != 0)
        return 2;
    if (earlier.material != later.material)
        return 4;
    if (earlier.clipEnabled != later.clipEnabled)
        return 8;
    if (earlier.mainTexture != later.mainTexture)
        return 16;
    if (earlier.format1Texture != later.format1Texture)
        return 32;
    // The clip flags are known to be equal by now, so testing one of them is enough. Unclipped
    // instructions may carry different rectangles and still batch.
    if (later.clipEnabled != 0 && !ClipRectsWithin(earlier.clipRect, later.clipRect))
        return 64;
    return 0;
}

void CanvasBatchData::Release()
{
    // Goes through every slot, not just those in use, because slots past subBatchesInUse still
    // hold sheets from larger builds.
    for (CanvasSubBatch& slot : subBatches)
        if (slot.sheet != nullptr)
            slot.sheet->Release();
    subBatches.clear();
    groups.clear();
    subBatchesInUse = 0;
    bounds = AABB(Vector3f(0, 0, 0), Vector3f(-INFINITY, -INFINITY, -INFINITY));
}

int32_t ComputeCanvasBucketSize(const CanvasRenderInstruction* instructions, size_t count, float ratio,
                                int32_t canvasBucketSize)
{
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (size_t i = 0; i < count; ++i)
    {
        // With the running value as first argument, std::min and std::max keep it when the new one
        // is NaN, so NaN bounds are passed over.
        minX = std::min(minX, instructions[i].boundsMin.x);
        minY = std::min(minY, instructions[i].boundsMin.y);
        maxX = std::max(maxX, instructions[i].boundsMax.x);
        maxY = std::max(maxY, instructions[i].boundsMax.y);
    }
    int32_t fromBounds = 120;
    if (count != 0 && minX <= maxX && minY <= maxY)
    {
        // The cap is the largest float below 2^31, so the conversion to int32_t cannot overflow at
        // the top. Bounds of 1920 x 1080 with a ratio of 0.1 give 192. A NaN, such as infinite
        // bounds times a zero ratio, passes through std::min and is caught on the next line.
        const float value = std::min(std::fabs(std::max(maxX - minX, maxY - minY)) * ratio, 2147483520.0f);
        fromBounds = std::isnan(value) ? 1 : int32_t(value);
    }
    return std::max({canvasBucketSize, fromBounds, int32_t(1)});
}

// Goes through the instructions in drawing order, treating each stretch between barriers as a run
// of its own. Within a run, an instruction takes the depth of the deepest one it overlaps if they
// can batch, or one more if not. For example A, then B over A with another material, get 0 and 1;
// a barrier after them gets 2, and the next run starts at 3.
void AssignCanvasDepths(const CanvasRenderInstruction* instructions, size_t count, int32_t bucketSize,
                        int32_t* depths)
{
    CanvasDepthGrid grid(instructions, count, bucketSize);
    int32_t base = 0, maximum = 0, lastBarrier = 0;
    bool inBarrierRun = false;
    for (size_t i = 0; i < count; ++i)
    {
        const CanvasRenderInstruction& p = instructions[i];
        if (!p.IsRegular())
        {
            // Each barrier gets a depth of its own, above everything before it, so sorting can
            // neither move it nor merge it with a neighbour.
            depths[i] = ++maximum;
            lastBarrier = maximum;
            inBarrierRun = true;
            continue;
        }
        if (inBarrierRun)
        {
            // The new run starts deeper than all earlier instructions, so overlaps with them no
            // longer matter and their entries can go.
            grid.Clear();
            base = lastBarrier + 1;
            maximum = base;
            inBarrierRun = false;
        }
        int x0, x1, y0, y1;
        int32_t relative = 0;
        if (grid.CellRange(p.overlapA, x0, x1, y0, y1))
        {
            for (int x = x0; x <= x1; ++x)
                for (int y = y0; y <= y1; ++y)
                {
                    // The deepest overlapping entry found in this cell, or -1 for none.
                    int32_t top = -1;
                    bool compatible = true;
                    for (const CanvasGridEntry& entry : grid.Cell(x, y))
                    {
                        const CanvasRenderInstruction& q = instructions[entry.instruction];
                        // Sharing a cell does not prove an overlap, so the exact rectangles are
                        // tested as well.
                        if (!CanvasInstructionsOverlap(p.overlapB, q.overlapA) || entry.depth < top)
                            continue;
                        if (entry.depth > top)
                        {
                            top = entry.depth;
                            // Entries at a smaller depth are drawn earlier anyway, so whether they
                            // could batch with p stops mattering once a deeper one turns up.
                            compatible = true;
                        }
                        compatible = compatible && CanBatchInstructions(q, p) == 0;
                    }
                    // Every overlapping entry at the top depth must be compatible for p to join
                    // it; a single mismatch pushes p one deeper. Taking the maximum over the cells
                    // gives the same result however the entries are spread among them.
                    if (top >= 0)
                        relative = std::max(relative, compatible ? top : top + 1);
                }
            // Recorded only after the whole scan, so that p never meets its own entry.
            for (int x = x0; x <= x1; ++x)
                for (int y = y0; y <= y1; ++y)
                    grid.Cell(x, y).push_back(CanvasGridEntry{uint32_t(i), relative});
        }
        depths[i] = base + relative;
        maximum = std::max(maximum, base + relative);
    }
}

void OrderCanvasInstructions(const CanvasRenderInstruction* instructions, const int32_t* depths, size_t count,
                             CanvasRenderInstruction* output)
{
    // Small keys are sorted in place of the instructions, which are large and are then copied just
    // once each.
    struct Key
    {
        int32_t depth;
        int32_t material;
        uint32_t texture;
        int32_t gathered;
        uint32_t index;
    };
    std::vector<Key> keys(count);
    for (size_t i = 0; i < count; ++i)
        keys[i] = Key{depths[i], instructions[i].material, instructions[i].mainTexture,
                      instructions[i].gatheredIndex, uint32_t(i)};
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.depth != b.depth)
            return a.depth < b.depth;
        if (a.material != b.material)
            return a.material < b.material;
        if (a.texture != b.texture)
            return a.texture < b.texture;
        if (a.gathered != b.gathered)
            return a.gathered < b.gathered;
        // The input position settles remaining ties. std::sort is not stable, and without this
        // equal keys could come out in a different order.
        return a.index < b.index;
    });
    // Output must not overlap the input, since sources are read in arbitrary order while it is
    // being written.
    for (size_t i = 0; i < count; ++i)
        output[i] = instructions[keys[i].index];
}

void SortCanvasInstructions(const CanvasRenderInstruction* instructions, size_t count,
                            CanvasRenderInstruction* output, int32_t bucketSize)
{
    std::vector<int32_t> depths(count);
    AssignCanvasDepths(instructions, count, bucketSize, depths.data());
    OrderCanvasInstructions(instructions, depths.data(), count, output);
}

// Makes nested cuts: a group is a run of one material, and a sub-batch is a run within it that can
// share one sheet and one base vertex. The commands array must have room for count entries, and
// commands[i] belongs to sorted[i].
void BuildCanvasBatches(CanvasBatchData& batches, const CanvasRenderInstruction* sorted,
                        CanvasGeometryCommand* commands, size_t count, const float canvasColour[4])
{
    batches.Reset();
    const bool linear = GetActiveColorSpace() == 1;
    float canvas[4];
    for (int c = 0; c < 4; ++c)
    {
        // Rounded to 8 bits before the conversion to linear, as the reverse order would give other
        // values. Alpha is never converted.
        canvas[c] = QuantiseColourChannel(canvasColour[c]);
        if (linear && c < 3)
            canvas[c] = GammaToLinearChannel(canvas[c]);
    }
    uint32_t vertices = 0, indices = 0;
    size_t out = 0;
    bool hasBounds = false;
    Vector3f boundsMin(INFINITY, INFINITY, INFINITY), boundsMax(-INFINITY, -INFINITY, -INFINITY);
    size_t p = 0;
    while (p < count)
    {
        batches.groups.emplace_back();
        const size_t groupIndex = batches.groups.size() - 1;
        if (sorted[p].placeholder != 0)
        {
            // A placeholder stands alone in a group without sub-batches. It also ends the group
            // before it, so instructions of the same material on either side stay apart.
            batches.groups[groupIndex].nested = 1;
            commands[out++] = CanvasGeometryCommand();
            ++p;
            continue;
        }
        batches.groups[groupIndex].firstSubBatch = batches.subBatchesInUse;
        batches.groups[groupIndex].material = sorted[p].material;
        size_t q = p;
        while (q < count && (q == p || (sorted[q].placeholder == 0 && sorted[q].material == sorted[p].material)))
        {
            const CanvasRenderInstruction& first = sorted[q];
            CanvasSubBatch& sub = TakeSubBatchSlot(batches);
            if (sub.sheet != nullptr)
                FillSubBatchSheet(*sub.sheet, first);
            // Indices are 16-bit, hence two bytes each.
            sub.range.firstIndexByte = 2 * indices;
            sub.range.baseVertex = vertices;
            uint32_t subVertices = 0;
            size_t r = q;
            for (; r < count; ++r)
            {
                const CanvasRenderInstruction& in = sorted[r];
                // The first instruction is accepted untested, so every sub-batch consumes at least
                // one and the loops always advance.
                if (r != q)
                {
                    // Compared with the first member, not the previous one, because the sheet was
                    // filled from the first and small clip differences could otherwise add up
                    // along the run.
                    if (in.placeholder != 0 || in.material != first.material || in.clipEnabled != first.clipEnabled ||
                        in.mainTexture != first.mainTexture || in.format1Texture != first.format1Texture ||
                        (first.clipEnabled != 0 && !ClipRectsWithin(in.clipRect, first.clipRect)))
                        break;
                    // Only drawable instructions count towards the limit. After 40,000 vertices a
                    // mesh of 25,535 still fits, while one of 25,536 starts the next sub-batch.
                    if (in.drawable != 0 && subVertices + in.subMesh.vertexCount > kCanvasMaxSubBatchVertices)
                        break;
                }
                CanvasGeometryCommand& command = commands[out++];
                command = CanvasGeometryCommand();
                // Keeps its default, inactive command, so commands stay in step with the sorted
                // array, and adds nothing to the totals or the bounds.
                if (in.drawable == 0)
                    continue;
                command.meshData = in.meshData;
                command.sourceFirstVertex = in.subMesh.firstVertex;
                command.vertexCount = in.subMesh.vertexCount;
                command.sourceFirstIndexByte = in.subMesh.firstIndexByte;
                command.indexCount = in.subMesh.indexCount;
                command.matrix = in.matrix;
                command.subBatchFirstVertex = sub.range.baseVertex;
                // In linear space each factor is converted before the product is taken. The
                // instruction's colour is not rounded to 8 bits as the canvas colour is.
                for (int c = 0; c < 3; ++c)
                    command.colour[c] = canvas[c] * (linear ? GammaToLinearChannel(in.colour[c]) : in.colour[c]);
                command.colour[3] = canvas[3] * in.colour[3] * in.inheritedAlpha;
                command.active = 1;
                vertices += in.subMesh.vertexCount;
                subVertices += in.subMesh.vertexCount;
                indices += in.subMesh.indexCount;
                boundsMin = Min(boundsMin, in.boundsMin);
                boundsMax = Max(boundsMax, in.boundsMax);
                hasBounds = true;
            }
            // Counts are what the running totals gained since this sub-batch began: starting at
            // byte 600, or index 300, and ending at 450 gives 150. A sub-batch with nothing
            // drawable keeps zero counts but still belongs to the group.
            sub.range.indexCount = indices - sub.range.firstIndexByte / 2;
            sub.range.vertexCount = vertices - sub.range.baseVertex;
            ++batches.groups[groupIndex].subBatchCount;
            q = r;
        }
        p = q;
    }
    // Stored as centre and half size. When nothing was drawn the negative extent makes HasBounds
    // return false.
    if (hasBounds)
        batches.bounds = AABB((boundsMin + boundsMax) * 0.5f, (boundsMax - boundsMin) * 0.5f);
    else
        batches.bounds = AABB(Vector3f(0, 0, 0), Vector3f(-INFINITY, -INFINITY, -INFINITY));
}
