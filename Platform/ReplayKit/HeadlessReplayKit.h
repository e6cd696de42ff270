// The stand-in's screen recorder, as ReplayKit gives it: the shared
// recorder (none when the device's system has no recorder: before 9.0),
// which records with or without the microphone, has a camera switch on
// systems from 10.0, and answers starts, stops and discards through
// handlers that run on the main queue a pass later; the preview sheet a stop
// leaves; and the broadcast classes, which exist only when a test adds them.
// A test may make the next start, stop or discard fail with an error's
// description, and stop a recording as the system would; on the broadcast
// sheet it plays the player's part. Main thread, but for the sheet's finish,
// which may be given on any thread.
#pragma once

#include "Platform/HeadlessApplication/HeadlessUIKit.h"

#include <functional>
#include <memory>
#include <string>

class RPPreviewViewController;

class RPPreviewViewControllerDelegate
{
public:
    virtual ~RPPreviewViewControllerDelegate() {}
    virtual void previewControllerDidFinish(RPPreviewViewController* controller) { (void)controller; }
};

// The preview sheet of a finished recording.
class RPPreviewViewController : public UIViewController
{
public:
    RPPreviewViewControllerDelegate* previewControllerDelegate = nullptr;
    int64_t modalPresentationStyle = -1;
};

class RPScreenRecorder;
class RPScreenRecorderDelegate
{
public:
    virtual ~RPScreenRecorderDelegate() {}
    // The system stopped the recording: its error's description ("" for
    // none) and the preview (null for none).
    virtual void screenRecorderDidStopRecording(RPScreenRecorder* recorder, const std::string& error,
                                                std::shared_ptr<RPPreviewViewController> preview) = 0;
};

class RPScreenRecorder
{
public:
    // The shared recorder; null where the system has none.
    static RPScreenRecorder* sharedRecorder();

    RPScreenRecorderDelegate* delegate = nullptr;
    bool isAvailable() const { return true; }
    bool isRecording() const { return m_Recording; }
    bool microphoneEnabled() const { return m_Microphone; }
    void setMicrophoneEnabled(bool enabled) { m_Microphone = enabled; }
    // The camera switch exists from system 10.0.
    bool respondsToCameraEnabled() const;
    bool cameraEnabled() const { return m_Camera; }
    void setCameraEnabled(bool enabled) { m_Camera = enabled; }
    // The camera's preview view while the camera is on, else null.
    HeadlessView* cameraPreviewView();

    // "" for success.
    using StartHandler = std::function<void(const std::string& error)>;
    using StopHandler = std::function<void(std::shared_ptr<RPPreviewViewController> preview, const std::string& error)>;
    void startRecordingWithMicrophoneEnabled(bool microphone, StartHandler handler);
    void stopRecordingWithHandler(StopHandler handler);
    void discardRecordingWithHandler(std::function<void()> handler);

    // What tests and the stand-in do: the next start or stop fails with
    // error; the system stops the recording (with error, "" for none).
    void failNextStart(const std::string& error) { m_NextStartError = error; }
    void failNextStop(const std::string& error) { m_NextStopError = error; }
    void systemStopRecording(const std::string& error);

private:
    bool m_Recording = false;
    bool m_Microphone = false;
    bool m_Camera = false;
    std::unique_ptr<HeadlessView> m_CameraPreview;
    std::string m_NextStartError;
    std::string m_NextStopError;
};

// A live broadcast once the player has picked a service on the sheet: its
// start and finish answer through handlers on the main queue a pass later
// ("" for success); a test may make the next one fail.
class RPBroadcastController
{
public:
    explicit RPBroadcastController(std::string url) : m_URL(std::move(url)) {}
    using Handler = std::function<void(const std::string& error)>;
    bool isBroadcasting() const { return m_Broadcasting; }
    const std::string& broadcastURL() const { return m_URL; }
    void startBroadcastWithHandler(Handler handler);
    void finishBroadcastWithHandler(Handler handler);

    void failNextStart(const std::string& error) { m_NextStartError = error; }
    void failNextFinish(const std::string& error) { m_NextFinishError = error; }

private:
    std::string m_URL;
    bool m_Broadcasting = false;
    std::string m_NextStartError;
    std::string m_NextFinishError;
};

class RPBroadcastActivityViewController;
class RPBroadcastActivityViewControllerDelegate
{
public:
    virtual ~RPBroadcastActivityViewControllerDelegate() {}
    // The sheet is done: the picked service's controller (null when the
    // player cancelled or it failed) and the error's description ("" for
    // none).
    virtual void broadcastActivityViewControllerDidFinish(RPBroadcastActivityViewController* controller,
                                                          std::shared_ptr<RPBroadcastController> broadcastController,
                                                          const std::string& error) = 0;
};

// The sheet on which the player picks a broadcast service.
class RPBroadcastActivityViewController : public UIViewController
{
public:
    RPBroadcastActivityViewControllerDelegate* delegate = nullptr;
    int64_t modalPresentationStyle = -1;
    // The popover's anchor (a pad's sheet).
    DorodRect sourceRect = {};
    HeadlessView* sourceView = nullptr;

    using LoadHandler =
        std::function<void(std::shared_ptr<RPBroadcastActivityViewController> controller, const std::string& error)>;
    // The class method: the sheet, or an error, on the main queue a pass
    // later. A test may make the next load fail.
    static void loadBroadcastActivityViewControllerWithHandler(LoadHandler handler);
    static void failNextLoad(const std::string& error);

    // The player's part (tests; any thread): a service picked, whose
    // broadcast goes to url (its start failing with startError unless ""),
    // or the sheet cancelled or failed with error.
    void pickService(const std::string& url, const std::string& startError = std::string());
    void cancel(const std::string& error);
};

// Whether a broadcast class exists, looked up by name ("RPBroadcastController",
// "RPBroadcastActivityViewController"); neither does until a test adds them.
bool HeadlessReplayKitClassExists(const char* name);
void SetHeadlessBroadcastClassesForTests(bool present);

// Whether the device's system has a recorder (9.0 and later: by the
// system-version flags). Tests may force it.
void SetHeadlessReplayKitAvailableForTests(int available);
// Forgets the shared recorder (tests).
void ResetHeadlessScreenRecorder();
