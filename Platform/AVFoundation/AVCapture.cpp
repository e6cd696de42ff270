/*
 * Hands out video frames as sample buffers from two sources. A running capture session paints a
 * moving test pattern and posts it to its output's delegate through DispatchMain, while an asset
 * reader decodes a local file one frame at a time as its track output is asked. A reader needs its
 * output before StartReading, and its status gates each later call. Reader and output refer to
 * each other, so the reader's destructor clears the output's link.
 */
#include "Platform/AVFoundation/AVCapture.h"

namespace avf
{
const char* const AVCaptureSessionPreset352x288 = "AVCaptureSessionPreset352x288";
const char* const AVCaptureSessionPreset640x480 = "AVCaptureSessionPreset640x480";
const char* const AVCaptureSessionPreset1280x720 = "AVCaptureSessionPreset1280x720";
const char* const AVCaptureSessionPreset1920x1080 = "AVCaptureSessionPreset1920x1080";
const char* const AVCaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";

FrameRateRange MakeFrameRateRange(double minFrameRate, double maxFrameRate)
{
    FrameRateRange range;
    range.minFrameRate = minFrameRate;
    range.maxFrameRate = maxFrameRate;
    // Rates and durations are reciprocal, so the highest rate gives the shortest duration: 30
    // frames a second becomes 20000 / 600000. A rate of 0 gives duration 0 instead of a division
    // by zero.
    range.minFrameDuration = CMTimeMakeWithSeconds(maxFrameRate > 0.0 ? 1.0 / maxFrameRate : 0.0, 600000);
    range.maxFrameDuration = CMTimeMakeWithSeconds(minFrameRate > 0.0 ? 1.0 / minFrameRate : 0.0, 600000);
    return range;
}

bool CaptureDevice::LockForConfiguration()
{
    if (!lockable)
        return false;
    m_Locked = true;
    return true;
}

void CaptureDevice::SetActiveMinFrameDuration(CMTime duration)
{
    // A change without the lock still takes effect; it is only counted.
    m_UnlockedChanges += m_Locked ? 0 : 1;
    m_ActiveMin = duration;
}

void CaptureDevice::SetActiveMaxFrameDuration(CMTime duration)
{
    m_UnlockedChanges += m_Locked ? 0 : 1;
    m_ActiveMax = duration;
}

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::Make(const std::shared_ptr<CaptureDevice>& device)
{
    // Turning away a null device lets CanSetSessionPreset use the device of an input made here
    // unchecked.
    if (!device)
        return nullptr;
    auto input = std::make_shared<CaptureDeviceInput>();
    input->m_Device = device;
    return input;
}

bool CaptureSession::CanSetSessionPreset(const std::string& preset) const
{
    if (!m_Input)
        return false;
    for (const std::string& supported : m_Input->GetDevice()->supportedPresets)
        if (supported == preset)
            return true;
    return false;
}

void CaptureSession::RemoveInput(const std::shared_ptr<CaptureDeviceInput>& input)
{
    // An input that is not the attached one leaves the session as it is.
    if (m_Input == input)
        m_Input.reset();
}

void CaptureSession::RemoveOutput(const std::shared_ptr<CaptureVideoDataOutput>& output)
{
    if (m_Output == output)
        m_Output.reset();
}

void CaptureSession::PresetSize(const std::string& preset, uint32_t& width, uint32_t& height)
{
    // The size for 1280x720 and for any preset not matched below, AVCaptureSessionPresetHigh among
    // them.
    width = 1280;
    height = 720;
    if (preset == AVCaptureSessionPreset352x288)
        width = 352, height = 288;
    else if (preset == AVCaptureSessionPreset640x480)
        width = 640, height = 480;
    else if (preset == AVCaptureSessionPreset1920x1080)
        width = 1920, height = 1080;
}

bool CaptureSession::DeliverFrame()
{
    if (!m_Running || !m_Output)
        return false;
    std::shared_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate = m_Output->GetDelegate().lock();
    if (!delegate)
        return false;
    auto image = std::make_shared<CVPixelBuffer>();
    PresetSize(m_Preset, image->width, image->height);
    image->bytesPerRow = image->width * 4;
    image->bytes.resize(static_cast<size_t>(image->bytesPerRow) * image->height);
    // Bars that move one pixel a frame: blue by column, green by row, red by
    // frame.
    const int64_t frame = m_Frames++;
    for (uint32_t y = 0; y < image->height; ++y)
    {
        uint8_t* row = image->bytes.data() + static_cast<size_t>(y) * image->bytesPerRow;
        for (uint32_t x = 0; x < image->width; ++x)
        {
            // Bytes run blue, green, red, alpha, and the casts wrap at 256: column 0 of frame 300
            // gets blue 44. Red repeats every 16 frames.
            row[x * 4 + 0] = static_cast<uint8_t>(x + frame);
            row[x * 4 + 1] = static_cast<uint8_t>(y);
            row[x * 4 + 2] = static_cast<uint8_t>(frame * 16);
            row[x * 4 + 3] = 255;
        }
    }
    CMSampleBuffer sample;
    sample.imageBuffer = std::move(image);
    // Time follows the frame count at a fixed 30 a second, so frame 45 is stamped 1.5 seconds.
    sample.presentationTime = CMTimeMake(frame, 30);
    std::weak_ptr<CaptureVideoDataOutputSampleBufferDelegate> weak = delegate;
    // The block holds the delegate weakly: if it dies before the block runs, the frame is dropped,
    // although this call returned true.
    DispatchMain([weak, sample] {
        if (auto target = weak.lock())
            target->DidOutputSampleBuffer(sample);
    });
    return true;
}
} // namespace avf

// ---------------------------------------------------------------------------
// Asset readers (beside the capture objects: both hand out sample buffers)

namespace avf
{
std::unique_ptr<AssetReader> AssetReader::Make(const std::shared_ptr<URLAsset>& asset, std::string* error)
{
    // A URL without a scheme is taken as a local path.
    if (!asset || !(asset->GetURL()->isFile || asset->GetURL()->scheme.empty()))
    {
        if (error)
            *error = "The asset reader reads local files only.";
        return nullptr;
    }
    std::unique_ptr<AssetReader> reader(new AssetReader());
    reader->m_Asset = asset;
    return reader;
}

AssetReader::~AssetReader()
{
    // An output that outlives its reader then finds no reader and returns null rather than
    // following a dangling pointer.
    if (m_Output)
        m_Output->m_Reader = nullptr;
}

bool AssetReader::CanAddOutput(const AssetReaderTrackOutput& output) const
{
    // One output per reader, added before reading starts, for a video track in 32BGRA only.
    if (m_Output || m_Status != AVAssetReaderStatusUnknown || !output.GetTrack() || output.GetTrack()->mediaType != AVMediaTypeVideo)
        return false;
    return output.GetPixelFormat() == kCVPixelFormatType_32BGRA;
}

void AssetReader::AddOutput(AssetReaderTrackOutput* output)
{
    if (!output || !CanAddOutput(*output))
        return;
    m_Output = output;
    output->m_Reader = this;
}

bool AssetReader::StartReading()
{
    // Starting twice also fails a reader that is already reading, and its output then returns
    // nothing more.
    if (m_Status != AVAssetReaderStatusUnknown || !m_Output)
    {
        m_Error = "The reader cannot start: it has no output or was started before.";
        m_Status = AVAssetReaderStatusFailed;
        return false;
    }
    m_Decoder = m_Asset->OpenDecoder(&m_Error);
    m_Status = m_Decoder ? AVAssetReaderStatusReading : AVAssetReaderStatusFailed;
    return m_Decoder != nullptr;
}

void AssetReader::CancelReading()
{
    // A completed or failed status is kept, but the decoder is released in any case. A reader
    // cancelled before its start can no longer be started.
    if (m_Status == AVAssetReaderStatusReading || m_Status == AVAssetReaderStatusUnknown)
        m_Status = AVAssetReaderStatusCancelled;
    m_Decoder.reset();
}

std::shared_ptr<CMSampleBuffer> AssetReaderTrackOutput::CopyNextSampleBuffer()
{
    // The reading status also guarantees a decoder: StartReading sets it only with one, and
    // CancelReading changes it before releasing the decoder.
    if (!m_Reader || m_Reader->m_Status != AVAssetReaderStatusReading)
        return nullptr;
    auto image = std::make_shared<CVPixelBuffer>();
    // No further frame and a frame past the time range both complete the reader. The small
    // tolerance lets a frame exactly at the limit through: with a duration of 2 seconds, one at
    // 2.0 is returned.
    if (!m_Reader->m_Decoder->DecodeNextVideoFrame(*image) ||
        (CMTIME_IS_VALID(m_Reader->timeRangeDuration) && image->presentationSeconds > CMTimeGetSeconds(m_Reader->timeRangeDuration) + 1e-9))
    {
        m_Reader->m_Status = AVAssetReaderStatusCompleted;
        return nullptr;
    }
    auto sample = std::make_shared<CMSampleBuffer>();
    // The time must be read before the image is moved into the sample. Without a track time scale
    // 600 is used, so 1.5 seconds becomes 900 / 600.
    sample->presentationTime = CMTimeMakeWithSeconds(image->presentationSeconds, m_Track->naturalTimeScale > 0 ? m_Track->naturalTimeScale : 600);
    sample->imageBuffer = std::move(image);
    return sample;
}
} // namespace avf
