// DorodEngine.ScreenCapture: a screenshot of the next frame into a file,
// through the engine's native "DorodEngine.ScreenCapture::CaptureScreenshot".
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct ScreenCapture_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

// Schedules a capture of the screen at the end of the frame into filename
// (relative to the application's Documents folder), superSize times larger
// than the screen; a second call before the capture replaces the first. A
// name the engine refuses is logged there and nothing is scheduled.
void ScreenCapture_CaptureScreenshot(vo::Vo2ZozString* filename, int32_t superSize);
} // namespace DorodEngine
