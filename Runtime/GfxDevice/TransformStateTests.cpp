/*
 * Tests the projection adaptation and the transform record against hand-computed numbers, glm's
 * matrices and the code's own alternative call orders. The depth conventions live in global caps
 * that are read when a projection or the invert flag is set, so a test can switch them between two
 * calls on the same object. Comparisons with a tolerance of zero mark results that must be
 * reproduced exactly, such as a flip that is undone or a matrix that must not have been touched.
 * The last test repeats the flip check through a whole device instead of the bare transform
 * object.
 */
#include "Runtime/GfxDevice/TransformState.h"

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Both libraries store columns one after the other, so the sixteen floats pass across unchanged,
// with no transpose; ToGlm relies on the same layout.
Matrix4x4f FromGlm(const glm::mat4& m)
{
    return Matrix4x4f(glm::value_ptr(m));
}

glm::mat4 ToGlm(const Matrix4x4f& m)
{
    return glm::make_mat4(m.GetPtr());
}

// An epsilon of 0 asks for equal values, yet still accepts -0 against 0. That matters after a
// flip, which turns the zeros of row 1 into negative zeros.
void ExpectNear(const Matrix4x4f& expected, const Matrix4x4f& actual, float epsilon = 1e-5f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(expected.Get(r, c), actual.Get(r, c), epsilon) << "row " << r << " column " << c;
}

// Clip-space depth z/w of a view-space point.
float ClipDepth(const Matrix4x4f& m, float viewZ)
{
    // The point sits on the view axis. These projections look down negative z, so a point 3 units
    // in front is passed as viewZ = -3.
    Vector4f clip = m.MultiplyVector4(Vector4f(0.0f, 0.0f, viewZ, 1.0f));
    return clip.z / clip.w;
}

// The caps' depth flags are global: each test sets what it needs and the
// fixture puts the earlier values back.
class TransformStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OpenGLDepth = GetGraphicsCaps().usesOpenGLDepth;
        m_ReversedDepth = GetGraphicsCaps().usesReversedDepth;
        // The baseline for the tests is 0..w depth, not reversed. A test that needs another
        // convention calls SetDepthConventions itself, and TearDown undoes it.
        SetDepthConventions(false, false);
    }
    void TearDown() override { SetDepthConventions(m_OpenGLDepth, m_ReversedDepth); }
    static void SetDepthConventions(bool openGLDepth, bool reversed)
    {
        GetGraphicsCaps().usesOpenGLDepth = openGLDepth;
        GetGraphicsCaps().usesReversedDepth = reversed;
    }

    // Constructed before SetUp runs, which does no harm because the constructor does not read the
    // caps.
    GfxDeviceTransforms transforms;

private:
    bool m_OpenGLDepth = false;
    bool m_ReversedDepth = false;
};

TEST_F(TransformStateTest, InitialBuiltinValuesAndFlags)
{
    const BuiltinShaderValues& builtins = transforms.GetBuiltins();
    for (int i = 0; i < kBuiltinShaderVectorCount; ++i)
    {
        // Ids 8 to 15 are written as numbers rather than through kShaderVecLightPosition0, so a
        // shift of the ids in the table would make this test fail.
        const float x = (i >= 8 && i <= 15) ? 1.0f : 0.0f;
        EXPECT_EQ(Vector4f(x, 0.0f, 0.0f, 0.0f), builtins.vectors[i]) << i;
    }
    for (const BuiltinTextureValue& texture : builtins.textures)
    {
        const int32_t expected[5] = {0, 0, 1, 0, -1};
        for (int w = 0; w < 5; ++w)
            EXPECT_EQ(expected[w], texture.words[w]);
    }
    // Matrices start as zero, not identity: until a view and a projection are set, the
    // view-projection is zero as well.
    for (const Matrix4x4f& m : builtins.matrices)
        for (float f : m.m_Data)
            EXPECT_EQ(0.0f, f);
    EXPECT_TRUE(builtins.dirty);
    const GfxDeviceFrameState& frame = transforms.GetFrameState();
    EXPECT_FALSE(frame.insideFrame);
    EXPECT_EQ(-1, frame.activeCubeFace);
    EXPECT_EQ(0, frame.activeMipLevel);
    EXPECT_EQ(0, frame.singlePassStereoMode);
    EXPECT_EQ(3, frame.stereoEyeMask);
    EXPECT_EQ(-1, frame.cullModeOverride);
    EXPECT_FALSE(frame.invertProjectionMatrix);
    EXPECT_TRUE(frame.stateDirty);
    // The dirty flags start set but the change bits start clear; the two are separate signals, and
    // the bits report calls to the setters.
    EXPECT_EQ(0u, transforms.GetTransformChangeBits());
}

TEST_F(TransformStateTest, DeviceProjectionWorkedOutByHand)
{
    // 90 degrees, aspect 1, near 1, far 3: the OpenGL matrix has row 2 =
    // (0, 0, -2, -3) and row 3 = (0, 0, -1, 0). Mapped to 0..w depth, row 2
    // becomes 0.5 * row 2 + 0.5 * row 3 = (0, 0, -1.5, -1.5); reversed it is
    // -0.5 * row 2 + 0.5 * row 3 = (0, 0, 0.5, 1.5).
    Matrix4x4f gl;
    // Row 2 follows from near 1 and far 3: -(3 + 1) / (3 - 1) = -2 and -2 * 3 * 1 / (3 - 1) = -3.
    // The asserts stop the test if this input is off, since the expected rows below are worked out
    // from it.
    gl.SetPerspective(90.0f, 1.0f, 1.0f, 3.0f);
    ASSERT_NEAR(-2.0f, gl.Get(2, 2), 1e-6f);
    ASSERT_NEAR(-3.0f, gl.Get(2, 3), 1e-6f);

    struct Case
    {
        bool openGLDepth;
        bool invertY;
        bool reversed;
        // Factor expected on row 1: -1 where the flip applies, 1 where it does not. Rows 0 and 3
        // have no field because they must come through unchanged in all cases.
        float row1Sign;
        float row2[4];
    };
    const Case cases[] = {
        {false, false, false, 1.0f, {0.0f, 0.0f, -1.5f, -1.5f}},
        {false, true, false, -1.0f, {0.0f, 0.0f, -1.5f, -1.5f}},
        {false, false, true, 1.0f, {0.0f, 0.0f, 0.5f, 1.5f}},
        // The OpenGL depth range keeps the matrix, even with invert-Y set...
        {true, true, false, 1.0f, {0.0f, 0.0f, -2.0f, -3.0f}},
        // ...and negates row 2 when depth is reversed.
        {true, false, true, 1.0f, {0.0f, 0.0f, 2.0f, 3.0f}},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f m = gl;
        CalculateDeviceProjectionMatrix(m, c.openGLDepth, c.invertY, c.reversed);
        for (int col = 0; col < 4; ++col)
        {
            EXPECT_FLOAT_EQ(gl.Get(0, col), m.Get(0, col));
            EXPECT_FLOAT_EQ(c.row1Sign * gl.Get(1, col), m.Get(1, col));
            EXPECT_NEAR(c.row2[col], m.Get(2, col), 1e-6f) << col;
            EXPECT_FLOAT_EQ(gl.Get(3, col), m.Get(3, col));
        }
    }
    // Without reversal the near plane lands on depth 0 and the far plane on 1;
    // reversed the other way round.
    Matrix4x4f forward = gl;
    CalculateDeviceProjectionMatrix(forward, false, false, false);
    // At z = -1: (-1.5 * -1 - 1.5) / 1 = 0. At z = -3: (4.5 - 1.5) / 3 = 1.
    EXPECT_NEAR(0.0f, ClipDepth(forward, -1.0f), 1e-6f);
    EXPECT_NEAR(1.0f, ClipDepth(forward, -3.0f), 1e-6f);
    Matrix4x4f reversed = gl;
    CalculateDeviceProjectionMatrix(reversed, false, false, true);
    // At z = -1: (0.5 * -1 + 1.5) / 1 = 1. At z = -3: (-1.5 + 1.5) / 3 = 0.
    EXPECT_NEAR(1.0f, ClipDepth(reversed, -1.0f), 1e-6f);
    EXPECT_NEAR(0.0f, ClipDepth(reversed, -3.0f), 1e-6f);
}

TEST_F(TransformStateTest, DeviceProjectionAgreesWithGlmZeroToOneProjections)
{
    // glm's "_NO" matrices use clip depth -w..w like the caller's, its "_ZO"
    // matrices 0..w like the adapted ones.
    struct Case
    {
        glm::mat4 minusOneToOne;
        glm::mat4 zeroToOne;
    };
    // Perspective and orthographic matrices exercise different columns of the depth mapping. Row 3
    // is (0, 0, -1, 0) for the former, so the row 3 term lands in column 2; for the latter it is
    // (0, 0, 0, 1) and lands in column 3. In the 640 by 480 case row 2 goes from (0, 0, -1, 0) to
    // (0, 0, -0.5, 0.5).
    const Case cases[] = {
        {glm::perspectiveRH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f),
         glm::perspectiveRH_ZO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f)},
        {glm::perspectiveRH_NO(glm::radians(30.0f), 0.75f, 2.0f, 50.0f),
         glm::perspectiveRH_ZO(glm::radians(30.0f), 0.75f, 2.0f, 50.0f)},
        {glm::orthoRH_NO(-4.0f, 4.0f, -3.0f, 3.0f, 0.1f, 100.0f),
         glm::orthoRH_ZO(-4.0f, 4.0f, -3.0f, 3.0f, 0.1f, 100.0f)},
        {glm::orthoRH_NO(0.0f, 640.0f, 480.0f, 0.0f, -1.0f, 1.0f),
         glm::orthoRH_ZO(0.0f, 640.0f, 480.0f, 0.0f, -1.0f, 1.0f)},
        {glm::frustumRH_NO(-1.0f, 2.0f, -0.5f, 1.5f, 1.0f, 20.0f),
         glm::frustumRH_ZO(-1.0f, 2.0f, -0.5f, 1.5f, 1.0f, 20.0f)},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f m = FromGlm(c.minusOneToOne);
        CalculateDeviceProjectionMatrix(m, false, false, false);
        ExpectNear(FromGlm(c.zeroToOne), m, 1e-5f);
    }
    // The engine's own OpenGL-style builders agree with glm's "_NO" ones.
    Matrix4x4f perspective;
    // The arguments here and in SetOrtho below repeat those of cases[0] and cases[2], which are
    // picked by index; reordering the table breaks these two comparisons.
    perspective.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
    ExpectNear(FromGlm(cases[0].minusOneToOne), perspective, 1e-4f);
    Matrix4x4f ortho;
    ortho.SetOrtho(-4.0f, 4.0f, -3.0f, 3.0f, 0.1f, 100.0f);
    ExpectNear(FromGlm(cases[2].minusOneToOne), ortho, 1e-6f);
}

TEST_F(TransformStateTest, SetViewMatrixDerivesInverseAndViewProjectionAndResetsWorld)
{
    Matrix4x4f projection = FromGlm(glm::perspectiveRH_NO(glm::radians(60.0f), 1.5f, 0.5f, 100.0f));
    // The projection goes in first, so that SetViewMatrix finds it and the view-projection is
    // complete without a separate update.
    transforms.SetProjectionMatrix(projection);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(5.0f, 6.0f, 7.0f));
    transforms.SetWorldMatrix(world);
    // Drops the projection bit raised above; otherwise the check for exactly the view bit further
    // down would fail.
    transforms.ClearTransformChangeBits();

    glm::mat4 glmView = glm::lookAtRH(glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    Matrix4x4f view = FromGlm(glmView);
    transforms.SetViewMatrix(view);

    const BuiltinShaderValues& builtins = transforms.GetBuiltins();
    ExpectNear(view, builtins.matrices[kShaderMatView], 0.0f);
    ExpectNear(FromGlm(glm::inverse(glmView)), builtins.matrices[kShaderMatInvView], 1e-5f);
    // Multiplying with glm gives an independent check of the factor order: projection on the left,
    // view on the right.
    ExpectNear(FromGlm(ToGlm(transforms.GetDeviceProjectionMatrix()) * glmView),
               builtins.matrices[kShaderMatViewProj], 1e-5f);
    ExpectNear(Matrix4x4f::identity, transforms.GetWorldMatrix(), 0.0f);
    // The world set earlier must be gone: view * identity is the view itself, so no tolerance is
    // needed. This read also fills the cache, which makes the next SetWorldMatrix prove that the
    // cache is marked stale again.
    ExpectNear(view, transforms.GetWorldViewMatrix(), 0.0f);
    EXPECT_EQ(kTransformChangeView, transforms.GetTransformChangeBits());

    // A later world matrix shows up in the world-view product.
    transforms.SetWorldMatrix(world);
    ExpectNear(FromGlm(glmView * ToGlm(world)), transforms.GetWorldViewMatrix(), 1e-5f);
}

TEST_F(TransformStateTest, SingularViewGivesAZeroInverse)
{
    Matrix4x4f singular;
    // A scale of 0 on y makes the determinant 0, so no inverse exists.
    singular.SetScale(Vector3f(1.0f, 0.0f, 1.0f));
    transforms.SetViewMatrix(singular);
    for (float f : transforms.GetBuiltins().matrices[kShaderMatInvView].m_Data)
        EXPECT_EQ(0.0f, f);
}

TEST_F(TransformStateTest, SetProjectionAloneLeavesViewProjectionAndKeepsTheGivenMatrix)
{
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.0f, 0.0f, -5.0f));
    transforms.SetProjectionMatrix(FromGlm(glm::orthoRH_NO(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f)));
    transforms.SetViewMatrix(view);
    // Has to be a copy: a reference would follow the table entry, and the comparison after the
    // second projection would compare the matrix with itself.
    const Matrix4x4f viewProjection = transforms.GetBuiltins().matrices[kShaderMatViewProj];
    transforms.ClearTransformChangeBits();

    const glm::mat4 glmProjection = glm::perspectiveRH_NO(glm::radians(45.0f), 1.0f, 1.0f, 10.0f);
    transforms.SetProjectionMatrix(FromGlm(glmProjection));
    // Still the product with the old orthographic projection, although the device projection has
    // already changed.
    ExpectNear(viewProjection, transforms.GetBuiltins().matrices[kShaderMatViewProj], 0.0f);
    ExpectNear(FromGlm(glmProjection), transforms.GetProjectionMatrix(), 0.0f);
    ExpectNear(FromGlm(glm::perspectiveRH_ZO(glm::radians(45.0f), 1.0f, 1.0f, 10.0f)),
               transforms.GetDeviceProjectionMatrix(), 1e-6f);
    EXPECT_EQ(kTransformChangeProjection, transforms.GetTransformChangeBits());

    transforms.UpdateViewProjectionMatrix();
    // Zero tolerance works because the same multiplication runs on the same inputs.
    ExpectNear(transforms.GetDeviceProjectionMatrix() * view, transforms.GetBuiltins().matrices[kShaderMatViewProj],
               0.0f);
}

TEST_F(TransformStateTest, SetProjectionFollowsTheCapsDepthConventions)
{
    const Matrix4x4f projection = FromGlm(glm::perspectiveRH_NO(glm::radians(50.0f), 1.25f, 0.5f, 40.0f));
    // Switching the caps after the object was built must still take effect, since
    // SetProjectionMatrix looks them up on each call. With OpenGL depth, not reversed, the device
    // projection equals the given one.
    SetDepthConventions(true, false);
    transforms.SetProjectionMatrix(projection);
    ExpectNear(projection, transforms.GetDeviceProjectionMatrix(), 0.0f);

    SetDepthConventions(false, true);
    transforms.SetProjectionMatrix(projection);
    // Expected value from the free function, which other tests check by hand and against glm; here
    // the question is just whether the caps reach it.
    Matrix4x4f expected = projection;
    CalculateDeviceProjectionMatrix(expected, false, false, true);
    ExpectNear(expected, transforms.GetDeviceProjectionMatrix(), 0.0f);
}

TEST_F(TransformStateTest, InvertProjectionFlipsTheWholeRowOnceAndBack)
{
    // An off-centre frustum has non-zero elements in every column of row 1,
    // so flipping only some of them would show.
    const Matrix4x4f projection = FromGlm(glm::frustumRH_NO(-1.0f, 2.0f, -0.5f, 1.5f, 1.0f, 20.0f));
    // M[1,2] is (top + bottom) / (top - bottom) = (1.5 - 0.5) / 2 = 0.5. A symmetric frustum would
    // have 0 there and could not show whether that element was flipped.
    ASSERT_NE(0.0f, projection.Get(1, 2));
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, -2.0f, -3.0f));
    transforms.SetProjectionMatrix(projection);
    transforms.SetViewMatrix(view);
    // Taken by value, because the device projection is about to be modified in place.
    const Matrix4x4f upright = transforms.GetDeviceProjectionMatrix();
    transforms.ClearTransformChangeBits();
    // A new object starts with stateDirty true, so without this reset the check below would pass
    // even if the flag change did not set it.
    transforms.GetFrameState().stateDirty = false;

    transforms.SetInvertProjectionMatrix(true);
    // The repeated call must do nothing. Were it to toggle again, the row would be back upright
    // and the comparisons below would fail.
    transforms.SetInvertProjectionMatrix(true);
    const Matrix4x4f flipped = transforms.GetDeviceProjectionMatrix();
    for (int c = 0; c < 4; ++c)
    {
        // For zero elements this compares -0 with 0 or the reverse, which EXPECT_EQ on floats
        // treats as equal.
        EXPECT_EQ(-upright.Get(1, c), flipped.Get(1, c)) << c;
        EXPECT_EQ(upright.Get(0, c), flipped.Get(0, c));
        EXPECT_EQ(upright.Get(2, c), flipped.Get(2, c));
    }
    EXPECT_EQ(-1.0f, transforms.GetBuiltins().vectors[kShaderVecProjectionParams].x);
    EXPECT_EQ(kTransformChangeProjection, transforms.GetTransformChangeBits());
    EXPECT_TRUE(transforms.GetFrameState().stateDirty);
    ExpectNear(flipped * view, transforms.GetBuiltins().matrices[kShaderMatViewProj], 0.0f);

    // The flip equals what setting the projection with the flag on gives.
    GfxDeviceTransforms other;
    other.SetInvertProjectionMatrix(true);
    other.SetProjectionMatrix(projection);
    // Exact agreement is possible because the flip changes signs alone and the depth mapping
    // leaves row 1 out, so the order of the two causes no rounding difference.
    ExpectNear(other.GetDeviceProjectionMatrix(), flipped, 0.0f);

    transforms.SetInvertProjectionMatrix(false);
    // Two sign flips cancel exactly, so switching the flag off must bring back the first matrix
    // with no drift.
    ExpectNear(upright, transforms.GetDeviceProjectionMatrix(), 0.0f);
    EXPECT_EQ(1.0f, transforms.GetBuiltins().vectors[kShaderVecProjectionParams].x);
}

TEST_F(TransformStateTest, InvertFlagAndProjectionAgreeWhicheverIsSetFirst)
{
    // A 60 degree square frustum: M[1,1] = cot(30 degrees) = 1.7320508.
    const Matrix4x4f projection = FromGlm(glm::perspectiveRH_NO(glm::radians(60.0f), 1.0f, 1.0f, 100.0f));
    ASSERT_NEAR(1.7320508f, projection.Get(1, 1), 1e-6f);
    struct Case
    {
        bool openGLDepth;
        bool reversed;
        // Y is flipped only where the adaptation flips it: never on the
        // OpenGL depth range.
        float m11;
        // Has to match the sign of m11: shaders are told about a flip just where the matrix really
        // has one.
        float projectionParamsX;
    } cases[] = {
        {true, false, 1.7320508f, 1.0f},
        {true, true, 1.7320508f, 1.0f},
        {false, false, -1.7320508f, -1.0f},
        {false, true, -1.7320508f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "OpenGL depth " << c.openGLDepth << ", reversed " << c.reversed);
        SetDepthConventions(c.openGLDepth, c.reversed);
        GfxDeviceTransforms flagFirst;
        // The flag reaches a device projection that is still zero, so flipping has no visible
        // effect yet; the later SetProjectionMatrix has to apply it from the stored flag. In the
        // other order the flag change itself flips the finished matrix.
        flagFirst.SetInvertProjectionMatrix(true);
        flagFirst.SetProjectionMatrix(projection);
        GfxDeviceTransforms matrixFirst;
        matrixFirst.SetProjectionMatrix(projection);
        matrixFirst.SetInvertProjectionMatrix(true);

        for (const GfxDeviceTransforms* t : {&flagFirst, &matrixFirst})
        {
            EXPECT_NEAR(c.m11, t->GetDeviceProjectionMatrix().Get(1, 1), 1e-6f);
            EXPECT_EQ(c.projectionParamsX, t->GetBuiltins().vectors[kShaderVecProjectionParams].x);
            // The flag reads back as true even in the two OpenGL depth cases, where the matrix
            // stays upright: the request is stored apart from its effect.
            EXPECT_TRUE(t->GetInvertProjectionMatrix());
        }
        ExpectNear(flagFirst.GetDeviceProjectionMatrix(), matrixFirst.GetDeviceProjectionMatrix(), 0.0f);

        // Clearing the flag again gives the upright adaptation either way.
        matrixFirst.SetInvertProjectionMatrix(false);
        Matrix4x4f upright = projection;
        CalculateDeviceProjectionMatrix(upright, c.openGLDepth, false, c.reversed);
        ExpectNear(upright, matrixFirst.GetDeviceProjectionMatrix(), 0.0f);
        EXPECT_EQ(1.0f, matrixFirst.GetBuiltins().vectors[kShaderVecProjectionParams].x);
    }
}

TEST_F(TransformStateTest, SaveAndRestoreCarryTheWholeRecordButNotTheChangeBits)
{
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.0f, 1.0f, -4.0f));
    transforms.SetProjectionMatrix(FromGlm(glm::perspectiveRH_NO(1.0f, 1.0f, 1.0f, 9.0f)));
    transforms.SetViewMatrix(view);
    transforms.SetBuiltinVector(kShaderVecTime, Vector4f(1.0f, 2.0f, 3.0f, 4.0f));
    // Written through the reference, with no setter involved: the frame flags are plain fields of
    // the saved record, so the copy has to pick them up.
    transforms.GetFrameState().cullModeOverride = 2;
    transforms.GetFrameState().globalDepthBias = 0.25f;
    GfxDeviceTransformState block;
    transforms.SaveTransformState(block);

    GfxDeviceTransforms restored;
    restored.RestoreTransformState(block);
    // Compares the built-ins as raw bytes, the dirty flag included, so a restored object asks for
    // an upload if the saved one did.
    EXPECT_EQ(0, std::memcmp(&block.builtins, &restored.GetBuiltins(), sizeof(block.builtins)));
    ExpectNear(transforms.GetProjectionMatrix(), restored.GetProjectionMatrix(), 0.0f);
    // The world-view has not been read since SetViewMatrix, so the record is saved with the cache
    // marked stale. The restored object must take over that mark and compute view * identity,
    // rather than return the saved, outdated product.
    ExpectNear(view, restored.GetWorldViewMatrix(), 0.0f);
    EXPECT_EQ(2, restored.GetFrameState().cullModeOverride);
    EXPECT_EQ(0.25f, restored.GetFrameState().globalDepthBias);
    // The source object has both the view and the projection bit set at this point, yet the
    // restored one keeps its own 0. Code that relies on the bits does not learn of a change from a
    // restore.
    EXPECT_EQ(0u, restored.GetTransformChangeBits());

    GfxDeviceTransforms copied;
    // CopyTransformStateFrom takes the record straight from the other object, without a block in
    // between.
    copied.CopyTransformStateFrom(transforms);
    EXPECT_EQ(Vector4f(1.0f, 2.0f, 3.0f, 4.0f), copied.GetBuiltins().vectors[kShaderVecTime]);
}

TEST_F(TransformStateTest, BuiltinSettersRejectIdsOutsideTheTables)
{
    // Probes both sides of the upper limit: count - 1 is the last valid id and count the first
    // rejected one. The id is a signed int, so -1 needs a check of its own.
    EXPECT_TRUE(transforms.SetBuiltinVector(kBuiltinShaderVectorCount - 1, Vector4f(1, 1, 1, 1)));
    EXPECT_FALSE(transforms.SetBuiltinVector(kBuiltinShaderVectorCount, Vector4f(1, 1, 1, 1)));
    EXPECT_FALSE(transforms.SetBuiltinVector(-1, Vector4f(1, 1, 1, 1)));
    EXPECT_TRUE(transforms.SetBuiltinMatrix(kBuiltinShaderMatrixCount - 1, Matrix4x4f::identity));
    EXPECT_FALSE(transforms.SetBuiltinMatrix(kBuiltinShaderMatrixCount, Matrix4x4f::identity));
    EXPECT_FALSE(transforms.SetBuiltinTexture(kBuiltinShaderTextureCount, BuiltinTextureValue{{1, 2, 3, 4, 5}}));
    EXPECT_TRUE(transforms.SetBuiltinTexture(0, BuiltinTextureValue{{1, 2, 3, 4, 5}}));
    // Reads the last of the five words, which shows that the accepted write was stored and that
    // the rejected one before it did no harm.
    EXPECT_EQ(5, transforms.GetBuiltins().textures[0].words[4]);
}
TEST_F(TransformStateTest, TheDeviceFlipsTheWholeRowToo)
{
    // Keeps the whole caps record, not just the two depth flags the fixture covers. The inner
    // scope ends the device's life before the record is put back, so whatever creating or
    // destroying it changes in the caps does not reach later tests.
    const GraphicsCaps saved = GetGraphicsCaps();
    {
        GfxDeviceNull device;
        const Matrix4x4f projection = FromGlm(glm::frustumRH_NO(-1.0f, 2.0f, -0.5f, 1.5f, 1.0f, 20.0f));
        device.SetProjectionMatrix(projection);
        const Matrix4x4f upright = device.GetDeviceProjectionMatrix();
        device.SetInvertProjectionMatrix(true);
        const Matrix4x4f flipped = device.GetDeviceProjectionMatrix();
        // Expecting a flip presumes that the device does not run with the OpenGL depth range,
        // where row 1 would stay as it was.
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(-upright.Get(1, c), flipped.Get(1, c)) << c;
        // Setting the projection again with the flag on gives the same matrix.
        device.SetProjectionMatrix(projection);
        ExpectNear(flipped, device.GetDeviceProjectionMatrix(), 0.0f);
    }
    GetGraphicsCaps() = saved;
}
} // namespace
