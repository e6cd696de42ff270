/*
 * Turns a view matrix and a position into the keyword bit and three vectors that billboard shaders
 * read. A camera's render enters through SetupBillboardCameraParamsForCamera, which gathers the
 * inputs and passes them to SetBillboardCameraParams, the one place that computes and writes new
 * values. BillboardCameraParams goes through the same writer but first copies the old state, and
 * its destructor writes that back. The keyword set and value table are shared with other users, so
 * the table is marked dirty after every write.
 */
#include "Runtime/Camera/BillboardParams.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TransformState.h"
#include "Runtime/Shaders/GlobalShaderState.h"

#include <cmath>

namespace
{
const char kFaceCameraPositionKeyword[] = "BILLBOARD_FACE_CAMERA_POS";

void SetBillboardKeyword(ShaderKeywordSet& keywords, int index, bool on)
{
    if (on)
        keywords.Enable(index);
    else
        keywords.Disable(index);
}
} // namespace

BillboardProperties CalculateBillboardProperties(const Matrix4x4f& view)
{
    const Vector3f forward(view.Get(2, 0), view.Get(2, 1), view.Get(2, 2));
    Vector3f tangent(-forward.z, 0.0f, forward.x);
    const float squared = SqrMagnitude(tangent);
    // Compares the squared length, so the limit is a horizontal length of 0.001. Below it the view
    // is practically vertical and dividing would blow up rounding noise.
    if (squared > 0.000001f)
        tangent = tangent / std::sqrt(squared);
    else
        tangent = Vector3f(view.Get(0, 0), view.Get(0, 1), view.Get(0, 2));

    BillboardProperties properties;
    properties.tangent = tangent;
    // Turns the tangent a quarter back, which gives the horizontal part of forward: (-fz, 0, fx)
    // becomes (fx, 0, fz). Normalising matters for the fallback tangent, which may have any
    // length.
    properties.normal = Normalize(Vector3f(tangent.z, 0.0f, -tangent.x));
    float angle = std::atan2(-tangent.x, tangent.z);
    // atan2 returns -pi to pi; a tangent of (0.5, 0, 0) gives -1.5707964, which becomes 4.712389.
    if (angle < 0.0f)
        angle += 6.2831855f;
    properties.angle = angle;
    return properties;
}

int GetBillboardFaceCameraPositionKeyword()
{
    return ShaderKeywordMap::Create(kFaceCameraPositionKeyword);
}

void SetBillboardCameraParams(ShaderKeywordSet& keywords, BuiltinShaderValues& table, bool faceCameraPosition,
                              const Matrix4x4f& view, const Vector3f& position)
{
    SetBillboardKeyword(keywords, GetBillboardFaceCameraPositionKeyword(), faceCameraPosition);
    const BillboardProperties properties = CalculateBillboardProperties(view);
    table.vectors[kShaderVecBillboardTangent] =
        Vector4f(properties.tangent.x, properties.tangent.y, properties.tangent.z, 0.0f);
    table.vectors[kShaderVecBillboardNormal] =
        Vector4f(properties.normal.x, properties.normal.y, properties.normal.z, 0.0f);
    table.vectors[kShaderVecBillboardCameraParams] = Vector4f(position.x, position.y, position.z, properties.angle);
    table.dirty = true;
}

void SetupBillboardCameraParamsForCamera(Camera& camera)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Without quality settings the keyword is switched off, while the vectors are still written.
    const bool faceCameraPosition = quality != nullptr && quality->GetCurrent().billboardsFaceCameraPosition;
    SetBillboardCameraParams(GetGlobalShaderState().keywords, device->GetBuiltinParamValues(), faceCameraPosition,
                             camera.GetWorldToCameraMatrix(), camera.GetGameObject().QueryTransform()->GetPosition());
}

BillboardCameraParams::BillboardCameraParams(ShaderKeywordSet& keywords, BuiltinShaderValues& table)
    : m_Keywords(keywords), m_Table(table), m_SavedNormal(table.vectors[kShaderVecBillboardNormal]),
      m_SavedTangent(table.vectors[kShaderVecBillboardTangent]),
      m_SavedCameraParams(table.vectors[kShaderVecBillboardCameraParams]),
      m_SavedKeyword(keywords.IsEnabled(GetBillboardFaceCameraPositionKeyword()))
{
}

BillboardCameraParams::~BillboardCameraParams()
{
    if (!m_Modified)
        return;
    SetBillboardKeyword(m_Keywords, GetBillboardFaceCameraPositionKeyword(), m_SavedKeyword);
    m_Table.vectors[kShaderVecBillboardNormal] = m_SavedNormal;
    m_Table.vectors[kShaderVecBillboardTangent] = m_SavedTangent;
    m_Table.vectors[kShaderVecBillboardCameraParams] = m_SavedCameraParams;
    m_Table.dirty = true;
}

void BillboardCameraParams::Set(bool faceCameraPosition, const Matrix4x4f& view, const Vector3f& position)
{
    SetBillboardCameraParams(m_Keywords, m_Table, faceCameraPosition, view, position);
    // Set may run several times in one scope: the saved values date from construction, so the
    // destructor returns to the state before the first call.
    m_Modified = true;
}
