// The shader runtime's process-wide state: start-up and clean-up of the
// keyword and tag registries, the render-pipeline name, the global maximum
// LOD and the two lists of shaders whose drawing went wrong.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstdint>
#include <vector>

// Registered with the runtime initialise-and-cleanup table at order -1: the
// built-in keywords, then the tags, then the program services of the runtime
// objects; clean-up in reverse. Callable directly (tests); a second start-up
// starts afresh.
void InitializeShaderLab();
void CleanupShaderLab();
bool IsShaderLabInitialized();

// The render pipeline's name, compared with "RenderPipeline" tags. Nothing in
// the player sets it: it stays empty.
const core::string& GetRenderPipelineName();

// The global maximum LOD. InitializeGlobalMaximumLOD sets it to the largest
// int32 the first time it runs after start or after ResetGlobalMaximumLODFlag.
int32_t GetGlobalMaximumLOD();
void SetGlobalMaximumLOD(int32_t lod);
void InitializeGlobalMaximumLOD();
void ResetGlobalMaximumLODFlag();

// Shaders to switch to the error shader, and shaders whose sub-shaders must
// be validated again; each record appends (a shader recorded twice is in the
// list twice). Main thread. The shader object empties the lists when it
// processes them.
void RecordShaderUsingErrorShader(int32_t shaderInstanceID);
void RecordShaderWithRemovedVariants(int32_t shaderInstanceID);
const std::vector<int32_t>& GetShadersUsingErrorShader();
const std::vector<int32_t>& GetShadersWithRemovedVariants();
// Moves the lists' contents out, leaving them empty.
void TakeShaderErrorLists(std::vector<int32_t>& usingErrorShader, std::vector<int32_t>& withRemovedVariants);
