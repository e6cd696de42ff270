// DorodEngine.ParticleSystem: the managed face of the engine's particle
// system component, in its least form: the main module's start size and
// start speed (the constant value; setting one makes the curve a constant)
// and the alive test. IsAlive is true while the system plays (for a
// non-looping system, its duration, then while particles live, at most
// their start lifetime more; a looping one until it is stopped) or still
// has particles; with children it also asks every system below it and its
// sub-emitters. Its renderer is a Renderer (sorting layer and order).
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(ParticleSystem, Component_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    METHOD(Public | SpecialName, float, get_startSize, ()),
    METHOD(Public | SpecialName, void, set_startSize, (float value)),
    METHOD(Public | SpecialName, float, get_startSpeed, ()),
    METHOD(Public | SpecialName, void, set_startSpeed, (float value)),
    METHOD(Public, bool, IsAlive, ()),
    METHOD_AS(Public, bool, IsAliveWithChildren, IsAlive, (bool withChildren)));
} // namespace DorodEngine
