// A baked shader without program code for the benchmarks that draw through
// the null device: one normal pass with an empty vertex and fragment
// program, named name, with the colour and 2D texture properties given
// (textures default to "white"). The device applies it and draws nothing,
// so a benchmark pays only for what the engine does around its draws.
#pragma once

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"

#include <initializer_list>

struct CodelessBenchProperty
{
    const char* name;
    SerializedShaderPropertyType type;
};

inline Shader* MakeCodelessBenchShader(const char* name, std::initializer_list<CodelessBenchProperty> properties = {})
{
    SerializedSubShader sub;
    SerializedPass pass;
    pass.m_Type = kPassTypeNormal;
    pass.m_State.zClip.val = 1.0f;
    pass.m_State.stencilReadMask.val = pass.m_State.stencilWriteMask.val = 255.0f;
    pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
    pass.m_Programs[kProgramSlotVertex].m_SubPrograms.resize(1);
    pass.m_Programs[kProgramSlotFragment].m_SubPrograms.resize(1);
    sub.m_Passes.push_back(pass);
    Shader* shader =
        static_cast<Shader*>(Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemShader, kCreateObjectDefault));
    shader->GetParsedForm()->m_Name = name;
    shader->GetParsedForm()->m_SubShaders.push_back(sub);
    for (const CodelessBenchProperty& entry : properties)
    {
        SerializedProperty property;
        property.m_Name = entry.name;
        property.m_Type = entry.type;
        if (entry.type == kSerializedPropertyTexture)
        {
            property.m_DefTexture.m_DefaultName = "white";
            property.m_DefTexture.m_TexDim = 2;
        }
        shader->GetParsedForm()->m_PropInfo.m_Props.push_back(property);
    }
    shader->SetShaderIsBaked(true);
    shader->EnsureRuntimeForm();
    return shader;
}
