/*
 * Connects the engine's replay functions to the platform's screen recorder and broadcast classes
 * through one shared DorodReplayKit object. Recording runs from start to stop, which yields a
 * preview that is kept until it is shown, discarded or replaced. Broadcasting first loads a
 * chooser sheet, pauses the engine while the sheet is up, then starts the controller the sheet
 * returns and answers the caller's callback. An overlay window accompanies both and is dropped
 * when they stop. Failures leave their text in _lastError, and the free functions at the end
 * forward to the shared object.
 */
#include "Classes/UI/DorodReplayKit.h"

#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Classes/DorodAppController.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
#include "Runtime/Misc/PlayerBindings.h"
#include "Runtime/Threads/Thread.h"

#include <cmath>
#include <future>
#include <mutex>

namespace
{
const char* const kNoRecorder = "Failed to get Screen Recorder";
const char* const kBroadcastRunning = "Broadcast already in progress";
const char* const kBroadcastPending = "The last attempt to start a broadcast didn't finish yet.";
// UIModalPresentationPopover.
const int64_t kReplayKitPopoverStyle = 7;
// When set, this takes every broadcast answer in place of InvokeBroadcastStatusCallback.
DorodBroadcastCallbackInvoker g_ReplayKitBroadcastInvoker = nullptr;

// The callback stays an opaque pointer until this point; only the default path casts it to
// BroadcastStatusCallback. The C string belongs to text and is valid only as long as that string
// is left unchanged.
void ReplayKitAnswerBroadcast(void* callback, bool success, const std::string& text)
{
    if (g_ReplayKitBroadcastInvoker != nullptr)
        g_ReplayKitBroadcastInvoker(callback, success, text.c_str());
    else
        InvokeBroadcastStatusCallback(static_cast<BroadcastStatusCallback*>(callback), success, text.c_str());
}

// Runs block on the main thread and waits for it (at once on the main
// thread).
void ReplayKitRunOnMainAndWait(const std::function<void()>& block)
{
    // On the main thread the block must run directly: queuing it and then waiting would stop the
    // very thread that has to run it.
    if (Thread::CurrentThreadIsMainThread())
    {
        block();
        return;
    }
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    // Capturing by reference works because this function does not return until set_value has been
    // called. The main queue has to be serviced meanwhile, or the wait does not end.
    DispatchAsyncMain([&block, &done] {
        block();
        done.set_value();
    });
    finished.wait();
}

// Turns an orientation number into its mask bit: 1 gives 2 and 4 gives 16. Anything outside 1 to 4
// gives 0, which adds nothing when masks are combined.
uint32_t ReplayKitOrientationMask(int32_t orientation)
{
    return orientation >= 1 && orientation <= 4 ? 1u << orientation : 0u;
}

bool ReplayKitServicesStart(bool microphone, bool camera)
{
    // The camera is set before recording begins. Its result is ignored, so a camera that cannot be
    // switched on does not prevent the recording.
    DorodReplayKitSetCameraEnabled(camera);
    return DorodReplayKitBeginRecording(microphone);
}

bool ReplayKitServicesStop()
{
    DorodReplayKit* kit = DorodReplayKit::sharedInstance();
    // The preview view is taken down before the camera is switched off, and both happen whether or
    // not stopping succeeds. Only the result of stopRecording is returned.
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

// The entries are matched to the table's fields by position, so their order must follow the
// declaration of DorodReplayKitFunctions. The table is static because the installer passes on only
// its address.
const DorodReplayKitFunctions kReplayKitFunctions = {
    &ReplayKitServicesAvailable, &DorodReplayKitRecordingAvailable, &ReplayKitServicesIsRecording,
    &ReplayKitServicesStart,     &ReplayKitServicesStop,            &DorodReplayKitPreview,
    &DorodReplayKitDiscard,
};
} // namespace

// Keeps the overlay's rotation in step with the game's. With autorotation and orientations 1 and 3
// enabled the mask is 2 | 8 = 10; without autorotation it holds just the requested orientation's
// bit.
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

// Created on first use, once even if several threads ask together. This function never frees it,
// which the handlers below rely on when they capture this.
DorodReplayKit* DorodReplayKit::sharedInstance()
{
    static std::once_flag once;
    static DorodReplayKit* instance = nullptr;
    std::call_once(once, [] { instance = new DorodReplayKit(); });
    return instance;
}

bool DorodReplayKit::apiAvailable() const
{
    // A recorder can exist and still be unavailable, so both are tested. The camera and microphone
    // methods call this first and may then use the recorder without a null check of their own.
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
    // Set before recording starts, so that a stop coming from the recorder's side can reach
    // screenRecorderDidStopRecording.
    recorder->delegate = this;
    // The flag is shared with the handler, so a handler that runs after this function has returned
    // still writes to live memory. The return value reflects an error only if the handler has run
    // by then; otherwise it is true.
    auto result = std::make_shared<bool>(true);
    recorder->startRecordingWithMicrophoneEnabled(microphone, [this, result](const std::string& error) {
        if (!error.empty())
        {
            _lastError = error;
            *result = false;
        }
        else
        {
            // The overlay is made only once the start has succeeded, so a refused start leaves no
            // window behind.
            createOverlayWindow();
        }
    });
    return *result;
}

// Not const, because a missing recorder is reported through _lastError as well as by false.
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
            // The overlay goes before the error is looked at, so a failed stop removes it too.
            dropOverlayWindow();
            if (!error.empty())
            {
                _lastError = error;
                *result = false;
            }
            else if (preview != nullptr)
            {
                // Without an error and without a preview, the one already held stays. This differs
                // from screenRecorderDidStopRecording, which passes null on and so clears it.
                keepPreview(std::move(preview));
            }
        });
    return *result;
}

// Takes over the preview and becomes its delegate, which is how previewControllerDidFinish gets
// called. Null forgets the current preview.
void DorodReplayKit::keepPreview(std::shared_ptr<RPPreviewViewController> preview)
{
    if (preview != nullptr)
        preview->previewControllerDelegate = this;
    _previewController = std::move(preview);
}

// The recorder's own report that recording ended, without a call to stopRecording. It leaves the
// same state: no overlay, the preview kept, and an earlier error text preserved when this one is
// empty.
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
        // The root controller is given a raw pointer, so this second reference keeps the sheet
        // alive after _previewController is released.
        _shownPreview = _previewController;
        // The release happens on a later pass of the main queue. Comparing with the weak reference
        // makes sure only the preview that was shown is dropped: if a newer recording has stored
        // its own by then, that one stays.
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
    // Dismissal comes first, since releasing _shownPreview may destroy the controller.
    controller->dismissViewController();
    if (_shownPreview.get() == controller)
        _shownPreview.reset();
}

// Having nothing to discard counts as success, even without a recorder. If there is a preview but
// no recorder, the preview is kept and false is returned.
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
    // Cleared here as well as in the handler, so a showPreview right after this call reports that
    // no recording is available, whenever the handler runs.
    _previewController.reset();
    return true;
}

bool DorodReplayKit::isCameraEnabled() const
{
    const RPScreenRecorder* recorder = RPScreenRecorder::sharedRecorder();
    // The order of the tests matters: apiAvailable rules out a null recorder, and
    // respondsToCameraEnabled must hold before the property is read.
    return apiAvailable() && recorder->respondsToCameraEnabled() && recorder->cameraEnabled();
}

void DorodReplayKit::setCameraEnabled(bool enabled)
{
    RPScreenRecorder* recorder = RPScreenRecorder::sharedRecorder();
    // Without a usable recorder or the camera property the request is dropped silently. Callers
    // that need to know read the state back, as DorodReplayKitSetCameraEnabled does.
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

// The first call fetches the recorder's view and attaches it to the root view; later calls only
// move it, without asking the recorder again. False means that there was no view to show.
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
    // Only the size is rounded down, so 120.7 by 90.2 becomes 120 by 90, while the position is
    // taken as given.
    currentCameraPreviewView_->setFrame(DorodRect{point.x, point.y, std::floor(frame.width), std::floor(frame.height)});
    return true;
}

void DorodReplayKit::hideCameraPreview()
{
    if (currentCameraPreviewView_ == nullptr)
        return;
    currentCameraPreviewView_->removeFromSuperview();
    // Clearing the pointer makes a repeated hide do nothing and lets the next show fetch a view
    // afresh.
    currentCameraPreviewView_ = nullptr;
}

// Both classes are needed: one presents the choice of service, the other runs the broadcast.
bool DorodReplayKit::broadcastingApiAvailable() const
{
    return HeadlessReplayKitClassExists("RPBroadcastController") &&
           HeadlessReplayKitClassExists("RPBroadcastActivityViewController");
}

std::string DorodReplayKit::broadcastURL() const
{
    return broadcastController_ != nullptr ? broadcastController_->broadcastURL() : std::string();
}

// A non-null stored callback marks a start that is still waiting for its answer. The new caller is
// answered at once with a failure, and the stored callback is left alone.
bool DorodReplayKit::refuseWhileStartPending(void* callback)
{
    if (broadcastStartStatusCallback_ == nullptr)
        return false;
    _lastError = kBroadcastPending;
    ReplayKitAnswerBroadcast(callback, false, _lastError);
    return true;
}

void DorodReplayKit::startBroadcastingWithCallback(void* callback)
{
    // Without the sheet's class nothing starts and the callback is not
    // called.
    if (!HeadlessReplayKitClassExists("RPBroadcastActivityViewController"))
        return;
    // The checks run from the broadcast already in progress to the start still pending, so each
    // refusal carries its own text. Both answer the new callback before returning.
    if (isBroadcasting())
    {
        _lastError = kBroadcastRunning;
        ReplayKitAnswerBroadcast(callback, false, _lastError);
        return;
    }
    if (refuseWhileStartPending(callback))
        return;
    RPBroadcastActivityViewController::loadBroadcastActivityViewControllerWithHandler(
        [this, callback](std::shared_ptr<RPBroadcastActivityViewController> sheet, const std::string& error) {
            // A missing sheet is a failure even when the error text is empty; the callback then
            // receives an empty string.
            if (sheet == nullptr || !error.empty())
            {
                _lastError = error;
                ReplayKitAnswerBroadcast(callback, false, _lastError);
                return;
            }
            // A second start made before the first sheet came would take the
            // first one's place and its callback would never be answered.
            if (refuseWhileStartPending(callback))
                return;
            // From here on the start is committed. The refusals above come before the overlay and
            // the pause, so a rejected start cannot leave the engine paused.
            createOverlayWindow();
            DorodPause(1);
            sheet->delegate = this;
            // Storing the callback is what makes the start pending. It stays until
            // answerPendingBroadcast takes it.
            broadcastStartStatusCallback_ = callback;
            sheet->modalPresentationStyle = kReplayKitPopoverStyle;
            UIViewController* root =
                SharedAppController != nullptr ? SharedAppController->rootViewController() : nullptr;
            HeadlessView* rootView = root != nullptr ? root->view : nullptr;
            // A pad's popover hangs from the middle of the root view's top.
            if (HeadlessDeviceIdiom() == 1 && rootView != nullptr)
            {
                // For a root view 1024 wide the anchor is the point (512, 0) with no size of its
                // own.
                sheet->sourceRect = DorodRect{rootView->frame().width / 2.0, 0.0, 0.0, 0.0};
                sheet->sourceView = rootView;
            }
            // The member keeps the sheet alive while it is shown, because the root controller
            // receives only a raw pointer.
            broadcastSheet_ = sheet;
            if (root != nullptr)
                root->presentViewController(sheet.get());
        });
}

void DorodReplayKit::broadcastActivityViewControllerDidFinish(
    RPBroadcastActivityViewController* controller, std::shared_ptr<RPBroadcastController> broadcastController,
    const std::string& error)
{
    // The engine resumes on the main thread before anything else runs there;
    // the rest is done there too, so the fields are only touched on it.
    ReplayKitRunOnMainAndWait([&] {
        DorodPause(0);
        finishBroadcastSheet(controller, std::move(broadcastController), error);
    });
}

void DorodReplayKit::finishBroadcastSheet(RPBroadcastActivityViewController* controller,
                                          std::shared_ptr<RPBroadcastController> broadcastController,
                                          const std::string& error)
{
    if (controller != nullptr)
        controller->dismissViewController();
    // The sheet is still inside its own call: it goes a pass later.
    if (broadcastSheet_ != nullptr && broadcastSheet_.get() == controller)
    {
        // The move empties the member at once, so a new sheet can be stored, while the copy in the
        // queued block holds the old one until that block has gone.
        std::shared_ptr<RPBroadcastActivityViewController> gone = std::move(broadcastSheet_);
        DispatchAsyncMain([gone] {});
    }
    // No controller means that there is nothing to start, so the pending caller gets its failure
    // here and can try again.
    if (broadcastController == nullptr)
    {
        _lastError = error;
        answerPendingBroadcast(false, _lastError);
        return;
    }
    // Stored before the start is requested, so broadcastURL and stopBroadcasting can already find
    // it while the start is under way.
    broadcastController_ = broadcastController;
    broadcastController->startBroadcastWithHandler([this, broadcastController](const std::string& failure) {
        if (!failure.empty())
        {
            _lastError = failure;
            answerPendingBroadcast(false, _lastError);
            // The failed controller is released only if it is still the current one. Another may
            // have taken its place before the handler ran.
            if (broadcastController_ == broadcastController)
                broadcastController_.reset();
            return;
        }
        answerPendingBroadcast(true, std::string());
        _lastError.clear();
    });
}

void DorodReplayKit::answerPendingBroadcast(bool success, const std::string& text)
{
    void* callback = broadcastStartStatusCallback_;
    // The slot is emptied before the call, so the callback is answered once and may itself begin
    // another broadcast without being refused as pending.
    broadcastStartStatusCallback_ = nullptr;
    if (callback != nullptr)
        ReplayKitAnswerBroadcast(callback, success, text);
}

void DorodReplayKit::stopBroadcasting()
{
    dropOverlayWindow();
    if (broadcastController_ != nullptr && broadcastController_->isBroadcasting())
    {
        // The extra reference keeps the controller alive until finishing is reported, and the
        // comparison in the handler spares a controller that has replaced it meanwhile.
        std::shared_ptr<RPBroadcastController> finishing = broadcastController_;
        finishing->finishBroadcastWithHandler([this, finishing](const std::string& error) {
            if (broadcastController_ == finishing)
                broadcastController_.reset();
            if (!error.empty())
                _lastError = error;
        });
        return;
    }
    // A controller that is not broadcasting has nothing to finish and is released directly.
    broadcastController_.reset();
}

void DorodReplayKit::createOverlayWindow()
{
    UIWindow* key = HeadlessKeyWindow();
    overlayController_ = std::make_unique<DorodReplayKitViewController>();
    // Sized like the current key window, or to an empty rectangle when there is none.
    overlayWindow_ = std::make_unique<UIWindow>(key != nullptr ? key->frame() : DorodRect{});
    overlayWindow_->hidden = false;
    overlayWindow_->setRootViewController(overlayController_.get());
}

void DorodReplayKit::dropOverlayWindow()
{
    // The window is released before the controller, because it was given a raw pointer to it as
    // its root.
    overlayWindow_.reset();
    overlayController_.reset();
}

// A pending callback is forgotten here without being answered. The installed callback invoker is
// not reset.
void DorodReplayKit::ResetForTests()
{
    hideCameraPreview();
    dropOverlayWindow();
    _lastError.clear();
    _previewController.reset();
    broadcastController_.reset();
    broadcastSheet_.reset();
    broadcastStartStatusCallback_ = nullptr;
}

void SetDorodBroadcastCallbackInvoker(DorodBroadcastCallbackInvoker invoker)
{
    g_ReplayKitBroadcastInvoker = invoker;
}

bool DorodReplayKitRecordingAvailable()
{
    return DorodReplayKit::sharedInstance()->recordingPreviewAvailable();
}

bool DorodReplayKitSetCameraEnabled(bool enabled)
{
    DorodReplayKit* kit = DorodReplayKit::sharedInstance();
    kit->setCameraEnabled(enabled);
    // Reading the state back tells whether the request took effect. With no recorder, asking for
    // true returns false, while asking for false returns true because the camera already counts as
    // off.
    return kit->isCameraEnabled() == enabled;
}

bool DorodReplayKitBeginRecording(bool microphone)
{
    return DorodReplayKit::sharedInstance()->startRecording(microphone);
}

bool DorodReplayKitHideCameraPreview()
{
    DorodReplayKit::sharedInstance()->hideCameraPreview();
    // True even when no preview was visible, as the wanted state holds either way.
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
    // Only the engine's table is withdrawn; the shared object and whatever it is doing stay as
    // they are.
    SetDorodReplayKitFunctions(nullptr);
}
