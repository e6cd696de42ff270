// DorodEngine.ScreenCapture: a screenshot of the next frame into a file,
// through the engine's native "DorodEngine.ScreenCapture::CaptureScreenshot".
#pragma once

#include "Managed/DorodEngine/ScreenCaptureModule/ScreenCaptureModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_CLASS(ScreenCapture, vo::Object_o, kScreenCaptureModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    // Schedules a capture of the screen at the end of the frame into filename
    // (relative to the application's Documents folder), superSize times larger
    // than the screen; a second call before the capture replaces the first. A
    // name the engine refuses is logged there and nothing is scheduled.
    NO_CTOR(),
    STATIC_METHOD(Public, void, CaptureScreenshot, (vo::Vo2ZozString* filename, int32_t superSize)));
} // namespace DorodEngine
