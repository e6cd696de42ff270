// Writes the bytes of a Shader object the way a serialized file stores it:
// m_Name and m_ParsedForm through the engine's own record transfers, then the
// five platform tables, an empty m_Dependencies and m_ShaderIsBaked, which
// the engine's own writer never writes with tables (it stores them empty).
#pragma once

#include "Runtime/Shaders/Testing/ShaderAssetWriter.h"

#include <cstdint>
#include <string>
#include <vector>

struct SerializedShader;

namespace ShaderAssetWriter
{
std::vector<uint8_t> WriteShaderObject(const std::string& name, const SerializedShader& parsedForm,
                                       const PlatformTables& tables);
} // namespace ShaderAssetWriter
