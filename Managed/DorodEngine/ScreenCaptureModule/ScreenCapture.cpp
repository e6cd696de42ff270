#include "Managed/DorodEngine/ScreenCaptureModule/ScreenCapture.h"

#include "Managed/DorodEngine/ScreenCaptureModule/ScreenCaptureModule.h"

namespace DorodEngine
{
void ScreenCapture_CaptureScreenshot(vo::Vo2ZozString* filename, int32_t superSize)
{
    typedef void (*CaptureScreenshotFn)(vo::Vo2ZozString*, int32_t);
    VO_INTERNAL_CALL(CaptureScreenshotFn, "DorodEngine.ScreenCapture::CaptureScreenshot(System.String,System.Int32)")(
        filename, superSize);
}

#define DORODENGINE_SCREENCAPTURE_METHODS(METHOD)                                                          \
    METHOD(CaptureScreenshot, ScreenCapture_CaptureScreenshot, vo::kMethodPublic | vo::kMethodStatic)

VO_DEFINE_CLASS(ScreenCapture_o, vo::NoStatics, kScreenCaptureModuleAssembly, "DorodEngine", "ScreenCapture",
                vo::ObjectParent, vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, VO_NO_FIELDS,
                DORODENGINE_SCREENCAPTURE_METHODS, nullptr)
} // namespace DorodEngine
