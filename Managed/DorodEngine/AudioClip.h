// DorodEngine.AudioClip in its least form (the web request assembly's
// WWWAudioExtensions makes one of a download).
//
// The engine's audio clips are not bound to managed code yet, so a clip here
// is managed only: it is bound to no engine clip and holds no samples. The
// clip a download makes (GetAudioClip) reports load state 3, failed, until
// clips are decoded and played by the engine; a script that waits while the
// state is 1 (loading) goes on at once and sees the failure.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Object.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
// DorodEngine.AudioDataLoadState's values.
constexpr int32_t kAudioDataUnloaded = 0;
constexpr int32_t kAudioDataLoading = 1;
constexpr int32_t kAudioDataLoaded = 2;
constexpr int32_t kAudioDataFailed = 3;

VO_MANAGED_CLASS(AudioClip, Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, int32_t, _loadState),
    CTOR(Private, ()),
    // 0 unloaded, 1 loading, 2 loaded, 3 failed.
    METHOD(Public | SpecialName, int32_t, get_loadState, ()));

} // namespace DorodEngine
