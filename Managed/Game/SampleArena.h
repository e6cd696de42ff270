// SpaceShooter.SampleArena: the sample level's arena set-up. The game's own
// unit spawner and enemy waves put their units and enemies in place; until
// they come, this stand-in does it for the objects a scene holds. On start it
// puts m_Unit into the unit registry's first slot (the director's registry,
// so the enemies find it), then spawns each of m_Spawned: its game entity's
// spawn, a unit motor's begin and a mothership's begin, as the object pool's
// spawn message would.
// With m_Camera given it frames the arena: the camera's orthographic size
// becomes the view's half-height the director worked out from the screen
// (nothing while that is unknown, 0). Without a director (or its registry)
// it logs one error and places nothing. With m_ClearsScore set (the first
// level, where a play of the demo levels starts) it first clears the run's
// scores in the director's level controller's stage state (a fresh run of
// mode 0 where the game data service and the registry are there).
// Each of m_Seekers (steering seekers without a scene target) gets the
// transform of the unit in the registry's slot 0 as its target, on the first
// frame a unit stands in slot 0 (the play scene's flow spawns the ships),
// so that it steers after the first player's ship.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Enemies/SteeringSeeker.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"

namespace SpaceShooter
{
using SampleArenaObjects = vo::List<DorodEngine::GameObject_o*>;
using SampleArenaSeekers = vo::Array<SteeringSeeker_o*>;

VO_MANAGED_CLASS(SampleArena, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, GameUnit_o*, m_Unit),
    FIELD(Public, DorodEngine::Camera_o*, m_Camera),
    FIELD(Public, SampleArenaObjects*, m_Spawned, SampleArenaObjects::New()),
    FIELD(Public, bool, m_ClearsScore),
    FIELD(Public, SampleArenaSeekers*, m_Seekers),
    FIELD(Private | NonSerialized, bool, m_SeekersAimed),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
