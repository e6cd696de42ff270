// The default materials of UI graphics: the active render pipeline's own
// when it has one, otherwise ours, made on first request and kept for the
// process (made again if something destroyed them).
#include "Modules/UI/Canvas.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/ScriptableRenderPipeline.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace UI
{
namespace
{
// Not saved, not shown: the hide flags of the engine's own materials.
const int kCanvasMaterialHideFlags = 61;

InstanceID s_DefaultCanvasMaterial = kInstanceIDNone;
InstanceID s_ETC1CanvasMaterial = kInstanceIDNone;

Material* MakeCanvasMaterial(InstanceID& slot, const char* shaderName, const char* materialName)
{
    Object* existing = slot != kInstanceIDNone ? ResolveInstanceID(slot) : nullptr;
    if (existing != nullptr && existing->Is<Material>())
        return static_cast<Material*>(existing);
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
        shader = Shader::GetErrorShader();
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kCanvasMaterialHideFlags);
    if (material != nullptr)
        material->SetName(materialName);
    slot = material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
    return material;
}
} // namespace

Material* GetDefaultCanvasMaterial()
{
    if (Material* pipelineMaterial = GetRenderPipelineDefaultMaterial(kRenderPipelineDefaultUIMaterial))
        return pipelineMaterial;
    return MakeCanvasMaterial(s_DefaultCanvasMaterial, "UI/Default", "Default UI Material");
}

Material* GetETC1SupportedCanvasMaterial()
{
    if (Material* pipelineMaterial = GetRenderPipelineDefaultMaterial(kRenderPipelineDefaultUIETC1SupportedMaterial))
        return pipelineMaterial;
    return MakeCanvasMaterial(s_ETC1CanvasMaterial, "UI/DefaultETC1", "ETC1 Supported UI Material");
}

} // namespace UI
