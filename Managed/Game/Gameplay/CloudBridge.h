// SpaceShooter.CloudBridge: the route from a CloudSync to the cloud-save
// bridge, given the sync and whether it uploads (recordText then holds the
// text to store); the bridge answers through CloudSync::OnFetched or
// CloudSync::OnUploaded, at once or later on the main thread.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
struct CloudSync_o;
VO_MANAGED_DELEGATE(CloudBridge, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(CloudSync_o*, bool));
} // namespace SpaceShooter
