// SpaceShooter.StepGroup: models run side by side. Begin holds the target
// itself, then starts every member with it in list order (a runner's set_Target
// does the same); Tick ticks them from the last to the first and drops
// those done; the group is done when none is left.
#pragma once

#include "Managed/Game/Models/TaskList.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(StepGroup, Holder_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, HolderList*, steps, HolderList::New()),
    STATIC_METHOD(Public, StepGroup_o*, Create, ()),
    STATIC_METHOD(Public, StepGroup_o*, Create, (Holder_o * a)),
    STATIC_METHOD(Public, StepGroup_o*, Create, (Holder_o * a, Holder_o* b)),
    STATIC_METHOD(Public, StepGroup_o*, Create, (Holder_o * a, Holder_o* b, Holder_o* c)),
    METHOD(Public, void, Add, (Holder_o * step)),
    METHOD(Public, void, Begin, (vo::Vo2ZozObject * target)),
    METHOD(Public | Virtual | SpecialName, void, set_Target, (vo::Vo2ZozObject * owner)),
    METHOD(Public | Virtual, void, Tick, ()),
    METHOD(Public | Virtual, bool, IsDone, ()));
} // namespace SpaceShooter
