/*
 * Checks the box arithmetic, growth, equality, hashing and text of Bounds. The fixture prepares
 * the runtime before each test, and the V and ExpectVector helpers build and compare vectors
 * component by component. Inputs are chosen so that results are exact in binary floating point,
 * which lets the tests compare without a tolerance.
 */
#include "Managed/DorodEngine/Bounds.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/CoreModule.h"

#include <gtest/gtest.h>

#include <string>

using namespace DorodEngine;

namespace
{
using events_test::Utf8;

class BoundsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The runtime must be up before classes are registered; the tests need both to box values
        // through vo_Class().
        vo::Initialize();
        RegisterCoreModuleClasses();
    }
};

Vector3_v V(float x, float y, float z)
{
    Vector3_v v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

void ExpectVector(Vector3_v expected, Vector3_v got, const char* what)
{
    EXPECT_EQ(expected.x, got.x) << what;
    EXPECT_EQ(expected.y, got.y) << what;
    EXPECT_EQ(expected.z, got.z) << what;
}


TEST_F(BoundsTest, CentreAndExtentsFromSizeMinAndMax)
{
    Bounds_v b;
    b.Constructor(V(1, 2, 3), V(4, 6, -2));
    ExpectVector(V(2, 3, -1), b.get_extents(), "extents are half the size, sign kept");
    ExpectVector(V(4, 6, -2), b.get_size(), "size");
    // Min is centre minus extents: (1 - 2, 2 - 3, 3 + 1), so the negative extent pushes z up to 4.
    ExpectVector(V(-1, -1, 4), b.get_min(), "min lies above max on the negative axis");
    ExpectVector(V(3, 5, 2), b.get_max(), "max");

    b.SetMinMax(V(0, 0, 0), V(2, 4, 6));
    ExpectVector(V(1, 2, 3), b.get_center(), "centre after SetMinMax");
    ExpectVector(V(1, 2, 3), b.get_extents(), "extents after SetMinMax");

    b.set_size(V(10, 10, 10));
    ExpectVector(V(5, 5, 5), b.get_extents(), "set_size");
}

TEST_F(BoundsTest, EncapsulateGrowsOnlyForPointsOutside)
{
    Bounds_v b;
    b.Constructor(V(0, 0, 0), V(2, 2, 2));
    Bounds_v before = b;
    // The z of 1 lies exactly on the max face, so this also covers a boundary point.
    b.Encapsulate(V(0.5f, -0.5f, 1));
    EXPECT_TRUE(b.Equals(vo::Box(Bounds_v::vo_Class(), &before)));

    // X raises max to 3 and z lowers min to -2, while y is already inside and leaves its range at
    // -1 to 1.
    b.Encapsulate(V(3, 0, -2));
    ExpectVector(V(-1, -1, -2), b.get_min(), "min after growing");
    ExpectVector(V(3, 1, 1), b.get_max(), "max after growing");
}

TEST_F(BoundsTest, ExactEqualsApproximateOperatorHashAndText)
{
    Bounds_v a;
    a.Constructor(V(1, 2, 3), V(1, 1, 1));
    Bounds_v b = a;
    // Large enough to change the stored float near 1, yet small enough for the approximate
    // operator to accept.
    b.m_Center.x += 1e-6f;
    EXPECT_TRUE(Bounds_v::op_Equality(a, b));
    EXPECT_FALSE(Bounds_v::op_Inequality(a, b));
    EXPECT_FALSE(a.Equals(vo::Box(Bounds_v::vo_Class(), &b)));
    Vector3_v centre = a.m_Center;
    // A boxed value of another class is rejected, even though it equals the centre.
    EXPECT_FALSE(a.Equals(vo::Box(Vector3_v::vo_Class(), &centre)));
    b.m_Extents.z = 2;
    EXPECT_TRUE(Bounds_v::op_Inequality(a, b));

    // Centre (1, 0, 0), no extents: the hash is bits(1.0f).
    Bounds_v unit;
    unit.Constructor(V(1, 0, 0), V(0, 0, 0));
    EXPECT_EQ(0x3F800000, unit.GetHashCode());
    // Extents (1, 0, 0) come in shifted left by 2.
    unit.m_Extents.x = 1;
    // 0x3F800000 shifted left by 2 is 0xFE000000, and the XOR gives 0xC1800000.
    EXPECT_EQ(0x3F800000 ^ static_cast<int32_t>(0x3F800000u << 2), unit.GetHashCode());

    EXPECT_EQ("Center: (1.0, 2.0, 3.0), Extents: (0.5, 0.5, 0.5)", Utf8(a.ToString()));
}
} // namespace
