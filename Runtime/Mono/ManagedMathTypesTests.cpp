// The managed matrix and bounds members that the engine computes, through
// their wrappers and the registered natives, against glm.
#include "Managed/DorodEngine/Bounds.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Matrix4x4.h"
#include "Runtime/Mono/MathBindings.h"
#include "Runtime/Mono/ScriptingApi.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace DorodEngine;

namespace
{
// SetUp runs before each test and keeps one order: runtime first, then the core module's classes,
// then the natives behind the wrappers.
class ManagedMathTypesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeScriptingRuntime();
        RegisterCoreModuleClasses();
        RegisterInternalCalls_MathBindings();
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

// ASSERT_NEAR returns from this helper at the first bad element, but the calling test goes on with
// its next case, so the message carries the case number.
void ExpectNear(const glm::mat4& expected, const Matrix4x4_v& got, float tolerance, int i)
{
    // Walks the managed matrix as sixteen packed floats from m00 on, column by column: row 1 of
    // column 3 is e[13], which glm calls [3][1].
    const float* e = &got.m00;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            ASSERT_NEAR(expected[c][r], e[r + c * 4], tolerance) << "case " << i << " row " << r << " column " << c;
}

TEST_F(ManagedMathTypesTest, TrsAndInverseAgreeWithGlm)
{
    // The seed is fixed, so a failing case number means the same input on the next run.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-5.0f, 5.0f);
    // Scales of at least 0.5 keep the determinant at 0.125 or more, so each matrix has an inverse.
    std::uniform_real_distribution<float> scaleValue(0.5f, 3.0f);
    for (int i = 0; i < 100; ++i)
    {
        Vector3_v pos = V(value(random), value(random), value(random));
        glm::quat gq = glm::normalize(glm::quat(value(random), value(random), value(random), value(random)));
        Quaternion_v q;
        q.x = gq.x;
        q.y = gq.y;
        q.z = gq.z;
        q.w = gq.w;
        Vector3_v s = V(scaleValue(random), scaleValue(random), scaleValue(random));
        glm::mat4 expected = glm::translate(glm::mat4(1.0f), glm::vec3(pos.x, pos.y, pos.z)) * glm::mat4_cast(gq) *
                             glm::scale(glm::mat4(1.0f), glm::vec3(s.x, s.y, s.z));
        Matrix4x4_v trs = Matrix4x4_v::TRS(pos, q, s);
        ExpectNear(expected, trs, 1e-4f, i);

        Matrix4x4_v set = Matrix4x4_v::zero();
        set.SetTRS(pos, q, s);
        // Compares bytes, with no tolerance: SetTRS must give exactly what TRS gives.
        EXPECT_EQ(0, std::memcmp(&set, &trs, sizeof(set)));

        ExpectNear(glm::inverse(expected), trs.inverse(), 1e-3f, i);
        // The product with the inverse is the identity, through the managed
        // product.
        Matrix4x4_v product = Matrix4x4_v::op_Multiply(trs, Matrix4x4_v::Inverse(trs));
        ExpectNear(glm::mat4(1.0f), product, 1e-4f, i);
    }
}

TEST_F(ManagedMathTypesTest, ContainsIncludesTheFaces)
{
    Bounds_v b;
    // The second argument is the full size, so the extents are (1, 2, 3) and the box runs from (0,
    // -1, -2) to (2, 3, 4).
    b.Constructor(V(1, 1, 1), V(2, 4, 6));
    EXPECT_TRUE(b.Contains(V(1, 1, 1)));
    EXPECT_TRUE(b.Contains(V(2, 3, 4)));
    EXPECT_TRUE(b.Contains(V(0, -1, -2)));
    EXPECT_FALSE(b.Contains(V(2.001f, 1, 1)));
    EXPECT_FALSE(b.Contains(V(1, 1, -2.001f)));
    // Contains works on a copy: the box is unchanged.
    EXPECT_EQ(3.0f, b.m_Extents.z);
}
} // namespace
