// The recording widget over a shell whose recording state the test sets:
// no API shows nothing, a finished recording wins over one in progress, the
// indicator's alpha at 30 frames a second, the corner, and the start.
#include "Classes/Dorod/DorodShellServices.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/Game/Hud/ReplayRecorder.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/UI/Core/Image.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;

// Stands in for the platform: tests write the state fields directly, and a start request switches
// recording on and counts itself, so a skipped second start can be seen.
class RecordingShell : public DorodShellServices
{
public:
    bool ReplayKitAPIAvailable() override { return available; }
    bool ReplayKitPreviewAvailable() override { return finished; }
    bool ReplayKitIsRecording() override { return recording; }
    bool ReplayKitStartRecording(bool microphone, bool camera) override
    {
        ++starts;
        // Either device sets the one flag, so a single check covers both.
        usedMicrophone = microphone || camera;
        recording = true;
        return true;
    }
    bool available = false, finished = false, recording = false, usedMicrophone = false;
    int starts = 0;
};
// A global, so the pointer given to the shell services stays valid beyond any one fixture object.
RecordingShell g_Shell;

class ReplayRecorderTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        gametest::GameTest::SetUp();
        // Clears the flags and the start count left by the previous test, since the object is
        // shared.
        g_Shell = RecordingShell();
        // The old shell is read before the new one is installed, so that TearDown can put it back.
        m_OldShell = &GetDorodShellServices();
        SetDorodShellServices(&g_Shell);
        DorodEngine::GameObject_o* go = MakeObject("Recorder");
        m_Recorder = Add<ReplayRecorder_o>(go);
        m_Recorder->readyView = MakeObject("Ready");
        m_Recorder->recordingView = MakeObject("Recording");
        // Start looks up the indicator only once, so this image must be on the recording view
        // before the first Frame.
        m_Indicator = Add<DorodEngine::UI::Image_o>(m_Recorder->recordingView);
        m_Recorder->finishedView = MakeObject("Finished");
        m_Recorder->finishedExtraView = MakeObject("FinishedExtra");
        m_Recorder->cornerObject = MakeObject("Corner");
        Add<DorodEngine::RectTransform_o>(m_Recorder->cornerObject);
    }
    void TearDown() override
    {
        // The real shell is back in place before the base fixture cleans up.
        SetDorodShellServices(m_OldShell);
        gametest::GameTest::TearDown();
    }
    // Ready, recording, finished, finished extra.
    std::string Views()
    {
        // One digit per view, 1 for active: "0100" means that only the recording view shows.
        std::string shown;
        for (DorodEngine::GameObject_o* view : {m_Recorder->readyView, m_Recorder->recordingView,
                                               m_Recorder->finishedView, m_Recorder->finishedExtraView})
            shown += view->get_activeSelf() ? '1' : '0';
        return shown;
    }
    DorodShellServices* m_OldShell = nullptr;
    ReplayRecorder_o* m_Recorder = nullptr;
    DorodEngine::UI::Image_o* m_Indicator = nullptr;
};

TEST_F(ReplayRecorderTest, TheStateChoosesTheViews)
{
    const struct
    {
        bool available, finished, recording;
        // The first row has both other flags set, which proves that they are ignored without the
        // API.
        const char* views;
    } rows[] = {
        {false, true, true, "0000"},
        {true, true, true, "0011"}, // finished wins over recording
        {true, false, true, "0100"},
        {true, false, false, "1000"},
    };
    for (const auto& row : rows)
    {
        g_Shell.available = row.available;
        g_Shell.finished = row.finished;
        g_Shell.recording = row.recording;
        // One frame runs Update, and through it Refresh, with the row's flags.
        Frame(1.0f / 30.0f);
        EXPECT_EQ(Views(), row.views) << row.available << row.finished << row.recording;
    }
}

TEST_F(ReplayRecorderTest, TheIndicatorHoldsNear0385WhileRecordingAtThirtyFramesASecond)
{
    g_Shell.available = true;
    g_Shell.recording = true;
    // Repeated frames show that the alpha does not drift: each refresh starts again from phase 1,
    // so the steps of 0.05 do not add up.
    for (int i = 0; i < 5; ++i)
    {
        Frame(1.0f / 30.0f);
        // Phase 1 + 0.05 each refresh: alpha (2 - 1.05) x 0.3 + 0.1.
        EXPECT_NEAR(m_Indicator->get_color().a, 0.385f, 1e-5f) << i;
    }
    // Without the API the recording view is switched off, so Refresh fails its activeSelf test and
    // does not write the colour. That is why the comparison below can be exact.
    g_Shell.available = false;
    const float before = m_Indicator->get_color().a;
    Frame(1.0f / 30.0f);
    EXPECT_EQ(m_Indicator->get_color().a, before) << "no API: the indicator is left alone";
}

TEST_F(ReplayRecorderTest, CornerAndStart)
{
    auto* corner = DorodEngine::GameObject_GetComponentOf<DorodEngine::RectTransform_o>(m_Recorder->cornerObject);
    m_Recorder->SetInGameCorner(true);
    EXPECT_EQ(corner->get_anchoredPosition().y, -90.0f);
    m_Recorder->SetInGameCorner(false);
    EXPECT_EQ(corner->get_anchoredPosition().x, -10.0f);
    EXPECT_EQ(corner->get_anchoredPosition().y, -10.0f);

    m_Recorder->StartRecording(); // no API: only logged
    EXPECT_EQ(g_Shell.starts, 0);
    g_Shell.available = true;
    m_Recorder->StartRecording();
    m_Recorder->StartRecording(); // already recording
    // The first successful call set the shell's recording flag, so the second one found a
    // recording running and sent no request.
    EXPECT_EQ(g_Shell.starts, 1);
    EXPECT_FALSE(g_Shell.usedMicrophone);
    // No Frame runs in this test: these views come from the Refresh inside StartRecording.
    EXPECT_EQ(Views(), "0100");
}
} // namespace
