// SpaceShooter.TaskSequence: models run one after another. set_Target rewinds
// and starts the first; each Tick ticks the current one, and when that one
// reports done the next is started in the same frame (its first tick comes
// with the next frame). Done once it has passed the last; a sequence is a
// model, so sequences nest.
#pragma once

#include "Managed/Game/Models/TaskList.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(TaskSequence, Holder_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, HolderList*, steps, HolderList::New()),
    FIELD(Private, int32_t, index),
    STATIC_METHOD(Public, TaskSequence_o*, Create, ()),
    STATIC_METHOD(Public, TaskSequence_o*, Create, (Holder_o * a)),
    STATIC_METHOD(Public, TaskSequence_o*, Create, (Holder_o * a, Holder_o* b)),
    STATIC_METHOD(Public, TaskSequence_o*, Create, (Holder_o * a, Holder_o* b, Holder_o* c)),
    // Ignores null and a model already listed.
    METHOD(Public, void, Add, (Holder_o * model)),
    METHOD(Public | Virtual | SpecialName, void, set_Target, (vo::Vo2ZozObject * owner)),
    METHOD(Public | Virtual, void, Tick, ()),
    METHOD(Public | Virtual, bool, IsDone, ()),
    METHOD(Public, void, Advance, ()),
    METHOD(Public | SpecialName, Holder_o*, get_Current, ()),
    METHOD(Public, void, StartTask, (Holder_o * model)),
    METHOD(Public, void, Rewind, ()),
    METHOD(Public, void, Skip, ()));
} // namespace SpaceShooter
