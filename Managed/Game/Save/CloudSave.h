// SpaceShooter.CloudSave: the game's front end to its cloud-save plug-in
// (Plugins/CloudKit), a component on the object "CloudKitDorod" that lives
// across scene loads. Requests go to the plug-in's entries; its answers come
// back as the messages "OnCloudResult" and "Print", which this component
// delivers to itself on the main thread in the frame after they were sent.
// Each request's callback runs exactly once: with the answer, or with
// ServiceUnavailable (6) when none came in time (10 s for a fetch, 30 s for
// a save, unscaled).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Save/CloudPendingRequests.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SpaceShooter
{
// The plug-in's answer split at its first three commas (the last part keeps
// any further ones), and its second part read as a whole decimal 32-bit
// number.
struct CloudAnswerParts
{
    std::vector<std::string> parts;
    bool codeIsNumber = false;
    int32_t code = 0;
};
CloudAnswerParts SplitCloudAnswer(const std::string& text);

VO_MANAGED_CLASS(CloudSave, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    // The file data fields pass through (removed after each use), in the
    // temporary cache folder and prefixed with the process id once initialised.
    FIELD(Public, vo::Vo2ZozString*, tempFilePath, VO_LITERAL("cloudsave-field.tmp")),
    FIELD(Public, float, fetchTimeout, 10.0f),
    FIELD(Public, float, saveTimeout, 30.0f),
    FIELD(Public | NonSerialized, CloudPendingRequests_o*, pendingFetches, vo::New<CloudPendingRequests_o>()),
    FIELD(Public | NonSerialized, CloudPendingRequests_o*, pendingSaves, vo::New<CloudPendingRequests_o>()),
    FIELD(Private | NonSerialized, bool, initialised),
    STATIC_FIELD(Private, CloudSave_o*, s_Instance),
    // The component on "CloudKitDorod", found by name or made (and
    // initialised) on first use.
    STATIC_METHOD(Public | SpecialName, CloudSave_o*, get_Instance, ()),
    METHOD(Public, void, Init, ()),
    METHOD(Private, void, Awake, ()),
    // The time-outs of both tables.
    METHOD(Public, void, Update, ()),
    // A name pending in the same table raises ArgumentException before the
    // plug-in is called.
    METHOD(Public, void, Fetch, (vo::Vo2ZozString * recordName, CloudSaveCallback_o* callback)),
    METHOD(Public, vo::Vo2ZozString*, GetString, (vo::Vo2ZozString * recordName, vo::Vo2ZozString* key)),
    // The data field as UTF-8 text; "" when it cannot be read.
    METHOD(Public, vo::Vo2ZozString*, GetDataText, (vo::Vo2ZozString * recordName, vo::Vo2ZozString* key)),
    METHOD(Public, vo::Vo2ZozString*, GetAssetPath, (vo::Vo2ZozString * recordName, vo::Vo2ZozString* key)),
    // False when the private database is not available.
    METHOD(Public, bool, CreateRecord, (vo::Vo2ZozString * recordName, vo::Vo2ZozString* recordType)),
    METHOD(Public, void, SetString, (vo::Vo2ZozString * recordName, vo::Vo2ZozString* key, vo::Vo2ZozString* value)),
    METHOD(Public, void, SetDataText, (vo::Vo2ZozString * recordName, vo::Vo2ZozString* key, vo::Vo2ZozString* data)),
    METHOD(Public, void, SetAssetFromFile, (vo::Vo2ZozString * recordName, vo::Vo2ZozString* key, vo::Vo2ZozString* path)),
    METHOD(Public, void, Save, (vo::Vo2ZozString * recordName, CloudSaveCallback_o* callback)),
    METHOD(Public, void, OnFetchResult, (int32_t code, vo::Vo2ZozString* recordName, vo::Vo2ZozString* recordType)),
    METHOD(Public, void, OnSaveResult, (int32_t code, vo::Vo2ZozString* recordName, vo::Vo2ZozString* recordType)),
    // The plug-in's answer "operation,code,record name,record type".
    METHOD(Public, void, OnCloudResult, (vo::Vo2ZozString * answer)),
    METHOD(Public, void, Print, (vo::Vo2ZozString * text)),
    // Tests: the instance's object destroyed, the plug-in and the database
    // stand-in back to their start.
    STATIC_METHOD(Public, void, ResetForTests, ()),
    // A managed copy of the plug-in's NUL-terminated UTF-8 text; null for null.
    CPP(static vo::Vo2ZozString* PtrToText(const char* text);));
} // namespace SpaceShooter
