// The device matrix helpers against glm: the pixel matrix's corners, the
// cube faces' views against lookAt, and what the saving scopes put back.
#include "Runtime/Camera/DeviceMatrixUtilities.h"

#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace
{
// Multiplies row by column and does not divide by w. An orthographic projection keeps w at 1, so
// the tests can compare x and y directly.
Vector4f DeviceMatrixTestApply(const Matrix4x4f& m, const Vector4f& v)
{
    Vector4f out;
    out.x = m.Get(0, 0) * v.x + m.Get(0, 1) * v.y + m.Get(0, 2) * v.z + m.Get(0, 3) * v.w;
    out.y = m.Get(1, 0) * v.x + m.Get(1, 1) * v.y + m.Get(1, 2) * v.z + m.Get(1, 3) * v.w;
    out.z = m.Get(2, 0) * v.x + m.Get(2, 1) * v.y + m.Get(2, 2) * v.z + m.Get(2, 3) * v.w;
    out.w = m.Get(3, 0) * v.x + m.Get(3, 1) * v.y + m.Get(3, 2) * v.z + m.Get(3, 3) * v.w;
    return out;
}

// Compares without a tolerance, which suits the scopes: they hand back the very values they
// copied, with no arithmetic in between.
bool DeviceMatrixTestSame(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

class DeviceMatrixTest : public testing::Test
{
protected:
    DeviceMatrixTest() : m_Device(m_Null) {}
    // Declared ahead of m_Device because members are built in declaration order and the recording
    // device is constructed from this one.
    GfxDeviceNull m_Null;
    GfxDeviceRecording m_Device;
};
} // namespace

TEST_F(DeviceMatrixTest, PixelMatrixMapsTheRectangleCornersOntoMinusOneAndOne)
{
    // A view that scales by 2 can be told apart from identity, so an unwanted reset of the view
    // would show in the next check.
    Matrix4x4f doubled;
    doubled.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    m_Device.SetViewMatrix(doubled);
    LoadPixelMatrix(Rectf(10.0f, 20.0f, 300.0f, 200.0f), m_Device, false);
    // The view is left alone when not asked for.
    EXPECT_EQ(m_Device.GetViewMatrix().Get(0, 0), 2.0f);
    const Matrix4x4f& p = m_Device.GetProjectionMatrix();
    const Vector4f lowerLeft = DeviceMatrixTestApply(p, Vector4f(10.0f, 20.0f, 0.0f, 1.0f));
    // The far corner is origin plus size: 10 + 300 = 310 and 20 + 200 = 220.
    const Vector4f upperRight = DeviceMatrixTestApply(p, Vector4f(310.0f, 220.0f, 0.0f, 1.0f));
    EXPECT_NEAR(lowerLeft.x, -1.0f, 1e-6f);
    EXPECT_NEAR(lowerLeft.y, -1.0f, 1e-6f);
    EXPECT_NEAR(upperRight.x, 1.0f, 1e-6f);
    EXPECT_NEAR(upperRight.y, 1.0f, 1e-6f);

    // The same call with setView on has to replace the scaled view that the first call left in
    // place.
    LoadPixelMatrix(Rectf(0.0f, 0.0f, 4.0f, 4.0f), m_Device, true);
    EXPECT_TRUE(DeviceMatrixTestSame(m_Device.GetViewMatrix(), Matrix4x4f::identity));
    // The 0..1 form: (1, 1) lands on the top right.
    LoadOrthoMatrix01(m_Device, -1.0f, 100.0f);
    const Vector4f one = DeviceMatrixTestApply(m_Device.GetProjectionMatrix(), Vector4f(1.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_NEAR(one.x, 1.0f, 1e-6f);
    EXPECT_NEAR(one.y, 1.0f, 1e-6f);
}

TEST_F(DeviceMatrixTest, CubeFaceViewsAreLookAtAlongEachAxis)
{
    struct FaceLook
    {
        glm::dvec3 forward;
        glm::dvec3 up;
    };
    // The usual cube-map faces: +X, -X, +Y, -Y, +Z, -Z.
    const FaceLook looks[6] = {{{1, 0, 0}, {0, -1, 0}}, {{-1, 0, 0}, {0, -1, 0}}, {{0, 1, 0}, {0, 0, 1}},
                               {{0, -1, 0}, {0, 0, -1}}, {{0, 0, 1}, {0, -1, 0}},  {{0, 0, -1}, {0, -1, 0}}};
    // Three different non-zero coordinates make a dropped, swapped or wrongly signed translation
    // visible on some face.
    const glm::dvec3 eye(1.5, -2.0, 3.25);
    for (int face = 0; face < 6; ++face)
    {
        // lookAt takes a target point rather than a direction, hence eye plus forward.
        const glm::dmat4 expected = glm::lookAt(eye, eye + looks[face].forward, looks[face].up);
        const Matrix4x4f got = GetCubeFaceWorldToCamera(face, Vector3f(1.5f, -2.0f, 3.25f));
        // glm indexes a matrix by column first, so expected[c][r] is the counterpart of Get(r, c).
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(got.Get(r, c), expected[c][r], 1e-6) << face << " " << r << " " << c;
    }
    // Face 6 is the first index past the table and has to give identity.
    EXPECT_TRUE(DeviceMatrixTestSame(GetCubeFaceRotation(6), Matrix4x4f::identity));
}

TEST_F(DeviceMatrixTest, SavingScopesPutTheMatricesAndClipPlanesBack)
{
    // World, view and projection all differ from one another and from identity, so a matrix
    // restored into the wrong slot would fail the checks.
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1, 2, 3));
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -5));
    Matrix4x4f projection;
    projection.SetOrtho(-2, 2, -1, 1, 0.5f, 10.0f);
    // A new view resets the world matrix: the world goes last.
    m_Device.SetProjectionMatrix(projection);
    m_Device.SetViewMatrix(view);
    m_Device.SetWorldMatrix(world);
    {
        // The inner braces matter: the destructor has to run before the expectations below read
        // the device.
        SavedDeviceMatrices saved(m_Device);
        LoadOrthoMatrix01(m_Device, -1.0f, 100.0f);
        m_Device.SetWorldMatrix(Matrix4x4f::identity);
    }
    EXPECT_TRUE(DeviceMatrixTestSame(m_Device.GetWorldMatrix(), world));
    EXPECT_TRUE(DeviceMatrixTestSame(m_Device.GetViewMatrix(), view));
    EXPECT_TRUE(DeviceMatrixTestSame(m_Device.GetProjectionMatrix(), projection));
    // The left clip plane of the restored matrices: x = -2, facing +x.
    const Vector4f left = m_Device.GetTransforms().GetBuiltins().vectors[kShaderVecCameraWorldClipPlanes0];
    // The plane equation is x + 2 = 0 at the left edge, so the normal's x is 1 and the distance is
    // 2. The view only shifts along z and leaves this plane alone.
    EXPECT_NEAR(left.x, 1.0f, 1e-5f);
    EXPECT_NEAR(left.w, 2.0f, 1e-5f);

    {
        // This scope covers view and projection; the world matrix set inside it is expected to be
        // identity afterwards, not the earlier translation.
        SavedViewProjection saved(m_Device);
        LoadPixelMatrix(Rectf(0, 0, 8, 8), m_Device, true);
        m_Device.SetWorldMatrix(Matrix4x4f::identity);
    }
    EXPECT_TRUE(DeviceMatrixTestSame(m_Device.GetViewMatrix(), view));
    EXPECT_TRUE(DeviceMatrixTestSame(m_Device.GetProjectionMatrix(), projection));
    EXPECT_TRUE(DeviceMatrixTestSame(m_Device.GetWorldMatrix(), Matrix4x4f::identity));
}
