// The game's small components:
// - SpaceShooter.LevelSwitches: on its start hands its three flags to the
//   scene's level controller's part switches; SetChildrenActive switches
//   its direct children.
// - SpaceShooter.StateSound: a sound whose state follows requestedState (0
//   stop, then the object goes 3 s of unscaled time later; 1 start at
//   parameter 0; 2 and 3 the parameter at 0.1 and 0.2). The sound is made
//   at the start and released at the end while the audio manager exists.
// - SpaceShooter.ChildSpread: its descendants at the origin of their parents
//   with uniform scales from 0.5 up towards 2, spread by spreadFactor: the
//   k-th descendant of m gets Lerp(0.5, 2, clamp01((k - 1) / (m - 1) x
//   factor)); a single descendant gets 0.5.
// - SpaceShooter.SoundToggle: a UI toggle showing the sound setting (the
//   audio manager's mute flag, inverted on request) once the game's data is
//   ready; its change mutes or unmutes (the click only once ready) and asks
//   for the remote data.
// - SpaceShooter.ObjectRelay: hands its game object to its listener.
// - SpaceShooter.FloatRange: a float range with inclusive and half-open
//   tests and five shared ranges; SpaceShooter.RangeLimits: the editor's
//   limits of a field.
#pragma once

#include "Managed/DorodEngine/CoreAttributes.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(LevelSwitches, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, bool, showFirst),
    FIELD(Public, bool, showSecond),
    FIELD(Public, bool, showThird),
    FIELD(Private | NonSerialized, LevelController_o*, levelController),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, SetChildrenActive, (bool flag)));

VO_MANAGED_CLASS(StateSound, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, soundPath),
    FIELD(Public | NonSerialized, GameSound_o*, sound),
    FIELD(Public | NonSerialized, vo::Vo2ZozString*, parameterName, VO_LITERAL("Intensity")),
    FIELD(Public, int32_t, requestedState),
    FIELD(Public | NonSerialized, int32_t, appliedState),
    FIELD(Public | NonSerialized, float, destroyTimer),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, LateUpdate, ()),
    METHOD(Public, void, Apply, (int32_t state)),
    METHOD(Public, void, StopSound, ()),
    METHOD(Public, void, StartSound, ()),
    METHOD(Public, void, SetLevelLow, ()),
    METHOD(Public, void, SetLevelHigh, ()),
    METHOD(Public, void, Unused1, ()),
    METHOD(Public, void, Unused2, ()),
    METHOD(Public, void, Unused3, ()));

VO_MANAGED_CLASS(ChildSpread, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, vo::Array<DorodEngine::Transform_o*>*, children),
    FIELD(Public, float, spreadFactor),
    FIELD(Public | NonSerialized, float, appliedFactor),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Apply, (float x)));

VO_MANAGED_CLASS(SoundToggle, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, DorodEngine::UI::Toggle_o*, toggle),
    FIELD(Public | NonSerialized, bool, ready),
    FIELD(Public, bool, invert),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, Refresh, ()),
    METHOD(Public, void, OnChanged, (bool isOn)));

VO_MANAGED_CLASS(ObjectRelay, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, listener),
    METHOD(Public | SpecialName, void, set_Listener, (vo::Vo2ZozObject * value)),
    METHOD(Public, void, Relay, ()));

VO_MANAGED_STRUCT(FloatRange, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Public, float, min),
    FIELD(Public, float, max),
    CTOR(Public, (float min, float max)),
    METHOD(Public, bool, Contains, (float x)),
    METHOD(Public, bool, ContainsExclusive, (float x)),
    // The shared ranges (0, 0), (1, 1), (0, 0.5), (0, 1) and (0.5, 1).
    STATIC_METHOD(Public | SpecialName, FloatRange_v, get_Zero, ()),
    STATIC_METHOD(Public | SpecialName, FloatRange_v, get_One, ()),
    STATIC_METHOD(Public | SpecialName, FloatRange_v, get_LowerHalf, ()),
    STATIC_METHOD(Public | SpecialName, FloatRange_v, get_Unit, ()),
    STATIC_METHOD(Public | SpecialName, FloatRange_v, get_UpperHalf, ()));

VO_MANAGED_CLASS(RangeLimits, DorodEngine::InspectorPropertyAttribute_o, kGameAssembly, "SpaceShooter",
                 vo::kClassPublic | vo::kClassSealed,
    FIELD(Public | InitOnly, float, min),
    FIELD(Public | InitOnly, float, max),
    CTOR(Public, (float min, float max)));
} // namespace SpaceShooter
