/*
 * Turns a polyline into triangle-strip vertices of constant or varying width, and manages the
 * reference-counted records that hold a line's settings and points. BuildLineStrip drives the
 * work: it allocates scratch arrays in a LineStripJob, PrepareLineStrip fills them with
 * transformed points, segment lengths, normals and miters, and the emitters then write the
 * vertices slot by slot, adding caps and rounded corners. The emitters read those arrays, so the
 * point pass must have finished before them. The number of vertices written has to agree with
 * CalculateLineVertexCount, so a change to an emitter loop needs the matching change there.
 */
#include "Runtime/Camera/LineGeometry.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

// ---- Shared records ---------------------------------------------------------------------

LineParameters::LineParameters(MemLabel memoryLabel)
    : label(memoryLabel), refCount(1), widthMultiplier(1.0f), widthCurve(memoryLabel), numCornerVertices(0),
      numCapVertices(0), alignment(0), textureMode(0), generateLightingData(0)
{
    Reset();
}

// Leaves label and refCount alone, so a record can be reset without disturbing its owners. The
// defaults are one width key of value 1 and a gradient of opaque white at both ends.
void LineParameters::Reset()
{
    widthMultiplier = 1.0f;
    const Keyframe key(0.0f, 1.0f);
    widthCurve.Assign(&key, &key + 1);
    const GradientColorKey colors[2] = {{ColorRGBAf(1, 1, 1, 1), 0.0f}, {ColorRGBAf(1, 1, 1, 1), 1.0f}};
    const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    colorGradient.SetColorKeys(colors, 2);
    colorGradient.SetAlphaKeys(alphas, 2);
    numCornerVertices = 0;
    numCapVertices = 0;
    alignment = 0;
    textureMode = 0;
    generateLightingData = 0;
}

// Copies neither label nor refCount: the target keeps its own allocation label and its own
// holders.
void LineParameters::CopySettings(const LineParameters& other)
{
    widthMultiplier = other.widthMultiplier;
    widthCurve = other.widthCurve;
    colorGradient = other.colorGradient;
    numCornerVertices = other.numCornerVertices;
    numCapVertices = other.numCapVertices;
    alignment = other.alignment;
    textureMode = other.textureMode;
    generateLightingData = other.generateLightingData;
}

// The new record starts with one reference, which belongs to the caller and is given back with
// Release. Returns null when the allocator does.
LineParameters* LineParameters::Create(MemLabel memoryLabel)
{
    void* memory = MemoryAllocate(sizeof(LineParameters), 16, memoryLabel, kAllocateOptionNone, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) LineParameters(memoryLabel) : nullptr;
}

void LineParameters::Release()
{
    // Release for the reads this holder made, acquire for the thread that
    // frees (one read-modify-write, which ThreadSanitizer follows).
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Saved first, because the destructor ends the life of the field that MemoryFree needs.
    const MemLabel memoryLabel = label;
    this->~LineParameters();
    MemoryFree(this, memoryLabel);
}

// Copy on write: call this before changing a record that may be shared. On a successful copy the
// caller's reference to the old record has been released, so the caller must go on with the
// returned pointer. If the copy cannot be allocated, the same record comes back with its count
// unchanged.
LineParameters* LineParameters::MakeExclusive(LineParameters* record)
{
    // The acquire pairs with the release in other holders' Release, so their reads are finished
    // before the sole holder starts to write.
    if (record->refCount.load(std::memory_order_acquire) == 1)
        return record;
    LineParameters* copy = Create(record->label);
    if (copy == nullptr)
        return record;
    copy->CopySettings(*record);
    record->Release();
    return copy;
}

LinePositions* LinePositions::Create(MemLabel memoryLabel)
{
    void* memory = MemoryAllocate(sizeof(LinePositions), 16, memoryLabel, kAllocateOptionNone, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) LinePositions(memoryLabel) : nullptr;
}

void LinePositions::Release()
{
    // Release for the reads this holder made, acquire for the thread that
    // frees (one read-modify-write, which ThreadSanitizer follows).
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    const MemLabel memoryLabel = label;
    this->~LinePositions();
    MemoryFree(this, memoryLabel);
}

// The same contract as for LineParameters, with the point array as the content copied.
LinePositions* LinePositions::MakeExclusive(LinePositions* record)
{
    if (record->refCount.load(std::memory_order_acquire) == 1)
        return record;
    LinePositions* copy = Create(record->label);
    if (copy == nullptr)
        return record;
    copy->positions.assign(record->positions.begin(), record->positions.end());
    record->Release();
    return copy;
}

// ---- Counts and matrices ----------------------------------------------------------------

int32_t ClampLineRoundVertices(int32_t count)
{
    return std::clamp(count, int32_t(0), kLineMaxRoundVertices);
}

// Each point gives a pair of vertices, and a rounded corner gives c pairs more. Open with 4
// points, c = 2 and k = 3: 8 + 2 * 2 * 2 corner vertices + 20 for two caps = 36. A loop of 4
// points with c = 2 repeats its first point: 10 + 16 = 26. For a loop, pointCount here excludes
// the repeated point that BuildLineStrip's count includes.
uint64_t CalculateLineVertexCount(size_t pointCount, bool loop, int32_t cornerVertices, int32_t capVertices)
{
    if (pointCount < 2)
        return 0;
    const uint64_t n = pointCount;
    const uint64_t l = loop ? 1 : 0;
    const uint64_t c = uint64_t(ClampLineRoundVertices(cornerVertices));
    const uint64_t k = uint64_t(ClampLineRoundVertices(capVertices));
    uint64_t count = 2 * (n + l) + 2 * c * (n + 2 * l - 2);
    // Each cap writes k + 2 pairs, so two caps make 4k + 8. A loop has no ends to cap.
    if (k >= 1 && !loop)
        count += 4 * k + 8;
    return count;
}

namespace
{
// Jacobi rotation of the symmetric 3x3 matrix s in the (p, q) plane, with the
// eigenvector matrix v following.
void LineJacobiRotate(double s[3][3], double v[3][3], int p, int q)
{
    // Already diagonal in this plane; going on would divide by zero below.
    if (std::fabs(s[p][q]) < 1e-300)
        return;
    const double theta = (s[q][q] - s[p][p]) / (2.0 * s[p][q]);
    // The smaller of the two possible tangents, so the turn is at most 45 degrees. Equal diagonals
    // give theta = 0 and t = 1: with 2 on the diagonal and 1 beside it, the rotation leaves 1 and
    // 3.
    const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
    const double c = 1.0 / std::sqrt(t * t + 1.0);
    const double sn = t * c;
    // Columns first, then rows, which together apply the rotation from both sides and keep s
    // symmetric. v takes only the column step, so its columns become the eigenvectors.
    for (int k = 0; k < 3; ++k)
    {
        const double skp = s[k][p], skq = s[k][q];
        s[k][p] = c * skp - sn * skq;
        s[k][q] = sn * skp + c * skq;
    }
    for (int k = 0; k < 3; ++k)
    {
        const double spk = s[p][k], sqk = s[q][k];
        s[p][k] = c * spk - sn * sqk;
        s[q][k] = sn * spk + c * sqk;
    }
    for (int k = 0; k < 3; ++k)
    {
        const double vkp = v[k][p], vkq = v[k][q];
        v[k][p] = c * vkp - sn * vkq;
        v[k][q] = sn * vkp + c * vkq;
    }
}

// The pseudo-inverse of a (row-major) from the eigen-decomposition of aᵀa:
// a⁺ = Σ v_i v_iᵀ aᵀ / σ_i² over the singular values σ_i of at least 1e-6.
void LinePseudoInverse(const double a[3][3], double out[3][3])
{
    double s[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            s[i][j] = a[0][i] * a[0][j] + a[1][i] * a[1][j] + a[2][i] * a[2][j];
    double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int sweep = 0; sweep < 5; ++sweep)
    {
        LineJacobiRotate(s, v, 0, 1);
        LineJacobiRotate(s, v, 0, 2);
        LineJacobiRotate(s, v, 1, 2);
    }
    double m[3][3] = {};
    for (int e = 0; e < 3; ++e)
    {
        const double sigma2 = s[e][e];
        // The square of the 1e-6 limit. A dropped direction adds nothing to the sum, so a
        // flattened axis maps to zero instead of a huge value; diag(1, 1, 0) is its own result.
        // The negated test drops NaN too.
        if (!(sigma2 >= 1e-12))
            continue;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] += v[i][e] * v[j][e] / sigma2;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] = m[i][0] * a[j][0] + m[i][1] * a[j][1] + m[i][2] * a[j][2];
}
} // namespace

// Inverts only the upper-left 3x3 part; the rest of out stays identity, so the translation is not
// inverted. out must not be the same matrix as m, because it is overwritten before m is read.
void InvertLineMatrix3x3(const Matrix4x4f& m, Matrix4x4f& out)
{
    out.SetIdentity();
    double a[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a[r][c] = m.Get(r, c);
    double sum = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            sum += a[r][c] * a[r][c];
    // About the mean squared row length. Scaling by its root makes the determinant test
    // independent of the matrix's size: diag(2, 2, 2) becomes about the identity, which a factor k
    // of about 0.5 then turns into the inverse.
    const double s2 = sum * 0.333333;
    double inverse[3][3] = {};
    // A matrix of practically zero size falls through and yields a zero 3x3 part.
    if (s2 >= 1e-30)
    {
        const double k = 1.0 / std::sqrt(s2);
        for (auto& row : a)
            for (double& x : row)
                x *= k;
        const double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
        const double c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
        const double c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
        const double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
        if (std::fabs(det) > 1e-6)
        {
            // The cofactors are stored transposed: those of the first row fill the first column.
            inverse[0][0] = c00;
            inverse[1][0] = c01;
            inverse[2][0] = c02;
            inverse[0][1] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
            inverse[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
            inverse[2][1] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
            inverse[0][2] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
            inverse[1][2] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
            inverse[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
            for (auto& row : inverse)
                for (double& x : row)
                    x /= det;
        }
        else
            LinePseudoInverse(a, inverse);
        // The inverse of k * a is the inverse of a divided by k, so multiplying by k undoes the
        // scaling.
        for (auto& row : inverse)
            for (double& x : row)
                x *= k;
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.Get(r, c) = float(inverse[r][c]);
}

// ---- Scratch ----------------------------------------------------------------------------

bool LineStripJob::Allocate(uint64_t slots)
{
    // Drops an earlier block first, so a job can be allocated again without leaking it.
    Free();
    // Points 16 bytes, dist, ratio and time 4 each, normal and miter 8
    // each, colour 4: 48 bytes a slot.
    constexpr uint64_t kBytesPerSlot = 48;
    // Bounds the block to 2^36 bytes, which also keeps the multiplication below from overflowing.
    if (slots == 0 || slots > (uint64_t(1) << 36) / kBytesPerSlot)
        return false;
    uint8_t* p = m_Inline;
    // Short lines live in m_Inline and need no heap call; m_Memory stays null for them, and Free
    // relies on that.
    if (slots > kInlineSlots)
    {
        m_Memory = MemoryAllocate(size_t(slots * kBytesPerSlot), 16, kMemTempJobAlloc,
                                  kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (m_Memory == nullptr)
            return false;
        p = static_cast<uint8_t*>(m_Memory);
    }
    const size_t n = size_t(slots);
    // The arrays are laid out in order of falling element size, 16, 8, then 4 bytes, so each
    // starts aligned for any slot count without padding.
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

// May be called repeatedly: m_Memory is cleared once freed, and for inline storage only the
// pointers are reset.
void LineStripJob::Free()
{
    if (m_Memory != nullptr)
        MemoryFree(m_Memory, kMemTempJobAlloc);
    m_Memory = nullptr;
    points = nullptr;
    normal = miter = nullptr;
    dist = ratio = times = nullptr;
    colors = nullptr;
}

// ---- Point pass -------------------------------------------------------------------------

namespace
{
// Applies all four rows and keeps w as it comes, without dividing by it.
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
    const float length = std::sqrt(x * x + y * y);
    // The negated comparison also rejects NaN. out is untouched on failure, so callers choose
    // their own fallback.
    if (!(length > 1e-20f) || !std::isfinite(length))
        return false;
    out[0] = x / length;
    out[1] = y / length;
    return true;
}
} // namespace

// Fills points, dist, ratio, normal and miter for all slots; the job's slotCount, loop and
// alignment must be set beforehand. A normal belongs to the segment that ends at its slot, and
// miter[k] belongs to slot k + 1.
float4 PrepareLineStrip(LineStripJob& scratch, float& totalLength, const Matrix4x4f& toAlignment,
                        const Vector3f* points, float widthMultiplier)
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
        // A loop of n points uses n + 3 slots: the last point, all points, then the first two
        // again. For four points that is 3 0 1 2 3 0 1, which gives each drawn slot a neighbour on
        // both sides.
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
        // Slot 0 has no predecessor and borrows the segment between slots 0 and 1.
        const uint64_t j = std::max<uint64_t>(s, 1);
        float d[4];
        for (int c = 0; c < 4; ++c)
            d[c] = q[j - 1][c] - q[j][c];
        const float length2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3];
        const float length = std::sqrt(length2);
        float step = length;
        // Padding segments must not count as length. In a loop, slot 1 is where the line starts,
        // and slot n + 1 carries the closing segment.
        if ((!loop && s == 0) || (loop && (s <= 1 || s == slots - 1)))
            step = 0.0f;
        scratch.dist[s] = step;
        total += step;
        // Segment length in the xy plane relative to twice the width multiplier; the normal
        // smoothing and the miter limit both depend on it.
        scratch.ratio[s] = std::sqrt(d[0] * d[0] + d[1] * d[1]) / (2.0f * widthMultiplier);

        float r[3];
        // Segments shorter than 0.001 have no reliable direction. They take that of the following
        // segment, else the last good one, else the x axis.
        if (length2 >= 1e-6f)
        {
            std::memcpy(r, d, sizeof(r));
            std::memcpy(lastDirection, d, sizeof(r));
            haveDirection = true;
        }
        else
        {
            float ahead[4];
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
        if (scratch.alignment == 1)
        {
            // The in-plane perpendicular. d points backwards, so a line running towards +x has r =
            // (-1, 0) and the normal (0, 1).
            nx = r[1];
            ny = -r[0];
        }
        else
        {
            // The xy part of point x direction, perpendicular to the line as seen from the origin.
            // The floor matters near z = 0, where a segment without z extent would otherwise get a
            // zero normal.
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

        // On segments short against the width, the two end normals are drawn towards their average
        // so the edges do not fold over. A ratio up to 0.5 makes them equal, 0.75 goes half way,
        // and near 1 they hardly move. Opposed normals average to zero and stay as they are.
        if (s >= 1 && length < 2.0f * widthMultiplier && (!loop || s < slots - 2))
        {
            const float f = std::max(scratch.ratio[s] - 0.5f, 0.0f) * 2.0f;
            float* previous = scratch.normal[s - 1];
            const float ax = (previous[0] + normal[0]) * 0.5f, ay = (previous[1] + normal[1]) * 0.5f;
            float pulled[2];
            if (NormalizeLine2(ax + f * (previous[0] - ax), ay + f * (previous[1] - ay), pulled))
                std::memcpy(previous, pulled, sizeof(pulled));
            if (NormalizeLine2(ax + f * (normal[0] - ax), ay + f * (normal[1] - ay), pulled))
                std::memcpy(normal, pulled, sizeof(pulled));
        }
    }

    for (uint64_t k = 0; k + 2 < slots; ++k)
    {
        const float* n1 = scratch.normal[k + 1];
        const float* n2 = scratch.normal[k + 2];
        // The longest miter allowed, between 1 and 3 half-widths.
        const float limit = std::max(1.0f, 3.0f * std::clamp(scratch.ratio[k], 0.0f, 1.0f));
        // Slope of the edge perpendicular to the normal. The clamp replaces the infinity of a
        // vertical edge with a large finite slope.
        const float m1 = std::clamp(-n1[0] / n1[1], -100000.0f, 100000.0f);
        const float m2 = std::clamp(-n2[0] / n2[1], -100000.0f, 100000.0f);
        float* miter = scratch.miter[k];
        if (!(std::fabs(m1 - m2) >= 1e-5f))
        {
            miter[0] = -n1[0];
            miter[1] = -n1[1];
        }
        else
        {
            // Intersects the two edges offset by one unit on the side opposite the normals. A line
            // going right, then up, has normals (0, 1) and (-1, 0); the edges y = -1 and x = 1
            // meet at about (1, -1), the outer corner.
            const float b1 = -n1[1] + m1 * n1[0];
            const float b2 = -n2[1] + m2 * n2[0];
            const float x = (b2 - b1) / (m1 - m2);
            const float y = b1 + m1 * x;
            const float dx = n2[0] - n1[0], dy = n2[1] - n1[1];
            const float sx = n1[0] + n2[0], sy = n1[1] + n2[1];
            // Fades back to the plain offset -n1 when the normals are nearly equal or opposite,
            // where the intersection of almost parallel edges is unstable.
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
    // The lower bound lets callers divide by the length even when all points coincide.
    totalLength = std::max(total, 1e-6f);
    return float4(totalLength);
}

// ---- Vertices ---------------------------------------------------------------------------

uint8_t* WriteLineVertex(uint8_t* out, const Matrix4x4f& fromStrip, float x, float y, float z, ColorRGBA32 color,
                         float u, float v)
{
    const Vector3f p = fromStrip.MultiplyPoint3(Vector3f(x, y, z));
    const float position[3] = {p.x, p.y, p.z};
    const float uv[2] = {u, v};
    std::memcpy(out, position, 12);
    std::memcpy(out + 12, &color, 4);
    std::memcpy(out + 16, uv, 8);
    return out + kLineVertexStridePlain;
}

// Writes 52 bytes: position at 0, normal at 12, colour at 24, uv at 28, tangent at 36. Mind the
// argument order: v comes after the tangent pair here.
uint8_t* WriteLitLineVertex(uint8_t* out, const Matrix4x4f& fromStrip, float x, float y, float z,
                            ColorRGBA32 color, float u, float tangentX, float tangentY, float v)
{
    const Vector3f p = fromStrip.MultiplyPoint3(Vector3f(x, y, z));
    // The whole strip shares one normal, the z axis of fromStrip.
    const Vector3f n = fromStrip.GetAxisZ();
    const Vector3f t = fromStrip.MultiplyVector3(Vector3f(tangentY, tangentX, 0.0f));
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

// Hides the differing argument orders of the two writers; the plain layout drops the tangent.
inline uint8_t* WriteLineStripVertex(bool lit, uint8_t* out, const Matrix4x4f& fromStrip, float x, float y, float z,
                                     ColorRGBA32 color, float u, float v, float tx, float ty)
{
    return lit ? WriteLitLineVertex(out, fromStrip, x, y, z, color, u, tx, ty, v)
               : WriteLineVertex(out, fromStrip, x, y, z, color, u, v);
}

// Chooses what a slot emits: a corner fan or miter pair inside the strip, a straight pair at its
// ends. Loop slots in the drawn range are always interior because of the padding, so they never
// reach the end branch.
uint8_t* EmitLinePointOfLayout(bool lit, uint64_t i, uint8_t* out, const Matrix4x4f& fromStrip,
                               const LineStripJob& job, float width, float u, ColorRGBA32 color)
{
    const float h = width * 0.5f;
    const float* p = job.points[i];
    const uint64_t last = job.slotCount - 1;
    if (i > 0 && i < last)
    {
        if (job.cornerVertices > 0)
            return EmitLineCorner(i, out, fromStrip, job, h, u, color, lit);
        // The miter lies on the side opposite the normal, so +m here and -n at the ends are the
        // same edge, the one with v = 1. Swapping either would twist the strip.
        const float* m = job.miter[i - 1];
        out = WriteLineStripVertex(lit, out, fromStrip, p[0] + h * m[0], p[1] + h * m[1], p[2], color, u, 1.0f, m[0],
                                   m[1]);
        return WriteLineStripVertex(lit, out, fromStrip, p[0] - h * m[0], p[1] - h * m[1], p[2], color, u, 0.0f,
                                    m[0], m[1]);
    }
    // The first slot uses the normal of the segment leaving it, the last slot that of the segment
    // reaching it.
    const float* n = job.normal[std::min<uint64_t>(i + 1, last)];
    const bool caps = job.capVertices > 0;
    // The start cap goes before the end pair and the final cap after it, so the strip runs on
    // without a break.
    if (caps && i == 0)
        out = EmitLineCap(i, out, fromStrip, job, h, p, color, u, 0, n, lit);
    out = WriteLineStripVertex(lit, out, fromStrip, p[0] - h * n[0], p[1] - h * n[1], p[2], color, u, 1.0f, n[0], n[1]);
    out = WriteLineStripVertex(lit, out, fromStrip, p[0] + h * n[0], p[1] + h * n[1], p[2], color, u, 0.0f, n[0], n[1]);
    if (caps && i == last)
        out = EmitLineCap(i, out, fromStrip, job, h, p, color, u, 1, n, lit);
    return out;
}
} // namespace

// Sweeps a half circle from +n to -n in k + 2 pairs of rim point and centre. One cap vertex gives
// 0, 90 and 180 degrees, six vertices. capVertices must be at least 1.
uint8_t* EmitLineCap(uint64_t, uint8_t* out, const Matrix4x4f& fromStrip, const LineStripJob& job, float h,
                     const float* p, ColorRGBA32 color, float u, int side, const float* n, bool lit)
{
    const int32_t k = job.capVertices;
    // The two ends bulge in opposite directions. For points with positive z the view-dependent
    // normals are reversed, which reverses the sweep as well.
    const bool flip = (side != 0) != (p[2] > 0.0f);
    const float step = (flip ? -1.0f : 1.0f) * kLinePi / float(k + 1);
    for (int32_t i = 0; i <= k + 1; ++i)
    {
        const float a = float(i) * step;
        const float ca = std::cos(a), sa = std::sin(a);
        const float ax = p[0] + h * (n[0] * ca - n[1] * sa);
        const float ay = p[1] + h * (n[0] * sa + n[1] * ca);
        const float v = float(i) / float(k + 1);
        // The order within a pair follows the sweep direction, so the fan joins the neighbouring
        // end pair on the right edge.
        if (flip)
        {
            out = WriteLineStripVertex(lit, out, fromStrip, p[0], p[1], p[2], color, u, 0.5f, n[0], n[1]);
            out = WriteLineStripVertex(lit, out, fromStrip, ax, ay, p[2], color, u, v, n[0], n[1]);
        }
        else
        {
            out = WriteLineStripVertex(lit, out, fromStrip, ax, ay, p[2], color, u, v, n[0], n[1]);
            out = WriteLineStripVertex(lit, out, fromStrip, p[0], p[1], p[2], color, u, 0.5f, n[0], n[1]);
        }
    }
    return out;
}

// Holds a pivot on the inner side of the turn and swings the outer point around it at the full
// width 2h, from the incoming normal to the outgoing one. cornerVertices must be at least 1, since
// the angle is divided by it.
uint8_t* EmitLineCorner(uint64_t s, uint8_t* out, const Matrix4x4f& fromStrip, const LineStripJob& job, float h,
                        float u, ColorRGBA32 color, bool lit)
{
    const float* p = job.points[s];
    const float* nIn = job.normal[s];
    const float* nOut = job.normal[s + 1];
    const float* miter = job.miter[s - 1];
    float delta = std::atan2(nOut[1], nOut[0]) - std::atan2(nIn[1], nIn[0]);
    // Wraps the turn to the short way round: from 170 to -170 degrees the raw difference is -340,
    // which becomes 20.
    if (delta < -kLinePi)
        delta += 2.0f * kLinePi;
    if (delta > kLinePi)
        delta -= 2.0f * kLinePi;
    // Selects the inner side. A left turn has a positive delta, so sigma is -1 and the pivot lies
    // opposite the miter, inside the bend.
    float sigma = std::signbit(delta) ? 1.0f : -1.0f;
    if (p[2] > 0.0f)
        sigma = -sigma;
    const float px = p[0] + sigma * h * miter[0];
    const float py = p[1] + sigma * h * miter[1];
    const int32_t c = job.cornerVertices;
    // A loop meets its first point twice. The closing slot draws the full fan, so the opening slot
    // writes only the last pair, which already faces the outgoing segment.
    const int32_t first = (job.loop != 0 && s == 1) ? c : 0;
    const float reach = sigma * 2.0f * h;
    for (int32_t k = first; k <= c; ++k)
    {
        const float a = float(k) * delta / float(c);
        const float ca = std::cos(a), sa = std::sin(a);
        const float ox = px + reach * (nIn[0] * ca - nIn[1] * sa);
        const float oy = py + reach * (nIn[0] * sa + nIn[1] * ca);
        // Whichever point lies on the v = 1 edge is written first, so left and right turns keep
        // the strip's edges in place.
        if (reach < 0.0f)
        {
            out = WriteLineStripVertex(lit, out, fromStrip, ox, oy, p[2], color, u, 1.0f, px - ox, py - oy);
            out = WriteLineStripVertex(lit, out, fromStrip, px, py, p[2], color, u, 0.0f, px - ox, py - oy);
        }
        else
        {
            out = WriteLineStripVertex(lit, out, fromStrip, px, py, p[2], color, u, 1.0f, ox - px, oy - py);
            out = WriteLineStripVertex(lit, out, fromStrip, ox, oy, p[2], color, u, 0.0f, ox - px, oy - py);
        }
    }
    return out;
}

uint8_t* EmitLinePoint(uint64_t i, uint8_t* out, const Matrix4x4f& fromStrip, const LineStripJob& job, float width,
                       float u, ColorRGBA32 color)
{
    return EmitLinePointOfLayout(false, i, out, fromStrip, job, width, u, color);
}

uint8_t* EmitLitLinePoint(uint64_t i, uint8_t* out, const Matrix4x4f& fromStrip, const LineStripJob& job,
                          float width, float u, ColorRGBA32 color)
{
    return EmitLinePointOfLayout(true, i, out, fromStrip, job, width, u, color);
}

// vertices must have room for the whole strip in the layout chosen by generateLightingData; its
// size is not checked here. A false return has written nothing to it.
bool BuildLineStrip(void* vertices, const LineParameters& parameters, const Matrix4x4f& toStrip,
                    const Matrix4x4f& fromStrip, const Vector3f* points, int32_t pointCount, bool loop)
{
    // Fewer than two points have no segment: nothing is written (a closed
    // line passes one more than its points).
    if (vertices == nullptr || points == nullptr || pointCount < 2 + (loop ? 1 : 0))
        return false;
    LineStripJob job;
    job.cornerVertices = ClampLineRoundVertices(parameters.numCornerVertices);
    job.capVertices = loop ? 0 : ClampLineRoundVertices(parameters.numCapVertices);
    job.alignment = parameters.alignment;
    job.loop = loop ? 1 : 0;
    // A loop's pointCount is n + 1, so this gives the n + 3 slots that PrepareLineStrip expects,
    // and only the first n entries of points are read.
    const uint64_t count = uint64_t(pointCount) + (loop ? 2 : 0);
    if (!job.Allocate(count))
        return false;
    float total = 0.0f;
    PrepareLineStrip(job, total, toStrip, points, parameters.widthMultiplier);

    // t goes along the length (modes 0 and 1) or the slots (2 and 3); u is t,
    // the length so far (1) or the slot index (3). The divisors are never
    // zero here (T >= 1e-6, count >= 2); the guard keeps it so.
    const int32_t mode = parameters.textureMode;
    const bool perPoint = mode == 2 || mode == 3;
    const float inverseTotal = total > 0.0f ? 1.0f / total : 0.0f;
    const float inverseSlots = count > 1 ? 1.0f / float(count - 1) : 0.0f;
    // The drawn slots: all of an open line, but slots 1 to n + 1 of a loop, leaving out the
    // padding at either end.
    const uint64_t begin = loop ? 1 : 0;
    const uint64_t end = loop ? uint64_t(pointCount) + 1 : uint64_t(pointCount);
    float running = 0.0f;
    for (uint64_t i = begin; i < end; ++i)
    {
        running += job.dist[i];
        job.times[i] = perPoint ? float(i) * inverseSlots : running * inverseTotal;
    }
    for (uint64_t i = begin; i < end; i += 4)
    {
        float t4[4];
        ColorRGBA32 c4[4];
        // The gradient is evaluated four times at once. A short last batch repeats the final
        // slot's time, and the loop after it drops the surplus colours. The clamp absorbs rounding
        // in the running sum.
        for (uint64_t k = 0; k < 4; ++k)
            t4[k] = std::clamp(job.times[std::min(i + k, end - 1)], 0.0f, 1.0f);
        parameters.colorGradient.EvaluateColor32x4(t4, c4);
        for (uint64_t k = 0; k < 4 && i + k < end; ++k)
            job.colors[i + k] = c4[k];
    }

    const bool lit = parameters.generateLightingData != 0;
    uint8_t* out = static_cast<uint8_t*>(vertices);
    // Restarted because the second pass needs the distance itself for u in mode 1, while times
    // holds only the normalised value.
    running = 0.0f;
    for (uint64_t i = begin; i < end; ++i)
    {
        running += job.dist[i];
        const float t = job.times[i];
        const float u = mode == 1 ? running : (mode == 3 ? float(i) : t);
        const float width =
            parameters.widthCurve.EvaluateWithoutCache(std::clamp(t, 0.0f, 1.0f)) * parameters.widthMultiplier;
        // Both emitters return the next write position, which carries the strip from slot to slot.
        out = lit ? EmitLitLinePoint(i, out, fromStrip, job, width, u, job.colors[i])
                  : EmitLinePoint(i, out, fromStrip, job, width, u, job.colors[i]);
    }
    job.Free();
    return true;
}
