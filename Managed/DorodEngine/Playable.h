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
// Playable and PlayableOutput are written with the macro lists: each has a
// static field of its own type, which the concise form's statics (a struct
// inside the class) cannot hold. Their methods are member functions all the
// same.

// DorodEngine.Playables.Playable: one PlayableHandle; its null value holds
// the null handle (version 10).
#define DORODENGINE_PLAYABLE_FIELDS(FIELD, STATIC)       \
    FIELD(PlayableHandle_v, m_Handle, vo::kFieldPrivate) \
    STATIC(Playable_v, m_NullPlayable, vo::kFieldPrivate | vo::kFieldInitOnly)
struct Playable_v
{
    VO_FIELDS(DORODENGINE_PLAYABLE_FIELDS)
    VO_CLASS();
    void Constructor(PlayableHandle_v handle);
    static Playable_v get_Null();
    PlayableHandle_v GetHandle();
    bool Equals(Playable_v other);
};
struct Playable_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_PLAYABLE_FIELDS)
};
static_assert(sizeof(Playable_v) == 16, "a playable is its handle");

// DorodEngine.Playables.PlayableOutput: one PlayableOutputHandle; its null
// value holds the null output handle (version 2147483647).
#define DORODENGINE_PLAYABLEOUTPUT_FIELDS(FIELD, STATIC)       \
    FIELD(PlayableOutputHandle_v, m_Handle, vo::kFieldPrivate) \
    STATIC(PlayableOutput_v, m_NullPlayableOutput, vo::kFieldPrivate | vo::kFieldInitOnly)
struct PlayableOutput_v
{
    VO_FIELDS(DORODENGINE_PLAYABLEOUTPUT_FIELDS)
    VO_CLASS();
    void Constructor(PlayableOutputHandle_v handle);
    static PlayableOutput_v get_Null();
    PlayableOutputHandle_v GetHandle();
    bool Equals(PlayableOutput_v other);
};
struct PlayableOutput_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_PLAYABLEOUTPUT_FIELDS)
};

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
