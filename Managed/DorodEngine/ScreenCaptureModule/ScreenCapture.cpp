/*
 * Passes the name and size unchanged to the engine's native, found by its argument-typed name; the
 * path check and size clamp happen behind that call.
 */
#include "Managed/DorodEngine/ScreenCaptureModule/ScreenCapture.h"

#include "Managed/DorodEngine/ScreenCaptureModule/ScreenCaptureModule.h"

namespace DorodEngine
{
void ScreenCapture_o::CaptureScreenshot(vo::Vo2ZozString* filename, int32_t superSize)
{
    typedef void (*CaptureScreenshotFn)(vo::Vo2ZozString*, int32_t);
    VO_INTERNAL_CALL(CaptureScreenshotFn, "DorodEngine.ScreenCapture::CaptureScreenshot(System.String,System.Int32)")(
        filename, superSize);
}
} // namespace DorodEngine
