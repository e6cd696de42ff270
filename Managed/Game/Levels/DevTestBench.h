// SpaceShooter.DevTestBench: a developer's bench placed in a scene by hand:
// inspector flags kill the first player unit, shake the camera (strength
// 0.1, after a 1 s wait), play or release a sound, and, once each, download
// the bench's audio file or asset bundle from the Data folder ("file://" +
// data path + "/bench.wav", "/bench.bundle", the bundle as version 5 through
// the bundle cache) and log what came, or time a dictionary workload with the
// wall clock. Its messages go through the game log (shown only with the
// debug log on).
//
// Until the engine decodes audio clips, the download's clip reports load
// state 3 (failed), and the bench logs that state.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(DevTestBench, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, bool, killFirstUnit),
    FIELD(Public, bool, shakeCamera),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, float, timer),
    FIELD(Public, bool, playSound),
    FIELD(Public, vo::Vo2ZozString*, soundPath),
    FIELD(Public | NonSerialized, GameSound_o*, sound),
    // One-shot requests for the download and the workload.
    FIELD(Public, bool, downloadAudio),
    FIELD(Public, bool, downloadBundle),
    FIELD(Public, bool, runDictionaryWorkload),
    FIELD(Public | NonSerialized, double, lastWorkloadSeconds),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, FixedUpdate, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, EnterWaiting, ()),
    METHOD(Public, void, UpdateWaiting, ()),
    METHOD(Public, void, UpdateWatching, ()),
    METHOD(Public, void, UpdateSound, ()),
    METHOD(Public, vo::Enumerator, DownloadAudio, (vo::Vo2ZozString * fileName)),
    METHOD(Public, vo::Enumerator, DownloadBundle, ()),
    // The workload over count dictionaries (the bench runs 1,000,000);
    // returns the wall-clock seconds of the clearing.
    METHOD(Public, double, RunDictionaryWorkload, (int32_t count)),
    STATIC_METHOD(Public, vo::Vo2ZozString*, DataUrl, (vo::Vo2ZozString * fileName)));
} // namespace SpaceShooter
