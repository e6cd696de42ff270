#include "Managed/DorodEngine/ReplayKit.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
bool ReplayKit_get_APIAvailable()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Apple.ReplayKit.ReplayKit::get_APIAvailable()")());
}

bool ReplayKit_get_recordingAvailable()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Apple.ReplayKit.ReplayKit::get_recordingAvailable()")());
}

bool ReplayKit_get_isRecording()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Apple.ReplayKit.ReplayKit::get_isRecording()")());
}

bool ReplayKit_StartRecordingImpl(bool enableMicrophone, bool enableCamera)
{
    typedef int32_t (*Native)(int32_t, int32_t);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Apple.ReplayKit.ReplayKit::StartRecordingImpl(System.Boolean,System.Boolean)")(ToInternalBool(enableMicrophone), ToInternalBool(enableCamera)));
}

bool ReplayKit_StopRecording()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Apple.ReplayKit.ReplayKit::StopRecording()")());
}

bool ReplayKit_Preview()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Apple.ReplayKit.ReplayKit::Preview()")());
}

bool ReplayKit_Discard()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Apple.ReplayKit.ReplayKit::Discard()")());
}

bool ReplayKit_StartRecording(bool enableMicrophone, bool enableCamera)
{
    return ReplayKit_StartRecordingImpl(enableMicrophone, enableCamera);
}

#define REPLAYKIT_METHODS(METHOD) \
    METHOD(StartRecording, ReplayKit_StartRecording, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(get_APIAvailable, ReplayKit_get_APIAvailable, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_recordingAvailable, ReplayKit_get_recordingAvailable, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_isRecording, ReplayKit_get_isRecording, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(StartRecordingImpl, ReplayKit_StartRecordingImpl, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(StopRecording, ReplayKit_StopRecording, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(Preview, ReplayKit_Preview, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(Discard, ReplayKit_Discard, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(ReplayKit_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Apple.ReplayKit", "ReplayKit", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, REPLAYKIT_METHODS, nullptr)
} // namespace DorodEngine
