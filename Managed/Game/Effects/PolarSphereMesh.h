// SpaceShooter.PolarSphereMesh: a sphere of `rings` latitude bands and
// `segments` longitude divisions round the object's local z axis, built at
// start into the mesh made on awake. Its texture coordinates project it onto
// a disc centred in the texture, so a round picture wraps it as seen along
// z; the poles collapse onto the disc's centre. With directLongitude clear
// the positions are mirrored (the uv and the triangles are not), turning
// the faces the other side outward. Counts that make no mesh log an error
// and build nothing. Main thread.
#pragma once

#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(PolarSphereMesh, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, DorodEngine::Mesh_o*, mesh),
    FIELD(Public, float, radius, 100.0f),
    FIELD(Public, int32_t, rings, 10),
    FIELD(Public, int32_t, segments, 100),
    FIELD(Public, bool, directLongitude),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, Build, ()),
    METHOD(Public | SpecialName, DorodEngine::Mesh_o*, get_Mesh, ()));
} // namespace SpaceShooter
