// The asynchronous texture upload: texture data read in the background is
// handed to the graphics device a time slice at a time, inside each loading
// integration step. No graphics device uploads in the background yet, so the
// manager never has an upload pending and each time slice has nothing to do;
// the device's upload and the request ring come with the device.
#pragma once

#include <cstdint>

class GfxDevice;
struct AsyncUploadRequest;

class AsyncUploadManager
{
public:
    // The upload settings of a quality level: the main-thread time of one
    // slice in milliseconds and the ring buffer size in megabytes. The quality
    // levels do not carry their own yet; these are the defaults a level has.
    static constexpr int32_t kDefaultTimeSliceMs = 2;
    static constexpr int32_t kDefaultBufferSizeMB = 4;

    // One upload time slice: hands pending texture data to the device for at
    // most timeSliceMs. Nothing is ever pending here. Main thread.
    void AsyncResourceUpload(int32_t timeSliceMs, int32_t bufferSizeMB);
    // The same slice run by a device (GfxDevice::AsyncResourceUpload) on
    // that device, in mode (0 the frame's slice, 2 a caller waiting for one
    // request). Render thread, or the main thread with a direct device.
    void AsyncResourceUpload(GfxDevice& device, int32_t timeSliceMs, int32_t bufferSizeMB, int32_t mode);
    // True once request has completed step. No request is ever queued here,
    // so every request counts as done.
    bool IsRequestStepDone(const AsyncUploadRequest* request, uint32_t step) const;
    // Moves the request queue on after a synchronous step; false when nothing
    // is queued that could still move.
    bool Advance();
    // True while a texture upload is queued or running.
    bool HasPendingUploads() const { return false; }

    // The device and mode of the last device slice (tools and tests).
    GfxDevice* GetLastUploadDevice() const { return m_LastDevice; }
    int32_t GetLastUploadMode() const { return m_LastMode; }

    // Slices run so far (tools and tests).
    uint64_t GetTimeSliceCount() const { return m_TimeSlices; }

private:
    uint64_t m_TimeSlices = 0;
    GfxDevice* m_LastDevice = nullptr;
    int32_t m_LastMode = -1;
};

AsyncUploadManager& GetAsyncUploadManager();

// Installs the upload time slice into every loading integration step (the
// preload manager's integration services), with the current quality level's
// upload settings, and the manager into the graphics device's upload
// operations (SetAsyncUploadDeviceHooks). The player's start-up calls it;
// until then integration runs without upload slices and the device's uploads
// do nothing. Main thread.
void InstallAsyncUploadManager();
