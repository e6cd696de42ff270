/*
 * Brings the shader registries up and down and holds the global maximum LOD and two lists of
 * shader instance IDs. Two namespace-scope registrars hand the entry functions to the runtime's
 * start-up table, so the work runs from there or by direct call. Start-up hooks the deletion of
 * the default parsed shader to the after-object-cleanup callback, and clean-up unhooks it and
 * deletes that shader itself. The error lists have their own registrar, so CleanupShaderLab leaves
 * their contents alone.
 */
#include "Runtime/Shaders/ShaderLabRuntime.h"

#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderLabProgram.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <limits>
#include <utility>

namespace
{
bool gShaderLabInitialized = false;
int32_t gShaderLabMaximumLOD = std::numeric_limits<int32_t>::max();
// Set by InitializeGlobalMaximumLOD alone; a limit given through SetGlobalMaximumLOD while this is
// false is overwritten by the next initialise.
bool gShaderLabMaximumLODSet = false;
std::vector<int32_t> gShadersUsingErrorShader;
std::vector<int32_t> gShadersWithRemovedVariants;

const core::string& ShaderLabRenderPipelineName()
{
    static const core::string name;
    return name;
}

// Every object is gone and the graphics device still runs: the shared
// default form's programs go back to it.
void DeleteDefaultFormAfterObjectCleanup() { Shader::DeleteDefaultParsedShader(); }

void InitializeShaderLabEntry(void*) { InitializeShaderLab(); }
void CleanupShaderLabEntry(void*) { CleanupShaderLab(); }
void FreeShaderErrorListsEntry(void*)
{
    // Swapping with a temporary gives the storage back, where clear() would keep the capacity.
    std::vector<int32_t>().swap(gShadersUsingErrorShader);
    std::vector<int32_t>().swap(gShadersWithRemovedVariants);
}

RegisterRuntimeInitializeAndCleanup s_ShaderLabRuntimeRegistrar(&InitializeShaderLabEntry, &CleanupShaderLabEntry, -1);
RegisterRuntimeInitializeAndCleanup s_ShaderErrorListsRegistrar(nullptr, &FreeShaderErrorListsEntry, 0);
} // namespace

void InitializeShaderLab()
{
    // Keywords first: their built-in indices are fixed.
    RegisterBuiltinShaderKeywords();
    InitializeShaderTags();
    ShaderLab::InstallProgramServices();
    CallbackArray<>& objectCleanup = GlobalCallbacks::Get().afterObjectCleanup;
    // A second start-up without a clean-up between must not register the callback twice.
    if (!objectCleanup.IsRegistered(&DeleteDefaultFormAfterObjectCleanup))
        objectCleanup.Register(&DeleteDefaultFormAfterObjectCleanup);
    gShaderLabInitialized = true;
}

void CleanupShaderLab()
{
    // The shared default form goes while its programs can still be released
    // (normally with the objects, before the graphics device stops).
    GlobalCallbacks::Get().afterObjectCleanup.Unregister(&DeleteDefaultFormAfterObjectCleanup);
    Shader::DeleteDefaultParsedShader();
    ShaderLab::SetProgramServices(nullptr);
    ShaderKeywordMap::Cleanup();
    CleanupShaderTags();
    gShaderLabInitialized = false;
}

bool IsShaderLabInitialized() { return gShaderLabInitialized; }

const core::string& GetRenderPipelineName() { return ShaderLabRenderPipelineName(); }

int32_t GetGlobalMaximumLOD() { return gShaderLabMaximumLOD; }
void SetGlobalMaximumLOD(int32_t lod) { gShaderLabMaximumLOD = lod; }

void InitializeGlobalMaximumLOD()
{
    // After SetGlobalMaximumLOD(300) another call leaves 300; once the flag is reset, the next
    // call restores 2147483647.
    if (gShaderLabMaximumLODSet)
        return;
    gShaderLabMaximumLOD = std::numeric_limits<int32_t>::max();
    gShaderLabMaximumLODSet = true;
}

void ResetGlobalMaximumLODFlag() { gShaderLabMaximumLODSet = false; }

void RecordShaderUsingErrorShader(int32_t shaderInstanceID) { gShadersUsingErrorShader.push_back(shaderInstanceID); }
void RecordShaderWithRemovedVariants(int32_t shaderInstanceID)
{
    gShadersWithRemovedVariants.push_back(shaderInstanceID);
}
// The reference is to the live list: later records show in it, and TakeShaderErrorLists empties
// it.
const std::vector<int32_t>& GetShadersUsingErrorShader() { return gShadersUsingErrorShader; }
const std::vector<int32_t>& GetShadersWithRemovedVariants() { return gShadersWithRemovedVariants; }

void TakeShaderErrorLists(std::vector<int32_t>& usingErrorShader, std::vector<int32_t>& withRemovedVariants)
{
    usingErrorShader = std::move(gShadersUsingErrorShader);
    withRemovedVariants = std::move(gShadersWithRemovedVariants);
    // A moved-from vector has unspecified contents, so clear() makes the emptiness certain.
    gShadersUsingErrorShader.clear();
    gShadersWithRemovedVariants.clear();
}
