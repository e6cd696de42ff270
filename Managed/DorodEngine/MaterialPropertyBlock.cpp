/*
 * Passes a block's calls on to the engine's natives, each named by its full managed signature. The
 * by-name setters resolve the name to an id and call the by-id overload, so argument checks and
 * native calls sit in one place. InitBlock has to run before a setter is used, because the setters
 * hand over the wrapper without testing m_Ptr.
 */
#include "Managed/DorodEngine/MaterialPropertyBlock.h"

#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/Shader.h"

namespace DorodEngine
{
void MaterialPropertyBlock_o::Constructor()
{
    InitBlock();
}

MaterialPropertyBlock_o* NewMaterialPropertyBlock()
{
    // Allocation alone does not create the native sheet; the constructor call below does, through
    // InitBlock.
    auto* block = static_cast<MaterialPropertyBlock_o*>(vo::ObjectNewChecked(MaterialPropertyBlock_o::vo_Class()));
    vo::ConstructorThunk<&MaterialPropertyBlock_o::Constructor>::Call(block);
    return block;
}

void MaterialPropertyBlock_o::Finalize()
{
    FinalizeWithNativeRelease(this, [](MaterialPropertyBlock_o* self) { self->DestroyBlock(); },
                              [](MaterialPropertyBlock_o*) {});
}

void MaterialPropertyBlock_o::SetColor(vo::Vo2ZozString* name, Color_v value)
{
    SetColor(Shader_o::PropertyToID(name), value);
}

void MaterialPropertyBlock_o::SetColor(int32_t nameID, Color_v value)
{
    // The address passed is that of this call's own copy of the colour, so it is good only until
    // the native returns.
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, Color_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.MaterialPropertyBlock::INTERNAL_CALL_SetColorImpl("
                             "DorodEngine.MaterialPropertyBlock,System.Int32,DorodEngine.Color&)")(this, nameID,
                                                                                                    &value);
}

void MaterialPropertyBlock_o::SetTexture(vo::Vo2ZozString* name, Texture_o* value)
{
    SetTexture(Shader_o::PropertyToID(name), value);
}

void MaterialPropertyBlock_o::SetTexture(int32_t nameID, Texture_o* value)
{
    // Compares with the engine's equality operator instead of a pointer test, which is how a
    // destroyed texture with a live wrapper counts as null.
    if (DorodEngine::Object_o::op_Equality(value, nullptr))
        vo::Raise(vo::CreateArgumentNullException("value"));
    SetTextureImpl(nameID, value);
}

void MaterialPropertyBlock_o::InitBlock()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.MaterialPropertyBlock::InitBlock()")(this);
}

void MaterialPropertyBlock_o::DestroyBlock()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.MaterialPropertyBlock::DestroyBlock()")(this);
}

void MaterialPropertyBlock_o::SetTextureImpl(int32_t nameID, Texture_o* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.MaterialPropertyBlock::SetTextureImpl(System.Int32,DorodEngine.Texture)")(
        this, nameID, value);
}
} // namespace DorodEngine
