// DorodEngine.Application: what scripts learn of the application and ask of it.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct DorodAction_o;

// Application/LowMemoryCallback (no parameters) and Application/LogCallback
// (message, stack trace, LogType).
struct Application_LowMemoryCallback_o : vo::Vo2ZozMulticastDelegate
{
    VO_CLASS();
};
struct Application_LogCallback_o : vo::Vo2ZozMulticastDelegate
{
    VO_CLASS();
};

// The event slots, null until something subscribes.
#define DORODENGINE_APPLICATION_FIELDS(FIELD, STATIC)                                       \
    STATIC(Application_LowMemoryCallback_o*, lowMemory, vo::kFieldPrivate)                  \
    STATIC(Application_LogCallback_o*, s_LogCallbackHandler, vo::kFieldPrivate)             \
    STATIC(Application_LogCallback_o*, s_LogCallbackHandlerThreaded, vo::kFieldPrivate)     \
    STATIC(DorodAction_o*, onBeforeRender, vo::kFieldPrivate)
struct Application_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
struct Application_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_APPLICATION_FIELDS)
};

void Application_LowMemoryCallback_Invoke(Application_LowMemoryCallback_o* self);
void Application_LogCallback_Invoke(Application_LogCallback_o* self, vo::Vo2ZozString* condition,
                                    vo::Vo2ZozString* stackTrace, int32_t type);

// Subscribing to the slots.
void Application_add_lowMemory(Application_LowMemoryCallback_o* value);
void Application_remove_lowMemory(Application_LowMemoryCallback_o* value);
void Application_add_logMessageReceived(Application_LogCallback_o* value);
void Application_remove_logMessageReceived(Application_LogCallback_o* value);
void Application_add_logMessageReceivedThreaded(Application_LogCallback_o* value);
void Application_remove_logMessageReceivedThreaded(Application_LogCallback_o* value);
void Application_add_onBeforeRender(DorodAction_o* value);
void Application_remove_onBeforeRender(DorodAction_o* value);

// Called by the engine.
void Application_CallLowMemory();
// The main-thread slot for a call on the main thread, first; then the
// any-thread slot whatever the thread.
void Application_CallLogCallback(vo::Vo2ZozString* logString, vo::Vo2ZozString* stackTrace, int32_t type,
                                 bool invokedOnMainThread);
void Application_InvokeOnBeforeRender();

// The script text of a call of functionName with args ("f(1,\"a\");");
// NullReferenceException for null args.
vo::Vo2ZozString* Application_BuildInvocationText(vo::Vo2ZozString* functionName, vo::Array<vo::Vo2ZozObject*>* args);
vo::Vo2ZozString* Application_ArgumentToScriptText(vo::Vo2ZozObject* argument);
void Application_ExternalCall(vo::Vo2ZozString* functionName, vo::Array<vo::Vo2ZozObject*>* args);
// Appends ";" to a script that does not end with one (an empty one stays
// empty); NullReferenceException for null.
void Application_ExternalEval(vo::Vo2ZozString* script);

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
