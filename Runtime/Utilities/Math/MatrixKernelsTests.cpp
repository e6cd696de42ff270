/*
 * Tests the vector kernels for two things: correct values, taken from memmove and GLM, and correct
 * handling of memory. Aliased calls must reproduce the bytes of the plain call, and guard data
 * around or after the output shows writes that go too far.
 */
#include "Runtime/Utilities/Math/MatrixKernels.h"

#include "Runtime/Utilities/Math/Internal/GlmOracle.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using oracle::MaxDifference;
using oracle::ToGlm;

namespace
{
Matrix4x4f KernelRandomMatrix(std::mt19937& rng)
{
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    Matrix4x4f m;
    for (float& e : m.m_Data)
        e = u(rng);
    return m;
}
}

TEST(MatrixKernels, CopyMatrix4x4BehavesLikeMemmoveForEveryOverlap)
{
    // The shift counts floats. At 16 either way the two matrices just touch; at 1 they share 15
    // floats, and at 0 they coincide.
    for (int shift = -16; shift <= 16; ++shift)
    {
        // The source occupies the middle 16 floats, leaving room for a full matrix on either side.
        // Comparing the whole buffer also catches writes outside the destination.
        float buffer[48], expected[48];
        for (int i = 0; i < 48; ++i)
            buffer[i] = expected[i] = static_cast<float>(i);
        std::memmove(expected + 16 + shift, expected + 16, 64);
        CopyMatrix4x4(buffer + 16, buffer + 16 + shift);
        EXPECT_EQ(0, std::memcmp(buffer, expected, sizeof(buffer))) << "shift " << shift;
    }
}

TEST(MatrixKernels, MultiplyMatrices4x4MatchesGlmWhenTheResultAliasesAnOperand)
{
    std::mt19937 rng(107);
    for (int i = 0; i < 100; ++i)
    {
        Matrix4x4f a = KernelRandomMatrix(rng), b = KernelRandomMatrix(rng);
        glm::mat4 expected = ToGlm(a) * ToGlm(b);
        Matrix4x4f r;
        MultiplyMatrices4x4(&a, &b, &r);
        EXPECT_LT(MaxDifference(r, expected), 2e-5f);
        // Copies keep a and b intact, so each aliased call starts from the same operands as the
        // plain one.
        Matrix4x4f left = a, right = b;
        MultiplyMatrices4x4(&left, &b, &left);
        MultiplyMatrices4x4(&a, &right, &right);
        EXPECT_EQ(0, std::memcmp(left.m_Data, r.m_Data, 64));
        EXPECT_EQ(0, std::memcmp(right.m_Data, r.m_Data, 64));
    }
}

TEST(MatrixKernels, MultiplyMatrixArrayWithBaseMultipliesEachPair)
{
    std::mt19937 rng(109);
    const size_t kCount = 9;
    Matrix4x4f base = KernelRandomMatrix(rng);
    // The extra result element holds a guard pattern that must survive a call for kCount items.
    std::vector<Matrix4x4f> a(kCount), b(kCount), result(kCount + 1);
    for (size_t i = 0; i < kCount; ++i)
    {
        a[i] = KernelRandomMatrix(rng);
        b[i] = KernelRandomMatrix(rng);
    }
    Matrix4x4f sentinel;
    std::memset(sentinel.m_Data, 0x5a, 64);
    result[kCount] = sentinel;
    MultiplyMatrixArrayWithBase4x4(&base, a.data(), b.data(), result.data(), kCount);
    for (size_t i = 0; i < kCount; ++i)
        EXPECT_LT(oracle::MaxRelativeDifference(result[i], ToGlm(base) * ToGlm(a[i]) * ToGlm(b[i])), 5e-4f) << i;
    EXPECT_EQ(0, std::memcmp(result[kCount].m_Data, sentinel.m_Data, 64));

    // With a count of 0 even the first element must stay as it is.
    result[0] = sentinel;
    MultiplyMatrixArrayWithBase4x4(&base, a.data(), b.data(), result.data(), 0);
    EXPECT_EQ(0, std::memcmp(result[0].m_Data, sentinel.m_Data, 64));
}
