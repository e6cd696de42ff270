/*
 * Checks the bounded matrix stack alone first, then the immediate matrix operations that use the
 * process-wide stacks and the current device. The fixture puts a recording device in front of a
 * null device, so a test can compare both the matrices the device holds and the order of the
 * setter calls that got them there. Each pushed matrix is a translation with its own number, which
 * shows exactly which push a pop brought back. The stacks and the graphics caps outlive a single
 * test, so they are put back afterwards.
 */
#include "Runtime/Graphics/MatrixStack.h"

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Compares bit for bit, without tolerance: the stacks only store and return matrices, so even a
// last-digit difference, or -0 against 0, counts as a mismatch.
bool StackSameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
}

// A different x gives a different matrix, so x works as a label: StackTranslation(4) moves by (4,
// 8, 12) and cannot be mistaken for any other push.
Matrix4x4f StackTranslation(float x)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, 2.0f * x, 3.0f * x));
    return m;
}

// Built with the same SetOrtho arguments that GLLoadOrtho is documented to use, so the bitwise
// comparison can hold.
Matrix4x4f StackOrtho01()
{
    Matrix4x4f m;
    m.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    return m;
}

Matrix4x4f StackIdentity()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

TEST(MatrixStack, KeepsFifteenAndLogsOverflowAndUnderflow)
{
    MatrixStack stack;
    LogCapture log;
    // Pushes 1 to 15 succeed and the 16th is refused, so the top must still be translation 15
    // afterwards.
    for (int i = 1; i <= 16; ++i)
        EXPECT_EQ(i <= 15, stack.Push(StackTranslation(float(i)))) << i;
    EXPECT_EQ(1u, log.Count(LogType_Error, "Matrix stack full depth reached"));
    EXPECT_EQ(15, stack.GetDepth());
    EXPECT_TRUE(StackSameMatrix(StackTranslation(15.0f), stack.Top()));

    Matrix4x4f out;
    for (int i = 15; i >= 1; --i)
    {
        ASSERT_TRUE(stack.Pop(out));
        EXPECT_TRUE(StackSameMatrix(StackTranslation(float(i)), out)) << i;
    }
    // The value 99 was never pushed; finding it in out after the failed pop proves that out was
    // not written.
    out = StackTranslation(99.0f);
    EXPECT_FALSE(stack.Pop(out));
    EXPECT_TRUE(StackSameMatrix(StackTranslation(99.0f), out));
    EXPECT_EQ(1u, log.Count(LogType_Error, "Matrix stack empty"));
    // The total over all messages: one overflow and one underflow, nothing else.
    EXPECT_EQ(2u, log.Count());
}

TEST(MatrixStack, TheTopAfterAPopIsThePoppedMatrixAndANewStackHoldsTheIdentity)
{
    MatrixStack stack;
    LogCapture log;
    EXPECT_FALSE(stack.Pop());
    EXPECT_EQ(1u, log.Count(LogType_Error, "Matrix stack empty"));
    EXPECT_TRUE(StackSameMatrix(Matrix4x4f::identity, stack.GetTop()));

    ASSERT_TRUE(stack.Push(StackTranslation(1.0f)));
    ASSERT_TRUE(stack.Push(StackTranslation(2.0f)));
    // Two pushes fill slots 0 and 1 and bring the internal depth to 3. This pop lowers it to 2, so
    // GetTop reads slot 1, which holds translation 2.
    ASSERT_TRUE(stack.Pop());
    EXPECT_TRUE(StackSameMatrix(StackTranslation(2.0f), stack.GetTop()));
    ASSERT_TRUE(stack.Pop());
    EXPECT_TRUE(StackSameMatrix(StackTranslation(1.0f), stack.GetTop()));
    EXPECT_EQ(0, stack.GetDepth());
    EXPECT_EQ(1u, log.Count());
}

// Installs the recording device and gives projection, view and world three distinct known
// matrices, which ExpectDeviceMatricesUnchanged later looks for.
class ImmediateMatrixTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        ResetImmediateMatrixStacks();
        m_Projection.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
        m_Device.SetProjectionMatrix(m_Projection);
        m_Device.SetViewMatrix(StackTranslation(4.0f));
        m_Device.SetWorldMatrix(StackTranslation(7.0f));
        // Drops the setter calls made above, so Setters() reports only what the test itself
        // causes.
        m_Device.ClearLog();
    }
    void TearDown() override
    {
        ResetImmediateMatrixStacks();
        SetGfxDevice(nullptr);
    }
    // Reduces the device log to the names of state changes, in call order: a line is cut at its
    // opening bracket, and lines that start with neither "Set" nor "Update" are skipped.
    std::vector<std::string> Setters() const
    {
        std::vector<std::string> names;
        for (const std::string& line : m_Device.GetLog())
            if (line.compare(0, 3, "Set") == 0 || line.compare(0, 6, "Update") == 0)
                names.push_back(line.substr(0, line.find('(')));
        return names;
    }
    void ExpectDeviceMatricesUnchanged() const
    {
        EXPECT_TRUE(StackSameMatrix(m_Projection, m_Device.GetProjectionMatrix()));
        EXPECT_TRUE(StackSameMatrix(StackTranslation(4.0f), m_Device.GetViewMatrix()));
        EXPECT_TRUE(StackSameMatrix(StackTranslation(7.0f), m_Device.GetWorldMatrix()));
    }

    // Must be declared before m_Device, which is constructed with a reference to it.
    GfxDeviceNull m_Inner;
    GfxDeviceRecording m_Device{m_Inner};
    Matrix4x4f m_Projection;
};

TEST_F(ImmediateMatrixTest, PopAfterOrthoAndIdentityRestoresAllThreeInOrder)
{
    GLPushMatrix();
    GLLoadOrtho();
    EXPECT_TRUE(StackSameMatrix(StackOrtho01(), m_Device.GetProjectionMatrix()));
    EXPECT_TRUE(StackSameMatrix(StackIdentity(), m_Device.GetViewMatrix()));
    // GLLoadOrtho has already made the view the identity, so another view is set here to give
    // GLLoadIdentity something to change.
    m_Device.SetViewMatrix(StackTranslation(9.0f));
    GLLoadIdentity();
    EXPECT_TRUE(StackSameMatrix(StackIdentity(), m_Device.GetViewMatrix()));
    m_Device.SetWorldMatrix(StackTranslation(11.0f));

    m_Device.ClearLog();
    GLPopMatrix();
    const std::vector<std::string> expected = {"SetProjectionMatrix", "SetViewMatrix", "SetWorldMatrix"};
    EXPECT_EQ(expected, Setters()) << m_Device.GetLogText();
    ExpectDeviceMatricesUnchanged();
}

TEST_F(ImmediateMatrixTest, SixteenPushesLogOnceAndKeepFifteen)
{
    LogCapture log;
    for (int i = 0; i < 16; ++i)
        GLPushMatrix();
    // One message for the whole refused push, although three stacks are full.
    EXPECT_EQ(1u, log.Count());
    EXPECT_EQ(1u, log.Count(LogType_Error, "Matrix stack full depth reached"));
    EXPECT_EQ(15, GetWorldMatrixStack().GetDepth());
    EXPECT_EQ(15, GetViewMatrixStack().GetDepth());
    EXPECT_EQ(15, GetProjectionMatrixStack().GetDepth());
    for (int i = 0; i < 15; ++i)
        GLPopMatrix();
    EXPECT_EQ(1u, log.Count());
    ExpectDeviceMatricesUnchanged();
}

TEST_F(ImmediateMatrixTest, PopWithoutPushLogsOnceAndLeavesTheDevice)
{
    LogCapture log;
    GLPopMatrix();
    EXPECT_EQ(1u, log.Count());
    EXPECT_EQ(1u, log.Count(LogType_Error, "Matrix stack empty"));
    EXPECT_TRUE(Setters().empty()) << m_Device.GetLogText();
    ExpectDeviceMatricesUnchanged();
}

TEST_F(ImmediateMatrixTest, LoadProjectionMatrixUpdatesViewProjection)
{
    const Matrix4x4f m = StackTranslation(5.0f);
    GLLoadProjectionMatrix(m);
    const std::vector<std::string> expected = {"SetProjectionMatrix", "UpdateViewProjectionMatrix"};
    EXPECT_EQ(expected, Setters()) << m_Device.GetLogText();
    EXPECT_TRUE(StackSameMatrix(m, m_Device.GetProjectionMatrix()));
}

TEST_F(ImmediateMatrixTest, StereoStacksFollowTheMainStacks)
{
    // The eye projections read back as the device adjusts them; with OpenGL
    // depth that adjustment leaves them as set.
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    GetGraphicsCaps().usesOpenGLDepth = true;
    m_Device.SetSinglePassStereo(1);
    // Maps a stack's kind index to the device's matrix kind: index 2 stands for kind 4.
    const int kinds[3] = {0, 1, 4};
    // Eye 0 gets translations 1, 2, 3 and eye 1 gets 11, 12, 13. All six differ, so a restore that
    // mixed up eyes or kinds would show.
    for (int eye = 0; eye < 2; ++eye)
        for (int k = 0; k < 3; ++k)
            m_Device.SetStereoMatrix(eye, kinds[k], StackTranslation(float(10 * eye + k + 1)));

    GLPushMatrix();
    for (int eye = 0; eye < 2; ++eye)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(1, GetStereoMatrixStack(eye, k).GetDepth());

    GLLoadOrtho();
    Matrix4x4f got;
    for (int eye = 0; eye < 2; ++eye)
    {
        ASSERT_TRUE(m_Device.GetStereoMatrix(eye, 0, got));
        EXPECT_TRUE(StackSameMatrix(StackOrtho01(), got)) << eye;
        ASSERT_TRUE(m_Device.GetStereoMatrix(eye, 1, got));
        EXPECT_TRUE(StackSameMatrix(StackIdentity(), got)) << eye;
        ASSERT_TRUE(m_Device.GetStereoMatrix(eye, 4, got));
        EXPECT_TRUE(StackSameMatrix(StackIdentity(), got)) << eye;
    }
    const Matrix4x4f custom = StackTranslation(42.0f);
    GLLoadProjectionMatrix(custom);
    ASSERT_TRUE(m_Device.GetStereoMatrix(1, 0, got));
    EXPECT_TRUE(StackSameMatrix(custom, got));

    GLPopMatrix();
    for (int eye = 0; eye < 2; ++eye)
    {
        for (int k = 0; k < 3; ++k)
        {
            ASSERT_TRUE(m_Device.GetStereoMatrix(eye, kinds[k], got));
            EXPECT_TRUE(StackSameMatrix(StackTranslation(float(10 * eye + k + 1)), got)) << eye << " " << k;
            EXPECT_EQ(0, GetStereoMatrixStack(eye, k).GetDepth());
        }
    }
    ExpectDeviceMatricesUnchanged();
    m_Device.SetSinglePassStereo(0);
    GetGraphicsCaps() = savedCaps;
}

// With stereo off, a push must leave the six eye stacks at depth 0.
TEST_F(ImmediateMatrixTest, StereoStacksStayUntouchedWithoutStereo)
{
    GLPushMatrix();
    for (int eye = 0; eye < 2; ++eye)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(0, GetStereoMatrixStack(eye, k).GetDepth());
    GLPopMatrix();
}
} // namespace
