// DorodEngineInternal.WebRequestUtils: the address a request is given,
// made absolute, and the address a redirect's "Location" names.
//
// MakeInitialUrl(target, base):
//   - "blob:" and "data:" addresses pass unchanged;
//   - "/path" resolves against the base's scheme and host;
//   - a bare domain ("words.joined.by.dots", an optional ":port" and path)
//     gets the base's scheme and "://" in front;
//   - otherwise the target as an absolute URI, else resolved against the base
//     (a target beginning with "." always is), the first failure raised;
//   - a "file://" address (any case) comes back as it stands, URL-decoded as
//     UTF-8 when it holds a "%"; any other address holding a "%" (already
//     escaped) as its source text, else its absolute, escaped form.
// An empty target raises IndexOutOfRangeException, a null one
// NullReferenceException, an unusable one UriFormatException.
//
// RedirectTo(base, redirect): the redirect's absolute form when it is
// absolute, else the base combined with it (RFC 3986 5.2). The engine calls
// it on a worker thread attached for the call: it uses its arguments only.
#pragma once

#include "Managed/DorodEngine/DorodWebRequestModule/DorodWebRequestModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <string_view>

namespace DorodEngine
{
// The base of addresses given to requests.
constexpr const char* kWebRequestBaseUrl = "http://127.0.0.1/";

VO_MANAGED_CLASS(WebRequestUtils, vo::Object_o, kDorodWebRequestModuleAssembly, "DorodEngineInternal",
                 vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_METHOD(Public, vo::Vo2ZozString*, RedirectTo, (vo::Vo2ZozString * baseUri, vo::Vo2ZozString* redirectUri)),
    STATIC_METHOD(Public, vo::Vo2ZozString*, MakeInitialUrl, (vo::Vo2ZozString * targetUrl, vo::Vo2ZozString* localUrl)),
    CPP(// A bare domain name: labels of letters, digits and inner hyphens
        // joined by dots (two at least), an optional ":port", then "/" and
        // anything or nothing.
        static bool IsBareDomain(std::string_view text);));
} // namespace DorodEngine
