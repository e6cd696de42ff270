// The outlines of 2D colliders that follow a sliced or tiled sprite renderer:
// the collider's own outline (made for the sprite at its native size) is cut
// along the nine-slice lines, every piece is mapped into each tile of its
// grid cell, and the results are collected into a Polygon2D. Polygon
// colliders pass their paths, box colliders their box. The per-cell work runs
// as jobs; the caller waits on the handle before it reads the output.
#pragma once

#include "Runtime/Graphics/SlicedSpriteMesh.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Threads/JobGroupHandle.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <cstdint>
#include <vector>

class Polygon2D;

// The nine-slice lines of a tiling record, in units about the pivot at the
// sprite's native size: x0 the left edge, x1 = x0 + left border, x2 = the
// right edge - right border, xMax the right edge; likewise in y.
struct NineSliceLines
{
    float x0, x1, x2, xMax;
    float y0, y1, y2, yMax;
};
NineSliceLines ComputeNineSliceLines(const SpriteTilingProperty& tiling);

// The region (column + 3 x row) of point p. A point at or past x2 is in
// column 2 unless x2 is the right edge, at or past x1 in column 1 unless x1
// is the right edge, else in column 0 when a left border exists, else in
// column 1; likewise for rows. Equality within 1e-6.
int32_t ClassifyNineSliceRegion(const Vector2f& p, const NineSliceLines& lines);

typedef std::vector<std::vector<Vector2f>> SlicedPathList;

// Each region's piece of every path: the path clipped to the region (whose
// sides on the sprite's outer edge are unbounded), points relative to the
// region's origin (the lower-left corner of its cell in the sprite), points
// within 1e-5 of the previous one merged. Regions no point reaches get no
// path.
void SplitOutlineByNineSlice(const SpriteTilingProperty& tiling, const Polygon2D& input, SlicedPathList (&regions)[9]);

// Orders points by increasing squared distance to reference.
void SortPointsByDistance(std::vector<Vector2f>& points, const Vector2f& reference);

struct SlicedColliderJobData
{
    SliceCell cells[9];
    int32_t cellCount = 0;
    SlicedPathList regionInputs[9];
    SlicedPathList regionOutputs[9];
    SpriteTilingProperty tiling;
    NineSliceLines lines;
    Polygon2D* output = nullptr;
    float tolerance = 0.0f;
    int32_t minimumPoints = 3;
    bool boxMode = false;
    Vector2f boxLow, boxHigh;
};

// Splits input on the calling thread, then schedules one job per grid cell
// and the combining job on handle (a job still on handle is waited for
// first). output must stay untouched until the handle is waited on. Paths
// with fewer than minimumPoints points are dropped; points within tolerance
// of one already in a path are merged.
void GenerateSlicedColliderPaths(JobGroupHandle& handle, const SpriteTilingProperty& tiling, int32_t minimumPoints,
                                 const Polygon2D& input, Polygon2D& output, float tolerance);
// The same for a box (lower-left and upper-right corners): boxes come out,
// each a path of 4 points.
void GenerateSlicedColliderBox(JobGroupHandle& handle, const SpriteTilingProperty& tiling, const Vector2f& low,
                               const Vector2f& high, Polygon2D& output, float tolerance);

// The jobs.
void TileSliceCellOutline(void* data, uint32_t cell);
void CombineSlicedColliderPaths(void* data);
void SlicedBoxColliderJob(void* data);
