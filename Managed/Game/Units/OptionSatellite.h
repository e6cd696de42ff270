// SpaceShooter.OptionSatellite: a satellite a ship collects into its option
// set. The least form: the variant its set counts, and the release, blink and
// overlay calls the set passes on, which the satellite's own behaviour (its
// drift, seek and formation flight) fills in.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(OptionSatellite, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, variant),
    METHOD(Public, void, Release, ()),
    METHOD(Public, void, SetBlinking, (bool on)),
    METHOD(Public, void, ShowOverlay, (float seconds)));
} // namespace SpaceShooter
