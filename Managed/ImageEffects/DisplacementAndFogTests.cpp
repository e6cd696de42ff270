// Edge detection, the displacement effects and the global fog over the
// recording stand-in: depth-texture bits, parameter vectors worked out by
// hand, the distortion's mirroring for flipped sources and the fog's pass.
#include "Managed/DorodEngine/Transform.h"
#include "Managed/ImageEffects/EdgeDetection.h"
#include "Managed/ImageEffects/Fisheye.h"
#include "Managed/ImageEffects/GlobalFog.h"
#include "Managed/ImageEffects/Testing/EffectTest.h"
#include "Managed/ImageEffects/Twirl.h"
#include "Managed/ImageEffects/Vortex.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>

namespace
{
using namespace ImageEffects;

class DisplacementTest : public effecttest::EffectTest
{
protected:
    DorodEngine::RenderTexture_o* m_Source = nullptr;
    // Runs one frame of effect from a fresh w by h source into a destination of the same size. The
    // log is cleared after the targets are set up, so the lines a test reads next come from
    // OnRenderImage alone. Each frame must also give back the temporary targets it took.
    template <class T> void Render(T* effect, int32_t w, int32_t h, bool flipped = false)
    {
        m_Source = m_Recorder.Target("src", w, h);
        m_Recorder.Native(m_Source)->flipped = flipped;
        DorodEngine::RenderTexture_o* dst = m_Recorder.Target("dst", w, h);
        m_Recorder.Clear();
        effect->OnRenderImage(m_Source, dst);
        EXPECT_EQ(m_Recorder.LiveTemporaries(), 0);
    }
    // The four numbers of the last "vec <name>" line.
    std::array<float, 4> Vec(const std::string& name) const
    {
        // The space after the name keeps a longer name with the same beginning from matching.
        const std::vector<std::string> lines = m_Recorder.Only({("vec " + name + " ").c_str()});
        EXPECT_FALSE(lines.empty()) << name;
        std::array<float, 4> v{};
        if (lines.empty())
            return v;
        // Skips "vec " (4 characters), the name and one space, hence 5 plus the name's length.
        // strtof then moves p past each number it reads, so the loop stops before the material's
        // name at the end of the line.
        const char* p = lines.back().c_str() + 5 + name.size();
        for (float& x : v)
            x = std::strtof(p, const_cast<char**>(&p));
        return v;
    }
    static void ExpectVec(const std::array<float, 4>& got, const std::array<float, 4>& expected)
    {
        // The tolerance is 1e-5 up to a magnitude of 1 and grows with the expected value beyond
        // it: 300 allows 0.003.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], expected[i], 1e-5f * std::fmax(1.0f, std::fabs(expected[i]))) << "component " << i;
    }
    int32_t DepthMode() const { return m_Camera->depthTextureMode().value__; }
};

TEST_F(DisplacementTest, EdgeModesAskForTheirDepthBitsAndNeverTakeThemBack)
{
    auto* edges = AddEffect<EdgeDetection_o>();
    edges->edgeShader = m_Recorder.Shader("edge", true, 5);
    // No frame has been rendered yet, so this bit comes from OnEnable, with the default edgeMode
    // of 3.
    EXPECT_EQ(DepthMode(), 1) << "mode 3 needs depth";
    edges->edgeMode = 0;
    // previousMode is still 3 here, so the change to mode 0 is noticed during the frame and 2 is
    // or-ed onto 1, giving 3.
    Render(edges, 64, 64);
    EXPECT_EQ(DepthMode(), 3) << "mode 0 adds depth and normals, the depth bit stays";
    EXPECT_EQ(m_Recorder.Only({"blit"}), std::vector<std::string>{"blit src>dst edge#0"});

    edges->edgeMode = 4;
    edges->depthSensitivity = 2.0f;
    edges->normalSensitivity = 0.5f;
    edges->edgesOnly = 0.25f;
    edges->edgesOnlyBackground = DorodEngine::Color_v{0.1f, 0.2f, 0.3f, 0.4f};
    Render(edges, 64, 64);
    // normalSensitivity is expected twice, as y and w around a constant 1. The sample distance,
    // exponent and threshold were not set above and show their defaults.
    EXPECT_EQ(m_Recorder.Only({"vec", "float", "blit"}),
              (std::vector<std::string>{"vec _Sensitivity 2 0.5 1 0.5 edge", "float _BgFade 0.25 edge",
                                        "float _SampleDistance 1 edge", "vec _BgColor 0.1 0.2 0.3 0.4 edge",
                                        "float _Exponent 1 edge", "float _Threshold 0.2 edge",
                                        "blit src>dst edge#4"}));

    // Mode 4 on its own asks for nothing.
    m_Camera->set_depthTextureMode(DorodEngine::DepthTextureMode_v{0});
    // Switching the effect off and on runs OnEnable again on the cleared camera. Mode 4 selects no
    // bit, so the mode stays 0, whereas leaving the earlier 3 in place would hide this.
    edges->set_enabled(false);
    edges->set_enabled(true);
    EXPECT_EQ(DepthMode(), 0);
}

TEST_F(DisplacementTest, FisheyeScalesItsStrengthsByTheAspect)
{
    auto* fisheye = AddEffect<Fisheye_o>();
    fisheye->fisheyeShader = m_Recorder.Shader("fisheye");
    Render(fisheye, 1920, 1080);
    // The aspect is 1920 / 1080 = 1.7778, and x and z are y and w times that: 0.0078125 * 1.7778 =
    // 0.0138889.
    ExpectVec(Vec("_Intensity"), {0.0138889f, 0.0078125f, 0.0138889f, 0.0078125f});
    EXPECT_EQ(m_Recorder.Only({"blit"}), std::vector<std::string>{"blit src>dst fisheye#all"});
}

TEST_F(DisplacementTest, TwirlAndVortexRotateAboutTheirCentreMirroredForAFlippedSource)
{
    auto* twirl = AddEffect<Twirl_o>();
    twirl->shader = m_Recorder.Shader("twirl");
    // A zero angle makes the rotation the identity, so all sixteen elements can be compared
    // exactly.
    twirl->angle = 0.0f;
    Render(twirl, 64, 64);
    EXPECT_EQ(m_Recorder.matrices.at("_RotationMatrix"),
              (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(m_Recorder.Only({"float _Angle"}), std::vector<std::string>{"float _Angle 0 twirl"});
    ExpectVec(Vec("_CenterRadius"), {0.5f, 0.5f, 0.3f, 0.3f});
    EXPECT_EQ(m_Recorder.Only({"blit"}), std::vector<std::string>{"blit src>dst twirl#all"});

    // Upside down: the centre's y mirrored and the angle negated, in the
    // matrix (cos, sin of -50 degrees) and in radians.
    auto* vortex = AddEffect<Vortex_o>();
    vortex->shader = m_Recorder.Shader("vortex");
    vortex->center = DorodEngine::Vector2_v{0.25f, 0.2f};
    Render(vortex, 64, 64, true);
    // Only y changes for the flipped source: 1 - 0.2 = 0.8. The x of the centre and both radii are
    // lengths or positions the vertical mirror leaves alone.
    ExpectVec(Vec("_CenterRadius"), {0.25f, 0.8f, 0.4f, 0.4f});
    const std::vector<float>& m = m_Recorder.matrices.at("_RotationMatrix");
    // Elements are stored column by column, so m[0] is the cosine, m[1] the sine and m[4] the
    // negated sine. The test sets no angle: -50 is the vortex's default of 50 with its sign
    // turned.
    EXPECT_NEAR(m[0], 0.6427876f, 1e-5f);
    EXPECT_NEAR(m[1], -0.7660444f, 1e-5f);
    EXPECT_NEAR(m[4], 0.7660444f, 1e-5f);
    const std::string angle = m_Recorder.Only({"float _Angle"}).at(0);
    // 13 is the length of "float _Angle " with its space; the value expected is about -0.87266.
    EXPECT_NEAR(std::strtof(angle.c_str() + 13, nullptr), -50.0f * 0.017453292f, 1e-6f);
}

TEST_F(DisplacementTest, GlobalFogSendsItsCornersHeightAndSceneFog)
{
    auto* fog = AddEffect<GlobalFog_o>();
    fog->fogShader = m_Recorder.Shader("fog", true, 3);
    Render(fog, 64, 64);
    // Rows: bottom-left, bottom-right, top-left, top-right, at the far plane.
    const std::vector<float>& m = m_Recorder.matrices.at("_FrustumCornersWS");
    const float far = m_Camera->farClipPlane();
    for (int row = 0; row < 4; ++row)
    {
        // Storage is by column, so index 4 * column + row picks one component of one corner:
        // columns 0 to 3 hold x, y, z and w.
        const float x = m[0 * 4 + row];
        const float y = m[1 * 4 + row];
        EXPECT_EQ(x > 0.0f, row == 1 || row == 3) << row;
        EXPECT_EQ(y > 0.0f, row >= 2) << row;
        // The camera is unturned, so each corner lies at exactly the far distance along z; the
        // tolerance scales with that distance because a fixed one could be finer than a float
        // resolves.
        EXPECT_NEAR(m[2 * 4 + row], far, far * 1e-5f) << row;
        EXPECT_EQ(m[3 * 4 + row], 0.0f) << row;
    }
    // A camera below the fog's top (y 0 under 1): k = 1.
    ExpectVec(Vec("_HeightParams"), {1.0f, -1.0f, 1.0f, 1.0f});
    ExpectVec(Vec("_DistanceParams"), {0.0f, 1.0f, 0.0f, 0.0f});
    // Linear fog from 0 to 300 at density 0.01.
    ExpectVec(Vec("_SceneFogParams"), {0.012011224f, 0.01442695f, -1.0f / 300.0f, 1.0f});
    ExpectVec(Vec("_SceneFogMode"), {1.0f, 0.0f, 0.0f, 0.0f});
    // Asking for "plain" as well proves that the fog pass was drawn without an extra copy.
    EXPECT_EQ(m_Recorder.Only({"blit", "plain"}), std::vector<std::string>{"blit src>dst fog#0"});

    // Density stays 0.01, so x and y keep the values 0.01 / sqrt(ln 2) and 0.01 / ln 2. Only z and
    // w vary: they were -1 / 300 and 1 for the linear fog above and are 0 here. The first case is
    // linear with start equal to end, where a division by the range would be by zero; the other
    // two have a real range, so their zeros come from the mode.
    struct Case
    {
        int32_t mode;
        float start, end;
        std::array<float, 4> scene;
    } cases[] = {
        {1, 50.0f, 50.0f, {0.012011224f, 0.01442695f, 0.0f, 0.0f}},  // no range: no linear terms
        {2, 0.0f, 300.0f, {0.012011224f, 0.01442695f, 0.0f, 0.0f}},
        {3, 10.0f, 20.0f, {0.012011224f, 0.01442695f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        m_Recorder.fogMode = c.mode;
        m_Recorder.fogStart = c.start;
        m_Recorder.fogEnd = c.end;
        Render(fog, 64, 64);
        SCOPED_TRACE(c.mode);
        ExpectVec(Vec("_SceneFogParams"), c.scene);
    }

    // Above the fog's top k is 0; a negative start is sent as 0; the pass
    // follows the two switches; with both off the frame is copied through.
    m_CameraObject->get_transform()->set_position(DorodEngine::Vector3_v{0.0f, 5.0f, 0.0f});
    fog->startDistance = -5.0f;
    fog->excludeFarPixels = false;
    fog->radialDistance = true;
    fog->heightFog = false;
    Render(fog, 64, 64);
    // y is the camera's height above the fog's top, 5 - 1 = 4, where the first frame had 0 - 1 =
    // -1.
    ExpectVec(Vec("_HeightParams"), {1.0f, 4.0f, 0.0f, 1.0f});
    ExpectVec(Vec("_DistanceParams"), {0.0f, 2.0f, 0.0f, 0.0f});
    // The 3 is the fog mode the last case left on the recorder.
    ExpectVec(Vec("_SceneFogMode"), {3.0f, 1.0f, 0.0f, 0.0f});
    // Pass 0 drew both fogs earlier; distance alone takes pass 1 and height alone, below, pass 2.
    EXPECT_EQ(m_Recorder.Only({"blit"}), std::vector<std::string>{"blit src>dst fog#1"});
    fog->heightFog = true;
    fog->distanceFog = false;
    Render(fog, 64, 64);
    EXPECT_EQ(m_Recorder.Only({"blit"}), std::vector<std::string>{"blit src>dst fog#2"});
    fog->heightFog = false;
    Render(fog, 64, 64);
    // Including "vec" and "matrix" in the filter shows that the copy happens before any parameter
    // is sent.
    EXPECT_EQ(m_Recorder.Only({"blit", "plain", "vec", "matrix"}), std::vector<std::string>{"plain src>dst"});
}
} // namespace
