// SpaceShooter.TaskList: the models one owner runs. Add starts a model not
// yet listed with the owner; Remove drops one (nothing when absent); Tick
// ticks the models from the last to the first and drops each that reports
// done after its tick; Clear empties the list without stopping anything.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Models/Holder.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using HolderList = vo::List<Holder_o*>;

VO_MANAGED_CLASS(TaskList, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, vo::Vo2ZozObject*, owner),
    FIELD(Private, HolderList*, tasks, HolderList::New()),
    CTOR(Public, (vo::Vo2ZozObject * owner)),
    METHOD(Public, void, Add, (Holder_o * model)),
    METHOD(Public, void, Remove, (Holder_o * model)),
    METHOD(Public, void, Tick, ()),
    METHOD(Public, void, Clear, ()),
    METHOD(Public | SpecialName, int32_t, get_Count, ()));
} // namespace SpaceShooter
