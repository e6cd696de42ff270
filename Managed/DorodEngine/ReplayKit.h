// DorodEngine.Apple.ReplayKit.ReplayKit: screen recording through the shell.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
// Every method is static and the class is sealed, so it serves as a set of functions and not as an
// object to create or extend. StartRecordingImpl is private because it is only the internal call;
// managed callers go through StartRecording, which has the same parameters and result.
VO_MANAGED_CLASS(ReplayKit, vo::Object_o, kCoreModuleAssembly, "DorodEngine.Apple.ReplayKit",
                 vo::kClassPublic | vo::kClassSealed,
    // StartRecordingImpl with the two flags unchanged.
    NO_CTOR(),
    STATIC_METHOD(Public, bool, StartRecording, (bool enableMicrophone, bool enableCamera)),
    STATIC_METHOD(Public | SpecialName, bool, get_APIAvailable, ()),
    STATIC_METHOD(Public | SpecialName, bool, get_recordingAvailable, ()),
    STATIC_METHOD(Public | SpecialName, bool, get_isRecording, ()),
    STATIC_METHOD(Private, bool, StartRecordingImpl, (bool enableMicrophone, bool enableCamera)),
    STATIC_METHOD(Public, bool, StopRecording, ()),
    STATIC_METHOD(Public, bool, Preview, ()),
    STATIC_METHOD(Public, bool, Discard, ()));
} // namespace DorodEngine
