// DorodEngine.MaterialPropertyBlock: per-draw shader properties that a
// renderer or Graphics.DrawMesh lays over the material's. The block's native
// property sheet (one reference, 0 once released) is created by the
// constructor and given up by the finaliser.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Texture.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_CLASS(MaterialPropertyBlock, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    FIELD(Private, intptr_t, m_Ptr),
    CTOR(Public, ()),
    METHOD(Protected | Virtual, void, Finalize, ()),
    METHOD(Public, void, SetColor, (vo::Vo2ZozString* name, Color_v value)),
    METHOD(Public, void, SetColor, (int32_t nameID, Color_v value)),
    // A null or destroyed texture raises ArgumentNullException for value.
    METHOD(Public, void, SetTexture, (vo::Vo2ZozString* name, Texture_o* value)),
    METHOD(Public, void, SetTexture, (int32_t nameID, Texture_o* value)),
    METHOD(Private, void, InitBlock, ()),
    METHOD(Private, void, DestroyBlock, ()),
    METHOD(Private, void, SetTextureImpl, (int32_t nameID, Texture_o* value)));

MaterialPropertyBlock_o* NewMaterialPropertyBlock();
} // namespace DorodEngine
