// DorodEngine.GUIStateObjects: the immediate-mode GUI's per-control state,
// one object per control id.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

namespace DorodEngine
{
using GUIStateCache = vo::Dictionary<int32_t, vo::Vo2ZozObject*>;
// GetStateObject: the object cached for controlID when its class is exactly
// t's; otherwise a new t made with its parameterless constructor, cached for
// controlID in place of any other. ArgumentNullException for a null type;
// MissingMethodException for a class without a parameterless constructor.
VO_MANAGED_CLASS(GUIStateObjects, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassSealed | vo::kClassAbstract,
    NO_CTOR(),
    STATIC_FIELD(Private, GUIStateCache*, s_StateCache, GUIStateCache::New()),
    STATIC_METHOD(Protected, vo::Vo2ZozObject*, GetStateObject, (vo::Vo2ZozReflectionType* t, int32_t controlID)));
} // namespace DorodEngine
