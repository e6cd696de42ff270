// The asynchronous texture upload: texture data read in the background is
// handed to the graphics device a time slice at a time, inside each loading
// integration step. No graphics device uploads in the background yet, so the
// manager never has an upload pending and each time slice has nothing to do;
// the device's upload and the request ring come with the device.
#pragma once

#include <cstdint>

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
    // True while a texture upload is queued or running.
    bool HasPendingUploads() const { return false; }

    // Slices run so far (tools and tests).
    uint64_t GetTimeSliceCount() const { return m_TimeSlices; }

private:
    uint64_t m_TimeSlices = 0;
};

AsyncUploadManager& GetAsyncUploadManager();

// Installs the upload time slice into every loading integration step (the
// preload manager's integration services), with the current quality level's
// upload settings. The player's start-up calls it; until then integration
// runs without upload slices. Main thread.
void InstallAsyncUploadManager();
