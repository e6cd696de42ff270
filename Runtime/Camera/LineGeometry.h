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

// One build's working arrays: E slots of alignment-space points, step
// lengths, step ratios, normals and the miters of the interior slots.
struct LineBuildScratch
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

    // Room for slots slots in one temporary allocation; false (nothing held)
    // when it cannot be had.
    bool Allocate(uint64_t slots);
    void Free();

    // Lines of up to this many slots build in the scratch's own storage.
    static constexpr uint64_t kInlineSlots = 128;

private:
    void* m_Memory = nullptr;
    alignas(16) uint8_t m_Inline[kInlineSlots * 48];
};

// The point pass: fills the scratch's points (M_in × each point; for a loop
// the last point before and the first two after), step lengths, ratios,
// normals and miters. Returns the total length (at least 1e-6). The
// scratch's header (slot count, alignment, loop) must be set.
float ComputeLinePointFrames(LineBuildScratch& scratch, const Matrix4x4f& toAlignment, const Vector3f* points,
                             float widthMultiplier);

// One strip vertex at alignment-space point p, written as M_out × p. The
// lit writer adds M_out's third column as normal and M_out × (b, a, 0, 0)
// as tangent for the 2D vector (a, b). Returns the next write position.
uint8_t* WriteLineVertex(uint8_t* out, const Matrix4x4f& fromAlignment, float x, float y, float z,
                         ColorRGBA32 color, float u, float v);
uint8_t* WriteLineVertexLit(uint8_t* out, const Matrix4x4f& fromAlignment, float x, float y, float z,
                            ColorRGBA32 color, float u, float v, float tangentX, float tangentY);

// Writes exactly CalculateLineVertexCount(S - loop, loop, ...) vertices of
// parameters' layout from vertices on. strip is the point count plus 1 for a
// loop. False (nothing written) when the scratch cannot be had.
bool BuildLineGeometry(void* vertices, const LineParameters& parameters, const Matrix4x4f& toAlignment,
                       const Matrix4x4f& fromAlignment, const Vector3f* points, int32_t strip, bool loop);
