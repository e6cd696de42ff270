// Other names of the shader runtime's entries, for the code that uses them.
#pragma once

#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"

// The keywords and properties handed to a pass application; the global one is
// the engine's global shader state.
using ShaderPassContext = GlobalShaderState;
inline ShaderPassContext& GetDefaultPassContext() { return GetGlobalShaderState(); }

inline void InitializeShaderModule() { InitializeShaderLab(); }
inline void CleanupShaderModule() { CleanupShaderLab(); }

namespace ShaderErrorQueue
{
// A shader that must be switched to the error shader.
inline void QueueResetToDefault(int32_t shaderInstanceID) { RecordShaderUsingErrorShader(shaderInstanceID); }
// A shader whose sub-shaders must be validated again.
inline void QueueSubShaderRecheck(int32_t shaderInstanceID) { RecordShaderWithRemovedVariants(shaderInstanceID); }
// The same for a shader object; a null shader is recorded as 0.
inline void QueueResetToDefault(const Shader* shader)
{
    RecordShaderUsingErrorShader(shader != nullptr ? shader->GetInstanceID() : 0);
}
inline void QueueSubShaderRecheck(const Shader* shader)
{
    RecordShaderWithRemovedVariants(shader != nullptr ? shader->GetInstanceID() : 0);
}
} // namespace ShaderErrorQueue
