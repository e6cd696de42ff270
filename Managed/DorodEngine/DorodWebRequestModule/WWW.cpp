/*
 * Gives scripts a small download object over one web request: each constructor builds the request,
 * keeps it in _uwr and sends it, so the exchange is already under way when the constructor
 * returns. The getters for text, bytes, texture and bundle share one path:
 * WaitUntilDoneIfPossible, then the network error test, then the request's download handler. They
 * do not look at the response code, so the body of a 404 answer can still be read, and get_error
 * is where such a code shows. Only a loaded bundle is cached; the other results are fetched anew
 * at each call.
 */
#include "Managed/DorodEngine/DorodWebRequestModule/WWW.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/ImageConversionModule/ImageConversion.h"
#include "Managed/DorodEngine/DorodWebRequestModule/WWWTranscoder.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <string>

namespace DorodEngine
{
namespace
{
bool WWWIsFileUrl(vo::Vo2ZozString* url)
{
    static const char kScheme[] = "file://";
    // sizeof counts the terminating zero as well: 8 - 1 = 7 characters.
    const int32_t length = static_cast<int32_t>(sizeof(kScheme) - 1);
    // The length test keeps the loop below inside the text, since it reads seven units without
    // looking at the length again.
    if (url == nullptr || url->length < length)
        return false;
    for (int32_t i = 0; i < length; ++i)
    {
        char16_t c = url->chars[i];
        // Folds ASCII capitals only: "F" is 70 - 65 + 97 = 102, "f".
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != static_cast<char16_t>(kScheme[i]))
            return false;
    }
    return true;
}
} // namespace

void WWW_o::Constructor(vo::Vo2ZozString* url)
{
    _uwr = DorodWebRequest_o::Get(url);
    _uwr->SendWebRequest();
}

void WWW_o::Constructor(vo::Vo2ZozString* url, WWWForm_o* form)
{
    _uwr = DorodWebRequest_o::Post(url, form);
    _uwr->SendWebRequest();
}

void WWW_o::Constructor(vo::Vo2ZozString* url, vo::Array<uint8_t>* postData, WWWHeaders* headers)
{
    // The method follows from postData being null, not from its length: an empty array is still a
    // POST.
    _uwr = vo::New<DorodWebRequest_o>(url, postData == nullptr ? VO_LITERAL("GET") : VO_LITERAL("POST"));
    // A GET carries no body: a raw handler without payload would make the
    // transport abort the exchange, so none is set then.
    if (postData != nullptr)
    {
        UploadHandler_o* upload = vo::New<UploadHandlerRaw_o>(postData);
        upload->set_contentType(VO_LITERAL("application/x-www-form-urlencoded"));
        _uwr->set_uploadHandler(upload);
    }
    // Set by hand because this request is not made by one of the factory calls; without a handler
    // the getters have nothing to read and fall back to their empty answers.
    _uwr->set_downloadHandler(vo::New<DownloadHandlerBuffer_o>());
    for (auto it = vo::NullCheck(headers)->Begin(); it.MoveNext();)
        _uwr->SetRequestHeader(it.Key(), it.Value());
    // Sent last, once the handlers and headers are on the request.
    _uwr->SendWebRequest();
}

void WWW_o::Constructor(vo::Vo2ZozString* url, vo::Vo2ZozString* name, Hash128_v hash, uint32_t crc)
{
    CachedAssetBundle_v cached;
    cached.Constructor(name, hash);
    _uwr = DorodWebRequest_o::GetAssetBundle(url, cached, crc);
    _uwr->SendWebRequest();
}

WWW_o* WWW_o::LoadFromCacheOrDownload(vo::Vo2ZozString* url, int32_t version)
{
    return LoadFromCacheOrDownload(url, version, 0u);
}

WWW_o* WWW_o::LoadFromCacheOrDownload(vo::Vo2ZozString* url, int32_t version, uint32_t crc)
{
    Hash128_v hash{};
    // Only the last word carries the version. The cast keeps its bits, so version -1 becomes
    // 4294967295 and stays distinct from every other version.
    hash.m_u32_3 = static_cast<uint32_t>(version);
    return LoadFromCacheOrDownload(url, hash, crc);
}

WWW_o* WWW_o::LoadFromCacheOrDownload(vo::Vo2ZozString* url, Hash128_v hash, uint32_t crc)
{
    return vo::New<WWW_o>(url, VO_LITERAL(""), hash, crc);
}

bool WWW_o::get_keepWaiting()
{
    return !_uwr->get_isDone();
}

bool WWW_o::get_isDone()
{
    return _uwr->get_isDone();
}

vo::Vo2ZozString* WWW_o::get_url()
{
    return _uwr->get_url();
}

int32_t WWW_o::get_bytesDownloaded()
{
    return static_cast<int32_t>(_uwr->get_downloadedBytes());
}

// A code outside the table gives "", so get_error then answers with the number and the separating
// space alone, as "418 " for 418.
const char* WWW_o::ReasonPhrase(int64_t code)
{
    switch (code)
    {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    default: return "";
    }
}

vo::Vo2ZozString* WWW_o::get_error()
{
    // Null here means "not known yet", so a caller has to look at isDone before taking null for
    // success.
    if (!_uwr->get_isDone())
        return nullptr;
    // Tested before the response code, because a failed connection may have no answer to take a
    // code from.
    if (_uwr->get_isNetworkError())
        return _uwr->get_error();
    const int64_t code = _uwr->get_responseCode();
    // 399 still counts as success; 503 gives "503 Service Unavailable".
    if (code >= 400)
        return vo::StringNew((std::to_string(code) + " " + ReasonPhrase(code)).c_str());
    return nullptr;
}

void WWW_o::InternalWaitStep()
{
    typedef void (*Native)();
    VO_INTERNAL_CALL(Native, "DorodEngine.WWW::InternalWaitStep()")();
}

// True means that the request is done, not that it succeeded, which is why the getters test for a
// network error separately.
bool WWW_o::WaitUntilDoneIfPossible()
{
    if (_uwr->get_isDone())
        return true;
    if (WWWIsFileUrl(_uwr->get_url()))
    {
        // The request is tested before each step, so a file that is already read costs no further
        // sleep, and the step count bounds the wait if it never finishes.
        for (int32_t i = 0; i < kFileWaitSteps && !_uwr->get_isDone(); ++i)
            InternalWaitStep();
        // The loop ends either way, done or out of steps, so the state is read once more. A file
        // that ran out of steps falls through to the same error as any other address.
        if (_uwr->get_isDone())
            return true;
    }
    Debug_o::LogError(VO_LITERAL("The WWW download has not finished: yield on the WWW (or wait until isDone is true) "
                                 "before reading its results"));
    return false;
}

vo::Vo2ZozString* WWW_o::get_text()
{
    if (!WaitUntilDoneIfPossible() || _uwr->get_isNetworkError())
        return VO_LITERAL("");
    DownloadHandler_o* handler = _uwr->get_downloadHandler();
    return handler == nullptr ? VO_LITERAL("") : handler->get_text();
}

vo::Array<uint8_t>* WWW_o::get_bytes()
{
    if (!WaitUntilDoneIfPossible() || _uwr->get_isNetworkError())
        return vo::Array<uint8_t>::New(0);
    DownloadHandler_o* handler = _uwr->get_downloadHandler();
    return handler == nullptr ? vo::Array<uint8_t>::New(0) : handler->get_data();
}

// The two failures differ: an unfinished download gives a blank texture, a network error or a
// missing handler gives null.
Texture2D_o* WWW_o::get_texture()
{
    if (!WaitUntilDoneIfPossible())
        return vo::New<Texture2D_o>(2, 2);
    if (_uwr->get_isNetworkError())
        return nullptr;
    DownloadHandler_o* handler = _uwr->get_downloadHandler();
    if (handler == nullptr)
        return nullptr;
    // The 2 x 2 size is only a starting point for LoadImage, which fills the texture from the
    // downloaded bytes.
    auto* texture = vo::New<Texture2D_o>(2, 2);
    ImageConversion_o::LoadImage(texture, handler->get_data(), false);
    return texture;
}

AssetBundle_o* WWW_o::get_assetBundle()
{
    // Uses the engine's own object test instead of a pointer comparison, so a bundle that has been
    // destroyed since is fetched again and not handed out.
    if (DorodEngine::Object_o::op_Implicit(_assetBundle))
        return _assetBundle;
    if (!WaitUntilDoneIfPossible() || _uwr->get_isNetworkError())
        return nullptr;
    DownloadHandler_o* handler = _uwr->get_downloadHandler();
    // Compares the exact class, which makes the static_cast below valid; a handler of any other
    // class goes through its bytes.
    if (handler != nullptr && handler->klass == DownloadHandlerAssetBundle_o::vo_Class())
    {
        _assetBundle = static_cast<DownloadHandlerAssetBundle_o*>(handler)->get_assetBundle();
        return _assetBundle;
    }
    // get_bytes repeats the wait test, which returns at once because the request is done by now.
    vo::Array<uint8_t>* bytes = get_bytes();
    if (bytes == nullptr)
        return nullptr;
    _assetBundle = AssetBundle_o::LoadFromMemory(bytes, 0u);
    return _assetBundle;
}

void WWW_o::Dispose()
{
    _uwr->Dispose();
}

vo::Vo2ZozString* WWW_o::EscapeURL(vo::Vo2ZozString* s)
{
    return EscapeURL(s, vo::EncodingGetUTF8());
}

// The order of the tests matters: empty text comes back as the same object even with a null
// encoding, and only non-empty text needs one.
vo::Vo2ZozString* WWW_o::EscapeURL(vo::Vo2ZozString* s, vo::Encoding_o* e)
{
    if (s == nullptr)
        return nullptr;
    if (s->length == 0)
        return s;
    if (e == nullptr)
        return nullptr;
    return WWWTranscoder_o::URLEncode(s, e);
}

AudioClip_o* WWWAudioExtensions_o::GetAudioClip(WWW_o* www, bool threeD, bool stream)
{
    return GetAudioClip(www, threeD, stream, 0);
}

// There is no wait here, unlike in the getters of WWW: the handler goes to the native side in
// whatever state the download is.
AudioClip_o* WWWAudioExtensions_o::GetAudioClip(WWW_o* www, bool threeD, bool stream, int32_t audioType)
{
    static_cast<void>(threeD);
    DorodWebRequest_o* request = vo::NullCheck(www)->_uwr;
    Object_o* made = WebRequestWWW_o::InternalCreateAudioClipUsingDH(vo::NullCheck(request)->get_downloadHandler(),
                                                                    request->get_url(), stream, false, audioType);
    // CastClass checks the class before the static_cast relies on it.
    return static_cast<AudioClip_o*>(vo::CastClass(made, AudioClip_o::vo_Class()));
}
} // namespace DorodEngine
