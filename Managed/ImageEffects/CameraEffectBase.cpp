/*
 * Keeps an image effect from running where the device or its shaders cannot support it, and owns
 * the materials it draws with. A frame enters through PassThroughUnlessReady, which calls the
 * effect's EnsureResources; that is expected to call RequireSupport and then AcquireMaterial,
 * which record failure in effectSupported, in the component's enabled state or in both.
 * RequireSupport has to come first because it sets effectSupported back to true. Materials made
 * here collect in ownedMaterials and are destroyed with the component.
 */
#include "Managed/ImageEffects/CameraEffectBase.h"

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/GL.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/SystemInfo.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace ImageEffects
{
namespace
{
using DorodEngine::Material_o;
using DorodEngine::Shader_o;

// Render-texture formats the support check asks about.
constexpr int32_t kFormatHalfFloat = 2;
constexpr int32_t kFormatDepth = 1;
// GL.Begin's quad list.
constexpr int32_t kQuads = 7;

vo::Vo2ZozArray* CameraEffectBase_Attributes()
{
    return MakeEffectAttributes(nullptr, true);
}

// The texture's v runs against y: it is 1 along y0 and 0 along y1. The quad spans the whole
// texture however thin it is, and its vertices go round the corners from (x0, y0).
void EdgeQuad(float x0, float y0, float x1, float y1)
{
    using DorodEngine::GL_o;
    GL_o::TexCoord2(0.0f, 1.0f);
    GL_o::Vertex3(x0, y0, 0.1f);
    GL_o::TexCoord2(1.0f, 1.0f);
    GL_o::Vertex3(x1, y0, 0.1f);
    GL_o::TexCoord2(1.0f, 0.0f);
    GL_o::Vertex3(x1, y1, 0.1f);
    GL_o::TexCoord2(0.0f, 0.0f);
    GL_o::Vertex3(x0, y1, 0.1f);
}
void LogShaderNotice(Shader_o* shader, CameraEffectBase_o* effect)
{
    DorodEngine::Debug_o::Log(vo::Concat("The shader ", shader->ToString(), " on effect ", effect->ToString(),
                                         " is not supported on this platform!"));
}
} // namespace

void CameraEffectBase_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &CameraEffectBase_Attributes);
}

// Uses the engine's own conversion because a destroyed object can still have a non-null pointer,
// which a plain null comparison would take for alive.
bool EffectObjectAlive(DorodEngine::Object_o* o)
{
    return DorodEngine::Object_o::op_Implicit(o);
}

bool CameraEffectBase_CallEnsureResources(CameraEffectBase_o* self)
{
    // Looked up once on the base class and kept; CallVirtual then picks the override from the
    // receiver.
    static const vo::MethodInfo* s_Method = vo::FindMethod<bool()>(CameraEffectBase_o::vo_Class(), "EnsureResources");
    return vo::CallVirtual<bool()>(vo::NullCheck(self), s_Method);
}

// Makes no check of its own: the answer is whatever effectSupported holds, and the warning is
// logged again on each call.
bool CameraEffectBase_o::EnsureResources()
{
    DorodEngine::Debug_o::LogWarning(
        vo::Concat("The image effect ", ToString(), " does not check its resources; it is treated as ready"));
    return effectSupported;
}

void CameraEffectBase_o::Start()
{
    CameraEffectBase_CallEnsureResources(this);
}

void CameraEffectBase_o::OnEnable()
{
    effectSupported = true;
}

void CameraEffectBase_o::OnDestroy()
{
    ReleaseOwnedMaterials();
}

bool CameraEffectBase_o::RequireSupport()
{
    return RequireSupport(false);
}

// Both capability flags are refreshed before the first return, so the overload with needHalfFloat
// can read halfFloatTargetsSupported straight after this call.
bool CameraEffectBase_o::RequireSupport(bool needDepth)
{
    using DorodEngine::SystemInfo_o;
    effectSupported = true;
    halfFloatTargetsSupported = SystemInfo_o::SupportsRenderTextureFormat(kFormatHalfFloat);
    computeLevelSupported =
        SystemInfo_o::get_graphicsShaderLevel() >= 50 && SystemInfo_o::get_supportsComputeShaders();
    if (!SystemInfo_o::get_supportsImageEffects())
    {
        set_enabled(false);
        effectSupported = false;
        return false;
    }
    if (!needDepth)
        return true;
    if (SystemInfo_o::SupportsRenderTextureFormat(kFormatDepth))
    {
        DorodEngine::Camera_o* camera = DorodEngine::Component_GetComponentOf<DorodEngine::Camera_o>(this);
        DorodEngine::DepthTextureMode_v mode = vo::NullCheck(camera)->depthTextureMode();
        // ORing keeps the modes already set on this camera: 2 becomes 3.
        mode.value__ |= 1;
        camera->set_depthTextureMode(mode);
        return true;
    }
    set_enabled(false);
    effectSupported = false;
    return false;
}

bool CameraEffectBase_o::RequireSupport(bool needDepth, bool needHalfFloat)
{
    const bool supported = RequireSupport(needDepth);
    if (supported && needHalfFloat && !halfFloatTargetsSupported)
    {
        MarkUnsupported();
        return false;
    }
    return supported;
}

// The caller has to keep the result and hand it back as current, or each call makes another
// material. A current one is reused while it is alive and has the shader asked for; a replaced one
// stays in ownedMaterials until release. A missing shader disables the component but leaves
// effectSupported alone, whereas an unsupported one also clears that flag.
Material_o* CameraEffectBase_o::AcquireMaterial(Shader_o* shader, Material_o* current)
{
    if (!EffectObjectAlive(shader))
    {
        DorodEngine::Debug_o::Log(vo::Concat("Missing shader in ", ToString()));
        set_enabled(false);
        return nullptr;
    }
    const bool supported = shader->get_isSupported();
    if (supported && EffectObjectAlive(current) && DorodEngine::Object_o::op_Equality(current->get_shader(), shader))
        return current;
    if (!supported)
    {
        MarkUnsupported();
        LogShaderNotice(shader, this);
        return nullptr;
    }
    Material_o* made = vo::New<Material_o>(shader);
    ownedMaterials->Add(made);
    made->set_hideFlags(kOwnedMaterialHideFlags);
    return made;
}

// Differs from AcquireMaterial on failure: the component stays enabled and effectSupported is
// untouched, so the caller has to test the result for null.
Material_o* CameraEffectBase_o::TryAcquireMaterial(Shader_o* shader, Material_o* current)
{
    if (!EffectObjectAlive(shader))
    {
        DorodEngine::Debug_o::Log(vo::Concat("Missing shader in ", ToString()));
        return nullptr;
    }
    const bool supported = shader->get_isSupported();
    if (EffectObjectAlive(current) && DorodEngine::Object_o::op_Equality(current->get_shader(), shader) && supported)
        return current;
    if (!supported)
        return nullptr;
    Material_o* made = vo::New<Material_o>(shader);
    ownedMaterials->Add(made);
    made->set_hideFlags(kOwnedMaterialHideFlags);
    return made;
}

// Empties the list from the front, so materials go in the order they were made. An effect's field
// may still point to a destroyed one; the alive test in the acquire methods catches that.
void CameraEffectBase_o::ReleaseOwnedMaterials()
{
    while (ownedMaterials->Count() > 0)
    {
        Material_o* first = ownedMaterials->At(0);
        ownedMaterials->RemoveAt(0);
        DorodEngine::Object_o::Destroy(first, 0.0f);
    }
}

bool CameraEffectBase_o::HasComputeLevelSupport()
{
    return computeLevelSupported;
}

void CameraEffectBase_o::ReportDisabled()
{
    DorodEngine::Debug_o::LogWarning(
        vo::Concat("The image effect ", ToString(), " has been disabled as it is not supported on this platform."));
}

bool CameraEffectBase_o::ReportShaderNotice(Shader_o* shader)
{
    // Only a supported shader keeps the effect running; the notice says so
    // either way.
    LogShaderNotice(vo::NullCheck(shader), this);
    if (!shader->get_isSupported())
        MarkUnsupported();
    return false;
}

void CameraEffectBase_o::MarkUnsupported()
{
    set_enabled(false);
    effectSupported = false;
}

void CameraEffectBase_o::DrawEdgeStrips(DorodEngine::RenderTexture_o* destination, Material_o* material)
{
    DrawEdgeStripsInto(destination, material);
}

// Coordinates are in the unit square set up by LoadOrtho: on a 4x2 target dx is 0.25 and dy is
// 0.5. The strips overlap at the corners, so a blending pass draws those pixels twice. destination
// is still the active target on return.
void DrawEdgeStripsInto(DorodEngine::RenderTexture_o* destination, Material_o* material)
{
    using DorodEngine::GL_o;
    DorodEngine::RenderTexture_o::set_active(destination);
    const float dx = 1.0f / static_cast<float>(vo::NullCheck(destination)->get_width());
    const float dy = 1.0f / static_cast<float>(destination->get_height());
    GL_o::PushMatrix();
    GL_o::LoadOrtho();
    for (int32_t i = 0; i < vo::NullCheck(material)->get_passCount(); ++i)
    {
        material->SetPass(i);
        GL_o::Begin(kQuads);
        EdgeQuad(0.0f, 0.0f, dx, 1.0f);
        EdgeQuad(1.0f - dx, 0.0f, 1.0f, 1.0f);
        EdgeQuad(0.0f, 0.0f, 1.0f, dy);
        EdgeQuad(0.0f, 1.0f - dy, 1.0f, 1.0f);
        GL_o::End();
    }
    GL_o::PopMatrix();
}

// The order of the two tests matters: get_enabled has to see what the check has just done.
// Checking on each frame also notices a shader that was changed or a material that was destroyed
// since the last one.
bool CameraEffectBase_o::PassThroughUnlessReady(DorodEngine::RenderTexture_o* source,
                                               DorodEngine::RenderTexture_o* destination)
{
    // A check that disabled the component (a missing shader leaves
    // effectSupported as it was) passes the frame through as well.
    if (CameraEffectBase_CallEnsureResources(this) && get_enabled())
        return false;
    DorodEngine::Graphics_o::Blit(source, destination);
    return true;
}
} // namespace ImageEffects
