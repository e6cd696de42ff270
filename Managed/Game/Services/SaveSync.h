// SpaceShooter.SaveSync: one synchronisation of the save data at start-up.
// It asks the cloud for the player's record and loads the local save file
// at the same time; whichever answer comes second merges them (the cloud
// record is the base and absorbs the local data), counts and stamps the
// result, saves it locally, uploads it when the cloud could be reached, and
// hands it to the caller with a flag that says no save existed anywhere.
// The caller hears exactly once on every road, also when the cloud answers
// while the local load is still running.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/CloudSync.h"
#include "Managed/Game/Gameplay/SaveFile.h"
#include "Managed/Game/Services/SaveSyncDone.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SaveSync, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, SaveFile_o*, local, vo::New<SaveFile_o>()),
    FIELD(Public, CloudSync_o*, cloud, vo::New<CloudSync_o>()),
    FIELD(Public, SaveSyncDone_o*, onDone),
    FIELD(Public, bool, fresh),
    // The merge has begun: a later answer does not merge again.
    FIELD(Private, bool, merging),
    METHOD(Public, void, Sync, (SaveSyncDone_o* done)),
    METHOD(Public | SpecialName, bool, get_IsCloudReachable, ()),
    METHOD(Private, void, StartCloudFetch, ()),
    METHOD(Private, void, LoadLocal, ()),
    METHOD(Private, void, TryMerge, ()),
    METHOD(Private, void, Finish, (bool upload)),
    METHOD(Private, void, Complete, ()),
    METHOD(Private, void, OnCloudFetched, (bool ok)),
    METHOD(Private, void, OnCloudUploaded, (bool ok)));
} // namespace SpaceShooter
