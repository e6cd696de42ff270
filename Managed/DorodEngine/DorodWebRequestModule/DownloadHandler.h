// DorodEngine.Networking.DownloadHandler and DownloadHandlerBuffer: the
// managed wrappers of a request's body sink. Each owns its native handler
// (m_Ptr), which links back to it; Dispose destroys the native handler once.
//
// data and text go through the virtual GetData and GetText. The base text is
// the bytes decoded in the charset of the response's "Content-Type" (UTF-8
// when it names none; a name the class library does not know logs a warning
// and falls back to UTF-8).
#pragma once

#include "Managed/DorodEngine/AssetBundle.h"
#include "Managed/DorodEngine/DorodWebRequestModule/DorodWebRequestModule.h"
#include "Managed/DorodEngine/Hash128.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoConsole.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

#include <cstdint>

namespace DorodEngine
{
// System.IDisposable as INTERFACES names it: the requests, both handler
// bases and WWW are disposable.
struct WebRequestDisposable_o : vo::Vo2ZozObject
{
    static vo::ClassInfo* vo_Class() { return vo::corlib::IDisposable(); }
};

VO_MANAGED_CLASS(DownloadHandler, vo::Object_o, kDorodWebRequestModuleAssembly, "DorodEngine.Networking",
                 vo::kClassPublic,
    INTERFACES(WebRequestDisposable_o),
    FIELD(Private, intptr_t, m_Ptr),
    CTOR(Protected, ()),
    METHOD(Private, void, InternalCreateBuffer, ()),
    METHOD(Private, void, InternalDestroy, ()),
    METHOD(Protected, void, InternalCreateAssetBundle, (vo::Vo2ZozString * url, vo::Vo2ZozString* name, Hash128_v hash, uint32_t crc)),
    METHOD(Protected | Virtual, void, Finalize, ()),
    METHOD(Public | Virtual | Final | NewSlot, void, Dispose, ()),
    METHOD(Public | SpecialName, vo::Array<uint8_t>*, get_data, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_text, ()),
    // Null in the base.
    METHOD(Protected | Virtual, vo::Array<uint8_t>*, GetData, ()),
    METHOD(Protected | Virtual, vo::Vo2ZozString*, GetText, ()),
    METHOD(Private, vo::Vo2ZozString*, GetContentType, ()),
    CPP(// The encoding the charset parameter of contentType names.
        static vo::Encoding_o* TextEncoding(vo::Vo2ZozString* contentType);
        friend struct DownloadHandlerBuffer_o;
        friend struct DownloadHandlerAssetBundle_o;));

VO_MANAGED_CLASS(DownloadHandlerBuffer, DownloadHandler_o, kDorodWebRequestModuleAssembly, "DorodEngine.Networking",
                 vo::kClassPublic | vo::kClassSealed,
    // A new in-memory handler.
    CTOR(Public, ()),
    METHOD(Protected | Virtual, vo::Array<uint8_t>*, GetData, ()),
    METHOD(Private, vo::Array<uint8_t>*, InternalGetData, ()));

// The body streamed into the engine's cached bundle load of (url, name,
// hash, crc); its raw data and text are not kept.
VO_MANAGED_CLASS(DownloadHandlerAssetBundle, DownloadHandler_o, kDorodWebRequestModuleAssembly, "DorodEngine.Networking",
                 vo::kClassPublic | vo::kClassSealed,
    CTOR(Public, (vo::Vo2ZozString * url, vo::Vo2ZozString* name, Hash128_v hash, uint32_t crc)),
    // NotSupportedException.
    METHOD(Protected | Virtual, vo::Array<uint8_t>*, GetData, ()),
    METHOD(Protected | Virtual, vo::Vo2ZozString*, GetText, ()),
    // The loaded bundle, null when it failed (the engine logs why).
    METHOD(Public | SpecialName, AssetBundle_o*, get_assetBundle, ()));

VO_MANAGED_CLASS(UploadHandler, vo::Object_o, kDorodWebRequestModuleAssembly, "DorodEngine.Networking",
                 vo::kClassPublic,
    INTERFACES(WebRequestDisposable_o),
    FIELD(Private, intptr_t, m_Ptr),
    CTOR(Protected, ()),
    METHOD(Private, void, InternalCreateRaw, (vo::Array<uint8_t> * data)),
    METHOD(Private, void, InternalDestroy, ()),
    METHOD(Protected | Virtual, void, Finalize, ()),
    METHOD(Public | Virtual | Final | NewSlot, void, Dispose, ()),
    METHOD(Public | SpecialName, void, set_contentType, (vo::Vo2ZozString * value)),
    // Nothing in the base.
    METHOD(Protected | Virtual, void, SetContentType, (vo::Vo2ZozString * newContentType)),
    CPP(friend struct UploadHandlerRaw_o;));

VO_MANAGED_CLASS(UploadHandlerRaw, UploadHandler_o, kDorodWebRequestModuleAssembly, "DorodEngine.Networking",
                 vo::kClassPublic | vo::kClassSealed,
    // A handler sending a copy of data (null: no body; empty: ArgumentException).
    CTOR(Public, (vo::Array<uint8_t> * data)),
    METHOD(Protected | Virtual, void, SetContentType, (vo::Vo2ZozString * newContentType)),
    METHOD(Private, void, InternalSetContentType, (vo::Vo2ZozString * newContentType)));
} // namespace DorodEngine
