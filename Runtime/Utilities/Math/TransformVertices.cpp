/*
 * Stands between callers and the vertex loops: each entry turns a byte range into a record count,
 * logs an error for unusable arguments, and only then calls a loop. The count is settled before
 * the other pointers are looked at, so an empty range returns silently even when those are null.
 * The mesh entries are instances of one template, reached through a table; the sprite entries
 * share one function that picks its loop by index.
 */
#include "Runtime/Utilities/Math/TransformVertices.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/Internal/VertexLoops.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>

// The public kernels check their arguments once per batch and hand the loop to
// the table chosen for this processor (Internal/VertexLoops.h).

namespace
{
const int kSpriteInputStride = 20;

// Declared apart from the definition because GCC takes an attribute in this position only on a
// declaration. It lets the compiler check the arguments against the format.
void LogKernelError(const char* kernel, const char* format, ...) __attribute__((format(printf, 2, 3)));

void LogKernelError(const char* kernel, const char* format, ...)
{
    char text[256];
    int used = std::snprintf(text, sizeof(text), "%s: ", kernel);
    va_list args;
    va_start(args, format);
    // The message is cut to what the prefix leaves of the 256 bytes. The longest kernel name here
    // gives a prefix of 47 characters, so used stays well inside the buffer.
    std::vsnprintf(text + used, sizeof(text) - used, format, args);
    va_end(args);
    LogString(text, __FILE__, __LINE__, kLogModeError);
}

// The number of records in [in, inEnd), or -1 after logging why the arguments
// are unusable. An empty range is valid and has no records.
long long CountRecords(const char* kernel, const uint8_t* in, const uint8_t* inEnd, int inStride, int recordBytes)
{
    // Comes before the null test, so two null pointers count as an empty range and not as an
    // error.
    if (in == inEnd)
        return 0;
    if (in == nullptr || inEnd == nullptr)
    {
        LogKernelError(kernel, "the input range is null");
        return -1;
    }
    // Also protects the modulo below: recordBytes is at least 12, so a zero or negative stride
    // ends here.
    if (inStride < recordBytes)
    {
        LogKernelError(kernel, "the input stride %d is smaller than the %d bytes a record carries", inStride, recordBytes);
        return -1;
    }
    ptrdiff_t bytes = inEnd - in;
    // The sign needs its own test, since a reversed range can still divide evenly: -12 % 12 is 0.
    if (bytes < 0 || bytes % inStride != 0)
    {
        LogKernelError(kernel, "the input range of %lld bytes is not a whole number of %d-byte records", static_cast<long long>(bytes),
                       inStride);
        return -1;
    }
    return bytes / inStride;
}

template <int Family, int K>
void TransformVerticesKernel(const uint8_t* in, const uint8_t* inEnd, const uint8_t* extra, const Matrix4x4f* matrix, uint8_t* out,
                             int inStride, const uint8_t* tangent)
{
    static const char* const kName = "TransformVertices";
    // Family 2 also asks for 24 bytes, not 40, because its tangent is read through a pointer of
    // its own.
    long long count = CountRecords(kName, in, inEnd, inStride, Family == 0 ? 12 : 24);
    if (count <= 0)
        return;
    if (matrix == nullptr || out == nullptr || (K > 0 && extra == nullptr) || (Family == 2 && tangent == nullptr))
    {
        LogKernelError(kName, "called with a null matrix, output, extra or tangent pointer");
        return;
    }
    MeshLoopArgs args = {in, extra, tangent, matrix->m_Data, out, inStride, static_cast<size_t>(count)};
    GetVertexLoops().mesh[Family][K](args);
}

void TransformSpriteKernel(int output, const char* name, const uint8_t* in, const uint8_t* inEnd, const Matrix4x4f* matrix, uint8_t* out,
                           uint32_t colour)
{
    // The stride doubles as the record size, so for sprites only the range itself can be rejected
    // here.
    long long count = CountRecords(name, in, inEnd, kSpriteInputStride, kSpriteInputStride);
    if (count <= 0)
        return;
    if (matrix == nullptr || out == nullptr)
    {
        LogKernelError(name, "called with a null matrix or output pointer");
        return;
    }
    GetVertexLoops().sprite[output](in, static_cast<size_t>(count), matrix->m_Data, out, colour);
}
}

#define DOROD_KERNEL_ROW(family)                                                                                              \
    {                                                                                                                         \
        TransformVerticesKernel<family, 0>, TransformVerticesKernel<family, 1>, TransformVerticesKernel<family, 2>,          \
            TransformVerticesKernel<family, 3>, TransformVerticesKernel<family, 4>, TransformVerticesKernel<family, 5>        \
    }

// The first index is the family, the second the number of extra words. constinit rules out
// run-time initialisation, so code that runs during static initialisation can already call through
// the table.
constinit const TransformVerticesFunc kTransformVerticesKernels[3][6] = {DOROD_KERNEL_ROW(0), DOROD_KERNEL_ROW(1), DOROD_KERNEL_ROW(2)};

#undef DOROD_KERNEL_ROW

void TransformSpriteVertices(const uint8_t* in, const uint8_t* inEnd, const Matrix4x4f* matrix, uint8_t* out, uint32_t colour)
{
    TransformSpriteKernel(0, "TransformSpriteVertices", in, inEnd, matrix, out, colour);
}

void TransformSpriteVerticesWithNormals(const uint8_t* in, const uint8_t* inEnd, const Matrix4x4f* matrix, uint8_t* out, uint32_t colour)
{
    TransformSpriteKernel(1, "TransformSpriteVerticesWithNormals", in, inEnd, matrix, out, colour);
}

void TransformSpriteVerticesWithNormalsAndTangents(const uint8_t* in, const uint8_t* inEnd, const Matrix4x4f* matrix, uint8_t* out,
                                                   uint32_t colour)
{
    TransformSpriteKernel(2, "TransformSpriteVerticesWithNormalsAndTangents", in, inEnd, matrix, out, colour);
}
