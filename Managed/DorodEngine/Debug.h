// DorodEngine.Debug: the script log. Every log member goes through the
// class's logger (dorodLogger: a Logger over a DebugLogHandler, made by the
// class constructor) with its log type and the context object.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/DebugLogHandler.h"
#include "Managed/DorodEngine/Logger.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
// Log...: the message's text: null as "Null", any other object as its
// ToString. LogException: an exception entry
// (DebugLogHandler.Internal_LogException). DrawLine: a line for the
// duration 0, with depth test; white without a colour. isDebugBuild: the
// build settings' debug-build flag.
VO_MANAGED_CLASS(Debug, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    NO_CTOR(),
    STATIC_FIELD(Private, Logger_o*, s_Logger, Logger_New(DebugLogHandler_New())),
    STATIC_PROPERTY(Public, Logger_o*, dorodLogger, get),
    STATIC_METHOD(Public, void, Log, (vo::Vo2ZozObject* message)),
    STATIC_METHOD(Public, void, Log, (vo::Vo2ZozObject* message, vo::Vo2ZozObject* context)),
    STATIC_METHOD(Public, void, LogWarning, (vo::Vo2ZozObject* message)),
    STATIC_METHOD(Public, void, LogWarning, (vo::Vo2ZozObject* message, vo::Vo2ZozObject* context)),
    STATIC_METHOD(Public, void, LogError, (vo::Vo2ZozObject* message)),
    STATIC_METHOD(Public, void, LogError, (vo::Vo2ZozObject* message, vo::Vo2ZozObject* context)),
    STATIC_METHOD(Public, void, LogWarningFormat,
                  (vo::Vo2ZozObject* context, vo::Vo2ZozString* format, vo::Array<vo::Vo2ZozObject*>* args)),
    STATIC_METHOD(Public, void, LogErrorFormat,
                  (vo::Vo2ZozObject* context, vo::Vo2ZozString* format, vo::Array<vo::Vo2ZozObject*>* args)),
    STATIC_METHOD(Public, void, LogException, (vo::Vo2ZozObject* exception)),
    STATIC_METHOD(Public, void, LogException, (vo::Vo2ZozObject* exception, vo::Vo2ZozObject* context)),
    STATIC_METHOD(Public, void, DrawLine, (Vector3_v start, Vector3_v end, Color_v color)),
    STATIC_METHOD(Public, void, DrawLine, (Vector3_v start, Vector3_v end)),
    STATIC_EXTERN_PROPERTY(Public, bool, isDebugBuild, get("DorodEngine.Debug::get_isDebugBuild()")));
using Debug = Debug_o;
} // namespace DorodEngine
