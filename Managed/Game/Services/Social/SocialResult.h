// SpaceShooter.SocialResult: one answer of the social SDK: the error text
// (empty on success), the answer read as a dictionary (text keys to texts,
// boxed numbers and booleans, lists and dictionaries; null when the raw text
// is not a JSON object), the raw text and the cancelled flag.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
using SocialDictionary = vo::Dictionary<vo::Vo2ZozString*, vo::Vo2ZozObject*>;
using SocialList = vo::List<vo::Vo2ZozObject*>;

VO_MANAGED_CLASS(SocialResult, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, error),
    FIELD(Public, SocialDictionary*, resultDictionary),
    FIELD(Public, vo::Vo2ZozString*, rawResult),
    FIELD(Public, bool, cancelled));

// The completion of an SDK request.
VO_MANAGED_DELEGATE(SdkResultCallback, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(SocialResult_o*));
} // namespace SpaceShooter
