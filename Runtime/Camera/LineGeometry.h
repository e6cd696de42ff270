// Line strips: the shared, reference-counted settings and point records of a
// line, and the routine that widens a polyline into one camera-facing (or
// transform-facing) triangle strip with corners, caps, widths from a curve,
// colours from a gradient and four texture-coordinate modes. The line
// renderer builds its strips here on the device's geometry-job workers; the
// particle trails call the point pass and the vertex writers with their own
// points.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/AnimationCurve.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/Float4.h"
#include "Runtime/Utilities/Math/Gradient.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// Settings of a line. Shared copy-on-write between the component and the
// geometry jobs that read it: the main thread writes only a record whose
// count is 1 (MakeExclusive), jobs hold a reference for as long as they read.
struct LineParameters
{
    MemLabel label;
    std::atomic<int32_t> refCount;
    float widthMultiplier;
    AnimationCurve widthCurve;
    Gradient colorGradient;
    int32_t numCornerVertices;
    int32_t numCapVertices;
    // 0 faces the camera; 1 lies in the transform's X-Y plane.
    int32_t alignment;
    // 0 stretch, 1 by length, 2 spread over the points, 3 point index.
    int32_t textureMode;
    uint8_t generateLightingData;

    explicit LineParameters(MemLabel memoryLabel);
    // Width 1 with one key (0, 1), opaque white gradient, no corners, caps,
    // alignment 0, texture mode 0, no lighting data.
    void Reset();
    // Copies every setting of other (not the label or the count).
    void CopySettings(const LineParameters& other);

    // A new record (count 1) under label; null after the allocator's report.
    static LineParameters* Create(MemLabel memoryLabel);
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release frees the record.
    void Release();
    // record itself when it is not shared, else a private copy (count 1)
    // with one reference of record dropped. record must not be null.
    static LineParameters* MakeExclusive(LineParameters* record);
};

// Points of a line, shared like LineParameters.
struct LinePositions
{
    MemLabel label;
    std::atomic<int32_t> refCount;
    dynamic_array<Vector3f> positions;

    explicit LinePositions(MemLabel memoryLabel) : label(memoryLabel), refCount(1), positions(memoryLabel) {}

    static LinePositions* Create(MemLabel memoryLabel);
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    static LinePositions* MakeExclusive(LinePositions* record);
};

// Vertex sizes of the two layouts: position, colour, uv (24 bytes) and
// position, normal, colour, uv, tangent (52 bytes).
constexpr uint32_t kLineVertexStridePlain = 24;
constexpr uint32_t kLineVertexStrideLighting = 52;
// Corner and cap vertex counts are kept within 0..90.
constexpr int32_t kLineMaxRoundVertices = 90;

int32_t ClampLineRoundVertices(int32_t count);

// The vertices of the strip of pointCount points: 2(n + L) + 2C(n + 2L - 2),
// plus 4K + 8 with caps on an open line (C and K clamped to 0..90). 0 for
// fewer than 2 points. 64-bit so that no count wraps.
uint64_t CalculateLineVertexCount(size_t pointCount, bool loop, int32_t cornerVertices, int32_t capVertices);

// The robust inverse of the 3x3 part of m (columns 0-2) into the 3x3 part of
// out (the rest of out becomes the identity's): the adjugate for a well
// conditioned matrix, the pseudo-inverse from a Jacobi singular-value
// decomposition for a singular one, zero for a (near) zero matrix.
void InvertLineMatrix3x3(const Matrix4x4f& m, Matrix4x4f& out);

// The working record of one strip: count slots of strip-space points (w
// from the matrix), the length of the segment ending at each slot (0 where
// none is counted), its xy length over twice the width multiplier, the unit
// widening normal in the xy plane, and the miters of the count - 2 inner
// points. An open line of n points has n slots; a closed one n + 3: the last
// point, the n points, then the first and second again.
struct LineStripJob
{
    int32_t cornerVertices = 0;
    int32_t capVertices = 0;
    uint64_t slotCount = 0;
    int32_t alignment = 0;
    uint8_t loop = 0;
    float (*points)[4] = nullptr;
    float* dist = nullptr;
    float* ratio = nullptr;
    float (*normal)[2] = nullptr;
    float (*miter)[2] = nullptr;
    // Per slot: the gradient and curve time, and the colour there.
    float* times = nullptr;
    ColorRGBA32* colors = nullptr;

    // Room for slots slots: one block of temporary job memory, or none for
    // short strips, which live in the record's own storage. False (nothing
    // held) when it cannot be had.
    bool Allocate(uint64_t slots);
    void Free();

    static constexpr uint64_t kInlineSlots = 128;

private:
    void* m_Memory = nullptr;
    alignas(16) uint8_t m_Inline[kInlineSlots * 48];
};

// The point pass: fills the job's points (toStrip × each point; for a loop
// the last point before and the first two after), segment lengths, ratios,
// normals and miters. The job's header (slot count, alignment, loop) must be
// set. The total length (at least 1e-6) goes to totalLength and is answered
// in all four lanes.
float4 PrepareLineStrip(LineStripJob& job, float& totalLength, const Matrix4x4f& toStrip, const Vector3f* points,
                        float widthMultiplier);

// One strip vertex at strip-space point p, written as fromStrip × p. The lit
// writer adds fromStrip's third column as normal and first column × ty +
// second column × tx as tangent (w 1) for the 2D direction (tx, ty). Return
// the next write position.
uint8_t* WriteLineVertex(uint8_t* out, const Matrix4x4f& fromStrip, float x, float y, float z, ColorRGBA32 color,
                         float u, float v);
uint8_t* WriteLitLineVertex(uint8_t* out, const Matrix4x4f& fromStrip, float x, float y, float z,
                            ColorRGBA32 color, float u, float tangentX, float tangentY, float v);

// The vertices of slot i of a prepared job at the given width: the miter pair
// of an inner point (or its corner fan), the normal pair of an end point with
// its cap before (start) or after (end). 24-byte and 52-byte forms; return
// the next write position.
uint8_t* EmitLinePoint(uint64_t i, uint8_t* out, const Matrix4x4f& fromStrip, const LineStripJob& job, float width,
                       float u, ColorRGBA32 color);
uint8_t* EmitLitLinePoint(uint64_t i, uint8_t* out, const Matrix4x4f& fromStrip, const LineStripJob& job,
                          float width, float u, ColorRGBA32 color);
// The corner fan of inner point i, and the cap of end point i (side 0 the
// start, 1 the end) about its position turning the 2D normal n; halfWidth is
// half the point's width.
uint8_t* EmitLineCorner(uint64_t i, uint8_t* out, const Matrix4x4f& fromStrip, const LineStripJob& job,
                        float halfWidth, float u, ColorRGBA32 color, bool lit);
uint8_t* EmitLineCap(uint64_t i, uint8_t* out, const Matrix4x4f& fromStrip, const LineStripJob& job, float halfWidth,
                     const float* position, ColorRGBA32 color, float u, int side, const float* n, bool lit);

// Writes exactly CalculateLineVertexCount(S - loop, loop, ...) vertices of
// parameters' layout from vertices on. pointCount is the number of points
// plus 1 for a loop. False (nothing written) for fewer than two points or
// when the job's memory cannot be had.
bool BuildLineStrip(void* vertices, const LineParameters& parameters, const Matrix4x4f& toStrip,
                    const Matrix4x4f& fromStrip, const Vector3f* points, int32_t pointCount, bool loop);
