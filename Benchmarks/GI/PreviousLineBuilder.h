// The line builder as it stood before its point and vertex passes became
// separate entry points (one scratch with inline storage for short lines,
// the writer as one struct), frozen here as the baseline the strip benchmark
// runs beside today's builder. Not used by the engine.
#pragma once

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/LineGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace PreviousLineBuilder
{
// One build's working arrays: E slots of alignment-space points, step
// lengths, step ratios, normals and the miters of the interior slots.
struct LineBuildScratch
{
    int32_t cornerVertices = 0;
    int32_t capVertices = 0;
    // For an open line this is the number of points; a loop has extra slots that repeat points
    // around the seam.
    uint64_t slotCount = 0;
    int32_t alignment = 0;
    uint8_t loop = 0;
    // Four floats a point, since the transform keeps the matrix's fourth row. The fourth takes
    // part in step lengths but not in normals.
    float (*points)[4] = nullptr;
    float* dist = nullptr;
    // Length of the step in x and y over twice the width multiplier. The width curve plays no part
    // in it.
    float* ratio = nullptr;
    // normal[s] belongs to the step that arrives at slot s, so the step leaving s has its normal
    // at s + 1.
    float (*normal)[2] = nullptr;
    // Shifted by one: miter[k] belongs to slot k + 1, as the end slots of the array have no miter.
    float (*miter)[2] = nullptr;
    // Per slot: the gradient and curve time, and the colour there.
    float* times = nullptr;
    ColorRGBA32* colors = nullptr;

    // Room for slots slots in one temporary allocation; false (nothing held)
    // when it cannot be had.
    bool Allocate(uint64_t slots);
    // There is no destructor, so a block taken by Allocate stays held until this is called or
    // Allocate runs again.
    void Free();

    // Lines of up to this many slots build in the scratch's own storage.
    static constexpr uint64_t kInlineSlots = 128;

private:
    // Stays null while the inline storage is in use, which is how Free knows whether there is a
    // block to return.
    void* m_Memory = nullptr;
    // 6,144 bytes inside the object. After an inline Allocate the array pointers lead into the
    // object itself, so a copy of the scratch would still point at the original's storage.
    alignas(16) uint8_t m_Inline[kInlineSlots * 48];
};

// ---- Scratch ----------------------------------------------------------------------------

inline bool LineBuildScratch::Allocate(uint64_t slots)
{
    Free();
    // Points 16 bytes, dist, ratio and time 4 each, normal and miter 8
    // each, colour 4: 48 bytes a slot.
    constexpr uint64_t kBytesPerSlot = 48;
    // The upper bound, 1,431,655,765 slots, keeps slots * kBytesPerSlot from overflowing. Zero
    // slots are refused as well.
    if (slots == 0 || slots > (uint64_t(1) << 36) / kBytesPerSlot)
        return false;
    uint8_t* p = m_Inline;
    if (slots > kInlineSlots)
    {
        m_Memory = MemoryAllocate(size_t(slots * kBytesPerSlot), 16, kMemTempAlloc,
                                  kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (m_Memory == nullptr)
            return false;
        p = static_cast<uint8_t*>(m_Memory);
    }
    const size_t n = size_t(slots);
    // The arrays are laid end to end, points first so that they keep the block's 16-byte
    // alignment. With 128 slots they start at 0, normal at 2048, miter at 3072, dist at 4096,
    // ratio at 4608, times at 5120 and colors at 5632, ending at 6144. A new array needs its bytes
    // added to both kBytesPerSlot and the size of m_Inline.
    points = reinterpret_cast<float(*)[4]>(p);
    p += n * 16;
    normal = reinterpret_cast<float(*)[2]>(p);
    p += n * 8;
    miter = reinterpret_cast<float(*)[2]>(p);
    p += n * 8;
    dist = reinterpret_cast<float*>(p);
    p += n * 4;
    ratio = reinterpret_cast<float*>(p);
    p += n * 4;
    times = reinterpret_cast<float*>(p);
    p += n * 4;
    colors = reinterpret_cast<ColorRGBA32*>(p);
    slotCount = slots;
    return true;
}

inline void LineBuildScratch::Free()
{
    if (m_Memory != nullptr)
        MemoryFree(m_Memory, kMemTempAlloc);
    m_Memory = nullptr;
    points = nullptr;
    normal = miter = nullptr;
    dist = ratio = times = nullptr;
    colors = nullptr;
}

// ---- Point pass -------------------------------------------------------------------------

namespace
{
void TransformLinePoint(const Matrix4x4f& m, const Vector3f& p, float out[4])
{
    for (int r = 0; r < 4; ++r)
        out[r] = m.Get(r, 0) * p.x + m.Get(r, 1) * p.y + m.Get(r, 2) * p.z + m.Get(r, 3);
}

float LineSignedFloor(float x)
{
    const float magnitude = std::max(std::fabs(x), 0.01f);
    return std::signbit(x) ? -magnitude : magnitude;
}

// Normalises (x, y) into out; false for a vector without a direction.
bool NormalizeLine2(float x, float y, float out[2])
{
    // The negated test also rejects NaN. On false, out is left untouched, which lets callers pass
    // the vector they want to keep.
    const float length = std::sqrt(x * x + y * y);
    if (!(length > 1e-20f) || !std::isfinite(length))
        return false;
    out[0] = x / length;
    out[1] = y / length;
    return true;
}
} // namespace

// Fills points, dist, ratio, normal and miter from slotCount, loop and alignment, which must be
// set beforehand, and returns the line's length. Miters need their own pass at the end, because a
// slot's normal can still change while the next slot is handled.
inline float ComputeLinePointFrames(LineBuildScratch& scratch, const Matrix4x4f& toAlignment, const Vector3f* points,
                             float widthMultiplier)
{
    const uint64_t slots = scratch.slotCount;
    const bool loop = scratch.loop != 0;
    float(*q)[4] = scratch.points;
    if (!loop)
    {
        for (uint64_t s = 0; s < slots; ++s)
            TransformLinePoint(toAlignment, points[s], q[s]);
    }
    else
    {
        // A loop's slots hold the last point, all n points, then the first and second again, so
        // each written slot has neighbours on both sides. A triangle has n = 3 and six slots: P2
        // P0 P1 P2 P0 P1. The copies must follow the transforms, as they read transformed slots.
        const uint64_t n = slots - 3;
        for (uint64_t i = 0; i < n; ++i)
            TransformLinePoint(toAlignment, points[i], q[i + 1]);
        std::memcpy(q[0], q[n], sizeof(q[0]));
        std::memcpy(q[n + 1], q[1], sizeof(q[0]));
        std::memcpy(q[n + 2], q[2], sizeof(q[0]));
    }

    float total = 0.0f;
    float lastDirection[3] = {0, 0, 0};
    bool haveDirection = false;
    float lastNormal[2] = {0.0f, 1.0f};
    for (uint64_t s = 0; s < slots; ++s)
    {
        // Slot 0 has no step arriving at it and borrows the step of slot 1. The difference points
        // backwards, from the slot to the one before it.
        const uint64_t j = std::max<uint64_t>(s, 1);
        float d[4];
        for (int c = 0; c < 4; ++c)
            d[c] = q[j - 1][c] - q[j][c];
        const float length2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3];
        const float length = std::sqrt(length2);
        float step = length;
        // Steps that are not part of the drawn length count as zero. For the triangle above, slots
        // 2, 3 and 4 remain, which are its three sides, the closing one included.
        if ((!loop && s == 0) || (loop && (s <= 1 || s == slots - 1)))
            step = 0.0f;
        scratch.dist[s] = step;
        total += step;
        scratch.ratio[s] = std::sqrt(d[0] * d[0] + d[1] * d[1]) / (2.0f * widthMultiplier);

        float r[3];
        // A step shorter than 0.001 gives no dependable direction. The next step is tried, then
        // the last good direction, and if there has been none, the x axis.
        if (length2 >= 1e-6f)
        {
            std::memcpy(r, d, sizeof(r));
            std::memcpy(lastDirection, d, sizeof(r));
            haveDirection = true;
        }
        else
        {
            float ahead[4];
            // Without this check the last slot would read past the end of points.
            if (j < slots - 1)
                for (int c = 0; c < 4; ++c)
                    ahead[c] = q[j][c] - q[j + 1][c];
            else
                std::memcpy(ahead, d, sizeof(ahead));
            const float ahead2 = ahead[0] * ahead[0] + ahead[1] * ahead[1] + ahead[2] * ahead[2] + ahead[3] * ahead[3];
            if (ahead2 >= 1e-6f)
            {
                std::memcpy(r, ahead, sizeof(r));
                std::memcpy(lastDirection, ahead, sizeof(r));
                haveDirection = true;
            }
            else if (haveDirection)
                std::memcpy(r, lastDirection, sizeof(r));
            else
            {
                r[0] = 1.0f;
                r[1] = 0.0f;
                r[2] = 0.0f;
            }
        }

        float nx, ny;
        // Alignment 1 turns the step a quarter turn in the xy plane: a line running towards +x has
        // r = (-1, 0) and gets the normal (0, 1).
        if (scratch.alignment == 1)
        {
            nx = r[1];
            ny = -r[0];
        }
        else
        {
            // This is the xy part of the cross product of the point, seen from an eye at the
            // origin, and the step. Its sign follows z: a line towards +x gets (0, 1) at negative
            // z and (0, -1) at positive z, which is why Cap and Corner test p[2]. The floor keeps
            // a coordinate of 0 from wiping out its terms.
            const float qx = LineSignedFloor(q[s][0]), qy = LineSignedFloor(q[s][1]), qz = LineSignedFloor(q[s][2]);
            nx = r[2] * qy - r[1] * qz;
            ny = r[0] * qz - r[2] * qx;
        }
        // A step along the eye ray has no normal of its own: it keeps the
        // last one (upwards before the first).
        float* normal = scratch.normal[s];
        if (NormalizeLine2(nx, ny, normal))
            std::memcpy(lastNormal, normal, sizeof(lastNormal));
        else
            std::memcpy(normal, lastNormal, sizeof(lastNormal));

        // On steps shorter than twice the width, the normals at both ends are drawn together so
        // that the strip's edges turn less sharply. A ratio of 0.5 or less gives f = 0 and both
        // take the average, 0.75 moves them halfway, and 1 or more leaves them at least as far
        // apart as they were.
        if (s >= 1 && length < 2.0f * widthMultiplier && (!loop || s < slots - 2))
        {
            const float f = std::max(scratch.ratio[s] - 0.5f, 0.0f) * 2.0f;
            float* previous = scratch.normal[s - 1];
            // The average is taken before either normal is overwritten, so both are pulled towards
            // the same direction. Where the blend has no direction, as between opposite normals,
            // the old normal stays.
            const float ax = (previous[0] + normal[0]) * 0.5f, ay = (previous[1] + normal[1]) * 0.5f;
            float pulled[2];
            if (NormalizeLine2(ax + f * (previous[0] - ax), ay + f * (previous[1] - ay), pulled))
                std::memcpy(previous, pulled, sizeof(pulled));
            if (NormalizeLine2(ax + f * (normal[0] - ax), ay + f * (normal[1] - ay), pulled))
                std::memcpy(normal, pulled, sizeof(pulled));
        }
    }

    // Written as k + 2 < slots because slots - 2 would wrap for an unsigned count below two. A
    // line of two points gets no miters.
    for (uint64_t k = 0; k + 2 < slots; ++k)
    {
        const float* n1 = scratch.normal[k + 1];
        const float* n2 = scratch.normal[k + 2];
        // The longest miter allowed, in half widths: 1 for ratios up to a third, rising to 3 at a
        // ratio of 1.
        const float limit = std::max(1.0f, 3.0f * std::clamp(scratch.ratio[k], 0.0f, 1.0f));
        // Slope of the strip's edge, which runs at right angles to the normal. A normal with y = 0
        // divides to infinity, and the clamp turns that into a steep but finite slope.
        const float m1 = std::clamp(-n1[0] / n1[1], -100000.0f, 100000.0f);
        const float m2 = std::clamp(-n2[0] / n2[1], -100000.0f, 100000.0f);
        float* miter = scratch.miter[k];
        // Nearly parallel edges have no usable crossing, so the miter is simply the negated
        // normal. The negated test sends NaN here too.
        if (!(std::fabs(m1 - m2) >= 1e-5f))
        {
            miter[0] = -n1[0];
            miter[1] = -n1[1];
        }
        else
        {
            // Each edge is the line y = m * x + b through the negated normal, and the miter is
            // where the two cross. Normals (0, 1) and (1, 0) give m1 = 0, b1 = -1 and m2 = b2 =
            // -100000, so x is about -1 and y is -1: the corner of a right angle.
            const float b1 = -n1[1] + m1 * n1[0];
            const float b2 = -n2[1] + m2 * n2[0];
            const float x = (b2 - b1) / (m1 - m2);
            const float y = b1 + m1 * x;
            const float dx = n2[0] - n1[0], dy = n2[1] - n1[1];
            const float sx = n1[0] + n2[0], sy = n1[1] + n2[1];
            // Fades the crossing back to the negated normal when the two normals are almost equal
            // or almost opposite, closer than about 0.14, where the crossing is unstable. This
            // avoids a jump against the parallel case above.
            const float c = std::min(std::clamp(50.0f * (dx * dx + dy * dy), 0.0f, 1.0f),
                                     std::clamp(50.0f * (sx * sx + sy * sy), 0.0f, 1.0f));
            miter[0] = -n1[0] + c * (x + n1[0]);
            miter[1] = -n1[1] + c * (y + n1[1]);
        }
        const float length = std::sqrt(miter[0] * miter[0] + miter[1] * miter[1]);
        if (length > limit)
        {
            miter[0] *= limit / length;
            miter[1] *= limit / length;
        }
    }
    // The floor lets the caller divide by the length even when all points coincide.
    return std::max(total, 1e-6f);
}

// ---- Vertices ---------------------------------------------------------------------------

inline uint8_t* WriteLineVertex(uint8_t* out, const Matrix4x4f& fromAlignment, float x, float y, float z,
                         ColorRGBA32 color, float u, float v)
{
    const Vector3f p = fromAlignment.MultiplyPoint3(Vector3f(x, y, z));
    const float position[3] = {p.x, p.y, p.z};
    const float uv[2] = {u, v};
    std::memcpy(out, position, 12);
    std::memcpy(out + 12, &color, 4);
    std::memcpy(out + 16, uv, 8);
    return out + kLineVertexStridePlain;
}

// Layout: position at 0, normal at 12, colour at 24, uv at 28, tangent at 36, 52 bytes in all. The
// normal is the matrix's z axis, the same for every vertex of the strip.
inline uint8_t* WriteLineVertexLit(uint8_t* out, const Matrix4x4f& fromAlignment, float x, float y, float z,
                            ColorRGBA32 color, float u, float v, float tangentX, float tangentY)
{
    const Vector3f p = fromAlignment.MultiplyPoint3(Vector3f(x, y, z));
    const Vector3f n = fromAlignment.GetAxisZ();
    const Vector3f t = fromAlignment.MultiplyVector3(Vector3f(tangentY, tangentX, 0.0f));
    const float position[3] = {p.x, p.y, p.z};
    const float normal[3] = {n.x, n.y, n.z};
    const float uv[2] = {u, v};
    const float tangent[4] = {t.x, t.y, t.z, 1.0f};
    std::memcpy(out, position, 12);
    std::memcpy(out + 12, normal, 12);
    std::memcpy(out + 24, &color, 4);
    std::memcpy(out + 28, uv, 8);
    std::memcpy(out + 36, tangent, 16);
    return out + kLineVertexStrideLighting;
}

namespace
{
constexpr float kLinePi = 3.14159265358979f;

// Writes the vertices of the slots in one layout.
struct LineStripWriter
{
    const LineBuildScratch& scratch;
    const Matrix4x4f& toWorld;
    bool lit;
    // Moves forward with each vertex, so the order of the calls is the order in the strip. Nothing
    // checks it against the buffer's end.
    uint8_t* out;

    void Vertex(float x, float y, float z, ColorRGBA32 color, float u, float v, float tx, float ty)
    {
        out = lit ? PreviousLineBuilder::WriteLineVertexLit(out, toWorld, x, y, z, color, u, v, tx, ty)
                  : PreviousLineBuilder::WriteLineVertex(out, toWorld, x, y, z, color, u, v);
    }

    const float* LeavingNormal(uint64_t s) const
    {
        // The last slot has no step leaving it and falls back on the one that arrives.
        return scratch.normal[std::min<uint64_t>(s + 1, scratch.slotCount - 1)];
    }

    // Writes a half circle as capVertices + 2 pairs of rim and centre, which a strip draws as a
    // fan. One cap vertex gives rim angles of 0, 90 and 180 degrees. The rim goes from p + h * n
    // to p - h * n, so a start cap ends on the first vertex that Point writes next, and an end cap
    // begins on the last one it wrote.
    void Cap(uint64_t s, bool end, float h, float u, ColorRGBA32 color)
    {
        const float* p = scratch.points[s];
        const float* n = LeavingNormal(s);
        const int32_t k = scratch.capVertices;
        // The cap must bulge away from the line. The sweep reverses between start and end, and
        // again with the sign of z, as the normal does.
        const bool flip = end != (p[2] > 0.0f);
        const float step = (flip ? -1.0f : 1.0f) * kLinePi / float(k + 1);
        for (int32_t i = 0; i <= k + 1; ++i)
        {
            const float a = float(i) * step;
            const float ca = std::cos(a), sa = std::sin(a);
            const float ax = p[0] + h * (n[0] * ca - n[1] * sa);
            const float ay = p[1] + h * (n[0] * sa + n[1] * ca);
            const float v = float(i) / float(k + 1);
            if (flip)
            {
                Vertex(p[0], p[1], p[2], color, u, 0.5f, n[0], n[1]);
                Vertex(ax, ay, p[2], color, u, v, n[0], n[1]);
            }
            else
            {
                Vertex(ax, ay, p[2], color, u, v, n[0], n[1]);
                Vertex(p[0], p[1], p[2], color, u, 0.5f, n[0], n[1]);
            }
        }
    }

    // Rounds an interior slot by holding the inner side at the miter point and sweeping the outer
    // side from the arriving to the leaving normal. It reads slots s - 1 and s + 1 and divides by
    // cornerVertices, so it needs an interior slot and a count of at least 1.
    void Corner(uint64_t s, float h, float u, ColorRGBA32 color)
    {
        const float* p = scratch.points[s];
        const float* nIn = scratch.normal[s];
        const float* nOut = scratch.normal[s + 1];
        const float* miter = scratch.miter[s - 1];
        // The turn is brought into -pi to pi so that the fan takes the short way round: from 170
        // to -170 degrees the difference is -340, which becomes 20.
        float delta = std::atan2(nOut[1], nOut[0]) - std::atan2(nIn[1], nIn[0]);
        if (delta < -kLinePi)
            delta += 2.0f * kLinePi;
        if (delta > kLinePi)
            delta -= 2.0f * kLinePi;
        float sigma = std::signbit(delta) ? 1.0f : -1.0f;
        if (p[2] > 0.0f)
            sigma = -sigma;
        const float px = p[0] + sigma * h * miter[0];
        const float py = p[1] + sigma * h * miter[1];
        const int32_t c = scratch.cornerVertices;
        // In a loop, slot 1 and the last written slot are the same point. The last one writes the
        // full fan, so slot 1 writes just its final pair.
        const int32_t first = (scratch.loop != 0 && s == 1) ? c : 0;
        const float reach = sigma * 2.0f * h;
        for (int32_t k = first; k <= c; ++k)
        {
            const float a = float(k) * delta / float(c);
            const float ca = std::cos(a), sa = std::sin(a);
            const float ox = px + reach * (nIn[0] * ca - nIn[1] * sa);
            const float oy = py + reach * (nIn[0] * sa + nIn[1] * ca);
            // Whichever side the fan lies on, the edge with v = 1 is written first, matching the
            // plain pairs in Point and keeping the strip from twisting.
            if (reach < 0.0f)
            {
                Vertex(ox, oy, p[2], color, u, 1.0f, px - ox, py - oy);
                Vertex(px, py, p[2], color, u, 0.0f, px - ox, py - oy);
            }
            else
            {
                Vertex(px, py, p[2], color, u, 1.0f, ox - px, oy - py);
                Vertex(ox, oy, p[2], color, u, 0.0f, ox - px, oy - py);
            }
        }
    }

    void Point(uint64_t s, float h, float u, ColorRGBA32 color)
    {
        const float* p = scratch.points[s];
        const uint64_t last = scratch.slotCount - 1;
        const float* n = LeavingNormal(s);
        if (s > 0 && s < last)
        {
            if (scratch.cornerVertices >= 1)
            {
                Corner(s, h, u, color);
                return;
            }
            const float* miter = scratch.miter[s - 1];
            // The miter points roughly against the normal, so adding it gives the same side as p -
            // h * n at the line's ends, and v = 1 stays on one edge throughout.
            Vertex(p[0] + h * miter[0], p[1] + h * miter[1], p[2], color, u, 1.0f, n[0], n[1]);
            Vertex(p[0] - h * miter[0], p[1] - h * miter[1], p[2], color, u, 0.0f, n[0], n[1]);
            return;
        }
        const bool caps = scratch.capVertices >= 1;
        if (caps && s == 0)
            Cap(s, false, h, u, color);
        Vertex(p[0] - h * n[0], p[1] - h * n[1], p[2], color, u, 1.0f, n[0], n[1]);
        Vertex(p[0] + h * n[0], p[1] + h * n[1], p[2], color, u, 0.0f, n[0], n[1]);
        if (caps && s == last)
            Cap(s, true, h, u, color);
    }
};
} // namespace

// Returns false before any vertex is written when a pointer is null, there are too few points or
// the scratch cannot be had. For a loop, strip counts the first point a second time at the end,
// but just strip - 1 points are read.
inline bool BuildLineGeometry(void* vertices, const LineParameters& parameters, const Matrix4x4f& toAlignment,
                       const Matrix4x4f& fromAlignment, const Vector3f* points, int32_t strip, bool loop)
{
    if (vertices == nullptr || points == nullptr || strip < 2 + (loop ? 1 : 0))
        return false;
    LineBuildScratch scratch;
    scratch.cornerVertices = ClampLineRoundVertices(parameters.numCornerVertices);
    scratch.capVertices = loop ? 0 : ClampLineRoundVertices(parameters.numCapVertices);
    scratch.alignment = parameters.alignment;
    scratch.loop = loop ? 1 : 0;
    const uint64_t slots = uint64_t(strip) + (loop ? 2 : 0);
    if (!scratch.Allocate(slots))
        return false;
    scratch.slotCount = slots;
    const float total = ComputeLinePointFrames(scratch, toAlignment, points, parameters.widthMultiplier);

    const int32_t mode = parameters.textureMode;
    // Modes 2 and 3 space u by point index, the others by distance along the line. Mode 1
    // multiplies by the length and mode 3 by the number of steps: five open points in mode 3 get u
    // = 0, 1, 2, 3, 4.
    const bool perPoint = mode == 2 || mode == 3;
    const float uScale = mode == 1 ? total : (mode == 3 ? float(slots - 1) : 1.0f);
    const uint64_t begin = loop ? 1 : 0;
    const uint64_t end = loop ? slots - 1 : slots;
    float running = 0.0f;
    for (uint64_t s = begin; s < end; ++s)
    {
        if (perPoint)
            scratch.times[s] = float(s) / float(slots - 1);
        else
        {
            running += scratch.dist[s];
            scratch.times[s] = running / total;
        }
    }
    // The gradient is evaluated four times at once. A short last batch repeats the final slot's
    // time: ten slots end with 8, 9, 9, 9, and two colours are stored.
    for (uint64_t s = begin; s < end; s += 4)
    {
        float t4[4];
        ColorRGBA32 c4[4];
        for (uint64_t i = 0; i < 4; ++i)
            t4[i] = std::clamp(scratch.times[std::min(s + i, end - 1)], 0.0f, 1.0f);
        parameters.colorGradient.EvaluateColor32x4(t4, c4);
        for (uint64_t i = 0; i < 4 && s + i < end; ++i)
            scratch.colors[s + i] = c4[i];
    }

    LineStripWriter writer{scratch, fromAlignment, parameters.generateLightingData != 0,
                           static_cast<uint8_t*>(vertices)};
    for (uint64_t s = begin; s < end; ++s)
    {
        const float t = scratch.times[s];
        // Rounding in the running sum can take t slightly past 1. The curve gets the clamped
        // value, while u keeps the unclamped one.
        const float tc = std::clamp(t, 0.0f, 1.0f);
        const float width = parameters.widthCurve.EvaluateWithoutCache(tc) * parameters.widthMultiplier;
        writer.Point(s, width * 0.5f, t * uScale, scratch.colors[s]);
    }
    scratch.Free();
    return true;
}
} // namespace PreviousLineBuilder
