// SpaceShooter.SampleTubeMouth: the sample's stand-in for the effect that
// builds the tube's mouth: on start it builds the funnel on its own, then
// the flat rim outside it, whose inner row takes the funnel's outer edge,
// and colours both white for the sprite shader that draws them.
// Main thread.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Effects/FlatRingMesh.h"
#include "Managed/Game/Effects/FunnelMesh.h"
#include "Managed/Game/Effects/PolarSphereMesh.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SampleTubeMouth, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, FunnelMesh_o*, funnel),
    FIELD(Public, FlatRingMesh_o*, rim),
    METHOD(Private, void, Start, ()));

// SpaceShooter.SamplePlanet: the sample's planet, a polar sphere whose mesh
// it colours white on start (after the sphere's own build) for the sprite
// shader that draws it.
VO_MANAGED_CLASS(SamplePlanet, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, PolarSphereMesh_o*, planet),
    METHOD(Private, void, Start, ()));
} // namespace SpaceShooter
