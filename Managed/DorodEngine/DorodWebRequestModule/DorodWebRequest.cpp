#include "Managed/DorodEngine/DorodWebRequestModule/DorodWebRequest.h"

#include "Managed/DorodEngine/DorodWebRequestModule/WebRequestUtils.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoChar.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoWeakReference.h"

#include <vector>

namespace DorodEngine
{
namespace
{
bool RequestTextIs(vo::Vo2ZozString* s, const char16_t* text)
{
    int32_t i = 0;
    for (; text[i] != 0; ++i)
        if (i >= s->length || s->chars[i] != text[i])
            return false;
    return i == s->length;
}
} // namespace

void DorodWebRequestAsyncOperation_o::Constructor()
{
}

DorodWebRequest_o* DorodWebRequestAsyncOperation_o::get_webRequest()
{
    return webRequest;
}

void DorodWebRequestAsyncOperation_o::set_webRequest(DorodWebRequest_o* value)
{
    webRequest = value;
}

void DorodWebRequest_o::Constructor(vo::Vo2ZozString* url, vo::Vo2ZozString* method)
{
    InternalCreate();
    disposeDownloadHandlerOnDispose = true;
    disposeUploadHandlerOnDispose = true;
    set_url(url);
    set_method(method);
}

void DorodWebRequest_o::Constructor(vo::Vo2ZozString* url, vo::Vo2ZozString* method, DownloadHandler_o* downloadHandler,
                                    UploadHandler_o* uploadHandler)
{
    Constructor(url, method);
    set_downloadHandler(downloadHandler);
    set_uploadHandler(uploadHandler);
}

namespace
{
// A handler whose wrapper was disposed already answers the destroyed error:
// there is nothing left to dispose, and the request must still go.
template <class F> void RequestDisposeHandler(F dispose)
{
    try
    {
        dispose();
    }
    catch (const vo::ManagedException& raised)
    {
        if (raised.GetException()->klass != vo::corlib::NullReferenceException())
            throw;
    }
}
} // namespace

void DorodWebRequest_o::DisposeHandlers()
{
    if (disposeDownloadHandlerOnDispose)
        RequestDisposeHandler([this] {
            if (DownloadHandler_o* download = GetDownloadHandler())
                download->Dispose();
        });
    if (disposeUploadHandlerOnDispose)
        RequestDisposeHandler([this] {
            if (UploadHandler_o* upload = GetUploadHandler())
                upload->Dispose();
        });
}

void DorodWebRequest_o::Finalize()
{
    FinalizeWithNativeRelease(
        this,
        [](DorodWebRequest_o* request) {
            request->DisposeHandlers();
            request->InternalDestroy();
        },
        [](DorodWebRequest_o*) {});
}

void DorodWebRequest_o::Dispose()
{
    if (m_Ptr == 0)
        return;
    DisposeHandlers();
    InternalDestroy();
    vo::GCSuppressFinalize(this);
}

vo::Vo2ZozString* DorodWebRequest_o::get_url()
{
    return InternalGetUrl();
}

void DorodWebRequest_o::set_url(vo::Vo2ZozString* value)
{
    InternalSetUrl(WebRequestUtils_o::MakeInitialUrl(value, vo::StringLiteral(kWebRequestBaseUrl)));
}

void DorodWebRequest_o::set_method(vo::Vo2ZozString* value)
{
    if (value == nullptr || value->length == 0)
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), "Cannot set a null or empty method for the request"));
    std::vector<char16_t> upper(value->chars, value->chars + value->length);
    for (char16_t& c : upper)
        c = vo::CharToUpper(c);
    vo::Vo2ZozString* method = vo::StringNewUTF16(upper.data(), static_cast<int32_t>(upper.size()));
    if (RequestTextIs(method, u"GET"))
        InternalSetMethod(0);
    else if (RequestTextIs(method, u"POST"))
        InternalSetMethod(1);
    else if (RequestTextIs(method, u"PUT"))
        InternalSetMethod(2);
    else if (RequestTextIs(method, u"HEAD"))
        InternalSetMethod(3);
    else
        InternalSetCustomMethod(method);
}

void DorodWebRequest_o::SetRequestHeader(vo::Vo2ZozString* name, vo::Vo2ZozString* value)
{
    if (name == nullptr || name->length == 0)
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), "Cannot set a request header with a null or empty name"));
    if (value == nullptr)
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), "Cannot set a request header with a null value"));
    InternalSetRequestHeader(name, value);
}

DorodWebRequestAsyncOperation_o* DorodWebRequest_o::SendWebRequest()
{
    DorodWebRequestAsyncOperation_o* operation = InternalBegin();
    if (operation != nullptr)
        operation->webRequest = this;
    return operation;
}

DorodWebRequest_o* DorodWebRequest_o::Get(vo::Vo2ZozString* uri)
{
    return vo::New<DorodWebRequest_o>(uri, VO_LITERAL("GET"), static_cast<DownloadHandler_o*>(vo::New<DownloadHandlerBuffer_o>()),
                                      static_cast<UploadHandler_o*>(nullptr));
}

DorodWebRequest_o* DorodWebRequest_o::Post(vo::Vo2ZozString* uri, WWWForm_o* formData)
{
    DorodWebRequest_o* request = vo::New<DorodWebRequest_o>(uri, VO_LITERAL("POST"));
    vo::Array<uint8_t>* body = nullptr;
    if (formData != nullptr)
    {
        body = formData->get_data();
        if (body->maxLength == 0)
            body = nullptr;
    }
    request->set_uploadHandler(vo::New<UploadHandlerRaw_o>(body));
    request->set_downloadHandler(vo::New<DownloadHandlerBuffer_o>());
    if (formData != nullptr)
    {
        WWWFormHeaders* headers = formData->get_headers();
        for (auto it = headers->Begin(); it.MoveNext();)
            request->SetRequestHeader(it.Key(), it.Value());
    }
    return request;
}

DorodWebRequest_o* DorodWebRequest_o::GetAssetBundle(vo::Vo2ZozString* uri, CachedAssetBundle_v cachedAssetBundle, uint32_t crc)
{
    DownloadHandler_o* handler =
        vo::New<DownloadHandlerAssetBundle_o>(uri, cachedAssetBundle.get_name(), cachedAssetBundle.get_hash(), crc);
    return vo::New<DorodWebRequest_o>(uri, VO_LITERAL("GET"), handler, static_cast<UploadHandler_o*>(nullptr));
}

#define REQUEST_CALL(Result, name, signature) \
    VO_INTERNAL_CALL(Result, "DorodEngine.Networking.DorodWebRequest::" name signature)

void DorodWebRequest_o::InternalCreate()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    REQUEST_CALL(Native, "InternalCreate", "()")(this);
}

void DorodWebRequest_o::InternalDestroy()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    REQUEST_CALL(Native, "InternalDestroy", "()")(this);
}

DorodWebRequestAsyncOperation_o* DorodWebRequest_o::InternalBegin()
{
    typedef DorodWebRequestAsyncOperation_o* (*Native)(vo::Vo2ZozObject*);
    return REQUEST_CALL(Native, "InternalBegin", "()")(this);
}

void DorodWebRequest_o::InternalSetMethod(int32_t methodType)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    REQUEST_CALL(Native, "InternalSetMethod", "(DorodEngine.Networking.DorodWebRequest/DorodWebRequestMethod)")(this, methodType);
}

void DorodWebRequest_o::InternalSetCustomMethod(vo::Vo2ZozString* customMethodName)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    REQUEST_CALL(Native, "InternalSetCustomMethod", "(System.String)")(this, customMethodName);
}

vo::Vo2ZozString* DorodWebRequest_o::InternalGetUrl()
{
    typedef vo::Vo2ZozString* (*Native)(vo::Vo2ZozObject*);
    return REQUEST_CALL(Native, "InternalGetUrl", "()")(this);
}

void DorodWebRequest_o::InternalSetUrl(vo::Vo2ZozString* url)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    REQUEST_CALL(Native, "InternalSetUrl", "(System.String)")(this, url);
}

void DorodWebRequest_o::InternalSetRequestHeader(vo::Vo2ZozString* name, vo::Vo2ZozString* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*, vo::Vo2ZozString*);
    REQUEST_CALL(Native, "InternalSetRequestHeader", "(System.String,System.String)")(this, name, value);
}

vo::Vo2ZozString* DorodWebRequest_o::get_error()
{
    typedef vo::Vo2ZozString* (*Native)(vo::Vo2ZozObject*);
    return REQUEST_CALL(Native, "get_error", "()")(this);
}

int64_t DorodWebRequest_o::get_responseCode()
{
    typedef int64_t (*Native)(vo::Vo2ZozObject*);
    return REQUEST_CALL(Native, "get_responseCode", "()")(this);
}

bool DorodWebRequest_o::get_isDone()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(REQUEST_CALL(Native, "get_isDone", "()")(this));
}

bool DorodWebRequest_o::get_isNetworkError()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(REQUEST_CALL(Native, "get_isNetworkError", "()")(this));
}

uint64_t DorodWebRequest_o::get_downloadedBytes()
{
    typedef uint64_t (*Native)(vo::Vo2ZozObject*);
    return REQUEST_CALL(Native, "get_downloadedBytes", "()")(this);
}

UploadHandler_o* DorodWebRequest_o::GetUploadHandler()
{
    typedef UploadHandler_o* (*Native)(vo::Vo2ZozObject*);
    return REQUEST_CALL(Native, "GetUploadHandler", "()")(this);
}

DownloadHandler_o* DorodWebRequest_o::GetDownloadHandler()
{
    typedef DownloadHandler_o* (*Native)(vo::Vo2ZozObject*);
    return REQUEST_CALL(Native, "GetDownloadHandler", "()")(this);
}

DownloadHandler_o* DorodWebRequest_o::get_downloadHandler()
{
    typedef DownloadHandler_o* (*Native)(vo::Vo2ZozObject*);
    return REQUEST_CALL(Native, "get_downloadHandler", "()")(this);
}

void DorodWebRequest_o::set_downloadHandler(DownloadHandler_o* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    REQUEST_CALL(Native, "set_downloadHandler", "(DorodEngine.Networking.DownloadHandler)")(this, value);
}

void DorodWebRequest_o::set_uploadHandler(UploadHandler_o* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    REQUEST_CALL(Native, "set_uploadHandler", "(DorodEngine.Networking.UploadHandler)")(this, value);
}

#undef REQUEST_CALL
} // namespace DorodEngine
