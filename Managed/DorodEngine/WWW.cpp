/*
 * Runs a download to its end inside the constructor: the transport is called, its answer is stored
 * in fields and the done flag is set last. The getters then answer from those fields, and most
 * check the done or disposed flag first. A bundle download asks the engine's cache before anything
 * else and calls the transport only if the cache wants data. A plain download makes its bundle
 * from the stored bytes when first asked. The transport is one static function pointer, so
 * replacing it affects later downloads throughout the process.
 */
#include "Managed/DorodEngine/WWW.h"

#include "Managed/DorodEngine/ManagedSupport.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace DorodEngine
{
namespace
{
// Only the address is lowered, so kScheme has to stay in lower case. The length test comes first
// and keeps the loop inside the string.
bool WWWIsFileAddress(const std::string& url)
{
    static const char kScheme[] = "file://";
    const size_t length = sizeof(kScheme) - 1;
    if (url.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i])
            return false;
    }
    return true;
}

// A failure is told through networkError, with the code left at 0 and no bytes; a file that is
// read gives 200, even when it is empty.
WWWResponse WWWReadFile(const std::string& url)
{
    WWWResponse response;
    if (!WWWIsFileAddress(url))
    {
        response.networkError = "Unsupported protocol: this build downloads only file:// addresses";
        return response;
    }
    const std::filesystem::path path(url.substr(7));
    std::error_code error;
    // This overload returns false instead of throwing when the path can't be queried. Folders are
    // refused here too.
    if (!std::filesystem::is_regular_file(path, error))
    {
        response.networkError = "Cannot read " + url + ": no such file";
        return response;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        response.networkError = "Cannot read " + url;
        return response;
    }
    response.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad())
    {
        response.bytes.clear();
        response.networkError = "Cannot read " + url;
        return response;
    }
    response.responseCode = 200;
    return response;
}
} // namespace

WWWTransport WWW_o::FileTransport()
{
    return &WWWReadFile;
}

// Returns a reference so that a caller can assign another transport, which stays in place until
// the next assignment.
WWWTransport& WWW_o::Transport()
{
    static WWWTransport transport = &WWWReadFile;
    return transport;
}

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

void WWW_o::Constructor(vo::Vo2ZozString* url)
{
    _url = url != nullptr ? url : VO_LITERAL("");
    Receive(Transport()(support::Utf8(_url)));
    _done = true;
}

// The first cache call passes no data and learns through wantsData whether bytes are needed. If
// so, they are fetched and handed over in a second call for the same entry.
void WWW_o::Constructor(vo::Vo2ZozString* url, vo::Vo2ZozString* name, Hash128_v hash, uint32_t crc)
{
    _url = url != nullptr ? url : VO_LITERAL("");
    _bundleDownload = true;
    bool wantsData = false;
    _assetBundle = LoadCachedBundle(_url, name, &hash, crc, nullptr, &wantsData);
    if (wantsData)
    {
        Receive(Transport()(support::Utf8(_url)));
        // Keeps an error page from being loaded as a bundle: after a 404 the body stays readable
        // through get_bytes, but the second call is skipped.
        if (_networkError == nullptr && _responseCode < 400)
            _assetBundle = LoadCachedBundle(_url, name, &hash, crc, _bytes, &wantsData);
    }
    _done = true;
}

// After a network error _bytes stays null. An empty body still gets an array of length 0, so the
// getters can tell the two apart.
void WWW_o::Receive(const WWWResponse& response)
{
    _responseCode = response.responseCode;
    if (!response.networkError.empty())
    {
        _networkError = vo::StringNew(response.networkError.c_str());
        return;
    }
    _bytes = vo::Array<uint8_t>::New(static_cast<intptr_t>(response.bytes.size()));
    std::copy(response.bytes.begin(), response.bytes.end(), _bytes->Data());
}

AssetBundle_o* WWW_o::LoadCachedBundle(vo::Vo2ZozString* url, vo::Vo2ZozString* name, Hash128_v* hash, uint32_t crc,
                                       vo::Array<uint8_t>* data, bool* wantsData)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozString*, vo::Vo2ZozString*, Hash128_v*, uint32_t, vo::Vo2ZozArray*,
                                        bool*);
    return static_cast<AssetBundle_o*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.WWW::INTERNAL_CALL_LoadCachedAssetBundle(System.String,System.String,"
                                 "DorodEngine.Hash128&,System.UInt32,System.Byte[],System.Boolean&)")(
            url, name, hash, crc, data, wantsData));
}

WWW_o* WWW_o::LoadFromCacheOrDownload(vo::Vo2ZozString* url, int32_t version)
{
    return LoadFromCacheOrDownload(url, version, 0u);
}

// The version becomes the last hash word through an unsigned cast, so -1 arrives as 0xffffffff.
WWW_o* WWW_o::LoadFromCacheOrDownload(vo::Vo2ZozString* url, int32_t version, uint32_t crc)
{
    Hash128_v hash{};
    hash.m_u32_3 = static_cast<uint32_t>(version);
    return LoadFromCacheOrDownload(url, hash, crc);
}

WWW_o* WWW_o::LoadFromCacheOrDownload(vo::Vo2ZozString* url, Hash128_v hash, uint32_t crc)
{
    return vo::New<WWW_o>(url, VO_LITERAL(""), hash, crc);
}

// The order of the tests matters. A live bundle is returned first, even after Dispose. A bundle
// download then gives the cache's result, null or not, and never falls back to its bytes.
// Otherwise the bytes are loaded, again if the earlier bundle was destroyed.
AssetBundle_o* WWW_o::get_assetBundle()
{
    if (DorodEngine::Object_o::op_Implicit(_assetBundle))
        return _assetBundle;
    if (!_done || _networkError != nullptr)
        return nullptr;
    if (_bundleDownload)
        return _assetBundle;
    if (_disposed || _bytes == nullptr)
        return nullptr;
    _assetBundle = AssetBundle_o::LoadFromMemory(_bytes);
    return _assetBundle;
}

bool WWW_o::get_keepWaiting()
{
    return !_done;
}

bool WWW_o::get_isDone()
{
    return _done;
}

vo::Vo2ZozString* WWW_o::get_url()
{
    return _url;
}

vo::Vo2ZozString* WWW_o::get_error()
{
    if (!_done)
        return nullptr;
    if (_networkError != nullptr)
        return _networkError;
    if (_responseCode >= 400)
        return vo::StringNew((std::to_string(_responseCode) + " " + ReasonPhrase(_responseCode)).c_str());
    return nullptr;
}

// Hands out the stored array itself, so a caller that writes into it changes what get_text returns
// later.
vo::Array<uint8_t>* WWW_o::get_bytes()
{
    if (!_done || _disposed || _bytes == nullptr)
        return vo::Array<uint8_t>::New(0);
    return _bytes;
}

vo::Vo2ZozString* WWW_o::get_text()
{
    if (!_done || _disposed || _bytes == nullptr)
        return VO_LITERAL("");
    return vo::StringNewLength(reinterpret_cast<const char*>(_bytes->Data()), static_cast<size_t>(_bytes->maxLength));
}

int32_t WWW_o::get_bytesDownloaded()
{
    if (_disposed || _bytes == nullptr)
        return 0;
    return static_cast<int32_t>(_bytes->maxLength);
}

// The address, the error state and a bundle already made are kept, so their getters still answer.
void WWW_o::Dispose()
{
    _disposed = true;
    _bytes = nullptr;
}
vo::Vo2ZozString* WWW_o::EscapeURL(vo::Vo2ZozString* s)
{
    if (s == nullptr || s->length == 0)
        return s;
    // Three bytes per UTF-16 unit is the upper bound: a single unit needs at most 3, and a
    // surrogate pair makes 4 bytes from 2 units.
    std::string utf8(static_cast<size_t>(s->length) * 3, '\0');
    utf8.resize(vo::UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), utf8.data()));
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size() * 3);
    for (const char c : utf8)
    {
        const unsigned char b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '_' ||
            b == '.' || b == '~')
            out += c;
        else if (b == ' ')
            out += '+';
        else
        {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    // A zero byte in the input has become "%00" by now, so c_str() cuts nothing off.
    return vo::StringNew(out.c_str());
}
} // namespace DorodEngine
