// DorodEngine.Application: what scripts learn of the application and ask of it.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace DorodEngine
{
// Application/LowMemoryCallback (no parameters) and Application/LogCallback
// (message, stack trace, LogType); their hooks make them nested in
// Application under those names.
void Application_LowMemoryCallback_Hook(vo::ClassInfo* klass);
VO_MANAGED_DELEGATE(Application_LowMemoryCallback, kCoreModuleAssembly, "", vo::kClassNestedPublic, void(),
                    Application_LowMemoryCallback_Hook);
void Application_LogCallback_Hook(vo::ClassInfo* klass);
VO_MANAGED_DELEGATE(Application_LogCallback, kCoreModuleAssembly, "", vo::kClassNestedPublic,
                    void(vo::Vo2ZozString*, vo::Vo2ZozString*, int32_t), Application_LogCallback_Hook);

#define VO_APP_(name) "DorodEngine.Application::" name
VO_MANAGED_CLASS(Application, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    NO_CTOR(),
    // The event slots, null until something subscribes.
    STATIC_FIELD(Private, Application_LowMemoryCallback_o*, lowMemory),
    STATIC_FIELD(Private, Application_LogCallback_o*, s_LogCallbackHandler),
    STATIC_FIELD(Private, Application_LogCallback_o*, s_LogCallbackHandlerThreaded),
    STATIC_FIELD(Private, DorodAction_o*, onBeforeRender),
    // True in the player; isEditor always false; platform 8, the iPhone player.
    STATIC_EXTERN_PROPERTY(Public, bool, isPlaying, get(VO_APP_("get_isPlaying()"))),
    STATIC_EXTERN_PROPERTY(Public, bool, isEditor, get(VO_APP_("get_isEditor()"))),
    STATIC_EXTERN_PROPERTY(Public, int32_t, platform, get(VO_APP_("get_platform()"))),
    // The application folder joined with "Data".
    STATIC_EXTERN_PROPERTY(Public, vo::Vo2ZozString*, dataPath, get(VO_APP_("get_dataPath()"))),
    STATIC_EXTERN_PROPERTY(Public, vo::Vo2ZozString*, streamingAssetsPath, get(VO_APP_("get_streamingAssetsPath()"))),
    STATIC_EXTERN_PROPERTY(Public, vo::Vo2ZozString*, persistentDataPath, get(VO_APP_("get_persistentDataPath()"))),
    STATIC_EXTERN_PROPERTY(Public, vo::Vo2ZozString*, temporaryCachePath, get(VO_APP_("get_temporaryCachePath()"))),
    // Only logged: "External Call: <script>".
    STATIC_EXTERN(Private, void, Internal_ExternalCall, (vo::Vo2ZozString*), VO_APP_("Internal_ExternalCall(System.String)")),
    STATIC_EXTERN_PROPERTY(Public, vo::Vo2ZozString*, version, get(VO_APP_("get_version()"))),
    STATIC_EXTERN(Public, void, OpenURL, (vo::Vo2ZozString*), VO_APP_("OpenURL(System.String)")),
    STATIC_EXTERN_PROPERTY(Public, int32_t, targetFrameRate, set(VO_APP_("set_targetFrameRate(System.Int32)"))),
    // The SystemLanguage value; 42 (unknown) when none matches.
    STATIC_EXTERN_PROPERTY(Public, int32_t, systemLanguage, get(VO_APP_("get_systemLanguage()"))),
    // 0 not reachable, 1 carrier data network, 2 local area network.
    STATIC_EXTERN_PROPERTY(Public, int32_t, internetReachability, get(VO_APP_("get_internetReachability()"))),
    // Subscribing to the slots.
    STATIC_METHOD(Public | SpecialName, void, add_lowMemory, (Application_LowMemoryCallback_o* value)),
    STATIC_METHOD(Public | SpecialName, void, remove_lowMemory, (Application_LowMemoryCallback_o* value)),
    STATIC_METHOD(Public | SpecialName, void, add_logMessageReceived, (Application_LogCallback_o* value)),
    STATIC_METHOD(Public | SpecialName, void, remove_logMessageReceived, (Application_LogCallback_o* value)),
    STATIC_METHOD(Public | SpecialName, void, add_logMessageReceivedThreaded, (Application_LogCallback_o* value)),
    STATIC_METHOD(Public | SpecialName, void, remove_logMessageReceivedThreaded, (Application_LogCallback_o* value)),
    STATIC_METHOD(Public | SpecialName, void, add_onBeforeRender, (DorodAction_o* value)),
    STATIC_METHOD(Public | SpecialName, void, remove_onBeforeRender, (DorodAction_o* value)),
    // Called by the engine. CallLogCallback: the main-thread slot for a call
    // on the main thread, first; then the any-thread slot whatever the thread.
    STATIC_METHOD(Private, void, CallLowMemory, ()),
    STATIC_METHOD(Private, void, CallLogCallback,
                  (vo::Vo2ZozString* logString, vo::Vo2ZozString* stackTrace, int32_t type, bool invokedOnMainThread)),
    STATIC_METHOD(Private, void, InvokeOnBeforeRender, ()),
    // BuildInvocationText: the script text of a call of functionName with args
    // ("f(1,\"a\");"); NullReferenceException for null args.
    STATIC_METHOD(Private, vo::Vo2ZozString*, ArgumentToScriptText, (vo::Vo2ZozObject* argument)),
    STATIC_METHOD(Private, vo::Vo2ZozString*, BuildInvocationText,
                  (vo::Vo2ZozString* functionName, vo::Array<vo::Vo2ZozObject*>* args)),
    STATIC_METHOD(Public, void, ExternalCall, (vo::Vo2ZozString* functionName, vo::Array<vo::Vo2ZozObject*>* args)),
    // Appends ";" to a script that does not end with one (an empty one stays
    // empty); NullReferenceException for null.
    STATIC_METHOD(Public, void, ExternalEval, (vo::Vo2ZozString* script)));
#undef VO_APP_

} // namespace DorodEngine
