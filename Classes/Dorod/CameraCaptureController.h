// The camera back end of the engine's webcam textures: one capture device in
// a session with a device input and a BGRA video data output, a preset chosen
// from the requested width and a frame-rate range from the requested rate;
// each frame becomes a native texture (CMVideoSampling) handed to the engine
// with the webcam's record. Main thread; frames arrive on the main queue.
#pragma once

#include "Classes/Dorod/CMVideoSampling.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <memory>
#include <string>

// The engine's webcam record in its least form: the native texture of the
// last frame, the new-frame mark the webcam reads, and the engine texture the
// frame is registered under.
struct WebCamCaptureRecord
{
    intptr_t nativeTexture = 0;
    uint16_t newFrame = 0;
    TextureID textureID;
};

// The engine's frame hand-over: stores the handle, marks a new frame and
// registers the handle with the graphics device under the record's texture as
// a 2D texture.
void OnCameraCaptureFrame(intptr_t nativeTexture, void* userData);

class CameraCaptureController : public avf::CaptureVideoDataOutputSampleBufferDelegate,
                                public std::enable_shared_from_this<CameraCaptureController>
{
public:
    ~CameraCaptureController() override;

    bool InitCapture(const std::shared_ptr<avf::CaptureDevice>& device, int32_t width, int32_t height, float fps);
    void Start();
    void Pause();
    void Stop();
    std::string PickPresetFromWidth(int32_t width, int32_t height);
    // Null for none.
    const avf::FrameRateRange* PickFrameRateRange(float fps);
    void DidOutputSampleBuffer(const avf::CMSampleBuffer& sampleBuffer) override;

    void SetUserData(void* userData) { _userData = userData; }
    uint64_t GetWidth() const { return _width; }
    uint64_t GetHeight() const { return _height; }
    const std::shared_ptr<avf::CaptureDevice>& captureDevice() const { return _captureDevice; }
    const std::shared_ptr<avf::CaptureSession>& captureSession() const { return _captureSession; }
    const std::shared_ptr<avf::CaptureDeviceInput>& captureInput() const { return _captureInput; }
    const std::shared_ptr<avf::CaptureVideoDataOutput>& captureOutput() const { return _captureOutput; }
    const CMVideoSampling& GetSampling() const { return _cmVideoSampling; }

private:
    std::shared_ptr<avf::CaptureDevice> _captureDevice;
    std::shared_ptr<avf::CaptureSession> _captureSession;
    std::shared_ptr<avf::CaptureDeviceInput> _captureInput;
    std::shared_ptr<avf::CaptureVideoDataOutput> _captureOutput;
    CMVideoSampling _cmVideoSampling;
    void* _userData = nullptr;
    uint64_t _width = 0;
    uint64_t _height = 0;
};
