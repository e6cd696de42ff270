/*
 * Runs the mesh and sprite kernels over generated input and compares the output vertices with a
 * plain scalar transform. Stray reads are caught by buffers that end at an inaccessible page,
 * stray writes by known bytes after the output. MakeMeshInput builds the streams for one call,
 * RunMeshKernel sends them through the public entry or straight into a loop table, and
 * ExpectMatchesScalar and ExpectGuardIntact judge the result. Empty and bad arguments go through
 * the public entries only, because the argument checks live there.
 */
#include "Runtime/Utilities/Math/TransformVertices.h"

#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/Internal/VertexLoops.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
// Filled in after the expected output; a stray write shows unless it happens to store this same
// value.
const uint8_t kGuardByte = 0xCD;
const size_t kGuardBytes = 64;

// size usable bytes that end exactly where an inaccessible page begins, so
// that a read of even one byte past the end faults.
class PageEdgeBuffer
{
public:
    explicit PageEdgeBuffer(size_t size)
    {
        m_PageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        // Rounds size up to whole pages and adds one for the guard. With 4096-byte pages, size 100
        // maps 8192 bytes and the data starts at offset 3996. Size 0 maps the guard page alone, so
        // Data() itself cannot be read.
        m_MappedSize = ((size + m_PageSize - 1) / m_PageSize + 1) * m_PageSize;
        void* base = mmap(nullptr, m_MappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(base, MAP_FAILED);
        m_Base = static_cast<uint8_t*>(base);
        uint8_t* guardPage = m_Base + m_MappedSize - m_PageSize;
        EXPECT_EQ(0, mprotect(guardPage, m_PageSize, PROT_NONE));
        // Placing the end exactly means the start gets whatever alignment size leaves it; the
        // buffer promises none.
        m_Data = guardPage - size;
    }
    ~PageEdgeBuffer() { munmap(m_Base, m_MappedSize); }
    // A copy would unmap the same pages a second time.
    PageEdgeBuffer(const PageEdgeBuffer&) = delete;
    PageEdgeBuffer& operator=(const PageEdgeBuffer&) = delete;

    uint8_t* Data() { return m_Data; }

private:
    size_t m_PageSize = 0;
    size_t m_MappedSize = 0;
    uint8_t* m_Base = nullptr;
    uint8_t* m_Data = nullptr;
};

Matrix4x4f TestMatrix()
{
    // Rotation, non-uniform scale (which distorts normals) and translation,
    // with a bottom row the kernels must ignore.
    Matrix4x4f m;
    m.SetTRS(Vector3f(3.0f, -2.0f, 7.5f), Normalize(Quaternionf(0.2f, -0.5f, 0.3f, 0.8f)), Vector3f(2.0f, 0.5f, -1.25f));
    // In this column-major array the bottom row is every fourth float. The values differ from 0,
    // 0, 0, 1, so a kernel that used them would give visibly wrong positions or vectors.
    m.m_Data[3] = 0.25f;
    m.m_Data[7] = -4.0f;
    m.m_Data[11] = 9.0f;
    m.m_Data[15] = 3.0f;
    return m;
}

// Takes the low byte of each draw. As floats these bytes may be NaN or huge, so data filled only
// this way has to be compared as bytes.
void FillRandom(uint8_t* p, size_t bytes, std::mt19937& rng)
{
    for (size_t i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(rng());
}

// Bounded finite values keep the tolerance comparison meaningful. The copy goes through memcpy
// because p may not be aligned for a float.
void FillFloats(uint8_t* p, size_t count, std::mt19937& rng)
{
    std::uniform_real_distribution<float> u(-100.0f, 100.0f);
    for (size_t i = 0; i < count; ++i)
    {
        float f = u(rng);
        std::memcpy(p + i * 4, &f, 4);
    }
}

Vector3f ReadVector3(const uint8_t* p)
{
    Vector3f v;
    // Copes with any alignment, and relies on Vector3f being three floats laid out without gaps.
    std::memcpy(&v, p, 12);
    return v;
}

void ExpectVector3Near(const Vector3f& expected, const uint8_t* actual, const char* what, size_t vertex)
{
    Vector3f a = ReadVector3(actual);
    // The tolerance is relative above magnitude 1 and absolute below it: 200 allows an error of
    // 0.002, while 0.01 still allows 0.00001.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], expected[i], 1e-5f * std::fmax(1.0f, std::fabs(expected[i]))) << what << " of vertex " << vertex;
}

void ExpectGuardIntact(const std::vector<uint8_t>& out, size_t written)
{
    // ASSERT leaves this helper at the first damaged byte, so an overrun gives one message instead
    // of up to 64. It does not stop the calling test.
    for (size_t i = written; i < out.size(); ++i)
        ASSERT_EQ(out[i], kGuardByte) << "byte " << i - written << " past the output was written";
}

// The input streams of one mesh-kernel call.
struct MeshInput
{
    // Owns the memory the raw pointers below refer to. Holding the buffers by pointer lets the
    // vector grow and the struct be moved without shifting a mapping.
    std::vector<std::unique_ptr<PageEdgeBuffer>> buffers;
    const uint8_t* in = nullptr;
    // Stays null when k is 0, as tangent does outside family 2, so the tests also cover the nulls
    // a kernel has to accept.
    const uint8_t* extra = nullptr;
    const uint8_t* tangent = nullptr;
    int stride = 0;
};

enum Layout
{
    // Position, extra words and tangents in three buffers, each stream's last
    // byte at a page edge.
    kSeparateStreams,
    // One interleaved record: position, normal, tangent, then the extra words,
    // the last record ending at a page edge.
    kInterleaved
};

// Needs count to be at least 1: count - 1 is unsigned and would wrap at 0. Padding is added to the
// stride but left off the last record.
MeshInput MakeMeshInput(Layout layout, int family, int k, size_t count, int padding, std::mt19937& rng)
{
    MeshInput input;
    const int positionBytes = family == 0 ? 12 : 24;
    const int tangentBytes = family == 2 ? 16 : 0;
    if (layout == kSeparateStreams)
    {
        input.stride = positionBytes + padding;
        auto stream = [&](int recordBytes) -> uint8_t* {
            // Three 12-byte positions with 22 bytes of padding have stride 34 and take 2 * 34 + 12
            // = 80 bytes, so the last position byte touches the guard page. Extra records may be
            // longer than the stride: five words are 20 bytes against a stride of 12. They then
            // overlap, which does no harm as they are only read.
            size_t size = (count - 1) * input.stride + recordBytes;
            input.buffers.push_back(std::make_unique<PageEdgeBuffer>(size));
            uint8_t* p = input.buffers.back()->Data();
            FillRandom(p, size, rng);
            return p;
        };
        uint8_t* positions = stream(positionBytes);
        // Overwrites just the floats that will be transformed. The padding between them keeps its
        // random bytes, so a kernel that steps by the wrong stride picks up wrong values.
        for (size_t i = 0; i < count; ++i)
            FillFloats(positions + i * input.stride, positionBytes / 4, rng);
        input.in = positions;
        if (k > 0)
            input.extra = stream(4 * k);
        if (family == 2)
        {
            uint8_t* tangents = stream(16);
            for (size_t i = 0; i < count; ++i)
                FillFloats(tangents + i * input.stride, 4, rng);
            input.tangent = tangents;
        }
        return input;
    }

    // For family 2 with five words this is 24 + 16 + 20 = 60 bytes, with the tangent at offset 24
    // and the extra words at 40. Padding of 4 makes the stride 64.
    const int recordBytes = positionBytes + tangentBytes + 4 * k;
    input.stride = recordBytes + padding;
    size_t size = (count - 1) * input.stride + recordBytes;
    input.buffers.push_back(std::make_unique<PageEdgeBuffer>(size));
    uint8_t* base = input.buffers.back()->Data();
    FillRandom(base, size, rng);
    for (size_t i = 0; i < count; ++i)
        FillFloats(base + i * input.stride, (positionBytes + tangentBytes) / 4, rng);
    input.in = base;
    input.tangent = family == 2 ? base + positionBytes : nullptr;
    input.extra = k > 0 ? base + positionBytes + tangentBytes : nullptr;
    return input;
}

// The plain scalar transform the kernels must agree with.
void ExpectMatchesScalar(const MeshInput& input, int family, int k, size_t count, const Matrix4x4f& m, const std::vector<uint8_t>& out)
{
    // Family 2 with three extra words gives 24 + 12 + 16 = 52 bytes.
    const size_t outStride = (family == 0 ? 12 : 24) + 4 * k + (family == 2 ? 16 : 0);
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t* record = input.in + i * input.stride;
        const uint8_t* o = out.data() + i * outStride;
        ExpectVector3Near(m.MultiplyPoint3(ReadVector3(record)), o, "position", i);
        // Tracks where the next output field starts. It cannot be taken from the input layout,
        // since an interleaved input has the tangent before the extra words and the output has it
        // after them.
        size_t offset = 12;
        if (family >= 1)
        {
            ExpectVector3Near(m.MultiplyVector3(ReadVector3(record + 12)), o + 12, "normal", i);
            offset = 24;
        }
        if (k > 0)
        {
            // Compared as bytes because the words are random bits: a NaN would fail a float
            // comparison even when copied correctly.
            EXPECT_EQ(0, std::memcmp(o + offset, input.extra + i * input.stride, 4 * k)) << "extra words of vertex " << i;
        }
        offset += 4 * k;
        if (family == 2)
        {
            const uint8_t* t = input.tangent + i * input.stride;
            ExpectVector3Near(m.MultiplyVector3(ReadVector3(t)), o + offset, "tangent", i);
            // The fourth component is copied, not transformed, so it has to match bit for bit.
            EXPECT_EQ(0, std::memcmp(o + offset + 12, t + 12, 4)) << "tangent w of vertex " << i;
        }
    }
}

// The public kernels (argument checks, then the loops chosen for this
// processor) and each instruction-set variant of the loops called directly, so
// that the baseline loops are tested on processors that would pick the others.
enum Path
{
    kPublicKernel,
    kSse2Loops,
    kAvx2FmaLoops
};

// The AVX2 loops are added only when the processor has the instructions; calling them elsewhere
// would end the test run with an illegal instruction.
std::vector<Path> PathsToTest()
{
    std::vector<Path> paths = {kPublicKernel, kSse2Loops};
    if (CpuHasAvx2Fma())
        paths.push_back(kAvx2FmaLoops);
    return paths;
}

// Meant for the two loop paths. kPublicKernel has no table of its own and would fall through to
// the AVX2 one, so callers deal with it first.
const VertexLoopTable& LoopsOf(Path path)
{
    return path == kSse2Loops ? kVertexLoopsSse2 : kVertexLoopsAvx2Fma;
}

void RunMeshKernel(Path path, int family, int k, const MeshInput& input, size_t count, const Matrix4x4f& m, uint8_t* out)
{
    if (path == kPublicKernel)
    {
        // With padding, the end pointer lies up to 22 bytes beyond the last record, inside the
        // guard page. That is fine as long as it only serves to count records and is not read
        // through.
        kTransformVerticesKernels[family][k](input.in, input.in + count * input.stride, input.extra, &m, out, input.stride, input.tangent);
        return;
    }
    // Goes around the argument checks, so the count is passed directly and the pointers must
    // already fit the family and k.
    MeshLoopArgs args = {input.in, input.extra, input.tangent, m.m_Data, out, input.stride, count};
    LoopsOf(path).mesh[family][k](args);
}
}

TEST(TransformVertices, EveryKernelMatchesTheScalarTransformAndWritesExactlyItsOutput)
{
    std::mt19937 rng(113);
    const Matrix4x4f m = TestMatrix();
    // With a count of 1 the first record is also the last, so even the first read must stop at the
    // page edge.
    const size_t counts[] = {1, 2, 3, 5, 16};
    // Padding of 22 gives family 0 a stride of 34, which is no multiple of 4, so neighbouring
    // records cannot both be aligned for floats.
    const int paddings[] = {0, 4, 22};
    for (Path path : PathsToTest())
        for (Layout layout : {kSeparateStreams, kInterleaved})
            for (int family = 0; family < 3; ++family)
                for (int k = 0; k < 6; ++k)
                    for (size_t count : counts)
                        for (int padding : paddings)
                        {
                            SCOPED_TRACE(::testing::Message() << "path " << path << " layout " << layout << " family " << family << " k "
                                                              << k << " count " << count << " padding " << padding);
                            MeshInput input = MakeMeshInput(layout, family, k, count, padding, rng);
                            const size_t outStride = (family == 0 ? 12 : 24) + 4 * k + (family == 2 ? 16 : 0);
                            // Room for exactly the expected vertices, then the guard bytes.
                            std::vector<uint8_t> out(count * outStride + kGuardBytes, kGuardByte);
                            LogCapture log;
                            RunMeshKernel(path, family, k, input, count, m, out.data());
                            EXPECT_EQ(log.Count(), 0u);
                            ExpectMatchesScalar(input, family, k, count, m, out);
                            ExpectGuardIntact(out, count * outStride);
                        }
    // Compares addresses, which shows that the automatic choice returns the very table this
    // processor should get and not just one with equal results.
    EXPECT_EQ(&GetVertexLoops(), CpuHasAvx2Fma() ? &kVertexLoopsAvx2Fma : &kVertexLoopsSse2);
}

TEST(TransformVertices, ZeroRecordsWriteNothing)
{
    const Matrix4x4f m = TestMatrix();
    // Data() points at the start of the inaccessible page, so a kernel that reads even one byte of
    // an empty batch faults.
    PageEdgeBuffer input(0);
    for (int family = 0; family < 3; ++family)
        for (int k = 0; k < 6; ++k)
        {
            std::vector<uint8_t> out(kGuardBytes, kGuardByte);
            LogCapture log;
            // The stride of 40 would be valid for each family, so the equal start and end pointers
            // are what make the call do nothing.
            kTransformVerticesKernels[family][k](input.Data(), input.Data(), input.Data(), &m, out.data(), 40, input.Data());
            EXPECT_EQ(log.Count(), 0u);
            ExpectGuardIntact(out, 0);
        }
    std::vector<uint8_t> out(kGuardBytes, kGuardByte);
    TransformSpriteVertices(input.Data(), input.Data(), &m, out.data(), 0xFFFFFFFFu);
    TransformSpriteVerticesWithNormals(input.Data(), input.Data(), &m, out.data(), 0xFFFFFFFFu);
    TransformSpriteVerticesWithNormalsAndTangents(input.Data(), input.Data(), &m, out.data(), 0xFFFFFFFFu);
    ExpectGuardIntact(out, 0);
}

TEST(TransformVertices, BadArgumentsLogAnErrorAndWriteNothing)
{
    const Matrix4x4f m = TestMatrix();
    std::vector<uint8_t> data(256, 0);
    // Starts 64 bytes in so that the reversed range, which ends at in - 12, still points inside
    // the vector.
    const uint8_t* in = data.data() + 64;
    struct Case
    {
        int family, k;
        const uint8_t* inEnd;
        int stride;
        const Matrix4x4f* matrix;
        const uint8_t* extra;
        const uint8_t* tangent;
        const char* message;
    };
    // The cases are built to reach one particular check. Stride 8 comes with 16 bytes, an even two
    // records, so only the stride test can refuse it. A range of 30 leaves 6 over at stride 12.
    // Stride 0 has to be refused before anything is divided by it. The null-pointer cases use
    // whole records, so they get past the count.
    const Case cases[] = {
        {0, 0, in + 16, 8, &m, nullptr, nullptr, "TransformVertices: the input stride 8 is smaller than the 12 bytes a record carries"},
        {1, 0, in + 40, 20, &m, nullptr, nullptr, "TransformVertices: the input stride 20 is smaller than the 24 bytes a record carries"},
        {0, 0, in + 30, 12, &m, nullptr, nullptr, "TransformVertices: the input range of 30 bytes is not a whole number of 12-byte records"},
        {0, 0, in - 12, 12, &m, nullptr, nullptr, "TransformVertices: the input range of -12 bytes is not a whole number of 12-byte records"},
        {0, 0, in + 24, 0, &m, nullptr, nullptr, "TransformVertices: the input stride 0 is smaller than the 12 bytes a record carries"},
        {0, 0, in + 24, 12, nullptr, nullptr, nullptr, "TransformVertices: called with a null matrix, output, extra or tangent pointer"},
        {0, 2, in + 24, 12, &m, nullptr, nullptr, "TransformVertices: called with a null matrix, output, extra or tangent pointer"},
        {2, 0, in + 48, 24, &m, nullptr, nullptr, "TransformVertices: called with a null matrix, output, extra or tangent pointer"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> out(kGuardBytes, kGuardByte);
        LogCapture log;
        kTransformVerticesKernels[c.family][c.k](in, c.inEnd, c.extra, c.matrix, out.data(), c.stride, c.tangent);
        EXPECT_EQ(log.Count(LogType_Error, c.message), 1u) << c.message;
        // Together with the line above this proves that the expected message is the only one, so a
        // kernel stops at its first complaint.
        EXPECT_EQ(log.Count(), 1u);
        ExpectGuardIntact(out, 0);
    }

    std::vector<uint8_t> out(kGuardBytes, kGuardByte);
    LogCapture log;
    TransformSpriteVertices(in, in + 30, &m, out.data(), 0);
    // 40 bytes are two whole records, so this call passes the range check and fails on the null
    // matrix. The 30 bytes above leave 10 over and fail earlier.
    TransformSpriteVerticesWithNormals(in, in + 40, nullptr, out.data(), 0);
    EXPECT_EQ(log.Count(LogType_Error, "TransformSpriteVertices: the input range of 30 bytes is not a whole number of 20-byte records"), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "TransformSpriteVerticesWithNormals: called with a null matrix or output pointer"), 1u);
    ExpectGuardIntact(out, 0);
}

TEST(TransformVertices, SpriteKernelsWritePositionColourUvAndTheQuadFrame)
{
    typedef void (*SpriteKernel)(const uint8_t*, const uint8_t*, const Matrix4x4f*, uint8_t*, uint32_t);
    struct Kernel
    {
        SpriteKernel function;
        size_t outStride;
        bool normals, tangents;
    };
    // The order must match the sprite loops in the table, because the same index picks the
    // expected layout here and the loop called directly below.
    const Kernel kernels[] = {
        {TransformSpriteVertices, 24, false, false},
        {TransformSpriteVerticesWithNormals, 36, true, false},
        {TransformSpriteVerticesWithNormalsAndTangents, 52, true, true},
    };
    std::mt19937 rng(127);
    const Matrix4x4f m = TestMatrix();
    // Four different bytes, so a swapped or shifted channel changes the word.
    const uint32_t colour = 0x80FF2010u;
    for (Path path : PathsToTest())
    {
        for (int which = 0; which < 3; ++which)
        {
            const Kernel& kernel = kernels[which];
            for (size_t count : {1, 2, 4, 9})
            {
                SCOPED_TRACE(::testing::Message() << "path " << path << " output " << kernel.outStride << " count " << count);
                // Sprite records have no padding, so the last texture coordinate ends right at the
                // guard page.
                PageEdgeBuffer input(count * 20);
                FillFloats(input.Data(), count * 5, rng);
                std::vector<uint8_t> out(count * kernel.outStride + kGuardBytes, kGuardByte);
                if (path == kPublicKernel)
                    kernel.function(input.Data(), input.Data() + count * 20, &m, out.data(), colour);
                else
                    LoopsOf(path).sprite[which](input.Data(), count, m.m_Data, out.data(), colour);
                for (size_t i = 0; i < count; ++i)
                {
                    const uint8_t* record = input.Data() + i * 20;
                    const uint8_t* o = out.data() + i * kernel.outStride;
                    ExpectVector3Near(m.MultiplyPoint3(ReadVector3(record)), o, "position", i);
                    // Offset of the colour: 12 without a normal, 24 with one. The uv follows 4
                    // bytes later and the tangent 12 bytes later, so in the largest layout they
                    // sit at 28 and 36 and the tangent's w at 48, ending the 52 bytes.
                    size_t offset = 12;
                    if (kernel.normals)
                    {
                        // The expected normal comes from the matrix alone, so it is the same for
                        // all vertices of the batch.
                        ExpectVector3Near(-m.GetAxisZ(), o + 12, "normal", i);
                        offset = 24;
                    }
                    uint32_t written;
                    std::memcpy(&written, o + offset, 4);
                    EXPECT_EQ(written, colour);
                    EXPECT_EQ(0, std::memcmp(o + offset + 4, record + 12, 8)) << "uv of vertex " << i;
                    if (kernel.tangents)
                    {
                        ExpectVector3Near(m.GetAxisX(), o + offset + 12, "tangent", i);
                        float w;
                        std::memcpy(&w, o + offset + 24, 4);
                        // An exact comparison is right here because w is a written constant and
                        // not a computed value.
                        EXPECT_EQ(w, -1.0f);
                    }
                }
                ExpectGuardIntact(out, count * kernel.outStride);
            }
        }
    }
}
