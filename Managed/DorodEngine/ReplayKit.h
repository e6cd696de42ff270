// DorodEngine.Apple.ReplayKit.ReplayKit: screen recording through the shell.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct ReplayKit_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

bool ReplayKit_get_APIAvailable();
bool ReplayKit_get_recordingAvailable();
bool ReplayKit_get_isRecording();
bool ReplayKit_StartRecordingImpl(bool enableMicrophone, bool enableCamera);
// StartRecordingImpl with the two flags unchanged.
bool ReplayKit_StartRecording(bool enableMicrophone, bool enableCamera);
bool ReplayKit_StopRecording();
bool ReplayKit_Preview();
bool ReplayKit_Discard();
} // namespace DorodEngine
