/*
 * Connects the managed web request classes to their native objects. A managed wrapper stores a
 * native pointer in its first field; the create calls fill it, the destroy calls clear it and give
 * back the reference, and the other calls read it and raise an error when it is null. Setters
 * refuse a request that is no longer idle, and Begin hands the script an operation to wait on.
 * Registration at the end publishes two name-to-function tables and installs the redirect resolver
 * that goes through managed code.
 */
#include "Modules/DorodWebRequest/DorodWebRequestBindings.h"

#include "Modules/DorodWebRequest/DorodWebRequest.h"
#include "Modules/DorodWebRequest/DorodWebRequestAsyncOperation.h"
#include "Modules/DorodWebRequest/DorodWebRequestManager.h"
#include "Runtime/Mono/AsyncOperationBindings.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Threads/BackgroundWorker.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"
#include "Modules/DorodWebRequest/DownloadHandlerAssetBundle.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Modules/DorodWebRequest/DownloadHandlerBuffer.h"
#include "Modules/DorodWebRequest/DownloadHandlerAudioClip.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/DorodWebRequest/Internal/WebRequestAllocation.h"
#include "Modules/DorodWebRequest/UploadHandlerRaw.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <cstring>

namespace
{
// A wrapper's first field holds its native object.
template <class T> T** WebBindingSlot(ScriptingObjectPtr wrapper)
{
    // The slot lies directly behind the object header. The wrapper must not be null here;
    // WebBindingNative tests for that, and the create calls test it before they attach.
    return reinterpret_cast<T**>(reinterpret_cast<char*>(wrapper) + vo::kObjectHeaderSize);
}

template <class T> T* WebBindingNative(ScriptingObjectPtr wrapper)
{
    // Null means either no wrapper or a wrapper whose native object is gone, and callers treat the
    // two alike.
    return wrapper != nullptr ? *WebBindingSlot<T>(wrapper) : nullptr;
}

// Stores a new handler in its wrapper and links the handler back to it.
template <class T> void WebBindingAttach(ScriptingObjectPtr wrapper, T* handler)
{
    *WebBindingSlot<T>(wrapper) = handler;
    // This back link is what WebBindingWrapper follows when a script asks a request for its
    // handler.
    handler->BindScriptingObject(wrapper);
}

// Unlinks the handler from its wrapper, clears the wrapper and gives back
// the wrapper's reference; nothing without a handler.
template <class T> void WebBindingDetach(ScriptingObjectPtr wrapper)
{
    T* handler = WebBindingNative<T>(wrapper);
    if (handler == nullptr)
        return;
    // The link is cut before the release because a request may hold its own reference and keep the
    // handler alive. From then on, asking that request for the handler raises the destroyed error
    // instead of returning a dead wrapper.
    handler->BindScriptingObject(nullptr);
    *WebBindingSlot<T>(wrapper) = nullptr;
    handler->Release();
}

// Copies bytes into a new managed byte array. Null data counts as size 0, so a handler without a
// body gives an empty array, not null; null comes back only when the array could not be created.
ScriptingArrayPtr WebBindingBytes(const uint8_t* data, size_t size)
{
    if (data == nullptr)
        size = 0;
    ScriptingArrayPtr array = ScriptingArrayNew(vo::corlib::Byte(), 1, size);
    if (array != nullptr && size != 0)
        std::memcpy(ScriptingArrayElementAddress(array, 0, 1), data, size);
    return array;
}

void DownloadHandler_CUSTOM_InternalCreateBuffer(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return RaiseNullReferenceExceptionForWrapper(self);
    // The variable has the base type on purpose: WebBindingAttach then stores a DownloadHandler
    // pointer, the same type the readers and InternalDestroy take out of the slot. Storing a
    // derived pointer type would make the two sides disagree.
    DownloadHandler* handler = WebRequestNew<DownloadHandlerBuffer>();
    WebBindingAttach(self, handler);
}

void DownloadHandler_CUSTOM_INTERNAL_CALL_InternalCreateAssetBundleCached(ScriptingObjectPtr self, ScriptingStringPtr url,
                                                                         ScriptingStringPtr name, const Hash128* hash,
                                                                         uint32_t crc)
{
    // The hash arrives by pointer, so it is tested together with the wrapper before it is
    // dereferenced below.
    if (self == nullptr || hash == nullptr)
        return RaiseNullReferenceExceptionForWrapper(self);
    DownloadHandler* handler = WebRequestNew<DownloadHandlerAssetBundle>(ScriptingStringToCppString(url),
                                                                         ScriptingStringToCppString(name), *hash, crc);
    WebBindingAttach(self, handler);
}

ScriptingObjectPtr DownloadHandlerAssetBundle_CUSTOM_get_assetBundle(ScriptingObjectPtr self)
{
    DownloadHandler* handler = WebBindingNative<DownloadHandler>(self);
    if (handler == nullptr)
    {
        RaiseNullReferenceException("DownloadHandlerAssetBundle has already been destroyed");
        return nullptr;
    }
    // The slot holds a base pointer, so the cast is valid only for a wrapper filled by
    // InternalCreateAssetBundleCached. The fetch can load the bundle on first use; a null bundle
    // becomes a null wrapper without raising an error.
    AssetBundle* bundle = static_cast<DownloadHandlerAssetBundle*>(handler)->GetAssetBundle();
    return bundle != nullptr ? GetOrCreateScriptingWrapper(bundle) : nullptr;
}

void DownloadHandler_CUSTOM_InternalDestroy(ScriptingObjectPtr self)
{
    // The wrapper's slot is null after the first call, so a second destroy finds no handler and
    // does nothing.
    WebBindingDetach<DownloadHandler>(self);
}

ScriptingStringPtr DownloadHandler_CUSTOM_GetContentType(ScriptingObjectPtr self)
{
    DownloadHandler* handler = WebBindingNative<DownloadHandler>(self);
    if (handler == nullptr)
    {
        RaiseNullReferenceException("DownloadHandler has already been destroyed");
        return nullptr;
    }
    return ScriptingStringNew(handler->GetContentType().c_str());
}

ScriptingArrayPtr DownloadHandlerBuffer_CUSTOM_InternalGetData(ScriptingObjectPtr self)
{
    DownloadHandler* handler = WebBindingNative<DownloadHandler>(self);
    if (handler == nullptr)
    {
        RaiseNullReferenceException("DownloadHandlerBuffer has already been destroyed");
        return nullptr;
    }
    return WebBindingBytes(handler->GetData(), handler->GetDataSize());
}

// The handler is attached through its base type like the others, so the shared DownloadHandler
// calls, such as GetContentType and InternalDestroy, work on it too.
void DownloadHandlerAudioClip_CUSTOM_InternalCreateAudioClip(ScriptingObjectPtr self, ScriptingStringPtr url, int32_t audioType)
{
    if (self == nullptr)
        return RaiseNullReferenceExceptionForWrapper(self);
    DownloadHandler* handler = WebRequestNew<DownloadHandlerAudioClip>(ScriptingStringToCppString(url), audioType);
    WebBindingAttach(self, handler);
}

ScriptingArrayPtr DownloadHandlerAudioClip_CUSTOM_InternalGetData(ScriptingObjectPtr self)
{
    DownloadHandler* handler = WebBindingNative<DownloadHandler>(self);
    if (handler == nullptr)
    {
        RaiseNullReferenceException("DownloadHandlerAudioClip has already been destroyed");
        return nullptr;
    }
    // A clip's stream may be read while the body still grows: copy it under
    // the body's lock.
    dynamic_array<uint8_t> bytes(kMemWebRequest);
    // The managed array is built from this snapshot, so its size and its content belong to the
    // same moment even if more of the body arrives meanwhile.
    static_cast<DownloadHandlerBuffer*>(handler)->CopyData(bytes);
    return WebBindingBytes(bytes.data(), bytes.size());
}

// Builds a clip on top of an existing download handler. The path stays in a local string so that
// its characters remain valid for the whole call, and a clip that could not be created is returned
// as null without raising.
ScriptingObjectPtr WebRequestWWW_CUSTOM_InternalCreateAudioClipUsingDH(ScriptingObjectPtr downloadHandler, ScriptingStringPtr url,
                                                                       ScriptingBool streamInRealtime, ScriptingBool compressed,
                                                                       int32_t audioType)
{
    DownloadHandler* handler = WebBindingNative<DownloadHandler>(downloadHandler);
    if (handler == nullptr)
    {
        RaiseNullReferenceException("DownloadHandler has already been destroyed");
        return nullptr;
    }
    const core::string path = ScriptingStringToCppString(url);
    AudioClip* clip = CreateAudioClipFromDownload(handler, path.c_str(), streamInRealtime != 0, compressed != 0, audioType);
    return clip != nullptr ? GetOrCreateScriptingWrapper(clip) : nullptr;
}

// Null and empty are different inputs here. Null data makes a handler with no payload, an array of
// length 0 raises an argument error and leaves the wrapper without a handler, and an array of 5
// bytes passes its first element's address and the length 5.
void UploadHandler_CUSTOM_InternalCreateRaw(ScriptingObjectPtr self, ScriptingArrayPtr data)
{
    if (self == nullptr)
        return RaiseNullReferenceExceptionForWrapper(self);
    UploadHandler* handler = nullptr;
    if (data == nullptr)
        handler = WebRequestNew<UploadHandlerRaw>(nullptr, 0);
    else
    {
        const size_t length = ScriptingArrayLength(data);
        if (length == 0)
            return RaiseArgumentException("Cannot create a data handler without payload data");
        handler = WebRequestNew<UploadHandlerRaw>(ScriptingArrayElementAddress(data, 0, 1), length);
    }
    WebBindingAttach(self, handler);
}

void UploadHandler_CUSTOM_InternalDestroy(ScriptingObjectPtr self)
{
    WebBindingDetach<UploadHandler>(self);
}

void UploadHandlerRaw_CUSTOM_InternalSetContentType(ScriptingObjectPtr self, ScriptingStringPtr contentType)
{
    UploadHandler* handler = WebBindingNative<UploadHandler>(self);
    if (handler == nullptr)
        return RaiseNullReferenceException("UploadHandlerRaw has already been destroyed");
    handler->SetContentType(ScriptingStringToCppString(contentType));
}

// The request of a wrapper; raises the destroyed error for none.
DorodWebRequest* WebBindingRequest(ScriptingObjectPtr self)
{
    // Raising does not leave the caller, so the null is still returned and each caller must test
    // it before using the request.
    DorodWebRequest* request = WebBindingNative<DorodWebRequest>(self);
    if (request == nullptr)
        RaiseNullReferenceException("DorodWebRequest has already been destroyed");
    return request;
}

// The "already been sent" refusal of a setter: a request that is not idle
// or already begun.
bool WebBindingRefuseSent(DorodWebRequest* request, const char* message)
{
    // True means the error has been raised and the setter must return at once. IsIdle is false
    // both for a begun request and for one in another state.
    if (request->IsIdle())
        return false;
    RaiseInvalidOperationException("%s", message);
    return true;
}

// The second look after the arguments were converted.
bool WebBindingRefuseChanged(DorodWebRequest* request)
{
    if (request->IsIdle())
        return false;
    RaiseInvalidOperationException("%s", "Cannot modify request at this time");
    return true;
}

// The reference that creation gives to the creator passes to the wrapper, and InternalDestroy
// returns it. If no request could be created, the error is logged and the slot stays null, so
// later calls on the wrapper raise the destroyed error.
void DorodWebRequest_CUSTOM_InternalCreate(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return RaiseNullReferenceExceptionForWrapper(self);
    DorodWebRequest* request = GetDorodWebRequestManager().CreateRequest();
    if (request == nullptr)
        LogString("Unable to initialize DorodWebRequest", __FILE__, __LINE__, kLogModeError);
    *WebBindingSlot<DorodWebRequest>(self) = request;
}

void DorodWebRequest_CUSTOM_InternalDestroy(ScriptingObjectPtr self)
{
    DorodWebRequest* request = WebBindingNative<DorodWebRequest>(self);
    if (request == nullptr)
        return;
    *WebBindingSlot<DorodWebRequest>(self) = nullptr;
    // The abort is explicit because the release below need not be the last one: an async operation
    // holds its own reference on the request, and without the abort the exchange would go on after
    // the script had destroyed it.
    request->Abort();
    request->Release();
}

// Starts the request and returns the managed operation. On failure nothing stays attached: the
// request forgets the operation, the local reference is dropped and the error text is raised.
ScriptingObjectPtr DorodWebRequest_CUSTOM_InternalBegin(ScriptingObjectPtr self)
{
    DorodWebRequest* request = WebBindingRequest(self);
    if (request == nullptr)
        return nullptr;
    if (request->IsBegun() || !request->IsIdle())
    {
        RaiseInvalidOperationException("DorodWebRequest has already been sent; cannot begin sending the request again");
        return nullptr;
    }
    // The operation retains the request, and the request holds the operation until completion, so
    // each keeps the other alive while the steps run.
    DorodWebRequestAsyncOperation* operation = NewSharedObject<DorodWebRequestAsyncOperation>(kMemWebRequest, request);
    // The operation is attached before Begin because the steps may run on the worker as soon as
    // they are scheduled, and completion needs to find it.
    request->SetAsyncOperation(operation);
    const DorodWebRequestError error = request->Begin();
    // Both success codes, the plain one and the cached one, pass this test.
    if (error > kWebErrorOKCached)
    {
        request->SetAsyncOperation(nullptr);
        operation->Release();
        RaiseInvalidOperationException("%s", GetDorodWebRequestErrorString(error));
        return nullptr;
    }
    ScriptingObjectPtr wrapper =
        CreateScriptingAsyncOperationOfClass(operation, GetDorodWebRequestScriptingClasses().dorodWebRequestAsyncOperation);
    // The local reference is dropped only after the wrapper exists, so the operation cannot be
    // destroyed while it is being wrapped.
    operation->Release();
    return wrapper;
}

void DorodWebRequest_CUSTOM_InternalSetMethod(ScriptingObjectPtr self, int32_t method)
{
    DorodWebRequest* request = WebBindingRequest(self);
    if (request == nullptr ||
        WebBindingRefuseSent(request, "DorodWebRequest has already been sent and its request method can no longer be altered"))
        return;
    // Clearing the custom name keeps the two fields in step: a request switched from a custom
    // method to a fixed one does not carry the old name along. The argument is a plain integer, so
    // no second check is needed after a conversion.
    request->SetCustomMethod(core::string(kMemWebRequest));
    request->SetMethod(method);
}

void DorodWebRequest_CUSTOM_InternalSetCustomMethod(ScriptingObjectPtr self, ScriptingStringPtr method)
{
    DorodWebRequest* request = WebBindingRequest(self);
    if (request == nullptr ||
        WebBindingRefuseSent(request, "DorodWebRequest has already been sent and its request method can no longer be altered"))
        return;
    const core::string text = ScriptingStringToCppString(method);
    // The text is already in a local string at this point, so a refusal leaves the request exactly
    // as it was. The URL and header setters follow the same order.
    if (WebBindingRefuseChanged(request))
        return;
    request->SetCustomMethod(text);
    // The name and the custom marker are set together, since the name has a meaning only with that
    // method value.
    request->SetMethod(kWebRequestMethodCustom);
}

ScriptingStringPtr DorodWebRequest_CUSTOM_get_error(ScriptingObjectPtr self)
{
    DorodWebRequest* request = WebBindingRequest(self);
    if (request == nullptr)
        return nullptr;
    // Null tells the script that there is no error, which includes a request still running. The
    // state is read once so that both comparisons see the same value while the worker may be
    // changing it.
    const DorodWebRequestState state = request->GetState();
    if (state != kWebRequestStateError && state != kWebRequestStateHttpError)
        return nullptr;
    return ScriptingStringNew(GetDorodWebRequestErrorString(request->GetResult()));
}

ScriptingStringPtr DorodWebRequest_CUSTOM_InternalGetUrl(ScriptingObjectPtr self)
{
    DorodWebRequest* request = WebBindingRequest(self);
    // This is the current URL, so after a redirect was followed it can differ from the one the
    // script set.
    return request != nullptr ? ScriptingStringNew(request->GetUrl().c_str()) : nullptr;
}

void DorodWebRequest_CUSTOM_InternalSetUrl(ScriptingObjectPtr self, ScriptingStringPtr url)
{
    DorodWebRequest* request = WebBindingRequest(self);
    if (request == nullptr || WebBindingRefuseSent(request, "DorodWebRequest has already been sent and its URL cannot be altered"))
        return;
    const core::string text = ScriptingStringToCppString(url);
    if (WebBindingRefuseChanged(request))
        return;
    request->SetUrl(text);
}

int64_t DorodWebRequest_CUSTOM_get_responseCode(ScriptingObjectPtr self)
{
    DorodWebRequest* request = WebBindingRequest(self);
    // The result is 0 both before any response and when the wrapper has no request; in the second
    // case an error has also been raised.
    return request != nullptr ? request->GetResponseCode() : 0;
}

int32_t DorodWebRequest_CUSTOM_get_isDone(ScriptingObjectPtr self)
{
    DorodWebRequest* request = WebBindingRequest(self);
    return request != nullptr && request->IsDone() ? 1 : 0;
}

int32_t DorodWebRequest_CUSTOM_get_isNetworkError(ScriptingObjectPtr self)
{
    DorodWebRequest* request = WebBindingRequest(self);
    // Only kWebRequestStateError counts here. A request in kWebRequestStateHttpError gives 0,
    // although get_error returns a text for it.
    return request != nullptr && request->GetState() == kWebRequestStateError ? 1 : 0;
}

uint64_t DorodWebRequest_CUSTOM_get_downloadedBytes(ScriptingObjectPtr self)
{
    DorodWebRequest* request = WebBindingRequest(self);
    return request != nullptr ? request->GetDownloadedBytes() : 0;
}

void DorodWebRequest_CUSTOM_InternalSetRequestHeader(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                     ScriptingStringPtr value)
{
    DorodWebRequest* request = WebBindingRequest(self);
    if (request == nullptr ||
        WebBindingRefuseSent(request, "DorodWebRequest has already been sent and its request headers cannot be altered"))
        return;
    const core::string headerName = ScriptingStringToCppString(name);
    const core::string headerValue = ScriptingStringToCppString(value);
    if (WebBindingRefuseChanged(request))
        return;
    // The last argument asks for an existing header of that name to be replaced. A name or value
    // that fails validation is reported to the script as an exception with the text of the error
    // code.
    const DorodWebRequestError error = request->SetRequestHeader(headerName, headerValue, true);
    if (error != kWebErrorOK)
        RaiseInvalidOperationException("%s", GetDorodWebRequestErrorString(error));
}

// The wrapper a handler links back to; the destroyed error when the link is
// gone.
template <class T> ScriptingObjectPtr WebBindingWrapper(T* handler, const char* destroyed)
{
    // No handler was set on the request, which is a normal answer and not an error.
    if (handler == nullptr)
        return nullptr;
    // A handler can outlive its wrapper because the request retains it. After InternalDestroy has
    // cut the link there is no target, so the caller gets the destroyed error along with null.
    ScriptingObjectPtr wrapper = handler->GetManagedLink().HasTarget() ? handler->GetManagedLink().Resolve() : nullptr;
    if (wrapper == nullptr)
        RaiseNullReferenceException("%s", destroyed);
    return wrapper;
}

ScriptingObjectPtr DorodWebRequest_CUSTOM_GetUploadHandler(ScriptingObjectPtr self)
{
    DorodWebRequest* request = WebBindingRequest(self);
    return request != nullptr ? WebBindingWrapper(request->GetUploadHandler(), "UploadHandler has already been destroyed")
                              : nullptr;
}

ScriptingObjectPtr DorodWebRequest_CUSTOM_GetDownloadHandler(ScriptingObjectPtr self)
{
    DorodWebRequest* request = WebBindingRequest(self);
    return request != nullptr
               ? WebBindingWrapper(request->GetDownloadHandler(), "DownloadHandler has already been destroyed")
               : nullptr;
}

void DorodWebRequest_CUSTOM_set_uploadHandler(ScriptingObjectPtr self, ScriptingObjectPtr handler)
{
    DorodWebRequest* request = WebBindingRequest(self);
    if (request == nullptr ||
        WebBindingRefuseSent(request, "DorodWebRequest has already been sent; cannot modify the upload handler"))
        return;
    // A null wrapper, or one already destroyed, reads as a null handler and so removes the current
    // one. Otherwise the request takes its own reference, separate from the wrapper's.
    const DorodWebRequestError error = request->SetUploadHandler(WebBindingNative<UploadHandler>(handler));
    if (error != kWebErrorOK)
        RaiseInvalidOperationException("%s", GetDorodWebRequestErrorString(error));
}

void DorodWebRequest_CUSTOM_set_downloadHandler(ScriptingObjectPtr self, ScriptingObjectPtr handler)
{
    DorodWebRequest* request = WebBindingRequest(self);
    if (request == nullptr ||
        WebBindingRefuseSent(request, "DorodWebRequest has already been sent; cannot modify the download handler"))
        return;
    // As with the upload handler, null clears the current one, and the wrapper keeps its own
    // reference beside the request's.
    const DorodWebRequestError error = request->SetDownloadHandler(WebBindingNative<DownloadHandler>(handler));
    if (error != kWebErrorOK)
        RaiseInvalidOperationException("%s", GetDorodWebRequestErrorString(error));
}

// One step of WWW's wait for a local file: the background worker's
// main-thread queue (which runs the jobs themselves when the worker has no
// threads), then 1 ms.
void WWW_CUSTOM_InternalWaitStep()
{
    if (BackgroundWorker* worker = GetBackgroundWorker())
        worker->RunMainThreadCallbacks();
    // Sleep takes seconds, so 0.001 is the 1 ms pause that keeps the waiting loop from spinning.
    Thread::Sleep(0.001);
}

// Adjacent string literals are joined, so WEB_BINDING("get_error", f) becomes a row named
// "DorodEngine.Networking.DorodWebRequest::get_error" that points to f. The expansion ends with
// its own comma, which is why the rows below have none.
#define WEB_BINDING(name, function) {"DorodEngine.Networking.DorodWebRequest::" name, reinterpret_cast<const void*>(&function)},
// The cast to a plain pointer drops the function's type, so the compiler cannot check a row
// against the managed declaration. Name, parameters and return type must be kept matching by hand.
// GetDownloadHandler and get_downloadHandler share one function.
const ScriptingInternalCallEntry s_WebRequestBindingsRequestEntries[] = {
    WEB_BINDING("InternalCreate", DorodWebRequest_CUSTOM_InternalCreate)
    WEB_BINDING("InternalDestroy", DorodWebRequest_CUSTOM_InternalDestroy)
    WEB_BINDING("InternalBegin", DorodWebRequest_CUSTOM_InternalBegin)
    WEB_BINDING("InternalSetMethod", DorodWebRequest_CUSTOM_InternalSetMethod)
    WEB_BINDING("InternalSetCustomMethod", DorodWebRequest_CUSTOM_InternalSetCustomMethod)
    WEB_BINDING("get_error", DorodWebRequest_CUSTOM_get_error)
    WEB_BINDING("InternalGetUrl", DorodWebRequest_CUSTOM_InternalGetUrl)
    WEB_BINDING("InternalSetUrl", DorodWebRequest_CUSTOM_InternalSetUrl)
    WEB_BINDING("get_responseCode", DorodWebRequest_CUSTOM_get_responseCode)
    WEB_BINDING("get_isDone", DorodWebRequest_CUSTOM_get_isDone)
    WEB_BINDING("get_isNetworkError", DorodWebRequest_CUSTOM_get_isNetworkError)
    WEB_BINDING("get_downloadedBytes", DorodWebRequest_CUSTOM_get_downloadedBytes)
    WEB_BINDING("InternalSetRequestHeader", DorodWebRequest_CUSTOM_InternalSetRequestHeader)
    WEB_BINDING("GetUploadHandler", DorodWebRequest_CUSTOM_GetUploadHandler)
    WEB_BINDING("set_uploadHandler", DorodWebRequest_CUSTOM_set_uploadHandler)
    WEB_BINDING("GetDownloadHandler", DorodWebRequest_CUSTOM_GetDownloadHandler)
    WEB_BINDING("get_downloadHandler", DorodWebRequest_CUSTOM_GetDownloadHandler)
    WEB_BINDING("set_downloadHandler", DorodWebRequest_CUSTOM_set_downloadHandler)
};
#undef WEB_BINDING

// These rows belong to several managed classes, so each spells out its full name instead of using
// the macro's fixed prefix. The same care about matching signatures applies.
const ScriptingInternalCallEntry s_WebRequestBindingsEntries[] = {
    {"DorodEngine.Networking.DownloadHandler::InternalCreateBuffer",
     reinterpret_cast<const void*>(&DownloadHandler_CUSTOM_InternalCreateBuffer)},
    {"DorodEngine.Networking.DownloadHandler::INTERNAL_CALL_InternalCreateAssetBundleCached",
     reinterpret_cast<const void*>(&DownloadHandler_CUSTOM_INTERNAL_CALL_InternalCreateAssetBundleCached)},
    {"DorodEngine.Networking.DownloadHandlerAssetBundle::get_assetBundle",
     reinterpret_cast<const void*>(&DownloadHandlerAssetBundle_CUSTOM_get_assetBundle)},
    {"DorodEngine.Networking.DownloadHandler::InternalDestroy",
     reinterpret_cast<const void*>(&DownloadHandler_CUSTOM_InternalDestroy)},
    {"DorodEngine.Networking.DownloadHandler::GetContentType",
     reinterpret_cast<const void*>(&DownloadHandler_CUSTOM_GetContentType)},
    {"DorodEngine.Networking.DownloadHandlerBuffer::InternalGetData",
     reinterpret_cast<const void*>(&DownloadHandlerBuffer_CUSTOM_InternalGetData)},
    {"DorodEngine.Networking.UploadHandler::InternalCreateRaw",
     reinterpret_cast<const void*>(&UploadHandler_CUSTOM_InternalCreateRaw)},
    {"DorodEngine.Networking.UploadHandler::InternalDestroy",
     reinterpret_cast<const void*>(&UploadHandler_CUSTOM_InternalDestroy)},
    {"DorodEngine.Networking.UploadHandlerRaw::InternalSetContentType",
     reinterpret_cast<const void*>(&UploadHandlerRaw_CUSTOM_InternalSetContentType)},
    {"DorodEngine.WWW::InternalWaitStep", reinterpret_cast<const void*>(&WWW_CUSTOM_InternalWaitStep)},
    {"DorodEngine.Networking.DownloadHandlerAudioClip::InternalCreateAudioClip",
     reinterpret_cast<const void*>(&DownloadHandlerAudioClip_CUSTOM_InternalCreateAudioClip)},
    {"DorodEngine.Networking.DownloadHandlerAudioClip::InternalGetData",
     reinterpret_cast<const void*>(&DownloadHandlerAudioClip_CUSTOM_InternalGetData)},
    {"DorodEngine.Networking.WebRequestWWW::InternalCreateAudioClipUsingDH",
     reinterpret_cast<const void*>(&WebRequestWWW_CUSTOM_InternalCreateAudioClipUsingDH)},
};
} // namespace

namespace
{
// The three callbacks do no work; they give each scripting module a function of its own to
// register.
void WebRequestScriptingModuleNothing() {}
void WebRequestAudioScriptingModuleNothing() {}
void WebRequestWWWScriptingModuleNothing() {}
} // namespace

void RegisterDorodWebRequestScriptingModules(ModuleLifecycleCallbacks& callbacks)
{
    // Registers each of the three functions in the initialize, reserved and cleanup lists, nine
    // entries in total, with the modules in the same order in each list.
    for (ModuleCallbackArray::CallbackFunction nothing :
         {&WebRequestScriptingModuleNothing, &WebRequestAudioScriptingModuleNothing, &WebRequestWWWScriptingModuleNothing})
    {
        callbacks.initialize.Register(nothing);
        callbacks.reserved.Register(nothing);
        callbacks.cleanup.Register(nothing);
    }
}

// Resolves a redirect by calling the managed RedirectTo method with the current URL first and the
// "Location" value second. The result is copied into a native string; a null result gives an empty
// one.
core::string ResolveRedirectThroughScripting(const core::string& url, const core::string& location, bool& failed)
{
    failed = false;
    ScriptingMethodPtr redirectTo = GetDorodWebRequestScriptingClasses().webRequestUtilsRedirectTo;
    // Without the managed method the engine's own resolution does the work and also decides the
    // value of failed.
    if (redirectTo == nullptr)
        return ResolveWebRequestRedirectNatively(url, location, failed);
    ScriptingMethodCall call(redirectTo);
    // The call's own logging is turned off because the exception is logged below with a prefix
    // that names the redirect; otherwise it could appear twice.
    call.SetLogExceptions(false);
    call.Arguments().AddString(url.c_str());
    call.Arguments().AddString(location.c_str());
    ScriptingExceptionPtr exception = nullptr;
    ScriptingStringPtr resolved = call.InvokeString(&exception);
    if (exception != nullptr)
    {
        LogScriptingException(exception, 0, "DorodWebRequest redirect failed: ", true);
        return core::string(kMemWebRequest);
    }
    if (resolved == nullptr)
        return core::string(kMemWebRequest);
    return ScriptingStringToCppString(resolved);
}

// Publishes both tables and then routes redirects through managed code. Row counts are computed
// from the arrays, so a new row needs no change here. Until the resolver is installed, redirects
// use the native resolution.
void RegisterInternalCalls_DorodWebRequest()
{
    ScriptingAddInternalCalls(s_WebRequestBindingsEntries,
                              sizeof(s_WebRequestBindingsEntries) / sizeof(s_WebRequestBindingsEntries[0]));
    ScriptingAddInternalCalls(s_WebRequestBindingsRequestEntries,
                              sizeof(s_WebRequestBindingsRequestEntries) / sizeof(s_WebRequestBindingsRequestEntries[0]));
    SetWebRequestRedirectResolver(&ResolveRedirectThroughScripting);
}
