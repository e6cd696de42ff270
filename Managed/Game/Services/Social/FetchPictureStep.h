// SpaceShooter.FetchPictureStep: a player's picture: the graph request for
// its address, then a download of the address on the social service, stored
// in the service's social data. A failed download finishes false and stores
// nothing.
//
// The download is a DorodEngine.WWW of the address: the SDK stand-in's
// pictures are "file://" addresses (the web request module's file transport).
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/Social/SocialStep.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"

#include <cstdint>

namespace SpaceShooter
{
struct SocialService_o;

VO_MANAGED_CLASS(FetchPictureStep, SocialStep_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, SocialService_o*, service),
    FIELD(Public, vo::Vo2ZozString*, userId),
    METHOD(Public | Virtual, void, Run, ()),
    METHOD(Public, void, OnResult, (SocialResult_o * result)),
    METHOD(Public, vo::Enumerator, DownloadRoutine, (vo::Vo2ZozString * address)));
} // namespace SpaceShooter
