// Small helpers with which camera, blit and lighting code save, load and
// restore the device's matrices, plus the view rotations of the six cube
// faces. Main thread.
#pragma once

#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

class GfxDevice;

// Saves the device's world, view and projection matrices; the end restores
// projection, view and world, in that order, and then the camera clip-plane
// values from the restored matrices.
class SavedDeviceMatrices
{
public:
    explicit SavedDeviceMatrices(GfxDevice& device);
    ~SavedDeviceMatrices();
    SavedDeviceMatrices(const SavedDeviceMatrices&) = delete;
    SavedDeviceMatrices& operator=(const SavedDeviceMatrices&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// The same with the view and projection matrices only.
class SavedViewProjection
{
public:
    explicit SavedViewProjection(GfxDevice& device);
    ~SavedViewProjection();
    SavedViewProjection(const SavedViewProjection&) = delete;
    SavedViewProjection& operator=(const SavedViewProjection&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// Suspends stereo rendering while it lives when the device has it on.
class StereoSuspension
{
public:
    explicit StereoSuspension(GfxDevice& device);
    ~StereoSuspension();
    StereoSuspension(const StereoSuspension&) = delete;
    StereoSuspension& operator=(const StereoSuspension&) = delete;

private:
    GfxDevice& m_Device;
    bool m_WasOn;
};

// The six "dorod_CameraWorldClipPlanes" values from the device's projection
// times view.
void SetCameraClipPlaneValues(GfxDevice& device);

// projection = ortho (0, 1, 0, 1, nearPlane, farPlane), view = identity.
void LoadOrthoMatrix01(GfxDevice& device, float nearPlane, float farPlane);
// projection = ortho over rect with near -1 and far 100; view = identity
// when setView.
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setView);
// The viewport becomes the rounded rectangle of display's screen, then
// LoadPixelMatrix over it with the view set. Nothing without a device.
void LoadFullScreenPixelMatrix(int display);
// The viewport becomes rect rounded to whole pixels.
void SetViewportFromRect(const Rectf& rect);

// The rotation of cube face (0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z) whose rows
// are the face's view axes; identity for a face out of range.
Matrix4x4f GetCubeFaceRotation(int face);
// world-to-camera of a camera at position rendering face.
Matrix4x4f GetCubeFaceWorldToCamera(int face, const Vector3f& position);
