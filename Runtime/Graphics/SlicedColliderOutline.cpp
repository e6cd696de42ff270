/*
 * Turns a sprite's collider outline, or a plain box, into the paths that fit the sprite once it is
 * sliced or tiled to a new size. The outline is first cut into nine regions along the border
 * lines, each piece stored relative to its region's corner; then each cell repeats or stretches
 * its region's pieces over its target area, and a last step appends the results to the output
 * polygon. For outlines, the cut runs in the calling thread, the cells in a parallel job and the
 * append in its combine step; a box does all of it in one job. One heap-allocated job data block
 * carries the state through these stages, and the last stage to run frees it.
 */
#include "Runtime/Graphics/SlicedColliderOutline.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Threads/JobSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace
{
// Borders no wider than this count as absent. The edges come from different float sums, so an
// exact comparison could find a border where there is none.
constexpr float kSliceLineEpsilon = 1e-6f;
constexpr float kSplitMergeDistance = 1e-5f;
// Infinity also serves as a flag: ClipAgainst skips such a side, and the tiling code reads it as
// an open edge past which outline points may lie.
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// One axis of a region: its interval (unbounded on the sprite's outer edge),
// the origin of its cell and whether it exists at all.
struct SliceAxis
{
    double low, high;
    float origin;
    bool exists;
};

// Cuts one axis into low (0), middle (1) and high (2). With edges -1, -0.75, 1 and 1 there is a
// low border but no high one: the low part runs up to -0.75, the middle from -0.75 without limit,
// and the high part does not exist. A middle part without a border takes over the open side, so
// points beyond the sprite still belong to some region.
SliceAxis SliceAxisOf(float e0, float e1, float e2, float eMax, int32_t i)
{
    const bool lowBorder = e1 > e0 + kSliceLineEpsilon;
    const bool highBorder = e2 < eMax - kSliceLineEpsilon;
    switch (i)
    {
    case 0:
        return SliceAxis{-kUnbounded, e1, e0, lowBorder};
    case 1:
        // The middle is missing only when both borders exist and leave no gap between them.
        return SliceAxis{lowBorder ? double(e1) : -kUnbounded, highBorder ? double(e2) : kUnbounded, e1,
                         !(lowBorder && highBorder) || e2 > e1 + kSliceLineEpsilon};
    default:
        return SliceAxis{e2, kUnbounded, e2, highBorder};
    }
}

struct SliceRegionBox
{
    SliceAxis axis[2];
    bool exists;
};

// Regions are numbered column + 3 * row, so region 5 is the high column of the middle row.
// ClassifyNineSliceRegion uses the same numbering.
SliceRegionBox SliceRegionBoxOf(const NineSliceLines& l, int32_t region)
{
    SliceRegionBox box;
    box.axis[0] = SliceAxisOf(l.x0, l.x1, l.x2, l.xMax, region % 3);
    box.axis[1] = SliceAxisOf(l.y0, l.y1, l.y2, l.yMax, region / 3);
    box.exists = box.axis[0].exists && box.axis[1].exists;
    return box;
}

struct ClipPoint
{
    // An array rather than x and y, so that one clipping routine can serve both axes by index.
    double v[2];
};

// Sutherland-Hodgman against one half-plane: keep coordinate `axis` >= value
// (keepAbove) or <= value.
void ClipAgainst(std::vector<ClipPoint>& polygon, int32_t axis, double value, bool keepAbove)
{
    if (polygon.empty() || std::isinf(value))
        return;
    std::vector<ClipPoint> out;
    out.reserve(polygon.size() + 4);
    // A point exactly on the line counts as inside, so neighbouring regions both keep it and their
    // pieces meet without a gap.
    const auto inside = [&](const ClipPoint& p) { return keepAbove ? p.v[axis] >= value : p.v[axis] <= value; };
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const ClipPoint& a = polygon[i];
        const ClipPoint& b = polygon[(i + 1) % polygon.size()];
        const bool ia = inside(a), ib = inside(b);
        if (ia != ib)
        {
            // The two ends lie on different sides here, so the divisor cannot be zero. From 0 to 4
            // with the line at 1, t is 0.25.
            const double t = (value - a.v[axis]) / (b.v[axis] - a.v[axis]);
            ClipPoint c;
            // Set to the line itself instead of interpolated, so rounding cannot leave the new
            // point slightly off the cut.
            c.v[axis] = value;
            c.v[1 - axis] = a.v[1 - axis] + t * (b.v[1 - axis] - a.v[1 - axis]);
            out.push_back(c);
        }
        // Only the edge's end point is added; its start was handled as the end of the edge before.
        // A polygon wholly outside therefore ends up empty.
        if (ib)
            out.push_back(b);
    }
    polygon.swap(out);
}

bool WithinDistance(const Vector2f& a, const Vector2f& b, float distance)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy <= distance * distance;
}

// Appends p unless a point of the path lies within the tolerance of it.
void AppendMerged(std::vector<Vector2f>& path, const Vector2f& p, float tolerance)
{
    // Compares with the whole path, not just its last point, so an outline that returns to an
    // earlier vertex does not repeat it. The cost grows with the square of the path length.
    for (const Vector2f& q : path)
        if (WithinDistance(p, q, tolerance))
            return;
    path.push_back(p);
}

// Whole tile: within the sprite the offset from the cell centre scales with
// the tile; past an open edge it keeps its length.
float MapWholeTileAxis(float q, float source, float scale, bool lowOpen, bool highOpen)
{
    // q is measured from the cell's low corner and the result from the tile's centre. With source
    // 2 and scale 3, q = 2 gives 3; q = 2.5 past an open high edge gives 3 + 0.5 = 3.5, where
    // plain scaling would give 4.5.
    const float half = source * 0.5f;
    const bool beyondHigh = q > source && highOpen;
    const bool beyondLow = q < 0.0f && lowOpen;
    if (!beyondHigh && !beyondLow)
        return scale * (q - half);
    const float sign = q < 0.0f ? -1.0f : 1.0f;
    return sign * (half * scale + (std::fabs(q - half) - half));
}

// Cut tile, open far side: points past the cut line but within the sprite
// fall onto it, points past the sprite's edge keep their distance beyond it.
double PullBackToCut(double q, double cut, double source)
{
    // With the cut at 1 and a source of 4, q = 0.5 stays, q = 3 falls to 1, and q = 4.5 becomes
    // 1.5, still 0.5 past the edge.
    if (q <= cut)
        return q;
    return q <= source ? cut : q - (source - cut);
}

// Gathers everything the jobs need, so the tiling may change after the call. Only a pointer to the
// output is kept: the polygon must outlive the job. Null means the allocation failed.
SlicedColliderJobData* NewSlicedColliderJobData(const SpriteTilingProperty& tiling, Polygon2D& output,
                                                float tolerance, int32_t minimumPoints)
{
    void* memory =
        MemoryAllocate(sizeof(SlicedColliderJobData), 16, kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    SlicedColliderJobData* data = new (memory) SlicedColliderJobData();
    data->tiling = tiling;
    data->lines = ComputeNineSliceLines(tiling);
    data->output = &output;
    data->tolerance = tolerance;
    data->minimumPoints = minimumPoints;
    // The low corner of the resized sprite relative to its pivot: pivot 0.5 and a new width of 4
    // give -2.
    const Vector2f origin(-tiling.pivot.x * tiling.newSize.x, -tiling.pivot.y * tiling.newSize.y);
    ComputeNineSliceCells(tiling.border, origin, tiling.newSize, tiling.oldSize, data->cells, data->cellCount);
    return data;
}

void FreeSlicedColliderJobData(SlicedColliderJobData* data)
{
    // The block was built with placement new, so the destructor has to be called by hand to
    // release its vectors before the memory goes back under the label it came from.
    data->~SlicedColliderJobData();
    MemoryFree(data, kMemTempJobAlloc);
}

// Adds to the paths already in the output and never clears them; a caller who wants a fresh result
// must empty the polygon first.
void AppendPathsToPolygon(const SlicedPathList& paths, Polygon2D& output)
{
    for (const std::vector<Vector2f>& path : paths)
    {
        if (path.empty())
            continue;
        Polygon2D::Path copy;
        copy.assign(path.data(), path.data() + path.size());
        output.SetPathCount(output.GetPathCount() + 1);
        output.SetPath(int32_t(output.GetPathCount() - 1), copy);
    }
}
} // namespace

// All lines are relative to the pivot in the sprite's original size. Width 2, pivot 0.5, low
// border 0.25 and high border 0.5 give -1, -0.75, 0.5 and 1.
NineSliceLines ComputeNineSliceLines(const SpriteTilingProperty& t)
{
    NineSliceLines l;
    l.x0 = -t.oldSize.x * t.pivot.x;
    l.x1 = l.x0 + t.border.x;
    l.x2 = l.x0 + t.oldSize.x - t.border.z;
    l.xMax = t.oldSize.x - t.oldSize.x * t.pivot.x;
    l.y0 = -t.oldSize.y * t.pivot.y;
    l.y1 = l.y0 + t.border.y;
    l.y2 = l.y0 + t.oldSize.y - t.border.w;
    l.yMax = t.oldSize.y - t.oldSize.y * t.pivot.y;
    return l;
}

// A point on a border line goes to the higher side, and one beyond the sprite to the outermost
// region that exists there. With x lines -1, -0.75, 0.5 and 1, x = 0.6 is column 2; in the middle
// row that makes region 5.
int32_t ClassifyNineSliceRegion(const Vector2f& p, const NineSliceLines& l)
{
    const auto same = [](float a, float b) { return std::fabs(a - b) <= kSliceLineEpsilon; };
    const auto axis = [&](float v, float e0, float e1, float e2, float eMax) {
        if (v >= e2 && !same(e2, eMax))
            return 2;
        if (v >= e1 && !same(e1, eMax))
            return 1;
        // Below the first line a point is in the low part only if that border exists; otherwise
        // the middle reaches to the edge and beyond.
        return e1 > e0 + kSliceLineEpsilon ? 0 : 1;
    };
    return axis(p.x, l.x0, l.x1, l.x2, l.xMax) + 3 * axis(p.y, l.y0, l.y1, l.y2, l.yMax);
}

void SortPointsByDistance(std::vector<Vector2f>& points, const Vector2f& reference)
{
    // Squared distances give the same order without a square root. The sort is not stable, so
    // points equally far from the reference may come out in any order.
    std::sort(points.begin(), points.end(), [&](const Vector2f& a, const Vector2f& b) {
        const float da = (a.x - reference.x) * (a.x - reference.x) + (a.y - reference.y) * (a.y - reference.y);
        const float db = (b.x - reference.x) * (b.x - reference.x) + (b.y - reference.y) * (b.y - reference.y);
        return da < db;
    });
}

// Clips each input path against each existing region, so one path can leave pieces in several.
// Earlier contents of the lists are dropped.
void SplitOutlineByNineSlice(const SpriteTilingProperty& tiling, const Polygon2D& input, SlicedPathList (&regions)[9])
{
    const NineSliceLines lines = ComputeNineSliceLines(tiling);
    for (SlicedPathList& r : regions)
        r.clear();
    for (int32_t r = 0; r < 9; ++r)
    {
        const SliceRegionBox box = SliceRegionBoxOf(lines, r);
        if (!box.exists)
            continue;
        for (size_t i = 0; i < input.GetPathCount(); ++i)
        {
            const Polygon2D::Path& path = input.GetPath(i);
            std::vector<ClipPoint> piece;
            piece.reserve(path.size());
            for (const Vector2f& p : path)
                piece.push_back(ClipPoint{{double(p.x), double(p.y)}});
            for (int32_t a = 0; a < 2; ++a)
            {
                ClipAgainst(piece, a, box.axis[a].low, true);
                ClipAgainst(piece, a, box.axis[a].high, false);
            }
            std::vector<Vector2f> local;
            for (const ClipPoint& c : piece)
            {
                // Subtracted in double and narrowed afterwards, so the offset from the region's
                // corner loses as little precision as possible.
                const Vector2f q(float(c.v[0] - box.axis[0].origin), float(c.v[1] - box.axis[1].origin));
                if (local.empty() || !WithinDistance(local.back(), q, kSplitMergeDistance))
                    local.push_back(q);
            }
            // The path is closed, so its last point must not repeat its first; clipping through a
            // vertex can produce such pairs.
            while (local.size() > 1 && WithinDistance(local.back(), local.front(), kSplitMergeDistance))
                local.pop_back();
            if (local.size() < 3)
                continue;
            // The slot number stays that of the input path. Paths with no piece here leave empty
            // entries before it, which is why later loops skip empty paths.
            regions[r].resize(i + 1);
            regions[r][i] = std::move(local);
        }
    }
}

// Runs once per cell, possibly in parallel. A cell reads shared data but writes only its own
// region's output list, which takes no lock as long as no two cells share an index.
void TileSliceCellOutline(void* userData, uint32_t cellNumber)
{
    SlicedColliderJobData& data = *static_cast<SlicedColliderJobData*>(userData);
    if (int32_t(cellNumber) >= data.cellCount)
        return;
    const SliceCell& cell = data.cells[cellNumber];
    const int32_t region = cell.index;
    const SliceRegionBox box = SliceRegionBoxOf(data.lines, region);
    const SlicedPathList& inputs = data.regionInputs[region];
    SlicedPathList& outputs = data.regionOutputs[region];
    outputs.clear();
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes,
    // which would spoil the divisions below.
    if (inputs.empty() || !(cell.sourceSize.x > 0.0f) || !(cell.sourceSize.y > 0.0f))
        return;
    double tilesX = 1.0, tilesY = 1.0;
    Vector2f tileSize;
    ComputeSliceCellTiles(cell, data.tiling.drawMode, data.tiling.adaptiveTiling, data.tiling.adaptiveTilingThreshold,
                          tilesX, tilesY, tileSize);
    const bool adaptive = data.tiling.drawMode == 2 && data.tiling.adaptiveTiling;
    const Vector2f source = cell.sourceSize;
    const Vector2f scale(tileSize.x / source.x, tileSize.y / source.y);
    // Bounded so that a hostile size cannot make the job run for ever.
    if (!(tilesX * tilesY <= double(kSlicedSpriteMaxVertices)))
        return;
    const int32_t rows = int32_t(std::ceil(tilesY)), columns = int32_t(std::ceil(tilesX));
    for (int32_t row = 0; row < rows; ++row)
    {
        // With 2.5 tiles there are 3 rows: rows 0 and 1 are whole, and row 2 gets 2.5 - 2 = 0.5.
        // Adaptive tiles are always whole.
        const float fy = (tilesY - row > 1.0 || adaptive) ? 1.0f : float(tilesY - row);
        // Only the outermost tile on an unbordered side is open. Inner tiles must end at their
        // box, or they would run into their neighbours.
        const bool lowOpenY = std::isinf(box.axis[1].low) && row == 0;
        const bool highOpenY = std::isinf(box.axis[1].high) && row == rows - 1;
        for (int32_t column = 0; column < columns; ++column)
        {
            const float fx = (tilesX - column > 1.0 || adaptive) ? 1.0f : float(tilesX - column);
            const bool lowOpenX = std::isinf(box.axis[0].low) && column == 0;
            const bool highOpenX = std::isinf(box.axis[0].high) && column == columns - 1;
            const Vector2f t(cell.targetPosition.x + float(column) * tileSize.x,
                             cell.targetPosition.y + float(row) * tileSize.y);
            const bool whole = fx >= 1.0f && fy >= 1.0f;
            for (const std::vector<Vector2f>& path : inputs)
            {
                if (path.empty())
                    continue;
                std::vector<Vector2f> out;
                if (whole)
                {
                    for (const Vector2f& q : path)
                        AppendMerged(out,
                                     Vector2f(t.x + tileSize.x * 0.5f +
                                                  MapWholeTileAxis(q.x, source.x, scale.x, lowOpenX, highOpenX),
                                              t.y + tileSize.y * 0.5f +
                                                  MapWholeTileAxis(q.y, source.y, scale.y, lowOpenY, highOpenY)),
                                     data.tolerance);
                }
                else
                {
                    // Cut tiles: clipped against the tile box, whose open
                    // sides are extended.
                    const double W = double(tileSize.x) * fx, H = double(tileSize.y) * fy;
                    std::vector<ClipPoint> piece;
                    for (const Vector2f& q : path)
                        piece.push_back(ClipPoint{{double(q.x), double(q.y)}});
                    if (!lowOpenX)
                        ClipAgainst(piece, 0, 0.0, true);
                    if (!lowOpenY)
                        ClipAgainst(piece, 1, 0.0, true);
                    if (!highOpenX)
                        ClipAgainst(piece, 0, W, false);
                    if (!highOpenY)
                        ClipAgainst(piece, 1, H, false);
                    // A cut tile is not scaled; this shift only lines up the source's centre with
                    // the tile's.
                    const Vector2f shift(tileSize.x * 0.5f - source.x * 0.5f, tileSize.y * 0.5f - source.y * 0.5f);
                    for (const ClipPoint& c : piece)
                    {
                        const double x = highOpenX ? PullBackToCut(c.v[0], W, source.x) : c.v[0];
                        const double y = highOpenY ? PullBackToCut(c.v[1], H, source.y) : c.v[1];
                        AppendMerged(out, Vector2f(t.x + shift.x + float(x), t.y + shift.y + float(y)),
                                     data.tolerance);
                    }
                }
                // Checked after merging, because clipping and the tolerance can both shrink a path
                // below a usable shape.
                if (int32_t(out.size()) >= data.minimumPoints)
                    outputs.push_back(std::move(out));
            }
        }
    }
}

// Runs after all cells are done and owns the data from here on. Going through the cells in order
// keeps the output's path order independent of which job finished first.
void CombineSlicedColliderPaths(void* userData)
{
    SlicedColliderJobData* data = static_cast<SlicedColliderJobData*>(userData);
    for (int32_t c = 0; c < data->cellCount; ++c)
    {
        const SlicedPathList& paths = data->regionOutputs[data->cells[c].index];
        if (!data->boxMode)
        {
            AppendPathsToPolygon(paths, *data->output);
            continue;
        }
        // Box mode: every tiled piece of the box is a rectangle; its bounds
        // are the box.
        for (const std::vector<Vector2f>& path : paths)
        {
            // Stored paths have at least the minimum number of points, which is 3 in box mode, so
            // the first point exists.
            float minX = path[0].x, maxX = minX, minY = path[0].y, maxY = minY;
            for (const Vector2f& p : path)
            {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
            const SlicedPathList one{
                {Vector2f(minX, minY), Vector2f(minX, maxY), Vector2f(maxX, maxY), Vector2f(maxX, minY)}};
            AppendPathsToPolygon(one, *data->output);
        }
    }
    FreeSlicedColliderJobData(data);
}

void GenerateSlicedColliderPaths(JobGroupHandle& handle, const SpriteTilingProperty& tiling, int32_t minimumPoints,
                                 const Polygon2D& input, Polygon2D& output, float tolerance)
{
    // An earlier job on this handle may still be writing its output, so it is finished before the
    // handle is used again.
    if (handle.IsValid())
        WaitForJobGroup(handle);
    SlicedColliderJobData* data = NewSlicedColliderJobData(tiling, output, tolerance, minimumPoints);
    if (data == nullptr)
        return;
    // The outline is split before scheduling, so the input polygon is needed only during this
    // call, unlike the output, which must live until the job is complete.
    SplitOutlineByNineSlice(tiling, input, data->regionInputs);
    ScheduleParallelJob(handle, TileSliceCellOutline, data, data->cellCount, CombineSlicedColliderPaths, 0);
}

// Takes ownership of the data: each way out frees it exactly once, either directly or through
// CombineSlicedColliderPaths.
void SlicedBoxColliderJob(void* userData)
{
    SlicedColliderJobData* data = static_cast<SlicedColliderJobData*>(userData);
    const NineSliceLines& l = data->lines;
    const Vector2f lo = data->boxLow, hi = data->boxHigh;
    // A box wholly past a borderless edge, in the middle band, has no shape.
    const int32_t rl = ClassifyNineSliceRegion(lo, l), rh = ClassifyNineSliceRegion(hi, l);
    const bool middleRow = rl / 3 == 1 && rh / 3 == 1, middleColumn = rl % 3 == 1 && rh % 3 == 1;
    // Both corners can be in the middle row and yet below its first line only when there is no low
    // border, so the box lies entirely past the sprite's edge there. The other three tests work
    // alike.
    const bool outside = (middleRow && (hi.y < l.y1 || lo.y > l.y2)) || (middleColumn && (hi.x < l.x1 || lo.x > l.x2));
    if (outside)
    {
        FreeSlicedColliderJobData(data);
        return;
    }
    if (data->tiling.drawMode != 2)
    {
        // Sliced: one box between the corners mapped into their cells.
        Polygon2D corners;
        // Finds the cell of the corner's region and maps the point as a whole tile stretched over
        // the full target size. It fails when the region has no cell or an empty source, and the
        // box is then dropped, since one corner cannot define it.
        const auto mapCorner = [&](const Vector2f& p, Vector2f& out) {
            const int32_t region = ClassifyNineSliceRegion(p, l);
            const SliceRegionBox box = SliceRegionBoxOf(l, region);
            for (int32_t c = 0; c < data->cellCount; ++c)
            {
                const SliceCell& cell = data->cells[c];
                if (cell.index != region || !(cell.sourceSize.x > 0.0f) || !(cell.sourceSize.y > 0.0f))
                    continue;
                const Vector2f q(p.x - box.axis[0].origin, p.y - box.axis[1].origin);
                const Vector2f scale(cell.targetSize.x / cell.sourceSize.x, cell.targetSize.y / cell.sourceSize.y);
                out = Vector2f(cell.targetPosition.x + cell.targetSize.x * 0.5f +
                                   MapWholeTileAxis(q.x, cell.sourceSize.x, scale.x, std::isinf(box.axis[0].low),
                                                    std::isinf(box.axis[0].high)),
                               cell.targetPosition.y + cell.targetSize.y * 0.5f +
                                   MapWholeTileAxis(q.y, cell.sourceSize.y, scale.y, std::isinf(box.axis[1].low),
                                                    std::isinf(box.axis[1].high)));
                return true;
            }
            return false;
        };
        Vector2f a, b;
        if (mapCorner(lo, a) && mapCorner(hi, b))
        {
            const SlicedPathList one{{Vector2f(a.x, a.y), Vector2f(a.x, b.y), Vector2f(b.x, b.y), Vector2f(b.x, a.y)}};
            AppendPathsToPolygon(one, *data->output);
        }
        FreeSlicedColliderJobData(data);
        return;
    }
    // Tiled: the box's pieces tiled like an outline, each piece's bounds a
    // box.
    Polygon2D box;
    const Vector2f points[4] = {lo, Vector2f(lo.x, hi.y), hi, Vector2f(hi.x, lo.y)};
    box.SetPoints(points, 4);
    SplitOutlineByNineSlice(data->tiling, box, data->regionInputs);
    // The cells run one after another, as this is already inside a job; the combine step then
    // frees the data.
    for (int32_t c = 0; c < data->cellCount; ++c)
        TileSliceCellOutline(data, uint32_t(c));
    CombineSlicedColliderPaths(data);
}

void GenerateSlicedColliderBox(JobGroupHandle& handle, const SpriteTilingProperty& tiling, const Vector2f& low,
                               const Vector2f& high, Polygon2D& output, float tolerance)
{
    if (handle.IsValid())
        WaitForJobGroup(handle);
    SlicedColliderJobData* data = NewSlicedColliderJobData(tiling, output, tolerance, 3);
    if (data == nullptr)
        return;
    // The corners and the mode must be set before scheduling, because the job may start at once.
    data->boxMode = true;
    data->boxLow = low;
    data->boxHigh = high;
    ScheduleJob(handle, SlicedBoxColliderJob, data, 0);
}
