/*
 * Checks the single-pass stereo state mainly through a recording implementation that notes the
 * calls it gets. The fixture attaches that recorder and a fresh set of device transforms, so a
 * test drives the state directly or through the transforms, then compares the recorded calls and
 * the state's own constant blocks with expected values. Two further tests drive a null device,
 * where making and pairing the eye-index buffers and forwarding the matrix setters can be seen
 * from outside. Graphics capabilities are global, so the fixture and the device tests save them
 * first and put them back at the end.
 */
#include "Runtime/GfxDevice/SinglePassStereoState.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TransformState.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Records what the stereo state asks of its implementation.
class RecordingStereoImpl : public ISinglePassStereoImpl
{
public:
    // One matrix or vector write into a constant block; isMatrix tells which of the two value
    // members is meaningful, the other holds a filler. Both sorts share one list so that their
    // relative order can be tested.
    struct Push
    {
        int block;
        int offset;
        bool isMatrix;
        Matrix4x4f matrix;
        Vector4f vector;
    };
    struct Registration
    {
        int block;
        std::string name;
        size_t size;
        const void* data;
        float scale;
        float offset;
    };

    void SetViewport(const StereoRect& rect) override { viewports.push_back(rect); }
    void SetScissorRects(const StereoRect&, const StereoRect&) override { ++scissorRectSets; }
    void ApplyScissorRect(const StereoRect& rect) override { appliedScissors.push_back(rect); }
    // Packs both arguments into one number: the tens digit is the eye and the units digit the
    // switching flag. Switching to the right eye gives 11, making the left eye active without
    // switching gives 0.
    void SetActiveEye(int eye, bool switching) override { activeEyes.push_back(eye * 10 + (switching ? 1 : 0)); }
    void RegisterConstantBlock(int block, const char* name, size_t size, const void* data, float scale,
                               float offset) override
    {
        registrations.push_back(Registration{block, name, size, data, scale, offset});
    }
    void UploadConstantBlock(int block, const void*) override { uploads.push_back(block); }
    void SetConstantMatrix(int block, int offset, const Matrix4x4f& m) override
    {
        pushes.push_back(Push{block, offset, true, m, Vector4f{}});
    }
    void SetConstantVector(int block, int offset, const Vector4f& v) override
    {
        pushes.push_back(Push{block, offset, false, Matrix4x4f::identity, v});
    }
    void DrawStereo(const StereoDrawArguments&, bool instanced) override { draws.push_back(instanced); }

    std::vector<int> PushedOffsets() const
    {
        std::vector<int> offsets;
        for (const Push& p : pushes)
            offsets.push_back(p.offset);
        return offsets;
    }
    // Empties the call lists but keeps registrations and scissorRectSets, so what Attach
    // registered can still be read after a clear.
    void Clear()
    {
        viewports.clear();
        appliedScissors.clear();
        activeEyes.clear();
        uploads.clear();
        pushes.clear();
        draws.clear();
    }

    std::vector<StereoRect> viewports;
    int scissorRectSets = 0;
    std::vector<StereoRect> appliedScissors;
    std::vector<int> activeEyes;
    std::vector<Registration> registrations;
    std::vector<int> uploads;
    std::vector<Push> pushes;
    std::vector<bool> draws;
};

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

bool SameRect(const StereoRect& a, const StereoRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

class SinglePassStereoStateTest : public ::testing::Test
{
protected:
    // Both depth flags are switched off before any projection is set, so the expected matrices
    // don't depend on the capabilities an earlier test left behind. The recorder is attached
    // without a device.
    void SetUp() override
    {
        m_OpenGLDepth = GetGraphicsCaps().usesOpenGLDepth;
        m_ReversedDepth = GetGraphicsCaps().usesReversedDepth;
        GetGraphicsCaps().usesOpenGLDepth = false;
        GetGraphicsCaps().usesReversedDepth = false;
        stereo.Attach(transforms, &impl, nullptr);
    }
    void TearDown() override
    {
        GetGraphicsCaps().usesOpenGLDepth = m_OpenGLDepth;
        GetGraphicsCaps().usesReversedDepth = m_ReversedDepth;
    }
    // Clears the recorder last, so the viewport that entering mode 1 applies doesn't count among
    // the calls a test expects. Call it after the setup and before the step under test.
    void SetMode(int mode, int mask)
    {
        stereo.SetSinglePassStereo(mode, StereoRect{0, 0, 100, 50});
        stereo.SetStereoActiveEyeMask(mask);
        impl.Clear();
    }

    // The recorder and the transforms are declared ahead of stereo, so they are built before it
    // and destroyed after it; the state keeps pointers to both.
    RecordingStereoImpl impl;
    GfxDeviceTransforms transforms;
    SinglePassStereoState stereo;

private:
    bool m_OpenGLDepth = false;
    bool m_ReversedDepth = false;
};

TEST_F(SinglePassStereoStateTest, AttachRegistersBothBlocksWithTheirScaleAndOffset)
{
    ASSERT_EQ(2u, impl.registrations.size());
    EXPECT_EQ(0, impl.registrations[0].block);
    EXPECT_EQ("DorodStereoGlobals", impl.registrations[0].name);
    EXPECT_EQ(1088u, impl.registrations[0].size);
    EXPECT_EQ(&stereo.GetMonoBlock(), impl.registrations[0].data);
    EXPECT_EQ(1.0f, impl.registrations[0].scale);
    EXPECT_EQ(0.0f, impl.registrations[0].offset);
    EXPECT_EQ(1, impl.registrations[1].block);
    EXPECT_EQ("DorodStereoGlobals_LeftRight", impl.registrations[1].name);
    EXPECT_EQ(0.5f, impl.registrations[1].scale);
    EXPECT_EQ(0.5f, impl.registrations[1].offset);

    EXPECT_EQ(Vector4f(1, 1, 0, 0), stereo.GetMonoBlock().scaleOffset[0]);
    EXPECT_EQ(Vector4f(1, 1, 0, 0), stereo.GetMonoBlock().scaleOffset[1]);
    // The registered scale reappears as x of both vectors, and the registered offset as z of the
    // right eye only: (0.5, 1, 0, 0) for left and (0.5, 1, 0.5, 0) for right.
    EXPECT_EQ(Vector4f(0.5f, 1, 0, 0), stereo.GetStereoBlock().scaleOffset[0]);
    EXPECT_EQ(Vector4f(0.5f, 1, 0.5f, 0), stereo.GetStereoBlock().scaleOffset[1]);
    EXPECT_EQ(kStereoEyeBoth, stereo.GetCurrentEye());
    EXPECT_EQ(3, stereo.GetStereoActiveEyeMask());
    EXPECT_FALSE(stereo.IsEnabled());
    EXPECT_FALSE(stereo.HasSavedConstants());
}

TEST_F(SinglePassStereoStateTest, BlockOffsetsByEyeAndKind)
{
    struct Case
    {
        int eye;
        int kind;
        int block;
        std::vector<int> offsets;
    };
    // Each offset is the field's start plus the eye index times the element size, 64 bytes for a
    // matrix and 16 for a vector. Right-eye view: 128 + 64 = 192, then inverse view 256 + 64 = 320
    // and view-projection 384 + 64 = 448. Setting a projection pushes that matrix alone, while
    // setting a view also refreshes the two matrices derived from it. Eye 2 goes to block 0 at the
    // left eye's offsets.
    const Case cases[] = {
        {0, kShaderMatProj, 1, {0}},
        {1, kShaderMatProj, 1, {64}},
        {2, kShaderMatProj, 0, {0}},
        {0, kShaderMatView, 1, {128, 256, 384}},
        {1, kShaderMatView, 1, {192, 320, 448}},
        {2, kShaderMatView, 0, {128, 256, 384}},
        {0, kShaderMatWorldToCamera, 1, {768}},
        {1, kShaderMatWorldToCamera, 1, {832}},
        {0, kShaderMatCameraProjection, 1, {512}},
        {1, kShaderMatCameraProjection, 1, {576}},
        {0, kShaderMatCameraInvProjection, 1, {640}},
        {1, kShaderMatCameraInvProjection, 1, {704}},
        {0, kShaderMatCameraToWorld, 1, {896, 1024}},
        {1, kShaderMatCameraToWorld, 1, {960, 1040}},
    };
    for (const Case& c : cases)
    {
        impl.Clear();
        stereo.SetStereoMatrix(c.eye, c.kind, Translation(1, 2, 3));
        EXPECT_EQ(c.offsets, impl.PushedOffsets()) << "eye " << c.eye << " kind " << c.kind;
        for (const RecordingStereoImpl::Push& p : impl.pushes)
            EXPECT_EQ(c.block, p.block);
    }
}

TEST_F(SinglePassStereoStateTest, CameraToWorldPushesTheEyePosition)
{
    stereo.SetStereoMatrix(kStereoEyeRight, kShaderMatCameraToWorld, Translation(4, 5, 6));
    // The matrix comes first and the position second. The position is the matrix's translation
    // with w set to 1, written at byte 1024 + 16 = 1040 for the right eye.
    ASSERT_EQ(2u, impl.pushes.size());
    EXPECT_FALSE(impl.pushes[1].isMatrix);
    EXPECT_EQ(Vector4f(4, 5, 6, 1), impl.pushes[1].vector);
    EXPECT_EQ(Vector4f(4, 5, 6, 1), stereo.GetStereoBlock().eyePosition[1]);
}

TEST_F(SinglePassStereoStateTest, ProjectionIsAdaptedAndViewProjectionFollowsTheView)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 1.0f, 10.0f);
    Matrix4x4f adapted = projection;
    CalculateDeviceProjectionMatrix(adapted, false, false, false);
    const Matrix4x4f view = Translation(0, 0, -5);
    // The order matters: setting a projection pushes no view-projection, setting a view does. The
    // view therefore has to come last for the block to hold the product of both.
    stereo.SetStereoMatrix(kStereoEyeRight, kShaderMatProj, projection);
    stereo.SetStereoMatrix(kStereoEyeRight, kShaderMatView, view);

    Matrix4x4f out;
    ASSERT_TRUE(stereo.GetStereoMatrix(kStereoEyeRight, kShaderMatProj, out));
    EXPECT_TRUE(CompareApproximately(adapted, out, 0.0f));
    ASSERT_TRUE(stereo.GetStereoMatrix(kStereoEyeRight, kShaderMatViewProj, out));
    EXPECT_TRUE(CompareApproximately(adapted * view, out, 0.0f));
    EXPECT_TRUE(CompareApproximately(adapted * view, stereo.GetStereoBlock().viewProjection[1], 0.0f));
    EXPECT_TRUE(CompareApproximately(Translation(0, 0, 5), stereo.GetStereoBlock().inverseView[1], 1e-6f));
}

TEST_F(SinglePassStereoStateTest, UnsupportedKindsAreLoggedAndChangeNothing)
{
    LogCapture log;
    Matrix4x4f out = Translation(7, 7, 7);
    EXPECT_FALSE(stereo.GetStereoMatrix(kStereoEyeLeft, 2, out));
    EXPECT_EQ(1u, log.Count(LogType_Error, "Trying to get an unsupported stereo matrix."));
    EXPECT_TRUE(CompareApproximately(Translation(7, 7, 7), out, 0.0f));

    // View-projection can be read through GetStereoMatrix but not set, since the state derives it
    // from projection and view. The attempt logs two errors, one for the kind and one for the call
    // as a whole, and pushes nothing.
    stereo.SetStereoMatrix(kStereoEyeLeft, kShaderMatViewProj, Translation(1, 1, 1));
    EXPECT_EQ(1u, log.Count(LogType_Error, "Trying to set an unsupported stereo matrix."));
    EXPECT_EQ(1u, log.Count(LogType_Error, "Invalid param to SetStereoMatrix()"));
    EXPECT_TRUE(impl.pushes.empty());

    // An eye outside 0..2 is a bad argument, not an index.
    stereo.SetStereoMatrix(5, kShaderMatView, Translation(1, 1, 1));
    // The count is cumulative: 1 from the bad kind above plus 1 from the bad eye. Such an eye has
    // to be turned away before any lookup, because the per-eye arrays have two elements.
    EXPECT_EQ(2u, log.Count(LogType_Error, "Invalid param to SetStereoMatrix()"));
    EXPECT_FALSE(stereo.GetStereoMatrix(-1, kShaderMatView, out));
    EXPECT_TRUE(impl.pushes.empty());
}

TEST_F(SinglePassStereoStateTest, BothEyesViewSetsBothCopiesOnlyWhenEnabled)
{
    Matrix4x4f out;
    // While the state is disabled, eye 2 writes only the left copy: the right one keeps the zeros
    // it was constructed with, so its x reads 0. Once enabled, the same call fills both copies and
    // both read 2.
    stereo.SetStereoMatrix(kStereoEyeBoth, kShaderMatView, Translation(1, 0, 0));
    ASSERT_TRUE(stereo.GetStereoMatrix(kStereoEyeLeft, kShaderMatView, out));
    EXPECT_EQ(1.0f, out.m_Data[12]);
    ASSERT_TRUE(stereo.GetStereoMatrix(kStereoEyeRight, kShaderMatView, out));
    EXPECT_EQ(0.0f, out.m_Data[12]);

    stereo.SetEnabled(true);
    stereo.SetStereoMatrix(kStereoEyeBoth, kShaderMatView, Translation(2, 0, 0));
    ASSERT_TRUE(stereo.GetStereoMatrix(kStereoEyeLeft, kShaderMatView, out));
    EXPECT_EQ(2.0f, out.m_Data[12]);
    ASSERT_TRUE(stereo.GetStereoMatrix(kStereoEyeRight, kShaderMatView, out));
    EXPECT_EQ(2.0f, out.m_Data[12]);
}

TEST_F(SinglePassStereoStateTest, DeviceMatrixSettersKeepBothEyesInStepWhileEnabled)
{
    // The test calls no stereo matrix setter here: the setters of the attached transforms reach
    // the state. While it is disabled, a new view causes no push at all; once enabled, the same
    // setter updates both eyes, and the projection they hold equals the device projection of the
    // transforms.
    transforms.SetViewMatrix(Translation(0, 0, -2));
    EXPECT_TRUE(impl.pushes.empty());

    stereo.SetEnabled(true);
    transforms.SetViewMatrix(Translation(0, 0, -3));
    Matrix4x4f projection;
    projection.SetOrtho(-1, 1, -1, 1, 0.1f, 10);
    transforms.SetProjectionMatrix(projection);
    for (int eye = 0; eye < 2; ++eye)
    {
        Matrix4x4f out;
        ASSERT_TRUE(stereo.GetStereoMatrix(eye, kShaderMatView, out));
        EXPECT_EQ(-3.0f, out.m_Data[14]) << eye;
        ASSERT_TRUE(stereo.GetStereoMatrix(eye, kShaderMatProj, out));
        EXPECT_TRUE(CompareApproximately(transforms.GetDeviceProjectionMatrix(), out, 0.0f)) << eye;
    }
}

TEST_F(SinglePassStereoStateTest, DrawsByModeAndMask)
{
    struct Case
    {
        int mode;
        int mask;
        bool oneCall;
        std::vector<bool> draws; // instanced flag per draw
        int switches;
    };
    // Entering mode 1 makes the left eye current. Mask 2 excludes it, so the draw switches once
    // and is issued for the right eye; mask 3 draws left, switches and draws right, two draws for
    // one switch. The rows with other modes expect no switch, mode 2 alone draws instanced, and
    // mode 4, which has no constant, issues nothing.
    const Case cases[] = {
        {1, 2, false, {false}, 1},        // eye 0 not in the mask: switch, draw once
        {1, 1, false, {false}, 0},
        {1, 3, false, {false, false}, 1},
        {1, 3, true, {false}, 0},         // the back end covers both eyes at once
        {2, 3, false, {true}, 0},
        {3, 3, false, {false}, 0},
        {0, 3, false, {false}, 0},
        {4, 3, false, {}, 0},
    };
    const StereoDrawArguments draw{0, 0, 6, 0, 4, 1};
    for (const Case& c : cases)
    {
        // Each row needs a new state, because a mode 1 draw can leave the right eye current while
        // the expected switches are counted from the left eye.
        GfxDeviceTransforms freshTransforms;
        SinglePassStereoState fresh;
        RecordingStereoImpl recorder;
        fresh.Attach(freshTransforms, &recorder, nullptr);
        fresh.SetSinglePassStereo(c.mode, StereoRect{0, 0, 10, 10});
        fresh.SetStereoActiveEyeMask(c.mask);
        recorder.Clear();
        fresh.Draw(draw, c.oneCall, false);
        EXPECT_EQ(c.draws, recorder.draws) << "mode " << c.mode << " mask " << c.mask;
        int switches = 0;
        // The loop variable is the recorder's packed number; modulo 10 leaves the switching flag,
        // so the sum counts real switches and ignores plain activations.
        for (int eye : recorder.activeEyes)
            switches += eye % 10;
        EXPECT_EQ(c.switches, switches) << "mode " << c.mode << " mask " << c.mask;
    }
}

TEST_F(SinglePassStereoStateTest, SwitchEyeAppliesTheEyesViewportAndScissor)
{
    stereo.SetStereoViewport(kStereoEyeLeft, StereoRect{0, 0, 50, 50});
    stereo.SetStereoViewport(kStereoEyeRight, StereoRect{50, 0, 50, 50});
    stereo.SetStereoScissorRects(StereoRect{1, 1, 10, 10}, StereoRect{51, 1, 10, 10});
    SetMode(kSinglePassStereoSideBySide, 3);
    stereo.SwitchEye(true);
    EXPECT_EQ(kStereoEyeRight, stereo.GetCurrentEye());
    ASSERT_EQ(1u, impl.viewports.size());
    EXPECT_TRUE(SameRect(StereoRect{50, 0, 50, 50}, impl.viewports[0]));
    ASSERT_EQ(1u, impl.appliedScissors.size());
    EXPECT_TRUE(SameRect(StereoRect{51, 1, 10, 10}, impl.appliedScissors[0]));
    EXPECT_EQ(std::vector<int>{11}, impl.activeEyes);

    // With the scissor flag false the eye still changes but no scissor rectangle is applied, so
    // the count stays at 1.
    stereo.SwitchEye(false);
    EXPECT_EQ(kStereoEyeLeft, stereo.GetCurrentEye());
    EXPECT_EQ(1u, impl.appliedScissors.size());
}

TEST_F(SinglePassStereoStateTest, ModeChangesApplyViewportsAndMarkStateDirty)
{
    stereo.SetStereoViewport(kStereoEyeLeft, StereoRect{0, 0, 40, 30});
    impl.Clear();
    transforms.GetFrameState().stateDirty = false;

    // Entering mode 1 applies the left eye's stored viewport, 40 pixels wide, and not the 80-pixel
    // render viewport passed along.
    stereo.SetSinglePassStereo(kSinglePassStereoSideBySide, StereoRect{0, 0, 80, 30});
    ASSERT_EQ(1u, impl.viewports.size());
    EXPECT_TRUE(SameRect(StereoRect{0, 0, 40, 30}, impl.viewports[0]));
    EXPECT_EQ(kStereoEyeLeft, stereo.GetCurrentEye());
    EXPECT_TRUE(transforms.GetFrameState().stateDirty);
    EXPECT_EQ(1, transforms.GetFrameState().singlePassStereoMode);

    // The same mode again does nothing.
    transforms.GetFrameState().stateDirty = false;
    stereo.SetSinglePassStereo(kSinglePassStereoSideBySide, StereoRect{0, 0, 80, 30});
    EXPECT_FALSE(transforms.GetFrameState().stateDirty);

    // Leaving mode 1 restores the device's render viewport.
    stereo.SetSinglePassStereo(kSinglePassStereoNone, StereoRect{0, 0, 80, 30});
    ASSERT_EQ(2u, impl.viewports.size());
    EXPECT_TRUE(SameRect(StereoRect{0, 0, 80, 30}, impl.viewports[1]));
    EXPECT_EQ(kStereoEyeBoth, stereo.GetCurrentEye());

    // Mode 2 from mode 0 touches no viewport.
    stereo.SetSinglePassStereo(kSinglePassStereoInstancing, StereoRect{0, 0, 80, 30});
    EXPECT_EQ(2u, impl.viewports.size());
    EXPECT_EQ(kStereoEyeLeft, stereo.GetCurrentEye());
}

TEST_F(SinglePassStereoStateTest, SingleEyeMaskBlanksAndRestoresTheOtherEye)
{
    // Gives the right eye a projection that isn't zero, so the restore check further down can't
    // pass by comparing zero with zero.
    stereo.SetStereoMatrix(kStereoEyeRight, kShaderMatProj, Translation(0, 0, 1));
    SetMode(kSinglePassStereoInstancing, 1);
    stereo.BeforeDraw();
    // With mask 1 the right eye must show nothing although the draw covers both eyes. BeforeDraw
    // pushes zero matrices over its projection (0 + 64) and view-projection (384 + 64 = 448); a
    // zero matrix sends every position to the same point. The state's own block keeps the real
    // values, and AfterDraw pushes them back from there.
    ASSERT_EQ(2u, impl.pushes.size());
    EXPECT_EQ(64, impl.pushes[0].offset);
    EXPECT_EQ(448, impl.pushes[1].offset);
    for (float f : impl.pushes[0].matrix.m_Data)
        EXPECT_EQ(0.0f, f);
    EXPECT_EQ(std::vector<int>{0}, impl.activeEyes);

    impl.Clear();
    stereo.AfterDraw();
    ASSERT_EQ(2u, impl.pushes.size());
    EXPECT_EQ(64, impl.pushes[0].offset);
    EXPECT_TRUE(CompareApproximately(stereo.GetStereoBlock().projection[1], impl.pushes[0].matrix, 0.0f));
    EXPECT_EQ(448, impl.pushes[1].offset);

    SetMode(kSinglePassStereoMultiview, 2);
    stereo.BeforeDraw();
    // Mask 2 blanks the left eye instead, at offsets 0 and 384, and mode 3 behaves like mode 2
    // here.
    EXPECT_EQ((std::vector<int>{0, 384}), impl.PushedOffsets());

    // Both eyes in the mask: nothing is blanked.
    SetMode(kSinglePassStereoInstancing, 3);
    stereo.BeforeDraw();
    stereo.AfterDraw();
    EXPECT_TRUE(impl.pushes.empty());
}

TEST_F(SinglePassStereoStateTest, SaveAndRestoreReuploadTheStereoBlock)
{
    stereo.SetStereoMatrix(kStereoEyeLeft, kShaderMatWorldToCamera, Translation(1, 2, 3));
    stereo.SaveStereoEyeConstants();
    EXPECT_TRUE(stereo.HasSavedConstants());
    stereo.SetStereoMatrix(kStereoEyeLeft, kShaderMatWorldToCamera, Translation(9, 9, 9));
    // Restoring puts the saved values back, uploads the whole left-right block (index 1) in one
    // call and gives up the saved copy.
    stereo.RestoreStereoEyeConstants();
    EXPECT_EQ(std::vector<int>{1}, impl.uploads);
    EXPECT_FALSE(stereo.HasSavedConstants());
    EXPECT_EQ(1.0f, stereo.GetStereoBlock().worldToCamera[0].m_Data[12]);

    // Nothing changed in between: it is uploaded all the same.
    stereo.SaveStereoEyeConstants();
    stereo.RestoreStereoEyeConstants();
    EXPECT_EQ((std::vector<int>{1, 1}), impl.uploads);
}

TEST_F(SinglePassStereoStateTest, PerEyeDrawTest)
{
    EXPECT_TRUE(stereo.ShouldDrawForEye(kStereoEyeLeft));
    SetMode(kSinglePassStereoSideBySide, 2);
    EXPECT_FALSE(stereo.ShouldDrawForEye(kStereoEyeLeft));
    EXPECT_TRUE(stereo.ShouldDrawForEye(kStereoEyeRight));
    // In mode 2 the left eye passes although the mask is 2: there the mask is honoured by blanking
    // matrices around the draw, not by skipping it.
    SetMode(kSinglePassStereoInstancing, 2);
    EXPECT_TRUE(stereo.ShouldDrawForEye(kStereoEyeLeft));
}

TEST(SinglePassStereoDefault, DefaultImplementationIsUsedWithoutABackEnd)
{
    GfxDeviceTransforms transforms;
    SinglePassStereoState stereo;
    stereo.Attach(transforms, nullptr, nullptr);
    stereo.SetSinglePassStereo(kSinglePassStereoSideBySide, StereoRect{0, 0, 1, 1});
    // Mask 3 and no combined call make this draw switch from left to right. The final eye shows
    // that the state tracks eyes by itself, even when the implementation does nothing.
    stereo.Draw(StereoDrawArguments{0, 0, 3, 0, 3, 1}, false, true);
    stereo.SetStereoMatrix(kStereoEyeLeft, kShaderMatView, Matrix4x4f::identity);
    EXPECT_EQ(kStereoEyeRight, stereo.GetCurrentEye());
}
// Keeps the constant buffers a device is asked to make and pair, by name.
class StereoBufferDevice : public GfxDeviceNull
{
public:
    struct Buffer
    {
        std::string name;
        std::vector<int32_t> words;
    };
    struct Pair
    {
        std::string left, right, combined;
        int size;
    };
    void UpdateConstantBuffer(int nameID, const void* data, size_t size) override
    {
        // Every word starts as -1, so a buffer created without data can be told from one filled
        // with zeros. The size is in bytes; 16 bytes become four words.
        Buffer buffer{FastPropertyName::GetName(nameID), std::vector<int32_t>(size / 4, -1)};
        if (data != nullptr)
            std::memcpy(buffer.words.data(), data, buffer.words.size() * 4);
        buffers.push_back(buffer);
    }
    void SetStereoConstantBuffers(int left, int right, int combined, int size) override
    {
        pairs.push_back(Pair{FastPropertyName::GetName(left), FastPropertyName::GetName(right),
                             FastPropertyName::GetName(combined), size});
    }
    std::vector<Buffer> buffers;
    std::vector<Pair> pairs;
};

TEST(SinglePassStereoOnDevice, FirstUseCreatesTheEyeIndexBuffersAndPairsThemOnce)
{
    const GraphicsCaps saved = GetGraphicsCaps();
    struct Start
    {
        const char* what;
        void (*use)(GfxDevice&);
    } starts[] = {
        {"stereo switched on", [](GfxDevice& d) { d.SetStereoEnabled(true); }},
        {"a single-pass mode", [](GfxDevice& d) { d.SetSinglePassStereo(kSinglePassStereoInstancing); }},
    };
    for (const Start& start : starts)
    {
        SCOPED_TRACE(start.what);
        // The buffers are made once per device, so each way of starting stereo needs a new one.
        // Choosing mode 0 or switching stereo off doesn't count as use.
        StereoBufferDevice device;
        EXPECT_FALSE(device.AreStereoConstantBuffersAttached());
        device.SetSinglePassStereo(kSinglePassStereoNone);
        device.SetStereoEnabled(false);
        EXPECT_TRUE(device.buffers.empty()) << "nothing before stereo is used";
        start.use(device);
        EXPECT_TRUE(device.AreStereoConstantBuffersAttached());
        EXPECT_EQ(device.buffers.size(), 3u);
        // Used again in every way: nothing is made twice.
        device.SetStereoEnabled(true);
        device.SetSinglePassStereo(kSinglePassStereoSideBySide);

        ASSERT_EQ(device.buffers.size(), 3u);
        EXPECT_EQ(device.buffers[0].name, "DorodStereoEyeIndex");
        EXPECT_EQ(device.buffers[0].words, (std::vector<int32_t>{0, 0, 0, 0}));
        EXPECT_EQ(device.buffers[1].name, "DorodEyeIndex_Left");
        EXPECT_EQ(device.buffers[1].words, (std::vector<int32_t>{0, 0, 0, 0}));
        EXPECT_EQ(device.buffers[2].name, "DorodEyeIndex_Right");
        EXPECT_EQ(device.buffers[2].words, (std::vector<int32_t>{1, 0, 0, 0}));
        ASSERT_EQ(device.pairs.size(), 2u);
        // One block holds the matrices of both eyes, so the same buffer is named for left and
        // right; the eye index needs a separate buffer for each eye. 1088 is
        // sizeof(StereoConstantBlock).
        EXPECT_EQ(device.pairs[0].left, "DorodStereoGlobals_LeftRight");
        EXPECT_EQ(device.pairs[0].right, "DorodStereoGlobals_LeftRight");
        EXPECT_EQ(device.pairs[0].combined, "DorodStereoGlobals");
        EXPECT_EQ(device.pairs[0].size, 1088);
        EXPECT_EQ(device.pairs[1].left, "DorodEyeIndex_Left");
        EXPECT_EQ(device.pairs[1].right, "DorodEyeIndex_Right");
        EXPECT_EQ(device.pairs[1].combined, "DorodStereoEyeIndex");
        EXPECT_EQ(device.pairs[1].size, 16);
    }
    GetGraphicsCaps() = saved;
}

TEST(SinglePassStereoOnDevice, TheDevicesMatrixSettersReachBothEyesWhileEnabled)
{
    // The null device installs its own capabilities; put the earlier ones
    // back for the tests that follow.
    const GraphicsCaps saved = GetGraphicsCaps();
    {
        // The inner scope ends the device before the capabilities are restored, so nothing it does
        // on destruction can change the restored values.
        GfxDeviceNull device;
        Matrix4x4f out;
        device.SetViewMatrix(Translation(0, 0, -2));
        ASSERT_TRUE(device.GetStereoMatrix(kStereoEyeRight, kShaderMatView, out));
        EXPECT_EQ(0.0f, out.m_Data[14]);

        device.SetStereoEnabled(true);
        device.SetViewMatrix(Translation(0, 0, -3));
        Matrix4x4f projection;
        projection.SetOrtho(-1, 1, -1, 1, 0.1f, 10);
        device.SetProjectionMatrix(projection);
        for (int eye = 0; eye < 2; ++eye)
        {
            ASSERT_TRUE(device.GetStereoMatrix(eye, kShaderMatView, out));
            EXPECT_EQ(-3.0f, out.m_Data[14]) << eye;
            ASSERT_TRUE(device.GetStereoMatrix(eye, kShaderMatProj, out));
            EXPECT_TRUE(CompareApproximately(device.GetDeviceProjectionMatrix(), out, 0.0f)) << eye;
        }
    }
    GetGraphicsCaps() = saved;
}
} // namespace
