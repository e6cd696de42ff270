// DorodEngine.Networking.DorodWebRequest: a script's web request over the
// engine's native request (m_Ptr), and DorodWebRequestAsyncOperation, what
// SendWebRequest answers.
//
// The address is made absolute against kWebRequestBaseUrl when set
// (WebRequestUtils.MakeInitialUrl). method is upper-cased: GET, POST, PUT
// and HEAD are the standard methods, any other text a custom one. Every
// change once the request is sent is refused by the engine. Dispose (and the
// finaliser) disposes the handlers the native request holds unless told not
// to, then destroys the native request.
#pragma once

#include "Managed/DorodEngine/AsyncOperation.h"
#include "Managed/DorodEngine/CachedAssetBundle.h"
#include "Managed/DorodEngine/DorodWebRequestModule/DorodWebRequestModule.h"
#include "Managed/DorodEngine/DorodWebRequestModule/DownloadHandler.h"
#include "Managed/DorodEngine/DorodWebRequestModule/WWWForm.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct DorodWebRequest_o;

VO_MANAGED_CLASS(DorodWebRequestAsyncOperation, AsyncOperation_o, kDorodWebRequestModuleAssembly,
                 "DorodEngine.Networking", vo::kClassPublic,
    FIELD(Private, DorodWebRequest_o*, webRequest),
    CTOR(Private, ()),
    METHOD(Public | SpecialName, DorodWebRequest_o*, get_webRequest, ()),
    METHOD(Public | SpecialName, void, set_webRequest, (DorodWebRequest_o * value)));

VO_MANAGED_CLASS(DorodWebRequest, vo::Object_o, kDorodWebRequestModuleAssembly, "DorodEngine.Networking",
                 vo::kClassPublic,
    INTERFACES(WebRequestDisposable_o),
    FIELD(Private, intptr_t, m_Ptr),
    FIELD(Public, bool, disposeDownloadHandlerOnDispose),
    FIELD(Public, bool, disposeUploadHandlerOnDispose),
    CTOR(Public, (vo::Vo2ZozString * url, vo::Vo2ZozString* method)),
    CTOR(Public, (vo::Vo2ZozString * url, vo::Vo2ZozString* method, DownloadHandler_o* downloadHandler,
                  UploadHandler_o* uploadHandler)),
    METHOD(Protected | Virtual, void, Finalize, ()),
    METHOD(Public | Virtual | Final | NewSlot, void, Dispose, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_url, ()),
    METHOD(Public | SpecialName, void, set_url, (vo::Vo2ZozString * value)),
    METHOD(Public | SpecialName, void, set_method, (vo::Vo2ZozString * value)),
    METHOD(Public, void, SetRequestHeader, (vo::Vo2ZozString * name, vo::Vo2ZozString* value)),
    METHOD(Public, DorodWebRequestAsyncOperation_o*, SendWebRequest, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_error, ()),
    METHOD(Public | SpecialName, int64_t, get_responseCode, ()),
    METHOD(Public | SpecialName, bool, get_isDone, ()),
    METHOD(Public | SpecialName, bool, get_isNetworkError, ()),
    METHOD(Public | SpecialName, uint64_t, get_downloadedBytes, ()),
    METHOD(Public | SpecialName, DownloadHandler_o*, get_downloadHandler, ()),
    METHOD(Public | SpecialName, void, set_downloadHandler, (DownloadHandler_o * value)),
    METHOD(Public | SpecialName, void, set_uploadHandler, (UploadHandler_o * value)),
    // GET with a new DownloadHandlerBuffer.
    STATIC_METHOD(Public, DorodWebRequest_o*, Get, (vo::Vo2ZozString * uri)),
    // POST of the form's body (none for a null or empty form) through an
    // UploadHandlerRaw, a DownloadHandlerBuffer, and the form's headers.
    STATIC_METHOD(Public, DorodWebRequest_o*, Post, (vo::Vo2ZozString * uri, WWWForm_o* formData)),
    // GET into a DownloadHandlerAssetBundle of that cached version.
    STATIC_METHOD(Public, DorodWebRequest_o*, GetAssetBundle,
                  (vo::Vo2ZozString * uri, CachedAssetBundle_v cachedAssetBundle, uint32_t crc)),
    METHOD(Private, void, InternalCreate, ()),
    METHOD(Private, void, InternalDestroy, ()),
    METHOD(Private, DorodWebRequestAsyncOperation_o*, InternalBegin, ()),
    METHOD(Private, void, InternalSetMethod, (int32_t methodType)),
    METHOD(Private, void, InternalSetCustomMethod, (vo::Vo2ZozString * customMethodName)),
    METHOD(Private, vo::Vo2ZozString*, InternalGetUrl, ()),
    METHOD(Private, void, InternalSetUrl, (vo::Vo2ZozString * url)),
    METHOD(Private, void, InternalSetRequestHeader, (vo::Vo2ZozString * name, vo::Vo2ZozString* value)),
    METHOD(Private, UploadHandler_o*, GetUploadHandler, ()),
    METHOD(Private, DownloadHandler_o*, GetDownloadHandler, ()),
    METHOD(Private, void, DisposeHandlers, ()));
} // namespace DorodEngine
