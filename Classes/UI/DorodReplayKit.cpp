#include "Classes/UI/DorodReplayKit.h"

#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Classes/DorodAppController.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"

#include <cmath>
#include <mutex>

namespace
{
const char* const kNoRecorder = "Failed to get Screen Recorder";

uint32_t ReplayKitOrientationMask(int32_t orientation)
{
    return orientation >= 1 && orientation <= 4 ? 1u << orientation : 0u;
}

bool ReplayKitServicesStart(bool microphone, bool camera)
{
    DorodReplayKitSetCameraEnabled(camera);
    return DorodReplayKitBeginRecording(microphone);
}

bool ReplayKitServicesStop()
{
    DorodReplayKit* kit = DorodReplayKit::sharedInstance();
    kit->hideCameraPreview();
    DorodReplayKitSetCameraEnabled(false);
    return kit->stopRecording();
}

bool ReplayKitServicesAvailable()
{
    return DorodReplayKit::sharedInstance()->apiAvailable();
}

bool ReplayKitServicesIsRecording()
{
    return DorodReplayKit::sharedInstance()->isRecording();
}

const DorodReplayKitFunctions kReplayKitFunctions = {
    &ReplayKitServicesAvailable, &DorodReplayKitRecordingAvailable, &ReplayKitServicesIsRecording,
    &ReplayKitServicesStart,     &ReplayKitServicesStop,            &DorodReplayKitPreview,
    &DorodReplayKitDiscard,
};
} // namespace

uint32_t DorodReplayKitViewController::supportedInterfaceOrientations()
{
    if (DorodShouldAutorotate())
    {
        uint32_t mask = 0;
        for (int32_t orientation = 1; orientation <= 4; ++orientation)
        {
            if (DorodIsOrientationEnabled(orientation))
                mask |= ReplayKitOrientationMask(orientation);
        }
        return mask;
    }
    return ReplayKitOrientationMask(DorodRequestedScreenOrientation());
}

DorodReplayKit* DorodReplayKit::sharedInstance()
{
    static std::once_flag once;
    static DorodReplayKit* instance = nullptr;
    std::call_once(once, [] { instance = new DorodReplayKit(); });
    return instance;
}

bool DorodReplayKit::apiAvailable() const
{
    const RPScreenRecorder* recorder = RPScreenRecorder::sharedRecorder();
    return recorder != nullptr && recorder->isAvailable();
}

bool DorodReplayKit::startRecording(bool microphone)
{
    RPScreenRecorder* recorder = RPScreenRecorder::sharedRecorder();
    if (recorder == nullptr)
    {
        _lastError = kNoRecorder;
        return false;
    }
    recorder->delegate = this;
    auto result = std::make_shared<bool>(true);
    recorder->startRecordingWithMicrophoneEnabled(microphone, [this, result](const std::string& error) {
        if (!error.empty())
        {
            _lastError = error;
            *result = false;
        }
        else
        {
            createOverlayWindow();
        }
    });
    return *result;
}

bool DorodReplayKit::isRecording()
{
    RPScreenRecorder* recorder = RPScreenRecorder::sharedRecorder();
    if (recorder == nullptr)
    {
        _lastError = kNoRecorder;
        return false;
    }
    return recorder->isRecording();
}

bool DorodReplayKit::stopRecording()
{
    RPScreenRecorder* recorder = RPScreenRecorder::sharedRecorder();
    if (recorder == nullptr)
    {
        _lastError = kNoRecorder;
        return false;
    }
    auto result = std::make_shared<bool>(true);
    recorder->stopRecordingWithHandler(
        [this, result](std::shared_ptr<RPPreviewViewController> preview, const std::string& error) {
            dropOverlayWindow();
            if (!error.empty())
            {
                _lastError = error;
                *result = false;
            }
            else if (preview != nullptr)
            {
                keepPreview(std::move(preview));
            }
        });
    return *result;
}

void DorodReplayKit::keepPreview(std::shared_ptr<RPPreviewViewController> preview)
{
    if (preview != nullptr)
        preview->previewControllerDelegate = this;
    _previewController = std::move(preview);
}

void DorodReplayKit::screenRecorderDidStopRecording(RPScreenRecorder*, const std::string& error,
                                                    std::shared_ptr<RPPreviewViewController> preview)
{
    if (!error.empty())
        _lastError = error;
    dropOverlayWindow();
    keepPreview(std::move(preview));
}

bool DorodReplayKit::showPreview()
{
    if (_previewController == nullptr)
    {
        _lastError = "No recording available";
        return false;
    }
    // Full screen (style 0), presented from the root view controller; the
    // shown sheet is kept until it is dismissed, and once shown the
    // recording is no longer available for a second preview.
    _previewController->modalPresentationStyle = 0;
    UIViewController* root = SharedAppController != nullptr ? SharedAppController->rootViewController() : nullptr;
    if (root != nullptr)
    {
        root->presentViewController(_previewController.get());
        _shownPreview = _previewController;
        std::weak_ptr<RPPreviewViewController> shown = _previewController;
        DispatchAsyncMain([this, shown] {
            if (shown.lock() == _previewController)
                _previewController.reset();
        });
    }
    return true;
}

void DorodReplayKit::previewControllerDidFinish(RPPreviewViewController* controller)
{
    if (controller == nullptr)
        return;
    controller->dismissViewController();
    if (_shownPreview.get() == controller)
        _shownPreview.reset();
}

bool DorodReplayKit::discardPreview()
{
    if (_previewController == nullptr)
        return true;
    RPScreenRecorder* recorder = RPScreenRecorder::sharedRecorder();
    if (recorder == nullptr)
    {
        _lastError = kNoRecorder;
        return false;
    }
    recorder->discardRecordingWithHandler([this] { _previewController.reset(); });
    _previewController.reset();
    return true;
}

bool DorodReplayKit::isCameraEnabled() const
{
    const RPScreenRecorder* recorder = RPScreenRecorder::sharedRecorder();
    return apiAvailable() && recorder->respondsToCameraEnabled() && recorder->cameraEnabled();
}

void DorodReplayKit::setCameraEnabled(bool enabled)
{
    RPScreenRecorder* recorder = RPScreenRecorder::sharedRecorder();
    if (apiAvailable() && recorder->respondsToCameraEnabled())
        recorder->setCameraEnabled(enabled);
}

bool DorodReplayKit::isMicrophoneEnabled() const
{
    return apiAvailable() && RPScreenRecorder::sharedRecorder()->microphoneEnabled();
}

void DorodReplayKit::setMicrophoneEnabled(bool enabled)
{
    if (apiAvailable())
        RPScreenRecorder::sharedRecorder()->setMicrophoneEnabled(enabled);
}

bool DorodReplayKit::showCameraPreviewAt(DorodPoint point)
{
    if (currentCameraPreviewView_ == nullptr)
    {
        if (!apiAvailable())
            return false;
        HeadlessView* view = RPScreenRecorder::sharedRecorder()->cameraPreviewView();
        if (view == nullptr)
            return false;
        UIViewController* root = SharedAppController != nullptr ? SharedAppController->rootViewController() : nullptr;
        view->addToView(root != nullptr ? root->view : nullptr);
        currentCameraPreviewView_ = view;
    }
    const DorodRect frame = currentCameraPreviewView_->frame();
    currentCameraPreviewView_->setFrame(DorodRect{point.x, point.y, std::floor(frame.width), std::floor(frame.height)});
    return true;
}

void DorodReplayKit::hideCameraPreview()
{
    if (currentCameraPreviewView_ == nullptr)
        return;
    currentCameraPreviewView_->removeFromSuperview();
    currentCameraPreviewView_ = nullptr;
}

bool DorodReplayKit::broadcastingApiAvailable() const
{
    // The broadcast controller classes do not exist on this platform.
    return false;
}

void DorodReplayKit::startBroadcastingWithCallback(void* callback)
{
    // Without the activity view controller's class nothing starts and the
    // callback is not called.
    (void)callback;
}

void DorodReplayKit::stopBroadcasting()
{
    dropOverlayWindow();
}

void DorodReplayKit::createOverlayWindow()
{
    UIWindow* key = HeadlessKeyWindow();
    overlayController_ = std::make_unique<DorodReplayKitViewController>();
    overlayWindow_ = std::make_unique<UIWindow>(key != nullptr ? key->frame() : DorodRect{});
    overlayWindow_->hidden = false;
    overlayWindow_->setRootViewController(overlayController_.get());
}

void DorodReplayKit::dropOverlayWindow()
{
    overlayWindow_.reset();
    overlayController_.reset();
}

void DorodReplayKit::ResetForTests()
{
    hideCameraPreview();
    dropOverlayWindow();
    _lastError.clear();
    _previewController.reset();
}

bool DorodReplayKitRecordingAvailable()
{
    return DorodReplayKit::sharedInstance()->recordingPreviewAvailable();
}

bool DorodReplayKitSetCameraEnabled(bool enabled)
{
    DorodReplayKit* kit = DorodReplayKit::sharedInstance();
    kit->setCameraEnabled(enabled);
    return kit->isCameraEnabled() == enabled;
}

bool DorodReplayKitBeginRecording(bool microphone)
{
    return DorodReplayKit::sharedInstance()->startRecording(microphone);
}

bool DorodReplayKitHideCameraPreview()
{
    DorodReplayKit::sharedInstance()->hideCameraPreview();
    return true;
}

bool DorodReplayKitDiscard()
{
    return DorodReplayKit::sharedInstance()->discardPreview();
}

bool DorodReplayKitPreview()
{
    return DorodReplayKit::sharedInstance()->showPreview();
}

void InstallDorodReplayKit()
{
    SetDorodReplayKitFunctions(&kReplayKitFunctions);
}

void UninstallDorodReplayKit()
{
    SetDorodReplayKitFunctions(nullptr);
}
