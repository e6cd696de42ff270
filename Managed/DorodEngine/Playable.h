// The value types of the playable graphs as scripts hold them: a playable, a
// graph output, the graph itself, and the description of one output of a
// playable asset.
#pragma once

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/PlayableHandle.h"

namespace DorodEngine
{
// DorodEngine.Playables.Playable: one PlayableHandle; its null value holds
// the null handle (version 10).
#define DORODENGINE_PLAYABLE_FIELDS(FIELD, STATIC)       \
    FIELD(PlayableHandle_o, m_Handle, vo::kFieldPrivate) \
    STATIC(Playable_o, m_NullPlayable, vo::kFieldPrivate | vo::kFieldInitOnly)
struct Playable_o
{
    VO_FIELDS(DORODENGINE_PLAYABLE_FIELDS)
    VO_CLASS();
};
struct Playable_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_PLAYABLE_FIELDS)
};
static_assert(sizeof(Playable_o) == 16, "a playable is its handle");
void Playable__ctor(Playable_o* self, PlayableHandle_o handle);
Playable_o Playable_get_Null();
PlayableHandle_o Playable_GetHandle(Playable_o* self);
bool Playable_Equals(Playable_o* self, Playable_o other);

// DorodEngine.Playables.PlayableOutput: one PlayableOutputHandle; its null
// value holds the null output handle (version 2147483647).
#define DORODENGINE_PLAYABLEOUTPUT_FIELDS(FIELD, STATIC)       \
    FIELD(PlayableOutputHandle_o, m_Handle, vo::kFieldPrivate) \
    STATIC(PlayableOutput_o, m_NullPlayableOutput, vo::kFieldPrivate | vo::kFieldInitOnly)
struct PlayableOutput_o
{
    VO_FIELDS(DORODENGINE_PLAYABLEOUTPUT_FIELDS)
    VO_CLASS();
};
struct PlayableOutput_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_PLAYABLEOUTPUT_FIELDS)
};
void PlayableOutput__ctor(PlayableOutput_o* self, PlayableOutputHandle_o handle);
PlayableOutput_o PlayableOutput_get_Null();
PlayableOutputHandle_o PlayableOutput_GetHandle(PlayableOutput_o* self);
bool PlayableOutput_Equals(PlayableOutput_o* self, PlayableOutput_o other);

// DorodEngine.Playables.PlayableGraph: the graph's node and version.
#define DORODENGINE_PLAYABLEGRAPH_FIELDS(FIELD, STATIC) \
    FIELD(void*, m_Handle, vo::kFieldPrivate)           \
    FIELD(int32_t, m_Version, vo::kFieldPrivate)
struct PlayableGraph_o
{
    VO_FIELDS(DORODENGINE_PLAYABLEGRAPH_FIELDS)
    VO_CLASS();
};
static_assert(sizeof(PlayableGraph_o) == 16, "the layout the natives read");

// DorodEngine.Playables.PlayableBinding: one output of a playable asset, its
// name, the object it drives and the type of binding it expects. None is an
// empty array; UnboundedDuration is positive infinity.
#define DORODENGINE_PLAYABLEBINDING_FIELDS(FIELD, STATIC)                        \
    FIELD(vo::Vo2ZozString*, m_StreamName, vo::kFieldPrivate)                    \
    FIELD(Object_o*, m_SourceObject, vo::kFieldPrivate)                          \
    FIELD(vo::Vo2ZozReflectionType*, m_SourceBindingType, vo::kFieldPrivate)     \
    STATIC(vo::Vo2ZozArray*, None, vo::kFieldPublic | vo::kFieldInitOnly)        \
    STATIC(double, UnboundedDuration, vo::kFieldPublic | vo::kFieldInitOnly)
struct PlayableBinding_o
{
    VO_FIELDS(DORODENGINE_PLAYABLEBINDING_FIELDS)
    VO_CLASS();
};
struct PlayableBinding_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_PLAYABLEBINDING_FIELDS)
};
PlayableBinding_Statics* PlayableBinding_GetStatics();
} // namespace DorodEngine
