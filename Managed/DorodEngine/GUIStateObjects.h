// DorodEngine.GUIStateObjects: the immediate-mode GUI's per-control state,
// one object per control id.
#pragma once

#include "Platform/ScriptingRuntime/VoDictionary.h"

namespace DorodEngine
{
using GUIStateCache = vo::Dictionary<int32_t, vo::Vo2ZozObject*>;
#define DORODENGINE_GUISTATEOBJECTS_FIELDS(FIELD, STATIC) STATIC(GUIStateCache*, s_StateCache, vo::kFieldPrivate)
struct GUIStateObjects_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
struct GUIStateObjects_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_GUISTATEOBJECTS_FIELDS)
};

// The object cached for controlID when its class is exactly t's; otherwise a
// new t made with its parameterless constructor, cached for controlID in
// place of any other. ArgumentNullException for a null type;
// MissingMethodException for a class without a parameterless constructor.
vo::Vo2ZozObject* GUIStateObjects_GetStateObject(vo::Vo2ZozReflectionType* t, int32_t controlID);
} // namespace DorodEngine
