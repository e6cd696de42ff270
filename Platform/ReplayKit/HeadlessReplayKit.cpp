/*
 * Imitates screen recording and broadcasting with in-memory flags and no real capture. A start or
 * stop settles its state and error during the call, and only the answer is posted to the main
 * queue, so callers can see the new state before their handler runs. Injected errors are used up
 * by the next matching request. Delegate calls, by contrast, are made directly on the calling
 * thread.
 */
#include "Platform/ReplayKit/HeadlessReplayKit.h"

#include "Classes/Dorod/DorodVersionFlags.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"

namespace
{
std::unique_ptr<RPScreenRecorder> g_HeadlessScreenRecorder;
// Negative leaves the choice to the system-version flag, 0 forces the recorder absent and a
// positive value forces it present.
int g_HeadlessReplayKitForced = -1;
bool g_HeadlessBroadcastClasses = false;
std::string g_HeadlessNextBroadcastLoadError;

// A handler runs on the main queue on a later pass, as the platform's do.
void PostRecorderHandler(std::function<void()> handler)
{
    DispatchAsyncMain(std::move(handler));
}
} // namespace

void SetHeadlessReplayKitAvailableForTests(int available)
{
    g_HeadlessReplayKitForced = available;
}

void ResetHeadlessScreenRecorder()
{
    // Pointers obtained from sharedRecorder dangle after this. Forced availability and the
    // broadcast classes keep their settings.
    g_HeadlessScreenRecorder.reset();
    g_HeadlessNextBroadcastLoadError.clear();
}

bool HeadlessReplayKitClassExists(const char* name)
{
    // Both names appear and disappear together, under one switch.
    if (name == nullptr || !g_HeadlessBroadcastClasses)
        return false;
    const std::string wanted = name;
    return wanted == "RPBroadcastController" || wanted == "RPBroadcastActivityViewController";
}

void SetHeadlessBroadcastClassesForTests(bool present)
{
    g_HeadlessBroadcastClasses = present;
}

void RPBroadcastController::startBroadcastWithHandler(Handler handler)
{
    // Copied out before clearing, so the error fails this start alone and the posted handler does
    // not depend on the controller still being alive.
    const std::string error = m_NextStartError;
    m_NextStartError.clear();
    m_Broadcasting = error.empty();
    PostRecorderHandler([handler, error] {
        if (handler)
            handler(error);
    });
}

void RPBroadcastController::finishBroadcastWithHandler(Handler handler)
{
    const std::string error = m_NextFinishError;
    m_NextFinishError.clear();
    // Cleared whether or not an error was injected, so a failed finish also ends the broadcast.
    m_Broadcasting = false;
    PostRecorderHandler([handler, error] {
        if (handler)
            handler(error);
    });
}

void RPBroadcastActivityViewController::loadBroadcastActivityViewControllerWithHandler(LoadHandler handler)
{
    const std::string error = g_HeadlessNextBroadcastLoadError;
    g_HeadlessNextBroadcastLoadError.clear();
    // Stays null on failure, so the handler gets either a sheet or an error. The posted closure
    // keeps the sheet alive until then.
    std::shared_ptr<RPBroadcastActivityViewController> sheet;
    if (error.empty())
        sheet = std::make_shared<RPBroadcastActivityViewController>();
    PostRecorderHandler([handler, sheet, error] {
        if (handler)
            handler(sheet, error);
    });
}

void RPBroadcastActivityViewController::failNextLoad(const std::string& error)
{
    g_HeadlessNextBroadcastLoadError = error;
}

void RPBroadcastActivityViewController::pickService(const std::string& url, const std::string& startError)
{
    // The controller is handed over not yet broadcasting; the start error shows only once the
    // receiver starts it. An empty one lets that start succeed.
    auto broadcast = std::make_shared<RPBroadcastController>(url);
    broadcast->failNextStart(startError);
    if (delegate != nullptr)
        delegate->broadcastActivityViewControllerDidFinish(this, std::move(broadcast), "");
}

void RPBroadcastActivityViewController::cancel(const std::string& error)
{
    if (delegate != nullptr)
        delegate->broadcastActivityViewControllerDidFinish(this, nullptr, error);
}

RPScreenRecorder* RPScreenRecorder::sharedRecorder()
{
    // The version flag counts only while nothing is forced. A recorder made earlier is merely
    // withheld while unavailable, not destroyed.
    const bool available = g_HeadlessReplayKitForced >= 0 ? g_HeadlessReplayKitForced != 0 : iosVersionAtLeast_9_0;
    if (!available)
        return nullptr;
    if (g_HeadlessScreenRecorder == nullptr)
        g_HeadlessScreenRecorder = std::make_unique<RPScreenRecorder>();
    return g_HeadlessScreenRecorder.get();
}

bool RPScreenRecorder::respondsToCameraEnabled() const
{
    return iosVersionAtLeast_10_0;
}

HeadlessView* RPScreenRecorder::cameraPreviewView()
{
    if (!m_Camera)
        return nullptr;
    // Made on first request and then kept, so switching the camera off and on again yields the
    // same view.
    if (m_CameraPreview == nullptr)
        m_CameraPreview = std::make_unique<HeadlessView>(DorodRect{0.0, 0.0, 80.5, 120.25});
    return m_CameraPreview.get();
}

void RPScreenRecorder::startRecordingWithMicrophoneEnabled(bool microphone, StartHandler handler)
{
    m_Microphone = microphone;
    // An injected error takes precedence over the one for a recording in progress. Either way a
    // running recording goes on, because a failed start leaves the flag alone.
    const std::string error = m_NextStartError.empty() && m_Recording ? "Recording is already in progress." : m_NextStartError;
    m_NextStartError.clear();
    if (error.empty())
        m_Recording = true;
    PostRecorderHandler([handler, error] {
        if (handler)
            handler(error);
    });
}

void RPScreenRecorder::stopRecordingWithHandler(StopHandler handler)
{
    std::string error = m_NextStopError;
    m_NextStopError.clear();
    // Checked only when no error was injected, so a test's own description reaches the handler
    // even if nothing was recording.
    if (error.empty() && !m_Recording)
        error = "Recording is not in progress.";
    std::shared_ptr<RPPreviewViewController> preview;
    if (error.empty())
        preview = std::make_shared<RPPreviewViewController>();
    // Reset on failure too: after a failed stop the recorder is idle and can start again.
    m_Recording = false;
    PostRecorderHandler([handler, preview, error] {
        if (handler)
            handler(preview, error);
    });
}

// Changes no recorder state; it only answers.
void RPScreenRecorder::discardRecordingWithHandler(std::function<void()> handler)
{
    PostRecorderHandler([handler] {
        if (handler)
            handler();
    });
}

void RPScreenRecorder::systemStopRecording(const std::string& error)
{
    if (!m_Recording)
        return;
    // Cleared before the delegate is told, so that it finds the recorder idle and may start a new
    // recording from inside the call.
    m_Recording = false;
    if (delegate != nullptr)
        delegate->screenRecorderDidStopRecording(this, error, std::make_shared<RPPreviewViewController>());
}
