// SpaceShooter.SpriteCluster: a block of sprites filling a box (a twinkling
// star field, a swarm of lights). At start it lays a grid of instances drawn
// from three prefabs (40 %, 30 %, 30 %), centred across x and y and running
// from 0 to sizeZ along z, each jittered by up to half a cell on the axes
// that ask for it (three draws whenever any axis does) and turned by a
// random 0..71 degrees. Every frame their alpha pulses (0.3 to 1) on a few
// shared phases running at 0.6 to 1.4 cycles a second, instance n on phase
// n mod phaseCount, and all of them face the look target when there is one.
//
// Without prefab A or B nothing is built; a missing C leaves its cells
// empty. An axis with a count of 1 puts its one instance in the middle of
// the box on that axis. Main thread.
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/SpriteRenderer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using ClusterRendererList = vo::List<DorodEngine::SpriteRenderer_o*>;
using ClusterTransformList = vo::List<DorodEngine::Transform_o*>;

VO_MANAGED_CLASS(SpriteCluster, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, prefabA),
    FIELD(Public, DorodEngine::GameObject_o*, prefabB),
    FIELD(Public, DorodEngine::GameObject_o*, prefabC),
    FIELD(Public, float, sizeX),
    FIELD(Public, float, sizeY),
    FIELD(Public, float, sizeZ),
    FIELD(Public, float, countX),
    FIELD(Public, float, countY),
    FIELD(Public, float, countZ),
    FIELD(Public, bool, jitterX),
    FIELD(Public, bool, jitterY),
    FIELD(Public, bool, jitterZ),
    FIELD(Public, int32_t, phaseCount, 20),
    FIELD(Public | NonSerialized, ClusterRendererList*, spriteRenderers, ClusterRendererList::New()),
    FIELD(Public | NonSerialized, ClusterTransformList*, instances, ClusterTransformList::New()),
    FIELD(Public | NonSerialized, vo::Array<float>*, phases),
    FIELD(Public, DorodEngine::Component_o*, lookTarget),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, lookTargetTransform),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    STATIC_METHOD(Public, float, Brightness, (float x)));
} // namespace SpaceShooter
