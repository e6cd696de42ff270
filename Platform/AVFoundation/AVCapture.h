// What camera capture expects of AVFoundation: devices with their active
// format's frame-rate ranges, the presets they can run and configuration
// locking; device inputs; video data outputs with their sample-buffer
// delegate; sessions that choose a preset and, while running, deliver frames
// of a generated pattern on the main queue (DeliverFrame, the stand-in's
// camera clock). Main thread.
#pragma once

#include "Platform/AVFoundation/AVFoundation.h"

#include <memory>
#include <string>
#include <vector>

namespace avf
{
extern const char* const AVCaptureSessionPreset352x288;
extern const char* const AVCaptureSessionPreset640x480;
extern const char* const AVCaptureSessionPreset1280x720;
extern const char* const AVCaptureSessionPreset1920x1080;
extern const char* const AVCaptureSessionPresetHigh;

struct FrameRateRange
{
    double minFrameRate = 0.0;
    double maxFrameRate = 0.0;
    // 1 / maxFrameRate and 1 / minFrameRate.
    CMTime minFrameDuration = kCMTimeInvalid;
    CMTime maxFrameDuration = kCMTimeInvalid;
};
FrameRateRange MakeFrameRateRange(double minFrameRate, double maxFrameRate);

struct CaptureDeviceFormat
{
    std::vector<FrameRateRange> videoSupportedFrameRateRanges;
};

class CaptureDevice
{
public:
    // The presets a session over this device can take; the active format
    // (null for none); whether configuration can be locked.
    std::vector<std::string> supportedPresets;
    std::shared_ptr<CaptureDeviceFormat> activeFormat;
    bool lockable = true;

    bool LockForConfiguration();
    void UnlockForConfiguration() { m_Locked = false; }
    bool IsLocked() const { return m_Locked; }
    void SetActiveMinFrameDuration(CMTime duration);
    void SetActiveMaxFrameDuration(CMTime duration);
    CMTime GetActiveMinFrameDuration() const { return m_ActiveMin; }
    CMTime GetActiveMaxFrameDuration() const { return m_ActiveMax; }
    // Changes made without the lock (a programming error on the platform).
    int GetUnlockedChanges() const { return m_UnlockedChanges; }

private:
    bool m_Locked = false;
    int m_UnlockedChanges = 0;
    CMTime m_ActiveMin = kCMTimeInvalid;
    CMTime m_ActiveMax = kCMTimeInvalid;
};

class CaptureDeviceInput
{
public:
    // Null without a device.
    static std::shared_ptr<CaptureDeviceInput> Make(const std::shared_ptr<CaptureDevice>& device);
    const std::shared_ptr<CaptureDevice>& GetDevice() const { return m_Device; }

private:
    std::shared_ptr<CaptureDevice> m_Device;
};

// A captured frame: its image and presentation time.
struct CMSampleBuffer
{
    std::shared_ptr<CVPixelBuffer> imageBuffer;
    CMTime presentationTime = kCMTimeInvalid;
};

class CaptureVideoDataOutputSampleBufferDelegate
{
public:
    virtual ~CaptureVideoDataOutputSampleBufferDelegate() = default;
    virtual void DidOutputSampleBuffer(const CMSampleBuffer& sampleBuffer) = 0;
};

class CaptureVideoDataOutput
{
public:
    bool alwaysDiscardsLateVideoFrames = false;
    CMTime minFrameDuration = kCMTimeInvalid;
    uint32_t pixelFormat = 0;
    // The delegate on the main queue (held weakly).
    void SetSampleBufferDelegate(std::weak_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate) { m_Delegate = std::move(delegate); }
    const std::weak_ptr<CaptureVideoDataOutputSampleBufferDelegate>& GetDelegate() const { return m_Delegate; }

private:
    std::weak_ptr<CaptureVideoDataOutputSampleBufferDelegate> m_Delegate;
};

class CaptureSession
{
public:
    // Whether the input's device supports the preset (none without an input).
    bool CanSetSessionPreset(const std::string& preset) const;
    void SetSessionPreset(const std::string& preset) { m_Preset = preset; }
    const std::string& GetSessionPreset() const { return m_Preset; }
    void AddInput(std::shared_ptr<CaptureDeviceInput> input) { m_Input = std::move(input); }
    void AddOutput(std::shared_ptr<CaptureVideoDataOutput> output) { m_Output = std::move(output); }
    void RemoveInput(const std::shared_ptr<CaptureDeviceInput>& input);
    void RemoveOutput(const std::shared_ptr<CaptureVideoDataOutput>& output);
    void StartRunning() { m_Running = true; }
    void StopRunning() { m_Running = false; }
    bool IsRunning() const { return m_Running; }

    // The camera's next frame: while running with an output, a BGRA pattern
    // of the preset's size posted to the output's delegate on the main queue.
    // False when nothing was sent.
    bool DeliverFrame();
    // The frame size of a preset (1280x720 for the high preset).
    static void PresetSize(const std::string& preset, uint32_t& width, uint32_t& height);

private:
    std::shared_ptr<CaptureDeviceInput> m_Input;
    std::shared_ptr<CaptureVideoDataOutput> m_Output;
    std::string m_Preset = AVCaptureSessionPresetHigh;
    bool m_Running = false;
    int64_t m_Frames = 0;
};
} // namespace avf
