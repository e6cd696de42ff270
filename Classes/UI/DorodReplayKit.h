// Screen recording over the platform's shared recorder
// (Platform/ReplayKit/HeadlessReplayKit.h): one DorodReplayKit for the
// process (made once on first use) starts and stops recordings, keeps the
// preview sheet a stop leaves until it is shown or discarded, shows an
// overlay window while recording, switches the camera and microphone, and
// keeps the last failure's text. Starts and stops answer the shared-flag
// result (the platform's handlers run later; their failures show in
// lastError). InstallDorodReplayKit points the services' recording calls
// (Classes/Dorod/DorodShellServices.h) here. Broadcasting needs the
// broadcast classes, which this platform lacks: its start does nothing.
// Main thread.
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

class DorodReplayKit : public RPPreviewViewControllerDelegate, public RPScreenRecorderDelegate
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
    bool isBroadcasting() const { return false; }
    void startBroadcastingWithCallback(void* callback);
    void stopBroadcasting();
    void createOverlayWindow();

    const std::string& lastError() const { return _lastError; }
    RPPreviewViewController* previewController() const { return _previewController.get(); }
    UIWindow* overlayWindow() const { return overlayWindow_.get(); }
    HeadlessView* currentCameraPreviewView() const { return currentCameraPreviewView_; }

    void previewControllerDidFinish(RPPreviewViewController* controller) override;
    void screenRecorderDidStopRecording(RPScreenRecorder* recorder, const std::string& error,
                                        std::shared_ptr<RPPreviewViewController> preview) override;

    // Back to the state of a new instance (tests).
    void ResetForTests();

private:
    void dropOverlayWindow();
    void keepPreview(std::shared_ptr<RPPreviewViewController> preview);

    HeadlessView* currentCameraPreviewView_ = nullptr;
    std::unique_ptr<UIWindow> overlayWindow_;
    std::unique_ptr<DorodReplayKitViewController> overlayController_;
    std::string _lastError;
    std::shared_ptr<RPPreviewViewController> _previewController;
    // The preview on screen, kept from its presentation to its dismissal.
    std::shared_ptr<RPPreviewViewController> _shownPreview;
};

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
