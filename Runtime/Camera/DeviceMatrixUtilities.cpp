/*
 * Scope objects here capture the device's matrices or stereo state and put them back, while free
 * functions load orthographic projections for screen-space drawing and build the view matrix of a
 * cube face. Both matrix scopes end in SetCameraClipPlaneValues, which rebuilds the six world clip
 * planes from whatever projection and view the device then holds. The orthographic loaders do not
 * call it, so a scope around them is what brings planes and matrices back into step.
 */
#include "Runtime/Camera/DeviceMatrixUtilities.h"

#include "Classes/Dorod/DorodDisplayList.h"
#include "Classes/Dorod/ScreenManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceAliases.h"

SavedDeviceMatrices::SavedDeviceMatrices(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

SavedDeviceMatrices::~SavedDeviceMatrices()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    // Setting a view resets the world matrix, so the world has to be restored after it.
    m_Device.SetWorldMatrix(m_World);
    // Has to follow the setters, because the planes are computed from the device's current
    // projection and view.
    SetCameraClipPlaneValues(m_Device);
}

SavedViewProjection::SavedViewProjection(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

// The world matrix is not saved, and restoring the view resets it; code that still needs its world
// matrix takes SavedDeviceMatrices instead.
SavedViewProjection::~SavedViewProjection()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    SetCameraClipPlaneValues(m_Device);
}

StereoSuspension::StereoSuspension(GfxDevice& device)
    : m_Device(device), m_WasOn(device.GetSinglePassStereoState().IsEnabled())
{
    // Scopes can nest: an inner one finds stereo already off, records false and leaves switching
    // it back on to the outer one.
    if (m_WasOn)
        m_Device.SetStereoEnabled(false);
}

StereoSuspension::~StereoSuspension()
{
    if (m_WasOn)
        m_Device.SetStereoEnabled(true);
}

void SetCameraClipPlaneValues(GfxDevice& device)
{
    Plane planes[6];
    // Projection times view takes world positions to clip space, so the planes come out in world
    // space. With an unrotated view, an orthographic left edge at x = -2 gives (1, 0, 0, 2).
    ExtractProjectionPlanes(device.GetDeviceProjectionMatrix() * device.GetViewMatrix(), planes);
    GfxDeviceTransforms& transforms = device.GetTransforms();
    for (int i = 0; i < 6; ++i)
        transforms.SetBuiltinVector(kShaderVecCameraWorldClipPlanes0 + i,
                                    Vector4f(planes[i].normal.x, planes[i].normal.y, planes[i].normal.z,
                                             planes[i].distance));
}

void LoadOrthoMatrix01(GfxDevice& device, float nearPlane, float farPlane)
{
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, nearPlane, farPlane);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f::identity);
}

void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setView)
{
    Matrix4x4f ortho;
    // The rectangle (10, 20, 300, 200) spans x from 10 to 310 and y from 20 to 220, with rect.y at
    // the bottom edge.
    ortho.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    device.SetProjectionMatrix(ortho);
    if (setView)
        device.SetViewMatrix(Matrix4x4f::identity);
}

namespace
{
RectInt DeviceMatrixPixelRect(const Rectf& rect)
{
    const CameraPixelRect r = RoundToPixelRect(rect);
    return RectInt{r.x, r.y, r.width, r.height};
}
} // namespace

void SetViewportFromRect(const Rectf& rect)
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetViewport(DeviceMatrixPixelRect(rect));
}

void LoadFullScreenPixelMatrix(int display)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    int width = 0;
    int height = 0;
    // Display 0, and a display without an entry, fall back to the ScreenManager's size.
    const DorodDisplayEntry* entry = display != 0 ? DorodGetDisplaySystemRenderingSize(display) : nullptr;
    if (entry != nullptr)
    {
        width = entry->renderingWidth;
        height = entry->renderingHeight;
    }
    else
    {
        const ScreenManager* screen = GetScreenManagerPtr();
        width = screen != nullptr ? screen->GetWidth() : 0;
        height = screen != nullptr ? screen->GetHeight() : 0;
    }
    const Rectf rect(0.0f, 0.0f, float(width), float(height));
    device->SetViewport(DeviceMatrixPixelRect(rect));
    // The projection takes the same rounded rectangle as the viewport, so one unit stays one
    // pixel.
    const CameraPixelRect rounded = RoundToPixelRect(rect);
    LoadPixelMatrix(Rectf(float(rounded.x), float(rounded.y), float(rounded.width), float(rounded.height)), *device,
                    true);
}

namespace
{
// Rows of each face's rotation, in face order +X, -X, +Y, -Y, +Z, -Z.
const float kCubeFaceAxes[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
} // namespace

// The third row points against the viewing direction. For face 0 it is (-1, 0, 0), so a point at x
// = 5 gets view z = -5, in front of a camera that looks down -z.
Matrix4x4f GetCubeFaceRotation(int face)
{
    Matrix4x4f m = Matrix4x4f::identity;
    if (face < 0 || face >= 6)
        return m;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m.Get(row, column) = kCubeFaceAxes[face][row][column];
    return m;
}

Matrix4x4f GetCubeFaceWorldToCamera(int face, const Vector3f& position)
{
    Matrix4x4f translation;
    translation.SetTranslate(-position);
    // The translation applies first, so position itself maps to the view's origin before the
    // face's rotation.
    return GetCubeFaceRotation(face) * translation;
}
