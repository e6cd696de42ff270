/*
 * Keeps one process-wide shader state, created on first request and destroyed explicitly. A state
 * with a property sheet of its own uses that one; a state without one works on the global sheet,
 * and GetProperties hides the difference from callers.
 */
#include "Runtime/Shaders/GlobalShaderState.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include <new>

namespace
{
GlobalShaderState* s_GlobalShaderState = nullptr;
} // namespace

GlobalShaderState::GlobalShaderState(MemLabel label) : m_Properties(NewSharedObject<ShaderPropertySheet>(label))
{
}

GlobalShaderState::~GlobalShaderState()
{
    // Gives up this state's reference, not necessarily the last one.
    if (m_Properties != nullptr)
        m_Properties->Release();
}

ShaderPropertySheet& GlobalShaderState::GetProperties()
{
    return m_Properties != nullptr ? *m_Properties : GetGlobalShaderPropertySheet();
}

void GlobalShaderState::CopyFrom(const GlobalShaderState& other)
{
    stateWord = other.stateWord;
    keywords = other.keywords;
    stencilSwitch = other.stencilSwitch;
    jobifiedRendering = other.jobifiedRendering;
    ShaderPropertySheet& properties = GetProperties();
    const ShaderPropertySheet& otherProperties = other.GetProperties();
    // Two states without their own sheets both resolve to the global one, and there is then
    // nothing to copy.
    if (&properties != &otherProperties)
        properties.CopyFrom(otherProperties);
}

void CreateGlobalShaderState()
{
    if (s_GlobalShaderState != nullptr)
        return;
    void* memory = MemoryAllocate(sizeof(GlobalShaderState), alignof(GlobalShaderState), kMemShader, 0, __FILE__,
                                  __LINE__);
    if (memory == nullptr)
        return;
    // Called for its effect: the global sheet is set up before the state that relies on it.
    GetGlobalShaderPropertySheet();
    s_GlobalShaderState = new (memory) GlobalShaderState(GlobalShaderState::GlobalSheetTag());
}

void DestroyGlobalShaderState()
{
    if (s_GlobalShaderState != nullptr)
    {
        // The object was built by placement new, so it is destroyed by hand and its memory
        // returned under the same label.
        s_GlobalShaderState->~GlobalShaderState();
        MemoryFree(s_GlobalShaderState, kMemShader);
        s_GlobalShaderState = nullptr;
    }
    CleanupGlobalShaderPropertySheet();
}

GlobalShaderState& GetGlobalShaderState()
{
    CreateGlobalShaderState();
    return *s_GlobalShaderState;
}

GlobalShaderState* GetGlobalShaderStatePtr()
{
    // Does not create the state, so it is null before creation and after destruction.
    return s_GlobalShaderState;
}
