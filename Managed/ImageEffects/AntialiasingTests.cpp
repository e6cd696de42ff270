// Antialiasing's frame over the recording stand-in: the method tests in
// their fixed order, the fall-back copy, the anisotropic level and method
// 5's shader deciding for the whole component.
#include "Managed/ImageEffects/Antialiasing.h"
#include "Managed/ImageEffects/Testing/EffectTest.h"

#include <gtest/gtest.h>

namespace
{
using namespace ImageEffects;

// The base supplies m_Recorder, the log that the tests compare with expected call strings. Effects
// built here carry shaders named m0 to m6, so a material name in the log tells which method drew.
class AntialiasingTest : public effecttest::EffectTest
{
protected:
    // An effect with the shaders of the methods in present ("0123456").
    Antialiasing_o* NewEffect(const std::string& present)
    {
        Antialiasing_o* effect = AddEffect<Antialiasing_o>();
        // Indexed by method number, unlike the field order in the class, which starts with methods
        // 5 and 6.
        DorodEngine::Shader_o** fields[7] = {&effect->mode0Shader, &effect->mode1Shader, &effect->mode2Shader,
                                             &effect->mode3Shader, &effect->mode4Shader, &effect->mode5Shader,
                                             &effect->mode6Shader};
        // The digit picks the slot: '3' minus '0' gives 3, so mode3Shader is set to m3. present
        // may hold only the digits 0 to 6, since the index isn't checked.
        for (char c : present)
            *fields[c - '0'] = m_Recorder.Shader((std::string("m") + c).c_str());
        return effect;
    }
};

TEST_F(AntialiasingTest, EachMethodBlitsThroughItsMaterialOrCopiesThrough)
{
    struct Case
    {
        int32_t mode;
        const char* present;
        bool altPass;
        // A blit reads as source>target, then material#pass, so the two method 6 rows differ only
        // in the second blit's pass, 1 or 2. The floats are the class defaults, such as
        // mode1Param1 at 0.05 arriving as _EdgeThresholdMin.
        std::vector<std::string> calls;
    } cases[] = {
        {1, "0123456", false,
         {"float _EdgeThresholdMin 0.05 m1", "float _EdgeThreshold 0.2 m1", "float _EdgeSharpness 4 m1",
          "blit src>dst m1#all"}},
        {3, "0123456", false, {"blit src>dst m3#all"}},
        {2, "0123456", false, {"aniso src 4", "blit src>dst m2#all", "aniso src 0"}},
        {0, "0123456", false, {"blit src>dst m0#all"}},
        {5, "0123456", false, {"blit src>dst m5#all"}},
        {6, "0123456", false,
         {"aniso src 0", "take T1 96x64 d0 f7", "blit src>T1 m6#0", "blit T1>dst m6#1", "release T1"}},
        {6, "0123456", true,
         {"aniso src 0", "take T1 96x64 d0 f7", "blit src>T1 m6#0", "blit T1>dst m6#2", "release T1"}},
        {4, "0123456", false, {"aniso src 0", "float _EdgeWidth 0.2 m4", "float _EdgeSpan 18 m4", "blit src>dst m4#0"}},
        {4, "0123456", true, {"aniso src 0", "float _EdgeWidth 0.2 m4", "float _EdgeSpan 18 m4", "blit src>dst m4#1"}},
        // Outside 0..6, and a selected method without its material: copied unchanged.
        {7, "0123456", false, {"plain src>dst"}},
        {-1, "0123456", false, {"plain src>dst"}},
        {1, "03456", false, {"plain src>dst"}},
    };
    for (const Case& c : cases)
    {
        Antialiasing_o* effect = NewEffect(c.present);
        effect->mode = c.mode;
        // A case selects one method, so a single column can feed both switches.
        effect->mode4AltPass = c.altPass;
        effect->mode6AltPass = c.altPass;
        DorodEngine::RenderTexture_o* src = m_Recorder.Target("src", 96, 64);
        DorodEngine::RenderTexture_o* dst = m_Recorder.Target("dst", 96, 64);
        // Drops what the setup logged, so that just the frame's own calls are compared.
        m_Recorder.Clear();
        effect->OnRenderImage(src, dst);
        // The kept calls stay in order, so the anisotropic level must be 4 before method 2's blit
        // and back at 0 after it.
        EXPECT_EQ(m_Recorder.Only({"plain", "blit", "take", "release", "aniso", "float"}), c.calls)
            << c.mode << " " << c.present << " " << c.altPass;
        // Falling back to a copy must not switch the component off, not even in the row without
        // shaders 1 and 2.
        EXPECT_TRUE(effect->get_enabled());
        DorodEngine::Object_o::DestroyImmediate(effect);
    }
}

TEST_F(AntialiasingTest, MethodFivesShaderDecidesForTheWholeComponent)
{
    struct Case
    {
        const char* present;
        bool mode5Supported;
        bool enabled;
    } cases[] = {{"0123456", true, true}, {"0123456", false, false}, {"012346", true, false}};
    for (const Case& c : cases)
    {
        Antialiasing_o* effect = NewEffect(c.present);
        // The third case has no shader to mark; its absence alone must disable the effect.
        if (effect->mode5Shader != nullptr)
            m_Recorder.Native(effect->mode5Shader)->supported = c.mode5Supported;
        // Method 0 is selected, so a result that changes with method 5's shader shows that it
        // counts even when it isn't the one drawing.
        effect->mode = 0;
        DorodEngine::RenderTexture_o* src = m_Recorder.Target("src", 8, 8);
        DorodEngine::RenderTexture_o* dst = m_Recorder.Target("dst", 8, 8);
        m_Recorder.Clear();
        effect->OnRenderImage(src, dst);
        EXPECT_EQ(effect->get_enabled(), c.enabled) << c.present << c.mode5Supported;
        // The frame that finds the effect unusable still has to fill dst.
        EXPECT_EQ(m_Recorder.Only({"plain", "blit"}),
                  std::vector<std::string>{c.enabled ? "blit src>dst m0#all" : "plain src>dst"});
        DorodEngine::Object_o::DestroyImmediate(effect);
    }
}

TEST_F(AntialiasingTest, AnUnsupportedMethodShaderOnlyLeavesThatMethodCopying)
{
    Antialiasing_o* effect = NewEffect("0123456");
    m_Recorder.Native(effect->mode3Shader)->supported = false;
    effect->mode = 3;
    DorodEngine::RenderTexture_o* src = m_Recorder.Target("src", 8, 8);
    DorodEngine::RenderTexture_o* dst = m_Recorder.Target("dst", 8, 8);
    m_Recorder.Clear();
    effect->OnRenderImage(src, dst);
    EXPECT_TRUE(effect->get_enabled());
    EXPECT_EQ(m_Recorder.Only({"plain", "blit"}), std::vector<std::string>{"plain src>dst"});
    // Seven shaders less the unsupported one. The other six get materials although only method 3
    // is selected.
    EXPECT_EQ(m_Recorder.MaterialsMade(), 6);
}
} // namespace
