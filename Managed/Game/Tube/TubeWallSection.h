// SpaceShooter.TubeWallSection: one section of the tunnel's wall, a mesh of
// ringCount + 1 rings along the depth (0 to sectionLength), each ring of
// sideCount + 1 vertices (the last repeating the first) at wallRadius plus a
// seeded jitter in [-radiusJitter, radiusJitter], so the same seed builds the
// same wall. Build(prev, next, alt) meets its neighbours without a seam: the
// first ring takes prev's end ring (else alt's start ring), the last ring
// next's start ring, sampled at j x count / sideCount; the generator is
// reseeded and drawn once per vertex either way, copied vertices included.
// A ring's start angle follows its first vertex, plus twistPerRow for the
// next; normals point at the axis. A mesh of the same vertex count (and
// array lengths) is filled again in place.
//
// SpaceShooter.IRingSource: how sections read each other's rings (slots:
// Length, VertexCount, GetVertex, StartRingCount, EndRingCount,
// GetStartRingVertex, GetEndRingVertex); a vertex out of range, or of a
// section without a mesh, is the zero vector.
//
// SpaceShooter.TubeTrack: a first section and n copies strung end to end
// into an endless tube. Scroll(a, b) moves it a (0 or less) towards the
// viewer: while the first section is in view the copies follow it; once it
// has passed it is parked at -length and the copies wrap around the loop
// (their summed length), each shown at its first place still ahead of the
// viewer and hidden when it lies beyond the track distance b (-1: never).
// Main thread.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/FastRandom.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_INTERFACE(IRingSource, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public | SpecialName, float, get_Length, ()),
    METHOD(Public | SpecialName, int32_t, get_VertexCount, ()),
    METHOD(Public, DorodEngine::Vector3_v, GetVertex, (int32_t index)),
    METHOD(Public | SpecialName, int32_t, get_StartRingCount, ()),
    METHOD(Public | SpecialName, int32_t, get_EndRingCount, ()),
    METHOD(Public, DorodEngine::Vector3_v, GetStartRingVertex, (int32_t j)),
    METHOD(Public, DorodEngine::Vector3_v, GetEndRingVertex, (int32_t j)));

VO_MANAGED_CLASS(TubeWallSection, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IRingSource_o),
    FIELD(Public, float, sectionLength, 30.0f),
    FIELD(Public, float, wallRadius, 4.5f),
    FIELD(Public, float, radiusJitter, 1.5f),
    FIELD(Public, int32_t, ringCount, 100),
    FIELD(Public, int32_t, sideCount, 36),
    FIELD(Public, int32_t, randomSeed),
    FIELD(Public, float, twistPerRow),
    FIELD(Public, DorodEngine::Color_v, color),
    FIELD(Public, DorodEngine::GameObject_o*, startNeighbour),
    FIELD(Public | NonSerialized, DorodEngine::Mesh_o*, mesh),
    FIELD(Private | NonSerialized, DorodEngine::MeshFilter_o*, meshFilter),
    FIELD(Private | NonSerialized, DorodEngine::Renderer_o*, meshRenderer),
    FIELD(Private | NonSerialized, FastRandom_o*, random, vo::New<FastRandom_o>()),
    FIELD(Private | NonSerialized, bool, prepared),
    // The arrays the last build handed the mesh, filled again by the next.
    FIELD(Private | NonSerialized, vo::Array<DorodEngine::Vector3_v>*, keptVertices),
    FIELD(Private | NonSerialized, vo::Array<DorodEngine::Vector2_v>*, keptUvs),
    FIELD(Private | NonSerialized, vo::Array<DorodEngine::Vector3_v>*, keptNormals),
    FIELD(Private | NonSerialized, vo::Array<int32_t>*, keptTriangles),
    METHOD(Public, void, EnsureInit, ()),
    METHOD(Public, void, SetColor, (float r, float g, float b, float a)),
    METHOD(Public, void, Build, (DorodEngine::GameObject_o * previous, DorodEngine::GameObject_o* next,
                                 DorodEngine::GameObject_o* alternate)),
    METHOD(Public | SpecialName, float, get_Length, ()),
    METHOD(Public | SpecialName, int32_t, get_VertexCount, ()),
    METHOD(Public, DorodEngine::Vector3_v, GetVertex, (int32_t index)),
    METHOD(Public | SpecialName, int32_t, get_StartRingCount, ()),
    METHOD(Public | SpecialName, int32_t, get_EndRingCount, ()),
    METHOD(Public, DorodEngine::Vector3_v, GetStartRingVertex, (int32_t j)),
    METHOD(Public, DorodEngine::Vector3_v, GetEndRingVertex, (int32_t j)));

using TubeWallSectionList = vo::List<TubeWallSection_o*>;

VO_MANAGED_CLASS(TubeTrack, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, TubeWallSection_o*, firstSection),
    FIELD(Public, TubeWallSectionList*, copies),
    FIELD(Public, float, totalLength),
    FIELD(Public, float, loopLength),
    FIELD(Public, float, visibleEnd),
    METHOD(Public, void, Build, (DorodEngine::GameObject_o * first, int32_t copyCount)),
    METHOD(Public, void, Scroll, (float offset, float limit)),
    METHOD(Public, void, SetColor, (float r, float g, float b, float a)),
    METHOD(Public, DorodEngine::Color_v, GetColor, ()),
    METHOD(Public | SpecialName, float, get_TotalLength, ()),
    METHOD(Public | SpecialName, void, set_TotalLength, (float value)),
    METHOD(Public | SpecialName, float, get_LoopLength, ()),
    METHOD(Public | SpecialName, void, set_LoopLength, (float value)),
    METHOD(Public | SpecialName, float, get_VisibleEnd, ()),
    METHOD(Public | SpecialName, void, set_VisibleEnd, (float value)),
    METHOD(Public | SpecialName, TubeWallSection_o*, get_FirstSection, ()));

// The ring source on a game object (by the interface), or null.
vo::Vo2ZozObject* FindRingSource(DorodEngine::GameObject_o* owner);
} // namespace SpaceShooter
