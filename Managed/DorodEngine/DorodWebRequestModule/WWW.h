// DorodEngine.WWW: the simple download object a script makes with an address
// (and a form, raw post data with headers, or a bundle version) and yields on
// until it is done; and DorodEngine.WWWAudioExtensions, the audio clip of a
// download.
//
// A WWW is a thin face over one DorodWebRequest (_uwr) that its constructor
// makes and sends; it is done when the request is. Reading text, bytes,
// texture or assetBundle before that waits for a "file://" address (the
// background worker's queue is run here between 1 ms sleeps, for at most
// 30 s, so a worker without threads still gets the file read) and logs an
// error for any other address, answering "", an empty array, a fresh 2 x 2
// texture or null. There is no finaliser of its own: an undisposed WWW
// leaves its request to the request's finaliser.
#pragma once

#include "Managed/DorodEngine/AssetBundle.h"
#include "Managed/DorodEngine/AudioModule/AudioClip.h"
#include "Managed/DorodEngine/CustomYieldInstruction.h"
#include "Managed/DorodEngine/Hash128.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/DorodWebRequestModule/DorodWebRequest.h"
#include "Managed/DorodEngine/DorodWebRequestModule/DorodWebRequestModule.h"
#include "Managed/DorodEngine/DorodWebRequestModule/WWWForm.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoConsole.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

#include <cstdint>

namespace DorodEngine
{
using WWWHeaders = vo::Dictionary<vo::Vo2ZozString*, vo::Vo2ZozString*>;

VO_MANAGED_CLASS(WWW, CustomYieldInstruction_o, kDorodWebRequestModuleAssembly, "DorodEngine", vo::kClassPublic,
    INTERFACES(WebRequestDisposable_o),
    FIELD(Private | InitOnly, DorodWebRequest_o*, _uwr),
    FIELD(Private, AssetBundle_o*, _assetBundle),
    // GET into a buffer.
    CTOR(Public, (vo::Vo2ZozString * url)),
    // POST of the form (DorodWebRequest.Post).
    CTOR(Public, (vo::Vo2ZozString * url, WWWForm_o* form)),
    // GET without postData (and without an upload handler), else POST of it
    // as application/x-www-form-urlencoded; every header set in the table's
    // order (a null table raises NullReferenceException before sending).
    CTOR(Public, (vo::Vo2ZozString * url, vo::Array<uint8_t>* postData, WWWHeaders* headers)),
    // The cached download of the bundle name's version hash, its CRC tested
    // (0: no test).
    CTOR(Public, (vo::Vo2ZozString * url, vo::Vo2ZozString* name, Hash128_v hash, uint32_t crc)),
    // The hash whose words are 0, 0, 0 and version, the empty bundle name,
    // and CRC 0 or crc.
    STATIC_METHOD(Public, WWW_o*, LoadFromCacheOrDownload, (vo::Vo2ZozString * url, int32_t version)),
    STATIC_METHOD(Public, WWW_o*, LoadFromCacheOrDownload, (vo::Vo2ZozString * url, int32_t version, uint32_t crc)),
    STATIC_METHOD(Public, WWW_o*, LoadFromCacheOrDownload, (vo::Vo2ZozString * url, Hash128_v hash, uint32_t crc)),
    // True while the request is not done.
    METHOD(Public | Virtual | SpecialName, bool, get_keepWaiting, ()),
    METHOD(Public | SpecialName, bool, get_isDone, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_url, ()),
    METHOD(Public | SpecialName, int32_t, get_bytesDownloaded, ()),
    // Null while not done and below 400; the request's error after a
    // network error; else the code and its reason phrase ("404 Not Found").
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_error, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_text, ()),
    METHOD(Public | SpecialName, vo::Array<uint8_t>*, get_bytes, ()),
    // A new readable 2 x 2 texture holding the downloaded image.
    METHOD(Public | SpecialName, Texture2D_o*, get_texture, ()),
    // The bundle: kept while it lives; a bundle request's own; else loaded
    // from the bytes.
    METHOD(Public | SpecialName, AssetBundle_o*, get_assetBundle, ()),
    // Disposes the request with its handlers.
    METHOD(Public | Virtual | Final | NewSlot, void, Dispose, ()),
    // URLEncode in UTF-8, or in e; null text or a null encoding give null,
    // the empty text the empty text.
    STATIC_METHOD(Public, vo::Vo2ZozString*, EscapeURL, (vo::Vo2ZozString * s)),
    STATIC_METHOD(Public, vo::Vo2ZozString*, EscapeURL, (vo::Vo2ZozString * s, vo::Encoding_o* e)),
    METHOD(Private, bool, WaitUntilDoneIfPossible, ()),
    // Runs the background worker's main-thread queue once and sleeps 1 ms.
    STATIC_METHOD(Private, void, InternalWaitStep, ()),
    CPP(// The standard reason phrase of an HTTP status code (RFC 7231), ""
        // for codes without one.
        static const char* ReasonPhrase(int64_t code);
        // The polls of a file download's wait (1 ms each at least).
        static constexpr int32_t kFileWaitSteps = 30000;));

// The native side's clip of a download: made from the handler's bytes and the
// address, streamed or not, of the audio type (0: from the address); null
// without an audio engine or when it refuses (logged). A destroyed handler
// raises NullReferenceException.
VO_MANAGED_CLASS(WebRequestWWW, vo::Object_o, kDorodWebRequestModuleAssembly, "DorodEngine.Networking",
                 vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_EXTERN(Private, Object_o*, InternalCreateAudioClipUsingDH,
                  (DownloadHandler_o*, vo::Vo2ZozString*, bool, bool, int32_t),
                  "DorodEngine.Networking.WebRequestWWW::InternalCreateAudioClipUsingDH("
                  "DorodEngine.Networking.DownloadHandler,System.String,System.Boolean,System.Boolean,"
                  "DorodEngine.AudioType)"));

VO_MANAGED_CLASS(WWWAudioExtensions, vo::Object_o, kDorodWebRequestModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    // The clip of the download (threeD is ignored), streamed when stream is
    // set: the engine's clip of the request's download handler and address,
    // or null. A null www raises NullReferenceException; an object that is
    // not a clip InvalidCastException.
    STATIC_METHOD(Public, AudioClip_o*, GetAudioClip, (WWW_o * www, bool threeD, bool stream)),
    // The same with an audio type (0: from the address).
    STATIC_METHOD(Public, AudioClip_o*, GetAudioClip, (WWW_o * www, bool threeD, bool stream, int32_t audioType)));
} // namespace DorodEngine
