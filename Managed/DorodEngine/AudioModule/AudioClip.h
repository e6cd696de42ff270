// DorodEngine.AudioClip: the managed face of an engine audio clip. Its
// ambisonic flag and load state are read from the engine clip; the engine
// calls the two callback slots (null until set) through
// InvokePCMReaderCallback_Internal and InvokePCMSetPositionCallback_Internal.
#pragma once

#include "Managed/DorodEngine/AudioModule/AudioModule.h"
#include "Managed/DorodEngine/Object.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace DorodEngine
{
// DorodEngine.AudioDataLoadState's values, as get_loadState answers them.
constexpr int32_t kAudioDataUnloaded = 0;
constexpr int32_t kAudioDataLoading = 1;
constexpr int32_t kAudioDataLoaded = 2;
constexpr int32_t kAudioDataFailed = 3;

struct AudioClip_o;
namespace AudioClipNested
{
// AudioClip/PCMReaderCallback: void (float[] data).
void PCMReaderCallback_Hook(vo::ClassInfo* klass);
VO_MANAGED_DELEGATE(PCMReaderCallback, kAudioModuleAssembly, "", vo::kClassNestedPublic, void(vo::Array<float>*),
                    PCMReaderCallback_Hook);
// AudioClip/PCMSetPositionCallback: void (int position).
void PCMSetPositionCallback_Hook(vo::ClassInfo* klass);
VO_MANAGED_DELEGATE(PCMSetPositionCallback, kAudioModuleAssembly, "", vo::kClassNestedPublic, void(int32_t),
                    PCMSetPositionCallback_Hook);
} // namespace AudioClipNested
using AudioClip_PCMReaderCallback_o = AudioClipNested::PCMReaderCallback_o;
using AudioClip_PCMSetPositionCallback_o = AudioClipNested::PCMSetPositionCallback_o;

VO_MANAGED_CLASS(AudioClip, Object_o, kAudioModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, AudioClip_PCMReaderCallback_o*, m_PCMReaderCallback, nullptr),
    FIELD(Private, AudioClip_PCMSetPositionCallback_o*, m_PCMSetPositionCallback, nullptr),
    // Both slots cleared, then Object's constructor. A clip made this way
    // has no engine clip: its internal calls raise NullReferenceException.
    CTOR(Private, ()),
    EXTERN_PROPERTY(Public, bool, ambisonic, get("DorodEngine.AudioClip::get_ambisonic()")),
    // 0 unloaded, 1 loading, 2 loaded, 3 failed.
    EXTERN_PROPERTY(Public, int32_t, loadState, get("DorodEngine.AudioClip::get_loadState()")),
    // The sample reader with data when it is set; nothing otherwise.
    METHOD(Private, void, InvokePCMReaderCallback_Internal, (vo::Array<float> * data)),
    // The position setter with position when it is set; nothing otherwise.
    METHOD(Private, void, InvokePCMSetPositionCallback_Internal, (int32_t position)));
} // namespace DorodEngine
