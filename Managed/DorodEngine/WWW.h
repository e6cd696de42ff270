// DorodEngine.WWW: the simple download object a script makes with an address
// and yields on until it is done.
//
// This build has no network layer: an address beginning with "file://"
// (ignoring case) is read from disk, and every other address finishes at
// once with an error. The reading goes through WWW_o::Transport(), which a
// test replaces to answer any address with bytes, a response code or a
// network error.
//
// A bundle download (the constructor with a bundle name, a version hash and
// a CRC, or LoadFromCacheOrDownload) goes through the engine's bundle cache:
// a cached copy of that address, name and version is loaded without reading
// anything; otherwise the address is read, and its bytes are stored in the
// cache and loaded. Its bundle is ready once the object is done; a failed
// load leaves it null, with the reason in the engine's log (the error text
// stays the download's own). The bytes of a plain download make a bundle on
// the first reading of assetBundle (AssetBundle.LoadFromMemory), kept while
// it lives.
#pragma once

#include "Managed/DorodEngine/AssetBundle.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/CustomYieldInstruction.h"
#include "Managed/DorodEngine/Hash128.h"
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
    FIELD(Private, AssetBundle_o*, _assetBundle),
    // Made by the bundle constructor: _assetBundle is the cache load's.
    FIELD(Private, bool, _bundleDownload),
    // Starts the download of url (a null url is the empty address).
    CTOR(Public, (vo::Vo2ZozString * url)),
    // The cached download of the bundle name's version hash at url, its CRC
    // tested (0: no test).
    CTOR(Public, (vo::Vo2ZozString * url, vo::Vo2ZozString * name, Hash128_v hash, uint32_t crc)),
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
    // The text's UTF-8 bytes escaped for a URL: letters, digits and "-_.~"
    // kept, a space as "+", every other byte as "%XX" (upper-case hex).
    // Null stays null, the empty text empty.
    STATIC_METHOD(Public, vo::Vo2ZozString*, EscapeURL, (vo::Vo2ZozString * s)),
    // The cached download of version (the hash whose words are 0, 0, 0 and
    // version) with the empty bundle name and CRC 0, or crc.
    STATIC_METHOD(Public, WWW_o*, LoadFromCacheOrDownload, (vo::Vo2ZozString * url, int32_t version)),
    STATIC_METHOD(Public, WWW_o*, LoadFromCacheOrDownload, (vo::Vo2ZozString * url, int32_t version, uint32_t crc)),
    STATIC_METHOD(Public, WWW_o*, LoadFromCacheOrDownload, (vo::Vo2ZozString * url, Hash128_v hash, uint32_t crc)),
    // The bundle: the one kept while it lives; null while not done and after
    // a network error; a bundle download's own; else loaded from the bytes
    // (null when they are no bundle: the load logs why).
    METHOD(Public | SpecialName, AssetBundle_o*, get_assetBundle, ()),
    CPP(static WWWTransport& Transport(); static WWWTransport FileTransport();
        // The standard reason phrase of an HTTP status code, "" for codes without one.
        static const char* ReasonPhrase(int64_t code);
        // Keeps what the transport answered: the code, and the bytes or the
        // network error.
        void Receive(const WWWResponse& response);
        // The engine's cached bundle load: data null asks the cache only
        // (*wantsData: no copy there, fetch the bytes and ask again).
        static AssetBundle_o* LoadCachedBundle(vo::Vo2ZozString* url, vo::Vo2ZozString* name, Hash128_v* hash,
                                               uint32_t crc, vo::Array<uint8_t>* data, bool* wantsData);));
} // namespace DorodEngine
