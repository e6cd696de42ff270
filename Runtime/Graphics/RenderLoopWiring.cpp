// What the render loops and render textures reach of the materials and the
// cameras: installed at runtime initialisation, taken out at its clean-up.
//
// The scene render reads a node's material through its shared material
// record (shader, instance id, tag overrides, state key, properties and
// disabled passes), the forward loop applies passes through that record so
// that the material's keywords choose the variants, and the light lists ask
// which shader a material draws with, and the lights' values reach the
// forward passes. Render textures take the current
// camera's viewport while it renders, and tell every camera of destroyed
// surfaces and target textures.
#include "Runtime/Graphics/RenderLoopWiring.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/NodeLightLists.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNodeBatcher.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>

namespace
{
// The render settings' spot cookie and the built-in attenuation texture.
ForwardLightTextures GetForwardLightTextures()
{
    ForwardLightTextures textures;
    if (const Texture* cookie = PPtr<Texture>(GetRenderSettingsLighting().spotCookie))
        textures.spotCookie = cookie->GetTextureID();
    if (const Texture2D* attenuation = GetBuiltinAttenuationTexture())
        textures.attenuation = attenuation->GetTextureID();
    return textures;
}
} // namespace

namespace
{
// ---- Materials ---------------------------------------------------------------

bool DescribeSharedMaterial(const SharedMaterialData* material, RenderMaterialInfo& out)
{
    if (material == nullptr || material->shader == nullptr)
        return false;
    const bool instancing = (material->flags & SharedMaterialData::kInstancingVariants) != 0;
    out.shader = material->shader;
    out.instanceID = material->materialID;
    out.enableInstancingVariants = instancing;
    out.stateKey = material->stateKey;
    out.properties = &material->properties;
    out.flags = instancing ? 2u : 0u;
    out.tags = nullptr;
    if (!material->tags.empty())
    {
        // The overrides as a tag map; read by the caller before its next
        // description on this thread.
        static thread_local ShaderLab::TagMap s_Tags;
        s_Tags.clear();
        for (const std::pair<ShaderTagID, ShaderTagID>& tag : material->tags)
            s_Tags[tag.first] = tag.second;
        out.tags = &s_Tags;
    }
    return true;
}

bool IsSharedMaterialPassDisabled(const SharedMaterialData* material, ShaderTagID lightModeTag)
{
    if (material == nullptr)
        return false;
    const dynamic_array<ShaderTagID>& disabled = material->disabledPasses;
    return std::find(disabled.begin(), disabled.end(), lightModeTag) != disabled.end();
}

int ApplyMaterialPass(const RenderNodeBatcherPass& pass, GlobalShaderState& context,
                      ShaderLab::SubProgram* outPrograms[kShaderTypeCount])
{
    if (pass.pass == nullptr)
        return -1;
    if (pass.material != nullptr)
        return ApplySharedMaterialPass(*pass.material, context, pass.shader, pass.pass, pass.passIndex,
                                       pass.grabTextures, outPrograms, nullptr);
    return pass.pass->ApplyPass(pass.stateKey, pass.materialProperties, context, pass.shader, pass.grabTextures,
                                outPrograms, pass.stateOverride);
}

const ShaderLab::ParsedShader* MaterialShaderForm(const SharedMaterialData* material)
{
    return material != nullptr ? GetRenderShaderForm(material->shader) : nullptr;
}

// ---- Render textures ---------------------------------------------------------

Camera* RenderingCamera()
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    return camera != nullptr && camera->IsRendering() ? camera : nullptr;
}

bool CameraViewportWhileRendering(const RenderTexture* target, bool poolFree, int width, int height,
                                  RectInt& viewport)
{
    const Camera* camera = RenderingCamera();
    if (camera == nullptr)
        return false;
    Rectf rect;
    if (target == nullptr || poolFree)
        rect = camera->GetScreenViewportRect();
    else
    {
        // The camera's normalized rectangle over this texture, kept inside it.
        const Rectf& v = camera->GetNormalizedViewportRect();
        const float w = float(width);
        const float h = float(height);
        const float xMin = std::max(v.x * w, 0.0f);
        const float yMin = std::max(v.y * h, 0.0f);
        const float xMax = std::min((v.x + v.width) * w, w);
        const float yMax = std::min((v.y + v.height) * h, h);
        rect = Rectf(xMin, yMin, std::max(xMax - xMin, 0.0f), std::max(yMax - yMin, 0.0f));
    }
    const CameraPixelRect pixels = RoundToPixelRect(rect);
    viewport = RectInt{pixels.x, pixels.y, pixels.width, pixels.height};
    return true;
}

void CameraSurfaceReleased(const RenderSurfaceBase* surface)
{
    Camera::OnRenderSurfaceReleased(surface, kInstanceIDNone);
}

void CameraTextureReleased(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    Camera::OnRenderTextureReleased(texture->GetInstanceID());
    Camera::OnRenderSurfaceReleased(nullptr, texture->GetInstanceID());
    if (RenderManager* manager = GetRenderManagerPtr())
        if (CameraStackRenderingState* stack = manager->GetCurrentStackState())
            if (stack->GetFixedTarget() == texture)
                stack->SetFixedTarget(nullptr);
}

// ---- Installation ------------------------------------------------------------

void InstallRenderLoopWiringAtStartup(void*)
{
    InstallRenderLoopWiring();
}

void RemoveRenderLoopWiringAtCleanup(void*)
{
    RemoveRenderLoopWiring();
}
} // namespace

void InstallRenderLoopWiring()
{
    RenderLoopServices services = GetRenderLoopServices();
    services.describeMaterial = &DescribeSharedMaterial;
    services.isPassDisabled = &IsSharedMaterialPassDisabled;
    SetRenderLoopServices(&services);
    ForwardLoopServices forward = GetForwardLoopServices();
    forward.applyPass = &ApplyMaterialPass;
    forward.setLight = &SetForwardPassLight;
    forward.getLightTextures = &GetForwardLightTextures;
    SetForwardLoopServices(&forward);
    SetNodeLightListShaderQuery(&MaterialShaderForm);

    RenderTextureCameraHooks hooks = GetRenderTextureCameraHooks();
    hooks.viewportWhileRendering = &CameraViewportWhileRendering;
    hooks.surfaceReleased = &CameraSurfaceReleased;
    hooks.textureReleased = &CameraTextureReleased;
    SetRenderTextureCameraHooks(&hooks);
}

void RemoveRenderLoopWiring()
{
    RenderLoopServices services = GetRenderLoopServices();
    if (services.describeMaterial == &DescribeSharedMaterial)
    {
        services.describeMaterial = nullptr;
        services.isPassDisabled = nullptr;
        SetRenderLoopServices(&services);
    }
    ForwardLoopServices forward = GetForwardLoopServices();
    if (forward.applyPass == &ApplyMaterialPass)
    {
        forward.applyPass = nullptr;
        forward.setLight = nullptr;
        forward.getLightTextures = nullptr;
        SetForwardLoopServices(&forward);
    }
    SetNodeLightListShaderQuery(nullptr);

    RenderTextureCameraHooks hooks = GetRenderTextureCameraHooks();
    if (hooks.viewportWhileRendering == &CameraViewportWhileRendering)
    {
        hooks.viewportWhileRendering = nullptr;
        hooks.surfaceReleased = nullptr;
        hooks.textureReleased = nullptr;
        SetRenderTextureCameraHooks(&hooks);
    }
}

// Referenced by the library's link options so that the registration stays in
// every program.
extern RegisterRuntimeInitializeAndCleanup g_RenderLoopWiringRegistration;
RegisterRuntimeInitializeAndCleanup g_RenderLoopWiringRegistration(&InstallRenderLoopWiringAtStartup,
                                                                   &RemoveRenderLoopWiringAtCleanup, 0);
