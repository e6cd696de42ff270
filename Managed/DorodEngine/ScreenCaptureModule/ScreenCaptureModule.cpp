#include "Managed/DorodEngine/ScreenCaptureModule/ScreenCaptureModule.h"

#include "Managed/DorodEngine/ScreenCaptureModule/ScreenCapture.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterScreenCaptureModuleClasses()
{
    vo::RegisterClass(ScreenCapture_o::vo_Class());
    return vo::ImageGetOrCreate(kScreenCaptureModuleAssembly);
}
} // namespace DorodEngine
