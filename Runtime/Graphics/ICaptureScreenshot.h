// The interface through which the engine reaches screen capture. Its module
// object (CaptureScreenshotImplementation) fills the slot at module start-up and empties it at
// clean-up (Runtime/BaseClasses/ModuleInterfaceSlots.h); users treat an
// empty slot as an absent module.
#pragma once

class ICaptureScreenshot
{
public:
    ICaptureScreenshot() = default;
    virtual ~ICaptureScreenshot() {}
    ICaptureScreenshot(const ICaptureScreenshot&) = delete;
    ICaptureScreenshot& operator=(const ICaptureScreenshot&) = delete;

    // True while a screenshot is requested and not yet captured.
    virtual bool IsCaptureRequested() = 0;
    // Captures the requested screenshot from the frame just rendered (the
    // shell calls it before it presents the frame). Main thread.
    virtual void CaptureScreenshot() = 0;
};
