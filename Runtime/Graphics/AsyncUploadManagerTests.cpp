// The upload time slice reaches every loading integration step once installed,
// and installing it keeps the other integration services.
#include "Runtime/Graphics/AsyncUploadManager.h"

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/Serialize/PreloadManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
bool NoMaterialWork()
{
    return false;
}
} // namespace

TEST(AsyncUploadManager, InstalledSliceRunsInEachIntegrationStep)
{
    PreloadIntegrationServices before;
    before.proceduralMaterialsBusy = &NoMaterialWork;
    SetPreloadIntegrationServices(before);
    InstallAsyncUploadManager();
    EXPECT_EQ(GetPreloadIntegrationServices().proceduralMaterialsBusy, &NoMaterialWork);

    const uint64_t slices = GetAsyncUploadManager().GetTimeSliceCount();
    GetPreloadManager().IntegrateWithinBudget();
    GetPreloadManager().IntegrateNextOperation(0, 4);
    EXPECT_EQ(GetAsyncUploadManager().GetTimeSliceCount(), slices + 2);
    EXPECT_FALSE(GetAsyncUploadManager().HasPendingUploads());

    DestroyPreloadManager();
    SetPreloadIntegrationServices(PreloadIntegrationServices());
}

// Installed, the manager runs on the device that a device upload is called on,
// and a synchronous upload has nothing to wait for.
TEST(AsyncUploadManager, DeviceUploadsRunTheManagerOnThatDevice)
{
    GfxDeviceNull inner;
    GfxDeviceRecording device(inner);
    SetAsyncUploadDeviceHooks(nullptr);
    const uint64_t before = GetAsyncUploadManager().GetTimeSliceCount();
    device.AsyncResourceUpload(2, 4, kAsyncUploadModeTimeSlice);
    EXPECT_EQ(GetAsyncUploadManager().GetTimeSliceCount(), before);

    InstallAsyncUploadManager();
    device.AsyncResourceUpload(2, 4, kAsyncUploadModeTimeSlice);
    EXPECT_EQ(GetAsyncUploadManager().GetTimeSliceCount(), before + 1);
    EXPECT_EQ(GetAsyncUploadManager().GetLastUploadDevice(), &device);
    EXPECT_EQ(GetAsyncUploadManager().GetLastUploadMode(), 0);

    device.ClearLog();
    device.SyncAsyncResourceUpload(1, nullptr, 3, 4);
    EXPECT_EQ(device.GetLog(), (std::vector<std::string>{"SyncAsyncResourceUpload(1, null, 3, 4)"}));
    EXPECT_EQ(GetAsyncUploadManager().GetTimeSliceCount(), before + 1);

    SetAsyncUploadDeviceHooks(nullptr);
    SetPreloadIntegrationServices(PreloadIntegrationServices());
}
