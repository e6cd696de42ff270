/*
 * Sends the camera's frame through one of seven antialiasing materials, chosen by `mode` at each
 * call of OnRenderImage. EnsureResources runs first and refreshes the materials the hook then
 * draws with; when it answers false, the frame is copied unchanged. The same plain copy serves an
 * unknown mode and a mode whose material is missing, so the destination is written on each of
 * these paths.
 */
#include "Managed/ImageEffects/Antialiasing.h"

#include "Managed/DorodEngine/Graphics.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace ImageEffects
{
namespace
{
using DorodEngine::Graphics_o;
using DorodEngine::Material_o;
using DorodEngine::RenderTexture_o;

vo::Vo2ZozArray* Antialiasing_Attributes()
{
    return MakeEffectAttributes("Image Effects/Other/Antialiasing", true);
}
} // namespace

void Antialiasing_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &Antialiasing_Attributes);
}

// Hands out the field as it stands, without the liveness test OnRenderImage makes; null outside 0
// to 6.
Material_o* Antialiasing_o::ModeMaterial()
{
    switch (mode)
    {
    case 0: return mode0Material;
    case 1: return mode1Material;
    case 2: return mode2Material;
    case 3: return mode3Material;
    case 4: return mode4Material;
    case 5: return mode5Material;
    case 6: return mode6Material;
    default: return nullptr;
    }
}

bool Antialiasing_o::EnsureResources()
{
    RequireSupport(false);
    // The materials are acquired whatever `mode` is, so a later frame can switch to another mode.
    mode2Material = TryAcquireMaterial(mode2Shader, mode2Material);
    mode3Material = TryAcquireMaterial(mode3Shader, mode3Material);
    mode0Material = TryAcquireMaterial(mode0Shader, mode0Material);
    mode1Material = TryAcquireMaterial(mode1Shader, mode1Material);
    mode4Material = TryAcquireMaterial(mode4Shader, mode4Material);
    mode5Material = TryAcquireMaterial(mode5Shader, mode5Material);
    mode6Material = TryAcquireMaterial(mode6Shader, mode6Material);
    // Method 5's shader decides whether the effect runs at all; a missing
    // one disables it as an unsupported one does.
    if (!EffectObjectAlive(mode5Shader) || !mode5Shader->get_isSupported())
    {
        MarkUnsupported();
        ReportDisabled();
    }
    return effectSupported;
}

void Antialiasing_o::OnRenderImage(RenderTexture_o* source, RenderTexture_o* destination)
{
    if (!CameraEffectBase_CallEnsureResources(this))
    {
        Graphics_o::Blit(source, destination);
        return;
    }
    // Liveness is part of each condition, so a selected mode without its material falls through to
    // the plain copy at the end.
    if (mode == 1 && EffectObjectAlive(mode1Material))
    {
        mode1Material->SetFloat(VO_LITERAL("_EdgeThresholdMin"), mode1Param1);
        mode1Material->SetFloat(VO_LITERAL("_EdgeThreshold"), mode1Param2);
        mode1Material->SetFloat(VO_LITERAL("_EdgeSharpness"), mode1Param3);
        Graphics_o::Blit(source, destination, mode1Material);
    }
    else if (mode == 3 && EffectObjectAlive(mode3Material))
        Graphics_o::Blit(source, destination, mode3Material);
    else if (mode == 2 && EffectObjectAlive(mode2Material))
    {
        // The level is raised just for this blit and then set to 0, whatever it was before. The
        // check here also covers the later use of source.
        vo::NullCheck(source)->set_anisoLevel(4);
        Graphics_o::Blit(source, destination, mode2Material);
        source->set_anisoLevel(0);
    }
    else if (mode == 0 && EffectObjectAlive(mode0Material))
        Graphics_o::Blit(source, destination, mode0Material);
    else if (mode == 5 && EffectObjectAlive(mode5Material))
        Graphics_o::Blit(source, destination, mode5Material);
    else if (mode == 6 && EffectObjectAlive(mode6Material))
    {
        vo::NullCheck(source)->set_anisoLevel(0);
        // The second blit reads the first one's result, so it needs an image between them, full
        // size and without depth. It is released after that read.
        RenderTexture_o* temporary = RenderTexture_o::GetTemporary(source->get_width(), source->get_height(), 0);
        Graphics_o::Blit(source, temporary, mode6Material, 0);
        Graphics_o::Blit(temporary, destination, mode6Material, mode6AltPass ? 2 : 1);
        RenderTexture_o::ReleaseTemporary(temporary);
    }
    else if (mode == 4 && EffectObjectAlive(mode4Material))
    {
        vo::NullCheck(source)->set_anisoLevel(0);
        mode4Material->SetFloat(VO_LITERAL("_EdgeWidth"), mode4Param1);
        mode4Material->SetFloat(VO_LITERAL("_EdgeSpan"), mode4Param2);
        // The alternative is pass 1 here, where mode 6 has it in pass 2.
        Graphics_o::Blit(source, destination, mode4Material, mode4AltPass ? 1 : 0);
    }
    else
        Graphics_o::Blit(source, destination);
}
} // namespace ImageEffects
