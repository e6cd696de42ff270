// Screen capture: scripts request a screenshot by file name; the capture is
// taken later in the frame, after rendering and before the present, and the
// PNG file is written on the module's writer thread.
//
// Requests, captures and the module lifecycle run on the main thread; the
// writer thread only encodes and writes its job.
#pragma once

#include "Runtime/Graphics/ICaptureScreenshot.h"
#include "Runtime/Utilities/CoreString.h"

class GfxDevice;
class ModuleLifecycleCallbacks;

// Re-renders the frame for sub-sample (row i, column j) of an n x n
// super-sampled capture: every camera's projection offset by that
// sub-sample's sub-pixel jitter, then the render step's hooks and camera
// rendering as the player's render step runs them, and the cameras set back
// to their implicit projections once the last sub-sample is done (i and j
// both -1). Filled by the player loop's render step (RenderScreenshotSubsample
// of Runtime/Misc/PlayerLoop.h, from the runtime initialise-and-cleanup
// table); unfilled, every sub-sample reads back the frame as it is. Main
// thread.
typedef void (*ScreenshotSubsampleRenderer)(int i, int j, int n);
void SetScreenshotSubsampleRenderer(ScreenshotSubsampleRenderer renderer);

// The Documents directory screenshot names are taken relative to: set by the
// shell; while it is empty the persistent data folder is used.
void SetScreenCaptureDocumentsPath(const core::string& path);
core::string GetScreenCaptureDocumentsPath();

// Records a request for the next captured frame: the path is the file name
// within the Documents directory (a second request replaces the first), the
// super size is clamped to 0..16. A name that is absolute or has a ".."
// segment would leave the directory, and without a known Documents directory
// there is nowhere to write: such a request is refused with an error and
// nothing is requested (false).
bool RequestScreenshot(const core::string& fileName, int superSize);

// The pending request: empty / 0 when nothing is pending.
bool IsScreenshotPending();
const core::string& GetPendingScreenshotPath();
int GetPendingScreenshotSuperSize();

// Takes the pending capture from the device (width x height of the screen,
// n x n times larger with a super size of 2 or more) and hands it to the
// writer thread, after waiting for the previous file. A failed read-back logs
// "Failed to capture screen shot" and writes nothing. The pending request is
// cleared either way. During a super-sampled capture the 2D textures with
// mip maps have their mip bias lowered by 1 + log2(n) and the anisotropy
// limits are (16, 16); both, and the device's sRGB write, are restored after.
void CapturePendingScreenshot(GfxDevice& device, int screenWidth, int screenHeight);
// The same on the current device and the screen manager's screen.
void CapturePendingScreenshot();

// Waits until the last screenshot file is written.
void WaitForScreenshotWriter();

class CaptureScreenshotImplementation : public ICaptureScreenshot
{
public:
    bool IsCaptureRequested() override;
    void CaptureScreenshot() override;
};

// Module lifecycle: initialisation creates the implementation, fills the
// capture slot and installs the player-loop capture step (which captures on
// a Metal device only: the OpenGL ES shell captures before its present);
// clean-up empties both, frees the implementation, drops a pending request
// and waits for the writer.
void InitializeScreenCaptureModule();
void CleanupScreenCaptureModule();
void RegisterScreenCaptureModule(ModuleLifecycleCallbacks& callbacks);

// The player-loop capture step.
void PlayerLoopScreenshotCapture();

// "DorodEngine.ScreenCapture::CaptureScreenshot".
void RegisterInternalCalls_ScreenCapture();
