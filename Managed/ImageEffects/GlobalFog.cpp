/*
 * Sends the camera's frustum corners, its position and the scene's fog settings to one material,
 * then blits the frame through one of three passes. OnRenderImage has EnsureResources prepare that
 * material at the start of each frame, before anything is set on it. When that fails, the effect
 * is disabled or both kinds of fog are off, the image is copied unchanged.
 */
#include "Managed/ImageEffects/GlobalFog.h"

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/EngineAttributes.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Matrix4x4.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/RenderSettings.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/ImageEffects/FieldRanges.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>

namespace ImageEffects
{
namespace
{
using DorodEngine::Vector3_v;
using DorodEngine::Vector4_v;

vo::Vo2ZozArray* GlobalFog_Attributes()
{
    return MakeEffectAttributes("Image Effects/Rendering/Global Fog", true);
}

Vector4_v FogRow(const Vector3_v& v)
{
    return Vector4_v{v.x, v.y, v.z, 0.0f};
}
} // namespace

void GlobalFog_Hook(vo::ClassInfo* klass)
{
    static const FieldRange s_Ranges[] = {
        {"heightDensity", 0.001f, 10.0f},
    };
    SetFieldRanges(klass, s_Ranges);
    vo::SetClassAttributeGenerator(klass, &GlobalFog_Attributes);
    // The camera runs the hook after opaque geometry.
    static vo::ClassInfo* s_FogHookMarks[1];
    // The array is static so that the pointer handed over stays valid after the hook returns.
    s_FogHookMarks[0] = DorodEngine::ImageEffectOpaque_o::vo_Class();
    vo::SetClassAttributes(klass, s_FogHookMarks, 1);
}

bool GlobalFog_o::EnsureResources()
{
    RequireSupport(true);
    fogMaterial = AcquireMaterial(fogShader, fogMaterial);
    if (!effectSupported)
        ReportDisabled();
    return effectSupported;
}

void GlobalFog_o::OnRenderImage(DorodEngine::RenderTexture_o* source, DorodEngine::RenderTexture_o* destination)
{
    // The resources are checked first, so that happens even in frames where both fogs are switched
    // off.
    if (!CameraEffectBase_CallEnsureResources(this) || !get_enabled() || (!distanceFog && !heightFog))
    {
        DorodEngine::Graphics_o::Blit(source, destination);
        return;
    }
    DorodEngine::Camera_o* camera = vo::NullCheck(DorodEngine::Component_GetComponentOf<DorodEngine::Camera_o>(this));
    DorodEngine::Transform_o* t = vo::NullCheck(camera->transform());

    // Bottom-left, top-left, top-right, bottom-right in camera space; the
    // matrix takes them as world directions, bottom-left, bottom-right,
    // top-left, top-right.
    auto* corners = vo::Array<Vector3_v>::New(4);
    DorodEngine::Rect_v viewport;
    viewport.m_XMin = 0.0f;
    viewport.m_YMin = 0.0f;
    viewport.m_Width = 1.0f;
    viewport.m_Height = 1.0f;
    camera->CalculateFrustumCorners(viewport, camera->farClipPlane(), camera->stereoActiveEye(), corners);
    // TransformVector turns a corner into world space without adding the camera's position, which
    // goes to the shader separately as _CameraWS.
    const Vector3_v bottomLeft = t->TransformVector(corners->Data()[0]);
    const Vector3_v topLeft = t->TransformVector(corners->Data()[1]);
    const Vector3_v topRight = t->TransformVector(corners->Data()[2]);
    const Vector3_v bottomRight = t->TransformVector(corners->Data()[3]);
    DorodEngine::Matrix4x4_v frustum = DorodEngine::Matrix4x4_v::identity();
    frustum.SetRow(0, FogRow(bottomLeft));
    frustum.SetRow(1, FogRow(bottomRight));
    frustum.SetRow(2, FogRow(topLeft));
    frustum.SetRow(3, FogRow(topRight));

    const Vector3_v p = t->position();
    // The camera's height above the fog top; k is 1 when the camera is at or below it. With height
    // 1, heightDensity 2 and the camera at y 3, _HeightParams becomes 1, 2, 0, 1.
    const float fdotc = p.y - height;
    const float k = fdotc <= 0.0f ? 1.0f : 0.0f;
    DorodEngine::Material_o* m = fogMaterial;
    m->SetMatrix(VO_LITERAL("_FrustumCornersWS"), frustum);
    m->SetVector(VO_LITERAL("_CameraWS"), Vector4_v{p.x, p.y, p.z, 0.0f});
    m->SetVector(VO_LITERAL("_HeightParams"), Vector4_v{height, fdotc, k, heightDensity * 0.5f});
    // A negative startDistance counts as 0, and the distance is sent negated: 5 goes out as -5.
    m->SetVector(VO_LITERAL("_DistanceParams"), Vector4_v{-DorodEngine::Mathf_v::Max(startDistance, 0.0f),
                                                          excludeFarPixels ? 1.0f : 2.0f, 0.0f, 0.0f});

    const int32_t mode = DorodEngine::RenderSettings_o::get_fogMode();
    const float density = DorodEngine::RenderSettings_o::get_fogDensity();
    const float start = DorodEngine::RenderSettings_o::get_fogStartDistance();
    const float end = DorodEngine::RenderSettings_o::get_fogEndDistance();
    const bool linear = mode == 1;
    const float diff = linear ? end - start : 0.0f;
    // Guards the division when start and end nearly coincide; both linear terms are then 0. With
    // start 10 and end 60, inv is 0.02 and the terms are -0.02 and 1.2, so distance times the
    // first plus the second falls from 1 at 10 to 0 at 60.
    const float inv = std::fabs(diff) > 0.0001f ? 1.0f / diff : 0.0f;
    // 1.2011224 is 1 / sqrt(ln 2), 1.442695 is 1 / ln 2.
    m->SetVector(VO_LITERAL("_SceneFogParams"), Vector4_v{density * 1.2011224f, density * 1.442695f,
                                                          linear ? -inv : 0.0f, linear ? end * inv : 0.0f});
    m->SetVector(VO_LITERAL("_SceneFogMode"),
                 Vector4_v{static_cast<float>(mode), radialDistance ? 1.0f : 0.0f, 0.0f, 0.0f});
    // Both fogs take pass 0, distance alone pass 1 and height alone pass 2. The case of neither
    // has already returned above.
    const int32_t pass = distanceFog && heightFog ? 0 : (distanceFog ? 1 : 2);
    DorodEngine::Graphics_o::Blit(source, destination, m, pass);
}
} // namespace ImageEffects
