// SpaceShooter.SaveTask: a one-shot local save of a given save root that
// then hands the saved root to its callback (when one is given).
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/SaveFile.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(SaveTaskDone, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(SaveRoot_o*));

VO_MANAGED_CLASS(SaveTask, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, SaveFile_o*, file),
    FIELD(Public, SaveTaskDone_o*, callback),
    CTOR(Public, ()),
    // data = root, state 1, the callback kept, then Run.
    METHOD(Public, void, Start, (SaveRoot_o * root, SaveTaskDone_o* done)),
    METHOD(Public, void, Run, ()),
    METHOD(Public, void, Complete, ()));
} // namespace SpaceShooter
