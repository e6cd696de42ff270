// DorodEngine.WWW: the simple download object a script makes with an address
// and yields on until it is done.
//
// This build has no network layer: an address beginning with "file://"
// (ignoring case) is read from disk, and every other address finishes at
// once with an error. The reading goes through WWW_o::Transport(), which a
// test replaces to answer any address with bytes, a response code or a
// network error.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/CustomYieldInstruction.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DorodEngine
{
// What a download of one address answered.
struct WWWResponse
{
    int64_t responseCode = 0;
    std::vector<uint8_t> bytes;
    // Not empty after a network error (nothing reached the address).
    std::string networkError;
};

using WWWTransport = WWWResponse (*)(const std::string& url);

VO_MANAGED_CLASS(WWW, CustomYieldInstruction_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    FIELD(Private, vo::Vo2ZozString*, _url),
    FIELD(Private, vo::Array<uint8_t>*, _bytes),
    FIELD(Private, vo::Vo2ZozString*, _networkError),
    FIELD(Private, int64_t, _responseCode),
    FIELD(Private, bool, _done),
    FIELD(Private, bool, _disposed),
    // Starts the download of url (a null url is the empty address).
    CTOR(Public, (vo::Vo2ZozString * url)),
    // True while the download is not done.
    METHOD(Public | Virtual | SpecialName, bool, get_keepWaiting, ()),
    METHOD(Public | SpecialName, bool, get_isDone, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_url, ()),
    // Null while not done and after success; the network error's text; for a
    // response code of 400 or more, the code and its reason phrase.
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_error, ()),
    // The downloaded bytes; a new empty array while not done, after a
    // network error or once disposed.
    METHOD(Public | SpecialName, vo::Array<uint8_t>*, get_bytes, ()),
    // The bytes as UTF-8 text; "" in the same cases.
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_text, ()),
    METHOD(Public | SpecialName, int32_t, get_bytesDownloaded, ()),
    // Lets the downloaded bytes go; the object answers as empty afterwards.
    METHOD(Public, void, Dispose, ()),
    CPP(static WWWTransport& Transport(); static WWWTransport FileTransport();
        // The standard reason phrase of an HTTP status code, "" for codes without one.
        static const char* ReasonPhrase(int64_t code);));
} // namespace DorodEngine
