/*
 * Film grain is laid over the image by drawing a grid of randomly offset noise quads. Each frame
 * OnRenderImage checks the resources, derives the grain vectors and loads them into one of two
 * materials, chosen by computeGrain and the device level. DrawNoiseQuadGrid then draws either
 * straight into the destination or, with softness on, into a smaller temporary that a second pass
 * blends with the source. Both paths need the noise texture; without it the frame is copied
 * through.
 */
#include "Managed/ImageEffects/NoiseAndGrainFilmic.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/GL.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/ImageEffects/EffectAttributes.h"

#include <cmath>

namespace ImageEffects
{
namespace
{
using DorodEngine::Material_o;
using DorodEngine::RenderTexture_o;
using DorodEngine::Vector4_v;

// Primitive mode for GL_o::Begin; the grid loop has to emit four corners per cell to match it.
constexpr int32_t kGrainQuads = 7;

vo::Vo2ZozArray* NoiseAndGrainFilmic_Attributes()
{
    return MakeEffectAttributes("Image Effects/Noise/Noise And Grain (Filmic)", true);
}

Vector4_v GrainVector(const DorodEngine::Vector3_v& v)
{
    return Vector4_v{v.x, v.y, v.z, 0.0f};
}

float GrainFrameEpsilon()
{
    return DorodEngine::Mathf_v::vo_GetStatics()->Epsilon;
}
} // namespace

void NoiseAndGrainFilmic_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &NoiseAndGrainFilmic_Attributes);
}

bool NoiseAndGrainFilmic_o::EnsureResources()
{
    RequireSupport(false);
    grainMaterial = AcquireMaterial(grainShader, grainMaterial);
    // The same test guards the compute branch of OnRenderImage, which uses this material without a
    // check of its own. Change both together.
    if (computeGrain && computeLevelSupported)
        computeGrainMaterial = AcquireMaterial(computeGrainShader, computeGrainMaterial);
    if (!effectSupported)
        ReportDisabled();
    return effectSupported;
}

void NoiseAndGrainFilmic_o::OnRenderImage(RenderTexture_o* source, RenderTexture_o* destination)
{
    const bool ready = CameraEffectBase_CallEnsureResources(this) && get_enabled();
    // The noise texture is tested apart from the resources, because EnsureResources does not look
    // at it and the grid reads its width.
    if (!ready || !EffectObjectAlive(noiseTexture))
    {
        DorodEngine::Graphics_o::Blit(source, destination);
        if (!EffectObjectAlive(noiseTexture))
            DorodEngine::Debug_o::LogWarning(
                VO_LITERAL("Noise & Grain effect failing as noise texture is not assigned. please assign."),
                transform());
        return;
    }
    // The clamped value is written back to the field. The 0.99 limit keeps about a hundredth of
    // each side for the softened target: 1920 pixels give 19.
    softness = DorodEngine::Mathf_v::Clamp(softness, 0.0f, 0.99f);

    const DorodEngine::Vector3_v channels =
        monochrome ? DorodEngine::Vector3_v{1.0f, 1.0f, 1.0f} : channelIntensities;
    // Both reciprocals stay finite at a midGrey of 0 or 1; the field keeps
    // its value.
    const float grey = DorodEngine::Mathf_v::Clamp(midGrey, kGrainMidGreyEpsilon, 1.0f - kGrainMidGreyEpsilon);
    // At the default midGrey of 0.2 this is (0.2, 1.25, -5, 0). The first component is the field
    // itself; just the reciprocals use the clamped grey.
    const Vector4_v midGreyVector{midGrey, 1.0f / (1.0f - grey), -1.0f / grey, 0.0f};
    // The default fields give 0.5 * 0.25 = 0.125 for the general strength and 0.25 each for blacks
    // and whites.
    const Vector4_v amounts{generalIntensity * intensityMultiplier, blackIntensity * intensityMultiplier,
                            whiteIntensity * intensityMultiplier, 0.0f};
    const bool soft = softness > GrainFrameEpsilon();
    const auto softSize = [&](int32_t side) { return static_cast<int32_t>((1.0f - softness) * static_cast<float>(side)); };

    if (computeGrain && computeLevelSupported)
    {
        Material_o* m = computeGrainMaterial;
        m->SetFloat(VO_LITERAL("_NoiseTime"), static_cast<float>(DorodEngine::Time_o::get_frameCount()));
        m->SetTexture(VO_LITERAL("_NoiseTex"), noiseTexture);
        m->SetVector(VO_LITERAL("_NoisePerChannel"), GrainVector(channels));
        m->SetVector(VO_LITERAL("_MidGrey"), midGreyVector);
        m->SetVector(VO_LITERAL("_NoiseAmount"), amounts);
        if (soft)
        {
            RenderTexture_o* rt = RenderTexture_o::GetTemporary(softSize(source->get_width()),
                                                                softSize(source->get_height()));
            // The grid has to be drawn while _NoiseTex is still the noise texture; after that the
            // name is rebound to the temporary for the blending pass. The release comes last
            // because that blit reads rt.
            DrawNoiseQuadGrid(source, rt, m, noiseTexture, monochrome ? 3 : 2);
            m->SetTexture(VO_LITERAL("_NoiseTex"), rt);
            DorodEngine::Graphics_o::Blit(source, destination, m, 4);
            RenderTexture_o::ReleaseTemporary(rt);
        }
        else
            DrawNoiseQuadGrid(source, destination, m, noiseTexture, monochrome ? 1 : 0);
        return;
    }

    if (EffectObjectAlive(noiseTexture))
    {
        // Wrap and filter mode are set on the texture object itself, so other users of the same
        // texture see them too. The compute branch returns before this point and leaves them
        // alone.
        noiseTexture->set_wrapMode(0);
        noiseTexture->set_filterMode(noiseFilterMode);
    }
    Material_o* m = grainMaterial;
    m->SetTexture(VO_LITERAL("_NoiseTex"), noiseTexture);
    m->SetVector(VO_LITERAL("_NoisePerChannel"), GrainVector(channels));
    // Monochrome is expressed here by giving all three channels the same tiling and strength,
    // where the compute branch picks a different pass instead.
    m->SetVector(VO_LITERAL("_NoiseTilingPerChannel"),
                 monochrome ? Vector4_v{monochromeTiling, monochromeTiling, monochromeTiling, 0.0f}
                            : GrainVector(channelTiling));
    m->SetVector(VO_LITERAL("_MidGrey"), midGreyVector);
    m->SetVector(VO_LITERAL("_NoiseAmount"), amounts);
    if (soft)
    {
        RenderTexture_o* rt =
            RenderTexture_o::GetTemporary(softSize(source->get_width()), softSize(source->get_height()));
        // Same order as in the compute branch, but with pass 2 for the grid and pass 1 for the
        // blend.
        DrawNoiseQuadGrid(source, rt, m, noiseTexture, 2);
        m->SetTexture(VO_LITERAL("_NoiseTex"), rt);
        DorodEngine::Graphics_o::Blit(source, destination, m, 1);
        RenderTexture_o::ReleaseTemporary(rt);
    }
    else
        DrawNoiseQuadGrid(source, destination, m, noiseTexture, 0);
}

// Draws immediate-mode quads in a 0..1 orthographic space. The source supplies the size of the
// grid and the material's main texture, and destination is still the active target on return.
void NoiseAndGrainFilmic_o::DrawNoiseQuadGrid(RenderTexture_o* source, RenderTexture_o* destination,
                                              Material_o* material, DorodEngine::Texture2D_o* noise, int32_t pass)
{
    using DorodEngine::GL_o;
    using DorodEngine::Random_o;
    RenderTexture_o::set_active(destination);
    const float n = static_cast<float>(vo::NullCheck(noise)->get_width());
    const float width = static_cast<float>(vo::NullCheck(source)->get_width());
    const float height = static_cast<float>(source->get_height());
    // A 1280x720 source gives step = 0.05 and stepY = 0.05 * 1280 / 720, about 0.089, which is 64
    // pixels on both axes. A quad that starts before 1 may run past the edge, so a partial last
    // row is still covered.
    const float step = 1.0f / (width / kGrainTileCount);
    const float stepY = step * (width / height);
    const float tile = 1.0f / n;
    vo::NullCheck(material)->set_mainTexture(source);
    GL_o::PushMatrix();
    GL_o::LoadOrtho();
    material->SetPass(pass);
    GL_o::Begin(kGrainQuads);
    // A degenerate source (no width, a height of 0) steps by an infinity or
    // a NaN: no quad is drawn rather than a loop without end.
    if (std::isfinite(step) && std::isfinite(stepY) && step > 0.0f && stepY > 0.0f)
        for (float x = 0.0f; x < 1.0f; x += step)
            for (float y = 0.0f; y < 1.0f; y += stepY)
            {
                // Flooring snaps the offset to a texel corner: with n = 64, a draw of 0.51 gives
                // floor(32.64) / 64 = 0.5. Each quad takes two draws, x first, so adding or
                // reordering draws changes the grain a given seed produces.
                const float tx = std::floor(Random_o::Range(0.0f, 1.0f) * n) / n;
                const float ty = std::floor(Random_o::Range(0.0f, 1.0f) * n) / n;
                // The coordinates come before each Vertex3, which takes the current ones. Set 0
                // addresses the noise tile; set 1 runs from 0 to 1 across the quad.
                GL_o::MultiTexCoord2(0, tx, ty);
                GL_o::MultiTexCoord2(1, 0.0f, 0.0f);
                GL_o::Vertex3(x, y, 0.1f);
                GL_o::MultiTexCoord2(0, tx + tile, ty);
                GL_o::MultiTexCoord2(1, 1.0f, 0.0f);
                GL_o::Vertex3(x + step, y, 0.1f);
                GL_o::MultiTexCoord2(0, tx + tile, ty + tile);
                GL_o::MultiTexCoord2(1, 1.0f, 1.0f);
                GL_o::Vertex3(x + step, y + stepY, 0.1f);
                GL_o::MultiTexCoord2(0, tx, ty + tile);
                GL_o::MultiTexCoord2(1, 0.0f, 1.0f);
                GL_o::Vertex3(x, y + stepY, 0.1f);
            }
    GL_o::End();
    GL_o::PopMatrix();
}
} // namespace ImageEffects
