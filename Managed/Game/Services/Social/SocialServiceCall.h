// SpaceShooter.SocialServiceCall: a completion of the social service that
// keeps its caller's callback: a log-in or resume sequence's, the app
// scores' or a picture's.
#pragma once

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/ISocialService.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
struct SocialService_o;

VO_MANAGED_CLASS(SocialServiceCall, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, SocialService_o*, service),
    FIELD(Public, LoginDone_o*, loginDone),
    FIELD(Public, DorodEngine::DorodAction_o*, appScoresDone),
    FIELD(Public, PictureReady_o*, pictureReady),
    FIELD(Public, vo::Vo2ZozString*, userId),
    METHOD(Public, void, SequenceDone, (bool ok)),
    METHOD(Public, void, AppScoresDone, (bool ok)),
    METHOD(Public, void, PictureDone, (bool ok)));
} // namespace SpaceShooter
