/*
 * Runs one camera from set-up to tear-down and passes its frames to the engine. InitCapture builds
 * device, input, output and session, picks a frame rate and a preset, and creates the sampling;
 * Start and Pause then only switch the session on and off. Each delivered sample goes through the
 * sampling to become a texture, which is stored in the webcam record given as user data and
 * registered with the graphics device. Stop takes it all apart, and InitCapture has to run again
 * before another Start has an effect.
 */
#include "Classes/Dorod/CameraCaptureController.h"

#include "Classes/DorodAppController.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
const char* const kCameraCaptureFile = "Dorod/CameraCapture";

struct PresetRow
{
    int32_t width;
    const char* preset;
};

// Taken once and held.
const PresetRow* CapturePresetTable()
{
    static const PresetRow table[] = {
        {352, avf::AVCaptureSessionPreset352x288},
        {640, avf::AVCaptureSessionPreset640x480},
        {1280, avf::AVCaptureSessionPreset1280x720},
        {1920, avf::AVCaptureSessionPreset1920x1080},
    };
    return table;
}

int32_t CapturePresetDistance(int32_t a, int32_t b)
{
    // 32-bit arithmetic, without the overflow of the extremes.
    const int64_t d = static_cast<int64_t>(a) - static_cast<int64_t>(b);
    // Saturates at the int32 maximum. From -2147483647 to 352 is 2147483999, which doesn't fit and
    // becomes 2147483647.
    const int64_t m = d < 0 ? -d : d;
    return m > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(m);
}
} // namespace

// userData must point to a WebCamCaptureRecord or be null, in which case the frame is dropped. The
// mark is only set here, never cleared, and a handle of 0 is passed on like any other.
void OnCameraCaptureFrame(intptr_t nativeTexture, void* userData)
{
    WebCamCaptureRecord* record = static_cast<WebCamCaptureRecord*>(userData);
    if (!record)
        return;
    record->nativeTexture = nativeTexture;
    record->newFrame = 1;
    if (GfxDevice* device = GetGfxDevice())
        device->RegisterNativeTexture(record->textureID, reinterpret_cast<void*>(nativeTexture));
}

// Covers a controller destroyed without Stop; after Stop the handles are null and nothing is left
// to release.
CameraCaptureController::~CameraCaptureController()
{
    CMVideoSamplingRelease(&_cmVideoSampling);
}

bool CameraCaptureController::InitCapture(const std::shared_ptr<avf::CaptureDevice>& device, int32_t width, int32_t height, float fps)
{
    if (DorodGetAVCapturePermission(1) == 2)
        return false;
    _captureDevice = device;
    _captureInput = avf::CaptureDeviceInput::Make(device);
    _captureOutput = std::make_shared<avf::CaptureVideoDataOutput>();
    // A failure here leaves the device member set, and Stop clears it even though there is no
    // session yet.
    if (!_captureOutput || !_captureInput)
        return false;
    _captureOutput->alwaysDiscardsLateVideoFrames = true;
    // A device that can't be locked keeps its own frame rate, and the set-up goes on.
    if (_captureDevice->LockForConfiguration())
    {
        if (const avf::FrameRateRange* range = PickFrameRateRange(fps))
        {
            // The whole range is applied, not the requested rate: 30 fps in a range of 2 to 30
            // gives a minimum of 1/30 s and a maximum of 1/2 s.
            _captureDevice->SetActiveMinFrameDuration(range->minFrameDuration);
            _captureDevice->SetActiveMaxFrameDuration(range->maxFrameDuration);
        }
        else if (std::isfinite(fps) && fps >= 1.0f && fps <= 2147483520.0f)
        {
            // A rate that is not a positive finite number (or below one frame
            // a second, which truncates to 0) leaves the frame duration alone.
            _captureOutput->minFrameDuration = CMTimeMake(1, static_cast<int32_t>(fps));
        }
        _captureDevice->UnlockForConfiguration();
    }
    // Needs a controller owned by a shared_ptr, otherwise the weak pointer is empty. Being weak,
    // it also avoids a cycle, since the controller owns the output.
    _captureOutput->SetSampleBufferDelegate(weak_from_this());
    _captureOutput->pixelFormat = avf::kCVPixelFormatType_32BGRA;
    _captureSession = std::make_shared<avf::CaptureSession>();
    _captureSession->AddInput(_captureInput);
    _captureSession->AddOutput(_captureOutput);
    // The picker asks _captureSession which presets it accepts, so the session must exist and have
    // its input by now.
    _captureSession->SetSessionPreset(PickPresetFromWidth(width, height));
    CMVideoSamplingCreate(&_cmVideoSampling);
    _width = 0;
    _height = 0;
    return true;
}

void CameraCaptureController::Start()
{
    if (_captureSession)
        _captureSession->StartRunning();
}

void CameraCaptureController::Pause()
{
    if (_captureSession)
        _captureSession->StopRunning();
}

void CameraCaptureController::Stop()
{
    if (_captureSession)
    {
        _captureSession->StopRunning();
        _captureSession->RemoveInput(_captureInput);
        _captureSession->RemoveOutput(_captureOutput);
    }
    _captureDevice.reset();
    _captureInput.reset();
    _captureOutput.reset();
    _captureSession.reset();
    CMVideoSamplingRelease(&_cmVideoSampling);
}

std::string CameraCaptureController::PickPresetFromWidth(int32_t width, int32_t height)
{
    (void)height;
    // Start value far from every row. A width nearer to -10000 than to any row finds no choice and
    // ends in the high preset.
    int32_t bestWidth = -10000;
    const char* choice = nullptr;
    for (int i = 0; i < 4; ++i)
    {
        const PresetRow& row = CapturePresetTable()[i];
        // The strict comparison lets the narrower row win a tie: 960 is 320 away from both 640 and
        // 1280 and stays with 640.
        if (CapturePresetDistance(width, row.width) < CapturePresetDistance(width, bestWidth) && _captureSession && _captureSession->CanSetSessionPreset(row.preset))
        {
            choice = row.preset;
            bestWidth = row.width;
        }
    }
    if (choice)
        return choice;
    LogString("Cannot pick capture preset", kCameraCaptureFile, 126, kLogModeError);
    return avf::AVCaptureSessionPresetHigh;
}

const avf::FrameRateRange* CameraCaptureController::PickFrameRateRange(float fps)
{
    if (!_captureDevice || !_captureDevice->activeFormat)
        return nullptr;
    const auto& ranges = _captureDevice->activeFormat->videoSupportedFrameRateRanges;
    float best = std::numeric_limits<float>::infinity();
    const avf::FrameRateRange* choice = nullptr;
    for (const avf::FrameRateRange& range : ranges)
    {
        // m is fps clamped into the range, so the distance is 0 inside it. For 120 fps, 2 to 30 is
        // 90 away and 30 to 60 is 60 away, so the second wins; on a tie the earlier range stays.
        float m = fps;
        if (fps > range.maxFrameRate)
            m = static_cast<float>(range.maxFrameRate);
        else if (fps < range.minFrameRate)
            m = static_cast<float>(range.minFrameRate);
        const float distance = std::fabs(fps - m);
        if (distance < best)
        {
            best = distance;
            choice = &range;
        }
    }
    if (choice)
        return choice;
    LogString("Cannot pick frame rate range", kCameraCaptureFile, 158, kLogModeError);
    // Reached with no ranges, or with a NaN or infinite fps, whose distance is never below
    // infinity. The result points into the active format's list and is valid only as long as that
    // list is unchanged.
    return ranges.empty() ? nullptr : &ranges.front();
}

void CameraCaptureController::DidOutputSampleBuffer(const avf::CMSampleBuffer& sampleBuffer)
{
    const intptr_t texture = CMVideoSamplingTextureFromSampleBuffer(&_cmVideoSampling, sampleBuffer, &_width, &_height);
    OnCameraCaptureFrame(texture, _userData);
}
