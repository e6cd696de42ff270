/*
 * Defines the image effect classes for the scripting runtime and registers them together as one
 * assembly. A header such as Grayscale.h declares a class with its assembly name, fields, methods
 * and hook, and a VO_DEFINE_TYPE line here defines it. RegisterImageEffectsClasses then passes the
 * same assembly name to the runtime and answers the image in which the classes are found by name.
 * A new class needs both its include and its own VO_DEFINE_TYPE line; the order of the definitions
 * counts, that of the includes does not.
 */
#include "Managed/ImageEffects/ImageEffectsAssembly.h"

#include "Managed/ImageEffects/Antialiasing.h"
#include "Managed/ImageEffects/Bloom.h"
#include "Managed/ImageEffects/BloomAndFlares35Deprecated.h"
#include "Managed/ImageEffects/BloomOptimized.h"
#include "Managed/ImageEffects/Blur.h"
#include "Managed/ImageEffects/BlurOptimized.h"
#include "Managed/ImageEffects/CameraEffectBase.h"
#include "Managed/ImageEffects/CameraMotionBlur.h"
#include "Managed/ImageEffects/ColorCorrection3DLookupTexture.h"
#include "Managed/ImageEffects/ColorCorrectionCurvesSaturation.h"
#include "Managed/ImageEffects/ColorCorrectionRamp.h"
#include "Managed/ImageEffects/ContrastEnhanceUnsharpMask.h"
#include "Managed/ImageEffects/ContrastStretch.h"
#include "Managed/ImageEffects/CreaseShading.h"
#include "Managed/ImageEffects/DepthOfFieldDeprecated.h"
#include "Managed/ImageEffects/DepthOfFieldLensBlurScatterDX11.h"
#include "Managed/ImageEffects/EdgeDetection.h"
#include "Managed/ImageEffects/EffectBlits.h"
#include "Managed/ImageEffects/EffectDrawing.h"
#include "Managed/ImageEffects/Fisheye.h"
#include "Managed/ImageEffects/GlobalFog.h"
#include "Managed/ImageEffects/Grayscale.h"
#include "Managed/ImageEffects/QuadMeshBatch.h"
#include "Managed/ImageEffects/ScreenOverlay.h"
#include "Managed/ImageEffects/ScreenSpaceAmbientObscurance.h"
#include "Managed/ImageEffects/ScreenSpaceAmbientOcclusion.h"
#include "Managed/ImageEffects/SepiaTone.h"
#include "Managed/ImageEffects/SunShafts.h"
#include "Managed/ImageEffects/TiltShiftLensBlur.h"
#include "Managed/ImageEffects/Tonemapping.h"
#include "Managed/ImageEffects/VignetteAndChromaticAberration.h"
#include "Managed/ImageEffects/TriangleMeshBatch.h"
#include "Managed/ImageEffects/Twirl.h"
#include "Managed/ImageEffects/Vortex.h"
#include "Managed/ImageEffects/LookupStripLoader.h"
#include "Managed/ImageEffects/EffectsEnabledCheck.h"
#include "Managed/ImageEffects/SeedRandomOnRender.h"
#include "Managed/ImageEffects/DepthReadback.h"
#include "Managed/ImageEffects/MotionBlurColorAccumulation.h"
#include "Managed/ImageEffects/NoiseAndGrainFilmic.h"
#include "Managed/ImageEffects/NoiseAndScratches.h"
#include "Managed/ImageEffects/SimpleEffectBase.h"
#include "Managed/ImageEffects/FrameStepMover.h"

// The assembly's classes, registered in this order.
VO_DEFINE_TYPE(ImageEffects::CameraEffectBase_o);
// Stands above Grayscale and MotionBlurColorAccumulation, which derive from it. Keep a base class
// above its derived classes when adding or moving lines.
VO_DEFINE_TYPE(ImageEffects::SimpleEffectBase_o);
VO_DEFINE_TYPE(ImageEffects::Bloom_o);
VO_DEFINE_TYPE(ImageEffects::Antialiasing_o);
VO_DEFINE_TYPE(ImageEffects::BloomAndFlares35Deprecated_o);
VO_DEFINE_TYPE(ImageEffects::Blur_o);
VO_DEFINE_TYPE(ImageEffects::BloomOptimized_o);
VO_DEFINE_TYPE(ImageEffects::BlurOptimized_o);
VO_DEFINE_TYPE(ImageEffects::CameraMotionBlur_o);
VO_DEFINE_TYPE(ImageEffects::ColorCorrectionCurvesSaturation_o);
VO_DEFINE_TYPE(ImageEffects::ColorCorrection3DLookupTexture_o);
VO_DEFINE_TYPE(ImageEffects::ColorCorrectionRamp_o);
VO_DEFINE_TYPE(ImageEffects::ContrastStretch_o);
// Listed after ColorCorrection3DLookupTexture, the component its Start looks for on the same game
// object.
VO_DEFINE_TYPE(ImageEffects::LookupStripLoader_o);
// Draws nothing itself: its LateUpdate logs an error for effects on the object that were disabled.
VO_DEFINE_TYPE(ImageEffects::EffectsEnabledCheck_o);
VO_DEFINE_TYPE(ImageEffects::SeedRandomOnRender_o);
VO_DEFINE_TYPE(ImageEffects::DepthReadback_o);
VO_DEFINE_TYPE(ImageEffects::ContrastEnhanceUnsharpMask_o);
VO_DEFINE_TYPE(ImageEffects::CreaseShading_o);
VO_DEFINE_TYPE(ImageEffects::DepthOfFieldLensBlurScatterDX11_o);
VO_DEFINE_TYPE(ImageEffects::EffectDrawing_o);
VO_DEFINE_TYPE(ImageEffects::QuadMeshBatch_o);
VO_DEFINE_TYPE(ImageEffects::TriangleMeshBatch_o);
VO_DEFINE_TYPE(ImageEffects::DepthOfFieldDeprecated_o);
VO_DEFINE_TYPE(ImageEffects::EdgeDetection_o);
VO_DEFINE_TYPE(ImageEffects::EffectBlits_o);
VO_DEFINE_TYPE(ImageEffects::Fisheye_o);
VO_DEFINE_TYPE(ImageEffects::Twirl_o);
VO_DEFINE_TYPE(ImageEffects::Vortex_o);
VO_DEFINE_TYPE(ImageEffects::GlobalFog_o);
// The HOOK entry in the class declaration ties this type to Grayscale_Hook, which supplies the
// field range and the menu attribute.
VO_DEFINE_TYPE(ImageEffects::Grayscale_o);
VO_DEFINE_TYPE(ImageEffects::SepiaTone_o);
VO_DEFINE_TYPE(ImageEffects::ScreenOverlay_o);
// Calls the Start and OnDisable of SimpleEffectBase from its own, so a change in that base reaches
// this class too.
VO_DEFINE_TYPE(ImageEffects::MotionBlurColorAccumulation_o);
VO_DEFINE_TYPE(ImageEffects::NoiseAndScratches_o);
VO_DEFINE_TYPE(ImageEffects::NoiseAndGrainFilmic_o);
VO_DEFINE_TYPE(ImageEffects::ScreenSpaceAmbientObscurance_o);
VO_DEFINE_TYPE(ImageEffects::ScreenSpaceAmbientOcclusion_o);
VO_DEFINE_TYPE(ImageEffects::SunShafts_o);
VO_DEFINE_TYPE(ImageEffects::TiltShiftLensBlur_o);
VO_DEFINE_TYPE(ImageEffects::VignetteAndChromaticAberration_o);
VO_DEFINE_TYPE(ImageEffects::Tonemapping_o);
VO_DEFINE_TYPE(ImageEffects::FrameStepMover_o);

namespace ImageEffects
{
vo::ImageInfo* RegisterImageEffectsClasses()
{
    // No class list is passed: the assembly name is the only link to the definitions above, so a
    // class declared under another name would not belong to this image. The tests hold a repeated
    // call to answering the same image pointer.
    return vo::RegisterAssemblyClasses(kImageEffectsAssembly);
}
} // namespace ImageEffects
