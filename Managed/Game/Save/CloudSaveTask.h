// SpaceShooter.CloudSaveTask: one cloud save of a save root: fetch the cloud
// copy, let it absorb the given root when there is one (the cloud's settings
// win), save the result locally, upload it when the cloud could be reached
// (a missing record is created), and hand the resulting root to the
// callback, exactly once on every road. Used for one save and dropped.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/CloudSync.h"
#include "Managed/Game/Gameplay/SaveFile.h"
#include "Managed/Game/Save/SaveTask.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(CloudSaveTask, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, SaveFile_o*, file),
    FIELD(Public, CloudSync_o*, cloud),
    FIELD(Public, SaveTaskDone_o*, callback),
    FIELD(Private, bool, uploadDisabled),
    FIELD(Private, bool, completed),
    CTOR(Public, ()),
    METHOD(Public, void, Start, (SaveRoot_o * root, SaveTaskDone_o* done)),
    // The cloud answered: 1 record fetched or 2 no such record.
    METHOD(Public | SpecialName, bool, get_CloudUsable, ()),
    METHOD(Private, void, OnFetched, (bool ok)),
    METHOD(Private, void, Merge, ()),
    METHOD(Private, void, Finish, ()),
    METHOD(Private, void, OnUploaded, (bool ok)),
    METHOD(Private, void, Complete, ()));
} // namespace SpaceShooter
