// Samples.WebProbe: the web request sample's probe. On Start it sends a GET
// (DorodWebRequest.Get) to its url; once the request is done it logs, once,
// "WebProbe: <code>, <bytes> bytes, first line: <text's first line>" or,
// after a network error, "WebProbe: <code>, <bytes> bytes, error: <error>",
// then disposes the request.
#pragma once

#include "Managed/DorodEngine/DorodWebRequestModule/DorodWebRequest.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace Samples
{
VO_MANAGED_CLASS(WebProbe, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "Samples", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, url),
    FIELD(Private | NonSerialized, DorodEngine::DorodWebRequest_o*, request),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnDestroy, ()),
    // The text's first line (without its line end).
    STATIC_METHOD(Public, vo::Vo2ZozString*, FirstLine, (vo::Vo2ZozString * text)));
} // namespace Samples
