#include "Runtime/Graphics/AsyncUploadManager.h"

#include "Runtime/Serialize/PreloadManager.h"

namespace
{
AsyncUploadManager s_AsyncUploadManager;

void RunUploadTimeSlice()
{
    GetAsyncUploadManager().AsyncResourceUpload(AsyncUploadManager::kDefaultTimeSliceMs,
                                                AsyncUploadManager::kDefaultBufferSizeMB);
}
} // namespace

void AsyncUploadManager::AsyncResourceUpload(int32_t, int32_t)
{
    ++m_TimeSlices;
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
}
