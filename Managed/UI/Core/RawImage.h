// DorodEngine.UI.RawImage: a maskable graphic that draws a texture as one
// quad over its rectangle, showing the part of it the uv rectangle names.
// Its main texture is its own texture, else the material's main texture,
// else the shared white one. SetNativeSize sizes the rectangle to the
// texture's pixels the uv rectangle covers (halves rounded to even).
//
// Stored scene data: m_Texture (formerly "m_Tex"), m_UVRect.
#pragma once

#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/Texture.h"
#include "Managed/UI/Core/MaskableGraphic.h"

namespace DorodEngine::UI
{
VO_MANAGED_CLASS(RawImage, MaskableGraphic_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    FIELD(Private, Texture_o*, m_Texture),
    FIELD_ATTRIBUTES(m_Texture, SerializeField_o),
    FIELD(Private, Rect_v, m_UVRect, MakeRect(0.0f, 0.0f, 1.0f, 1.0f)),
    FIELD_ATTRIBUTES(m_UVRect, SerializeField_o),
    CTOR(Protected, ()),
    METHOD(Public | Virtual, Texture_o*, get_mainTexture, ()),
    PROPERTY(Public, Texture_o*, texture, get, set),
    PROPERTY(Public, Rect_v, uvRect, get, set),
    METHOD(Public | Virtual, void, SetNativeSize, ()),
    METHOD(Protected | Virtual, void, OnPopulateMesh, (VertexHelper_o * vh)));
} // namespace DorodEngine::UI
