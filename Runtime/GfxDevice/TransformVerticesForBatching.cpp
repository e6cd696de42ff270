/*
 * Writes a run of transformed vertices densely into a batch, through one of three loop families
 * that have to agree byte for byte wherever the path chooser picks them. The checked entry point
 * validates its arguments and asks the chooser for a path; the chosen routine derives its matrices
 * once from the object's matrix and the flags, then walks the vertices. The order of parts within
 * a vertex is shared by the loops and the size calculation, so a change to one must be made in
 * all.
 */
#include "Runtime/GfxDevice/TransformVerticesForBatching.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/Matrix3x3f.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <cstring>

// Every routine below computes each component with the same expression (the
// helpers), so that the table and sprite routines write the same bytes as
// the general one wherever the dispatcher picks them.

namespace
{
const int32_t kSpriteVertexStride = 20;
// The four flags that write a part of their own, 0x01 to 0x08. The remaining flags only alter
// matrices or signs, so they act through BatchMatrices and need no Generate loop.
const uint32_t kGenerateFlags = 0x0Fu;

// Everything the loops need from the matrix and the flags, computed once per call. Mirrors reach
// only the position matrix; normals, source tangents and the general routine's generated tangent
// come from the unmirrored one.
struct BatchMatrices
{
    float position[16]; // P: the matrix, mirrored
    float normal[9];    // N: upper-left 3x3, inverse-transposed on request
    float direction[9]; // upper-left 3x3 of the unmirrored matrix
    float column0[3];   // the unmirrored first column
    bool negative;      // sign -1
};

// Matrices are column-major: elements 0 to 2 are the first column, 4 to 6 the second, 12 to 14 the
// translation. Mirrors are applied to the copy in m.position, so the reads from matrix further
// down still see unmirrored columns.
void MakeBatchMatrices(const Matrix4x4f& matrix, uint32_t flags, BatchMatrices& m)
{
    std::memcpy(m.position, matrix.m_Data, sizeof(m.position));
    if ((flags & kTransformVerticesMirrorX) != 0)
        for (int i = 0; i < 3; ++i)
            m.position[i] = -m.position[i];
    // Only the three spatial elements of the column change sign; element 7 belongs to the bottom
    // row, which WritePoint does not read.
    if ((flags & kTransformVerticesMirrorY) != 0)
        for (int i = 4; i < 7; ++i)
            m.position[i] = -m.position[i];
    Matrix3x3f upper(matrix);
    // Must come before InvertTranspose, which changes upper in place: tangents keep the plain 3x3
    // even when the normals use the inverse transpose.
    std::memcpy(m.direction, upper.m_Data, sizeof(m.direction));
    if ((flags & kTransformVerticesInverseTransposeNormals) != 0)
        upper.InvertTranspose();
    std::memcpy(m.normal, upper.m_Data, sizeof(m.normal));
    m.column0[0] = matrix.m_Data[0];
    m.column0[1] = matrix.m_Data[1];
    m.column0[2] = matrix.m_Data[2];
    m.negative = (flags & kTransformVerticesNegativeSign) != 0;
}

inline float Signed(float v, bool negative)
{
    return negative ? -v : v;
}

// Column-major multiply with an implied w of 1 and no divide. The floats go through memcpy because
// neither pointer has to be aligned to 4 bytes. With a first column of (2, 0, 0), the other axes
// unscaled and a translation of (10, 0, 0), the point (1, 2, 3) becomes (12, 2, 3).
inline void WritePoint(const float* p, const uint8_t* in, uint8_t* out)
{
    float v[3];
    std::memcpy(v, in, 12);
    const float r[3] = {p[0] * v[0] + p[4] * v[1] + p[8] * v[2] + p[12], p[1] * v[0] + p[5] * v[1] + p[9] * v[2] + p[13],
                        p[2] * v[0] + p[6] * v[1] + p[10] * v[2] + p[14]};
    std::memcpy(out, r, 12);
}

inline void WriteDirection(const float* m, const uint8_t* in, uint8_t* out)
{
    float v[3];
    std::memcpy(v, in, 12);
    const float r[3] = {m[0] * v[0] + m[3] * v[1] + m[6] * v[2], m[1] * v[0] + m[4] * v[1] + m[7] * v[2],
                        m[2] * v[0] + m[5] * v[1] + m[8] * v[2]};
    std::memcpy(out, r, 12);
}

// The fourth float is copied as raw bytes, so the flags' sign does not touch a tangent that the
// source supplies.
inline void WriteTangent(const float* m, const uint8_t* in, uint8_t* out)
{
    WriteDirection(m, in, out);
    std::memcpy(out + 12, in + 12, 4);
}

inline void WriteVector(uint8_t* out, float x, float y, float z)
{
    const float r[3] = {x, y, z};
    std::memcpy(out, r, 12);
}

inline void WriteVector4(uint8_t* out, float x, float y, float z, float w)
{
    const float r[4] = {x, y, z, w};
    std::memcpy(out, r, 16);
}

// The general routine's loops: which parts exist is fixed per loop, the
// generated parts are read from the flags.
template <bool Normal, bool Tangent, bool Generate>
void GeneralLoop(uint8_t* out, const BatchMatrices& m, uint32_t count, const uint8_t* in, int32_t normalOffset,
                 int32_t tangentOffset, int32_t stride, const uint8_t* extra, int32_t extraStride, uint32_t words,
                 uint32_t flags, uint32_t colour)
{
    const float one = m.negative ? -1.0f : 1.0f;
    for (uint32_t v = 0; v < count; ++v)
    {
        WritePoint(m.position, in, out);
        out += 12;
        // A source normal wins over the generate flag: with both present the flag adds nothing,
        // which is also how GetBatchingVertexSize counts it.
        if constexpr (Normal)
        {
            WriteDirection(m.normal, in + normalOffset, out);
            out += 12;
        }
        else if (Generate && (flags & kTransformVerticesGenerateNormal) != 0)
        {
            // The third column of the normal matrix, so it follows the inverse transpose when that
            // is requested. It is the same value for every vertex.
            WriteVector(out, Signed(m.normal[6], m.negative), Signed(m.normal[7], m.negative),
                        Signed(m.normal[8], m.negative));
            out += 12;
        }
        if (Generate && (flags & kTransformVerticesWriteColor) != 0)
        {
            std::memcpy(out, &colour, 4);
            out += 4;
        }
        // The test also covers a null extra, which is legal when there are no words: neither the
        // copy nor the pointer advance may happen then.
        if (words != 0)
        {
            std::memcpy(out, extra, words * 4);
            out += words * 4;
            extra += extraStride;
        }
        if (Generate && (flags & kTransformVerticesEmptyTexCoord1) != 0)
        {
            std::memset(out, 0, 8);
            out += 8;
        }
        if constexpr (Tangent)
        {
            WriteTangent(m.direction, in + tangentOffset, out);
            out += 16;
        }
        else if (Generate && (flags & kTransformVerticesGenerateTangent) != 0)
        {
            WriteVector4(out, m.column0[0], m.column0[1], m.column0[2], one);
            out += 16;
        }
        in += stride;
    }
}

typedef void (*GeneralLoopFunc)(uint8_t*, const BatchMatrices&, uint32_t, const uint8_t*, int32_t, int32_t, int32_t,
                                const uint8_t*, int32_t, uint32_t, uint32_t, uint32_t);

// [normal][tangent][generate]
const GeneralLoopFunc kGeneralLoops[2][2][2] = {
    {{GeneralLoop<false, false, false>, GeneralLoop<false, false, true>},
     {GeneralLoop<false, true, false>, GeneralLoop<false, true, true>}},
    {{GeneralLoop<true, false, false>, GeneralLoop<true, false, true>},
     {GeneralLoop<true, true, false>, GeneralLoop<true, true, true>}},
};

// The table routines: no flags, K extra words at the source stride.
template <bool Normal, bool Tangent, int K>
void TableLoop(uint8_t* out, const BatchMatrices& m, uint32_t count, const uint8_t* in, int32_t normalOffset,
               int32_t tangentOffset, int32_t stride, const uint8_t* extra)
{
    // Parts follow the order of GeneralLoop with the generated ones left out. extra advances by
    // the source stride, the only spacing these loops know, so the path chooser must reject
    // others.
    for (uint32_t v = 0; v < count; ++v)
    {
        WritePoint(m.position, in, out);
        out += 12;
        if constexpr (Normal)
        {
            WriteDirection(m.normal, in + normalOffset, out);
            out += 12;
        }
        if constexpr (K > 0)
        {
            std::memcpy(out, extra, K * 4);
            out += K * 4;
            extra += stride;
        }
        if constexpr (Tangent)
        {
            WriteTangent(m.direction, in + tangentOffset, out);
            out += 16;
        }
        in += stride;
    }
}

typedef void (*TableLoopFunc)(uint8_t*, const BatchMatrices&, uint32_t, const uint8_t*, int32_t, int32_t, int32_t,
                              const uint8_t*);

// One row of six loops, indexed by the number of extra words. The chooser's limit of five words
// must match the last entry.
#define DOROD_TVB_TABLE_ROW(normal, tangent)                                                                             \
    {                                                                                                                    \
        TableLoop<normal, tangent, 0>, TableLoop<normal, tangent, 1>, TableLoop<normal, tangent, 2>,                     \
            TableLoop<normal, tangent, 3>, TableLoop<normal, tangent, 4>, TableLoop<normal, tangent, 5>                  \
    }
// Sources without a tangent (without or with a normal), and with normal and
// tangent.
const TableLoopFunc kTableWithoutTangent[2][6] = {DOROD_TVB_TABLE_ROW(false, false), DOROD_TVB_TABLE_ROW(true, false)};
const TableLoopFunc kTableWithNormalAndTangent[6] = DOROD_TVB_TABLE_ROW(true, true);
#undef DOROD_TVB_TABLE_ROW

// The generated parts read p, the mirrored position matrix. Mirrors leave the third column alone,
// so the normal equals the general one as long as no inverse transpose is asked for. The first
// column does change under a mirror on X, so the tangent only agrees without one.
template <bool Normal, bool Tangent>
void SpriteLoop(uint8_t* out, const float* p, uint32_t count, const uint8_t* in, const uint8_t* extra, uint32_t colour)
{
    for (uint32_t v = 0; v < count; ++v)
    {
        WritePoint(p, in, out);
        out += 12;
        if constexpr (Normal)
        {
            WriteVector(out, -p[8], -p[9], -p[10]);
            out += 12;
        }
        std::memcpy(out, &colour, 4);
        std::memcpy(out + 4, extra, 8);
        out += 12;
        if constexpr (Tangent)
        {
            WriteVector4(out, p[0], p[1], p[2], -1.0f);
            out += 16;
        }
        in += kSpriteVertexStride;
        extra += kSpriteVertexStride;
    }
}

void LogBatchingTransformError(const char* message)
{
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

} // namespace

// Must count the same parts under the same conditions as the loops write. An extraBytes that is
// not a multiple of 4 is rounded down, so 11 bytes count as 8. Flags 0x2F with 8 extra bytes and
// neither a source normal nor a source tangent give 12 + 12 + 4 + 8 + 8 + 16 = 60.
uint32_t GetBatchingVertexSize(bool sourceHasNormal, bool sourceHasTangent, int32_t extraBytes, uint32_t flags)
{
    uint32_t size = 12;
    if (sourceHasNormal || (flags & kTransformVerticesGenerateNormal) != 0)
        size += 12;
    if ((flags & kTransformVerticesWriteColor) != 0)
        size += 4;
    if (extraBytes > 0)
        size += uint32_t(extraBytes) / 4 * 4;
    if ((flags & kTransformVerticesEmptyTexCoord1) != 0)
        size += 8;
    if (sourceHasTangent || (flags & kTransformVerticesGenerateTangent) != 0)
        size += 16;
    return size;
}

TransformVerticesPath ChooseTransformVerticesPath(int32_t normalOffset, int32_t tangentOffset, int32_t sourceStride,
                                                  const void* extraSource, int32_t extraStride, int32_t extraBytes,
                                                  uint32_t flags)
{
    const bool normal = normalOffset >= 0;
    const bool tangent = tangentOffset >= 0;
    const int32_t words = extraBytes / 4;
    const bool extraAtSourceStride = extraSource == nullptr || words == 0 || extraStride == sourceStride;
    if (flags == 0)
    {
        if (words <= 5 && extraAtSourceStride && !(tangent && !normal))
            return kTransformVerticesPathTable;
        return kTransformVerticesPathGeneral;
    }
    // The sprite routine, where its bytes are the general routine's: it
    // knows no empty second texture coordinate and no inverse transpose, and
    // its tangent would follow a mirror on X.
    const uint32_t sprite = kTransformVerticesNegativeSign | kTransformVerticesWriteColor;
    // Exactly two extra words, hence 8 to 11 bytes. A generated tangent requires the generated
    // normal because the sprite routine only writes the two together. Flags 0x2B pass, while 0x2A
    // (tangent without normal) and 0x6B (tangent with mirror X) go to the general routine. A
    // mirror on Y is allowed, since it changes neither column that the generated parts use.
    if ((flags & sprite) == sprite && !normal && !tangent && sourceStride == kSpriteVertexStride &&
        extraSource != nullptr && extraStride == kSpriteVertexStride && extraBytes >= 8 && extraBytes <= 11 &&
        !((flags & kTransformVerticesGenerateTangent) != 0 && (flags & kTransformVerticesGenerateNormal) == 0) &&
        (flags & (kTransformVerticesEmptyTexCoord1 | kTransformVerticesInverseTransposeNormals)) == 0 &&
        !((flags & kTransformVerticesGenerateTangent) != 0 && (flags & kTransformVerticesMirrorX) != 0))
        return kTransformVerticesPathSprite;
    return kTransformVerticesPathGeneral;
}

void TransformVerticesForBatchingGeneral(void* destination, const Matrix4x4f& matrix, uint32_t vertexCount,
                                         const void* source, int32_t normalOffset, int32_t tangentOffset,
                                         int32_t sourceStride, const void* extraSource, int32_t extraStride,
                                         int32_t extraBytes, uint32_t flags, uint32_t colour)
{
    if (vertexCount == 0)
        return;
    BatchMatrices m;
    MakeBatchMatrices(matrix, flags, m);
    const uint32_t words = extraSource != nullptr && extraBytes > 0 ? uint32_t(extraBytes) / 4 : 0;
    kGeneralLoops[normalOffset >= 0][tangentOffset >= 0][(flags & kGenerateFlags) != 0](
        static_cast<uint8_t*>(destination), m, vertexCount, static_cast<const uint8_t*>(source), normalOffset,
        tangentOffset, sourceStride, static_cast<const uint8_t*>(extraSource), extraStride, words, flags, colour);
}

void TransformSpriteVerticesForBatching(void* destination, const Matrix4x4f& matrix, uint32_t vertexCount,
                                        const void* source, const void* extraSource, uint32_t flags, uint32_t colour)
{
    if (vertexCount == 0)
        return;
    BatchMatrices m;
    MakeBatchMatrices(matrix, flags, m);
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const uint8_t* extra = static_cast<const uint8_t*>(extraSource);
    if ((flags & kTransformVerticesGenerateNormal) == 0)
        SpriteLoop<false, false>(out, m.position, vertexCount, in, extra, colour);
    else if ((flags & kTransformVerticesGenerateTangent) == 0)
        SpriteLoop<true, false>(out, m.position, vertexCount, in, extra, colour);
    else
        SpriteLoop<true, true>(out, m.position, vertexCount, in, extra, colour);
}

void TransformVerticesForBatching(void* destination, const Matrix4x4f& matrix, uint32_t vertexCount, const void* source,
                                  int32_t normalOffset, int32_t tangentOffset, int32_t sourceStride,
                                  const void* extraSource, int32_t extraStride, int32_t extraBytes, uint32_t flags,
                                  uint32_t colour)
{
    // Comes before the pointer checks, so an empty run with null pointers is a quiet no-op.
    if (vertexCount == 0)
        return;
    if (destination == nullptr || source == nullptr)
    {
        LogBatchingTransformError("TransformVerticesForBatching: null destination or source");
        return;
    }
    // Each attribute must fit wholly inside one stride. With a stride of 24 a normal may start at
    // 12 at the latest, so an offset of 16 is refused. A stride of 12 makes the tangent limit
    // negative, which refuses a tangent at any offset.
    if (sourceStride < 12 || (normalOffset >= 0 && normalOffset > sourceStride - 12) ||
        (tangentOffset >= 0 && tangentOffset > sourceStride - 16) || normalOffset < -1 || tangentOffset < -1)
    {
        LogBatchingTransformError("TransformVerticesForBatching: a normal or tangent lies outside the source stride");
        return;
    }
    // Only whole words count: 3 bytes with a null source pass as no words, and 11 bytes ask for a
    // stride of at least 8.
    if (extraBytes < 0 || (extraBytes >= 4 && (extraSource == nullptr || extraStride < extraBytes / 4 * 4)))
    {
        LogBatchingTransformError("TransformVerticesForBatching: the extra channels have no data or a stride too small");
        return;
    }
    switch (ChooseTransformVerticesPath(normalOffset, tangentOffset, sourceStride, extraSource, extraStride, extraBytes,
                                        flags))
    {
        case kTransformVerticesPathTable:
        {
            // The chooser returns this path only for flags of 0, so the matrices are built without
            // mirrors or inverse transpose.
            BatchMatrices m;
            MakeBatchMatrices(matrix, 0, m);
            const int words = extraBytes / 4;
            const bool normal = normalOffset >= 0;
            // A tangent here implies a normal, since the chooser sends a lone tangent to the
            // general routine.
            TableLoopFunc loop = tangentOffset >= 0 ? kTableWithNormalAndTangent[words] : kTableWithoutTangent[normal][words];
            loop(static_cast<uint8_t*>(destination), m, vertexCount, static_cast<const uint8_t*>(source), normalOffset,
                 tangentOffset, sourceStride, static_cast<const uint8_t*>(extraSource));
            return;
        }
        case kTransformVerticesPathSprite:
            TransformSpriteVerticesForBatching(destination, matrix, vertexCount, source, extraSource, flags, colour);
            return;
        default:
            TransformVerticesForBatchingGeneral(destination, matrix, vertexCount, source, normalOffset, tangentOffset,
                                                sourceStride, extraSource, extraStride, extraBytes, flags, colour);
            return;
    }
}
