#include "Runtime/Shaders/GlobalShaderState.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <new>

namespace
{
GlobalShaderState* s_GlobalShaderState = nullptr;

// Replaces to's properties with from's, property by property in from's
// order, so that both sheets hold the same names, counts and values.
void CopyShaderPropertySheetContents(ShaderPropertySheet& to, const ShaderPropertySheet& from)
{
    if (&to == &from)
        return;
    to.Clear();
    for (int type = kShaderPropFloat; type < kShaderPropTypeCount; ++type)
    {
        const ShaderPropertyType propertyType = ShaderPropertyType(type);
        for (int i = from.GetTypeBegin(propertyType); i < from.GetTypeEnd(propertyType); ++i)
        {
            const int32_t nameId = from.GetNameId(i);
            switch (propertyType)
            {
            case kShaderPropTexture:
            {
                ShaderPropertyTextureValue value{};
                if (from.FindTexture(nameId, value))
                    to.SetTextureID(nameId, value.textureID, value.dimension);
                break;
            }
            case kShaderPropBuffer:
            {
                int32_t buffer = 0;
                if (from.FindBuffer(nameId, buffer))
                    to.SetBuffer(nameId, buffer);
                break;
            }
            default:
                to.SetArrayProperty(nameId, propertyType, from.GetValueData(i), from.GetElementCount(i));
                break;
            }
        }
    }
}
} // namespace

GlobalShaderState::GlobalShaderState(MemLabel label) : m_Properties(NewSharedObject<ShaderPropertySheet>(label))
{
}

GlobalShaderState::~GlobalShaderState()
{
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
    CopyShaderPropertySheetContents(GetProperties(), other.GetProperties());
}

void CreateGlobalShaderState()
{
    if (s_GlobalShaderState != nullptr)
        return;
    void* memory = MemoryAllocate(sizeof(GlobalShaderState), alignof(GlobalShaderState), kMemShader, 0, __FILE__,
                                  __LINE__);
    if (memory == nullptr)
        return;
    GetGlobalShaderPropertySheet();
    s_GlobalShaderState = new (memory) GlobalShaderState(GlobalShaderState::GlobalSheetTag());
}

void DestroyGlobalShaderState()
{
    if (s_GlobalShaderState != nullptr)
    {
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
    return s_GlobalShaderState;
}
