// Screen recording over the platform's shared recorder
// (Platform/ReplayKit/HeadlessReplayKit.h): one DorodReplayKit for the
// process (made once on first use) starts and stops recordings, keeps the
// preview sheet a stop leaves until it is shown or discarded, shows an
// overlay window while recording, switches the camera and microphone, and
// keeps the last failure's text. Starts and stops answer the shared-flag
// result (the platform's handlers run later; their failures show in
// lastError). InstallDorodReplayKit points the services' recording calls
// (Classes/Dorod/DorodShellServices.h) here. A broadcast starts from the
// platform's service sheet (the engine paused while it shows) and answers
// the engine's status callback once; without the broadcast classes its start
// does nothing. Main thread (the sheet's finish may come on any thread: it is
// handled on the main thread, which the caller waits for).
#pragma once

#include "Classes/UI/DorodViewController.h"
#include "Platform/ReplayKit/HeadlessReplayKit.h"

#include <memory>
#include <string>

// The overlay window's root: the orientations the engine's settings allow.
class DorodReplayKitViewController : public DorodViewControllerBase
{
public:
    uint32_t supportedInterfaceOrientations() override;
};

class DorodReplayKit : public RPPreviewViewControllerDelegate,
                       public RPScreenRecorderDelegate,
                       public RPBroadcastActivityViewControllerDelegate
{
public:
    static DorodReplayKit* sharedInstance();

    bool apiAvailable() const;
    bool recordingPreviewAvailable() const { return _previewController != nullptr; }
    bool startRecording(bool microphone);
    bool isRecording();
    bool stopRecording();
    bool showPreview();
    bool discardPreview();
    bool isCameraEnabled() const;
    void setCameraEnabled(bool enabled);
    bool isMicrophoneEnabled() const;
    void setMicrophoneEnabled(bool enabled);
    bool showCameraPreviewAt(DorodPoint point);
    void hideCameraPreview();
    bool broadcastingApiAvailable() const;
    bool isBroadcasting() const { return broadcastController_ != nullptr && broadcastController_->isBroadcasting(); }
    // "" without a broadcast.
    std::string broadcastURL() const;
    // callback: the engine's broadcast status callback (opaque here), called
    // once with the outcome, unless the platform has no broadcast sheet.
    void startBroadcastingWithCallback(void* callback);
    void stopBroadcasting();
    void createOverlayWindow();

    const std::string& lastError() const { return _lastError; }
    RPPreviewViewController* previewController() const { return _previewController.get(); }
    UIWindow* overlayWindow() const { return overlayWindow_.get(); }
    HeadlessView* currentCameraPreviewView() const { return currentCameraPreviewView_; }

    RPBroadcastController* broadcastController() const { return broadcastController_.get(); }
    void* broadcastStartStatusCallback() const { return broadcastStartStatusCallback_; }

    void previewControllerDidFinish(RPPreviewViewController* controller) override;
    void broadcastActivityViewControllerDidFinish(RPBroadcastActivityViewController* controller,
                                                  std::shared_ptr<RPBroadcastController> broadcastController,
                                                  const std::string& error) override;
    void screenRecorderDidStopRecording(RPScreenRecorder* recorder, const std::string& error,
                                        std::shared_ptr<RPPreviewViewController> preview) override;

    // Back to the state of a new instance (tests).
    void ResetForTests();

private:
    void dropOverlayWindow();
    void keepPreview(std::shared_ptr<RPPreviewViewController> preview);
    void finishBroadcastSheet(RPBroadcastActivityViewController* controller,
                              std::shared_ptr<RPBroadcastController> broadcastController, const std::string& error);
    void answerPendingBroadcast(bool success, const std::string& text);
    // A start while another waits for its sheet is answered at once with
    // the pending error (true); the waiting one keeps its place.
    bool refuseWhileStartPending(void* callback);

    std::shared_ptr<RPBroadcastController> broadcastController_;
    void* broadcastStartStatusCallback_ = nullptr;
    // The service sheet while it shows.
    std::shared_ptr<RPBroadcastActivityViewController> broadcastSheet_;

    HeadlessView* currentCameraPreviewView_ = nullptr;
    std::unique_ptr<UIWindow> overlayWindow_;
    std::unique_ptr<DorodReplayKitViewController> overlayController_;
    std::string _lastError;
    std::shared_ptr<RPPreviewViewController> _previewController;
    // The preview on screen, kept from its presentation to its dismissal.
    std::shared_ptr<RPPreviewViewController> _shownPreview;
};

// How a broadcast status callback is answered (and freed): by default the
// engine's InvokeBroadcastStatusCallback; tests put their own (null: the
// default).
using DorodBroadcastCallbackInvoker = void (*)(void* callback, bool success, const char* text);
void SetDorodBroadcastCallbackInvoker(DorodBroadcastCallbackInvoker invoker);

// The engine's C calls.
bool DorodReplayKitRecordingAvailable();
bool DorodReplayKitSetCameraEnabled(bool enabled);
bool DorodReplayKitBeginRecording(bool microphone);
bool DorodReplayKitHideCameraPreview();
bool DorodReplayKitDiscard();
bool DorodReplayKitPreview();

// Points the services' recording calls at the shared instance, and takes
// them off again.
void InstallDorodReplayKit();
void UninstallDorodReplayKit();
