/*
 * Reaches the engine's screen-recording functions through static calls that take no object. Each
 * native answers with a 32-bit integer, which is turned into a bool before it is returned. No
 * recording state is held here, so the state queries ask the native each time.
 */
#include "Managed/DorodEngine/ReplayKit.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
bool ReplayKit_o::get_APIAvailable()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Apple.ReplayKit.ReplayKit::get_APIAvailable()")());
}

bool ReplayKit_o::get_recordingAvailable()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Apple.ReplayKit.ReplayKit::get_recordingAvailable()")());
}

bool ReplayKit_o::get_isRecording()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Apple.ReplayKit.ReplayKit::get_isRecording()")());
}

// Holds the internal call behind StartRecording. Both flags are widened to 32-bit integers, in the
// order microphone then camera; since the two have the same type, swapping them would compile
// without complaint.
bool ReplayKit_o::StartRecordingImpl(bool enableMicrophone, bool enableCamera)
{
    typedef int32_t (*Native)(int32_t, int32_t);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Apple.ReplayKit.ReplayKit::StartRecordingImpl(System.Boolean,System.Boolean)")(ToInternalBool(enableMicrophone), ToInternalBool(enableCamera)));
}

bool ReplayKit_o::StopRecording()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Apple.ReplayKit.ReplayKit::StopRecording()")());
}

bool ReplayKit_o::Preview()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Apple.ReplayKit.ReplayKit::Preview()")());
}

bool ReplayKit_o::Discard()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Apple.ReplayKit.ReplayKit::Discard()")());
}

// The public way in. It returns the native's bool as it is, so a caller has to look at the result
// to learn of a refusal.
bool ReplayKit_o::StartRecording(bool enableMicrophone, bool enableCamera)
{
    return ReplayKit_o::StartRecordingImpl(enableMicrophone, enableCamera);
}
} // namespace DorodEngine
