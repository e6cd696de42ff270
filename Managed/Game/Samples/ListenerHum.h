// Samples.ListenerHum: a script filter for the listener's object. Its
// OnAudioFilterRead adds a quiet sine (110 Hz at 0.02 by default) to every
// channel of the block, so that a run's sound shows the engine's script
// filters at work. The tone's phase runs on in whole samples at the
// engine's 48,000 Hz output.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace Samples
{
VO_MANAGED_CLASS(ListenerHum, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "Samples", vo::kClassPublic,
    FIELD(Public, float, frequency, 110.0f),
    FIELD(Public, float, gain, 0.02f),
    FIELD(Private | NonSerialized, double, phase),
    METHOD(Private, void, OnAudioFilterRead, (vo::Array<float> * data, int32_t channels)));
} // namespace Samples
