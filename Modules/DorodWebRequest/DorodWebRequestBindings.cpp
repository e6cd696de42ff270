#include "Modules/DorodWebRequest/DorodWebRequestBindings.h"

#include "Modules/DorodWebRequest/DorodWebRequest.h"
#include "Modules/DorodWebRequest/DownloadHandlerBuffer.h"
#include "Modules/DorodWebRequest/Internal/WebRequestAllocation.h"
#include "Modules/DorodWebRequest/UploadHandlerRaw.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"

#include <cstring>

namespace
{
// A wrapper's first field holds its native object.
template <class T> T** WebBindingSlot(ScriptingObjectPtr wrapper)
{
    return reinterpret_cast<T**>(reinterpret_cast<char*>(wrapper) + vo::kObjectHeaderSize);
}

template <class T> T* WebBindingNative(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? *WebBindingSlot<T>(wrapper) : nullptr;
}

// Stores a new handler in its wrapper and links the handler back to it.
template <class T> void WebBindingAttach(ScriptingObjectPtr wrapper, T* handler)
{
    *WebBindingSlot<T>(wrapper) = handler;
    handler->BindScriptingObject(wrapper);
}

// Unlinks the handler from its wrapper, clears the wrapper and gives back
// the wrapper's reference; nothing without a handler.
template <class T> void WebBindingDetach(ScriptingObjectPtr wrapper)
{
    T* handler = WebBindingNative<T>(wrapper);
    if (handler == nullptr)
        return;
    handler->BindScriptingObject(nullptr);
    *WebBindingSlot<T>(wrapper) = nullptr;
    handler->Release();
}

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
    DownloadHandler* handler = WebRequestNew<DownloadHandlerBuffer>();
    WebBindingAttach(self, handler);
}

void DownloadHandler_CUSTOM_InternalDestroy(ScriptingObjectPtr self)
{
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

const ScriptingInternalCallEntry s_WebRequestBindingsEntries[] = {
    {"DorodEngine.Networking.DownloadHandler::InternalCreateBuffer",
     reinterpret_cast<const void*>(&DownloadHandler_CUSTOM_InternalCreateBuffer)},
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
};
} // namespace

core::string ResolveRedirectThroughScripting(const core::string& url, const core::string& location, bool& failed)
{
    failed = false;
    ScriptingMethodPtr redirectTo = GetDorodWebRequestScriptingClasses().webRequestUtilsRedirectTo;
    if (redirectTo == nullptr)
        return ResolveWebRequestRedirectNatively(url, location, failed);
    ScriptingMethodCall call(redirectTo);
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

void RegisterInternalCalls_DorodWebRequest()
{
    ScriptingAddInternalCalls(s_WebRequestBindingsEntries,
                              sizeof(s_WebRequestBindingsEntries) / sizeof(s_WebRequestBindingsEntries[0]));
    SetWebRequestRedirectResolver(&ResolveRedirectThroughScripting);
}
