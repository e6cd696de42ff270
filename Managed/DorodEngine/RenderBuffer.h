// DorodEngine.RenderBuffer: a colour or depth buffer of a render texture as
// the engine names it (the texture's instance id and its surface); scripts
// only carry it.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_RENDERBUFFER_FIELDS(FIELD, STATIC)            \
    FIELD(int32_t, m_RenderTextureInstanceID, vo::kFieldPrivate) \
    FIELD(void*, m_BufferPtr, vo::kFieldPrivate)
struct RenderBuffer_v
{
    VO_FIELDS(DORODENGINE_RENDERBUFFER_FIELDS)
    VO_CLASS();
};
static_assert(sizeof(RenderBuffer_v) == 16, "the engine fills sixteen bytes");
} // namespace DorodEngine
