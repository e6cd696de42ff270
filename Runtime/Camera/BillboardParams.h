// The built-in values billboard shaders orient camera-facing geometry by:
// "dorod_BillboardTangent", "dorod_BillboardNormal",
// "dorod_BillboardCameraParams" and the keyword "BILLBOARD_FACE_CAMERA_POS",
// computed from a view matrix and a position. The camera sets them once per
// render; a pass rendered from elsewhere (a light's shadow pass) sets its own
// inside a BillboardCameraParams scope, which puts the previous values back.
// Main thread.
#pragma once

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector3f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

struct BuiltinShaderValues;
class Camera;

struct BillboardProperties
{
    Vector3f tangent;
    Vector3f normal;
    // atan2(-tangent.x, tangent.z) in [0, 2 pi).
    float angle;
};

// The horizontal tangent is the view's third row turned a quarter about the
// y axis, normalised; a view looking along the y axis uses its first row as
// it stands.
BillboardProperties CalculateBillboardProperties(const Matrix4x4f& view);

// The index of "BILLBOARD_FACE_CAMERA_POS" in the keyword registry,
// registering it when new.
int GetBillboardFaceCameraPositionKeyword();

// Writes the keyword bit and the three vectors (marking the table changed).
void SetBillboardCameraParams(ShaderKeywordSet& keywords, BuiltinShaderValues& table, bool faceCameraPosition,
                              const Matrix4x4f& view, const Vector3f& position);

// The camera's values for its render: the current quality level's
// billboardsFaceCameraPosition, its view matrix and its position, into the
// global keywords and the device's built-in values. Nothing without a device.
void SetupBillboardCameraParamsForCamera(Camera& camera);

class BillboardCameraParams
{
public:
    // Saves the three vectors and the keyword bit.
    BillboardCameraParams(ShaderKeywordSet& keywords, BuiltinShaderValues& table);
    // Puts the saved values back when Set ran; otherwise nothing.
    ~BillboardCameraParams();
    BillboardCameraParams(const BillboardCameraParams&) = delete;
    BillboardCameraParams& operator=(const BillboardCameraParams&) = delete;

    void Set(bool faceCameraPosition, const Matrix4x4f& view, const Vector3f& position);

private:
    ShaderKeywordSet& m_Keywords;
    BuiltinShaderValues& m_Table;
    Vector4f m_SavedNormal;
    Vector4f m_SavedTangent;
    Vector4f m_SavedCameraParams;
    bool m_SavedKeyword;
    bool m_Modified = false;
};
