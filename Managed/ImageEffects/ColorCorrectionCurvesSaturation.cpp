/*
 * Bakes animation curves into small lookup textures and recolours the image through them, together
 * with a saturation factor. Start only raises refreshOnStart; the first frame that is ready does
 * the baking, and later edits to the curves show once RefreshTextures or RebuildCurveTextures is
 * called. Each frame then uses either the simple or the depth material, and an optional second
 * blit replaces one selected colour, reading the first result from a temporary target.
 */
#include "Managed/ImageEffects/ColorCorrectionCurvesSaturation.h"

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Keyframe.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace ImageEffects
{
namespace
{
using DorodEngine::Color_v;
using DorodEngine::Graphics_o;
using DorodEngine::RenderTexture_o;
using DorodEngine::Texture2D_o;

constexpr int32_t kCurvesRGBA32 = 5;
constexpr int32_t kCurvesClamp = 1;

vo::Vo2ZozArray* ColorCorrectionCurvesSaturation_Attributes()
{
    return MakeEffectAttributes("Image Effects/Color Adjustments/Color Correction (Curves, Saturation)", true);
}

// A lookup texture of width x height when missing: linear colour, no
// mipmaps, owned by the effect, clamped.
Texture2D_o* CurvesLookup(Texture2D_o* current, int32_t width, int32_t height)
{
    // A live texture is returned as it is, so repeated EnsureResources calls keep the curves
    // already baked into it. The requested size matters only when a texture is made.
    if (EffectObjectAlive(current))
        return current;
    Texture2D_o* made = vo::New<Texture2D_o>(width, height, kCurvesRGBA32, false, true);
    made->set_hideFlags(kOwnedMaterialHideFlags);
    made->set_wrapMode(kCurvesClamp);
    return made;
}

// A curve may leave the 0..1 range between or at its keys; a value of 1.2 is stored as 1.
float CurvesAt(DorodEngine::AnimationCurve_o* curve, float t)
{
    return DorodEngine::Mathf_v::Clamp01(vo::NullCheck(curve)->Evaluate(t));
}

// Each curve gets a texture row of its own rather than a colour channel, so the value is repeated
// in red, green and blue.
Color_v CurvesGrey(float v)
{
    return Color_v{v, v, v, 1.0f};
}
} // namespace

void ColorCorrectionCurvesSaturation_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &ColorCorrectionCurvesSaturation_Attributes);
}

// Each call builds a new curve from (0, 0) to (1, 1), so curves made here can be edited without
// affecting one another.
DorodEngine::AnimationCurve_o* NewDefaultCorrectionCurve()
{
    auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
    keys->Data()[0].Constructor(0.0f, 0.0f);
    keys->Data()[1].Constructor(1.0f, 1.0f);
    return vo::New<DorodEngine::AnimationCurve_o>(keys);
}

void ColorCorrectionCurvesSaturation_o::Start()
{
    CameraEffectBase_o::Start();
    // Baking is left to the first ready frame, so Start itself does not touch the curve textures.
    refreshOnStart = true;
}

void ColorCorrectionCurvesSaturation_o::Awake() {}

bool ColorCorrectionCurvesSaturation_o::EnsureResources()
{
    RequireSupport(curveMode == 1);
    simpleMaterial = AcquireMaterial(simpleShader, simpleMaterial);
    depthMaterial = AcquireMaterial(depthShader, depthMaterial);
    selectiveMaterial = AcquireMaterial(selectiveShader, selectiveMaterial);
    // The 256 columns match the samples taken by RebuildCurveTextures. Of the four rows, 0 to 2
    // hold red, green and blue, and the last is not written.
    rgbCurveTexture = CurvesLookup(rgbCurveTexture, 256, 4);
    rgbDepthCurveTexture = CurvesLookup(rgbDepthCurveTexture, 256, 4);
    depthCurveTexture = CurvesLookup(depthCurveTexture, 256, 1);
    if (!effectSupported)
        ReportDisabled();
    return effectSupported;
}

void ColorCorrectionCurvesSaturation_o::RebuildCurveTextures()
{
    // This call makes sure that the textures exist before SetPixel is used on them, as a rebuild
    // may be requested before any frame was drawn. The result can be ignored because the textures
    // are made whether or not the effect is supported.
    CameraEffectBase_CallEnsureResources(this);
    // If one of the three colour curves is missing, nothing is baked and all the textures keep
    // their earlier contents.
    if (redCurve != nullptr && greenCurve != nullptr && blueCurve != nullptr)
    {
        // t advances by 1/255 in single precision: 256 steps, every column
        // written once.
        for (float t = 0.0f; t <= 1.0f; t += 1.0f / 255.0f)
        {
            const int32_t x = static_cast<int32_t>(DorodEngine::Mathf_v::Floor(t * 255.0f));
            rgbCurveTexture->SetPixel(x, 0, CurvesGrey(CurvesAt(redCurve, t)));
            rgbCurveTexture->SetPixel(x, 1, CurvesGrey(CurvesAt(greenCurve, t)));
            rgbCurveTexture->SetPixel(x, 2, CurvesGrey(CurvesAt(blueCurve, t)));
            // The depth curves are baked whatever useDepth says, so switching it on later needs no
            // rebuild.
            depthCurveTexture->SetPixel(x, 0, CurvesGrey(CurvesAt(depthCurve, t)));
            rgbDepthCurveTexture->SetPixel(x, 0, CurvesGrey(CurvesAt(depthRedCurve, t)));
            rgbDepthCurveTexture->SetPixel(x, 1, CurvesGrey(CurvesAt(depthGreenCurve, t)));
            rgbDepthCurveTexture->SetPixel(x, 2, CurvesGrey(CurvesAt(depthBlueCurve, t)));
        }
        // SetPixel changes only the copy in main memory; without Apply the shaders would go on
        // sampling the old curves.
        rgbCurveTexture->Apply(true, false);
        rgbDepthCurveTexture->Apply(true, false);
        depthCurveTexture->Apply(true, false);
    }
}

void ColorCorrectionCurvesSaturation_o::RefreshTextures()
{
    RebuildCurveTextures();
}

void ColorCorrectionCurvesSaturation_o::OnRenderImage(RenderTexture_o* source, RenderTexture_o* destination)
{
    if (PassThroughUnlessReady(source, destination))
        return;
    if (refreshOnStart)
    {
        RebuildCurveTextures();
        // The flag is cleared only after a bake. A frame that was passed through above leaves it
        // set, so the bake stays pending until the effect is ready.
        refreshOnStart = false;
    }
    if (useDepth)
    {
        DorodEngine::Camera_o* camera = DorodEngine::Component_GetComponentOf<DorodEngine::Camera_o>(this);
        DorodEngine::DepthTextureMode_v mode = vo::NullCheck(camera)->depthTextureMode();
        // The bit is added to the camera's mode instead of replacing it, so depth modes requested
        // by other effects remain.
        mode.value__ |= 1;
        camera->set_depthTextureMode(mode);
    }
    RenderTexture_o* target = destination;
    // The selective step needs the corrected image as its input, and a target cannot be read while
    // it is being written. The first blit therefore goes to a temporary of the source's size;
    // without the selective step it goes directly to the destination.
    if (selective)
        target = RenderTexture_o::GetTemporary(vo::NullCheck(source)->get_width(), source->get_height(), 0);
    if (useDepth)
    {
        depthMaterial->SetTexture(VO_LITERAL("_RgbTex"), rgbCurveTexture);
        depthMaterial->SetTexture(VO_LITERAL("_ZCurve"), depthCurveTexture);
        depthMaterial->SetTexture(VO_LITERAL("_RgbDepthTex"), rgbDepthCurveTexture);
        depthMaterial->SetFloat(VO_LITERAL("_Saturation"), saturation);
        Graphics_o::Blit(source, target, depthMaterial);
    }
    else
    {
        simpleMaterial->SetTexture(VO_LITERAL("_RgbTex"), rgbCurveTexture);
        simpleMaterial->SetFloat(VO_LITERAL("_Saturation"), saturation);
        Graphics_o::Blit(source, target, simpleMaterial);
    }
    if (selective)
    {
        selectiveMaterial->SetColor(VO_LITERAL("_SelectiveFromColor"), selectiveFromColor);
        selectiveMaterial->SetColor(VO_LITERAL("_SelectiveToColor"), selectiveToColor);
        Graphics_o::Blit(target, destination, selectiveMaterial);
        // The temporary is released only after the blit that reads it. This stays inside the
        // selective branch because otherwise target is the caller's destination, which is not ours
        // to release.
        RenderTexture_o::ReleaseTemporary(target);
    }
}
} // namespace ImageEffects
