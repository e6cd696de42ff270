#include "Runtime/Graphics/AsyncUploadManager.h"

#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/Serialize/PreloadManager.h"

namespace
{
AsyncUploadManager s_AsyncUploadManager;

void RunUploadTimeSlice()
{
    GetAsyncUploadManager().AsyncResourceUpload(AsyncUploadManager::kDefaultTimeSliceMs,
                                                AsyncUploadManager::kDefaultBufferSizeMB);
}
void DeviceUploadStep(GfxDevice& device, int timeSliceMs, int bufferSizeMB, int mode)
{
    GetAsyncUploadManager().AsyncResourceUpload(device, timeSliceMs, bufferSizeMB, mode);
}

bool IsDeviceRequestStepDone(const AsyncUploadRequest* request, uint32_t step)
{
    return GetAsyncUploadManager().IsRequestStepDone(request, step);
}

bool AdvanceDeviceUploads()
{
    return GetAsyncUploadManager().Advance();
}

const AsyncUploadDeviceHooks kDeviceHooks = {&DeviceUploadStep, &IsDeviceRequestStepDone, &AdvanceDeviceUploads};
} // namespace

void AsyncUploadManager::AsyncResourceUpload(int32_t, int32_t)
{
    ++m_TimeSlices;
}

void AsyncUploadManager::AsyncResourceUpload(GfxDevice& device, int32_t timeSliceMs, int32_t bufferSizeMB, int32_t mode)
{
    m_LastDevice = &device;
    m_LastMode = mode;
    AsyncResourceUpload(timeSliceMs, bufferSizeMB);
}

bool AsyncUploadManager::IsRequestStepDone(const AsyncUploadRequest*, uint32_t) const
{
    return true;
}

bool AsyncUploadManager::Advance()
{
    return HasPendingUploads();
}

AsyncUploadManager& GetAsyncUploadManager()
{
    return s_AsyncUploadManager;
}

void InstallAsyncUploadManager()
{
    PreloadIntegrationServices services = GetPreloadIntegrationServices();
    services.asyncUploadTimeSlice = &RunUploadTimeSlice;
    SetPreloadIntegrationServices(services);
    SetAsyncUploadDeviceHooks(&kDeviceHooks);
}
