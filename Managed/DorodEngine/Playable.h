// The value types of the playable graphs as scripts hold them: a playable, a
// graph output, the graph itself, and the description of one output of a
// playable asset.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/PlayableHandle.h"

#include <limits>

namespace DorodEngine
{
// DorodEngine.Playables.Playable: one PlayableHandle; its null value holds
// the null handle (version 10).
VO_MANAGED_STRUCT(Playable, kCoreModuleAssembly, "DorodEngine.Playables", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, PlayableHandle_v, m_Handle),
    STATIC_FIELD(Private | InitOnly, Playable_v, m_NullPlayable, {PlayableHandle_v::get_Null()}),
    CTOR(Public, (PlayableHandle_v handle)),
    STATIC_METHOD(Public | SpecialName, Playable_v, get_Null, ()),
    METHOD(Public, PlayableHandle_v, GetHandle, ()),
    METHOD(Public, bool, Equals, (Playable_v other)));
static_assert(sizeof(Playable_v) == 16, "a playable is its handle");

// DorodEngine.Playables.PlayableOutput: one PlayableOutputHandle; its null
// value holds the null output handle (version 2147483647).
VO_MANAGED_STRUCT(PlayableOutput, kCoreModuleAssembly, "DorodEngine.Playables", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, PlayableOutputHandle_v, m_Handle),
    STATIC_FIELD(Private | InitOnly, PlayableOutput_v, m_NullPlayableOutput, {PlayableOutputHandle_v::get_Null()}),
    CTOR(Public, (PlayableOutputHandle_v handle)),
    STATIC_METHOD(Public | SpecialName, PlayableOutput_v, get_Null, ()),
    METHOD(Public, PlayableOutputHandle_v, GetHandle, ()),
    METHOD(Public, bool, Equals, (PlayableOutput_v other)));

// DorodEngine.Playables.PlayableGraph: the graph's node and version.
VO_MANAGED_STRUCT(PlayableGraph, kCoreModuleAssembly, "DorodEngine.Playables", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, void*, m_Handle),
    FIELD(Private, int32_t, m_Version));
static_assert(sizeof(PlayableGraph_v) == 16, "the layout the natives read");

// DorodEngine.Playables.PlayableBinding: one output of a playable asset, its
// name, the object it drives and the type of binding it expects. None is an
// empty array; UnboundedDuration is positive infinity.
VO_MANAGED_STRUCT(PlayableBinding, kCoreModuleAssembly, "DorodEngine.Playables", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, vo::Vo2ZozString*, m_StreamName),
    FIELD(Private, Object_o*, m_SourceObject),
    FIELD(Private, vo::Vo2ZozReflectionType*, m_SourceBindingType),
    STATIC_FIELD(Public | InitOnly, vo::Vo2ZozArray*, None, vo::ArrayNew(PlayableBinding_v::vo_Class(), 0)),
    STATIC_FIELD(Public | InitOnly, double, UnboundedDuration, std::numeric_limits<double>::infinity()));
PlayableBinding_v::vo_Statics* PlayableBinding_GetStatics();
} // namespace DorodEngine
