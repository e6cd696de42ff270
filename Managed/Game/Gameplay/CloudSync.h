// SpaceShooter.CloudSync: fetches and uploads the cloud record of the save
// root and reports each outcome through a callback, exactly once.
//
// state: 0 no answer yet, 1 record fetched, 2 no such record, 3 failed (no
// network, an error, or a record whose data does not read as a save). The
// record goes through the cloud-save bridge (CloudSave); without internet
// reachability a fetch ends at once in state 3 and an upload fails at once.
// A test puts its own route in the static bridge, which then answers
// through OnFetched and OnUploaded with recordText.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/CloudBridge.h"
#include "Managed/Game/Gameplay/CloudSyncCallback.h"
#include "Managed/Game/Gameplay/SaveRoot.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(CloudSync, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, state),
    // The fetched root; before an upload, the root to upload.
    FIELD(Public, SaveRoot_o*, data),
    FIELD(Public, CloudSyncCallback_o*, fetchCallback),
    FIELD(Public, CloudSyncCallback_o*, uploadCallback),
    FIELD(Public, vo::Vo2ZozString*, recordName, VO_LITERAL("SaveData")),
    FIELD(Public, vo::Vo2ZozString*, recordType, VO_LITERAL("PlayerSave")),
    // The record's data field: what a fetch delivered, what an upload sends.
    FIELD(Public, vo::Vo2ZozString*, recordText),
    STATIC_FIELD(Public, CloudBridge_o*, bridge),
    // The result codes of the bridge.
    STATIC_FIELD(Public, int32_t, kSuccess, 0),
    STATIC_FIELD(Public, int32_t, kNetworkUnavailable, 3),
    STATIC_FIELD(Public, int32_t, kNoSuchRecord, 11),
    // The record's three fields.
    STATIC_FIELD(Public, vo::Vo2ZozString*, kVersionKey, VO_LITERAL("version")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, kFormatKey, VO_LITERAL("format")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, kDataKey, VO_LITERAL("data")),
    // The callback runs exactly once per fetch, possibly before Fetch returns.
    METHOD(Public, void, Fetch, (CloudSyncCallback_o* callback)),
    METHOD(Public, void, Upload, (CloudSyncCallback_o* callback)),
    METHOD(Public, void, OnFetched, (int32_t code, vo::Vo2ZozString* name, vo::Vo2ZozString* message)),
    // The bridge's answer to a fetch: on success the record's fields are read
    // into recordText, then OnFetched.
    METHOD(Public, void, OnCloudFetched, (int32_t code, vo::Vo2ZozString* name, vo::Vo2ZozString* type)),
    METHOD(Public, void, OnUploaded, (int32_t code, vo::Vo2ZozString* name, vo::Vo2ZozString* message)));
} // namespace SpaceShooter
