// The graphics device as the rest of the engine reaches it: one main-thread
// device behind a process-wide slot. The device back end that is created at
// start-up with graphics installs itself here; until then, and in a player
// without graphics, the slot is empty and every caller treats that as "no
// device": nothing is uploaded, rendered or presented.
//
// This base answers as a device that does nothing: always in a valid state,
// frames presented right after rendering (present mode 1), and every command
// ignored. Back ends override what they do.
#pragma once

#include <cstdint>

class GfxDevice
{
public:
    GfxDevice() = default;
    virtual ~GfxDevice() {}
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // True while the device can render.
    virtual bool IsValidState() { return true; }
    // Tries to recover a lost device; true when it works again.
    virtual bool HandleInvalidState() { return IsValidState(); }

    // A frame of commands; the inside-frame flag is set between the two.
    virtual void BeginFrame() { m_InsideFrame = true; }
    virtual void EndFrame() { m_InsideFrame = false; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    // Presents the back buffer (-1: the device's own choice of interval).
    virtual void PresentFrame(int interval) { (void)interval; }

    // 1: frames are presented right after rendering in the same frame; 0: at
    // the start of the next frame; any other value: the loop never presents.
    virtual int GetPresentMode() { return 1; }
    virtual void ResetFrameStats() {}
    virtual void SetInvertProjectionMatrix(bool invert) { (void)invert; }
    virtual void SetSRGBWrite(bool enable) { m_SRGBWrite = enable; }
    virtual bool GetSRGBWrite() { return m_SRGBWrite; }
    virtual void SetActiveDisplay(int displayIndex) { (void)displayIndex; }

    // Per-frame release of device resources and recycling of freed handles
    // after the render pass.
    virtual void EndRenderBookkeeping() {}
    // Whether the render pass ends the frame of the dynamic vertex buffers
    // (else the device's own player-loop step does), and the end itself.
    virtual bool EndsDynamicVBOFrameAtRender() { return true; }
    virtual void EndDynamicVBOFrame(uint32_t frameNumber) { (void)frameNumber; }

    // One asynchronous-upload time slice: timeSliceMs milliseconds of work
    // with a ring of bufferSizeMB megabytes.
    virtual void AsyncResourceUpload(int timeSliceMs, int bufferSizeMB)
    {
        (void)timeSliceMs;
        (void)bufferSizeMB;
    }
    virtual void FinishRendering() {}
    // Forgets cached render state.
    virtual void InvalidateState() {}

private:
    bool m_InsideFrame = false;
    bool m_SRGBWrite = false;
};

// The main-thread device, or null while none exists. The slot does not own
// the device: whoever installs it clears the slot before freeing it. Main
// thread.
GfxDevice* GetGfxDevicePtr();
bool IsGfxDevice();
void SetGfxDevice(GfxDevice* device);
