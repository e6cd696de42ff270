// DorodEngine.Material: the managed face of the engine's materials. Every
// property is addressed by name or by interned property id; the by-name forms
// intern the name with Shader.PropertyToID first. color, mainTexture and
// mainTextureOffset work on "_Color" and "_MainTex". Value types cross to the
// natives by address ("INTERNAL_CALL_" forms); reads fill zeroed locals.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/ComputeBuffer.h"
#include "Managed/DorodEngine/Matrix4x4.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/DorodEngine/Texture.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector4.h"

namespace DorodEngine
{
using MaterialName = vo::Vo2ZozString*;

VO_MANAGED_CLASS(Material, Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    // A new engine material of the shader (a null shader raises the null
    // receiver's exception), or a copy of the source, bound to this wrapper.
    CTOR(Public, (Shader_o* shader)),
    CTOR(Public, (Material_o* source)),
    METHOD(Public | SpecialName, Shader_o*, get_shader, ()),
    METHOD(Public | SpecialName, void, set_shader, (Shader_o* value)),
    METHOD(Public | SpecialName, Color_v, get_color, ()),
    METHOD(Public | SpecialName, void, set_color, (Color_v value)),
    METHOD(Public | SpecialName, Texture_o*, get_mainTexture, ()),
    METHOD(Public | SpecialName, void, set_mainTexture, (Texture_o* value)),
    METHOD(Public | SpecialName, Vector2_v, get_mainTextureOffset, ()),
    METHOD(Public | SpecialName, void, set_mainTextureOffset, (Vector2_v value)),
    METHOD(Public, void, SetFloat, (MaterialName propertyName, float value)),
    METHOD(Public, void, SetFloat, (int32_t nameID, float value)),
    METHOD(Public, void, SetInt, (MaterialName propertyName, int32_t value)),
    METHOD(Public, void, SetInt, (int32_t nameID, int32_t value)),
    METHOD(Public, void, SetColor, (MaterialName propertyName, Color_v color)),
    METHOD(Public, void, SetColor, (int32_t nameID, Color_v color)),
    METHOD(Public, void, SetVector, (MaterialName propertyName, Vector4_v vector)),
    METHOD(Public, void, SetVector, (int32_t nameID, Vector4_v vector)),
    METHOD(Public, void, SetMatrix, (MaterialName propertyName, Matrix4x4_v matrix)),
    METHOD(Public, void, SetMatrix, (int32_t nameID, Matrix4x4_v matrix)),
    METHOD(Public, void, SetTexture, (MaterialName propertyName, Texture_o* texture)),
    METHOD(Public, void, SetTexture, (int32_t nameID, Texture_o* texture)),
    METHOD(Public, void, SetBuffer, (MaterialName propertyName, ComputeBuffer_o* buffer)),
    METHOD(Public, void, SetBuffer, (int32_t nameID, ComputeBuffer_o* buffer)),
    METHOD(Public, void, SetTextureOffset, (MaterialName propertyName, Vector2_v offset)),
    METHOD(Public, void, SetTextureOffset, (int32_t nameID, Vector2_v offset)),
    METHOD(Public, Color_v, GetColor, (MaterialName propertyName)),
    METHOD(Public, Color_v, GetColor, (int32_t nameID)),
    METHOD(Public, Texture_o*, GetTexture, (MaterialName propertyName)),
    METHOD(Public, Texture_o*, GetTexture, (int32_t nameID)),
    // The offset: z and w of the texture's scale and offset.
    METHOD(Public, Vector2_v, GetTextureOffset, (MaterialName propertyName)),
    METHOD(Public, Vector2_v, GetTextureOffset, (int32_t nameID)),
    METHOD(Public, bool, HasProperty, (MaterialName propertyName)),
    METHOD(Public, bool, HasProperty, (int32_t nameID)),
    METHOD(Public | SpecialName, int32_t, get_passCount, ()),
    // Applies the pass for immediate drawing; false for a pass the material
    // lacks (logged) or that the quality level leaves out.
    METHOD(Public, bool, SetPass, (int32_t pass)),
    METHOD(Public, void, EnableKeyword, (MaterialName keyword)),
    METHOD(Public, void, DisableKeyword, (MaterialName keyword)),
    METHOD(Private, void, SetFloatImpl, (int32_t nameID, float value)),
    METHOD(Private, void, SetIntImpl, (int32_t nameID, int32_t value)),
    METHOD(Private, void, SetTextureImpl, (int32_t nameID, Texture_o* value)),
    METHOD(Private, void, SetBufferImpl, (int32_t nameID, ComputeBuffer_o* value)),
    METHOD(Private, Texture_o*, GetTextureImpl, (int32_t nameID)),
    STATIC_METHOD(Private, void, Internal_CreateWithShader, (Material_o* self, Shader_o* shader)),
    STATIC_METHOD(Private, void, Internal_CreateWithMaterial, (Material_o* self, Material_o* source)));

// new Material(shader), new Material(source).
Material_o* NewMaterial(Shader_o* shader);
Material_o* NewMaterialCopy(Material_o* source);
} // namespace DorodEngine
