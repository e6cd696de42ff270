// DorodEngine.RenderBuffer: a colour or depth buffer of a render texture as
// the engine names it (the texture's instance id and its surface); scripts
// only carry it.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(RenderBuffer, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, int32_t, m_RenderTextureInstanceID),
    FIELD(Private, void*, m_BufferPtr));
static_assert(sizeof(RenderBuffer_v) == 16, "the engine fills sixteen bytes");
} // namespace DorodEngine
