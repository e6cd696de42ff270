// SpaceShooter.JoystickDetector: the owner of the players' controls, one
// IPlayerControl per player index, handed out by Get (null for an index
// never created).
//
// - Create(index, flipped): the index's stored control first destroys
//   itself and is dropped. Then, with a controlPrefab, an instance of it is
//   parented under the detector (keeping its world position), its
//   SteeringStick is flipped as asked before its Start lays it out, and its
//   IPlayerControl is stored; a prefab without a stick or a control is an
//   error naming the prefab, its instance destroyed and nothing stored.
//   Without a controlPrefab the index (0 or 1 only) gets a SlotInput, the
//   keyboard-and-touch device of a ship's slot. slotInputs records what
//   slots 0 and 1 were made as (1, or 2 as the second player's).
// - SetAllDisabled(flag) and ForEach(action) walk the stored controls in
//   the order they were stored.
// - LogJoystickNames(): one game log line per connected controller,
//   numbered from 1.
// - SetPaused / Paused: the pause state the director passes on; pausing
//   disables every control and resuming enables them again.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Input/SlotInput.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(PlayerControlAction, kGameAssembly, "SpaceShooter", vo::kClassPublic,
                    void(int32_t, vo::Vo2ZozObject*));

using PlayerIndexList = vo::List<int32_t>;
using PlayerControlList = vo::List<vo::Vo2ZozObject*>;

VO_MANAGED_CLASS(JoystickDetector, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, controlPrefab),
    FIELD(Private | NonSerialized, PlayerIndexList*, controlIndices, PlayerIndexList::New()),
    FIELD(Private | NonSerialized, PlayerControlList*, controls, PlayerControlList::New()),
    FIELD(Private | NonSerialized, bool, paused),
    METHOD(Public, void, SetPaused, (bool value)),
    METHOD(Public | SpecialName, bool, get_Paused, ()),
    FIELD(Public | NonSerialized, vo::Array<int32_t>*, slotInputs, vo::Array<int32_t>::New(2)),
    METHOD(Public, void, Create, (int32_t playerIndex, bool flipped)),
    METHOD(Public, vo::Vo2ZozObject*, Get, (int32_t playerIndex)),
    METHOD(Public, void, SetAllDisabled, (int32_t flag)),
    METHOD(Public, void, ForEach, (PlayerControlAction_o * action)),
    STATIC_METHOD(Public, void, LogJoystickNames, ()),
    CPP(void Store(int32_t playerIndex, vo::Vo2ZozObject* control);));
} // namespace SpaceShooter
