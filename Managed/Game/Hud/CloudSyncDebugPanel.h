// SpaceShooter.CloudSyncDebugPanel: a developer panel that fetches and
// uploads the cloud record and reports each outcome in the game log, which
// it shows in its text (logOutput becomes the log console's output on
// awake). TestFetch logs its start and fetches through its own CloudSync,
// then logs success with the fetched save's contents or failure;
// TestUpload logs its start and uploads that CloudSync's root, then logs
// one of two outcomes (through one static callback made on first use).
// ClearLog empties the console and its text. Main thread.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/CloudSync.h"
#include "Managed/Game/Gameplay/CloudSyncCallback.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(CloudSyncDebugPanel, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::UI::Text_o*, logOutput),
    FIELD(Public | NonSerialized, CloudSync_o*, cloudSync),
    FIELD(Public, vo::Vo2ZozString*, fetchText, VO_LITERAL("Cloud test: fetching")),
    FIELD(Public, vo::Vo2ZozString*, uploadText, VO_LITERAL("Cloud test: uploading")),
    FIELD(Public, vo::Vo2ZozString*, fetchedText, VO_LITERAL("Cloud test: fetched")),
    FIELD(Public, vo::Vo2ZozString*, fetchFailedText, VO_LITERAL("Cloud test: fetch failed")),
    STATIC_FIELD(Private, CloudSyncCallback_o*, s_Uploaded),
    METHOD(Private, void, Awake, ()),
    STATIC_METHOD(Public, void, ClearLog, ()),
    METHOD(Public, void, TestFetch, ()),
    METHOD(Public, void, TestUpload, ()),
    METHOD(Public, void, OnFetched, (bool ok)),
    STATIC_METHOD(Public, void, OnUploaded, (bool ok)));
} // namespace SpaceShooter
