/*
 * Drives the render target clear code against a recording device and checks its decisions, its
 * call order and the state it leaves behind. GfxDeviceRecording wraps a null device and logs calls
 * as text lines, and the helpers reduce that log to the names of the calls that change state. A
 * function hooked in through SetClearPassApplyFunc notes which shader pass a quad clear applied.
 * The fixture installs device, hook and saved caps before a test and puts them back afterwards,
 * because all three are global.
 */
#include "Runtime/Graphics/RenderTargetClearing.h"

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/LogStringOnce.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// One application of a pass. The stencil switch is copied at the moment of the call, since the
// clear puts the context's own value back before the test can look at it.
struct ClearAppliedPass
{
    const ShaderLab::Pass* pass;
    bool stencilSwitch;
};
// Global because the hook is a plain function pointer with no place for a test object. Tests that
// clear several times empty it between clears.
std::vector<ClearAppliedPass> g_ClearAppliedPasses;

// Replaces the real pass application. The returned 9 is a marker: it must turn up as the second
// argument of ImmediateBegin, which proves that the result is handed on to the draw.
int RecordClearPassApply(ShaderLab::Pass& pass, const ShaderPropertySheet*, ShaderPassContext& context, Shader*)
{
    g_ClearAppliedPasses.push_back({&pass, context.stencilSwitch});
    return 9;
}

// A clear shader's runtime form with passCount normal passes.
ShaderLab::ParsedShader* MakeClearForm(int passCount)
{
    // The caller deletes the returned form. Passes are told apart by address only, so they need no
    // content.
    auto* form = new ShaderLab::ParsedShader();
    auto* subShader = new ShaderLab::SubShader();
    for (int i = 0; i < passCount; ++i)
        subShader->passes.push_back(new ShaderLab::Pass(ShaderLab::kPassKindNormal));
    form->subShaders.push_back(subShader);
    return form;
}

// Compares bits rather than values with a tolerance: a restored matrix has to be the saved one,
// not one computed again.
bool ClearSameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
}

// Cuts a log line at its first bracket, so "ImmediateBegin(2, 9)" gives "ImmediateBegin". A line
// without a bracket comes back whole, as find then returns npos.
std::string ClearCallName(const std::string& line)
{
    return line.substr(0, line.find('('));
}

// The calls that change the device; getters are left out.
std::vector<std::string> ClearDeviceChanges(const GfxDeviceRecording& device)
{
    // The filter goes by the prefixes "Get" and "Is", so the expected lists in the tests stay
    // valid when the clear code merely queries the device more often.
    std::vector<std::string> lines;
    for (const std::string& line : device.GetLog())
        if (line.compare(0, 3, "Get") != 0 && line.compare(0, 2, "Is") != 0)
            lines.push_back(line);
    return lines;
}

// Sets up the global device, pass hook and message state for one test. The tests that use it must
// not keep the device beyond TearDown, because it is a member of the fixture.
class RenderTargetClearingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The once-only messages need the runtime's set of seen messages.
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    }
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        SetClearPassApplyFunc(&RecordClearPassApply);
        g_ClearAppliedPasses.clear();
        // Without this a message already logged by an earlier test would stay silent, and the
        // tests that count one message would depend on the order they run in.
        ClearLogStringOnceMessages();
        // Taken as a copy, so that a test can change the live caps through the reference
        // GetGraphicsCaps returns and TearDown can write the old values back.
        m_SavedCaps = GetGraphicsCaps();
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        // A null hook selects the built-in pass application again.
        SetClearPassApplyFunc(nullptr);
        SetGfxDevice(nullptr);
    }
    std::vector<std::string> CallNames() const
    {
        std::vector<std::string> names;
        for (const std::string& line : ClearDeviceChanges(m_Device))
            names.push_back(ClearCallName(line));
        return names;
    }

    GfxDeviceNull m_Inner;
    // Built around m_Inner, which therefore has to be declared first: members are constructed in
    // order of declaration.
    GfxDeviceRecording m_Device{m_Inner};
    GlobalShaderState m_Context{kMemShader};
    GraphicsCaps m_SavedCaps;
};

TEST(RenderTargetClearingDecision, ViewportCapsAndStereoChooseDeviceOrQuad)
{
    struct Case
    {
        const char* name;
        RectInt viewport;
        int mip;
        bool partial, forceQuad;
        int stereoMode, eyeMask;
        bool device;
    };
    // The target is 256 x 256 in each row, so a viewport covers mip n when it starts at 0, 0 and
    // measures 256 >> n, but at least 1. Mip 1 needs 128 x 128, and mip 12 would shift down to 0
    // and is held at 1. An eye mask of 3 stands for both eyes and matters only while the stereo
    // mode is not 0.
    const Case cases[] = {
        {"full target", {0, 0, 256, 256}, 0, false, false, 0, 3, true},
        {"partial viewport", {0, 0, 128, 256}, 0, false, false, 0, 3, false},
        {"partial viewport, device clears partial", {0, 0, 128, 256}, 0, true, false, 0, 3, true},
        {"mip 1 covered", {0, 0, 128, 128}, 1, false, false, 0, 3, true},
        {"mip 1 with the mip 0 size", {0, 0, 256, 256}, 1, false, false, 0, 3, false},
        {"mip 2 covered", {0, 0, 64, 64}, 2, false, false, 0, 3, true},
        {"mip 2 offset by one", {1, 0, 64, 64}, 2, false, false, 0, 3, false},
        {"forced quad", {0, 0, 256, 256}, 0, true, true, 0, 3, false},
        {"stereo, both eyes", {0, 0, 256, 256}, 0, true, false, 1, 3, true},
        {"stereo, left eye", {0, 0, 256, 256}, 0, true, false, 1, 1, false},
        {"stereo, right eye", {0, 0, 256, 256}, 0, true, false, 2, 2, false},
        {"stereo off, one eye", {0, 0, 256, 256}, 0, true, false, 0, 1, true},
        {"mip beyond the size clamps to 1", {0, 0, 1, 1}, 12, false, false, 0, 3, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.device, CanClearWithDevice(c.viewport, 256, 256, c.mip, c.partial, c.forceQuad, c.stereoMode,
                                               c.eyeMask))
            << c.name;
}

TEST_F(RenderTargetClearingTest, DeviceClearPassesEverythingThrough)
{
    ClearRenderTarget(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 0.5f, 3, m_Context);
    const std::vector<std::string> changes = ClearDeviceChanges(m_Device);
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ("Clear", ClearCallName(changes[0]));
    // Depth and stencil close the logged argument list, so this one search checks both values and
    // their order.
    EXPECT_NE(std::string::npos, changes[0].find("0.5, 3)")) << changes[0];
    EXPECT_TRUE(g_ClearAppliedPasses.empty());
}

TEST_F(RenderTargetClearingTest, ForcedQuadWithoutClearShaderLogsOnceAndDrawsNothing)
{
    // Rules out the device path, leaving only the quad, for which this test supplies no shader.
    // TearDown undoes the change.
    GetGraphicsCaps().forceClearWithQuad = true;
    LogCapture log;
    ClearRenderTarget(kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 1.0f, 0, m_Context);
    // The same call again: the count of one below shows that the message is not repeated.
    ClearRenderTarget(kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 1.0f, 0, m_Context);
    EXPECT_EQ(1u, log.Count());
    EXPECT_TRUE(log.Contains(LogType_Error, "clear shader is missing"));
    EXPECT_TRUE(ClearDeviceChanges(m_Device).empty());
}

TEST_F(RenderTargetClearingTest, QuadDrawsThePassOfTheFlags)
{
    // Three flag bits give the values 0 to 7, hence eight passes with the flag value as the index.
    ShaderLab::ParsedShader* form = MakeClearForm(8);
    for (uint32_t flags = 1; flags <= 7; ++flags)
    {
        g_ClearAppliedPasses.clear();
        ClearRenderTargetWithQuad(flags, ColorRGBAf(0, 1, 0, 1), m_Context, nullptr, form);
        // An assert rather than an expect, because the next line reads element 0.
        ASSERT_EQ(1u, g_ClearAppliedPasses.size()) << flags;
        EXPECT_EQ(form->GetSubShader(0).GetPass(int(flags)), g_ClearAppliedPasses[0].pass) << flags;
    }
    // Bits above the three clear flags do not pick a pass.
    g_ClearAppliedPasses.clear();
    // Only the low three bits choose the pass, so the extra 0x10 must still lead to the pass of
    // kGfxClearDepth.
    ClearRenderTargetWithQuad(0x10 | kGfxClearDepth, ColorRGBAf(0, 1, 0, 1), m_Context, nullptr, form);
    ASSERT_EQ(1u, g_ClearAppliedPasses.size());
    EXPECT_EQ(form->GetSubShader(0).GetPass(kGfxClearDepth), g_ClearAppliedPasses[0].pass);
    delete form;
}

TEST_F(RenderTargetClearingTest, QuadAppliesItsPassThroughThePassApplicationByDefault)
{
    // Removes the recording hook, so the real pass application runs and leaves its own calls in
    // the device log.
    SetClearPassApplyFunc(nullptr);
    ShaderLab::ParsedShader* form = MakeClearForm(8);
    ClearRenderTargetWithQuad(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), m_Context, nullptr, form);
    const std::vector<std::string> calls = CallNames();
    const auto counted = std::find(calls.begin(), calls.end(), "CountSetPassCall");
    const auto begun = std::find(calls.begin(), calls.end(), "ImmediateBegin");
    ASSERT_NE(calls.end(), counted);
    ASSERT_NE(calls.end(), begun);
    // The pass state has to be in place before the first vertex is sent, so the counted pass must
    // stand ahead of the draw in the log.
    EXPECT_LT(counted, begun);
    delete form;
}

TEST_F(RenderTargetClearingTest, QuadSavesAndRestoresMatricesStencilSwitchAndWireframe)
{
    ShaderLab::ParsedShader* form = MakeClearForm(8);
    // Three different matrices, so that a restore which mixes up two of them fails the comparison.
    Matrix4x4f world, view, projection;
    world.SetTranslate(Vector3f(1, 2, 3));
    view.SetTranslate(Vector3f(4, 5, 6));
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    m_Device.SetProjectionMatrix(projection);
    m_Device.SetViewMatrix(view);
    m_Device.SetWorldMatrix(world);
    m_Device.SetWireframe(true);
    // Starts as false so that both halves show: true while the pass is applied, false again
    // afterwards.
    m_Context.stencilSwitch = false;
    // Drops the set-up calls above from the log, so that the expected list holds only what the
    // clear does.
    m_Device.ClearLog();

    ClearRenderTargetWithQuad(kGfxClearColor, ColorRGBAf(0.5f, 0.25f, 0.125f, 1.0f), m_Context, nullptr, form);

    // The exact order of one quad: own projection and view, wireframe off, four vertices after a
    // single colour, then wireframe and the three matrices put back with the world matrix last.
    const std::vector<std::string> expected = {
        "SetProjectionMatrix", "SetViewMatrix", "SetWireframe", "ImmediateBegin", "ImmediateColor",
        "ImmediateVertex", "ImmediateVertex", "ImmediateVertex", "ImmediateVertex", "ImmediateEnd", "SetWireframe",
        "SetProjectionMatrix", "SetViewMatrix", "SetWorldMatrix"};
    EXPECT_EQ(expected, CallNames()) << m_Device.GetLogText();
    EXPECT_NE(std::string::npos, m_Device.GetLogText().find("ImmediateBegin(2, 9)"));
    EXPECT_NE(std::string::npos, m_Device.GetLogText().find("SetWireframe(false)"));

    ASSERT_EQ(1u, g_ClearAppliedPasses.size());
    EXPECT_TRUE(g_ClearAppliedPasses[0].stencilSwitch);
    EXPECT_FALSE(m_Context.stencilSwitch);
    EXPECT_TRUE(m_Device.GetWireframe());
    EXPECT_TRUE(ClearSameMatrix(projection, m_Device.GetProjectionMatrix()));
    EXPECT_TRUE(ClearSameMatrix(view, m_Device.GetViewMatrix()));
    EXPECT_TRUE(ClearSameMatrix(world, m_Device.GetWorldMatrix()));
    delete form;
}

TEST_F(RenderTargetClearingTest, QuadWithWrongPassCountDoesNothingAndLogsOnce)
{
    // One pass short of eight. Flag value 7 would index past the end, so the clear must refuse
    // before it touches the device.
    ShaderLab::ParsedShader* form = MakeClearForm(7);
    LogCapture log;
    ClearRenderTargetWithQuad(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), m_Context, nullptr, form);
    ClearRenderTargetWithQuad(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), m_Context, nullptr, form);
    EXPECT_EQ(1u, log.Count());
    EXPECT_TRUE(log.Contains(LogType_Error, "has 7 passes instead of 8"));
    EXPECT_TRUE(ClearDeviceChanges(m_Device).empty());
    EXPECT_TRUE(g_ClearAppliedPasses.empty());
    delete form;
}

TEST_F(RenderTargetClearingTest, ScriptClearFlagsFollowTheTwoSwitches)
{
    struct Case
    {
        bool depth, color;
        const char* flags;
    };
    // The colour switch adds 1 and the depth switch adds 6, which gives 7 for both. With both
    // switches off a clear with flags 0 still reaches the device.
    const Case cases[] = {{true, true, "Clear(7,"}, {true, false, "Clear(6,"}, {false, true, "Clear(1,"},
                          {false, false, "Clear(0,"}};
    for (const Case& c : cases)
    {
        m_Device.ClearLog();
        GLClearFromScript(c.depth, c.color, ColorRGBAf(0, 0, 0, 1), 1.0f);
        const std::vector<std::string> changes = ClearDeviceChanges(m_Device);
        ASSERT_EQ(1u, changes.size());
        // A find result of 0 means that the line starts with this text, so the flags are checked
        // as the first argument.
        EXPECT_EQ(0u, changes[0].find(c.flags)) << changes[0];
    }
}
} // namespace
