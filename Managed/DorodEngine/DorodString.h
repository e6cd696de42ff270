// DorodEngine.DorodString: the engine's text formatting helper, the class
// library's composite formatting in the invariant culture.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
// Format: String.Format(format, args), its rules and exceptions.
VO_MANAGED_CLASS(DorodString, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassSealed, NO_CTOR(),
    STATIC_METHOD(Public, vo::Vo2ZozString*, Format, (vo::Vo2ZozString* fmt, vo::Array<vo::Vo2ZozObject*>* args)));
} // namespace DorodEngine
