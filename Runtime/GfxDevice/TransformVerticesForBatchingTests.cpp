/*
 * Compares the batching transform with its general routine byte for byte, then with values worked
 * out by hand. A randomized run covers the three paths and counts how often each was chosen; the
 * other tests pin the generated parts, the path choice at its limits and the refusal of bad
 * arguments. Output buffers are prefilled with a marker byte where a test has to show which bytes
 * were left alone.
 */
#include "Runtime/GfxDevice/TransformVerticesForBatching.h"

#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Copies out of the byte buffer, so the position needs no float alignment; offset is in bytes,
// count in floats.
std::vector<float> TvbRead(const std::vector<uint8_t>& bytes, size_t offset, size_t count)
{
    std::vector<float> values(count);
    std::memcpy(values.data(), bytes.data() + offset, count * 4);
    return values;
}

// An affine matrix: the bottom row is set to (0, 0, 0, 1), while the other twelve elements are
// random and so include shears and negative scales.
Matrix4x4f TvbMatrix(std::mt19937& random)
{
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    Matrix4x4f m;
    for (float& f : m.m_Data)
        f = value(random);
    m.m_Data[3] = m.m_Data[7] = m.m_Data[11] = 0.0f;
    m.m_Data[15] = 1.0f;
    return m;
}
} // namespace

TEST(TransformVerticesForBatching, EverySpecialisedPathWritesTheGeneralRoutinesBytes)
{
    // A fixed seed makes a failing iteration number repeatable.
    std::mt19937 random(1217u);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    int paths[3] = {};
    for (int iteration = 0; iteration < 3000; ++iteration)
    {
        const Matrix4x4f matrix = TvbMatrix(random);
        const uint32_t count = 1 + random() % 7;
        int32_t stride, normalOffset = -1, tangentOffset = -1, extraBytes, extraStride;
        uint32_t flags;
        bool extraInSource;
        // Shape 0 aims at the sprite path, shape 1 has flags of 0 for the table, shape 2 draws any
        // of the eight flags.
        const int shape = iteration % 3;
        if (shape == 0)
        {
            // Sprite-shaped: position and uv, flags around 0x22.
            stride = 20;
            extraInSource = true;
            extraStride = 20;
            extraBytes = 8 + int32_t(random() % 4);
            // 0xDD holds the six bits not in 0x22, so the two sprite flags stay set while the rest
            // vary, including those that forbid the sprite path.
            flags = 0x22u | (random() & 0xDDu);
        }
        else
        {
            // Position, then optional normal, extra words and tangent at
            // random places in a stride of up to 64 bytes.
            const bool normal = random() % 2 != 0, tangent = random() % 2 != 0;
            // 0 to 28 bytes, so 0 to 7 words: both sides of the table's limit of five. Sizes that
            // are not a multiple of 4 also push the tangent and the stride to unaligned positions.
            extraBytes = int32_t(random() % 29);
            int32_t offset = 12;
            if (normal)
                normalOffset = offset, offset += 12;
            const int32_t extraOffset = offset;
            offset += extraBytes;
            if (tangent)
                tangentOffset = offset, offset += 16;
            stride = offset + int32_t(random() % 3) * 4;
            extraInSource = random() % 4 != 0;
            // Separate extra data is either tightly packed or has 4 bytes of padding a vertex.
            extraStride = extraInSource ? stride : int32_t(extraBytes / 4 * 4 + (random() % 2) * 4);
            flags = shape == 1 ? 0u : (random() & 0xFFu);
            (void)extraOffset;
        }
        const int32_t extraOffsetInSource = normalOffset >= 0 ? 24 : 12;
        std::vector<uint8_t> source(size_t(stride) * count);
        for (size_t i = 0; i + 4 <= source.size(); i += 4)
        {
            const float f = value(random);
            std::memcpy(&source[i], &f, 4);
        }
        std::vector<uint8_t> separate(size_t(extraStride) * count + 4);
        for (uint8_t& b : separate)
            b = static_cast<uint8_t>(random());
        // Null is tried only where there is no whole word to copy.
        const void* extra = extraBytes / 4 == 0 && random() % 2 ? nullptr
                            : extraInSource                      ? static_cast<const void*>(source.data() + extraOffsetInSource)
                                                                 : static_cast<const void*>(separate.data());
        if (extraInSource && shape != 0 && extraOffsetInSource + extraBytes / 4 * 4 > stride)
            continue;

        const uint32_t colour = random();
        const uint32_t size = GetBatchingVertexSize(normalOffset >= 0, tangentOffset >= 0, extra ? extraBytes : 0, flags);
        // Sixteen marker bytes behind the last vertex reveal a routine that writes past size *
        // count.
        std::vector<uint8_t> chosen(size * count + 16, 0xEE), general(size * count + 16, 0xEE);
        ++paths[ChooseTransformVerticesPath(normalOffset, tangentOffset, stride, extra, extraStride, extraBytes, flags)];
        const int32_t bytes = extra ? extraBytes : 0;
        TransformVerticesForBatching(chosen.data(), matrix, count, source.data(), normalOffset, tangentOffset, stride, extra,
                                     extraStride, bytes, flags, colour);
        TransformVerticesForBatchingGeneral(general.data(), matrix, count, source.data(), normalOffset, tangentOffset,
                                            stride, extra, extraStride, bytes, flags, colour);
        // A comparison of bytes, not floats: 0.0f and -0.0f would count as different here.
        ASSERT_EQ(chosen, general) << "iteration " << iteration << " flags 0x" << std::hex << flags;
        // Exactly the layout's bytes are written.
        for (size_t i = size_t(size) * count; i < chosen.size(); ++i)
            ASSERT_EQ(chosen[i], 0xEE) << "iteration " << iteration;
    }
    // Without these minimums the comparison would also pass if the dispatcher picked the general
    // routine each time, leaving the others untested.
    EXPECT_GT(paths[kTransformVerticesPathTable], 300);
    EXPECT_GT(paths[kTransformVerticesPathSprite], 100);
    EXPECT_GT(paths[kTransformVerticesPathGeneral], 300);
}

TEST(TransformVerticesForBatching, GeneratedPartsMirrorsAndLayoutByHand)
{
    const Matrix4x4f identity = Matrix4x4f::identity;
    // Position (1, 2, 3), normal (0, 1, 0), uv (0.25, 0.75): stride 32.
    const float vertex[8] = {1, 2, 3, 0, 1, 0, 0.25f, 0.75f};

    // Nothing for no vertices.
    std::vector<uint8_t> untouched(64, 0xAB);
    TransformVerticesForBatching(untouched.data(), identity, 0, vertex, 12, -1, 32, vertex + 6, 32, 8, 0x0F, 0);
    EXPECT_EQ(untouched, std::vector<uint8_t>(64, 0xAB));

    // Generated normal: third column, sign from bit 5.
    std::vector<uint8_t> out(128);
    TransformVerticesForBatching(out.data(), identity, 1, vertex, -1, -1, 32, nullptr, 0, 0, 0x21, 0);
    // The generated normal holds -0.0f in x and y, which compares equal to 0 as a float.
    EXPECT_EQ(TvbRead(out, 12, 3), (std::vector<float>{0, 0, -1}));
    TransformVerticesForBatching(out.data(), identity, 1, vertex, -1, -1, 32, nullptr, 0, 0, 0x01, 0);
    EXPECT_EQ(TvbRead(out, 12, 3), (std::vector<float>{0, 0, 1}));

    // Mirror X: position negated on x, the source normal unchanged.
    TransformVerticesForBatching(out.data(), identity, 1, vertex, 12, -1, 32, nullptr, 0, 0, 0x40, 0);
    EXPECT_EQ(TvbRead(out, 0, 6), (std::vector<float>{-1, 2, 3, 0, 1, 0}));

    // Every part in order: position, normal, colour, uv, 8 zero bytes,
    // generated tangent (first column, w = sign).
    EXPECT_EQ(GetBatchingVertexSize(false, false, 8, 0x2F), 60u);
    // A non-zero fill shows that the 8 zero bytes are really written and that byte 60 is not.
    std::fill(out.begin(), out.end(), 0xCD);
    TransformVerticesForBatching(out.data(), identity, 1, vertex, -1, -1, 32, vertex + 6, 32, 8, 0x2F, 0x11223344u);
    EXPECT_EQ(TvbRead(out, 12, 3), (std::vector<float>{0, 0, -1}));
    uint32_t colour;
    std::memcpy(&colour, &out[24], 4);
    EXPECT_EQ(colour, 0x11223344u);
    EXPECT_EQ(TvbRead(out, 28, 2), (std::vector<float>{0.25f, 0.75f}));
    EXPECT_EQ(TvbRead(out, 36, 2), (std::vector<float>{0, 0}));
    EXPECT_EQ(TvbRead(out, 44, 4), (std::vector<float>{1, 0, 0, -1}));
    EXPECT_EQ(out[60], 0xCD);

    // Inverse transpose: a scale of 2 on x halves the normal's x.
    Matrix4x4f scale = identity;
    scale.m_Data[0] = 2.0f;
    const float slanted[6] = {1, 1, 1, 1, 1, 0};
    TransformVerticesForBatching(out.data(), scale, 1, slanted, 12, -1, 24, nullptr, 0, 0, 0x10, 0);
    // The inverse transpose of diag(2, 1, 1) is diag(0.5, 1, 1), so the normal (1, 1, 0) becomes
    // (0.5, 1, 0) while the position still doubles on x.
    EXPECT_EQ(TvbRead(out, 0, 6), (std::vector<float>{2, 1, 1, 0.5f, 1, 0}));
    TransformVerticesForBatching(out.data(), scale, 1, slanted, 12, -1, 24, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(TvbRead(out, 12, 3), (std::vector<float>{2, 1, 0}));
}

TEST(TransformVerticesForBatching, PathChoiceAndTheSpriteRoutinesOwnTangent)
{
    int dummy = 0;
    // Flags 0: the tables up to 5 extra words at the source stride.
    EXPECT_EQ(ChooseTransformVerticesPath(12, 24, 60, &dummy, 60, 20, 0), kTransformVerticesPathTable);
    // One reason for the general routine at a time: six words, an extra stride unlike the
    // source's, and a tangent without a normal.
    EXPECT_EQ(ChooseTransformVerticesPath(12, -1, 60, &dummy, 60, 24, 0), kTransformVerticesPathGeneral);
    EXPECT_EQ(ChooseTransformVerticesPath(12, -1, 60, &dummy, 32, 8, 0), kTransformVerticesPathGeneral);
    EXPECT_EQ(ChooseTransformVerticesPath(-1, 12, 60, nullptr, 0, 0, 0), kTransformVerticesPathGeneral);
    EXPECT_EQ(ChooseTransformVerticesPath(-1, -1, 20, &dummy, 20, 8, 0x22), kTransformVerticesPathSprite);
    EXPECT_EQ(ChooseTransformVerticesPath(-1, -1, 20, &dummy, 20, 8, 0x2B), kTransformVerticesPathSprite);
    // 0x2A lacks the generated normal that the sprite routine needs for a tangent; the next line
    // has three extra words instead of two.
    EXPECT_EQ(ChooseTransformVerticesPath(-1, -1, 20, &dummy, 20, 8, 0x2A), kTransformVerticesPathGeneral);
    EXPECT_EQ(ChooseTransformVerticesPath(-1, -1, 20, &dummy, 20, 12, 0x22), kTransformVerticesPathGeneral);

    // A generated tangent under mirror X: unmirrored first column from the
    // general routine (which the dispatcher uses), the mirrored one from the
    // sprite routine itself.
    const float sprite[5] = {1, 2, 3, 0.5f, 0.5f};
    std::vector<uint8_t> out(64);
    // 0x6B combines mirror X, sign, tangent, colour and normal. Without the 8 zero bytes the
    // tangent starts at 12 + 12 + 4 + 8 = 36.
    TransformVerticesForBatching(out.data(), Matrix4x4f::identity, 1, sprite, -1, -1, 20, sprite + 3, 20, 8, 0x6B, 7);
    EXPECT_EQ(TvbRead(out, 0, 3), (std::vector<float>{-1, 2, 3}));
    EXPECT_EQ(TvbRead(out, 36, 4), (std::vector<float>{1, 0, 0, -1}));
    TransformSpriteVerticesForBatching(out.data(), Matrix4x4f::identity, 1, sprite, sprite + 3, 0x6B, 7);
    EXPECT_EQ(TvbRead(out, 36, 4), (std::vector<float>{-1, 0, 0, -1}));
    EXPECT_EQ(TvbRead(out, 12, 3), (std::vector<float>{-0.0f, -0.0f, -1}));
}

TEST(TransformVerticesForBatching, BadArgumentsAreLoggedAndWriteNothing)
{
    const float vertex[6] = {1, 2, 3, 4, 5, 6};
    std::vector<uint8_t> out(64, 0xAB);
    LogCapture log;
    // One error each: a null destination, a normal at 16 that would end at 28 in a stride of 24, 8
    // extra bytes without a source, and a stride too short for a position.
    TransformVerticesForBatching(nullptr, Matrix4x4f::identity, 1, vertex, -1, -1, 12, nullptr, 0, 0, 0, 0);
    TransformVerticesForBatching(out.data(), Matrix4x4f::identity, 1, vertex, 16, -1, 24, nullptr, 0, 0, 0, 0);
    TransformVerticesForBatching(out.data(), Matrix4x4f::identity, 1, vertex, -1, -1, 24, nullptr, 0, 8, 0, 0);
    TransformVerticesForBatching(out.data(), Matrix4x4f::identity, 1, vertex, -1, -1, 8, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(log.Count(), 4u);
    EXPECT_EQ(out, std::vector<uint8_t>(64, 0xAB));
}
