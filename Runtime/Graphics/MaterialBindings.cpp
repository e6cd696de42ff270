/*
 * Connects the script classes Material and MaterialPropertyBlock to native objects through a table
 * of functions that RegisterInternalCalls_Material hands to the runtime. A material call turns the
 * script object into a Material, converts its arguments and forwards them. When that lookup fails,
 * the exception is already raised and the native returns at once, with null, 0 or false where a
 * result is due. Property blocks work on a ShaderPropertySheet whose pointer is kept in the script
 * object, so InitBlock has to run before the setters. Registration also installs the resolver that
 * turns a saved texture id into what a shader binds.
 */
#include "Runtime/Camera/RenderNodeLighting.h"
#include "Runtime/Graphics/MaterialBindings.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/CollectorOwnedAllocation.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/LastPassRecord.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstdint>

namespace
{
// Each native reads its material first: a destroyed or null one raises in
// the script and the native does nothing more.
#define DOROD_MATERIAL_SELF(self)                                                   \
    Material* material = ScriptingWrapperToObjectOrThrow<Material>(self);           \
    if (material == nullptr)                                                        \
        return

// Spells out the lookup because the macro's bare return fits only void functions. A material
// without a shader gives null and raises nothing.
ScriptingObjectPtr Material_Get_Custom_PropShader(ScriptingObjectPtr self)
{
    Material* material = ScriptingWrapperToObjectOrThrow<Material>(self);
    if (material == nullptr)
        return nullptr;
    Shader* shader = material->GetShader();
    return shader != nullptr ? GetOrCreateScriptingWrapper(shader) : nullptr;
}

void Material_Set_Custom_PropShader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    DOROD_MATERIAL_SELF(self);
    // Unlike self, the shader may be null or destroyed: neither raises here, and the material is
    // then given no shader.
    Object* object = shader != nullptr ? GetCachedPtrFromScriptingWrapper(shader) : nullptr;
    // The type is checked before the static_cast, so a wrapper of some other object counts as no
    // shader.
    material->SetShader(object != nullptr && object->Is<Shader>() ? static_cast<Shader*>(object) : nullptr);
}

void Material_CUSTOM_SetFloatImpl(ScriptingObjectPtr self, int32_t nameID, float value)
{
    DOROD_MATERIAL_SELF(self);
    material->SetFloat(nameID, value);
}

void Material_CUSTOM_SetIntImpl(ScriptingObjectPtr self, int32_t nameID, int32_t value)
{
    DOROD_MATERIAL_SELF(self);
    // Ints share the float property, so a large value is rounded: 16777217 (2^24 + 1) is stored as
    // 16777216.
    material->SetFloat(nameID, float(value));
}

// Value types cross as pointers to their floats.
void Material_CUSTOM_INTERNAL_CALL_SetColorImpl(ScriptingObjectPtr self, int32_t nameID, const float* color)
{
    DOROD_MATERIAL_SELF(self);
    material->SetColor(nameID, ColorRGBAf(color[0], color[1], color[2], color[3]));
}

void Material_CUSTOM_INTERNAL_CALL_SetVectorImpl(ScriptingObjectPtr self, int32_t nameID, const float* vector)
{
    DOROD_MATERIAL_SELF(self);
    // Vectors take the same path as colours, with the four floats passed in order as r, g, b and
    // a.
    material->SetColor(nameID, ColorRGBAf(vector[0], vector[1], vector[2], vector[3]));
}

void Material_CUSTOM_INTERNAL_CALL_SetMatrixImpl(ScriptingObjectPtr self, int32_t nameID, const float* matrix)
{
    DOROD_MATERIAL_SELF(self);
    // The pointer is passed on as it came from the script, so the floats keep the order the script
    // side laid them out in.
    material->SetMatrix(nameID, matrix);
}

// Sets or clears a texture property. A null, destroyed or non-texture argument clears it with
// kInstanceIDNone instead of raising, so a script can unset a texture by passing null.
void Material_CUSTOM_SetTextureImpl(ScriptingObjectPtr self, int32_t nameID, ScriptingObjectPtr texture)
{
    DOROD_MATERIAL_SELF(self);
    Object* object = texture != nullptr ? GetCachedPtrFromScriptingWrapper(texture) : nullptr;
    if (object == nullptr || !object->Is<Texture>())
    {
        material->SetTexture(nameID, kInstanceIDNone);
        return;
    }
    ShaderTextureSource source;
    // The source is filled in at the time of the call and handed over together with the instance
    // id. The id is what GetTextureImpl later resolves back to the object.
    static_cast<Texture*>(object)->FillShaderTextureSource(source);
    material->SetTexture(nameID, object->GetInstanceID(), &source);
}

// Returns the colour through out, which must have room for four floats.
void Material_CUSTOM_INTERNAL_CALL_GetColorImpl(ScriptingObjectPtr self, int32_t nameID, float* out)
{
    DOROD_MATERIAL_SELF(self);
    const ColorRGBAf color = material->GetColor(nameID);
    out[0] = color.r;
    out[1] = color.g;
    out[2] = color.b;
    out[3] = color.a;
}

// Material.SetBufferImpl(int nameID, ComputeBuffer value): the buffer's
// device handle, 0 for none or a released buffer.
void Material_CUSTOM_SetBufferImpl(ScriptingObjectPtr self, int32_t nameID, ScriptingObjectPtr buffer)
{
    DOROD_MATERIAL_SELF(self);
    // A ComputeBuffer is reached through the native pointer field of its script object, not
    // through the cached pointer that textures and shaders use, so there is no type check here.
    const ComputeBuffer* native =
        buffer != nullptr ? static_cast<const ComputeBuffer*>(GetScriptingNativePtrField(buffer)) : nullptr;
    material->SetBuffer(nameID, native != nullptr ? int32_t(native->GetBufferHandle()) : 0);
}

// The material keeps an instance id, not a pointer, so the id is resolved on each call. If it no
// longer names an object, or names something other than a texture, the script gets null.
ScriptingObjectPtr Material_CUSTOM_GetTextureImpl(ScriptingObjectPtr self, int32_t nameID)
{
    Material* material = ScriptingWrapperToObjectOrThrow<Material>(self);
    if (material == nullptr)
        return nullptr;
    Object* object = ResolveInstanceID(material->GetTextureInstanceID(nameID));
    return object != nullptr && object->Is<Texture>() ? GetOrCreateScriptingWrapper(object) : nullptr;
}

// Writes four floats to out: the scale in the first two and the offset in the last two.
void Material_CUSTOM_INTERNAL_CALL_GetTextureScaleAndOffsetImpl(ScriptingObjectPtr self, int32_t nameID, float* out)
{
    DOROD_MATERIAL_SELF(self);
    material->GetTextureScaleAndOffset(nameID, out);
}

// The material sets scale and offset together, so the current scale is read first and written back
// unchanged. With scale and offset at (2, 2, 0, 0), setting the offset (0.5, 0) passes (2, 2) and
// (0.5, 0); without the read, the tiling would be lost.
void Material_CUSTOM_INTERNAL_CALL_SetTextureOffsetImpl(ScriptingObjectPtr self, int32_t nameID, const float* offset)
{
    DOROD_MATERIAL_SELF(self);
    float current[4];
    material->GetTextureScaleAndOffset(nameID, current);
    material->SetTextureScaleAndOffset(nameID, Vector2f(current[0], current[1]), Vector2f(offset[0], offset[1]));
}

ScriptingBool Material_CUSTOM_HasProperty(ScriptingObjectPtr self, int32_t nameID)
{
    Material* material = ScriptingWrapperToObjectOrThrow<Material>(self);
    // False also when the lookup failed; in that case the exception is already raised and the
    // script does not see the value.
    return BoolToScriptingBool(material != nullptr && material->HasProperty(nameID));
}

int32_t Material_Get_Custom_PropPassCount(ScriptingObjectPtr self)
{
    Material* material = ScriptingWrapperToObjectOrThrow<Material>(self);
    return material != nullptr ? material->GetPassCount() : 0;
}

// Material.SetPass(int pass): the pass applied for the immediate draws that
// follow; the pass state keeps the material, its shader and the mask.
ScriptingBool Material_CUSTOM_SetPass(ScriptingObjectPtr self, int32_t pass)
{
    Material* material = ScriptingWrapperToObjectOrThrow<Material>(self);
    if (material == nullptr)
        return BoolToScriptingBool(false);
    // The range check comes first, so the quality check and SetPass below only get an index that
    // exists. With two passes, 0 and 1 go on, while -1 and 2 are logged and refused.
    const int passCount = material->GetPassCount();
    if (pass < 0 || pass >= passCount)
    {
        const core::string message =
            Format("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass,
                   material->GetName(), passCount);
        // The material's instance id goes with the message, which ties the log entry to that
        // object.
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, material->GetInstanceID());
        return BoolToScriptingBool(false);
    }
    // A pass the current quality level leaves out is not applied.
    if (!IsShaderPassAllowedByQuality(pass, *material))
        return BoolToScriptingBool(false);
    // A mask of -1 means the pass was not applied, and the script gets false. The record is
    // written in either case, so it describes the latest attempt that got as far as this line.
    const int32_t mask = material->SetPass(pass, GetGlobalShaderState());
    SetLastPassRecord(material->GetInstanceID(), mask, material->GetShaderInstanceID());
    return BoolToScriptingBool(mask != -1);
}

// Runs from the script constructor, when self has no native material yet, so the shader is what
// gets looked up and a null one raises. The wrapper is connected only once the material exists; if
// creation fails it stays unbound, and later calls on it raise.
void Material_CUSTOM_Internal_CreateWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    Shader* from = ScriptingWrapperToObjectOrThrow<Shader>(shader);
    if (from == nullptr)
        return;
    Material* material = Material::CreateMaterial(from, 0);
    if (material != nullptr)
        ConnectScriptingWrapper(self, material);
}

// The same sequence with a material as the source: the new object is a copy of it, and self is
// bound to that copy, not to the source.
void Material_CUSTOM_Internal_CreateWithMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source)
{
    Material* from = ScriptingWrapperToObjectOrThrow<Material>(source);
    if (from == nullptr)
        return;
    Material* material = Material::CreateMaterialCopy(*from, 0);
    if (material != nullptr)
        ConnectScriptingWrapper(self, material);
}

void Material_CUSTOM_EnableKeyword(ScriptingObjectPtr self, ScriptingStringPtr keyword)
{
    DOROD_MATERIAL_SELF(self);
    // The converted string is a temporary that lives until the end of this statement, so the
    // pointer from c_str() is valid for the call but must not be kept after it. The same holds in
    // DisableKeyword.
    material->EnableKeyword(ScriptingStringToCppString(keyword).c_str());
}

void Material_CUSTOM_DisableKeyword(ScriptingObjectPtr self, ScriptingStringPtr keyword)
{
    DOROD_MATERIAL_SELF(self);
    material->DisableKeyword(ScriptingStringToCppString(keyword).c_str());
}

// MaterialPropertyBlock: the block's sheet lives in its native pointer
// field, holding one reference of its own.
void MaterialPropertyBlock_CUSTOM_InitBlock(ScriptingObjectPtr self)
{
    if (self == nullptr)
    {
        RaiseNullReferenceException("(null)");
        return;
    }
    // Stays in scope until the function returns, so the sheet below is allocated while it is
    // active. It looks unused but must stay above that line.
    [[maybe_unused]] CollectorOwnedAllocation owned;
    SetScriptingNativePtrField(self, NewSharedObject<ShaderPropertySheet>(kMemShader));
}

// Gives back the reference taken by InitBlock. A block without a sheet is left alone and nothing
// is raised, so calling this twice is harmless.
void MaterialPropertyBlock_CUSTOM_DestroyBlock(ScriptingObjectPtr self)
{
    ShaderPropertySheet* sheet = static_cast<ShaderPropertySheet*>(GetScriptingNativePtrField(self));
    if (sheet == nullptr)
        return;
    // Cleared before the release, so the script object never holds a pointer to a sheet that may
    // be gone. The sheet itself lives on if something else still has a reference.
    SetScriptingNativePtrField(self, nullptr);
    sheet->Release();
}

// Follows the material version, but the sheet gets only the source and no instance id, and a null
// source clears the property.
void MaterialPropertyBlock_CUSTOM_SetTextureImpl(ScriptingObjectPtr self, int32_t nameID, ScriptingObjectPtr texture)
{
    ShaderPropertySheet* sheet = GetScriptingNativeDataOrThrow<ShaderPropertySheet>(self);
    if (sheet == nullptr)
        return;
    Object* object = texture != nullptr ? GetCachedPtrFromScriptingWrapper(texture) : nullptr;
    if (object == nullptr || !object->Is<Texture>())
    {
        sheet->SetTextureByID(nameID, nullptr);
        return;
    }
    ShaderTextureSource source;
    static_cast<Texture*>(object)->FillShaderTextureSource(source);
    sheet->SetTextureByID(nameID, &source);
}

void MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_SetColorImpl(ScriptingObjectPtr self, int32_t nameID,
                                                             const float* color)
{
    ShaderPropertySheet* sheet = GetScriptingNativeDataOrThrow<ShaderPropertySheet>(self);
    if (sheet == nullptr || color == nullptr)
        return;
    // The sheet keeps colours as vectors; the last argument marks this one as a colour.
    sheet->SetVector(nameID, color, kShaderPropertyColor);
}

#undef DOROD_MATERIAL_SELF

// The cast erases the function's type, so nothing checks its parameters against the script
// declaration. Whoever changes a native's signature has to change the managed side with it.
#define DOROD_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
// Each string is the full name under which the runtime looks up the native, so it must match the
// script method exactly. Names with INTERNAL_CALL_ belong to natives that take or return value
// types through pointers.
const ScriptingInternalCallEntry s_MaterialEntries[] = {
    DOROD_ENTRY("DorodEngine.Material::get_shader", Material_Get_Custom_PropShader),
    DOROD_ENTRY("DorodEngine.Material::set_shader", Material_Set_Custom_PropShader),
    DOROD_ENTRY("DorodEngine.Material::SetFloatImpl", Material_CUSTOM_SetFloatImpl),
    DOROD_ENTRY("DorodEngine.Material::SetIntImpl", Material_CUSTOM_SetIntImpl),
    DOROD_ENTRY("DorodEngine.Material::INTERNAL_CALL_SetColorImpl", Material_CUSTOM_INTERNAL_CALL_SetColorImpl),
    DOROD_ENTRY("DorodEngine.Material::INTERNAL_CALL_SetVectorImpl", Material_CUSTOM_INTERNAL_CALL_SetVectorImpl),
    DOROD_ENTRY("DorodEngine.Material::INTERNAL_CALL_SetMatrixImpl", Material_CUSTOM_INTERNAL_CALL_SetMatrixImpl),
    DOROD_ENTRY("DorodEngine.Material::SetTextureImpl", Material_CUSTOM_SetTextureImpl),
    DOROD_ENTRY("DorodEngine.Material::SetBufferImpl", Material_CUSTOM_SetBufferImpl),
    DOROD_ENTRY("DorodEngine.Material::INTERNAL_CALL_GetColorImpl", Material_CUSTOM_INTERNAL_CALL_GetColorImpl),
    DOROD_ENTRY("DorodEngine.Material::GetTextureImpl", Material_CUSTOM_GetTextureImpl),
    DOROD_ENTRY("DorodEngine.Material::INTERNAL_CALL_GetTextureScaleAndOffsetImpl",
                Material_CUSTOM_INTERNAL_CALL_GetTextureScaleAndOffsetImpl),
    DOROD_ENTRY("DorodEngine.Material::INTERNAL_CALL_SetTextureOffsetImpl",
                Material_CUSTOM_INTERNAL_CALL_SetTextureOffsetImpl),
    DOROD_ENTRY("DorodEngine.Material::HasProperty", Material_CUSTOM_HasProperty),
    DOROD_ENTRY("DorodEngine.Material::get_passCount", Material_Get_Custom_PropPassCount),
    DOROD_ENTRY("DorodEngine.Material::SetPass", Material_CUSTOM_SetPass),
    DOROD_ENTRY("DorodEngine.Material::Internal_CreateWithShader", Material_CUSTOM_Internal_CreateWithShader),
    DOROD_ENTRY("DorodEngine.Material::Internal_CreateWithMaterial", Material_CUSTOM_Internal_CreateWithMaterial),
    DOROD_ENTRY("DorodEngine.Material::EnableKeyword", Material_CUSTOM_EnableKeyword),
    DOROD_ENTRY("DorodEngine.Material::DisableKeyword", Material_CUSTOM_DisableKeyword),
    DOROD_ENTRY("DorodEngine.MaterialPropertyBlock::InitBlock", MaterialPropertyBlock_CUSTOM_InitBlock),
    DOROD_ENTRY("DorodEngine.MaterialPropertyBlock::DestroyBlock", MaterialPropertyBlock_CUSTOM_DestroyBlock),
    DOROD_ENTRY("DorodEngine.MaterialPropertyBlock::SetTextureImpl", MaterialPropertyBlock_CUSTOM_SetTextureImpl),
    DOROD_ENTRY("DorodEngine.MaterialPropertyBlock::INTERNAL_CALL_SetColorImpl",
                MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_SetColorImpl),
};
#undef DOROD_ENTRY
} // namespace

// Returns false for an id that names no texture, so the caller can tell that there is no source to
// bind.
bool FillMaterialTextureSource(InstanceID id, ShaderTextureSource& source)
{
    return Texture::FillShaderTextureSourceOf(id, source);
}

void RegisterInternalCalls_Material()
{
    // Lets a material that holds only a saved texture id get the texture's source through a
    // function pointer, without knowing the texture classes.
    SetMaterialTextureResolver(&FillMaterialTextureSource);
    // The count comes from the array itself, so a new row in the table is registered without
    // further changes.
    ScriptingAddInternalCalls(s_MaterialEntries, sizeof(s_MaterialEntries) / sizeof(s_MaterialEntries[0]));
}
