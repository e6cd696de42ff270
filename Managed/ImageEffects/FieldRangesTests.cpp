// The editor ranges the effects declare on their fields, and which of
// them the effects also hold their fields in at run time.
#include "Managed/ImageEffects/Blur.h"
#include "Managed/ImageEffects/BloomOptimized.h"
#include "Managed/ImageEffects/BlurOptimized.h"
#include "Managed/ImageEffects/ContrastEnhanceUnsharpMask.h"
#include "Managed/ImageEffects/ContrastStretch.h"
#include "Managed/ImageEffects/FieldRanges.h"
#include "Managed/ImageEffects/Fisheye.h"
#include "Managed/ImageEffects/GlobalFog.h"
#include "Managed/ImageEffects/Grayscale.h"
#include "Managed/ImageEffects/MotionBlurColorAccumulation.h"
#include "Managed/ImageEffects/NoiseAndScratches.h"
#include "Managed/ImageEffects/ScreenSpaceAmbientObscurance.h"
#include "Managed/ImageEffects/ScreenSpaceAmbientOcclusion.h"
#include "Managed/ImageEffects/Testing/EffectTest.h"
#include "Managed/ImageEffects/TiltShiftLensBlur.h"
#include "Managed/ImageEffects/Twirl.h"
#include "Managed/ImageEffects/Vortex.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using namespace ImageEffects;

// Gives the run-time test one way to draw a frame of whichever effect a table row holds, so that a
// single loop can cover effects of four classes.
class FieldRangesTest : public effecttest::EffectTest
{
protected:
    // Tries the four classes in turn and runs the first that matches. An effect of another class
    // falls through and nothing is drawn, so a row for a new class in the run-time table needs a
    // branch here too. Without it a field expected to stay as set would pass without its effect
    // ever having run.
    void Render(vo::Vo2ZozObject* effect)
    {
        DorodEngine::RenderTexture_o* src = m_Recorder.Target("src", 64, 48);
        DorodEngine::RenderTexture_o* dst = m_Recorder.Target("dst", 64, 48);
        // Drops whatever was recorded before, so the recorder holds the calls of this frame alone.
        m_Recorder.Clear();
        if (auto* bloom = vo::As<BloomOptimized_o>(effect))
            bloom->OnRenderImage(src, dst);
        else if (auto* blur = vo::As<BlurOptimized_o>(effect))
            blur->OnRenderImage(src, dst);
        else if (auto* accumulation = vo::As<MotionBlurColorAccumulation_o>(effect))
            accumulation->OnRenderImage(src, dst);
        else if (auto* occlusion = vo::As<ScreenSpaceAmbientOcclusion_o>(effect))
            occlusion->OnRenderImage(src, dst);
    }
};

// The ranges as the effects' documentation gives them, and fields it gives
// none (min > max marks "no range").
TEST_F(FieldRangesTest, EachDocumentedRangeIsDeclaredOnItsField)
{
    // One row for each class and field. The limits are floats even for integer fields such as
    // blurIterations, because FieldRange stores nothing else.
    struct Case
    {
        vo::ClassInfo* klass;
        const char* field;
        float min, max;
    } cases[] = {
        {BloomOptimized_o::vo_Class(), "threshold", 0.0f, 1.5f},
        {BloomOptimized_o::vo_Class(), "intensity", 0.0f, 2.5f},
        {BloomOptimized_o::vo_Class(), "blurSize", 0.25f, 5.5f},
        {BloomOptimized_o::vo_Class(), "blurIterations", 1.0f, 4.0f},
        {BloomOptimized_o::vo_Class(), "resolution", 1.0f, 0.0f},
        {BloomOptimized_o::vo_Class(), "blurType", 1.0f, 0.0f},
        {BlurOptimized_o::vo_Class(), "downsample", 0.0f, 2.0f},
        {BlurOptimized_o::vo_Class(), "blurSize", 0.0f, 10.0f},
        {BlurOptimized_o::vo_Class(), "blurIterations", 1.0f, 4.0f},
        {BlurOptimized_o::vo_Class(), "blurType", 1.0f, 0.0f},
        {Blur_o::vo_Class(), "iterations", 0.0f, 10.0f},
        {Blur_o::vo_Class(), "blurSpread", 0.0f, 1.0f},
        {ContrastStretch_o::vo_Class(), "adaptRate", 0.0001f, 1.0f},
        {ContrastStretch_o::vo_Class(), "minimumLimit", 0.0f, 1.0f},
        {ContrastStretch_o::vo_Class(), "maximumLimit", 0.0f, 1.0f},
        {ContrastEnhanceUnsharpMask_o::vo_Class(), "intensity", 0.0f, 1.0f},
        {ContrastEnhanceUnsharpMask_o::vo_Class(), "threshold", 0.0f, 0.999f},
        {ContrastEnhanceUnsharpMask_o::vo_Class(), "blurSpread", 0.0f, 1.0f},
        {Fisheye_o::vo_Class(), "strengthX", 0.0f, 1.5f},
        {Fisheye_o::vo_Class(), "strengthY", 0.0f, 1.5f},
        {Twirl_o::vo_Class(), "angle", 0.0f, 360.0f},
        {Vortex_o::vo_Class(), "angle", 1.0f, 0.0f},
        {GlobalFog_o::vo_Class(), "heightDensity", 0.001f, 10.0f},
        {GlobalFog_o::vo_Class(), "height", 1.0f, 0.0f},
        {Grayscale_o::vo_Class(), "rampOffset", -1.0f, 1.0f},
        {MotionBlurColorAccumulation_o::vo_Class(), "blurAmount", 0.0f, 0.92f},
        {NoiseAndScratches_o::vo_Class(), "grainIntensityMin", 0.0f, 5.0f},
        {NoiseAndScratches_o::vo_Class(), "grainIntensityMax", 0.0f, 5.0f},
        {NoiseAndScratches_o::vo_Class(), "grainSize", 0.1f, 50.0f},
        {NoiseAndScratches_o::vo_Class(), "scratchIntensityMin", 0.0f, 5.0f},
        {NoiseAndScratches_o::vo_Class(), "scratchIntensityMax", 0.0f, 5.0f},
        {NoiseAndScratches_o::vo_Class(), "scratchFrameRate", 1.0f, 30.0f},
        {NoiseAndScratches_o::vo_Class(), "scratchJitter", 0.0f, 1.0f},
        {ScreenSpaceAmbientObscurance_o::vo_Class(), "obscuranceIntensity", 0.0f, 3.0f},
        {ScreenSpaceAmbientObscurance_o::vo_Class(), "obscuranceRadius", 0.1f, 3.0f},
        {ScreenSpaceAmbientObscurance_o::vo_Class(), "obscuranceBlurIterations", 0.0f, 3.0f},
        {ScreenSpaceAmbientObscurance_o::vo_Class(), "blurFilterDistance", 0.0f, 5.0f},
        {ScreenSpaceAmbientObscurance_o::vo_Class(), "obscuranceDownsample", 0.0f, 1.0f},
        {ScreenSpaceAmbientOcclusion_o::vo_Class(), "occlusionRadius", 0.05f, 1.0f},
        {ScreenSpaceAmbientOcclusion_o::vo_Class(), "occlusionIntensity", 0.5f, 4.0f},
        {ScreenSpaceAmbientOcclusion_o::vo_Class(), "occlusionBlur", 0.0f, 4.0f},
        {ScreenSpaceAmbientOcclusion_o::vo_Class(), "occlusionDownsampling", 1.0f, 6.0f},
        {ScreenSpaceAmbientOcclusion_o::vo_Class(), "occlusionAttenuation", 0.2f, 2.0f},
        {ScreenSpaceAmbientOcclusion_o::vo_Class(), "minimumDepth", 0.00001f, 0.5f},
        {TiltShiftLensBlur_o::vo_Class(), "blurArea", 0.0f, 15.0f},
        {TiltShiftLensBlur_o::vo_Class(), "maxBlurSize", 0.0f, 25.0f},
        {TiltShiftLensBlur_o::vo_Class(), "tiltDownsample", 0.0f, 1.0f},
    };
    // The lookup goes by class and name, so two classes may use one field name with different
    // limits: threshold ends at 1.5 for BloomOptimized and at 0.999 for
    // ContrastEnhanceUnsharpMask.
    for (const Case& c : cases)
    {
        const FieldRange* range = FindFieldRange(c.klass, c.field);
        // A row such as resolution with 1 and 0 must find nothing. The continue keeps it away from
        // the comparisons below, which read through the pointer.
        if (c.min > c.max)
        {
            EXPECT_EQ(range, nullptr) << c.klass->name << "." << c.field << " has no range";
            continue;
        }
        // An assertion that ends the test, not an expectation, since the next lines dereference
        // range. The rows after a missing declaration are then not checked in that run.
        ASSERT_NE(range, nullptr) << c.klass->name << "." << c.field;
        // Compared exactly, without a tolerance, so a small limit such as minimumDepth's 0.00001
        // cannot pass when it is merely close.
        EXPECT_EQ(range->min, c.min) << c.klass->name << "." << c.field;
        EXPECT_EQ(range->max, c.max) << c.klass->name << "." << c.field;
    }
    // A base class's field is not another class's: the lookup stops at the
    // classes the effect derives from.
    EXPECT_EQ(FindFieldRange(Vortex_o::vo_Class(), "threshold"), nullptr);
}

// Only the accumulation and the occlusion keep their ranged fields inside
// their ranges at run time, stored back every frame; the others draw with
// any value the scene holds and leave it as it is.
TEST_F(FieldRangesTest, RangesHeldAtRunTimeAreStoredBackAndTheOthersAreLeftAlone)
{
    // The four effects live through the whole test. The accessors in the table capture these local
    // pointers by reference, so the pointers must stay in scope while the loop runs.
    auto* accumulation = AddEffect<MotionBlurColorAccumulation_o>();
    accumulation->shader = m_Recorder.Shader("accum");
    auto* occlusion = AddEffect<ScreenSpaceAmbientOcclusion_o>();
    occlusion->occlusionShader = m_Recorder.Shader("ssao", true, 5);
    // Called by hand, and for this effect alone; the other three go straight from having their
    // shader set to their first frame.
    occlusion->Start();
    auto* bloom = AddEffect<BloomOptimized_o>();
    bloom->bloomShader = m_Recorder.Shader("bloom");
    auto* blur = AddEffect<BlurOptimized_o>();
    blur->blurShader = m_Recorder.Shader("blur");

    // Each row carries its own pair of accessors, because the fields differ in class and type. An
    // int32_t field is cast on the way in and out, which loses nothing as long as the loop picks
    // whole numbers for it: blurIterations, with limits 1 and 4, is tried at 0 and 6.
    struct Case
    {
        vo::Vo2ZozObject* effect;
        const char* field;
        std::function<void(float)> set;
        std::function<float()> get;
        // True when a frame must bring the field back into its range, false when the value set
        // must survive the frame untouched.
        bool held;
    } cases[] = {
        {accumulation, "blurAmount", [&](float v) { accumulation->blurAmount = v; },
         [&] { return accumulation->blurAmount; }, true},
        {occlusion, "occlusionRadius", [&](float v) { occlusion->occlusionRadius = v; },
         [&] { return occlusion->occlusionRadius; }, true},
        {occlusion, "occlusionIntensity", [&](float v) { occlusion->occlusionIntensity = v; },
         [&] { return occlusion->occlusionIntensity; }, true},
        {occlusion, "occlusionBlur", [&](float v) { occlusion->occlusionBlur = static_cast<int32_t>(v); },
         [&] { return static_cast<float>(occlusion->occlusionBlur); }, true},
        {occlusion, "occlusionDownsampling",
         [&](float v) { occlusion->occlusionDownsampling = static_cast<int32_t>(v); },
         [&] { return static_cast<float>(occlusion->occlusionDownsampling); }, true},
        {occlusion, "occlusionAttenuation", [&](float v) { occlusion->occlusionAttenuation = v; },
         [&] { return occlusion->occlusionAttenuation; }, true},
        {occlusion, "minimumDepth", [&](float v) { occlusion->minimumDepth = v; },
         [&] { return occlusion->minimumDepth; }, true},
        {bloom, "threshold", [&](float v) { bloom->threshold = v; }, [&] { return bloom->threshold; }, false},
        {bloom, "blurIterations", [&](float v) { bloom->blurIterations = static_cast<int32_t>(v); },
         [&] { return static_cast<float>(bloom->blurIterations); }, false},
        {blur, "blurSize", [&](float v) { blur->blurSize = v; }, [&] { return blur->blurSize; }, false},
        {blur, "blurIterations", [&](float v) { blur->blurIterations = static_cast<int32_t>(v); },
         [&] { return static_cast<float>(blur->blurIterations); }, false},
    };
    // Rows of one effect share the same object, and each row leaves its field at the lower end.
    // While occlusionIntensity is tried, for example, occlusionRadius still stands at 0.05.
    for (const Case& c : cases)
    {
        // Asks by the class the object carries at run time, so a row cannot pair an effect with
        // another class's range.
        const FieldRange* range = FindFieldRange(c.effect->klass, c.field);
        // The limits are read from here on, so a missing range has to end the test.
        ASSERT_NE(range, nullptr) << c.field;
        // Whole steps outside the range, so that integer fields take them too.
        const float below = range->min - 1.0f;
        const float above = range->max + 2.0f;
        // The field is set anew before each frame, so the result of the first value has no part in
        // the second. For blurAmount, with limits 0 and 0.92, the two values are -1 and 2.92.
        for (float outside : {below, above})
        {
            c.set(outside);
            // Adds the field and the value to failures reported from inside Render as well, where
            // the row would otherwise be unknown.
            SCOPED_TRACE(std::string(c.field) + " " + std::to_string(outside));
            Render(c.effect);
            // A held field must come back at the end it was pushed past: blurAmount set to -1
            // reads 0, and set to 2.92 reads 0.92. A field that is not held must read exactly what
            // was set, so BlurOptimized's blurSize of 12 stays 12 although its range ends at 10.
            const float expected = !c.held ? outside : outside < range->min ? range->min : range->max;
            EXPECT_FLOAT_EQ(c.get(), expected) << c.effect->klass->name << "." << c.field << " set to " << outside;
        }
        // The end itself belongs to the range. This catches a clamp that moves a value already on
        // its limit, and it applies to held and unheld fields alike.
        c.set(range->min);
        Render(c.effect);
        EXPECT_FLOAT_EQ(c.get(), range->min) << c.field << " at its lower end stays";
    }
}
} // namespace
