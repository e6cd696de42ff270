// SpaceShooter.PlaySoundStep: an instant step that fires a one-shot sound
// on start, following the owner when made with CreateFollowing; done at once.
#pragma once

#include "Managed/Game/Models/Holder.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(PlaySoundStep, Holder_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, vo::Vo2ZozString*, soundPath),
    FIELD(Private, bool, follow),
    CTOR(Public, (vo::Vo2ZozString * path, bool follow)),
    STATIC_METHOD(Public, PlaySoundStep_o*, Create, (vo::Vo2ZozString * path)),
    STATIC_METHOD(Public, PlaySoundStep_o*, CreateFollowing, (vo::Vo2ZozString * path)),
    METHOD(Public | Virtual | SpecialName, void, set_Target, (vo::Vo2ZozObject * owner)),
    METHOD(Public | Virtual, bool, IsDone, ()));
} // namespace SpaceShooter
