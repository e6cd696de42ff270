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

// The metadata of the classes of this module's headers, built here once.
VO_DEFINE_TYPE(DorodEngine::ScreenCapture_o);
