// The upload time slice reaches every loading integration step once installed,
// and installing it keeps the other integration services.
#include "Runtime/Graphics/AsyncUploadManager.h"

#include "Runtime/Serialize/PreloadManager.h"

#include <gtest/gtest.h>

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
