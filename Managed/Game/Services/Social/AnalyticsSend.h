// SpaceShooter.AnalyticsSend: one app event waiting for the SDK: logged and
// sent when it is ready.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/Social/SocialResult.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(AnalyticsSend, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, name),
    FIELD(Public, vo::Vo2ZozObject*, value),
    FIELD(Public, SocialDictionary*, parameters),
    METHOD(Public, void, Send, ()));
} // namespace SpaceShooter
