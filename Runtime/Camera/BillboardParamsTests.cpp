// Billboard vectors and keyword from view matrices worked by hand, and the
// scope that puts the previous values back.
#include "Runtime/Camera/BillboardParams.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/TransformState.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Builds only what the calculation reads, the first and third rows. The result need not be a
// rotation, which lets a case use a first row of length 0.5.
Matrix4x4f ViewWithRows(const Vector3f& row0, const Vector3f& row2)
{
    Matrix4x4f view;
    view.SetIdentity();
    view.Get(0, 0) = row0.x;
    view.Get(0, 1) = row0.y;
    view.Get(0, 2) = row0.z;
    // Clears the identity's middle row, so a calculation that used it would not get a plausible up
    // axis.
    view.Get(1, 1) = 0.0f;
    view.Get(2, 0) = row2.x;
    view.Get(2, 1) = row2.y;
    view.Get(2, 2) = row2.z;
    return view;
}

// what is the case's name, printed so that a failure inside the loop can be told apart.
void ExpectVector(const Vector3f& actual, const Vector3f& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
}

TEST(BillboardParams, VectorsAndAngleFromTheViewMatrix)
{
    struct Case
    {
        const char* what;
        Vector3f row0, row2, tangent, normal;
        float angle;
    };
    // The identity case step by step: the third row (0, 0, 1) gives the tangent (-1, 0, 0), the
    // normal (0, 0, 1) and the angle atan2(1, 0) = 1.5707964.
    const Case cases[] = {
        {"identity", {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, 1}, 1.5707964f},
        {"third axis along x", {0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0.0f},
        // atan2(-0.8, 0.6) = -0.9272952, turned into [0, 2 pi).
        {"third axis (0.6, 0, -0.8)", {0.8f, 0, 0.6f}, {0.6f, 0, -0.8f}, {0.8f, 0, 0.6f}, {0.6f, 0, -0.8f},
         5.3558901f},
        // The horizontal part (0.3, 0.4) of length 0.5 is normalised.
        {"tilted third axis", {1, 0, 0}, {0.3f, 0.9f, 0.4f}, {-0.8f, 0, 0.6f}, {0.6f, 0, 0.8f}, 0.9272952f},
        // Looking straight down: the first row as it stands, not normalised.
        {"looking down", {0.5f, 0, 0}, {0, -1, 0}, {0.5f, 0, 0}, {0, 0, -1}, 4.712389f},
    };
    for (const Case& c : cases)
    {
        const BillboardProperties properties = CalculateBillboardProperties(ViewWithRows(c.row0, c.row2));
        ExpectVector(properties.tangent, c.tangent, c.what);
        ExpectVector(properties.normal, c.normal, c.what);
        // A wider tolerance than for the unit vectors, since angles reach almost 2 pi, where
        // floats are spaced further apart.
        EXPECT_NEAR(properties.angle, c.angle, 1e-5f) << c.what;
    }
}

TEST(BillboardParams, SetWritesTheTableAndTheKeyword)
{
    auto table = std::make_unique<BuiltinShaderValues>();
    ShaderKeywordSet keywords;
    const int keyword = GetBillboardFaceCameraPositionKeyword();
    // Fatal, because the keyword checks below mean nothing with an index outside the set.
    ASSERT_TRUE(ShaderKeywordSet::IsValidIndex(keyword));
    // Shaders refer to these values by name, so the test ties each table slot to its exact
    // spelling.
    EXPECT_STREQ(BuiltinShaderParamNames::GetVectorName(kShaderVecBillboardNormal), "dorod_BillboardNormal");
    EXPECT_STREQ(BuiltinShaderParamNames::GetVectorName(kShaderVecBillboardTangent), "dorod_BillboardTangent");
    EXPECT_STREQ(BuiltinShaderParamNames::GetVectorName(kShaderVecBillboardCameraParams),
                 "dorod_BillboardCameraParams");

    Matrix4x4f identity;
    identity.SetIdentity();
    SetBillboardCameraParams(keywords, *table, true, identity, Vector3f(1, 2, 3));
    EXPECT_TRUE(keywords.IsEnabled(keyword));
    EXPECT_TRUE(table->dirty);
    const Vector4f& tangent = table->vectors[kShaderVecBillboardTangent];
    const Vector4f& normal = table->vectors[kShaderVecBillboardNormal];
    const Vector4f& params = table->vectors[kShaderVecBillboardCameraParams];
    // Exact comparison works here: the identity's tangent has length 1, so normalising adds no
    // rounding.
    EXPECT_EQ(tangent.x, -1.0f);
    EXPECT_EQ(tangent.w, 0.0f);
    EXPECT_EQ(normal.z, 1.0f);
    EXPECT_EQ(normal.w, 0.0f);
    EXPECT_EQ(params.x, 1.0f);
    EXPECT_EQ(params.y, 2.0f);
    EXPECT_EQ(params.z, 3.0f);
    // The fourth component carries the angle beside the position.
    EXPECT_NEAR(params.w, 1.5707964f, 1e-6f);

    // The bit is on from the first call, so this shows that false clears it and does not merely
    // leave it alone.
    SetBillboardCameraParams(keywords, *table, false, identity, Vector3f(1, 2, 3));
    EXPECT_FALSE(keywords.IsEnabled(keyword));
}

TEST(BillboardParams, TheScopeRestoresOnlyAfterSet)
{
    auto table = std::make_unique<BuiltinShaderValues>();
    ShaderKeywordSet keywords;
    const int keyword = GetBillboardFaceCameraPositionKeyword();
    // Four different numbers, so components restored in the wrong order would show.
    const Vector4f before(7, 8, 9, 10);
    table->vectors[kShaderVecBillboardCameraParams] = before;
    keywords.Enable(keyword);

    {
        // The inner block ends the scope's life at its closing brace, so the checks after it see
        // what the destructor did.
        BillboardCameraParams scope(keywords, *table);
        // Never Set: what changes inside stays.
        table->vectors[kShaderVecBillboardCameraParams] = Vector4f(1, 1, 1, 1);
        keywords.Disable(keyword);
    }
    EXPECT_EQ(table->vectors[kShaderVecBillboardCameraParams].x, 1.0f);
    EXPECT_FALSE(keywords.IsEnabled(keyword));

    // Brings back the starting state that the first block left changed, before the second scope
    // takes its copy.
    table->vectors[kShaderVecBillboardCameraParams] = before;
    keywords.Enable(keyword);
    Matrix4x4f identity;
    identity.SetIdentity();
    {
        BillboardCameraParams scope(keywords, *table);
        // The flag leaves the bit as it was; it is still restored.
        scope.Set(true, identity, Vector3f(4, 5, 6));
        EXPECT_EQ(table->vectors[kShaderVecBillboardCameraParams].x, 4.0f);
        // Set left the bit on, so it is turned off by hand; only a destructor that writes the
        // saved bit can turn it on again.
        keywords.Disable(keyword);
        // Set has already marked the table, so the mark is removed to prove that restoring sets it
        // by itself.
        table->dirty = false;
    }
    EXPECT_TRUE(keywords.IsEnabled(keyword));
    EXPECT_TRUE(table->dirty);
    const Vector4f& restored = table->vectors[kShaderVecBillboardCameraParams];
    EXPECT_EQ(restored.x, before.x);
    EXPECT_EQ(restored.y, before.y);
    EXPECT_EQ(restored.z, before.z);
    EXPECT_EQ(restored.w, before.w);
}
} // namespace
