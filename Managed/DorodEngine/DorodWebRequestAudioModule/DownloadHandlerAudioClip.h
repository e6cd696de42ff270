// DorodEngine.Networking.DownloadHandlerAudioClip: a request's body sink
// whose bytes the engine can make an audio clip of (the native handler keeps
// the address and the audio type). Its data is the bytes downloaded so far;
// its text is not supported.
#pragma once

#include "Managed/DorodEngine/DorodWebRequestAudioModule/DorodWebRequestAudioModule.h"
#include "Managed/DorodEngine/DorodWebRequestModule/DownloadHandler.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_CLASS(DownloadHandlerAudioClip, DownloadHandler_o, kDorodWebRequestAudioModuleAssembly,
                 "DorodEngine.Networking", vo::kClassPublic | vo::kClassSealed,
    // A new native audio-clip handler for url and audioType (0: from the
    // address).
    CTOR(Public, (vo::Vo2ZozString * url, int32_t audioType)),
    METHOD(Private, void, InternalCreateAudioClip, (vo::Vo2ZozString * url, int32_t audioType)),
    METHOD(Protected | Virtual, vo::Array<uint8_t>*, GetData, ()),
    // NotSupportedException.
    METHOD(Protected | Virtual, vo::Vo2ZozString*, GetText, ()),
    METHOD(Private, vo::Array<uint8_t>*, InternalGetData, ()));
} // namespace DorodEngine
