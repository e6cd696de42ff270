// What the blit and cubemap tests share: shaders with a runtime form of a
// given pass count and no program code (their passes are applied through the
// blits' pass seam), a script mapper that finds them by name, and the
// graphics they draw with.
#pragma once

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ImageFilters.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

// A shader named name with passCount passes (and "_MainTex" when asked),
// appended to objects for the caller to destroy.
inline Shader* MakeBlitTestShader(std::vector<Object*>& objects, const char* name, int passCount,
                                  bool withMainTex = false)
{
    SerializedSubShader sub;
    for (int i = 0; i < passCount; ++i)
    {
        SerializedPass pass;
        pass.m_Type = kPassTypeNormal;
        pass.m_State.zClip.val = 1.0f;
        pass.m_State.stencilReadMask.val = pass.m_State.stencilWriteMask.val = 255.0f;
        pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
        pass.m_Programs[kProgramSlotVertex].m_SubPrograms.resize(1);
        pass.m_Programs[kProgramSlotFragment].m_SubPrograms.resize(1);
        sub.m_Passes.push_back(pass);
    }
    Shader* shader =
        static_cast<Shader*>(Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemShader, kCreateObjectDefault));
    objects.push_back(shader);
    shader->GetParsedForm()->m_Name = name;
    shader->GetParsedForm()->m_SubShaders.push_back(sub);
    if (withMainTex)
    {
        SerializedProperty texture;
        texture.m_Name = "_MainTex";
        texture.m_Type = kSerializedPropertyTexture;
        texture.m_DefTexture.m_DefaultName = "white";
        texture.m_DefTexture.m_TexDim = 2;
        shader->GetParsedForm()->m_PropInfo.m_Props.push_back(texture);
    }
    shader->SetShaderIsBaked(true);
    EXPECT_TRUE(shader->EnsureRuntimeForm());
    return shader;
}

struct BlitTestShaderName
{
    Shader* shader;
    const char* name;
};
// A script mapper (made the game manager, destroyed first with objects)
// that finds each shader by its name.
inline void RegisterBlitTestShaders(std::vector<Object*>& objects, const std::vector<BlitTestShaderName>& shaders)
{
    ScriptMapper* mapper = static_cast<ScriptMapper*>(
        Object::Produce(TypeOf<ScriptMapper>(), TypeOf<ScriptMapper>(), 0, kMemBaseObject, kCreateObjectDefault));
    objects.insert(objects.begin(), mapper);
    for (const BlitTestShaderName& entry : shaders)
        EXPECT_TRUE(mapper->AddShader(PPtr<Shader>(entry.shader), entry.name));
    EXPECT_TRUE(SetGameManager(kScriptMapper, mapper));
}

// What the blit tests draw with: every render-texture format supported with
// any size, the recording device over the null one, a render-texture pool of
// its own, and blit passes applied through applyPass. On destruction the
// script mapper goes, the objects are destroyed (the last made first), the
// pool is emptied and everything is put back.
class BlitTestGraphics
{
public:
    explicit BlitTestGraphics(BlitPassApplyFunc applyPass) : m_SavedCaps(GetGraphicsCaps())
    {
        std::fill(std::begin(GetGraphicsCaps().supportsRenderTextureFormat),
                  std::end(GetGraphicsCaps().supportsRenderTextureFormat), true);
        GetGraphicsCaps().npotRenderTextureSupport = 2;
        SetGfxDevice(&device);
        m_PreviousPool = GetRenderBufferManagerPtr();
        SetRenderBufferManager(&pool);
        SetBlitPassApplyFunc(applyPass);
        ClearBlitMaterialCache();
    }
    ~BlitTestGraphics()
    {
        SetGameManager(kScriptMapper, nullptr);
        ClearBlitMaterialCache();
        SetBlitPassApplyFunc(nullptr);
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        pool.Cleanup();
        SetRenderBufferManager(m_PreviousPool);
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DestroySingleObject(*it);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }
    BlitTestGraphics(const BlitTestGraphics&) = delete;
    BlitTestGraphics& operator=(const BlitTestGraphics&) = delete;

    GfxDeviceNull inner;
    GfxDeviceRecording device{inner};
    RenderBufferPool pool;
    std::vector<Object*> objects;

private:
    GraphicsCaps m_SavedCaps;
    RenderBufferManager* m_PreviousPool = nullptr;
};
