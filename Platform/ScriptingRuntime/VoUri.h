// System.Uri as far as web addresses go: RFC 3986 parsing into its five
// parts, resolution of a reference against a base (5.2, with dot segments
// removed), the absolute, escaped form, and the text as given.
//
// An absolute URI has a scheme; http, https, ftp, ws and wss need a host as
// well. The absolute form lower-cases the scheme and host, gives a hierarchical
// URI with an authority and no path the path "/", removes dot segments and
// escapes, as "%XX" of its UTF-8 bytes in upper-case hex, every character that
// no part of RFC 3986 allows (a "%" already there is kept). Failures raise
// System.UriFormatException (a FormatException).
//
// Threads: any attached thread; nothing is shared.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

#include <string>
#include <string_view>

namespace vo
{
enum class UriKind
{
    kRelativeOrAbsolute = 0,
    kAbsolute = 1,
    kRelative = 2,
};

struct Uri
{
    // The text it was made from (UTF-8): the source text.
    std::string original;
    std::string scheme;
    std::string authority;
    std::string path;
    std::string query;
    std::string fragment;
    bool hasScheme = false;
    bool hasAuthority = false;
    bool hasQuery = false;
    bool hasFragment = false;

    bool IsAbsolute() const { return hasScheme; }
    // The host of the authority, without user information or port.
    std::string Host() const;
};

// Parses text as kind asks; false with a reason in *error on failure.
bool UriTryParse(std::string_view text, UriKind kind, Uri& out, const char** error = nullptr);
// As UriTryParse, raising UriFormatException "Invalid URI: <reason>".
Uri UriParse(std::string_view text, UriKind kind);
// The reference resolved against an absolute base; its source text is the
// joined text.
Uri UriCombine(const Uri& base, const Uri& reference);
// The parts joined back as they stand.
std::string UriRecompose(const Uri& uri);
// The absolute, escaped form (see above).
std::string UriAbsoluteForm(const Uri& uri);
// RFC 3986 5.2.4.
std::string UriRemoveDotSegments(std::string_view path);

[[noreturn]] void RaiseUriFormatException(const char* message);
ClassInfo* UriFormatExceptionClass();
void RegisterUriClasses();
} // namespace vo
