// SpaceShooter.IRingEdge: a ring-shaped mesh piece whose edges other pieces
// can meet. Slots in order: EdgeWidth (0), VertexCount (1), GetVertex(i)
// (2), OuterRingSize (3), GetOuterRingVertex(k) (4), InnerRingSize (5),
// GetInnerRingVertex(k) (6). Positions are in the piece's own mesh space;
// a vertex out of range, or of a piece without a mesh, is the zero vector.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_INTERFACE(IRingEdge, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public | SpecialName, float, get_EdgeWidth, ()),
    METHOD(Public | SpecialName, int32_t, get_VertexCount, ()),
    METHOD(Public, DorodEngine::Vector3_v, GetVertex, (int32_t index)),
    METHOD(Public | SpecialName, int32_t, get_OuterRingSize, ()),
    METHOD(Public, DorodEngine::Vector3_v, GetOuterRingVertex, (int32_t k)),
    METHOD(Public | SpecialName, int32_t, get_InnerRingSize, ()),
    METHOD(Public, DorodEngine::Vector3_v, GetInnerRingVertex, (int32_t k)));

// The ring edge on a game object (by the interface), or null.
vo::Vo2ZozObject* FindRingEdge(DorodEngine::GameObject_o* owner);

// Calls through the interface on a found edge (not null).
int32_t RingEdgeOuterSize(vo::Vo2ZozObject* edge);
int32_t RingEdgeInnerSize(vo::Vo2ZozObject* edge);
DorodEngine::Vector3_v RingEdgeOuterVertex(vo::Vo2ZozObject* edge, int32_t k);
DorodEngine::Vector3_v RingEdgeInnerVertex(vo::Vo2ZozObject* edge, int32_t k);
} // namespace SpaceShooter
