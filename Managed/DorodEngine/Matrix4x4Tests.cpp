/*
 * Checks the matrix type against hand-worked values and against glm, which uses the same
 * column-major layout, so whole matrices can be copied and compared as raw bytes. The fixture
 * brings up the scripting runtime before each test, since class lookup, boxing and managed
 * exceptions depend on it. Failures are observed through Raised, which yields the exception's type
 * and message as text to compare.
 */
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/Matrix4x4.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

using namespace DorodEngine;

namespace
{
using events_test::Utf8;
using events_test::Raised;

// The runtime is initialized before the core module's classes are registered with it. SetUp runs
// once per test, so both calls are repeated within one process.
class Matrix4x4Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vo::Initialize();
        RegisterCoreModuleClasses();
    }
};



// Copies 64 bytes starting at the first column's first float. No transposing is needed because
// both sides store columns one after another.
Matrix4x4_v FromGlm(const glm::mat4& g)
{
    Matrix4x4_v m;
    std::memcpy(&m, &g[0][0], sizeof(m));
    return m;
}

// Draws the elements in a fixed order, column by column, so one generator state leads to the same
// matrix on a given standard library.
glm::mat4 RandomGlm(std::mt19937& random)
{
    std::uniform_real_distribution<float> value(-10.0f, 10.0f);
    glm::mat4 g;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            g[c][r] = value(random);
    return g;
}

TEST_F(Matrix4x4Test, ElementsAreColumnMajorAndIndexedRowPlusColumnTimesFour)
{
    Matrix4x4_v m;
    // The numbers 1 to 16 follow memory order, so the value at index i is i + 1. Row 2, column 1
    // is index 6 and must read 7.
    m.Constructor(MakeVector4(1, 2, 3, 4), MakeVector4(5, 6, 7, 8), MakeVector4(9, 10, 11, 12),
                  MakeVector4(13, 14, 15, 16));
    EXPECT_EQ(2.0f, m.m10);
    EXPECT_EQ(5.0f, m.m01);
    EXPECT_EQ(15.0f, m.m23);
    EXPECT_EQ(7.0f, m.get_Item(2, 1));
    EXPECT_EQ(7.0f, m.get_Item(6));
    m.set_Item(3, 3, -1);
    EXPECT_EQ(-1.0f, m.m33);
    Vector4_v column = m.GetColumn(2);
    EXPECT_EQ(9.0f, column.x);
    EXPECT_EQ(12.0f, column.w);
    // The new row differs from the old one only in sign, and m20 just below it must keep its 3,
    // which shows that the writes stay within row 1.
    m.SetRow(1, MakeVector4(-2, -6, -10, -14));
    EXPECT_EQ(-2.0f, m.m10);
    EXPECT_EQ(-14.0f, m.m13);
    EXPECT_EQ(3.0f, m.m20);
    // The layout is what the engine's matrices use.
    vo::ClassInfo* k = Matrix4x4_v::vo_Class();
    // Field offsets count 16 bytes ahead of the first field. m10 is float 1, at 4 bytes past that,
    // and m33 is float 15, at 60.
    EXPECT_EQ(16 + 4, vo::ClassGetField(k, "m10")->offset);
    EXPECT_EQ(16 + 60, vo::ClassGetField(k, "m33")->offset);
}

TEST_F(Matrix4x4Test, IndexOutsideTheMatrixRaises)
{
    Matrix4x4_v m = Matrix4x4_v::identity();
    const char* const matrixIndex = "System.IndexOutOfRangeException: Invalid matrix index!";
    EXPECT_EQ(matrixIndex, Raised([&] { m.get_Item(16); }));
    EXPECT_EQ(matrixIndex, Raised([&] { m.get_Item(-1); }));
    EXPECT_EQ(matrixIndex, Raised([&] { m.set_Item(16, 0); }));
    // Column 4 gives 0 + 4 * 4 = 16, one past the end. SetRow on row 4 likewise reaches 4 + 12 =
    // 16.
    EXPECT_EQ(matrixIndex, Raised([&] { m.get_Item(0, 4); }));
    EXPECT_EQ(matrixIndex, Raised([&] { m.SetRow(4, MakeVector4(0, 0, 0, 0)); }));
    EXPECT_EQ("System.IndexOutOfRangeException: Invalid column index!", Raised([&] { m.GetColumn(4); }));
    EXPECT_EQ("", Raised([&] { m.GetColumn(3); }));
}

// glm accumulates the product column by column in the same order, so the
// results agree bit for bit; the point transform is the columns summed left
// to right, (c0 x + c1 y) + c2 z, then + c3.
TEST_F(Matrix4x4Test, ProductAndPointTransformMatchGlm)
{
    // The fixed seed makes a failing iteration, printed as i, repeatable.
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i)
    {
        glm::mat4 a = RandomGlm(random);
        glm::mat4 b = RandomGlm(random);
        Matrix4x4_v product = Matrix4x4_v::op_Multiply(FromGlm(a), FromGlm(b));
        glm::mat4 expected = a * b;
        // A byte comparison is stricter than comparing floats, as it also tells 0 from -0.
        // Reordering the sums in the product could break it through rounding alone.
        ASSERT_EQ(0, std::memcmp(&product, &expected[0][0], sizeof(product))) << i;

        Matrix4x4_v m = FromGlm(a);
        Vector3_v p;
        p.x = a[0][0];
        p.y = b[1][1];
        p.z = b[2][3];
        Vector3_v got = m.MultiplyPoint3x4(p);
        // Converting a column to vec3 drops its w, just as the point transform leaves out the
        // bottom row.
        glm::vec3 want = glm::vec3(a[0]) * p.x + glm::vec3(a[1]) * p.y + glm::vec3(a[2]) * p.z + glm::vec3(a[3]);
        ASSERT_EQ(want.x, got.x);
        ASSERT_EQ(want.y, got.y);
        ASSERT_EQ(want.z, got.z);
    }
}

TEST_F(Matrix4x4Test, StaticsScaleAndTranslationColumn)
{
    Matrix4x4_v identity = Matrix4x4_v::identity();
    glm::mat4 glmIdentity(1.0f);
    EXPECT_EQ(0, std::memcmp(&identity, &glmIdentity[0][0], sizeof(identity)));
    Matrix4x4_v zero = Matrix4x4_v::zero();
    const Matrix4x4_v allZero = {};
    EXPECT_EQ(0, std::memcmp(&zero, &allZero, sizeof(zero)));

    Vector3_v v;
    v.x = 2;
    v.y = 3;
    v.z = 4;
    Matrix4x4_v scale = Matrix4x4_v::Scale(v);
    Vector3_v one;
    one.x = one.y = one.z = 1;
    Vector3_v scaled = scale.MultiplyPoint3x4(one);
    EXPECT_EQ(2.0f, scaled.x);
    EXPECT_EQ(4.0f, scaled.z);
    EXPECT_EQ(1.0f, scale.m33);
    EXPECT_EQ(0.0f, scale.m01);

    // Translation sits in column 3, so the origin must move to exactly (5, 6, 7).
    Matrix4x4_v m = identity;
    m.m03 = 5;
    m.m13 = 6;
    m.m23 = 7;
    Vector3_v origin = {};
    Vector3_v moved = m.MultiplyPoint3x4(origin);
    EXPECT_EQ(5.0f, moved.x);
    EXPECT_EQ(6.0f, moved.y);
    EXPECT_EQ(7.0f, moved.z);
}

TEST_F(Matrix4x4Test, HashEqualityAndText)
{
    Matrix4x4_v identity = Matrix4x4_v::identity();
    // Column hashes of the identity, by hand: bits(1) = 0x3F800000 moved by
    // the Vector4 hash's shift for its row, then by the matrix's shift.
    const int32_t one = 0x3F800000;
    // Worked through, the four shifted terms are 0x3F800000, 0xF8000000, 0x03F80000 and
    // 0x0FE00000, and their XOR is 0xCB980000. Bits pushed out at the top by the second left shift
    // are lost, hence the unsigned casts.
    int32_t h0 = one;
    int32_t h1 = static_cast<int32_t>(static_cast<uint32_t>(one) << 2);
    int32_t h2 = one >> 2;
    int32_t h3 = one >> 1;
    int32_t expected = h0 ^ static_cast<int32_t>(static_cast<uint32_t>(h1) << 2) ^ (h2 >> 2) ^ (h3 >> 1);
    EXPECT_EQ(expected, identity.GetHashCode());

    Matrix4x4_v copy = identity;
    EXPECT_TRUE(identity.Equals(vo::Box(Matrix4x4_v::vo_Class(), &copy)));
    // A difference of 1e-7 in one element must already count as unequal, so equality may not gain
    // a tolerance.
    copy.m32 = 1e-7f;
    EXPECT_FALSE(identity.Equals(vo::Box(Matrix4x4_v::vo_Class(), &copy)));
    // The vector equals the identity's first column, yet it must be refused because its class
    // differs.
    Vector4_v column = MakeVector4(1, 0, 0, 0);
    EXPECT_FALSE(identity.Equals(vo::Box(Vector4_v::vo_Class(), &column)));
    EXPECT_FALSE(identity.Equals(nullptr));

    // m03 is element 12 in memory but must appear fourth on the first line, which pins the
    // row-by-row output.
    identity.m03 = -2.5f;
    EXPECT_EQ("1.00000\t0.00000\t0.00000\t-2.50000\n"
              "0.00000\t1.00000\t0.00000\t0.00000\n"
              "0.00000\t0.00000\t1.00000\t0.00000\n"
              "0.00000\t0.00000\t0.00000\t1.00000\n",
              Utf8(identity.ToString()));
}

// The inverse property goes through the Inverse call declared in the header, so the message must
// repeat that signature string exactly.
TEST_F(Matrix4x4Test, UnregisteredNativesRaiseMissingMethod)
{
    // This executable registers no natives: the engine-computed members
    // report the exact signature they looked for.
    Matrix4x4_v m = Matrix4x4_v::identity();
    EXPECT_EQ("System.MissingMethodException: DorodEngine.Matrix4x4::INTERNAL_CALL_Inverse(DorodEngine.Matrix4x4&,"
              "DorodEngine.Matrix4x4&)",
              Raised([&] { m.inverse(); }));
}
} // namespace
