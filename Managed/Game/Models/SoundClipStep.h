// SpaceShooter.SoundClipStep: a timed step that plays a sound for its
// duration: on start the sound follows the owner and plays; at progress 1
// it stops. A step that made its sound (FromPath) releases it when
// finalised, while the audio manager exists; one over an existing sound
// (FromSound) leaves it alone.
#pragma once

#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/Models/TimedModel.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SoundClipStep, TimedModel_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, GameSound_o*, sound),
    FIELD(Private, bool, ownsSound),
    CTOR(Public, (GameSound_o * sound, bool owns, float duration), (duration)),
    STATIC_METHOD(Public, SoundClipStep_o*, FromSound, (GameSound_o * sound, float duration)),
    STATIC_METHOD(Public, SoundClipStep_o*, FromPath, (vo::Vo2ZozString * path, float duration)),
    METHOD(Public | Virtual | SpecialName, void, set_Target, (vo::Vo2ZozObject * owner)),
    METHOD(Public | Virtual, void, Apply, (float progress)),
    METHOD(Public | SpecialName, GameSound_o*, get_Sound, ()),
    METHOD(Protected | Virtual, void, Finalize, ()));
} // namespace SpaceShooter
