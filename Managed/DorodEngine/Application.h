// DorodEngine.Application: what scripts learn of the application and ask of it.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct Application_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

// True in the player.
bool Application_get_isPlaying();
// Always false.
bool Application_get_isEditor();
// 8, the iPhone player.
int32_t Application_get_platform();
// The application folder joined with "Data".
vo::Vo2ZozString* Application_get_dataPath();
vo::Vo2ZozString* Application_get_streamingAssetsPath();
vo::Vo2ZozString* Application_get_persistentDataPath();
vo::Vo2ZozString* Application_get_temporaryCachePath();
// Only logged: "External Call: <script>".
void Application_Internal_ExternalCall(vo::Vo2ZozString* script);
vo::Vo2ZozString* Application_get_version();
void Application_OpenURL(vo::Vo2ZozString* url);
void Application_set_targetFrameRate(int32_t value);
// The SystemLanguage value; 42 (unknown) when none matches.
int32_t Application_get_systemLanguage();
// 0 not reachable, 1 carrier data network, 2 local area network.
int32_t Application_get_internetReachability();
} // namespace DorodEngine
